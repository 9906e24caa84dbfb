// workflow/wf_values.h - a whole number of a descriptor element,
// whatever its numeric type (0 when absent or empty; a text is read as a
// number).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/mdsc.h"
#include "core/types.h"

namespace wf {

// A whole number of a value of the given type (a text is read as a number).
inline long number_of(short type, const void *v)
{
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE: {
        int16_t s;
        std::memcpy(&s, v, sizeof s);
        return s;
    }
    case KDT_FLOAT_TYPE: {
        float f;
        std::memcpy(&f, v, sizeof f);
        return static_cast<long>(f);
    }
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE: {
        double f;
        std::memcpy(&f, v, sizeof f);
        return static_cast<long>(f);
    }
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
        return std::atol(static_cast<const char *>(v));
    default: {
        int32_t l;
        std::memcpy(&l, v, sizeof l);
        return l;
    }
    }
}

inline long value_number(const MDscEl *d, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || v == nullptr)
        return 0;
    return number_of(d[idx].type, v);
}

} // namespace wf
