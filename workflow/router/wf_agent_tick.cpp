// workflow/router/wf_agent_tick.cpp - the agent's tick over the router.
#include "workflow/router/wf_agent_tick.h"

#include "core/result.h"
#include "workflow/router/wf_agent_bus.h"
#include "db/fsql_trans.h"
#include "workflow/router/wf_mail.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_worker_link.h"

bool WFR_AgentTick()
{
    WFR_AgentBusPump(); // the other instances' notices first
    short work = 0;
    const std::string host = WFR_Host();
    const Rc rc = EWFD_MsgSvc_Read(&work, host.c_str());
    if (FSQL_GetTransState() != TRANS_IDLE)
        commit_reads(); // the setup read holds no snapshot between ticks
    if (rc != RC_OK || work == 0)
        return false;
    AWFD_MAIN_Listen();
    return true;
}

Rc WFR_AgentStart()
{
    const std::string host = WFR_Host();
    const Rc rc = EWFD_MsgSvc_Send(host.c_str());
    WFR_EndOpenWork();
    return rc;
}
