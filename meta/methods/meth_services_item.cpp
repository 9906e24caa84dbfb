// meth_services_item.cpp - obsolete marking of items, the validity check of
// an item's structure and the active revision of an item.
//
// Notes:
//  - Keys and dates travel as bound values only.
//  - The validity check visits each item key once per check (the set lives
//    for one DCOM_CheckValidation call); structure rows are read completely
//    before the check goes down a level, so no cursor stays open across the
//    recursion.
#include "meta/methods/meth_services_item.h"

#include "core/convert.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/session.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Switches items between obsolete and valid, finds the revision effective in a date range, and
// walks an item's structure to report obsolete or undefined parts. Small helpers build ITEM
// descriptors and read single attributes with a fallback value. The validity check starts from the
// item's own effectivity dates, then calls itself for each child, using the active-revision search
// to pick the child's revision. Its levels share the set of visited keys and the report path, so
// the set must be empty when a check starts.
constexpr const char *kArea = "Methods";
constexpr short kObsoleteAction = 15;
constexpr short kMadeObsolete = 3;
constexpr short kMadeValid = 4;
// Length without the terminator; the bound type adds one, so a key travels as "C39".
constexpr short kItemKeyLen = 38;
constexpr short kRevisionLen = 6;

// The value of a descriptor element converted to a number of the given type;
// missing when there is no such element.
template <typename Number>
Number number_of(const MDscEl *descr, const char *name, Number missing, short type)
{
    // The caller's fallback is returned both when the element is absent and when its value cannot
    // be converted, so the two cases look alike to the caller.
    short index = -1;
    const void *value = MDscFindValue(descr, name, &index);
    Number number{};
    short status = 0;
    if (value && index >= 0 &&
        FBAS_Conv_Value(value, descr[index].type, descr[index].length, 0, &number, type,
                        static_cast<short>(sizeof number), &status) == RC_OK)
        return number;
    return missing;
}

int16_t short_of(const MDscEl *descr, const char *name, int16_t missing)
{
    return number_of<int16_t>(descr, name, missing, KDT_SHORT_TYPE);
}

int32_t long_of(const MDscEl *descr, const char *name, int32_t missing)
{
    return number_of<int32_t>(descr, name, missing, KDT_LONG_TYPE);
}

std::string text_of(const MDscEl *descr, const char *name)
{
    short index = -1;
    const void *value = MDscFindValue(descr, name, &index);
    if (value == nullptr || index < 0)
        return "";
    // The conversion may fill 511 characters; the zeroed last byte keeps the text terminated.
    char buf[512] = {};
    short status = 0;
    if (FBAS_Conv_Value(value, descr[index].type, descr[index].length, 0, buf, KDT_STR_TYPE,
                        static_cast<short>(sizeof buf - 1), &status) != RC_OK)
        return "";
    return str_rtrimmed(buf);
}

Rc set_text(MDscEl *descr, const char *name, const char *text)
{
    return MDscSetValueType(descr, name, KDT_STR_TYPE, 0, text);
}

Rc set_short(MDscEl *descr, const char *name, int16_t value)
{
    return MDscSetValueType(descr, name, KDT_SHORT_TYPE, 0, &value);
}

// A descriptor of some ITEM attributes, values empty.
[[nodiscard]] Rc item_part(MDscEl **descr, std::initializer_list<const char *> names)
{
    std::vector<const char *> list(names);
    const Rc rc = MDscCreateDBObj_Part(descr, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, "ITEM",
                                       static_cast<short>(list.size()), list.data());
    // Clears the new value block, so attributes the caller does not set are empty values and not
    // leftover memory.
    if (rc == RC_OK)
        MDscSetEmptyAll(*descr);
    return rc;
}

// The key of one item revision (or of all revisions without revision).
[[nodiscard]] Rc item_key(MDscEl **key, const char *item, const char *revision)
{
    // Without a revision the key holds ITEM_KEY alone, so an update made with it reaches all
    // revisions of the item.
    Rc rc = revision ? item_part(key, {"ITEM_KEY", "REVISION"}) : item_part(key, {"ITEM_KEY"});
    if (rc == RC_OK)
        rc = set_text(*key, "ITEM_KEY", item);
    if (rc == RC_OK && revision)
        rc = set_text(*key, "REVISION", revision);
    return rc;
}

