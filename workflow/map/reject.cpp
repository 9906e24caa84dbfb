// workflow/map/reject.cpp - exception EOs, rejection look-ups and group leaders.
#include "workflow/map/reject.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/session.h"
#include "db/store_util.h"
#include "meta/methods/meth_auth.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

// Reads the first element alone, so an identifier given to it must begin with the wanted id. No
// element, a null value or a type other than text gives an empty string; the count is tested
// before d[0] is touched.
std::string first_text(const MDscEl *d)
{
    if (MDscCount(d) == 0 || d[0].value == nullptr || !type_is_text(d[0].type))
        return std::string();
    return wf::trim(static_cast<const char *>(d[0].value));
}

// The identifier's EO fields (STEP_ID left out), as a new key of EO.
[[nodiscard]] Rc eo_key(const MDscEl *ident, MDscOwner &key)
{
    // Clears what the key held, so an owner that was used before does not mix old fields into the
    // new key.
    key.reset();
    for (short i = 0; ident != nullptr && ident[i].name != nullptr; ++i) {
        if (wf::trim(ident[i].name) == "STEP_ID")
            continue;
        Rc rc = MDscAddEl(&key.d, 1, ident[i].name, ident[i].type, ident[i].length, 0, ident[i].value);
        if (rc != RC_OK)
            return rc;
    }
    // A null identifier, or one holding nothing but STEP_ID, ends here: a key without fields would
    // not tie the following read or update to one EO.
    return MDscCount(key.d) > 0 ? RC_OK : mess_report("S-0208-COMM-INVPARAM", "EO", 1, "EO_ID");
}

} // namespace

