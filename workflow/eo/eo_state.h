// workflow/eo/eo_state.h - the run state of an engineering order (EO): its
// STATUS together with the STATUS of its packets (EO_RT_CUR_STP, one per
// thread), the tests made before a user acts on a step, the release of a
// packet held at its step (proceed), the restart of a step (redo) and the
// final rejection.
//
// EO status -> packet STATUS written with it: 1 -> 1, 2 -> 0 (and PSTATE 0),
// 3 -> 3, 4 -> 2, 5 -> 4. PSTATE: 0 free for the router, 1 held at its
// step, 2 thread ended; a packet in PSTATE 2 is never freed again.
//
// Everything runs in the caller's transaction (workflow/route.h); only the
// final rejection rolls back on its own when the EO row cannot be updated.
// The tests report only the messages named below.
#pragma once

#include "core/result.h"
#include "workflow/route.h"

struct MDscEl;

// The EO (element EO_ID of key; others unused) gets status (1..5) and its
// packets the matching packet status. 3 for another status (nothing written,
// nothing reported); 5 when the EO has no packet (the EO row untouched).
Rc set_cur_stp_status(const MDscEl *key, EoStatus status);
// 1 when the EO is under way (STATUS 1, 3, 4 or 5) or no EO id is given; 3
// otherwise, also when the EO cannot be read. Silent.
[[nodiscard]] Rc DCOM_WRKF_CheckEOStatus(const char *eo);
// PSTATE of the packet at the step (the last row read); 5 without one; 1
// and *pstate untouched when an id is null.
[[nodiscard]] Rc S_get_step_pstate(const char *eo, const char *route, const char *step, PacketState *pstate);
// 1 when the EO is active and its packet at the step is held (PSTATE 1); else
// 3, with report set after W-0530-WFKF-NOT_CUR-STEP (no EO or no packet at
// the step) or E-2023-WF-NO-PROGRESS (the EO is not active).
[[nodiscard]] Rc DCOM_WRKF_Chk_Pstate(const char *eo, const char *route, const char *step, short report);
// 1 when selected is 1 and a packet stands at the step; else
// W-0413-WRKF-NO_CUR_STEP_SELECTED (area: the caller's) and 3.
[[nodiscard]] Rc DCOM_WRKF_check_step_current(short selected, const char *eo, const char *route, const char *step,
                                              const char *area);
// 1 when the logged-in user may act on the step where a packet stands: on a
// rejected EO (3, 5) only the user in REJECT_TO, else a user of the step with
// EDIT_PERMISSION 0; user types 3..7 only. 3 otherwise, silent.
[[nodiscard]] Rc DCOM_WRKF_ChkCurStep(const char *route, const char *eo, const char *step);
// The packets matching key (EO_RT_CUR_STP fields) that are not ended get
// PSTATE 0. 1; 5 when none matched.
[[nodiscard]] Rc DCOM_WRKF_ProceedWF(const MDscEl *key);
// The packets at the step (not ended) get PSTATE 0 and, only then, the step
// the unset arrival. 1; 5 when no packet was freed (the step untouched).
[[nodiscard]] Rc DCOM_WRKF_RedoStep(const char *route, const char *eo, const char *step);
// STATUS 6 on the EO (element EO_ID of ident), then every packet of the EO
// deleted. A failed EO update shows N-0205-TRANS-NO_UPDATE and rolls back.
[[nodiscard]] Rc DCOM_WRKF_FinalReject(const MDscEl *ident);

namespace wf {
// The packets of the EO matching key (EO_RT_CUR_STP fields, EO_ID among
// them) whose PSTATE is not 2 get PSTATE 0. 1; 5 when none matched.
[[nodiscard]] Rc free_packets(const MDscEl *key);
} // namespace wf
