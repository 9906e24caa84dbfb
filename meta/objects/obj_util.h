// obj_util.h - small helpers the object and class services share: an
// upper-cased name without trailing blanks, and owners that free a selected
// array (descriptor back to its base first) or a descriptor at scope end.
#pragma once

#include <cctype>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"

namespace objutil {

inline std::string upper_trimmed(const char *text)
{
    std::string s = text ? text : "";
    str_rtrim(s);
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace objutil
