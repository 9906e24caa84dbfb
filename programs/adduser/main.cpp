// programs/adduser/main.cpp - entry of adduser.
//
// adduser connection user-name [full-name] < password
//
// Reads the password from the first line of the standard input (never from
// the command line, so it shows in no process list; at a terminal without
// echo) and adds the user with
// MAX_TYPE 7. Exit status 0 added; 1 the user exists already; 2 wrong usage;
// 3 failed (reported).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"
#include "programs/adduser/adduser.h"
#include "programs/adduser/password_input.h"


int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: adduser connection user-name [full-name] < password\n");
        return 2;
    }
    // The password leaves the argument (and so the process list) at once.
    const std::string connection = fsql::connect_arg_take(argv[1]);
    if (!start_with_installation_key())
        return 3;
    std::string password = read_password();

    int status = 3;
    if (trans_connect(connection.c_str()) == RC_OK) {
        Rc rc = adduser_insert(argv[2], argc > 3 ? argv[3] : nullptr, password.c_str());
        status = rc == RC_OK ? 0 : rc == RC_DUPLICATE ? 1 : 3;
        disconnect_at_end();
    }
    for (char &c : password)
        c = 0;
    mess_show_trans_messages(); // what went wrong, shown once at the end
    mess_free();
    if (status == 1)
        std::fprintf(stderr, "adduser: user %s exists already\n", argv[2]);
    return status;
}
