// product/effe_frames.cpp - set-up methods of the effectivity frames.
#include "product/effe_frames.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_title.h"
#include "meta/objects/linksvc.h"
#include "meta/query/dqur_types.h"
#include "meta/query/linkdescr.h"
#include "product/effe_ctx.h"
#include "product/current_entity.h"
#include "product/revactive.h"
#include "product/srleff_util.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

// The first key of identifier 0 of cls other than REVISION ("" when none).
std::string key_field(const std::string &cls)
{
    // Owns the descriptor and releases it on every return, so the name found is returned as a
    // std::string copy and not as a pointer into it.
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) != RC_OK)
        return {};
    // The descriptor ends at the first element without a name. For an identifier of ITEM and
    // REVISION the result is "ITEM"; an identifier of REVISION alone gives "", which the caller
    // treats as a failure.
    for (short i = 0; ident.d && ident.d[i].name; ++i)
        if (std::strcmp(ident.d[i].name, "REVISION") != 0)
            return ident.d[i].name;
    return {};
}

// Keeps "no active revision" apart from "the active revision is blank": a null from the look-up
// gives "", an empty revision text gives " ". Callers must therefore test empty() before they
// trim, and trim before they store, so that " " ends up as an empty REVISION.
std::string active_rev(const std::string &cls, const std::string &key, int32_t date)
{
    char *rev = DVRS_REV_GetActiveRev(cls.c_str(), key.c_str(), date, 255);
    std::string out = rev ? rev : "";
    std::free(rev);
    return rev ? (out.empty() ? std::string(" ") : out) : std::string();
}

// Values of a list row (its first selected one in ctx) or a panel, copied.
[[nodiscard]] Rc source_values(FrmObject *object, const MethCtx *inv, MethCtx *own, MDscOwner &out)
{
    if (effe::is_panel(object))
        return MDscCreateMDsc(out.out(), 0, 1, nullptr, frm_entity_of(object)->descr) == RC_OK &&
                MDscCopyValues(out.d, frm_entity_of(object)->descr, 0) == RC_OK
            ? RC_OK
            : RC_FAILED;
    // The list branch wants exactly one selected row; with row_count 0 or 2 it fails and copies
    // nothing.
    if (!effe::is_list(object) || !inv || inv->row_count != 1 || !inv->row_ids)
        return RC_FAILED;
    // The selection is kept as row ids, while the array and the unload work with row numbers, so
    // the id is translated first. The -1 start value lets the check catch a look-up that leaves
    // the number unset.
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(object, inv->row_ids[0], &row) != RC_OK || row < 0)
        return RC_FAILED;
    array_go_to_row(frm_array_of(object), row);
    if (own)
        own->position = 0;
    return FRM_Fro_UnloadEl(object, row, out.out()) == RC_OK ? RC_OK : RC_FAILED;
}

// The stored object of the method's class that values identify, shown in the
// target panel.
[[nodiscard]] Rc show_stored(MethCtx *ctx, const MDscEl *values)
{
    // ctx->class_name must not be null here, as a std::string is built from it; both callers check
    // it before they call.
    const std::string cls = effe::rtrim(ctx->class_name);
    // Two descriptors with different parts: ident takes just the identifying elements out of
    // values and serves as the search key, object has the layout of the class and receives the
    // stored row. The values may thus be a whole list row with columns foreign to the class.
    MDscOwner ident, object;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) != RC_OK ||
        MDscCopyValues(ident.d, values, 0) != RC_OK ||
        MDscCreateDBObj(object.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls.c_str()) != RC_OK)
        return RC_FAILED;
    // A result other than RC_OK goes back unchanged, so the caller can tell an object that was not
    // found from a failure; the panel is not touched in that case.
    const Rc rc = db_retrieve(cls.c_str(), 0, ident.d, object.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    return FRM_Pnl_SetValueByMDsc(ctx->target, object.d, 1, nullptr, 0);
}

} // namespace

