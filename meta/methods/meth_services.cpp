// meth_services.cpp - link class between two classes, copy of an object into
// another class, the active-revision condition, emptying a table, and the
// tree-browser, interactive-session and path-separator tests.
//
// Notes:
//  - Table and class names reach statement texts only after the SQL layer's
//    identifier check; values always travel as bound values.
#include "meta/methods/meth_services.h"

#include "core/dates.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/session.h"
#include "meta/frmrec.h"
#include "meta/catalogue/catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Looks up catalogue references, copies and deletes rows and builds condition text for script
// methods. The database helpers share one pattern: arguments are tested first, descriptors or
// catalogue entries are read next, and the insert, delete or text building comes last, with an
// early return once a step fails. Descriptors sit in MDscOwner objects, which release them on each
// way out. The condition builder writes through the formatting and appending helpers into a buffer
// that belongs to the caller.
constexpr const char *kArea = "Methods";

// An element name without the "CLASS:" prefix of exact complex names.
const char *plain_name(const char *name)
{
    // Cuts after the last colon: "ITEM:REVISION" gives "REVISION", and a name without a colon
    // comes back unchanged. The result points into the argument.
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool has_element(const MDscEl *descr, const char *name)
{
    // The list ends at the element with a null name; a null descriptor has no elements and gives
    // false.
    for (short i = 0; descr && descr[i].name; ++i)
        if (std::strcmp(plain_name(descr[i].name), name) == 0)
            return true;
    return false;
}

// Appends piece to the caller's growing text, in steps of 100 characters.
[[nodiscard]] Rc append_text(char **text, int32_t *size, const std::string &piece)
{
    const std::size_t used = *text ? std::strlen(*text) : 0;
    const std::size_t needed = used + piece.size() + 1;
    if (*text == nullptr || needed > static_cast<std::size_t>(*size)) {
        // Rounds up to the next hundred, terminator included: an empty buffer and a piece of 120
        // characters need 121 bytes and get 200.
        const std::size_t grown = (needed + 99) / 100 * 100;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated, and the caller must still be able to free it.
        char *bigger = static_cast<char *>(std::realloc(*text, grown));
        if (bigger == nullptr)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        if (*text == nullptr)
            bigger[0] = '\0';
        *text = bigger;
        *size = static_cast<int32_t>(grown);
    }
    std::memcpy(*text + used, piece.c_str(), piece.size() + 1);
    return RC_OK;
}

// One piece of a statement text, filled by its fixed pattern.
template <typename... Args>
std::string format(const char *pattern, Args... args)
{
    // The first call only measures; the second writes into a string of exactly that length, where
    // the extra byte is the string's own terminator.
    const int n = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

} // namespace

Rc DCOM_GetLinkClass(const char *first, const char *second, char *link_class)
{
    TraceScope trace("DCOM_GetLinkClass");
    if (first == nullptr || second == nullptr || link_class == nullptr || *first == '\0' || *second == '\0')
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "DCOM_GetLinkClass");
    link_class[0] = '\0';
    ClassRefRec *referencing = nullptr;
    int16_t count = 0;
    Rc rc = referencing_classes(first, &referencing, &count);
    // Takes the array before the result is tested, so each return below frees it.
    std::unique_ptr<ClassRefRec[]> holder(referencing);
    if (rc == RC_NOT_FOUND || count == 0)
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;
    for (int16_t i = 0; i < count; ++i) {
        ClassRefRec *refs = nullptr;
        int16_t ref_count = 0;
        rc = referenced_classes(referencing[i].CLASS_ID, &refs, &ref_count);
        // A class without references is passed over; other failures end the search.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        for (int16_t j = 0; j < ref_count; ++j) {
            if (std::strcmp(refs[j].CLASS_REFERENCE, second) == 0) {
                // Cuts the class id to 32 characters plus the terminator, the 33 bytes the caller
                // provides.
                std::snprintf(link_class, 33, "%s", referencing[i].CLASS_ID);
                return RC_OK;
            }
        }
    }
    return RC_NOT_FOUND;
}

Rc DCOM_Gen_CopyDB(const MDscEl *key, const char *target, const char *source, short insert_mode)
{
    TraceScope trace("DCOM_Gen_CopyDB");
    if (key == nullptr || target == nullptr || source == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "DCOM_Gen_CopyDB");
    char target_key[33], source_key[33];
    obj_class_key(target, target_key);
    obj_class_key(source, source_key);
    // Compares the class keys, not the names as given, before anything is read or inserted.
    if (std::strcmp(target_key, source_key) == 0)
        return RC_OK;
    MDscOwner from, to;
    Rc rc = MDscCreateDBObj(&from.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, source);
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&to.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, target);
    if (rc != RC_OK)
        return rc;
    rc = db_retrieve(source, 0, key, from.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // Emptied before the copy, so target attributes that the source does not supply go into the
    // insert as empty values.
    MDscSetEmptyAll(to.d);
    if ((rc = MDscCopyValues(to.d, from.d, 0)) != RC_OK)
        return rc;
    return ETRN_InsertObj(target, to.d, 0, insert_mode, 1, 1, 0);
}

