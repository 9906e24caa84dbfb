// api/workflow/api_wf_common.cpp - the checks, look-ups and small services the
// workflow exports share: descriptor checks, who may move a step, the step
// check, the history writer and the hand-out of results.
#include "api/workflow/api_wf_common.h"

#include <cstring>

#include "api/api_descr.h"
#include "api/vpdmapi.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/session.h"
#include "meta/methods/meth_ctx.h"
#include "db/fsql_trans.h"
#include "workflow/eo/eo_area.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo/eo_state.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_worker_link.h"

namespace apiwf {

const std::vector<TablePair> kEoForm = {{"EO_ROUTE", "ROUTE"},
                                        {"EO_ROUTE_LINE", "ROUTE_LINE"},
                                        {"EO_ROUTE_STEP", "ROUTE_STEP"},
                                        {"EO_ROUTE_LABEL", "ROUTE_LABEL"},
                                        {"EO_RT_SYST_STP", "RT_SYS_STP"},
                                        {"EO_RT_TRNS_STP", "RT_TRNS_STP"},
                                        {"EO_RT_USR_STP", "RT_USR_STP"},
                                        {"EO_RT_TOOL_STP", "RT_TOOL_STP"},
                                        {"EO_RT_TOOL_PRM", "RT_TOOL_PRM"},
                                        {"EO_DOC", "ROUTE_STEP_DOC"},
                                        {"EO_RT_STP_DOC", "ROUTE_STEP_DOC"},
                                        {"EO_ITEM", "ROUTE_STP_ITEM"},
                                        {"EO_RT_STP_ITEM", "ROUTE_STP_ITEM"}};

namespace {

// Orders whose area goes after the next commit.
std::vector<std::string> &areas_to_remove()
{
    static std::vector<std::string> eos;
    return eos;
}

constexpr const char *kWorkflowUser = "WF_DEMON";

// name='value' with the quotes of the value doubled.
std::string quoted_option(const char *name, const std::string &value)
{
    std::string out = std::string(name) + "='";
    for (char c : value) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string current_user()
{
    const char *u = GetCurrentUser();
    return u != nullptr ? str_rtrimmed(u) : std::string();
}

bool user_is_privileged()
{
    const int16_t *type = GetCurrentUserType();
    return current_user() == kWorkflowUser || (type != nullptr && *type == 7);
}

} // namespace

bool S_DescrHasAttrs(const MDscEl *descr, Names names)
{
    if (descr == nullptr)
        return false;
    for (const char *n : names)
        if (!has_attr(descr, n))
            return false;
    return true;
}

const MDscEl *query_call(const char *export_name, ApiDescrHandle handle, ApiQueryHandle *out, Names names)
{
    if (out != nullptr)
        *out = nullptr;
    if (api::need_session() != RC_OK)
        return nullptr;
    const MDscEl *d = api::as_mdsc(handle);
    if (out == nullptr) {
        api::bad_param(export_name);
        return nullptr;
    }
    return S_CheckApiDescr(export_name, d, names) ? d : nullptr;
}

const MDscEl *descr_call(const char *export_name, ApiDescrHandle handle, Names names)
{
    if (api::need_session() != RC_OK)
        return nullptr;
    const MDscEl *d = api::as_mdsc(handle);
    return S_CheckApiDescr(export_name, d, names) ? d : nullptr;
}

bool S_CheckApiDescr(const char *export_name, const MDscEl *descr, Names names)
{
    if (descr == nullptr) {
        api::bad_param(export_name); // reported; the caller returns RC_FAILED
        return false;
    }
    for (const char *n : names)
        if (!has_attr(descr, n)) {
            mess_report("E-0301-COMM", api::kAreaPirla, 1, export_name);
            return false;
        }
    return true;
}

bool has_attr(const MDscEl *descr, const char *name)
{
    for (short i = 0; descr != nullptr && descr[i].name != nullptr; ++i)
        if (str_rtrimmed(descr[i].name) == name)
            return true;
    return false;
}

std::string attr(const MDscEl *descr, const char *name)
{
    for (const api::NamedText &t : values_of(descr))
        if (t.name == name)
            return t.value;
    return std::string();
}

std::vector<api::NamedText> values_of(const MDscEl *descr)
{
    std::vector<api::NamedText> v = api::texts_of(descr);
    for (api::NamedText &t : v)
        t.value = str_rtrimmed(t.value.c_str());
    return v;
}

Rc check_values(const char *table, const std::vector<api::NamedText> &values)
{
    for (const api::NamedText &v : values)
        if (api::class_attr(table, v.name) == nullptr) {
            mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaPirla, 1, v.name.c_str());
            return RC_FAILED;
        }
    return api::check_lengths(table, values) == RC_OK ? RC_OK : RC_FAILED;
}

Rc eo_status(const std::string &eo, EoStatus *status)
{
    ArrayOwner rows;
    const Rc rc = wf::select("SELECT STATUS FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", eo}}, rows);
    if (rc != RC_OK)
        return rc;
    *status = wf_eo_status(wf::cell_number(rows.a, 0, 0));
    return RC_OK;
}

bool S_EoIsRunning(const std::string &eo)
{
    EoStatus status = WF_EO_NEW;
    if (eo_status(eo, &status) != RC_OK)
        return false;
    return status == WF_EO_ACTIVE || status == WF_EO_REJECTED || status == WF_EO_SUSPENDED ||
        status == WF_EO_REJECTED_EXCEPTION;
}

