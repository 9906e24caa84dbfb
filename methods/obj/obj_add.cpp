// methods/obj/obj_add.cpp - InitAddObject, InsertObjectDB, MaskCancel and
// MaskEventCancel, with the insert they share (see obj_add.h).
#include "methods/obj/obj_add.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/session.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_config.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/objsvc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "methods/from_product.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

// Creates a new object through a screen panel, from preset field values to the stored row, its
// links and its place in the invoking list. The init method fills the panel's current row through
// a shared descriptor and leaves the generated keys and the locked field values in the frame's
// client data set. The insert method reads that set again, stores a copy of the row, commits or
// rolls back, gives unused keys back and then prepares the panel for the next object. The two
// cancel methods give the keys back without a stored object, so they depend on what the init left
// in the set.
constexpr const char *kAddArea = "Method ADD";
constexpr const char *kMethodsArea = "Methods";
// The three MSK_ names belong together: they are written by add_msk_to_client_data and read by
// get_msk_from_client_data, which treats a list without both value sets as a program error.
constexpr const char *kListName = "MSK_LIST_NAMES";
constexpr const char *kSysName = "MSK_SYS_VALUES";
constexpr const char *kOldName = "MSK_OLD_VALUES";

// Returns the client data set of the context, taking it from the frame and creating the frame's
// set on first use. Contexts that take it from the same frame share one set, which is how the
// insert and cancel methods find what the init stored. The result is null when the context has
// neither a set nor a frame, so callers must allow for null.
Set *cld_of(MethCtx *ctx)
{
    if (ctx->cld == nullptr && ctx->frame != nullptr) {
        if (ctx->frame->cld == nullptr)
            ctx->frame->cld = SetCreate("CLD");
        ctx->cld = ctx->frame->cld;
    }
    return ctx->cld;
}

// The descriptor still belongs to the entity in the set, so callers must not free it, and it is
// gone once the element is deleted by name. A null set, an unknown name and an element of another
// kind all give null.
MDscEl *entity_descr(Set *cld, const char *name)
{
    DataObj *o = cld != nullptr ? SetGetAddressByName(cld, name) : nullptr;
    return o != nullptr && o->kind == OBJ_ENTITY ? static_cast<Entity *>(o)->descr : nullptr;
}

// The values of the target's fields of cls, bound to its current row.
[[nodiscard]] Rc class_fields(FrmObject *target, const char *cls, MDscOwner &out)
{
    // With shared values, writing to this descriptor writes to the panel row itself. The init
    // relies on that to fill the panel, and prepare_next to empty it.
    return FRM_MDscCreateClass(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, target, cls, 0);
}

// A copy of the target's fields of cls in the current row.
[[nodiscard]] Rc class_copy(FrmObject *target, const char *cls, MDscOwner &out)
{
    // Unlike class_fields, later changes to the row do not reach this descriptor. The insert needs
    // that, because prepare_next may clear the row while the stored values are still in use.
    return FRM_MDscCopyClFromCurrRow(&out.d, MDSC_NAMES_EACH, nullptr, target, cls, 0);
}

// The engineering order's status admits it (1, 3, 4 or 5).
bool eo_status_ok(const std::string &eo_id)
{
    MDscOwner key, rec;
    const char *cols[] = {"STATUS"};
    // The length is one more than the text for its terminating zero: an identifier of 5 characters
    // is passed with length 6.
    if (MDscAddEl(&key.d, 1, "EO_ID", KDT_STR_TYPE, static_cast<short>(eo_id.size() + 1), 0, eo_id.c_str()) != RC_OK)
        return false;
    if (MDscCreateDBObj_Part(&rec.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, "EO", 1, cols) != RC_OK)
        return false;
    // An order that cannot be read counts as not admitted, just like one with another status such
    // as 2; the caller then leaves EO_ID unset and reports no error.
    if (db_retrieve("EO", 0, key.d, rec.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) != RC_OK)
        return false;
    const std::string status = gen::text_value(rec.d, "STATUS");
    return status == "1" || status == "3" || status == "4" || status == "5";
}

// Sets a field by name and treats a field the descriptor lacks as success, so callers can set
// REVISION or USER_TYPE without first asking whether the class has it. An error means that the
// field exists but did not take the value.
Rc set_value(MDscEl *dsc, const char *name, short type, const void *value)
{
    short idx = -1;
    MDscFindValue(dsc, name, &idx);
    if (idx < 0)
        return RC_OK;
    return MDscSetValueTypeN(dsc, idx, type, 0, value);
}

