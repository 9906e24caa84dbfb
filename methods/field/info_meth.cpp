// methods/field/info_meth.cpp - the information frames (see info_meth.h).
#include "methods/field/info_meth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/dates.h"
#include "core/mess.h"
#include "core/prodinfo.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_connect_text.h"
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_kit.h"
#include "methods/field/fld_util.h"
#include "methods/from_vault.h"

namespace {

FrmField *field_of(FrmObject *o, const char *id)
{
    FrmLookupQuiet quiet;
    return o != nullptr ? FRM_GetFldByID(id, o) : nullptr;
}

// Writes a value into the panel's field of that id, when it has one; *last
// becomes the write's result (unchanged when there is no such field).
void put_if_there(FrmObject *panel, const char *id, short type, const void *value, Rc &last)
{
    if (field_of(panel, id) == nullptr)
        return;
    const short length = type == KDT_STR_TYPE ? static_cast<short>(std::strlen(static_cast<const char *>(value)) + 1)
        : type == KDT_SHORT_TYPE              ? 2
                                              : 4;
    last = fld::put_value(panel, -1, id, type, length, value, 1);
}

void put_text(FrmObject *panel, const char *id, const std::string &text, Rc &last)
{
    put_if_there(panel, id, KDT_STR_TYPE, text.c_str(), last);
}

// The database the session works on, with its server; never the login.
std::string database_shown()
{
    const ProcSettings *s = settings_get();
    std::string shown;
    if (s->connect_text != nullptr) {
        const fsql::ConnectParts parts = fsql::split_connect_text(s->connect_text);
        shown = parts.database;
    }
    if (s->ltb_mode != 0)
        shown += "(LTB)";
    return shown;
}

std::string text_or_empty(const char *text)
{
    return text != nullptr ? text : "";
}

} // namespace

Rc METH_InitGeneralInfo(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_InitGeneralInfo");
    if (ctx == nullptr)
        return RC_FAILED;
    DCOM_Uif_UpdateGeneralFrm(ctx->frame);
    FrmObject *p = ctx->target;
    if (p == nullptr)
        return RC_OK;
    Rc last = RC_OK;
    put_text(p, "USER", text_or_empty(GetCurrentUser()), last);
    const int16_t *type = GetCurrentUserType();
    const int16_t user_type = type != nullptr ? *type : -1;
    put_if_there(p, "USER_TYPE", KDT_SHORT_TYPE, &user_type, last);
    put_text(p, "PROJECT", text_or_empty(GetCurrentProject()), last);
    const int32_t today = DATE_Current();
    put_if_there(p, "DATE", KDT_LONG_TYPE, &today, last);
    put_text(p, "OS", text_or_empty(GetCurrentOsLogin()), last);
    put_text(p, "HOST", text_or_empty(GetCurrentHost()), last);
    put_text(p, "PRL_VERSION", get_product_version(), last);
    put_text(p, "BUILD_NO", get_product_build_no(), last);
    put_text(p, "DATABASE", database_shown(), last);
    if (last == RC_OK)
        (void)ECOM_GenCheckDBver();
    return last;
}

Rc METH_InitAbout(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_InitAbout");
    FrmObject *p = ctx != nullptr ? ctx->target : nullptr;
    if (p == nullptr)
        return RC_OK;
    Rc last = RC_OK;
    put_text(p, "PRODUCT", get_product_name(), last);
    put_text(p, "VERSION", get_product_version(), last);
    put_text(p, "RIGHT", get_copyright_year(), last);
    put_text(p, "OWNER", get_copyright_owner(), last);
    put_text(p, "BUILD_NO", get_product_build_no(), last);
    return last;
}

Rc METH_InitEaster(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_InitEaster");
    FrmField *f = field_of(ctx != nullptr ? ctx->target : nullptr, "MAIN_ICON");
    if (f == nullptr)
        return RC_OK;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::snprintf(f->icon, sizeof f->icon, "prlegg.%d", std::rand() % 10);
    return RC_OK;
}

Rc METH_ChangeEaster(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChangeEaster");
    FrmField *f = field_of(ctx != nullptr ? ctx->target : nullptr, "MAIN_ICON");
    if (f == nullptr)
        return RC_OK;
    const char *dot = std::strchr(f->icon, '.');
    if (dot == nullptr)
        return RC_OK;
    const std::string base(f->icon, static_cast<size_t>(dot - f->icon));
    const long next = std::strtol(dot + 1, nullptr, 10) + 1;
    char name[sizeof f->icon] = "";
    std::snprintf(name, sizeof name, "%s.%ld", base.c_str(), next);
    auto refresh = frm_kit().fld_icon_refresh;
    if (refresh != nullptr && f->data_widget != nullptr && refresh(f, name) == RC_OK) {
        std::snprintf(f->icon, sizeof f->icon, "%s", name);
        return RC_OK;
    }
    // Past the last picture (or nothing to show it on): start again.
    std::snprintf(f->icon, sizeof f->icon, "%s", "prlegg.0");
    return refresh != nullptr && f->data_widget != nullptr ? RC_FAILED : RC_OK;
}

Rc METH_CloseGeneralInfo(MethCtx *, uint16_t)
{
    TraceScope trace("METH_CloseGeneralInfo");
    uif_close_general();
    return RC_OK;
}

Rc METH_CloseOnLine(MethCtx *, uint16_t)
{
    TraceScope trace("METH_CloseOnLine");
    uif_close_online();
    return RC_OK;
}
