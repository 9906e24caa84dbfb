// gui/frm_mdsc.cpp - building and copying class descriptors of frame objects.
#include "gui/frm_mdsc.h"

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/udtp.h"
#include "meta/from_gui.h"
#include "meta/methods/meth_ctx.h"

#include <cstdint>
#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

// Process-wide switch read by FRM_ChangeNamesToComplex; when on, names built there also get the
// field's alias in front. It has no effect while names stay simple, since that function is then
// not called.
short g_alias_names = 0;

bool is_service(const char *name)
{
    return std::strcmp(name, "ZZ_UPDATE_ROW") == 0 || std::strcmp(name, "ZZ_SEL_MARK") == 0 ||
        std::strcmp(name, "ZZ_ROW_ID") == 0;
}

bool complex_switch()
{
    const ProcSettings *s = settings_get();
    return s->complex_names_exact != 0 || s->complex_names_loose != 0;
}

// Gives the indexes of the chosen fields in ascending field order, by the first rule that finds
// something. With naming 2 and "AB" the usage is tried first, then the alias, then the class; a
// name longer than three characters goes straight to the class. A blank name takes each field that
// has a class. The result may be empty, and callers treat that as a failure.
std::vector<short> select_fields(const FrmObject *o, const char *cls, short naming)
{
    const std::string name = str_trimmed(cls);
    std::vector<short> picked;
    auto pick = [&](auto matches) {
        for (short i = 0; i < o->field_count; ++i)
            if (matches(o->fields[i]))
                picked.push_back(i);
    };
    if (naming == 2 && !name.empty() && name.size() <= 3)
        pick([&](const FrmField &f) { return name == f.usage; });
    if (picked.empty() && !name.empty() && name.size() <= 3)
        pick([&](const FrmField &f) { return name == f.alias; });
    if (picked.empty()) {
        if (name.empty())
            pick([](const FrmField &f) { return f.cls[0] != '\0'; });
        else
            pick([&](const FrmField &f) { return name == f.cls; });
    }
    return picked;
}

// Copies the selected elements; the source elements are those of the
// internal object (bound to the current row for a table when asked).
[[nodiscard]] Rc copy_selected(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *o,
                               const std::vector<short> &fields, short naming)
{
    MDsc src = o->internal != nullptr ? ObjGetMDsc(o->internal) : nullptr;
    if (src == nullptr)
        return RC_FAILED;
    // Service elements come first in the internal descriptor, so field i sits at element svc + i.
    // With three service elements, field 0 is element 3.
    const short svc = frm_service_count(o);
    Array *a = frm_array_of(o);
    bool bound = false;
    // Sharing values of a table needs a current row: the Array's descriptor is pointed at that row
    // while the elements are copied, so the copied value pointers lead into the row's data.
    // Without a current row the copy is refused.
    if (value_mode == 2 && a != nullptr) {
        if (a->cur_index < 0 || ArrayMDscToCurRow(a) != RC_OK)
            return RC_FAILED;
        bound = true;
    }
    // This works on the object's own descriptor, not on the copy, and must come before the
    // elements are copied below so that the copies pick up the result.
    if (value_mode == 2 && a == nullptr)
        for (short idx : fields)
            if (src[svc + idx].value == nullptr)
                mdsc_set_empty(&src[svc + idx]);
    // One element more than there are fields: the zeroed last one has a null name, which ends the
    // descriptor.
    std::vector<MDscEl> temp(fields.size() + 1);
    std::memset(static_cast<void *>(temp.data()), 0, temp.size() * sizeof(MDscEl));
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const FrmField &f = o->fields[fields[k]];
        temp[k] = src[svc + fields[k]];
        // Only the precision bits are carried over; the other flags describe the source element
        // and not the new one.
        temp[k].flags &= MDSC_PRECISION_MASK;
        // Naming 1 keeps the field id as the element name. Otherwise a field with a class is named
        // by its attribute name, and a field without one still keeps its id.
        if (naming != 1 && f.cls[0] != '\0')
            temp[k].name = o->fields[fields[k]].name;
        if (value_mode != 2)
            temp[k].value = nullptr;
    }
    MDsc result = nullptr;
    const Rc rc = MDscCreateMDsc(&result, name_mode, value_mode, block, temp.data());
    // The Array's descriptor goes back to its base before the result is looked at, so a failed
    // creation does not leave it bound to the row.
    if (bound)
        ArrayMDscToBase(a);
    if (rc != RC_OK)
        return RC_FAILED;
    *out = result;
    return RC_OK;
}

