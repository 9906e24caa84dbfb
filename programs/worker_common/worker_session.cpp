// worker_session.cpp - connect, log in, log out and disconnect of the worker
// programs.
#include "programs/worker_common/worker_session.h"

#include <sys/stat.h>

#include <string>

#include "core/dates.h"
#include "core/files.h"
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
#include "gui/frm_cache.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/udtp.h"
#include "vault/common.h"

namespace {

constexpr const char *kDaemonUser = "WF_DEMON";

bool folder_exists(std::string dir)
{
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What both log-ins do once the user is known.
void finish_login()
{
    STUP_Free();
    (void)init_date_mask();
    prl_sess_set_logged_in(1);
    (void)ECOM_GenCheckDBver();
}

void set_user_and_project(const std::string &user, const std::string &project)
{
    if (SetCurrentUser(user.c_str(), project.c_str()) != RC_OK)
        mess_report("W-0125-API-INVALID-USER", PRL_SESSION_AREA, 2, project.c_str(), user.c_str());
    if (SetCurrentProject(project.c_str()) != RC_OK)
        mess_report("W-0126-API-UNKNOWN-PROJECT", PRL_SESSION_AREA, 1, project.c_str());
}

} // namespace

extern "C" {

short PRL_IsConnected(short report)
{
    return rc_number(prl_sess_connected(report));
}

short PRL_IsLoggedIn(short report)
{
    return prl_sess_logged_in(report);
}

short PRL_Connect(const char *connection)
{
    Rc rc = RC_OK;
    if (PRL_IsConnected(0) == 1) {
        mess_report("S-0014-API-ALREADY_CONNECTED", PRL_SESSION_AREA);
        return rc_number(RC_FAILED); // the open connection stays as it is
    }
    char dir[300] = {};
    if (get_fdir(dir) != RC_OK) {
        mess_report("S-0123-API-NO-ENV-VAR", PRL_SESSION_AREA, 1, "VPDM_DIR");
        rc = RC_FAILED;
    }
    std::string folder = str_rtrimmed(dir);
    if (rc == RC_OK && !folder_exists(folder)) {
        mess_report("S-0124-API-INVALID-PIRLA-DIR", PRL_SESSION_AREA, 2, "VPDM_DIR", folder.c_str());
        rc = RC_FAILED;
    }
    if (rc == RC_OK && !mess_loaded()) {
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
            folder.pop_back();
        if (mess_init((folder + "/").c_str()) != RC_OK) {
            mess_report("S-0121-API-MSG_LOAD_FAIL", PRL_SESSION_AREA);
            rc = RC_FAILED;
        }
    }
    std::string text = connection != nullptr ? connection : "";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty()) {
        mess_report("S-0122-API-INVALID-DATABASE", PRL_SESSION_AREA);
        rc = RC_FAILED;
    }
    if (rc == RC_OK) {
        settings_init();
        settings_get()->interactive = 0;
        rc = trans_connect(text.c_str());
    }
    prl_sess_wipe(text);
    return rc_number(rc);
}

short PRL_LoginDaemon(const char *project)
{
    const std::string proj = str_rtrimmed(project != nullptr ? project : "");
    if (PRL_IsConnected(1) != 1)
        return rc_number(RC_FAILED);
    if (PRL_IsLoggedIn(0) == 1) {
        mess_report("S-0015-API-LOGIN-ALREADY", PRL_SESSION_AREA);
        return rc_number(RC_FAILED);
    }
    set_user_and_project(kDaemonUser, proj);
    finish_login();
    return rc_number(RC_OK);
}

short PRL_Login(const char *user, const char *password, const char *project)
{
    Rc rc = RC_OK;
    const std::string name = str_rtrimmed(user != nullptr ? user : "");
    if (name.empty()) {
        mess_report("E-0100-API-USER_IS_OMITTED", PRL_SESSION_AREA);
        rc = RC_FAILED;
    }
    if (password == nullptr) {
        mess_report("E-0101-API-PASSWORD_IS_OMITTED", PRL_SESSION_AREA);
        rc = RC_FAILED;
    }
    if (project == nullptr) {
        mess_report("E-0102-API-PROJECT_IS_OMITTED", PRL_SESSION_AREA);
        rc = RC_FAILED;
    }
    if (PRL_IsConnected(1) != 1)
        rc = RC_FAILED;
    if (PRL_IsLoggedIn(0) == 1) {
        mess_report("S-0015-API-LOGIN-ALREADY", PRL_SESSION_AREA);
        return rc_number(RC_FAILED);
    }
    if (rc != RC_OK)
        return rc_number(rc);
    const std::string proj = str_rtrimmed(project);
    set_user_and_project(name, proj);
    const char *saved = GetCurrentPassword();
    if (saved == nullptr || str_rtrimmed(saved).empty()) {
        mess_report("S-0013-API-NOT_LOGIN", PRL_SESSION_AREA);
        return rc_number(RC_FAILED);
    }
    std::string typed = str_rtrimmed(password);
    const Rc same = prl_sess_password_matches(name.c_str(), typed.c_str());
    prl_sess_wipe(typed);
    if (same != RC_OK) {
        mess_report("E-0224-COMM-PASSWORD", "Login Check");
        return rc_number(RC_FAILED);
    }
    finish_login();
    return rc_number(RC_OK);
}

short PRL_Logout()
{
    if (PRL_IsLoggedIn(1) != 1)
        return rc_number(RC_FAILED);
    prl_sess_set_logged_in(0);
    return rc_number(RC_OK);
}

void PRL_Disconnect()
{
    if (PRL_IsConnected(0) != 1)
        return;
    prl_sess_release([] { (void)MESS_ExitBuffering(); });
}

} // extern "C"
