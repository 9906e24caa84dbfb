// workflow/router/wf_agent.cpp - the agent's run until a stop signal, with the
// router's cycle when one is plugged in.
#include "workflow/router/wf_agent.h"
#include "core/result.h"
#include "workflow/router/wf_agent_bus.h"

#include <signal.h>
#include <time.h>

#include <cerrno>

namespace {

// Runs the plugged-in callback on the calling thread after each wait, until a stop signal ends the
// loop.
WkFlAgentCycle g_cycle = nullptr;
int g_interval = 10;

} // namespace

void WkFl_SetAgentCycle(WkFlAgentCycle cycle, int interval_seconds)
{
    g_cycle = cycle;
    g_interval = interval_seconds > 0 ? interval_seconds : 10;
}

Rc AWFD_MAIN_AgentWindow()
{
    sigset_t stop, old;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Blocked signals stay pending for sigtimedwait; unblocked, their default action would end the
    // process before the loop could return.
    sigprocmask(SIG_BLOCK, &stop, &old);
    for (;;) {
        const timespec wait{g_interval, 0};
        const int sig = sigtimedwait(&stop, nullptr, &wait);
        if (sig == SIGTERM || sig == SIGINT)
            break;
        // EAGAIN is the elapsed interval, the normal way to reach the cycle; EINTR runs it early.
        if (sig < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (g_cycle != nullptr)
            g_cycle();
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return RC_OK;
}

void S_CleanUp()
{
    g_cycle = nullptr;
    WFR_AgentBusClose();
}
