// codes_hook.h - the codes of the messages reported while a test runs.
//
// Messages reported inside a transaction are shown when it ends, so the
// display hook stays installed for the whole test; codes() shows what waits
// and hands over what was seen since the last call.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/mess.h"

namespace admtest {

class CodesHook {
public:
    CodesHook() : saved_(display_error_int)
    {
        display_error_int = [](const MessLine *lines, int count) {
            for (int i = 0; i < count; ++i) {
                const char *l = lines[i];
                if (l[0] != '\0' && std::strchr("SEWINQ", l[0]) && l[1] == '-' &&
                    std::isdigit(static_cast<unsigned char>(l[2]))) {
                    const char *end = std::strstr(l, "  ");
                    sink().emplace_back(l, end ? static_cast<size_t>(end - l) : std::strlen(l));
                }
            }
            return 1;
        };
    }
    ~CodesHook() { display_error_int = saved_; }
    CodesHook(const CodesHook &) = delete;
    CodesHook &operator=(const CodesHook &) = delete;
    std::vector<std::string> codes()
    {
        MESS_DisplayTransMessages();
        std::vector<std::string> out;
        out.swap(sink());
        return out;
    }

private:
    static std::vector<std::string> &sink()
    {
        static std::vector<std::string> s;
        return s;
    }
    int (*saved_)(const MessLine *, int);
};

} // namespace admtest
