// cadbridge/cad_logical.cpp - logical links (DOC_DOC) and structure links
// (DOC_PS) between two documents, the structure-link test, and the links
// that a new document or revision carries over from its source: item links,
// project authorisations and logical links.
//
// Invariants:
//  (1) A structure link never joins two revisions of one document key.
//  (2) The project copy commits all its links together or none: a failed
//      insert or an unreadable row rolls back what it inserted (3).
//  (3) The logical links of a new revision go to the listed revision of each
//      linked document; a document without logical links is no failure.
#include <cstring>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;
using cad::Values;

std::string text(const char *t) { return std::string(cad::cstr(t)); }

Values doc_pair(const char *key, const char *revision, const char *key1, const char *revision1)
{
    return {{"DOC_KEY", text(key)}, {"REVISION", text(revision)}, {"DOC_KEY1", text(key1)},
            {"REVISION1", text(revision1)}};
}

bool linked(int rc) { return rc == 1 || rc == 4; }

// Whether the key and revision of a caller's record end inside their fields;
// a record whose text runs past its field is refused unread.
bool key_terminated(const char *who, const CadDocRecord &doc)
{
    if (cad::ends_inside(doc.key) && cad::ends_inside(doc.revision))
        return true;
    debug("%s Error: the key or revision of the record runs past its field\n", who);
    return false;
}

// A source document whose links are read and copied: its key and revision
// must name it alone, as the query takes "*" and "?" as patterns that would
// reach the links of other documents.
bool exact_source(const char *who, const CadDocRecord &doc)
{
    if (cad::exact_key(doc.key, doc.revision))
        return true;
    debug("%s Error: the document (%s,%s) is a pattern: no links are copied\n", who, doc.key, doc.revision);
    return false;
}

// Two key texts that name one document: the library stores keys without
// their blanks and in capitals, so "d3 " is D3.
bool same_key(const char *a, const char *b)
{
    const auto stored = [](const char *t) {
        std::string k = cad::rtrim(cad::cstr(t));
        return k.erase(0, k.find_first_not_of(' '));
    };
    return cad::equal_nocase(stored(a), stored(b));
}

// The API library's link inserts take a descriptor alone.
int lnk_doc_ps(const char *, ApiDescrHandle d, short) { return PRL_lnk_doc_ps(d); }
int lnk_doc_doc(const char *, ApiDescrHandle d, short) { return PRL_lnk_doc_doc(d); }

} // namespace

CADBRIDGE_EXPORT Status CAD_LinkLogical(const char *doc_key, const char *revision, const char *linked_key,
                                        const char *linked_revision, short mode)
{
    PRL_MsgClearIntBuffer();
    const int rc = cad::object_of_values(PRL_InsertObj, "DOC_DOC", doc_pair(doc_key, revision, linked_key,
                                                                             linked_revision),
                                         mode);
    if (!linked(rc)) {
        CAD_MsgDisplay();
        debug("CAD_LinkLogical Error: Unable to link document(%s,%s) to document(%s,%s)\n", cad::cstr(doc_key),
              cad::cstr(revision), cad::cstr(linked_key), cad::cstr(linked_revision));
    }
    return rc;
}

CADBRIDGE_EXPORT Status link_logical(const char *doc_key, const char *revision, const char *linked_key,
                                     const char *linked_revision, short mode)
{
    return CAD_LinkLogical(doc_key, revision, linked_key, linked_revision, mode);
}

