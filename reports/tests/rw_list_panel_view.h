// rw_list_panel_view.h - a memory panel view whose drop-down lists are
// real lists, for the tests of the setup rules and panels that select
// entries and read their item data.
#pragma once

#include "reports/panel_view.h"
#include "reports/rw_list.h"

#include <map>
#include <string>

class RwListPanelView final : public RwMemoryPanelView {
public:
    RwListView *list(const std::string &control, int index) override { return &lists[key(control, index)]; }
    long item_data(const std::string &control, int index) const override
    {
        const auto l = lists.find(key(control, index));
        if (l == lists.end() || l->second.current < 0)
            return 0;
        return l->second.data(l->second.current);
    }
    int list_index(const std::string &control, int index) const override
    {
        const auto l = lists.find(key(control, index));
        return l == lists.end() ? RwMemoryPanelView::list_index(control, index) : l->second.current;
    }
    std::map<std::string, RwMemoryList> lists;

private:
    static std::string key(const std::string &control, int index) { return control + "(" + std::to_string(index) + ")"; }
};
