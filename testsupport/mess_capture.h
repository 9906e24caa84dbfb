// testsupport/mess_capture.h - test helper: the codes of the messages reported so far.
//
// Reported errors wait in the message transfer file until the transaction
// ends; reported_codes() shows them through a capturing display hook and
// returns their codes in order, emptying the file.
#pragma once

#include "core/mess.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

// Starts the messages afresh: no buffering level left open, the catalogues
// loaded again from install_dir and this process's message files (transfer,
// buffer) fixed in the work folder now in force. For a fixture that gives each
// test a work folder of its own and removes it afterwards: the files follow
// the folder instead of staying in an earlier test's removed one.
inline void mess_restart(const char *install_dir)
{
    while (MESS_ExitBuffering() == RC_OK) {
    }
    mess_free();
    (void)mess_init(install_dir);
}

inline std::vector<std::string> &mess_capture_sink()
{
    static std::vector<std::string> sink;
    return sink;
}

inline std::vector<std::string> reported_codes()
{
    mess_capture_sink().clear();
    auto *saved = display_error_int;
    display_error_int = [](const MessLine *lines, int count) -> Rc {
        for (int i = 0; i < count; ++i) {
            const char *l = lines[i];
            // A header line: class letter, "-", four digits, "-", ..., two blanks, area.
            if (std::strchr("SEWINQ", l[0]) && l[0] && l[1] == '-' && std::isdigit(static_cast<unsigned char>(l[2])) &&
                std::isdigit(static_cast<unsigned char>(l[5])) && (l[6] == '-' || l[6] == ' ' || l[6] == '\0')) {
                const char *end = std::strstr(l, "  ");
                mess_capture_sink().emplace_back(l, end ? static_cast<size_t>(end - l) : std::strlen(l));
            }
        }
        return RC_OK;
    };
    mess_show_trans_messages();
    display_error_int = saved;
    return mess_capture_sink();
}
