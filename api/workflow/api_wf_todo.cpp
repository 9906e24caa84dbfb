// api/workflow/api_wf_todo.cpp - the user steps that wait for a user, through the
// library: the to-do list and its count, the answers given for the
// documents and items attached to a step, and group steps picked up, put
// back and delegated.
//
// The to-do list's conditions are the site's: the glossary entries
// COND_LIST1 and COND_LIST2 of "TO_DO_LIST" (base data: the user steps
// waiting for the user, his own and his groups' untaken ones). In them
// $USER and $PROJECT stand for the current user and project; they and the
// caller's filters reach the statement as bound values, never as SQL text.
//
// None of these exports ends the transaction.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "api/workflow/api_wf_common.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/glossary.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo/eo_state.h"
#include "workflow/wf_db.h"

using api::NamedText;
using apiwf::attr;

namespace {

constexpr const char *kAreaWf = "WF";

const char *const kToDoColumns =
    "EO.EO_ID, EO_ROUTE_STEP.ROUTE_ID, EO_ROUTE_STEP.STEP_ID, EO.EO_TYPE, EO.REJECT_BY, EO.REJECT_TO, "
    "EO.CREATE_DATE, EO.EO_EFFECT_DATE, EO.EO_EXPR_DATE, EO.EFFECT_DATE, EO.EXPR_DATE, EO.SERIAL_FROM, "
    "EO.SERIAL_TO, EO.REASON_FOR_CHANGE, EO.IMPACT_ANALYSIS, EO.REMARKS, EO.RESPONSIBLE, EO.INTEGER1, "
    "EO.EXCEPTION, EO.EXCEPTION_EO, EO.DESCRIPTION, EO_RT_USR_STP.ACTIVITY_DESCR, "
    "EO_RT_USR_STP.GRP_ACTIVITY_FLAG, EO.STATUS, EO.PROJECT_ID, EO.AUTHOR, EO_RT_USR_STP.JUST_ARRIVED_FLAG, "
    "EO_RT_USR_STP.GROUP_NAME, EO_ROUTE_STEP.ARRIVAL_DATE, EO_ROUTE_STEP.ARRIVAL_TIME";

std::string current_user()
{
    const char *u = GetCurrentUser();
    return u != nullptr ? str_rtrimmed(u) : std::string();
}

std::string current_project()
{
    const char *p = GetCurrentProject();
    return p != nullptr ? str_rtrimmed(p) : std::string();
}

std::string text_or_empty(const char *s)
{
    return s != nullptr ? str_rtrimmed(s) : std::string();
}

// The site's conditions with $USER and $PROJECT turned into bind markers
// numbered from the bind list's size on.
[[nodiscard]] Rc site_conditions(std::string &where, std::vector<wf::Bind> &binds)
{
    char text[] = "&COND_LIST1 &COND_LIST2";
    char *expanded = nullptr;
    const Rc rc = GLOS_Substitution(text, "TO_DO_LIST", &expanded);
    if (rc != RC_OK)
        return rc;
    const std::string raw = expanded;
    delete[] expanded;
    const std::string user = current_user(), project = current_project();
    for (std::size_t at = 0; at < raw.size();) {
        if (raw.compare(at, 5, "$USER") == 0) {
            binds.emplace_back("USERS", "USER_NAME", user);
            where += "&" + std::to_string(binds.size());
            at += 5;
        } else if (raw.compare(at, 8, "$PROJECT") == 0) {
            binds.emplace_back("EO", "PROJECT_ID", project);
            where += "&" + std::to_string(binds.size());
            at += 8;
        } else {
            where += raw[at++];
        }
    }
    return RC_OK;
}

[[nodiscard]] Rc to_do_list(const char *fn, const char *eo_in, const char *route_in, const char *step_in,
                            const char *project_in, ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (handle == nullptr || *handle != nullptr)
        return api::bad_param(fn);
    const std::string eo = text_or_empty(eo_in), route = text_or_empty(route_in), step = text_or_empty(step_in),
                      project = text_or_empty(project_in);
    std::vector<NamedText> filters;
    filters.push_back({"EO_ID", eo});
    filters.push_back({"ROUTE_ID", route});
    filters.push_back({"STEP_ID", step});
    std::vector<NamedText> project_filter;
    project_filter.push_back({"PROJECT_ID", project});
    if (apiwf::check_values("EO_RT_USR_STP", filters) != RC_OK || apiwf::check_values("EO", project_filter) != RC_OK)
        return RC_FAILED;
    std::vector<wf::Bind> binds;
    std::string where;
    Rc rc = site_conditions(where, binds);
    if (rc != RC_OK)
        return rc;
    if (!eo.empty() && !route.empty() && !step.empty()) {
        binds.emplace_back("EO_RT_USR_STP", "EO_ID", eo);
        where += " AND EO_RT_USR_STP.EO_ID = &" + std::to_string(binds.size());
        binds.emplace_back("EO_RT_USR_STP", "ROUTE_ID", route);
        where += " AND EO_RT_USR_STP.ROUTE_ID = &" + std::to_string(binds.size());
        binds.emplace_back("EO_RT_USR_STP", "STEP_ID", step);
        where += " AND EO_RT_USR_STP.STEP_ID = &" + std::to_string(binds.size());
    }
    if (!project.empty()) {
        binds.emplace_back("EO", "PROJECT_ID", project);
        where += " AND EO.PROJECT_ID = &" + std::to_string(binds.size());
    }
    const std::string text = std::string("SELECT ") + kToDoColumns +
        " FROM EO, EO_ROUTE_STEP, EO_RT_CUR_STP, EO_RT_USR_STP WHERE " + where +
        " ORDER BY EO_RT_USR_STP.JUST_ARRIVED_FLAG DESC, EO_ROUTE_STEP.ARRIVAL_DATE DESC, "
        "EO_ROUTE_STEP.ARRIVAL_TIME DESC, EO_RT_USR_STP.GRP_ACTIVITY_FLAG ASC, EO.EO_ID ASC";
    ArrayOwner result;
    rc = wf::select(text, binds, result);
    if (rc != RC_OK)
        return rc;
    return apiwf::hand_out(result, "EO", api::kQueryResolveTypes, handle);
}

[[nodiscard]] short setup_short(const char *name, short fallback)
{
    short v = 0;
    return STUP_GetValue(name, &v, KDT_SHORT_TYPE, 2, nullptr) == RC_OK ? v : fallback;
}

struct UserStep {
    std::string user, group, just_arrived;
    int32_t flag = 0;
};

// The user-step row of the step key. RC_NOT_FOUND reported as
// S-0411-TRANS-MNDT_FLD_IS_EMPTY naming STEP_ID.
[[nodiscard]] Rc read_user_step(const std::string &eo, const std::string &route, const std::string &step, UserStep &out)
{
    ArrayOwner rows;
    const Rc rc = wf::select(
        "SELECT USER_NAME, GROUP_NAME, JUST_ARRIVED_FLAG, GRP_ACTIVITY_FLAG FROM "
        "EO_RT_USR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3",
        {{"EO_RT_USR_STP", "EO_ID", eo}, {"EO_RT_USR_STP", "ROUTE_ID", route}, {"EO_RT_USR_STP", "STEP_ID", step}},
        rows);
    if (rc == RC_NOT_FOUND) {
        mess_report("W-0413-WRKF-NO_CUR_STEP_SELECTED", kAreaWf);
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    out.user = wf::cell(rows.a, 0, 0);
    out.group = wf::cell(rows.a, 0, 1);
    out.just_arrived = wf::cell(rows.a, 0, 2);
    out.flag = wf::cell_number(rows.a, 0, 3);
    return RC_OK;
}

// 1 when the user is a member of the group exactly once; else
// E-2017-WF-USER_GROUP and 3, or the read's failure.
[[nodiscard]] Rc one_member(const std::string &user, const std::string &group)
{
    ArrayOwner rows;
    const Rc rc = wf::select("SELECT USER_NAME FROM USER_GROUP WHERE USER_NAME=&1 AND GROUP_NAME=&2",
                             {{"USER_GROUP", "USER_NAME", user}, {"USER_GROUP", "GROUP_NAME", group}}, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (rc == RC_NOT_FOUND || rows.a->row_count != 1) {
        mess_report("E-2017-WF-USER_GROUP", kAreaWf);
        return RC_FAILED;
    }
    return RC_OK;
}

std::string leader_of(const std::string &group)
{
    ArrayOwner rows;
    if (wf::select("SELECT LEADER FROM GROUPS WHERE GROUP_NAME=&1", {{"GROUPS", "GROUP_NAME", group}}, rows) != RC_OK)
        return std::string();
    return wf::cell(rows.a, 0, 0);
}

// The step arrives anew for the router (only with MAIL_MODE 1).
[[nodiscard]] Rc S_set_init_values_for_user_step(const std::string &eo, const std::string &route,
                                                 const std::string &step)
{
    if (setup_short("MAIL_MODE", 0) != 1)
        return RC_OK;
    if (eo.empty() || route.empty() || step.empty())
        return RC_FAILED;
    Rc rc = wf::update(
        "EO_ROUTE_STEP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}},
        {{"ARRIVAL_DATE", 19800101}, {"ARRIVAL_TIME", 10000}, {"EXIT_DATE", 19810101}, {"EXIT_TIME", 10000}});
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    rc = wf::record("EO_RT_CUR_STP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}}, key);
    if (rc == RC_OK)
        rc = DCOM_WRKF_ProceedWF(key.d);
    if (rc == RC_NOT_FOUND)
        rc = RC_OK; // no packet stands there: the dates alone
    if (rc == RC_OK)
        rc = apiwf::wake_up();
    return rc;
}

[[nodiscard]] Rc take_step(const std::string &eo, const std::string &route, const std::string &step,
                           const std::string &user, const std::string &group)
{
    return wf::update(
        "EO_RT_USR_STP", {{"EO_ID", eo}, {"ROUTE_ID", route}, {"STEP_ID", step}},
        {{"USER_NAME", user}, {"GROUP_NAME", group}, {"GRP_ACTIVITY_FLAG", -1}, {"JUST_ARRIVED_FLAG", "*"}});
}

struct StepKey {
    std::string eo, route, step;
};

bool step_descr(const char *fn, const MDscEl *d, StepKey &k)
{
    if (!apiwf::S_CheckApiDescr(fn, d, {"EO_ID", "ROUTE_ID", "STEP_ID"}))
        return false;
    k = {attr(d, "EO_ID"), attr(d, "ROUTE_ID"), attr(d, "STEP_ID")};
    return apiwf::check_values("EO_RT_USR_STP", {{"EO_ID", k.eo}, {"ROUTE_ID", k.route}, {"STEP_ID", k.step}}) == RC_OK;
}

[[nodiscard]] Rc set_response(const char *fn, const char *table, const char *key, ApiDescrHandle handle, short response)
{
    const MDscEl *d = apiwf::descr_call(fn, handle, {"EO_ID", "ROUTE_ID", "STEP_ID", key, "REVISION"});
    if (d == nullptr)
        return RC_FAILED;
    if (response < 0 || response > 3)
        return RC_FAILED;
    const std::vector<NamedText> given = apiwf::values_of(d);
    for (const NamedText &t : given)
        if (api::class_attr(table, t.name) == nullptr) {
            mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Workflow", 2, t.name.c_str(), table);
            return RC_FAILED;
        }
    if (apiwf::check_values(table, given) != RC_OK)
        return RC_FAILED;
    const std::string eo = attr(d, "EO_ID"), route = attr(d, "ROUTE_ID"), step = attr(d, "STEP_ID");
    Rc rc = apiwf::may_act(eo, route, step, fn);
    if (rc != RC_OK)
        return rc;
    MDscOwner now;
    rc = DCOM_WRKF_Fill_DateTime(nullptr, "RESPONSE_DATE", "RESPONSE_TIME", now.out());
    if (rc != RC_OK)
        return rc;
    wf::Fields where;
    std::vector<std::string> names;
    names.reserve(given.size());
    for (const NamedText &t : given)
        names.push_back(t.name);
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i].name == "RESPONSE" || given[i].name == "RESPONSE_DATE" || given[i].name == "RESPONSE_TIME")
            continue;
        where.emplace_back(names[i].c_str(), given[i].value);
    }
    const int32_t date = std::atoi(wf::value_text(now.d, "RESPONSE_DATE").c_str());
    const int32_t time = std::atoi(wf::value_text(now.d, "RESPONSE_TIME").c_str());
    rc = wf::update(table, where,
                    {{"RESPONSE", static_cast<int32_t>(response)}, {"RESPONSE_DATE", date}, {"RESPONSE_TIME", time}});
    if (rc == RC_NOT_FOUND) {
        mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Workflow", 2, key, table);
        return RC_FAILED;
    }
    return rc;
}

// The start of a call on a user step in group mode: a session, the step's
// descriptor, and the group mode the call needs (GRP_MODE other than
// refused_mode, else the message refused_code). 1, else 3 (reported).
[[nodiscard]] Rc group_call(const char *fn, ApiDescrHandle handle, short refused_mode, const char *refused_code,
                            StepKey &k)
{
    if (api::need_session() != RC_OK || !step_descr(fn, api::as_mdsc(handle), k))
        return RC_FAILED;
    if (setup_short("GRP_MODE", 0) == refused_mode) {
        mess_report(refused_code, kAreaWf);
        return RC_FAILED;
    }
    return RC_OK;
}

// The user step of k, which must be one of a group (E-2020-WF-NO_GROUP-MODE
// and 3 otherwise).
[[nodiscard]] Rc group_step(const StepKey &k, UserStep &s)
{
    const Rc rc = read_user_step(k.eo, k.route, k.step, s);
    if (rc != RC_OK)
        return rc;
    if (s.flag != 1) {
        mess_report("E-2020-WF-NO_GROUP-MODE", kAreaWf);
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_WF_get_toDoList(const char *eo, const char *route, const char *step, const char *project,
                                       ApiQueryHandle *handle)
{
    return rc_number(to_do_list("PRL_WF_get_toDoList", eo, route, step, project, handle));
}

VPDMAPI_EXPORT int PRL_WF_get_toDoListCount(void)
{
    ApiQueryHandle q = nullptr;
    const Rc rc = to_do_list("PRL_WF_get_toDoList", nullptr, nullptr, nullptr, nullptr, &q);
    if (rc == RC_NOT_FOUND)
        return 0;
    if (rc != RC_OK || q == nullptr)
        return -1;
    Array *a = reinterpret_cast<Array *>(q);
    const int count = a->row_count;
    PRL_QueryClose(&q);
    return count;
}

VPDMAPI_EXPORT int PRL_WF_Delegate(ApiDescrHandle handle)
{
    StepKey k;
    if (group_call("PRL_WF_Delegate", handle, 0, "E-2020-WF-NO_GROUP-MODE", k) != RC_OK)
        return rc_number(RC_FAILED);
    const std::string member = attr(api::as_mdsc(handle), "USER_NAME");
    if (member.empty()) {
        mess_report("E-2017-WF-USER_GROUP", kAreaWf);
        return rc_number(RC_FAILED);
    }
    UserStep s;
    Rc rc = group_step(k, s);
    if (rc == RC_OK)
        rc = one_member(member, s.group);
    if (rc != RC_OK)
        return rc_number(rc);
    const std::string me = current_user();
    if (me.empty() || leader_of(s.group) != me) {
        mess_report("E-2018-WF-LEADER_GROUP", kAreaWf);
        return rc_number(RC_FAILED);
    }
    rc = take_step(k.eo, k.route, k.step, member, s.group);
    if (rc == RC_OK && member != me)
        rc = S_set_init_values_for_user_step(k.eo, k.route, k.step);
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_WF_PickUp(ApiDescrHandle handle)
{
    StepKey k;
    if (group_call("PRL_WF_PickUp", handle, 1, "E-2021-WF-NO-ACT-GROUP-MODE", k) != RC_OK)
        return rc_number(RC_FAILED);
    UserStep s;
    Rc rc = group_step(k, s);
    const std::string me = current_user();
    if (rc == RC_OK && s.user != me)
        rc = one_member(me, s.group);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(take_step(k.eo, k.route, k.step, me, s.group));
}

VPDMAPI_EXPORT int PRL_WF_PutBack(ApiDescrHandle handle)
{
    const char *fn = "PRL_WF_PutBack";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const MDscEl *d = api::as_mdsc(handle);
    StepKey k;
    if (!step_descr(fn, d, k))
        return rc_number(RC_FAILED);
    const short mode = setup_short("GRP_MODE", 0);
    UserStep s;
    Rc rc = read_user_step(k.eo, k.route, k.step, s);
    if (rc != RC_OK)
        return rc_number(rc);
    const std::string me = current_user();
    const std::string leader = leader_of(s.group);
    if (s.group.empty() || leader.empty()) {
        mess_report("E-2017-WF-USER_GROUP", kAreaWf);
        return rc_number(RC_FAILED);
    }
    // The group's leader, or who may act on the step (its user, the order's
    // RESPONSIBLE, type 7, the workflow user); others change nothing.
    if (me != leader && (rc = apiwf::may_act(k.eo, k.route, k.step, fn)) != RC_OK)
        return rc_number(rc);
    if (mode == 0 || me != leader) {
        rc = S_set_init_values_for_user_step(k.eo, k.route, k.step);
        if (rc != RC_OK)
            return rc_number(rc);
    }
    return rc_number(wf::update("EO_RT_USR_STP", {{"EO_ID", k.eo}, {"ROUTE_ID", k.route}, {"STEP_ID", k.step}},
                                {{"USER_NAME", leader}, {"GRP_ACTIVITY_FLAG", 1}}));
}

VPDMAPI_EXPORT int PRL_WF_set_doc_response(ApiDescrHandle descr, short response)
{
    return rc_number(set_response("PRL_WF_set_doc_response", "EO_RT_STP_DOC", "DOC_KEY", descr, response));
}

VPDMAPI_EXPORT int PRL_WF_set_item_response(ApiDescrHandle descr, short response)
{
    return rc_number(set_response("PRL_WF_set_item_response", "EO_RT_STP_ITEM", "ITEM_KEY", descr, response));
}
