// cadbridge/cad_query.cpp - the query and descriptor wrappers: field and
// condition lists of the add-ins turned into the API library's descriptors,
// select, condition and control sets; queries by data and by link; values
// read back from rows; inserts, updates and deletes; and the flat variants
// for callers that pass one field per call.
//
// Everything built for a call is freed on every path (cad::Built); the API
// library's messages stay in its buffer unless a query asked for its SQL
// report.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cadbridge/cad_internal.h"
#include "core/noncopyable.h"

namespace cad {

namespace {

// What one query builds, freed together.
struct Built : NonCopyable {
    // All handles start null, because a query may stop after any step and the destructor then runs
    // over whatever was built so far.
    QBLSelectSet *first = nullptr, *second = nullptr;
    ApiDescrHandle fields = nullptr, sort = nullptr;
    QBLCondArr *first_conditions = nullptr, *second_conditions = nullptr;
    QBLControlSet *control = nullptr;
    QBLJoinSet *join = nullptr;
    Built() = default;
    ~Built()
    {
        // The join set was built from the two select sets and goes before them. Descriptors and
        // conditions attached to a select set have their own handles here and are freed
        // separately, after it.
        PRL_FreeQBLJoinSet(&join);
        PRL_FreeQBLSelectSet(&first);
        PRL_FreeQBLSelectSet(&second);
        for (ApiDescrHandle *d : {&fields, &sort})
            if (*d != nullptr)
                PRL_DescrFree(d);
        PRL_FreeQBLCondArr(&first_conditions);
        PRL_FreeQBLCondArr(&second_conditions);
        PRL_FreeQBLControlSet(&control);
    }
};

// The classes, compared without regard to case, for which CAD_ExecuteQueryByData fills in an alias
// when the caller gives none.
bool default_alias(std::string_view class_name)
{
    for (const char *c : {"EO", "DOC", "ITEM", "USERS", "FOLDER"})
        if (equal_nocase(class_name, c))
            return true;
    return false;
}

// One select set: class, alias, selected fields, conditions, sort fields.
bool select_set(QBLSelectSet **set, const char *class_name, const char *alias, const CadField *fields,
                const CadCondition *conditions, const CadField *sort, ApiDescrHandle *fields_out,
                QBLCondArr **conditions_out, ApiDescrHandle *sort_out)
{
    // Each part is written straight into the caller's handles. A false return therefore leaves the
    // parts already built to the caller, whose Built frees them.
    if (class_name == nullptr || PRL_CreateQBLSelectSet(set) != 1)
        return false;
    if (fields != nullptr && CAD_CreateSelectFieldsDescriptor(*set, fields_out, fields) != 1)
        return false;
    if (Set_Slct_tableNameStr(*set, class_name) != 1)
        return false;
    if (alias != nullptr && Set_Slct_tableAliasStr(*set, alias) != 1)
        return false;
    if (conditions != nullptr && CAD_CreateConditionsDescriptor(*set, conditions_out, conditions) != 1)
        return false;
    // Fields, alias, conditions and sort are optional; a null one is skipped and counts as
    // success.
    return sort == nullptr || CAD_CreateSortFieldsDescriptor(*set, sort_out, sort) == 1;
}

// Flat variants: the entries of one operation's sequence.
struct FlatSequence {
    // Owned copies, since the caller's texts need to last only for the call that passes them.
    std::vector<std::string> names, values;
    int count = 0;
};

using ObjectCall = Status (*)(const char *, const CadField *, short);

// Index 1 starts a sequence and the call whose index equals count runs the operation, so that one
// must come last. With count 3, calls 1 and 2 only store and answer 1, and call 3 returns the
// operation's result. With count 1 a single call does both.
Status flat_call(FlatSequence &seq, ObjectCall call, const char *class_name, const char *name, const char *value,
                 short flag, short index, short count)
{
    if (index < 1 || count < 1 || name == nullptr)
        return 0;
    // A position beyond the count is ignored with success, and the sequence collected so far is
    // untouched.
    if (index > count)
        return 1;
    // Starting again at 1 discards whatever an unfinished sequence left behind.
    if (index == 1) {
        seq.names.assign(static_cast<std::size_t>(count), std::string());
        seq.values.assign(static_cast<std::size_t>(count), std::string());
        seq.count = count;
    } else if (seq.count != count) {
        // A different count ends the sequence. The reset sets seq.count to 0, which no valid count
        // equals, so further calls are refused until index 1 comes again.
        debug("flat call: index %d of %d outside a started sequence\n", index, count);
        seq = FlatSequence();
        return 0;
    }
    seq.names[static_cast<std::size_t>(index - 1)] = name;
    seq.values[static_cast<std::size_t>(index - 1)] = cstr(value);
    if (index < count)
        return 1;
    // The fields point into the strings of seq, so seq must stay unchanged until the operation has
    // returned.
    std::vector<CadField> fields;
    for (int i = 0; i < count; ++i)
        fields.push_back({seq.names[static_cast<std::size_t>(i)].c_str(),
                          const_cast<char *>(seq.values[static_cast<std::size_t>(i)].c_str())});
    // The null name ends the list; CAD_CreateFieldsDescriptor walks until it meets one.
    fields.push_back({nullptr, nullptr});
    // The class name and the flag come from this last call; those passed with earlier positions
    // are not kept.
    const Status rc = call(class_name, fields.data(), flag);
    // Cleared whatever the result was, so a retry has to send every field again from index 1.
    seq = FlatSequence();
    return rc;
}

// Shared path of the object operations: builds a temporary descriptor, runs the API call and frees
// the descriptor again. Any API result other than 1 becomes 0, so callers cannot tell the failures
// apart.
Status object_call(int (*api)(const char *, ApiDescrHandle, short), const char *class_name, const CadField *fields,
                   short flag)
{
    ApiDescrHandle d = nullptr;
    if (class_name == nullptr || CAD_CreateFieldsDescriptor(&d, fields) != 1)
        return 0;
    const int rc = api(class_name, d, flag);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc == 1 ? 1 : 0;
}

// Brings PRL_DelObjByAttrib, which takes one more argument, to the signature object_call expects.
int del_by_attrib(const char *class_name, ApiDescrHandle d, short flag)
{
    return PRL_DelObjByAttrib(class_name, d, 2, flag);
}

} // namespace

} // namespace cad

