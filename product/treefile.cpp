// product/treefile.cpp - multi-level explosion into a tree file and its load
// into a frame object's rows (see treefile.h for the file layouts).
#include "product/treefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/errlog.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "db/clsel.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "meta/catalogue/classattr.h"
#include "meta/query/linkdescr.h"
#include "product/tree_util.h"

namespace {

constexpr const char *kAreaBuild = "TREE Creating";
constexpr const char *kAreaTrees = "Trees";

// The walk state of the one build that runs at a time.
struct WalkState {
    short limit = 0;
    short deepest = 0;
    int32_t count = 0;
    bool loop_reported = false;
};
WalkState g_walk;

struct FileCloser {
    void operator()(FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct ArrayHolder {
    Array *a = nullptr;
    ~ArrayHolder()
    {
        if (a) {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
    }
};

// One build: what the recursion shares.
struct Walk {
    const char *text;
    QueryDescrEl *markers;                  // private copy
    std::vector<const void *> start_values; // the caller's starting values, by marker
    const short *positions;
    short key_count;
    FILE *file;
    const char *path;
    MDscEl *record = nullptr; // tree record descriptor, owned until handed out
    int32_t record_size = 0;
    std::set<std::string> on_path; // son keys of the nodes above the one being expanded
    // Sons of the keys expanded so far (a shared sub-assembly is selected
    // once per build), within TREE_SONS_CACHE_BYTES.
    std::unordered_map<std::string, Array *> cache;
    int64_t cache_bytes = 0;
    ~Walk()
    {
        for (auto &[k, a] : cache) {
            if (!a)
                continue;
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
    }
};

// The son key of the record as bytes, for the path test.
std::string record_key(const Walk &w)
{
    std::string key;
    for (short i = 0; i < w.key_count; ++i)
        key += tree_value_key(w.record[w.positions[i]]) + '\x1f';
    return key;
}

short write_record(Walk &w)
{
    if (std::fwrite(w.record[0].value, static_cast<size_t>(w.record_size), 1, w.file) != 1) {
        const char *why = std::strerror(errno);
        errlog_write(why);
        return static_cast<short>(mess_report("E-0207-COMM-FILE-ERROPEN", kAreaBuild, 2, w.path, why));
    }
    ++g_walk.count;
    return 1;
}

void notify_processing(const Walk &w)
{
    std::string first = w.key_count > 0 ? tree_value_text(w.record[w.positions[0]]) : "";
    display_notification("N-0106-COMM-PROCCESSING", kAreaBuild, 1, first.c_str());
}

// Binds marker i to son-key element i of the record.
void point_markers(Walk &w)
{
    for (short i = 0; i < w.key_count; ++i) {
        MDscEl &el = w.record[w.positions[i]];
        w.markers[i].value = w.markers[i].typed ? static_cast<void *>(&el) : el.value;
    }
}

short tree_root_create(Walk &w)
{
    std::memset(w.record[0].value, 0, static_cast<size_t>(w.record_size));
    MDscSetEmptyAll(w.record);
    for (short i = 0; i < w.key_count; ++i) {
        const void *v = w.start_values[static_cast<size_t>(i)];
        if (!v)
            continue;
        if (w.markers[i].typed)
            v = static_cast<const MDscEl *>(v)->value;
        if (v && MDscSetValueN(w.record, w.positions[i], 0, v) != 1)
            return 3;
    }
    const short level = 0;
    return MDscSetValue(w.record, TREE_LEVEL_NAME, 0, &level) == 1 ? 1 : 3;
}

short make_record(Walk &w, const MDscEl *row_layout)
{
    MDscOwner rec;
    if (MDscCreateMDsc(&rec.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, row_layout) != 1 ||
        MDscAddEl(&rec.d, 1, TREE_LEVEL_NAME, KDT_SHORT_TYPE, 2, 0, nullptr) != 1 ||
        MDscAllocValuesBlock(rec.d, &w.record_size) != 1)
        return static_cast<short>(mess_report("S-0200-COMM-NOMEMORY", kAreaBuild));
    for (short i = 0; i < w.key_count; ++i)
        if (w.positions[i] < 0 || w.positions[i] >= MDscCount(rec.d) - 1)
            return static_cast<short>(mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaBuild));
    w.record = rec.release();
    return 1;
}

// The sons of the node whose son key is `key` (the markers point at it):
// from the cache when that key was expanded before in this build, else from
// the SELECT (kept in the cache while its budget lasts).
short level_sons(Walk &w, Array *parent, const std::string &key, Array **rows, ArrayHolder &own)
{
    auto hit = w.cache.find(key);
    if (hit != w.cache.end()) {
        *rows = hit->second; // null: the key has no sons
        return hit->second ? 1 : 5;
    }
    if (ArrayCreateAdv(&own.a, ArrayGetMDsc(parent), 0, 1, nullptr, 32, 0) != 1)
        return 3;
    // Grown as needed and shrunk to the rows read, so a kept level costs its rows only.
    short rc = ArraySelectAppend(w.text, w.markers, OPEN_FLEXIBLE, own.a, 0, 32, 1, nullptr, 1);
    if (rc != 1 && rc != 5)
        return 3;
    const int64_t bytes =
        rc == 5 ? static_cast<int64_t>(key.size()) + 64 : static_cast<int64_t>(ArraySize(own.a)) + 256;
    *rows = own.a;
    if (w.cache_bytes + bytes > TREE_SONS_CACHE_BYTES)
        return rc;
    w.cache_bytes += bytes;
    if (rc == 5) {
        w.cache.emplace(key, nullptr);
    } else {
        w.cache.emplace(key, own.a);
        own.a = nullptr;
    }
    return rc;
}

short one_level_sons(Walk &w, Array *parent, short level, const std::string &key)
{
    TraceScope trace("one_level_sons");
    ArrayHolder own;
    Array *rows_array = nullptr;
    short rc;
    if (parent) {
        rc = level_sons(w, parent, key, &rows_array, own);
    } else {
        rc = ArraySelect(w.text, w.markers, OPEN_FLEXIBLE, &own.a, 0, 100, 0, nullptr, 100);
        rows_array = own.a;
    }
    if (rc != 1 && rc != 5)
        return 3;
    bool root_written = false;
    if (!w.record) {
        if (!rows_array)
            return static_cast<short>(mess_report("S-0200-COMM-NOMEMORY", kAreaBuild));
        if (make_record(w, ArrayGetMDsc(rows_array)) != 1 || tree_root_create(w) != 1)
            return 3;
        notify_processing(w);
        if (write_record(w) != 1)
            return 3;
        w.on_path.insert(record_key(w));
        root_written = true;
    }
    const int32_t rows = rows_array ? rows_array->row_count : 0;
    if (rows > 0 || root_written) {
        ++level;
        if (g_walk.limit == 0 || level < g_walk.limit) {
            const short level_el = static_cast<short>(MDscCount(w.record) - 1);
            for (int32_t r = 0; r < rows; ++r) {
                if (ArrayMDscToRow(rows_array, r) != 1)
                    return 3;
                short copied = MDscCopyValuesByOrder(w.record, ArrayGetMDsc(rows_array), 0);
                ArrayMDscToBase(rows_array);
                if (copied != 1 || MDscSetValueN(w.record, level_el, 0, &level) != 1)
                    return 3;
                notify_processing(w);
                if (write_record(w) != 1)
                    return 3;
                if (g_walk.limit != 0 && level >= g_walk.limit - 1)
                    continue;
                std::string son_key = record_key(w);
                if (w.on_path.count(son_key)) {
                    if (!g_walk.loop_reported) {
                        g_walk.loop_reported = true;
                        std::string shown = tree_value_text(w.record[w.positions[0]]);
                        mess_report("W-3095-COMM-TREE_LOOP", kAreaBuild, 1, shown.c_str());
                    }
                    continue;
                }
                point_markers(w);
                auto placed = w.on_path.insert(son_key).first;
                rc = one_level_sons(w, rows_array, level, son_key);
                w.on_path.erase(placed);
                if (rc != 1)
                    return rc;
            }
        }
    }
    if (level >= g_walk.deepest)
        g_walk.deepest = level;
    return 1;
}

// Attribute index of the son alias's first key column and the whole run of
// key columns (one reference group).
short son_key_columns(const char *link_class, const char *son_alias, const MDscEl *aliases,
                      std::vector<std::string> &columns)
{
    // The link row itself has no key to follow to a next level.
    if (tree_same_name(son_alias, "LNK"))
        return static_cast<short>(mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees));
    LinkDescr *ld = nullptr;
    short count = 0;
    short rc = DQUR_CreateLinkDescriptor(link_class, aliases, son_alias, &ld, &count);
    std::unique_ptr<LinkDescr[]> owner(ld);
    if (rc != 1)
        return 3;
    short el = -1;
    if (DQUR_GetElNoByBasicAlias(ld, count, son_alias, &el) != 1)
        return 3;
    ClassStructure *cs = nullptr;
    if (get_class_structure(link_class, &cs) != 1 || !cs)
        return 3;
    const short k = ld[el].attr_index;
    if (k < 0 || k >= cs->count)
        return static_cast<short>(mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees));
    const short group = cs->attrs[k].ATTR_REF_GROUP;
    for (short i = k; i < cs->count; ++i) {
        if (i > k && (group == 0 || cs->attrs[i].ATTR_REF_GROUP != group))
            break;
        columns.push_back(str_rtrimmed(cs->attrs[i].ATTR_NAME));
        if (group == 0)
            break;
    }
    return 1;
}

short read_depth_limit(const char *link_class)
{
    short levels = 0;
    if (STUP_GetValue("TREE_LEVELS_NUM", &levels, KDT_SHORT_TYPE, 2, link_class) == 1 && levels > 0)
        return levels;
    DataObj *cfg = FRM_CurrObjGet(nullptr, "BASE_CONFIG", 0);
    if (cfg && cfg->kind == OBJ_ENTITY) {
        short idx = -1;
        const void *v = MDscFindValue(static_cast<Entity *>(cfg)->descr, "LEVELS_REPORTED", &idx);
        if (v && idx >= 0) {
            const MDscEl &el = static_cast<Entity *>(cfg)->descr[idx];
            if (!IfEmpty(el.type, v)) {
                short n = tree_value_short(el);
                if (n > 0)
                    return n;
            }
        }
    }
    return TREE_DEFAULT_LEVELS;
}

short open_temp(char *path)
{
    char name[TMPNAME_MAX] = "";
    if (!FBAS_tmpnam(name))
        return 3;
    std::snprintf(path, 260, "%.259s", name);
    return 1;
}

} // namespace

int32_t DCOM_TreeRecordCount()
{
    return g_walk.count;
}

short DCOM_CreateTreeFile(const char *select_text, QueryDescrEl *markers, const short *positions, const char *tree_path,
                          MDscEl **record, short *depth_limit)
{
    TraceScope trace("DCOM_CreateTreeFile");
    g_walk = WalkState{};
    g_walk.limit = depth_limit ? *depth_limit : 0;
    if (g_walk.limit < 0)
        g_walk.limit = 0;
    if (*record) {
        MDscFree(*record, 1);
        *record = nullptr;
    }
    Walk w;
    w.text = select_text;
    w.positions = positions;
    w.path = tree_path;
    short n = 0;
    while (positions && positions[n] >= 0)
        ++n;
    w.key_count = n;
    std::vector<QueryDescrEl> copy;
    for (QueryDescrEl *m = markers; m && m->table[0]; ++m)
        copy.push_back(*m);
    if (static_cast<short>(copy.size()) < n)
        return static_cast<short>(mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaBuild));
    for (short i = 0; i < n; ++i)
        w.start_values.push_back(copy[static_cast<size_t>(i)].value);
    copy.push_back(QueryDescrEl{});
    w.markers = copy.data();

