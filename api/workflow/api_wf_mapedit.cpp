// api/workflow/api_wf_mapedit.cpp - route maps edited through the library: a step
// given its type and details (user, system, transport or tool step), a
// step or a parallel thread inserted between two consecutive steps, a
// thread's end joined to a step, a step deleted, a line into a join
// removed. An empty EO id edits the route template, a given one the
// order's own copy.
//
// Each export is one transaction: committed on success, rolled back on any
// failure, so nothing written survives a refusal.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/workflow/api_wf_common.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "workflow/eo/eo_top_package.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

using api::NamedText;

namespace {

using Texts = std::vector<NamedText>;

std::string text_or_empty(const char *s)
{
    return s != nullptr ? str_rtrimmed(s) : std::string();
}

std::string value_of(const Texts &v, const char *name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return t.value;
    return std::string();
}

void set_value(Texts &v, const char *name, const std::string &value)
{
    for (NamedText &t : v)
        if (t.name == name) {
            t.value = value;
            return;
        }
    v.push_back({name, value});
}

[[nodiscard]] Rc end_transaction(Rc rc)
{
    if (rc == RC_OK)
        return rc_from_number(PRL_CommitDB());
    apiwf::rollback_db_after_failure(); // the failure is the result
    return rc;
}

const char *detail_of(short type)
{
    switch (type) {
    case WF_STEP_SYSTEM:
        return "SYSTEM_CMD_TEXT";
    case WF_STEP_TRANSPORT:
        return "NETNODE_KEY";
    case WF_STEP_TOOL:
        return "TOOL_KEY";
    default:
        return nullptr;
    }
}

// Checks and completes a user step's values (GRP_ACTIVITY_FLAG, USER_NAME).
[[nodiscard]] Rc check_user_step(Texts &v)
{
    Rc rc = RC_OK;
    const std::string flag = value_of(v, "GRP_ACTIVITY_FLAG");
    if (flag != "0" && flag != "1") {
        mess_report("S-0208-COMM-INVPARAM", api::kAreaVpdm, 1, "S_CheckUserStep");
        rc = RC_FAILED;
    } else if (flag == "1" && !value_of(v, "GROUP_NAME").empty()) {
        char *leader = nullptr;
        const std::string group = value_of(v, "GROUP_NAME");
        rc = DCOM_GetGroupLeader(group.c_str(), &leader);
        if (rc == RC_OK && leader != nullptr && !str_rtrimmed(leader).empty())
            set_value(v, "USER_NAME", str_rtrimmed(leader));
        else if (rc == RC_OK || rc == RC_NOT_FOUND) {
            mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", api::kAreaVpdm, 2, "GROUP_NAME", group.c_str());
            rc = RC_FAILED;
        }
        std::free(leader);
    } else if (flag == "0" && !value_of(v, "USER_NAME").empty()) {
        bool found = false;
        const std::string user = value_of(v, "USER_NAME");
        rc = wf::exists("SELECT USER_NAME FROM USERS WHERE USER_NAME=&1", {{"USERS", "USER_NAME", user}}, &found);
        if (rc == RC_OK && !found) {
            mess_report("E-0005-TRANS-REFERENCE_NOT_FOUND", api::kAreaVpdm, 2, "USER_NAME", user.c_str());
            rc = RC_FAILED;
        }
    }
    if (rc != RC_OK)
        mess_report("E-0314-DESC-FLD", "API S_CheckUserStep", 1, "GRP_ACTIVITY_FLAG");
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// The tool's parameter rows of the step, one per parameter definition.
[[nodiscard]] Rc check_tool_step(const Texts &given, short eo_form)
{
    const std::string tool = value_of(given, "TOOL_KEY");
    const std::string eo = eo_form != 0 ? value_of(given, "EO_ID") : std::string();
    const std::string route = value_of(given, "ROUTE_ID"), step = value_of(given, "STEP_ID");
    Rc rc = tool.empty() ? RC_FAILED : RC_OK;
    ArrayOwner defs;
    if (rc == RC_OK) {
        rc = wf::select("SELECT PRM_IDX, PRM_NAME FROM ZODUVA_TOOL WHERE TOOL_KEY=&1 ORDER BY ZZ_ID",
                        {{"ZODUVA_TOOL", "TOOL_KEY", tool}}, defs);
        if (rc == RC_NOT_FOUND)
            rc = RC_FAILED;
    }
    const WfTables &t = wf_tables(eo.empty() ? nullptr : eo.c_str());
    if (rc == RC_OK)
        rc = wf::remove(t.prm, wf::route_key(route.c_str(), eo.c_str(), {{"STEP_ID", step}}));
    for (int32_t i = 0; rc == RC_OK && i < defs.a->row_count; ++i) {
        const std::string idx = wf::cell(defs.a, i, 0), name = wf::cell(defs.a, i, 1);
        if (idx.empty() || name.empty()) {
            rc = RC_FAILED;
            break;
        }
        Texts row;
        for (const NamedText &g : given)
            if (api::class_attr(t.prm, g.name) != nullptr && g.name != "PRM_IDX" && g.name != "PRM_VALUE")
                row.push_back(g);
        set_value(row, "TOOL_KEY", tool);
        set_value(row, "PRM_IDX", idx);
        set_value(row, "PRM_VALUE", value_of(given, name.c_str()));
        if ((rc = apiwf::check_values(t.prm, row)) != RC_OK)
            break;
        MDscOwner rec;
        rc = api::typed_descr(t.prm, row, rec.out());
        if (rc == RC_OK)
            rc = wf::insert_record(t.prm, rec.d);
        const std::string value = value_of(given, name.c_str());
        if (rc == RC_OK && !eo.empty() && tool == "WkFl_TOP_ToVESK" && name.rfind("TOP_ID", 0) == 0 && !value.empty()) {
            std::string mbc = value; // the service takes a writable text
            rc = TOP_AffectedParentsToEO_Package(eo.c_str(), route.c_str(), step.c_str(), mbc.data());
        }
    }
    if (rc != RC_OK)
        mess_report("E-0314-DESC-FLD", "API S_CheckToolStep", 1, "TOOL_KEY");
    return rc;
}

[[nodiscard]] Rc asgn_step(const MDscEl *d, short type, short eo_form)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (d == nullptr)
        return api::bad_param("S_AsgnStep");
    const Texts given = apiwf::values_of(d);
    const char *detail = detail_of(type);
    if (type != WF_STEP_USER && detail == nullptr)
        return api::bad_param("S_AsgnStep");
    std::vector<const char *> required = {"ROUTE_ID", "STEP_ID"};
    if (eo_form != 0)
        required.push_back("EO_ID");
    if (detail != nullptr)
        required.push_back(detail);
    for (const char *n : required)
        if (value_of(given, n).empty()) {
            mess_report("E-0314-DESC-FLD", "API S_AsgnStep", 1, n);
            return RC_FAILED;
        }
    const std::string route = value_of(given, "ROUTE_ID"), step = value_of(given, "STEP_ID");
    const std::string eo = eo_form != 0 ? value_of(given, "EO_ID") : std::string();
    const char *eo_p = eo.empty() ? nullptr : eo.c_str();
    const WfTables &t = wf_tables(eo_p);
    const char *table = wf_step_table(t, type);
    // The new values: the step table's columns the caller gives.
    Texts values;
    if (type == WF_STEP_USER)
        values.push_back({"GRP_ACTIVITY_FLAG", "0"});
    for (const NamedText &g : given)
        if (api::class_attr(table, g.name) != nullptr && g.name != "ZZ_ID" && g.name != "DB_ZZ_ID")
            set_value(values, g.name.c_str(), g.value);
    if (eo_form == 0)
        values.erase(std::remove_if(values.begin(), values.end(), [](const NamedText &v) { return v.name == "EO_ID"; }),
                     values.end());
    if (type == WF_STEP_USER && check_user_step(values) != RC_OK)
        return end_transaction(RC_FAILED);
    if (apiwf::check_values(table, values) != RC_OK)
        return end_transaction(RC_FAILED);
    short present = 0;
    Rc rc = GUI_Graph_ChkStepType(route.c_str(), eo_p, step.c_str(), &present);
    if (rc == RC_NOT_FOUND) {
        mess_report("W-0506-WRKF-CANNOT_GET_DB_MAP", "Graph");
        return end_transaction(RC_FAILED);
    }
    if (rc != RC_OK)
        return end_transaction(rc);
    const wf::Fields key = wf::route_key(route.c_str(), eo_p, {{"STEP_ID", step}});
    if (present == type) {
        MDscOwner row;
        rc = wf::read_first(table, key, row);
        if (rc == RC_OK) {
            rc = wf::remove(table, key);
            MDscOwner fresh;
            if (rc == RC_OK)
                rc = api::typed_descr(table, values, fresh.out());
            if (rc == RC_OK)
                rc = MDscCopyValues(row.d, fresh.d, 0) == RC_OK ? RC_OK : RC_FAILED;
            if (rc == RC_OK)
                rc = wf::insert_record(table, row.d);
        } else if (rc == RC_NOT_FOUND) {
            MDscOwner fresh;
            rc = api::typed_descr(table, values, fresh.out());
            if (rc == RC_OK)
                rc = wf::insert_record(table, fresh.d);
        }
    } else {
        // The former type's rows go before the step takes its new type.
        const char *former = wf_step_table(t, present);
        rc = former != nullptr ? wf::remove(former, key) : RC_OK;
        if (rc == RC_OK && present == WF_STEP_TOOL)
            rc = wf::remove(t.prm, key);
        if (rc == RC_OK)
            rc = update_step_type(route.c_str(), eo_p, step.c_str(), type);
        if (rc == RC_OK)
            rc = wf::update(t.step, key,
                            {{"ARRIVAL_DATE", WF_UNSET_ARRIVAL_DATE},
                             {"ARRIVAL_TIME", WF_UNSET_TIME},
                             {"EXIT_DATE", WF_UNSET_EXIT_DATE},
                             {"EXIT_TIME", WF_UNSET_TIME}});
        if (type == WF_STEP_USER)
            set_value(values, "JUST_ARRIVED_FLAG", "*");
        MDscOwner fresh;
        if (rc == RC_OK)
            rc = api::typed_descr(table, values, fresh.out());
        if (rc == RC_OK)
            rc = wf::insert_record(table, fresh.d);
    }
    if (rc == RC_OK && type == WF_STEP_TOOL) {
        Texts tool = given;
        if (eo_form == 0)
            tool.erase(std::remove_if(tool.begin(), tool.end(), [](const NamedText &v) { return v.name == "EO_ID"; }),
                       tool.end());
        rc = check_tool_step(tool, eo_form);
    }
    short status = 0;
    if (rc == RC_OK)
        rc = DCOM_WRKF_update_map_status_db(route.c_str(), eo_p, 1, &status);
    return end_transaction(rc);
}

struct MapArgs {
    std::string eo, route;
    const char *eo_p() const { return eo.empty() ? nullptr : eo.c_str(); }
};

[[nodiscard]] Rc load_lines(const MapArgs &m, ArrayOwner &lines)
{
    Array *l = nullptr;
    const Rc rc = get_routeline_steps(m.route.c_str(), m.eo_p(), &l);
    lines.a = l;
    return rc;
}

std::string instr_of(Array *lines, const std::string &step)
{
    const char *v = Get_FldFromArr(lines, wf::kInstr, wf::kStep, step.c_str());
    return v != nullptr ? std::string(v) : std::string();
}

// The shared check of the two inserts; before and after become the
// instructions to insert between.
[[nodiscard]] Rc insert_check(const char *fn, const MapArgs &m, const std::string &new_step,
                              const std::string &before_step, const std::string &after_step, Array *lines,
                              std::string &before, std::string &after, bool fork)
{
    before = instr_of(lines, before_step);
    after = instr_of(lines, after_step);
    if (before.empty() || after.empty()) {
        mess_report("E-0416-API-NOT_CONSEC_STEPS", "API");
        return RC_FAILED;
    }
    if (IntCheckJoin(lines, after.c_str()) == 1) {
        // Into a join: the line that comes from the step before.
        const char *other = Get_FldFromArr(lines, wf::kInstr, wf::kNext, after.c_str(), wf::kPrev, before.c_str());
        const std::string first = other != nullptr ? other : "";
        const char *mine = Get_FldFromArr(lines, wf::kInstr, wf::kNext, after.c_str(), wf::kInstr, first.c_str());
        if (mine != nullptr)
            after = mine;
    }
    if (wf::prev_of(lines, after) != before) {
        mess_report("E-0416-API-NOT_CONSEC_STEPS", "API");
        return RC_FAILED;
    }
    short allowed = 0;
    const std::string after_name = wf::step_of(lines, after);
    Rc rc = GUI_Graph_ChkStepBeforeProc(m.route.c_str(), m.eo_p(), after_name.c_str(), &allowed);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (allowed == 0) {
        mess_report(fork ? "W-0517-WRKF-NO_ADD_FORK_BEFORE" : "W-0516-WRKF-NO_ADD_STEP_BEFORE", fn, 1,
                    after_step.c_str());
        return RC_FAILED;
    }
    (void)new_step;
    return RC_OK;
}

[[nodiscard]] Rc add_between(const char *fn, const char *eo, const char *route, const char *new_step,
                             const char *before_step, const char *after_step, bool fork)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    const MapArgs m{text_or_empty(eo), text_or_empty(route)};
    const std::string step = text_or_empty(new_step), before_s = text_or_empty(before_step),
                      after_s = text_or_empty(after_step);
    if (m.route.empty() || step.empty() || before_s.empty() || after_s.empty())
        return api::bad_param(fn);
    Texts names{{"ROUTE_ID", m.route}, {"STEP_ID", step}};
    if (!m.eo.empty())
        names.push_back({"EO_ID", m.eo});
    if (apiwf::check_values(wf_tables(m.eo_p()).line, names) != RC_OK)
        return end_transaction(RC_FAILED);
    ArrayOwner lines;
    Rc rc = load_lines(m, lines);
    std::string before, after;
    if (rc == RC_OK)
        rc = insert_check(fn, m, step, before_s, after_s, lines.a, before, after, fork);
    if (rc == RC_OK)
        rc = fork ? add_new_thread(m.route.c_str(), m.eo_p(), lines.a, before.c_str(), after.c_str(), step.c_str())
                  : insert_new_step(m.route.c_str(), m.eo_p(), lines.a, before.c_str(), after.c_str(), step.c_str());
    short status = 0;
    if (rc == RC_OK)
        rc = DCOM_WRKF_update_map_status_db(m.route.c_str(), m.eo_p(), 1, &status);
    return end_transaction(rc);
}

} // namespace

