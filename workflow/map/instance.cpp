// workflow/map/instance.cpp - an EO's copy of a route and the group checks behind it.
#include "workflow/map/instance.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_builder.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "meta/catalogue/mdefaults.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

// Makes, removes and checks an EO's own copy of a route. DCOM_WRKF_Make_Instance first checks the
// groups of the route's user steps, then picks a source, a key and the new id for each listed
// table and leaves the rows to DCOM_WRKF_CopyMapTable, which builds a record in the target's shape
// and inserts it. The check descends from the route to its groups, and from a group to its leader
// and members. Work stops at the first error, and rows written before it stay for the caller to
// roll back.
bool same_table(const char *a, const char *b)
{
    return wf::trim(a) == wf::trim(b);
}

bool has_column(const char *table, const char *column)
{
    // A table whose description cannot be built counts as lacking the column, as does one where
    // the search leaves idx at -1. For DCOM_WRKF_Make_Instance both answers mean a switch to
    // instance mode.
    MDscOwner rec;
    void *block = nullptr;
    if (MDscCreateDBObj(rec.out(), MDSC_NAMES_EACH, MDSC_VALUES_NONE, &block, 0, table) != RC_OK)
        return false;
    short idx = -1;
    MDscFindValue(rec.d, column, &idx);
    return idx >= 0;
}

// The next INSTR_ID the mask of a line table would give, without taking it.
std::string next_instr(const char *table, std::string *mask_id)
{
    char *key = nullptr, *id = nullptr;
    std::string out;
    if (generate_new_id_mask(table, "INSTR_ID", &key, &id, 0) == RC_OK) {
        out = wf::trim(key);
        if (mask_id != nullptr)
            *mask_id = wf::trim(id);
    }
    // Freed on both outcomes; free accepts the null pointers left when nothing was generated.
    std::free(key);
    std::free(id);
    return out;
}

[[nodiscard]] Rc int_value(const MDscEl *d, const char *name, int32_t *out)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    // A missing column, a null value and an empty element all give RC_NOT_FOUND, so the caller's
    // out value stays as it was.
    if (idx < 0 || v == nullptr || MDscIfEmptyEl(d, idx) == 1)
        return RC_NOT_FOUND;
    // Just the short type is told apart. Anything else is read as four bytes, so the method is for
    // integer columns. memcpy is used because the value's alignment is not known.
    if (d[idx].type == KDT_SHORT_TYPE) {
        int16_t s;
        std::memcpy(&s, v, sizeof s);
        *out = s;
    } else {
        int32_t l;
        std::memcpy(&l, v, sizeof l);
        *out = l;
    }
    return RC_OK;
}

// The changes a copy within one table makes to a row (step 3c).
[[nodiscard]] Rc same_table_values(MDscEl *rec, const MDscEl *row, const MDscEl *defaults)
{
    // Non-empty defaults overwrite what was copied from the row; empty ones leave it alone.
    // RESPONSE is set after them, so its 0 wins over a default.
    if (defaults != nullptr) {
        for (short i = 0; defaults[i].name != nullptr; ++i)
            if (MDscIfEmptyEl(defaults, i) != 1) {
                Rc rc = MDscSetValueType(rec, defaults[i].name, defaults[i].type, 0, defaults[i].value);
                if (rc != RC_OK)
                    return rc;
            }
    }
    short idx = -1;
    MDscFindValue(rec, "RESPONSE", &idx);
    if (idx >= 0) {
        const int32_t zero = 0;
        Rc rc = MDscSetValueTypeN(rec, idx, KDT_LONG_TYPE, 0, &zero);
        if (rc != RC_OK)
            return rc;
    }
    int32_t flag = 0;
    // Flag and group are read from the source row, not from rec, where a default or a new value
    // may already have replaced them.
    if (int_value(row, "GRP_ACTIVITY_FLAG", &flag) == RC_OK && flag == -1) {
        const std::string group = wf::value_text(row, "GROUP_NAME");
        if (group.empty())
            return mess_report("S-0232-COMM-INCONSIST_DB", "EO Copy");
        char *leader = nullptr;
        Rc rc = DCOM_GetGroupLeader(group.c_str(), &leader);
        // The name is copied out before the leader's buffer is freed. A blank leader is treated
        // like a missing one.
        const std::string name = leader != nullptr ? wf::trim(leader) : std::string();
        std::free(leader);
        if (rc != RC_OK || name.empty())
            return mess_report("E-2018-WF-LEADER_GROUP", "EO Copy");
        const int32_t one = 1;
        rc = MDscSetValueType(rec, "GRP_ACTIVITY_FLAG", KDT_LONG_TYPE, 0, &one);
        if (rc == RC_OK)
            rc = MDscSetValueType(rec, "USER_NAME", KDT_STR_TYPE, 0, name.c_str());
        return rc;
    }
    return RC_OK;
}

} // namespace

