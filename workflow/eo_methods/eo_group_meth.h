// workflow/eo_methods/eo_group_meth.h - the group and user methods of an engineering
// order's (EO) user steps: SetLeader, SetGrpMode, SetStpUser, NotifyDaemon,
// CheckGroup, CheckPendExist, CheckGroupStep and ChangeUser, with the
// re-arrival of a step given to another user (S_set_init_values_for_user_step).
//
// None of them commits: the method engine ends the transaction. SetStpUser
// takes its query condition ADD_COND from the method's option text only,
// never from PARAM, which panels fill.
#pragma once

#include "core/result.h"

struct MDscEl;

// With the setup value MAIL_MODE 1: the step (EO_ID, ROUTE_ID, STEP_ID of
// key) goes back to not arrived, its packets to PSTATE 0, and the workflow
// host gets its wake-up mail. RC_OK (also when MAIL_MODE is not 1),
// RC_FAILED without one of the three keys, or the failure of an update.
[[nodiscard]] Rc S_set_init_values_for_user_step(const MDscEl *key);

[[nodiscard]] Rc EOGR_RegisterMethods();
