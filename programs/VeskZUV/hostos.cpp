// programs/VeskZUV/hostos.cpp - the NETNODE_OS row of this host.
#include "programs/VeskZUV/client.h"

#include <sys/utsname.h>

#include <string>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/session.h"

short ClientRecordHostOS()
{
    const std::string host = GetCurrentHost();
    if (host.empty())
        return RC_FAILED;
    utsname u{};
    std::string os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    os = os.substr(0, 60);
    const std::string key = host.substr(0, 15);
    short rc = record_exists("NETNODE_OS", 2, "NETNODE_KEY", key.c_str(), "OS_ID", os.c_str());
    if (rc == RC_OK)
        return RC_OK;
    if (rc == RC_FAILED)
        return RC_FAILED;
    MDscOwner row;
    rc = MDscAddEl(&row.d, 1, "NETNODE_KEY", KDT_STR_TYPE, 15, 0, key.c_str());
    if (rc == RC_OK)
        rc = MDscAddEl(&row.d, 1, "OS_ID", KDT_STR_TYPE, 60, 0, os.c_str());
    if (rc != RC_OK)
        return RC_FAILED;
    rc = ETRN_InsertObj("NETNODE_OS", row.d, 0, TRANS_END_NO_ROLLBACK, 0, 1, 0);
    return rc == RC_DUPLICATE ? 1 : rc;
}
