// programs/adduser/main.cpp - entry of adduser.
//
// adduser connection user-name [full-name] < password
//
// Reads the password from the first line of the standard input (never from
// the command line, so it shows in no process list) and adds the user with
// MAX_TYPE 7. Exit status 0 added; 1 the user exists already; 2 wrong usage;
// 3 failed (reported).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "core/mess.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "programs/adduser/adduser.h"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: adduser connection user-name [full-name] < password\n");
        return 2;
    }
    settings_init();
    const char *dir = std::getenv("VPDM_DIR");
    mess_init(dir != nullptr ? dir : "");
    std::string password;
    std::getline(std::cin, password);
    while (!password.empty() && (password.back() == '\r' || password.back() == '\n')) password.pop_back();

    int status = 3;
    if (trans_connect(argv[1]) == 1) {
        short rc = adduser_insert(argv[2], argc > 3 ? argv[3] : nullptr, password.c_str());
        status = rc == 1 ? 0 : rc == 4 ? 1 : 3;
        trans_disconnect();
    }
    for (char &c : password) c = 0;
    MESS_DisplayTransMessages(); // what went wrong, shown once at the end
    mess_free();
    if (status == 1) std::fprintf(stderr, "adduser: user %s exists already\n", argv[2]);
    return status;
}
