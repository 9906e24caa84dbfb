// product/from_mbc.h - what the product structures need from the mass BOM
// change above them: the find number of a new structure link
// (mbc/mbc_findno.h) and whether a mass change runs in its own transaction
// (mbc/mbc_trans.h), when the revision mechanism asks no questions.
#pragma once

#include "core/result.h"

struct MDscEl;

// The next find number for a new link of link_class with the given values;
// on 1 *out (freed by the caller) holds FIND_NO first and *has_values is 1.
[[nodiscard]] Rc MBC_Get_FindNo(const char *link_class, const MDscEl *values, MDscEl **out, short *has_values);
// 1 while a mass change runs inside its own transaction, else 0.
[[nodiscard]] short MBC_Chk_Trns();
