// core/secret_text.h — the small helpers of the code that handles keys and
// passwords: hex digits read back, and secrets wiped before their memory is
// given back (through a volatile pointer, so the stores are not dropped).
#pragma once

#include <cstddef>
#include <string>

// The value of a hexadecimal digit (either case), -1 for any other character.
inline int secret_hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline void secret_wipe(void *p, std::size_t n)
{
    volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
    while (n-- > 0)
        *v++ = 0;
}

// Wipes the text's characters and empties it.
inline void secret_wipe(std::string &text)
{
    secret_wipe(text.data(), text.size());
    text.clear();
}
