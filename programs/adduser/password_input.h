// programs/adduser/password_input.h - what adduser and gatewaypw share: their
// start (settings, messages, installation key) and the password a user
// types, read from the standard input, never from the command line.
#pragma once

#include <string>

// The first line of the standard input without its line end; typed at a
// terminal, it is not echoed.
std::string read_password();

// The start both programs share: settings, the message catalogues of
// VPDM_DIR, and the installation key, made when the installation has none
// yet. False (the reason shown, the catalogues freed) when there is no key.
bool start_with_installation_key();
