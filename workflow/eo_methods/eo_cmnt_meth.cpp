// workflow/eo_methods/eo_cmnt_meth.cpp - comment datasets of an order into its area and back.
#include "workflow/eo_methods/eo_cmnt_meth.h"

#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/trace.h"
#include "db/objdesc.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/objects/frmsvc.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "vault/areas.h"
#include "vault/cometh_util.h"
#include "vault/dsetfile.h"
#include "workflow/eo/eo_prerel.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kDeleted = "DELETED_FILES";
constexpr short kActionInsert = 1;
constexpr short kActionDelete = 4;

void drop_deleted(MethCtx *ctx)
{
    while (ctx->cld != nullptr && SetGetAddressByName(ctx->cld, kDeleted) != nullptr)
        SetDelElByName(ctx->cld, kDeleted);
}

// Replaces "DELETED_FILES" by the list (nothing stored when it is empty).
void store_deleted(MethCtx *ctx, ArrayOwner &list)
{
    if (ctx->cld == nullptr)
        return;
    drop_deleted(ctx);
    if (list.a != nullptr && list.a->row_count > 0) {
        ObjSetName(list.a, kDeleted);
        if (SetAddEl(ctx->cld, list.a, 1) == RC_OK)
            list.a = nullptr;
    }
}

// The link between the order and its comment datasets, and the order's side
// of it as the calling frame shows it.
struct CommentLink {
    std::string cls;
    MDscOwner order; // the link's references to the order, with their values
    std::string eo;
};

[[nodiscard]] Rc read_link(const MethCtx *ctx, CommentLink &link)
{
    char lnk[33] = "", trg[33] = "", src[33] = "";
    Rc rc = DCOM_Link_GetParam(ctx, lnk, trg, src);
    if (rc != RC_OK)
        return rc;
    link.cls = wf::trim(lnk);
    LinkDescrOwner ld;
    rc = DQUR_CreateLinkDescriptor(link.cls.c_str(), nullptr, nullptr, &ld.ld, &ld.count);
    if (rc != RC_OK)
        return rc;
    rc = DCOM_MDscCreateRefToSource(link.order.out(), nullptr, 1, ld.ld, ld.count, link.cls.c_str(), ctx->frame,
                                    wf::trim(src).c_str());
    if (rc != RC_OK)
        return rc;
    link.eo = wf::value_text(link.order.d, "EO_ID");
    return RC_OK;
}

// The identifier of cls filled by name from the given values, in order.
[[nodiscard]] Rc ident_of(const char *cls, std::initializer_list<const MDscEl *> values, MDscOwner &out)
{
    void *block = nullptr;
    out.reset();
    if (MDscCreateIdentObj(out.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    for (const MDscEl *v : values)
        if (v != nullptr)
            DescrBuilder(out.d).copy(v, 0);
    return RC_OK;
}

// The dataset of a list row and the link row that joins it to the order.
[[nodiscard]] Rc row_keys(FrmObject *list, int32_t row, const CommentLink &link, MDscOwner &dataset, MDscOwner &link_id)
{
    MDscOwner values;
    if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, list, "", 0, row) != RC_OK)
        return RC_FAILED;
    if (ident_of("DATASET", {values.d}, dataset) != RC_OK)
        return RC_FAILED;
    return ident_of(link.cls.c_str(), {values.d, dataset.d, link.order.d}, link_id);
}

// May the user do the action on the link row? 1 yes, 3 refused (reported).
[[nodiscard]] Rc allowed(const CommentLink &link, short action, const MDscEl *link_id)
{
    const Rc rc = ECOM_AUTH_ObjChk(link.cls.c_str(), action, 1, link_id, 1);
    return rc == RC_OK || rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
}