// References of the new object to the current objects (step 7 of the init).
[[nodiscard]] Rc fill_references(MethCtx *ctx, const char *cls, MDscEl *object, bool eo_ok)
{
    ClassRefRec *refs = nullptr;
    int16_t count = 0;
    // A class without references, or one whose references cannot be read, is no reason to stop the
    // init; the fields just stay as they are.
    if (referenced_classes(cls, &refs, &count) != RC_OK || refs == nullptr)
        return RC_OK;
    for (int16_t i = 0; i < count; ++i) {
        const std::string ref_cls = str_rtrimmed(refs[i].CLASS_REFERENCE),
                          ref_attr = str_rtrimmed(refs[i].ATTR_REFERENCE);
        if (ref_cls.empty())
            continue;
        // An engineering order that was not given or not admitted must not come in by way of the
        // current object either, so this reference is skipped.
        if (ref_attr == "EO_ID" && !eo_ok)
            continue;
        // The user may have no current object of the referenced class; the field is then left for
        // the user to fill in.
        DataObj *cur = FRM_CurrObjGet(ctx->frame, ref_cls.c_str(), -1);
        if (cur == nullptr || cur->kind != OBJ_ENTITY)
            continue;
        const MDscEl *cur_dsc = static_cast<Entity *>(cur)->descr;
        short src = -1, dst = -1;
        const void *v = MDscFindValue(cur_dsc, ref_attr.c_str(), &src);
        // The two names can differ: ATTR_REFERENCE is looked up in the current object and
        // ATTR_NAME in the new one. A row with ATTR_REFERENCE X and ATTR_NAME Y copies the current
        // object's X into the new object's Y.
        MDscFindValue(object, str_rtrimmed(refs[i].ATTR_NAME).c_str(), &dst);
        if (src < 0 || dst < 0 || v == nullptr)
            continue;
        // The source's type goes along with the value, since the bytes at v are in the source
        // field's form and not necessarily in that of the target.
        const Rc rc = MDscSetValueTypeN(object, dst, cur_dsc[src].type, 0, v);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// User-defined type fields start at value 0 when the type has it.
void init_udtp_fields(FrmObject *target)
{
    for (short f = 0; f < target->field_count; ++f) {
        FrmField &field = target->fields[f];
        if (field.ref == nullptr || gen::blank(field.ref->type_name))
            continue;
        MDscEl *value = nullptr;
        // The lookup serves just to learn whether the type defines value 0; the descriptor it
        // yields is freed at once, whatever the result.
        const bool has_zero = UDTP_GetMDscById_Simple(field.ref->type_name, 0, &value) == RC_OK;
        MDscFree(value, 1);
        const int16_t zero = 0;
        MDscOwner one;
        if (has_zero && MDscAddEl(&one.d, 1, field.id, KDT_SHORT_TYPE, 2, 0, &zero) == RC_OK)
            frm_show_values(target, one.d, 1, nullptr, 0);
        else if (!has_zero)
            (void)FRM_Fro_ClrValueByID(target, field.id, -1, 0);
    }
}

// Takes REVISION out of a generated-key list: a revisioned class's first
// revision is the revision mask's start identifier, not the one after it.
void drop_revision_key(Array *list)
{
    // Runs from the last row to the first because a deletion moves the later rows up. If row 1 of
    // 3 is deleted, the old row 2 becomes row 1, but it has been looked at already; counting
    // upwards would skip it.
    for (int32_t r = list->row_count - 1; r >= 0; --r) {
        short f = -1;
        const char *name = static_cast<const char *>(ArrayFindValue(list, r, "KEY_NAME", &f));
        if (name != nullptr && str_rtrimmed(name) == "REVISION")
            (void)ArrayDeleteN(list, r);
    }
}

// Makes the fields that the configuration conditions read read-only and
// keeps their values as UNCH_FLDS.
[[nodiscard]] Rc lock_unchangeable(MethCtx *ctx, FrmObject *target, MDscEl *object)
{
    MDscOwner names;
    if (ctx->frame == nullptr)
        return RC_OK;
    // Without a frame or without condition fields there is nothing to lock, and the init goes on
    // with all fields open.
    if (CNFG_AttrsForSecondary(ctx->frame->FRM_ID, 6, &names.d, 0) != RC_OK || names.d == nullptr ||
        names.d[0].name == nullptr)
        return RC_OK;
    MDscOwner kept;
    for (short i = 0; names.d[i].name != nullptr; ++i) {
        const std::string attr = names.d[i].name; // the attribute names are the element names
        for (short f = 0; f < target->field_count; ++f)
            if (str_rtrimmed(target->fields[f].name) == attr) {
                // Both access marks are cleared, and the loop does not stop at the first match,
                // because the same attribute may be shown in more than one field of the panel.
                target->fields[f].access = 0;
                target->fields[f].method_access = 0;
            }
        short idx = -1;
        // The value is taken from the object as it stands now, which is why the init calls this
        // after references, defaults, revision and keys have been filled in. An attribute that is
        // not in the object is locked on the panel but not kept.
        const void *v = MDscFindValue(object, attr.c_str(), &idx);
        if (idx >= 0 && MDscAddEl(&kept.d, 1, attr.c_str(), object[idx].type, object[idx].length, 0, v) != RC_OK)
            return RC_FAILED;
    }
    if (kept.d == nullptr)
        return RC_OK;
    // The descriptor is released because the client data takes it over; the insert later compares
    // these values with the stored defaults and puts them back after clearing the panel.
    MDscEl *d = kept.release();
    return ECOM_AddEntToClientData(cld_of(ctx), d, "UNCH_FLDS") == RC_OK ? RC_OK : RC_FAILED;
}

// A new revision of the object in the invoking list's chosen row: its values
// (not the revision fields, not the system identifiers) and, as its REVISION,
// the identifier that follows the row's revision; PREV_REVISION the row's.
[[nodiscard]] Rc init_new_revision(MethCtx *ctx, const char *cls, MDscEl *object)
{
    // These fields, and those whose names start with ZZ_, describe the old revision as a stored
    // row. Copied over, they would give the new revision the identity, status or dates of its
    // predecessor.
    static const char *const kNotCopied[] = {"REVISION", "PREV_REVISION", "CREATE_DATE",   "DATE_APPROVAL",
                                             "STATUS",   "DATE_EFF_FROM", "DATE_EFF_THRU", "DB_ZZ_ID"};
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = gen::invoking_obj(ctx);
    if (inv == nullptr || list == nullptr || !gen::is_list(list) || inv->row_ids == nullptr || inv->row_count <= 0)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", "Methods");
    // The copy below reads the list's current row, so the chosen row has to be made current first.
    // If several rows are chosen, the first one counts.
    if (FRM_SetCurrRowByRowID(list, inv->row_ids[0]) != RC_OK)
        return mess_report("W-0203-COMM-ALREADY_DEL_ROW", "Methods");
    MDscOwner row;
    // A successful call that yields no descriptor is turned into a failure below, since there
    // would be nothing to take the values from.
    Rc rc = FRM_MDscCopyClFromCurrRow(&row.d, MDSC_NAMES_EACH, nullptr, list, cls, 0);
    if (rc != RC_OK || row.d == nullptr)
        return rc == RC_OK ? RC_FAILED : rc;
    for (short i = 0; object[i].name != nullptr; ++i) {
        const std::string name = str_rtrimmed(object[i].name);
        bool skip = name.rfind("ZZ_", 0) == 0;
        for (const char *n : kNotCopied)
            skip = skip || name == n;
        short idx = -1;
        // For a skipped field idx stays -1, so the condition below leaves the object's own value
        // alone. A field the row lacks is passed over in the same way.
        const void *v = skip ? nullptr : MDscFindValue(row.d, name.c_str(), &idx);
        if (idx >= 0 && v != nullptr && MDscSetValueTypeN(object, i, row.d[idx].type, 0, v) != RC_OK)
            return RC_FAILED;
    }
    MDscOwner next;
    const char *project = GetCurrentProject();
    // The following identifier is worked out from the row's values and not from the new object,
    // whose REVISION has not been set yet.
    rc = VRS_REV_GetFollowRevID(cls, project != nullptr ? project : "", row.d, next.out(), 0, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    const std::string revision = gen::text_value(next.d, "REVISION");
    const std::string previous = gen::text_value(row.d, "REVISION");
    rc = set_value(object, "REVISION", KDT_STR_TYPE, revision.c_str());
    if (rc == RC_OK)
        rc = set_value(object, "PREV_REVISION", KDT_STR_TYPE, previous.c_str());
    return rc;
}

// The list up the chain of invoking contexts, starting at the invoking frame object.
FrmObject *invoking_list(MethCtx *ctx)
{
    FrmObject *o = gen::invoking_obj(ctx);
    MethCtx *c = gen::invoking_ctx(ctx);
    // The limit of 64 steps ends the search even if the chain of contexts should lead back to
    // itself; the result is then null, as for a chain without a list.
    for (int guard = 0; guard < 64; ++guard) {
        if (gen::is_list(o))
            return o;
        if (c == nullptr)
            return nullptr;
        // Each step looks at the target of the next context up, so a panel opened from another
        // panel still finds the list further out.
        o = c->target;
        c = gen::invoking_ctx(c);
    }
    return nullptr;
}

// The row a new object takes in a list in key order: before the first row
// whose main identifier (texts, compared as stored) is greater, at the end
// when none is; -1 when the identifier is not all text or the list lacks it.
int32_t row_in_key_order(FrmObject *list, const char *cls, const MDscEl *object)
{
    Array *rows = frm_array_of(list);
    MDscOwner ident;
    // Just the names and types of the identifier are needed here, so the descriptor is created
    // without values.
    if (rows == nullptr || MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return -1;
    std::vector<std::string> names, mine;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        // Numbers are not compared as text, because "10" would come before "9"; the caller then
        // places the row by the selection instead.
        if (ident.d[i].type != KDT_STR_TYPE)
            return -1;
        names.emplace_back(ident.d[i].name);
        mine.push_back(gen::text_value(object, ident.d[i].name));
    }
    for (int32_t r = 0; r < rows->row_count; ++r) {
        std::vector<std::string> theirs;
        for (const std::string &n : names) {
            short f = -1;
            const void *v = ArrayFindValue(rows, r, n.c_str(), &f);
            if (v == nullptr)
                return -1;
            theirs.push_back(str_rtrimmed(static_cast<const char *>(v)));
        }
        // Vectors compare part by part, the first difference deciding. With rows (A,1), (A,3),
        // (B,1) and a new (A,2), row 0 is not greater and row 1 is, so the result is 1. A row with
        // an equal identifier is not greater, so the new row goes after it. An empty list gives 0.
        if (theirs > mine)
            return r;
    }
    return rows->row_count;
}

// The new object as the only selected row, in its place in key order (after
// the last marked row when the list has no key order to follow).
void show_in_list(FrmObject *list, const char *cls, const MDscEl *object, const MDscEl *link, const char *link_cls)
{
    int32_t row = row_in_key_order(list, cls, object);
    if (row < 0) {
        // The last selected row is asked for before the selection is removed below, as it could
        // not be found afterwards. With row 4 as the last one selected the new row becomes 5; with
        // none selected it becomes row 0.
        row = FRM_Fro_GetLastSelectedElNum(list);
        row = row < 0 ? 0 : row + 1;
    }
    frm_unselect_all(list, 1);
    MDscOwner empty;
    // The row is inserted with empty values for all of the list's fields first, because the link's
    // and the object's values each cover the fields of their own class.
    if (FRM_MDscCreateFldNames(&empty.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, list) != RC_OK)
        return;
    // The list box is told of the row at once, so the row count on screen
    // and the row a click or Delete reaches agree with the list's rows.
    if (FRM_Tbl_InsertRow(list, empty.d, 0, row, 1, 1) != RC_OK)
        return;
    // The row is shown and stored: no later update of the list inserts it again.
    frm_mark_row(list, row, 0, 0);
    if (link != nullptr)
        frm_show_in_row(const_cast<MDscEl *>(link), list, link_cls, row);
    frm_show_in_row(const_cast<MDscEl *>(object), list, cls, row);
    // The row carries the stored object's identity, which the delete and
    // update of the row go by.
    // It is read by the object's key: the values the panel held are no key.
    MDscOwner key;
    ObjectId id{};
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) == RC_OK &&
        MDscCopyValues(key.d, object, 0) == RC_OK &&
        ETRN_Rtrv_GetObjectID(cls, 0, key.d, &id, nullptr, TRANS_END_NO_ROLLBACK) == RC_OK) {
        MDscOwner ids;
        DescrBuilder(&ids.d)
            .add("ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id.ZZ_ID)
            .add("DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &id.DB_ZZ_ID);
        frm_show_in_row(ids.d, list, cls, row);
    }
}

// Whether the stored defaults agree with the unchangeable fields.
bool defaults_agree(const MDscEl *defaults, const MDscEl *unchangeable)
{
    for (short i = 0; unchangeable != nullptr && unchangeable[i].name != nullptr; ++i) {
        short idx = -1;
        MDscFindValue(defaults, unchangeable[i].name, &idx);
        // An unchangeable field the defaults do not have counts as a disagreement, while a missing
        // set of unchangeable fields agrees with anything.
        if (idx < 0)
            return false;
        // The values are compared as text, so the two descriptors may hold the same field in
        // different types.
        if (gen::text_value(defaults, unchangeable[i].name) != gen::text_value(unchangeable, unchangeable[i].name))
            return false;
    }
    return true;
}

// The frame for the next object, by DEFAULT_OPTION_SIGN.
void prepare_next(MethCtx *ctx, FrmObject *target, const char *cls, const MDscEl *object, short sign)
{
    Set *cld = cld_of(ctx);
    MDscEl *unch = entity_descr(cld, "UNCH_FLDS");
    // With sign 0 the object just stored becomes the class's defaults, and its values stay on the
    // panel as the start for the next one.
    if (sign == 0) {
        (void)DFLT_SetFromMDsc(object, cls);
        return;
    }
    MDscOwner fields;
    if (class_fields(target, cls, fields) != RC_OK)
        return;
    // Any other sign except -1 puts the stored defaults on the panel and is then done. When the
    // class has no stored defaults, control falls through and the panel is emptied as for -1.
    if (sign != -1 && copy_class_defaults(fields.d, cls))
        return;
    std::string keep;
    // DONT_CLEAR counts with sign -1 alone: the user then goes on from the values just stored.
    if (sign == -1 && gen::opt_text(ctx, "DONT_CLEAR", keep) == RC_OK)
        return;
    // The values are shared with the row, so this empties the panel. The unchangeable fields are
    // emptied too and must be put back afterwards, since they are locked and the user could not
    // enter them again.
    MDscSetEmptyAll(fields.d);
    if (unch != nullptr)
        DescrBuilder(fields.d).copy(unch, 0);
    target->pending = 1;
}

} // namespace

// Stores the key list and its two value sets under their fixed names and takes ownership from the
// caller. The caller's pointers are set to null on entry, so an owner object on the caller's side
// has nothing left to free, whether the call succeeds or fails.
Rc add_msk_to_client_data(Set *cld, Array **list, MDscEl **sys_values, MDscEl **old_values, short replace)
{
    // All three are taken over on every path: what is not handed on is freed.
    ArrayOwner rows(std::exchange(*list, nullptr));
    MDscOwner sys(std::exchange(*sys_values, nullptr)), old(std::exchange(*old_values, nullptr));
    if (cld == nullptr)
        return RC_FAILED;
    if (replace) {
        // Elements left from an earlier init of the same frame are removed before the new ones go
        // in, so that a lookup by name cannot return the old keys.
        SetDelElByName(cld, kSysName);
        SetDelElByName(cld, kOldName);
        SetDelElByName(cld, kListName);
    }
    ObjSetName(reinterpret_cast<DataObj *>(rows.a), kListName);
    // The array is released after the set has accepted it; if the set refuses it, the owner still
    // holds it and frees it on return.
    if (SetAddEl(cld, reinterpret_cast<DataObj *>(rows.a), 1) != RC_OK)
        return RC_FAILED;
    rows.release(); // the set holds the rows now and has freed the record
    if (ECOM_AddEntToClientData(cld, sys.release(), kSysName) != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(cld, old.release(), kOldName) == RC_OK ? RC_OK : RC_FAILED;
}

// Fetches what add_msk_to_client_data stored. Success with a null list means that no keys were
// generated, so callers must test the list as well as the result. The three pointers remain the
// property of the set.
Rc get_msk_from_client_data(Set *cld, Array **list, MDscEl **sys_values, MDscEl **old_values)
{
    *list = nullptr;
    *sys_values = *old_values = nullptr;
    DataObj *l = cld != nullptr ? SetGetAddressByName(cld, kListName) : nullptr;
    if (l == nullptr || l->kind != OBJ_ARRAY)
        return RC_OK;
    *sys_values = entity_descr(cld, kSysName);
    *old_values = entity_descr(cld, kOldName);
    // The three are needed together to decide which keys are unused. With one value set missing,
    // both are reset to null, so the caller gets no half-filled result along with the error.
    if (*sys_values == nullptr || *old_values == nullptr) {
        *sys_values = *old_values = nullptr;
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kMethodsArea);
    }
    *list = reinterpret_cast<Array *>(l);
    return RC_OK;
}

// Hands the stored object and the generated values to the mask service, which decides which keys
// go back. A null saved object means that nothing was stored and no key was used. With commit at 0
// the transaction is left to the caller. Having no key list is a success.
Rc gen_give_back_keys(Set *cld, const MDscEl *saved, short commit)
{
    Array *list = nullptr;
    MDscEl *sys = nullptr, *old = nullptr;
    const Rc rc = get_msk_from_client_data(cld, &list, &sys, &old);
    if (rc != RC_OK || list == nullptr)
        return rc;
    return DCOM_MSK_CheckMaskSetting(saved, sys, old, list, commit ? TRANS_END_COMMIT : TRANS_END_NO_ROLLBACK);
}

// Copies the class's stored defaults into the given fields. The result tells whether there were
// defaults to copy, which prepare_next uses to decide between keeping the filled panel and
// emptying it.
bool copy_class_defaults(MDscEl *fields, const char *cls)
{
    MDscEl *defaults = nullptr;
    if (DFLT_GetMDsc(&defaults, cls) != RC_OK || defaults == nullptr)
        return false;
    (void)MDscCopyNoNull(fields, defaults, 0, 0, 1);
    return true;
}

// For callers that already have a result of their own to return: the outcome of giving back the
// keys does not change whether the object was stored.
void gen_return_unused_keys(Set *cld, const MDscEl *saved, short commit)
{
    (void)gen_give_back_keys(cld, saved, commit);
}

// Closes the frame after a successful insert unless the option CLOSE is 0, which keeps it open for
// the next object. A missing option or any other value closes it.
void COBJ_Aux_CloseFrm(MethCtx *ctx)
{
    std::string close;
    if (gen::opt(ctx, "CLOSE", close) == RC_OK && str_rtrimmed(close.c_str()) == "0")
        return;
    gen_close_frame(ctx->frame, 1);
}

// Fills the panel for a new object in a fixed order: user types, references, engineering order,
// defaults, revision, generated keys and last the locked fields. Later steps build on the values
// of earlier ones, so their order matters. The values go straight to the panel's row; nothing is
// stored as an object here.
Rc METH_Obj_InitAdd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_InitAdd");
    std::string value;
    // NEW_REV (this method's options or those that opened the frame): the new
    // object is the following revision of the invoking list's chosen row; it
    // keeps that row's key, so no key is generated.
    const bool new_rev =
        gen::opt_text(ctx, "NEW_REV", value) == RC_OK || gen::opt_text(gen::invoking_ctx(ctx), "NEW_REV", value) == RC_OK;
    // A new revision implies NO_MASK, since a generated key would make it a different object.
    const bool no_mask = new_rev || gen::opt(ctx, "NO_MASK", value) == RC_OK;
    FrmObject *target = ctx->target;
    if (target == nullptr)
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kAddArea);
    if (gen::blank(target->base_class)) {
        if (gen::blank(ctx->class_name))
            return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kAddArea);
        // The class of the method stands in for a panel without a base class and is kept in the
        // panel, so later calls find it there. The copy is cut to the size of the field.
        std::snprintf(target->base_class, sizeof target->base_class, "%s", str_rtrimmed(ctx->class_name).c_str());
    }
    const std::string cls = str_rtrimmed(target->base_class);

    Rc rc = GEN_RegisterObject(ctx->frame, 2, cls.c_str(), nullptr, 0);
    // A refused registration does not stop the init; other errors do.
    if (rc != RC_OK && rc != RC_REFUSED)
        return rc;
    ClassCtlgRec *rec = nullptr;
    rc = get_class(cls.c_str(), &rec);
    // A class that is not in the catalogue has no references, defaults or keys to fill in, so the
    // method ends successfully with the panel as it is.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;

    MDscOwner object;
    rc = class_fields(target, cls.c_str(), object);
    if (rc != RC_OK)
        return rc;
    init_udtp_fields(target);

    // References to the objects the user works on, and the engineering order.
    std::string eo;
    // This method's own EO_ID comes first, and the invoking context is asked if there is none. The
    // status is checked once here, and the result governs both the references and the field
    // itself.
    bool eo_found = gen::opt_text(ctx, "EO_ID", eo) == RC_OK || gen::opt_text(gen::invoking_ctx(ctx), "EO_ID", eo) == RC_OK;
    const bool eo_ok = eo_found && eo_status_ok(str_rtrimmed(eo.c_str()));
    rc = fill_references(ctx, cls.c_str(), object.d, eo_ok);
    if (rc != RC_OK)
        return rc;
    const int16_t zero = 0;
    DescrBuilder fresh(object.d);
    fresh.set_type("ZZ_COUNTER", KDT_SHORT_TYPE, 0, &zero);
    if (eo_ok)
        fresh.set_text("EO_ID", str_rtrimmed(eo.c_str()));
    if (!fresh.ok())
        return fresh.result();

    // Method defaults.
    if (DFLT_GetDefaultSign(cls.c_str()) != -1)
        copy_class_defaults(object.d, cls.c_str());

    // Revision fields.
    short revisioned = 0;
    if (DVRS_REV_IfRevMechClass(cls.c_str(), &revisioned) == RC_OK && revisioned) {
        const char *project = GetCurrentProject();
        // The general revision fields are set first. For a new revision the next step then writes
        // the follow-on identifier over them, so the two calls must not change places.
        rc = DVRS_REV_InitRevFields(cls.c_str(), ctx->frame, project != nullptr ? project : "", 0);
        if (rc != RC_OK)
            return rc;
        if (new_rev) {
            rc = init_new_revision(ctx, cls.c_str(), object.d);
            if (rc != RC_OK)
                return rc;
        }
    }

    // Keys from the class's masks (the revision mechanism owns REVISION).
    if (DCOM_MSK_GetSysGenSign(cls.c_str()) != 0 && !no_mask) {
        ArrayOwner list;
        rc = DCOM_MSK_BuildAttrList(cls.c_str(), OPEN_FLEXIBLE, &list.a);
        if (rc == RC_OK && list.a != nullptr && revisioned)
            drop_revision_key(list.a);
        if (rc == RC_OK && list.a != nullptr) {
            MDscOwner generated, previous;
            // The object is passed with references, defaults and revision fields already in it.
            // The generated and the previous values come back separately, because the cancel needs
            // both to give the keys back.
            rc = DCOM_MSK_SetValuesByMask(cls.c_str(), object.d, &generated.d, &previous.d, list.a);
            // The list can be empty once REVISION has been taken out. Nothing is then kept in the
            // client data, and the insert and cancel methods find no keys to give back.
            if (rc == RC_OK && list.a->row_count > 0)
                rc = add_msk_to_client_data(cld_of(ctx), &list.a, &generated.d, &previous.d, 1);
            if (rc != RC_OK)
                return rc;
        }
    }

    rc = lock_unchangeable(ctx, target, object.d);
    if (rc != RC_OK)
        return rc;
    target->pending = 1;
    if (gen::opt(ctx, "REFRESH", value) == RC_OK)
        frm_refresh_shown(target);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Links the stored object to a current object as the invoking method's options describe it.
