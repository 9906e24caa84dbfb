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

#include "core/result.h"
#include "programs/adduser/adduser.h"
#include "programs/adduser/password_input.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: adduser connection user-name [full-name] < password\n");
        return 2;
    }
    const int status = run_with_password(argv[1], [&](const char *password) {
        const Rc rc = adduser_insert(argv[2], argc > 3 ? argv[3] : nullptr, password);
        return rc == RC_OK ? 0 : rc == RC_DUPLICATE ? 1 : 3;
    });
    if (status == 1)
        std::fprintf(stderr, "adduser: user %s exists already\n", argv[2]);
    return status;
}
