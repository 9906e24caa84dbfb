// glossary.cpp - glossary look-ups and glossary substitution.
//
// Keys are (PARM_NAME cut to 15, FRAME_ID cut to 32), each squeezed, in the
// first 49 bytes of a zero-filled entry; a null or empty frame id stands for
// "*". Entry key bytes are written from the built key, never from a row.
//
// Substitution keeps the text as written except for the glossary parameters
// it replaces: references (CLD.x, FRM.x.y, object:element ...) stay for the
// reference resolver, a backslash keeps the next character from starting a
// parameter, square brackets stay in place. A text met twice during the
// passes means the paths form a cycle: it is reported and the substitution
// fails instead of looping.
#include "meta/catalogue/glossary.h"

#include "core/result.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/loader.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

bool g_registered = false;
constexpr std::size_t kKeyLen = offsetof(GlossEntry, PATH);
constexpr int kMaxPasses = 64;

[[nodiscard]] Rc register_type()
{
    return mcat::register_once(g_registered, META_RSRC_GLOSSARY, sizeof(GlossEntry), 1, 0, kKeyLen, nullptr);
}

void make_key(GlossEntry &e, const char *parmName, const char *frameId)
{
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.PARM_NAME, parmName ? parmName : "", 15);
    mcat::squeeze(e.PARM_NAME);
    std::strncpy(e.FRAME_ID, frameId && *frameId ? frameId : "*", 32);
    mcat::squeeze(e.FRAME_ID);
    if (!e.FRAME_ID[0])
        e.FRAME_ID[0] = '*';
}

// Cache first, then the table; stores what it read (a miss as "--NF--")
// when store is set. 1 with the entry's path, 5 not in the table, 3 failure;
// fromCache tells whether the cache answered.
[[nodiscard]] Rc lookup(GlossEntry &e, bool store, const GlossEntry **found, short flags, bool &fromCache)
{
    void *cached = nullptr;
    Rc rc = RsrcGetAccess(META_RSRC_GLOSSARY, &e, nullptr, &cached);
    fromCache = rc == RC_OK;
    if (rc == RC_OK) {
        *found = static_cast<const GlossEntry *>(cached);
        return std::strcmp((*found)->PATH, META_NOT_FOUND) == 0 ? RC_NOT_FOUND : RC_OK;
    }
    if (rc != RC_NOT_FOUND)
        return rc;
    rc = GLOS_ReadDB(&e, flags);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_NOT_FOUND)
        mcat::copy(e.PATH, sizeof e.PATH, META_NOT_FOUND);
    if (!store && rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    const Rc in = RsrcInput(META_RSRC_GLOSSARY, &e, 0, nullptr, &cached);
    if (in != RC_OK)
        return in;
    *found = static_cast<const GlossEntry *>(cached);
    return rc;
}

// Prefixes of the references that the reference resolver handles.
bool is_reference(const std::string &name)
{
    static const char *const prefixes[] = {"CLD", "FRM", "FRO", "PFR", "PFO", "STP", "DFL", "GLB", "CTX",
                                           "EVN", "DTC", "PCD", "DIC", "OPT", "IOP", "CFI", "PFI"};
    const auto colon = name.find(':');
    const auto point = name.find('.');
    if (colon != std::string::npos && (point == std::string::npos || colon < point))
        return true;
    if (point == std::string::npos || point > 3)
        return false;
    std::string prefix = name.substr(0, point);
    for (char &c : prefix)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const char *p : prefixes)
        if (prefix == p)
            return true;
    return false;
}

bool name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '.';
}

// One pass: every glossary parameter with a path is replaced.
[[nodiscard]] Rc substitute_once(const std::string &text, const char *frameId, std::string &out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        if (c != '&') {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && name_char(text[end]))
            ++end;
        std::string name = text.substr(i + 1, end - i - 1);
        // A name may not end in a point: "&NAME." is NAME and a full stop.
        while (!name.empty() && name.back() == '.') {
            name.pop_back();
            --end;
        }
        if (name.empty() || is_reference(name)) {
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        char path[256];
        const Rc rc = GLOS_GetAccess(name.substr(0, 64).c_str(), frameId, path, 0);
        if (rc == RC_OK) {
            out.append(path);
        } else if (rc == RC_NOT_FOUND) {
            out.append(text, i, end - i);
        } else {
            return rc;
        }
        i = end;
    }
    return RC_OK;
}

} // namespace

