// cadbridge/cad_revisions.cpp - the latest revision of an object by its key,
// the revision effective today, and the change of a revision identifier.
//
// "Latest" is the order in which revisions are handed out: a longer
// (trimmed) revision comes after a shorter one, revisions of one length in
// text order; so 10 follows 9 and AA follows Z, as the revision counter and
// numeric masks give them. A revision change never names or stores a
// revision holding the query's wildcards.
#include <cstring>
#include <string>

#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"

using cad::debug;

namespace {

bool later(const std::string &a, const std::string &b)
{
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// The rows of the class that carry the key, read by the keyed retrieval:
// the order of the rows does not matter, since the latest is chosen below.
struct KeyedRows {
    ApiDescrHandle keys = nullptr;
    ApiDescrHandle first = nullptr;
    ApiQueryHandle query = nullptr;
    ~KeyedRows()
    {
        PRL_QueryClose(&query);
        if (keys != nullptr)
            PRL_DescrFree(&keys);
    }
};

Status latest_revision(const char *who, const char *class_name, const char *key_name, const char *key, char *output,
                       int size)
{
    if (output == nullptr || size <= 0 || class_name == nullptr || key_name == nullptr || key == nullptr)
        return 3;
    *output = '\0';
    // The look-up takes "*" and "?" as wildcards: a pattern names no object,
    // and the revisions of the keys it matches never answer for it.
    if (!cad::exact_value(key)) {
        debug("%s  Error: PRL_QueryByData failed \n", who);
        return 5;
    }
    KeyedRows q;
    int rc = PRL_DescrAddAttr(&q.keys, "QUERY_CLASS", class_name);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&q.keys, key_name, key);
    if (rc == 1)
        rc = PRL_get_objects(q.keys, &q.query, &q.first);
    if (rc != 1) {
        debug("%s  Error: PRL_QueryByData failed \n", who);
        return rc;
    }
    int32_t count = 0;
    if (PRL_QueryGetCount(q.query, &count) != 1)
        return 3;
    std::string best;
    for (int32_t i = 0; i < count; ++i) {
        ApiDescrHandle row = PRL_GoNum(q.query, i);
        char buf[cad::kField] = "";
        short needed = 0;
        const int read = row != nullptr ? PRL_DescrGetAttr(row, "REVISION", buf, sizeof buf, &needed) : 3;
        if (read != 1) {
            debug("%s  Error: PRL_DescrGetAttr failed at stage (%d)\n", who, i);
            return read;
        }
        const std::string r = cad::rtrim(buf);
        if (i == 0 || later(r, best))
            best = r;
    }
    const std::size_t n = std::min(best.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(output, best.data(), n);
    output[n] = '\0';
    debug("%s  Exit: return code (%d)\n", who, 1);
    return 1;
}

int effective_revision(const char *class_name, const char *key_name, const char *key, char *output)
{
    ApiDescrHandle d = nullptr;
    const int added = PRL_DescrAddAttr(&d, key_name, cad::cstr(key));
    if (added != 1) {
        debug("Unable to add attributes to descriptor, status=%d\n", added);
        return added;
    }
    int32_t needed = 0;
    const int rc = PRL_GetEffectiveRevision(class_name, d, output, static_cast<int32_t>(cad::kField), &needed);
    PRL_DescrFree(&d);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetObjLatestRevision(const char *class_name, const char *key_name, const char *key,
                                                 char *output, int size)
{
    debug("CAD_GetObjLatestRevision Enter: \t\t\n\t ObjectName(%s) \t\t\n\t ObjectKeyName(%s) \t\t\n\t "
          "ObjectKeyValue(%s)\n",
          cad::cstr(class_name), cad::cstr(key_name), cad::cstr(key));
    return latest_revision("CAD_GetObjLatestRevision", class_name, key_name, key, output, size);
}

CADBRIDGE_EXPORT Status CAD_GetDsetLatestRevision(const char *key, char *output, int size)
{
    return latest_revision("CAD_GetDsetLatestRevision", "DATASET", "DSET_KEY", key, output, size);
}

CADBRIDGE_EXPORT Status CAD_GetItemEffectiveRevision(const char *key, char *output)
{
    if (output == nullptr)
        return 3;
    return effective_revision("ITEM", "ITEM_KEY", key, output);
}

CADBRIDGE_EXPORT Status CAD_GetDocEffectiveRevision(const char *key, char *output)
{
    if (output == nullptr)
        return 3;
    *output = '\0';
    cad::clear_api_messages();
    const int rc = effective_revision("DOC", "DOC_KEY", key, output);
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

CADBRIDGE_EXPORT Status CAD_ChangeObjectRevision(const char *class_name, const char *key, const char *revision,
                                                 const char *new_revision, int commit)
{
    debug("CAD_ChangeObjectRevision Enter: \t\t\t\n table(%s) \t\t\t\n key(%s) \t\t\t\n Revision(%s)\n,\t\t\t\n New "
          "Revision(%s)\n",
          cad::cstr(class_name), cad::cstr(key), cad::cstr(revision), cad::cstr(new_revision));
    // A new revision holding the query's wildcards could never be named
    // exactly again; a key or revision holding them names no object.
    if (!cad::exact_key(cad::text_of(key), cad::text_of(revision)) || !cad::exact_value(cad::text_of(new_revision))) {
        PRL_MsgClearIntBuffer();
        PRL_MsgPutDefined("S-0208-COMM-INVPARAM", "CAD_ChangeObjectRevision", nullptr, nullptr, nullptr, nullptr);
        CAD_MsgDisplay();
        debug("CAD_ChangeObjectRevision Exit: return code(%d)", 3);
        return 3;
    }
    const int rc = PRL_ChangeRevision(class_name, key, revision, new_revision, static_cast<short>(commit));
    if (rc != 1)
        CAD_MsgDisplay();
    debug("CAD_ChangeObjectRevision Exit: return code(%d)", rc);
    return rc;
}
