// workflow/eo/eo_replace_user.h - handing an absent user's engineering-order
// work to another user: every user step where one of his EOs stands now and,
// on request, every user step of his that an EO has not reached yet, each
// change recorded in the EO's history (RESPONSE 8, " Replace X by Y.").
// Packets, arrival dates and EO statuses stay as they are.
//
// Nothing here commits: the calling method ends the transaction.
#pragma once

#include "core/result.h"

struct MDscEl;

// 1 when the logged-in user is an administrator (type 6 or 7) and both users
// exist; else 3 after W-2014-COMM-USER-NO-AUTH, E-0048/E-0049-EO-CHANGE-USER
// (absent user empty / unknown) or E-0050/E-0051-EO-CHANGE-USER (replacer).
[[nodiscard]] Rc EOChgUsr_CheckParameters(const char *absent, const char *replacer);
// The checks above, then the move. 1; 3 after a check's message, or after
// W-0052-EO-CHANGE-USER when there is nothing to move or a history row
// cannot be written; else the failure of an update.
[[nodiscard]] Rc ECOM_ToDoListChangeUser(const char *absent, const char *replacer, short future);
// The history row of one replaced step (step: EO_ID, ROUTE_ID, STEP_ID and
// USER_NAME holding the absent user).
[[nodiscard]] Rc EOChgUsr_UpdateEOHistory(const MDscEl *step, const char *replacer);
