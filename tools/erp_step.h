// tools/erp_step.h - the ERP tool steps of a route: "WkFl_ExtrToVESK" sends
// the items of its step (EO_RT_STP_ITEM of the order and step in the
// workflow context "WKFL_CTXT") with their structures to the ERP;
// "WkFl_TOP_ToVESK" first performs the mass change its step names (as
// "WkFl_TOP" does; the change's affected parents are the step's items) and
// then sends the step's items the same way.
//
// Options: CONNECTIVITY (0 the interface tables, 1 on-line through the
// export library; default the setup value CONNECTIVITY), PROJECTS (target
// ERP projects separated by blanks; default the blank project) and LEVELS
// (structure levels, below 1 or absent: all). The extract runs in mode 2
// (nothing of a failed run stays but its transfer log row) over the link
// class ITEM_PS_DEF.
//
// The route worker waits for a verdict file of the transfer whenever
// "GTWY_TEMP_PATH" is set; the in-process extract writes that file itself:
// the setup value LOGFNAME (the worker sets it) in that folder, one record
// whose SUCCESS is "Ok" after a transfer that went through, else "Failed".
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;

// 1 when every item went to the ERP; 3 without a workflow context or items
// on the step (reported); else the extract's failure.
[[nodiscard]] Rc WkFl_ExtrToVESK(MethCtx *ctx, uint16_t group);
// 1 when the change was performed and the step's items went to the ERP.
[[nodiscard]] Rc WkFl_TOP_ToVESK(MethCtx *ctx, uint16_t group);
