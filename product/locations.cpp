// product/locations.cpp - adding, deleting and finding locations from
// browsers and lists.
#include "product/locations.h"

#include <set>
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
#include "db/objdesc.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_objreg.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_services.h"
#include "product/children.h"
#include "product/current_entity.h"
#include "product/tree_query.h"
#include "product/tree_util.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Location";
constexpr const char *kId = "LOCATION_ID";
// The mode under which the where-located lists register their object.
constexpr int32_t kWhereMode = 6;
// No location chain is deeper than this.
constexpr int kMaxChain = 1000;

MethCtx *opener_of(const MethCtx *ctx)
{
    return ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
}

std::string opener_class(const MethCtx *ctx)
{
    const MethCtx *opener = opener_of(ctx);
    if (opener != nullptr && opener->class_name != nullptr && opener->class_name[0] != '\0')
        return str_rtrimmed(opener->class_name);
    return "LOCATION";
}

// The object the frame was opened from: the invoking frame object, else the
// opener's target.
FrmObject *invoking(const MethCtx *ctx)
{
    if (ctx->frame != nullptr && ctx->frame->invoking_obj != nullptr)
        return ctx->frame->invoking_obj;
    const MethCtx *opener = opener_of(ctx);
    return opener != nullptr ? opener->target : nullptr;
}

std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0 ? tree_value_text(d[idx]) : "";
}

// The selected node of a browser (a copy the holder frees).
[[nodiscard]] Rc selected_node(FrmObject *browser, MDscOwner &out)
{
    auto hook = frm_kit().brow_get_selected_node;
    if (browser == nullptr || browser->widget == nullptr || hook == nullptr)
        return RC_FAILED;
    return hook(browser->widget, out.out()) == RC_OK && out.d != nullptr ? RC_OK : RC_FAILED;
}

