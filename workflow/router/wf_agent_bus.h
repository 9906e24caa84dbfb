// workflow/router/wf_agent_bus.h - the workflow agent's side of the instance bus
// (core/guard.h): the callback that answers the notices of the other
// instances of the user, and the pump that takes them from the agent's
// listening socket between ticks.
//
// The conversation list of the agent holds the peers that connected to it.
// A peer that registers (its advise-start in the bus's format) joins the
// list; a peer that disconnects leaves it, and the agent goes on: only the
// closing of its own window ends the agent. Peers are instances of the same
// user in the user's private runtime folder; the bus refuses anything else.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Transactions the callback knows beyond the bus's notice types.
enum WfBusTransaction : unsigned { WF_BUS_CONNECT = 100, WF_BUS_DISCONNECT = 101 };

enum class WfBusAnswer { none, yes, no, data, ack };

// Answers one notice of a peer (conversation: its socket):
//   advise start: yes when the format is the bus's (the peer then joins the
//     conversation list), else no;
//   connect: yes;
//   request: two beeps; an empty data notice in the bus's format goes back;
//   poke (advise data): two beeps; ack;
//   disconnect: the peer leaves the conversation list; none;
//   anything else: none.
[[nodiscard]] WfBusAnswer AWFD_DdeCallback(unsigned transaction, unsigned format, int conversation,
                                           const std::string &data);

// Takes what waits on the bus without blocking: new peers are accepted
// (connect), their notices answered, closed peers dropped (disconnect).
// Nothing when the process has not joined the bus.
void WFR_AgentBusPump();

// The peers in the agent's conversation list.
[[nodiscard]] std::size_t WFR_AgentBusPeers();

// How the agent beeps (a windowed agent rings the bell); none by default.
void WFR_SetAgentBeep(std::function<void()> beep);

// Closes every conversation of the agent.
void WFR_AgentBusClose();
