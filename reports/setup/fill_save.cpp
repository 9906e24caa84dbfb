// reports/setup/fill_save.cpp - the fill and save dispatch.
#include "reports/setup/fill_save.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<int, int>, RwSetupPanel> &panels()
{
    static std::map<std::pair<int, int>, RwSetupPanel> p;
    return p;
}

const char *const kStrips[] = {"", "tabMenuItem", "tabMenuDoc", "tabMenuEO", "tabMenuFolder"};

// The hourglass for the dispatch; left as it is when a step throws.
struct WaitCursor {
    const RwFillHooks &hooks;
    explicit WaitCursor(const RwFillHooks &h) : hooks(h)
    {
        if (hooks.wait_cursor)
            hooks.wait_cursor(true);
    }
    void done()
    {
        if (hooks.wait_cursor)
            hooks.wait_cursor(false);
    }
};

bool report_panel(RwPanelView &view, frmStartState &state, int kind, char action)
{
    const int tab = kind == 4 ? 0 : view.value(kStrips[kind]);
    const auto it = panels().find({kind, tab});
    const RwSetupPanel *panel = it == panels().end() ? nullptr : &it->second;
    switch (action) {
    case 'S':
        return panel == nullptr || !panel->save || panel->save(view);
    case 'C':
        return panel == nullptr || !panel->fill || panel->fill(view, state, true);
    case 'F': {
        bool &filled = state.report_filled(kind, tab);
        if (filled)
            return true;
        if (panel != nullptr && panel->fill && !panel->fill(view, state, filled))
            return false;
        filled = true;
        return true;
    }
    default:
        return true;
    }
}

} // namespace

RwSetupPanel &rw_setup_panel(int kind, int tab)
{
    return panels()[{kind, tab}];
}

void rw_clear_setup_panels()
{
    panels().clear();
}

namespace frmStart {

bool CommonFillSave(RwPanelView &view, frmStartState &state, const RwFillHooks &hooks, char action)
{
    WaitCursor cursor(hooks);
    if (hooks.set_tab_stops)
        hooks.set_tab_stops();
    const int kind = view.value("tabMenu");
    bool ok = true;
    if (kind == 0) {
        if (action == 'S')
            ok = !hooks.save_general || hooks.save_general();
        else if (action == 'C')
            ok = !hooks.fill_general || hooks.fill_general();
        else if (action == 'F' && hooks.fill_details_general)
            hooks.fill_details_general();
    } else if (kind >= 1 && kind <= 4) {
        bool &pane = state.m_MainTabFilled[static_cast<std::size_t>(kind)];
        if (action == 'F' && !pane) {
            if (hooks.first_fill_pane)
                hooks.first_fill_pane(kind);
            pane = true;
        }
        ok = report_panel(view, state, kind, action);
    }
    cursor.done();
    return ok;
}

} // namespace frmStart
