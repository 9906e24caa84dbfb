// udtp.cpp - user-defined type values, their cache, checks and combinations.
//
// State (process-wide, one thread):
//   - the value layout: a descriptor without values built once from the
//     database's description of ZZ_UDCDTYPE; to read a row, its value
//     pointers are laid over the row (row_view), which is how a row and a
//     descriptor's one-block values share one layout;
//   - type entries in resource-cache type 0, each owning a TypeBlock (rows in
//     ORDER_NO order and an index by VALUE_ID);
//   - the dependence rows of ZZ_UDTYPE_COMB, read once;
//   - the combination cache: at most 15 combination tables, each with its
//     sorted source codes and, read on first use, each code's targets.
// Combination table and column names come from metadata rows: they reach
// statement texts only after the SQL layer's identifier check.
#include "meta/catalogue/udtp.h"

#include "core/convert.h"
#include "core/from_db.h"
#include "core/kept_text.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/element_names.h"
#include "db/from_meta.h"
#include "db/fsql_text.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/loader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

// Declared early because value_as_text uses it before its definition further down in the same
// unnamed namespace.
std::string element_text(const MDscEl &el);

constexpr const char *kArea = "User Defined Types";
// Owner for the one-shot lookups, which copy the value out and then release the type under this
// same name.
constexpr const char *kDummyOwner = "DUMMY_LOCK";
// Owner for types loaded while an object is checked; UDTP_CheckValues releases them together at
// its end.
constexpr const char *kCheckOwner = "-1";
constexpr std::size_t kMaxCombSlots = 15;

// Shared by all types, since their rows come from one table. Offsets and row length stay valid
// until UDTP_FreeAll resets the whole structure.
struct Layout {
    MDscEl *dsc = nullptr; // no values: row_view lays them over a row
    int32_t rowLen = 0;
    // Byte offset of VALUE_ID in a row, or -1 when the table has no such column.
    int32_t idOffset = -1;
    // The selected columns, in the same order as the elements of dsc; a different order would put
    // values under the wrong names.
    std::vector<std::string> columns; // VALUE_ID, ORDER_NO, ...
};

// Rows lie back to back, rowLen bytes each, so row i starts at i * rowLen. byId gives the row's
// position and not its ORDER_NO: if the ids are 7, 3, 9 in row order, byId[9] is 2.
struct TypeBlock {
    std::vector<unsigned char> rows;
    std::map<int16_t, short> byId;
};

struct CombRow {
    std::string udtype, source, target, table;
};

struct CombSlot {
    std::string table;
    std::string sourceColumn;
    // False when the codes could not be read or there were none. The slot is kept anyway, so the
    // table is not queried again until the cache is freed.
    bool usable = false;
    std::vector<std::string> codes;                               // sorted, trailing blanks cut
    std::vector<std::optional<std::vector<std::string>>> targets; // per code, read on first use
    // Pointers into the strings of targets, in the array form that callers receive. They have to
    // be rebuilt whenever the strings of that code are replaced.
    std::vector<std::vector<const char *>> targetPtrs;
};

Layout g_layout;
bool g_registered = false;
bool g_templateRead = false;
char g_template[33] = {};
bool g_depLoaded = false;
std::vector<CombRow> g_dep;
std::vector<CombSlot> g_comb;

[[nodiscard]] Rc register_type()
{
    // UDTP_FreeArr goes in as the cache's free function, because each entry owns a block on the
    // heap.
    return mcat::register_once(g_registered, META_RSRC_UDTP, sizeof(UdtpTypeEntry), alignof(UdtpTypeEntry),
                               offsetof(UdtpTypeEntry, TYPE_NAME), 33, UDTP_FreeArr);
}

// Builds the layout on the first call; later calls return at once. g_layout.dsc serves as the
// "built" mark, so it is set only after the steps that can fail, and a failed build is tried again
// next time.
[[nodiscard]] Rc build_layout()
{
    if (g_layout.dsc)
        return RC_OK;
    std::vector<MetaColumn> cols;
    Rc rc = meta_describe("ZZ_UDCDTYPE", cols);
    if (rc == RC_NOT_FOUND) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, "ZZ_UDCDTYPE");
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    std::vector<std::string> columns;
    for (const MetaColumn &c : cols) {
        // TYPE_NAME is the same for all rows of an entry and is kept there once; neither it nor
        // ZZ_COUNTER is part of a value.
        if (mcat::same_trimmed(c.name, "ZZ_COUNTER") || mcat::same_trimmed(c.name, "TYPE_NAME"))
            continue;
        names.push_back(c.name.c_str());
        types.push_back(c.type);
        lengths.push_back(c.length);
        columns.push_back(c.name);
    }
    MDscEl *dsc = nullptr;
    rc = MDscCreate(&dsc, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, static_cast<short>(names.size()), names.data(),
                    types.data(), lengths.data());
    if (rc != RC_OK)
        return rc;
    g_layout.rowLen = MDscValuesLayout(dsc, nullptr, nullptr);
    short idIndex = -1;
    MDscFindValue(dsc, "VALUE_ID", &idIndex);
    g_layout.idOffset = idIndex >= 0 ? MDscValueOffsetN(dsc, idIndex) : -1;
    g_layout.dsc = dsc;
    g_layout.columns = columns;
    return RC_OK;
}

// The layout descriptor with its values laid over one row.
MDscEl *row_view(const unsigned char *row)
{
    // There is one shared view: the next call redirects it to another row, so two rows cannot be
    // held through it at once. The cast drops const merely to store the pointers, and callers must
    // not write through the view.
    MDscValuesLayout(g_layout.dsc, const_cast<unsigned char *>(row), nullptr);
    return g_layout.dsc;
}

// Takes the row pointers out of the shared descriptor after use. The rows belong to a cache entry
// that may be freed, and the pointers would then dangle.
void clear_view()
{
    for (MDscEl *e = g_layout.dsc; e && e->name; ++e)
        e->value = nullptr;
}

const TypeBlock *block_of(const UdtpTypeEntry *entry)
{
    return static_cast<const TypeBlock *>(entry->block);
}

// Makes the cache key from a type name. At most 32 characters are copied into 33 zeroed bytes, so
// the key is always terminated, and a null name becomes an empty key. Loading and releasing both
// go through here; otherwise a release could miss the entry it means.
void make_key(const char *typeName, char key[33])
{
    std::memset(key, 0, 33);
    std::strncpy(key, typeName ? typeName : "", 32);
    mcat::squeeze(key);
}

// Reduces each conversion failure to RC_FAILED, so callers need to tell apart only two outcomes.
[[nodiscard]] Rc value_as_short(const MDscEl &el, short &out)
{
    short status = 0;
    return FBAS_Conv_Value(el.value, el.type, el.length, 0, &out, KDT_SHORT_TYPE, 2, &status) == RC_OK ? RC_OK : RC_FAILED;
}