VPDMAPI_EXPORT int S_CheckUserStep(ApiDescrHandle handle)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    MDscEl *d = api::as_mdsc(handle);
    if (d == nullptr)
        return rc_number(api::bad_param("S_CheckUserStep"));
    Texts v = apiwf::values_of(d);
    const std::string before = value_of(v, "USER_NAME");
    const Rc rc = check_user_step(v);
    if (rc != RC_OK)
        return rc_number(rc);
    // The leader of a group step is written into the caller's USER_NAME.
    const std::string after = value_of(v, "USER_NAME");
    if (after != before && apiwf::has_attr(d, "USER_NAME"))
        return PRL_DescrSetAttr(handle, "USER_NAME", after.c_str());
    return rc_number(RC_OK);
}

VPDMAPI_EXPORT int S_CheckToolStep(ApiDescrHandle handle, short eo_form)
{
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const MDscEl *d = api::as_mdsc(handle);
    if (d == nullptr)
        return rc_number(api::bad_param("S_CheckToolStep"));
    return rc_number(check_tool_step(apiwf::values_of(d), eo_form));
}

VPDMAPI_EXPORT int S_AsgnStep(ApiDescrHandle handle, short type, short eo_form)
{
    return rc_number(asgn_step(api::as_mdsc(handle), type, eo_form));
}

