// api/session/api_gateway.cpp - the gateway log-in: the gateway user "VPDM_GATEWAY"
// (the workflow user WF_DEMON) logged in with the gateway password of the
// installation (core/gatewaypw.h), which never leaves the library.
#include <string>

#include "api/api_common.h"
#include "core/gatewaypw.h"
#include "core/result.h"

VPDMAPI_EXPORT int PRL_LoginGateway(const char *project)
{
    if (api::need_connection() != RC_OK)
        return 3;
    std::string password;
    // Without a usable file (reported) the log-in is asked without a
    // password, which it refuses with E-0101: nobody logs in.
    const bool usable = gateway_password_read(password) == RC_OK;
    const int rc = PRL_Login("VPDM_GATEWAY", usable ? password.c_str() : nullptr, project);
    volatile char *p = password.data();
    for (std::size_t i = 0; i < password.size(); ++i)
        p[i] = 0;
    return rc;
}
