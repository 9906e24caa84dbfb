// programs/adduser/gatewaypw_main.cpp - entry of gatewaypw.
//
// gatewaypw connection < password
//
// Sets the gateway password: reads it from the first line of the standard
// input (never from the command line; at a terminal without echo), stores it
// as the password of the workflow user WF_DEMON and writes the installation's
// "gateway.password" (core/gatewaypw.h) in VPDM_DIR, mode 0600. The file is
// written only once the database holds the password. Exit status 0 done;
// 1 there is no user WF_DEMON; 2 wrong usage; 3 failed (reported).
#include <cstdio>

#include "core/gatewaypw.h"
#include "core/result.h"
#include "programs/adduser/adduser.h"
#include "programs/adduser/password_input.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gatewaypw connection < password\n");
        return 2;
    }
    const int status = run_with_password(argv[1], [](const char *password) {
        const Rc rc = adduser_set_password("WF_DEMON", password);
        if (rc == RC_OK)
            return gateway_password_write(password) == RC_OK ? 0 : 3;
        return rc == RC_NOT_FOUND ? 1 : 3;
    });
    if (status == 1)
        std::fprintf(stderr, "gatewaypw: there is no user WF_DEMON\n");
    return status;
}
