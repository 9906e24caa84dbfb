// programs/taskrun/main.cpp - entry of taskrun: the shared program entry
// splits the command line at blanks; errors show in the window kit's error
// window when there is a display, else on the console and in its log.
#include "programs/taskrun/taskrun.h"
#include "programs/worker_common/prog_entry.h"

int main(int argc, char **argv)
{
    return prog_entry(argc, argv, taskrun_main, "Usage: %s -f <interface file name>");
}
