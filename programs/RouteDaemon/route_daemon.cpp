// route_daemon.cpp - RouteDaemon's start-up, agent run and shut-down.
#include "programs/RouteDaemon/route_daemon.h"
#include "programs/RouteDaemon/agent_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/ltb.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frm_cache.h"
#include "gui/kit/kit_display.h"
#include "gui/kit/kit_msgwin.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/udtp.h"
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
    (void)MESS_DisplayTransMessages();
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

int RouteDaemonMain(int argc, char **argv)
{
    const bool headless = route_daemon_headless();
    Rc rc = RC_OK;
    settings_init();
    if (headless) {
        uif_set_console_display();
    } else {
        GUI_OpenInterface("Zez_OVI", "zezOVI.dat");
    }
    display_not_int = status_func;
    get_focus_int = void_func;

    // Local tables.
    ProcSettings *s = settings_get();
    if (const char *ltb = std::getenv("VPDM_LTB_PATH")) {
        std::string path = ltb;
        if (path.empty() || path.back() != '/')
            path += '/';
        s->ltb_mode = 1;
        rc = LTB_connect(path.c_str());
    }

    // The connection text.
    std::string connection;
    bool typed = false;
    if (argc > 1) {
        connection = fsql::connect_arg_take(argv[1]);
        rc = RC_OK;
    } else {
        char *saved = nullptr;
        rc = get_db_connection(&saved);
        if (saved != nullptr)
            connection = saved;
        std::free(saved);
    }
    if (connection.empty() || rc != RC_OK) {
        if (headless) {
            // Nobody can answer a prompt: the missing connection is reported.
            if (mess_loaded() || std::getenv("VPDM_DIR") != nullptr) {
                char dir[300] = {};
                if (get_fdir(dir) == RC_OK && !mess_loaded())
                    (void)mess_init((str_rtrimmed(dir) + "/").c_str());
            }
            ng_uif_install();
            mess_report("S-0019-API-NO_CONFIG", kAgentArea);
            (void)MESS_DisplayTransMessages();
            return rc_number(RC_FAILED);
        }
        char *name = nullptr;
        GUI_AskDBName(&name);
        connection = name != nullptr ? name : "";
        std::free(name);
        typed = true;
        rc = RC_OK;
    }

    // Messages, display hooks, the workflow folder.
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

    // The connection runs whatever came before; a start-up failure still
    // stops the agent.
    rc = trans_connect(connection.c_str());
    if (rc != RC_OK) {
        rc = RC_FAILED;
        mess_report("S-0016-COMM-CAN_NOT_CONNECT", kAgentArea, 1, fsql::connect_text_shown(connection).c_str());
    } else if (setup != RC_OK) {
        rc = setup;
    }
    if (rc == RC_OK && typed)
        rc = save_db_connection(connection.c_str());
    WfRouterConfig router;
    router.connection = connection; // handed on without its password
    prl_sess_wipe(connection);
    if (rc == RC_OK) {
        if (SetCurrentProject("") != RC_OK)
            mess_report("W-0126-API-UNKNOWN-PROJECT", PRL_SESSION_AREA, 1, "");
        rc = SetCurrentUser(kDaemonUser, "");
        if (rc != RC_OK)
            mess_report("W-0125-API-INVALID-USER", PRL_SESSION_AREA, 2, "", kDaemonUser);
    }
    if (s->db_connected) {
        if (rc == RC_OK)
            rc = trans_commit();
        else
            (void)trans_rollback();
    }
    (void)MESS_DisplayTransMessages();

    if (rc == RC_OK) {
        (void)MESS_SetBuffering("SEWI", "");
        STUP_Free();
        (void)init_date_mask();
        prl_sess_set_logged_in(1);
        (void)ECOM_GenCheckDBver();
        std::atexit(cleanup_at_exit);
        rc = EWFD_MsgSvc_Logon();
        if (rc == RC_OK) {
            const char *wf_dir = std::getenv("VPDM_WF_DIR");
            router.folder = wf_dir != nullptr ? wf_dir : "";
            rc = WFR_TakeHostLock(router.folder); // one router per host: the service or this agent
        }
        if (rc == RC_OK) {
            WFR_Configure(router);
            (void)METH_RegisterAllMethods();
            char rate[20] = {};
            int seconds = 10;
            if (STUP_GetValue("WKFL_SAMPL_RATE", rate, 1, static_cast<short>(sizeof rate - 1), nullptr) == RC_OK &&
                std::atoi(rate) > 0)
                seconds = std::atoi(rate);
            WkFl_SetAgentCycle(agent_tick, seconds);
            (void)WFR_AgentStart(); // a failed wake-up is reported; the ticks go on
            (void)MESS_DisplayTransMessages();
            if (headless)
                rc = AWFD_MAIN_AgentWindow();
            else
                rc = agent_window_run(
                    agent_window_title("", fsql::connect_text_shown(router.connection), s->ltb_mode != 0), seconds,
                    agent_tick);
        }
        (void)MESS_DisplayTransMessages();
        (void)MESS_ExitBuffering();
    }

    if (s->ltb_mode)
        (void)LTB_disconnect();
    if (!headless)
        GUI_CloseInterface();
    FSQL_FreeResources();
    FLST_FreeBufferIO();
    STUP_Free();
    DFLT_Free();
    UDTP_FreeAll();
    (void)FRM_RSRC_FreeAll();
    RsrcDeleteAll();
    free_buffers();
    if (s->db_connected)
        (void)trans_disconnect();
    return rc_number(rc == RC_DB_ERROR ? RC_FAILED : rc); // a failure never ends as a success status
}
