// route_host.cpp - RouteHost's start-up, the router's loop and shut-down.
//
// One thread does everything. SIGTERM, SIGINT, SIGUSR1 and SIGUSR2 are
// blocked and taken with sigtimedwait at the router's safe points: between
// packets (all committed) and in the sleep between cycles, which a stop
// therefore ends at once. A pause holds the router at such a point until
// SIGUSR2 (or a stop).
#include "programs/RouteHost/route_host.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/files.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "db/setup.h"
#include "programs/worker_common/worker_session.h"
#include "registry/all_methods.h"
#include "workflow/router/wf_agent.h"
#include "workflow/router/wf_router.h"
#include "workflow/router/wf_router_lock.h"
#include "workflow/router/wf_router_log.h"
#include "workflow/router/wf_worker_link.h"

namespace {

constexpr const char *kIdent = "RouteDaemon";

bool g_stop = false;
bool g_paused = false;

sigset_t control_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2})
        sigaddset(&set, s);
    return set;
}

void take_signal(int sig)
{
    if (sig == SIGTERM || sig == SIGINT)
        g_stop = true;
    else if (sig == SIGUSR1)
        g_paused = true;
    else if (sig == SIGUSR2)
        g_paused = false;
}

// Waits up to seconds for a control signal (0: only takes those pending);
// then holds while paused. True when the router is to stop.
bool safe_point(int seconds)
{
    const sigset_t set = control_signals();
    timespec wait{seconds, 0};
    for (;;) {
        const int sig = sigtimedwait(&set, nullptr, &wait);
        if (sig > 0) {
            take_signal(sig);
            wait = timespec{0, 0}; // take the others already pending
            continue;
        }
        if (errno == EINTR)
            continue;
        break;
    }
    while (g_paused && !g_stop) {
        int sig = 0;
        if (sigwait(&set, &sig) == 0)
            take_signal(sig);
    }
    return g_stop;
}

// "READY=1" and the like to systemd, when it started us with a notify socket.
void notify(const char *state)
{
    const char *path = std::getenv("NOTIFY_SOCKET");
    if (path == nullptr || !*path)
        return;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path);
    if (addr.sun_path[0] == '@')
        addr.sun_path[0] = '\0';
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + std::strlen(path));
    (void)::sendto(fd, state, std::strlen(state), MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&addr), len);
    ::close(fd);
}


int sampling_rate()
{
    char value[20] = {};
    if (STUP_GetValue("WKFL_SAMPL_RATE", value, 1, static_cast<short>(sizeof value - 1), nullptr) != RC_OK)
        return 10;
    const int seconds = std::atoi(str_rtrimmed(value).c_str());
    return seconds > 0 ? seconds : 10;
}

void load_messages()
{
    char dir[300] = {};
    if (get_fdir(dir) == RC_OK) {
        std::string folder = str_rtrimmed(dir);
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        mess_init_or_codes(folder.c_str()); // without catalogues the codes still show
    }
}

// The command line: "--foreground" and the connection text (the last other
// word).
struct HostArgs {
    bool foreground = false;
    std::string connection;
};

HostArgs read_args(int argc, char **argv)
{
    HostArgs args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--foreground") == 0)
            args.foreground = true;
        else
            args.connection = fsql::connect_arg_take(argv[i]);
    }
    return args;
}

// The service runs under systemd, or in the foreground when asked; started
// any other way it says so and ends.
bool started_as_service(const HostArgs &args)
{
    const bool by_systemd = std::getenv("NOTIFY_SOCKET") != nullptr || std::getenv("INVOCATION_ID") != nullptr;
    if (args.foreground || by_systemd)
        return true;
    AWFD_ReportServiceError("StartServiceCtrlDispatcher failed.");
    std::fprintf(stderr, "StartServiceCtrlDispatcher failed.\n");
    return false;
}

// The console display, the message catalogues and the service's own hooks.
void prepare()
{
    uif_set_console_display();
    load_messages();
    ng_uif_install();
    settings_get()->notifications_on = 0; // no progress notices of every row written into the log
}

