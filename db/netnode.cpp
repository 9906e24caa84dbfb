// db/netnode.cpp - the session's current net node: the NETNODE row of the
// host the process runs on, kept as the global current object "NETNODE".
//
// Notes:
//  - The host is named by VPDM_NETNODE, else COMPUTERNAME, else the system's
//    host name. Its row is the first NETNODE row whose NETNODE_KEY or
//    NETNODE_NAME equals it, ignoring case and trailing blanks (bound value).
//  - A host without a row gets a record made for it (key, name and
//    description the host name) that is kept for the session but not stored.
//  - The method engine's net-node services build on this entry.
#include "db/session.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "gui/currobj.h"

namespace {

constexpr const char *kEntry = "NETNODE";
constexpr short kKeyLen = 15, kNameLen = 40, kDescrLen = 60;

std::string host_name()
{
    for (const char *var : {"VPDM_NETNODE", "COMPUTERNAME"})
        if (const char *v = std::getenv(var); v != nullptr && *v != '\0') return v;
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return "";
    return buf;
}

std::string trimmed(const char *text, size_t size)
{
    std::string s(text, strnlen(text, size));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

MDscEl *entry_descr()
{
    DataObj *obj = FRM_CurrObjGet(nullptr, kEntry, -1);
    if (obj == nullptr || obj->kind != OBJ_ENTITY) return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

void set_name(char (&field)[33], const char *text) { std::snprintf(field, sizeof field, "%s", text); }

// The host's row: 1 found (key, name, description filled), 5 none, else failure.
short read_row(const std::string &host, std::string *key, std::string *name, std::string *descr)
{
    std::string upper = host;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
    short rc = FSQL_select_to_buffer_flexible(
        "SELECT NETNODE_KEY, NETNODE_NAME, DESCRIPTION FROM NETNODE WHERE UPPER(NETNODE_KEY) = &1 OR "
        "UPPER(NETNODE_NAME) = &2 ORDER BY NETNODE_KEY",
        sel, values, rec, &rows, sizeof rec, 1);
    if (rc != 1) return rc;
    if (rows == 0) return 5;
    *key = trimmed(rec, kKeyLen + 1);
    *name = trimmed(rec + kKeyLen + 1, kNameLen + 1);
    *descr = trimmed(rec + kKeyLen + 1 + kNameLen + 1, kDescrLen + 1);
    return 1;
}

} // namespace

short ECOM_GetCurNND(MDscEl **dsc, short /*flag*/)
{
    TraceScope trace("ECOM_GetCurNND");
    if (dsc == nullptr) return mess_report("S-0208-COMM-INVPARAM", "COMM", 1, "ECOM_GetCurNND");
    if (MDscEl *d = entry_descr()) {
        *dsc = d;
        return 1;
    }
    const std::string host = host_name();
    if (host.empty()) return mess_report("E-0203-COMM-SETENVVAR", "COMM", 1, "VPDM_NETNODE");
    std::string key = host.substr(0, kKeyLen), name = host.substr(0, kNameLen), descr = host.substr(0, kDescrLen);
    short rc = read_row(host.substr(0, kNameLen), &key, &name, &descr);
    if (rc != 1 && rc != 5) return 3;

    const char *names[] = {"NETNODE_KEY", "NETNODE_NAME", "DESCRIPTION"};
    short types[] = {KDT_STR_TYPE, KDT_STR_TYPE, KDT_STR_TYPE};
    short lengths[] = {kKeyLen + 1, kNameLen + 1, kDescrLen + 1};
    MDscEl *made = nullptr;
    rc = MDscCreate(&made, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 3, names, types, lengths);
    if (rc == 1) rc = MDscSetValueN(made, 0, 0, key.c_str());
    if (rc == 1) rc = MDscSetValueN(made, 1, 0, name.c_str());
    if (rc == 1) rc = MDscSetValueN(made, 2, 0, descr.c_str());
    if (rc != 1) {
        MDscFree(made, 1);
        return 3;
    }
    Entity *e = EntityCreate(kEntry, &made, 1);
    if (e == nullptr) {
        MDscFree(made, 1);
        return mess_report("S-0200-COMM-NOMEMORY", "COMM");
    }
    rc = FRM_CurrObjSet(nullptr, kEntry, e);
    EntityFree(e, 1);
    if (rc != 1) return rc;
    *dsc = entry_descr();
    return *dsc != nullptr ? 1 : 3;
}
