// workflow/map/reject.h - rejection records, exception EOs and small look-ups
// around an EO's route: the exception EO made for a rejected EO, the default
// reject target, the step that rejected, the replacement of a step's type
// row, the neighbour of a step in a map list, a group's leader and the test
// that the users of an EO's user steps exist.
//
// None of them commits (workflow/route.h). They report nothing of their own
// but DCOM_WRKF_CheckUsersAllStep; other failures are the database layer's.
#pragma once

#include "core/result.h"

struct Array;
struct MDscEl;

// A new EO (ROUTE_ID "REJECT", EXCEPTION 1, STATUS 0, EO_TYPE 0, AUTHOR and
// RESPONSIBLE the session's user, EXCEPTION_EO the rejected EO, CREATE_DATE
// today) and EXCEPTION 0 on the rejected EO (its descriptor: first element
// EO_ID, a STEP_ID in it is not used as key). An id that exists: 4, and the
// rejected EO is not changed.
[[nodiscard]] Rc DCOM_WRKF_InsertExcptionEO(const char *new_eo, const char *project, const MDscEl *rejected);
// A new descriptor of the EO fields REJECT_BY and REJECT_TO, empty.
[[nodiscard]] Rc DCOM_WRKF_create_eo_user_set_mdsc(MDscEl **out);
// REJECT_TO of fill := RESPONSIBLE of the EO the identifier names.
[[nodiscard]] Rc DCOM_WRKF_default_reject_to(const MDscEl *ident, MDscEl *fill);
// EO_ID, ROUTE_ID and STEP_ID of a row of the class with RESPONSE 3 for the EO
// (first value of the descriptor), else of EO_ROUTE_STEP; 5 when none.
[[nodiscard]] Rc DCOM_RejectDetails(const char *cls, const MDscEl *eo, MDscEl **out);
// A new descriptor with the EXCEPTION_EO of the EO the identifier names.
[[nodiscard]] Rc DCOM_GRPH_get_rej_eo(const MDscEl *ident, MDscEl **out);
// Replaces a step table's row: read into work, deleted, the new values copied
// over work, inserted again.
[[nodiscard]] Rc DCOM_WRKF_set_step_sametype(const char *table, const MDscEl *ident, MDscEl *work,
                                             const MDscEl *new_values);
// The returned column of the first row whose compared column equals value
// and whose returned column is not skip (when given); the list's own storage
// (trailing blanks cut), *out null when none. Always 1.
Rc FindNearNode(Array *list, const char *value, const char *skip, short compared, short returned, char **out);
// The same value as FindNearNode's *out: null when no row matches.
char *near_node(Array *list, const char *value, const char *skip, short compared, short returned);
// A copy (malloc) of the group's LEADER; 5 when the group does not exist.
[[nodiscard]] Rc DCOM_GetGroupLeader(const char *group, char **leader);
// 1 when every USER_NAME of the EO's user-step rows is a user; else
// E-0005-TRANS-REFERENCE_NOT_FOUND (area "Workflow") once and 3.
[[nodiscard]] Rc DCOM_WRKF_CheckUsersAllStep(const char *eo, const char *route);
