// methods/field/cbox_meth.h - combo-box fields: the loader of a user-defined
// type's values (a function of the second method table, called with the
// method context alone) and the method that fills an empty combo box.
//
// A field's value list (values1) holds VALUE_ID (short) per line, its
// display list (values2) STRING (text); row n of one belongs to row n of the
// other. A loader replaces both lists only when it succeeds.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

using CBoxLoader = Rc (*)(MethCtx *ctx);

[[nodiscard]] Rc CMTH_UDTP_ArrayLoad(MethCtx *ctx);
// "CBoxReferences": the keys of every object of the class the field's
// attribute refers to, as the display list (a class with one text key only:
// E-0226-COMM-IS_NOT_IMPLEMENTED otherwise).
[[nodiscard]] Rc CMTH_Refr_LoadIdentsToArray(MethCtx *ctx);
[[nodiscard]] Rc METH_Fld_FillCBox(MethCtx *ctx, uint16_t group);
// Puts the loaders into the second method table.
[[nodiscard]] Rc CBOX_RegisterLoaders();