#define ASSIGN_EXPORTS(kind, type)                                                                                     \
    VPDMAPI_EXPORT int PRL_WF_fc_asgn_##kind(ApiDescrHandle handle)                                                    \
    {                                                                                                                  \
        return rc_number(asgn_step(api::as_mdsc(handle), type, 0));                                                    \
    }                                                                                                                  \
    VPDMAPI_EXPORT int PRL_WF_eo_asgn_##kind(ApiDescrHandle handle)                                                    \
    {                                                                                                                  \
        return rc_number(asgn_step(api::as_mdsc(handle), type, 1));                                                    \
    }

ASSIGN_EXPORTS(userstep, WF_STEP_USER)
ASSIGN_EXPORTS(systemstep, WF_STEP_SYSTEM)
ASSIGN_EXPORTS(transportstep, WF_STEP_TRANSPORT)
ASSIGN_EXPORTS(toolstep, WF_STEP_TOOL)

VPDMAPI_EXPORT int PRL_WF_add_step(const char *eo, const char *route, const char *new_step, const char *before,
                                   const char *after)
{
    return rc_number(add_between("PRL_WF_add_step", eo, route, new_step, before, after, false));
}

VPDMAPI_EXPORT int PRL_WF_add_fork(const char *eo, const char *route, const char *new_step, const char *before,
                                   const char *after)
{
    return rc_number(add_between("PRL_WF_add_fork", eo, route, new_step, before, after, true));
}

