// cadbridge/cad_standins.cpp - minimal local forms of the operations that
// cad_standins.h names (see there); hidden, never exported.
#include "cadbridge/cad_standins.h"

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

extern "C" {

Status CAD_LinkHierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                         const char *child_revision, short mode)
{
    // Only the keys are compared, so linking one revision of a document under another revision of
    // the same document also returns 3, before anything is inserted.
    if (cad::text_of(parent_key) == cad::text_of(child_key))
        return 3;
    return cad::object_of_values(PRL_InsertObj, "DOC_PS",
                                 {{"DOC_KEY", cad::cstr(parent_key)}, {"REVISION", cad::cstr(parent_revision)},
                                  {"DOC_KEY1", cad::cstr(child_key)}, {"REVISION1", cad::cstr(child_revision)}},
                                 mode);
}

// Has no test for equal keys, unlike CAD_LinkHierarchy: two revisions of one document go on to the
// insert. The insert's own status is returned.
Status CAD_LinkLogical(const char *doc_key, const char *revision, const char *other_key, const char *other_revision,
                       short mode)
{
    return cad::object_of_values(PRL_InsertObj, "DOC_DOC",
                                 {{"DOC_KEY", cad::cstr(doc_key)}, {"REVISION", cad::cstr(revision)},
                                  {"DOC_KEY1", cad::cstr(other_key)}, {"REVISION1", cad::cstr(other_revision)}},
                                 mode);
}

// Asks by parent key, parent revision and child key; no child revision takes part, so the answer
// holds for the child item as a whole. The query's status is handed back unchanged, so callers
// must compare it with a status value instead of testing it as true or false.
Status CAD_IsReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key)
{
    cad::ObjectQuery q;
    return q.run("REF_DES_DEF", {{"PARENT_ITEM", cad::cstr(parent_key)},
                                 {"PARENT_REVISION", cad::cstr(parent_revision)},
                                 {"CHILD_ITEM", cad::cstr(child_key)}});
}

} // extern "C"
