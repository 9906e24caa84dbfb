// defaults.cpp - class defaults in the resource cache and the default-method slots.
//
// A ClassDefaults entry owns its rows through a heap array freed by the
// release routine; the entry's key is written from the built key buffer.
#include "meta/catalogue/defaults.h"

#include "core/convert.h"
#include "core/dates.h"
#include "core/result.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_describe.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/loader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

bool g_registered = false;
// The two default-method slots and the one used last.
DfltMethodsRec g_slots[2] = {};
bool g_slotUsed[2] = {false, false};
// Starting at 1 sends the first load to slot 0, since a load fills slot 1 - g_lastSlot.
int g_lastSlot = 1;

// The class text last asked for and its rows (the heap array the cache entry
// owns, which stays where it is while the entry moves between slots); the
// release routine forgets them.
struct LastDefaults {
    // A flag of its own is needed because rows is also null for a remembered class that has no
    // defaults.
    bool valid = false;
    std::string id;
    const DefaultValRec *rows = nullptr;
    int16_t count = 0;
} g_last;

[[nodiscard]] Rc register_type()
{
    return mcat::register_once(g_registered, META_RSRC_DEFAULTS, sizeof(ClassDefaults), alignof(ClassDefaults),
                               offsetof(ClassDefaults, CLASS_ID), 33, free_defaults_buf);
}

constexpr short kText = 1;
constexpr short kVarchar = 2;
constexpr short kDate = 11;

// Clears the caller's value according to its form and answers 5. The text types zero length + 1
// bytes, so a length of 10 needs a buffer of 11. A null value is left alone.
[[nodiscard]] Rc not_found(short type, short length, short asText, void *value)
{
    if (value) {
        if (asText)
            static_cast<char *>(value)[0] = '\0';
        else if (type == 0 || type == kText || type == kVarchar)
            std::memset(value, 0, static_cast<std::size_t>(length) + 1);
        else
            ValueSetEmpty(type, value);
    }
    return RC_NOT_FOUND;
}

// The select of a class's defaults, by the class key.
const MetaSelect &defaults_select()
{
    // Static, so the address that DFLT_ReadAheadSelects puts into its load stays valid after the
    // call. load_default runs the same object.
    static const MetaSelect select{"ZZ_DFLT_VALS", {}, "WHERE CLASS_ID = &1"};
    return select;
}

} // namespace

// Expects entry.CLASS_ID to hold the class key already, as meta_class_cache_entry writes it. On
// success the entry owns the new array, and the caller must either hand it to the cache or release
// it with free_defaults_buf. On failure the entry is unchanged.
Rc load_default(ClassDefaults &entry, std::size_t &blockSize)
{
    std::vector<unsigned char> raw;
    int n = 0;
    const Rc rc = meta_select_all(defaults_select(), {{"ZZ_DFLT_VALS", "CLASS_ID", entry.CLASS_ID}},
                                  sizeof(DefaultValRow), raw, n);
    if (rc != RC_OK)
        return rc;
    // Without rows the entry gets a null array and count 0. It is cached like any other, so a
    // class without defaults is not selected again while its entry stays cached.
    auto *rows = n > 0 ? new (std::nothrow) DefaultValRec[static_cast<std::size_t>(n)]() : nullptr;
    if (n > 0 && !rows) {
        mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL", 0);
        return RC_FAILED;
    }
    for (int i = 0; i < n; ++i) {
        DefaultValRow row;
        // The rows arrive as plain bytes, so each is copied into a properly aligned local before
        // its fields are used.
        std::memcpy(&row, raw.data() + static_cast<std::size_t>(i) * sizeof row, sizeof row);
        // Names are stored in key form because get_default compares them by strcmp with a name put
        // through mcat::key_of.
        mcat::key(row.ATTR_NAME);
        mcat::rtrim(row.VALUE);
        std::memcpy(rows[i].ATTR_NAME, row.ATTR_NAME, sizeof rows[i].ATTR_NAME);
        rows[i].INHERITED = row.INHERITED;
        std::memcpy(rows[i].VALUE, row.VALUE, sizeof rows[i].VALUE);
    }
    entry.rows = rows;
    entry.count = static_cast<int16_t>(n);
    blockSize = static_cast<std::size_t>(n) * sizeof(DefaultValRec);
    return RC_OK;
}

std::vector<FsqlReadAheadSelect> DFLT_ReadAheadSelects(const char *classId)
{
    // Nothing is read ahead for an empty class id or for a class whose defaults are remembered or
    // cached. A failure here also gives an empty list, leaving get_default to meet it.
    if (!classId || !*classId || register_type() != RC_OK || (g_last.valid && g_last.id == classId))
        return {};
    // The select's parameter points into this key, so the key is shared with the returned selects
    // to outlive this function.
    auto key = std::make_shared<ClassDefaults>();
    void *cached = nullptr;
    if (meta_class_cache_entry(META_RSRC_DEFAULTS, classId, key->CLASS_ID, &cached) != RC_NOT_FOUND)
        return {};
    MetaTableLoad load{"ZZ_DFLT_VALS", defaults_select().tail, {{"ZZ_DFLT_VALS", "CLASS_ID", key->CLASS_ID}}};
    load.select = &defaults_select();
    return meta_read_ahead_selects({load}, key);
}