// Writes the revision active on a date into REVISION, for the one object of a panel or for each
// row of a list. Rows without such a revision are removed from the list, whereas a panel without
// one makes the method fail.
Rc EFFE_AddActiveRev(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_AddActiveRev");
    // Today stands in for a DATE option that is absent, blank or not convertible; it is set again
    // after a failed conversion because that call was given the address of date.
    int32_t date = DATE_Current();
    std::string text;
    if (effe::opt(ctx, "DATE", text) == RC_OK && !effe::rtrim(text).empty() &&
        DATE_ToInternal(effe::rtrim(text).c_str(), &date) != RC_OK)
        date = DATE_Current();
    // DATE, NODATE and UP are read before the switch below, thus from the method's own context.
    // From the switch on ctx means the copy of the invoking context, so PARAM look-ups, the class
    // name and the target come from there. The scope object has to live until the method ends.
    const bool fallback = !effe::has(ctx, "NODATE");
    effe::UpScope up(ctx, effe::has(ctx, "UP"));
    if (up.failed())
        return RC_FAILED;
    std::string cls;
    if (effe::opt(ctx, "CLASS", cls) != RC_OK || effe::rtrim(cls).empty())
        cls = ctx->class_name ? ctx->class_name : "";
    cls = effe::rtrim(cls).substr(0, 32);
    std::string obj_id;
    obj_id = effe::opt_value(ctx, "FRM_OBJ");
    // Looked up quietly because a miss is no error here: the target of ctx takes its place.
    FrmObject *object = effe::object_of(ctx, effe::rtrim(obj_id), true);
    if (!object)
        object = ctx->target;
    if (!object || cls.empty())
        return RC_FAILED;
    const std::string key = key_field(cls);
    if (key.empty())
        return RC_FAILED;
    if (effe::is_panel(object)) {
        // Neither the empty-date fallback nor CHILD_ITEM_EFF applies to a panel; only the given
        // date counts.
        const std::string rev = active_rev(cls, effe::panel_text(object, key.c_str()), date);
        if (rev.empty())
            return RC_FAILED;
        return effe::panel_set_text(object, "REVISION", effe::rtrim(rev));
    }
    if (!effe::is_list(object))
        return RC_FAILED;
    Array *rows = frm_array_of(object);
    // The loop header has no increment on purpose. After a deletion the next row moves up to the
    // same number, so row stays: with rows 0, 1, 2 and row 1 deleted, the former row 2 is handled
    // next as row 1. row_count is read afresh in each pass for the same reason.
    for (int32_t row = 0; row < rows->row_count;) {
        const std::string value = effe::row_text(object, row, key.c_str());
        std::string rev = active_rev(cls, value, date);
        int16_t effective = 1;
        // Without NODATE a row gets a second chance with the empty date, and effective 0 records
        // that its revision is not the one active on the date asked for. With NODATE such a row is
        // deleted at once.
        if (rev.empty() && fallback) {
            rev = active_rev(cls, value, KDT_EMPTY_DATE);
            effective = 0;
        }
        if (rev.empty()) {
            if (FRM_Fro_DeleteEl(object, row) != RC_OK)
                return RC_FAILED;
            continue;
        }
        bool has_flag = false;
        // Called only to learn whether the list has this column; the text itself is dropped. Lists
        // without the column are served too, they just get no flag.
        effe::row_text(object, row, "CHILD_ITEM_EFF", &has_flag);
        if (has_flag && FRM_Tbl_SetValueByID(object, "CHILD_ITEM_EFF", row, &effective, 0) != RC_OK)
            return RC_FAILED;
        const std::string trimmed = effe::rtrim(rev);
        if (FRM_Tbl_SetValueByID(object, "REVISION", row, trimmed.c_str(), 0) != RC_OK)
            return RC_FAILED;
        ++row;
    }
    object->pending = 1;
    return RC_OK;
}

