// programs/adduser/adduser.cpp - the administrator's USERS row.
//
// The password reaches the table only in its stored form (padded to the
// column's width and substituted over PSWD_ALPHABET); the plain text is wiped
// from the buffers it passed through.
#include "programs/adduser/adduser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/store_util.h"

namespace {

constexpr const char *kArea = "adduser";
constexpr int kPasswordColumn = 12; // USERS.PASSWORD
constexpr int kUserColumn = 20;     // USERS.USER_NAME

void wipe(char *p, size_t n)
{
    volatile char *v = p;
    while (n-- > 0)
        *v++ = 0;
}

} // namespace

namespace {

// The password checked and turned into its stored form under the user's
// name (stored receives kPasswordColumn characters and a NUL). 1, else 3
// reported.
Rc stored_form(const char *name, const char *password, const char *caller, char (&stored)[kPasswordColumn + 1])
{
    if (name == nullptr || *name == '\0' || std::strlen(name) > kUserColumn)
        return mess_report("S-0208-COMM-INVPARAM", kArea, 1, caller);
    if (password == nullptr || chk_password(password) != RC_OK)
        return RC_FAILED;
    if (std::strlen(password) > ADDUSER_MAX_PASSWORD || *password == '\0')
        return mess_report("E-3059-COMM-PASSWORD_LENGTH", kArea, 1, std::to_string(ADDUSER_MAX_PASSWORD).c_str());

    char padded[kPasswordColumn + 1] = {};
    std::memset(padded, ' ', kPasswordColumn);
    std::memcpy(padded, password, std::strlen(password));
    // The user name is the tweak: equal passwords of two users differ when stored.
    char *encoded = str_revers_encrypt(padded, kPasswordColumn, PSWD_ALPHABET, 1, name);
    wipe(padded, sizeof padded);
    if (encoded == nullptr)
        return RC_FAILED; // a character outside the alphabet, reported
    std::memcpy(stored, encoded, kPasswordColumn);
    stored[kPasswordColumn] = '\0';
    wipe(encoded, kPasswordColumn);
    std::free(encoded);
    return RC_OK;
}

} // namespace

Rc adduser_insert(const char *name, const char *full_name, const char *password)
{
    char stored[kPasswordColumn + 1] = {};
    if (stored_form(name, password, "adduser_insert", stored) != RC_OK)
        return RC_FAILED;

    MDscOwner user;
    int16_t max_type = 7;
    std::string full = full_name != nullptr ? full_name : name;
    Rc rc = MDscAddEl(&user.d, 1, "USER_NAME", KDT_STR_TYPE, kUserColumn, 0, name);
    if (rc == RC_OK)
        rc = MDscAddEl(&user.d, 1, "OS_LOGIN_NAME", KDT_STR_TYPE, 12, 0, std::string(name).substr(0, 12).c_str());
    if (rc == RC_OK)
        rc = MDscAddEl(&user.d, 1, "FULL_NAME", KDT_STR_TYPE, 30, 0, full.substr(0, 30).c_str());
    if (rc == RC_OK)
        rc = MDscAddEl(&user.d, 1, "PASSWORD", KDT_STR_TYPE, kPasswordColumn, 0, stored);
    if (rc == RC_OK)
        rc = MDscAddEl(&user.d, 1, "MAX_TYPE", KDT_SHORT_TYPE, 2, 0, &max_type);
    wipe(stored, sizeof stored);
    if (rc != RC_OK)
        return RC_FAILED;
    return ETRN_InsertObj("USERS", user.d, 0, TRANS_END_COMMIT, 1, 1, 0);
}

Rc adduser_set_password(const char *name, const char *password)
{
    char stored[kPasswordColumn + 1] = {};
    if (stored_form(name, password, "adduser_set_password", stored) != RC_OK)
        return RC_FAILED;
    MDscOwner key, values;
    Rc rc = MDscAddEl(&key.d, 1, "USER_NAME", KDT_STR_TYPE, kUserColumn, 0, name);
    if (rc == RC_OK)
        rc = MDscAddEl(&values.d, 1, "PASSWORD", KDT_STR_TYPE, kPasswordColumn, 0, stored);
    wipe(stored, sizeof stored);
    if (rc != RC_OK)
        return RC_FAILED;
    return ETRN_UpdateObj("USERS", 1, key.d, values.d, UPD_REF_REFUSE, TRANS_END_COMMIT, 1);
}
