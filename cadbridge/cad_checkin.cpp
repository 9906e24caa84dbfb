// cadbridge/cad_checkin.cpp - check-in through the vault of the document
// that holds a session file's dataset, of documents, items and records, and
// the list of files a document's check-in would move.
//
// The file's own lock is removed only when the session's user holds it; a
// lock of another user refuses the check-in.
#include <cstring>
#include <string>

#include "cadbridge/cad_keyquery.h"

using cad::debug;

namespace {

constexpr const char *kLatest = "Error ! Unable to get the latest version of the document.\n";
constexpr const char *kNotUndefined = "Error ! Unable to Check-In file - it's document is not undefined.\n";

struct CheckInLines {
    const char *lookup, *status;
    cad::StepLines query;
    const char *check_in;
};

constexpr CheckInLines kDoc = {
    "CAD_CheckIn Error: While trying to get document's latest version. \n",
    "CAD_CheckIn Error: Dataset's document is not undefined. \n",
    {"CAD_CheckIn Error: Unable to create select descriptor. \n", "CAD_CheckIn Error: Unable to add the table name. \n",
     "CAD_CheckIn Error: Unable to add the table alias. \n",
     "CAD_CheckIn Error: Unable to  create the condition descriptor. \n",
     "CAD_CheckIn Error: Unable to  create the control descriptor. \n", "CAD_CheckIn Error: Unable to perform a query. \n"},
    "CAD_CheckIn Error: Unable to  perform the check-In operation. \n"};
constexpr CheckInLines kItem = {
    "CAD_CheckInItem Error: While trying to get Item's latest version. \n",
    "CAD_CheckInItem Error: Item is not undefined. \n",
    {"CAD_CheckInItem Error: Unable to create select descriptor. \n",
     "CAD_CheckInItem Error: Unable to add the table name. \n",
     "CAD_CheckInItem Error: Unable to add the table alias. \n",
     "CAD_CheckInItem Error: Unable to  create the condition descriptor. \n",
     "CAD_CheckInItem Error: Unable to  create the control descriptor. \n",
     "CAD_CheckInItem Error: Unable to perform a query. \n"},
    "CAD_CheckInItem Error: Unable to  perform the check-In operation. \n"};
constexpr cad::RecordLines kRecLines = {
    "CAD_CheckInRec Error: Invalid parameter. \n",
    {"CAD_CheckInRec Error: Unable to create select descriptor. \n", "CAD_CheckInRec Error: Unable to add the table name. \n",
     "CAD_CheckInRec Error: Unable to add the table alias. \n",
     "CAD_CheckInRec Error: Unable to  create the condition descriptor. \n",
     "CAD_CheckInRec Error: Unable to  create the control descriptor. \n",
     "CAD_CheckInRec Error: Unable to perform a query. \n"},
    "CAD_CheckInRec Error: Unable to  perform the check-In operation. \n"};
constexpr cad::StepLines kFilesLines = {
    "CAD_GetCheckInFiles Error: Unable to create select descriptor. \n",
    "CAD_GetCheckInFiles Error: Unable to add the table name. \n",
    "CAD_GetCheckInFiles Error: Unable to add the table alias. \n",
    "CAD_GetCheckInFiles Error: Unable to  create the condition descriptor. \n",
    "CAD_GetCheckInFiles Error: Unable to  create the control descriptor. \n",
    "CAD_GetCheckInFiles Error: Unable to perform a query. \n"};

bool empty(const char *text) { return text == nullptr || *text == '\0'; }
bool fits(const char *text, std::size_t size) { return std::strlen(cad::cstr(text)) < size; }
// A key, revision or file name that names one object: short enough for its
// field and no pattern, so that no other object is checked in with it.
bool exact_fit(const char *text, std::size_t size)
{
    return fits(text, size) && cad::exact_value(cad::cstr(text));
}

// The vault check-in of the object that the class's query selects, after
// the record of the key and revision read in status 0.
bool check_in_object(const CheckInLines &lines, const char *class_name, const char *key_attr, const char *key,
                     const char *revision, int status)
{
    if (status != 0) {
        debug("%s", lines.status);
        cad::warn(kNotUndefined);
        return false;
    }
    cad::KeyQuery q;
    const int rc = q.run(class_name, {{key_attr, key}, {"REVISION", revision}});
    if (rc != 1 && rc != 5) {
        q.log_failure(lines.query);
        return false;
    }
    PRL_MsgClearIntBuffer();
    if (q.sql_report())
        CAD_MsgDisplay();
    PRL_MsgClearIntBuffer();
    if (PRL_CheckIn(q.select(), q.result(), 1) != 1) {
        CAD_MsgDisplay();
        debug("%s", lines.check_in);
        return false;
    }
    return true;
}

bool check_in_doc(const char *key, const char *revision)
{
    CadDocRecord doc{};
    CAD_InitiateDoc(&doc);
    if (!exact_fit(key, sizeof doc.key) || !exact_fit(revision, sizeof doc.revision)) {
        debug("%s", kDoc.lookup);
        cad::warn(kLatest);
        return false;
    }
    cad::put_field(doc.key, sizeof doc.key, cad::text_of(key));
    cad::put_field(doc.revision, sizeof doc.revision, cad::text_of(revision));
    if (CAD_GetDocByKey(&doc, 0) != 1) {
        debug("%s", kDoc.lookup);
        cad::warn(kLatest);
        return false;
    }
    return check_in_object(kDoc, "DOC", "DOC_KEY", doc.key, doc.revision, doc.status);
}

Status check_in_item(const char *key, const char *revision)
{
    CadItemRecord item{};
    if (!exact_fit(key, sizeof item.item_key) || !exact_fit(revision, sizeof item.revision)) {
        debug("%s", kItem.lookup);
        cad::warn(kLatest);
        return 0;
    }
    cad::put_field(item.item_key, sizeof item.item_key, cad::text_of(key));
    cad::put_field(item.revision, sizeof item.revision, cad::text_of(revision));
    if (CAD_GetItemByKey(&item, 0) != 1) {
        debug("%s", kItem.lookup);
        cad::warn(kLatest);
        return 0;
    }
    return check_in_object(kItem, "ITEM", "ITEM_KEY", item.item_key, item.revision, item.status) ? 1 : 0;
}

// The dataset of a session file: the revision map file first, then the
// latest dataset revision of that name. A map line is the CAD side's text:
// a key or revision in it that is a pattern names no dataset.
bool dataset_of_file(const char *vendor, const char *file_name, char *key, char *revision)
{
    if (CAD_QueryMapFile(vendor, file_name, key, revision) == 1)
        return cad::exact_key(key, revision);
    return CAD_GetDsetFromFnameDbex(file_name, key, revision, nullptr) == 1;
}

bool check_in_file(const char *vendor, const char *file_name)
{
    if (empty(file_name)) {
        cad::warn("Error ! Invalid dataset key.\n");
        debug("CAD_CheckIn Error: Invalid Dataset Key. \n");
        return false;
    }
    char key[cad::kField + 1] = "", revision[cad::kField + 1] = "";
    if (!exact_fit(file_name, cad::kField) || !dataset_of_file(vendor, file_name, key, revision)) {
        debug("CAD_CheckIn Error: On trying to get the VeskZUV dataset for file (%s). \n", file_name);
        cad::warn(std::string("Error ! Unable to get VeskZUV dataset for file (") + file_name + ").\n");
        return false;
    }
    char lock[cad::kField + 1] = "";
    if (CAD_CheckLockStatus(key, revision, lock) != 1) {
        debug("CAD_CheckIn Error: On checking the lock status. \n");
        cad::warn("Error ! Unable to check the lock status.\n");
        return false;
    }
    const std::string holder = cad::rtrim(lock);
    if (holder != "UNLOCKED") {
        // Whose lock may go is the session's user's to say, nobody else's.
        std::string user = CAD_GetUser();
        if (user.empty() || holder != user) {
            debug("CAD_CheckIn Error: While getting the attached document. \n");
            cad::warn("Error ! The document is locked by another user.\n");
            return false;
        }
        if (CAD_UnlockDataset(key, revision, user.data(), 3) != 1) {
            debug("CAD_CheckIn Error: On trying to unlock the document. \n");
            cad::warn("Error ! Unable to unlock the document.\n");
            return false;
        }
    }
    CadDocRecord doc{};
    if (CAD_GetDocByDset(key, revision, &doc) != 1) {
        debug("CAD_CheckIn Error: While getting the attached document. \n");
        cad::warn(std::string("Error ! Unable to get a document related to the file (") + file_name + ").\n");
        return false;
    }
    cad::track_event(12, file_name, "");
    if (CAD_CheckInDoc(doc.key, doc.revision) != 1) {
        debug("CAD_CheckIn Error: Unable to  perform the check-In operation. \n");
        return false;
    }
    return true;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_CheckIn(const char *vendor, const char *file_name)
{
    const cad::Scope scope("CAD_CheckIn");
    cad::track_event(1, cad::cstr(file_name), "");
    const bool ok = check_in_file(vendor, file_name);
    cad::track_event(14, "Check In", "");
    return scope.exit(ok ? 1 : 0);
}

CADBRIDGE_EXPORT Status CAD_CheckInDoc(const char *key, const char *revision)
{
    const cad::Scope scope("CAD_CheckInDoc");
    return scope.exit(check_in_doc(key, revision) ? 1 : 0);
}

CADBRIDGE_EXPORT Status CAD_CheckInItem(const char *key, const char *revision)
{
    return cad::logged_item_call("CAD_CheckInItem", key, revision, check_in_item);
}

CADBRIDGE_EXPORT Status CAD_CheckInRec(const char *class_name, const char *key_attribute, const char *key,
                                       const char *revision)
{
    const cad::Scope scope("CAD_CheckInRec");
    return scope.exit(cad::record_operation(class_name, key_attribute, key, revision, PRL_CheckIn, kRecLines));
}

CADBRIDGE_EXPORT Status CAD_GetCheckInFiles(const char *key, const char *revision, ApiQueryHandle *files)
{
    debug("CAD_GetCheckInFiles Entry: Doc_Key(%s), Doc_Rev(%s)\n", cad::cstr(key), cad::cstr(revision));
    if (empty(key) || !fits(key, cad::kField)) {
        debug("CAD_GetCheckInFiles Error: Document Key was not suplied ! \n");
        cad::warn("Error ! Document key was not supplied.\n");
        return 3;
    }
    if (empty(revision) || !fits(revision, cad::kField)) {
        debug("CAD_GetCheckInFiles Error: Document Revision was not suplied ! \n");
        cad::warn("Error ! Document revision was not supplied.\n");
        return 3;
    }
    if (files == nullptr)
        return 3;
    // A key or revision holding the query's wildcards is supplied but names
    // no document: its condition is not built, as for the record entries.
    if (!cad::exact_key(key, revision)) {
        debug("%s", kFilesLines[static_cast<std::size_t>(cad::QueryStep::Conditions)]);
        cad::warn("Error ! Unable to Check-Out document - invalid Doc_Key or Doc_revision.\n");
        return 3;
    }
    cad::KeyQuery q;
    int rc = q.run("DOC", {{"DOC_KEY", key}, {"REVISION", revision}});
    if (rc != 1 && rc != 5) {
        q.log_failure(kFilesLines);
        return rc;
    }
    PRL_MsgClearIntBuffer();
    if (q.sql_report())
        CAD_MsgDisplay();
    PRL_MsgClearIntBuffer();
    rc = PRL_GetCheckinFiles(q.select(), q.result(), files);
    if (rc != 1) {
        CAD_MsgDisplay();
        debug("CAD_GetCheckInFiles Error: Unable to  get the check-In files. \n");
        return rc;
    }
    debug("CAD_GetCheckInFiles Exit: return code(%d)\n", rc);
    return 1;
}
