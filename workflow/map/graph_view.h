// workflow/map/graph_view.h - a route map turned into what its widget draws:
// the nodes of the map list with their step kinds and labels, laid out
// (workflow/layout/graph_layout.h), and the current-step arrows.
//
// The widget (built with the map frame's window) registers its drawer here
// with GUI_Graph_SetView. GUI_Graph_Redraw always builds and checks the
// drawing, so a frame without a window (or a process without the widget)
// gets the same results as a drawn one: 1 drawn, 5 when the last node of the
// map has no step row (an empty map's lone node "INITIATOR": nothing is
// drawn), 3 reported. Process-wide state: the registered drawer (GUI thread).
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "workflow/layout/graph_model.h"

struct Array;
struct FrmFrame;
struct FrmObject;

// Registers the widget's drawer (null: none).
void GUI_Graph_SetView(const GraphViewSink *sink);

// The drawing of a map list (two columns: leaving step, entered step) for the
// map named by the frame's "FLOWCHART_ID": 1, 5 (see above), 3 after
// S-0261-COMM-NULL_ARRAY (no list) or when the identifiers or the step kinds
// cannot be read (nothing reported: the caller reports).
[[nodiscard]] Rc GUI_Graph_BuildModel(FrmFrame *frame, Array *map, GraphModel &model);
// Builds the drawing and hands it to the widget of the frame object when
// there is one.
Rc GUI_Graph_Redraw(FrmFrame *frame, FrmObject *object, Array *map);
// The arrows over the steps in column 0 of the Array (S-0261-COMM-NULL_ARRAY
// without one).
[[nodiscard]] Rc GUI_Graph_ArrowRedraw(FrmFrame *frame, FrmObject *object, Array *steps);