// The Array's current row put back as it was (none when there was none).
void restore_current(Array *a, int32_t saved)
{
    // An object without an Array passes null here. A saved index below zero means there was no
    // current row, so the row set meanwhile is unset instead of being replaced.
    if (a == nullptr)
        return;
    if (saved >= 0)
        (void)ArraySetCurrent(a, saved);
    else
        ArrayUnSetCurrent(a);
}

} // namespace

void FRM_SetAliasNamesSwitch(short on)
{
    g_alias_names = on;
}
short FRM_GetAliasNamesSwitch()
{
    return g_alias_names;
}

// Copies the elements other than the service ones, in their order, through a temporary list closed
// by an element with a null name. A null source gives a list holding just that terminator. The
// elements keep their value pointers, so value mode 2 can share the source's values.
Rc FRM_MDscCreateWithoutServ(MDscEl **out, short name_mode, short value_mode, void **block, const MDscEl *source)
{
    std::vector<MDscEl> temp;
    for (short i = 0; source != nullptr && source[i].name != nullptr; ++i)
        if (!is_service(source[i].name)) {
            temp.push_back(source[i]);
            temp.back().flags &= MDSC_PRECISION_MASK;
        }
    temp.push_back(MDscEl{});
    return MDscCreateMDsc(out, name_mode, value_mode, block, temp.data()) == RC_OK ? RC_OK : RC_FAILED;
}

// The counterpart of FRM_MDscCreateWithoutServ: the same filtering with the test turned round, so
// that only the service elements remain.
Rc FRM_MDscCreateServ(MDscEl **out, short name_mode, short value_mode, void **block, const MDscEl *source)
{
    std::vector<MDscEl> temp;
    for (short i = 0; source != nullptr && source[i].name != nullptr; ++i)
        if (is_service(source[i].name)) {
            temp.push_back(source[i]);
            temp.back().flags &= MDSC_PRECISION_MASK;
        }
    temp.push_back(MDscEl{});
    return MDscCreateMDsc(out, name_mode, value_mode, block, temp.data()) == RC_OK ? RC_OK : RC_FAILED;
}

// Selects the fields, then copies their elements. *out is written only on success, so after a
// failure the caller has nothing to free. Selecting no field at all is a failure, not an empty
// descriptor.
Rc FRM_MDscCreateClass(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *o, const char *cls,
                       short naming)
{
    TraceScope trace("FRM_MDscCreateClass");
    const std::vector<short> fields = select_fields(o, cls, naming);
    if (fields.empty())
        return RC_FAILED;
    MDsc result = nullptr;
    if (copy_selected(&result, name_mode, value_mode, block, o, fields, naming) != RC_OK)
        return RC_FAILED;
    // Element e of the result came from fields[e], which is why the same list serves as the index
    // list for renaming. Naming 1 and 2 keep simple names whatever the settings say.
    if (naming == 0 && complex_switch() && FRM_ChangeNamesToComplex(result, name_mode, fields.data(), o) != RC_OK) {
        MDscFree(result, 1);
        return RC_FAILED;
    }
    *out = result;
    return RC_OK;
}

