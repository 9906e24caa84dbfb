// vault/storage_children.cpp - one level of the storage tree into a list.
#include "vault/storage_children.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/frm_display.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"

Rc METH_StorageChildren(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_StorageChildren");
    FrmObject *list = ctx->frame != nullptr ? FRM_GetObjByID("STORTREE_CHILD", ctx->frame) : nullptr;
    if (list == nullptr)
        list = ctx->target;
    FrmObject *panel = ctx->frame != nullptr ? FRM_GetObjByID("STORTREE_PARENT", ctx->frame) : nullptr;
    if (frm_array_of(list) == nullptr)
        return RC_FAILED;
    std::string parent;
    if (panel != nullptr)
        if (const void *v = FRM_Pnl_GetValueByID("STORAGE_ID", panel))
            parent = str_rtrimmed(static_cast<const char *>(v));
    // The top level: places whose parent is blank.
    MDscOwner where, layout;
    if (MDscAddEl(where.out(), 1, "PARENT_ID", KDT_STR_TYPE, 11, 0, parent.empty() ? " " : parent.c_str()) != RC_OK ||
        MDscCreateDBObj(layout.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, "STORTREE") != RC_OK)
        return RC_FAILED;
    Array *found = nullptr;
    const Rc rc = ETRN_SelectFromClass("STORTREE", where.d, layout.d, OPEN_FLEXIBLE, &found, nullptr, 0, 25, 0, nullptr,
                                       0, nullptr, TRANS_END_NO_ROLLBACK);
    struct Hold {
        Array *a;
        ~Hold()
        {
            if (a) {
                ArrayMDscToBase(a);
                ArrayFree(a, 1);
            }
        }
    } hold{found};
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    std::vector<std::pair<std::string, int32_t>> order;
    for (int32_t r = 0; found != nullptr && r < found->row_count; ++r) {
        short idx = -1;
        const void *v = ArrayFindValue(found, r, "STORAGE_ID", &idx);
        order.emplace_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "", r);
    }
    std::sort(order.begin(), order.end());
    frm_remove_all_rows(list, 0);
    for (const auto &[id, r] : order)
        if (ArrayCopyFromRow(found, r, &layout.d, 0, 1) != RC_OK || FRM_Tbl_AddRow(list, layout.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    frm_table_refresh_shown(list);
    return RC_OK;
}

const MethTable storage_children_method_table[] = {
    {"StorChildLoad", reinterpret_cast<void *>(&METH_StorageChildren)},
};
const short storage_children_method_count =
    static_cast<short>(sizeof storage_children_method_table / sizeof storage_children_method_table[0]);

Rc STOR_RegisterChildMethods()
{
    return METH_RegisterTable(storage_children_method_table, storage_children_method_count, METH_TABLE_A);
}
