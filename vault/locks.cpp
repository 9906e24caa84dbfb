// vault/locks.cpp - object locks.
#include "vault/locks.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/blockfile.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/session.h"
#include "vault/vault_util.h"

namespace {

// The value of element n as text ("" when empty); dates and times in the
// process's external form.
std::string value_text(const MDscEl *d, short n)
{
    if (n < 0 || !d[n].value || IfEmpty(d[n].type, d[n].value))
        return "";
    char buf[4097] = {};
    if (d[n].type == KDT_DATE_TYPE) {
        DATE_ToExternal(*static_cast<const int32_t *>(d[n].value), buf);
    } else if (d[n].type == KDT_TIME_TYPE) {
        TIME_ToExternal(*static_cast<const int16_t *>(d[n].value), buf);
    } else {
        short status = 0;
        if (FBAS_Conv_Value(d[n].value, d[n].type, d[n].length, static_cast<short>(mdsc_precision(d[n])), buf,
                            KDT_STR_TYPE, sizeof buf - 1, &status) != RC_OK)
            return "";
    }
    std::string s = buf;
    str_rtrim(s);
    return s;
}

std::string value_text(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return value_text(d, idx);
}

// The lock class's identifier filled from the object by name.
[[nodiscard]] Rc lock_key(const char *lock_class, const MDscEl *object, MDscOwner &key)
{
    void *block = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &block, lock_class, 0) != RC_OK)
        return RC_FAILED;
    return MDscCopyValues(key.d, object, 0) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc lock_row(const char *lock_class, const MDscEl *key, MDscOwner &row, short flags)
{
    void *block = nullptr;
    if (MDscCreateDBObj(row.out(), 0, 1, &block, 0, lock_class) != RC_OK)
        return RC_FAILED;
    return db_retrieve(lock_class, 0, key, row.d, nullptr, flags, TRANS_END_NO_ROLLBACK);
}

} // namespace

Rc ECOM_IsDbObjLocked(const char *lock_class, const MDscEl *object, int, short *locked, short quiet, short flags)
{
    TraceScope trace("ECOM_IsDbObjLocked");
    if (!lock_class || !object || !locked)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_IsDbObjLocked");
    *locked = 0;
    MDscOwner key, row;
    if (lock_key(lock_class, object, key) != RC_OK)
        return RC_FAILED;
    const Rc rc = lock_row(lock_class, key.d, row, flags);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    *locked = 1;
    if (quiet != 1) {
        const std::string first = value_text(key.d, static_cast<short>(0));
        const std::string second = MDscCount(key.d) > 1 ? value_text(key.d, static_cast<short>(1)) : std::string();
        const std::string by = value_text(row.d, "LOCKED_BY");
        const std::string when = value_text(row.d, "LOCKED_TIME") + " " + value_text(row.d, "LOCKED_DATE");
        mess_report("W-1039-OBJECT-ALREADYLOCKED", "Checklock", 4, first.c_str(), second.c_str(), by.c_str(),
                    when.c_str());
    }
    return RC_OK;
}

Rc ECOM_LockDbObj(const char *lock_class, const MDscEl *object, int, short flags)
{
    TraceScope trace("ECOM_LockDbObj");
    if (!lock_class || !object)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_LockDbObj");
    short locked = 0;
    Rc rc = ECOM_IsDbObjLocked(lock_class, object, 0, &locked, 0, flags);
    if (rc != RC_OK)
        return rc;
    if (locked)
        return RC_FAILED;
    MDscOwner row;
    void *block = nullptr;
    if (MDscCreateDBObj(row.out(), 0, 1, &block, 0, lock_class) != RC_OK)
        return RC_FAILED;
    if (MDscCopyValues(row.d, object, 0) != RC_OK)
        return RC_FAILED;
    const char *user = GetCurrentUser();
    if (!user || !*user)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_LockDbObj");
    const int32_t date = DATE_Current();
    const int16_t time = TIME_Current();
    if (MDscSetValue(row.d, "LOCKED_BY", 0, user) != RC_OK || MDscSetValue(row.d, "LOCKED_DATE", 0, &date) != RC_OK ||
        MDscSetValue(row.d, "LOCKED_TIME", 0, &time) != RC_OK)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_LockDbObj");
    rc = ETRN_InsertObj(lock_class, row.d, 1, flags, 1, 0, 0);
    return rc == RC_OK ? RC_OK : (rc == RC_DUPLICATE ? RC_FAILED : rc);
}

Rc ECOM_UnLockDbObj(const char *lock_class, const MDscEl *object, int, short flags)
{
    TraceScope trace("ECOM_UnLockDbObj");
    if (!lock_class || !object)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_UnLockDbObj");
    MDscOwner key, row;
    if (lock_key(lock_class, object, key) != RC_OK)
        return RC_FAILED;
    Rc rc = lock_row(lock_class, key.d, row, flags);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    if (!vaultutil::has(row.d, "LOCKED_BY"))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_UnLockDbObj");
    const std::string by = vaultutil::text(row.d, "LOCKED_BY");
    const char *user = GetCurrentUser();
    const int16_t *type = GetCurrentUserType();
    if (by != str_rtrimmed(user ? user : "") && !(type && *type == 7))
        return mess_report("E-0033-AUTH-NOAUTH", "Unlock", 2, "Unlock", lock_class);

    if (!settings_get()->deferred_unlock)
        return ETRN_DeleteObj(lock_class, 0, key.d, 2, flags, 0) == RC_OK ? RC_OK : RC_FAILED;

    // The block for the task runner: every line checked before the first
    // is written, so a refused value leaves the file as it was.
    std::vector<std::string> lines = {std::string(INTRF_BLOCK_HEAD) + "UNLOCK", lock_class};
    for (short i = 0; key.d[i].name; ++i)
        lines.push_back(value_text(key.d, i));
    lines.push_back(INTRF_BLOCK_END);
    for (const std::string &l : lines)
        if (l.find_first_of("\r\n") != std::string::npos)
            return mess_report("S-0249-COMM-PROGRAM_ERROR", "ECOM_UnLockDbObj");
    for (std::string &l : lines)
        if (FBAS_PutToTaskRunIntrf(l.data()) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}
