// api/session/api_session.cpp - the one database connection and log-in of a process
// using the API library: connect, the saved connection, log in, verify a
// password, change project, log out, disconnect and the session getters.
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "core/dates.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frm_cache.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/udtp.h"
#include "meta/objects/projtree.h"
#include "vault/common.h"
#include "vault/copylinks.h"

using api::kAreaPirla;

VPDMAPI_EXPORT short PRL_IsConnected(short report);
VPDMAPI_EXPORT short PRL_IsLoggedIn(short report);
VPDMAPI_EXPORT void PRL_Disconnect(void);

namespace {

constexpr const char *kGatewayUser = "VPDM_GATEWAY";
constexpr const char *kServiceUser = "WF_DEMON";

bool blank(const char *text)
{
    if (text == nullptr)
        return true;
    for (const char *p = text; *p; ++p)
        if (*p != ' ')
            return false;
    return true;
}

// A user name longer than USERS.USER_NAME can name no user: refused, not cut.
bool fits_column(const char *table, const char *column, const std::string &text)
{
    short type = 0, width = 0;
    if (get_db_attribute_type(table, column, &type, &width) != RC_OK || width <= 0)
        return true;
    return text.size() <= static_cast<std::size_t>(width);
}

// 1 when a user name and a password are given and the database is
// connected; else 3, each missing part reported.
Rc credentials_given(const std::string &name, const char *password)
{
    Rc rc = RC_OK;
    if (name.empty()) {
        mess_report("E-0100-API-USER_IS_OMITTED", kAreaPirla);
        rc = RC_FAILED;
    }
    if (password == nullptr) {
        mess_report("E-0101-API-PASSWORD_IS_OMITTED", kAreaPirla);
        rc = RC_FAILED;
    }
    if (PRL_IsConnected(1) != 1)
        rc = RC_FAILED;
    return rc;
}

// Frees the remembered last inserted object, which the library owns.
void forget_last_insert()
{
    ProcSettings *s = settings_get();
    MDscFree(static_cast<MDscEl *>(s->last_inserted), 1);
    s->last_inserted = nullptr;
}

} // namespace

namespace api {

void reset_checkout_state()
{
    ProcSettings *s = settings_get();
    s->new_rev_pending = 0;
    s->new_rev_old[0] = '\0';
    s->new_rev_new[0] = '\0';
    s->rev_answer_mode = 0;
    s->rev_placeholder_used = 0;
    s->rev_answers = nullptr;
    s->rev_manual_only = 0;
    reset_manual_list();
}

} // namespace api

VPDMAPI_EXPORT int PRL_InitPrlAPISession(void)
{
    return 1;
}

VPDMAPI_EXPORT int PRL_EndPrlAPISession(void)
{
    api::close_window_part();
    return 1;
}

VPDMAPI_EXPORT short PRL_IsConnected(short report)
{
    return rc_number(prl_sess_connected(report));
}

VPDMAPI_EXPORT short PRL_IsLoggedIn(short report)
{
    return prl_sess_logged_in(report);
}

