// workflow/map/step_query.h - small look-ups about the steps of a route map,
// shared by the map widget, the map methods, the engine and the EO methods.
//
// Each works on the template (route id only) or on an EO's instance (route id
// and EO id): ROUTE_STEP, ROUTE_LINE, RT_TOOL_STP or their EO forms. Values
// are bound; none of these reports a message (callers report); database
// failures come back as the database layer's results.
//
// The current-step edit mode is the process-wide switch `step_editing` of the
// process settings (core/settings.h), set by the method that starts editing
// the current steps of an EO.
#pragma once

#include "core/result.h"
#include "db/fsql_describe.h"

struct Array;
struct FrmFrame;

// New copies (malloc) of ROUTE_ID and EO_ID of the frame's "FLOWCHART_ID";
// *eo null when blank. 3 when the client data has no such Entity.
[[nodiscard]] Rc GUI_Graph_GetFlowchartID(FrmFrame *frame, char **route, char **eo);
// JOIN_MODE of the frame's "JOIN_MODE" Entity; 3 (mode untouched) without it.
[[nodiscard]] Rc GUI_Graph_GetJoinMode(FrmFrame *frame, short *mode);
// STEP_TYPE of the step row: 1, or 5 when there is none (type untouched).
[[nodiscard]] Rc GUI_Graph_ChkStepType(const char *route, const char *eo, const char *step, short *type);
// The select GUI_Graph_ChkStepType runs for the step, for reading it ahead
// (FSQL_ReadAheadSelects).
FsqlReadAheadSelect GUI_Graph_StepTypeSelect(const char *route, const char *eo, const char *step);
// *assigned 1 when the step's type is not 0; results as GUI_Graph_ChkStepType.
[[nodiscard]] Rc GUI_Graph_ChkStepAssigned(const char *route, const char *eo, const char *step, short *assigned);
// *flag 1 when the step has a tool row of that TOOL_KEY, else 0 (result 1).
[[nodiscard]] Rc GUI_Graph_ChkToolStep(const char *route, const char *eo, const char *step, const char *tool_key,
                                       short *flag);
// May the user act on the step (or insert before it)? A template always
// allows; on an EO an unprocessed step (RETURN_CODE -999) without a packet,
// with a packet only in current-step edit mode, and a processed step of a
// rejected EO (STATUS 3 or 5) only for the user named in REJECT_TO.
// 5 when the step has no line on the EO.
[[nodiscard]] Rc GUI_Graph_ChkStepBeforeProc(const char *route, const char *eo, const char *step, short *allowed);
// *flag 1 and a copy (malloc) of the EO's AUTHOR when the EO's STATUS is 3;
// without an EO id flag 0.
[[nodiscard]] Rc GUI_Graph_ChkEoReject(const char *route, const char *eo, const char *unused, char **author,
                                       short *flag);
// Arrays of (STEP_ID, STEP_TYPE) and (STEP_ID, TOOL_KEY) of the route: the
// first select's result (5 when the route has no step rows), else that of
// the second (no tool rows is 1 with an empty Array).
[[nodiscard]] Rc GUI_Graph_GetStepTypes(const char *route, const char *eo, Array **types, Array **tools);