// Works in two steps: it inserts the new EO, which points to the rejected one through
// EXCEPTION_EO, and then sets EXCEPTION to 0 on the rejected EO's own row. The current user
// becomes both author and responsible. If the insert fails, the rejected EO is not touched.
Rc DCOM_WRKF_InsertExcptionEO(const char *new_eo, const char *project, const MDscEl *rejected)
{
    const char *user = GetCurrentUser();
    const std::string me = wf::trim(user);
    Rc rc = wf::insert("EO",
                       {{"EO_ID", wf::trim(new_eo)},
                        {"PROJECT_ID", wf::trim(project)},
                        {"ROUTE_ID", WF_REJECT_ROUTE},
                        {"EXCEPTION", 1},
                        {"STATUS", WF_EO_NEW},
                        {"EO_TYPE", 0},
                        {"AUTHOR", me},
                        {"RESPONSIBLE", me},
                        {"EXCEPTION_EO", first_text(rejected)},
                        {"CREATE_DATE", DATE_Current()}});
    if (rc != RC_OK)
        return rc;
    MDscOwner key, values;
    rc = eo_key(rejected, key);
    if (rc == RC_OK)
        rc = wf::record("EO", {{"EXCEPTION", 0}}, values);
    if (rc != RC_OK)
        return rc;
    // Declared after the insert and the key building, so it covers the update and lasts until the
    // return.
    AuthChecksOff off;
    rc = ETRN_UpdateObj("EO", 1, key.d, values.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
    return rc;
}

// Builds a record with two empty fields. REJECT_TO is the one DCOM_WRKF_default_reject_to fills
// in.
Rc DCOM_WRKF_create_eo_user_set_mdsc(MDscEl **out)
{
    MDscOwner d;
    Rc rc = wf::record("EO", {{"REJECT_BY", ""}, {"REJECT_TO", ""}}, d);
    *out = rc == RC_OK ? d.release() : nullptr;
    return rc;
}

// Proposes the EO's RESPONSIBLE as the user to reject to. fill is written only after the EO has
// been read, so an error on the way leaves it as it was.
Rc DCOM_WRKF_default_reject_to(const MDscEl *ident, MDscEl *fill)
{
    MDscOwner key;
    Rc rc = eo_key(ident, key);
    ArrayOwner rows;
    if (rc == RC_OK)
        rc = wf::read_rows_where("EO", key.d, rows);
    if (rc != RC_OK)
        return rc;
    MDscOwner row;
    // The key carries the identifier's EO fields without the step, and the first row found is the
    // one used.
    rc = ArrayCopyFromRow(rows.a, 0, row.out(), 0, 1);
    if (rc == RC_OK)
        rc = MDscSetValueType(fill, "REJECT_TO", KDT_STR_TYPE, 0, wf::value_text(row.d, "RESPONSIBLE").c_str());
    return rc;
}

// Looks for a row with a reject response in the caller's table and, only if none is there, in
// EO_ROUTE_STEP; any other error ends the search. The answer has the fields EO_ID, ROUTE_ID and
// STEP_ID of EO_ROUTE_STEP, whichever table held the row.
Rc DCOM_RejectDetails(const char *cls, const MDscEl *eo, MDscEl **out)
{
    *out = nullptr;
    const std::string id = first_text(eo);
    MDscOwner row;
    Rc rc = wf::read_first(cls, {{"EO_ID", id}, {"RESPONSE", WF_RESPONSE_REJECT}}, row);
    if (rc == RC_NOT_FOUND)
        rc = wf::read_first("EO_ROUTE_STEP", {{"EO_ID", id}, {"RESPONSE", WF_RESPONSE_REJECT}}, row);
    if (rc != RC_OK)
        return rc;
    MDscOwner d;
    rc = wf::record("EO_ROUTE_STEP",
                    {{"EO_ID", wf::value_text(row.d, "EO_ID")},
                     {"ROUTE_ID", wf::value_text(row.d, "ROUTE_ID")},
                     {"STEP_ID", wf::value_text(row.d, "STEP_ID")}},
                    d);
    if (rc == RC_OK)
        *out = d.release();
    return rc;
}

// Goes from an exception EO back to the rejected one by reading the EXCEPTION_EO that
// DCOM_WRKF_InsertExcptionEO stored. *out stays null on failure; otherwise the record belongs to
// the caller.
Rc DCOM_GRPH_get_rej_eo(const MDscEl *ident, MDscEl **out)
{
    *out = nullptr;
    MDscOwner key;
    ArrayOwner rows;
    Rc rc = eo_key(ident, key);
    if (rc == RC_OK)
        rc = wf::read_rows_where("EO", key.d, rows);
    if (rc != RC_OK)
        return rc;
    MDscOwner row, d;
    rc = ArrayCopyFromRow(rows.a, 0, row.out(), 0, 1);
    if (rc == RC_OK)
        rc = wf::record("EO", {{"EXCEPTION_EO", wf::value_text(row.d, "EXCEPTION_EO")}}, d);
    if (rc == RC_OK)
        *out = d.release();
    return rc;
}

// Replaces a row by reading it into work, deleting it and inserting it again with new_values laid
// over it. The read has to come first: after the delete, work is the source the new row is made
// from. With new_values null the row goes back as it was read. The caller's work keeps the merged
// values.
Rc DCOM_WRKF_set_step_sametype(const char *table, const MDscEl *ident, MDscEl *work, const MDscEl *new_values)
{
    Rc rc = db_retrieve(table, 1, ident, work, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    {
        // The inner block limits this to the delete; the insert below runs after it has ended.
        AuthChecksOff off;
        rc = ETRN_DeleteObj(table, 1, ident, DEL_REF_CASCADE_ALL, TRANS_END_NO_ROLLBACK, 0);
    }
    if (rc == RC_OK && new_values != nullptr)
        rc = MDscCopyValues(work, new_values, 0);
    if (rc == RC_OK)
        rc = wf::insert_record(table, work);
    return rc;
}

// Finds the first row whose compared column equals value and hands out its returned column,
// passing over rows that return skip. With rows (A,B) and (A,C), value A, skip B, compared 0 and
// returned 1, the result is C. Finding nothing is also RC_OK, so callers must test *out for null.
Rc FindNearNode(Array *list, const char *value, const char *skip, short compared, short returned, char **out)
{
    *out = nullptr;
    const std::string v = wf::trim(value);
    for (int32_t r = 0; list != nullptr && r < list->row_count; ++r) {
        char *c = static_cast<char *>(ArrayGetValue(list, r, compared));
        char *x = static_cast<char *>(ArrayGetValue(list, r, returned));
        if (c == nullptr || x == nullptr)
            continue;
        // Cuts trailing blanks in the list's own cells, for each row visited and not just the
        // match. The list must therefore be writable, and both columns must hold text.
        for (char *t : {c, x})
            for (std::size_t n = std::strlen(t); n > 0 && t[n - 1] == ' ';)
                t[--n] = '\0';
        // *out is the pointer ArrayGetValue gave, not a new string: the caller must not free it,
        // nor use it after the list is gone.
        if (v == c && (skip == nullptr || wf::trim(skip) != x)) {
            *out = x;
            return RC_OK;
        }
    }
    return RC_OK;
}

// For callers that want the pointer directly; null means no row matched. The text still belongs to
// the list.
char *near_node(Array *list, const char *value, const char *skip, short compared, short returned)
{
    char *out = nullptr;
    (void)FindNearNode(list, value, skip, compared, returned, &out); // always 1
    return out;
}

Rc DCOM_GetGroupLeader(const char *group, char **leader)
{
    *leader = nullptr;
    ArrayOwner rows;
    Rc rc =
        wf::select("SELECT LEADER FROM GROUPS WHERE GROUP_NAME=&1", {{"GROUPS", "GROUP_NAME", wf::trim(group)}}, rows);
    if (rc != RC_OK)
        return rc;
    // An empty leader is handed out as an empty string, not as null. An unknown group has already
    // returned RC_NOT_FOUND above.
    const std::string l = wf::cell(rows.a, 0, 0);
    *leader = static_cast<char *>(std::malloc(l.size() + 1));
    if (*leader == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "EO");
    std::memcpy(*leader, l.c_str(), l.size() + 1);
    return RC_OK;
}

// Looks up each user named in the route's user steps in USERS. The result of the first select goes
// to each_row along with the rows, so a failed or empty read is dealt with there and not here.
Rc DCOM_WRKF_CheckUsersAllStep(const char *eo, const char *route)
{
    ArrayOwner users;
    const Rc read =
        wf::select("SELECT USER_NAME FROM EO_RT_USR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2",
                   {{"EO_RT_USR_STP", "EO_ID", wf::trim(eo)}, {"EO_RT_USR_STP", "ROUTE_ID", wf::trim(route)}}, users);
    return wf::each_row(read, users, [&](int32_t r) -> Rc {
        const std::string user = wf::cell(users.a, r, 0);
        ArrayOwner found;
        const Rc rc =
            wf::select("SELECT USER_NAME FROM USERS WHERE USER_NAME=&1", {{"USERS", "USER_NAME", user}}, found);
        // Only a missing user leads to the message. RC_OK and real database errors go back to
        // each_row unchanged.
        if (rc != RC_NOT_FOUND)
            return rc;
        MDscOwner obj;
        std::string name = user;
        // The message prefers the user's designation. If the record cannot be built or the
        // designation is empty, the plain user name is shown, so this step cannot hide the missing
        // reference.
        if (wf::record("USERS", {{"USER_NAME", user}}, obj) == RC_OK) {
            const std::string d = store::designation("USERS", obj.d);
            if (!d.empty())
                name = d;
        }
        return mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", "Workflow", 1, name.c_str());
    });
}
