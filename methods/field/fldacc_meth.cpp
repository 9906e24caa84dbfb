// methods/field/fldacc_meth.cpp - field access methods (see fldacc_meth.h).
#include "methods/field/fldacc_meth.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/array.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objupd.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_object.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// The fields TRGT_FLD names (all for "*" or no option); false for a blank
// option or an unknown id (fields before it are in out).
bool target_fields(const MethCtx *ctx, FrmObject *o, std::vector<FrmField *> &out, bool &unknown)
{
    // Separates the two reasons for false: a blank option leaves this false, an unknown id sets
    // it.
    unknown = false;
    std::string ids;
    const Rc has = gen::opt(ctx, "TRGT_FLD", ids);
    if (has == RC_OK && gen::blank(ids.c_str()))
        return false;
    if (has != RC_OK || str_rtrimmed(ids.c_str()) == "*") {
        // The pointers refer into the object's own field array, so they are usable only while that
        // array stays in place.
        for (short i = 0; i < o->field_count; ++i)
            out.push_back(&o->fields[i]);
        return true;
    }
    std::istringstream words(ids);
    std::string id;
    while (words >> id) {
        FrmField *f = FRM_GetFldByID(str_uppered(id).c_str(), o);
        if (f == nullptr) {
            unknown = true;
            return false;
        }
        out.push_back(f);
    }
    return true;
}

// Serves both access methods. method_access true stores a number in the field's method_access;
// false opens or locks the field through frm_open_field. Without MODE both use 0.
[[nodiscard]] Rc set_access(MethCtx *ctx, bool method_access)
{
    // A null context also ends here, because frame_object returns null for it; ctx can be used
    // freely below.
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", "COMM");
    if (o == nullptr)
        return RC_FAILED;
    std::string mode_text;
    int32_t mode = 0;
    if (gen::opt(ctx, "MODE", mode_text) == RC_OK) {
        if (gen::blank(mode_text.c_str())) {
            mess_report("E-0120-COMM-SYNTAX_IN_OPTION", "COMM", 1, "MODE");
            if (!method_access)
                mess_report("E-0129-COMM-WRONG_METH_OPTION", "COMM", 2, ctx->method_id, "MODE");
            return RC_FAILED;
        }
        // atoi gives 0 for text that doesn't start with a number, while the words below must match
        // exactly, including case and blanks.
        if (method_access)
            mode = std::atoi(mode_text.c_str());
        else if (mode_text == "UnChangable")
            mode = 0;
        else if (mode_text == "Editable")
            mode = 1;
        else
            return mess_report("E-0129-COMM-WRONG_METH_OPTION", "COMM", 2, ctx->method_id, mode_text.c_str());
    }
    std::vector<FrmField *> fields;
    bool unknown = false;
    const bool ok = target_fields(ctx, o, fields, unknown);
    // Fields collected before an unknown id are still changed, although the method then returns
    // RC_FAILED.
    for (FrmField *f : fields) {
        if (method_access)
            f->method_access = static_cast<short>(mode);
        else
            frm_open_field(f, mode, 0);
    }
    return ok ? RC_OK : RC_FAILED;
}

} // namespace

Rc METH_Fld_GainFocus(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fld_GainFocus");
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", "Generic Methods");
    if (o == nullptr)
        return RC_FAILED;
    std::string id;
    FrmField *f = ctx->field;
    // The option overrides the context's field. An id that isn't found gives null and does not
    // fall back to that field.
    if (gen::opt(ctx, "FRM_FLD", id) == RC_OK && !gen::blank(id.c_str()))
        f = FRM_GetFldByID(str_uppered(str_rtrimmed(id.c_str())).substr(0, 32).c_str(), o);
    if (f == nullptr)
        return RC_FAILED;
    return FRM_Fro_FldGainFocus(f, o);
}

Rc METH_Fld_SetAccessMode(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Fld_SetAccessMode", set_access, ctx, false);
}

Rc METH_Mth_SetAccessMode(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Mth_SetAccessMode", set_access, ctx, true);
}

