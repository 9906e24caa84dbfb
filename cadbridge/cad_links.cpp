// cadbridge/cad_links.cpp - single link rows (document to item, dataset,
// child, related document), project authorisation and the clearing of a
// document's or an item's structure children.
//
// Keys and revisions go to the API library as the caller gives them. The
// clearing walks go on past a failed deletion (each failure shown at once)
// and return the first failure, so that no failed unlink is reported as a
// success.
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;
using cad::Values;

// Whether link_call shows the API messages of a failure. CAD_UnlinkDocItem chooses Nothing and
// writes a debug line instead.
enum class Show { Messages, Nothing };

std::string text(const char *t) { return std::string(cad::cstr(t)); }

// The common path of the single-row links and unlinks: the call decides between insertion and
// deletion, the class and values name the row. With clear set, the message buffer is emptied
// first, so that a failure does not show messages left from earlier calls.
int link_call(int (*call)(const char *, ApiDescrHandle, short), const char *class_name, const Values &values,
              short mode, bool clear, Show on_failure)
{
    if (clear)
        PRL_MsgClearIntBuffer();
    const int rc = cad::object_of_values(call, class_name, values, mode);
    if (rc != 1 && on_failure == Show::Messages)
        CAD_MsgDisplay();
    return rc;
}

// The names must be in the order key, revision, key, revision, because they are matched to the
// arguments by position alone. With kItemDoc the document pair therefore comes first and the item
// pair second.
Values pair_values(const char *const names[4], const char *k1, const char *r1, const char *k2, const char *r2)
{
    return {{names[0], text(k1)}, {names[1], text(r1)}, {names[2], text(k2)}, {names[3], text(r2)}};
}

// ITEM_DOC names the document's revision DOC_REVISION, while the two tables below use plain
// REVISION, so the tables cannot be swapped.
constexpr const char *kItemDoc[4] = {"DOC_KEY", "DOC_REVISION", "ITEM_KEY", "ITEM_REVISION"};
constexpr const char *kDocDset[4] = {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION"};
// Serves both DOC_PS and DOC_DOC: the parent or first document has the plain names, the child or
// related one the names ending in 1.
constexpr const char *kDocDoc[4] = {"DOC_KEY", "REVISION", "DOC_KEY1", "REVISION1"};

// Which children a clearing walk removes.
enum class Children { All, OfTypes };

// The children of a document (sons or related documents) unlinked one by one.
int clear_doc_links(const char *op, int (*get)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *),
                    const char *link_class, const char *key, const char *revision, Children which,
                    const CadFormatList &types, short mode)
{
    debug("%s Enter: document (%s,%s)\n", op, cad::cstr(key), cad::cstr(revision));
    ApiDescrHandle d = nullptr;
    // The descriptor identifies the document whose links are fetched. If either attribute cannot
    // be added, get is skipped and the status falls through to the common error exit.
    int rc = PRL_DescrAddAttr(&d, "DOC_KEY", cad::cstr(key));
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", cad::cstr(revision));
    ApiQueryHandle q = nullptr;
    ApiDescrHandle row = nullptr;
    PRL_MsgClearIntBuffer();
    if (rc == 1)
        rc = get(d, &q, &row);
    // Freed before the status is examined, so that the error exit and the walk both leave without
    // it.
    if (d != nullptr)
        PRL_DescrFree(&d);
    // A document without children also ends here when get reports that with a status other than 1,
    // and the caller receives that status as it is.
    if (rc != 1) {
        CAD_MsgDisplay();
        PRL_QueryClose(&q);
        debug("%s Exit: return code (%d)\n", op, rc);
        return rc;
    }
    int first_failure = 1;
    // get has delivered the first row already, and PRL_GoNext supplies the rest. Being in the loop
    // header, the advance also happens after the continue below.
    for (; row != nullptr; row = PRL_GoNext(q)) {
        std::string child, child_rev, type;
        int step = cad::read_attr(row, "DOC_KEY", child, 256);
        if (step == 1)
            step = cad::read_attr(row, "REVISION", child_rev, 256);
        if (step == 1 && which == Children::OfTypes) {
            step = cad::read_attr(row, "APP_FORMAT_TYPE", type, 8);
            // A child whose type is not in the list keeps its link and does not count as a
            // failure. If the type cannot be read, the child also stays linked, but that status is
            // recorded.
            if (step == 1 && CAD_CheckDocAppFormatType(type.c_str(), types.count, types.records) != 1)
                continue;
        }
        // link_class must be the class whose links get lists, or the pairs built here would
        // address rows of another relation.
        if (step == 1)
            step = link_call(PRL_DeleteObj, link_class, pair_values(kDocDoc, key, revision, child.c_str(),
                                                                    child_rev.c_str()),
                             mode, true, Show::Messages);
        // Only the first bad status is kept: steps ending in 1, 3, 0 return 3, and the row after
        // the failed one is still tried.
        if (step != 1 && first_failure == 1)
            first_failure = step;
    }
    PRL_QueryClose(&q);
    debug("%s Exit: return code (%d)\n", op, first_failure);
    return first_failure;
}

