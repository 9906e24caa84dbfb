// mbc/mbc_findno.h - the find number of a new part-list link.
//
// A new link under a parent takes the number that follows the highest find
// number stored under that parent, by the link class's find-number mask
// (ZZ_MASK for the class and FIND_NO). Nothing is locked or saved: the number
// is a proposal the caller stores with its link.
#pragma once

#include <string>

#include "core/result.h"

struct MDscEl;

// values: the new link's values (PARENT_ITEM and PARENT_REVISION are read,
// as text). On 1, *out (new, the caller frees it with MDscFree(.., 1)) holds
// FIND_NO as its first value and *has_values is 1. 3 after
// E-3052-COMM-NO_CURR_OBJ_CLASS (no class of that name or no FIND_NO in it)
// or W-1013-COMM-FINDNOMASK (no mask applies).
[[nodiscard]] Rc MBC_Get_FindNo(const char *link_class, const MDscEl *values, MDscEl **out, short *has_values);

// The same proposal as text: find_no holds it on 1, has_values as above.
[[nodiscard]] Rc MBC_FindNoText(const char *link_class, const MDscEl *values, std::string &find_no,
                                  short *has_values = nullptr);
