// methods/list/sort_meth.h - sorting a list by the keys of a sort frame or of the
// client data's SORT_KEYS, and the sort frame's key list.
//
// The sort frame is opened over the list to be sorted (its invoking frame
// object); its key list (a table) has the columns FIELD_TITLE, FIELD_NAME,
// DIRECTION (the text shown) and INT_DIRECTION (0 ascending, 1 descending),
// one row per key in key order. Sorting by one column is the frame runtime's
// "SortByField" (gui/frm_lbox_sort.h). Handlers of table A.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc SORT_InitFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc SORT_SwitchDirection(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc SORT_ArraySort(MethCtx *ctx, uint16_t group);
// The direction texts (dictionary "DrcAsc" / "DrcDesc", else the key),
// looked up once per process.
const std::string &SORT_DirectionText(short descending);