// Gives an empty string for an element that is absent, has no value or cannot be converted;
// callers cannot tell these cases apart.
std::string value_as_text(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    void *value = MDscFindValue(dsc, name, &idx);
    if (idx < 0 || !value)
        return {};
    return element_text(dsc[idx]);
}

// Creates *dsc with the value layout when it is null.
[[nodiscard]] Rc ensure_value_dsc(MDscEl **dsc)
{
    // A descriptor that is passed in is reused as it is, so one variable can serve several lookups
    // and be freed once.
    if (*dsc)
        return RC_OK;
    return MDscCreateMDsc(dsc, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, g_layout.dsc);
}

// Reads the dependence rows into g_dep. The loaded mark is set last, so a failed read is repeated
// by the next call, while an empty table counts as loaded.
[[nodiscard]] Rc load_dependences()
{
    if (g_depLoaded)
        return RC_OK;
    std::vector<MetaColumn> cols;
    const Rc rc = meta_describe("ZZ_UDTYPE_COMB", cols);
    if (rc == RC_NOT_FOUND) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "API MODF", 1, "ZZ_UDTYPE_COMB");
        return RC_NOT_FOUND;
    }
    if (rc != RC_OK)
        return rc;
    // Receives one raw row: four names of up to 20 characters with their terminators, 84 bytes
    // without padding. The members must stand in the order of the selected columns.
    struct Row {
        char UDTYPE_NAME[21];
        char SOURCE_NAME[21];
        char TARGET_NAME[21];
        char COMB_TABLE_NAME[21];
    };
    std::vector<unsigned char> raw;
    int n = 0;
    const Rc sel = meta_select_all({"ZZ_UDTYPE_COMB", {"UDTYPE_NAME", "SOURCE_NAME", "TARGET_NAME", "COMB_TABLE_NAME"}},
                                   {}, sizeof(Row), raw, n);
    if (sel != RC_OK)
        return sel;
    g_dep.clear();
    for (int i = 0; i < n; ++i) {
        Row row;
        // The raw bytes are copied into a Row instead of being read through a cast pointer.
        std::memcpy(&row, raw.data() + static_cast<std::size_t>(i) * sizeof row, sizeof row);
        for (char *t : {row.UDTYPE_NAME, row.SOURCE_NAME, row.TARGET_NAME, row.COMB_TABLE_NAME})
            mcat::rtrim(t);
        g_dep.push_back({row.UDTYPE_NAME, row.SOURCE_NAME, row.TARGET_NAME, row.COMB_TABLE_NAME});
    }
    g_depLoaded = true;
    return RC_OK;
}

// Guards names that are pasted into a statement text, where they cannot be passed as parameters.
// The first null or invalid name is reported and ends the check.
bool plain_names(std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (!n || !fsql::valid_identifier(n)) {
            mess_report("S-0404-TRANS-INVATTRIBUTE", kArea, 1, n ? n : "");
            return false;
        }
    return true;
}

// The length of a column of a table (0 when unknown).
[[nodiscard]] short column_length(const char *table, const char *column)
{
    std::vector<MetaColumn> cols;
    if (meta_describe(table, cols) != RC_OK)
        return 0;
    for (const MetaColumn &c : cols)
        if (mcat::same_trimmed(c.name, column) || strcasecmp(c.name.c_str(), column) == 0)
            return c.length;
    return 0;
}

// One text column of every row of a statement, trailing blanks cut.
[[nodiscard]] Rc select_texts(const MetaSelect &select, const std::vector<MetaParam> &params, short length,
                              std::vector<std::string> &out)
{
    std::vector<unsigned char> raw;
    int n = 0;
    // One byte more than the column for the terminator: a column of 20 characters gives rows of 21
    // bytes, and row 2 starts at byte 42.
    const std::size_t rowLen = static_cast<std::size_t>(length) + 1;
    const Rc rc = meta_select_all(select, params, rowLen, raw, n);
    if (rc != RC_OK)
        return rc;
    out.clear();
    for (int i = 0; i < n; ++i) {
        std::string text(reinterpret_cast<const char *>(raw.data() + static_cast<std::size_t>(i) * rowLen));
        str_rtrim(text);
        out.push_back(std::move(text));
    }
    return RC_OK;
}

// The key of the count of a type's rows.
std::vector<MetaParam> count_key(const UdtpTypeEntry *entry)
{
    return {{"ZZ_UDCDTYPE", "TYPE_NAME", entry->TYPE_NAME}};
}

} // namespace


// The descriptor carries no values and stays owned by this module. It must not be freed by the
// caller, and the pointer is no longer valid after UDTP_FreeAll.
const MDscEl *UDTP_GetLayout()
{
    return build_layout() == RC_OK ? g_layout.dsc : nullptr;
}

int32_t UDTP_GetRecLen()
{
    return build_layout() == RC_OK ? g_layout.rowLen : 0;
}

std::vector<FsqlReadAheadSelect> UDTP_ReadAheadSelects(const char *typeName)
{
    // The count's parameter is taken from this entry's TYPE_NAME, so the entry is shared and
    // handed on together with the selects instead of living on the stack.
    auto key = std::make_shared<UdtpTypeEntry>();
    make_key(typeName, key->TYPE_NAME);
    MetaTableLoad count{"ZZ_UDCDTYPE", nullptr, count_key(key.get())};
    // Only the count is prepared ahead. It is built with the same count_key that UDTP_ReadDB uses.
    count.count = true;
    return meta_read_ahead_selects({count}, key);
}

