// cadbridge/cad_session.cpp - the integration session: the API library's one
// connection and log-in per process, opened from the interface file
// (CAD_OpenIntegration, login_to_db) or from the add-in's credentials
// (CAD_Connect, connect_to_database), and the calls add-ins make around it.
//
// States: closed -> open by CAD_OpenIntegration, CAD_Connect or
// connect_to_database (login_to_db after a connection another call made);
// open -> closed by CAD_CloseIntegration, CAD_Disconnect, or a failed log-in
// or CAD-system check, which always disconnects.
//
// The current user and project are read back from the API session after a
// successful log-in and change at no other time while a session is open:
// a refused second connection or a failed log-in leaves them as they were.
// Passwords given or read are decoded under the user's name (the stored
// form of USERS.PASSWORD), wiped after the log-in and never logged.
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_intrf.h"
#include "cadbridge/cad_lookup.h"
#include "cadbridge/cad_save.h"
#include "cadbridge/cad_structrep.h"

namespace cad {

namespace {

// The current user and project of the API session become the bridge's.
void take_session_identity()
{
    char buf[300];
    int32_t needed = 0;
    State &s = state();
    if (PRL_GetCurrentUser(buf, sizeof buf, &needed) == 1)
        s.user = buf;
    if (PRL_GetCurrentProject(buf, sizeof buf, &needed) == 1)
        s.project = buf;
}

// The stored password form decoded under the user's name; false (nothing
// kept) when the API library refuses it.
bool decode_stored(const std::string &user, const std::string &stored, std::string &plain)
{
    char buf[256] = {};
    int32_t needed = 0;
    const bool ok = PRL_PswdDecodeUser(user.c_str(), stored.c_str(), buf, sizeof buf, &needed) == 1;
    if (ok)
        plain = buf;
    std::memset(buf, 0, sizeof buf);
    return ok;
}

} // namespace

} // namespace cad

using cad::debug;

CADBRIDGE_EXPORT void CAD_Disconnect(void)
{
    const cad::Scope scope("CAD_Disconnect");
    cad::forget_default_area();
    cad::forget_eo_work_area();
    cad::release_parse_memory();
    if (PRL_IsConnected(0) == 1) {
        cad::state().bridge_connection = false;
        PRL_Disconnect();
    } else {
        debug("CAD_Disconnect: no connection is open\n");
    }
}

CADBRIDGE_EXPORT void disconnect_from_db(void) { CAD_Disconnect(); }
CADBRIDGE_EXPORT void CAD_CloseIntegration(void) { CAD_Disconnect(); }