Rc EFFE_SetCurObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_SetCurObj");
    // SRC is what this method finds out: only the link class and the target.
    char link_class[33] = "", target[200] = "";
    // The buffer sizes match the elements written to PARAM further down: 32 characters for the
    // link class and 199 for the target, each plus the closing zero.
    if (DCOM_Link_GetParam(ctx, link_class, target, nullptr) != RC_OK)
        return RC_FAILED;
    char **aliases = nullptr;
    short alias_count = 0;
    if (DCOM_MakeAliasList(target, &aliases, &alias_count) != RC_OK || alias_count < 1) {
        std::free(aliases);
        return RC_FAILED;
    }
    // Copied before the alias list is freed, since the text belongs to that list. Only the first
    // alias decides which link member is the target.
    const std::string first = aliases[0];
    std::free(aliases);
    MDscOwner alias_d;
    if (MDscAddEl(alias_d.out(), 1, first.c_str(), KDT_STR_TYPE, 32, 0, first.c_str()) != RC_OK)
        return RC_FAILED;
    LinkDescrOwner ld;
    char target_class[33] = "";
    if (DQUR_CreateLinkDescriptor(link_class, alias_d.d, first.c_str(), &ld.ld, &ld.count) != RC_OK ||
        DQUR_GetClassByBasicAlias(link_class, ld.ld, ld.count, first.c_str(), target_class) != RC_OK)
        return RC_FAILED;
    // The source member: the first field of the invoking frame object whose
    // class is that of another member.
    FrmObject *inv_obj = ctx->frame ? ctx->frame->invoking_obj : nullptr;
    // An empty source_alias doubles as the "still searching" sign: the inner break leaves the
    // members, and the outer condition then ends the walk over the fields. Without an invoking
    // object the loop does not run and the error below is reported.
    std::string source_alias, source_class;
    for (short f = 0; inv_obj && f < inv_obj->field_count && source_alias.empty(); ++f) {
        const FrmField &field = inv_obj->fields[f];
        if (!field.name[0] || !field.cls[0])
            continue;
        for (short m = 0; m < ld.count; ++m) {
            if (ld.ld[m].member_no < 0)
                continue;
            char member_class[33] = "";
            if (DQUR_GetClassByLinkDescrEl(link_class, ld.ld, m, member_class) != RC_OK)
                continue;
            // Basic aliases count from 1, member numbers from 0: member_no 0 is "M1", member_no 1
            // is "M2". With the target "M2" the second member is passed over even if its class
            // fits, so a link between two objects of one class still gets the other member as its
            // source.
            const std::string basic = "M" + std::to_string(ld.ld[m].member_no + 1);
            if (basic != first && str_rtrimmed(member_class) == str_rtrimmed(field.cls)) {
                source_alias = basic;
                source_class = str_rtrimmed(field.cls);
                break;
            }
        }
    }
    if (source_alias.empty())
        return mess_report("S-0020-COMM-CLASS_IS_NOT_RFRNCD", "Linked Objects");
    // The four elements are collected first and put into PARAM with one call, so a failure while
    // building them leaves PARAM as it was.
    MDscOwner params;
    if (MDscAddEl(params.out(), 1, "SRC_CL", KDT_STR_TYPE, 32, 0, source_class.c_str()) != RC_OK ||
        MDscAddEl(params.out(), 1, "LNK_CL", KDT_STR_TYPE, 32, 0, str_rtrimmed(link_class).c_str()) != RC_OK ||
        MDscAddEl(params.out(), 1, "TRG", KDT_STR_TYPE, 199, 0, str_rtrimmed(target).c_str()) != RC_OK ||
        MDscAddEl(params.out(), 1, "SRC", KDT_STR_TYPE, 32, 0, source_alias.c_str()) != RC_OK ||
        ECOM_GEN_MDscToParam(params.d, ctx->cld, "PARAM") != RC_OK)
        return RC_FAILED;

    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, source_class.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // Identifying values are taken from the first source that applies: the entity LNKD_OBJ handed
    // over in the invoking client data, the invoking panel, or the current row of the invoking
    // list. If none applies, ident keeps its elements without copied values and the method goes
    // on.
    MethCtx *inv = effe::invoking(ctx);
    DataObj *handed = inv && inv->cld ? SetGetAddressByName(inv->cld, "LNKD_OBJ") : nullptr;
    // The kind has to be checked before the cast, because client data can hold objects other than
    // entities under a name.
    if (handed && handed->kind == OBJ_ENTITY) {
        DescrBuilder(ident.d).copy(static_cast<Entity *>(handed)->descr, 0);
    } else if (effe::is_panel(inv_obj)) {
        DescrBuilder(ident.d).copy(frm_entity_of(inv_obj)->descr, 0);
    } else if (effe::is_list(inv_obj)) {
        Array *a = frm_array_of(inv_obj);
        MDscOwner row;
        int32_t current = 0;
        // A list without a current row falls back to row 0; the row_count test below keeps an
        // empty list from being unloaded.
        if (ArrayGetCurrent(a, &current, nullptr) != 1 || current < 0)
            current = 0;
        if (a->row_count > 0 && FRM_Fro_UnloadEl(inv_obj, current, row.out()) == RC_OK)
            DescrBuilder(ident.d).copy(row.d, 0);
    }
    // A current object of the source class that the frame already has is left as it is; one is set
    // only where none exists.
    if (ctx->frame && !FRM_CurrObjGet(ctx->frame, source_class.c_str(), 1)) {
        // A plain pointer and not an MDscOwner, because the copy is handed on to
        // product_set_current; it is freed here only when building it fails.
        MDscEl *copy = nullptr;
        if (MDscCreateMDsc(&copy, 0, 1, nullptr, ident.d) != RC_OK || MDscCopyValues(copy, ident.d, 0) != RC_OK) {
            MDscFree(copy, 1);
            return RC_FAILED;
        }
        const Rc rc = product_set_current(ctx->frame, source_class.c_str(), copy);
        if (rc != RC_OK)
            return rc;
    }
    // The designation is optional: if none can be made, OBJ_DSGN is simply not set and the method
    // still succeeds.
    char *designation = nullptr;
    if (ETRN_ObjectDesignation(source_class.c_str(), nullptr, nullptr, ident.d, 0, &designation) == RC_OK && designation) {
        // Kept as a quoted text, as the titles that substitute it expect.
        const std::string text = designation;
        std::free(designation);
        std::string quoted = "'";
        // Quotes inside the text are doubled so that they don't end it early: O'Ring becomes
        // 'O''Ring'.
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        quoted += "'";
        if (effe::set_param(ctx->cld, "OBJ_DSGN", quoted) != RC_OK)
            return RC_FAILED;
    } else {
        std::free(designation);
    }
    // Must stay behind the copies above, since handed points into this client data. Removing the
    // entry makes the handover work once; a return with an error before this point leaves it in
    // place. A non-null handed implies that inv and its client data exist.
    if (handed)
        SetDelElByName(inv->cld, "LNKD_OBJ");
    return RC_OK;
}

