// vault/storage.cpp - the storage tree and the location field methods.
#include "vault/storage.h"

#include <algorithm>
#include <cstring>
#include <set>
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
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "vault/vault_util.h"
#include "methods/common/gen_util.h"

using vaultutil::text;

namespace {

// Walks the STORTREE hierarchy one level at a time inside a frame and fills the fields of storage
// and location frames. Going down appends the shown parent to the STORTREE_ANCEST list, going up
// takes the last row off it, and both end in S_SetParentData, which writes the panel and puts the
// children's condition into PARAM. Places are looked up through select_storage, and storage_row
// turns a found or listed row into a descriptor that the caller owns. Location methods read the
// frame's current LOCATION object or the rows it was opened with. Scripts reach the routines
// through the method table at the end.
constexpr const char *kStor = "STORTREE";
constexpr const char *kStorArea = "Storage";

// A null panel and a field without a value both read as an empty string. Trailing blanks are
// dropped, so a field holding a single blank also counts as empty.
std::string panel_text(FrmObject *panel, const char *field)
{
    const void *v = panel ? FRM_Pnl_GetValueByID(field, panel) : nullptr;
    return v ? str_rtrimmed(static_cast<const char *>(v)) : "";
}

std::string row_text(Array *a, int32_t row, const char *name)
{
    // The index starts at -1 so that a lookup that does not set it is taken as not found. The type
    // is checked before the cast because other column types do not hold text.
    short idx = -1;
    const void *v = a ? ArrayFindValue(a, row, name, &idx) : nullptr;
    if (!v || idx < 0 || ArrayGetMDsc(a)[idx].type != KDT_STR_TYPE)
        return "";
    return str_rtrimmed(static_cast<const char *>(v));
}

// A STORTREE row descriptor filled by name from row of a.
[[nodiscard]] Rc storage_row(Array *a, int32_t row, MDscOwner &out)
{
    void *block = nullptr;
    if (MDscCreateDBObj(out.out(), 0, 1, &block, 0, kStor) != RC_OK)
        return RC_FAILED;
    // Emptied before the copy, so that an element the array row does not supply reads as empty.
    MDscSetEmptyAll(out.d);
    return ArrayCopyFromRow(a, row, &out.d, 0, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The STORTREE rows whose columns equal the values (bound), first one only.
[[nodiscard]] Rc select_storage(const std::vector<std::pair<const char *, std::string>> &where, MDscOwner &out)
{
    MDscOwner cond, layout;
    // An empty value is searched for as a single blank, the form in which a top-level place holds
    // its parent: PARENT_ID "" becomes a comparison with " ".
    for (const auto &[column, value] : where)
        if (MDscAddEl(cond.out(), 1, column, KDT_STR_TYPE, 10, 0, value.empty() ? " " : value.c_str()) != RC_OK)
            return RC_FAILED;
    if (MDscCreateDBObj(layout.out(), 0, 0, nullptr, 0, kStor) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    const Rc rc = ETRN_SelectFromClass(kStor, cond.d, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 1, 4, 0, nullptr, 4,
                                       nullptr, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // A select that succeeds without rows becomes RC_NOT_FOUND, so callers can pass the code on
    // without looking at the array.
    if (!rows.a || rows.a->row_count == 0)
        return RC_NOT_FOUND;
    return storage_row(rows.a, 0, out);
}

} // namespace

// Clears the three panel fields for a null row or fills them from row, then puts the same
// identifier into PARAM, so that panel and children's condition name the same parent. It runs no
// query itself. Both level steps finish here.
Rc S_SetParentData(MethCtx *ctx, const MDscEl *row, FrmObject *panel)
{
    TraceScope trace("S_SetParentData");
    if (!panel)
        return RC_FAILED;
    // A blank stands for the top level. With a null row it stays as it is, and the children's
    // condition then asks for places whose PARENT_ID is blank.
    std::string id = " ";
    for (const char *field : {"PARENT_ID", "STORAGE_ID", "STORAGE_NAME"}) {
        if (row) {
            short idx = -1;
            // A column that row lacks leaves its panel field as it was; only a refused write is an
            // error.
            const void *v = MDscFindValue(row, field, &idx);
            if (v && FRM_Pnl_SetValueByID(field, panel, v, 0) != RC_OK)
                return RC_FAILED;
        } else if (FRM_Pnl_ClrValueByID(field, panel, 0) != RC_OK) {
            return RC_FAILED;
        }
    }
    if (row && !text(row, "STORAGE_ID").empty())
        id = text(row, "STORAGE_ID");
    frm_refresh_shown(panel);
    // The condition text is fixed; the identifier goes beside it and is bound.
    MDscOwner param;
    if (MDscAddEl(param.out(), 1, "add_cond", KDT_STR_TYPE, static_cast<short>(std::strlen(STOR_CHILD_COND)), 0,
                  STOR_CHILD_COND) != RC_OK ||
        MDscAddEl(param.out(), 1, "STOR_PARENT_ID", KDT_STR_TYPE, 10, 0, id.c_str()) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(param.d, ctx->cld, "PARAM");
}

// Collects the whole chain by following PARENT_ID upwards before it writes to list, so a failed
// lookup or a cycle leaves list untouched. For place C under B under A the chain is C, B, A, and
// the reverse walk appends A, B, C.
Rc S_AddLocationsAndParents(FrmObject *list, const std::string &start)
{
    TraceScope trace("S_AddLocationsAndParents");
    std::vector<MDscEl *> chain; // the given place first, its top-most ancestor last
    // The collected descriptors have been released from their owners, so this guard frees them on
    // every way out, the successful one included. It holds a reference and therefore sees the
    // elements added later.
    struct Free {
        std::vector<MDscEl *> &c;
        ~Free()
        {
            for (MDscEl *d : c)
                MDscFree(d, 1);
        }
    } free_chain{chain};
    std::set<std::string> met;
    std::string id = str_rtrimmed(start.c_str());
    while (!id.empty()) {
        // insert gives false for an identifier already met. Without this check a cycle would never
        // end; a place that is its own parent is caught on the second turn.
        if (!met.insert(id).second)
            return mess_report("W-3096-STOR-LOOP", kStorArea, 1, id.c_str());
        MDscOwner row;
        const Rc rc = select_storage({{"STORAGE_ID", id}}, row);
        if (rc != RC_OK)
            return rc;
        // The parent is read before release(), after which row no longer holds the descriptor. An
        // empty parent ends the loop.
        id = text(row.d, "PARENT_ID");
        chain.push_back(row.release());
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (FRM_Tbl_AddRow(list, *it, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    if (!chain.empty())
        frm_refresh_shown(list);
    return RC_OK;
}

// Makes the chosen child the new parent and keeps the old one among the ancestors. From the top
// level into A nothing is pushed, because the panel is empty; from A into B the row of A is
// pushed, leaving B in the panel and A as the last ancestor.
static Rc METH_StorageNextLevel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_StorageNextLevel");
    FrmObject *panel = FRM_GetObjByID("STORTREE_PARENT", ctx->frame);
    FrmObject *ancest = FRM_GetObjByID("STORTREE_ANCEST", ctx->frame);
    FrmObject *child = FRM_GetObjByID("STORTREE_CHILD", ctx->frame);
    Array *children = gen::array_of(child);
    if (!panel || !ancest || !children)
        return RC_FAILED;
    // The child is checked before the shown parent is pushed, so a refused
    // step leaves the ancestors as they were.
    int32_t row = FRM_Fro_GetFirstSelectedElNum(child);
    // Without a selection the array's current row is taken; if that is negative too, there is no
    // child to step into.
    if (row < 0)
        row = children->cur_index;
    if (row < 0)
        return RC_FAILED;
    MDscOwner next;
    if (storage_row(children, row, next) != RC_OK)
        return RC_FAILED;
    // A child without an identifier is refused, since S_SetParentData would treat it as the top
    // level.
    if (text(next.d, "STORAGE_ID").empty())
        return RC_FAILED;
    const std::string parent_id = panel_text(panel, "PARENT_ID"), storage_id = panel_text(panel, "STORAGE_ID");
    if (!parent_id.empty() || !storage_id.empty()) {
        MDscOwner shown;
        // The panel shows only some of the columns, so the full row is read again for the
        // ancestors list, from which the step back later restores the parent.
        const Rc rc = select_storage({{"PARENT_ID", parent_id}, {"STORAGE_ID", storage_id}}, shown);
        if (rc != RC_OK)
            return rc;
        if (FRM_Tbl_AddRow(ancest, shown.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    return S_SetParentData(ctx, next.d, panel);
}

// Undoes one step of METH_StorageNextLevel. With B in the panel and A as the only ancestor, the
// first call shows A and empties the list, the second clears the panel to the top level, and a
// third gets the warning.
static Rc METH_StoragePreviousLevel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_StoragePreviousLevel");
    FrmObject *panel = FRM_GetObjByID("STORTREE_PARENT", ctx->frame);
    FrmObject *ancest = FRM_GetObjByID("STORTREE_ANCEST", ctx->frame);
    Array *stack = gen::array_of(ancest);
    if (!panel || !stack)
        return RC_FAILED;
    if (panel_text(panel, "STORAGE_ID").empty())
        return mess_report("W-0109-STOR-PARENT_ENPTY", kStorArea, 1, kStorArea);
    if (stack->row_count == 0)
        return S_SetParentData(ctx, nullptr, panel);
    MDscOwner top;
    const int32_t last = stack->row_count - 1;
    // The row is copied out before it is deleted, and a failed copy skips the deletion, so the
    // ancestor is not lost.
    if (storage_row(stack, last, top) != RC_OK || FRM_Tbl_DeleteRow(ancest, last) != RC_OK)
        return RC_FAILED;
    frm_refresh_shown(ancest);
    return S_SetParentData(ctx, top.d, panel);
}

static Rc METH_StorageLocation(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_StorageLocation");
    std::string id;
    // Only RC_FAILED stops here. If S_ID ends up empty, the call succeeds and adds no rows.
    if (gen::option(ctx, "S_ID", 2, id) == RC_FAILED)
        return RC_FAILED;
    str_rtrim(id);
    if (!gen::array_of(ctx->target))
        return RC_FAILED;
    return S_AddLocationsAndParents(ctx->target, id);
}

static Rc METH_Check_Id(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Check_Id");
    std::string id;
    if (gen::option(ctx, "S_ID", 2, id) != RC_OK || str_rtrimmed(id.c_str()).empty())
        return mess_report("W-0108-EMPTY_STORAGE_ID", kStorArea, 1, kStorArea);
    return RC_OK;
}

// Composes a field's title from TITLE and CONTENT: "Dataset" and "DS1" give "Dataset: DS1", while
// without TITLE the content stands alone.
static Rc METH_StorageFillDsetId(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_StorageFillDsetId");
    std::string title, content, field;
    const bool has_title = gen::option(ctx, "TITLE", 2, title) == RC_OK;
    if (has_title) {
        str_rtrim(title);
        char dict[81] = {};
        // TITLE is tried as a dictionary key first; when the lookup fails, the given text itself
        // is used.
        if (DICT_GetAccess(title.c_str(), dict, sizeof dict, 0) == RC_OK)
            title = str_rtrimmed(dict);
    }
    content = gen::option_value(ctx, "CONTENT", 2);
    std::string out = has_title ? title + ": " + content : content;
    const Rc rc = gen::option(ctx, "FIELD", 2, field);
    if (rc != RC_OK)
        return rc;
    str_rtrim(field);
    if (!ctx->target || !FRM_GetFldByID(field.c_str(), ctx->target))
        return RC_FAILED;
    // A title over 80 characters is cut without a message, unlike the identifier in LOCR_FullName,
    // which is refused.
    if (out.size() > 80)
        out.resize(80);
    return FRM_Pnl_SetTitleByID(field.c_str(), ctx->target, out.c_str(), 1);
}

// Joins the parent location's identifier and the partial one typed in the target: "L1" and "07"
// give "L1-07". With an empty partial the parent's identifier is used alone, without a divider.
Rc LOCR_FullName(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_FullName");
    const std::string id_field = gen::option_or(ctx, "LOCATION_ID", "LOCATION_ID");
    const std::string partial_field = gen::option_or(ctx, "PARTIAL", "PARTIAL");
    std::string given;
    // The hyphen applies only when DIVIDER is not given. A DIVIDER of blanks is trimmed to
    // nothing, so the parts then join directly, as in "L107".
    const std::string divider =
        gen::option(ctx, "DIVIDER", 2, given) == RC_OK ? str_rtrimmed(given) : std::string(1, '-');
    DataObj *parent = FRM_CurrObjGet(ctx->frame, "LOCATION", 1);
    if (!parent)
        return RC_FAILED;
    std::string full = text(ObjGetMDsc(parent), "LOCATION_ID");
    const std::string partial = panel_text(ctx->target, partial_field.c_str());
    if (!partial.empty()) {
        full.append(divider);
        full.append(partial);
    }
    FrmField *field = ctx->target ? FRM_GetFldByID(id_field.c_str(), ctx->target) : nullptr;
    if (!field)
        return RC_FAILED;
    // A length of zero or less means no limit is checked. With a limit of 10, ten characters pass
    // and eleven are refused.
    if (field->data_length > 0 && full.size() > static_cast<size_t>(field->data_length)) {
        const std::string limit = std::to_string(field->data_length);
        return mess_report("E-1035-LOC-ID_TOO_LONG", "Location", 2, full.c_str(), limit.c_str());
    }
    return FRM_Pnl_SetValueByID(id_field.c_str(), ctx->target, full.c_str(), 1);
}

static Rc LOCR_RefrLocID(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_RefrLocID");
    const std::string id_field = gen::option_or(ctx, "LOCATION_ID", "LOCATION_ID", 0);
    DataObj *parent = FRM_CurrObjGet(ctx->frame, "LOCATION", 1);
    if (!parent || !ctx->target)
        return RC_FAILED;
    const std::string id = text(ObjGetMDsc(parent), "LOCATION_ID");
    return FRM_Pnl_SetValueByID(id_field.c_str(), ctx->target, id.c_str(), 1);
}

// Copies the key and revision of the list's current row into the panel of the method call that
// opened this frame. Without rows there is nothing to copy, and that counts as success.
static Rc LOCR_SetItem(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_SetItem");
    if (ctx->row_count <= 0 || !ctx->row_ids)
        return RC_OK;
    if (ctx->position < 0 || ctx->position >= ctx->row_count)
        return mess_report("E-0233-COMM-NO_CURR_ROW", "Method Save Item");
    MethCtx *opener = ctx->frame ? ctx->frame->invocation_ctx : nullptr;
    Array *rows = gen::array_of(ctx->target);
    if (!opener || !opener->target || !rows)
        return RC_FAILED;
    int32_t row = -1;
    // row_ids holds row identifiers, not positions in the array, so the identifier has to be
    // translated into a row number first.
    if (FRM_GetRowNoByRowID(ctx->target, ctx->row_ids[ctx->position], &row) != RC_OK || row < 0)
        return RC_FAILED;
    // One field name serves both sides: the column read from the list and the field set in the
    // opener's panel. Each option can replace its default name.
    for (const auto &[option, def] : {std::pair{"ITEM_KEY", "ITEM_KEY"}, std::pair{"REVISION", "REVISION"}}) {
        const std::string field = gen::option_or(ctx, option, def);
        short idx = -1;
        const void *v = ArrayFindValue(rows, row, field.c_str(), &idx);
        if (!v || FRM_Pnl_SetValueByID(field.c_str(), opener->target, v, 1) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Works the other way round from LOCR_SetItem: it takes LOCATION_ID from the first row the opener
// was called on. A frame opened without rows keeps its title.
static Rc LOCR_InitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_InitTitle");
    const std::string field = gen::option_or(ctx, "FRM_FLD_ID", "DSGN_FLD");
    MethCtx *opener = ctx->frame ? ctx->frame->invocation_ctx : nullptr;
    if (!opener || opener->row_count <= 0 || !opener->row_ids)
        return RC_OK;
    // The object that invoked the frame may differ from the opener's target, so it is preferred
    // when it is known.
    FrmObject *list = ctx->frame->invoking_obj ? ctx->frame->invoking_obj : opener->target;
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, opener->row_ids[0], &row) != RC_OK || row < 0)
        return RC_FAILED;
    const std::string id = row_text(gen::array_of(list), row, "LOCATION_ID");
    return FRM_Pnl_SetValueByID(field.c_str(), ctx->target, id.c_str(), 0);
}

const MethTable storage_method_table[] = {
    {"StorNextLev", meth_address(&METH_StorageNextLevel)},
    {"StorPrevLev", meth_address(&METH_StoragePreviousLevel)},
    {"InitStLocBox", meth_address(&METH_StorageLocation)},
    {"CheckID", meth_address(&METH_Check_Id)},
    {"InitStDsetId", meth_address(&METH_StorageFillDsetId)},
    {"LOCRFullName", meth_address(&LOCR_FullName)},
    {"LOCRRefrLocID", meth_address(&LOCR_RefrLocID)},
    {"LOCRSetItem", meth_address(&LOCR_SetItem)},
    {"LOCRInitTitle", meth_address(&LOCR_InitTitle)},
};

Rc STOR_RegisterMethods()
{
    return meth_register_rows(storage_method_table);
}
