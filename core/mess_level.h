// core/mess_level.h - a message buffering level held for one scope.
//
// The level is left when the scope ends, and only when it was entered: a
// level that could not be opened (its buffer file refused) never ends, nor
// shows, the caller's own level. Without the level the messages show one by
// one as they come.
//
//   MessLevel collect("IWES", "");   // keep everything, show nothing
//   ...                              // messages go to the buffer
//   collect.show_and_leave();        // or just let the scope end
#pragma once

#include "core/mess.h"
#include "core/result.h"

class MessLevel {
public:
    MessLevel(const char *buffer_classes, const char *show_classes)
        : entered_(MESS_SetBuffering(buffer_classes, show_classes) == RC_OK)
    {
    }
    ~MessLevel() { leave(); }
    MessLevel(const MessLevel &) = delete;
    MessLevel &operator=(const MessLevel &) = delete;

    bool entered() const { return entered_; }
    // Shows what this level collected, then leaves it.
    void show_and_leave()
    {
        if (!entered_)
            return;
        mess_show_buffer();
        leave();
    }
    void leave()
    {
        if (entered_)
            mess_leave_buffering();
        entered_ = false;
    }

private:
    bool entered_;
};
