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

// The value of type T stored at v (not necessarily aligned for T).
template <class T>
T stored_as(const void *v)
{
    T x;
    std::memcpy(&x, v, sizeof x);
    return x;
}

// A whole number of a value of the given type (a text is read as a number).
inline long number_of(short type, const void *v)
{
    switch (type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
        return stored_as<int16_t>(v);
    case KDT_FLOAT_TYPE:
        return static_cast<long>(stored_as<float>(v));
    case KDT_CURRENCY_TYPE:
    case KDT_ANGLE_TYPE:
    case KDT_DOUBLE_TYPE:
        return static_cast<long>(stored_as<double>(v));
    case KDT_SQL_TYPE:
    case KDT_STR_TYPE:
        return std::atol(static_cast<const char *>(v));
    default:
        return stored_as<int32_t>(v);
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
