// product/tests/descr_text.h - a descriptor written out as one line, to
// compare two descriptors element for element in a test's message: each
// element as NAME:type/length=value, "-" for no value, numbers as whole
// numbers.
#pragma once

#include <string>

#include "core/mdsc.h"
#include "core/types.h"
#include "db/store_util.h"

inline std::string descr_text(const MDscEl *d)
{
    std::string t;
    for (short i = 0; d && d[i].name; ++i) {
        t += std::string(d[i].name) + ":" + std::to_string(d[i].type) + "/" + std::to_string(d[i].length) + "=";
        if (!d[i].value)
            t += "-";
        else if (type_is_text(d[i].type))
            t += static_cast<const char *>(d[i].value);
        else
            t += std::to_string(store::el_long_at(d, i, -1));
        t += " ";
    }
    return t;
}
