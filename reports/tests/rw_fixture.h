// rw_fixture.h - an installation of the reports program in a temporary
// folder for the tests of reports/: the report databases made from
// data/reports, the user's settings folder, the work folder, and a screen
// that records the boxes and answers from queues.
#pragma once

#include "reports/rw_ui.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

struct ShownBox {
    std::string text, title;
    RwIcon icon;
};

class CaptureUi final : public RwUi {
public:
    void message(const std::string &text, const std::string &title, RwIcon icon) override
    {
        boxes.push_back({text, title, icon});
    }
    bool ask_yes_no(const std::string &prompt, const std::string &title, bool no_default) override
    {
        questions.push_back(prompt);
        last_no_default = no_default;
        (void)title;
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string select_file(const std::string &title, const std::string &) override
    {
        file_titles.push_back(title);
        if (files.empty())
            return {};
        std::string f = files.front();
        files.pop_front();
        return f;
    }
    int choose(const std::string &, const std::vector<std::string> &entries) override
    {
        choice_lists.push_back(entries);
        if (choices.empty())
            return -1;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    std::vector<ShownBox> boxes;
    std::vector<std::string> questions, file_titles;
    std::vector<std::vector<std::string>> choice_lists;
    std::deque<bool> answers;
    std::deque<std::string> files;
    std::deque<int> choices;
    bool last_no_default = false;
};

class RwFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the report interface file of the work folder with that mode.
    void write_intf(const std::string &text, unsigned mode = 0600);
    std::string last_box() const { return ui_.boxes.empty() ? std::string() : ui_.boxes.back().text; }
    const std::string &folder() const { return folder_; }
    std::string report_dir() const { return folder_ + "/REPORT"; }
    std::string local_dir() const { return folder_ + "/REPORT/LOCALDB"; }

    CaptureUi ui_;

private:
    std::string folder_;
    std::string old_vpdm_dir_, old_wrk_dir_;
};

// The text with each CR LF as "|".
std::string bars(const std::string &text);
// The process's QApplication (offscreen), made at the first call.
class QApplication;
QApplication &rw_test_app();
// A file's bytes ("" when it cannot be read); a PDF file's text by pdftotext.
std::string rw_read_file(const std::string &path);
std::string rw_pdf_text(const std::string &pdf);