VPDMAPI_EXPORT int PRL_Connect(const char *connect_text, const char * /*application*/)
{
    const char *fn = "PRL_Connect";
    api::trace(fn, "line 1", "entering");
    api::trace(fn, "line 1a", "entered");
    std::string text;
    Rc rc = RC_OK;
    const bool was_connected = PRL_IsConnected(0) == 1;
    if (was_connected) {
        api::trace(fn, "line 2", "already connected");
        mess_report("S-0014-API-ALREADY_CONNECTED", kAreaPirla);
        rc = rc_from_number(12);
    }
    if (rc == RC_OK) {
        api::trace(fn, "line 3", "checking work directory");
        if (check_work_dir() != RC_OK)
            rc = RC_FAILED;
    }
    char dir[300] = {};
    if (rc == RC_OK) {
        api::trace(fn, "line 4", "getting current directory");
        if (get_fdir(dir) != RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK) {
        // The library's hooks go in before the catalogues are loaded, so that
        // loading them never installs a set of its own (the console set would
        // answer questions from the host's standard input).
        api::trace(fn, "line 5", "initializing GUI");
        api::install_default_hooks();
        Rc loaded = RC_OK;
        if (!mess_loaded()) {
            std::string folder = str_rtrimmed(dir);
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            loaded = mess_init(folder.c_str());
        }
        api::trace(fn, "line 5a", "setting message buffer");
        if (MESS_SetBuffering("SEWI", "") != RC_OK)
            mess_report("S-0120-API-MSG_BUFF_FAIL", kAreaPirla);
        if (loaded != RC_OK) {
            mess_report("S-0121-API-MSG_LOAD_FAIL", kAreaPirla);
            rc = rc_from_number(11);
        }
    }
    if (rc == RC_OK && !prl_sess_folder_exists(str_rtrimmed(dir))) {
        mess_report("S-0124-API-INVALID-PIRLA-DIR", kAreaPirla, 2, "VPDM_DIR", str_rtrimmed(dir).c_str());
        rc = RC_FAILED;
    }
    if (prl_sess_connection_text(connect_text, text) != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK) {
        settings_init();
        ProcSettings *s = settings_get();
        s->library_mode = 1;
        s->api_mode = 1;
        s->unattended = 1;
        s->interactive = 0;
        api::reset_checkout_state();
        // An earlier session ended by a disconnect or a lost connection,
        // not by PRL_Logout: its last inserted object is not this one's.
        forget_last_insert();
    }
    if (rc == RC_OK) {
        api::trace(fn, "line 6", "connecting to database");
        rc = trans_connect(text.c_str());
    }
    prl_sess_wipe(text);
    if (rc != RC_OK && !was_connected) {
        PRL_Disconnect();
        api::restore_host_hooks(); // also when no connection was opened
    }
    if (rc == RC_OK) {
        const char *inst = std::getenv("VPDM_DIR");
        if (inst == nullptr) {
            api::trace(fn, "line 7", "set variable fail");
            mess_report("E-0203-COMM-SETENVVAR", "", 1, "VPDM_DIR");
            rc = RC_FAILED;
        } else {
            setenv("GATEWAY_JAR_BASE_PATH", inst, 1);
            api::trace(fn, "line 7", "set variable ok");
        }
    }
    api::trace(fn, "line 8", "exiting");
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_ConnectDefault(const char *application)
{
    api::trace("PRL_ConnectDefault", "line 1", "entering");
    char *saved = nullptr;
    const Rc rc = get_db_connection(&saved);
    if (rc != RC_OK)
        return 10;
    if (saved == nullptr || blank(saved)) {
        std::free(saved);
        mess_report("S-0019-API-NO_CONFIG", kAreaPirla);
        return 10;
    }
    const int result = PRL_Connect(saved, application);
    std::memset(saved, 0, std::strlen(saved));
    std::free(saved);
    return result;
}

VPDMAPI_EXPORT int PRL_Set_DefaultConnection(const char *connect_text)
{
    if (connect_text == nullptr)
        return rc_number(api::bad_param("PRL_Set_DefaultConnection"));
    return rc_number(save_db_connection(connect_text));
}

VPDMAPI_EXPORT int PRL_Login(const char *user, const char *password, const char *project)
{
    const char *fn = "PRL_Login";
    api::trace(fn, "line 1", "entering");
    std::string name = user != nullptr ? user : "";
    if (str_rtrimmed(name) == kGatewayUser)
        name = kServiceUser;
    std::string proj = project != nullptr ? project : "";
    if (project == nullptr)
        api::trace(fn, "line 1a", "empty project");
    name = str_rtrimmed(name);
    proj = str_rtrimmed(proj);
    Rc rc = credentials_given(name, password);
    if (PRL_IsLoggedIn(0) == 1) {
        mess_report("S-0015-API-LOGIN-ALREADY", kAreaPirla);
        rc = RC_FAILED;
    }
    if (rc == RC_OK) {
        // Texts longer than their columns name nothing stored: refused, never cut.
        const short width = prl_sess_password_width();
        if (!fits_column("USERS", "USER_NAME", name) || !fits_column("PROJECT", "PROJECT_ID", proj) ||
            (width > 0 && std::strlen(password) > static_cast<std::size_t>(width)))
            rc = api::bad_param(fn);
    }
    if (rc == RC_OK) {
        // The library's log-in fails on an unknown project or user.
        api::trace(fn, "line 2", "setting project", proj.c_str());
        if (prl_sess_set_project(proj) != RC_OK)
            rc = RC_FAILED;
        api::trace(fn, "line 3", "setting user", name.c_str(), proj.c_str());
        if (prl_sess_set_user(name, proj) != RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK && prl_sess_has_password() != RC_OK)
        rc = RC_FAILED;
    if (rc == RC_OK) {
        api::trace(fn, "line 4", "comparing");
        // Without a text column for the password nothing can match; the
        // column's fault is no wrong password.
        if (prl_sess_password_width() <= 0 || prl_sess_check_password(name.c_str(), password) != RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK)
        prl_sess_enter(PrlDates::fixed_default);
    api::trace(fn, "line 5", "exiting");
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_VerifyLogin(const char *user, const char *password)
{
    const char *fn = "PRL_VerifyLogin";
    const std::string name = str_rtrimmed(user != nullptr ? user : "");
    Rc rc = credentials_given(name, password);
    if (rc == RC_OK) {
        const short width = prl_sess_password_width();
        if (!fits_column("USERS", "USER_NAME", name) ||
            (width > 0 && std::strlen(password) > static_cast<std::size_t>(width)))
            rc = api::bad_param(fn);
    }
    if (rc != RC_OK)
        return rc_number(rc);
    const bool logged = PRL_IsLoggedIn(0) == 1;
    const std::string old_user = logged ? str_rtrimmed(GetCurrentUser() ? GetCurrentUser() : "") : "";
    const std::string old_project = logged ? str_rtrimmed(GetCurrentProject() ? GetCurrentProject() : "") : "";
    if (SetCurrentUser(name.c_str(), "") != RC_OK) {
        mess_report("W-0125-API-INVALID-USER", kAreaPirla, 2, " ", name.c_str());
        rc = RC_FAILED;
    }
    std::string stored;
    if (rc == RC_OK) {
        const char *p = GetCurrentPassword();
        stored = str_rtrimmed(p != nullptr ? p : "");
        if (stored.empty()) {
            mess_report("S-0013-API-NOT_LOGIN", kAreaPirla);
            rc = RC_FAILED;
        }
    }
    if (logged) {
        if (SetCurrentUser(old_user.c_str(), old_project.c_str()) != RC_OK) {
            mess_report("W-0125-API-INVALID-USER", kAreaPirla, 2, old_project.c_str(), old_user.c_str());
            rc = RC_FAILED;
        }
        (void)SetCurrentProject(old_project.c_str());
    }
    if (rc == RC_OK) {
        std::string typed;
        const Rc made = prl_sess_stored_form(name.c_str(), password, typed);
        if (made == RC_FAILED) {
            rc = RC_FAILED;
        } else if (made != RC_OK || typed != stored) {
            mess_report("E-0224-COMM-PASSWORD", "Login Check");
            rc = RC_FAILED;
        }
        prl_sess_wipe(typed);
    }
    prl_sess_wipe(stored);
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_ChangeProject(const char *project)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (project == nullptr)
        return rc_number(api::bad_param("PRL_ChangeProject"));
    const std::string proj = str_rtrimmed(project);
    const std::string user = str_rtrimmed(GetCurrentUser() ? GetCurrentUser() : "");
    if (!fits_column("PROJECT", "PROJECT_ID", proj))
        return rc_number(api::bad_param("PRL_ChangeProject"));
    if (SetCurrentUser(user.c_str(), proj.c_str()) != RC_OK || SetCurrentProject(proj.c_str()) != RC_OK) {
        mess_report("W-0126-API-UNKNOWN-PROJECT", kAreaPirla, 1, proj.c_str());
        return 3;
    }
    return 1;
}

VPDMAPI_EXPORT int PRL_Logout(void)
{
    if (PRL_IsLoggedIn(1) != 1)
        return 3;
    prl_sess_set_logged_in(0);
    forget_last_insert();
    return 1;
}

VPDMAPI_EXPORT void PRL_Disconnect(void)
{
    ProcSettings *s = settings_get();
    if (!s->db_connected)
        return;
    api::restore_host_hooks();
    api::registry_clear();
    prl_sess_release([] {
        mess_leave_buffering();
        DCOM_Link_FreeSavedOwner();
        UDTP_DepArrFree();
        UDTP_CombCacheFree();
        FRM_CurrObjFreeGlobal();
        FreeLinksArr();
    });
    mess_free();
}

namespace {

Rc session_text(const char *text, char *buffer, int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    api::copy_out(str_rtrimmed(text != nullptr ? text : "").c_str(), buffer, length, needed);
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetCurrentUser(char *buffer, int32_t length, int32_t *needed)
{
    return rc_number(session_text(GetCurrentUser(), buffer, length, needed));
}

VPDMAPI_EXPORT int PRL_GetCurrentProject(char *buffer, int32_t length, int32_t *needed)
{
    return rc_number(session_text(GetCurrentProject(), buffer, length, needed));
}

VPDMAPI_EXPORT int PRL_GetCurrentHost(char *buffer, int32_t length, int32_t *needed)
{
    return rc_number(session_text(GetCurrentHost(), buffer, length, needed));
}

VPDMAPI_EXPORT int PRL_GetDataBaseName(char *buffer, int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    std::string text = settings_get()->connect_text != nullptr ? settings_get()->connect_text : "";
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos)
        text.resize(slash);
    api::copy_out(text.c_str(), buffer, length, needed);
    prl_sess_wipe(text);
    return 1;
}

VPDMAPI_EXPORT short PRL_GetCurrentUserType(void)
{
    if (api::need_session() != RC_OK)
        return 3;
    const int16_t *type = GetCurrentUserType();
    return type != nullptr ? *type : 0;
}
