// cadbridge/cad_docs.cpp - documents and items found by key, by a linked
// dataset, by name in the current project, and the item or CAD dataset of a
// document. Texts read lose their trailing blanks; results of the API
// library pass through unchanged. A key or revision holding the query's
// wildcards names no object and is answered as an unknown one; a document
// name is looked up as it is written, its wildcards matched literally.
//
// A document's CAD dataset is the one whose FORMAT (trimmed) equals the
// format's value id: a prefix would take format 12 for format 1.
#include <cstring>
#include <string>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

bool put(const std::string &text, char *out, std::size_t size)
{
    return cad::copy_out(text, out, static_cast<int>(size));
}

// The item linked to a document revision into the outputs (257 and 10 bytes).
int item_of_doc(const char *doc_key, const char *doc_revision, char *item_key, char *item_revision, bool none_is_5)
{
    if (!cad::exact_key(doc_key, doc_revision))
        return 5; // no item is linked to a pattern
    cad::ObjectQuery q;
    const int rc = q.run("ITEM_DOC", {{"DOC_KEY", doc_key}, {"DOC_REVISION", doc_revision}});
    if (rc != 1)
        return rc == 5 && none_is_5 ? 5 : rc;
    std::string key, revision;
    int read = cad::read_attr(q.first(), "ITEM_KEY", key, 257);
    if (read == 1 && put(key, item_key, 257))
        read = cad::read_attr(q.first(), "ITEM_REVISION", revision, 10);
    if (read == 1 && !put(revision, item_revision, 10))
        read = 3;
    return read;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetDocByKey(CadDocRecord *doc, short flag)
{
    const cad::Scope scope("CAD_GetDocByKey");
    if (doc == nullptr)
        return scope.exit(3);
    debug("CAD_GetDocByKey Input: key(%s) revision(%s) flag(%d)\n", doc->key, doc->revision, flag);
    if (!cad::exact_value(cad::field_text(doc->key)) ||
        (flag == 0 && !cad::exact_value(cad::field_text(doc->revision))))
        return scope.exit(5);
    if (flag != 0) {
        std::string revision;
        if (cad::effective_revision("DOC", "DOC_KEY", doc->key, revision) != 1 ||
            !put(revision, doc->revision, sizeof doc->revision))
            CAD_MsgDisplay();
    }
    cad::clear_api_messages();
    cad::ObjectQuery q;
    int rc = q.run("DOC", {{"DOC_KEY", doc->key}, {"REVISION", doc->revision}});
    if (rc != 1) {
        CAD_MsgDisplay();
        return scope.exit(rc);
    }
    std::string text;
    for (auto [name, field] : {std::pair{"STATUS", &doc->status}, std::pair{"APP_FORMAT_TYPE", &doc->app_format_type},
                               std::pair{"DOC_TYPE", &doc->doc_type}})
        if (cad::read_attr(q.first(), name, text, 10) == 1)
            *field = cad::leading_int(text);
    rc = cad::read_attr(q.first(), "DOC_NAME", text, 257);
    if (rc == 1 && !put(text, doc->name, sizeof doc->name))
        rc = 3;
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status get_doc_by_key(CadDocRecord *doc, short flag) { return CAD_GetDocByKey(doc, flag); }

CADBRIDGE_EXPORT Status CAD_GetDocByDset(const char *dset_key, const char *dset_revision, CadDocRecord *doc)
{
    if (doc == nullptr || dset_key == nullptr || dset_revision == nullptr)
        return 3;
    CAD_InitiateDoc(doc);
    if (!cad::exact_key(dset_key, dset_revision))
        return 5; // no document is linked to a pattern
    cad::ObjectQuery q;
    const int rc = q.run("DOC_DATASET", {{"DSET_KEY", dset_key}, {"DSET_REVISION", dset_revision}});
    if (rc != 1)
        return rc;
    std::string key, revision;
    if (cad::read_attr(q.first(), "DOC_KEY", key, 257) != 1 || cad::read_attr(q.first(), "REVISION", revision, 10) != 1 ||
        !put(key, doc->key, sizeof doc->key) || !put(revision, doc->revision, sizeof doc->revision))
        return 3;
    return 1;
}

CADBRIDGE_EXPORT Status get_doc_by_dset(const char *dset_key, const char *dset_revision, CadDocRecord *doc)
{
    return CAD_GetDocByDset(dset_key, dset_revision, doc);
}

CADBRIDGE_EXPORT Status CAD_GetDocKeyByDsetKey(const char *dset_key, const char *dset_revision, char *output, int size)
{
    if (dset_key == nullptr || dset_revision == nullptr || output == nullptr)
        return 3;
    if (!cad::exact_key(dset_key, dset_revision))
        return 5;
    cad::ObjectQuery q;
    const int rc = q.run("DOC_DATASET", {{"DSET_KEY", dset_key}, {"DSET_REVISION", dset_revision}});
    if (rc != 1)
        return rc;
    int length = 0;
    if (CAD_GetAttributeLength("DOC_DATASET", "DOC_KEY", &length) != 1 || size <= length)
        return 0;
    std::string key;
    if (cad::read_attr(q.first(), "DOC_KEY", key, 257) != 1 || !cad::copy_out(key, output, size))
        return 3;
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetDockeyByDocname(CadDocRecord *doc)
{
    if (doc == nullptr)
        return 3;
    doc->key[0] = '\0';
    const std::string project = CAD_GetProject_ID();
    const CadCondition on_project[] = {{"", "project_id", "=", project.c_str()}, {nullptr, nullptr, nullptr, nullptr}};
    // A name is a user's text, never a pattern: "Sing*" must not find "Single",
    // or a save would attach to another document.
    const std::string name = cad::literal_value(cad::field_text(doc->name));
    const CadCondition on_doc[] = {{"", "doc_name", "=", name.c_str()}, {nullptr, nullptr, nullptr, nullptr}};
    ApiQueryHandle q = nullptr;
    // The rows are the documents' (every attribute, doc_key among them).
    const Status rc = CAD_ExecuteQueryByLink(nullptr, "PROJECT", "SRC", 2, "DOC", "TRG", 1, "DOC_PROJECT", on_project,
                                             on_doc, nullptr, nullptr, &q);
    if (rc != 1) {
        PRL_QueryClose(&q);
        return rc == 0 ? 3 : rc;
    }
    int32_t count = 0;
    Status result = PRL_QueryGetCount(q, &count);
    if (result != 1) {
        result = result == 0 ? 3 : result;
    } else if (count == 0) {
        result = 5;
    } else if (count > 1) {
        cad::warn("Error ! More than one document with the name (" + cad::field_text(doc->name) + ") in project " +
                  project + ".\n");
        result = 3;
    } else {
        std::string key;
        ApiDescrHandle row = PRL_GoNum(q, 0);
        if (row == nullptr || cad::read_attr(row, "DOC_KEY", key, 257) != 1 || !put(key, doc->key, sizeof doc->key))
            result = 3;
    }
    PRL_QueryClose(&q);
    return result;
}

CADBRIDGE_EXPORT Status get_dockey_by_docname(CadDocRecord *doc) { return CAD_GetDockeyByDocname(doc); }

CADBRIDGE_EXPORT Status CAD_GetDocCadDset(const CadDocRecord *doc, const char *format, char *dset_key,
                                          char *dset_revision)
{
    if (doc == nullptr || dset_key == nullptr || dset_revision == nullptr)
        return 3;
    *dset_key = *dset_revision = '\0';
    char value_id[cad::kField];
    if (format2valueid(format, value_id) != 1)
        return 3;
    if (!cad::exact_key(cad::field_text(doc->key), cad::field_text(doc->revision)))
        return 5; // a pattern has no dataset
    cad::ObjectQuery links;
    const int rc = links.run("DOC_DATASET", {{"DOC_KEY", doc->key}, {"REVISION", doc->revision}});
    if (rc != 1)
        return rc;
    const int32_t n = links.count();
    for (int32_t i = 0; i < n; ++i) {
        ApiDescrHandle row = links.row(i);
        std::string key, revision, dset_format;
        if (row == nullptr || cad::read_attr(row, "DSET_KEY", key, 257) != 1 ||
            cad::read_attr(row, "DSET_REVISION", revision, 257) != 1)
            continue;
        cad::ObjectQuery dset;
        if (dset.run("DATASET", {{"DSET_KEY", key}, {"REVISION", revision}}) != 1 ||
            cad::read_attr(dset.first(), "FORMAT", dset_format, 5) != 1)
            continue;
        if (dset_format != value_id)
            continue;
        if (!put(key, dset_key, 257) || !put(revision, dset_revision, 257))
            return 3;
        return 1;
    }
    return 0;
}

CADBRIDGE_EXPORT Status get_doc_cad_dset(const CadDocRecord *doc, const char *format, char *dset_key,
                                         char *dset_revision)
{
    return CAD_GetDocCadDset(doc, format, dset_key, dset_revision);
}

CADBRIDGE_EXPORT Status CAD_GetDocDsetCount(const CadDocRecord *doc, int32_t *count)
{
    if (doc == nullptr || count == nullptr || doc->key[0] == '\0')
        return 1;
    if (!cad::exact_key(cad::field_text(doc->key), cad::field_text(doc->revision))) {
        *count = 0; // a pattern has no dataset
        return 1;
    }
    ApiDescrHandle d = nullptr, first = nullptr;
    ApiQueryHandle q = nullptr;
    int rc = PRL_DescrAddAttr(&d, "DOC_KEY", doc->key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", doc->revision);
    if (rc == 1)
        rc = PRL_get_doc_dsets(d, &q, &first);
    if (d != nullptr)
        PRL_DescrFree(&d);
    int32_t n = 0;
    if (rc != 1 || PRL_QueryGetCount(q, &n) != 1)
        n = 0;
    *count = n;
    PRL_QueryClose(&q);
    return 1;
}

CADBRIDGE_EXPORT Status get_doc_dset_count(const CadDocRecord *doc, int32_t *count)
{
    return CAD_GetDocDsetCount(doc, count);
}

CADBRIDGE_EXPORT Status CAD_GetDocItemKey(const CadDocRecord *doc, char *item_key, char *item_revision)
{
    if (doc == nullptr || item_key == nullptr || item_revision == nullptr)
        return 3;
    *item_key = '\0';
    cad::clear_api_messages();
    return item_of_doc(doc->key, doc->revision, item_key, item_revision, true);
}

CADBRIDGE_EXPORT Status get_doc_item_key(const CadDocRecord *doc, char *item_key, char *item_revision)
{
    return CAD_GetDocItemKey(doc, item_key, item_revision);
}

CADBRIDGE_EXPORT Status CAD_GetItemFromDoc(const char *doc_key, const char *doc_revision, char *item_key,
                                           char *item_revision)
{
    if (doc_key == nullptr || doc_revision == nullptr || item_key == nullptr || item_revision == nullptr)
        return 3;
    if (!cad::exact_key(doc_key, doc_revision))
        return 5; // a pattern names no document
    cad::ObjectQuery q;
    const int rc = q.run("DOC", {{"DOC_KEY", doc_key}, {"REVISION", doc_revision}});
    if (rc != 1)
        return rc;
    return item_of_doc(doc_key, doc_revision, item_key, item_revision, false);
}

CADBRIDGE_EXPORT Status CAD_GetItemByKey(CadItemRecord *item, short flag)
{
    if (item == nullptr)
        return 3;
    if (!cad::exact_value(cad::field_text(item->item_key)) ||
        (flag == 0 && !cad::exact_value(cad::field_text(item->revision))))
        return 5;
    if (flag != 0) {
        cad::clear_api_messages();
        std::string revision;
        const int rc = cad::effective_revision("ITEM", "ITEM_KEY", item->item_key, revision);
        if (rc != 1) {
            CAD_MsgDisplay();
            return rc;
        }
        if (!put(revision, item->revision, sizeof item->revision))
            return 3;
    }
    cad::ObjectQuery q;
    int rc = q.run("ITEM", {{"ITEM_KEY", item->item_key}, {"REVISION", item->revision}});
    if (rc != 1)
        return rc;
    std::string text;
    if (cad::read_attr(q.first(), "STATUS", text, 10) == 1)
        item->status = cad::leading_int(text);
    rc = cad::read_attr(q.first(), "ITEM_NAME", text, 257);
    if (rc == 1 && !put(text, item->item_name, sizeof item->item_name))
        rc = 3;
    return rc;
}
