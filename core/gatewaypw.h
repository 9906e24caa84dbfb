// gatewaypw.h - the gateway password: the password of the workflow user
// "WF_DEMON", as which the gateway programs (the Java gateway, the CAD
// bridge's daemon look-ups) log in.
//
// It lives in "gateway.password" in the installation folder ("VPDM_DIR",
// else the current folder). The file's first line holds the password's
// transport form: padded with blanks to GATEWAY_PASSWORD_WIDTH characters
// and encrypted over PSWD_ALPHABET under the installation key without a
// tweak (the form PRL_PswdEncode hands out). The file must be a regular file
// that group and others can neither read nor write; a link, a folder or a
// readable file is refused. There is no built-in value: without a usable
// file there is no gateway password. The password is never logged, shown or
// put into a message; messages name the file only.
#pragma once

#include <string>

#include "core/result.h"

constexpr const char *GATEWAY_PASSWORD_FILE = "gateway.password";
// The width of USERS.PASSWORD: the longest password.
constexpr int GATEWAY_PASSWORD_WIDTH = 12;

// The path of the file in force.
std::string gateway_password_path();

// Reads and decodes the password into plain. 1; 3 reported when the file is
// missing or unreadable (E-3064), not private (E-3061), its first line is no
// transport form (E-3065) or the installation key cannot be used.
[[nodiscard]] Rc gateway_password_read(std::string &plain);

// Writes the file afresh (mode 0600, through a temporary file renamed over
// it) with the transport form of plain (1 to 12 printable characters). 1;
// 3 reported.
[[nodiscard]] Rc gateway_password_write(const char *plain);