CADBRIDGE_EXPORT Status CAD_LinkHierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                                          const char *child_revision, short mode)
{
    if (same_key(parent_key, child_key)) {
        cad::warn("Warning ! Hierarchy link is not allowed for different revisions of the same document.\n");
        return 3;
    }
    cad::clear_api_messages(); // only this insert's messages are shown
    const int rc = cad::object_of_values(PRL_InsertObj, "DOC_PS", doc_pair(parent_key, parent_revision, child_key,
                                                                            child_revision),
                                         mode);
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

CADBRIDGE_EXPORT Status link_hierarchy(const char *parent_key, const char *parent_revision, const char *child_key,
                                       const char *child_revision, short mode)
{
    return CAD_LinkHierarchy(parent_key, parent_revision, child_key, child_revision, mode);
}

CADBRIDGE_EXPORT Status CAD_LinkTwoDocs(const CadDocRecord *parent, const CadDocRecord *child, const char *relation)
{
    if (parent == nullptr || child == nullptr || !key_terminated("CAD_LinkTwoDocs", *parent) ||
        !key_terminated("CAD_LinkTwoDocs", *child))
        return 3;
    const Values pair = doc_pair(parent->key, parent->revision, child->key, child->revision);
    PRL_MsgClearIntBuffer();
    int rc = cad::object_of_values(lnk_doc_ps, "DOC_PS", pair, 0);
    if (linked(rc))
        return 1;
    debug("CAD_LinkTwoDocs Error : PRL_lnk_doc_ps failed.\n");
    if (text(relation) == "H") { // a hierarchy is required: no logical link in its place
        CAD_MsgDisplay();
        return rc;
    }
    PRL_MsgClearIntBuffer();
    rc = cad::object_of_values(lnk_doc_doc, "DOC_DOC", pair, 0);
    if (linked(rc))
        return 1;
    debug("CAD_LinkTwoDocs Error : PRL_lnk_doc_ps failed.\n");
    CAD_MsgDisplay();
    return rc;
}

CADBRIDGE_EXPORT Status link_two_docs(const CadDocRecord *parent, const CadDocRecord *child, const char *relation)
{
    return CAD_LinkTwoDocs(parent, child, relation);
}

CADBRIDGE_EXPORT Status CAD_ParentOfDoc(const char *parent_key, const char *parent_revision, const char *child_key,
                                        const char *child_revision)
{
    if (!cad::exact_key(cad::text_of(parent_key), cad::text_of(parent_revision)) ||
        !cad::exact_key(cad::text_of(child_key), cad::text_of(child_revision))) {
        debug("CAD_ParentOfDoc Error: a key or revision is a pattern: no link is looked for\n");
        return 5;
    }
    cad::ObjectQuery q;
    return q.run("DOC_PS", doc_pair(parent_key, parent_revision, child_key, child_revision));
}

CADBRIDGE_EXPORT Status LinkDocDset(const char *doc_key, const char *doc_revision, const char *dset_key,
                                    const char *dset_revision, short mode)
{
    return CAD_LinkDocToDset(doc_key, doc_revision, dset_key, dset_revision, mode);
}

CADBRIDGE_EXPORT Status CAD_ItemDocLinkCopy(const CadDocRecord *source, const CadDocRecord *target, short mode)
{
    if (source == nullptr || target == nullptr || !key_terminated("CAD_ItemDocLinkCopy", *source) ||
        !key_terminated("CAD_ItemDocLinkCopy", *target) || !exact_source("CAD_ItemDocLinkCopy", *source))
        return 3;
    cad::ObjectQuery q;
    int rc = q.run("ITEM_DOC", {{"DOC_KEY", text(source->key)}, {"DOC_REVISION", text(source->revision)}});
    if (rc != 1)
        return rc;
    for (ApiDescrHandle row = q.first(); row != nullptr; row = PRL_GoNext(*q.handle())) {
        std::string item, item_revision;
        rc = cad::read_attr(row, "ITEM_KEY", item);
        if (rc == 1)
            rc = cad::read_attr(row, "ITEM_REVISION", item_revision);
        if (rc == 1)
            rc = CAD_LinkDocToItem(target->key, target->revision, item.c_str(), item_revision.c_str(), mode);
        if (!linked(rc))
            return rc;
    }
    return rc;
}

CADBRIDGE_EXPORT Status ItemDocLinkCopy(const CadDocRecord *source, const CadDocRecord *target, short mode)
{
    return CAD_ItemDocLinkCopy(source, target, mode);
}

CADBRIDGE_EXPORT Status AuthPrjCopy(const CadDocRecord *source, const char *new_key)
{
    if (source == nullptr || new_key == nullptr || !key_terminated("AuthPrjCopy", *source) ||
        !exact_source("AuthPrjCopy", *source))
        return 3;
    const CadCondition on_doc[] = {{"", "doc_key", "=", source->key},
                                   {"AND ", "revision", "=", source->revision},
                                   {nullptr, nullptr, nullptr, nullptr}};
    ApiQueryHandle q = nullptr;
    int rc = CAD_ExecuteQueryByLink(nullptr, "DOC", "SRC", 1, "PROJECT", "TRG", 2, "DOC_PROJECT", on_doc, nullptr,
                                    nullptr, nullptr, &q);
    if (rc != 1) {
        PRL_QueryClose(&q);
        return rc == 0 ? 3 : rc;
    }
    int32_t rows = 0;
    rc = PRL_QueryGetCount(q, &rows);
    if (rc != 1) {
        PRL_QueryClose(&q);
        return rc == 0 ? 3 : rc;
    }
    int32_t done = 0;
    for (ApiDescrHandle row = rows > 0 ? PRL_GoFirst(q) : nullptr; row != nullptr && linked(rc);
         row = PRL_GoNext(q), ++done) {
        std::string project;
        rc = cad::read_attr(row, "PROJECT_ID", project);
        if (rc == 1)
            rc = cad::object_of_values(PRL_InsertObj, "DOC_PROJECT",
                                       {{"DOC_KEY", text(new_key)}, {"PROJECT_ID", project}}, 2);
        if (!linked(rc))
            CAD_MsgDisplay();
    }
    PRL_QueryClose(&q);
    if (!linked(rc) || done < rows) {
        // Nothing of the copy stays when one project cannot be given.
        debug("AuthPrjCopy Error: document (%s): project %d of %d not authorised (%d)\n", new_key, done, rows, rc);
        cad::rollback_after_failure();
        return 3;
    }
    if (rows > 0 && CAD_Commit() != 1)
        return 3;
    return rc;
}

CADBRIDGE_EXPORT Status CAD_UpdateLogicalLinks(CadDocRecord *chain, int op, int unused, short mode)
{
    (void)unused;
    // Every record is checked before the first link is made, so that a bad
    // record further down the chain leaves nothing half done.
    for (const CadDocRecord *doc = chain; doc != nullptr; doc = doc->parent_links)
        if (!key_terminated("CAD_UpdateLogicalLinks", *doc) || !cad::ends_inside(doc->name) ||
            !cad::ends_inside(doc->link_revision)) {
            debug("CAD_UpdateLogicalLinks Error: a record's text runs past its field: no link is made\n");
            return 3;
        }
    for (CadDocRecord *doc = chain; doc != nullptr; doc = doc->parent_links) {
        if (op == 4 && doc->checkout_mark != 1)
            continue;
        CadDocRecord scratch{};
        CAD_InitiateDoc(&scratch);
        cad::put_field(scratch.key, sizeof scratch.key, doc->key);
        cad::put_field(scratch.name, sizeof scratch.name, doc->name);
        cad::put_field(scratch.revision, sizeof scratch.revision, doc->revision);
        const Status rc = CAD_GetLogicalLinks(&scratch);
        if (rc == 5) // no logical links: nothing to carry over
            continue;
        if (rc != 1)
            return rc;
        // A link that fails is shown by CAD_LinkLogical and does not stop the walk.
        for (int32_t i = 0; i < scratch.logical_count; ++i)
            CAD_LinkLogical(doc->key, doc->link_revision, scratch.logical_links[i].key,
                            scratch.logical_links[i].revision, mode);
        CAD_FreeDocLogicalLinks(&scratch);
    }
    return 1;
}

CADBRIDGE_EXPORT Status update_logical_links(CadDocRecord *chain, int op, int unused, short mode)
{
    return CAD_UpdateLogicalLinks(chain, op, unused, mode);
}
