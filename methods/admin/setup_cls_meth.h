// methods/admin/setup_cls_meth.h - the per-class setup frame: the class-specific
// values of one preference, edited in a list of their own and written back
// into the setup frame's "<name>_LBOX" list (stored by SaveContempInfo).
//
// The frame is opened from a preference field of the setup frame with the
// options CLASS_ID (the setup table, or a text beginning with "ZZ_UDCDTYPE":
// values per value of a user-defined type, "type mode"), PREF_NAME (the
// column that names the preference), PREF_VALUE (the preference, in type
// mode the type) and SLCT_FRM_OBJ (the setup frame's list). Its own list has
// the columns CLASS_ID, CLASS_NAME and VALUE_ID; its first row stands for all
// classes (CLASS_ID and CLASS_NAME the dictionary text "AllClasses", in type
// mode "GenCBAllTypes") and carries the general value of the field.
//
// Values travel as text; table and column names reach statements only after
// the catalogue check of STPM_ClassChoices.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Script methods "FillClassSetup", "GetClassSetup", "AddClass", "DelClass".
[[nodiscard]] Rc METH_LoadClassSetup(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_UnLoadClassSetup(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_AddNewClass(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DeleteClass(MethCtx *ctx, uint16_t group);
