// workflow/router/wf_mail.cpp - log-on, Maildir delivery and reading, SMTP
// submission through libcurl, the user notice.
#include "workflow/router/wf_mail.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/session.h"
#include "db/setup.h"
#include "workflow/router/wf_agent.h"
#include "workflow/router/wf_curl.h"
#include "workflow/wf_db.h"
#include "workflow/router/wf_router_log.h"

namespace {

constexpr const char *kMailLog = "WFD_Mail.log";

struct MailSession {
    bool logged_on = false;
    std::string profile;
    std::string maildir;
    std::string smtp;
    std::string from;
};
MailSession g_session;

bool setup_on(const char *name)
{
    char value[20] = {};
    if (STUP_GetValue(name, value, 1, static_cast<short>(sizeof value - 1), nullptr) != RC_OK)
        return false;
    const std::string v = str_rtrimmed(value);
    return v == "1" || v == "Y" || v == "y" || v == "YES" || v == "Yes";
}

std::string ini_path()
{
    if (const char *p = std::getenv("VPDM_MAIL_INI"); p != nullptr && *p)
        return p;
    const char *dir = std::getenv("VPDM_DIR");
    if (dir == nullptr || !*dir)
        return std::string();
    std::string path = dir;
    if (path.back() != '/')
        path += '/';
    return path + "vpdm_mail.ini";
}

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// section -> key -> value; section and key names ignore case.
using Ini = std::map<std::string, std::map<std::string, std::string>>;

std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool read_ini(const std::string &path, Ini &ini)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line, section;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            section = lower(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            ini[section][lower(trimmed(line.substr(0, eq)))] = trimmed(line.substr(eq + 1));
    }
    return true;
}

std::string profile_name()
{
    const char *mbox = std::getenv("VPDM_MBOX");
    return mbox != nullptr && *mbox ? mbox : "VPDM PROFILE";
}

[[nodiscard]] Rc make_maildir(const std::string &maildir, std::string &error)
{
    for (const char *sub : {"", "/tmp", "/new", "/cur"}) {
        const std::string d = maildir + sub;
        if (::mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) {
            error = d + ": " + std::strerror(errno);
            return RC_FAILED;
        }
    }
    return RC_OK;
}

[[nodiscard]] Rc maildir_deliver(const std::string &maildir, const std::string &text, std::string &error)
{
    if (make_maildir(maildir, error) != RC_OK)
        return RC_FAILED;
    std::random_device rd;
    char unique[96];
    std::snprintf(unique, sizeof unique, "%ld.%d_%08x%08x.wkfd", static_cast<long>(::time(nullptr)),
                  static_cast<int>(::getpid()), rd(), rd());
    const std::string tmp = maildir + "/tmp/" + unique;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = tmp + ": " + std::strerror(errno);
        return RC_FAILED;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(tmp.c_str(), (maildir + "/new/" + unique).c_str()) != 0) {
        error = tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return RC_FAILED;
    }
    return RC_OK;
}

struct Upload {
    std::string data;
    std::size_t at = 0;
};

size_t read_upload(char *buffer, size_t size, size_t count, void *user)
{
    auto *up = static_cast<Upload *>(user);
    const size_t n = std::min(size * count, up->data.size() - up->at);
    std::memcpy(buffer, up->data.data() + up->at, n);
    up->at += n;
    return n;
}

std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

[[nodiscard]] Rc smtp_send(const std::string &to, const std::string &subject, const std::string &body,
                           std::string &error)
{
    if (g_session.smtp.empty()) {
        error = "no SMTP server in the mail profile";
        return RC_FAILED;
    }
    const std::string from = g_session.from.empty() ? "routehost@localhost" : g_session.from;
    char date[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    Upload up;
    up.data = crlf("Date: " + std::string(date) + "\nFrom: <" + from + ">\nTo: <" + to + ">\nSubject: " + subject +
                   "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n\n" + body);
    const WfCurlCalls *lib = wf_curl();
    CURL *curl = lib != nullptr ? lib->easy_init() : nullptr;
    if (curl == nullptr) {
        error = "libcurl";
        return RC_FAILED;
    }
    curl_slist *rcpt = lib->slist_append(nullptr, ("<" + to + ">").c_str());
    lib->easy_setopt(curl, CURLOPT_URL, g_session.smtp.c_str());
    lib->easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
    lib->easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    lib->easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
    lib->easy_setopt(curl, CURLOPT_READDATA, &up);
    lib->easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    lib->easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    const CURLcode rc = lib->easy_perform(curl);
    if (rc != CURLE_OK)
        error = lib->easy_strerror(rc);
    lib->slist_free_all(rcpt);
    lib->easy_cleanup(curl);
    return rc == CURLE_OK ? RC_OK : RC_FAILED;
}

bool is_maildir_address(const std::string &address, std::string &folder)
{
    if (address.rfind("maildir:", 0) == 0) {
        folder = address.substr(8);
        return !folder.empty();
    }
    if (!address.empty() && address[0] == '/') {
        folder = address;
        return true;
    }
    return false;
}

// The subject of a mail file ("" when it has none, or is no mail).
std::string subject_of(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0)
        return std::string();
    std::istringstream in(std::string(buffer, static_cast<std::size_t>(n)));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break; // end of the headers
        if (lower(line.substr(0, 8)) == "subject:")
            return trimmed(line.substr(8));
    }
    return std::string();
}

bool wake_up_for(const std::string &subject, const std::string &host)
{
    std::string s = subject;
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return lower(s) == lower("WKFD_MSG to " + host);
}

} // namespace

bool S_IsEmailEnabled()
{
    return setup_on("EMAIL_ENABLE");
}

