// workflow/router/wf_branch.h - the route tools that the route worker runs on the
// route itself:
//
// WkFl_GotoLine (COND, LABEL_ID): when the condition holds, the thread's
//   packet jumps to the line of the label (its STEP_ID and INSTR_ID; the
//   target's PREV_INSTR_ID becomes the branch's line, the branch's step gets
//   its exit stamp, the context follows the packet). 1 after a jump; 8 when
//   the condition does not hold (a syntax error counts as not holding, after
//   E-0119-COMM-SYNTAX_IN_CONDITION); 3 after S-0411-TRANS-MNDT_FLD_IS_EMPTY,
//   S-3108-WKFL-UNKNOWN_LABEL or S-3109-WKFL-INVALID_LINE_NUMBER.
// SetExcptnDstntn (EO_ID, ROUTE_ID, STEP_ID): the users of that user step
//   become the RESPONSIBLE of the context's EO. 1; 3 after
//   S-0411-TRANS-MNDT_FLD_IS_EMPTY or when the EO has no RESPONSIBLE.
//
// Both read the step from the "WKFL_CTXT" of the client data (else the
// process's current step) and write inside the method's transaction, which
// the method engine ends: the jump's writes commit together or not at all.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

[[nodiscard]] Rc METH_WkFl_GotoLine(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetExcptnDstntn(MethCtx *ctx, uint16_t group);
