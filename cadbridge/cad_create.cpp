// cadbridge/cad_create.cpp - creating documents, datasets and items from the
// class defaults, with the caller's values set on top, in one insertion.
//
// Key and revision buffers (257 bytes) are upper-cased first and receive
// generated values; empty name, format, area and project buffers receive
// what the object was created with.
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

using Descr = cad::OwnedDescr;

// A descriptor attribute's value (empty when absent).
std::string value_of(ApiDescrHandle d, const char *name)
{
    std::string out;
    return cad::read_attr(d, name, out) == 1 ? cad::rtrim(out) : std::string();
}

bool holds(ApiDescrHandle d, const char *name)
{
    short needed = 0;
    return PRL_DescrGetAttrLen(d, name, &needed) == 1;
}

// Sets the attribute when the descriptor holds it, adds it otherwise.
int put(Descr &d, const char *attr, const char *value)
{
    return holds(d.h, attr) ? PRL_DescrSetAttr(d.h, attr, value) : PRL_DescrAddAttr(&d.h, attr, value);
}

// Applies an attribute list: values trimmed in place, empty ones ignored;
// attributes the descriptor lacks are added only when add_missing.
int apply_list(Descr &d, AttrNode *attrs, bool add_missing)
{
    for (AttrNode *n = attrs; n != nullptr; n = n->next) {
        if (n->name == nullptr || n->value == nullptr)
            continue;
        std::string value = cad::rtrim(n->value);
        n->value[value.size()] = '\0';
        if (value.empty())
            continue;
        int rc = PRL_DescrSetAttr(d.h, n->name, n->value);
        if (rc == 5 && add_missing)
            rc = PRL_DescrAddAttr(&d.h, n->name, n->value);
        if (rc != 1 && rc != 5)
            return rc;
    }
    return 1;
}

// An argument that is empty receives the descriptor's value; otherwise it
// sets (or adds) the attribute.
int exchange(Descr &d, const char *attr, char *argument)
{
    if (argument == nullptr)
        return 1;
    if (*argument == '\0') {
        cad::copy_when_fits(value_of(d.h, attr).substr(0, cad::kField), argument, static_cast<int>(cad::kField) + 1);
        return 1;
    }
    return put(d, attr, argument);
}

// A class whose objects are made from the defaults, the attribute list and
// the name (and, for documents, the format).
struct NamedClass {
    const char *class_name;
    Status (*defaults)(ApiDescrHandle *descr, int32_t *count, char *key, char *revision);
    bool add_missing; // the attribute list may add attributes
    const char *name_attr;
};

const NamedClass kDocClass = {"DOC", CAD_GetDefaultDoc, false, "DOC_NAME"};
const NamedClass kItemClass = {"ITEM", CAD_GetDefaultItem, true, "ITEM_NAME"};

// format: nullptr for an item.
int add_named(const NamedClass &cls, const char *op, char *key, char *revision, char *name, char *format,
              AttrNode *attrs, short mode)
{
    debug("%s Enter: key (%s), revision (%s)\n", op, cad::cstr(key), cad::cstr(revision));
    if (key == nullptr || revision == nullptr)
        return 3;
    to_upper(key);
    to_upper(revision);
    Descr d;
    int32_t count = 0;
    int rc = cls.defaults(&d.h, &count, key, revision);
    if (rc == 1)
        rc = apply_list(d, attrs, cls.add_missing);
    if (rc == 1)
        rc = exchange(d, cls.name_attr, name);
    if (rc == 1)
        rc = exchange(d, "APP_FORMAT_TYPE", format);
    if (rc == 1)
        rc = cad::insert_shown(cls.class_name, d.h, mode);
    debug("%s Exit: return code (%d)\n", op, rc);
    return rc;
}

