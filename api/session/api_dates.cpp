// api/session/api_dates.cpp - the process date template and the texts that identify
// the library, the product and the database system.
#include <cstring>

#include "api/api_common.h"
#include "core/dates.h"
#include "core/mess.h"
#include "core/prodinfo.h"
#include "core/settings.h"
#include "db/fsql_ddl.h"

// Sets and reads the date template of the process and returns texts that identify the software.
// The template calls need a session first; a template set here is written to the date_template
// buffer of the settings, the one PRL_GetDateFormat reads. The text getters check no session and
// just return a pointer.
VPDMAPI_EXPORT int PRL_SetDateFormat(const char *templ)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (templ == nullptr || *templ == '\0')
        return rc_number(api::bad_param("PRL_SetDateFormat", api::kAreaVpdm));
    char *out = settings_get()->date_template;
    // strncpy writes no terminator when templ has SETTINGS_TEMPLATE_LEN or more characters, so the
    // next line adds it at that index; the buffer needs one byte more than the constant. A longer
    // template is cut and the call still returns 1.
    std::strncpy(out, templ, SETTINGS_TEMPLATE_LEN);
    out[SETTINGS_TEMPLATE_LEN] = '\0';
    return 1;
}

VPDMAPI_EXPORT int PRL_SetDateFormatDefault(void)
{
    if (api::need_session() != RC_OK)
        return 3;
    std::strcpy(settings_get()->date_template, DATE_DEFAULT_TEMPLATE);
    return 1;
}

VPDMAPI_EXPORT int PRL_SetDateFormatBySettings(void)
{
    if (api::need_session() != RC_OK)
        return 3;
    // Here the result comes from init_date_mask, while the other two setters return 1 once past
    // their checks.
    return rc_number(init_date_mask());
}

VPDMAPI_EXPORT int PRL_GetDateFormat(char *buffer, int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    api::copy_out(settings_get()->date_template, buffer, length, needed);
    return 1;
}

VPDMAPI_EXPORT const char *PRL_APIVersionGet(void)
{
    // A string literal, valid for the whole process; the caller must not free it.
    return "1a";
}
VPDMAPI_EXPORT const char *PRL_APIBuildNoGet(void)
{
    return "0022";
}
VPDMAPI_EXPORT const char *PRL_APIBuildDateGet(void)
{
    // Fixed text, so a rebuild does not change it.
    return "Nov 27 2002";
}
VPDMAPI_EXPORT const char *PRL_HardwareNameGet(void)
{
    return get_hardware_name();
}
VPDMAPI_EXPORT const char *PRL_OSNameGet(void)
{
    return get_os_name();
}
VPDMAPI_EXPORT const char *PRL_ProductNameGet(void)
{
    return get_product_name();
}
VPDMAPI_EXPORT const char *PRL_ProductVersionGet(void)
{
    return get_product_version();
}
VPDMAPI_EXPORT const char *PRL_ProductBuildNoGet(void)
{
    return get_product_build_no();
}
VPDMAPI_EXPORT const char *PRL_ProductBuildDateGet(void)
{
    return get_product_build_date();
}
VPDMAPI_EXPORT const char *PRL_ProductCopyrightYearGet(void)
{
    return get_copyright_year();
}
VPDMAPI_EXPORT const char *PRL_ProductCopyrightOwnerGet(void)
{
    return get_copyright_owner();
}
VPDMAPI_EXPORT const char *PRL_DBMSNameGet(void)
{
    return FSQL_GetDBProductName();
}
VPDMAPI_EXPORT const char *PRL_DBMSVersionGet(void)
{
    return FSQL_GetDBVersion();
}
VPDMAPI_EXPORT const char *PRL_DBMSDriverNameGet(void)
{
    return FSQL_GetDBTag();
}
