// workflow/eo_methods/eo_run_meth.h - the script methods that start and steer an
// engineering order (EO) from the order lists and the route map: InitiateEO,
// GraphSuspend, CleanWF, CheckException, SlctFromSteps, CurrentStep,
// GetRejFcRec and GRAPHMapStatus; and S_update_parent_fro, which shows an
// EO's new status in the list the calling frame was opened from.
//
// Only CleanWF ends its own transaction; the others leave it to the method
// engine. GraphSuspend takes STATUS 1 (resume) or 4 (suspend) and nothing
// else (E-0129 for any other value).
#pragma once

#include <string>

#include "core/result.h"
#include "workflow/route.h"

struct FrmObject;
struct MDscEl;
struct MethCtx;

// Rows of the parent list whose EO_ID is eo get STATUS status; the calling
// frame closes unless CLOSE is "0".
[[nodiscard]] Rc S_update_parent_fro(const char *eo, MethCtx *ctx, EoStatus status);

[[nodiscard]] Rc EORN_RegisterMethods();

namespace eo_meth {
// The list rows whose EO_ID (or, with key "ROUTE_ID", ROUTE_ID) is value
// get the values of d under cls (all fields when cls is empty).
[[nodiscard]] Rc update_rows(FrmObject *list, const char *key, const std::string &value, MDscEl *d, const char *cls);
} // namespace eo_meth
