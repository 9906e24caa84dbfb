// cadbridge/cad_itemcopy.cpp - the copy of an item into a new item: the
// item row as a new object (generated key, first revision, STATUS 0, named
// by its key, effective without end, the source's key and revision in
// STRING2 and STRING3), its product-structure links, a copy of every
// document with its datasets and files (cad_doccopy.cpp), and the links
// between the new documents re-pointed from the old documents to their
// new counterparts of the same application format type.
//
// The whole copy is one transaction: it commits at the end, and any failure
// rolls back every row of it (files copied into the work area stay); the
// files it copied are made durable together just before the commit. The
// copy starting from a document runs in the caller's transaction end mode.
#include <cstring>
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_defaults.h"
#include "cadbridge/cad_doccopy.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

struct DocRef {
    std::string key, revision;
};

// The documents of an item revision in query order: 1, 5 none, else the
// API library's failure.
int item_docs(const char *item_key, const char *item_revision, std::vector<DocRef> &out)
{
    out.clear();
    cad::ObjectQuery q;
    const int rc = q.run("ITEM_DOC", {{"ITEM_KEY", cad::cstr(item_key)}, {"ITEM_REVISION", cad::cstr(item_revision)}});
    if (rc != 1)
        return rc;
    for (int32_t i = 0, n = q.count(); i < n; ++i) {
        DocRef d;
        d.key = cad::attr_text(q.row(i), "DOC_KEY");
        d.revision = cad::attr_text(q.row(i), "DOC_REVISION", 10);
        out.push_back(std::move(d));
    }
    return 1;
}

// The new item's document that has the format type of a source document:
// 1 with its key and revision, else the look-up's result.
int counterpart(const DocRef &source, const char *new_key, const char *new_revision, DocRef &found)
{
    char value[cad::kField + 1] = "", type[cad::kField] = "";
    if (CAD_GetDocAttr(source.key.c_str(), source.revision.c_str(), "APP_FORMAT_TYPE", sizeof value, value) != 1 ||
        CAD_ConvertValueidToDocAppFormatType(cad::rtrim(value).c_str(), type) != 1)
        return 5;
    char key[cad::kField + 1] = "", revision[10] = "";
    const int rc = CAD_GetItemDocWithDocAppFormatType(new_key, new_revision, type, key, revision);
    if (rc == 1)
        found = {cad::rtrim(key), cad::rtrim(revision)};
    return rc;
}

using Unlink = Status (*)(const char *, const char *, const char *, const char *, short);

// Re-points the first link of a list from a source document to its
// counterpart: 1, or the failing unlink's or link's code.
int repoint(const DocRef &doc, const CadDocRecord *first, int32_t count, const std::vector<DocRef> &sources,
            const char *new_key, const char *new_revision, Unlink unlink, Unlink link)
{
    if (first == nullptr || count <= 0)
        return 1;
    const std::string link_key = cad::rtrim(first->key), link_revision = cad::rtrim(first->revision);
    for (const DocRef &s : sources) {
        if (s.key != link_key || s.revision != link_revision)
            continue;
        DocRef found;
        if (counterpart(s, new_key, new_revision, found) != 1)
            continue;
        int rc = unlink(doc.key.c_str(), doc.revision.c_str(), s.key.c_str(), s.revision.c_str(), 2);
        if (rc == 1)
            rc = link(doc.key.c_str(), doc.revision.c_str(), found.key.c_str(), found.revision.c_str(), 2);
        if (rc != 1)
            return rc;
    }
    return 1;
}

// The child and logical links of every new document re-pointed; 1, or the
// failing step's code.
int repoint_links(const std::vector<DocRef> &sources, const std::vector<DocRef> &copies, const char *new_key,
                  const char *new_revision)
{
    for (const DocRef &d : copies) {
        CadDocRecord rec{};
        cad::put_field(rec.key, sizeof rec.key, d.key);
        cad::put_field(rec.revision, sizeof rec.revision, d.revision);
        int rc = 1;
        if (CAD_GetChildLinks(&rec) == 1)
            rc = repoint(d, rec.child_links, rec.child_count, sources, new_key, new_revision, CAD_UnlinkDocPs,
                         CAD_LinkHierarchy);
        CAD_FreeDocChildLinks(&rec);
        if (rc == 1 && CAD_GetLogicalLinks(&rec) == 1)
            rc = repoint(d, rec.logical_links, rec.logical_count, sources, new_key, new_revision, CAD_UnlinkDocDoc,
                         CAD_LinkLogical);
        CAD_FreeDocLogicalLinks(&rec);
        if (rc != 1)
            return rc;
    }
    return 1;
}

