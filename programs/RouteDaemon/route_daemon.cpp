// route_daemon.cpp - RouteDaemon's start-up, agent run and shut-down.
#include "programs/RouteDaemon/route_daemon.h"
#include "programs/RouteDaemon/agent_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/files.h"
#include "core/ltb.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/kit/kit_display.h"
#include "gui/kit/kit_msgwin.h"
#include "platform/kit/kit.h"
#include "vault/common.h"
#include "registry/all_methods.h"
#include "workflow/router/wf_agent.h"
#include "workflow/router/wf_agent_tick.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_lock.h"
#include "workflow/router/wf_worker_link.h"

namespace {

constexpr const char *kAgentArea = "Workflow Agent";
constexpr const char *kDaemonUser = "WF_DEMON";

void cleanup_at_exit()
{
    S_CleanUp();
}

void agent_tick()
{
    (void)WFR_AgentTick(); // a tick without work is no failure
    mess_show_trans_messages();
}

} // namespace

extern "C" Rc status_func(const MessLine *, int)
{
    return RC_OK;
}

extern "C" void void_func() {}

bool route_daemon_headless()
{
    const char *headless = std::getenv("VPDM_HEADLESS");
    if (headless != nullptr && *headless)
        return true;
    const char *x = std::getenv("DISPLAY");
    const char *w = std::getenv("WAYLAND_DISPLAY");
    return (x == nullptr || !*x) && (w == nullptr || !*w);
}

namespace {

// What the stages of a run share: the result so far, the display kind, the
// connection text and the router's settings.
struct Run {
    bool headless = false;
    Rc rc = RC_OK;
    std::string connection;
    bool typed = false; // asked for: saved once it connects
    WfRouterConfig router;

