// db/prl_session.cpp - the steps of every program's session: the flags, the
// connect, the log-in with its password comparison, and the release.
#include "db/prl_session.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "core/dates.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_gui.h"
#include "db/from_meta.h"
#include "db/from_vault.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/setup.h"

Rc prl_sess_connected(short report)
{
    const short on = settings_get()->db_connected ? 1 : 0;
    if (!on && report == 1)
        mess_report("S-0012-API-NOT_CONNECTED", PRL_SESSION_AREA);
    return on ? RC_OK : RC_DB_ERROR;
}

short prl_sess_logged_in(short report)
{
    const short on = settings_get()->session_open ? 1 : 0;
    if (!on && report == 1)
        mess_report("S-0013-API-NOT_LOGIN", PRL_SESSION_AREA);
    return on;
}

void prl_sess_set_logged_in(short on)
{
    settings_get()->session_open = on ? 1 : 0;
}

void prl_sess_wipe(std::string &text)
{
    volatile char *p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

short prl_sess_password_width()
{
    short type = 0, width = 0;
    if (get_db_attribute_type("USERS", "PASSWORD", &type, &width) != RC_OK || !type_is_text(type) || width <= 0)
        return 0;
    return width;
}

Rc prl_sess_stored_form(const char *user, const char *typed, std::string &stored)
{
    stored.clear();
    const short width = prl_sess_password_width();
    if (width <= 0)
        return RC_FAILED;
    std::string padded = typed != nullptr ? typed : "";
    if (padded.size() > static_cast<std::size_t>(width)) {
        prl_sess_wipe(padded);
        return RC_NOT_FOUND;
    }
    for (unsigned char c : padded)
        if (c < 32 || c > 126) {
            prl_sess_wipe(padded);
            return RC_NOT_FOUND;
        }
    padded.resize(static_cast<std::size_t>(width), ' ');
    const std::string tweak = str_rtrimmed(user != nullptr ? user : "");
    char *enc = str_revers_encrypt(padded.c_str(), width, PSWD_ALPHABET, 1, tweak.c_str());
    prl_sess_wipe(padded);
    if (enc == nullptr)
        return RC_FAILED;
    const std::size_t n = std::strlen(enc);
    stored.assign(enc, n);
    std::memset(enc, 0, n);
    std::free(enc);
    while (!stored.empty() && stored.back() == ' ')
        stored.pop_back();
    return RC_OK;
}

Rc prl_sess_password_matches(const char *user, const char *typed)
{
    const char *saved = GetCurrentPassword();
    std::string saved_form = str_rtrimmed(saved != nullptr ? saved : "");
    if (saved_form.empty())
        return RC_FAILED;
    std::string typed_form;
    const Rc rc = prl_sess_stored_form(user, typed, typed_form);
    const bool equal = rc == RC_OK && typed_form == saved_form;
    prl_sess_wipe(typed_form);
    prl_sess_wipe(saved_form);
    return equal ? RC_OK : RC_FAILED;
}

bool prl_sess_folder_exists(std::string dir)
{
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Rc prl_sess_connection_text(const char *given, std::string &text)
{
    text = given != nullptr ? given : "";
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (!text.empty())
        return RC_OK;
    mess_report("S-0122-API-INVALID-DATABASE", PRL_SESSION_AREA);
    return RC_FAILED;
}

Rc prl_sess_connect(const char *area, const std::string &connection)
{
    if (trans_connect(connection.c_str()) == RC_OK)
        return RC_OK;
    mess_report("S-0016-COMM-CAN_NOT_CONNECT", area, 1, fsql::connect_text_shown(connection).c_str());
    return RC_FAILED;
}

Rc prl_sess_set_user(const std::string &user, const std::string &project)
{
    const Rc rc = SetCurrentUser(user.c_str(), project.c_str());
    if (rc != RC_OK)
        mess_report("W-0125-API-INVALID-USER", PRL_SESSION_AREA, 2, project.c_str(), user.c_str());
    return rc;
}

Rc prl_sess_set_project(const std::string &project)
{
    const Rc rc = SetCurrentProject(project.c_str());
    if (rc != RC_OK)
        mess_report("W-0126-API-UNKNOWN-PROJECT", PRL_SESSION_AREA, 1, project.c_str());
    return rc;
}

Rc prl_sess_has_password()
{
    const char *saved = GetCurrentPassword();
    if (saved != nullptr && !str_rtrimmed(saved).empty())
        return RC_OK;
    mess_report("S-0013-API-NOT_LOGIN", PRL_SESSION_AREA);
    return RC_FAILED;
}

Rc prl_sess_check_password(const char *user, const char *typed)
{
    if (prl_sess_has_password() != RC_OK)
        return RC_FAILED;
    std::string trimmed = str_rtrimmed(typed != nullptr ? typed : "");
    const Rc same = prl_sess_password_matches(user, trimmed.c_str());
    prl_sess_wipe(trimmed);
    if (same == RC_OK)
        return RC_OK;
    mess_report("E-0224-COMM-PASSWORD", "Login Check");
    return RC_FAILED;
}

void prl_sess_enter(PrlDates dates)
{
    if (dates == PrlDates::locale) {
        STUP_Free();
        refresh_date_mask();
    }
    prl_sess_set_logged_in(1);
    if (dates == PrlDates::fixed_default)
        std::strcpy(settings_get()->date_template, DATE_DEFAULT_TEMPLATE);
    (void)ECOM_GenCheckDBver();
}

void prl_sess_release(const std::function<void()> &before_close)
{
    prl_sess_set_logged_in(0);
    FSQL_FreeResources();
    FLST_FreeBufferIO();
    STUP_Free();
    DFLT_Free();
    UDTP_FreeAll();
    (void)FRM_RSRC_FreeAll();
    RsrcDeleteAll();
    free_buffers();
    if (before_close)
        before_close();
    if (settings_get()->db_connected)
        disconnect_at_end();
}
