// catalogue.cpp - class catalogue, identifiers, keys, hierarchy and references.
//
// Buffer states (the count of each buffer):
//   0   not loaded: the next lookup that needs it loads it;
//   -1  loaded from an empty table: not read again until free_buffers;
//   n   n rows, ordered as the load's ORDER BY gives them.
// A failed load leaves the count at 0, so the next lookup tries again.
//
// Invariants the lookups rely on:
//   (1) the catalogue is ordered by CLASS_ID, ids stored upper-cased;
//   (2) identifiers are ordered by IDENTIFIER_ID; a lookup by number searches
//       for the number, so gaps left by dropped classes do no harm;
//   (3) keys are ordered by IDENTIFIER_ID, then SEQU_NO;
//   (4) the class-to-identifier index is ordered by class; within a class its
//       own identifiers come first, then its parents', depth first.
// The hierarchy is data, not a tree we can trust: every walk keeps the path
// it is on, and a class met again on that path is reported once as a cycle
// ("S-0440-TRANS-METADATA_CYCLE") and not followed.
#include "meta/catalogue/catalogue.h"

#include "core/from_meta.h"
#include "core/result.h"
#include "db/from_meta.h"
#include "db/fsql_sqlda.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/udtp.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The rule caches of the method engine (meta/methods/meth_auth.h).
void METH_AUTH_FreeAll();

