// methods/select/sel_meth.h - fields of a panel filled from stored objects instead
// of typed: a reference field resolved to the object it points at
// (ReferenceField), the rows of a class found by key fields (SelectByField,
// with a choice when several match and the area table of net nodes as the
// fallback for datasets), and one attribute of a look-up row
// (FieldFromLookUp).
//
// Field lists are field ids separated by blanks; attribute lists are items
// "ATTR" or "ATTR=FIELD". Values reach the database only as key values.
// The methods change no rows. Results 1, 3 (reported), 5 (absent).
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_FieldFromLookUpTbl(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_ReferenceFromClass(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_FieldsFromClass(MethCtx *ctx, uint16_t group);