// The selected rows from..to of the context, as (index into the row ids, row).
std::vector<std::pair<short, int32_t>> rows_from(const MethCtx *ctx, FrmObject *list, short from, short to)
{
    std::vector<std::pair<short, int32_t>> out;
    for (short i = from < 0 ? short(0) : from; ctx->row_ids != nullptr && i <= to && i < ctx->row_count; ++i) {
        int32_t row = -1;
        if (ctx->row_ids[i] != -1 && FRM_GetRowNoByRowID(list, ctx->row_ids[i], &row) == RC_OK && row >= 0)
            out.emplace_back(i, row);
    }
    return out;
}

// The row leaves the list's selection (only its mark when no window shows it).
[[nodiscard]] Rc unselect(FrmObject *list, int32_t row)
{
    if (list->widget != nullptr)
        return FRM_Tbl_UnSelectRow(list, 0, row);
    return FRM_SetRowMark(list, row, 1, 0) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc comments_to_list(MethCtx *ctx, uint16_t group, FrmObject *list)
{
    CommentLink link;
    Rc rc = read_link(ctx, link);
    if (rc != RC_OK)
        return rc;
    const short begin = ctx->position < 0 ? short(0) : ctx->position;
    const short last = group != 0 ? static_cast<short>(ctx->row_count - 1) : ctx->position;
    ArrayOwner moved;
    std::vector<int32_t> kept;
    for (const auto &[index, row] : rows_from(ctx, list, group != 0 ? begin : ctx->position, last)) {
        const int32_t id = ctx->row_ids[index];
        if (FRM_SetCurrRowByRowID(list, id) != RC_OK)
            continue;
        ctx->position = index;
        MDscOwner dataset, link_id;
        rc = row_keys(list, row, link, dataset, link_id);
        if (rc != RC_OK)
            break;
        rc = allowed(link, kActionInsert, link_id.d);
        const int32_t listed = moved.a != nullptr ? moved.a->row_count : 0;
        if (rc == RC_OK) {
            short kind = -1;
            rc = DCOM_WRKF_CmntMoveToPreRel(dataset.d, link.eo.c_str(), &kind, &moved.a);
        }
        if (rc == RC_FAILED) {
            // Refused: the row leaves the selection, the others go on. Its
            // row was not switched, so its file is no surplus copy.
            while (moved.a != nullptr && moved.a->row_count > listed)
                if (ArrayDeleteN(moved.a, moved.a->row_count - 1) != RC_OK)
                    return RC_FAILED;
            rc = unselect(list, row);
            if (rc != RC_OK)
                break;
            continue;
        }
        if (rc != RC_OK)
            break;
        kept.push_back(id);
    }
    if (rc != RC_OK) {
        drop_deleted(ctx);
        return rc;
    }
    // The selection of the context becomes the moved rows (a run per row
    // leaves the engine's selection alone: it walks it).
    if (group != 0) {
        for (std::size_t i = 0; i < kept.size(); ++i)
            ctx->row_ids[i] = kept[i];
        ctx->row_count = kept.empty() ? short(-1) : static_cast<short>(kept.size());
        ctx->position = kept.empty() ? short(-1) : begin;
    }
    store_deleted(ctx, moved);
    return RC_OK;
}

// The invoking list of the calling frame, when it is a list.
FrmObject *invoking_list(const MethCtx *ctx)
{
    FrmObject *o = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    return o != nullptr && gen::array_of(o) != nullptr ? o : nullptr;
}

bool shows_area(const FrmObject *list)
{
    for (short i = 0; i < list->field_count; ++i)
        if (wf::trim(list->fields[i].name) == "AREA_KEY")
            return true;
    return false;
}

int32_t current_row(FrmObject *list)
{
    int32_t row = -1;
    Array *a = gen::array_of(list);
    if (a != nullptr)
        ArrayGetCurrent(a, &row, nullptr);
    return row;
}

[[nodiscard]] Rc comment_to_panel(MethCtx *ctx)
{
    DataObj *insert = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "INSERT_OBJ") : nullptr;
    if (insert == nullptr || insert->kind != OBJ_ENTITY)
        return RC_OK;
    drop_deleted(ctx);
    std::string flag;
    const bool show = cometh::opt(ctx, "EO_CMNT", 1, flag) == RC_OK;
    MDscOwner dataset;
    if (ident_of("DATASET", {static_cast<Entity *>(insert)->descr}, dataset) != RC_OK)
        return RC_FAILED;
    DataObj *order = FRM_CurrObjGet(ctx->frame, "EO", 0);
    const std::string eo = order != nullptr ? wf::value_text(ObjGetMDsc(order), "EO_ID") : "";
    if (eo.empty())
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", "WRKF", 1, "EO");
    FrmObject *list = show ? invoking_list(ctx) : nullptr;
    ArrayOwner moved;
    short kind = -1;
    Rc rc = DCOM_WRKF_CmntMoveToPreRel(dataset.d, eo.c_str(), &kind, &moved.a);
    MDscOwner record;
    if (rc == RC_OK && kind == AREA_KIND_WORK && moved.a != nullptr && moved.a->row_count > 0) {
        if (ArrayCopyFromRow(moved.a, 0, record.out(), 0, 1) != RC_OK)
            return RC_FAILED;
        if (const int32_t row = list != nullptr ? current_row(list) : -1; row >= 0) {
            if (shows_area(list) && FRM_Tbl_SetValueByName(list, "AREA_KEY", "", "", row, eo.c_str(), 0) != RC_OK)
                rc = RC_FAILED;
            frm_mark_row(list, row, 0, 1); // shown as changed
            frm_table_refresh_shown(list);
        }
    } else if (rc == RC_FAILED) {
        if (const int32_t row = list != nullptr ? current_row(list) : -1; row >= 0)
            (void)FRM_Tbl_DeleteRow(list, row);
    } else if (rc == RC_OK) {
        // Not moved (a dataset kept in a storage): it is not the order's.
        rc = mess_report("W-1037-CMNT-ALREADY_LOCKED", "Workflow", 2, wf::value_text(dataset.d, "DSET_KEY").c_str(),
                         wf::value_text(dataset.d, "REVISION").c_str());
    }
    if (record.d == nullptr)
        return rc;
    // On a failure the rows stay as they were: the copy in the area is the surplus one.
    if (rc != RC_OK && MDscSetValue(record.d, "AREA_KEY", 0, eo.c_str()) != RC_OK)
        return RC_FAILED;
    MDscEl *holder = record.release();
    const Rc stored = DCOM_StoreEntityInCLD(ctx, kDeleted, &holder);
    if (holder != nullptr)
        MDscFree(holder, 1);
    return rc != RC_OK ? rc : stored;
}

} // namespace

