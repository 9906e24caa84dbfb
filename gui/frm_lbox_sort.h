// gui/frm_lbox_sort.h - sorting a list table by one of its columns, the
// built-in method a list runs when a column title is clicked.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

#include <cstdint>

// "SortByField": sorts the Array of the context's target frame object by the
// column named by option SORT_FLD, else by the context's field; descending
// with option DSC. SPEC_SORT orders texts with their digit runs read as
// numbers ("A2" before "A10"). Reloads the object's list box after a sort.
// E-0230-COMM-OBJ_IS_NOT_ARRAY and 3 when the target holds no Array; 3 for a
// column the Array lacks; 1 otherwise (an empty list is not touched).
[[nodiscard]] Rc SORT_ArrayByField(MethCtx *ctx, uint16_t group);
