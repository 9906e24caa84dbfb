// programs/RouteDaemon/main.cpp - entry of RouteDaemon: the shared program
// entry splits the command line at blanks.
#include "programs/RouteDaemon/route_daemon.h"
#include "programs/worker_common/prog_entry.h"

int main(int argc, char **argv)
{
    return prog_entry(argc, argv, RouteDaemonMain, "Usage - '%s [database connection]'");
}