Rc DCOM_WRKF_CopyMapTable(const char *source, const char *target, const MDscEl *key, const MDscEl *new_values)
{
    // Decides whether the target's defaults and the resets of same_table_values apply. Names are
    // compared trimmed, so a padded table name still counts as the same table.
    const bool within = same_table(source, target);
    const bool template_lines = same_table(target, "EO_ROUTE_LINE") && same_table(source, "ROUTE_LINE");
    MDscOwner defaults;
    if (within && DFLT_GetSystem(defaults.out(), target) == RC_OK && defaults.d != nullptr) {
        // Defaults the table lacks are simply not there to drop.
        DescrBuilder drop(defaults.d);
        // Without its default, LOCK_TYPE in the copy stays as the source row and new_values leave
        // it.
        const char *lock[] = {"LOCK_TYPE"};
        drop.remove(lock, 1);
        // The copy of an order's map keeps the map's status (complete, in edit).
        if (same_table(target, wf_tables("EO").route)) {
            const char *status[] = {"STATUS"};
            drop.remove(status, 1);
        }
    }
    ArrayOwner rows;
    // The rows are read into memory before the first insert, so a copy within one table does not
    // come across the rows it is adding.
    const Rc read = wf::read_rows_where(source, key, rows);
    return wf::each_row(read, rows, [&](int32_t r) {
        MDscOwner row, rec;
        void *block = nullptr;
        Rc rc = ArrayCopyFromRow(rows.a, r, row.out(), 0, 1);
        if (rc == RC_OK)
            rc = MDscCreateDBObj(rec.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, target);
        if (rc == RC_OK) {
            // Later writes win: the record starts empty, takes the source row, then new_values,
            // and for a copy within one table the changes of same_table_values. Target columns
            // that nothing fills stay empty.
            MDscSetEmptyAll(rec.d);
            rc = MDscCopyValues(rec.d, row.d, 0);
        }
        if (rc == RC_OK && new_values != nullptr)
            rc = MDscCopyValues(rec.d, new_values, 0);
        if (rc == RC_OK && template_lines) {
            std::string eo_mask;
            // Both ids are the next ones their masks would give. They are compared as text, which
            // follows numeric order for ids of equal width: with "0120" from the template and
            // "0095" from the EO table, the EO mask is moved to "0120".
            const std::string from_template = next_instr("ROUTE_LINE", nullptr);
            const std::string from_eo = next_instr("EO_ROUTE_LINE", &eo_mask);
            if (!from_template.empty() && !eo_mask.empty() && from_template > from_eo)
                rc = save_gen_name(eo_mask.c_str(), from_template.c_str());
        }
        if (rc == RC_OK && within)
            rc = same_table_values(rec.d, row.d, defaults.d);
        if (rc == RC_OK) {
            rc = wf::insert_record(target, rec.d, 0);
            if (rc == RC_DUPLICATE)
                rc = RC_OK; // already in the target: left as it is
        }
        return rc;
    });
}

