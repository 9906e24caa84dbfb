// qtext.h - the text helpers the query builders share: a field with its
// trailing blanks and tabs cut off, and a malloc'd copy of a built text.
// Copies from dup_text belong to the caller, who releases them with free();
// a null result means the allocation failed.
#pragma once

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

} // namespace dqur_text
