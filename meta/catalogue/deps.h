// deps.h - what the metadata caches use of the layers below, in one place.
//
// The core runtime (messages, trace, settings, texts, resource cache, local
// table files) and the SQL layer. Small text helpers that work on the fixed
// char arrays of the metadata records live here as well.
#pragma once

#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/trace.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace mcat {

// Cuts trailing blanks of a terminated text in place.
inline void rtrim(char *text)
{
    str_rtrim(text);
}

// Cuts trailing blanks and upper-cases in place: the form in which names are
// keys of the caches.
inline void key(char *text)
{
    rtrim(text);
    str_upper(text);
}

// The key form of a name into a buffer of 33 bytes: its first 32 bytes,
// trailing blanks cut, upper case (zero-filled after it). A name already in
// that form (upper-case letters, digits, '_') is only copied.
inline void key_of(const char *text, char out[33])
{
    std::size_t n = 0;
    bool plain = true;
    for (; text && n < 32 && text[n]; ++n) {
        const char c = text[n];
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        out[n] = c;
    }
    std::memset(out + n, 0, 33 - n);
    if (!plain)
        key(out);
}

// Registers a resource-cache type the first time it is asked for; the
// caller's flag remembers that it is. 1, or the registration's failure.
[[nodiscard]] inline Rc register_once(bool &registered, short type, short entry_size, short alignment, short key_offset,
                                      short key_length, RsrcFreeCallback free_callback)
{
    if (registered)
        return RC_OK;
    const Rc rc = RsrcTypeRegistration(type, entry_size, alignment, key_offset, key_length, free_callback);
    if (rc == RC_OK)
        registered = true;
    return rc;
}

// Copies at most size-1 bytes of text into a zero-filled buffer of size bytes.
inline void copy(char *out, std::size_t size, std::string_view text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// Texts equal when they differ only in trailing blanks.
inline bool same_trimmed(std::string_view a, std::string_view b)
{
    auto cut = [](std::string_view s) {
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return s;
    };
    return cut(a) == cut(b);
}

// Squeezes the blanks of a key text in place, as the resource cache does
// with the keys it is given.
inline void squeeze(char *text)
{
    str_squeeze_blanks(text, 0, 0);
}

} // namespace mcat
