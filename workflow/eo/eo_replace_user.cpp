// workflow/eo/eo_replace_user.cpp - replacement of a user on EO steps.
#include "workflow/eo/eo_replace_user.h"

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_ddl.h"
#include "db/session.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

using StepKey = std::tuple<std::string, std::string, std::string>;

bool user_exists(const std::string &user)
{
    bool found = false;
    return wf::exists("SELECT USER_NAME FROM USERS WHERE USER_NAME=&1", {{"USERS", "USER_NAME", user}}, &found) == RC_OK &&
        found;
}

[[nodiscard]] Rc add_rows(const std::string &text, const std::string &absent, std::vector<StepKey> &list,
                          std::set<StepKey> &seen)
{
    ArrayOwner rows;
    Rc rc = wf::select(text, {{"EO_RT_USR_STP", "USER_NAME", absent}}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        StepKey k{wf::cell(rows.a, i, 0), wf::cell(rows.a, i, 1), wf::cell(rows.a, i, 2)};
        if (seen.insert(k).second)
            list.push_back(k);
    }
    return RC_OK;
}

} // namespace

Rc EOChgUsr_CheckParameters(const char *absent, const char *replacer)
{
    constexpr const char *kArea = "EOChgUsr_CheckParameters";
    const int16_t *type = GetCurrentUserType();
    if (type == nullptr || (*type != 6 && *type != 7))
        return mess_report("W-2014-COMM-USER-NO-AUTH", kArea);
    const std::string a = wf::trim(absent), r = wf::trim(replacer);
    if (a.empty())
        return mess_report("E-0048-EO-CHANGE-USER", kArea);
    if (!user_exists(a))
        return mess_report("E-0049-EO-CHANGE-USER", kArea);
    if (r.empty())
        return mess_report("E-0050-EO-CHANGE-USER", kArea);
    if (!user_exists(r))
        return mess_report("E-0051-EO-CHANGE-USER", kArea);
    return RC_OK;
}

Rc EOChgUsr_UpdateEOHistory(const MDscEl *step, const char *replacer)
{
    char *date = nullptr, *time = nullptr;
    Rc rc = FSQL_GetServerDateTime(&date, &time);
    if (rc != RC_OK)
        return rc;
    const std::string absent = wf::value_text(step, "USER_NAME");
    const std::string descr = " Replace " + absent + " by " + wf::trim(replacer) + ".";
    return wf::insert("EO_HISTORY",
                      {{"EO_ID", wf::value_text(step, "EO_ID")},
                       {"ROUTE_ID", wf::value_text(step, "ROUTE_ID")},
                       {"STEP_ID", wf::value_text(step, "STEP_ID")},
                       {"STEP_DETAILS", "Replace user"},
                       {"RESPONSE", 8},
                       {"STEP_TYPE", WF_STEP_USER},
                       {"USER_NAME", wf::trim(GetCurrentUser())},
                       {"RESPONSE_DATE", static_cast<int32_t>(std::atol(date != nullptr ? date : "0"))},
                       {"RESPONSE_TIME", static_cast<int32_t>(std::atol(time != nullptr ? time : "0"))},
                       {"ACTIVITY_DESCR", descr},
                       {"RESPONSE_OBJ", 0}});
}

Rc ECOM_ToDoListChangeUser(const char *absent, const char *replacer, short future)
{
    constexpr const char *kArea = "ECOM_ToDoListChangeUser";
    Rc rc = EOChgUsr_CheckParameters(absent, replacer);
    if (rc != RC_OK)
        return rc;
    const std::string a = wf::trim(absent), r = wf::trim(replacer);
    std::vector<StepKey> list;
    std::set<StepKey> seen;
    rc = add_rows("SELECT DISTINCT c.EO_ID, c.ROUTE_ID, c.STEP_ID FROM EO_RT_CUR_STP c, EO_ROUTE_STEP s, "
                  "EO_RT_USR_STP u WHERE s.EO_ID=c.EO_ID AND s.ROUTE_ID=c.ROUTE_ID AND s.STEP_ID=c.STEP_ID AND "
                  "u.EO_ID=c.EO_ID AND u.ROUTE_ID=c.ROUTE_ID AND u.STEP_ID=c.STEP_ID AND s.STEP_TYPE=1 AND "
                  "u.USER_NAME=&1 ORDER BY c.EO_ID, c.ROUTE_ID, c.STEP_ID",
                  a, list, seen);
    if (rc == RC_OK && future != 0)
        rc = add_rows("SELECT DISTINCT s.EO_ID, s.ROUTE_ID, s.STEP_ID FROM EO_ROUTE_STEP s, EO_RT_USR_STP u WHERE "
                      "u.EO_ID=s.EO_ID AND u.ROUTE_ID=s.ROUTE_ID AND u.STEP_ID=s.STEP_ID AND s.STEP_TYPE=1 AND "
                      "s.ARRIVAL_DATE=19800101 AND s.ARRIVAL_TIME=10000 AND u.USER_NAME=&1 "
                      "ORDER BY s.EO_ID, s.ROUTE_ID, s.STEP_ID",
                      a, list, seen);
    if (rc != RC_OK)
        return rc;
    if (list.empty())
        return mess_report("W-0052-EO-CHANGE-USER", kArea);
    for (const StepKey &k : list) {
        const auto &[eo, route, step] = k;
        rc = wf::update("EO_RT_USR_STP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}, {"USER_NAME", a}},
                        {{"USER_NAME", r}});
        if (rc == RC_NOT_FOUND)
            continue; // the step's user changed meanwhile
        if (rc != RC_OK)
            return rc;
        MDscOwner step_row;
        rc = wf::record("EO_RT_USR_STP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}, {"USER_NAME", a}},
                        step_row);
        if (rc == RC_OK)
            rc = EOChgUsr_UpdateEOHistory(step_row.d, r.c_str());
        if (rc != RC_OK) {
            mess_report("W-0052-EO-CHANGE-USER", kArea);
            return rc;
        }
    }
    return RC_OK;
}