// Works as a condition: RC_OK means the button is checked, and RC_FAILED covers unchecked, empty
// and not found. Without FLDS the first check button of the object is taken.
Rc METH_IfCheckBut(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_IfCheckBut");
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr)
        return RC_FAILED;
    FrmField *f = nullptr;
    std::string id;
    if (gen::opt(ctx, "FLDS", id) == RC_OK && !gen::blank(id.c_str())) {
        FrmLookupQuiet quiet;
        f = FRM_GetFldByID(str_uppered(str_rtrimmed(id.c_str())).c_str(), o);
    } else {
        for (short i = 0; i < o->field_count && f == nullptr; ++i)
            if (o->fields[i].kind == FRM_FLD_CHECK_BUTTON)
                f = &o->fields[i];
    }
    // A field named by FLDS can be of another kind, and its value must not be read as int16_t
    // below.
    if (f == nullptr || f->kind != FRM_FLD_CHECK_BUTTON)
        return RC_FAILED;
    const auto *v = static_cast<const int16_t *>(FRM_Pnl_GetValueByID(f->id, o));
    return v != nullptr && *v == 1 ? RC_OK : RC_FAILED;
}

// A condition as well: RC_OK when the target is an entity panel and the context's field is a combo
// box.
Rc METH_Fld_IfCBox(MethCtx *ctx, uint16_t)
{
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    const bool panel = o != nullptr && o->internal != nullptr && o->internal->kind == OBJ_ENTITY;
    return panel && ctx->field != nullptr && ctx->field->kind == FRM_FLD_COMBO_BOX ? RC_OK : RC_FAILED;
}

Rc METH_Tbl_ClearByFocus(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Tbl_ClearByFocus");
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr || o->kind != FRM_KIND_TABLE || FRM_Fro_GetElNum(o) <= 0)
        return RC_FAILED;
    return FRM_Tbl_DeleteByFocus(o);
}

namespace {

// The group of a default: FIELD=VALUE pairs separated by blanks, as bound
// values; false for a pair without a name or "=".
bool default_group(const std::string &keys, MDscOwner &group)
{
    // Blanks separate the pairs, so a value can't contain one. The first "=" splits: KIND=A=B
    // gives KIND and A=B, and KIND= gives an empty value. Empty text succeeds and adds nothing,
    // which METH_DefaultHighlight relies on.
    std::istringstream words(keys);
    std::string pair;
    while (words >> pair) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0)
            return false;
        const std::string name = str_uppered(pair.substr(0, eq)), value = pair.substr(eq + 1);
        if (MDscAddEl(&group.d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0,
                      value.c_str()) != RC_OK)
            return false;
    }
    return true;
}

// The context's class and its DEFAULT_FLD option: RC_NOT_FOUND (the option
// reported) when the option is absent or blank.
[[nodiscard]] Rc default_field(const MethCtx *ctx, const char *area, std::string &cls, std::string &field)
{
    // A missing class becomes an empty string without a message, so the callers test cls
    // themselves.
    cls = ctx != nullptr && ctx->class_name != nullptr ? str_rtrimmed(ctx->class_name) : "";
    if (gen::opt(ctx, "DEFAULT_FLD", field) == RC_OK && !gen::blank(field.c_str()))
        return RC_OK;
    mess_report("E-0353-COMM-INVLD_OPTN", area, 1, "DEFAULT_FLD");
    return RC_NOT_FOUND;
}

} // namespace

