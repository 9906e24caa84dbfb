// gui/frm_lbox_sort.cpp - "SortByField", the sort of a list table by one column.
#include "gui/frm_lbox_sort.h"

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/typedval.h"
#include "gui/frm_display.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_options.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Texts compared with their digit runs read as numbers.
bool numbered_less(const char *a, const char *b)
{
    return str_cmp_numbered(a, b) < 0;
}

// Texts go into keys first, with a null value counted as an empty text, and only row numbers are
// sorted. Rows "A10", "A2", "A1" give the order 2, 1, 0, so row 0 is refilled from old row 2.
[[nodiscard]] Rc special_sort(Array *a, short element, bool descending)
{
    // Rows are taken out in their order, sorted by position and put back
    // through copies, so the Array keeps its own row storage.
    const int32_t n = a->row_count;
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    std::vector<std::string> keys(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        order[static_cast<std::size_t>(i)] = i;
        const auto *v = static_cast<const char *>(ArrayGetValue(a, i, element));
        keys[static_cast<std::size_t>(i)] = v != nullptr ? v : "";
    }
    // Descending order swaps the arguments instead of reversing the result, so rows with equal
    // texts keep their earlier order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
        const char *l = keys[static_cast<std::size_t>(x)].c_str();
        const char *r = keys[static_cast<std::size_t>(y)].c_str();
        return descending ? numbered_less(r, l) : numbered_less(l, r);
    });
    // The copy is the unchanged source of the rows: writing into a while reading from it would
    // overwrite rows still needed later.
    ArrayOwner copy(ArrayCopy(a, 0));
    if (copy.a == nullptr)
        return RC_FAILED;
    Rc rc = RC_OK;
    for (int32_t i = 0; rc == RC_OK && i < n; ++i) {
        if (ArrayMDscToRow(copy.a, order[static_cast<std::size_t>(i)]) != RC_OK ||
            ArrayCopyToRow(a, i, copy.a->descr, 1) != RC_OK)
            rc = RC_FAILED;
        // The descriptor goes back to its base after each row, also when a copy step failed.
        ArrayMDscToBase(copy.a);
    }
    return rc;
}

} // namespace

Rc SORT_ArrayByField(MethCtx *ctx, uint16_t)
{
    // A null context ends in the report below, so the code after it may use ctx freely.
    FrmObject *object = ctx != nullptr ? ctx->target : nullptr;
    Array *a = object != nullptr ? frm_array_of(object) : nullptr;
    if (a == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", "Method SORT", 1, ctx != nullptr ? ctx->method_id : "");
    std::string column;
    if (METH_GetOption(ctx, "SORT_FLD", column) != RC_OK || column.empty())
        column = ctx->field != nullptr ? ctx->field->id : "";
    std::string ignored;
    const bool descending = METH_GetOption(ctx, "DSC", ignored) == RC_OK;
    const bool special = METH_GetOption(ctx, "SPEC_SORT", ignored) == RC_OK;
    // The preset -1 tells a missing column apart from column 0.
    short element = -1;
    MDscFindValue(a->descr, column.c_str(), &element);
    if (column.empty() || element < 0)
        return RC_FAILED;
    if (a->row_count == 0)
        return RC_OK;
    Rc rc;
    if (special && type_is_text(a->descr[element].type)) {
        rc = special_sort(a, element, descending);
    } else {
        // The zeroed second element has no name and ends the key list.
        MDscEl keys[2] = {};
        keys[0] = a->descr[element];
        keys[0].name = a->descr[element].name;
        // ArraySort gets 1 for ascending and 0 for descending.
        const short direction = descending ? 0 : 1;
        rc = ArraySort(a, keys, &direction) == RC_OK ? RC_OK : RC_FAILED;
    }
    if (rc == RC_OK && object->widget != nullptr)
        frm_reload_table(object);
    return rc;
}
