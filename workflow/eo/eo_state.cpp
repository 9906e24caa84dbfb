// workflow/eo/eo_state.cpp - EO status with its packets, the step tests, proceed,
// redo and the final rejection.
#include "workflow/eo/eo_state.h"

#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objupd.h"
#include "db/session.h"
#include "meta/methods/meth_auth.h"
#include "workflow/map/map_prim.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

constexpr const char *kPackets = "EO_RT_CUR_STP";

// The packet STATUS that goes with an EO status active to rejected to an
// exception EO.
[[nodiscard]] PacketStatus packet_status(EoStatus status)
{
    switch (status) {
    case WF_EO_COMPLETED:
        return WF_PKT_COMPLETED;
    case WF_EO_REJECTED:
        return WF_PKT_REJECTED;
    case WF_EO_SUSPENDED:
        return WF_PKT_SUSPENDED;
    case WF_EO_REJECTED_EXCEPTION:
        return WF_PKT_REJECTED_EXCEPTION;
    default:
        return WF_PKT_ACTIVE;
    }
}

bool blank(const char *s)
{
    return wf::trim(s).empty();
}

} // namespace

namespace wf {

Rc free_packets(const MDscEl *key)
{
    ArrayOwner rows;
    Rc rc = read_rows_where(kPackets, key, rows);
    if (rc != RC_OK)
        return rc;
    short pstate_col = field_index(rows.a, "PSTATE");
    if (pstate_col < 0)
        return RC_FAILED;
    Rc result = RC_NOT_FOUND;
    for (int32_t r = 0; r < rows.a->row_count; ++r) {
        if (wf_packet_state(cell_number(rows.a, r, pstate_col)) == WF_PKT_ENDED)
            continue; // the thread has ended: it never runs again
        MDscOwner row, values;
        rc = ArrayCopyFromRow(rows.a, r, row.out(), 0, 1);
        if (rc == RC_OK)
            rc = record(kPackets, {{"PSTATE", WF_PKT_READY}}, values);
        if (rc != RC_OK)
            return rc;
        AuthChecksOff off;
        rc = ETRN_UpdateObj(kPackets, 1, row.d, values.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
        if (rc != RC_OK)
            return rc;
        result = RC_OK;
    }
    return result;
}

} // namespace wf

Rc set_cur_stp_status(const MDscEl *key, EoStatus status)
{
    if (status < WF_EO_ACTIVE || status > WF_EO_REJECTED_EXCEPTION)
        return RC_FAILED;
    const std::string eo = wf::value_text(key, "EO_ID");
    if (eo.empty())
        return RC_NOT_FOUND;
    wf::Fields values{{"STATUS", packet_status(status)}};
    if (status == WF_EO_COMPLETED)
        values.emplace_back("PSTATE", WF_PKT_READY);
    Rc rc = wf::update(kPackets, {{"EO_ID", eo}}, values);
    if (rc != RC_OK)
        return rc;
    return set_eo_status(eo.c_str(), status);
}

Rc DCOM_WRKF_CheckEOStatus(const char *eo)
{
    if (!wf_is_eo(eo))
        return RC_OK;
    EoStatus status = wf_eo_status(-1);
    if (get_eo_status(eo, &status) != RC_OK)
        return RC_FAILED;
    switch (status) {
    case WF_EO_ACTIVE:
    case WF_EO_REJECTED:
    case WF_EO_SUSPENDED:
    case WF_EO_REJECTED_EXCEPTION:
        return RC_OK;
    default:
        return RC_FAILED;
    }
}

Rc S_get_step_pstate(const char *eo, const char *route, const char *step, PacketState *pstate)
{
    if (eo == nullptr || route == nullptr || step == nullptr)
        return RC_OK;
    ArrayOwner rows;
    Rc rc = wf::select("SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3",
                       {{kPackets, "EO_ID", wf::trim(eo)},
                        {kPackets, "ROUTE_ID", wf::trim(route)},
                        {kPackets, "STEP_ID", wf::trim(step)}},
                       rows);
    if (rc != RC_OK)
        return rc;
    *pstate = wf_packet_state(wf::cell_number(rows.a, rows.a->row_count - 1, 0));
    return RC_OK;
}

Rc DCOM_WRKF_Chk_Pstate(const char *eo, const char *route, const char *step, short report)
{
    EoStatus status = wf_eo_status(-1);
    PacketState pstate = wf_packet_state(-1);
    Rc rc = wf_is_eo(eo) ? get_eo_status(eo, &status) : RC_NOT_FOUND;
    if (rc == RC_OK)
        rc = blank(route) || blank(step) ? RC_NOT_FOUND : S_get_step_pstate(eo, route, step, &pstate);
    if (rc == RC_OK && status == WF_EO_ACTIVE && pstate == WF_PKT_IN_PROCESS)
        return RC_OK;
    if (report != 0) {
        if (rc != RC_OK)
            mess_report("W-0530-WFKF-NOT_CUR-STEP", "Workflow", 1, wf::trim(step).c_str());
        else if (status != WF_EO_ACTIVE)
            mess_report("E-2023-WF-NO-PROGRESS", "Workflow");
    }
    return RC_FAILED;
}

Rc DCOM_WRKF_check_step_current(short selected, const char *eo, const char *route, const char *step, const char *area)
{
    if (selected == 1 && !blank(route) && !blank(step)) {
        bool found = false;
        Rc rc = wf::exists("SELECT EO_ID FROM EO_RT_CUR_STP WHERE ROUTE_ID=&1 AND EO_ID=&2 AND STEP_ID=&3",
                           {{kPackets, "ROUTE_ID", wf::trim(route)},
                            {kPackets, "EO_ID", wf::eo_text(eo)},
                            {kPackets, "STEP_ID", wf::trim(step)}},
                           &found);
        if (rc == RC_OK && found)
            return RC_OK;
    }
    return mess_report("W-0413-WRKF-NO_CUR_STEP_SELECTED", area != nullptr ? area : "");
}

Rc DCOM_WRKF_ChkCurStep(const char *route, const char *eo, const char *step)
{
    if (!wf_is_eo(eo) || blank(route) || blank(step))
        return RC_FAILED;
    const std::string e = wf::trim(eo), r = wf::trim(route), s = wf::trim(step);
    bool found = false;
    if (wf::exists("SELECT EO_ID FROM EO_RT_CUR_STP WHERE ROUTE_ID=&1 AND EO_ID=&2 AND STEP_ID=&3",
                   {{kPackets, "ROUTE_ID", r}, {kPackets, "EO_ID", e}, {kPackets, "STEP_ID", s}}, &found) != RC_OK ||
        !found)
        return RC_FAILED;
    const std::string user = wf::trim(GetCurrentUser());
    const int16_t *type = GetCurrentUserType();
    if (user.empty() || type == nullptr)
        return RC_FAILED;
    ArrayOwner eo_row;
    if (wf::select("SELECT STATUS, REJECT_TO FROM EO WHERE EO_ID=&1 AND ROUTE_ID=&2",
                   {{"EO", "EO_ID", e}, {"EO", "ROUTE_ID", r}}, eo_row) != RC_OK)
        return RC_FAILED;
    const EoStatus status = wf_eo_status(wf::cell_number(eo_row.a, 0, 0));
    if (status == WF_EO_REJECTED || status == WF_EO_REJECTED_EXCEPTION) {
        if (wf::cell(eo_row.a, 0, 1) != user)
            return RC_FAILED;
    } else {
        found = false;
        if (wf::exists("SELECT EO_ID FROM EO_RT_USR_STP WHERE EO_ID=&1 AND ROUTE_ID=&2 AND STEP_ID=&3 AND "
                       "USER_NAME=&4 AND EDIT_PERMISSION=0",
                       {{"EO_RT_USR_STP", "EO_ID", e},
                        {"EO_RT_USR_STP", "ROUTE_ID", r},
                        {"EO_RT_USR_STP", "STEP_ID", s},
                        {"EO_RT_USR_STP", "USER_NAME", user}},
                       &found) != RC_OK ||
            !found)
            return RC_FAILED;
    }
    return *type < 3 || *type > 7 ? RC_FAILED : RC_OK;
}

Rc DCOM_WRKF_ProceedWF(const MDscEl *key)
{
    if (key == nullptr || MDscCount(key) == 0)
        return RC_NOT_FOUND;
    return wf::free_packets(key);
}

Rc DCOM_WRKF_RedoStep(const char *route, const char *eo, const char *step)
{
    if (!wf_is_eo(eo) || blank(route) || blank(step))
        return RC_NOT_FOUND;
    MDscOwner key;
    Rc rc = wf::record(kPackets, wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}}), key);
    if (rc == RC_OK)
        rc = wf::free_packets(key.d);
    if (rc != RC_OK)
        return rc;
    return wf::update("EO_ROUTE_STEP", wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}}),
                      {{"ARRIVAL_DATE", WF_UNSET_ARRIVAL_DATE}, {"ARRIVAL_TIME", WF_UNSET_TIME}});
}

Rc DCOM_WRKF_FinalReject(const MDscEl *ident)
{
    const std::string eo = wf::value_text(ident, "EO_ID");
    MDscOwner key, values;
    Rc rc = wf::record("EO", {{"EO_ID", eo}}, key);
    if (rc == RC_OK)
        rc = wf::record("EO", {{"STATUS", WF_EO_FINALLY_REJECTED}}, values);
    if (rc != RC_OK)
        return rc;
    {
        AuthChecksOff off;
        rc = ETRN_UpdateObj("EO", 1, key.d, values.d, UPD_REF_REFUSE, TRANS_END_CALLER, 1);
    }
    if (rc != RC_OK)
        return rc;
    return wf::remove(kPackets, {{"EO_ID", eo}});
}