    bool ok() const { return rc == RC_OK; }
};

// The display (the console without one, else the window kit) and the local
// tables, each registered with the run's scope for its end. A failure of the
// local tables is reported by them; the run goes on.
void prepare(Run &run, PrlSessionScope &scope)
{
    if (run.headless) {
        uif_set_console_display();
    } else {
        GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
        scope.on_end(GUI_CloseInterface);
    }
    display_not_int = status_func;
    get_focus_int = void_func;
    if (const char *ltb = std::getenv("VPDM_LTB_PATH")) {
        std::string path = ltb;
        if (path.empty() || path.back() != '/')
            path += '/';
        settings_get()->ltb_mode = 1;
        scope.on_end([] { ltb_disconnect_at_end(); });
        (void)LTB_connect(path.c_str());
    }
}

// The connection text: the argument, else the saved one, else typed (and
// then saved once it connects). Without a display a missing one is
// reported and ends the run.
void choose_connection(Run &run, int argc, char **argv)
{
    if (argc > 1) {
        run.connection = fsql::connect_arg_take(argv[1]);
    } else {
        char *saved = nullptr;
        run.rc = get_db_connection(&saved);
        if (saved != nullptr)
            run.connection = saved;
        std::free(saved);
    }
    if (!run.connection.empty() && run.ok())
        return;
    if (run.headless) {
        // Nobody can answer a prompt: the missing connection is reported.
        if (mess_loaded() || std::getenv("VPDM_DIR") != nullptr) {
            char dir[300] = {};
            if (get_fdir(dir) == RC_OK && !mess_loaded())
                mess_init_or_codes((str_rtrimmed(dir) + "/").c_str());
        }
        ng_uif_install();
        mess_report("S-0019-API-NO_CONFIG", kAgentArea);
        mess_show_trans_messages();
        run.rc = RC_FAILED;
        return;
    }
    char *name = nullptr;
    GUI_AskDBName(&name);
    run.connection = name != nullptr ? name : "";
    std::free(name);
    run.typed = true;
    run.rc = RC_OK;
}

// Messages, display hooks, the workflow folder and the gateway's folder.
Rc set_up(bool headless)
{
    char dir[300] = {};
    Rc setup = get_fdir(dir) == RC_OK ? RC_OK : RC_FAILED;
    if (setup == RC_OK)
        setup = mess_init((str_rtrimmed(dir) + "/").c_str()) == RC_OK ? RC_OK : RC_FAILED;
    if (setup == RC_OK) {
        if (headless)
            ng_uif_install();
        else
            DCOM_Uif_SetDisplayHooks();
        display_not_int = status_func;
        get_focus_int = void_func;
        std::string folder;
        setup = S_Get_WkflDir(folder);
    }
    if (const char *inst = std::getenv("VPDM_DIR")) {
        ::setenv("GATEWAY_JAR_BASE_PATH", inst, 1);
    } else {
        mess_report("E-0203-COMM-SETENVVAR", "", 1, "VPDM_DIR");
        setup = RC_FAILED;
    }
    return setup;
}

// Connects (whatever the set-up gave; a set-up failure still stops the
// agent) and sets the session up for the daemon user.
void open_database(Run &run)
{
    const Rc setup = set_up(run.headless);
    run.rc = prl_sess_connect(kAgentArea, run.connection);
    if (run.ok() && setup != RC_OK)
        run.rc = setup;
    if (run.ok() && run.typed)
        run.rc = save_db_connection(run.connection.c_str());
    run.router.connection = run.connection; // handed on without its password
    prl_sess_wipe(run.connection);
    if (run.ok()) {
        (void)prl_sess_set_project(""); // an unknown project only warns
        run.rc = prl_sess_set_user(kDaemonUser, "");
    }
    if (settings_get()->db_connected) {
        if (run.ok())
            run.rc = trans_commit();
        else
            rollback_after_failure();
    }
    mess_show_trans_messages();
}

// The daemon user logged in with the messages buffered until the run ends
// (what is left of them shown then), and the mail service logged on.
void log_in(Run &run, PrlSessionScope &scope)
{
    // A level that cannot be made leaves the messages shown one by one; the
    // end then leaves no level it did not enter.
    const bool buffered = MESS_SetBuffering("SEWI", "") == RC_OK;
    scope.on_end([buffered] {
        mess_show_trans_messages();
        if (buffered)
            mess_leave_buffering();
    });
    prl_sess_enter(PrlDates::locale);
    std::atexit(cleanup_at_exit);
    run.rc = EWFD_MsgSvc_Logon();
}

// The host's router lock (one router per host: the service or this agent),
// then the agent's cycle until its window (or the console loop) ends.
void run_agent(Run &run)
{
    const char *wf_dir = std::getenv("VPDM_WF_DIR");
    run.router.folder = wf_dir != nullptr ? wf_dir : "";
    run.rc = WFR_TakeHostLock(run.router.folder);
    if (!run.ok())
        return;
    // Given back however the agent's run ends.
    struct HostLock {
        ~HostLock() { WFR_ReleaseHostLock(); }
    } lock;
    WFR_Configure(run.router);
    (void)METH_RegisterAllMethods();
    char rate[20] = {};
    int seconds = 10;
    if (STUP_GetValue("WKFL_SAMPL_RATE", rate, 1, static_cast<short>(sizeof rate - 1), nullptr) == RC_OK &&
        std::atoi(rate) > 0)
        seconds = std::atoi(rate);
    WkFl_SetAgentCycle(agent_tick, seconds);
    (void)WFR_AgentStart(); // a failed wake-up is reported; the ticks go on
    mess_show_trans_messages();
    if (run.headless)
        run.rc = AWFD_MAIN_AgentWindow();
    else
        run.rc = agent_window_run(
            agent_window_title("", fsql::connect_text_shown(run.router.connection), settings_get()->ltb_mode != 0),
            seconds, agent_tick);
}

} // namespace

int RouteDaemonMain(int argc, char **argv)
{
    settings_init();
    Run run;
    run.headless = route_daemon_headless();
    PrlSessionScope scope;
    scope.release_session(); // whatever the run loads, freed after the rest
    prepare(run, scope);
    choose_connection(run, argc, argv);
    if (!run.ok())
        return rc_number(run.rc);
    open_database(run);
    if (run.ok())
        log_in(run, scope);
    if (run.ok())
        run_agent(run);
    return rc_number(run.rc == RC_DB_ERROR ? RC_FAILED : run.rc); // a failure never ends as a success status
}