Status link_doc_to_item(const char *doc_key, const char *doc_revision, const char *item_key,
                        const char *item_revision, short mode, bool just_made)
{
    debug("CAD_LinkDocToItem Enter: document (%s,%s), item (%s,%s)\n", cad::cstr(doc_key), cad::cstr(doc_revision),
          cad::cstr(item_key), cad::cstr(item_revision));
    // A document is linked to the same item once only; an item or a document
    // just made is linked to nothing yet.
    if (!just_made) {
        cad::ObjectQuery q;
        // The search is by document only and the comparison by item key, without the item
        // revision. A document linked to revision A of an item is therefore refused with 3 for
        // revision B as well. When the query gives no rows or fails, the insertion is still
        // attempted and its status decides.
        if (q.run("ITEM_DOC", {{"DOC_KEY", text(doc_key)}, {"DOC_REVISION", text(doc_revision)}}) == 1)
            for (int32_t i = 0; i < q.count(); ++i) {
                std::string linked;
                if (cad::read_attr(q.row(i), "ITEM_KEY", linked) == 1 && linked == text(item_key)) {
                    debug("CAD_LinkDocToItem  Error: document (%s,%s) already linked to item (%s)\n",
                          cad::cstr(doc_key), cad::cstr(doc_revision), cad::cstr(item_key));
                    return 3;
                }
            }
    }
    const int rc = link_call(PRL_InsertObj, "ITEM_DOC", pair_values(kItemDoc, doc_key, doc_revision, item_key,
                                                                     item_revision),
                             mode, true, Show::Messages);
    debug("CAD_LinkDocToItem Exit: return code (%d)\n", rc);
    return rc;
}

} // namespace

// Passes false for just_made, so existing links are checked first; use this entry whenever the
// document or the item may already have links.
CADBRIDGE_EXPORT Status CAD_LinkDocToItem(const char *doc_key, const char *doc_revision, const char *item_key,
                                          const char *item_revision, short mode)
{
    return link_doc_to_item(doc_key, doc_revision, item_key, item_revision, mode, false);
}

