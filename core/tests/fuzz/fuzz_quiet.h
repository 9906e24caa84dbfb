// fuzz_quiet.h - what every fuzz target of the suite needs around one input:
// a scratch folder of its own, and reported messages shown to nobody and
// dropped after each input so that nothing grows from run to run.
#pragma once

#include "core/mess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline Rc fuzz_drop_lines(const MessLine *, int)
{
    return RC_OK;
}

// The scratch folder (made once per process, ending in "/").
inline const std::string &fuzz_folder()
{
    static const std::string dir = [] {
        char name[] = "/tmp/vpdm-fuzz.XXXXXX";
        const char *made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
}

inline void fuzz_silence()
{
    display_error_int = fuzz_drop_lines;
    display_not_int = fuzz_drop_lines;
}

inline void fuzz_drop_messages()
{
    (void)MESS_DisplayTransMessages();
}

inline void fuzz_write(const std::string &path, const char *data, size_t size)
{
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
