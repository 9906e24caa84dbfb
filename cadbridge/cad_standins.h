// cadbridge/cad_standins.h - operations of the bridge that the item copies
// and part lists call and that are built elsewhere at the same time:
// structure and logical links of documents, the reference-designator test.
// Minimal local forms, not exported; this file and cad_standins.cpp go once
// the full ones are in.
#pragma once

#include "cadbridge/cadbridge.h"

#ifdef __cplusplus
extern "C" {
#endif

Status CAD_LinkHierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                         const char *child_revision, short mode);
Status CAD_LinkLogical(const char *doc_key, const char *revision, const char *other_key, const char *other_revision,
                       short mode);
Status CAD_IsReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key);

#ifdef __cplusplus
}
#endif