// Finds the class's rows through the remembered class, then the cache, then a load, and converts
// the matching row's text into the form asked for. An unknown attribute or empty class id clears
// value and answers 5, leaving inherited untouched.
Rc get_default(const char *classId, const char *attrName, short type, short length, short asText, short *inherited,
               void *value)
{
    TraceScope trace("get_default");
    Rc rc = register_type();
    if (rc != RC_OK)
        return rc;
    if (!classId || !*classId)
        return not_found(type, length, asText, value);
    // The id is compared as given, so the same class in another letter case goes through the cache
    // again and finds the same entry there.
    if (!g_last.valid || g_last.id != classId) {
        ClassDefaults key{};
        void *cached = nullptr;
        rc = meta_class_cache_entry(META_RSRC_DEFAULTS, classId, key.CLASS_ID, &cached);
        if (rc == RC_NOT_FOUND) {
            std::size_t blockSize = 0;
            if ((rc = load_default(key, blockSize)) != RC_OK)
                return rc;
            rc = RsrcInput(META_RSRC_DEFAULTS, &key, static_cast<int32_t>(blockSize), nullptr, &cached);
            if (rc != RC_OK) {
                // The cache did not take the entry, so the rows still belong to this function.
                free_defaults_buf(&key);
                return rc;
            }
        }
        if (rc != RC_OK)
            return rc;
        const auto *entry = static_cast<const ClassDefaults *>(cached);
        g_last = {true, classId, entry->rows, entry->count};
    }
    char name[33];
    mcat::key_of(attrName, name);
    const DefaultValRec *row = nullptr;
    for (int i = 0; i < g_last.count && !row; ++i)
        if (std::strcmp(g_last.rows[i].ATTR_NAME, name) == 0)
            row = &g_last.rows[i];
    if (!row)
        return not_found(type, length, asText, value);
    if (inherited)
        *inherited = row->INHERITED;
    // A null value makes the call a test for whether a default exists, with inherited already
    // filled in.
    if (!value)
        return RC_OK;
    if (asText) {
        // Dates are stored as a number in text form, so they are turned into a day value first and
        // then into external text.
        if (type == kDate) {
            char text[32] = {};
            DATE_ToExternal(static_cast<int32_t>(std::atol(row->VALUE)), text);
            mcat::copy(static_cast<char *>(value), static_cast<std::size_t>(length) + 1, text);
        } else {
            mcat::copy(static_cast<char *>(value), static_cast<std::size_t>(length) + 1, row->VALUE);
        }
        return RC_OK;
    }
    // Text types get room for the terminator: a length of 20 passes 21 to the conversion. Other
    // types pass their length as it is.
    const short destLen = (type == 0 || type == kText || type == kVarchar) ? static_cast<short>(length + 1) : length;
    if (type == kDate) {
        int32_t date = static_cast<int32_t>(std::atol(row->VALUE));
        // Writes four bytes whatever length says.
        std::memcpy(value, &date, sizeof date);
        return RC_OK;
    }
    short status = 0;
    if (FBAS_Conv_Value(row->VALUE, kText, static_cast<short>(sizeof row->VALUE), 0, value, type, destLen, &status) !=
        RC_OK) {
        mess_report("E-0221-COMM-INVCONVERSION", "Dynamic_SQL", 2, name, row->VALUE);
        return RC_FAILED;
    }
    return RC_OK;
}

// Keeps the two classes used last. With A in slot 0 and B in slot 1, asking for A sets g_lastSlot
// to 0, so a load of C then replaces B. The caller gets a copy, which later replacements do not
// affect. A failed or empty read changes neither slot and is repeated on the next call.
Rc EMET_GetDfltMethods(const char *classId, DfltMethodsRec *out)
{
    TraceScope trace("EMET_GetDfltMethods");
    const char *id = classId ? classId : "";
    for (int s = 0; s < 2; ++s)
        if (g_slotUsed[s] && std::strcmp(g_slots[s].CLASS_ID, id) == 0) {
            g_lastSlot = s;
            if (out)
                *out = g_slots[s];
            return RC_OK;
        }
    DfltMethodsRec row{};
    char key[33] = {};
    // Copies at most 32 characters into the zeroed 33 bytes, so the key is always terminated.
    std::strncpy(key, id, 32);
    const Rc rc = meta_read_one("ZZ_DFLT_MTHDS", {{"ZZ_DFLT_MTHDS", "CLASS_ID", key}}, sizeof row, &row);
    if (rc != RC_OK)
        return rc;
    mcat::squeeze(row.VALIDATION_METHOD);
    mcat::squeeze(row.SELECT_METHOD);
    mcat::rtrim(row.VALIDATION_OPTIONS);
    mcat::rtrim(row.SELECT_OPTIONS);
    // The slot is keyed by the id exactly as asked.
    mcat::copy(row.CLASS_ID, sizeof row.CLASS_ID, id);
    const int slot = 1 - g_lastSlot;
    g_slots[slot] = row;
    g_slotUsed[slot] = true;
    g_lastSlot = slot;
    if (out)
        *out = row;
    return RC_OK;
}

void EMET_FreeDfltMethods()
{
    // A slot is matched only while its flag is set, so the old records can stay in place.
    g_slotUsed[0] = g_slotUsed[1] = false;
    g_lastSlot = 1;
}

// Release routine of the cache type, also called by get_default for an entry that could not be
// cached. The remembered class must be forgotten along with its rows, or the next get_default for
// it would read freed memory. For a class without rows both pointers are null, and forgetting it
// costs only one more cache look-up.
void free_defaults_buf(void *entry)
{
    auto *d = static_cast<ClassDefaults *>(entry);
    if (g_last.rows == d->rows)
        g_last = {};
    delete[] d->rows;
    d->rows = nullptr;
    d->count = 0;
}

void destroy_defaults_buf()
{
    if (g_registered)
        rsrc_discard_type(META_RSRC_DEFAULTS);
}
