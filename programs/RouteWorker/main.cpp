// programs/RouteWorker/main.cpp - entry of RouteWorker: the shared program
// entry splits the command line at blanks (the path comes with "?" for each
// blank).
#include "programs/RouteWorker/route_worker.h"
#include "programs/worker_common/prog_entry.h"

int main(int argc, char **argv)
{
    return prog_entry(argc, argv, WorkerMain, "Usage - '%s -f <WF interface file>'");
}
