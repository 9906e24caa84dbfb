// workflow/router/wf_context.h - the workflow context of the router's current
// packet as the methods it runs see it: the entity "WKFL_CTXT" in the client
// data of the workflow frame (EO_ID, ROUTE_ID, STEP_ID, INSTR_ID, THREAD_ID,
// NEXT_INSTR_ID, RETURN_CODE of the packet's line, PROJECT_ID and STATUS of
// its EO) and the rows of "WF_CTXT_PRMT": the context parameters of the
// packet's thread and of the whole EO ("EO_GLOBAL"), which the method
// engine's CTX. and EVN. references read.
//
// WkFl_SetCtxtPrm (a script method): sets one parameter of a thread: the
// option VALUE (its text), NAME (mandatory, E-0129-COMM-WRONG_METH_OPTION
// otherwise), THREAD_ID (else the context's thread, else "EO_GLOBAL");
// updated when it exists, else inserted; the method engine ends the
// transaction. Without VALUE: 5, no message.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct Array;
struct EoPacket;
struct MethCtx;

// Fills the context of the packet. 1, or the failure of a read.
[[nodiscard]] Rc WFR_LoadContext(const EoPacket &packet);

[[nodiscard]] Rc METH_WkFl_SetCtxtPrm(MethCtx *ctx, uint16_t group);
// Registers WkFl_SetCtxtPrm and the methods of wf_context_meth.h and
// wf_branch.h. 1 or 3.
[[nodiscard]] Rc WFCX_RegisterMethods();
