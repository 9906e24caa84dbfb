// api/session/api_values.cpp - value services and transaction control: values of
// user-defined types, the date check, the password transport form, the
// saved-connection text, commit and rollback with the file-rollback journal,
// the authorisation switch and the last inserted row.
//
// Passwords and decoded texts never reach "api.log" or a message.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/api_query.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "vault/rollback.h"

using api::bad_param;
using api::kAreaPirla;

namespace {

constexpr std::size_t kMaxName = 32;

// The class and attribute checks of the type value exports; *type gets the
// attribute's user-defined type. 1 or 3 (reported).
Rc udtp_of(const char *cls, const char *attr, const char *area_absent, std::string *type)
{
    if (std::strlen(cls) > kMaxName || std::strlen(attr) > kMaxName)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "API MODF", 1, "");
    ClassStructure *structure = nullptr;
    if (get_class_structure(cls, &structure) != RC_OK || structure == nullptr)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "API MODF", 1, cls);
    ClassAttr *a = nullptr;
    if (get_attr_descriptor(cls, attr, &a, 0) != RC_OK || a == nullptr)
        return mess_report("E-0125-COMM-WRONG_ATTR_NAME", api::kAreaQuery, 2, attr, cls);
    *type = str_rtrimmed(a->UDTP_REFERENCE);
    if (type->empty())
        return mess_report("E-0229-COMM-UDTYPE_IS_ABSENT", area_absent, 1, attr);
    return RC_OK;
}

void copy_short_needed(const std::string &text, char *buffer, int32_t length, short *needed)
{
    int32_t need = 0;
    api::copy_out(text.c_str(), buffer, length, &need);
    if (needed != nullptr)
        *needed = static_cast<short>(std::min<int32_t>(need, INT16_MAX));
}

// The result of a password form into the caller's buffer: E-0414 when it
// does not fit a given buffer.
Rc hand_out(const std::string &text, char *buffer, int32_t length, int32_t *needed)
{
    if (buffer != nullptr && length > 0 && text.size() >= static_cast<std::size_t>(length)) {
        if (needed != nullptr)
            *needed = static_cast<int32_t>(text.size() + 1);
        mess_report("E-0414-API-BUFFER_TOO_SMALL", "API");
        return RC_FAILED;
    }
    api::copy_out(text.c_str(), buffer, length, needed);
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetUDtypeID(const char *cls, const char *attr, const char *description, int32_t length,
                                   short *needed, char *buffer)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || attr == nullptr || description == nullptr)
        return rc_number(bad_param("DAPI_Modf_GetUDtypeID"));
    std::string type;
    if (udtp_of(cls, attr, api::kAreaQuery, &type) != RC_OK)
        return 3;
    // An empty description names no value (the look-up would take it as
    // "any" and answer the first one).
    if (str_rtrimmed(description).empty())
        return 5;
    MDscEl *partial = nullptr;
    if (MDscAddEl(&partial, 1, "SHORT_DESCR", KDT_STR_TYPE,
                  static_cast<short>(std::min<std::size_t>(std::max<std::size_t>(std::strlen(description), 1), 32766)),
                  0, description) != RC_OK) {
        MDscFree(partial, 1);
        return 3;
    }
    short id = 0, position = 0;
    const Rc rc = UDTP_GetIdByMDsc(type.c_str(), "API_UDTYPE", 0, partial, &id, &position);
    MDscFree(partial, 1);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? 5 : 3;
    copy_short_needed(std::to_string(id), buffer, length, needed);
    return 1;
}

VPDMAPI_EXPORT int PRL_ResolveUDtype(const char *cls, const char *attr, const char *value_id, int32_t length,
                                     short *needed, char *buffer)
{
    const char *fn = "PRL_ResolveUDtype";
    if (buffer != nullptr && length > 0)
        buffer[0] = '\0';
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || attr == nullptr || value_id == nullptr)
        return rc_number(bad_param(fn));
    std::string type;
    if (udtp_of(cls, attr, fn, &type) != RC_OK)
        return 3;
    int id = 0;
    if (std::sscanf(value_id, "%d", &id) != 1 || id < INT16_MIN || id > INT16_MAX) {
        mess_report("E-0015-WRONG-VALUE_ENTERED", fn, 1, "Value_id of udtype");
        return 3;
    }
    const std::string text = api::type_value_text(type.c_str(), "API_UDTYPE", static_cast<short>(id));
    (void)UDTP_Free(type.c_str(), "API_UDTYPE");
    copy_short_needed(text, buffer, length, needed);
    return 1;
}

