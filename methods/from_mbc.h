// methods/from_mbc.h - what the generic methods need from the mass BOM change
// above them: the find number of a new part-list row (mbc/mbc_findno.h) and
// the attributes a new link takes from the numbering masks (mbc/mbc_linkattr.h).
#pragma once

#include "core/result.h"

struct MDscEl;
struct MDscOwner;

// The next find number for a new link of link_class with the given values;
// on 1 *out (freed by the caller) holds FIND_NO first and *has_values is 1.
[[nodiscard]] Rc MBC_Get_FindNo(const char *link_class, const MDscEl *values, MDscEl **out, short *has_values);

// The attributes of a new link of link_class filled from the numbering masks
// (FIND_NO: the number after the highest under the parent) into additions.
[[nodiscard]] Rc MBC_CreateDefaultsForLinkAttrs(const char *link_class, const MDscEl *parent_key, const MDscEl *known,
                                                MDscOwner &additions, short *flag);
