// workflow/router/wf_builtin.h - the tools the router runs itself: a fork starts a
// thread ("WkFl_Fork"), a join waits for the events of its threads
// ("WkFl_WaitUntil"), an event records that a thread reached it
// ("WkFl_InitEvent"). They write inside the router's transaction, together
// with the start of their step.
//
// An event is an "EO_GLOBAL" row of EO_CONTEXT named by the event's NAME
// with the value 1, which the join condition's "&EVN.<name>" reads (0 while
// the row is missing).
#pragma once

#include "core/result.h"

#include <string>
#include <utility>
#include <vector>

struct EoPacket;

// Runs the built-in tool on the packet; the tool's result: 1; 3 after a
// message; 4 when a fork's thread has a packet already.
[[nodiscard]] Rc WFB_RunBuiltIn(const std::string &tool, const std::string &options, EoPacket &packet);

// The value of option name in an option string (NAME=VALUE pairs separated
// by commas, a value in single quotes may hold commas). false when absent.
[[nodiscard]] bool WFB_Option(const std::string &options, const char *name, std::string &value);

// Every NAME=VALUE pair of an option string, in its order.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> WFB_Options(const std::string &options);

// Evaluates a join or branch condition of the EO's route: its "&EVN.<name>"
// references read the events recorded (0 while missing), then as below.
// false on a syntax error, reported as E-0119-COMM-SYNTAX_IN_CONDITION.
[[nodiscard]] bool WFB_Condition(const std::string &cond, const std::string &eo, const std::string &route,
                                 double &value);

// Evaluates a join condition after its "&EVN.<name>" references have been
// replaced: numbers, + - * /, parentheses, = <> < > <= >=. false on a
// syntax error.
[[nodiscard]] bool WFB_Evaluate(const std::string &text, double &value);
