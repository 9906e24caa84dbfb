// cadbridge/cad_itemreplace.cpp - the documents of an item by application
// format type, the removal of one child line of an item and the
// replacement of one child item of an assembly by another, in the item
// structure and in the document structure in one transaction.
#include <cstdio>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_itemdocs.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

using cad::debug;

namespace {

std::string text(const char *t) { return std::string(cad::cstr(t)); }

// The comparison is exact and case-sensitive, so an empty type or any other name is refused, which
// CAD_GetItemDocType turns into 5.
bool recognised_type(const std::string &type)
{
    return type == "SE Part" || type == "SE Sheet Metal" || type == "SE Assembly";
}

// With the message switch off nothing is shown during the call, the
// messages of the steps included; the display switch is set back after.
class QuietScope : NonCopyable {
public:
    // The current switch is saved before the body can change it. A non-zero show leaves the switch
    // as it was; it does not turn a display on that was already off.
    explicit QuietScope(short show) : saved_(cad::state().display)
    {
        if (show == 0)
            cad::state().display = 0;
    }
    ~QuietScope() { cad::state().display = saved_; }

private:
    int saved_;
};

// Shows the text (unless the switch keeps the call quiet); the debug log
// always has it.
void report(const std::string &message)
{
    // The message goes through "%s" because it contains keys from the caller: a percent sign in a
    // key would otherwise be read as a format directive.
    debug("%s", message.c_str());
    cad::warn(message);
}

std::string unlink_failed(const char *function, const char *parent, const char *revision)
{
    return std::string("Error ! Unlink Parent-son operation (function ") + function + ") failed for Item_Par_Key (" +
           parent + ") Item_Par_Revision (" + revision +
           ")\n Please check and restore initial dependencies with original/replace items\n";
}

std::string link_failed(const char *function, const char *parent, const char *revision)
{
    return std::string("Error ! Link Parent-son operation (function ") + function + ") failed for Item_Par_Key (" +
           parent + ") Item_Par_Revision (" + revision +
           ")\n Please check and restore initial dependencies with original/replace items\n";
}

// The effective revision, type and document of that type of an item.
Status item_document(const char *item_key, CadDocRecord &doc)
{
    char revision[cad::kField + 1] = "", type[cad::kField + 1] = "";
    // The revision found here is passed on to the document lookup, so the document belongs to the
    // effective revision. The second lookup runs only for one of the recognised types, since every
    // other type has already given 5.
    Status rc = CAD_GetItemDocType(item_key, revision, type);
    if (rc == 1)
        rc = CAD_GetItemDocWithDocAppFormatType(item_key, revision, type, doc.key, doc.revision);
    return rc;
}

// The find number of the one line of the child under the
// parent revision: 1, 5 none, 3 several, else the query's result.
Status child_line(const char *parent, const char *revision, const char *child, std::string &find_no)
{
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    Status rc = q.run("ITEM_PS_DEF", {{"PARENT_ITEM", text(parent)}, {"PARENT_REVISION", text(revision)},
                                      {"CHILD_ITEM", text(child)}});
    // Two lines of the same child, say with find numbers 10 and 20, give 3 and leave find_no
    // untouched, so the caller never replaces an arbitrary one of them.
    if (rc == 1 && q.count() != 1) {
        debug("CAD_ReplaceItem: %d lines of item (%s) under (%s,%s)\n", q.count(), child, parent, revision);
        rc = 3;
    }
    if (rc == 1)
        rc = cad::read_attr(q.first(), "FIND_NO", find_no, static_cast<short>(cad::kField + 1));
    return rc;
}

} // namespace

