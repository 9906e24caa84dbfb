// javabridge/jb_text.h - texts between Java Strings and the library's 8-bit
// texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace jb {

// A Java String's UTF-16 units (exactly length of them, never read past)
// into 8-bit text: a character up to U+00FF gives its byte, any other
// character (a surrogate pair counts as one, so does a lone surrogate) and
// U+0000 give one "?".
std::string java_to_native(const char16_t *units, std::size_t length);
// The same into out, which has room for length characters; the characters written.
std::size_t java_to_native(const char16_t *units, std::size_t length, char *out);

// Modified UTF-8 as the JVM writes it (exactly length bytes) into 8-bit text
// by the same rule; a sequence cut short or a stray byte gives one "?".
std::string utf8_to_native(const char *utf, std::size_t length);

// The text without its trailing blanks.
std::string trimmed(std::string text);
void trim_in_place(std::string &text);

} // namespace jb
