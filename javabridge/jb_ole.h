// javabridge/jb_ole.h - what the ERP bridge reads back from a returned call.
#pragma once

#include <string>

namespace jb {

// A returned call "f(<arguments>,"<message>")": the arguments as the
// function left them and the message in the buffer argument (found: the
// buffer argument was there; else the texts are partial or empty). sent is
// the call as it went out ("f(<arguments>,"<blanks>")"): when the returned
// call still begins with its arguments, the buffer is what follows them;
// when the function changed them, it follows as many arguments as went out.
struct ReturnedCall {
    std::string arguments;
    std::string message;
    bool found = false;
};
ReturnedCall split_returned_call(const std::string &call, const std::string &sent);

} // namespace jb
