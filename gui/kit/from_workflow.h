// gui/kit/from_workflow.h - what the route-map widget asks of the route-map
// engine above it: the registration of the widget's drawer, and the step
// look-ups that decide whether a click may run a method. The drawing's data
// and the selection registrations lie below gui (workflow/layout/) and are
// included directly. Included by the files that define these functions
// (workflow/map/graph_view.cpp, workflow/map/step_query.cpp), so a changed
// signature does not compile.
#pragma once

#include "core/result.h"

struct FrmFrame;
struct GraphViewSink;

// workflow/map/graph_view.h: registers the widget's drawer (null: none).
void GUI_Graph_SetView(const GraphViewSink *sink);

// workflow/map/step_query.h: JOIN_MODE of the frame's "JOIN_MODE" Entity;
// *flag 1 when the step has a tool row of that TOOL_KEY; whether the user may
// act on the step.
[[nodiscard]] Rc GUI_Graph_GetJoinMode(FrmFrame *frame, short *mode);
[[nodiscard]] Rc GUI_Graph_ChkToolStep(const char *route, const char *eo, const char *step, const char *tool_key,
                                       short *flag);
[[nodiscard]] Rc GUI_Graph_ChkStepBeforeProc(const char *route, const char *eo, const char *step, short *allowed);
