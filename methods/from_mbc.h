// methods/from_mbc.h - what the generic methods need from the mass BOM change
// above them: the find number of a new part-list row (mbc/mbc_findno.h).
#pragma once

#include "core/result.h"

struct MDscEl;

// The next find number for a new link of link_class with the given values;
// on 1 *out (freed by the caller) holds FIND_NO first and *has_values is 1.
[[nodiscard]] Rc MBC_Get_FindNo(const char *link_class, const MDscEl *values, MDscEl **out, short *has_values);
