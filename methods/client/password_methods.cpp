// methods/client/password_methods.cpp - CheckPassword: a new password for the user
// shown in the invoking panel, stored in the panel's row in its stored form.
#include "methods/client/password_methods.h"

#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "methods/common/gen_util.h"
#include "methods/client/login.h"

namespace {

// Sets a new password in the USERS row shown by the panel from which the password frame was
// opened. The new text and its confirmation come from the target panel, are checked, and are
// turned into the stored form by the same function the log-in check uses, so the two always agree.
// The result is written into the invoking panel's current row, not to the database. Two options
// instead just switch the password-entry mode and end the method.
std::string panel_text(FrmObject *panel, const std::string &field)
{
    const void *v = panel != nullptr ? FRM_Pnl_GetValueByID(field.c_str(), panel) : nullptr;
    return v != nullptr ? static_cast<const char *>(v) : "";
}

} // namespace

Rc METH_Chk_Password(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Chk_Password");
    const char *area = "Methods";
    // The mode options come first because they need neither an invoking panel nor typed text.
    if (gen::has_option(ctx, "SET_PSW_MODE", 0)) {
        settings_get()->checking_password = 1;
        return RC_OK;
    }
    if (gen::has_option(ctx, "UNSET_PSW_MODE", 0)) {
        settings_get()->checking_password = 0;
        return RC_OK;
    }
    short type = 0, width = 0;
    if (get_db_attribute_type("USERS", "PASSWORD", &type, &width) != RC_OK || !type_is_text(type))
        return RC_FAILED;
    // The row to change belongs to the object that invoked this frame. It must be a single panel
    // over USERS, since a list has no one row to update.
    FrmObject *user_obj = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    if (user_obj == nullptr)
        return mess_report("E-3057-COMM-UPDATE_PASSWORD", area, 1, "USERS");
    if (frm_array_of(user_obj) != nullptr)
        return mess_report("E-0113-COMM-NOTIMPLEM-ONARRAY", area);
    if (str_rtrimmed(user_obj->base_class) != "USERS")
        return mess_report("E-3057-COMM-UPDATE_PASSWORD", area, 1, "USERS");
    MDscOwner user;
    if (FRM_MDscCopyClFromCurrRow(&user.d, MDSC_NAMES_EACH, nullptr, user_obj, "USERS", 0) != RC_OK)
        return RC_FAILED;
    // The position stays negative when the panel does not carry PASSWORD, and then there would be
    // nowhere to put the new value.
    short pos = -1;
    MDscFindValue(user.d, "PASSWORD", &pos);
    if (pos < 0)
        return mess_report("E-0268-COMM-UPDATE_PASSWORD", area);
    std::string new_fld, conf_fld;
    if (gen::option(ctx, "NEW_PSW", 0, new_fld) != RC_OK)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", area, 1, "NEW_PSW");
    if (gen::option(ctx, "CONF_PSW", 0, conf_fld) != RC_OK)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", area, 1, "CONF_PSW");
    std::string typed = panel_text(ctx->target, str_rtrimmed(new_fld));
    std::string confirm = panel_text(ctx->target, str_rtrimmed(conf_fld));
    Rc rc = RC_OK;
    // Both lengths are tested before the texts are compared, so each field gets its own message.
    // The password rules come last and see only a text that fits and was confirmed.
    if (typed.size() > static_cast<std::size_t>(width))
        rc = mess_report("E-0269-COMM-UPDATE_PASSWORD", area);
    else if (confirm.size() > static_cast<std::size_t>(width))
        rc = mess_report("E-0270-COMM-UPDATE_PASSWORD", area);
    else if (typed != confirm)
        rc = mess_report("E-0271-COMM-UPDATE_PASSWORD", area);
    else if (chk_password(typed.c_str()) != RC_OK)
        rc = RC_FAILED;
    std::string stored;
    if (rc == RC_OK) {
        // The name comes from the row being changed, not from the session, because the stored form
        // depends on the user it belongs to.
        const void *name = MDscFindValue(user.d, "USER_NAME", nullptr);
        rc = LOGIN_StoredForm(name != nullptr ? static_cast<const char *>(name) : "", typed.c_str(), stored);
        if (rc != RC_OK)
            rc = RC_FAILED;
    }
    // Both typed texts are wiped before the result is tested, so a refused change clears them too.
    login_wipe(typed);
    login_wipe(confirm);
    if (rc != RC_OK)
        return rc;
    rc = MDscSetValue(user.d, "PASSWORD", 0, stored.c_str()) == RC_OK ? RC_OK : RC_FAILED;
    login_wipe(stored);
    if (rc == RC_OK)
        rc = FRM_MDscCopyClToCurrRow(user.d, user_obj, "USERS", 0);
    if (rc != RC_OK)
        return RC_FAILED;
    frm_refresh_shown(user_obj);
    // The mode is switched off only after the row holds the new value; a refused change leaves it
    // on for another try.
    settings_get()->checking_password = 0;
    return FRM_Frm_Close(ctx->frame, 1);
}
