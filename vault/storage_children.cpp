// vault/storage_children.cpp - one level of the storage tree into a list.
#include "vault/storage_children.h"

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
#include "product/table_rows.h"

// Loads the level below the place shown in the parent panel into the child list. The parent comes
// from the panel's STORAGE_ID and not from PARAM, so the panel must hold the new parent before
// this runs. That value becomes the PARENT_ID condition, and table_show_selected fetches the
// matching STORTREE rows and shows them.
Rc METH_StorageChildren(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_StorageChildren");
    FrmObject *list = ctx->frame != nullptr ? FRM_GetObjByID("STORTREE_CHILD", ctx->frame) : nullptr;
    if (list == nullptr)
        list = ctx->target;
    FrmObject *panel = ctx->frame != nullptr ? FRM_GetObjByID("STORTREE_PARENT", ctx->frame) : nullptr;
    // Only the list is required. Without a panel the parent stays empty and the top level is
    // loaded.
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
    // The callback gives a row's trimmed STORAGE_ID, or an empty string when the column has no
    // value.
    return table_show_selected(list, "STORTREE", where.d, &layout.d, [](Array *found, int32_t r) {
        short idx = -1;
        const void *v = ArrayFindValue(found, r, "STORAGE_ID", &idx);
        return v ? str_rtrimmed(static_cast<const char *>(v)) : std::string();
    });
}

const MethTable storage_children_method_table[] = {
    {"StorChildLoad", meth_address(&METH_StorageChildren)},
};

Rc STOR_RegisterChildMethods()
{
    // Registered apart from the table of STOR_RegisterMethods, so walking the tree and loading its
    // levels needs both calls.
    return meth_register_rows(storage_children_method_table);
}
