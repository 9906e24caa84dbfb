// workflow/map/map_read.h - a route map read into memory, in its two shapes.
//
// The map list: an Array of two columns, both named STEP_ID (the line
// table's width): the step a drawn edge leaves and the step it enters, one
// row per edge, ordered by the first column and then the second. The begin
// step stands only in column 0; end lines and event steps are never drawn.
//
// The lines list: every line of the map with STEP_ID, INSTR_ID,
// PREV_INSTR_ID, NEXT_INSTR_ID and THREAD_ID (workflow/map/lines.h), end lines
// included; the edits of workflow/map/map_edit.h change it in step with the
// tables.
//
// The readers check the stored shape before handing a list out: one begin
// line, every PREV and NEXT naming a line, every NEXT walk reaching an end
// line and every PREV walk the begin line. Any failure below them, or a
// broken shape, is reported once as W-0506-WRKF-CANNOT_GET_DB_MAP (area
// "Graph") with result 3 and nothing handed out.
//
// Lists and descriptors handed out are the caller's (ArrayFree / MDscFree).
#pragma once

#include "core/result.h"

struct Array;
struct FrmFrame;
struct MDscEl;

// mode 0 hides the event steps (Delete_not_shown); other modes keep them.
[[nodiscard]] Rc get_flowchart_map_from_database(const char *route, const char *eo, Array **map, short mode);
// Bridges every edge X→E, E→Y over an event step E into X→Y (in place).
[[nodiscard]] Rc Delete_not_shown(const char *eo, const char *route, Array *map);
[[nodiscard]] Rc get_routeline_steps(const char *route, const char *eo, Array **lines);
// The map list the widget draws, rebuilt from a lines list after an edit.
[[nodiscard]] Rc get_flowchart_map_from_array(Array *lines, Array **map);
// The step's line (LINE_TYPE 0), every column of the line table with the
// identity pair; *table the table used. 5 when the step has no line.
[[nodiscard]] Rc get_route_line(const char *route, const char *eo, const char *step, const char **table, MDscEl **line);
// The per-type row of the step (its table into *table; types without one
// leave *table as it was). 5 when the row is absent.
[[nodiscard]] Rc DCOM_GetStepAttrib(const char *eo, const char *route, const char *step, short type, MDscEl **out,
                                    const char **table);
// STEP_ID of the EO's packets in PSTATE 1, then PSTATE 0. 5 when none.
[[nodiscard]] Rc Get_current_steps_from_database(const char *route, const char *eo, Array **steps);
// The Entity "FLOWCHART_ID" (ROUTE_ID, EO_ID) in the frame's client data.
[[nodiscard]] Rc Put_flowchart_id_in_frame(const char *route, const char *eo, FrmFrame *frame);
// The steps at which a rejected EO may resume from step (*list: an Array of
// one column STEP_ID, made when null).
[[nodiscard]] Rc DCOM_WRKF_GetStepsToResume(const char *eo, const char *route, const char *step, Array **list);
[[nodiscard]] Rc available_steps(const char *route, const char *eo, Array *list, Array *map, const char *step);
// 1 when the step may be offered for resuming; 5 when not (begin, end, fork
// and join steps).
[[nodiscard]] Rc check_usable(const char *route, const char *eo, const char *step);

namespace wf {
// A new, empty map list (layout of the line table of the form).
[[nodiscard]] Rc new_map_list(const char *eo, Array **map);
// Whether the lines list has the shape the readers require.
bool lines_shape_ok(Array *lines);
} // namespace wf
