// methods/admin/adm_guard.cpp - administration entries for administrators only
// (see adm_guard.h).
#include "methods/admin/adm_guard.h"

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/session.h"
#include "methods/frame/frm_methods.h"
#include "methods/common/gen_util.h"

// Gates the administration entries: ADM_CheckAdministrator compares the session user's type with
// ADM_USER_TYPE and reports a refusal itself, so ADM_FrameOpen just stops on failure and otherwise
// passes its arguments on unchanged.
Rc ADM_CheckAdministrator()
{
    // Both pointers are tested before use; a null or blank user is refused too.
    const char *user = GetCurrentUser();
    const int16_t *type = GetCurrentUserType();
    if (user == nullptr || gen::blank(user) || type == nullptr || *type != ADM_USER_TYPE)
        return mess_report("E-2123-COMM-ADMIN_ONLY", "Administration", 1,
                           user != nullptr ? str_rtrimmed(user).c_str() : "");
    return RC_OK;
}

Rc ADM_FrameOpen(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("ADM_FrameOpen");
    if (ADM_CheckAdministrator() != RC_OK)
        return RC_FAILED;
    return METH_Frm_DB_OpenParam(ctx, group);
}
