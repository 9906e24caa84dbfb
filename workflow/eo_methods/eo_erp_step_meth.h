// workflow/eo_methods/eo_erp_step_meth.h - the ERP tool steps of a route:
// the workflow tools "WkFl_ExtrToVESK" (the EO's items to the ERP through
// the Java gateway) and "WkFl_TOP_ToVESK" (the step's mass change, then the
// same transfer).
//
// The route worker names the gateway's verdict file in the setup value
// LOGFNAME and waits for it; these methods start the gateway on a parameter
// file (tools/erp_gateway.h) with -D (the session's connection), -P, -U (the
// session's project and user), -E and -S (the worker's current step) and -F
// (that file). The gateway transfers the EO's items and writes the verdict.
// A step whose options give CONNECTIVITY is transferred in the process
// instead, its verdict written likewise (eo_erp_extract.h).
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOERP_RegisterMethods();
