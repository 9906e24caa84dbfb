// workflow/eo/eo_init.cpp - initiation of an EO on its copy of a route.
#include "workflow/eo/eo_init.h"

#include <cstring>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objupd.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/methods/meth_auth.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/reject.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

constexpr const char *kArea = "DCOM_WRKF_InitEO";
// Width of NETNODE_KEY.
constexpr std::size_t kHostWidth = 15;

// The answered rows of an attached-object table of the copy become pending.
[[nodiscard]] Rc reset_responses(const char *table, const char *route, const char *eo)
{
    ArrayOwner rows;
    const Rc read = wf::select(std::string("SELECT ZZ_ID, DB_ZZ_ID FROM ") + table +
                           " WHERE ROUTE_ID=&1 AND EO_ID=&2 AND RESPONSE<>0 ORDER BY ZZ_ID",
                       {{table, "ROUTE_ID", wf::trim(route)}, {table, "EO_ID", wf::trim(eo)}}, rows);
    return wf::each_row(read, rows, [&](int32_t r) {
        MDscOwner ident, values;
        Rc rc = ArrayCopyFromRow(rows.a, r, ident.out(), 0, 1);
        if (rc == RC_OK)
            rc = wf::record(table, {{"RESPONSE", 0}, {"RESPONSE_DATE", 0}, {"RESPONSE_TIME", 0}}, values);
        if (rc != RC_OK)
            return rc;
        // No response date and time: the columns are emptied.
        mdsc_set_empty(&values.d[1]);
        mdsc_set_empty(&values.d[2]);
        AuthChecksOff off;
        return ETRN_UpdateObj(table, 1, ident.d, values.d, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
    });
}

// 5 (nothing matched) is no failure of a reset.
[[nodiscard]] Rc found_or_none(Rc rc)
{
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

namespace wf {

Rc workflow_host(const char *cls, std::string &host)
{
    char value[40] = {};
    host.clear();
    if (STUP_GetValue("DEFAULT_WFD_HOST", value, 1, static_cast<short>(sizeof value - 1), cls) == RC_OK)
        host = trim(value);
    if (host.empty())
        host = trim(GetCurrentHost());
    while (!host.empty() && host.front() == ' ')
        host.erase(0, 1);
    if (host.size() > kHostWidth)
        host.resize(kHostWidth);
    return host.empty() ? RC_FAILED : RC_OK;
}

} // namespace wf

Rc set_default_values_for_initiated_eo(const char *route, const char *eo)
{
    const wf::Fields key = wf::route_key(route, eo);
    Rc rc = found_or_none(wf::update("EO_ROUTE_LINE", key, {{"RETURN_CODE", WF_NOT_RUN}}));
    if (rc == RC_OK)
        rc = found_or_none(wf::update("EO_ROUTE_STEP", key,
                                      {{"ARRIVAL_DATE", WF_UNSET_ARRIVAL_DATE},
                                       {"ARRIVAL_TIME", WF_UNSET_TIME},
                                       {"EXIT_DATE", WF_UNSET_EXIT_DATE},
                                       {"EXIT_TIME", WF_UNSET_TIME}}));
    if (rc != RC_OK)
        return rc;
    rc = wf::update("EO_RT_USR_STP", key, {{"JUST_ARRIVED_FLAG", "*"}});
    if (rc == RC_NOT_FOUND)
        return RC_OK; // no user step: attached objects keep their answers
    if (rc != RC_OK)
        return rc;
    rc = reset_responses("EO_RT_STP_DOC", route, eo);
    if (rc == RC_OK)
        rc = reset_responses("EO_RT_STP_ITEM", route, eo);
    return rc;
}

Rc DCOM_WRKF_InitEO(const char *eo, const char *route)
{
    const std::string e = wf::eo_text(eo), r = wf::trim(route);
    bool found = false;
    if (e.empty() || r.empty() ||
        wf::exists("SELECT EO_ID FROM EO_ROUTE WHERE ROUTE_ID=&1 AND EO_ID=&2",
                   {{"EO_ROUTE", "ROUTE_ID", r}, {"EO_ROUTE", "EO_ID", e}}, &found) != RC_OK ||
        !found)
        return mess_report("W-0512-WRKF-NO_FLOWCHART", kArea);
    short status = -1;
    if (get_route_status(r.c_str(), e.c_str(), &status) != RC_OK || status != WF_MAP_COMPLETE)
        return mess_report("W-0511-WRKF-INIT_MAP_NOT_COMPLT", kArea);
    Rc rc = DCOM_WRKF_CheckUsersAllStep(e.c_str(), r.c_str());
    if (rc != RC_OK)
        return rc;
    std::string host;
    if (wf::workflow_host(nullptr, host) != RC_OK)
        return mess_report("E-3054-COMM-OBLIG_ATTR", kArea, 2, "DEFAULT_WFD_HOST", "PROJ_CONFIG");

    ArrayOwner first;
    rc = wf::select("SELECT DISTINCT INSTR_ID, THREAD_ID, STEP_ID FROM EO_ROUTE_LINE WHERE ROUTE_ID=&1 AND "
                    "EO_ID=&2 AND LINE_TYPE=&3 AND PREV_INSTR_ID=&4 AND STEP_ID<>&5 ORDER BY THREAD_ID, INSTR_ID",
                    {{"EO_ROUTE_LINE", "ROUTE_ID", r},
                     {"EO_ROUTE_LINE", "EO_ID", e},
                     {"EO_ROUTE_LINE", "LINE_TYPE", static_cast<int16_t>(WF_LINE_STEP)},
                     {"EO_ROUTE_LINE", "PREV_INSTR_ID", std::string(WF_BEGIN_INSTR)},
                     {"EO_ROUTE_LINE", "STEP_ID", std::string(WF_BEGIN_STEP)}},
                    first);
    if (rc == RC_NOT_FOUND)
        return RC_FAILED;
    if (rc != RC_OK)
        return rc;

    // A run started earlier leaves nothing behind: packets of every thread
    // and the workflow context of the EO go first.
    rc = wf::remove("EO_RT_CUR_STP", {{"EO_ID", e}});
    if (rc == RC_OK)
        rc = wf::remove("EO_CONTEXT", {{"EO_ID", e}});
    for (int32_t i = 0; rc == RC_OK && i < first.a->row_count; ++i)
        rc = wf::insert("EO_RT_CUR_STP",
                        {{"EO_ID", e},
                         {"ROUTE_ID", r},
                         {"STEP_ID", wf::cell(first.a, i, 2)},
                         {"THREAD_ID", wf::cell(first.a, i, 1)},
                         {"INSTR_ID", wf::cell(first.a, i, 0)},
                         {"NETNODE_KEY", host},
                         {"PSTATE", WF_PKT_READY},
                         {"STATUS", WF_PKT_ACTIVE}});
    if (rc == RC_OK)
        rc = set_default_values_for_initiated_eo(r.c_str(), e.c_str());
    if (rc == RC_OK)
        rc = set_eo_status(e.c_str(), WF_EO_ACTIVE);
    return rc;
}