bool S_IsUserMailEnabled()
{
    return setup_on("MAIL_MODE");
}

void WFM_Reset()
{
    g_session = MailSession{};
}

Rc EWFD_MsgSvc_Logon()
{
    if (g_session.logged_on || (!S_IsEmailEnabled() && !S_IsUserMailEnabled()))
        return RC_OK;
    Ini ini;
    if (!read_ini(ini_path(), ini) || ini["mail"]["cmc"] != "1") {
        EWFD_WriteLog(kMailLog,
                {"EMAIL_INIT_FAIL -", "CMC_INIT", "\nFailed to initiate e-mail messaging system.",
                 "\nWorkflow transmission subsystem is halted.", "\nContact your administrator."},
                true);
        return mess_report("E-6006-COMM-EMAIL_INIT_FAIL", "CMC INIT");
    }
    const std::string profile = profile_name();
    auto section = ini.find(lower(profile));
    std::string error;
    bool ok = section != ini.end();
    if (ok) {
        g_session.maildir = section->second["maildir"];
        g_session.smtp = section->second["smtp"];
        g_session.from = section->second["from"];
        ok = !g_session.maildir.empty() || !g_session.smtp.empty();
        if (ok && !g_session.maildir.empty())
            ok = make_maildir(g_session.maildir, error) == RC_OK;
    }
    if (!ok) {
        g_session = MailSession{};
        EWFD_WriteLog(kMailLog,
                {"EMAIL_LOGON_FAIL - CMC LOGON", "\nFailed logon into e-mail messaging system using ", profile,
                 "\nWorkflow transmission subsystem is halted.", "\nContact your administrator."},
                true);
        return mess_report("E-6007-COMM-EMAIL_LOGON_FAIL", "CMC LOGON", 1, profile.c_str());
    }
    g_session.profile = profile;
    g_session.logged_on = true;
    return RC_OK;
}

Rc EWFD_MsgSvc_Logoff()
{
    if (S_IsEmailEnabled() || S_IsUserMailEnabled())
        g_session = MailSession{};
    return RC_OK;
}

Rc WFM_Deliver(const std::string &address, const std::string &subject, const std::string &body, std::string &error)
{
    std::string folder;
    if (is_maildir_address(address, folder))
        return maildir_deliver(folder, "To: " + address + "\nSubject: " + subject + "\n\n" + body, error);
    if (EWFD_MsgSvc_Logon() != RC_OK) {
        error = "no mail session";
        return RC_FAILED;
    }
    return smtp_send(address, subject, body, error);
}

Rc EWFD_MsgSvc_Read(short *work, const char *host)
{
    *work = 1;
    if (!S_IsEmailEnabled())
        return RC_OK;
    *work = 0;
    Rc rc = EWFD_MsgSvc_Logon();
    if (rc != RC_OK)
        return rc;
    if (g_session.maildir.empty())
        return mess_report("E-6007-COMM-EMAIL_LOGON_FAIL", "CMC LIST", 1, g_session.profile.c_str());
    const std::string key = host != nullptr ? wf::trim(host) : wf::trim(GetCurrentHost());
    for (const char *sub : {"/new", "/cur"}) {
        const std::string dir = g_session.maildir + sub;
        DIR *d = ::opendir(dir.c_str());
        if (d == nullptr)
            return mess_report("E-3056-COMM-ERR_RETURNED", "CMC LIST", 2, dir.c_str(), std::strerror(errno));
        std::vector<std::string> names;
        while (dirent *e = ::readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        ::closedir(d);
        for (const std::string &name : names) {
            // cur/: only mails not yet seen (no "S" among the flags after ":2,").
            const auto info = name.find(":2,");
            if (std::strcmp(sub, "/cur") == 0 && info != std::string::npos &&
                name.find('S', info + 3) != std::string::npos)
                continue;
            const std::string path = dir + "/" + name;
            if (!wake_up_for(subject_of(path), key))
                continue; // another host's mail, or none of ours
            if (::unlink(path.c_str()) == 0)
                *work = 1;
        }
    }
    return RC_OK;
}

std::string WFM_NoticeText(const char *user, const char *project, const char *eo, const char *route, const char *step,
                           const char *activity)
{
    return "User:\t\t" + wf::trim(user) + "\nProject:\t\t" + wf::trim(project) + "\nEO ID:\t\t" + wf::trim(eo) +
        "\nFlowchart ID:\t" + wf::trim(route) + "\nStep Name:\t" + wf::trim(step) + "\n\nActivity Description:\n" +
        wf::trim(activity);
}

Rc EWFD_MsgUser_Notice(const char *user, const std::string &subject, const std::string &body)
{
    if (!S_IsUserMailEnabled())
        return RC_OK;
    Rc rc = EWFD_MsgSvc_Logon();
    if (rc != RC_OK)
        return rc;
    MDscOwner row;
    rc = wf::read_first("USERS", {{"USER_NAME", wf::trim(user)}}, row);
    if (rc != RC_OK)
        return rc;
    const std::string address = wf::value_text(row.get(), "E_MAIL");
    if (address.empty())
        return RC_OK;
    std::string error;
    rc = WFM_Deliver(address, subject, body, error);
    if (rc != RC_OK)
        return mess_report("E-6012-COMM-EMAIL_USER_SEND_FAIL", "CMC SEND", 2, wf::trim(user).c_str(), error.c_str());
    return RC_OK;
}

Rc EWFD_MsgUser_Send(const char *user, const char *project, const char *eo, const char *route, const char *step,
                     const char *activity)
{
    return EWFD_MsgUser_Notice(user, "Please see a new step in your To Do List",
                               WFM_NoticeText(user, project, eo, route, step, activity));
}