// Row r of a list as a descriptor of its layout less the service fields.
[[nodiscard]] Rc row_values(Array *rows, int32_t r, MDscOwner &out)
{
    MDscOwner all;
    void *block = nullptr;
    if (MDscCreateMDsc(all.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block, ArrayGetMDsc(rows)) != RC_OK ||
        ArrayCopyFromRow(rows, r, &all.d, 0, 1) != RC_OK)
        return RC_FAILED;
    if (FRM_MDscCreateWithoutServ(out.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, all.d) != RC_OK)
        return RC_FAILED;
    return MDscCopyValues(out.d, all.d, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The opener's one selected row of the list, made the list's current row.
[[nodiscard]] Rc one_selected_row(const MethCtx *ctx, FrmObject *list, int32_t &row)
{
    const MethCtx *opener = opener_of(ctx);
    if (opener == nullptr || opener->row_count != 1 || opener->row_ids == nullptr)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea);
    if (list == nullptr || frm_array_of(list) == nullptr)
        return RC_FAILED;
    if (FRM_SetCurrRowByRowID(list, opener->row_ids[0]) != RC_OK ||
        FRM_GetRowNoByRowID(list, opener->row_ids[0], &row) != RC_OK || row < 0)
        return RC_FAILED;
    return RC_OK;
}

// The values of the opener's one selected row of the list.
[[nodiscard]] Rc selected_row_values(const MethCtx *ctx, FrmObject *list, MDscOwner &out)
{
    int32_t row = -1;
    const Rc rc = one_selected_row(ctx, list, row);
    if (rc != RC_OK)
        return rc;
    return row_values(frm_array_of(list), row, out) == RC_OK ? RC_OK : RC_FAILED;
}

// An identifier of cls, its values empty, then taken from values when given.
[[nodiscard]] Rc ident_from(const std::string &cls, const MDscEl *values, MDscOwner &out)
{
    if (MDscCreateIdentObj(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(out.d);
    return values == nullptr || MDscCopyValues(out.d, values, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The values that name the object for the registry: its identity when the
// values hold it, else its main identifier. 1, or 5 when they hold neither.
[[nodiscard]] Rc class_part(const char *cls, const MDscEl *values, MDscOwner &out)
{
    short zz = -1, db = -1;
    MDscFindValue(values, "ZZ_ID", &zz);
    MDscFindValue(values, "DB_ZZ_ID", &db);
    if (zz >= 0 && db >= 0) {
        for (short at : {zz, db})
            if (MDscAddEl(out.out(), 1, values[at].name, values[at].type, values[at].length, 0, values[at].value) != RC_OK)
                return RC_FAILED;
        return RC_OK;
    }
    if (MDscCreateIdentObj(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    for (MDscEl *e = out.d; e && e->name; ++e) {
        short at = -1;
        MDscFindValue(values, e->name, &at);
        if (at < 0)
            return RC_NOT_FOUND;
        if (tree_copy_element(out.d, static_cast<short>(e - out.d), values[at]) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// Registers the object as shown by the calling frame: 1, or 2 when another
// frame shows it (that frame is brought forward).
[[nodiscard]] Rc register_shown(MethCtx *ctx, const char *cls, const MDscEl *values, int32_t mode)
{
    MDscOwner part;
    const Rc rc = class_part(cls, values, part);
    if (rc == RC_NOT_FOUND)
        return RC_OK; // nothing names the object: it is not registered
    if (rc != RC_OK)
        return RC_FAILED;
    return BCOM_ObjectRegistration(ctx->frame, mode, cls, part.d, TRANS_END_NO_ROLLBACK);
}

// The parent location as the frame's current object under the class name.
[[nodiscard]] Rc store_parent(MethCtx *ctx, const std::string &cls, MDscEl *&descr)
{
    return product_set_current(ctx->frame, cls.c_str(), descr);
}

// The add frame's panel under a parent: every field but the first emptied,
// the first read-only and holding the parent's identifier, which is also
// stored as the frame's current object.
[[nodiscard]] Rc prepare_add(MethCtx *ctx, const std::string &cls, const MDscEl *parent)
{
    FrmObject *panel = ctx->target;
    if (panel == nullptr || panel->field_count < 1)
        return RC_FAILED;
    const Rc rc = register_shown(ctx, cls.c_str(), parent, FRM_GetMode(ctx->frame->cld));
    if (rc != RC_OK)
        return rc;
    const std::string id = text_of(parent, kId);
    for (short i = 1; i < panel->field_count; ++i)
        frm_clear_value(panel->fields[i].id, panel, 1);
    frm_open_field(&panel->fields[0], 0, 1);
    FrmField *id_field = FRM_GetFldByID(kId, panel);
    if (id_field != nullptr && FRM_Pnl_SetValueByID(kId, panel, id.c_str(), 1) != RC_OK)
        return RC_FAILED;
    const short length = id_field != nullptr && id_field->data_length > 0 ? id_field->data_length : 40;
    MDscEl *descr = nullptr;
    if (MDscAddEl(&descr, 1, kId, KDT_STR_TYPE, static_cast<short>(length + 1), 0, id.c_str()) != RC_OK) {
        MDscFree(descr, 1);
        return RC_FAILED;
    }
    return store_parent(ctx, cls, descr);
}

// Appends the places the record is located in to the list: the first object
// the links give for the record, then the first for that one, and so on.
[[nodiscard]] Rc append_locations(FrmObject *list, MDscOwner &record)
{
    std::set<std::string> seen = {text_of(record.d, kId)};
    for (int depth = 0; depth < kMaxChain; ++depth) {
        ArrayOwner found;
        const Rc rc = DCOM_load_children(list, record.d, &found.a);
        if (rc == RC_NOT_FOUND || (rc == RC_OK && (found.a == nullptr || found.a->row_count == 0)))
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        MDscOwner next;
        if (row_values(found.a, 0, next) != RC_OK)
            return RC_FAILED;
        const std::string id = text_of(next.d, kId);
        if (!seen.insert(id).second)
            return mess_report("W-3097-LOC-LOOP", kArea, 1, id.c_str()), RC_OK;
        if (FRM_Tbl_AddRow(list, next.d, 0, 0, 1) != RC_OK || MDscCopyValues(record.d, next.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return mess_report("W-3097-LOC-LOOP", kArea, 1, text_of(record.d, kId).c_str()), RC_OK;
}

// The start record of a where-located list: the list's row layout filled
// by name from the object's values.
[[nodiscard]] Rc start_record(FrmObject *list, const MDscEl *values, MDscOwner &record)
{
    Array *rows = frm_array_of(list);
    if (rows == nullptr)
        return RC_FAILED;
    if (FRM_MDscCreateWithoutServ(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(rows)) !=
        RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(record.d);
    return MDscCopyValues(record.d, values, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The locations of the shown object (values), registered as shown, into the target list.
[[nodiscard]] Rc show_where(MethCtx *ctx, const std::string &cls, const MDscEl *values)
{
    const Rc rc = register_shown(ctx, cls.c_str(), values, kWhereMode);
    if (rc != RC_OK)
        return rc;
    MDscOwner record;
    if (start_record(ctx->target, values, record) != RC_OK)
        return RC_FAILED;
    return append_locations(ctx->target, record);
}

} // namespace

static Rc TREE_LocInitAdd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_LocInitAdd");
    const std::string cls = opener_class(ctx);
    MDscOwner node;
    if (selected_node(invoking(ctx), node) != RC_OK)
        return RC_FAILED;
    // The node's location as it is stored now.
    MDscOwner ident, stored;
    if (ident_from(cls, node.d, ident) != RC_OK ||
        MDscCreateDBObj(stored.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve(cls.c_str(), 0, ident.d, stored.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    return prepare_add(ctx, cls, stored.d);
}

Rc LOCR_LocInitAdd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_LocInitAdd");
    const std::string cls = opener_class(ctx);
    FrmObject *source = invoking(ctx);
    MDscOwner parent;
    if (source != nullptr && ECOM_GEN_FrmBrow(source) == RC_OK) {
        if (selected_node(source, parent) != RC_OK)
            return RC_FAILED;
    } else {
        const Rc rc = selected_row_values(ctx, source, parent);
        if (rc != RC_OK)
            return rc;
    }
    return prepare_add(ctx, cls, parent.d);
}

Rc LOCR_LocInitDel(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_LocInitDel");
    const std::string cls = opener_class(ctx);
    FrmObject *source = invoking(ctx);
    MDscOwner parent;
    if (source != nullptr && ECOM_GEN_FrmBrow(source) == RC_OK) {
        // The parent of the selected node; the root has none.
        auto hook = frm_kit().brow_get_parent_selected_node;
        if (source->widget == nullptr || hook == nullptr)
            return RC_FAILED;
        const Rc rc = hook(source->widget, parent.out());
        if (rc != RC_OK)
            return rc;
    } else {
        Entity *record = frm_entity_of(ctx->target);
        if (record == nullptr || record->descr == nullptr)
            return RC_FAILED;
        ArrayOwner found;
        const Rc rc = DCOM_load_children(ctx->target, record->descr, &found.a);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        if (rc == RC_OK && found.a != nullptr && found.a->row_count > 0 && row_values(found.a, 0, parent) != RC_OK)
            return RC_FAILED;
    }
    MDscOwner ident;
    if (ident_from(cls, parent.d, ident) != RC_OK)
        return RC_FAILED;
    MDscEl *stored = ident.release();
    return store_parent(ctx, cls, stored);
}

Rc LOCR_WhereLoc(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_WhereLoc");
    const std::string cls = opener_class(ctx);
    MDscOwner values;
    const Rc rc = selected_row_values(ctx, invoking(ctx), values);
    if (rc != RC_OK)
        return rc;
    return show_where(ctx, cls, values.d);
}

static Rc LOCR_BrwWhereLoc(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_BrwWhereLoc");
    const std::string cls = opener_class(ctx);
    MDscOwner node;
    if (selected_node(invoking(ctx), node) != RC_OK)
        return RC_FAILED;
    return show_where(ctx, cls, node.d);
}

static Rc LOCR_BrwInitTitl(MethCtx *ctx, uint16_t)
{
    TraceScope trace("LOCR_BrwInitTitl");
    std::string field;
    if (tree_option(ctx, "FRM_FLD_ID", field) != RC_OK || str_rtrimmed(field.c_str()).empty())
        field = "DSGN_FLD";
    str_rtrim(field);
    MDscOwner node;
    if (selected_node(invoking(ctx), node) != RC_OK)
        return RC_OK;
    short idx = -1;
    MDscFindValue(node.d, kId, &idx);
    if (idx < 0)
        return RC_OK;
    const std::string id = tree_value_text(node.d[idx]);
    return FRM_Pnl_SetValueByID(field.c_str(), ctx->target, id.c_str(), 0);
}

const MethTable locations_method_table[] = {
    {"TREELocInitAdd", meth_address(&TREE_LocInitAdd)},
    {"LOCRLocInitAdd", meth_address(&LOCR_LocInitAdd)},
    {"LOCRLocInitDel", meth_address(&LOCR_LocInitDel)},
    {"LOCRWhereLoc", meth_address(&LOCR_WhereLoc)},
    {"LOCRBrwWhereLoc", meth_address(&LOCR_BrwWhereLoc)},
    {"LOCRBrwInitTitl", meth_address(&LOCR_BrwInitTitl)},
};

Rc LOCR_RegisterMethods()
{
    return meth_register_rows(locations_method_table);
}