int failed_after(int rc)
{
    CAD_MsgDisplay();
    return rc;
}

} // namespace

// The new item (key 257 bytes, revision 10 bytes out): 1, or the failing
// step's code.
static Status CAD_CopyItemToNewItem(const char *item_key, const char *item_revision, char *new_key, char *new_revision,
                             short mode)
{
    cad::ObjectQuery source;
    int rc = source.run("ITEM", {{"ITEM_KEY", cad::cstr(item_key)}, {"REVISION", cad::cstr(item_revision)}});
    if (rc != 1)
        return rc;
    ApiDescrHandle copy = nullptr;
    rc = cad::copy_row(source.first(), &copy);
    if (rc != 1)
        return failed_after(rc);
    int32_t key_needed = 0;
    short revision_needed = 0;
    rc = PRL_SysIDGener("ITEM", "ITEM_KEY", new_key, cad::kField + 1, &key_needed);
    if (rc == 1)
        rc = PRL_SysIDGetStartSec("ITEM", "REVISION", new_revision, 10, &revision_needed, nullptr);
    if (rc == 1)
        rc = PRL_DescrReset(copy);
    const std::string key = rc == 1 ? cad::rtrim(new_key) : std::string();
    const std::string revision = rc == 1 ? cad::rtrim(new_revision) : std::string();
    const std::pair<const char *, std::string> values[] = {
        {"ITEM_KEY", key},          {"STATUS", "0"},       {"REVISION", revision},
        {"PREV_REVISION", ""},      {"CREATE_DATE", GetSysDate()},
        {"ITEM_NAME", key},         {"DATE_EFF_FROM", ""}, {"DATE_EFF_THRU", "FOREVER"},
        {"DATE_APPROVAL", ""},      {"EO_ID", ""},         {"STRING2", cad::cstr(item_key)},
        {"STRING3", cad::cstr(item_revision)}};
    for (const auto &[name, value] : values)
        if (rc == 1)
            rc = PRL_DescrSetAttr(copy, name, value.c_str());
    if (rc == 1) {
        PRL_MsgClearIntBuffer();
        rc = PRL_InsertObj("ITEM", copy, mode);
    }
    PRL_DescrFree(&copy);
    return rc == 1 ? 1 : failed_after(rc);
}