VPDMAPI_EXPORT int PRL_ValidateDate(const char *date, short report)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (date == nullptr || (report != 0 && report != 1) || std::strlen(date) > 32766)
        return rc_number(bad_param("PRL_ValidateDate"));
    int32_t value = 0;
    short status = 0;
    const Rc rc = FBAS_Conv_Value(date, KDT_STR_TYPE, static_cast<short>(std::strlen(date)), 0, &value, KDT_DATE_TYPE,
                                  4, &status);
    if (rc != RC_OK && report == 1)
        mess_report("E-0222-COMM-INVCONVERSION", api::kAreaVpdm);
    return rc_number(rc);
}

// The transport form of a password (interface files of the bridges): the
// text padded to the width of USERS.PASSWORD and encoded under the
// installation key. A user's stored USERS.PASSWORD is bound to the user's
// name as well and is never turned back into clear text.
VPDMAPI_EXPORT int PRL_PswdEncode(const char *plain, char *buffer, int32_t length, int32_t *needed)
{
    if (prl_sess_connected(0) != RC_OK) {
        if (needed != nullptr)
            *needed = -3;
        return 0;
    }
    const short width = prl_sess_password_width();
    if (plain == nullptr || (width > 0 && std::strlen(plain) > static_cast<std::size_t>(width))) {
        if (needed != nullptr)
            *needed = -3;
        return rc_number(bad_param("PRL_PswdEncode"));
    }
    if (width <= 0) {
        if (needed != nullptr)
            *needed = -3;
        return 3;
    }
    std::string padded = plain;
    padded.resize(static_cast<std::size_t>(width), ' ');
    char *enc = str_revers_encrypt(padded.c_str(), width, PSWD_ALPHABET, 1, nullptr);
    prl_sess_wipe(padded);
    if (enc == nullptr) {
        if (needed != nullptr)
            *needed = -3;
        return 3;
    }
    std::string text(enc);
    std::memset(enc, 0, text.size());
    std::free(enc);
    const Rc rc = hand_out(text, buffer, length, needed);
    if (rc != RC_OK && needed != nullptr)
        *needed = -3;
    prl_sess_wipe(text);
    return rc_number(rc);
}

namespace {

// The stored form back into the password: the same width and alphabet as the
// encoding, under the tweak the form was made with (none for the transport
// form, the user's name for USERS.PASSWORD).
int pswd_decode(const char *call, const char *stored, const char *tweak, char *buffer, int32_t length,
                int32_t *needed)
{
    if (prl_sess_connected(0) != RC_OK) {
        if (needed != nullptr)
            *needed = 3;
        return 0;
    }
    const short width = prl_sess_password_width();
    std::string form = str_rtrimmed(stored != nullptr ? stored : "");
    if (stored == nullptr || (width > 0 && form.size() > static_cast<std::size_t>(width)))
        return rc_number(bad_param(call));
    if (width <= 0)
        return 3;
    form.resize(static_cast<std::size_t>(width), ' ');
    char *dec = str_revers_encrypt(form.c_str(), width, PSWD_ALPHABET, 0, tweak);
    prl_sess_wipe(form);
    if (dec == nullptr)
        return 3;
    std::string text = str_rtrimmed(dec);
    std::memset(dec, 0, std::strlen(dec));
    std::free(dec);
    const Rc rc = hand_out(text, buffer, length, needed);
    prl_sess_wipe(text);
    return rc_number(rc);
}

} // namespace

