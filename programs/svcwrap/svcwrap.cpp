// svcwrap.cpp - the step wrapper's run: command, session, record, commit.
#include "programs/svcwrap/svcwrap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/files.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "programs/worker_common/worker_cmd.h"
#include "programs/worker_common/worker_session.h"
#include "workflow/eo/eo_history.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_router_workers.h"
#include "workflow/router/wf_worker_link.h"

namespace {

constexpr const char *kArea = "svcwrap";

// An id must fit its column: a longer one would be cut and name another row.
[[nodiscard]] Rc check_id(const char *cls, const char *column, const char *value)
{
    short type = 0, width = 0;
    const std::string v = wf::trim(value);
    if (v.empty() ||
        (get_db_attribute_type(cls, column, &type, &width) == RC_OK && width > 0 &&
         v.size() > static_cast<std::size_t>(width)))
        return mess_report("E-2133-WKFL-BAD_STEP_ARG", kArea, 2, column, v.c_str());
    return RC_OK;
}

} // namespace

Rc svcwrap_record(const char *eo, const char *route, const char *instr, const char *thread, Rc code,
                  const std::string &failure)
{
    Rc rc = RC_OK;
    rc = check_id("EO_RT_CUR_STP", "EO_ID", eo);
    if (rc == RC_OK)
        rc = check_id("EO_RT_CUR_STP", "ROUTE_ID", route);
    if (rc == RC_OK)
        rc = check_id("EO_RT_CUR_STP", "THREAD_ID", thread);
    if (rc == RC_OK)
        rc = check_id("EO_ROUTE_LINE", "INSTR_ID", instr);
    if (rc != RC_OK)
        return rc;
    const wf::Fields key = {{"EO_ID", wf::trim(eo)},
                            {"ROUTE_ID", wf::trim(route)},
                            {"THREAD_ID", wf::trim(thread)},
                            {"PSTATE", static_cast<int32_t>(1)}};
    MDscOwner packet;
    rc = wf::read_first("EO_RT_CUR_STP", key, packet);
    if (rc == RC_NOT_FOUND) {
        mess_report("Packet terminated", "");
        return RC_NOT_FOUND; // exit status SVCWRAP_TERMINATED
    }
    // The key names the packet by its identifier (EO, route, thread): the
    // row just read is the one to release, not read a second time.
    if (rc == RC_OK)
        rc = wf::update_read("EO_RT_CUR_STP", key, packet.get(), {{"PSTATE", static_cast<int32_t>(0)}});
    if (rc == RC_OK)
        rc = AWFD_MAIN_UpdateEoRouteLine_WithRecentReturnCode(code, eo, route, instr);
    if (rc == RC_NOT_FOUND) // the line is gone: the packet must not go free without its code
        rc = RC_FAILED;
    if (rc == RC_OK && code != RC_OK) {
        // The order's history says why the step went to exception handling.
        MDscOwner line;
        rc = wf::read_first("EO_ROUTE_LINE", {{"EO_ID", wf::trim(eo)}, {"ROUTE_ID", wf::trim(route)},
                                              {"INSTR_ID", wf::trim(instr)}}, line);
        if (rc == RC_OK)
            rc = DCOM_WRKF_AddComment(eo, route, wf::value_text(line.get(), "STEP_ID").c_str(),
                                      WF_HISTORY_STEP_FAILED, "System command", failure);
    }
    return rc;
}

int svcwrap_main(int argc, char **argv)
{
    uif_set_console_display();
    char dir[300] = {};
    if (get_fdir(dir) == RC_OK) {
        std::string folder = str_rtrimmed(dir);
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        (void)mess_init(folder.c_str());
    }
    if (argc < 7) {
        std::printf("Usage - '%s <WF database connection string> <eo> <route> <instr> <tread> <command line>'\n",
                    argc > 0 ? argv[0] : "svcwrap");
        return SVCWRAP_USAGE;
    }
    // The password (if any) leaves the process list before anything runs.
    std::string connection = fsql::connect_arg_take(argv[1]);
    // Marked as begun before the command runs; unmarked, it must not run.
    if (WFR_MarkWorkerStarted() != RC_OK) {
        mess_show_trans_messages();
        return rc_number(RC_FAILED);
    }

    std::string ending;
    const Rc code = worker_run_and_wait(argv[6], kArea, &ending);
    const std::string failure = code == RC_OK ? std::string() : "The command " + ending + ": " + argv[6];

    Rc rc = rc_from_number(PRL_Connect(connection.c_str()));
    for (char &c : connection)
        c = 0;
    if (rc == RC_OK) {
        uif_set_console_display();
        worker_read_start_metadata({}, {"EO_RT_CUR_STP", "EO_ROUTE_LINE"});
        rc = rc_from_number(PRL_LoginDaemon(nullptr));
    }
    if (rc == RC_OK) {
        rc = svcwrap_record(argv[2], argv[3], argv[4], argv[5], code, failure);
        // Both updates or neither: a half release stays for the frozen-packet repair.
        if (rc == RC_OK)
            rc = trans_commit();
        else
            rollback_after_failure();
        (void)EWFD_MsgSvc_Send(nullptr);
    }
    mess_show_trans_messages(); // what a failure left in the transfer file
    PRL_Disconnect();
    return rc_number(rc == RC_DB_ERROR ? RC_FAILED : rc); // a failure never ends as a success status
}