Rc DCOM_WRKF_Make_Instance(const char *new_eo, const char *route, const char *old_eo, const char *old_route,
                           const char *project, const MDscEl *tables, const MDscEl *link_tables, short copy_flag)
{
    if (MDscCount(tables) == 0)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "DCOM_WRKF_Make_Instance");
    bool instance = copy_flag == 1 && old_route != nullptr && wf::trim(old_route) == wf::trim(route);
    const std::string neo = wf::trim(new_eo), oeo = wf::trim(old_eo);
    // Runs before the first copy, so a group that fails leaves nothing to undo. In instance mode
    // the old EO's user rows are checked, otherwise those of the route itself.
    Rc rc = DCOM_WRKF_CheckRouteAuth(instance ? oeo.c_str() : nullptr, route, project);
    for (short i = 0; rc == RC_OK && tables[i].name != nullptr; ++i) {
        const std::string name = wf::trim(tables[i].name);
        if (name.empty())
            return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "DCOM_WRKF_Make_Instance");
        std::string src = name;
        // For an element named EO_ROUTE_LINE with the value "ROUTE_LINE", rows go from ROUTE_LINE
        // to EO_ROUTE_LINE. In instance mode the value is ignored and the table is its own source.
        if (!instance && type_is_text(tables[i].type) && tables[i].value != nullptr &&
            !wf::trim(static_cast<const char *>(tables[i].value)).empty())
            src = wf::trim(static_cast<const char *>(tables[i].value));
        // The flag is not reset inside the loop, so the order of the list matters: tables to be
        // read from the template must stand before the first one without ROUTE_ID.
        if (!instance && !has_column(src.c_str(), "ROUTE_ID"))
            instance = true; // a table of the EO itself: from the old EO, with all that follow
        if (instance)
            src = name;
        MDscOwner key, values;
        // The key selects by the old EO or by the route, whichever owns the source rows; values
        // then puts the new EO's id into each copy.
        rc = instance ? wf::record(src.c_str(), {{"EO_ID", oeo}}, key)
                      : wf::record(src.c_str(), {{"ROUTE_ID", wf::trim(route)}}, key);
        if (rc == RC_OK)
            rc = wf::record(name.c_str(), {{"EO_ID", neo}}, values);
        if (rc == RC_OK)
            rc = DCOM_WRKF_CopyMapTable(src.c_str(), name.c_str(), key.d, values.d);
    }
    // Source and target are the same table here, so these rows also get the defaults and resets of
    // a copy within one table.
    for (short i = 0; rc == RC_OK && link_tables != nullptr && link_tables[i].name != nullptr; ++i) {
        MDscOwner key, values;
        rc = wf::record(link_tables[i].name, {{"EO_ID1", oeo}}, key);
        if (rc == RC_OK)
            rc = wf::record(link_tables[i].name, {{"EO_ID1", neo}}, values);
        if (rc == RC_OK)
            rc = DCOM_WRKF_CopyMapTable(link_tables[i].name, link_tables[i].name, key.d, values.d);
    }
    return rc;
}

Rc S_delete_recs(const char *table, const MDscEl *key)
{
    return wf::remove_where(table, key);
}

Rc DCOM_WRKF_del_eo_map(const char *eo)
{
    const WfTables &t = wf_tables("EO");
    Rc rc = RC_OK;
    // The key is built anew for each table because a record takes its shape from the table it is
    // made for. It holds just the EO's id, so rows of that EO go whatever route they name. The
    // first failure ends the loop with later tables untouched.
    for (const char *table : {t.route, t.line, t.step, t.user, t.sys, t.trns, t.tool, t.prm, t.doc, t.item}) {
        MDscOwner key;
        rc = wf::record(table, {{"EO_ID", wf::trim(eo)}}, key);
        if (rc == RC_OK)
            rc = S_delete_recs(table, key.d);
        if (rc != RC_OK)
            break;
    }
    return rc;
}

