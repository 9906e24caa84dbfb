// workflow/layout/graph_multi.h - every step box selected on a route-map widget, as
// the attach method reads it.
//
// The widget registers its reader here, as it does for the single selection
// (graph_select.h); while none is registered, or the frame has no widget, no
// step is selected. Process-wide state: the registered reader (GUI thread).
#pragma once

#include <string>
#include <vector>

struct FrmFrame;

// The reader fills steps with the selected step ids, in the widget's order.
using GraphMultiSelectionSource = void (*)(FrmFrame *frame, std::vector<std::string> &steps);
void GUI_Graph_SetMultiSelectionSource(GraphMultiSelectionSource source);

// The selected steps of the frame's map (empty when none or no widget).
std::vector<std::string> GUI_Graph_GetMultipleSelectedNodes(FrmFrame *frame);
