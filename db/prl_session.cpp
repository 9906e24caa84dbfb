// db/prl_session.cpp - session flags, the password comparison of the
// programs that open their session from outside the desktop client, and the
// end of every program's session.
#include "db/prl_session.h"

#include <cstdlib>
#include <cstring>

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
        (void)trans_disconnect();
}