Rc S_CheckUserProjAuth(const char *user, const char *project)
{
    ArrayOwner u;
    Rc rc = wf::select("SELECT MAX_TYPE FROM USERS WHERE USER_NAME=&1", {{"USERS", "USER_NAME", wf::trim(user)}}, u);
    if (rc != RC_OK)
        return rc;
    // A MAX_TYPE of 7 or more passes without a look at USER_PROJECT; a user with 6 needs a row
    // there.
    if (wf::cell_number(u.a, 0, 0) >= 7)
        return RC_OK;
    ArrayOwner p;
    rc = wf::select("SELECT USER_NAME FROM USER_PROJECT WHERE USER_NAME=&1 AND PROJECT_ID=&2",
                    {{"USER_PROJECT", "USER_NAME", wf::trim(user)}, {"USER_PROJECT", "PROJECT_ID", wf::trim(project)}},
                    p);
    // The missing project row becomes RC_FAILED, which keeps RC_NOT_FOUND free to mean that the
    // user is unknown.
    return rc == RC_NOT_FOUND ? RC_FAILED : rc;
}

Rc DCOM_WRKF_CheckGroupLeader(const char *group, const char *project)
{
    char *leader = nullptr;
    Rc rc = DCOM_GetGroupLeader(group, &leader);
    const std::string name = leader != nullptr ? wf::trim(leader) : std::string();
    std::free(leader);
    return rc == RC_OK ? S_CheckUserProjAuth(name.c_str(), project) : rc;
}

Rc DCOM_WRKF_CheckGroupUsers(const char *group, const char *project)
{
    ArrayOwner members;
    Rc rc = wf::select("SELECT USER_NAME FROM USER_GROUP WHERE GROUP_NAME=&1",
                       {{"USER_GROUP", "GROUP_NAME", wf::trim(group)}}, members);
    if (rc == RC_NOT_FOUND)
        return RC_FAILED;
    if (rc != RC_OK)
        return rc;
    // One member with access is enough. Members who are unknown or lack access are passed over,
    // while another error ends the search, since it says nothing about the members.
    for (int32_t r = 0; r < members.a->row_count; ++r) {
        rc = S_CheckUserProjAuth(wf::cell(members.a, r, 0).c_str(), project);
        if (rc == RC_OK)
            return RC_OK;
        if (rc != RC_FAILED && rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_FAILED;
}

Rc DCOM_WRKF_CheckRouteAuth(const char *eo, const char *route, const char *project)
{
    const char *table = wf_tables(eo).user;
    std::vector<wf::Bind> binds;
    std::string text = std::string("SELECT GROUP_NAME FROM ") + table + " WHERE " + wf::route_where(table, route, eo, binds);
    // The placeholder takes its number from the list after the bind is added: if route_where has
    // put in two binds, the flag becomes &3. Adding the bind later would shift the number. Rows
    // with the flag -1 are not selected and so not checked.
    binds.emplace_back(table, "GRP_ACTIVITY_FLAG", int16_t{1});
    text += " AND GRP_ACTIVITY_FLAG=&" + std::to_string(binds.size());
    ArrayOwner groups;
    const Rc read = wf::select(text, binds, groups);
    const std::string proj = wf::trim(project);
    return wf::each_row(read, groups, [&](int32_t r) {
        const std::string group = wf::cell(groups.a, r, 0);
        display_notification("N-1002-GROUP_CHECK", "WF", 2, group.c_str(), proj.c_str());
        Rc rc = DCOM_WRKF_CheckGroupLeader(group.c_str(), proj.c_str());
        if (rc == RC_OK)
            rc = DCOM_WRKF_CheckGroupUsers(group.c_str(), proj.c_str());
        if (rc != RC_OK) {
            mess_report("W-0520-WRKF-GROUP_NO_AUTH", "WF", 2, group.c_str(), proj.c_str());
            // A group or leader that does not exist counts as a failed check, not as an empty
            // result.
            return rc == RC_NOT_FOUND ? RC_FAILED : rc;
        }
        return RC_OK;
    });
}