    FilePtr file(std::fopen(tree_path, "wb"));
    if (!file) {
        const char *why = std::strerror(errno);
        errlog_write(why);
        return static_cast<short>(mess_report("E-0207-COMM-FILE-ERROPEN", kAreaBuild, 2, tree_path, why));
    }
    w.file = file.get();
    short rc = one_level_sons(w, nullptr, 0, std::string());
    if (std::fclose(file.release()) != 0 && rc == 1)
        rc =
            static_cast<short>(mess_report("E-0207-COMM-FILE-ERROPEN", kAreaBuild, 2, tree_path, std::strerror(errno)));
    *record = w.record;
    if (depth_limit && (g_walk.limit == 0 || g_walk.deepest < g_walk.limit))
        *depth_limit = static_cast<short>(g_walk.deepest + 1);
    return rc == 1 ? 1 : 3;
}

short DCOM_SelectTreeFile(const char *link_class, const char *son_alias, const char *select_text, SelColumn *sel,
                          QueryDescrEl *markers, const MDscEl *aliases, int /*unused*/, MDscEl **record,
                          const char *tree_path, short depth_limit)
{
    TraceScope trace("DCOM_SelectTreeFile");
    char *text = nullptr;
    if (ClassesSubstitution(select_text, &text, aliases) != 1) {
        std::free(text);
        return 3;
    }
    std::unique_ptr<char, decltype(&std::free)> text_owner(text, &std::free);
    std::vector<std::string> columns;
    if (son_key_columns(link_class, son_alias, aliases, columns) != 1)
        return 3;
    std::string link_alias;
    for (const MDscEl *a = aliases; a && a->name; ++a) {
        if (a->value && str_rtrimmed(static_cast<const char *>(a->value)) == str_rtrimmed(link_class)) {
            link_alias = a->name;
            break;
        }
    }
    if (link_alias.empty())
        return static_cast<short>(mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees));
    std::vector<short> positions;
    for (const std::string &col : columns) {
        short found = -1;
        for (short i = 0; sel && sel[i].attribute[0]; ++i) {
            if (tree_same_name(sel[i].alias, link_alias.c_str()) && tree_same_name(sel[i].attribute, col.c_str())) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return static_cast<short>(mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees));
        positions.push_back(found);
    }
    positions.push_back(-1);
    short limit = depth_limit;
    return DCOM_CreateTreeFile(text, markers, positions.data(), tree_path, record, &limit);
}

