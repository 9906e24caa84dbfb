// product/listmeth.cpp - current object from the opener's selection, and the
// save of a life cycle's lines.
#include "product/listmeth.h"
#include "product/current_entity.h"

#include <cstring>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "methods/common/gen_util.h"

namespace {

bool same(const char *a, const char *b)
{
    return str_rtrimmed(a ? a : "") == str_rtrimmed(b ? b : "");
}

} // namespace

static Rc METH_SetSelectedAsCurr(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_SetSelectedAsCurr");
    Rc rc = DCOM_CheckGroupSign(ctx, group, 1);
    if (rc != RC_OK)
        return rc;
    MethCtx *opener = ctx->frame ? ctx->frame->invocation_ctx : nullptr;
    FrmObject *list = opener ? opener->target : nullptr;
    Array *rows = gen::array_of(list);
    if (!rows)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(list->base_class);
    if (rows->row_count > 0 && opener->row_count != 1)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", "Set Current");
    int32_t row = -1;
    rc = RC_NOT_FOUND;
    for (short i = 0; i < opener->row_count && opener->row_ids; ++i) {
        rc = FRM_GetRowNoByRowID(list, opener->row_ids[i], &row);
        if (rc == RC_OK && row >= 0) {
            array_go_to_row(rows, row);
            opener->position = i;
            break;
        }
    }
    if (rc != RC_OK || row < 0)
        return rc == RC_OK ? RC_FAILED : rc;

    // The class's attributes that the row holds.
    MDscOwner full, part;
    void *block = nullptr;
    if (MDscCreateDBObj(full.out(), 0, 1, &block, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    const MDscEl *layout = ArrayGetMDsc(rows);
    for (short i = 0; full.d[i].name; ++i) {
        short idx = -1;
        const void *v = ArrayFindValue(rows, row, full.d[i].name, &idx);
        if (idx < 0)
            continue;
        if (MDscAddEl(part.out(), 1, full.d[i].name, layout[idx].type, layout[idx].length, 0, v) != RC_OK)
            return RC_FAILED;
    }
    if (!part.d)
        return RC_FAILED;
    MDscOwner ident;
    void *ib = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &ib, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    bool whole = true;
    for (short i = 0; ident.d[i].name && whole; ++i) {
        short idx = -1;
        MDscFindValue(part.d, ident.d[i].name, &idx);
        whole = idx >= 0;
    }
    MDscEl *result = part.d;
    if (!whole) {
        MDscSetEmptyAll(full.d);
        rc = db_retrieve(cls.c_str(), 0, part.d, full.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        result = full.d;
    }
    MDscEl *copy = nullptr;
    void *cb = nullptr;
    if (MDscCreateMDsc(&copy, 0, 1, &cb, result) != RC_OK || MDscCopyValues(copy, result, 0) != RC_OK) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    return product_set_current(ctx->frame, cls.c_str(), copy);
}

static Rc LIFE_SaveLink(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LIFE_SaveLink");
    FrmObject *list = ctx->target;
    Array *rows = gen::array_of(list);
    FrmObject *invoking = ctx->frame ? ctx->frame->invoking_obj : nullptr;
    if (!rows || !invoking)
        return RC_FAILED;
    const std::string link_class = str_rtrimmed(list->base_class);
    const std::string owner_class = str_rtrimmed(invoking->base_class);
    ClassStructure *st = nullptr;
    if (get_class_structure(link_class.c_str(), &st) != RC_OK || !st)
        return RC_FAILED;
    const char *ref_attr = nullptr;
    for (int16_t i = 0; i < st->count && !ref_attr; ++i)
        if (same(st->attrs[i].CLASS_REFERENCE, owner_class.c_str()))
            ref_attr = st->attrs[i].ATTR_NAME;
    if (!ref_attr)
        return mess_report("S-0037-TRANS-IS_NOT_REFERENCE", "Life Cycle", 2, link_class.c_str(), owner_class.c_str());
    MDscOwner ref_own, ref_src;
    void *b1 = nullptr, *b2 = nullptr;
    if (ETRN_MDscCreateReference(ref_own.out(), 0, 1, &b1, link_class.c_str(), ref_attr, 1) != RC_OK ||
        ETRN_MDscCreateReference(ref_src.out(), 0, 1, &b2, link_class.c_str(), ref_attr, 0) != RC_OK)
        return RC_FAILED;
    DataObj *owner = FRM_CurrObjGet(ctx->frame, owner_class.c_str(), 1);
    if (!owner)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "Life Cycle", 1, owner_class.c_str());
    MDscSetEmptyAll(ref_src.d);
    if (MDscCopyValues(ref_src.d, ObjGetMDsc(owner), 0) != RC_OK || MDscCopyValuesByOrder(ref_own.d, ref_src.d, 0) != RC_OK)
        return RC_FAILED;
    Rc rc = ETRN_DeleteGroup(link_class.c_str(), 0, ref_own.d, 2, TRANS_END_NO_ROLLBACK, 0, 0);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    MDscOwner rec;
    void *rb = nullptr;
    if (MDscCreateDBObj(rec.out(), 0, 1, &rb, 0, link_class.c_str()) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        MDscSetEmptyAll(rec.d);
        const int16_t order = static_cast<int16_t>(r);
        // The row's fields, then the owner's reference and the position.
        if (ArrayCopyFromRow(rows, r, &rec.d, 0, 0) != RC_OK || MDscCopyValues(rec.d, ref_own.d, 0) != RC_OK ||
            MDscSetValue(rec.d, "ORDER_ID", 0, &order) != RC_OK)
            return RC_FAILED;
        rc = ETRN_InsertObj(link_class.c_str(), rec.d, 1, TRANS_END_NO_ROLLBACK, 1, 0, 0);
        if (rc != RC_OK)
            return rc;
    }
    ctx->frame->closed = 1;
    return RC_OK;
}

const MethTable listmeth_method_table[] = {
    {"SetSelectCurr", meth_address(&METH_SetSelectedAsCurr)},
    {"LifeSaveLink", meth_address(&LIFE_SaveLink)},
};

Rc LIFE_RegisterMethods()
{
    return meth_register_rows(listmeth_method_table);
}
