// workflow/eo_methods/eo_erp_extract.h - the ERP tool steps' transfer in the process: for a
// "WkFl_ExtrToVESK" or "WkFl_TOP_ToVESK" step whose options ask for it
// (CONNECTIVITY) the route worker sends the items of the step itself in
// place of the Java gateway (workflow/eo_methods/eo_erp_step_meth.h).
//
// The items are those of the step in the workflow context (EO_RT_STP_ITEM
// of the order and step in the client-data entity "WKFL_CTXT", else the
// process's current step; for a mass-change step its affected parents).
// Options: CONNECTIVITY (0 the interface tables, 1 on-line through the
// export library), PROJECTS (target ERP projects separated by blanks;
// default the blank project) and LEVELS (structure levels; absent or 0:
// all). The extract runs in mode 2 (nothing of a failed run stays but its
// transfer log row) over the link class ITEM_PS_DEF.
//
// The route worker waits for a verdict file whenever "GTWY_TEMP_PATH" is
// set; the transfer writes it as the gateway would: the setup value
// LOGFNAME (read before the transfer, whose company check may drop the
// process's setup values) in that folder, one record whose SUCCESS is "Ok"
// after a transfer that went through, else "Failed".
#pragma once

#include "core/result.h"

struct MethCtx;

// Whether the step's options ask for the transfer in the process.
[[nodiscard]] bool DCOM_StepExtractAsked(const MethCtx *ctx);
// 1 when every item went to the ERP; 3 without a workflow context or items
// on the step, or with a bad option (reported); else the extract's failure.
// tool: the step's tool, the area of its messages.
[[nodiscard]] Rc DCOM_StepExtract(MethCtx *ctx, const char *tool);