CADBRIDGE_EXPORT Status CAD_OpenIntegration(const char *vendor, const char *application)
{
    const cad::Scope scope("CAD_OpenIntegration");
    debug("CAD_OpenIntegration Input: vendor=%s\n", cad::cstr(vendor));
    if (PRL_IsConnected(0) != 1 && PRL_ConnectDefault(application) != 1)
        return scope.exit(0);
    if (PRL_IsLoggedIn(0) != 1) {
        cad::Credentials c;
        std::string path, plain;
        const bool ok = cad::interface_file_name(vendor, path) && cad::read_session_credentials(path, c) &&
                        c.has_user && !c.user.empty() && c.has_password && c.has_project &&
                        cad::decode_stored(c.user, c.password, plain) &&
                        PRL_Login(c.user.c_str(), plain.c_str(), c.project.c_str()) == 1;
        cad::wipe(plain);
        if (!ok) {
            CAD_CloseIntegration();
            return scope.exit(0);
        }
        cad::take_session_identity();
    }
    PRL_MsgSetNotifyFlag(0);
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status connect_to_database(const char *user, const char *password, const char *project,
                                            short scrambled, const char *application)
{
    const cad::Scope scope("connect_to_database");
    cad::State &s = cad::state();
    if (s.bridge_connection)
        return scope.exit(8);
    const int connected = PRL_ConnectDefault(application);
    if (connected != 1)
        return scope.exit(connected);
    s.bridge_connection = true;
    std::string plain;
    bool ok = true;
    if (scrambled != 0)
        ok = cad::decode_stored(cad::cstr(user), cad::cstr(password), plain);
    else
        plain = cad::cstr(password);
    ok = ok && PRL_Login(user, plain.c_str(), project) == 1;
    cad::wipe(plain);
    if (!ok) {
        CAD_MsgDisplay();
        CAD_Disconnect();
        return scope.exit(3);
    }
    cad::take_session_identity();
    PRL_MsgSetNotifyFlag(0);
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status CAD_GetFormatAndValueId(const char *vendor, char *format, char *value_id)
{
    const cad::Scope scope("CAD_GetFormatAndValueId");
    if (format == nullptr || value_id == nullptr)
        return scope.exit(3);
    *value_id = '\0';
    if (CAD_GetEnvFromInitFile(vendor, "CAD_FORMAT_NAME", format) != 1) {
        cad::warn("Error ! CAD_FORMAT_NAME name is not defined in init file for CAD vendor (" +
                  std::string(cad::cstr(vendor)) + "). Please contact DBA.\n");
        return scope.exit(3);
    }
    short needed = 0;
    if (PRL_GetUDtypeID("DATASET", "FORMAT", format, cad::kField, &needed, value_id) != 1) {
        *value_id = '\0';
        cad::warn("Error ! Dset format (" + std::string(format) +
                  ") is not defined in the VeskZUV database.\nPlease contact DBA.\n");
        return scope.exit(3);
    }
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status CAD_Connect(const char *user, const char *password, const char *project, const char *vendor,
                                    int32_t session_on, short scrambled, const char *application)
{
    const cad::Scope scope("CAD_Connect");
    cad::State &s = cad::state();
    const bool with_vendor = vendor != nullptr && *vendor != '\0';
    if (with_vendor) {
        std::string work;
        if (!cad::env_folder("VPDM_WRK_DIR", work))
            return scope.exit(3);
        char log[256];
        if (CAD_ConcatPathParts(log, work.empty() ? "." : work.c_str(), "VPDMCAD.log", sizeof log) != nullptr)
            s.debug_path = log;
        char value[cad::kField];
        s.debug = CAD_GetEnvFromInitFile(vendor, "VPDM_CAD_LOGS", value) == 1 && cad::equal_nocase(value, "Y");
        if (CAD_GetEnvFromInitFile(vendor, "VPDM_CAD_GUI", value) == 1 && cad::equal_nocase(value, "N"))
            s.display = 0;
        debug("CAD_Connect Input: user=%s project=%s vendor=%s session_on=%d scrambled=%d application=%s\n",
              cad::cstr(user), cad::cstr(project), cad::cstr(vendor), session_on, scrambled, cad::cstr(application));

        s.session_on = session_on;
        if (session_on == 1) {
            char dir[256];
            if (CAD_GetSessionDir(vendor, dir, sizeof dir) != 1)
                return scope.exit(3);
            if (CAD_OsFileRWPermision(dir) != 1 && ::mkdir(dir, 0700) != 0)
                debug("CAD_Connect: unable to create the session directory (%s)\n", dir);
        }
    }
    const Status rc = connect_to_database(user, password, project, scrambled, application);
    if (!with_vendor)
        return scope.exit(rc);
    if (rc != 1) {
        cad::warn("Error ! Unable to establish database connection.\n");
        return scope.exit(rc);
    }
    char format[cad::kField], value_id[cad::kField];
    if (CAD_GetFormatAndValueId(vendor, format, value_id) != 1) {
        PRL_Logout(); // on the way out of a failed connect: the disconnect follows regardless
        CAD_Disconnect();
        return scope.exit(3);
    }
    const std::time_t now = std::time(nullptr);
    debug("CAD_Connect: connected at %s", std::ctime(&now));
    return scope.exit(PRL_SetDateFormatBySettings());
}

CADBRIDGE_EXPORT Status cad_db_connect(const char *user, const char *password, const char *project, const char *vendor,
                                       int32_t session_on, short scrambled, const char *application)
{
    return CAD_Connect(user, password, project, vendor, session_on, scrambled, application);
}

CADBRIDGE_EXPORT Status login_to_db(const char *vendor)
{
    const cad::Scope scope("login_to_db");
    cad::Credentials c;
    std::string path, plain;
    if (!cad::interface_file_name(vendor, path) || !cad::read_session_credentials(path, c) || !c.has_password)
        return scope.exit(0);
    const bool decoded = c.has_user && cad::decode_stored(c.user, c.password, plain);
    cad::clear_api_messages();
    const bool ok = decoded && PRL_Login(c.user.c_str(), plain.c_str(), cad::state().project.c_str()) == 1;
    cad::wipe(plain);
    if (!ok) {
        GetMessageFromBuffer();
        CAD_Disconnect();
        return scope.exit(3);
    }
    cad::take_session_identity();
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status set_lib_globals(const char *user, const char *project, const char * /*unused*/,
                                        int32_t debug_switch, int32_t session_on)
{
    cad::State &s = cad::state();
    if (PRL_IsLoggedIn(0) != 1) {
        s.user = std::string(cad::text_of(user).substr(0, 32));
        s.project = std::string(cad::text_of(project).substr(0, cad::kMaxPath));
    } else {
        debug("set_lib_globals: a session is open, its user and project stay\n");
    }
    s.debug = debug_switch;
    s.session_on = session_on;
    return 1;
}

CADBRIDGE_EXPORT const char *CAD_GetUser(void) { return cad::state().user.c_str(); }
CADBRIDGE_EXPORT const char *CAD_GetProject_ID(void) { return cad::state().project.c_str(); }

CADBRIDGE_EXPORT Status CAD_Commit(void) { return PRL_CommitDB(); }

void cad::rollback_after_failure()
{
    PRL_RollBackDB(); // its own failure is the API library's to report
}

CADBRIDGE_EXPORT Status CAD_RollBack(void)
{
    cad::rollback_after_failure();
    return 1;
}

CADBRIDGE_EXPORT const char *GetSysDate(void)
{
    static char date[45];
    char time_text[45];
    int32_t n1 = 0, n2 = 0;
    if (PRL_Query_DateTime(date, sizeof date, &n1, time_text, sizeof time_text, &n2) != 1)
        date[0] = '\0';
    return date;
}

CADBRIDGE_EXPORT const char *GetSysTime(void)
{
    static char text[16];
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

CADBRIDGE_EXPORT Status CAD_CheckSessionStatus(const char *vendor, const char *file_name, char *out)
{
    if (file_name == nullptr || out == nullptr)
        return 3;
    char dir[260];
    const Status rc = CAD_GetSessionDir(vendor, dir, sizeof dir);
    if (rc != 1)
        return rc;
    bool any = false;
    if (DIR *d = ::opendir(dir)) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                cad::name_matches(file_name, e->d_name)) {
                any = true;
                break;
            }
        ::closedir(d);
    }
    std::strcpy(out, any ? " YES" : " NO");
    return 1;
}

CADBRIDGE_EXPORT Status check_session_status(const char *vendor, const char *file_name, char *out)
{
    return CAD_CheckSessionStatus(vendor, file_name, out);
}

CADBRIDGE_EXPORT Status get_session_dir(const char *vendor, char *out) { return CAD_GetSessionDir(vendor, out, 260); }

CADBRIDGE_EXPORT Status GetDbName(char *out)
{
    const cad::Scope scope("GetDbName");
    FILE *f = nullptr;
    if (out == nullptr || CAD_OpenConfigFile(&f) != 1)
        return scope.exit(3);
    std::string line;
    bool long_line = false;
    const bool read = cad::read_line(f, line, long_line);
    std::fclose(f);
    cad::trim_line_end(line);
    const std::size_t eq = line.find('=');
    if (!read || eq == std::string::npos) {
        cad::wipe(line);
        return scope.exit(3);
    }
    const std::string hex = cad::rtrim(std::string_view(line).substr(eq + 1));
    cad::wipe(line);
    std::string text(hex.size() / 2 + 2, '\0');
    int32_t needed = 0;
    if (PRL_Decode(hex.c_str(), static_cast<int32_t>(text.size()), &needed, text.data()) != 1) {
        cad::wipe(text);
        return scope.exit(3);
    }
    text.resize(std::strlen(text.c_str()));
    // Forms: user/password@database[@server], or database[@server] with an
    // optional leading "@" (then a "/" belongs to a file path).
    std::string database;
    const std::size_t slash = !text.empty() && text[0] == '@' ? std::string::npos : text.find('/');
    if (slash != std::string::npos) {
        const std::size_t at = text.find('@', slash + 1);
        if (at != std::string::npos)
            database = text.substr(at + 1);
    } else {
        database = !text.empty() && text[0] == '@' ? text.substr(1) : text;
    }
    cad::wipe(text);
    return scope.exit(!database.empty() && cad::copy_out(database, out, cad::kField) ? 1 : 3);
}