// The workflow folder (every file of the service lies there) and the
// connection text: the argument, else the saved one. 1, or 3 reported.
Rc find_folder_and_connection(std::string &folder, std::string &connection)
{
    Rc rc = S_Get_WkflDir(folder);
    if (rc == RC_OK)
        rc = WFR_CheckFolder(folder);
    if (rc == RC_OK && connection.empty()) {
        char *saved = nullptr;
        if (get_db_connection(&saved) == RC_OK && saved != nullptr)
            connection = saved;
        std::free(saved);
        if (connection.empty())
            rc = RC_FAILED;
    }
    if (rc != RC_OK) {
        mess_report("E-9160-WF-CONNECTION-FAILED", "RouteHost");
        mess_show_trans_messages();
        AWFD_ReportServiceError("S-Connection to DataBase has failed. Check whether veskpdm.cfg file exists!");
    }
    return rc;
}

// The host's router lock, given back when the run ends. 1, or 3 reported.
Rc take_host_lock(const std::string &folder, PrlSessionScope &scope)
{
    if (WFR_TakeHostLock(folder) != RC_OK) {
        mess_show_trans_messages();
        AWFD_ReportServiceError("another router of this host runs");
        return RC_FAILED;
    }
    scope.on_end(WFR_ReleaseHostLock);
    return RC_OK;
}

// Connects, logs the daemon user in and the mail service on. 1, or 3
// reported.
Rc open_session(const std::string &connection)
{
    if (const char *inst = std::getenv("VPDM_DIR"))
        ::setenv("GATEWAY_JAR_BASE_PATH", inst, 1);
    else
        mess_report("E-0203-COMM-SETENVVAR", "", 1, "VPDM_DIR");
    Rc rc = rc_from_number(PRL_Connect(connection.c_str()));
    if (rc != RC_OK)
        mess_report("S-0016-COMM-CAN_NOT_CONNECT", "Workflow Agent", 1, fsql::connect_text_shown(connection).c_str());
    if (rc == RC_OK) {
        ng_uif_install(); // the session's connect set its own hooks
        rc = rc_from_number(PRL_LoginDaemon(nullptr));
    }
    if (rc == RC_OK)
        rc = trans_commit();
    else
        rollback_after_failure();
    if (rc == RC_OK) {
        STUP_Free();
        rc = EWFD_MsgSvc_Logon();
    }
    mess_show_trans_messages();
    if (rc != RC_OK)
        AWFD_ReportServiceError("the workflow router cannot start; see routedaemon.log");
    return rc;
}

// The router's settings (the connection text wiped once handed on), its
// methods and its safe point. The sampling interval in seconds.
int configure(std::string &connection, const std::string &folder)
{
    WfRouterConfig config;
    config.connection = connection;
    config.folder = folder;
    if (const char *p = std::getenv("VPDM_SVCWRAP"))
        config.svcwrap = p;
    if (const char *p = std::getenv("VPDM_ROUTEWORKER"))
        config.routeworker = p;
    WFR_Configure(config);
    for (char &c : connection)
        c = 0;
    register_all_methods(); // the closing methods and the tools the router runs itself
    const int interval = sampling_rate();
    (void)trans_commit(); // the setup read holds no snapshot through the sleep
    WFR_SetSafePoint([] { return safe_point(0); });
    return interval;
}

// What a stop cut short first (closes and packets nobody works on), then
// the router's cycles until a stop.
void serve(int interval)
{
    WFR_ReclosePendingEos();
    S_FixFrozenEos();
    mess_show_trans_messages();
    notify("READY=1");
    syslog(LOG_INFO, "started");
    while (!safe_point(0)) {
        AWFD_MAIN_Listen();
        mess_show_trans_messages();
        if (safe_point(interval))
            break;
    }
    notify("STOPPING=1");
    syslog(LOG_INFO, "stopped");
}

} // namespace

void AWFD_ReportServiceError(const char *text)
{
    syslog(LOG_ERR, "Route Daemon Service error: %d %s", errno, text);
}

int RouteHostMain(int argc, char **argv)
{
    // Control signals wait for the safe points from the very start.
    sigset_t set = control_signals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
    openlog(kIdent, LOG_PID, LOG_DAEMON);
    HostArgs args = read_args(argc, argv);
    if (!started_as_service(args))
        return 1;
    prepare();
    PrlSessionScope scope;
    scope.on_end(PRL_Disconnect); // the session, whether or not it opened
    std::string folder;
    if (find_folder_and_connection(folder, args.connection) != RC_OK)
        return 3;
    if (take_host_lock(folder, scope) != RC_OK)
        return 3;
    if (open_session(args.connection) != RC_OK)
        return 3;
    serve(configure(args.connection, folder));
    return 0;
}
