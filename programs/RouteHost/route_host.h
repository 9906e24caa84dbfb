// route_host.h - the workflow service RouteHost: start-up, the router's loop
// with its stop and pause signals, shut-down.
#pragma once

// The whole run; the process's exit status: 0 after a stop by SIGTERM, 1
// when started neither by systemd nor with --foreground, 3 when the start
// failed (reported to syslog and "routedaemon.log").
int RouteHostMain(int argc, char **argv);

// A failure of the service itself to syslog (ident "RouteDaemon"): "Route
// Daemon Service error: <errno> " and the text. The caller then ends the
// service.
void AWFD_ReportServiceError(const char *text);