// Loads one type's rows into a new TypeBlock: it counts them, reads them in ORDER_NO order and
// indexes them by id. TYPE_NAME must be filled in beforehand. On success the entry owns the block;
// on failure it is left without one.
Rc UDTP_ReadDB(UdtpTypeEntry *entry, short flags, int32_t *ownedSize)
{
    TraceScope trace("UDTP_ReadDB");
    // Bit 0 of flags asks for a commit before the reads and another after them. Callers that pass
    // 2 leave it clear.
    if ((flags & 1) && meta_commit() != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    long count = 0;
    if ((rc = meta_count_rows("ZZ_UDCDTYPE", count_key(entry), count, true)) != RC_OK)
        return rc;
    // A type without rows is an error and not an empty list. The function still runs on to the
    // closing commit below.
    if (count <= 0) {
        mess_report("E-0229-COMM-UDTYPE_IS_ABSENT", kArea, 1, entry->TYPE_NAME);
        rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = build_layout();
    std::vector<unsigned char> raw;
    int n = 0;
    if (rc == RC_OK) {
        // The lower bound leaves rows with a negative ORDER_NO out of the list.
        const int16_t zero = 0;
        const MetaSelect select{"ZZ_UDCDTYPE", g_layout.columns,
                                "WHERE type_name=&1 AND order_no >= &2 ORDER BY order_no"};
        rc = meta_select_all(select,
                             {{"ZZ_UDCDTYPE", "TYPE_NAME", entry->TYPE_NAME}, {"ZZ_UDCDTYPE", "ORDER_NO", &zero}},
                             static_cast<std::size_t>(g_layout.rowLen), raw, n);
    }
    if (rc == RC_OK) {
        auto *block = new (std::nothrow) TypeBlock;
        if (!block) {
            mess_report("S-0200-COMM-NOMEMORY", kArea, 0);
            rc = RC_FAILED;
        } else {
            // The count and the rows come from two statements, so the numbers can differ. With a
            // count of 3 and 4 rows read, 3 are kept; with 5 counted and 4 read, it is 4. The
            // buffer is cut to match before it is moved.
            n = std::min<long>(n, count);
            raw.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(g_layout.rowLen));
            block->rows = std::move(raw);
            for (int i = 0; i < n; ++i) {
                int16_t id = 0;
                if (g_layout.idOffset >= 0)
                    std::memcpy(&id,
                                block->rows.data() + static_cast<std::size_t>(i) * g_layout.rowLen + g_layout.idOffset,
                                sizeof id);
                // emplace does not overwrite, so if an id occurs twice the row with the lower
                // position wins. A layout without VALUE_ID leaves id at 0 for each row, and just
                // the first is indexed.
                block->byId.emplace(id, static_cast<short>(i));
            }
            entry->block = block;
            entry->count = static_cast<int16_t>(n);
            // An estimate for the cache's accounting, with 16 bytes taken per index entry: 3 rows
            // of 60 bytes give 180 + 48 = 228.
            if (ownedSize)
                *ownedSize = static_cast<int32_t>(block->rows.size() + block->byId.size() * 16);
        }
    }
    // A failed closing commit turns a successful read into a failure and frees the block. An
    // earlier error keeps its own code.
    if ((flags & 1) && meta_commit() != RC_OK && rc == RC_OK) {
        UDTP_FreeArr(entry);
        rc = RC_FAILED;
    }
    return rc;
}

// The common way to a type's entry: it looks in the cache under the squeezed name and loads the
// rows on a miss. The entry is held for owner and stays the cache's property, so the caller must
// not free it but release it under the same owner. *entry is written only on success.
Rc UDTP_GetAccess_int(const char *typeName, const char *owner, short flags, UdtpTypeEntry **entry)
{
    TraceScope trace("UDTP_GetAccess_int");
    Rc rc = register_type();
    if (rc != RC_OK)
        return rc;
    UdtpTypeEntry key{};
    make_key(typeName, key.TYPE_NAME);
    void *cached = nullptr;
    rc = RsrcGetAccess(META_RSRC_UDTP, key.TYPE_NAME, owner, &cached);
    if (rc == RC_NOT_FOUND) {
        int32_t size = 0;
        if ((rc = UDTP_ReadDB(&key, flags, &size)) != RC_OK)
            return rc;
        // From here a successful call leaves the block with the cached entry, so the local key
        // must not free it. If the cache refuses the entry, the block is still ours and is freed.
        rc = RsrcInput(META_RSRC_UDTP, &key, size, owner, &cached);
        if (rc != RC_OK) {
            UDTP_FreeArr(&key);
            return rc;
        }
    }
    if (rc != RC_OK)
        return rc;
    *entry = static_cast<UdtpTypeEntry *>(cached);
    return RC_OK;
}

// The rows are given out in place, without a copy, so the pointer is usable only while the entry
// stays in the cache. Either output may be null.
Rc UDTP_GetAccess(const char *typeName, const char *owner, short flags, const void **rows, short *count)
{
    UdtpTypeEntry *entry = nullptr;
    const Rc rc = UDTP_GetAccess_int(typeName, owner, flags, &entry);
    if (rc != RC_OK)
        return rc;
    if (rows)
        *rows = block_of(entry)->rows.data();
    if (count)
        *count = entry->count;
    return RC_OK;
}

// Looks up the index without touching the rows. A miss sets the position to UDTP_NO_POSITION,
// which UDTP_MDscCopy understands, and reports nothing.
Rc UDTP_RecordFindByID(const UdtpTypeEntry *entry, short valueId, short *position)
{
    const auto &index = block_of(entry)->byId;
    const auto it = index.find(valueId);
    if (it == index.end()) {
        if (position)
            *position = UDTP_NO_POSITION;
        return RC_NOT_FOUND;
    }
    if (position)
        *position = it->second;
    return RC_OK;
}

Rc UDTP_RecordFindByMDsc(const UdtpTypeEntry *entry, const MDscEl *partial, short *position)
{
    const TypeBlock *block = block_of(entry);
    short found = UDTP_NO_POSITION;
    // Compares row by row and stops at the first match, so among several matching values the one
    // with the lowest ORDER_NO is taken.
    for (short i = 0; i < entry->count && found == UDTP_NO_POSITION; ++i)
        if (MDscCompare(partial, row_view(block->rows.data() + static_cast<std::size_t>(i) * g_layout.rowLen), 0) == 0)
            found = i;
    clear_view();
    if (position)
        *position = found;
    return found == UDTP_NO_POSITION ? RC_NOT_FOUND : RC_OK;
}

// Copies the value at a position into *dsc, creating it when null. The caller owns the descriptor,
// also after RC_NOT_FOUND, when it holds the placeholder record, and so has to free it in that
// case too.
Rc UDTP_MDscCopy(MDscEl **dsc, const UdtpTypeEntry *entry, short position)
{
    Rc rc = build_layout();
    if (rc != RC_OK || (rc = ensure_value_dsc(dsc)) != RC_OK)
        return rc;
    // Tested before entry is looked at, so entry may be null here. The general range check below
    // would otherwise treat this position as a bad record number.
    if (position == UDTP_NO_POSITION) {
        mdsc_set_empty(*dsc);
        DescrBuilder(*dsc).set_type("SHORT_DESCR", KDT_STR_TYPE, 0, "**DELETED**");
        return RC_NOT_FOUND;
    }
    if (!entry || position < 0 || position >= entry->count) {
        mess_report("S-0256-COMM-INV_RECORD_NUMBER", kArea, 0);
        return RC_FAILED;
    }
    // The values are copied out of the row, so *dsc does not depend on the cache entry once this
    // returns.
    rc = MDscCopyValues(
        *dsc, row_view(block_of(entry)->rows.data() + static_cast<std::size_t>(position) * g_layout.rowLen), 0);
    clear_view();
    return rc;
}

namespace {

// The copy of the value that find picks out of the type's entry (the
// "**DELETED**" record, 5, when it picks none); *position gets where it stands.
template <class Find>
[[nodiscard]] Rc copy_found(const char *typeName, const char *owner, short flags, MDscEl **dsc, short *position,
                            Find find)
{
    UdtpTypeEntry *entry = nullptr;
    Rc rc = UDTP_GetAccess_int(typeName, owner, flags, &entry);
    if (rc != RC_OK)
        return rc;
    short pos = UDTP_NO_POSITION;
    (void)find(entry, &pos); // a value not found leaves pos at no position
    if (position)
        *position = pos;
    // With no position this creates the placeholder and returns RC_NOT_FOUND, so the result of
    // find itself is not needed.
    return UDTP_MDscCopy(dsc, entry, pos);
}

} // namespace

Rc UDTP_GetMDscById(const char *typeName, const char *owner, short flags, short valueId, MDscEl **dsc, short *position)
{
    TraceScope trace("UDTP_GetMDscById");
    // Set before the load, so that the caller has a defined position even if the type cannot be
    // read.
    if (position)
        *position = UDTP_NO_POSITION;
    return copy_found(typeName, owner, flags, dsc, position,
                      [&](UdtpTypeEntry *entry, short *pos) { return UDTP_RecordFindByID(entry, valueId, pos); });
}

Rc UDTP_GetMDscByMDsc(const char *typeName, const char *owner, short flags, const MDscEl *partial, MDscEl **dsc,
                      short *position)
{
    TraceScope trace("UDTP_GetMDscByMDsc");
    if (position)
        *position = UDTP_NO_POSITION;
    // A partial descriptor without values means "no value": the result is emptied and RC_OK
    // returned without loading the type. This differs from a value that was searched for and not
    // found.
    if (MDscIfEmpty(partial)) {
        const Rc rc = build_layout();
        if (rc != RC_OK)
            return rc;
        mdsc_set_empty_part(*dsc, g_layout.dsc);
        return RC_OK;
    }
    return copy_found(typeName, owner, flags, dsc, position,
                      [&](UdtpTypeEntry *entry, short *pos) { return UDTP_RecordFindByMDsc(entry, partial, pos); });
}

// The three results are distinct: an empty partial gives id 0 and RC_OK, a match gives the row's
// VALUE_ID, and no match gives UDTP_NO_POSITION with RC_NOT_FOUND.
Rc UDTP_GetIdByMDsc(const char *typeName, const char *owner, short flags, const MDscEl *partial, short *valueId,
                    short *position)
{
    if (position)
        *position = UDTP_NO_POSITION;
    if (MDscIfEmpty(partial)) {
        *valueId = 0;
        return RC_OK;
    }
    UdtpTypeEntry *entry = nullptr;
    Rc rc = UDTP_GetAccess_int(typeName, owner, flags, &entry);
    if (rc != RC_OK)
        return rc;
    short pos = UDTP_NO_POSITION;
    rc = UDTP_RecordFindByMDsc(entry, partial, &pos);
    if (position)
        *position = pos;
    if (rc != RC_OK) {
        *valueId = UDTP_NO_POSITION;
        return RC_NOT_FOUND;
    }
    // A row is plain bytes with no promise of alignment for a short, hence the byte-wise copy.
    std::memcpy(valueId,
                block_of(entry)->rows.data() + static_cast<std::size_t>(pos) * g_layout.rowLen + g_layout.idOffset,
                sizeof *valueId);
    return RC_OK;
}

// Searches by code by building a descriptor of one element, TYPE_CODE, and comparing it with the
// rows. The type and length come from the layout, so that the element matches the column.
Rc UDTP_GetMDscByCode(const char *typeName, const char *code, MDscEl **dsc)
{
    Rc rc = build_layout();
    if (rc != RC_OK)
        return rc;
    short idx = -1;
    MDscFindValue(g_layout.dsc, "TYPE_CODE", &idx);
    if (idx < 0)
        return RC_NOT_FOUND;
    MDscEl *partial = nullptr;
    const short type = g_layout.dsc[idx].type;
    const short length = g_layout.dsc[idx].length;
    const char *name = "TYPE_CODE";
    if ((rc = MDscCreate(&partial, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &name, &type, &length)) != RC_OK)
        return rc;
    DescrBuilder(partial).set_type("TYPE_CODE", KDT_STR_TYPE, 0, code ? code : "");
    rc = UDTP_GetMDscByMDsc(typeName, kDummyOwner, 2, partial, dsc, nullptr);
    MDscFree(partial, 1);
    // The value has been copied into *dsc by now, so the type need not stay held. The release runs
    // for failed lookups too.
    udtp_release(typeName, kDummyOwner);
    return rc;
}

// Position counts from 0 in ORDER_NO order. UDTP_NO_POSITION gives the placeholder record, other
// values outside the list are reported by UDTP_MDscCopy.
Rc UDTP_GetMDscByNo(const char *typeName, const char *owner, short flags, short position, MDscEl **dsc)
{
    UdtpTypeEntry *entry = nullptr;
    const Rc rc = UDTP_GetAccess_int(typeName, owner, flags, &entry);
    if (rc != RC_OK)
        return rc;
    return UDTP_MDscCopy(dsc, entry, position);
}

Rc UDTP_GetIdByNo(const char *typeName, const char *owner, short flags, short position, short *valueId)
{
    // No position maps to no id without loading the type, and counts as success.
    if (position == UDTP_NO_POSITION) {
        *valueId = UDTP_NO_POSITION;
        return RC_OK;
    }
    UdtpTypeEntry *entry = nullptr;
    const Rc rc = UDTP_GetAccess_int(typeName, owner, flags, &entry);
    if (rc != RC_OK)
        return rc;
    if (position < 0 || position >= entry->count) {
        mess_report("S-0256-COMM-INV_RECORD_NUMBER", kArea, 0);
        return RC_FAILED;
    }
    std::memcpy(valueId,
                block_of(entry)->rows.data() + static_cast<std::size_t>(position) * g_layout.rowLen + g_layout.idOffset,
                sizeof *valueId);
    return RC_OK;
}

// For callers that do not manage an owner: the type is held just for the duration of the copy.
Rc UDTP_GetMDscById_Simple(const char *typeName, short valueId, MDscEl **dsc)
{
    const Rc rc = UDTP_GetMDscById(typeName, kDummyOwner, 2, valueId, dsc, nullptr);
    udtp_release(typeName, kDummyOwner);
    return rc;
}

// Returns the value's ORDER_NO, or -1 when the value is missing or the number cannot be converted.
// This is the stored number and not the position: rows numbered 10, 20, 30 give 20 for the second.
short UDTP_GetNoById_Simple(const char *typeName, short valueId)
{
    MDscEl *dsc = nullptr;
    short order = -1;
    if (UDTP_GetMDscById_Simple(typeName, valueId, &dsc) == RC_OK) {
        short idx = -1;
        void *value = MDscFindValue(dsc, "ORDER_NO", &idx);
        if (value && idx >= 0 && value_as_short(dsc[idx], order) != RC_OK)
            order = -1;
    }
    // Outside the condition, because a lookup that found nothing has still created a descriptor.
    MDscFree(dsc, 1);
    return order;
}

// Takes TYPE_NAME and VALUE_ID from a descriptor and returns the matching TYPE_CODE. *code is a
// new array that the caller releases with delete[]; it stays null unless the value was found.
Rc UDTP_GetTypeCodeByNameAndValueID(const MDscEl *names, char **code)
{
    TraceScope trace("UDTP_GetTypeCodeByNameAndValueID");
    *code = nullptr;
    short typeIdx = -1;
    short idIdx = -1;
    MDscFindValue(names, "TYPE_NAME", &typeIdx);
    MDscFindValue(names, "VALUE_ID", &idIdx);
    if (typeIdx < 0 || idIdx < 0)
        return RC_FAILED;
    const std::string type = element_text(names[typeIdx]);
    const std::string idText = element_text(names[idIdx]);
    int32_t id = 0;
    // The id goes through a 32-bit number so that the range can be checked before it is narrowed:
    // 70000 is refused here instead of turning into 4464.
    if (idText.empty() || FBAS_Conv_CharToLong(idText.c_str(), 0, &id) != RC_OK || id < -32767 || id > 32767)
        return RC_FAILED;
    constexpr const char *owner = "-2";
    MDscEl *value = nullptr;
    const Rc rc = UDTP_GetMDscById(type.c_str(), owner, 0, static_cast<short>(id), &value, nullptr);
    if (rc == RC_OK) {
        const std::string text = value_as_text(value, "TYPE_CODE");
        *code = new char[text.size() + 1];
        std::memcpy(*code, text.c_str(), text.size() + 1);
    }
    MDscFree(value, 1);
    // Uses the owner given to the lookup, and runs after the code has been copied out.
    udtp_release(type.c_str(), owner);
    return rc;
}

// Reads the setup on the first call and answers from g_template afterwards, so a later change of
// the setup shows only after UDTP_FreeDfltTemplate.
void UDTP_GetDfltTemplate(char *text, std::size_t size)
{
    if (!g_templateRead) {
        char value[33] = {};
        // The hook may be unset. The buffer has one zeroed byte beyond the 32 the hook may fill,
        // which keeps the text terminated.
        if (from_db_setup_value && from_db_setup_value("UDTP_TEMPLATE", value, KDT_STR_TYPE, 32, nullptr) == RC_OK) {
            mcat::rtrim(value);
            mcat::copy(g_template, sizeof g_template, value);
        }
        // Covers a missing setup value and one of blanks alone, which the trimming above has made
        // empty. The result is "&SHORT_DESCR".
        if (!g_template[0])
            std::snprintf(g_template, sizeof g_template, "&%s", "SHORT_DESCR");
        g_templateRead = true;
    }
    if (text && size > 0)
        mcat::copy(text, size, g_template);
}

void UDTP_FreeDfltTemplate()
{
    g_templateRead = false;
    g_template[0] = '\0';
}

// Also serves as the free function registered with the cache. It clears the pointer and the count,
// so a second call on the same entry does nothing; the entry's own memory is not freed here.
void UDTP_FreeArr(void *entry)
{
    auto *e = static_cast<UdtpTypeEntry *>(entry);
    delete static_cast<TypeBlock *>(e->block);
    e->block = nullptr;
    e->count = 0;
}

void udtp_release(const char *typeName, const char *owner)
{
    // Before the first load the type is not registered with the cache and nothing can be held.
    if (!g_registered)
        return;
    char key[33];
    make_key(typeName, key);
    rsrc_forget(META_RSRC_UDTP, key, owner);
}

Rc UDTP_Free(const char *typeName, const char *owner)
{
    udtp_release(typeName, owner);
    return RC_OK;
}

// Releases the types held by one owner across type names, in contrast to udtp_release, which names
// a single type.
void UDTP_FrameFree(const char *owner)
{
    if (g_registered)
        rsrc_release_locked(META_RSRC_UDTP, owner);
}

// Discards the cached types and then the layout their rows are read with; the next access builds
// it again. The dependence rows, the combination cache and the default template are not touched
// and have their own functions.
void UDTP_FreeAll()
{
    if (g_registered)
        rsrc_discard_type(META_RSRC_UDTP);
    MDscFree(g_layout.dsc, 1);
    g_layout = Layout{};
}

void UDTP_DepArrFree()
{
    g_dep.clear();
    g_depLoaded = false;
}

// Pointers handed out by UDTP_CombGetTargets point into these slots and end here.
void UDTP_CombCacheFree()
{
    g_comb.clear();
}

// Tells whether values of a type depend on another element of the object and, if so, names the
// combination table and its two columns. Each output may be null; one that is given must hold 21
// bytes. They are written only when the answer is true, and a failed load answers false.
bool UDTP_DependenceExists(const char *typeName, const char *classId, char *combTable, char *sourceName,
                           char *targetName)
{
    if (load_dependences() != RC_OK || g_dep.empty())
        return false; // no type depends on another, whatever the class
    char cls[33];
    // Compares the normalised class key and not the text passed in. Only class ITEM has dependent
    // types.
    meta_class_key(classId, cls);
    if (std::strcmp(cls, "ITEM") != 0)
        return false;
    // The first row of the type decides; further rows for the same type are not looked at.
    for (const CombRow &row : g_dep)
        if (mcat::same_trimmed(row.udtype, typeName ? typeName : "")) {
            if (combTable)
                mcat::copy(combTable, 21, row.table);
            if (sourceName)
                mcat::copy(sourceName, 21, row.source);
            if (targetName)
                mcat::copy(targetName, 21, row.target);
            return true;
        }
    return false;
}

// Finds the target codes that go with one source code. The table's source codes are read on its
// first use, the targets of a code when that code is first asked for. The returned array belongs
// to the cache and lasts until UDTP_CombCacheFree. Outputs are null and 0 unless the result is
// RC_OK.
Rc UDTP_CombGetTargets(const char *combTable, const char *sourceColumn, const char *sourceCode,
                       const char *targetColumn, const char *const **targets, short *count)
{
    TraceScope trace("UDTP_CombGetTargets");
    *targets = nullptr;
    *count = 0;
    auto slot = std::find_if(g_comb.begin(), g_comb.end(), [&](const CombSlot &s) { return s.table == combTable; });
    if (slot == g_comb.end()) {
        // Nothing is evicted: with 15 tables cached, a further table fails, while those already
        // cached go on working.
        if (g_comb.size() >= kMaxCombSlots)
            return RC_FAILED;
        if (!plain_names({combTable, sourceColumn}))
            return RC_FAILED;
        CombSlot fresh;
        fresh.table = combTable;
        fresh.sourceColumn = sourceColumn;
        const short len = column_length(combTable, sourceColumn);
        const std::string order = std::string("ORDER BY ") + sourceColumn;
        const MetaSelect select{combTable, {sourceColumn}, order.c_str(), true};
        if (len > 0 && select_texts(select, {}, len, fresh.codes) == RC_OK && !fresh.codes.empty()) {
            // The binary search below compares with the ordering of std::string, which need not be
            // the database's, so the codes are sorted here again. Cutting trailing blanks can also
            // create duplicates. "B", "A", "A" end up as "A", "B".
            std::sort(fresh.codes.begin(), fresh.codes.end());
            fresh.codes.erase(std::unique(fresh.codes.begin(), fresh.codes.end()), fresh.codes.end());
            fresh.usable = true;
            // Sized after the duplicates are gone, because targets and targetPtrs are addressed by
            // the position of the code in codes.
            fresh.targets.resize(fresh.codes.size());
            fresh.targetPtrs.resize(fresh.codes.size());
        }
        g_comb.push_back(std::move(fresh));
        slot = g_comb.end() - 1;
    }
    if (!slot->usable || slot->sourceColumn != sourceColumn)
        return RC_NOT_FOUND;
    std::string code = sourceCode ? sourceCode : "";
    str_rtrim(code);
    // Both sides have their trailing blanks cut: "B  " is searched as "B" and found at position 1
    // of "A", "B". lower_bound may stop at a larger code, hence the comparison that follows.
    const auto it = std::lower_bound(slot->codes.begin(), slot->codes.end(), code);
    if (it == slot->codes.end() || *it != code)
        return RC_NOT_FOUND;
    const std::size_t i = static_cast<std::size_t>(it - slot->codes.begin());
    if (!slot->targets[i]) {
        if (!plain_names({targetColumn}))
            return RC_FAILED;
        const short len = column_length(combTable, targetColumn);
        if (len <= 0)
            return RC_NOT_FOUND;
        std::vector<std::string> list;
        // The column name has passed plain_names when the slot was made; the code itself goes in
        // as a parameter.
        const std::string where = std::string("WHERE ") + sourceColumn + " = &1";
        const Rc rc = select_texts({combTable, {targetColumn}, where.c_str()},
                                   {{combTable, sourceColumn, code.c_str()}}, len, list);
        if (rc != RC_OK)
            return rc;
        // An empty list is not stored, so the question goes to the database again next time.
        if (list.empty())
            return RC_NOT_FOUND;
        slot->targets[i] = std::move(list);
        slot->targetPtrs[i].clear();
        // Filled after the list has moved to its final place, as the pointers refer to the strings
        // stored there.
        for (const std::string &t : *slot->targets[i])
            slot->targetPtrs[i].push_back(t.c_str());
    }
    *targets = slot->targetPtrs[i].data();
    *count = static_cast<short>(slot->targetPtrs[i].size());
    return RC_OK;
}

namespace {

// The dependent-value check of one element (algorithm step 3).
[[nodiscard]] Rc check_dependent(const char *classId, const MDscEl *object, const ClassAttr *attr, short valueId,
                                 const char *comb, const char *source, const char *target)
{
    short idx = -1;
    void *sourceValue = MDscFindValue(object, source, &idx);
    // The source element must be present in the object, though it may be empty. An object without
    // it is reported as lacking a mandatory field.
    if (idx < 0) {
        mess_report("E-0012-TRANS-MNDT_FLD_IS_EMPTY", kArea, 2, classId, source);
        return RC_FAILED;
    }
    short sourceId = 0;
    // An empty or unconvertible source becomes "no position". The lookup below then finds nothing
    // and the source code is empty, which passes only if the combination table lists a blank code.
    if (!sourceValue || value_as_short(object[idx], sourceId) != RC_OK)
        sourceId = UDTP_NO_POSITION;
    ClassAttr *sourceAttr = nullptr;
    Rc rc = get_attr_descriptor(classId, source, &sourceAttr, 0);
    if (rc != RC_OK)
        return rc;
    MDscEl *value = nullptr;
    rc = UDTP_GetMDscById(sourceAttr->UDTP_REFERENCE, kCheckOwner, 2, sourceId, &value, nullptr);
    const std::string sourceCode = rc == RC_OK ? value_as_text(value, "TYPE_CODE") : std::string();
    const char *const *targets = nullptr;
    short count = 0;
    // RC_NOT_FOUND for the source value is let through on purpose, with an empty code; just
    // RC_FAILED stops here. The second condition rejects a source code that has no targets.
    if (rc == RC_FAILED || UDTP_CombGetTargets(comb, source, sourceCode.c_str(), target, &targets, &count) != RC_OK) {
        MDscFree(value, 1);
        mess_report("E-0421-UDTP-BAD_SOURCE_VALUE", kArea, 2, source, target);
        return RC_FAILED;
    }
    // Reuses the descriptor of the source value, which is why its code was copied to a string
    // first. The targets stay valid, since loading a type does not touch the combination cache.
    rc = UDTP_GetMDscById(attr->UDTP_REFERENCE, kCheckOwner, 2, valueId, &value, nullptr);
    if (rc != RC_OK) {
        MDscFree(value, 1);
        if (rc == RC_NOT_FOUND) {
            const std::string id = std::to_string(valueId);
            mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", kArea, 3, id.c_str(), attr->UDTP_REFERENCE, classId);
        }
        return rc;
    }
    const std::string ownCode = value_as_text(value, "TYPE_CODE");
    MDscFree(value, 1);
    for (short i = 0; i < count; ++i)
        if (mcat::same_trimmed(targets[i], ownCode))
            return RC_OK;
    // Name the object by the keys of its main identifier.
    std::string keys[2];
    IdentRec *main = nullptr;
    KeyInIdRec *keyRows = nullptr;
    short nkeys = 0;
    // At most two keys fit the message. If the identifier cannot be read, the keys stay empty and
    // the message is reported all the same.
    if (get_main_ident(classId, &main) == RC_OK && get_keys_in_id(main->IDENTIFIER_ID, &keyRows, &nkeys) == RC_OK)
        for (short k = 0; k < nkeys && k < 2; ++k)
            keys[k] = value_as_text(object, keyRows[k].ATTR_NAME);
    mess_report("E-0422-UDTP-BAD_SOURCE_VALUE", kArea, 5, source, target, classId, keys[0].c_str(), keys[1].c_str());
    return RC_FAILED;
}

// The checks of one element of a user-defined type, attr its attribute row:
// 1 when the loop goes on.
[[nodiscard]] Rc check_element(const char *classId, const MDscEl *object, const MDscEl *el, const ClassAttr *attr,
                               short dependence)
{
    // The value as a position; an empty one is none and needs no
    // conversion unless a dependence asks for it (converting reports nothing).
    short valueId = 0;
    const auto converted = [&] { return el->value && value_as_short(*el, valueId) == RC_OK; };
    char comb[21], source[21], target[21];
    // A dependent type is checked against its combination table, also when the element is empty,
    // since the source may demand a value. This must come before the test for emptiness.
    if (dependence && UDTP_DependenceExists(attr->UDTP_REFERENCE, classId, comb, source, target))
        return check_dependent(classId, object, attr, converted() ? valueId : UDTP_NO_POSITION, comb, source, target);
    // Without a dependence an empty element is valid and the type is not even loaded.
    if (IfEmpty(el->type, el->value))
        return RC_OK;
    const bool as_position = converted();
    UdtpTypeEntry *entry = nullptr;
    Rc rc = as_position ? UDTP_GetAccess_int(attr->UDTP_REFERENCE, kCheckOwner, 2, &entry) : RC_NOT_FOUND;
    if (rc == RC_FAILED)
        return rc;
    // Reached with a value that is no number, a type that could not be had for a reason other than
    // RC_FAILED, or an id the type does not list. RC_FAILED was passed on above without this
    // message.
    if (rc != RC_OK || UDTP_RecordFindByID(entry, valueId, nullptr) != RC_OK) {
        mess_report("E-0420-UDTP-INV_VALUE", kArea, 1, el->name);
        return RC_FAILED;
    }
    return RC_OK;
}

// What the checks take from a class's metadata for the objects whose
// elements carry the given names in that order: the attribute row of each
// element of a user-defined type, and where the search of the structure
// stands after each element. Found by the first such object whose every
// element was looked up with one fetch of the structure; kept while no
// metadata entry was discarded.
struct CheckPlan {
    // Holds a copy of the attribute row, not a pointer, because the class structure may move or be
    // discarded while the plan lives.
    struct Step {
        short element;
        ClassAttr attr;
    };
    std::string cls;
    ElementNames names;
    // Lets check_from take over in the middle of an object: after element i its search goes on at
    // next_after[i].
    std::vector<int16_t> next_after; // per element
    std::vector<Step> steps;
};

constexpr std::size_t kMaxCheckPlans = 16;

// The plans made last, the most recent last.
std::vector<std::shared_ptr<const CheckPlan>> &check_plans()
{
    static RsrcRecent<std::shared_ptr<const CheckPlan>> p;
    return p.values();
}

std::shared_ptr<const CheckPlan> find_plan(const char *classId, const MDscEl *object)
{
    // Class and element names must both agree. The result shares ownership, so the plan survives
    // even if the list drops it during the checks.
    for (const auto &kept : check_plans())
        if (kept_text_is(kept->cls, classId) && kept->names.same(object))
            return kept;
    return nullptr;
}

// The element-wise checks from element `from` on, the structure's search
// standing at next; a plan, when given, learns what they found.
[[nodiscard]] Rc check_from(const char *classId, const MDscEl *object, short dependence, short from, int16_t next,
                            CheckPlan *plan)
{
    Rc rc = RC_OK;
    // The class's structure, asked for again once a cache entry was
    // discarded (it may have been this one) since it was fetched.
    ClassStructure *structure = nullptr;
    uint64_t fetched_at = 0;
    int fetches = 0;
    for (const MDscEl *el = object + from; rc == RC_OK && el->name; ++el) {
        // The discard count is compared before each element, as checking the previous one may have
        // loaded a type and pushed the structure out of the cache.
        if (!structure || fetched_at != RsrcDiscardCount()) {
            if ((rc = get_class_structure(classId, &structure)) != RC_OK)
                break;
            fetched_at = RsrcDiscardCount();
            ++fetches;
        }
        // A record made from the class lists its attributes in the class's
        // order, so the one after the last found is tried first.
        ClassAttr *found = nullptr;
        // For attributes A, B, C and an object with A and C: A matches at 0 and next becomes 1. B
        // is not C, so the search finds position 2 and next becomes 3.
        if (next < structure->count && std::strcmp(structure->attrs[next].ATTR_NAME, el->name) == 0) {
            found = &structure->attrs[next++];
        } else {
            int16_t position = META_NO_POSITION;
            rc = get_attr_descr_local(structure, el->name, &found, &position, 0);
            if (rc != RC_OK)
                break;
            if (position >= 0)
                next = static_cast<int16_t>(position + 1);
        }
        const short at = static_cast<short>(el - object);
        // Noted for each element, whether or not it has a user-defined type, because a plan is
        // matched by the complete list of names.
        if (plan) {
            plan->names.add(el->name);
            plan->next_after.push_back(next);
        }
        if (!found->UDTP_REFERENCE[0])
            continue;
        // What follows may load metadata and so move the structure.
        const ClassAttr attr_row = *found;
        if (plan)
            plan->steps.push_back({at, attr_row});
        rc = check_element(classId, object, el, &attr_row, dependence);
    }
    // Clearing the names marks the plan as unusable; UDTP_CheckValues keeps only plans that have
    // names. This also covers a loop that ended early on an error.
    if (plan && (rc != RC_OK || fetches != 1 || plan->names.size() != static_cast<std::size_t>(MDscCount(object))))
        plan->names.clear(); // not every element was looked up with the one structure
    return rc;
}

// The checks with a plan: each element of a user-defined type in turn; once
// a metadata entry was discarded on the way, the elements after it as
// check_from does them.
[[nodiscard]] Rc check_planned(const char *classId, const MDscEl *object, short dependence, const CheckPlan &plan)
{
    const uint64_t at = RsrcDiscardCount();
    for (const CheckPlan::Step &s : plan.steps) {
        Rc rc = check_element(classId, object, &object[s.element], &s.attr, dependence);
        if (rc != RC_OK)
            return rc;
        // The remaining steps may rest on metadata that has since been discarded, so the rest of
        // the object is checked against a freshly fetched structure. If step element 4 caused it,
        // the walk resumes at element 5.
        if (RsrcDiscardCount() != at) {
            const short next = static_cast<short>(s.element + 1);
            return check_from(classId, object, dependence, next, plan.next_after[static_cast<std::size_t>(s.element)],
                              nullptr);
        }
    }
    return RC_OK;
}

} // namespace

// Checks the elements of user-defined types in an object and stops at the first failure. A plan
// from an earlier object with the same names spares looking up each attribute. A null object or
// one without elements passes.
Rc UDTP_CheckValues(const char *classId, const MDscEl *object, short dependence)
{
    TraceScope trace("UDTP_CheckValues");
    ProcSettings *settings = settings_get();
    const auto savedNotifications = settings->notifications_on;
    // Turned off for the duration of the checks; there is one exit, where the saved value is
    // restored.
    settings->notifications_on = 0;
    Rc rc = RC_OK;
    if (object && object[0].name) {
        // Held while the checks run, which may load metadata.
        if (const std::shared_ptr<const CheckPlan> plan = find_plan(classId, object)) {
            rc = check_planned(classId, object, dependence, *plan);
        } else {
            auto made = std::make_shared<CheckPlan>();
            made->cls = classId;
            const uint64_t start = RsrcDiscardCount();
            rc = check_from(classId, object, dependence, 0, 0, made.get());
            // A plan is kept only if it is complete and no cache entry was discarded while it was
            // made, as its attribute rows could otherwise be out of date.
            if (made->names.size() > 0 && RsrcDiscardCount() == start) {
                auto &plans = check_plans();
                // With 16 plans kept, the one made longest ago gives way; being used does not move
                // a plan up.
                if (plans.size() >= kMaxCheckPlans)
                    plans.erase(plans.begin());
                plans.push_back(std::move(made));
            }
        }
    }
    // Releases the types the checks have held under this owner, whether they passed or failed.
    UDTP_FrameFree(kCheckOwner);
    settings->notifications_on = savedNotifications;
    return rc;
}

namespace {

bool is_short(short type)
{
    return type == KDT_SHORT_TYPE;
}

bool is_text(short type)
{
    return type_is_text(type);
}

// The text of an element's value, trailing blanks cut.
std::string element_text(const MDscEl &el)
{
    if (!el.value)
        return {};
    char text[256] = {};
    short status = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, 0, text, KDT_STR_TYPE, sizeof text, &status) != RC_OK)
        return {};
    mcat::rtrim(text);
    return text;
}