namespace cad {

int unlink_child_item(const char *parent_key, const char *parent_revision, const char *child_key,
                      std::string &find_no, std::string &quantity, int mode)
{
    // The find number is copied into the keys here, before the reads below overwrite find_no with
    // the row's own text. The deletion therefore addresses the line by the number the caller gave.
    const Values keys{{"PARENT_ITEM", text(parent_key)},
                      {"PARENT_REVISION", text(parent_revision)},
                      {"CHILD_ITEM", text(child_key)},
                      {"FIND_NO", find_no}};
    ObjectQuery q;
    PRL_MsgClearIntBuffer();
    int rc = q.run("ITEM_PS_DEF", keys);
    // Find number and quantity are read while the row still exists. CAD_ReplaceItem needs both
    // afterwards to put the new child in the same place, and a failed read stops the deletion.
    if (rc == 1)
        rc = read_attr(q.first(), "FIND_NO", find_no, static_cast<short>(kField + 1));
    if (rc == 1)
        rc = read_attr(q.first(), "QUANTITY", quantity, static_cast<short>(kField + 1));
    if (rc == 1) {
        using Call = int (*)(const char *, ApiDescrHandle, short);
        // A negative mode selects PRL_unl_item_ps, which takes no mode, so the lambda drops that
        // argument. It captures nothing and so converts to the same function pointer type as
        // PRL_DeleteObj. For example, mode -1 calls PRL_unl_item_ps, while mode 2 calls
        // PRL_DeleteObj with 2.
        const Call call =
            mode < 0 ? Call([](const char *, ApiDescrHandle d, short) { return PRL_unl_item_ps(d); }) : PRL_DeleteObj;
        rc = object_of_values(call, "ITEM_PS_DEF", keys, static_cast<short>(mode < 0 ? 1 : mode));
    }
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

} // namespace cad

// Finds the effective revision, reads INTEGER1 from that ITEM row and converts it to a type name.
// Null pointers give 3, and a failed revision lookup or query gives its own status. The revision
// may already be filled in when the result is 5, so callers go by the status.
CADBRIDGE_EXPORT Status CAD_GetItemDocType(const char *item_key, char *revision, char *type)
{
    const cad::Scope scope("CAD_GetItemDocType");
    if (item_key == nullptr || revision == nullptr || type == nullptr)
        return scope.exit(3);
    Status rc = CAD_GetItemEffectiveRevision(item_key, revision);
    if (rc != 1)
        return scope.exit(rc);
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    rc = q.run("ITEM", {{"ITEM_KEY", item_key}, {"REVISION", revision}});
    if (rc != 1) {
        CAD_MsgDisplay();
        return scope.exit(rc);
    }
    *type = '\0';
    std::string value_id;
    rc = cad::read_attr(q.first(), "INTEGER1", value_id, static_cast<short>(cad::kField));
    // A conversion status other than 1 becomes 0 here. It only decides whether the debug line is
    // written, because the return value does not use rc.
    if (rc == 1)
        rc = CAD_ConvertValueidToDocAppFormatType(value_id.c_str(), type) == 1 ? 1 : 0;
    if (rc != 1)
        debug("Unable to retrieve attributes from descriptor, status=%d\n", rc);
    // The result depends on the type text alone. After a failed read of INTEGER1 the text is still
    // empty, so the caller gets 5 and not the read's status.
    return scope.exit(recognised_type(type) ? 1 : 5);
}

// Walks the ITEM_DOC rows of the item revision and stops at the first document whose converted
// type equals the requested one. The outputs are filled for each row examined, before its type is
// known, so they mean something only when 1 is returned. The caller's buffers need kField + 1
// characters for the key and 10 for the revision.
CADBRIDGE_EXPORT Status CAD_GetItemDocWithDocAppFormatType(const char *item_key, const char *item_revision,
                                                           const char *type, char *doc_key, char *doc_revision)
{
    const cad::Scope scope("CAD_GetItemDocWithDocAppFormatType");
    if (item_key == nullptr || item_revision == nullptr || type == nullptr || doc_key == nullptr ||
        doc_revision == nullptr)
        return scope.exit(3);
    *doc_key = '\0';
    *doc_revision = '\0';
    // The query takes "*" and "?" as wildcards: a pattern names no item, so
    // no other item's document answers for it.
    if (!cad::exact_key(item_key, item_revision))
        return scope.exit(5);
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    const Status rc = q.run("ITEM_DOC", {{"ITEM_KEY", item_key}, {"ITEM_REVISION", item_revision}});
    if (rc != 1) {
        // An item without documents is an ordinary answer, so 5 goes back without showing
        // messages.
        if (rc != 5)
            CAD_MsgDisplay();
        return scope.exit(rc);
    }
    bool found = false;
    const int32_t rows = q.count();
    for (int32_t i = 0; i < rows && !found; ++i) {
        ApiDescrHandle row = q.row(i);
        std::string key, revision;
        char value_id[cad::kField + 1] = "", name[cad::kField + 1] = "";
        // A row whose key or revision cannot be read is passed over and leaves the outputs alone.
        // A failed type lookup below ends the walk instead, with 5.
        if (cad::read_attr(row, "DOC_KEY", key) != 1 || cad::read_attr(row, "DOC_REVISION", revision, 10) != 1)
            continue;
        cad::put_field(doc_key, cad::kField + 1, key);
        cad::put_field(doc_revision, 10, revision);
        if (CAD_GetDocAttr(key.c_str(), revision.c_str(), "APP_FORMAT_TYPE", sizeof value_id, value_id) != 1 ||
            CAD_ConvertValueidToDocAppFormatType(value_id, name) != 1)
            break;
        found = text(type) == name;
    }
    return scope.exit(found ? 1 : 5);
}

// A second exported name for the same lookup: type is still an application format type name, such
// as "SE Part".
CADBRIDGE_EXPORT Status CAD_GetItemDocWithDocType(const char *item_key, const char *item_revision, const char *type,
                                                  char *doc_key, char *doc_revision)
{
    return CAD_GetItemDocWithDocAppFormatType(item_key, item_revision, type, doc_key, doc_revision);
}

// find_no is both input and output: it selects the line and comes back as the row stores it. Both
// buffers need kField + 1 characters and are written only on success. Note that quantity comes
// before find_no here, but after it in unlink_child_item.
CADBRIDGE_EXPORT Status CAD_UnlinkChildItem(const char *parent_key, const char *parent_revision,
                                            const char *child_key, char *quantity, char *find_no,
                                            const void * /*unused*/)
{
    const cad::Scope scope("CAD_UnlinkChildItem");
    if (quantity == nullptr || find_no == nullptr)
        return scope.exit(3);
    std::string number = find_no, amount;
    const Status rc = cad::unlink_child_item(parent_key, parent_revision, child_key, number, amount, -1);
    if (rc == 1) {
        cad::put_field(find_no, cad::kField + 1, number);
        cad::put_field(quantity, cad::kField + 1, amount);
    }
    return scope.exit(rc);
}

// The replaced child's line is the one line of that child under the parent
// revision: none or several change nothing (the unlink's message).
CADBRIDGE_EXPORT Status CAD_ReplaceItem(const char *old_item, const char *new_item, const char *parent_key,
                                        const char *parent_revision, short show)
{
    const cad::Scope scope("CAD_ReplaceItem");
    if (old_item == nullptr || new_item == nullptr || parent_key == nullptr || parent_revision == nullptr)
        return scope.exit(3);
    // Created before the first report, so that show = 0 also silences the lookup errors. Its
    // destructor restores the switch on every return path.
    const QuietScope quiet(show);
    CadDocRecord parent{}, old_doc{}, new_doc{};
    // The parent must have an "SE Assembly" document, since the document structure hangs on it.
    // Nothing has been changed yet, so this return and the ones in the loop below need no
    // rollback.
    Status rc = CAD_GetItemDocWithDocAppFormatType(parent_key, parent_revision, "SE Assembly", parent.key,
                                                   parent.revision);
    if (rc != 1) {
        report(std::string("Error ! Unable to retrieve an assembly document for item (") + parent_key + "," +
                         parent_revision + ").\n");
        return scope.exit(rc);
    }
    // Both documents are resolved before the first unlink, so a new item without a usable document
    // is found while the old structure is still intact.
    for (auto [key, doc] : {std::pair{old_item, &old_doc}, std::pair{new_item, &new_doc}}) {
        rc = item_document(key, *doc);
        if (rc != 1) {
            report(std::string("Error ! Unable to retrieve item doc type for item (") + key + ").\n");
            return scope.exit(rc);
        }
    }
    // The lambda captures rc by reference and so logs and returns the status current when it is
    // called, not the one at its definition. Every failure from here on must leave through it, or
    // earlier steps would miss the rollback.
    auto failed = [&](const std::string &message) {
        report(message);
        cad::rollback_after_failure();
        debug("Exit CAD_ReplaceItem status=%d\n", rc);
        return scope.exit(rc);
    };
    std::string find_no, quantity;
    rc = child_line(parent_key, parent_revision, old_item, find_no);
    // child_line has already settled that there is exactly one line, and its find number narrows
    // the unlink to it. The quantity comes back from the same call.
    if (rc == 1)
        rc = cad::unlink_child_item(parent_key, parent_revision, old_item, find_no, quantity, 2);
    if (rc != 1)
        return failed(unlink_failed("CAD_UnlinkChildItem", parent_key, parent_revision));
    // The third argument is false to remove the old document from the parent's and true further
    // down to add the new one.
    rc = cad::doc_ps_link(parent, old_doc, false, false, 2);
    if (rc != 1)
        return failed(unlink_failed("CAD_DocPSLinkUnlink", parent_key, parent_revision));
    // The new child takes over the old line's values: if the old one stood at find number 30 with
    // quantity 4, so does the new one.
    rc = CAD_LinkItemPs(parent_key, parent_revision, new_item, quantity.c_str(), find_no.c_str(), 2);
    if (rc != 1)
        return failed(link_failed("CAD_LinkItemPs failure", parent_key, parent_revision));
    rc = cad::doc_ps_link(parent, new_doc, true, false, 2);
    if (rc != 1)
        return failed(link_failed("CAD_DocPSLinkUnlink", parent_key, parent_revision));
    // Both structures have been changed by now, and a failed commit is rolled back like any failed
    // step.
    rc = CAD_Commit();
    if (rc != 1)
        return failed("Error ! Unable to commit the replacement of item (" + text(old_item) + ").\n");
    debug("Exit CAD_ReplaceItem status=%d\n", rc);
    return scope.exit(1);
}
