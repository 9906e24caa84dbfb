// reports/rw_ui.h - what the reports logic asks of the screen.
//
// The logic shows its boxes, questions and file choices only through the
// interface set here: the program sets one over Qt widgets, the script caller
// one that prints the boxes and answers from its script. Without one, boxes
// go to the standard error and questions are answered No.
#pragma once

#include <string>
#include <vector>

enum class RwIcon { Critical, Information, Warning, Question, None };

class RwUi {
public:
    virtual ~RwUi() = default;
    virtual void message(const std::string &text, const std::string &title, RwIcon icon) = 0;
    // True for Yes.
    virtual bool ask_yes_no(const std::string &prompt, const std::string &title, bool no_default) = 0;
    // The chosen full path, "" when cancelled. filter: "Name|pattern".
    virtual std::string select_file(const std::string &title, const std::string &filter) = 0;
    // The index of the chosen entry, -1 when cancelled.
    virtual int choose(const std::string &title, const std::vector<std::string> &entries) = 0;
    virtual void wait_cursor(bool on) { (void)on; }
};

// The interface in use (never null); set null to go back to the default.
RwUi &rw_ui();
void rw_set_ui(RwUi *ui);
