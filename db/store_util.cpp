// db/store_util.cpp - shared helpers of the object store (see store_util.h).
#include "db/store_util.h"

#include "core/result.h"
#include "db/from_meta.h"

#include <cctype>
#include <cstring>

#include <cstdlib>
#include <limits>
#include <memory>

#include "core/mdsc.h"
#include "core/mdsc_model.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/session.h"
#include "db/setup.h"
#include "db/store_kept_insert.h"
#include "db/stmtbuild.h"
#include "platform/esql/esql.h"

namespace store {

namespace {
constexpr short kReadKind = 20; // SelectTransaction kind of the store's reads (slot 20)
}

std::string trimmed(const char *s)
{
    std::string out = s ? s : "";
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    size_t start = out.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : out.substr(start);
}

namespace {

// The part of a name that class_key keeps (its first 32 bytes without the
// blanks around them), compared in place: the look-ups run for every
// element of every record stored.
struct NameView {
    const char *p = "";
    std::size_t n = 0;
};

NameView key_view(const char *name)
{
    if (name == nullptr)
        return {};
    std::size_t end = strnlen(name, 32);
    while (end > 0 && (name[end - 1] == ' ' || name[end - 1] == '\t'))
        --end;
    std::size_t start = 0;
    while (start < end && name[start] == ' ')
        ++start;
    return {name + start, end - start};
}

bool same_key(NameView a, NameView b)
{
    if (a.n != b.n)
        return false;
    for (std::size_t i = 0; i < a.n; ++i)
        if (a.p[i] != b.p[i] &&
            std::toupper(static_cast<unsigned char>(a.p[i])) != std::toupper(static_cast<unsigned char>(b.p[i])))
            return false;
    return true;
}

// Capital letters, digits and the underscore are no small letters in any
// locale: toupper leaves them as they are.
bool upper_as_is(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char upper_of(char c)
{
    return upper_as_is(c) ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// same_key(key_view(name), want), compared as the name stands when it does
// not start with a blank: most names differ from the wanted one early.
bool names_key(const char *name, NameView want)
{
    if (name[0] == ' ')
        return same_key(key_view(name), want);
    std::size_t k = 0;
    for (; k < want.n; ++k) {
        const char c = name[k];
        if (c == '\0')
            return false;
        if (c != want.p[k] && upper_of(c) != upper_of(want.p[k]))
            return false;
    }
    for (; k < 32 && name[k] != '\0'; ++k)
        if (name[k] != ' ' && name[k] != '\t')
            return false;
    return true;
}

} // namespace

std::string dict_title(const char *key, const char *fallback)
{
    char text[256] = {};
    if (key && *key && DICT_GetAccess(key, text, sizeof text, 2) == RC_OK) {
        std::string t = trimmed(text);
        if (!t.empty())
            return t;
    }
    return trimmed(fallback);
}

std::string class_key(const char *cls)
{
    const NameView v = key_view(cls);
    std::string s(v.p, v.n);
    for (char &c : s)
        if (!upper_as_is(c))
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void class_key_into(const char *cls, std::string *out)
{
    const NameView v = key_view(cls);
    out->assign(v.p, v.n);
    for (char &c : *out)
        if (!upper_as_is(c))
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool is_class_key(const char *cls, const std::string &key)
{
    const NameView v = key_view(cls);
    if (v.n != key.size())
        return false;
    for (std::size_t i = 0; i < v.n; ++i)
        if (upper_of(v.p[i]) != key[i])
            return false;
    return true;
}

bool same_name(const char *a, const char *b)
{
    return same_key(key_view(a), key_view(b));
}

short find_el(const MDscEl *dsc, const char *name)
{
    if (!dsc || !name)
        return -1;
    const NameView want = key_view(name);
    for (short i = 0; dsc[i].name; ++i)
        if (names_key(dsc[i].name, want))
            return i;
    return -1;
}

bool has_el(const MDscEl *dsc, const char *name)
{
    return find_el(dsc, name) >= 0;
}

const void *el_value(const MDscEl *dsc, const char *name)
{
    short i = find_el(dsc, name);
    return i < 0 ? nullptr : dsc[i].value;
}

bool el_empty(const MDscEl *dsc, short index)
{
    if (!dsc || index < 0)
        return true;
    const MDscEl &e = dsc[index];
    if (!e.value)
        return true;
    if (e.type == KDT_VARCHAR_TYPE)
        return get_short_unaligned(e.value) <= 0;
    if (type_is_text(e.type))
        return static_cast<const char *>(e.value)[0] == '\0';
    // The integer types' markers read in place (IfEmpty's, without the call).
    switch (e.type) {
    case KDT_SHORT_TYPE:
    case KDT_TIME_TYPE:
        return unaligned_load<int16_t>(e.value) == KDT_EMPTY_SHORT;
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return unaligned_load<int32_t>(e.value) == KDT_EMPTY_LONG;
    default:
        return IfEmpty(e.type, e.value) != 0;
    }
}

bool set_own_number(MDscEl &el, short type, const void *value)
{
    if (type != el.type || value == nullptr || el.value == nullptr || el.value == value)
        return false;
    if ((el.type == KDT_SHORT_TYPE || el.type == KDT_DB_ID_TYPE) && el.length == 2) {
        const int16_t v = unaligned_load<int16_t>(value);
        if (v <= KDT_EMPTY_SHORT || (el.type == KDT_DB_ID_TYPE && v == kdt_empty_db_id))
            return false;
        unaligned_store<int16_t>(el.value, v);
        return true;
    }
    if ((el.type == KDT_OBJECT_ID_TYPE || el.type == KDT_LONG_TYPE) && el.length == 4) {
        const int32_t v = unaligned_load<int32_t>(value);
        if (v <= KDT_EMPTY_LONG || (el.type == KDT_OBJECT_ID_TYPE && v == kdt_empty_object_id))
            return false;
        unaligned_store<int32_t>(el.value, v);
        return true;
    }
    if (el.type == KDT_DATE_TYPE && el.length == 4) {
        // Every day number but the marker is a date of its own.
        const int32_t v = unaligned_load<int32_t>(value);
        if (v == KDT_EMPTY_DATE)
            return false;
        unaligned_store<int32_t>(el.value, v);
        return true;
    }
    return false;
}

long el_long(const MDscEl *dsc, const char *name, long dflt)
{
    return el_long_at(dsc, find_el(dsc, name), dflt);
}

long el_long_at(const MDscEl *dsc, short i, long dflt)
{
    if (i < 0 || el_empty(dsc, i))
        return dflt;
    const MDscEl &e = dsc[i];
    switch (e.type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return *static_cast<const int16_t *>(e.value);
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return *static_cast<const int32_t *>(e.value);
    case KDT_DOUBLE_TYPE:
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
        return static_cast<long>(*static_cast<const double *>(e.value));
    default:
        return dflt;
    }
}

std::string designation(const char *cls, const MDscEl *object)
{
    char *text = nullptr;
    Rc rc = ETRN_ObjectDesignation(cls, nullptr, nullptr, object, 0, &text);
    std::string out = rc == RC_OK && text ? trimmed(text) : "";
    std::free(text);
    return out;
}

Rc run_statement(short kind, const char *table, const MDscEl *where, const MDscEl *record)
{
    if (kind == SQL_KIND_INSERT)
        return run_kept_insert(table, where);
    if (kind == SQL_KIND_UPDATE)
        return run_kept_update(table, where, record);
    std::string text;
    SqldaOwner in;
    Rc rc = sql_create(kind, table, &text, &in.s, where, record, nullptr, 0);
    if (rc != RC_OK)
        return rc;
    return NoSelectTransaction(text.c_str(), in.s, 1, TRANS_END_CALLER);
}

Rc read_rows(short kind, const char *table, const MDscEl *where, const MDscEl *select_list, std::vector<MDscEl *> *rows)
{
    std::string text;
    SqldaOwner in;
    Rc rc = sql_create(kind, table, &text, &in.s, where, select_list, nullptr, 0);
    if (rc != RC_OK)
        return rc;
    SqlCursor *cur = nullptr;
    rc = SelectTransaction(text.c_str(), in.s, select_list, kReadKind, OPEN_FLEXIBLE, &cur);
    while (rc == RC_OK) {
        MDscEl *row = nullptr;
        rc = FetchDB(&row, cur);
        if (rc != RC_OK)
            break;
        MDscEl *copy = nullptr;
        rc = MDscCreateMDsc(&copy, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, select_list);
        if (rc == RC_OK)
            rc = MDscCopyValuesByOrder(copy, row, 0);
        if (rc != RC_OK) {
            if (copy)
                MDscFree(copy, 1);
            break;
        }
        rows->push_back(copy);
    }
    close_cursor(&cur);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

void free_rows(std::vector<MDscEl *> *rows)
{
    for (MDscEl *r : *rows)
        if (r)
            MDscFree(r, 1);
    rows->clear();
}

namespace {

// The identity element's value as ETRN_FindObjectID reads it through its
// typed copy, when the element holds a number of the copy's own type that
// the copy takes as it is (or no value, which leaves the copy's 0): false
// for any other, which the typed copy converts.
template <class Int>
bool identity_value_as_is(const MDscEl &el, short type, Int *out)
{
    *out = 0;
    if (el.value == nullptr)
        return true;
    if (el.type != type)
        return false;
    if (IfEmpty(type, el.value))
        return true;
    const Int v = unaligned_load<Int>(el.value);
    // The lowest value is no empty one and is out of the copy's range.
    if (v == std::numeric_limits<Int>::min())
        return false;
    *out = v;
    return true;
}

} // namespace

bool identity_of(const MDscEl *dsc, ObjectId *id)
{
    *id = ObjectId{0, 0};
    if (!dsc || find_el(dsc, "ZZ_ID") < 0)
        return false;
    short first = -1, second = -1;
    if (ETRN_FindObjectIDNo(dsc, &first, &second, nullptr) != RC_OK)
        return false;
    int32_t zz_id = 0;
    int16_t db_zz_id = 0;
    if (!identity_value_as_is(dsc[first], KDT_OBJECT_ID_TYPE, &zz_id) ||
        !identity_value_as_is(dsc[second], KDT_DB_ID_TYPE, &db_zz_id)) {
        if (ETRN_FindObjectID(dsc, id, nullptr) != RC_OK)
            return false;
        return id->ZZ_ID != 0;
    }
    id->ZZ_ID = zz_id;
    id->DB_ZZ_ID = db_zz_id;
    return id->ZZ_ID != 0;
}

bool same_identity_elements(const MDscEl *a, const MDscEl *b)
{
    for (const char *name : {"ZZ_ID", "DB_ZZ_ID"}) {
        short i = -1, j = -1;
        MDscFindValue(a, name, &i);
        MDscFindValue(b, name, &j);
        if (i < 0 || j < 0 || a[i].type != b[j].type || a[i].length != b[j].length || !a[i].value || !b[j].value ||
            a[i].type == KDT_VARCHAR_TYPE)
            return false;
        const bool same = type_is_text(a[i].type)
            ? std::strcmp(static_cast<const char *>(a[i].value), static_cast<const char *>(b[j].value)) == 0
            : std::memcmp(a[i].value, b[j].value, static_cast<size_t>(mdsc_value_capacity(a[i]))) == 0;
        if (!same)
            return false;
    }
    return true;
}

namespace {

// The identity pair as ETRN_MDscCreateObjID lays it out, kept to be copied;
// null when it could not be made (each descriptor is then made anew).
const MDscModel *identity_model()
{
    static const std::unique_ptr<MDscModel> model = [] {
        MDscEl *made = nullptr;
        if (ETRN_MDscCreateObjID(&made, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr) != RC_OK) {
            if (made)
                MDscFree(made, 1);
            return std::unique_ptr<MDscModel>();
        }
        return std::make_unique<MDscModel>(made);
    }();
    return model.get();
}

} // namespace

Rc identity_descr(MDscEl **out, const ObjectId &id)
{
    *out = nullptr;
    const MDscModel *model = identity_model();
    Rc rc = model != nullptr ? model->make(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr)
                             : ETRN_MDscCreateObjID(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, nullptr);
    if (rc == RC_OK)
        rc = MDscSetValueN(*out, 0, 0, &id.ZZ_ID);
    if (rc == RC_OK)
        rc = MDscSetValueN(*out, 1, 0, &id.DB_ZZ_ID);
    return rc;
}

Rc log_entry(const ObjectId &id, const char *cls, short operation)
{
    const char *user = GetCurrentUser();
    return FSQL_TransLogPut(&id, cls, operation, user ? user : "", TRANS_END_CALLER);
}

Rc setup_short(const char *name, short *value, const char *cls)
{
    int16_t v = KDT_EMPTY_SHORT;
    Rc rc = STUP_GetValue(name, &v, KDT_SHORT_TYPE, 2, cls);
    if (rc == RC_OK)
        *value = v;
    return rc;
}

namespace {
int g_savepoint_depth = 0; // nested operations under savepoints, for unique names
} // namespace

StoreTxn::StoreTxn(short end_mode) : end_mode_(end_mode), nested_(FSQL_GetTransState() == TRANS_CHANGES)
{
    const bool keep_mode = (end_mode_ & TRANS_END_NO_ROLLBACK) != 0 && (end_mode_ & TRANS_END_COMMIT) == 0;
    if (!nested_ || keep_mode)
        return;
    const std::string name = "vpdm_store_" + std::to_string(g_savepoint_depth + 1);
    // Without the savepoint the operation behaves as before: a failure in
    // mode 0 rolls back the caller's work with its own.
    if (FSQL_Savepoint(ESQL_SAVEPOINT_SET, name.c_str()) != RC_OK)
        return;
    savepoint_ = name;
    ++g_savepoint_depth;
}

StoreTxn::~StoreTxn()
{
    end_savepoint(false);
}

bool StoreTxn::end_savepoint(bool rollback)
{
    if (savepoint_.empty())
        return false;
    const std::string name = std::move(savepoint_);
    savepoint_.clear();
    --g_savepoint_depth;
    // A lock or deadlock has rolled everything back already, the savepoint with it.
    if (FSQL_GetTransState() != TRANS_CHANGES)
        return false;
    if (rollback && FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, name.c_str()) != RC_OK)
        return false;
    return FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, name.c_str()) == RC_OK || rollback;
}

Rc StoreTxn::finish(Rc result, const char *failure_note, std::initializer_list<Rc> ok_results)
{
    bool ok = result == RC_OK;
    for (Rc r : ok_results)
        ok = ok || result == r;
    const bool commit_mode = (end_mode_ & TRANS_END_COMMIT) != 0;
    const bool keep_mode = (end_mode_ & TRANS_END_NO_ROLLBACK) != 0;
    if (ok) {
        end_savepoint(false);
        if (commit_mode && !nested_) {
            Rc c = trans_commit();
            if (c != RC_OK)
                return c;
        }
        return result;
    }
    // Inside the caller's pending work: only the operation's own work is
    // undone when its savepoint holds; the caller ends the transaction.
    const bool undone = end_savepoint(true);
    if (commit_mode && nested_)
        return result; // modes 1 and 3
    if (keep_mode && !commit_mode)
        return result; // mode 2
    // Rolled back first, shown after: a message that waits for its reader
    // must not hold the locks of a failed transaction.
    if (!undone)
        rollback_after_failure();
    if (!keep_mode && failure_note)
        display_notification(failure_note, kNoteArea);
    return result;
}

} // namespace store

Rc (*store_auth_check)(const char *, short, short, const MDscEl *, short) = ECOM_AUTH_ObjChk;

Rc store_authorised(const char *cls, short action, short new_object, const MDscEl *object)
{
    if (!store_auth_check)
        return RC_OK;
    Rc rc = store_auth_check(cls, action, new_object, object, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
