// qtext.h - the text helpers the query builders share: a field with its
// trailing blanks and tabs cut off, a malloc'd copy of a built text, and a
// LIKE pattern made a bound value. Copies from dup_text belong to the
// caller, who releases them with free(); a null result means the
// allocation failed.
#pragma once

#include "core/mess.h"
#include "core/result.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dqur_text {

inline std::string rtrimmed(const char *text)
{
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

inline char *dup_text(const std::string &s)
{
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    if (p)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// Makes `like` (malloc'd, taken over) the bound value *value in place of
// the one it had, in a block of the column's `width` at least: the server
// reads the value at the column's full width. 3 after S-0200 (in `area`)
// when the block cannot be had.
inline Rc like_value(char *like, short width, const char *area, void **value)
{
    const std::size_t need = std::max<std::size_t>(std::strlen(like), static_cast<std::size_t>(width)) + 1;
    char *wide = static_cast<char *>(std::calloc(need, 1));
    if (!wide) {
        std::free(like);
        return mess_report("S-0200-COMM-NOMEMORY", area);
    }
    std::strcpy(wide, like);
    std::free(like);
    std::free(*value);
    *value = wide;
    return RC_OK;
}

} // namespace dqur_text
