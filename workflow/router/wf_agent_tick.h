// workflow/router/wf_agent_tick.h - one tick of the workflow agent (RouteDaemon):
// the wake-up mails of this host are read, and a router cycle runs when one
// said that work waits, or always when e-mail is off.
#pragma once

#include "core/result.h"

// The instance bus is served first (wf_agent_bus.h).
// True when the tick ran a cycle. A failed reading skips the cycle.
[[nodiscard]] bool WFR_AgentTick();

// What the agent does when it starts: a wake-up to itself, so the first
// tick finds work. 1, or the mail layer's failure (reported).
[[nodiscard]] Rc WFR_AgentStart();
