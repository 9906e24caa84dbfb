// svcwrap.h - the step wrapper: carries out one system step of an
// engineering order's route.
//
// svcwrap connection eo route instr thread "command line"
//
// The router has set the packet to PSTATE 1 and started svcwrap without
// waiting. svcwrap runs the command and waits for it before it touches the
// database (a long command holds no session and no lock), then connects,
// logs in as the workflow daemon, sets the packet back to PSTATE 0 and
// writes the command's outcome (1 exit status 0; 3 otherwise) as RETURN_CODE
// of the step's route line. Both updates are committed together or not at
// all: a packet never goes free with a stale return code.
//
// The connection text comes without its password ("user/@db" or "db"); a
// password given anyway is blanked in the argument vector at once and never
// shown.
#pragma once

#include "core/result.h"

#include <string>

// Exit statuses.
inline constexpr int SVCWRAP_DONE = 1;       // packet released, return code written
inline constexpr int SVCWRAP_USAGE = 3;      // fewer than six arguments; nothing run
inline constexpr int SVCWRAP_TERMINATED = 5; // the packet was no longer in PSTATE 1

// Records the outcome of the step's command in the caller's transaction:
// the packet of the EO, route and thread in PSTATE 1 goes to PSTATE 0 and
// the route line of the instruction gets RETURN_CODE code; a failed command
// (code other than 1) also leaves a history row of the line's step whose
// comment is failure (how the command ended). 1; 5 "Packet terminated"
// (nothing written); else the failing write's result.
[[nodiscard]] Rc svcwrap_record(const char *eo, const char *route, const char *instr, const char *thread, Rc code,
                                const std::string &failure = {});

// The whole run; the result is the exit status.
int svcwrap_main(int argc, char **argv);
