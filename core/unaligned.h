// core/unaligned.h — reading and writing a value of a fixed type at any address.
//
// Typed values sit wherever their record puts them (Varchar lengths are often
// unaligned, Array rows are packed by their own rules), so they are copied in
// and out with memcpy rather than read through a cast pointer.
#pragma once

#include <cstring>

template <typename T>
T unaligned_load(const void *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void unaligned_store(void *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}
