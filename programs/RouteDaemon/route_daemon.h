// route_daemon.h - RouteDaemon's start-up and shut-down around the
// workflow agent.
//
// RouteDaemon [connection]
//
// Start-up: local tables (VPDM_LTB_PATH), the connection text (the word,
// else the saved connection; with a display the database-name window asks
// for one and a typed name is saved once the connection works; without a
// display the missing connection is reported instead), the message
// catalogues, the workflow folder (VPDM_WF_DIR), GATEWAY_JAR_BASE_PATH, the
// connection, the empty project and the user WF_DEMON. Then the agent runs
// until it is stopped; then everything is freed and the connection closed.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY, or VPDM_HEADLESS set)
// the window kit is never opened: messages go to the service log
// "routedaemon.log" in the workflow folder and to standard error.
#pragma once

#include "core/result.h"

// True when no window may be opened.
bool route_daemon_headless();

// The whole run on the split words; the result is the exit status (1 after
// a normal stop, 3 or the failing code otherwise).
int RouteDaemonMain(int argc, char **argv);
