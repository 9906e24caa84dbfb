// core/tests/refused_level.h - a caller's message level under which no
// further level can be opened: the test's own level is entered first, then
// the buffer file's place is taken by a folder, so the next
// MESS_SetBuffering fails. outer_is_current() tells whether the test's level
// is still the current one (code that leaves a level it never entered pops
// it).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"

class RefusedLevel {
public:
    RefusedLevel()
    {
        entered_ = MESS_SetBuffering("IWES", "") == RC_OK;
        top_ = settings_get()->buffer_top;
        path_ = mess_buffer_path();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        std::filesystem::create_directory(path_, ec);
    }
    ~RefusedLevel()
    {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        if (outer_is_current())
            (void)MESS_ExitBuffering(); // the test's own level
    }
    RefusedLevel(const RefusedLevel &) = delete;
    RefusedLevel &operator=(const RefusedLevel &) = delete;

    // The test's level was entered and no further one can be.
    bool ready() const
    {
        if (!entered_)
            return false;
        if (MESS_SetBuffering("IWES", "") != RC_OK)
            return true;
        (void)MESS_ExitBuffering();
        return false;
    }
    bool outer_is_current() const { return entered_ && settings_get()->buffer_top == top_; }

private:
    bool entered_ = false;
    short top_ = 0;
    std::string path_;
};