VPDMAPI_EXPORT int PRL_PswdDecode(const char *stored, char *buffer, int32_t length, int32_t *needed)
{
    return pswd_decode("PRL_PswdDecode", stored, nullptr, buffer, length, needed);
}

// A user's stored password (USERS.PASSWORD, encoded with the user's name as
// the tweak) back into the password, for the bridges that log in for a user
// whose password they were not given.
VPDMAPI_EXPORT int PRL_PswdDecodeUser(const char *user_name, const char *stored, char *buffer, int32_t length,
                                      int32_t *needed)
{
    if (user_name == nullptr)
        return rc_number(bad_param("PRL_PswdDecodeUser"));
    const std::string tweak = str_rtrimmed(user_name);
    return pswd_decode("PRL_PswdDecodeUser", stored, tweak.c_str(), buffer, length, needed);
}

// The hexadecimal form of the keyed scrambler (the saved connection of
// "veskpdm.cfg") turned back into text. The caller's text is not changed.
VPDMAPI_EXPORT int PRL_Decode(const char *hex, int32_t length, int32_t *needed, char *buffer)
{
    if (hex == nullptr)
        return rc_number(bad_param("PRL_Decode"));
    std::string text = str_rtrimmed(hex);
    if (text.size() % 2 != 0 || text.size() > 65534 ||
        text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return rc_number(bad_param("PRL_Decode"));
    std::vector<char> work(text.begin(), text.end());
    work.push_back('\0');
    prl_sess_wipe(text);
    if (pswd_unscramble(work.data(), static_cast<int>(work.size())) == nullptr) {
        std::fill(work.begin(), work.end(), '\0');
        return 3;
    }
    std::string plain = str_rtrimmed(work.data());
    std::fill(work.begin(), work.end(), '\0');
    api::copy_out(plain.c_str(), buffer, length, needed);
    prl_sess_wipe(plain);
    return 1;
}

VPDMAPI_EXPORT int PRL_CommitDB(void)
{
    if (api::need_connection() != RC_OK)
        return 3;
    const Rc rc = FRB_SetGet() != nullptr || FRB_PendingRemovals() > 0 ? FRB_EndTransaction(true) : trans_commit();
    if (rc == RC_OK)
        api::workflow_after_commit();
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_RollBackDB(void)
{
    if (api::need_connection() != RC_OK)
        return 3;
    api::workflow_after_rollback();
    if (FRB_SetGet() != nullptr || FRB_PendingRemovals() > 0)
        return rc_number(FRB_EndTransaction(false));
    return rc_number(trans_rollback());
}

VPDMAPI_EXPORT short PRL_GetAuthReqFlag(void)
{
    return Chk_Auth_Req();
}

// Only an administrator (user type 7) may switch the authorisation checks
// off for the process; everybody may switch them on.
VPDMAPI_EXPORT void PRL_SetAuthReqFlag(short flag)
{
    if (flag == 0) {
        const int16_t *type = GetCurrentUserType();
        if (prl_sess_logged_in(0) != 1 || type == nullptr || *type != 7) {
            mess_report("E-0033-AUTH-NOAUTH", kAreaPirla);
            return;
        }
    }
    Set_Auth_Req(flag);
}

VPDMAPI_EXPORT int PRL_GetLastInsert(ApiDescrHandle *handle)
{
    ProcSettings *s = settings_get();
    auto *slot = static_cast<MDscEl *>(s->last_inserted);
    Rc rc = RC_OK;
    if (handle != nullptr) {
        if (*handle != nullptr && api::registry_knows_row(api::as_mdsc(*handle))) {
            mess_report("S-0604-API-INV-HANDLE", api::kAreaVpdm);
            return 3;
        }
        MDscFree(api::as_mdsc(*handle), 1);
        *handle = nullptr;
        if (slot == nullptr) {
            rc = RC_NOT_FOUND;
        } else {
            MDscEl *copy = nullptr;
            rc = api::copy_descriptor(&copy, slot);
            if (rc == RC_OK)
                *handle = api::as_handle(copy);
        }
    }
    MDscFree(slot, 1);
    s->last_inserted = nullptr;
    return rc_number(rc);
}