Rc EFFE_InitPanelFromArray(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("EFFE_InitPanelFromArray");
    Rc rc = DCOM_CheckGroupSign(ctx, group, 1);
    if (rc != RC_OK)
        return rc;
    if (!effe::is_panel(ctx->target) || !ctx->class_name)
        return RC_FAILED;
    // Prefers the entity LNKD_OBJ and otherwise reads the invoking frame object. The entry is not
    // removed here, but EFFE_SetCurObj removes it, so this method has to run before that one if it
    // is to see the handed object.
    MethCtx *inv = effe::invoking(ctx);
    MDscOwner values;
    DataObj *handed = inv && inv->cld ? SetGetAddressByName(inv->cld, "LNKD_OBJ") : nullptr;
    if (handed && handed->kind == OBJ_ENTITY) {
        // Copied into a descriptor of its own, so both branches leave their result in values and
        // show_stored does not depend on where it came from.
        if (MDscCreateMDsc(values.out(), 0, 1, nullptr, static_cast<Entity *>(handed)->descr) != RC_OK ||
            MDscCopyValues(values.d, static_cast<Entity *>(handed)->descr, 0) != RC_OK)
            return RC_FAILED;
    } else if (source_values(ctx->frame ? ctx->frame->invoking_obj : nullptr, inv, ctx, values) != RC_OK) {
        return RC_FAILED;
    }
    return show_stored(ctx, values.d);
}

