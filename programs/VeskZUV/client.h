// programs/VeskZUV/client.h - the desktop client's start-up: command line,
// connection, log-in loop, clean-up.
//
// Exit codes: 0 after a session that reached the main menu and ended
// normally; 1 when no database could be chosen or the connection failed;
// 2 when the log-in or the project choice failed or was given up; 3 for
// any other start-up failure (missing frame, settings); 4 when an unattended
// run (VPDM_SCREENSHOT set) shows no main menu within 60 seconds (a message
// window waits for an answer nobody gives): the process then ends at once.
#pragma once

#include "core/result.h"

#include <string>

struct ClientArgs {
    std::string connection; // empty: none given
    std::string user;
    std::string password;
    std::string project = "NOVALUE"; // NOVALUE: none given; empty: no project
    bool given = false;              // at least one argument
};

// Splits the argument words (from index 1) by the switches -u, -p and -P
// (second character only); the other words are the connection text, the
// last one counting. "NOPROJECT" in any case gives the empty project. The
// password of "-p" and of the connection text is overwritten in argv.
ClientArgs ParseParams(int argc, char **argv);

// The host's operating system recorded in NETNODE_OS (once per host and
// system, with the OS rows of each level; see TOOL_InsHostOS). Always 1:
// a failure is reported only.
[[nodiscard]] Rc ClientRecordHostOS();

// Called once the display hooks are set (tests put their own in).
extern void (*client_after_display_hooks)();

// The whole run. Returns the process exit code.
int ClientMain(int argc, char **argv);