short DCOM_LoadTree(const char *link_class, const char *son_alias, const char *select_text, SelColumn *sel,
                    QueryDescrEl *markers, const MDscEl *aliases, int unused, Array **target, int32_t batch,
                    int32_t growth, short shrink, void *buffer, int32_t capacity, const short *target_positions,
                    char *spill_path)
{
    TraceScope trace("DCOM_LoadTree");
    if (spill_path)
        spill_path[0] = '\0';
    const short limit = read_depth_limit(link_class);
    char tree_path[260] = "";
    if (open_temp(tree_path) != 1)
        return 3;
    struct Remove {
        const char *p;
        ~Remove() { std::remove(p); }
    } remove_tree{tree_path};

    MDscOwner record;
    if (DCOM_SelectTreeFile(link_class, son_alias, select_text, sel, markers, aliases, unused, &record.d, tree_path,
                            limit) != 1)
        return 3;
    FilePtr in(FBAS_OpenFile(tree_path, "rb"));
    if (!in)
        return 3;
    // The builder handed the descriptor back with its values block.
    const int32_t record_size = MDscValuesLayout(record.d, nullptr, nullptr);
    if (!record.d || !record.d[0].value)
        return static_cast<short>(mess_report("S-0200-COMM-NOMEMORY", kAreaTrees));

    bool grows = false;
    bool by_position = true;
    int32_t len = capacity;
    int32_t start = 0;
    Array *arr = *target;
    if (arr && ArrayGetMDsc(arr)) {
        grows = ArrayInternalType(arr) == 2;
        len = tree_array_rows(arr);
        start = arr->row_count;
        by_position = target_positions != nullptr;
    } else {
        grows = buffer == nullptr && len > 0;
        if (grows && batch > 0 && batch < len && shrink)
            len = batch;
        if (ArrayCreateAdv(target, record.d, 0, 1, buffer, len, 0) != 1)
            return 3;
        arr = *target;
        target_positions = nullptr;
    }
    MDscOwner work;
    if (MDscCreateMDsc(&work.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(arr)) != 1)
        return 3;
    if (growth == 0 && batch > 0)
        batch = std::min(batch, len - start);
    if (growth == 0 && batch <= 0 && len - start > 0)
        batch = len - start;

    const short record_count = MDscCount(record.d);
    auto read_next = [&]() {
        return std::fread(record.d[0].value, static_cast<size_t>(record_size), 1, in.get()) == 1;
    };
    bool have = read_next(); // the root is not loaded
    have = read_next();
    FilePtr spill;
    short rc = 1;
    int32_t in_batch = 0;
    while (have && rc == 1) {
        MDscSetEmptyAll(work.d);
        if (target_positions) {
            for (short i = 0; i < record_count - 1 && rc == 1; ++i)
                if (target_positions[i] >= 0)
                    rc = tree_copy_element(work.d, target_positions[i], record.d[i]);
        } else if (by_position) {
            rc = MDscCopyValuesByOrder(work.d, record.d, 0) == 1 ? 1 : 3;
        } else {
            rc = MDscCopyValues(work.d, record.d, 0) == 1 ? 1 : 3;
        }
        if (rc != 1)
            break;
        if (grows && growth > 0 && arr->free_rows == nullptr && ArraySizeChange(arr, arr->row_count + growth) != 1) {
            rc = 3;
            break;
        }
        if (ArrayAddRow(arr, work.d, 1) != 1) {
            rc = 3;
            break;
        }
        ++in_batch;
        have = read_next();
        if (have && batch > 0 && in_batch >= batch) {
            if (!spill) {
                char name[260] = "";
                if (open_temp(name) != 1) {
                    rc = 3;
                    break;
                }
                if (spill_path)
                    std::snprintf(spill_path, 260, "%s", name);
                spill.reset(FBAS_OpenFile(name, "wb"));
                if (!spill) {
                    rc = 3;
                    break;
                }
            }
            rc = tree_spill_rows(arr, spill.get(), spill_path ? spill_path : "");
            if (rc != 1)
                break;
            ArrayFreeValues(arr);
            in_batch = 0;
        }
    }
    in.reset();
    spill.reset();
    if (rc == 1 && grows && shrink && arr->row_count > 0 && tree_array_rows(arr) > arr->row_count)
        ArraySizeChange(arr, arr->row_count);
    return rc == 1 ? 1 : 3;
}

