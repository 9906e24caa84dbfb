// programs/VeskZUV/hostos.cpp - the NETNODE_OS row of this host.
#include "programs/VeskZUV/client.h"

#include <sys/utsname.h>

#include <string>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/session.h"

short ClientRecordHostOS()
{
    const std::string host = GetCurrentHost();
    if (host.empty())
        return 3;
    utsname u{};
    std::string os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    os = os.substr(0, 60);
    const std::string key = host.substr(0, 15);
    short rc = record_exists("NETNODE_OS", 2, "NETNODE_KEY", key.c_str(), "OS_ID", os.c_str());
    if (rc == 1)
        return 1;
    if (rc == 3)
        return 3;
    MDscOwner row;
    rc = MDscAddEl(&row.d, 1, "NETNODE_KEY", KDT_STR_TYPE, 15, 0, key.c_str());
    if (rc == 1)
        rc = MDscAddEl(&row.d, 1, "OS_ID", KDT_STR_TYPE, 60, 0, os.c_str());
    if (rc != 1)
        return 3;
    rc = ETRN_InsertObj("NETNODE_OS", row.d, 0, TRANS_END_NO_ROLLBACK, 0, 1, 0);
    return rc == 4 ? 1 : rc;
}