namespace {

template <class Row>
struct Buffer {
    std::vector<Row> rows;
    int16_t count = 0;
    void clear()
    {
        rows.clear();
        rows.shrink_to_fit();
        count = 0;
    }
};

Buffer<ClassCtlgRec> g_classes;
Buffer<IdentRec> g_idents;
Buffer<KeyInIdRec> g_keys;
Buffer<ClassHrcRec> g_hrc;
Buffer<ClassIdentRec> g_classIdent;
Buffer<ClassRefRec> g_refs;
// Loads table into buf: every row tidied, then put in the order less gives
// (a null less keeps the load's order). A table that must be there fails
// with whatever the load gives; an absent optional one leaves the count the
// load gave and answers absent.
template <class Row, class Tidy, class Less>
Rc load_buffer(Buffer<Row> &buf, const char *table, const char *order, Rc absent, Tidy tidy, Less less,
               bool required = true)
{
    std::vector<Row> rows;
    int16_t count = 0;
    const Rc rc = meta_load_rows(table, order, {}, rows, count, required);
    if (rc == RC_NOT_FOUND && !required) {
        buf.count = count;
        return absent;
    }
    if (rc != RC_OK)
        return rc;
    for (Row &r : rows)
        tidy(r);
    if constexpr (!std::is_null_pointer_v<Less>)
        std::stable_sort(rows.begin(), rows.end(), less);
    buf.rows = std::move(rows);
    buf.count = count;
    return RC_OK;
}

// Loads buf on first need: RC_OK when it holds rows, RC_NOT_FOUND when its
// table was empty, or what the load gave.
template <class Row>
Rc buffer_ready(const Buffer<Row> &buf, Rc (*load)())
{
    if (buf.count == 0) {
        const Rc rc = load();
        if (rc != RC_OK)
            return rc;
    }
    return buf.count > 0 ? RC_OK : RC_NOT_FOUND;
}

// The run of the ordered rows whose key (key_of) is key: its first row and
// its length, or RC_NOT_FOUND.
template <class Row, class Key, class KeyOf>
Rc give_run(std::vector<Row> &rows, const Key &key, KeyOf key_of, Row **first, int16_t *count)
{
    const auto begin = std::lower_bound(rows.begin(), rows.end(), key,
                                        [&](const Row &r, const Key &k) { return std::invoke(key_of, r) < k; });
    const auto end = std::upper_bound(begin, rows.end(), key,
                                      [&](const Key &k, const Row &r) { return k < std::invoke(key_of, r); });
    if (begin == end)
        return RC_NOT_FOUND;
    if (first)
        *first = &*begin;
    if (count)
        *count = static_cast<int16_t>(end - begin);
    return RC_OK;
}

// Cycles already reported, so a bad row set is reported once per load.
std::set<std::string> g_cyclesReported;

// The core asks for user-defined type values through hooks; they are set as
// soon as the catalogue is linked in (the SQL layer always links it).
const bool g_coreHooks = [] {
    from_meta_udt_by_id = UDTP_GetMDscById;
    from_meta_udt_free_owner = UDTP_FrameFree;
    return true;
}();

constexpr const char *kDynSql = "Dynamic_SQL";
// The orders the buffers are loaded in.
constexpr const char *kClassesOrder = "ORDER BY CLASS_ID";
constexpr const char *kIdentsOrder = "ORDER BY IDENTIFIER_ID";
constexpr const char *kKeysOrder = "ORDER BY IDENTIFIER_ID, SEQU_NO";
constexpr const char *kHrcOrder = "ORDER BY PARENT_CLASS_ID";
constexpr const char *kBufFunc = "Buffer_Functions";

void report_cycle(const char *table, const std::string &name)
{
    if (g_cyclesReported.insert(std::string(table) + "/" + name).second)
        mess_report("S-0440-TRANS-METADATA_CYCLE", kDynSql, 2, table, name.c_str());
}

bool ensure_catalogue(Rc &rc)
{
    if (g_classes.count == -1) {
        rc = RC_NOT_FOUND;
        return false;
    }
    if (g_classes.count == 0) {
        rc = create_class_catalogue_buf();
        if (rc != RC_OK)
            return false;
    }
    return true;
}

bool ensure_hierarchy(Rc &rc)
{
    if (g_hrc.count == 0) {
        rc = create_parson_buf();
        if (rc != RC_OK)
            return false;
    }
    return true;
}

// The rows of the hierarchy as a span (empty when the table was empty).
std::size_t hrc_rows()
{
    return g_hrc.count > 0 ? g_hrc.rows.size() : 0;
}

const ClassCtlgRec *find_class(const char *key)
{
    if (g_classes.count <= 0)
        return nullptr;
    auto it = std::lower_bound(g_classes.rows.begin(), g_classes.rows.end(), key,
                               [](const ClassCtlgRec &r, const char *k) { return std::strcmp(r.CLASS_ID, k) < 0; });
    if (it == g_classes.rows.end() || std::strcmp(it->CLASS_ID, key) != 0)
        return nullptr;
    return &*it;
}

// Collects the identifiers of classToMatch for owner, then those of its
// parents, depth first. path holds the classes of the walk.
void fill_buf_id(const char *classToMatch, const char *owner, std::vector<ClassIdentRec> &out,
                 std::vector<std::string> &path)
{
    if (g_idents.count > 0)
        for (const IdentRec &id : g_idents.rows)
            if (std::strcmp(id.CLASS_ID, classToMatch) == 0) {
                ClassIdentRec rec{};
                mcat::copy(rec.CLASS_ID, sizeof rec.CLASS_ID, owner);
                rec.IDENTIFIER_ID = id.IDENTIFIER_ID;
                out.push_back(rec);
            }
    path.emplace_back(classToMatch);
    for (std::size_t i = 0; i < hrc_rows(); ++i) {
        const ClassHrcRec &row = g_hrc.rows[i];
        if (std::strcmp(row.SON_CLASS_ID, classToMatch) != 0)
            continue;
        if (std::find(path.begin(), path.end(), row.PARENT_CLASS_ID) != path.end()) {
            report_cycle("ZZ_CLASS_HRC", row.PARENT_CLASS_ID);
            continue;
        }
        fill_buf_id(row.PARENT_CLASS_ID, owner, out, path);
    }
    path.pop_back();
}

void fill_class_hierarchy(const char *classId, std::vector<std::string> &out, bool recursive, bool upward,
                          std::vector<std::string> &path)
{
    path.emplace_back(classId);
    for (std::size_t i = 0; i < hrc_rows(); ++i) {
        const ClassHrcRec &row = g_hrc.rows[i];
        const char *from = upward ? row.SON_CLASS_ID : row.PARENT_CLASS_ID;
        const char *to = upward ? row.PARENT_CLASS_ID : row.SON_CLASS_ID;
        if (std::strcmp(from, classId) != 0)
            continue;
        if (std::find(path.begin(), path.end(), to) != path.end()) {
            report_cycle("ZZ_CLASS_HRC", to);
            continue;
        }
        out.emplace_back(to);
        if (recursive)
            fill_class_hierarchy(to, out, recursive, upward, path);
    }
    path.pop_back();
}

bool sub_class_walk(const char *classId, const char *ancestor, std::vector<std::string> &path)
{
    path.emplace_back(classId);
    bool found = false;
    for (std::size_t i = 0; i < hrc_rows() && !found; ++i) {
        const ClassHrcRec &row = g_hrc.rows[i];
        if (std::strcmp(row.SON_CLASS_ID, classId) != 0)
            continue;
        if (std::strcmp(row.PARENT_CLASS_ID, ancestor) == 0) {
            found = true;
        } else if (std::find(path.begin(), path.end(), row.PARENT_CLASS_ID) != path.end()) {
            report_cycle("ZZ_CLASS_HRC", row.PARENT_CLASS_ID);
        } else {
            found = sub_class_walk(row.PARENT_CLASS_ID, ancestor, path);
        }
    }
    path.pop_back();
    return found;
}

} // namespace

