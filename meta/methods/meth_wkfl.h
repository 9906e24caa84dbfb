// meth_wkfl.h - variables of a running workflow thread, as the method
// engine's references read them (CTX. and EVN.).
//
// The variables are the rows of a parameter frame object (normally
// "WF_CTXT_PRMT" of the main frame): PARAM_NAME, THREAD_ID and PARAM_VALUE.
// The workflow subsystem fills that object; this is only the reader.
#pragma once

#include "core/result.h"

struct FrmObject;
struct MDscEl;

// The value of variable name of the thread (the first matching row, in the
// rows' order): a text element borrowed from the row, its length the value's
// without trailing blanks. Not found: mode 1 reports
// E-2121-WKFL-INVALID_CTXT_VAR and gives 3; mode 0 gives the text "0" and 1.
[[nodiscard]] Rc S_GetWkflCntxt(FrmObject *params, const char *thread_id, const char *name, MDscEl *out, short mode);
