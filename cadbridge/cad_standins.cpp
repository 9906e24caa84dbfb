// cadbridge/cad_standins.cpp - minimal local forms of the operations that
// cad_standins.h names (see there); hidden, never exported.
#include "cadbridge/cad_standins.h"

#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

extern "C" {

Status CAD_ConvertValueidToAttr(const char *class_name, const char *attribute, const char *value_id,
                                char *description)
{
    if (description == nullptr)
        return 3;
    *description = '\0';
    char buf[cad::kField] = "";
    short needed = 0;
    const int rc = PRL_ResolveUDtype(cad::cstr(class_name), cad::cstr(attribute), cad::cstr(value_id),
                                     static_cast<int32_t>(sizeof buf), &needed, buf);
    if (rc == 1)
        cad::put_field(description, cad::kField, cad::rtrim(buf));
    return rc;
}

Status CAD_ConvertValueidToDocAppFormatType(const char *value_id, char *description)
{
    return CAD_ConvertValueidToAttr("DOC", "APP_FORMAT_TYPE", value_id, description) == 1 ? 1 : 0;
}

Status CAD_GetItemDocWithDocAppFormatType(const char *item_key, const char *item_revision, const char *type,
                                          char *doc_key, char *doc_revision)
{
    if (doc_key == nullptr || doc_revision == nullptr)
        return 3;
    *doc_key = *doc_revision = '\0';
    cad::ObjectQuery q;
    const int rc = q.run("ITEM_DOC", {{"ITEM_KEY", cad::cstr(item_key)}, {"ITEM_REVISION", cad::cstr(item_revision)}});
    if (rc != 1)
        return rc;
    for (int32_t i = 0, n = q.count(); i < n; ++i) {
        std::string key, revision;
        (void)cad::read_attr(q.row(i), "DOC_KEY", key);
        (void)cad::read_attr(q.row(i), "DOC_REVISION", revision, 10);
        char value[cad::kField + 1] = "", name[cad::kField] = "";
        if (CAD_GetDocAttr(key.c_str(), revision.c_str(), "APP_FORMAT_TYPE", sizeof value, value) != 1 ||
            CAD_ConvertValueidToDocAppFormatType(cad::rtrim(value).c_str(), name) != 1)
            return 5;
        if (std::string(name) == cad::cstr(type)) {
            cad::put_field(doc_key, cad::kField + 1, key);
            cad::put_field(doc_revision, 10, revision);
            return 1;
        }
    }
    return 5;
}

Status CAD_LinkHierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                         const char *child_revision, short mode)
{
    if (cad::text_of(parent_key) == cad::text_of(child_key))
        return 3;
    return cad::object_of_values(PRL_InsertObj, "DOC_PS",
                                 {{"DOC_KEY", cad::cstr(parent_key)}, {"REVISION", cad::cstr(parent_revision)},
                                  {"DOC_KEY1", cad::cstr(child_key)}, {"REVISION1", cad::cstr(child_revision)}},
                                 mode);
}

Status CAD_LinkLogical(const char *doc_key, const char *revision, const char *other_key, const char *other_revision,
                       short mode)
{
    return cad::object_of_values(PRL_InsertObj, "DOC_DOC",
                                 {{"DOC_KEY", cad::cstr(doc_key)}, {"REVISION", cad::cstr(revision)},
                                  {"DOC_KEY1", cad::cstr(other_key)}, {"REVISION1", cad::cstr(other_revision)}},
                                 mode);
}

Status CAD_IsReferenceDesignation(const char *parent_key, const char *parent_revision, const char *child_key)
{
    cad::ObjectQuery q;
    return q.run("REF_DES_DEF", {{"PARENT_ITEM", cad::cstr(parent_key)},
                                 {"PARENT_REVISION", cad::cstr(parent_revision)},
                                 {"CHILD_ITEM", cad::cstr(child_key)}});
}

} // extern "C"
