// workflow/map/map_status.h - a new map, the map's completeness status, and the
// checks the editor makes before a join and before a deletion.
//
// Map status (STATUS of ROUTE or EO_ROUTE): 0 empty (only the begin and end
// steps), 1 incomplete (a step of type 0, or a user-step row without a user),
// 2 complete. Only a route of status 2 can be given to an EO to run.
#pragma once

#include "core/result.h"

struct Array;

// The three lines and two steps of a new, empty template map.
[[nodiscard]] Rc new_map(const char *route);
// With update 1: computes the status, stores it and hands it back; with
// another value does nothing. eo empty or null: the template.
[[nodiscard]] Rc DCOM_WRKF_update_map_status_db(const char *route, const char *eo, short update, short *status);
// Whether instruction first may be joined into instruction second (a lines
// list): 3 after E-2011-WF-ILLEGAL-JOIN (second lies behind first) or
// E-2024-WF-EMPTY-THREAD (either directly follows a fork); with ask 1 the
// answer to Q-1036-WORKFLOW-JOIN is the result (1 to go on).
[[nodiscard]] Rc DCOM_WRKF_check_join(const char *route, const char *eo, Array *lines, const char *first,
                                      const char *second, short ask);
// Whether the step may be deleted: 3 after W-0514-WRKF-NO_DELETE_PROC_STEP
// (processed already), W-0510-WRKF-NO_DELETE_FORK or W-0531-WRKF-NO_DELETE_JOIN.
[[nodiscard]] Rc DCOM_WRKF_check_delete(const char *eo, const char *route, Array *lines, const char *step);