// Without INVK_LNK, or when the invoking context lacks one of the four options, there is no link
// to write and the result is success. On success link receives a copy that the caller owns; it
// stays null when no link was written or the copy could not be made.
Rc S_AddLinkByInvkMthd(MethCtx *ctx, const MDscEl *object, MDscEl **link)
{
    TraceScope trace("S_AddLinkByInvkMthd");
    if (link != nullptr)
        *link = nullptr;
    std::string invk;
    if (gen::opt(ctx, "INVK_LNK", invk) != RC_OK)
        return RC_OK;
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string link_cls, trg, src, src_cls;
    for (auto [name, out] : {std::pair<const char *, std::string *>{"LNK_CL", &link_cls},
                             {"TRG", &trg},
                             {"SRC", &src},
                             {"SRC_CL", &src_cls}}) {
        const Rc rc = gen::opt(inv, name, *out);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_OK : rc;
    }
    const std::string cls = str_rtrimmed(ctx->class_name);
    LinkDescr *ld = nullptr;
    short count = 0;
    Rc rc = DQUR_CreateLinkDescriptor(link_cls.c_str(), nullptr, nullptr, &ld, &count);
    char trg_cls[33] = "", src_member[33] = "";
    const std::string trg_alias = str_uppered(str_rtrimmed(trg.c_str())),
                      src_alias = str_uppered(str_rtrimmed(src.c_str()));
    if (rc == RC_OK)
        rc = DQUR_GetClassByBasicAlias(link_cls.c_str(), ld, count, trg_alias.c_str(), trg_cls);
    if (rc == RC_OK)
        rc = DQUR_GetClassByBasicAlias(link_cls.c_str(), ld, count, src_alias.c_str(), src_member);
    // The two aliases must lead to the class of the object just stored and to the class named in
    // SRC_CL. Otherwise the link would be built from the wrong identifiers, so it is refused
    // before anything is written.
    if (rc != RC_OK || str_rtrimmed(trg_cls) != cls || str_rtrimmed(src_member) != str_rtrimmed(src_cls.c_str())) {
        delete[] ld;
        return RC_FAILED;
    }
    DataObj *source = FRM_CurrObjGet(ctx->frame, str_rtrimmed(src_cls.c_str()).c_str(), -1);

    if (source == nullptr || source->kind != OBJ_ENTITY) {
        delete[] ld;
        return RC_FAILED;
    }
    MDscOwner record, src_side, trg_side;
    rc = MDscCreateDBObj(&record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, link_cls.c_str());
    if (rc == RC_OK)
        rc = LINK_List_CreateRefMDsc(link_cls.c_str(), ld, count, src_alias.c_str(),
                                     static_cast<Entity *>(source)->descr, &src_side.d, nullptr);
    if (rc == RC_OK)
        rc = LINK_List_CreateRefMDsc(link_cls.c_str(), ld, count, trg_alias.c_str(), object, &trg_side.d, nullptr);
    // The link descriptor is a plain array without an owner object, so each way out after its
    // creation has to delete it; from here on it is no longer needed.
    delete[] ld;
    if (rc != RC_OK)
        return rc;
    MDscSetEmptyAll(record.d);
    MDscOwner typed;
    if (FRM_MDscCopyClFromCurrRow(&typed.d, MDSC_NAMES_EACH, nullptr, ctx->target, link_cls.c_str(), 0) == RC_OK)
        DescrBuilder(record.d).copy(typed.d, 0);
    // The two sides are copied after the typed values, so that the identifiers of the objects
    // actually linked take precedence over what the panel held in the same fields.
    DescrBuilder(record.d).copy(src_side.d, 0).copy(trg_side.d, 0);
    // When the panel has no fields of USER_PROJECT, the user type comes from the object's field
    // whose name is the value of INVK_LNK. That field must be on the panel and must not be empty.
    if (link_cls == "USER_PROJECT" && typed.d == nullptr) {
        void *v = FRM_Fro_GetValueByName(ctx->target, str_rtrimmed(invk.c_str()).c_str(), cls.c_str(), "", -1);
        short idx = -1;
        const void *typed_value = MDscFindValue(object, str_rtrimmed(invk.c_str()).c_str(), &idx);
        if (v == nullptr || idx < 0 || gen::text_value(object, str_rtrimmed(invk.c_str()).c_str()).empty())
            return mess_report("E-0126-COMM-WRONG_FIELD_ID", "Warning", 1, invk.c_str());
        // A value that is no user type is reported; no link is written without it.
        rc = set_value(record.d, "USER_TYPE", object[idx].type, typed_value);
        if (rc != RC_OK)
            return rc;
    }
    rc = ETRN_InsertObj(link_cls.c_str(), record.d, 0, 2, 1, 1, 1);
    if (rc != RC_OK)
        return rc;
    if (link != nullptr && MDscCreateMDsc(link, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, record.d) == RC_OK)
        DescrBuilder(*link).copy(record.d, 0);
    return RC_OK;
}

