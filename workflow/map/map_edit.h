// workflow/map/map_edit.h - the edits of a route map: deleting a step (or the
// line of a join) with the relinking that keeps the map's shape, and the
// three ways a map grows (a step on a line, a new parallel thread, the join
// of one thread's end into another thread).
//
// Every edit is made twice, in step: in the route tables of the form (the
// template, or the EO's copy) and in the caller's lines list
// (workflow/map/map_read.h), so that the editor redraws from the list
// (get_flowchart_map_from_array) without reading the map again. The editor
// has already refused what may not be edited (DCOM_WRKF_check_delete,
// DCOM_WRKF_check_join) and asked the user.
//
// Transactions (workflow/route.h): the caller's; the first failure ends the
// edit with its result, the caller rolls back and discards the list. A
// deleted step takes its step row, per-type row, tool parameters and
// attached-object rows with its line. delete_step_from_database checks the
// delete right on the step's line when the object authorisation checks are
// on (E-0033-AUTH-NOAUTH, reported by the check); everything below runs with
// the checks off and the caller's setting is restored on every path.
//
// A relinking walk that meets an instruction again (a cyclic map) stops with
// W-0533-WRKF-MAP_LOOP.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct Array;

// Deletes the step of instruction instr (an event step carrying a join
// deletes the join).
[[nodiscard]] Rc delete_step_from_database(const char *route, const char *eo, const char *instr, Array *lines);
// The editor's turn of a selected join line into the hidden event step: from
// x (or a fork below it) the pair (x', successor) whose successor leads to
// target. 1, or 5 when no successor leads there. Copies (malloc).
[[nodiscard]] Rc narrow_left_right(Array *lines, const char *x, const char *target, char **left, char **right);
// Whether d is the only real step of a thread a fork starts (and a join
// follows it); copies (malloc) of its predecessor and of the successor to use.
[[nodiscard]] Rc check_only_step(const char *d, Array *lines, short *pred_is_fork, short *only, short *join_follows,
                                 char **pred, char **succ);
[[nodiscard]] Rc delete_only_step(const char *route, const char *eo, Array *lines, short join_follows, const char *d,
                                  const char *fork, const char *after);
[[nodiscard]] Rc delete_join(const char *route, const char *eo, Array *lines, const char *d);
[[nodiscard]] Rc delete_fork(const char *route, const char *eo, Array *lines, const char *fork);

// Relinking primitives. IntReconnect_node: in every line whose match column
// holds match_value, set column gets new_value (tables too when
// write_tables is 1; an update that matches nothing leaves the list alone).
[[nodiscard]] Rc IntReconnect_node(const char *route, const char *eo, Array *lines, const char *match_value,
                                   const char *match_column, const char *set_column, const char *new_value,
                                   short write_tables);
[[nodiscard]] Rc Delete_nodes_list(const char *route, const char *eo, Array *lines,
                                   const std::vector<std::string> &instrs);
[[nodiscard]] Rc UpdateThread(const char *route, const char *eo, Array *lines, const char *old_thread,
                              const char *new_thread);
[[nodiscard]] Rc update_thread_start_at(const char *route, const char *eo, Array *lines, const char *old_thread,
                                        const char *new_thread, const char *start);

// A new step (type 0) named step on the line pd → nd (nd's PREV must be pd:
// else W-0534-WRKF-NO_SUCH_LINE).
[[nodiscard]] Rc insert_new_step(const char *route, const char *eo, Array *lines, const char *pd, const char *nd,
                                 const char *step);
// A fork on the line pd → nd starting a new thread of the user's step, an end
// step (type 6) and an end line.
[[nodiscard]] Rc add_new_thread(const char *route, const char *eo, Array *lines, const char *pd, const char *nd,
                                const char *step);
// Joins the thread whose end step has instruction j into the step of
// instruction t: t's predecessor → event step → join step → t.
[[nodiscard]] Rc insert_join(const char *route, const char *eo, Array *lines, const char *t, const char *j);
