// programs/adduser/password_input.cpp - reading the typed password, and the run around it.
#include "programs/adduser/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/keyfile.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_connect_text.h"
#include "db/fsql_trans.h"

std::string read_password()
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        quiet.c_lflag |= ECHONL;
        // Echo goes off before the prompt shows, so nothing typed after it is echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fprintf(stderr, "Password: ");
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    while (!password.empty() && (password.back() == '\r' || password.back() == '\n'))
        password.pop_back();
    return password;
}

bool start_with_installation_key()
{
    settings_init();
    const char *dir = std::getenv("VPDM_DIR");
    mess_init_or_codes(dir != nullptr ? dir : "");
    if (keyfile_create() == RC_FAILED) {
        mess_show_trans_messages();
        mess_free();
        return false;
    }
    return true;
}

int run_with_password(char *connection_arg, const std::function<int(const char *password)> &work)
{
    // The password leaves the argument (and so the process list) at once.
    const std::string connection = fsql::connect_arg_take(connection_arg);
    if (!start_with_installation_key())
        return 3;
    std::string password = read_password();
    int status = 3;
    if (trans_connect(connection.c_str()) == RC_OK) {
        status = work(password.c_str());
        disconnect_at_end();
    }
    for (char &c : password)
        c = 0;
    mess_show_trans_messages(); // what went wrong, shown once at the end
    mess_free();
    return status;
}
