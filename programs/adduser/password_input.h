// programs/adduser/password_input.h - the password a user types for adduser
// and gatewaypw: read from the standard input, never from the command line.
#pragma once

#include <string>

// The first line of the standard input without its line end; typed at a
// terminal, it is not echoed.
std::string read_password();
