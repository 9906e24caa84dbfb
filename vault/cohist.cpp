// vault/cohist.cpp - the check-out history writer.
#include "vault/cohist.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_ddl.h"
#include "db/objins.h"
#include "db/session.h"
#include "meta/methods/meth_auth.h"
#include "vault/cocommon.h"

namespace {

struct Group {
    std::vector<std::string> hist; // history columns
    std::vector<std::string> cls;  // the class attributes they hold
};

bool contains(const char *name, const char *part)
{
    return std::strstr(name, part) != nullptr;
}

} // namespace

const char *VAULT_HistoryTable(const char *cls)
{
    const std::string c = str_rtrimmed(cls ? cls : "");
    if (c == "DOC")
        return "CHECK_DOC";
    if (c == "ITEM")
        return "CHECK_ITEM";
    if (c == "FOLDER")
        return "CHECK_FOLDER";
    return "";
}

Rc OBJECT_VaultHistoryRegistr(Set *set, const MDscEl *from, const MDscEl *to, const char *cls, short check_type,
                              short end_mode)
{
    TraceScope trace("OBJECT_VaultHistoryRegistr");
    const std::string table = VAULT_HistoryTable(cls);
    if (table.empty())
        return RC_FAILED;
    const std::string klass = str_rtrimmed(cls);
    MDscOwner from_key, to_key;
    if (co::ident_of(klass.c_str(), from, from_key) != RC_OK || co::ident_of(klass.c_str(), to, to_key) != RC_OK)
        return RC_FAILED;

    MDscOwner row;
    if (co::full_record(table.c_str(), row) != RC_OK)
        return RC_FAILED;
    ClassStructure *structure = nullptr;
    if (get_class_structure(table.c_str(), &structure) != RC_OK || !structure)
        return RC_FAILED;
    ClassRefRec *refs = nullptr;
    short nrefs = 0;
    if (referenced_classes(table.c_str(), &refs, &nrefs) != RC_OK)
        nrefs = 0;

    // The from-group, the to-group and the user reference.
    Group groups[2];
    short group_no[2] = {-1, -1};
    std::string user_attr;
    for (short i = 0; i < nrefs; ++i) {
        const ClassRefRec &r = refs[i];
        const std::string rc = str_rtrimmed(r.CLASS_REFERENCE);
        if (rc == "USERS") {
            user_attr = str_rtrimmed(r.ATTR_NAME);
            continue;
        }
        if (rc != klass)
            continue;
        for (int g = 0; g < 2; ++g) {
            if (group_no[g] >= 0 && group_no[g] != r.ATTR_REF_GROUP)
                continue;
            if (group_no[g] < 0) {
                if (group_no[1 - g] >= 0 && group_no[1 - g] == r.ATTR_REF_GROUP)
                    continue;
                if (!contains(r.ATTR_NAME, g == 0 ? "_FROM" : "_TO"))
                    continue;
                group_no[g] = r.ATTR_REF_GROUP;
            }
            groups[g].hist.push_back(str_rtrimmed(r.ATTR_NAME));
            groups[g].cls.push_back(str_rtrimmed(r.ATTR_REFERENCE));
            break;
        }
    }
    // Check type, date and time by their types.
    std::string type_attr, date_attr, time_attr;
    for (short i = 0; i < structure->count; ++i) {
        const ClassAttr &a = structure->attrs[i];
        if (str_rtrimmed(a.UDTP_REFERENCE) == "UNCH_VAULT")
            type_attr = str_rtrimmed(a.ATTR_NAME);
        if (a.ATTR_TYPE == 11)
            date_attr = str_rtrimmed(a.ATTR_NAME);
        if (a.ATTR_TYPE == 12 || str_rtrimmed(a.ATTR_NAME) == "CHECKED_TIME")
            time_attr = str_rtrimmed(a.ATTR_NAME);
    }
    if (groups[0].hist.empty() || groups[1].hist.empty() || user_attr.empty() || type_attr.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "OBJECT_VaultHistoryRegistr");

    const MDscEl *records[2] = {from, to};
    for (int g = 0; g < 2; ++g)
        for (std::size_t k = 0; k < groups[g].hist.size(); ++k) {
            const std::string value = co::text(records[g], groups[g].cls[k].c_str());
            if (co::set_text(row.d, groups[g].hist[k].c_str(), value.c_str()) != RC_OK)
                return RC_FAILED;
        }
    const char *user = GetCurrentUser();
    if (co::set_text(row.d, user_attr.c_str(), user ? user : "") != RC_OK)
        return RC_FAILED;
    if (co::set_short(row.d, type_attr.c_str(), check_type) != RC_OK)
        return RC_FAILED;
    if (!date_attr.empty() && !time_attr.empty()) {
        char *date = nullptr, *time = nullptr;
        int32_t d = 0, hhmmss = 0;
        if (FSQL_GetServerDateTime(&date, &time) == RC_OK && date && time) {
            d = std::atoi(date);
            hhmmss = std::atoi(time);
        } else {
            d = DATE_Current();
            hhmmss = TIME_Current() * 100;
        }
        if (co::set_long(row.d, date_attr.c_str(), d) != RC_OK ||
            co::set_short(row.d, time_attr.c_str(), static_cast<short>(hhmmss / 100)) != RC_OK)
            return RC_FAILED;
    }
    // The run's engineering order.
    std::string eo;
    if (set) {
        DataObj *member = SetGetAddressByName(set, "VAULT_EO");
        if (member && member->kind == OBJ_ARRAY)
            return RC_FAILED;
        if (member && member->kind == OBJ_ENTITY)
            eo = co::text(static_cast<Entity *>(member)->descr, "EO_ID");
    }
    if (co::has(row.d, "EO_ID") && co::set_text(row.d, "EO_ID", eo.c_str()) != RC_OK)
        return RC_FAILED;

    AuthChecksOff unchecked;
    return ETRN_InsertObj(table.c_str(), row.d, 0, end_mode, 1, 1, 1);
}
