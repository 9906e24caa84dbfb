// dictionary.h - the dictionary (ZZ_DICTIONARY): display texts by key.
//
// Keys are cut to 15 characters and blank-squeezed; each key is read from the
// database (or its local table) once and cached in the resource cache (type 8,
// 700 entries), a missing key as a negative entry whose text is "--NF--".
// Flags value 1 commits the open transaction before a read and after a read
// that succeeded.
#pragma once

#include "core/result.h"

#include <cstddef>

// The negative-entry mark of the dictionary and glossary caches.
inline constexpr const char *META_NOT_FOUND = "--NF--";

struct DictEntry {
    char DICT_ENTRY[16];
    char TEXT[64];
};

Rc DICT_GetAccess(const char *key, char *text, std::size_t size, short flags);
[[nodiscard]] Rc DICT_GetAccessAdd(const char *key, char *text, std::size_t size, short flags);
[[nodiscard]] Rc DICT_ReadDB(DictEntry *entry, short flags);
[[nodiscard]] Rc DICT_Free(const char *key);
void DICT_FreeAll();
// The title of a class: the dictionary text of its CLASS_NAME. title is a new
// allocation of 65 bytes that the caller frees with delete[].
[[nodiscard]] Rc DICT_GetClassTitle(const char *classId, char **title, short warn);