void set_value(QueryDescrEl &el, const char *type, void *value)
{
    sql_list_name(el, FSQL_CONST_NAME, type);
    // Only the pointer is stored: the variable behind it must live until the query has run.
    el.value = value;
}

// The signal code of an obsolete item: the UNCH_SIG_CODE value whose
// TYPE_CODE is that of value 0 of OBSOLETE_SIGNAL_CODE.
bool obsolete_signal_code(int16_t *code)
{
    // Goes through two value lists: value 0 of the first gives a type code, and that code finds
    // the number in the second. On failure *code stays untouched, and the caller relies on that.
    MDscOwner obsolete, unchanged;
    if (UDTP_GetMDscById_Simple("OBSOLETE_SIGNAL_CODE", 0, &obsolete.d) != RC_OK)
        return false;
    const std::string type_code = text_of(obsolete.d, "TYPE_CODE");
    if (UDTP_GetMDscByCode("UNCH_SIG_CODE", type_code.c_str(), &unchanged.d) != RC_OK)
        return false;
    const int16_t id = short_of(unchanged.d, "VALUE_ID", KDT_EMPTY_SHORT);
    if (id == KDT_EMPTY_SHORT)
        return false;
    *code = id;
    return true;
}

// The keys visited by the running validity check.
std::set<std::string> &visited()
{
    // A single set for the whole process, which lets the recursive calls share it without passing
    // it along.
    static std::set<std::string> keys;
    return keys;
}