// Moves the default flag to the selected row: sets the field to 0 for the whole group, then to 1
// for that row. If A holds 1 and B is selected, both pass through 0 and B ends with 1.
Rc METH_DefaultAssign(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DefaultAssign");
    constexpr const char *kArea = "Default Assign";
    std::string cls, field, keys;
    if (default_field(ctx, kArea, cls, field) != RC_OK)
        return RC_NOT_FOUND;
    field = str_uppered(str_rtrimmed(field.c_str()));
    // Without a group the clearing update would reach every object of the class.
    if (gen::opt(ctx, "KEY_FLD", keys) != RC_OK || gen::blank(keys.c_str()))
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "KEY_FLD");
    FrmObject *o = ctx->target;
    if (cls.empty() || o == nullptr || o->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    int32_t selected = 0;
    for (int32_t r = 0; r < FRM_Fro_GetElNum(o); ++r)
        if (FRM_GetRowMark(o, r, 1) == 1)
            ++selected;
    // The identity is copied from the selected row, so none or several would leave the new default
    // undefined.
    if (selected != 1)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea);

    MDscOwner group;
    if (!default_group(keys, group))
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "KEY_FLD");
    MDscOwner ident;
    // Builds the class's identifying fields, then fills them from the selected row; they form the
    // condition of the second update.
    Rc rc = MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0);
    if (rc == RC_OK)
        rc = FRM_MDscCopySelectedRow(ident.d, o, 0);
    if (rc != RC_OK)
        return RC_FAILED;

    const int16_t off = 0, on = 1;
    MDscOwner clear, set;
    if (MDscAddEl(&clear.d, 1, field.c_str(), KDT_SHORT_TYPE, 2, 0, &off) != RC_OK ||
        MDscAddEl(&set.d, 1, field.c_str(), KDT_SHORT_TYPE, 2, 0, &on) != RC_OK)
        return RC_FAILED;
    // Clearing must come first: the selected object may belong to the group, and the reverse order
    // would wipe its new flag.
    rc = ETRN_UpdateObj(cls.c_str(), 0, group.d, clear.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
    // A group with nothing to clear is no error; the first default still has to be set.
    if (rc == RC_OK || rc == RC_NOT_FOUND)
        rc = ETRN_UpdateObj(cls.c_str(), 0, ident.d, set.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
    // One commit covers both updates, and a failure in either rolls back, so the group isn't left
    // without its former default.
    if (rc == RC_OK)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    rollback_after_failure();
    // Not found can only stem from the second update here, so the message names the selected
    // object by its first identifying value.
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0008-TRNS-NOTFOUND", kArea, 1, gen::text_value(ident.d, ident.d[0].name).c_str());
    if (rc == RC_LOCKED)
        return mess_report("E-0001-TRNS-DEADLOCK", kArea);
    return RC_FAILED;
}

// Finds the object whose default flag is 1 in the database, then selects the table row with the
// same identity. RC_NOT_FOUND means there is no such object or the table doesn't show it.
Rc METH_DefaultHighlight(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DefaultHighlight");
    constexpr const char *kArea = "Default Highlight";
    std::string cls, field, keys;
    if (default_field(ctx, kArea, cls, field) != RC_OK)
        return RC_NOT_FOUND;
    FrmObject *o = ctx->target;
    if (cls.empty() || o == nullptr || o->kind != FRM_KIND_TABLE)
        return RC_FAILED;
    MDscOwner group, ident;
    // KEY_FLD is optional here, unlike in METH_DefaultAssign, since this method only reads;
    // without it the flag is the sole condition.
    keys = gen::opt_or_empty(ctx, "KEY_FLD");
    if (!default_group(keys, group))
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "KEY_FLD");
    const int16_t on = 1;
    if (MDscAddEl(&group.d, 1, str_uppered(str_rtrimmed(field.c_str())).c_str(), KDT_SHORT_TYPE, 2, 0, &on) != RC_OK ||
        MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    ArrayOwner found;
    if (gen::select_objects(cls.c_str(), group.d, ident.d, 1, 4, found) != RC_OK)
        return RC_FAILED;
    Array *rows = found.a;
    // Should several objects carry the flag, the first one found is used.
    if (rows == nullptr || rows->row_count == 0 || ArrayMDscToRow(rows, 0) != RC_OK)
        return RC_NOT_FOUND;
    std::vector<std::pair<std::string, std::string>> key;
    // The identity is copied as text while the description still stands on row 0, before
    // ArrayMDscToBase resets it. A null name ends the description.
    for (const MDscEl *e = ArrayGetMDsc(rows); e->name != nullptr; ++e)
        key.emplace_back(e->name, gen::text_value(ArrayGetMDsc(rows), e->name));
    ArrayMDscToBase(rows);
    for (int32_t r = 0; r < FRM_Fro_GetElNum(o); ++r) {
        bool same = true;
        for (const auto &[name, value] : key) {
            FrmField *f = nullptr;
            {
                FrmLookupQuiet quiet;
                f = FRM_GetFldByName(name.c_str(), cls.c_str(), nullptr, o);
            }
            // Both sides are compared as text. An identifying field the table lacks makes every
            // row differ, so nothing is selected.
            same = same && f != nullptr && fld::text_of(o, r, f->id) == value;
        }
        if (!same)
            continue;
        // Old selections and marks go first, so that this row is the one left marked, as
        // METH_DefaultAssign demands of its selection.
        frm_unselect_all(o, 1);
        frm_unset_row_marks(o, 1);
        frm_mark_row(o, r, 1, 1);
        // Without a widget the mark alone records the choice.
        if (o->widget != nullptr)
            frm_select_row(o, r);
        return RC_OK;
    }
    return RC_NOT_FOUND;
}