short DCOM_SaveTreeFileName(const char *spill_path, Set *cld, FrmObject *object)
{
    TraceScope trace("DCOM_SaveTreeFileName");
    if (!cld || !object || !spill_path)
        return static_cast<short>(mess_report("S-0249-COMM-PROGRAM_ERROR", "TREES"));
    DataObj *found = SetGetAddressByName(cld, "TREES");
    if (!found) {
        MDsc empty = nullptr;
        Entity *e = EntityCreate("TREES", &empty, 1);
        if (!e || SetAddEl(cld, e, 1) != 1)
            return 3;
        found = SetGetAddressByName(cld, "TREES");
    }
    if (!found || found->kind != OBJ_ENTITY)
        return static_cast<short>(mess_report("S-0249-COMM-PROGRAM_ERROR", "TREES"));
    Entity *trees = static_cast<Entity *>(found);
    const std::string name = str_rtrimmed(object->id);
    const short len = static_cast<short>(std::max<size_t>(std::strlen(spill_path), 1));
    MDscOwner fresh;
    bool replaced = false;
    for (const MDscEl *el = trees->descr; el && el->name; ++el) {
        short rc;
        if (name == el->name) {
            rc = MDscAddEl(&fresh.d, 1, el->name, KDT_STR_TYPE, len, 0, spill_path);
            replaced = true;
        } else {
            rc = MDscAddEl(&fresh.d, 1, el->name, el->type, el->length, 0, el->value);
        }
        if (rc != 1)
            return 3;
    }
    if (!replaced && MDscAddEl(&fresh.d, 1, name.c_str(), KDT_STR_TYPE, len, 0, spill_path) != 1)
        return 3;
    return EntityMDscChange(trees, fresh.release(), 1) == 1 ? 1 : 3;
}
