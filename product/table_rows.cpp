// product/table_rows.cpp - a list table refilled from the rows of a selection.
#include "product/table_rows.h"

#include "core/array.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "gui/frm_table.h"

#include <algorithm>
#include <utility>
#include <vector>

// Selects the rows of a class, sorts them by a key the caller computes and rebuilds the list table
// in that order. The table is emptied only after the select succeeded, so a failed select leaves
// it as it was; no rows found leaves it empty.
Rc table_show_selected(FrmObject *list, const char *cls, MDscEl *where, MDscEl **layout, const RowKey &key_of)
{
    ArrayOwner found;
    const Rc rc = ETRN_SelectFromClass(cls, where, *layout, OPEN_FLEXIBLE, &found.a, nullptr, 0, 25, 0, nullptr, 0,
                                       nullptr, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    // The row number is the second sort field, so rows with equal keys stay in select order.
    std::vector<std::pair<std::string, int32_t>> order;
    for (int32_t r = 0; found.a != nullptr && r < found.a->row_count; ++r)
        order.emplace_back(key_of(found.a, r), r);
    std::sort(order.begin(), order.end());
    if (FRM_Tbl_DeleteAll(list, 0) != RC_OK)
        return RC_FAILED;
    for (const auto &[key, r] : order)
        if (ArrayCopyFromRow(found.a, r, layout, 0, 1) != RC_OK || FRM_Tbl_AddRow(list, *layout, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    frm_table_refresh_shown(list);
    return RC_OK;
}
