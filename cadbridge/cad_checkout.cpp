// cadbridge/cad_checkout.cpp - check-out of documents, items and records
// through the vault, and for documents the copy of the new revision's tree
// into the CAD session with its revision map lines.
//
// With the session procedure asked for, the structure links of the released
// revision and the check-out setting "CHILD_LINKS" of "DOC" are read before
// the vault check-out, and a missing CAD system identifier (for the vendor
// form also a CAD system whose dataset formats cannot be read) is refused
// first: a refusal leaves no new revision behind.
#include <cstring>
#include <string>

#include "cadbridge/cad_keyquery.h"

using cad::debug;

namespace {

constexpr const char *kInvalid = "Error ! Unable to Check-Out document - invalid Doc_Key or Doc_revision.\n";
constexpr const char *kLatest = "Error ! Unable to get the latest version of the document.\n";
constexpr const char *kNoSystem =
    "Error ! Undefined CAD system identifier.\nUnable to Check-Out the document to the session.\n";
constexpr const char *kNotReleased = "Error ! Unable to Check-Out file - it's document is not released.\n";

constexpr cad::StepLines kDocLines = {
    "CAD_CheckOut Error: Unable to create select descriptor. \n", "CAD_CheckOut Error: Unable to add the table name. \n",
    "CAD_CheckOut Error: Unable to add the table alias. \n",
    "CAD_CheckOut Error: Unable to create the condition descriptor. \n",
    "CAD_CheckOut Error: Unable to create the control descriptor. \n", "CAD_CheckOut Error: Unable to perform a query. \n"};
constexpr cad::StepLines kItemLines = {
    "CAD_CheckOutItem Error: Unable to create select descriptor. \n",
    "CAD_CheckOutItem Error: Unable to add the table name. \n",
    "CAD_CheckOutItem Error: Unable to add the table alias. \n",
    "CAD_CheckOutItem Error: Unable to create a condition descriptor. \n",
    "CAD_CheckOutItem Error: Unable to create the control descriptor. \n",
    "CAD_CheckOutItem Error: Unable to perform a query. \n"};
constexpr cad::RecordLines kRecLines = {
    "CAD_CheckOutRec Error: Invalid parameters. \n",
    {"CAD_CheckOutRec Error: Unable to create select descriptor. \n",
     "CAD_CheckOutRec Error: Unable to add the table name. \n",
     "CAD_CheckOutRec Error: Unable to add the table alias. \n",
     "CAD_CheckOutRec Error: Unable to create a condition descriptor. \n",
     "CAD_CheckOutRec Error: Unable to create the control descriptor. \n",
     "CAD_CheckOutRec Error: Unable to perform a query. \n"},
    "CAD_CheckOutRec Error: Unable to  perform the check-Out operation. \n"};

bool empty(const char *text) { return text == nullptr || *text == '\0'; }

// A refused vault check-out of an object: the API library's messages, or,
// when it left none (a check-out setting of the project missing or
// unreadable), a message of the bridge's own naming the object.
void show_checkout_failure(const char *what, const char *key, const char *revision)
{
    if (cad::api_has_messages()) {
        CAD_MsgDisplay();
        return;
    }
    cad::warn(std::string("The check-out of ") + what + " (" + cad::cstr(key) + " " + cad::cstr(revision) +
              ") failed without a reason from the vault.\nCheck the project's check-out settings.\n");
}

// Whether the released revision's structure children may come along: false
// (warned) when it has structure links and "CHILD_LINKS" of "DOC" is "0".
bool children_may_follow(const CadDocRecord &doc)
{
    int rc;
    {
        cad::ObjectQuery q;
        rc = q.run("DOC_PS", {{"DOC_KEY", doc.key}, {"REVISION", doc.revision}});
    }
    if (rc != 1 && rc != 5) {
        CAD_MsgDisplay();
        return false;
    }
    if (rc == 5)
        return true;
    char value[5] = "";
    short needed = 0;
    if (PRL_Get_Setup_val("CHILD_LINKS", "DOC", value, sizeof value, &needed) != 1)
        std::strcpy(value, "1");
    if (cad::rtrim(value) != "0")
        return true;
    cad::warn(std::string("Warning ! Enable to copy descendants of (") + doc.key + " " + doc.revision +
              ") to the session.\nIt is recommended to change the check out project setting \nfor child "
              "links from NO COPY to another value.\n");
    return false;
}

// Whether the dataset formats of the CAD system, which the vendor form of
// the listing leaves out neutral files by, can be read from its init file;
// false (warned) when they cannot.
bool formats_readable(const char *vendor)
{
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
    Status rc = CAD_AllocDsetFormats(vendor, &formats);
    if (rc == 1) {
        rc = CAD_GetDsetFormats(vendor, formats);
        CAD_FreeDsetFormats(formats);
    }
    if (rc == 1)
        return true;
    debug("CAD_CheckOut Error: The dataset formats of (%s) cannot be read. \n", vendor);
    cad::warn(std::string("Error ! Unable to read the dataset formats of the CAD system (") + vendor +
              ").\nUnable to Check-Out the document to the session.\n");
    return false;
}

// The new revision in work of the released one, read into the record.
bool take_new_revision(CadDocRecord &doc)
{
    const std::string released = doc.revision;
    cad::ObjectQuery q;
    if (q.run("DOC", {{"DOC_KEY", doc.key}, {"STATUS", "0"}, {"PREV_REVISION", released}}) != 1) {
        CAD_MsgDisplay();
        return false;
    }
    std::string revision;
    if (cad::read_attr(q.first(), "REVISION", revision, 257) != 1 || revision.size() >= sizeof doc.revision) {
        CAD_MsgDisplay();
        return false;
    }
    cad::put_field(doc.revision, sizeof doc.revision, revision);
    if (CAD_GetDocByKey(&doc, 0) != 1) {
        debug("%s", kLatest);
        cad::warn(kLatest);
        return false;
    }
    return true;
}

bool check_out_doc(const char *vendor, const char *key, const char *revision, short session_map, bool vendor_only)
{
    if (empty(key) && empty(revision)) {
        cad::warn(kInvalid);
        debug("CAD_CheckOut Error: Invalid Document key or document revision. \n");
        return false;
    }
    // The session procedure lists into the CAD system's session directory:
    // without a CAD system it could only fail after the vault's commit.
    if (session_map != 0 && empty(vendor)) {
        cad::warn(kNoSystem);
        debug("CAD_CheckOut Error: No CAD system identifier for the session. \n");
        return false;
    }
    if (session_map != 0 && vendor_only && !formats_readable(vendor))
        return false;
    const std::string_view k = cad::text_of(key), r = cad::text_of(revision);
    CadDocRecord doc{};
    if (k.size() >= sizeof doc.key || r.size() >= sizeof doc.revision || !cad::exact_key(k, r)) {
        cad::warn(kInvalid);
        debug("CAD_CheckOut Error: Invalid Document key or document revision. \n");
        return false;
    }
    CAD_InitiateDoc(&doc);
    cad::put_field(doc.key, sizeof doc.key, k);
    cad::put_field(doc.revision, sizeof doc.revision, r);
    if (CAD_GetDocByKey(&doc, 0) != 1) {
        debug("CAD_CheckOut Error: While trying to get document's current version. \n");
        debug("%s", kLatest);
        cad::warn(kLatest);
        return false;
    }
    if (doc.status != 7) {
        debug("CAD_CheckOut Error: Document is not released. \n");
        cad::warn(kNotReleased);
        return false;
    }
    cad::KeyQuery q;
    const int rc = q.run("DOC", {{"DOC_KEY", doc.key}, {"REVISION", doc.revision}});
    if (rc != 1 && rc != 5) {
        q.log_failure(kDocLines);
        CAD_MsgDisplay();
        return false;
    }
    if (session_map != 0 && !children_may_follow(doc))
        return false;
    if (q.sql_report())
        CAD_MsgDisplay();
    cad::clear_api_messages();
    if (PRL_CheckOut(q.select(), q.result(), 1) != 1) {
        show_checkout_failure("document", doc.key, doc.revision);
        debug("CAD_CheckOut Error: Unable to perform the check-Out operation. \n");
        return false;
    }
    if (session_map == 0)
        return true;
    debug("CAD_CheckOut Info: performing post procedure...\n");
    if (!take_new_revision(doc))
        return false;
    const std::string user = CAD_GetUser(), project = CAD_GetProject_ID();
    const Status listed = vendor_only ? CAD_ListVendor(vendor, &doc, "EDIT", user.c_str(), project.c_str())
                                      : CAD_List(vendor, &doc, "EDIT", user.c_str(), project.c_str());
    CAD_FreeDocLinks(&doc);
    return listed == 1;
}

Status check_out(const char *who, const char *vendor, const char *key, const char *revision, short session_map,
                 bool vendor_only)
{
    debug("%s Entry: vendor(%s) doc_key(%s) doc_revision(%s) session_map(%d)\n", who, cad::cstr(vendor),
          cad::cstr(key), cad::cstr(revision), session_map);
    cad::track_event(13, cad::cstr(key), cad::cstr(revision));
    bool ok = check_out_doc(vendor, key, revision, session_map, vendor_only);
    if (ok) {
        debug("CAD_CheckOut Info: commit the check out operation\n");
        // A commit that fails is a failed check-out, not a success.
        ok = PRL_CommitDB() == 1;
        if (!ok)
            CAD_MsgDisplay();
    }
    if (!ok) {
        debug("CAD_CheckOut Info: rollback the check out operation\n");
        cad::rollback_after_failure();
    }
    debug("CAD_CheckOut Exit: return code(%d)\n", ok ? 1 : 0);
    return ok ? 1 : 0;
}

Status check_out_item(const char *key, const char *revision)
{
    if (empty(key) && empty(revision)) {
        cad::warn(kInvalid);
        debug("CAD_CheckOutItem Error: Invalid Item ID or Item Revision. \n");
        return 3;
    }
    CadItemRecord item{};
    const std::string_view k = cad::text_of(key), r = cad::text_of(revision);
    if (k.size() >= sizeof item.item_key || r.size() >= sizeof item.revision || !cad::exact_key(k, r)) {
        cad::warn(kInvalid);
        debug("CAD_CheckOutItem Error: Invalid Item ID or Item Revision. \n");
        return 3;
    }
    cad::put_field(item.item_key, sizeof item.item_key, k);
    cad::put_field(item.revision, sizeof item.revision, r);
    int rc = CAD_GetItemByKey(&item, 0);
    if (rc != 1) {
        debug("CAD_CheckOutItem Error: While trying to get item's current version. \n");
        cad::warn(kLatest);
        return rc;
    }
    if (item.status != 7) {
        debug("CAD_CheckOutItem Error: Item is not released. \n");
        cad::warn(kNotReleased);
        return 3;
    }
    cad::KeyQuery q;
    rc = q.run("ITEM", {{"ITEM_KEY", item.item_key}, {"REVISION", item.revision}});
    if (rc != 1 && rc != 5) {
        q.log_failure(kItemLines);
        return rc;
    }
    if (q.sql_report())
        CAD_MsgDisplay();
    rc = PRL_CheckOut(q.select(), q.result(), 1);
    if (rc != 1)
        show_checkout_failure("item", item.item_key, item.revision);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_CheckOut(const char *vendor, const char *key, const char *revision, short session_map)
{
    return check_out("CAD_CheckOut", vendor, key, revision, session_map, false);
}

CADBRIDGE_EXPORT Status CAD_CheckOutVendor(const char *vendor, const char *key, const char *revision,
                                           short session_map)
{
    return check_out("CAD_CheckOutVendor", vendor, key, revision, session_map, true);
}

CADBRIDGE_EXPORT Status CAD_CheckOutItem(const char *key, const char *revision)
{
    return cad::logged_item_call("CAD_CheckOutItem", key, revision, check_out_item);
}

CADBRIDGE_EXPORT Status CAD_CheckOutRec(const char *class_name, const char *key_attribute, const char *key,
                                        const char *revision)
{
    debug("CAD_CheckOutRec Input: key=%s revision=%s\n", cad::cstr(key), cad::cstr(revision));
    const Status rc = cad::record_operation(class_name, key_attribute, key, revision, PRL_CheckOut, kRecLines);
    debug("CAD_CheckOutRec Exit: return code = %d\n", rc);
    return rc;
}