void meta_class_key(const char *classId, char key[33])
{
    mcat::key_of(classId, key);
}

Rc meta_class_cache_entry(int type, const char *classId, char key[33], void **entry)
{
    meta_class_key(classId, key);
    mcat::squeeze(key);
    *entry = nullptr;
    return RsrcGetAccess(static_cast<short>(type), key, nullptr, entry);
}

namespace {

// The select of the class references: every attribute that refers to
// another class, by class and reference group.
const MetaSelect &references_select()
{
    static const MetaSelect select{
        "ZZ_CLASS_ATTR",
        {"CLASS_ID", "ATTR_NAME", "CLASS_REFERENCE", "ATTR_REFERENCE", "ATTR_REF_GROUP", "ATTR_REF_TYPE"},
        "WHERE CLASS_REFERENCE <> &1 ORDER BY CLASS_ID, ATTR_REF_GROUP"};
    return select;
}

constexpr char kNoReference[2] = " ";

} // namespace

Rc meta_read_references()
{
    const Rc rc = buffer_ready(g_refs, load_reference_classes);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

void meta_read_catalogue_ahead(const std::vector<std::string> &classes, bool references)
{
    MetaClassStructuresRead structures;
    std::vector<MetaTableLoad> loads;
    if (g_classes.count == 0)
        loads.push_back({"ZZ_CLASS_CTLG", kClassesOrder});
    if (g_idents.count == 0)
        loads.push_back({"ZZ_IDENTIFIERS", kIdentsOrder});
    if (g_hrc.count == 0)
        loads.push_back({"ZZ_CLASS_HRC", kHrcOrder});
    if (g_keys.count == 0)
        loads.push_back({"ZZ_KEYS_IN_ID", kKeysOrder});
    if (!classes.empty() && !meta_local_mode() && meta_class_structures_read(classes, structures) == RC_OK &&
        !structures.entries.empty())
        loads.push_back({"ZZ_CLASS_ATTR", structures.tail.c_str(), structures.params});
    if (references && g_refs.count == 0 && !meta_local_mode())
        loads.push_back({"ZZ_CLASS_ATTR", nullptr, {{"ZZ_CLASS_ATTR", "CLASS_REFERENCE", kNoReference}},
                         &references_select()});
    meta_read_ahead(loads);
}

Rc create_class_catalogue_buf()
{
    if (!meta_local_mode()) {
        const Rc exists = meta_table_exists("ZZ_CLASS_CTLG");
        if (exists == RC_NOT_FOUND) {
            g_classes.count = -1;
            return RC_NOT_FOUND;
        }
        if (exists != RC_OK)
            return exists;
    }
    // The lookups search by halving: keep the order whatever the source's collation.
    return load_buffer(
        g_classes, "ZZ_CLASS_CTLG", kClassesOrder, RC_NOT_FOUND,
        [](ClassCtlgRec &r) {
            mcat::key(r.CLASS_ID);
            mcat::rtrim(r.CLASS_NAME);
            if (r.CLASS_NAME[0] == '\0')
                std::memcpy(r.CLASS_NAME, r.CLASS_ID, sizeof r.CLASS_NAME);
        },
        [](const ClassCtlgRec &a, const ClassCtlgRec &b) { return std::strcmp(a.CLASS_ID, b.CLASS_ID) < 0; });
}

Rc create_identifiers_buf()
{
    return load_buffer(
        g_idents, "ZZ_IDENTIFIERS", kIdentsOrder, RC_NOT_FOUND,
        [](IdentRec &r) {
            mcat::key(r.CLASS_ID);
            mcat::rtrim(r.INDEX_TABLE);
        },
        [](const IdentRec &a, const IdentRec &b) { return a.IDENTIFIER_ID < b.IDENTIFIER_ID; }, false);
}

Rc create_keys_in_id_buf()
{
    return load_buffer(
        g_keys, "ZZ_KEYS_IN_ID", kKeysOrder, RC_NOT_FOUND,
        [](KeyInIdRec &r) { mcat::key(r.ATTR_NAME); },
        [](const KeyInIdRec &a, const KeyInIdRec &b) {
            return a.IDENTIFIER_ID != b.IDENTIFIER_ID ? a.IDENTIFIER_ID < b.IDENTIFIER_ID : a.SEQU_NO < b.SEQU_NO;
        });
}

Rc create_parson_buf()
{
    g_cyclesReported.clear();
    return load_buffer(
        g_hrc, "ZZ_CLASS_HRC", kHrcOrder, RC_OK,
        [](ClassHrcRec &r) {
            mcat::key(r.PARENT_CLASS_ID);
            mcat::key(r.SON_CLASS_ID);
        },
        nullptr, false);
}

Rc create_class_ident_buf()
{
    Rc rc = RC_OK;
    if (!ensure_catalogue(rc))
        return rc;
    if (g_idents.count == 0) {
        rc = create_identifiers_buf();
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    if (g_hrc.count == 0 && !ensure_hierarchy(rc))
        return rc;
    std::vector<ClassIdentRec> index;
    std::vector<std::string> path;
    for (const ClassCtlgRec &c : g_classes.rows)
        fill_buf_id(c.CLASS_ID, c.CLASS_ID, index, path);
    g_classIdent.count = index.empty() ? -1 : static_cast<int16_t>(index.size());
    g_classIdent.rows = std::move(index);
    return RC_OK;
}

Rc meta_catalogue_ready()
{
    Rc rc = RC_OK;
    return ensure_catalogue(rc) ? RC_OK : rc;
}

Rc get_class(const char *classId, ClassCtlgRec **rec)
{
    Rc rc = RC_OK;
    if (!ensure_catalogue(rc))
        return rc;
    char key[33];
    meta_class_key(classId, key);
    const ClassCtlgRec *found = find_class(key);
    if (!found)
        return RC_NOT_FOUND;
    if (rec)
        *rec = const_cast<ClassCtlgRec *>(found);
    return RC_OK;
}

ClassCtlgRec **get_class_list()
{
    Rc rc = RC_OK;
    if (!ensure_catalogue(rc) && rc != RC_NOT_FOUND)
        return nullptr;
    const std::size_t n = g_classes.count > 0 ? g_classes.rows.size() : 0;
    auto **list = new ClassCtlgRec *[n + 1];
    for (std::size_t i = 0; i < n; ++i)
        list[i] = &g_classes.rows[i];
    list[n] = nullptr;
    return list;
}

Rc get_identifiers(const char *classId, ClassIdentRec **first, int16_t *count)
{
    if (count)
        *count = 0;
    const Rc rc = buffer_ready(g_classIdent, create_class_ident_buf);
    if (rc != RC_OK)
        return rc;
    char key[33];
    meta_class_key(classId, key);
    return give_run(g_classIdent.rows, std::string_view(key),
                    [](const ClassIdentRec &r) { return std::string_view(r.CLASS_ID); }, first, count);
}

Rc get_ident(int identId, IdentRec **rec)
{
    const Rc rc = buffer_ready(g_idents, create_identifiers_buf);
    if (rc != RC_OK)
        return rc;
    if (identId < 1)
        return RC_NOT_FOUND;
    return give_run(g_idents.rows, identId, &IdentRec::IDENTIFIER_ID, rec, nullptr);
}

Rc get_main_ident(const char *classId, IdentRec **rec)
{
    ClassIdentRec *first = nullptr;
    int16_t count = 0;
    const Rc rc = get_identifiers(classId, &first, &count);
    if (rc != RC_OK)
        return rc;
    return get_ident(first->IDENTIFIER_ID, rec);
}

Rc get_keys_in_id(int identId, KeyInIdRec **first, int16_t *count)
{
    if (count)
        *count = 0;
    const Rc rc = buffer_ready(g_keys, create_keys_in_id_buf);
    if (rc != RC_OK)
        return rc;
    return give_run(g_keys.rows, identId, &KeyInIdRec::IDENTIFIER_ID, first, count);
}

Rc get_class_hierarchy(const char *classId, char (**list)[33], int16_t *count, int recursive, int upward)
{
    *list = nullptr;
    *count = 0;
    Rc rc = RC_OK;
    if (!ensure_hierarchy(rc))
        return rc;
    char key[33];
    meta_class_key(classId, key);
    std::vector<std::string> found;
    std::vector<std::string> path;
    fill_class_hierarchy(key, found, recursive != 0, upward != 0, path);
    if (found.empty())
        return RC_OK;
    auto *names = new (std::nothrow) char[found.size()][33];
    if (!names) {
        mess_report("S-0200-COMM-NOMEMORY", kBufFunc, 0);
        return RC_FAILED;
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        mcat::copy(names[i], 33, found[i]);
    *list = names;
    *count = static_cast<int16_t>(found.size());
    return RC_OK;
}

int16_t test_class_hierarchy(const char *classId, int16_t asSon)
{
    Rc rc = RC_OK;
    if (!ensure_hierarchy(rc))
        return 0;
    char key[33];
    meta_class_key(classId, key);
    for (std::size_t i = 0; i < hrc_rows(); ++i) {
        const ClassHrcRec &row = g_hrc.rows[i];
        if (std::strcmp(asSon ? row.SON_CLASS_ID : row.PARENT_CLASS_ID, key) == 0)
            return 1;
    }
    return 0;
}

bool is_sub_class(const char *classId, const char *ancestor)
{
    Rc rc = RC_OK;
    if (!ensure_hierarchy(rc))
        return false;
    char key[33];
    char anc[33];
    meta_class_key(classId, key);
    meta_class_key(ancestor, anc);
    std::vector<std::string> path;
    return sub_class_walk(key, anc, path);
}

bool is_related_class(const char *first, const char *second)
{
    return is_sub_class(first, second) || is_sub_class(second, first);
}

Rc load_reference_classes()
{
    // The six columns as read, then the main-key flag worked out here.
    struct RefRow {
        char CLASS_ID[33];
        char ATTR_NAME[33];
        char CLASS_REFERENCE[33];
        char ATTR_REFERENCE[33];
        int16_t ATTR_REF_GROUP;
        int16_t ATTR_REF_TYPE;
    };
    std::vector<unsigned char> raw;
    int n = 0;
    const Rc rc = meta_select_all(references_select(), {{"ZZ_CLASS_ATTR", "CLASS_REFERENCE", kNoReference}},
                                  sizeof(RefRow), raw, n);
    if (rc != RC_OK)
        return rc;
    std::vector<ClassRefRec> refs;
    refs.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        RefRow row;
        std::memcpy(&row, raw.data() + static_cast<std::size_t>(i) * sizeof row, sizeof row);
        ClassRefRec r{};
        std::memcpy(r.CLASS_ID, row.CLASS_ID, 33);
        std::memcpy(r.ATTR_NAME, row.ATTR_NAME, 33);
        std::memcpy(r.CLASS_REFERENCE, row.CLASS_REFERENCE, 33);
        std::memcpy(r.ATTR_REFERENCE, row.ATTR_REFERENCE, 33);
        // Class ids are upper-cased like every other class key, so that the
        // upper-cased keys of the lookups find them.
        mcat::key(r.CLASS_ID);
        mcat::key(r.ATTR_NAME);
        mcat::key(r.CLASS_REFERENCE);
        mcat::key(r.ATTR_REFERENCE);
        r.ATTR_REF_GROUP = row.ATTR_REF_GROUP;
        r.ATTR_REF_TYPE = row.ATTR_REF_TYPE;
        refs.push_back(r);
    }
    if (refs.empty()) {
        g_refs.count = -1;
        return RC_OK;
    }
    for (ClassRefRec &r : refs) {
        IdentRec *main = nullptr;
        KeyInIdRec *keys = nullptr;
        int16_t nkeys = 0;
        r.main_key = 0;
        const Rc mrc = get_main_ident(r.CLASS_ID, &main);
        if (mrc == RC_FAILED)
            return RC_FAILED;
        if (mrc != RC_OK)
            continue;
        const Rc krc = get_keys_in_id(main->IDENTIFIER_ID, &keys, &nkeys);
        if (krc == RC_FAILED)
            return RC_FAILED;
        for (int k = 0; k < nkeys; ++k)
            if (std::strcmp(keys[k].ATTR_NAME, r.ATTR_NAME) == 0)
                r.main_key = 1;
    }
    g_refs.rows = std::move(refs);
    g_refs.count = static_cast<int16_t>(g_refs.rows.size());
    return RC_OK;
}

namespace {

// The references, loaded on first need, and the key of the class asked for.
[[nodiscard]] Rc references_ready(const char *classId, char key[33])
{
    meta_class_key(classId, key);
    return buffer_ready(g_refs, load_reference_classes);
}

} // namespace

Rc referenced_classes(const char *classId, ClassRefRec **first, int16_t *count)
{
    *count = 0;
    char key[33];
    const Rc rc = references_ready(classId, key);
    if (rc != RC_OK)
        return rc;
    std::size_t i = 0;
    const std::size_t n = g_refs.rows.size();
    while (i < n && std::strcmp(g_refs.rows[i].CLASS_ID, key) != 0)
        ++i;
    std::size_t end = i;
    while (end < n && std::strcmp(g_refs.rows[end].CLASS_ID, key) == 0)
        ++end;
    if (end == i)
        return RC_NOT_FOUND;
    *first = &g_refs.rows[i];
    *count = static_cast<int16_t>(end - i);
    return RC_OK;
}

Rc referencing_classes(const char *classId, ClassRefRec **list, int16_t *count)
{
    *list = nullptr;
    *count = 0;
    char key[33];
    const Rc rc = references_ready(classId, key);
    if (rc != RC_OK)
        return rc;
    std::vector<const ClassRefRec *> hits;
    for (const ClassRefRec &r : g_refs.rows)
        if (mcat::same_trimmed(r.CLASS_REFERENCE, key))
            hits.push_back(&r);
    if (hits.empty())
        return RC_NOT_FOUND;
    auto *copy = new (std::nothrow) ClassRefRec[hits.size()];
    if (!copy) {
        mess_report("S-0200-COMM-NOMEMORY", kBufFunc, 0);
        return RC_FAILED;
    }
    for (std::size_t i = 0; i < hits.size(); ++i)
        copy[i] = *hits[i];
    *list = copy;
    *count = static_cast<int16_t>(hits.size());
    return RC_OK;
}

int16_t is_referenced_class(const char *classId)
{
    char key[33];
    if (references_ready(classId, key) != RC_OK)
        return 0;
    for (const ClassRefRec &r : g_refs.rows)
        if (mcat::same_trimmed(r.CLASS_REFERENCE, key))
            return 1;
    return 0;
}

bool is_link_class(const char *classId)
{
    IdentRec *main = nullptr;
    return get_main_ident(classId, &main) == RC_OK && main->LINK_TYPE != LINK_TYPE_NONE;
}

bool is_link_for_given_class(const char *linkClassId, const char *classId)
{
    if (!is_link_class(linkClassId))
        return false;
    ClassRefRec *first = nullptr;
    int16_t count = 0;
    if (referenced_classes(linkClassId, &first, &count) != RC_OK)
        return false;
    char key[33];
    meta_class_key(classId, key);
    for (int i = 0; i < count; ++i)
        if (first[i].main_key && mcat::same_trimmed(first[i].CLASS_REFERENCE, key))
            return true;
    return false;
}

Rc EMET_FindLinkClass(const char *classId, const char *otherClassId, char *linkClassId)
{
    ClassRefRec *list = nullptr;
    int16_t count = 0;
    const Rc rc = referencing_classes(classId, &list, &count);
    if (rc != RC_OK)
        return rc;
    Rc result = RC_NOT_FOUND;
    for (int i = 0; i < count && result == RC_NOT_FOUND; ++i)
        if (is_link_class(list[i].CLASS_ID) && is_link_for_given_class(list[i].CLASS_ID, otherClassId)) {
            mcat::copy(linkClassId, 33, list[i].CLASS_ID);
            result = RC_OK;
        }
    delete[] list;
    return result;
}

void free_buffers()
{
    g_idents.clear();
    g_keys.clear();
    g_classes.clear();
    g_classIdent.clear();
    g_hrc.clear();
    g_cyclesReported.clear();
    destroy_class_attrs_buf();
    g_refs.clear();
    destroy_defaults_buf();
    RsrcDeleteAll();
    METH_AUTH_FreeAll(); // the method and action rules of meta/methods
    // Table descriptions live in the SQL layer: a created or dropped class
    // changes them as well.
    FSQL_FreeAllDescriptions();
}
