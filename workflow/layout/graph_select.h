// workflow/layout/graph_select.h - the selection of a route-map widget as the map
// methods read it.
//
// The widget (built with the map frame's window) registers its reader here;
// while none is registered, or the frame has no widget, every query finds no
// selection, so nothing of the engine waits for a window. Process-wide state:
// the registered reader (one GUI thread).
#pragma once

#include "core/result.h"

struct FrmFrame;

// How the widget answers: 1 with the selected step (malloc'ed), or 1 with
// the two steps of the selected line; anything else: no such selection.
struct GraphSelectionSource {
    Rc (*selected_node)(FrmFrame *frame, char **step);
    Rc (*selected_edge)(FrmFrame *frame, char **from, char **to);
};
// Registers the widget's reader (null: none).
void GUI_Graph_SetSelectionSource(const GraphSelectionSource *source);

// 1 with a copy (malloc) of the one selected step; 3 when no step box is
// selected (nothing reported).
[[nodiscard]] Rc GUI_Graph_GetSelectedNode(FrmFrame *frame, char **step);
// 1 with copies of the steps at both ends of the selected line; 3 when no
// line is selected (nothing reported).
[[nodiscard]] Rc GUI_Graph_GetSelectedEdge(FrmFrame *frame, char **from, char **to);