Rc EFFE_InitTreeTypeFld(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitTreeTypeFld");
    std::string obj_id, field, title;
    obj_id = effe::opt_value(ctx, "FRM_OBJ_ID");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(obj_id), false);
    if (!effe::is_panel(panel) || effe::opt2(ctx, "TREE_FLD", field) != RC_OK)
        return RC_FAILED;
    field = effe::rtrim(field);
    // An explicit TREE_TIT wins. Otherwise the text is taken over from the field of the same name
    // in the invoking frame, in the object with the same id.
    if (effe::opt2(ctx, "TREE_TIT", title) != RC_OK) {
        MethCtx *inv = effe::invoking(ctx);
        FrmObject *other = inv && inv->frame ? FRM_GetObjByID(effe::rtrim(obj_id).c_str(), inv->frame) : nullptr;
        // An empty id means the target on both sides: object_of chose the target of this frame, so
        // the counterpart is the target of the invoking context.
        if (effe::rtrim(obj_id).empty() && inv)
            other = inv->target;
        bool found = false;
        if (!effe::is_panel(other))
            return RC_FAILED;
        // found separates a field that is missing, which is a failure, from one that is merely
        // empty, whose empty text is carried over.
        title = effe::panel_text(other, field.c_str(), &found);
        if (!found)
            return RC_FAILED;
    }
    if (effe::panel_set_text(panel, field.c_str(), effe::rtrim(title)) != RC_OK)
        return RC_FAILED;
    panel->pending = 1;
    return RC_OK;
}

Rc EFFE_InitForDate(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitForDate");
    std::string obj_id, fields;
    obj_id = effe::opt_value(ctx, "FRM_OBJ_ID");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(obj_id), false);
    if (!effe::is_panel(panel))
        return RC_FAILED;
    if (effe::opt(ctx, "FRM_FLD_ID", fields) != RC_OK || effe::rtrim(fields).empty())
        fields = "CREATE_DATE";
    // Read once, so that all the fields named get the same date even if midnight passes during the
    // loop.
    const int32_t today = DATE_Current();
    size_t pos = 0;
    // The added blank gives the last name an end too, so find never returns npos inside the loop.
    // "A  B" becomes "A  B ": the passes yield "A" and "B", then only blanks remain and the loop
    // ends.
    fields += ' ';
    while ((pos = fields.find_first_not_of(' ', pos)) != std::string::npos) {
        const size_t end = fields.find(' ', pos);
        const std::string name = fields.substr(pos, end - pos);
        pos = end;
        if (FRM_Pnl_SetValueByID(name.c_str(), panel, &today, 0) != RC_OK)
            return RC_FAILED;
    }
    panel->pending = 1;
    return RC_OK;
}

Rc METH_EFFE_InitDisplay(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_EFFE_InitDisplay");
    MethCtx *inv = effe::invoking(ctx);
    // Nothing selected is a normal case, such as a frame opened for a new entry: the panel stays
    // as it is and the result is good.
    if (!inv || inv->row_count < 1 || !inv->row_ids)
        return RC_OK;
    FrmObject *list = inv->target;
    if (!effe::is_list(list) || !ctx->class_name || !effe::is_panel(ctx->target))
        return RC_FAILED;
    // Makes the first selected row the current one of the invoking list as well. Further selected
    // rows are ignored, unlike in source_values, which insists on a single one.
    if (FRM_SetCurrRowByRowID(list, inv->row_ids[0]) != RC_OK)
        return RC_FAILED;
    int32_t row = -1;
    MDscOwner values;
    if (FRM_GetRowNoByRowID(list, inv->row_ids[0], &row) != RC_OK || FRM_Fro_UnloadEl(list, row, values.out()) != RC_OK)
        return RC_FAILED;
    return show_stored(ctx, values.d);
}

Rc EFFE_InitValuesFromCD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitValuesFromCD");
    std::string invoke, name, obj_id;
    // INVOKE works as a switch: its presence is what counts, its value is not looked at. Without
    // it, or without a name in CLD_OBJ, the method does nothing and succeeds.
    if (effe::opt2(ctx, "INVOKE", invoke) != RC_OK || effe::opt(ctx, "CLD_OBJ", name) != RC_OK)
        return RC_OK;
    name = effe::rtrim(name);
    const MethCtx *level[3];
    effe::levels(ctx, level);
    DataObj *found = nullptr;
    // Searched from the outermost level inwards, the reverse of the option look-ups: an entity of
    // this name in the second invoking context hides one in the own context. Levels that fall back
    // to another just repeat a search.
    for (int i = 2; i >= 0 && !found; --i)
        found = level[i]->cld ? SetGetAddressByName(level[i]->cld, name.c_str()) : nullptr;
    // An entity without a descriptor, or whose descriptor ends at its first element, has no values
    // to give and counts as a failure.
    if (!found || found->kind != OBJ_ENTITY || !static_cast<Entity *>(found)->descr ||
        !static_cast<Entity *>(found)->descr[0].name)
        return RC_FAILED;
    obj_id = effe::opt_value(ctx, "FRM_OBJ");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(obj_id), false);
    if (!effe::is_panel(panel) || !frm_entity_of(panel)->descr)
        return RC_FAILED;
    if (MDscCopyValues(frm_entity_of(panel)->descr, static_cast<Entity *>(found)->descr, 0) != RC_OK)
        return RC_FAILED;
    panel->pending = 1;
    return RC_OK;
}