// Puts the class, and the alias when switched on, in front of each element name. With an index
// list, element e belongs to field index_list[e], so the list needs an entry for each element.
// Without one, the descriptor must have the internal layout, service elements included. A failure
// midway leaves the earlier elements renamed.
Rc FRM_ChangeNamesToComplex(MDscEl *descr, short, const short *index_list, FrmObject *o)
{
    const short svc = index_list != nullptr ? 0 : frm_service_count(o);
    for (short e = 0; descr != nullptr && descr[e].name != nullptr; ++e) {
        // Without a list and with three service elements, element 4 is field 1, while elements 0
        // to 2 give negative numbers and are skipped below.
        const short field = index_list != nullptr ? index_list[e] : static_cast<short>(e - svc);
        if (field < 0 || field >= o->field_count)
            continue;
        const FrmField &f = o->fields[field];
        if (f.cls[0] == '\0')
            continue;
        // Class CUST and element CITY give "CUST:CITY"; with alias C and the alias switch on,
        // "C.CUST:CITY".
        std::string name = std::string(f.cls) + ":" + descr[e].name;
        if (g_alias_names && f.alias[0] != '\0')
            name = std::string(f.alias) + "." + name;
        if (MDscChangeNameN(descr, name.c_str(), 0, e) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// *out decides the work: null asks for a new descriptor with its own values, anything else is the
// caller's descriptor to be filled. The values come from a second, temporary descriptor that
// shares the current row's values.
Rc FRM_MDscCopyClFromCurrRow(MDscEl **out, short name_mode, void **block, FrmObject *o, const char *cls, short naming)
{
    TraceScope trace("FRM_MDscCopyClFromCurrRow");
    const bool create = *out == nullptr;
    if (create && FRM_MDscCreateClass(out, name_mode, 1, block, o, cls, naming) != RC_OK)
        return RC_FAILED;
    MDsc source = nullptr;
    Rc rc = FRM_MDscCreateClass(&source, 2, 2, nullptr, o, cls, create || naming != 0 ? naming : 0);
    // A descriptor made here has the same field selection as the source, so the two line up by
    // position whatever the name mode did to the names. A descriptor from the caller may have
    // another order or other elements, so it is not filled by position.
    if (rc == RC_OK)
        rc = (create ? MDscCopyValuesByOrder(*out, source, 0) : MDscCopyValues(*out, source, 0)) == RC_OK ? RC_OK
                                                                                                          : RC_FAILED;
    MDscFree(source, 1);
    // Only a descriptor created by this call is freed and set back to null; one passed in stays
    // with the caller even on failure.
    if (rc != RC_OK && create) {
        MDscFree(*out, 1);
        *out = nullptr;
    }
    return rc;
}

// Makes the row current for the time of the copy and then puts the old current row back, also
// after a failure. An object without an Array has a single record, so the row number is ignored.
Rc FRM_MDscCopyClFromRow(MDscEl **out, short name_mode, void **block, FrmObject *o, const char *cls, short naming,
                         int32_t row)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return FRM_MDscCopyClFromCurrRow(out, name_mode, block, o, cls, naming);
    const int32_t saved = a->cur_index;
    Rc rc = ArraySetCurrent(a, row) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = FRM_MDscCopyClFromCurrRow(out, name_mode, block, o, cls, naming);
    restore_current(a, saved);
    return rc;
}

// Writes through a temporary descriptor whose value pointers lead into the object's own data, so
// setting a value there changes the object, and freeing the descriptor afterwards does not undo
// it. A failure stops the loop, and fields written before it keep their new values.
Rc FRM_MDscCopyClToCurrRow(MDscEl *source, FrmObject *o, const char *cls, short by_field_ids)
{
    TraceScope trace("FRM_MDscCopyClToCurrRow");
    MDsc from = nullptr;
    if (FRM_MDscCreateWithoutServ(&from, 2, 2, nullptr, source) != RC_OK)
        return RC_FAILED;
    MDsc target = nullptr;
    Rc rc;
    if (by_field_ids) {
        // Every field under its id, bound to the object's values.
        std::vector<short> all(static_cast<std::size_t>(o->field_count));
        for (short i = 0; i < o->field_count; ++i)
            all[static_cast<std::size_t>(i)] = i;
        rc = all.empty() ? RC_FAILED : copy_selected(&target, 2, 2, nullptr, o, all, 1);
    } else {
        // Naming 0 gives class-qualified names when the complex name settings are on, and the
        // source must then carry names in that same form to match.
        rc = FRM_MDscCreateClass(&target, 0, 2, nullptr, o, cls, 0);
    }
    if (rc == RC_OK) {
        // Only the names the source carries are written.
        for (short i = 0; target[i].name != nullptr && rc == RC_OK; ++i)
            for (short k = 0; from != nullptr && from[k].name != nullptr; ++k)
                if (std::strcmp(from[k].name, target[i].name) == 0) {
                    // A source element without a value leaves the target field as it is. When the
                    // source has a name twice, the first one counts; when the target has it twice,
                    // both are written.
                    if (from[k].value != nullptr)
                        rc = MDscSetValueTypeN(target, i, from[k].type, 0, from[k].value) == RC_OK ? RC_OK : RC_FAILED;
                    break;
                }
    }
    MDscFree(target, 1);
    MDscFree(from, 1);
    return rc;
}

// The writing counterpart of FRM_MDscCopyClFromRow, with the same saving and putting back of the
// current row.
Rc FRM_MDscCopyClToRow(MDscEl *source, FrmObject *o, const char *cls, short by_field_ids, int32_t row)
{
    Array *a = frm_array_of(o);
    if (a == nullptr)
        return FRM_MDscCopyClToCurrRow(source, o, cls, by_field_ids);
    const int32_t saved = a->cur_index;
    Rc rc = ArraySetCurrent(a, row) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = FRM_MDscCopyClToCurrRow(source, o, cls, by_field_ids);
    restore_current(a, saved);
    return rc;
}

namespace {

// The Array row of the n-th selected row (n < 0: the last), or -1.
int32_t nth_selected(Array *a, int32_t n)
{
    // n counts from zero over the marked rows. With rows 2, 5 and 7 marked, n = 1 gives 5, n = -1
    // gives 7 and n = 3 gives -1.
    int32_t seen = 0, last = -1;
    for (int32_t r = 0; r < a->row_count; ++r) {
        // Column 1 is the selection mark, which follows ZZ_UPDATE_ROW in a table's descriptor. A
        // row with no value there counts as not selected.
        const void *v = ArrayGetValue(a, r, 1);
        short mark = 0;
        if (v != nullptr)
            std::memcpy(&mark, v, sizeof mark);
        if (mark != 1)
            continue;
        if (n >= 0 && seen == n)
            return r;
        ++seen;
        last = r;
    }
    return n < 0 ? last : -1;
}

} // namespace

Rc FRM_MDscCopyClFromSelectedRow(MDscEl **out, short name_mode, void **block, FrmObject *o, const char *cls,
                                 short naming, int32_t n)
{
    Array *a = frm_array_of(o);
    // A single record counts as selected, so n plays no part and row 0 is passed just to fill the
    // argument.
    if (a == nullptr)
        return FRM_MDscCopyClFromRow(out, name_mode, block, o, cls, naming, 0);
    const int32_t row = nth_selected(a, n);
    // Nothing selected is reported apart from a failure, and *out has not been touched at this
    // point.
    if (row < 0)
        return RC_NOT_FOUND;
    return FRM_MDscCopyClFromRow(out, name_mode, block, o, cls, 1, row);
}

int32_t FRM_Fro_GetSelectedElNum(FrmObject *o, int32_t n)
{
    Array *a = frm_array_of(o);
    // A negative n is refused here, although nth_selected would take it as a request for the last
    // selected row.
    return a != nullptr && n >= 0 ? nth_selected(a, n) : -1;
}

// Fills the caller's descriptor straight from the marked row, without moving the Array's current
// row. An object without an Array gives its single record whatever n is.
Rc FRM_MDscCopySelectedRow(MDscEl *target, FrmObject *o, int32_t n)
{
    Array *a = frm_array_of(o);
    if (a == nullptr) {
        Entity *e = frm_entity_of(o);
        return e != nullptr && MDscCopyValues(target, e->descr, 0) == RC_OK ? RC_OK : RC_FAILED;
    }
    const int32_t row = nth_selected(a, n);
    if (row < 0)
        return RC_NOT_FOUND;
    MDsc copy = target;
    return ArrayCopyFromRow(a, row, &copy, 0, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// Takes the selection from the row ids kept in the method context, not from the marks in the
// table, so the rows may have gone since the ids were collected.
Rc FRM_MDscCopyAFOSelectedRow(MDscEl *target, MethCtx *ctx, int32_t n)
{
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr)
        return RC_FAILED;
    Array *a = frm_array_of(o);
    if (a == nullptr) {
        Entity *e = frm_entity_of(o);
        return e != nullptr && MDscCopyValues(target, e->descr, 0) == RC_OK ? RC_OK : RC_FAILED;
    }
    if (ctx->row_count <= 0 || ctx->row_ids == nullptr)
        return RC_NOT_FOUND;
    // Out of range asks for the last row of the selection; a row deleted
    // meanwhile gives way to the one selected before it.
    int32_t k = n < 0 || n >= ctx->row_count ? ctx->row_count - 1 : n;
    const int32_t saved = a->cur_index;
    Rc rc = RC_NOT_FOUND;
    // With three ids and n = 5, k starts at 2; if that row is gone, 1 and then 0 are tried. Only a
    // missing row moves on to the next id: a successful copy or any other failure ends the loop.
    // The warning below therefore comes when none of the ids tried still has a row.
    for (; k >= 0 && rc == RC_NOT_FOUND; --k) {
        rc = FRM_SetCurrRowByRowID(o, ctx->row_ids[k]);
        if (rc == RC_OK) {
            MDsc copy = target;
            rc = ArrayCopyFromRow(a, a->cur_index, &copy, 0, 0) == RC_OK ? RC_OK : RC_FAILED;
        }
    }
    if (rc == RC_NOT_FOUND)
        mess_report("W-0304-COMM-ALREADY_DEL_ROW", "Method UPDATE");
    // FRM_SetCurrRowByRowID has moved the current row during the search, so it is put back on
    // success and failure alike.
    restore_current(a, saved);
    return rc;
}

// A reference is kept in two fields, the id itself and a companion holding the database id. Both
// are read from the same row and converted to a long and a short. The output is zeroed first, so
// leaving before the conversion gives 0 and 0. The row matters only for a table.
Rc FRM_GetRefToID(FrmRefID *out, FrmField *field, int32_t row)
{
    out->id = 0;
    out->db_id = 0;
    FrmField *db_field = nullptr;
    Rc rc = FRM_GetRefDBIDFld(field, &db_field);
    if (rc != RC_OK)
        return rc;
    FrmObject *o = field->owner;
    const short svc = frm_service_count(o);
    MDscEl *descr = nullptr;
    Array *a = frm_array_of(o);
    if (a != nullptr) {
        if (ArrayMDscToRow(a, row) != RC_OK)
            return RC_FAILED;
        descr = a->descr;
    } else if (Entity *e = frm_entity_of(o); e != nullptr) {
        descr = e->descr;
    } else {
        return RC_FAILED;
    }
    // The field's index comes from pointer subtraction, so the field must be an element of its
    // owner's field array and not a copy of one.
    const MDscEl &id_el = descr[svc + (field - o->fields)];
    const MDscEl &db_el = descr[svc + (db_field - o->fields)];
    short status = 0;
    rc = id_el.value != nullptr && db_el.value != nullptr &&
            FBAS_Conv_Value(id_el.value, id_el.type, id_el.length, 0, &out->id, KDT_LONG_TYPE, 4, &status) == RC_OK &&
            FBAS_Conv_Value(db_el.value, db_el.type, db_el.length, 0, &out->db_id, KDT_SHORT_TYPE, 2, &status) == RC_OK
        ? RC_OK
        : RC_FAILED;
    // Both elements have been read by now, so the descriptor can leave the row; this happens
    // whether or not the conversion worked.
    if (a != nullptr)
        ArrayMDscToBase(a);
    return rc;
}

// Tells whether the object has a field with this alias or class. Aliases are compared only for
// names of one to three characters.
short FRM_CheckClassReference(FrmObject *o, const char *name)
{
    const std::string n = str_trimmed(name);
    for (short i = 0; i < o->field_count; ++i)
        if ((n.size() <= 3 && !n.empty() && n == o->fields[i].alias) || n == o->fields[i].cls)
            return 1;
    return 0;
}

short FRM_IsClAliasesUsed(FrmObject *o)
{
    // An alias equal to the class name adds nothing to it and does not count as one in use.
    for (short i = 0; i < o->field_count; ++i)
        if (o->fields[i].alias[0] != '\0' && std::strcmp(o->fields[i].alias, o->fields[i].cls) != 0)
            return 1;
    return 0;
}

// Resolves a name that may be an alias or a class. An alias match ends the search at once, even
// when an earlier field matched by class. RC_DB_ERROR means the name is neither. out_class may be
// null when only the answer is wanted.
Rc FRM_CheckClassAlias(const char *name, char *out_class, FrmObject *o, short *is_alias, short *one_alias)
{
    const std::string n = str_trimmed(name);
    *is_alias = 0;
    *one_alias = 1;
    Rc result = RC_DB_ERROR;
    std::string first_alias;
    bool have_alias = false;
    for (short i = 0; i < o->field_count; ++i) {
        const FrmField &f = o->fields[i];
        if (!n.empty() && n == f.alias) {
            *is_alias = 1;
            if (out_class != nullptr)
                std::strcpy(out_class, f.cls);
            return RC_OK;
        }
        if (n == f.cls) {
            result = RC_OK;
            // For a class, *one_alias turns 0 once two of its fields carry different aliases, as
            // when CUST appears under both A and B. Fields without an alias are left out of the
            // comparison.
            if (f.alias[0] != '\0') {
                if (!have_alias) {
                    first_alias = f.alias;
                    have_alias = true;
                } else if (first_alias != f.alias) {
                    *one_alias = 0;
                }
            }
        }
    }
    if (result == RC_OK && out_class != nullptr)
        std::strcpy(out_class, n.c_str());
    return result;
}

Rc FRM_GetRefDBIDFld(FrmField *field, FrmField **out)
{
    *out = nullptr;
    // The prefix adds three characters, so the longest name let through, 29 characters, becomes
    // one of 32.
    if (std::strlen(field->name) > 29)
        return mess_report("E-0122-COMM-TOO_LONG_REF_NAME", "Frames_Control", 1, field->name);
    const std::string name = std::string("DB_") + field->name;
    FrmObject *o = field->owner;
    for (short i = 0; o != nullptr && i < o->field_count; ++i) {
        const FrmField &f = o->fields[i];
        // The companion of CUST_ID is DB_CUST_ID. Class and alias must match as well, so that when
        // a class is in the object under two aliases, each id is paired with the database id of
        // its own occurrence.
        if (name == f.name && std::strcmp(f.cls, field->cls) == 0 && std::strcmp(f.alias, field->alias) == 0) {
            *out = &o->fields[i];
            return RC_OK;
        }
    }
    // The message depends on a switch, so a caller can probe for the companion quietly; the result
    // is RC_FAILED either way.
    if (FRM_GetLookupMsgSwitch())
        mess_report("E-0100-COMM-ABSENT_DBID_RE", "Frames_Control", 1, name.c_str());
    return RC_FAILED;
}

short FRM_IsRefToUDTp(const FrmField *field)
{
    return field->ref != nullptr ? 1 : 0;
}

namespace {

// Layout copy of the internal descriptor; element e renamed by rename(e).
template <class Rename>
[[nodiscard]] Rc internal_copy(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *o, short first,
                               Rename rename)
{
    MDsc src = o->internal != nullptr ? ObjGetMDsc(o->internal) : nullptr;
    if (src == nullptr)
        return RC_FAILED;
    Array *a = frm_array_of(o);
    // Mode 3 shares the values of a single record but gives a table values of its own. Of the
    // modes that do not share, 0 is passed on as 0 and the others as 1.
    const bool share = value_mode == 2 || (value_mode == 3 && a == nullptr);
    bool bound = false;
    if (share && a != nullptr) {
        // Sharing needs a row to point into, so an empty table is a failure. When rows exist but
        // none is current, row 0 becomes the current one and stays so after the call.
        if (a->row_count == 0)
            return RC_FAILED;
        if (a->cur_index < 0)
            array_go_to_row(a, 0);
        if (ArrayMDscToCurRow(a) != RC_OK)
            return RC_FAILED;
        bound = true;
    }
    std::vector<MDscEl> temp;
    for (short e = first; src[e].name != nullptr; ++e) {
        MDscEl el = src[e];
        el.flags &= MDSC_PRECISION_MASK;
        el.name = const_cast<char *>(rename(e));
        if (!share)
            el.value = nullptr;
        temp.push_back(el);
    }
    temp.push_back(MDscEl{});
    MDsc result = nullptr;
    const Rc rc = MDscCreateMDsc(&result, name_mode, share ? 2 : (value_mode == 0 ? 0 : 1), block, temp.data());
    if (bound)
        ArrayMDscToBase(a);
    if (rc != RC_OK)
        return RC_FAILED;
    *out = result;
    return RC_OK;
}

} // namespace

// Keeps the whole internal layout, service elements included, and changes only the names: fields
// of the chosen class or alias take their attribute names, the others keep the internal ones.
Rc FRM_MDscCreateIntrnNames(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *o,
                            const char *cls)
{
    const short svc = frm_service_count(o);
    const std::string name = str_trimmed(cls);
    // If any field has the name as its alias, only aliases are compared from then on, so a class
    // of the same name adds no fields.
    bool by_alias = false;
    if (!name.empty() && name.size() <= 3)
        for (short i = 0; i < o->field_count && !by_alias; ++i)
            by_alias = name == o->fields[i].alias;
    auto chosen = [&](const FrmField &f) {
        if (by_alias)
            return name == f.alias;
        return name.empty() ? f.cls[0] != '\0' : name == f.cls;
    };
    MDsc src = o->internal != nullptr ? ObjGetMDsc(o->internal) : nullptr;
    Rc rc = internal_copy(out, name_mode, value_mode, block, o, 0, [&](short e) -> const char * {
        // Service elements give a negative field number here and so keep their own names.
        const short field = static_cast<short>(e - svc);
        if (field >= 0 && field < o->field_count && chosen(o->fields[field]))
            return o->fields[field].name;
        return src[e].name;
    });
    if (rc == RC_OK && complex_switch())
        rc = FRM_ChangeNamesToComplex(*out, name_mode, nullptr, o);
    return rc;
}

Rc FRM_MDscCreateFldNames(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *o)
{
    const short svc = frm_service_count(o);
    Rc rc = internal_copy(out, name_mode, value_mode, block, o, svc, [&](short e) -> const char * {
        const FrmField &f = o->fields[e - svc];
        return f.cls[0] != '\0' ? f.name : f.id;
    });
    if (rc == RC_OK && complex_switch()) {
        // The copy starts after the service elements, so element e is field e. The list says so
        // explicitly; without it the renaming would subtract the service count and miss the
        // fields.
        std::vector<short> index(static_cast<std::size_t>(o->field_count));
        for (short i = 0; i < o->field_count; ++i)
            index[static_cast<std::size_t>(i)] = i;
        rc = FRM_ChangeNamesToComplex(*out, name_mode, index.data(), o);
    }
    return rc;
}

namespace {

// True when the field's type is the frame's own, giving words to some
// numbers of a table that keeps numbers; false when it is the attribute's
// own type, which holds every value the attribute may take.
bool frame_type_only(const FrmField *field)
{
    // A field without a class, one whose attribute descriptor cannot be obtained and one whose
    // attribute names no type all count as having the frame's own type.
    ClassAttr *attr = nullptr;
    return field->cls[0] == '\0' || get_attr_descriptor(field->cls, field->name, &attr, 0) != RC_OK ||
        attr == nullptr || attr->UDTP_REFERENCE[0] == '\0' || attr->UDTP_REFERENCE[0] == ' ';
}

} // namespace

std::string frm_field_text(FrmFrame *frame, FrmField *field, const void *value, short length)
{
    // FRM_GetFldStr writes a terminator before it looks at the length, so the buffer has at least
    // one byte even for a length of zero or less.
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) : 1, '\0');
    (void)FRM_GetFldStr(frame, field, value, text.data(), length);
    return text.data();
}

// Turns a stored value into display text. A field with a type reference holds a short number,
// which is looked up and put through a template; any other field is converted by its data type. A
// null value or an empty number gives empty text and RC_OK.
Rc FRM_GetFldStr(FrmFrame *frame, FrmField *field, const void *value, char *text, short length)
{
    text[0] = '\0';
    if (value == nullptr || length <= 0)
        return RC_OK;
    if (field->ref != nullptr) {
        short id = 0;
        std::memcpy(&id, value, sizeof id);
        if (id == KDT_EMPTY_SHORT)
            return RC_OK;
        char owner[32];
        FRM_ConvFrmToObjID(frame, owner);
        MDscEl *dsc = nullptr;
        short position = 0;
        const Rc rc = UDTP_GetMDscById(field->ref->type_name, owner, 0, id, &dsc, &position);
        if (rc == RC_NOT_FOUND) {
            // A number of the table that the frame's type has no text for
            // shows as itself; a value gone from the attribute's own type
            // shows as the type marks it.
            if (const char *s =
                    dsc != nullptr ? static_cast<const char *>(MDscFindValue(dsc, "SHORT_DESCR", nullptr)) : nullptr)
                std::snprintf(text, static_cast<std::size_t>(length), "%s", s);
            // This comes after the description and overwrites it: for a type that belongs to the
            // frame alone, an unknown 7 shows as "7".
            if (frame_type_only(field))
                std::snprintf(text, static_cast<std::size_t>(length), "%d", id);
            MDscFree(dsc, 1);
            return RC_OK;
        }
        if (rc != RC_OK) {
            MDscFree(dsc, 1);
            return rc;
        }
        char templ[64];
        std::snprintf(templ, sizeof templ, "%s", field->ref->type_attr);
        // The field's own template goes first; the default is used when the field has none.
        if (templ[0] == '\0')
            UDTP_GetDfltTemplate(templ, sizeof templ);
        char *made = mgen_MDsc(templ, dsc, 0);
        MDscFree(dsc, 1);
        if (made == nullptr)
            return RC_FAILED;
        std::snprintf(text, static_cast<std::size_t>(length), "%s", made);
        // The generated text belongs to this function, so it is released once it has been copied,
        // cut to the caller's length if need be.
        std::free(made);
    } else {
        short status = 0;
        if (FBAS_Conv_Value(value, to_stored(field->data_type), field->data_length, field->precision, text, KDT_STR_TYPE, length,
                            &status) != RC_OK)
            return RC_FAILED;
        // Status -1 gives empty text, whatever the conversion put into the buffer.
        if (status == -1)
            text[0] = '\0';
    }
    str_rtrim(text);
    if (field->data_language == 1)
        FBAS_ConvHeb(text);
    return RC_OK;
}

// The way back from FRM_GetFldStr: turns entered text into a value and stores it in the target
// under the field id, so the target must use field ids as names. A type reference ends up as a
// short number; other fields are handed on as a string together with its type.
Rc FRM_GetFldStr2MDsc(FrmFrame *frame, FrmField *field, char *text, MDscEl *target)
{
    if (field->ref != nullptr) {
        char owner[32];
        FRM_ConvFrmToObjID(frame, owner);
        short id = 0, position = 0;
        Rc rc = RC_NOT_FOUND;
        // The text is tried as a description first and as a code second, so text that fits both is
        // taken as the description. The length passed includes the terminator.
        for (const char *column : {"SHORT_DESCR", "TYPE_CODE"}) {
            const char *names[] = {column};
            short types[] = {KDT_STR_TYPE};
            short lengths[] = {static_cast<short>(std::strlen(text) + 1)};
            MDscEl *partial = nullptr;
            void *block = nullptr;
            if (MDscCreate(&partial, 0, 1, &block, 1, names, types, lengths) != RC_OK)
                return RC_FAILED;
            DescrBuilder(partial).set_n(0, 0, text);
            rc = UDTP_GetIdByMDsc(field->ref->type_name, owner, 0, partial, &id, &position);
            MDscFree(partial, 1);
            if (rc == RC_OK)
                break;
        }
        // A value shown as its number (the type has no text for it) is
        // taken back as that number, where the type only gives words to
        // numbers of the table.
        if (rc != RC_OK) {
            if (!frame_type_only(field))
                return RC_FAILED;
            char *end = nullptr;
            const long number = std::strtol(text, &end, 10);
            while (end != nullptr && *end == ' ')
                ++end;
            // The whole text must be a number, with trailing blanks allowed: "12  " gives 12,
            // while "12a" and empty text fail. The range is -32767 to 32767, so the lowest short
            // is refused.
            if (end == text || end == nullptr || *end != '\0' || number < INT16_MIN + 1 || number > INT16_MAX)
                return RC_FAILED;
            id = static_cast<short>(number);
        }
        return MDscSetValueType(target, field->id, KDT_SHORT_TYPE, 0, &id) == RC_OK ? RC_OK : RC_FAILED;
    }
    // The conversion works in the caller's buffer, so the text passed in may be changed after the
    // call.
    if (field->data_type == DataType::Str && field->data_language == 1)
        FBAS_ConvHeb(text);
    return MDscSetValueType(target, field->id, KDT_STR_TYPE, 0, text) == RC_OK ? RC_OK : RC_FAILED;
}
