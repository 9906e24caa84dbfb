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
#include <cstdlib>
#include <string>

#include "core/gatewaypw.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"
#include "programs/adduser/adduser.h"
#include "programs/adduser/password_input.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gatewaypw connection < password\n");
        return 2;
    }
    const std::string connection = fsql::connect_arg_take(argv[1]);
    if (!start_with_installation_key())
        return 3;
    std::string password = read_password();
    int status = 3;
    if (trans_connect(connection.c_str()) == RC_OK) {
        const Rc rc = adduser_set_password("WF_DEMON", password.c_str());
        if (rc == RC_OK)
            status = gateway_password_write(password.c_str()) == RC_OK ? 0 : 3;
        else if (rc == RC_NOT_FOUND)
            status = 1;
        disconnect_at_end();
    }
    for (char &c : password)
        c = 0;
    mess_show_trans_messages();
    mess_free();
    if (status == 1)
        std::fprintf(stderr, "gatewaypw: there is no user WF_DEMON\n");
    return status;
}
