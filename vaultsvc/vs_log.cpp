// vaultsvc/vs_log.cpp - the vault server's debug log, start banner and the
// log of failed system calls.
//
// Both live in the server's work folder: "VPDM_WRK_DIR", else the service's
// state folder ("STATE_DIRECTORY", set by systemd); without either the debug
// log goes to the current folder and no banner is written.
// They are opened without following a symlink and created with mode 0640.
// Each debug line is written with one write() to a file opened for
// appending, so lines of two workers never mix within a line.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <syslog.h>
#include <unistd.h>

#include "vaultsvc/vs_server.h"

namespace {

bool debug_on()
{
    const char *v = std::getenv("VPDM_VS_DEBUG");
    return v && (std::strcmp(v, "Y") == 0 || std::strcmp(v, "y") == 0);
}

void append_line(const std::string &line)
{
    std::string path = vs_work_dir() + "VPDM_VS.LOG";
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0)
        return;
    (void)!write(fd, line.data(), line.size());
    close(fd);
}

} // namespace

std::string vs_work_dir()
{
    const char *dir = std::getenv("VPDM_WRK_DIR");
    if (!dir || !*dir)
        dir = std::getenv("STATE_DIRECTORY");
    if (!dir || !*dir)
        return "";
    std::string d = dir;
    std::size_t colon = d.find(':'); // STATE_DIRECTORY may list several
    if (colon != std::string::npos)
        d.resize(colon);
    if (d.back() != '/')
        d += '/';
    return d;
}

void VS_LogOperation(int op, const char *source, const char *target)
{
    if (!debug_on())
        return;
    std::string line = vp_op_name(op) + " " + (source ? source : "");
    if (target && *target && (!source || std::strcmp(source, target) != 0))
        line += std::string(" ") + target;
    append_line(line + "\n");
}

void VS_LogStatus(int status)
{
    if (!debug_on())
        return;
    append_line(std::string("Returned ") + vp_status_text(status) + "\n");
}

void VS_ReportError(const char *call, const std::string &path, int error)
{
    char buf[256];
    const char *text = strerror_r(error, buf, sizeof buf); // the GNU form: thread-safe
    syslog(LOG_ERR, "VeskZUV Vault SERVER: %s %s: %s", call, path.c_str(), text);
    if (debug_on())
        append_line(std::string("Failed ") + call + " " + path + ": " + text + "\n");
}

void vs_write_banner(int protocol)
{
    // Without a work folder there is no banner (never one in a shared folder).
    if (vs_work_dir().empty())
        return;
    std::string path = vs_work_dir() + "VSserver.log";
    if (path.size() > 243)
        return;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (fd < 0)
        return;
    std::string text = std::string("                     VESKPDM Vault Server\n\t\t             Version:  ") +
        VP_VERSION + "." + VP_VERSION + "\n\t\t             Protocol: " + std::to_string(protocol) + "\n";
    (void)!write(fd, text.data(), text.size());
    close(fd);
}
