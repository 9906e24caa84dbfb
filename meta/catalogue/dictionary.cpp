// dictionary.cpp - dictionary look-ups through the resource cache.
//
// The cache key is the squeezed key in a zero-filled 16-byte buffer; the
// entry's key bytes are always written from that buffer (never from the row
// as read, whose bytes behind the text may differ), so that a second look-up
// of the same key finds the entry.
#include "meta/catalogue/dictionary.h"

#include "core/result.h"
#include "db/from_meta.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/loader.h"

#include <cstring>

namespace {

// Also tells DICT_Free and DICT_FreeAll whether the cache type exists; until a first look-up
// registers it they leave the cache alone.
bool g_registered = false;

[[nodiscard]] Rc register_type()
{
    // The key is the 16 bytes at offset 0, so DICT_ENTRY has to stay the first member of
    // DictEntry. No free callback is given because an entry owns no memory.
    return mcat::register_once(g_registered, META_RSRC_DICTIONARY, sizeof(DictEntry), 1, 0,
                               sizeof(DictEntry{}.DICT_ENTRY), nullptr);
}

// Builds the cache key; false when it is empty.
bool make_key(const char *key, char out[16])
{
    std::memset(out, 0, 16);
    // At most 15 bytes are copied, so the last byte stays zero as terminator. The cut comes before
    // the squeeze, so blanks in the key count towards the 15.
    std::strncpy(out, key, 15);
    mcat::squeeze(out);
    return out[0] != '\0';
}

void copy_out(char *text, std::size_t size, const char *from)
{
    // A caller may pass no buffer and use the return code alone. Size 0 must stop here, as
    // mcat::copy computes size - 1, which would wrap to a huge length.
    if (!text || size == 0)
        return;
    mcat::copy(text, size, from);
}

} // namespace

// Expects DICT_ENTRY already in cache-key form. TEXT changes only when a row was read; a miss
// leaves filling it to the caller.
Rc DICT_ReadDB(DictEntry *entry, short flags)
{
    if ((flags & 1) && meta_commit() != RC_OK)
        return RC_FAILED;
    char key[16];
    std::memcpy(key, entry->DICT_ENTRY, sizeof key);
    DictEntry row{};
    const Rc rc = meta_read_one("ZZ_DICTIONARY", {{"ZZ_DICTIONARY", "DICT_ENTRY", key}}, sizeof row, &row);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (rc == RC_OK) {
        mcat::rtrim(row.TEXT);
        std::memcpy(entry->TEXT, row.TEXT, sizeof entry->TEXT);
        if ((flags & 1) && meta_commit() != RC_OK)
            return RC_FAILED;
    }
    return rc;
}

Rc DICT_GetAccess(const char *key, char *text, std::size_t size, short flags)
{
    TraceScope trace("DICT_GetAccess");
    // Clears the result first, so failures leave an empty text. key must therefore not point into
    // the text buffer.
    copy_out(text, size, "");
    if (!key)
        return RC_NOT_FOUND;
    Rc rc = register_type();
    if (rc != RC_OK)
        return rc;
    DictEntry entry{};
    if (!make_key(key, entry.DICT_ENTRY))
        return RC_NOT_FOUND;
    void *cached = nullptr;
    rc = RsrcGetAccess(META_RSRC_DICTIONARY, entry.DICT_ENTRY, nullptr, &cached);
    // Not found here means the key has not been cached yet; a known missing key is a hit and is
    // recognised by its text further down.
    if (rc == RC_NOT_FOUND) {
        rc = DICT_ReadDB(&entry, flags);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_NOT_FOUND)
            mcat::copy(entry.TEXT, sizeof entry.TEXT, META_NOT_FOUND);
        // rc now tells whether storing worked, so a key missing from the table goes on with RC_OK
        // up to the "--NF--" comparison.
        rc = RsrcInput(META_RSRC_DICTIONARY, &entry, 0, nullptr, &cached);
    }
    if (rc != RC_OK)
        return rc;
    const auto *found = static_cast<const DictEntry *>(cached);
    if (std::strcmp(found->TEXT, META_NOT_FOUND) == 0)
        return RC_NOT_FOUND;
    copy_out(text, size, found->TEXT);
    return RC_OK;
}

Rc DICT_GetAccessAdd(const char *key, char *text, std::size_t size, short flags)
{
    const Rc rc = DICT_GetAccess(key, text, size, flags);
    // The fallback is the key as passed, not its 15-character form. The code stays RC_NOT_FOUND,
    // so the caller can still tell a fallback from a real text.
    if (rc == RC_NOT_FOUND && key)
        copy_out(text, size, key);
    return rc;
}

Rc DICT_Free(const char *key)
{
    if (!g_registered || !key)
        return RC_FAILED;
    char k[16];
    make_key(key, k);
    return RsrcDelete(META_RSRC_DICTIONARY, k, nullptr);
}

void DICT_FreeAll()
{
    if (g_registered)
        rsrc_discard_type(META_RSRC_DICTIONARY);
}

Rc DICT_GetClassTitle(const char *classId, char **title, short warn)
{
    TraceScope trace("DICT_GetClassTitle");
    if (!title) {
        mess_report("S-0208-COMM-INVPARAM", "PIRLA API", 1, "DICT_GetClassTitle");
        return RC_FAILED;
    }
    *title = nullptr;
    auto *out = new (std::nothrow) char[65]();
    if (!out) {
        mess_report("S-0200-COMM-NOMEMORY", "PIRLA API", 0);
        return RC_FAILED;
    }
    ClassCtlgRec *rec = nullptr;
    const Rc rc = get_class(classId ? classId : "", &rec);
    // An unknown class is no failure: its id becomes the title and RC_OK is returned, with or
    // without the warning.
    if (rc == RC_NOT_FOUND) {
        mcat::copy(out, 65, classId ? classId : "");
        if (warn == 1)
            mess_report("W-0205-COMM-NO_CLASS_NAME", "COMM", 1, "ZZ_CLASS_CTLG");
    } else if (rc == RC_OK) {
        // Flags 2 has bit 1 clear (2 & 1 = 0), so no commit is made. Any result but RC_OK, a
        // failed read included, falls back to CLASS_NAME.
        if (DICT_GetAccess(rec->CLASS_NAME, out, 64, 2) != RC_OK) {
            mcat::copy(out, 65, rec->CLASS_NAME);
            if (warn == 1)
                mess_report("W-0204-COMM-NO_CLASS_TITLE", "COMM", 1, "ZZ_DICTIONARY");
        }
    } else {
        // *title is still null on this path, so the caller has nothing to free.
        delete[] out;
        return rc;
    }
    *title = out;
    return RC_OK;
}
