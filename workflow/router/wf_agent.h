// workflow/router/wf_agent.h - the workflow agent's run inside RouteDaemon, as far
// as the start-up needs it: the mail log-on and the agent's run until the
// process is told to stop. The router's cycle (its timer, the packets) is
// plugged in by the router through WkFl_SetAgentCycle; without one the agent
// only waits.
//
// Without a display the agent has no window: it runs until SIGTERM or SIGINT
// (a service's stop). With a display it runs the same way in place of the
// minimised window until the window kit is used for it.
#pragma once

#include "core/result.h"

// The router's cycle, run every interval seconds while the agent runs.
using WkFlAgentCycle = void (*)();
void WkFl_SetAgentCycle(WkFlAgentCycle cycle, int interval_seconds);

// Logs on to mail when EMAIL_ENABLE or MAIL_MODE asks for it (workflow/
// wf_mail.h): 1; 3 after "WFD_Mail.log" and E-6006 / E-6007.
[[nodiscard]] Rc EWFD_MsgSvc_Logon();

// Runs the agent until SIGTERM or SIGINT; 1.
[[nodiscard]] Rc AWFD_MAIN_AgentWindow();

// Frees what the agent holds; registered to run at process exit.
void S_CleanUp();