[[nodiscard]] Rc write_problem(const std::string &item, const std::string &name, const char *problem,
                               char **report_path)
{
    // Pads and cuts each column to a fixed width, 30, 40 and 20 characters, so long names cannot
    // shift the table. The 40 dashes of the header line are cut the same way.
    constexpr const char *kLine = "%-30.30s|%-40.40s|%-20.20s\n";
    // A null path means that no problem has been written yet. The report therefore comes into
    // being with the first problem, and a check without problems leaves the path null.
    const bool created = *report_path == nullptr;
    if (created) {
        char path[FILES_PATH_MAX + 1] = {};
        init_path(path, "ValidationCheck.log", "VPDM_WRK_DIR");
        *report_path = static_cast<char *>(std::malloc(std::strlen(path) + 1));
        if (*report_path == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        std::strcpy(*report_path, path);
    }
    // The first problem replaces the log of an earlier check; later ones are appended. The file is
    // opened and closed for each line, so no handle stays open during the recursion.
    FILE *file = std::fopen(*report_path, created ? "w" : "a");
    if (file == nullptr)
        return mess_report("E-3056-COMM-ERR_RETURNED", kArea, 2, "fopen", *report_path);
    if (created) {
        const std::string dashes(40, '-');
        std::fprintf(file, kLine, "Item Key", "Description", "Problem");
        std::fprintf(file, kLine, dashes.c_str(), dashes.c_str(), dashes.c_str());
    }
    std::fprintf(file, kLine, item.c_str(), name.c_str(), problem);
    // Buffered output may reach the disk only here, so a full disk can first show up as a failed
    // close.
    if (std::fclose(file) != 0)
        return mess_report("E-3056-COMM-ERR_RETURNED", kArea, 2, "fclose", *report_path);
    return RC_OK;
}

// The CHILD_ITEM of every structure row of the item revision.
[[nodiscard]] Rc structure_children(const char *item, const char *revision, std::vector<std::string> &children)
{
    // Local copies, because the bound values take writable pointers.
    std::string parent = item, parent_rev = revision;
    // Two markers are bound; the extra zeroed element stays unused at the end of the list.
    QueryDescrEl values[3] = {};
    const std::string key_type = "C" + std::to_string(kItemKeyLen + 1);
    const std::string rev_type = "C" + std::to_string(kRevisionLen + 1);
    set_value(values[0], key_type.c_str(), parent.data());
    set_value(values[1], rev_type.c_str(), parent_rev.data());
    SelListEl sel[2] = {};
    sql_list_name(sel[0], "ITEM_PS_DEF", "CHILD_ITEM");
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_flexible("SELECT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM=&1 AND PARENT_REVISION=&2", sel,
                                 values, 17, &cursor);
    if (rc != RC_OK)
        return rc;
    // One byte more than the record, zeroed, so the fetched text is always terminated.
    std::vector<char> row(static_cast<std::size_t>(cursor->record_length) + 1);
    while ((rc = exec_fetch(row.data(), 0, cursor)) == RC_OK)
        children.push_back(str_rtrimmed(row.data()));
    close_cursor(&cursor);
    // Running out of rows is the normal end of the loop, also for an item without children; other
    // results are passed on as failures.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

// Works as a switch: an item whose given revision has GENERIC 1 is made valid again, any other is
// made obsolete. The state is read from that one revision, but the change is written to all
// revisions, and a CHECK_ITEM record notes who did it, when and in which direction.
Rc DCOM_ObsoleteItem(const char *item_key_text, const char *revision)
{
    TraceScope trace("DCOM_ObsoleteItem");
    if (item_key_text == nullptr || revision == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "DCOM_ObsoleteItem");
    MDscOwner key;
    Rc rc = MDscCreateIdent(&key.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, "ITEM");
    if (rc == RC_OK)
        rc = set_text(key.d, "ITEM_KEY", item_key_text);
    if (rc == RC_OK)
        rc = set_text(key.d, "REVISION", revision);
    if (rc != RC_OK)
        return rc;
    rc = ECOM_AUTH_ObjChk("ITEM", kObsoleteAction, 0, key.d, 1);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // The changes below are made on the user's behalf once the check passed.
    const AuthChecksOff checks_off;

    MDscOwner revision_key, current;
    if ((rc = item_key(&revision_key.d, item_key_text, revision)) != RC_OK)
        return rc;
    if ((rc = item_part(&current.d, {"GENERIC", "SIGNAL_CODE"})) != RC_OK)
        return rc;
    rc = db_retrieve("ITEM", 0, revision_key.d, current.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND) {
        const std::string named = str_rtrimmed(item_key_text) + " " + str_rtrimmed(revision);
        return mess_report("E-0112-COMM-NOT_FOUND", kArea, 1, named.c_str());
    }
    if (rc != RC_OK)
        return rc;

    // These starting values are those for making an item valid again: GENERIC 0, signal code 0,
    // check type 4. The branch below replaces them when the item is to become obsolete.
    int16_t generic = 0, signal = 0, check_type = kMadeValid;
    if (short_of(current.d, "GENERIC", 0) != 1) {
        generic = 1;
        check_type = kMadeObsolete;
        // Loads the present signal code first, so the item keeps it when the lookup on the next
        // step finds none.
        signal = short_of(current.d, "SIGNAL_CODE", 0);
        obsolete_signal_code(&signal);
    }
    MDscOwner all_revisions, changes;
    if ((rc = item_key(&all_revisions.d, item_key_text, nullptr)) != RC_OK)
        return rc;
    if ((rc = item_part(&changes.d, {"GENERIC", "SIGNAL_CODE"})) != RC_OK)
        return rc;
    if ((rc = set_short(changes.d, "GENERIC", generic)) != RC_OK ||
        (rc = set_short(changes.d, "SIGNAL_CODE", signal)) != RC_OK)
        return rc;
    // Leaves the transaction open: the insert at the end commits this update together with its
    // check record.
    rc = ETRN_UpdateObj("ITEM", 0, all_revisions.d, changes.d, UPD_REF_REFUSE_ALL, TRANS_END_CALLER, 1);
    if (rc != RC_OK)
        return rc;

    MDscOwner check;
    rc = MDscCreateDBObj(&check.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, "CHECK_ITEM");
    if (rc != RC_OK)
        return rc;
    MDscSetEmptyAll(check.d);
    const std::string user = str_rtrimmed(GetCurrentUser());
    const int32_t today = DATE_Current();
    const int16_t now = TIME_Current();
    // The record has from and to fields for a pair of items; here both ends name the same item and
    // revision.
    const struct {
        const char *name;
        const char *text;
    } texts[] = {{"ITEM_KEY_FROM", item_key_text},
                 {"REVISION_FROM", revision},
                 {"ITEM_KEY_TO", item_key_text},
                 {"REVISION_TO", revision},
                 {"CHECKED_BY", user.c_str()}};
    for (const auto &t : texts)
        if ((rc = set_text(check.d, t.name, t.text)) != RC_OK)
            return rc;
    if ((rc = MDscSetValueType(check.d, "CHECKED_DATE", KDT_LONG_TYPE, 0, &today)) != RC_OK ||
        (rc = set_short(check.d, "CHECKED_TIME", now)) != RC_OK ||
        (rc = set_short(check.d, "CHECK_TYPE", check_type)) != RC_OK)
        return rc;
    return ETRN_InsertObj("CHECK_ITEM", check.d, 0, TRANS_END_COMMIT, 1, 1, 0);
}

// Searches twice, first among revisions with status 7 or 8, then among those with status 0, so a
// newer revision of status 0 never wins over a matching one of the first group. The text returned
// is malloc'ed and the caller frees it; without a match it is null.
Rc DCBOM_GetActiveRev(const char *item_key_text, int32_t date_from, int32_t date_thru, char **revision)
{
    TraceScope trace("DCBOM_GetActiveRev");
    if (revision == nullptr)
        return RC_NOT_FOUND;
    *revision = nullptr;
    if (item_key_text == nullptr)
        return RC_NOT_FOUND;
    std::string key = item_key_text;
    // The start date is bound at three markers, and each marker gets a variable of its own.
    int32_t from1 = date_from, from2 = date_from, from3 = date_from, thru = date_thru;
    QueryDescrEl values[6] = {};
    const std::string key_type = "C" + std::to_string(kItemKeyLen + 1);
    set_value(values[0], key_type.c_str(), key.data());
    set_value(values[1], "I4", &from1);
    set_value(values[2], "I4", &from2);
    set_value(values[3], "I4", &from3);
    set_value(values[4], "I4", &thru);
    SelListEl sel[2] = {};
    sql_list_name(sel[0], "ITEM", "REVISION");
    const char *const statuses[] = {"(STATUS=7 OR STATUS=8)", "STATUS=0"};
    for (const char *status : statuses) {
        // A revision matches when it is effective on the start date or begins later but before the
        // end. For the range 100 to 200, revisions valid 50 to 150 and 120 to 300 match, while 200
        // to 300 does not. Revisions with an empty or reversed range are left out, and the newest
        // ZZ_SYSTIME comes first.
        const std::string text = std::string("SELECT REVISION FROM ITEM WHERE ITEM_KEY=&1 AND ") + status +
            " AND ((DATE_EFF_FROM<=&2 AND DATE_EFF_THRU>&3) OR (DATE_EFF_FROM>&4 AND "
            "DATE_EFF_FROM<&5)) AND DATE_EFF_FROM<DATE_EFF_THRU ORDER BY ZZ_SYSTIME DESC";
        char row[64] = {};
        short rows = 0;
        const Rc rc = FSQL_select_to_buffer_flexible(text.c_str(), sel, values, row, &rows, 0, 1);
        if (rc == RC_OK && rows > 0) {
            const std::string found = str_rtrimmed(row);
            *revision = static_cast<char *>(std::malloc(found.size() + 1));
            if (*revision == nullptr)
                return mess_report("S-0200-COMM-NOMEMORY", kArea);
            std::memcpy(*revision, found.c_str(), found.size() + 1);
            return RC_OK;
        }
        // Only an empty result moves on to the next status; a real failure ends the search, so it
        // is not mistaken for a missing revision.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc == RC_DB_ERROR ? RC_FAILED : rc;
    }
    return RC_NOT_FOUND;
}

// Checks one item revision, then its children depth first. A problem is written to the report and
// does not stop the walk; only a failure does. The dates are handed down unchanged, so each level
// is judged by the range of the item the check started from.
Rc s_CheckValidation(const char *item_key_text, const char *revision, int32_t date_from, int32_t date_thru,
                     char **report_path)
{
    TraceScope trace("s_CheckValidation");
    const std::string item = str_rtrimmed(item_key_text);
    // An item met again is skipped with success. This ends the recursion when a structure contains
    // itself and reports a part used in several places once. The key has no revision, so only the
    // first revision reached is checked.
    if (!visited().insert(item).second)
        return RC_OK;
    MDscOwner key, state;
    Rc rc = item_key(&key.d, item_key_text, revision);
    if (rc == RC_OK)
        rc = item_part(&state.d, {"STATUS", "GENERIC", "ITEM_NAME"});
    if (rc == RC_OK)
        rc = db_retrieve("ITEM", 0, key.d, state.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND) {
        const std::string named = item + " " + str_rtrimmed(revision);
        return mess_report("E-0112-COMM-NOT_FOUND", "Check Validation", 1, named.c_str());
    }
    if (rc != RC_OK)
        return rc;
    // A missing attribute counts as 0, so an item without a readable STATUS is reported as
    // undefined.
    const bool obsolete = short_of(state.d, "GENERIC", 0) == 1;
    const bool undefined = short_of(state.d, "STATUS", 0) == 0;
    // GENERIC 1 with STATUS 0 gives the combined text, GENERIC 0 with STATUS 7 gives null and no
    // line.
    const char *problem = obsolete && undefined ? "Obsolete & Undefined"
        : obsolete                              ? "Obsolete"
        : undefined                             ? "Undefined"
                                                : nullptr;
    if (problem && (rc = write_problem(item, text_of(state.d, "ITEM_NAME"), problem, report_path)) != RC_OK)
        return rc;

    std::vector<std::string> children;
    if ((rc = structure_children(item_key_text, revision, children)) != RC_OK)
        return rc;
    for (const std::string &child : children) {
        char *child_revision = nullptr;
        // A child without a revision in the range ends the whole check with an error, since there
        // is no structure to follow below it.
        if (DCBOM_GetActiveRev(child.c_str(), date_from, date_thru, &child_revision) != RC_OK)
            return mess_report("E-1031-COMM-NO-REVISION", "Check Validation", 1, child.c_str());
        rc = s_CheckValidation(child.c_str(), child_revision, date_from, date_thru, report_path);
        // Freed before the result is tested, so a failure further down does not leak the revision.
        std::free(child_revision);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Reads the effectivity dates of the starting revision and runs the recursive check with them. The
// caller sets *report_path to null beforehand, because another value is taken for a report already
// begun and is appended to, and frees the path afterwards.
Rc DCOM_CheckValidation(const char *item_key_text, const char *revision, char **report_path)
{
    TraceScope trace("DCOM_CheckValidation");
    if (item_key_text == nullptr || revision == nullptr || report_path == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "DCOM_CheckValidation");
    MDscOwner key, dates;
    Rc rc = item_key(&key.d, item_key_text, revision);
    if (rc == RC_OK)
        rc = item_part(&dates.d, {"DATE_EFF_FROM", "DATE_EFF_THRU"});
    if (rc == RC_OK)
        rc = db_retrieve("ITEM", 0, key.d, dates.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND) {
        const std::string named = str_rtrimmed(item_key_text) + " " + str_rtrimmed(revision);
        return mess_report("E-0112-COMM-NOT_FOUND", "Check Validation", 1, named.c_str());
    }
    if (rc != RC_OK)
        return rc;
    // Empties the set on each return below, also after a failure, so its keys do not outlive the
    // check.
    struct VisitedReset {
        ~VisitedReset() { visited().clear(); }
    } reset;
    visited().clear();
    // A missing date is passed on as 0.
    return s_CheckValidation(item_key_text, revision, long_of(dates.d, "DATE_EFF_FROM", 0),
                             long_of(dates.d, "DATE_EFF_THRU", 0), report_path);
}