Rc EFFE_InitValuesToCD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitValuesToCD");
    std::string cls, obj_id, name;
    const MethCtx *from = nullptr;
    if (srl::serial_class(ctx, cls, &from) != RC_OK)
        return RC_FAILED;
    // FRM_OBJ is read from the option text of the level that supplied the class, so both options
    // come from the same place, but PARAM is still the own one. The object is then looked for in
    // the own calling frame.
    obj_id = effe::opt_in_value(from->options, ctx->cld, "FRM_OBJ");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(obj_id), false);
    if (!effe::is_panel(panel) || !frm_entity_of(panel)->descr)
        return RC_FAILED;
    if (effe::opt2(ctx, "CLD_OBJ", name) != RC_OK || effe::rtrim(name).empty())
        name = "PARAM";
    // The record has the layout of the class, not that of the panel, and goes to the client data
    // at the end; it is freed here only if it could not be filled.
    MDscEl *record = nullptr;
    if (MDscCreateDBObj(&record, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls.c_str()) != RC_OK ||
        MDscCopyValues(record, frm_entity_of(panel)->descr, 0) != RC_OK) {
        MDscFree(record, 1);
        return RC_FAILED;
    }
    return ECOM_AddEntToClientData(ctx->cld, record, effe::rtrim(name).c_str());
}

Rc EFFE_SetAltrItemClassID(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_SetAltrItemClassID");
    std::string suffix;
    if (effe::opt3(ctx, "TYPE_SUFFIX", suffix) != RC_OK || srl::check_suffix(effe::rtrim(suffix)) != RC_OK || !ctx->frame)
        return RC_FAILED;
    suffix = effe::rtrim(suffix);
    // One suffix yields both class names: with the suffix X, ALTR gets the ITEM value ALTR_LCL_X
    // and NT_PS gets NOTE_PS_X. They are set one after the other, so a failure at the second
    // leaves the first in place.
    for (const auto &[object, base] : {std::pair{"ALTR", "ALTR_LCL_"}, std::pair{"NT_PS", "NOTE_PS_"}}) {
        const std::string value = base + suffix;
        MDscEl *d = nullptr;
        if (MDscAddEl(&d, 1, "ITEM", KDT_STR_TYPE, 32, 0, value.c_str()) != RC_OK) {
            MDscFree(d, 1);
            return RC_FAILED;
        }
        const Rc rc = product_set_current(ctx->frame, object, d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc EFFE_InitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitTitle");
    std::string title;
    // A blank title is refused like a missing one, so the title set-up is never called with an
    // empty text.
    if (effe::opt2(ctx, "TITLE", title) != RC_OK || effe::rtrim(title).empty())
        return RC_FAILED;
    return DCOM_Gen_TitleInit(ctx, ctx->class_name, effe::rtrim(title).c_str(), nullptr, nullptr, nullptr);
}

Rc EFFE_EmptyVisibleFields(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_EmptyVisibleFields");
    std::string obj_id;
    // FRM_FLD_ID names a frame object here, not fields as in EFFE_InitForDate; when it is empty
    // the target is used.
    obj_id = effe::opt_value(ctx, "FRM_FLD_ID");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(obj_id), false);
    if (!effe::is_panel(panel))
        return RC_FAILED;
    for (short f = 0; f < panel->field_count; ++f)
        if (panel->fields[f].visibility != 0)
            frm_clear_value(panel->fields[f].id, panel, 0);
    panel->pending = 1;
    return RC_OK;
}
