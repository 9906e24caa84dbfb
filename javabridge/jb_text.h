// javabridge/jb_text.h - texts between the JVM's modified UTF-8 and the
// library's 8-bit texts.
#pragma once

#include <cstddef>
#include <string>

namespace jb {

// Modified UTF-8 (exactly length bytes, never read past them) into 8-bit
// text: ASCII is copied, a character up to U+00FF gives its byte, any other
// character (a surrogate pair counts as one), U+0000, a sequence cut short
// or a stray byte gives one "?".
std::string java_to_native(const char *utf, std::size_t length);

// 8-bit text into modified UTF-8: a byte of 128 or more becomes two bytes
// (192 + byte / 64, 128 + byte % 64); the result is always valid.
std::string native_to_java(const char *text);

// The text without its trailing blanks.
std::string trimmed(std::string text);

} // namespace jb
