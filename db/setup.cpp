// db/setup.cpp - the setup-value store (see db/setup.h).
//
// Store states: absent -> loaded (first use) -> changed in memory ->
// absent again (STUP_Free). While every value holds for all classes the
// store is one descriptor ("*") and a class argument is ignored; the first
// class value turns it into one descriptor per class, "*" first, and from
// then on look-ups fall back from the class to "*" while deletes touch only
// the class's own descriptor.
#include "db/setup.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/from_db.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/session.h"

namespace {

struct ClassValues {
    std::string cls;
    MDscEl *values = nullptr;
};

struct Store {
    bool present = false;
    bool per_class = false;           // one descriptor per class
    std::vector<ClassValues> classes; // "*" first
};

Store g_store;

// Moves with every change of the store: a load, a value set or deleted, a
// value handed out by address, the store freed. An answer kept with the
// number it was read at holds while the number stands.
uint64_t g_generation = 0;

std::string key_of(const char *text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string rtrim_of(const char *text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

std::string class_of(const char *cls)
{
    std::string k = key_of(cls);
    return k.empty() ? "*" : k;
}

[[nodiscard]] short find_element(const MDscEl *d, const std::string &name)
{
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        if (name == d[i].name)
            return i;
    return -1;
}

ClassValues *class_entry(const std::string &cls)
{
    for (ClassValues &c : g_store.classes)
        if (c.cls == cls)
            return &c;
    return nullptr;
}

void make_present()
{
    if (g_store.present)
        return;
    ++g_generation;
    g_store.present = true;
    g_store.per_class = false;
    g_store.classes.clear();
    g_store.classes.push_back({"*", nullptr});
}

// The value into a class descriptor: appended (copied), or converted into
// the element of that name, which keeps its own type and length.
[[nodiscard]] Rc put(MDscEl **values, const std::string &name, const MDscEl &el)
{
    short i = find_element(*values, name);
    if (i < 0)
        return MDscAddEl(values, 1, name.c_str(), el.type, el.length, 0, el.value);
    if (el.value == nullptr)
        return MDscFreeValueN(*values, i);
    return MDscSetValueTypeN(*values, i, el.type, 0, el.value);
}

[[nodiscard]] Rc insert(const MDscEl &el, const char *cls)
{
    TraceScope trace("STUP_Insert");
    ++g_generation;
    if (!g_store.present || g_store.classes.empty())
        return mess_report("S-0208-COMM-INVPARAM", "setup", 1, "STUP_Insert");
    std::string name = key_of(el.name);
    std::string k = class_of(cls);
    if (!g_store.per_class && k != "*") {
        // STUP_ObjReorg: the general values become the "*" entry of a per-class store.
        g_store.per_class = true;
    }
    if (!g_store.per_class)
        return put(&g_store.classes[0].values, name, el);
    ClassValues *entry = class_entry(k);
    if (entry == nullptr) {
        g_store.classes.push_back({k, nullptr});
        entry = &g_store.classes.back();
    }
    return put(&entry->values, name, el);
}

const MDscEl *find(const char *name, const char *cls)
{
    TraceScope trace("STUP_Find");
    std::string n = key_of(name);
    if (!g_store.per_class) {
        const MDscEl *d = g_store.classes.empty() ? nullptr : g_store.classes[0].values;
        short i = find_element(d, n);
        return i >= 0 ? &d[i] : nullptr;
    }
    std::string k = class_of(cls);
    if (ClassValues *entry = class_entry(k)) {
        short i = find_element(entry->values, n);
        if (i >= 0)
            return &entry->values[i];
    }
    if (k == "*")
        return nullptr;
    ClassValues *general = class_entry("*");
    short i = general != nullptr ? find_element(general->values, n) : -1;
    return i >= 0 ? &general->values[i] : nullptr;
}

// Loads the values on first use: RC_OK when there are values to use (a load
// that failed part of the way keeps what it stored), else the load's failure.
[[nodiscard]] Rc ensure_loaded()
{
    if (g_store.present)
        return RC_OK;
    const Rc rc = STUP_LoadValues();
    return g_store.present ? RC_OK : rc;
}

// The element of a name, once the values are loaded: RC_OK with it, the
// load's failure, or RC_NOT_FOUND.
[[nodiscard]] Rc loaded_element(const char *name, const char *cls, const MDscEl *&el)
{
    if (const Rc rc = ensure_loaded(); rc != RC_OK)
        return rc;
    el = find(name, cls);
    return el != nullptr ? RC_OK : RC_NOT_FOUND;
}

// One try of the load: a setup table with the values of its key columns.
// A try of a group that stores rows ends its group: BASE_CONFIG and
// PROJ_CONFIG are tried from the most to the least particular key.
struct LoadTry {
    const char *table;
    std::vector<const char *> columns;
    std::vector<std::string> keys;
    int group;
};

constexpr const char *kValueColumns[] = {"PREF_NAME", "PREF_VALUE", "CLASS_ID"};
// Three CHAR(32) columns: the fetched record holds them as texts of 33 bytes each.
constexpr int kCol = 33;

// The key's conditions of a try, its values appended to the bound ones.
std::string try_where(const LoadTry &t, std::vector<QueryDescrEl> &values)
{
    std::string text;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        QueryDescrEl v{};
        sql_list_name(v, t.table, t.columns[i]);
        v.value = const_cast<char *>(t.keys[i].c_str());
        values.push_back(v);
        text += std::string(i == 0 ? " WHERE " : " AND ") + t.columns[i] + "=&" + std::to_string(values.size());
    }
    return text;
}

// Stores one fetched row of a try; *stored is false for a row without a name.
[[nodiscard]] Rc store_row(const char *record, bool *stored)
{
    *stored = false;
    std::string name = key_of(std::string(record, kCol).c_str());
    if (name.empty())
        return RC_OK;
    std::string value = std::string(record + kCol, kCol).c_str();
    str_rtrim(value);
    std::string cls = key_of(std::string(record + 2 * kCol, kCol).c_str());
    // The value in a buffer of its column's full width, so a copy never reads past it.
    value.resize(kCol, '\0');
    MDscEl el{};
    el.name = const_cast<char *>(name.c_str());
    el.type = KDT_STR_TYPE;
    el.length = kCol - 1;
    el.value = value.data();
    if (const Rc rc = insert(el, cls.c_str()); rc != RC_OK)
        return rc;
    *stored = true;
    return RC_OK;
}

// Runs one try of a setup table; *rows gets the number of rows stored.
[[nodiscard]] Rc load_try(const LoadTry &t, int *rows)
{
    *rows = 0;
    std::vector<QueryDescrEl> values;
    values.reserve(t.columns.size() + 1);
    std::string text = std::string("SELECT PREF_NAME, PREF_VALUE, CLASS_ID FROM ") + t.table + try_where(t, values);
    values.push_back(QueryDescrEl{});
    text += " ORDER BY ZZ_ID";
    SelListEl sel[4] = {};
    for (int i = 0; i < 3; ++i)
        sql_list_name(sel[i], t.table, kValueColumns[i]);
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_flexible(text.c_str(), sel, values.data(), 17, &cursor);
    if (rc != RC_OK)
        return rc;
    if (FSQL_CursorRecordLength(cursor) != 3 * kCol) {
        close_cursor(&cursor);
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "STUP_LoadValues");
    }
    char record[3 * kCol + 1] = {};
    while ((rc = exec_fetch(record, sizeof record - 1, cursor)) == RC_OK) {
        bool stored = false;
        if ((rc = store_row(record, &stored)) != RC_OK)
            break;
        *rows += stored ? 1 : 0;
    }
    close_cursor(&cursor);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// A described table's column by its name (trailing blanks cut, any case).
const EsqlVar *described_column(const SQLDA *d, const char *name)
{
    for (int i = 0; i < d->sqld; ++i)
        if (d->sqlvar[i].sqlname != nullptr && str_uppered(str_rtrimmed(d->sqlvar[i].sqlname)) == name)
            return &d->sqlvar[i];
    return nullptr;
}

// Whether one select can read every try as the tries one by one would: each
// table there with its key, value and ZZ_ID columns, the value columns of
// the same type and width as the first table's. Otherwise the tries run one
// by one, each meeting (and reporting) what it lacks where it would.
bool one_select_fits(const std::vector<LoadTry> &tries)
{
    const SQLDA *first = nullptr;
    for (const LoadTry &t : tries) {
        if (FSQL_TableExists(t.table) != RC_OK)
            return false;
        const SQLDA *d = FSQL_GetDescription(t.table);
        if (d == nullptr)
            return false;
        for (const char *c : t.columns)
            if (described_column(d, c) == nullptr)
                return false;
        if (described_column(d, "ZZ_ID") == nullptr)
            return false;
        for (const char *c : kValueColumns) {
            const EsqlVar *v = described_column(d, c);
            const EsqlVar *w = first != nullptr ? described_column(first, c) : v;
            if (v == nullptr || w == nullptr || w->sqltype != v->sqltype || w->sqllen != v->sqllen)
                return false;
        }
        if (first == nullptr)
            first = d;
    }
    return true;
}

// Every try read by one select, its rows in the order of the tries and by
// ZZ_ID within each, and stored as the tries one by one would store them:
// the rows of a try whose group an earlier try ended are passed over.
// The one select of every try, its values (ended by an empty element)
// pointing into the tries' keys.
std::string one_select_text(const std::vector<LoadTry> &tries, std::vector<QueryDescrEl> &values)
{
    std::string text;
    for (size_t i = 0; i < tries.size(); ++i)
        text += std::string(i == 0 ? "" : " UNION ALL ") + "SELECT PREF_NAME, PREF_VALUE, CLASS_ID, ZZ_ID, " +
            std::to_string(i + 1) + " FROM " + tries[i].table + try_where(tries[i], values);
    text += " ORDER BY 5, 4";
    values.push_back(QueryDescrEl{});
    return text;
}

[[nodiscard]] Rc load_in_one(const std::vector<LoadTry> &tries)
{
    std::vector<QueryDescrEl> values;
    const std::string text = one_select_text(tries, values);
    SelListEl sel[6] = {};
    for (int i = 0; i < 3; ++i)
        sql_list_name(sel[i], tries[0].table, kValueColumns[i]);
    sql_list_name(sel[3], FSQL_CONST_NAME, "I4");
    sql_list_name(sel[4], FSQL_CONST_NAME, "I4");
    // The texts, then ZZ_ID and the try's number as aligned 4-byte integers.
    constexpr int kId = (3 * kCol + 3) / 4 * 4;
    constexpr int kTry = kId + 4;
    constexpr int kRecord = kTry + 4;
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_flexible(text.c_str(), sel, values.data(), 17, &cursor);
    if (rc != RC_OK)
        return rc;
    if (FSQL_CursorRecordLength(cursor) != kRecord) {
        close_cursor(&cursor);
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "STUP_LoadValues");
    }
    std::vector<int> ended(tries.size(), -1); // per group, the try that ended it
    char record[kRecord + 1] = {};
    while ((rc = exec_fetch(record, kRecord, cursor)) == RC_OK) {
        int32_t number = 0;
        std::memcpy(&number, record + kTry, sizeof number);
        if (number < 1 || static_cast<size_t>(number) > tries.size()) {
            rc = mess_report("S-0249-COMM-PROGRAM_ERROR", "STUP_LoadValues");
            break;
        }
        const size_t at = static_cast<size_t>(number - 1);
        int &end = ended[static_cast<size_t>(tries[at].group)];
        if (end >= 0 && static_cast<size_t>(end) != at)
            continue;
        bool stored = false;
        if ((rc = store_row(record, &stored)) != RC_OK)
            break;
        if (stored)
            end = static_cast<int>(at);
    }
    close_cursor(&cursor);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

[[nodiscard]] Rc hook_value(const char *name, void *result, short type, short length, const char *cls)
{
    return STUP_GetValue(name, result, type, length, cls);
}

// The SQL layer asks for one Short per row it logs; the answer last given is
// given again while the store is unchanged. Only answers that reported
// nothing are kept.
struct KeptShort {
    bool held = false;
    uint64_t generation = 0;
    std::string name;
    Rc rc = RC_OK;
    short value = 0;
};

KeptShort g_kept_short;

[[nodiscard]] Rc hook_short(const char *name, short *value)
{
    KeptShort &k = g_kept_short;
    if (k.held && k.generation == g_generation && g_store.present && name != nullptr && k.name == name) {
        if (k.rc == RC_OK)
            *value = k.value;
        return k.rc;
    }
    Rc rc = STUP_GetValue(name, value, KDT_SHORT_TYPE, 2, nullptr);
    k.held = false;
    if (name != nullptr && g_store.present && (rc == RC_OK || rc == RC_NOT_FOUND)) {
        k.held = true;
        k.generation = g_generation;
        k.name = name;
        k.rc = rc;
        k.value = rc == RC_OK ? *value : 0;
    }
    return rc;
}

} // namespace

void STUP_InstallHooks()
{
    from_db_setup_value = hook_value;
    fsql_setup_short = hook_short;
}

namespace {

// The tries of a load for the current user and project, from the most to the
// least particular.
std::vector<LoadTry> load_tries_for(const char *user, bool no_rights)
{
    const char *project = GetCurrentProject();
    std::string p = rtrim_of(project);
    if (p.empty())
        p = "*";
    std::string u = rtrim_of(user);

    std::vector<LoadTry> tries;
    auto base = [&](const std::string &proj, const std::string &user) {
        tries.push_back({"BASE_CONFIG", {"PROJECT_ID", "USER_NAME"}, {proj, user}, 0});
    };
    if (no_rights) {
        base("*", "*");
    } else {
        base(p, u);
        if (p != "*")
            base("*", u);
        base(p, "*");
        if (p != "*")
            base("*", "*");
    }
    for (const std::string &key : no_rights || p == "*" ? std::vector<std::string>{"*"}
                                                        : std::vector<std::string>{p, "*"})
        tries.push_back({"PROJ_CONFIG", {"PROJECT_ID"}, {key}, 1});
    tries.push_back({"SYS_CONFIG", {}, {}, 2});
    tries.push_back({"CBOM_CONFIG", {}, {}, 3});
    return tries;
}

std::vector<LoadTry> load_tries()
{
    const int16_t *type = GetCurrentUserType();
    return load_tries_for(GetCurrentUser(), type == nullptr || *type == -1);
}

// The load's one select for these tries, when it fits and its tables are
// described already: a table described here would be a round trip of its
// own, ahead of the load that may never come.
void with_load_select(const std::vector<LoadTry> &tries,
                      const std::function<void(const std::vector<FsqlReadAheadSelect> &)> &use)
{
    std::vector<FsqlReadAheadSelect> selects;
    std::vector<QueryDescrEl> values;
    bool described = true;
    short type = 0, length = 0;
    for (const LoadTry &t : tries)
        described = described && fsql_described_column_type(t.table, "ZZ_ID", &type, &length);
    if (described && one_select_fits(tries)) {
        std::string text = one_select_text(tries, values);
        selects.push_back({std::move(text), values.data()});
    }
    use(selects);
}

} // namespace

void STUP_WithLoadSelect(const std::function<void(const std::vector<FsqlReadAheadSelect> &)> &use)
{
    const int16_t *type = GetCurrentUserType();
    STUP_WithLoadSelectFor(GetCurrentUser(), type != nullptr && *type != -1, use);
}

void STUP_WithLoadSelectFor(const char *user, bool rights,
                            const std::function<void(const std::vector<FsqlReadAheadSelect> &)> &use)
{
    if (g_store.present) {
        use({});
        return;
    }
    with_load_select(load_tries_for(user, !rights), use);
}

Rc STUP_LoadValues()
{
    TraceScope trace("STUP_LoadValues");
    make_present();
    const std::vector<LoadTry> tries = load_tries();
    if (one_select_fits(tries))
        return load_in_one(tries);
    // The tries one by one, each group up to its first try that stores rows.
    int ended = -1;
    for (const LoadTry &t : tries) {
        if (t.group == ended)
            continue;
        int rows = 0;
        if (const Rc rc = load_try(t, &rows); rc != RC_OK)
            return rc;
        if (rows > 0)
            ended = t.group;
    }
    return RC_OK;
}

Rc STUP_GetValue(const char *name, void *result, short type, short length, const char *cls)
{
    TraceScope trace("STUP_GetValue");
    const MDscEl *el = nullptr;
    if (const Rc rc = loaded_element(name, cls, el); rc != RC_OK)
        return rc;
    if (el->value == nullptr) {
        ValueSetEmpty(type, result);
        return RC_OK;
    }
    short status = 0;
    const Rc rc = FBAS_Conv_Value(el->value, el->type, el->length, static_cast<short>(mdsc_precision(*el)), result,
                                  type, length, &status);
    if (rc != RC_OK)
        mess_report("E-0107-COMM-IMPOSSIBLE_CONVERSION", "Setup", 1, key_of(name).c_str());
    return rc;
}

Rc STUP_GetMDsc(const char *name, MDscEl *element, const char *cls)
{
    TraceScope trace("STUP_GetMDsc");
    const MDscEl *el = nullptr;
    if (const Rc rc = loaded_element(name, cls, el); rc != RC_OK)
        return rc;
    // The caller gets the value's address and may write through it.
    ++g_generation;
    *element = *el;
    return RC_OK;
}

Rc STUP_SetValue(const char *name, const void *value, short type, short length, const char *cls)
{
    TraceScope trace("STUP_SetValue");
    std::string n = key_of(name);
    MDscEl el[2] = {};
    el[0].name = const_cast<char *>(n.c_str());
    el[0].type = static_cast<int8_t>(type);
    el[0].length = length;
    el[0].value = const_cast<void *>(value);
    return STUP_SetValueMDsc(el, cls);
}

Rc STUP_SetValueMDsc(const MDscEl *dsc, const char *cls)
{
    TraceScope trace("STUP_SetValueMDsc");
    if (dsc == nullptr || dsc[0].name == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", "setup", 1, "STUP_SetValueMDsc");
    if (const Rc rc = ensure_loaded(); rc != RC_OK)
        return rc;
    return insert(dsc[0], cls);
}

Rc STUP_DelValue(const char *name, const char *cls)
{
    TraceScope trace("STUP_Delete");
    ++g_generation;
    if (const Rc rc = ensure_loaded(); rc != RC_OK)
        return rc;
    std::string n = key_of(name);
    ClassValues *entry = g_store.per_class ? class_entry(class_of(cls)) : &g_store.classes[0];
    if (entry == nullptr || find_element(entry->values, n) < 0)
        return RC_NOT_FOUND;
    const char *names[] = {n.c_str()};
    return MDscDeleteEl(entry->values, names, 1);
}

uint64_t STUP_ChangeCount()
{
    return g_generation;
}

void STUP_Free()
{
    TraceScope trace("STUP_Free");
    ++g_generation;
    for (ClassValues &c : g_store.classes)
        MDscFree(c.values, 1);
    g_store = Store{};
    UDTP_FreeDfltTemplate();
}
