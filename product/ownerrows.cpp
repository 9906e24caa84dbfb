// product/ownerrows.cpp - the rows of a class that refer to the owner.
#include "product/ownerrows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/currobj.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "db/from_meta.h"
#include "meta/methods/meth_ctx.h"
#include "product/table_rows.h"
#include "product/tree_util.h"

// Fills a list with the rows that refer to one owner object, in a single pass from frame to
// database to list. The list's class supplies the reference attribute and the invoking object's
// class supplies the owner, so the calling frame needs a current object of that class first. The
// owner's values become the search condition that table_show_selected receives, along with a row
// layout and a sort key. A missing reference or owner ends the call with a report before the list
// is touched.
Rc LIST_OwnerRowsLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LIST_OwnerRowsLoad");
    FrmObject *list = ctx->target;
    FrmObject *invoking = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    if (frm_array_of(list) == nullptr || invoking == nullptr)
        return RC_FAILED;
    const std::string row_class = str_rtrimmed(list->base_class);
    const std::string owner_class = str_rtrimmed(invoking->base_class);
    ClassStructure *st = nullptr;
    if (row_class.empty() || get_class_structure(row_class.c_str(), &st) != RC_OK || st == nullptr)
        return RC_FAILED;
    const char *ref_attr = nullptr;
    for (int16_t i = 0; i < st->count && ref_attr == nullptr; ++i)
        if (str_rtrimmed(st->attrs[i].CLASS_REFERENCE) == owner_class)
            ref_attr = st->attrs[i].ATTR_NAME;
    if (ref_attr == nullptr)
        return mess_report("S-0037-TRANS-IS_NOT_REFERENCE", "Objects", 2, row_class.c_str(), owner_class.c_str());
    DataObj *owner = FRM_CurrObjGet(ctx->frame, owner_class.c_str(), 1);
    if (owner == nullptr)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Objects", 1, owner_class.c_str());
    MDscOwner ref_own, ref_src;
    void *b1 = nullptr, *b2 = nullptr;
    if (ETRN_MDscCreateReference(ref_own.out(), 0, 1, &b1, row_class.c_str(), ref_attr, 1) != RC_OK ||
        ETRN_MDscCreateReference(ref_src.out(), 0, 1, &b2, row_class.c_str(), ref_attr, 0) != RC_OK)
        return RC_FAILED;
    // The owner's values pass through ref_src and then go by position into ref_own, so both
    // descriptors must list the reference's attributes in the same order. ref_own is the one used
    // as the condition.
    MDscSetEmptyAll(ref_src.d);
    if (MDscCopyValues(ref_src.d, ObjGetMDsc(owner), 0) != RC_OK || MDscCopyValuesByOrder(ref_own.d, ref_src.d, 0) != RC_OK)
        return RC_FAILED;

    MDscOwner layout;
    if (MDscCreateDBObj(layout.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, row_class.c_str()) != RC_OK)
        return RC_FAILED;
    // The rows in ORDER_ID order where the class keeps one.
    return table_show_selected(list, row_class.c_str(), ref_own.d, &layout.d, [](Array *found, int32_t r) {
        short idx = -1;
        const void *v = ArrayFindValue(found, r, "ORDER_ID", &idx);
        if (v == nullptr || idx < 0)
            return std::string();
        // The sort compares text, so the value is padded with zeros to 12 characters: 9 becomes
        // 000000000009 and sorts before 000000000010, while plain "10" would precede "9". Longer
        // texts stay uncut.
        MDscEl el = ArrayGetMDsc(found)[idx];
        el.value = const_cast<void *>(v);
        const std::string text = tree_value_text(el);
        return std::string(12 - std::min<std::size_t>(12, text.size()), '0') + text;
    });
}

const MethTable ownerrows_method_table[] = {
    {"OwnerRowsLoad", meth_address(&LIST_OwnerRowsLoad)},
};

Rc LIST_RegisterOwnerRowsMethods()
{
    return meth_register_rows(ownerrows_method_table);
}