// The structure links of the source item copied onto the new item: 1 (also
// for links that existed), 5 the source has none, else the failing code.
static Status CAD_CopyItemLinksToNewItem(const char *item_key, const char *item_revision, const char *new_key,
                                  const char *new_revision, short mode)
{
    debug("CAD_CopyItemLinksToNewItem Entry.\n");
    cad::ObjectQuery links;
    int rc = links.run("ITEM_PS_DEF",
                       {{"PARENT_ITEM", cad::cstr(item_key)}, {"PARENT_REVISION", cad::cstr(item_revision)}});
    if (rc != 1)
        return rc;
    for (int32_t i = 0, n = links.count(); i < n; ++i) {
        ApiDescrHandle copy = nullptr;
        rc = CAD_CopyDescriptor("ITEM_PS_DEF", links.row(i), &copy);
        if (rc != 1) {
            debug("CAD_CopyItemLinksToNewItem Error : desciptor copy failed.\n");
            return rc;
        }
        rc = PRL_DescrDelAttr(&copy, "PARENT_ITEM");
        if (rc == 1)
            rc = PRL_DescrDelAttr(&copy, "PARENT_REVISION");
        if (rc != 1)
            debug("CAD_CopyItemLinksToNewItem Error : Deletion of source identifiers failed.\n");
        if (rc == 1)
            rc = PRL_DescrAddAttr(&copy, "PARENT_ITEM", cad::cstr(new_key));
        if (rc == 1)
            rc = PRL_DescrAddAttr(&copy, "PARENT_REVISION", cad::cstr(new_revision));
        if (rc == 1)
            rc = PRL_InsertObj("ITEM_PS_DEF", copy, mode);
        PRL_DescrFree(&copy);
        if (rc != 1 && rc != 4) {
            debug("CAD_CopyItemLinksToNewItem Exit : return code (%d)\n", rc);
            return rc;
        }
    }
    debug("CAD_CopyItemLinksToNewItem Exit : return code (%d)\n", 1);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_CopyItemDocDataset(char *item_key, char *item_revision, char *new_key, char *new_revision)
{
    debug("CAD_CopyItemDocDataset Entry\nItemKey=%s\nRevision=%s\nItemKeyNew=%s\nRevisionNew=%s\n",
          cad::cstr(item_key), cad::cstr(item_revision), cad::cstr(new_key), cad::cstr(new_revision));
    auto leave = [](int rc) {
        debug("CAD_CopyItemDocDataset Exit: return code(%d)\n", rc);
        return rc;
    };
    if (item_key == nullptr || item_revision == nullptr || new_key == nullptr || new_revision == nullptr ||
        std::strlen(item_key) > cad::kField || std::strlen(item_revision) > cad::kField)
        return leave(3);
    *new_revision = '\0';
    *new_key = '\0';
    const cad::DefaultsMemo defaults;
    cad::BatchedFileSync files;
    rem_trail_blanks(item_key);
    rem_trail_blanks(item_revision);
    auto undo = [&leave](int rc) {
        cad::rollback_after_failure();
        return leave(rc);
    };
    int rc = CAD_CopyItemToNewItem(item_key, item_revision, new_key, new_revision, 2);
    if (rc != 1)
        return undo(rc);
    rem_trail_blanks(new_key);
    rem_trail_blanks(new_revision);
    rc = CAD_CopyItemLinksToNewItem(item_key, item_revision, new_key, new_revision, 2);
    if (rc != 1 && rc != 5)
        return undo(rc);
    std::vector<DocRef> sources, copies;
    rc = item_docs(item_key, item_revision, sources);
    if (rc == 5) {
        rc = CAD_Commit();
        return rc == 1 ? leave(1) : undo(rc);
    }
    if (rc != 1)
        return undo(rc);
    for (const DocRef &s : sources) {
        rc = CAD_CopyItemDocDs_ByDocKey(s.key.c_str(), s.revision.c_str(), new_key, new_revision, 2);
        if (rc != 1)
            return undo(rc);
    }
    PRL_MsgClearIntBuffer();
    rc = item_docs(new_key, new_revision, copies);
    if (rc != 1) {
        CAD_MsgDisplay();
        return undo(rc);
    }
    rc = repoint_links(sources, copies, new_key, new_revision);
    if (rc != 1)
        return undo(rc);
    // The rows are committed only when the files they name are durable.
    if (!files.sync())
        return undo(0);
    rc = CAD_Commit();
    return rc == 1 ? leave(1) : undo(rc);
}

CADBRIDGE_EXPORT Status CAD_CopyItemDocDataset_ByDocKey(const char *doc_key, const char *doc_revision, int32_t mode)
{
    if (doc_key == nullptr || doc_revision == nullptr || std::strlen(doc_key) > cad::kField ||
        std::strlen(doc_revision) > 9)
        return 3;
    CadDocRecord doc{};
    cad::put_field(doc.key, sizeof doc.key, doc_key);
    cad::put_field(doc.revision, sizeof doc.revision, doc_revision);
    char item_key[cad::kField + 1] = "", item_revision[10] = "";
    int rc = CAD_GetDocItemKey(&doc, item_key, item_revision);
    if (rc != 1)
        return rc;
    rem_trail_blanks(item_key);
    rem_trail_blanks(item_revision);
    const short m = static_cast<short>(mode);
    char new_key[cad::kField + 1] = "", new_revision[10] = "";
    rc = CAD_CopyItemToNewItem(item_key, item_revision, new_key, new_revision, m);
    if (rc != 1)
        return rc;
    rc = CAD_CopyItemLinksToNewItem(item_key, item_revision, cad::rtrim(new_key).c_str(),
                                    cad::rtrim(new_revision).c_str(), m);
    if (rc != 1 && rc != 5)
        return rc;
    return CAD_CopyItemDocDs_ByDocKey(doc_key, doc_revision, cad::rtrim(new_key).c_str(),
                                      cad::rtrim(new_revision).c_str(), m);
}