Rc METH_WRKF_CmntToPre(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKF_CmntToPre");
    if (FrmObject *list = ctx->target; list != nullptr && gen::array_of(list) != nullptr)
        return comments_to_list(ctx, group, list);
    return comment_to_panel(ctx);
}

Rc METH_WRKF_CmntFromPre(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_WRKF_CmntFromPre");
    FrmObject *list = ctx->target;
    if (list == nullptr || gen::array_of(list) == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", "Workflow", 1, list != nullptr ? list->id : "");
    CommentLink link;
    Rc rc = read_link(ctx, link);
    if (rc != RC_OK)
        return rc;
    const short last = group != 0 ? static_cast<short>(ctx->row_count - 1) : ctx->position;
    ArrayOwner back;
    for (const auto &[index, row] : rows_from(ctx, list, group != 0 ? short(0) : ctx->position, last)) {
        if (FRM_SetCurrRowByRowID(list, ctx->row_ids[index]) != RC_OK)
            continue;
        ctx->position = index;
        MDscOwner dataset, link_id;
        rc = row_keys(list, row, link, dataset, link_id);
        if (rc == RC_OK)
            rc = allowed(link, kActionDelete, link_id.d);
        if (rc == RC_OK)
            rc = DCOM_WRKF_CmntMoveFromPreRel(dataset.d, &back.a);
        if (rc != RC_OK)
            break;
    }
    if (rc != RC_OK) {
        drop_deleted(ctx);
        return rc;
    }
    store_deleted(ctx, back);
    return RC_OK;
}
