// reports/rw_ui.cpp - the default screen: boxes to the standard error.
#include "reports/rw_ui.h"

#include <cstdio>

namespace {

// Stands in while no other interface is set: boxes are printed and each question or choice is
// answered at once as No or cancelled, so the logic does not wait for input.
class StderrUi final : public RwUi {
public:
    void message(const std::string &text, const std::string &title, RwIcon) override
    {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
    bool ask_yes_no(const std::string &prompt, const std::string &title, bool) override
    {
        std::fprintf(stderr, "%s: %s [No]\n", title.c_str(), prompt.c_str());
        return false;
    }
    std::string select_file(const std::string &, const std::string &) override { return {}; }
    int choose(const std::string &, const std::vector<std::string> &) override { return -1; }
};

StderrUi g_default;
// Borrowed: nothing here deletes it, so its owner sets null before destroying the object.
RwUi *g_ui = nullptr;

} // namespace

RwUi &rw_ui()
{
    return g_ui != nullptr ? *g_ui : g_default;
}

void rw_set_ui(RwUi *ui)
{
    g_ui = ui;
}