namespace cad {

// Skips the query for existing links. The caller must have just created the document or the item,
// since a repeated link is not detected here.
Status link_new_doc_item(const char *doc_key, const char *doc_revision, const char *item_key,
                         const char *item_revision, short mode)
{
    return link_doc_to_item(doc_key, doc_revision, item_key, item_revision, mode, true);
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_LinkDocToDset(const char *doc_key, const char *revision, const char *dset_key,
                                          const char *dset_revision, short mode)
{
    return link_call(PRL_InsertObj, "DOC_DATASET", pair_values(kDocDset, doc_key, revision, dset_key, dset_revision),
                     mode, true, Show::Messages);
}

// Differs from the function above only in the capital S of its name; both insert the same
// DOC_DATASET row.
CADBRIDGE_EXPORT Status CAD_LinkDocToDSet(const char *doc_key, const char *revision, const char *dset_key,
                                          const char *dset_revision, short mode)
{
    return CAD_LinkDocToDset(doc_key, revision, dset_key, dset_revision, mode);
}

// The message buffer is not cleared here, so a failure may show messages of earlier calls along
// with its own.
CADBRIDGE_EXPORT Status CAD_LinkDocToChild(const char *doc_key, const char *revision, const char *child_key,
                                           const char *child_revision, short mode)
{
    return link_call(PRL_InsertObj, "DOC_PS", pair_values(kDocDoc, doc_key, revision, child_key, child_revision),
                     mode, false, Show::Messages);
}

CADBRIDGE_EXPORT Status CAD_UnlinkDocItem(const char *doc_key, const char *doc_revision, const char *item_key,
                                          const char *item_revision, short mode)
{
    // Neither clears the buffer nor shows messages: a failure reaches the user only if the caller
    // acts on the returned status.
    const int rc = link_call(PRL_DeleteObj, "ITEM_DOC", pair_values(kItemDoc, doc_key, doc_revision, item_key,
                                                                     item_revision),
                             mode, false, Show::Nothing);
    if (rc != 1)
        debug("CAD_UnlinkDocItem Error: document (%s,%s), item (%s,%s): return code (%d)\n", cad::cstr(doc_key),
              cad::cstr(doc_revision), cad::cstr(item_key), cad::cstr(item_revision), rc);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_UnlinkDocDset(const char *doc_key, const char *revision, const char *dset_key,
                                          const char *dset_revision, short mode)
{
    return link_call(PRL_DeleteObj, "DOC_DATASET", pair_values(kDocDset, doc_key, revision, dset_key, dset_revision),
                     mode, true, Show::Messages);
}

// Removes a DOC_DOC row, the relation between related documents. The structure link of a child is
// in DOC_PS and is removed by CAD_UnlinkDocPs, which takes the same four values.
CADBRIDGE_EXPORT Status CAD_UnlinkDocDoc(const char *doc_key, const char *revision, const char *other_key,
                                         const char *other_revision, short mode)
{
    return link_call(PRL_DeleteObj, "DOC_DOC", pair_values(kDocDoc, doc_key, revision, other_key, other_revision),
                     mode, true, Show::Messages);
}

CADBRIDGE_EXPORT Status CAD_UnlinkDocPs(const char *doc_key, const char *revision, const char *child_key,
                                        const char *child_revision, short mode)
{
    return link_call(PRL_DeleteObj, "DOC_PS", pair_values(kDocDoc, doc_key, revision, child_key, child_revision),
                     mode, true, Show::Messages);
}

// The item is authorised by inserting an ITEM_PROJECT row. No revision is part of it, so the row
// holds for the item key as a whole.
CADBRIDGE_EXPORT Status CAD_AuthorizeItemToProject(const char *item_key, const char *project_id, short mode)
{
    return link_call(PRL_InsertObj, "ITEM_PROJECT",
                     {{"ITEM_KEY", text(item_key)}, {"PROJECT_ID", text(project_id)}, {"ZZ_OWNER", "0"}}, mode, true,
                     Show::Messages);
}

CADBRIDGE_EXPORT Status CAD_AuthorizeDocToProject(const char *doc_key, const char *project_id, short mode)
{
    return link_call(PRL_InsertObj, "DOC_PROJECT",
                     {{"DOC_KEY", text(doc_key)}, {"PROJECT_ID", text(project_id)}, {"ZZ_OWNER", "0"}}, mode, true,
                     Show::Messages);
}

// Queries the lines under the parent revision and deletes them one at a time. An item without
// lines returns the query's status, not 1, so callers that accept an empty structure must allow
// for it.
CADBRIDGE_EXPORT Status CAD_DeleteAllItemChildren(const char *item_key, const char *item_revision, short mode)
{
    debug("CAD_DeleteAllItemChildren Enter: item (%s,%s)\n", cad::cstr(item_key), cad::cstr(item_revision));
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    int rc = q.run("ITEM_PS_DEF", {{"PARENT_ITEM", text(item_key)}, {"PARENT_REVISION", text(item_revision)}});
    if (rc != 1) {
        CAD_MsgDisplay();
        debug("CAD_DeleteAllItemChildren Exit: return code (%d)\n", rc);
        return rc;
    }
    // The count is taken once, before any deletion, and the loop addresses the rows of that result
    // by index.
    const int32_t rows = q.count();
    for (int32_t i = 0; i < rows; ++i) {
        std::string child, find_no;
        ApiDescrHandle row = q.row(i);
        int step = cad::read_attr(row, "CHILD_ITEM", child, 256);
        if (step == 1)
            step = cad::read_attr(row, "FIND_NO", find_no, 256);
        // The find number is part of the keys because the same child can stand on several lines:
        // at 10 and 20, each pass removes its own line.
        if (step == 1)
            step = link_call(PRL_DeleteObj, "ITEM_PS_DEF",
                             {{"PARENT_ITEM", text(item_key)}, {"PARENT_REVISION", text(item_revision)},
                              {"CHILD_ITEM", child}, {"FIND_NO", find_no}},
                             mode, true, Show::Messages);
        // rc is 1 when the loop starts and takes the first failing status; later failures are
        // shown but do not replace it.
        if (step != 1 && rc == 1)
            rc = step;
    }
    debug("CAD_DeleteAllItemChildren Exit: return code (%d)\n", rc);
    return rc;
}

// With Children::All the walk never reads the type, so the empty format list is only a placeholder
// and does not mean that nothing matches.
CADBRIDGE_EXPORT Status CAD_DeleteAllDocChildren(const char *doc_key, const char *revision, short mode)
{
    return clear_doc_links("CAD_DeleteAllDocChildren", PRL_get_doc_sons, "DOC_PS", doc_key, revision,
                           Children::All, CadFormatList{0, nullptr}, mode);
}

// Removes only the children whose format type is in the list; the others stay in the structure.
CADBRIDGE_EXPORT Status CAD_UnlinkCADDocChildren(const char *doc_key, const char *revision, CadFormatList types,
                                                 short mode)
{
    return clear_doc_links("CAD_UnlinkCADDocChildren", PRL_get_doc_sons, "DOC_PS", doc_key, revision,
                           Children::OfTypes, types, mode);
}

// The same filtered walk over related documents: PRL_get_doc_docs and "DOC_DOC" belong together,
// as PRL_get_doc_sons and "DOC_PS" do above.
CADBRIDGE_EXPORT Status CAD_UnlinkCADDocDocs(const char *doc_key, const char *revision, CadFormatList types,
                                             short mode)
{
    return clear_doc_links("CAD_UnlinkCADDocDocs", PRL_get_doc_docs, "DOC_DOC", doc_key, revision,
                           Children::OfTypes, types, mode);
}