// Stores the panel's object with its links in one transaction, then brings keys, list, client data
// and panel into line with the outcome. Steps that could refuse the insert come before the store;
// what follows the commit concerns the display and the next object and cannot undo it.
Rc COBJ_Aux_InsertDB(MethCtx *ctx)
{
    TraceScope trace("COBJ_Aux_InsertDB");
    if (gen::blank(ctx->class_name))
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kAddArea);
    const std::string cls = str_rtrimmed(ctx->class_name);
    std::string link_cls, invk, value;
    const bool has_link = gen::opt(ctx, "LNK_CL", link_cls) == RC_OK;
    link_cls = str_rtrimmed(link_cls.c_str());
    const bool has_invk = gen::opt(ctx, "INVK_LNK", invk) == RC_OK;
    const bool no_commit = gen::opt(ctx, "NO_COMMIT", value) == RC_OK;
    // With mode 0 the insert leaves the transaction open, so that links written afterwards stand
    // or fall with the object. A caller that gave NO_COMMIT ends the transaction itself.
    const short mode = (no_commit || has_link || has_invk) ? 0 : 1;
    FrmObject *target = ctx->target;
    if (target == nullptr)
        return RC_FAILED;
    Set *cld = cld_of(ctx);

    // What would fail after the store is checked before it.
    const short sign = DFLT_GetDefaultSign(cls.c_str());
    Array *keys = nullptr;
    MDscEl *sys = nullptr, *old = nullptr;
    const bool keys_listed = get_msk_from_client_data(cld, &keys, &sys, &old) == RC_OK && keys != nullptr;
    // A list as the target is accepted with default sign 1 and without generated keys; other
    // combinations are turned down before anything is stored.
    if (gen::is_list(target) && (sign != 1 || keys_listed))
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", kMethodsArea);
    MDscEl *unch = entity_descr(cld, "UNCH_FLDS");
    MDscEl *defaults = nullptr;
    // With signs 0 and -1 the stored defaults are not put on the panel afterwards, so they need
    // not match the locked fields. With the others they would overwrite those fields, and a
    // difference has to be found before the store.
    if (sign != 0 && sign != -1 && unch != nullptr && DFLT_GetMDsc(&defaults, cls.c_str()) == RC_OK &&
        !defaults_agree(defaults, unch))
        return mess_report("E-3118-COMM-INV_DFLT_CHANGED", ctx->method_id);

    MDscOwner object;
    Rc rc = class_copy(target, cls.c_str(), object);
    MDscOwner link;
    if (rc == RC_OK)
        rc = ETRN_InsertObj(cls.c_str(), object.d, 1, mode, 1, 1, 1);
    if (rc == RC_OK && has_link && link_cls == "LOC_LOC") {
        DataObj *parent = FRM_CurrObjGet(ctx->frame, cls.c_str(), 1);
        MDscOwner loc;
        rc = MDscCreateIdentObj(&loc.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, "LOC_LOC", 0);
        // The link needs an identifier of at least two parts, one for each location, and the
        // second is looked at after the first is known to exist.
        if (rc == RC_OK &&
            (parent == nullptr || parent->kind != OBJ_ENTITY || loc.d == nullptr || loc.d[0].name == nullptr ||
             loc.d[1].name == nullptr))
            rc = RC_FAILED;
        if (rc == RC_OK) {
            short idx = -1, pidx = -1;
            const MDscEl *pd = static_cast<Entity *>(parent)->descr;
            const void *pv = MDscFindValue(pd, "LOCATION_ID", &pidx);
            const void *nv = MDscFindValue(object.d, "LOCATION_ID", &idx);
            if (pv == nullptr || nv == nullptr)
                rc = RC_FAILED;
            // The first part takes the current location, the second the new one. With A as the
            // current location and B as the new one, the link stored is (A, B).
            if (rc == RC_OK)
                rc = MDscSetValueTypeN(loc.d, 0, pd[pidx].type, 0, pv);
            if (rc == RC_OK)
                rc = MDscSetValueTypeN(loc.d, 1, object.d[idx].type, 0, nv);
        }
        // The link shares the insert's transaction, so a later failure takes both.
        if (rc == RC_OK)
            rc = ETRN_InsertObj("LOC_LOC", loc.d, 1, 0, 1, 1, 1);
    } else if (rc == RC_OK && has_link) {
        rc = DCOM_Obj_InsertLink(ctx->frame, cls.c_str(), link_cls.c_str(), object.d, 2);
        // A link that exists already is what was asked for, so it does not fail the insert.
        if (rc == RC_DUPLICATE)
            rc = RC_OK;
    }
    if (rc == RC_OK)
        rc = S_AddLinkByInvkMthd(ctx, object.d, &link.d);

    if (rc != RC_OK) {
        display_notification("N-0204-TRANS-NO_ADD", "TRNS");
        // The rollback takes back the object along with its links, also when NO_COMMIT was given.
        rollback_after_failure();
    } else if (!no_commit) {
        rc = trans_commit();
    }

    // Generated keys that the stored object does not use go back.
    if (cld != nullptr)
        gen_return_unused_keys(cld, rc == RC_OK ? object.d : nullptr, no_commit ? 0 : 1);
    if (rc != RC_OK)
        return rc;

    if (gen::on_unless_0(ctx, "IN_FRM")) {
        FrmObject *list = invoking_list(ctx);
        if (list != nullptr) {
            std::string lc;
            // The link class is read from the invoking context, whose list shows the fields of the
            // link next to those of the object.
            lc = gen::opt_or_empty(gen::invoking_ctx(ctx), "LNK_CL");
            show_in_list(list, cls.c_str(), object.d, link.d, str_rtrimmed(lc.c_str()).c_str());
        }
    }
    MDscOwner copy;
    if (MDscCreateMDsc(&copy.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, object.d) == RC_OK &&
        MDscCopyValues(copy.d, object.d, 0) == RC_OK) {
        // A separate copy goes to the client data, which takes it over, while the object itself is
        // still needed below and is freed on return.
        MDscEl *d = copy.release();
        ecom_note_in_client_data(cld, d, "INSERT_OBJ");
    }
    prepare_next(ctx, target, cls.c_str(), object.d, sign);
    return RC_OK;
}