// On 1 the descriptor belongs to the caller, who frees it with PRL_DescrFree; on a failed
// attribute it has been freed here already. An empty list adds nothing and still answers 1.
CADBRIDGE_EXPORT Status CAD_CreateFieldsDescriptor(ApiDescrHandle *descr, const CadField *fields)
{
    if (descr == nullptr || fields == nullptr)
        return 0;
    PRL_DescrInit(descr);
    for (const CadField *f = fields; f->name != nullptr; ++f)
        if (PRL_DescrAddAttr(descr, f->name, f->value != nullptr ? f->value : "") != 1) {
            if (*descr != nullptr)
                PRL_DescrFree(descr);
            return 0;
        }
    return 1;
}

namespace {

// Builds the descriptor and hangs it on the select set through the given setter. After success the
// caller still holds the handle and frees it, as Built does; if the setter refuses, it is freed
// here.
Status attach_fields(QBLSelectSet *set, ApiDescrHandle *descr, const CadField *fields,
                     int (*attach)(QBLSelectSet *, ApiDescrHandle))
{
    if (set == nullptr || CAD_CreateFieldsDescriptor(descr, fields) != 1)
        return 0;
    if (attach(set, *descr) != 1) {
        if (*descr != nullptr)
            PRL_DescrFree(descr);
        return 0;
    }
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_CreateSelectFieldsDescriptor(QBLSelectSet *set, ApiDescrHandle *descr,
                                                         const CadField *fields)
{
    return attach_fields(set, descr, fields, Set_Slct_fieldsMdscAr);
}

CADBRIDGE_EXPORT Status CAD_CreateSortFieldsDescriptor(QBLSelectSet *set, ApiDescrHandle *descr,
                                                       const CadField *fields)
{
    return attach_fields(set, descr, fields, Set_Slct_sortFieldsMdscAr);
}

// The list ends at the first null attribute. After success the condition array is the caller's to
// free; after a failed element or setter it has been freed here.
CADBRIDGE_EXPORT Status CAD_CreateConditionsDescriptor(QBLSelectSet *set, QBLCondArr **conditions,
                                                       const CadCondition *list)
{
    if (set == nullptr || conditions == nullptr || list == nullptr || PRL_CreateQBLCondArr(conditions) != 1)
        return 0;
    short i = 0;
    // The API takes the position as a short, so the test for SHRT_MAX comes before the call and
    // before another increment could overflow. Positions run from 0 to SHRT_MAX - 1.
    for (const CadCondition *c = list; c->attribute != nullptr; ++c, ++i)
        if (i == SHRT_MAX || PRL_AddQBLCondArrElem(conditions, i, cad::cstr(c->divider), c->attribute,
                                                   cad::cstr(c->oprt), cad::cstr(c->value)) != 1) {
            PRL_FreeQBLCondArr(conditions);
            return 0;
        }
    if (Set_Slct_condAr(set, *conditions) != 1) {
        PRL_FreeQBLCondArr(conditions);
        return 0;
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_CreateControlDescriptor(QBLControlSet **control, const CadControlRecord *record)
{
    if (control == nullptr || PRL_CloneQBLDfltControlSet(control) != 1)
        return 0;
    // Without a record the cloned default control set is used as it is.
    if (record == nullptr)
        return 1;
    // The first setter that refuses stops the chain; a half-filled control set is then freed
    // instead of being handed out.
    const bool ok = Set_Ctrl_commit_sign_flg(*control, record->commit_sign_flg) == 1 &&
                    Set_Ctrl_ignore_authorization_flg(*control, record->ignore_authorization_flg) == 1 &&
                    Set_Ctrl_sql_report_flg(*control, record->sql_report_flg) == 1 &&
                    Set_Ctrl_resolve_UDtp(*control, record->resolve_UDtp) == 1 &&
                    Set_Ctrl_file_output_flg(*control, record->file_output_flg) == 1 &&
                    Set_Ctrl_file_name_str(*control, cad::cstr(record->file_name_str)) == 1 &&
                    Set_Ctrl_query_title_str(*control, cad::cstr(record->query_title_str)) == 1 &&
                    Set_Ctrl_max_rows(*control, record->max_rows) == 1;
    if (!ok)
        PRL_FreeQBLControlSet(control);
    return ok ? 1 : 0;
}

// Hands on the API's 1 or 5 unchanged and turns every other result into 0. The query handle goes
// to the caller, while everything built for the call is freed on return.
CADBRIDGE_EXPORT Status CAD_ExecuteQueryByData(const CadField *fields, const char *class_name, const char *alias,
                                               const CadCondition *conditions, const CadField *sort,
                                               const CadControlRecord *control, ApiQueryHandle *query)
{
    const cad::Scope scope("CAD_ExecuteQueryByData");
    if (query == nullptr || class_name == nullptr)
        return scope.exit(0);
    cad::Built b;
    // The caller's alias wins. Without one, class "doc" gets "TRG", and a class outside the list
    // gets null, which makes select_set leave the alias unset.
    const char *used_alias = alias != nullptr ? alias : cad::default_alias(class_name) ? "TRG" : nullptr;
    if (!cad::select_set(&b.first, class_name, used_alias, fields, conditions, sort, &b.fields, &b.first_conditions,
                         &b.sort) ||
        CAD_CreateControlDescriptor(&b.control, control) != 1)
        return scope.exit(0);
    const int rc = PRL_QueryByData(b.first, b.control, query);
    // The flag is read from the built control set, not from the record, which may be null.
    if ((rc == 1 || rc == 5) && Get_Ctrl_sql_report_flg(b.control) != 0)
        CAD_MsgDisplay();
    return scope.exit(rc == 1 || rc == 5 ? rc : 0);
}

// Unlike CAD_ExecuteQueryByData, this answers 1 for both 1 and 5, so the caller learns only that
// the query ran. Selected fields and sort fields apply to the first class only.
CADBRIDGE_EXPORT Status CAD_ExecuteQueryByLink(const CadField *fields, const char *first_class,
                                               const char *first_alias, short first_side, const char *second_class,
                                               const char *second_alias, short second_side, const char *link_class,
                                               const CadCondition *first_conditions,
                                               const CadCondition *second_conditions, const CadField *sort,
                                               const CadControlRecord *control, ApiQueryHandle *query)
{
    const cad::Scope scope("CAD_ExecuteQueryByLink");
    if (query == nullptr || link_class == nullptr)
        return scope.exit(0);
    cad::Built b;
    // Stays null: the second select set is given neither fields nor sort, so nothing is ever
    // written to it and nothing needs freeing.
    ApiDescrHandle unused = nullptr;
    if (!cad::select_set(&b.first, first_class, first_alias, fields, first_conditions, sort, &b.fields,
                         &b.first_conditions, &b.sort) ||
        !cad::select_set(&b.second, second_class, second_alias, nullptr, second_conditions, nullptr, &unused,
                         &b.second_conditions, &unused) ||
        PRL_BuildJoinDescr(link_class, second_side, first_side, b.second, b.first, &b.join) != 1 ||
        CAD_CreateControlDescriptor(&b.control, control) != 1)
        return scope.exit(0);
    const int rc = PRL_QueryByLink(b.control, b.first, b.second, b.join, query);
    if ((rc == 1 || rc == 5) && Get_Ctrl_sql_report_flg(b.control) != 0)
        CAD_MsgDisplay();
    return scope.exit(rc == 1 || rc == 5 ? 1 : 0);
}

// Allocates the value, which the caller frees with CAD_FreeFieldValue or CAD_FreeFieldsValues. The
// old pointer in field->value is overwritten without being freed.
CADBRIDGE_EXPORT Status CAD_GetFieldValue(ApiDescrHandle row, CadField *field)
{
    if (field == nullptr || field->name == nullptr)
        return 0;
    short length = 0;
    if (PRL_DescrGetAttrLen(row, field->name, &length) != 1 || length < 0)
        return 0;
    // One byte more than the reported length, for the terminator: a length of 5 takes 6 bytes, all
    // zero at first.
    field->value = static_cast<char *>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (field->value == nullptr)
        return 0;
    short needed = 0;
    // If this read fails, the buffer stays in field->value and is still the caller's to free.
    return PRL_DescrGetAttr(row, field->name, field->value, static_cast<short>(length + 1), &needed) == 1 ? 1 : 0;
}

// Stops at the first field that fails. Values read before it stay allocated and later ones keep
// what they held, so start with null values if CAD_FreeFieldsValues is to clean up after a 0.
CADBRIDGE_EXPORT Status CAD_GetFieldsValues(ApiDescrHandle row, CadField *fields)
{
    if (fields == nullptr)
        return 0;
    for (CadField *f = fields; f->name != nullptr; ++f)
        if (CAD_GetFieldValue(row, f) != 1)
            return 0;
    return 1;
}

// The name is ignored; a null value is allowed, since free accepts it.
CADBRIDGE_EXPORT void CAD_FreeFieldValue(const char *, char *value) { std::free(value); }

CADBRIDGE_EXPORT void CAD_FreeFieldsValues(CadField *fields)
{
    if (fields == nullptr)
        return;
    for (CadField *f = fields; f->name != nullptr; ++f) {
        // Only values from CAD_GetFieldValue or null belong here: a literal or a stack buffer in
        // the list would break free. Setting the pointer to null makes a second call on the same
        // list do nothing.
        std::free(f->value);
        f->value = nullptr;
    }
}

// Matches the exact name, case included, and takes the first of duplicates. The result points into
// the list and lasts only until its values are freed; null means either no such field or a field
// without a value.
CADBRIDGE_EXPORT const char *CAD_GetField(const CadField *fields, const char *name)
{
    if (fields == nullptr || name == nullptr)
        return nullptr;
    for (const CadField *f = fields; f->name != nullptr; ++f)
        if (std::strcmp(f->name, name) == 0)
            return f->value;
    return nullptr;
}

// As in the three operations below, the field list must end with a null name, and the result is 1
// or 0.
CADBRIDGE_EXPORT Status CAD_InsertObject(const char *class_name, const CadField *fields, short flag)
{
    return cad::object_call(PRL_InsertObj, class_name, fields, flag);
}

CADBRIDGE_EXPORT Status CAD_UpdateObject(const char *class_name, const CadField *fields, short flag)
{
    return cad::object_call(PRL_UpdateObj, class_name, fields, flag);
}

CADBRIDGE_EXPORT Status CAD_DeleteObject(const char *class_name, const CadField *fields, short flag)
{
    return cad::object_call(PRL_DeleteObj, class_name, fields, flag);
}

CADBRIDGE_EXPORT Status CAD_DelObjByAttrib(const char *class_name, const CadField *fields, short flag)
{
    return cad::object_call(cad::del_by_attrib, class_name, fields, flag);
}

// Each export gets its own static sequence, so an insert and an update may be collected side by
// side. All callers of one export share its sequence, so one must be finished before the next
// begins.
#define CAD_FLAT_VARIANT(export_name, target)                                                                        \
    CADBRIDGE_EXPORT Status export_name(const char *class_name, const char *name, const char *value, short flag,    \
                                        short index, short count)                                                   \
    {                                                                                                                \
        static cad::FlatSequence sequence;                                                                           \
        return cad::flat_call(sequence, target, class_name, name, value, flag, index, count);                        \
    }

CAD_FLAT_VARIANT(CAD_InsertObjectVB, CAD_InsertObject)
CAD_FLAT_VARIANT(CAD_UpdateObjectVB, CAD_UpdateObject)
CAD_FLAT_VARIANT(CAD_DeleteObjectVB, CAD_DeleteObject)
CAD_FLAT_VARIANT(CAD_DelObjByAttribVB, CAD_DelObjByAttrib)
