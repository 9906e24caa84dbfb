// methods/field/fldacc_meth.h - field access methods: focus, edit and method access
// of fields, check buttons and combo boxes, the row under the focus, and the
// one default object of a group.
//
// Handlers of table A; results 1, 3 and 5. GENDefAsgn commits its own
// transaction (all or nothing) and refuses to run without a group (KEY_FLD):
// clearing the default of every object of the class is never what a list
// of one group asks for.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Fld_GainFocus(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fld_SetAccessMode(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Mth_SetAccessMode(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_IfCheckBut(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Fld_IfCBox(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Tbl_ClearByFocus(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DefaultAssign(MethCtx *ctx, uint16_t group);
// Selects the target list's row of the default object of the group
// (DEFAULT_FLD = 1 among the objects of the class matching KEY_FLD); 5 and
// the selection unchanged when there is none.
[[nodiscard]] Rc METH_DefaultHighlight(MethCtx *ctx, uint16_t group);
