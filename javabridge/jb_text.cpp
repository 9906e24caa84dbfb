// javabridge/jb_text.cpp - the text conversions of every native.
#include "javabridge/jb_text.h"

namespace jb {

namespace {

bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t java_to_native(const char16_t *units, std::size_t length, char *out)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < length; ++i, ++n) {
        const char16_t c = units[i];
        if (c != 0 && c <= 0xFF) {
            out[n] = static_cast<char>(c);
            continue;
        }
        out[n] = '?';
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            ++i; // one character outside the BMP
    }
    return n;
}

std::string java_to_native(const char16_t *units, std::size_t length)
{
    std::string out(length, '\0');
    out.resize(java_to_native(units, length, out.data()));
    return out;
}

std::string utf8_to_native(const char *utf, std::size_t length)
{
    std::string out;
    out.reserve(length);
    const auto *s = reinterpret_cast<const unsigned char *>(utf);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out += c != 0 ? static_cast<char>(c) : '?';
            ++i;
        } else if ((c & 0xE0) == 0xC0) {
            if (i + 1 < length && continuation(s[i + 1])) {
                const unsigned code = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
                out += code != 0 && code <= 0xFF ? static_cast<char>(code) : '?';
                i += 2;
            } else {
                out += '?';
                ++i;
            }
        } else if ((c & 0xF0) == 0xE0) {
            if (i + 2 < length && continuation(s[i + 1]) && continuation(s[i + 2])) {
                // A high surrogate followed by its low one is one character.
                const bool high = c == 0xED && (s[i + 1] & 0xF0) == 0xA0;
                i += 3;
                if (high && i + 2 < length && s[i] == 0xED && (s[i + 1] & 0xF0) == 0xB0 && continuation(s[i + 2]))
                    i += 3;
            } else {
                ++i;
                while (i < length && continuation(s[i]))
                    ++i;
            }
            out += '?';
        } else {
            // A stray continuation byte or a lead the JVM never writes.
            out += '?';
            ++i;
            while (i < length && continuation(s[i]))
                ++i;
        }
    }
    return out;
}

std::string trimmed(std::string text)
{
    trim_in_place(text);
    return text;
}

void trim_in_place(std::string &text)
{
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
}

} // namespace jb
