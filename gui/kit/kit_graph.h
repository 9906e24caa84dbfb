// gui/kit/kit_graph.h - the route-map widget of a map frame object: the
// boxes and lines of a route map (laid out by workflow/layout/graph_layout.h),
// selection of boxes or of one line, the current-step arrows, and the drag
// of a thread's end box onto another step (a join).
//
// The widget takes the place of the scroll panel "SPANEL1:SPANEL1" of the
// resource window "graph.WIN_1:FC_MAP" (panel "GEN_PNL_4:GRAPH_PANEL", with
// the overlay "SOVER1"); both must be there ("E-2111-GUI-GRAPH_LOAD_FAILURE")
// and the object's first field must carry a graphic attribute
// ("W-1102-GUI-SET_GR_ATTR"), else the frame is not built.
//
// Mouse and keys (the kit's notifications as Qt events): a left press on a
// box selects it (Ctrl adds or removes it: several boxes, in the order
// clicked), on the end box starts a drag, and on a line within the tolerance
// of pen "Graph_Line_2" selects that line alone; a double click on a step
// while a box is selected runs the object's event 0; a right click runs
// event 3 on a step that may be processed; a drop of the dragged end box on
// another box stores "DRAG" and "DROP" in the frame's client data and runs
// event 8; Esc during the drag cancels it. While dragging outside the
// visible part, a timer step scrolls toward the pointer. A press beside every
// box and line scrolls the map by hand.
//
// Colours, pens and the cursor come from the resource library: catalogue
// files "<library>/<library>.txt" of NAME=VALUE lines (colours "prlcolor",
// pen widths "prlpen", the cursor "graph"); the arrow is icon
// "prlicon.ArrowDown".
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <string>
#include <vector>

class QWidget;
class QRect;
class QPoint;

[[nodiscard]] Rc GUI_Graph_BeforeInitSet(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc GUI_Graph_AfterInitSet(FrmFrame *frame, FrmObject *object);

// The selected step boxes in selection order: 1; 3 when a line is selected
// (none handed out) or the frame has no map widget.
Rc GUI_Graph_GetMultipleSelectedNodes(FrmFrame *frame, std::vector<std::string> &steps);
[[nodiscard]] Rc GUI_Graph_GetSelectedNodesNum(FrmFrame *frame, short *count);

// Registers the builders, the drawer and the selection reader.
void GUI_Graph_InstallPackage();

// What the widget shows, for the tests and the pictures: the map widget of
// the object (null without one), the number of step boxes, the box of a step
// and a point on the line between two steps (viewport coordinates; an empty
// rectangle or (-1,-1) when absent), the steps with an arrow.
QWidget *GUI_Graph_Viewport(FrmObject *object);
int GUI_Graph_BoxCount(FrmObject *object);
QRect GUI_Graph_BoxRect(FrmObject *object, const std::string &step);
QPoint GUI_Graph_LinePoint(FrmObject *object, const std::string &from, const std::string &to);
std::vector<std::string> GUI_Graph_ArrowSteps(FrmObject *object);
