// worker_session.cpp - connect, log in, log out and disconnect of the worker
// programs: their own checks and messages around the session's steps
// (db/prl_session.h).
#include "programs/worker_common/worker_session.h"

#include <string>
#include <vector>

#include "core/files.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/fsql_describe.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"

namespace {

constexpr const char *kDaemonUser = "WF_DEMON";

// An unknown user or project only warns: the worker's log-in goes on.
void set_user_and_project(const std::string &user, const std::string &project)
{
    (void)prl_sess_set_user(user, project);
    (void)prl_sess_set_project(project);
}

} // namespace

void worker_read_start_metadata(std::initializer_list<const char *> tables,
                                std::initializer_list<const char *> classes)
{
    std::vector<std::string> described = {"ZZ_CLASS_CTLG", "ZZ_CLASS_ATTR", "ZZ_IDENTIFIERS", "ZZ_CLASS_HRC",
                                          "ZZ_KEYS_IN_ID", "ZZ_MAX_ID",     "BASE_CONFIG",    "PROJ_CONFIG",
                                          "SYS_CONFIG",    "CBOM_CONFIG",   "ZZ_UDCDTYPE"};
    described.insert(described.end(), tables.begin(), tables.end());
    FSQL_DescribeTables(described);
    std::vector<std::string> structures = {"USERS"};
    structures.insert(structures.end(), classes.begin(), classes.end());
    // The class catalogue, what the log-in reads of it, the classes'
    // structures and the class references (every worker's update of its
    // packet checks them), in one round trip.
    meta_read_catalogue_ahead(structures, true);
    // A failed read is reported; the log-in or the update meets it again
    // and fails there.
    (void)meta_read_class_structures(structures);
    (void)meta_read_references();
}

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
    if (rc == RC_OK && !prl_sess_folder_exists(folder)) {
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
    std::string text;
    if (prl_sess_connection_text(connection, text) != RC_OK)
        rc = RC_FAILED;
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
    prl_sess_enter(PrlDates::locale);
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
    if (prl_sess_check_password(name.c_str(), password) != RC_OK)
        return rc_number(RC_FAILED); // nobody is logged in
    prl_sess_enter(PrlDates::locale);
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
    prl_sess_release([] { mess_leave_buffering(); });
}

} // extern "C"