// Runs the insert and settles the frame by its result. Success refreshes the panel before the
// frame may close, a refusal closes the frame without regard to CLOSE, and any other error leaves
// it open with the user's entries.
Rc METH_Obj_InsertDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_InsertDB");
    const Rc rc = COBJ_Aux_InsertDB(ctx);
    if (rc == RC_OK) {
        if (ctx->target != nullptr) {
            ctx->target->pending = 1;
            frm_update_panel(ctx->target);
        }
        COBJ_Aux_CloseFrm(ctx);
    } else if (rc == RC_REFUSED) {
        gen_close_frame(ctx->frame, 0);
    }
    MESS_GetFocus();
    return rc;
}

// Gives back the keys of an object that was not stored and commits this at once. The frame is not
// touched, unlike in METH_Obj_CancelUnusedMask.
Rc METH_Obj_CancelEventUnusedMask(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_CancelEventUnusedMask");
    return gen_give_back_keys(cld_of(ctx), nullptr, 1);
}

// Gives the keys back and then closes the frame unless CLOSE is 0. The keys come first, because
// the client data that lists them hangs on the frame.
Rc METH_Obj_CancelUnusedMask(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_CancelUnusedMask");
    const Rc rc = gen_give_back_keys(cld_of(ctx), nullptr, 1);
    std::string cancel;
    const bool cancelled = gen::opt(ctx, "CANCEL", cancel) == RC_OK;
    std::string close;
    if (!(gen::opt(ctx, "CLOSE", close) == RC_OK && str_rtrimmed(close.c_str()) == "0"))
        gen_close_frame(ctx->frame, 0);
    // With CANCEL given, a successful return of the keys is reported as RC_FAILED, so the caller
    // does not go on as after a normal end. An error from giving back the keys is passed on
    // unchanged in either case.
    return cancelled && rc == RC_OK ? RC_FAILED : rc;
}
