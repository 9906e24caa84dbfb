// workflow/eo/eo_attach.cpp - attaching an EO's package to its steps.
#include "workflow/eo/eo_attach.h"

#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objins.h"
#include "db/session.h"
#include "meta/methods/meth_auth.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

constexpr const char *kWorkflow = "Workflow";

// May a user of this type attach to an EO of this status?
bool may_attach(EoStatus status, int16_t type)
{
    switch (status) {
    case WF_EO_NEW:
    case WF_EO_REJECTED:
        return type >= 3;
    case WF_EO_ACTIVE:
    case WF_EO_SUSPENDED:
    case WF_EO_REJECTED_EXCEPTION:
        return type >= 5;
    default:
        return false;
    }
}

} // namespace

Rc AttachAllObjectsToAllSteps(const char *eo, const char *kind, const char *const *keys, const char *const *revisions)
{
    const std::string e = wf::eo_text(eo);
    ArrayOwner eo_row;
    Rc rc = e.empty() ? RC_NOT_FOUND
                      : wf::select("SELECT ROUTE_ID, STATUS FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", e}}, eo_row);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0040-WF-PROGRESS", kWorkflow, 1, e.c_str());
    if (rc != RC_OK)
        return rc;
    const std::string route = wf::cell(eo_row.a, 0, 0);
    const EoStatus status = wf_eo_status(wf::cell_number(eo_row.a, 0, 1));
    const int16_t *type = GetCurrentUserType();
    if (type == nullptr || !may_attach(status, *type))
        return mess_report("W-2014-COMM-USER-NO-AUTH", "AttachAllObjectsToAllSteps");

    const bool items = kind != nullptr && std::string(kind).rfind("ITEM", 0) == 0;
    const char *package = items ? "EO_ITEM" : "EO_DOC";
    const char *attach = items ? "EO_RT_STP_ITEM" : "EO_RT_STP_DOC";
    const char *key_col = items ? "ITEM_KEY" : "DOC_KEY";

    // Tool steps first, then user steps, each in step order.
    std::vector<std::string> steps;
    std::vector<wf::Bind> tool_binds{{"EO_RT_TOOL_STP", "EO_ID", e},
                                     {"EO_RT_TOOL_STP", "ROUTE_ID", route},
                                     {"EO_RT_TOOL_STP", "TOOL_KEY", std::string("WkFl_CheckOut")},
                                     {"EO_RT_TOOL_STP", "TOOL_KEY", std::string("WkFl_CheckIn")}};
    std::string tools = "SELECT STEP_ID FROM EO_RT_TOOL_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND (TOOL_KEY=&3 OR "
                        "TOOL_KEY=&4";
    if (items) {
        tool_binds.emplace_back("EO_RT_TOOL_STP", "TOOL_KEY", std::string("WkFl_ExtrToVESK"));
        tools += " OR TOOL_KEY=&5";
    }
    tools += ") ORDER BY STEP_ID";
    rc = wf::select_texts(tools, tool_binds, steps);
    if (rc == RC_OK)
        rc = wf::select_texts("SELECT STEP_ID FROM EO_ROUTE_STEP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_TYPE=&3 ORDER BY "
                       "STEP_ID",
                       {{"EO_ROUTE_STEP", "EO_ID", e},
                        {"EO_ROUTE_STEP", "ROUTE_ID", route},
                        {"EO_ROUTE_STEP", "STEP_TYPE", static_cast<int16_t>(WF_STEP_USER)}},
                       steps);
    if (rc != RC_OK)
        return rc;
    if (steps.empty())
        return mess_report("E-0040-WF-PROGRESS", kWorkflow, 1, e.c_str());

    std::vector<std::pair<std::string, std::string>> objects;
    if (keys != nullptr && revisions != nullptr && keys[0] != nullptr && !wf::trim(keys[0]).empty()) {
        for (std::size_t i = 0; keys[i] != nullptr && revisions[i] != nullptr; ++i)
            objects.emplace_back(wf::trim(keys[i]), wf::trim(revisions[i]));
    } else {
        ArrayOwner rows;
        rc = wf::select(std::string("SELECT ") + key_col + ", REVISION FROM " + package + " WHERE EO_ID=&1 ORDER BY " +
                            key_col + ", REVISION",
                        {{package, "EO_ID", e}}, rows);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        for (int32_t i = 0; rc == RC_OK && i < rows.a->row_count; ++i)
            objects.emplace_back(wf::cell(rows.a, i, 0), wf::cell(rows.a, i, 1));
    }
    if (objects.empty())
        return mess_report("E-0041-WF-PROGRESS", kWorkflow, 1, e.c_str());

    for (const std::string &step : steps)
        for (const auto &[key, revision] : objects) {
            MDscOwner row;
            rc = wf::record(
                attach, {{"EO_ID", e}, {"ROUTE_ID", route}, {"STEP_ID", step}, {key_col, key}, {"REVISION", revision}},
                row);
            if (rc == RC_OK) {
                AuthChecksOff off;
                rc = ETRN_InsertObj(attach, row.d, 0, TRANS_END_COMMIT, 0, 0, 0);
            }
            if (rc == RC_DUPLICATE)
                rc = RC_OK; // attached already
            if (rc != RC_OK)
                return rc;
        }
    return RC_OK;
}
