// programs/Pirlarw/qt_ui.h - the reports logic's screen over Qt widgets:
// message boxes, questions, the file dialog and the data-source choice.
#pragma once

#include "reports/rw_ui.h"

class QWidget;

class QtUi final : public RwUi {
public:
    void message(const std::string &text, const std::string &title, RwIcon icon) override;
    bool ask_yes_no(const std::string &prompt, const std::string &title, bool no_default) override;
    std::string select_file(const std::string &title, const std::string &filter) override;
    int choose(const std::string &title, const std::vector<std::string> &entries) override;
    void wait_cursor(bool on) override;
};
