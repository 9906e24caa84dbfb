// reports/mainwindow/tab_order.h - the keyboard cycle and the help context
// of each report: the controls the Tab key reaches, in their order, after
// the toolbar and the main strip.
//
// Invariants:
// 1. A cycle holds only controls of the current report's page, its strip,
//    its details scroll bar and the shared "Bom Setup" controls.
// 2. Every cycle begins with the same eleven stops.
#pragma once

#include <string>
#include <utility>
#include <vector>

using RwControlRef = std::pair<std::string, int>; // name, index

struct RwTabStops {
    std::string help_context;
    std::vector<RwControlRef> stops; // the whole cycle, in focus order
};

namespace mdlFormUtil {
// The cycle of the report shown: `main_tab` of tabMenu (0 the general
// tab) and the tab of that kind's strip. A report it does not know gives
// the common stops and no help context.
RwTabStops TabStopsFor(int main_tab, int report_tab);
} // namespace mdlFormUtil