// Copies the elements of dest that source also has, converting between codes and ids or texts and
// dates where the two sides differ. intoObject gives the direction: true from texts to an object,
// false back. Types are loaded under owner and stay held for it. A null dest copies nothing.
[[nodiscard]] Rc copy_converted(MDscEl *dest, const MDscEl *source, short mode, const char *owner, const char *classId,
                                bool intoObject)
{
    Rc result = RC_OK;
    for (short i = 0; dest && dest[i].name; ++i) {
        short s = -1;
        MDscFindValue(source, dest[i].name, &s);
        // An element that source does not have keeps the value it had.
        if (s < 0)
            continue;
        const MDscEl &src = source[s];
        MDscEl &dst = dest[i];
        Rc rc = RC_OK;
        // Equal type and length need no interpretation, so the value is taken over as it is. This
        // is also the case for an id copied between two short elements.
        if (src.type == dst.type && src.length == dst.length) {
            rc = MDscSetValueN(dest, i, mode, src.value);
        } else if ((is_text(src.type) && is_short(dst.type)) || (is_short(src.type) && is_text(dst.type))) {
            ClassAttr *attr = nullptr;
            if ((rc = get_attr_descriptor(classId, dst.name, &attr, 1)) != RC_OK)
                return rc;
            // A number or text without a user-defined type is converted by the general rules and
            // not looked up.
            if (!attr->UDTP_REFERENCE[0]) {
                rc = MDscSetValueTypeN(dest, i, src.type, mode, src.value);
            } else if (intoObject) {
                const std::string code = element_text(src);
                short idx = -1;
                MDscFindValue(UDTP_GetLayout(), "TYPE_CODE", &idx);
                MDscEl *partial = nullptr;
                const char *name = "TYPE_CODE";
                const short type = KDT_STR_TYPE;
                // Takes the length from the layout so that the code compares like the column; 6 is
                // used if the layout has no TYPE_CODE.
                const short length = idx >= 0 ? UDTP_GetLayout()[idx].length : 6;
                short id = 0;
                rc = MDscCreate(&partial, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &name, &type, &length);
                if (rc == RC_OK) {
                    DescrBuilder(partial).set_n(0, 0, code.c_str());
                    // An empty code is an empty partial descriptor, which gives id 0 and RC_OK, so
                    // an empty text ends up as id 0 in the object.
                    rc = UDTP_GetIdByMDsc(attr->UDTP_REFERENCE, owner, 2, partial, &id, nullptr);
                }
                MDscFree(partial, 1);
                if (rc == RC_OK) {
                    rc = MDscSetValueN(dest, i, 0, &id);
                } else if (rc == RC_NOT_FOUND) {
                    mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", "Udtp", 3, code.c_str(), attr->UDTP_REFERENCE,
                                classId);
                    // An unknown code is reported and remembered, but the copying goes on with the
                    // next element. The caller gets RC_NOT_FOUND at the end with the other
                    // elements filled in; other errors stop the copy at once.
                    result = RC_NOT_FOUND;
                    rc = RC_OK;
                }
            } else {
                int16_t id = 0;
                // A missing or empty source leaves id at 0, which is then looked up like any other
                // id.
                if (src.value && !IfEmpty(src.type, src.value))
                    std::memcpy(&id, src.value, sizeof id);
                MDscEl *value = nullptr;
                rc = UDTP_GetMDscById(attr->UDTP_REFERENCE, owner, 2, id, &value, nullptr);
                if (rc == RC_OK) {
                    rc = MDscSetValueType(dest, dst.name, KDT_STR_TYPE, 0, value_as_text(value, "TYPE_CODE").c_str());
                } else if (rc == RC_NOT_FOUND) {
                    const std::string text = std::to_string(id);
                    mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", "Udtp", 3, text.c_str(), attr->UDTP_REFERENCE,
                                classId);
                    result = RC_NOT_FOUND;
                    rc = RC_OK;
                }
                // Needed after a miss too, as the lookup then leaves the placeholder record
                // behind.
                MDscFree(value, 1);
            }
        } else if (intoObject && dst.type == KDT_DATE_TYPE && is_text(src.type)) {
            const std::string text = element_text(src);
            int32_t date = 0;
            // Dates are numbers of the form YYYYMMDD: "20240131" becomes 20240131. The text of
            // nines and the texts that stand for an empty date are mapped to their constants
            // first.
            if (text == "99999999")
                date = KDT_DATE_FOREVER;
            else if (text == "01010001" || text == "00010101" || text == "19010101" || text.empty())
                date = KDT_EMPTY_DATE;
            else
                date = static_cast<int32_t>(std::atol(text.c_str()));
            rc = MDscSetValueN(dest, i, 0, &date);
        } else if (!intoObject && src.type == KDT_DATE_TYPE && dst.type == KDT_STR_TYPE) {
            // The reverse mapping. An empty date is written as "19010101", one of the spellings
            // the other direction reads as empty, so a round trip keeps it empty. Other dates are
            // padded with zeros to eight digits.
            int32_t date = KDT_EMPTY_DATE;
            if (src.value)
                std::memcpy(&date, src.value, sizeof date);
            char text[16];
            if (date == KDT_DATE_FOREVER)
                std::snprintf(text, sizeof text, "99999999");
            else if (date == KDT_EMPTY_DATE)
                std::snprintf(text, sizeof text, "19010101");
            else
                std::snprintf(text, sizeof text, "%08ld", static_cast<long>(date));
            rc = MDscSetValueN(dest, i, 0, text);
        } else {
            rc = MDscSetValueTypeN(dest, i, src.type, mode, src.value);
        }
        if (rc != RC_OK)
            return rc;
    }
    return result;
}

} // namespace

// The codes in texts become ids in object. RC_NOT_FOUND means that at least one code was unknown
// while the rest was copied.
Rc MDscCopyValuesStrToUdtp(MDscEl *object, const MDscEl *texts, short mode, const char *owner, const char *classId)
{
    TraceScope trace("MDscCopyValuesStrToUdtp");
    return copy_converted(object, texts, mode, owner, classId, true);
}

// The ids in object become codes in texts, through the same routine with source and destination
// exchanged.
Rc MDscCopyValuesUdtpToStr(MDscEl *texts, const MDscEl *object, short mode, const char *owner, const char *classId)
{
    TraceScope trace("MDscCopyValuesUdtpToStr");
    return copy_converted(texts, object, mode, owner, classId, false);
}
