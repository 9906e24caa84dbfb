// route_worker.h - the route worker: carries out one tool step of an
// engineering order's route in a process of its own.
//
// RouteWorker -f <workflow interface file, every blank written as "?">
//
// The router has written the interface file (0600, the service's own), set
// the step's packet to PSTATE 1 and started the worker without waiting. The
// worker reads and removes the file, connects, logs in as WF_DEMON, sets
// VPDM_DIR to the workflow folder (for itself and every program its tool
// starts), installs the step as the current step, runs the tool's script
// method, waits for the ERP gateway's verdict after the two ERP transfer
// tools, and then records the outcome whatever it was: RETURN_CODE of the
// step's route line, the step's history (response 1 done, 2 failed) and the
// packet back to PSTATE 0, committed together. Last the wake-up mail to its
// own host.
//
// A failure before the tool runs (usage, the file, connection, log-in,
// workflow folder, step ids) records nothing: the packet keeps PSTATE 1.
#pragma once

#include "core/result.h"

#include <string>

// The blocks of the workflow interface file as read.
struct WorkerInput {
    std::string connection; // "^*^CNCT_DATA" line 1
    std::string project;    // line 2
    bool have_connection = false;
    std::string eo, route, step, instr, thread; // "^*^WF_STEP_ID", in this order
    bool have_step = false;
    std::string tool;    // "^*^WF_TOOL" line 1
    std::string options; // the option lines joined with nothing between them
};

// Reads the blocks of an open interface file. 1; 3 when a block was cut
// short (S-0249-COMM-PROGRAM_ERROR for each line that could not be read) or
// the stream failed (S-0306-SYS_ERR_MSG).
[[nodiscard]] Rc worker_read_interface(FILE *in, const std::string &program, const std::string &path,
                                       WorkerInput &input);

// The verdict wait's bound in seconds: VPDM_VERDICT_WAIT, else 3600.
int worker_verdict_bound();

// The whole run on the split words; the result is the exit status.
int WorkerMain(int argc, char **argv);
