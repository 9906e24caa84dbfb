// fuzz_quiet.h - what every fuzz target of the suite needs around one input:
// a scratch folder of its own, and reported messages shown to nobody and
// dropped after each input so that nothing grows from run to run.
#pragma once

#include "core/mess.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

inline Rc fuzz_drop_lines(const MessLine *, int)
{
    return RC_OK;
}

// The scratch folder (made once per process, ending in "/"), removed with
// what is in it when the process ends.
inline const std::string &fuzz_folder()
{
    struct Scratch {
        std::string path, made;
        Scratch()
        {
            char name[] = "/tmp/vpdm-fuzz.XXXXXX";
            if (mkdtemp(name) != nullptr)
                made = name;
            path = (made.empty() ? std::string("/tmp") : made) + "/";
        }
        ~Scratch()
        {
            std::error_code ec;
            if (!made.empty())
                std::filesystem::remove_all(made, ec);
        }
    };
    static const Scratch dir;
    return dir.path;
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
