// javabridge/jb_ole.h - what the ERP bridge reads back from a returned call.
#pragma once

#include <string>

namespace jb {

// A returned call "f(<arguments>,"<message>")": the arguments as the
// function left them and the message in the buffer argument (found: the
// buffer argument was there; else the texts are partial or empty).
struct ReturnedCall {
    std::string arguments;
    std::string message;
    bool found = false;
};
ReturnedCall split_returned_call(const std::string &call);

} // namespace jb