Rc DCOM_REV_CondForActiveVers(const MDscEl *class_descr, const char *cls, int32_t date, short with_revision,
                              char **text, int32_t *size)
{
    TraceScope trace("DCOM_REV_CondForActiveVers");
    if (cls == nullptr || text == nullptr || size == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, "DCOM_REV_CondForActiveVers");
    // The class name becomes part of the statement text and cannot be bound, so it must pass this
    // check before any text is built.
    if (!fsql::valid_identifier(cls))
        return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, cls);
    MDscOwner ident;
    Rc rc = MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls, 0);
    if (rc != RC_OK)
        return rc;
    const char *key = nullptr;
    bool revision = false;
    // The first identifier element other than REVISION becomes the key that joins STM to TRG. The
    // pointer stays valid because ident lives until the method returns.
    for (short i = 0; ident.d && ident.d[i].name; ++i) {
        const char *name = plain_name(ident.d[i].name);
        if (std::strcmp(name, "REVISION") == 0)
            revision = true;
        else if (key == nullptr)
            key = name;
    }
    if (!revision || key == nullptr)
        return mess_report("E-3054-COMM-OBLIG_ATTR", kArea, 2, "REVISION", cls);

    // For a class ITEM with the key ITEM_KEY the inner select ends in "STM.ITEM_KEY=TRG.ITEM_KEY
    // "; the trailing blank lets the next piece follow directly.
    rc = append_text(text, size,
                     format("%s=(TRG.%s=(select MAX(STM.%s) from %s STM                 where STM.%s=TRG.%s ",
                            "SPEC_COND", "ZZ_SYSTIME", "ZZ_SYSTIME", cls, key, key));
    if (rc == RC_OK && with_revision)
        rc = append_text(text, size, format("AND STM.%s=TRG.%s ", "REVISION", "REVISION"));
    // The range includes its start and excludes its end: a row valid from 100 to 200 matches day
    // 100 but not day 200. Without both attributes the test is left out.
    if (rc == RC_OK && has_element(class_descr, "DATE_EFF_FROM") && has_element(class_descr, "DATE_EFF_THRU")) {
        const int day = static_cast<int>(date != 0 ? date : DATE_Current());
        rc = append_text(text, size,
                         format("AND STM.%s <= %d AND STM.%s > %d ", "DATE_EFF_FROM", day, "DATE_EFF_THRU", day));
    }
    return rc;
}

Rc DCOM_Truncate_Table(const char *table)
{
    TraceScope trace("DCOM_Truncate_Table");
    const std::string name = str_rtrimmed(table);
    if (!fsql::valid_identifier(name))
        return mess_report("S-0002-TRNS-DYNSYNTAX", "Dynamic_SQL", 1, name.c_str());
    int32_t count = 0;
    Rc rc = count_records(name.c_str(), &count, 0);
    if (rc != RC_OK)
        return rc == RC_DB_ERROR ? RC_FAILED : rc;
    // An empty table skips the delete and the commit, but is still notified with the count 0.
    if (count > 0) {
        const std::string text = "DELETE FROM " + name + " ";
        rc = FSQL_exec_immediately(text.c_str(), nullptr);
        if (rc != RC_OK) {
            // Ends the failed transaction before the result is returned, so no partial delete
            // stays open.
            rollback_after_failure();
            return rc == RC_DB_ERROR ? RC_FAILED : rc;
        }
        if ((rc = trans_commit()) != RC_OK)
            return rc;
    }
    // This is the count read before the delete, not a number returned by the statement.
    const std::string counted = std::to_string(count);
    display_notification("N-2006-TOTAL-DELETED-RECORDS", "COMM", 2, counted.c_str(), name.c_str());
    return RC_OK;
}

Rc ECOM_GEN_FrmBrow(const FrmObject *object)
{
    if (object == nullptr)
        return RC_FAILED;
    return str_rtrimmed(object->templ_id) == "BROWSER" ? RC_OK : RC_FAILED;
}

short ECOM_CheckInteractive()
{
    // An unattended run (the programming interface) has nobody to ask either.
    if (settings_get()->interactive == 0 || settings_get()->unattended != 0)
        return 0;
    // Trailing blanks are cut first, so a user name of blanks counts as no user.
    const std::string user = str_rtrimmed(GetCurrentUser());
    return user.empty() || user == "WF_DEMON" ? 0 : 1;
}

void ECOM_AddDirSeparator(char *path)
{
    FBAS_AddDirSeparator(path);
}