Rc may_act(const std::string &eo, const std::string &route, const std::string &step, const char *export_name)
{
    if (user_is_privileged())
        return RC_OK;
    const std::string user = current_user();
    ArrayOwner rows;
    Rc rc = wf::select("SELECT RESPONSIBLE FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", eo}}, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (rc == RC_OK && wf::cell(rows.a, 0, 0) == user && !user.empty())
        return RC_OK;
    if (!step.empty()) {
        rc = wf::select(
            "SELECT USER_NAME, GROUP_NAME, GRP_ACTIVITY_FLAG FROM EO_RT_USR_STP WHERE EO_ID=&1 AND "
            "ROUTE_ID=&2 AND STEP_ID=&3",
            {{"EO_RT_USR_STP", "EO_ID", eo}, {"EO_RT_USR_STP", "ROUTE_ID", route}, {"EO_RT_USR_STP", "STEP_ID", step}},
            rows);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        for (int32_t i = 0; rc == RC_OK && i < rows.a->row_count; ++i) {
            if (wf::cell(rows.a, i, 0) == user)
                return RC_OK;
            if (wf::cell_number(rows.a, i, 2) != 1)
                continue;
            bool member = false;
            const Rc m = wf::exists(
                "SELECT USER_NAME FROM USER_GROUP WHERE USER_NAME=&1 AND GROUP_NAME=&2",
                {{"USER_GROUP", "USER_NAME", user}, {"USER_GROUP", "GROUP_NAME", wf::cell(rows.a, i, 1)}}, &member);
            if (m != RC_OK)
                return m;
            if (member)
                return RC_OK;
        }
    }
    mess_report("E-0033-AUTH-NOAUTH", api::kAreaPirla, 2, export_name, "EO");
    return RC_FAILED;
}

Rc check_step_descr(const MDscEl *descr, std::string &eo, std::string &route, std::string &step,
                    const char *export_name)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (descr == nullptr)
        return api::bad_param(export_name);
    for (const char *n : {"EO_ID", "ROUTE_ID", "STEP_ID"})
        if (attr(descr, n).empty()) {
            mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", api::kAreaVpdm, 1, n);
            return RC_FAILED;
        }
    eo = attr(descr, "EO_ID");
    route = attr(descr, "ROUTE_ID");
    step = attr(descr, "STEP_ID");
    Rc rc = DCOM_WRKF_check_step_current(1, eo.c_str(), route.c_str(), step.c_str(), export_name);
    if (rc == RC_OK)
        rc = DCOM_WRKF_Chk_Pstate(eo.c_str(), route.c_str(), step.c_str(), 1);
    if (rc == RC_OK)
        rc = may_act(eo, route, step, export_name);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_history(const History &h)
{
    std::string options = quoted_option("FIELDS", h.key_fields.empty() ? "EO_ID" : h.key_fields);
    options += "," + quoted_option("EO_ID", h.eo);
    options += "," + quoted_option("ROUTE_ID", h.route);
    options += "," + quoted_option("STEP_ID", h.step);
    options += "," + quoted_option("DATE_FIELD", "RESPONSE_DATE");
    options += "," + quoted_option("TIME_FIELD", "RESPONSE_TIME");
    const std::pair<const char *, const std::string *> optional[] = {{"OBJ_KEY", &h.obj_key},
                                                                     {"REVISION", &h.revision},
                                                                     {"RESUME_STEP", &h.resume_step},
                                                                     {"REJECT_TO", &h.reject_to}};
    for (const auto &[name, value] : optional)
        if (!value->empty())
            options += "," + quoted_option(name, *value);
    if (h.with_activity || !h.activity.empty())
        options += "," + quoted_option("ACTIVITY_DESCR", h.activity.empty() ? " " : h.activity);
    MethCtx ctx{};
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", "AddHistory");
    ctx.options = options.c_str();
    ctx.position = -1;
    return DCOM_WRKF_AddHistory(&ctx, "EO_HISTORY", h.eo.c_str(), h.route.c_str(), h.step.c_str(),
                                to_stored(h.response), h.classes.empty() ? nullptr : h.classes.c_str());
}

Rc wake_up()
{
    return EWFD_MsgSvc_Send(nullptr);
}

Rc hand_out(ArrayOwner &result, const char *cls, uint32_t flags, ApiQueryHandle *out)
{
    if (DAPI_QueryHandleRegistr(result.a, cls, flags) != RC_OK)
        return RC_FAILED;
    *out = reinterpret_cast<ApiQueryHandle>(result.release());
    return RC_OK;
}

void rollback_db_after_failure()
{
    (void)PRL_RollBackDB(); // reported there
}

void remove_area_after_commit(const std::string &eo)
{
    areas_to_remove().push_back(eo);
}

} // namespace apiwf

namespace api {

void workflow_after_commit()
{
    std::vector<std::string> eos;
    eos.swap(apiwf::areas_to_remove());
    for (const std::string &eo : eos) {
        EoStatus status = WF_EO_NEW;
        if (apiwf::eo_status(eo, &status) != RC_OK || status != WF_EO_FINALLY_REJECTED)
            continue; // not finally rejected after all: the area stays
        if (DCOM_WRKF_DeleteEODir(eo.c_str(), 0) == RC_OK)
            (void)trans_commit(); // the row goes with its folder; a failed commit leaves the row only
        else
            rollback_after_failure(); // reported; the area stays for a later removal
    }
}

void workflow_after_rollback()
{
    apiwf::areas_to_remove().clear();
}

} // namespace api
