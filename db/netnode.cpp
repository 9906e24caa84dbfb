// db/netnode.cpp - the session's current net node: the NETNODE row of the
// host the process runs on, kept as the global current object "NETNODE".
//
// Notes:
//  - The host is named by VPDM_NETNODE, else COMPUTERNAME, else the system's
//    host name, cut to the length of NETNODE_NAME. Its row is the first
//    NETNODE row whose NETNODE_KEY or NETNODE_NAME equals it, ignoring case
//    and trailing blanks (bound value).
//  - A host without a row gets one (key, name and description the host
//    name), inserted with the caller's insert mode, so the next session finds
//    it. When that insert fails the session goes on with the record it made
//    and a warning names the host.
//  - ECOM_GetCurNND determines the host once per session; ECOM_ResetCurNND
//    determines it anew (into the existing entry when there is one).
#include "db/session.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/entity.h"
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
#include "db/objins.h"
#include "db/from_gui.h"

namespace {

constexpr const char *kEntry = "NETNODE";
constexpr short kKeyLen = 15, kNameLen = 40, kDescrLen = 60;

std::string host_name()
{
    for (const char *var : {"VPDM_NETNODE", "COMPUTERNAME"})
        if (const char *v = std::getenv(var); v != nullptr && *v != '\0')
            return v;
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return "";
    return buf;
}

std::string trimmed(const char *text, size_t size)
{
    std::string s(text, strnlen(text, size));
    str_rtrim(s);
    return s;
}

MDscEl *entry_descr()
{
    DataObj *obj = FRM_CurrObjGet(nullptr, kEntry, -1);
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

void set_name(char (&field)[33], const char *text)
{
    std::snprintf(field, sizeof field, "%s", text);
}

// The declared length of an element, or 0 when the descriptor lacks it.
[[nodiscard]] short element_length(const MDscEl *d, const char *name)
{
    short at = -1;
    MDscFindValue(d, name, &at);
    return at >= 0 ? d[at].length : 0;
}

// Sets an element the descriptor has, cut to its length.
[[nodiscard]] Rc set_if_present(MDscEl *d, const char *name, const std::string &text)
{
    const short length = element_length(d, name);
    if (length <= 0)
        return RC_OK;
    return MDscSetValueType(d, name, KDT_STR_TYPE, 0, text.substr(0, static_cast<size_t>(length)).c_str());
}

// The host's row: 1 found (key, name, description filled), 5 none, else failure.
[[nodiscard]] Rc read_row(const std::string &host, std::string *key, std::string *name, std::string *descr)
{
    std::string upper = host;
    str_rtrim(upper);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string type = "C" + std::to_string(upper.size() + 1);
    QueryDescrEl values[3] = {};
    for (int i = 0; i < 2; ++i) {
        set_name(values[i].table, FSQL_CONST_NAME);
        set_name(values[i].column, type.c_str());
        values[i].value = upper.data();
    }
    SelListEl sel[4] = {};
    const char *cols[] = {"NETNODE_KEY", "NETNODE_NAME", "DESCRIPTION"};
    for (int i = 0; i < 3; ++i) {
        set_name(sel[i].table, "NETNODE");
        set_name(sel[i].column, cols[i]);
    }
    char rec[kKeyLen + 1 + kNameLen + 1 + kDescrLen + 1] = {};
    short rows = 0;
    Rc rc = FSQL_select_to_buffer_flexible(
        "SELECT NETNODE_KEY, NETNODE_NAME, DESCRIPTION FROM NETNODE WHERE UPPER(RTRIM(NETNODE_KEY)) = &1 OR "
        "UPPER(RTRIM(NETNODE_NAME)) = &2 ORDER BY NETNODE_KEY",
        sel, values, rec, &rows, sizeof rec, 1);
    if (rc == RC_NOT_FOUND || (rc == RC_OK && rows == 0))
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc == RC_DB_ERROR ? RC_FAILED : rc;
    *key = trimmed(rec, kKeyLen + 1);
    *name = trimmed(rec + kKeyLen + 1, kNameLen + 1);
    *descr = trimmed(rec + kKeyLen + 1 + kNameLen + 1, kDescrLen + 1);
    return RC_OK;
}

} // namespace

Rc ECOM_ResetCurNND(MDscEl **dsc, short insert_mode)
{
    TraceScope trace("ECOM_ResetCurNND");
    if (dsc == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", "COMM", 1, "ECOM_ResetCurNND");
    MDscEl *existing = entry_descr();
    MDscOwner owned;
    MDscEl *&made = owned.d;
    if (existing == nullptr) {
        Rc rc = MDscCreateDB(&made, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, kEntry);
        if (rc != RC_OK)
            return rc;
    }
    MDscEl *d = existing != nullptr ? existing : made;
    MDscSetEmptyAll(d);
    if (element_length(d, "NETNODE_KEY") <= 0) {
        mess_report("E-3054-COMM-OBLIG_ATTR", "COMM", 2, "NETNODE_KEY", kEntry);
        return RC_NOT_FOUND;
    }
    std::string host = host_name();
    if (host.empty())
        return mess_report("E-0203-COMM-SETENVVAR", "COMM", 1, "VPDM_NETNODE");
    const short cut =
        element_length(d, "NETNODE_NAME") > 0 ? element_length(d, "NETNODE_NAME") : element_length(d, "NETNODE_KEY");
    host = host.substr(0, static_cast<size_t>(cut));
    str_rtrim(host);

    std::string key, name, descr;
    Rc rc = read_row(host, &key, &name, &descr);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    const bool found = rc == RC_OK;
    if (!found)
        key = name = descr = host;
    if ((rc = set_if_present(d, "NETNODE_KEY", key)) != RC_OK ||
        (rc = set_if_present(d, "NETNODE_NAME", name)) != RC_OK ||
        (rc = set_if_present(d, "DESCRIPTION", descr)) != RC_OK)
        return rc;
    // A host row that cannot be stored must not undo the caller's pending
    // work: the insert keeps the transaction after a failure.
    if (!found && ETRN_InsertObj(kEntry, d, 0, static_cast<short>(insert_mode | TRANS_END_NO_ROLLBACK), 1, 1, 0) != RC_OK) {
        const int16_t *type = GetCurrentUserType();
        const bool dba = type != nullptr && (*type == 6 || *type == 7);
        mess_report(dba ? "W-0129-COMM-UNKNOWN-HOST-DBA" : "W-0127-COMM-UNKNOWN-HOST", "COMM", 1, host.c_str());
    }
    if (existing != nullptr) {
        *dsc = existing;
        return RC_OK;
    }
    Entity *e = EntityCreate(kEntry, &made, 1);
    if (e == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "COMM");
    made = nullptr;
    rc = FRM_CurrObjSet(nullptr, kEntry, e);
    EntityFree(e, 1);
    if (rc != RC_OK)
        return rc;
    *dsc = entry_descr();
    return *dsc != nullptr ? RC_OK : RC_FAILED;
}

Rc ECOM_GetCurNND(MDscEl **dsc, short flag)
{
    TraceScope trace("ECOM_GetCurNND");
    if (dsc == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", "COMM", 1, "ECOM_GetCurNND");
    if (MDscEl *d = entry_descr()) {
        *dsc = d;
        return RC_OK;
    }
    return ECOM_ResetCurNND(dsc, flag);
}
