// programs/adduser/password_input.h - what adduser and gatewaypw share: their
// start (settings, messages, installation key), the password a user types,
// read from the standard input, never from the command line, and the run
// around their work on the database.
#pragma once

#include <functional>
#include <string>

// The first line of the standard input without its line end; typed at a
// terminal, it is not echoed.
std::string read_password();

// The start both programs share: settings, the message catalogues of
// VPDM_DIR, and the installation key, made when the installation has none
// yet. False (the reason shown, the catalogues freed) when there is no key.
bool start_with_installation_key();

// The run both programs share: the connection text taken from its argument
// (which is overwritten), the start, the password read; connected, work
// gives the exit status (3 without a connection or a key). At the end the
// connection is closed, the password wiped and the messages shown once.
int run_with_password(char *connection_arg, const std::function<int(const char *password)> &work);
