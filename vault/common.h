// vault/common.h - two small common services beside the vault binding.
#pragma once

#include "core/result.h"

// 1 when the database's setup values "VERSION" and "BUILD" match the
// program's product version and build texts; else 3 after the warning
// "W-0041-COMM-VERSION" or "W-0042-COMM-BUILD" (version first). A missing
// setup value compares as an empty text.
Rc ECOM_GenCheckDBver();

// A malloc'ed copy of the SHORT_DESCR (blanks cut) of the user-defined type
// value *id of type_name; NULL when id is NULL, the value is unknown or its
// description is empty. The caller frees it.
char *ECOM_GetUDTpDescrById(const char *type_name, const short *id, short mode);
