// programs/vdserver/main.cpp - the vault server daemon.
//
//   vdserver [-c SETTINGS] [--ready-file PATH]
//
// Runs in the foreground (under systemd as Type=notify, or from a shell).
// SIGTERM and SIGINT stop it cleanly (running requests get StopWait seconds),
// SIGUSR1 pauses accepting, SIGUSR2 continues. Events go to syslog. The
// ready file, when asked for, receives the TCP port listened on (useful with
// Port=0) once the server accepts connections.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <syslog.h>
#include <unistd.h>

#include "vaultsvc/vs_server.h"

#ifdef VDSERVER_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace {

void notify(const char *state)
{
#ifdef VDSERVER_SYSTEMD
    sd_notify(0, state);
#else
    (void)state;
#endif
}

int usage()
{
    std::fprintf(stderr, "usage: vdserver [-c SETTINGS] [--ready-file PATH]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string settings_path = vs_default_settings_path(), ready_file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "-c" || a == "--config") && i + 1 < argc)
            settings_path = argv[++i];
        else if (a == "--ready-file" && i + 1 < argc)
            ready_file = argv[++i];
        else
            return usage();
    }

    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2})
        sigaddset(&signals, sig);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // every thread inherits the mask
    std::signal(SIGPIPE, SIG_IGN);

    // Events go to syslog; outside systemd's journal (which takes stderr
    // already) they are shown on stderr as well.
    openlog("vdserver", LOG_PID | (std::getenv("JOURNAL_STREAM") ? 0 : LOG_PERROR), LOG_DAEMON);
    VsSettings settings;
    std::string error;
    if (VS_ReadSettings(settings_path, &settings, &error) != 0) {
        syslog(LOG_ERR, "VS Service error: %s", error.c_str());
        std::fprintf(stderr, "vdserver: %s\n", error.c_str());
        return 1;
    }
    for (const std::string &n : settings.notices) {
        syslog(LOG_NOTICE, "%s", n.c_str());
        std::fprintf(stderr, "vdserver: %s\n", n.c_str());
    }
    for (const std::string &w : settings.warnings) {
        syslog(LOG_WARNING, "%s", w.c_str());
        std::fprintf(stderr, "vdserver: warning: %s\n", w.c_str());
    }

    VsServer server(settings);
    if (server.start(&error) != 0) {
        syslog(LOG_ERR, "VS Service error: %s", error.c_str());
        std::fprintf(stderr, "vdserver: %s\n", error.c_str());
        return 1;
    }
    if (!ready_file.empty()) {
        std::string temp = ready_file + ".tmp";
        if (FILE *f = std::fopen(temp.c_str(), "w")) {
            std::fprintf(f, "%d\n", server.bound_port());
            std::fclose(f);
            std::rename(temp.c_str(), ready_file.c_str());
        }
    }
    syslog(LOG_INFO, "VeskZUV Vault SERVER: started, protocol %d", settings.protocol);
    std::printf("VeskZUV Vault SERVER: listening (protocol %d, port %d)\n", settings.protocol, server.bound_port());
    std::fflush(stdout);
    notify("READY=1");

    for (;;) {
        int sig = 0;
        if (sigwait(&signals, &sig) != 0)
            continue;
        if (sig == SIGUSR1) {
            server.pause();
            syslog(LOG_INFO, "VeskZUV Vault SERVER: paused");
        } else if (sig == SIGUSR2) {
            server.resume();
            syslog(LOG_INFO, "VeskZUV Vault SERVER: continued");
        } else if (sig != SIGHUP) {
            break;
        }
    }
    notify("STOPPING=1");
    server.stop();
    syslog(LOG_INFO, "VeskZUV Vault SERVER: stopped");
    return 0;
}
