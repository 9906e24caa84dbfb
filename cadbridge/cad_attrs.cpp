// cadbridge/cad_attrs.cpp - one named attribute of one revision of a
// document, dataset or item, read or written by key and revision.
#include <cstring>
#include <string>

#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"

using cad::debug;

namespace {

struct Member {
    const char *class_name;
    const char *key_name;
    bool log_inputs;
};

constexpr Member kDoc{"DOC", "DOC_KEY", true};
constexpr Member kDset{"DATASET", "DSET_KEY", true};
constexpr Member kItem{"ITEM", "ITEM_KEY", false};

Status set_attr(const Member &m, const char *key, const char *revision, const char *name, const char *value,
                short commit)
{
    if (m.log_inputs)
        debug("Set %s attribute: key(%s) revision(%s) attribute(%s)\n", m.class_name, cad::cstr(key),
              cad::cstr(revision), cad::cstr(name));
    if (key == nullptr || revision == nullptr || name == nullptr || value == nullptr)
        return 3;
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, m.key_name, key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", revision);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, name, value);
    if (rc == 1)
        rc = PRL_UpdateObj(m.class_name, d, commit);
    if (rc == 5)
        debug("%s (%s, %s) not found\n", m.class_name, key, revision);
    if (d != nullptr)
        PRL_DescrFree(&d);
    return rc;
}

Status get_attr(const Member &m, const char *key, const char *revision, const char *name, int size, char *value)
{
    if (m.log_inputs)
        debug("Get %s attribute: key(%s) revision(%s) attribute(%s)\n", m.class_name, cad::cstr(key),
              cad::cstr(revision), cad::cstr(name));
    if (key == nullptr || revision == nullptr || name == nullptr || value == nullptr || size <= 0)
        return 3;
    // The look-up takes "*" and "?" as wildcards: a key or revision holding
    // them names no object, and another object's value never answers for it.
    if (!cad::exact_key(key, revision)) {
        debug("no %s corresponds to (%s, %s)\n", m.class_name, key, revision);
        return 5;
    }
    ApiDescrHandle d = nullptr, row = nullptr;
    ApiQueryHandle q = nullptr;
    int rc = PRL_DescrAddAttr(&d, "QUERY_CLASS", m.class_name);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, m.key_name, key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", revision);
    if (rc == 1)
        rc = PRL_get_objects(d, &q, &row);
    if (d != nullptr)
        PRL_DescrFree(&d);
    if (rc == 5)
        debug("no %s corresponds to (%s, %s)\n", m.class_name, key, revision);
    if (rc != 1) {
        PRL_QueryClose(&q);
        return rc;
    }
    char buf[cad::kField] = "";
    short needed = 0;
    rc = PRL_DescrGetAttr(row, name, buf, sizeof buf, &needed);
    PRL_QueryClose(&q);
    if (rc != 1)
        return rc;
    const std::string v = cad::rtrim(buf);
    if (!cad::copy_out(v, value, size)) {
        debug("attr_val is not long enough\n");
        return 3;
    }
    debug("%s.%s = (%s)\n", m.class_name, name, v.c_str());
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_SetDocAttr(const char *key, const char *revision, const char *name, const char *value,
                                       short commit)
{
    return set_attr(kDoc, key, revision, name, value, commit);
}
CADBRIDGE_EXPORT Status CAD_SetDsetAttr(const char *key, const char *revision, const char *name, const char *value,
                                        short commit)
{
    return set_attr(kDset, key, revision, name, value, commit);
}
CADBRIDGE_EXPORT Status CAD_SetItemAttr(const char *key, const char *revision, const char *name, const char *value,
                                        short commit)
{
    return set_attr(kItem, key, revision, name, value, commit);
}
CADBRIDGE_EXPORT Status CAD_GetDocAttr(const char *key, const char *revision, const char *name, int size, char *value)
{
    return get_attr(kDoc, key, revision, name, size, value);
}
CADBRIDGE_EXPORT Status CAD_GetDsetAttr(const char *key, const char *revision, const char *name, int size, char *value)
{
    return get_attr(kDset, key, revision, name, size, value);
}
CADBRIDGE_EXPORT Status CAD_GetItemAttr(const char *key, const char *revision, const char *name, short size,
                                        char *value)
{
    return get_attr(kItem, key, revision, name, size, value);
}