VPDMAPI_EXPORT int PRL_WF_join(const char *eo, const char *route, const char *end_step, const char *target_step)
{
    const char *fn = "PRL_WF_join";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const MapArgs m{text_or_empty(eo), text_or_empty(route)};
    const std::string from = text_or_empty(end_step), to = text_or_empty(target_step);
    if (m.route.empty() || from.empty() || to.empty())
        return rc_number(api::bad_param(fn));
    if (from == to) {
        mess_report("E-2011-WF-ILLEGAL-JOIN", "WF");
        return rc_number(RC_FAILED);
    }
    ArrayOwner lines;
    Rc rc = load_lines(m, lines);
    const std::string j = rc == RC_OK ? instr_of(lines.a, from) : std::string();
    const std::string t = rc == RC_OK ? instr_of(lines.a, to) : std::string();
    if (rc == RC_OK && (j.empty() || t.empty() || IntCheckEnd(lines.a, wf::next_of(lines.a, j).c_str()) != 1)) {
        mess_report("E-0417-WRKF-API-JOIN_ONLY_FROM_END_STEP", api::kAreaVpdm);
        rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = DCOM_WRKF_check_join(m.route.c_str(), m.eo_p(), lines.a, j.c_str(), t.c_str(), 0);
    if (rc == RC_OK)
        rc = insert_join(m.route.c_str(), m.eo_p(), lines.a, t.c_str(), j.c_str());
    return rc_number(end_transaction(rc));
}

VPDMAPI_EXPORT int PRL_WF_del_step(const char *eo, const char *route, const char *step_in)
{
    const char *fn = "PRL_WF_del_step";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const MapArgs m{text_or_empty(eo), text_or_empty(route)};
    const std::string step = text_or_empty(step_in);
    if (m.route.empty() || step.empty())
        return rc_number(api::bad_param(fn));
    ArrayOwner lines;
    Rc rc = load_lines(m, lines);
    if (rc == RC_OK)
        rc = DCOM_WRKF_check_delete(m.eo_p(), m.route.c_str(), lines.a, step.c_str());
    const std::string instr = rc == RC_OK ? instr_of(lines.a, step) : std::string();
    if (rc == RC_OK && instr.empty()) {
        mess_report("W-0506-WRKF-CANNOT_GET_DB_MAP", "Graph");
        rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = delete_step_from_database(m.route.c_str(), m.eo_p(), instr.c_str(), lines.a);
    short status = 0;
    if (rc == RC_OK)
        rc = DCOM_WRKF_update_map_status_db(m.route.c_str(), m.eo_p(), 1, &status);
    return rc_number(end_transaction(rc));
}

VPDMAPI_EXPORT int PRL_WF_del_map_link(const char *eo, const char *route, const char *before_step,
                                       const char *join_step)
{
    const char *fn = "PRL_WF_del_map_link";
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const MapArgs m{text_or_empty(eo), text_or_empty(route)};
    const std::string before = text_or_empty(before_step), join = text_or_empty(join_step);
    if (m.route.empty() || before.empty() || join.empty())
        return rc_number(api::bad_param(fn));
    ArrayOwner lines;
    Rc rc = load_lines(m, lines);
    const std::string join_instr = rc == RC_OK ? instr_of(lines.a, join) : std::string();
    if (rc == RC_OK && (join_instr.empty() || IntCheckJoin(lines.a, join_instr.c_str()) != 1)) {
        mess_report("W-0518-WRKF-NO_DELETE_LINK", "WRKF");
        rc = RC_FAILED;
    }
    std::string target;
    if (rc == RC_OK) {
        char *left = nullptr, *right = nullptr;
        rc = narrow_left_right(lines.a, instr_of(lines.a, before).c_str(), join_instr.c_str(), &left, &right);
        if (rc == RC_OK && right != nullptr) {
            const char *s = Get_FldFromArr(lines.a, wf::kStep, wf::kInstr, str_rtrimmed(right).c_str());
            target = s != nullptr ? s : "";
        }
        std::free(left);
        std::free(right);
        if (rc == RC_NOT_FOUND || (rc == RC_OK && target.empty())) {
            mess_report("W-0518-WRKF-NO_DELETE_LINK", "WRKF");
            rc = RC_FAILED;
        }
    }
    if (rc == RC_OK)
        rc = DCOM_WRKF_check_delete(m.eo_p(), m.route.c_str(), lines.a, target.c_str());
    if (rc == RC_OK)
        rc = delete_step_from_database(m.route.c_str(), m.eo_p(), instr_of(lines.a, target).c_str(), lines.a);
    short status = 0;
    if (rc == RC_OK)
        rc = DCOM_WRKF_update_map_status_db(m.route.c_str(), m.eo_p(), 1, &status);
    return rc_number(end_transaction(rc));
}
