// glossary.h - the glossary (ZZ_GLOSSARY): parameter paths per frame.
//
// A glossary parameter, written "&NAME" in option texts, conditions and
// query texts, stands for a path (a reference text) given per frame, or for
// all frames under FRAME_ID "*". Each (parameter, frame) pair is read once and
// cached in the resource cache (type 5, 300 entries), a missing pair as a
// negative entry "--NF--"; a frame's look-up that falls back to "*" stores
// its answer under the frame's own key as well.
#pragma once

#include "core/result.h"

#include <cstddef>

struct GlossEntry {
    char PARM_NAME[16];
    char FRAME_ID[33];
    char PATH[256];
};

// path needs room for 255 characters and the terminator.
Rc GLOS_GetAccess(const char *parmName, const char *frameId, char *path, short flags);
[[nodiscard]] Rc GLOS_ReadDB(GlossEntry *entry, short flags);
[[nodiscard]] Rc GLOS_Free(const char *parmName, const char *frameId);
void GLOS_FreeAll();
// Replaces every glossary parameter of text, again and again until a pass
// changes nothing. out is a new allocation that the caller frees with delete[].
// Paths that refer to each other in a cycle are reported
// ("S-0440-TRANS-METADATA_CYCLE") and give 3.
[[nodiscard]] Rc GLOS_Substitution(char *text, const char *frameId, char **out);
