#pragma once
// The present moment as local-time text.
#include <string>

// Now, in local time, as strftime writes it under format (at most 63 bytes;
// empty when the text would be longer).
std::string now_local_text(const char *format);
