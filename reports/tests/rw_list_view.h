// rw_list_view.h - a memory view of the window's controls whose drop-down
// lists are real lists, for the tests of the setup panels.
#pragma once

#include "reports/panel_view.h"
#include "reports/rw_list.h"

#include <map>
#include <string>

class RwListPanelView final : public RwMemoryPanelView {
public:
    RwListView *list(const std::string &control, int index) override { return &lists[key(control, index)]; }
    int list_index(const std::string &control, int index) const override
    {
        const auto it = lists.find(key(control, index));
        return it == lists.end() ? -1 : it->second.current;
    }
    int count(const std::string &control, int index) { return lists[key(control, index)].count(); }
    static std::string key(const std::string &control, int index) { return control + "(" + std::to_string(index) + ")"; }
    std::map<std::string, RwMemoryList> lists;
};