Rc GLOS_ReadDB(GlossEntry *entry, short flags)
{
    if ((flags & 1) && meta_commit() != RC_OK)
        return RC_FAILED;
    GlossEntry row{};
    const Rc rc = meta_read_one(
        "ZZ_GLOSSARY", {{"ZZ_GLOSSARY", "PARM_NAME", entry->PARM_NAME}, {"ZZ_GLOSSARY", "FRAME_ID", entry->FRAME_ID}},
        sizeof row, &row);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (rc == RC_OK) {
        mcat::squeeze(row.PATH);
        std::memcpy(entry->PATH, row.PATH, sizeof entry->PATH);
        if ((flags & 1) && meta_commit() != RC_OK)
            return RC_FAILED;
    }
    return rc;
}

Rc GLOS_GetAccess(const char *parmName, const char *frameId, char *path, short flags)
{
    TraceScope trace("GLOS_GetAccess");
    if (path)
        path[0] = '\0';
    Rc rc = register_type();
    if (rc != RC_OK)
        return rc;
    GlossEntry asked;
    make_key(asked, parmName, frameId);
    const bool allFrames = std::strcmp(asked.FRAME_ID, "*") == 0;
    const GlossEntry *found = nullptr;
    // The asked pair; a miss for a particular frame is not stored yet.
    bool fromCache = false;
    rc = lookup(asked, allFrames, &found, flags, fromCache);
    if (rc == RC_NOT_FOUND && !allFrames && !fromCache) {
        GlossEntry common;
        make_key(common, parmName, "*");
        rc = lookup(common, true, &found, flags, fromCache);
        if (rc == RC_OK || rc == RC_NOT_FOUND) {
            GlossEntry own = asked;
            std::memcpy(own.PATH, found->PATH, sizeof own.PATH);
            void *cached = nullptr;
            const Rc in = RsrcInput(META_RSRC_GLOSSARY, &own, 0, nullptr, &cached);
            if (in != RC_OK)
                return in;
            found = static_cast<const GlossEntry *>(cached);
        }
    }
    if (rc != RC_OK)
        return rc;
    if (path)
        mcat::copy(path, 256, found->PATH);
    return RC_OK;
}

Rc GLOS_Free(const char *parmName, const char *frameId)
{
    if (!g_registered)
        return RC_FAILED;
    GlossEntry key;
    make_key(key, parmName, frameId);
    // The cache's delete by key treats a key as one text and would lose the
    // frame part of this two-part key: find the slot and discard it instead.
    void *cached = nullptr;
    if (RsrcGetAccess(META_RSRC_GLOSSARY, &key, nullptr, &cached) != RC_OK)
        return RC_FAILED;
    RsrcType *type = RsrcGetType(META_RSRC_GLOSSARY);
    const auto offset = static_cast<char *>(cached) - type->entry_offset - type->slots;
    RsrcFreeInt(type, static_cast<short>(offset / type->slot_size), nullptr);
    return RC_OK;
}

void GLOS_FreeAll()
{
    if (g_registered)
        rsrc_discard_type(META_RSRC_GLOSSARY);
}

Rc GLOS_Substitution(char *text, const char *frameId, char **out)
{
    TraceScope trace("GLOS_Substitution");
    *out = nullptr;
    if (!text)
        text = const_cast<char *>("");
    mcat::rtrim(text);
    std::string current = text;
    std::set<std::string> seen{current};
    for (int pass = 0;; ++pass) {
        std::string next;
        const Rc rc = substitute_once(current, frameId, next);
        if (rc != RC_OK)
            return rc;
        if (next == current)
            break;
        if (!seen.insert(next).second || pass >= kMaxPasses) {
            mess_report("S-0440-TRANS-METADATA_CYCLE", "Dynamic_SQL", 2, "ZZ_GLOSSARY", text);
            return RC_FAILED;
        }
        current = std::move(next);
    }
    auto *result = new (std::nothrow) char[current.size() + 1];
    if (!result) {
        mess_report("S-0200-COMM-NOMEMORY", "Methods/Frames", 0);
        return RC_FAILED;
    }
    std::memcpy(result, current.c_str(), current.size() + 1);
    *out = result;
    return RC_OK;
}
