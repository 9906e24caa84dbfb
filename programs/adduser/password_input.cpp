// programs/adduser/password_input.cpp - reading the typed password.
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
