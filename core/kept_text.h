// core/kept_text.h - a kept text compared with a C string.
//
// A text kept from a C string holds no zero byte, so the C string ends
// within it wherever the two differ: one bounded comparison tells them
// apart without measuring the C string first.
#pragma once

#include <cstring>
#include <string>

// kept == text (not null), kept made from a C string.
inline bool kept_text_is(const std::string &kept, const char *text)
{
    const std::size_t n = kept.size();
    return std::strncmp(kept.data(), text, n) == 0 && text[n] == '\0';
}