int add_dset(const char *op, char *key, char *revision, char *name, char *area_key, const char *orig_area_key,
             char *format, char *project, AttrNode *attrs, short mode)
{
    debug("%s Enter: key (%s), revision (%s)\n", op, cad::cstr(key), cad::cstr(revision));
    if (key == nullptr || revision == nullptr || name == nullptr || area_key == nullptr || project == nullptr)
        return 3;
    to_upper(key);
    to_upper(revision);
    if (*project == '\0')
        cad::copy_when_fits(cad::state().project, project, static_cast<int>(cad::kField) + 1);
    Descr d;
    int32_t count = 0;
    int rc = CAD_GetDefaultDset(&d.h, &count, key, revision);
    if (rc == 1)
        rc = apply_list(d, attrs, false);
    if (rc == 1)
        rc = exchange(d, "FORMAT", format);
    if (rc == 1)
        rc = put(d, "STORAGE_ID", "");
    if (rc == 1 && *name == '\0')
        cad::copy_when_fits(key, name, static_cast<int>(cad::kField) + 1);
    if (rc == 1)
        rc = put(d, "DSET_NAME", name);
    if (rc == 1 && *area_key != '\0') {
        rc = exchange(d, "AREA_KEY", area_key);
    } else if (rc == 1 && value_of(d.h, "AREA_KEY").empty()) {
        const cad::State &s = cad::state();
        rc = CAD_GetWorkArea(s.user.c_str(), s.project.c_str(), area_key, static_cast<int>(cad::kField) + 1);
        if (rc != 1) {
            *area_key = '\0';
            cad::warn("Error ! Unable to determine the working area of (" + s.user + ") for project (" + s.project +
                      ").\nThe operation is not allowed.\n");
        } else {
            rc = put(d, "AREA_KEY", area_key);
        }
    }
    if (rc == 1 && orig_area_key != nullptr && *orig_area_key != '\0')
        rc = put(d, "ORIG_AREA_KEY", orig_area_key);
    if (rc == 1)
        rc = put(d, "PROJECT_ID", project);
    if (rc == 1)
        rc = cad::insert_shown("DATASET", d.h, mode);
    debug("%s Exit: return code (%d)\n", op, rc);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_AddDefaultDoc(char *key, char *revision, char *name, char *app_format_type, short mode)
{
    return add_named(kDocClass, "CAD_AddDefaultDoc", key, revision, name, app_format_type, nullptr, mode);
}

CADBRIDGE_EXPORT Status CAD_AddNewDoc(char *key, char *revision, char *name, char *app_format_type, AttrNode *attrs,
                                      short mode)
{
    return add_named(kDocClass, "CAD_AddNewDoc", key, revision, name, app_format_type, attrs, mode);
}

CADBRIDGE_EXPORT Status CAD_AddNewDset(char *key, char *revision, char *name, char *area_key,
                                       const char *orig_area_key, char *format, char *project, AttrNode *attrs,
                                       short mode)
{
    return add_dset("CAD_AddNewDset", key, revision, name, area_key, orig_area_key, format, project, attrs, mode);
}

CADBRIDGE_EXPORT Status CAD_AddDefaultDset(char *key, char *revision, char *name, char *area_key,
                                           const char *orig_area_key, char *format, char *project, short mode)
{
    return add_dset("CAD_AddDefaultDset", key, revision, name, area_key, orig_area_key, format, project, nullptr,
                    mode);
}

CADBRIDGE_EXPORT Status CAD_AddDefaultDSet(char *key, char *revision, char *name, char *area_key,
                                           const char *orig_area_key, char *format, char *project, short mode)
{
    return CAD_AddDefaultDset(key, revision, name, area_key, orig_area_key, format, project, mode);
}

CADBRIDGE_EXPORT Status CAD_AddNewItem(char *key, char *revision, char *name, AttrNode *attrs, short mode)
{
    return add_named(kItemClass, "CAD_AddNewItem", key, revision, name, nullptr, attrs, mode);
}

CADBRIDGE_EXPORT Status CAD_AddDefaultItem(char *key, char *revision, char *name, short mode)
{
    return CAD_AddNewItem(key, revision, name, nullptr, mode);
}

// The item takes the document's name; the link gets the same mode, so a
// committed item stays when the link then fails. The document may already be
// linked to another revision of the item's key, so the link is checked as
// any other.
CADBRIDGE_EXPORT Status CAD_AddDoc2NewItem(CadDocRecord *doc, char *item_key, char *item_revision, AttrNode *attrs,
                                           short mode)
{
    debug("CAD_AddDoc2NewItem Enter: item (%s,%s)\n", cad::cstr(item_key), cad::cstr(item_revision));
    if (doc == nullptr || doc->name[0] == '\0') {
        cad::warn("Error ! Document name was not supplied.\n");
        return 3;
    }
    char name[sizeof doc->name];
    cad::copy_when_fits(doc->name, name, sizeof name);
    if (CAD_AddNewItem(item_key, item_revision, name, attrs, mode) != 1) {
        cad::warn("Error ! Unable to add new item.\n");
        return 3;
    }
    const Status rc = CAD_LinkDocToItem(doc->key, doc->revision, item_key, item_revision, mode);
    debug("CAD_AddDoc2NewItem Exit: return code (%d)\n", rc);
    return rc;
}
