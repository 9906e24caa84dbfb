// workflow/eo_methods/eo_progress_meth.h - the methods with which the EO frames act on
// an order's run state: current-step edit mode (StartCurStpEdit,
// StopCurStpEdit), RedoStep, RedrawGraph, CompleteEO, RedoPrevJoinStp,
// BlankResponse, FinalReject, RejectThreads, ProceedWF, RemoveLine,
// WRKFChkEOStatus, WRKFChkPstate and UpdRejUsers.
//
// RedoStep, RedoPrevJoinStp and ProceedWF commit on success and roll back
// otherwise; the others leave the transaction to the method engine.
// CompleteEO also completes the order's exception EO when one of STATUS 1
// (still under way) names the order in EXCEPTION_EO.
#pragma once

#include <cstdint>

#include "core/result.h"

struct MethCtx;

// Removes the row of the opening context's current position from the parent
// list (display only) and closes the calling frame unless CLOSE is "0".
[[nodiscard]] Rc RemoveLine(MethCtx *ctx, uint16_t group);

[[nodiscard]] Rc EOPG_RegisterMethods();
