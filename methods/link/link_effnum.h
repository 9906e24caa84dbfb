// methods/link/link_effnum.h - the numbering attributes of a link copied in
// effectivity mode (a structure position kept beside the positions the new
// parent already has).
//
// The numbering attributes are the keys of the link class's main identifier
// that reference no member (a structure link's FIND_NO). When another link
// of the new source already has the copied link's values of those keys
// (the key without the target member's references), each numbering
// attribute gets the next number after the highest one among the new
// source's links (a text value of the attribute's length; non-numeric
// values count as 0).
//
// Results: 1 (record changed or left alone), 3 (reported).
#pragma once

#include "core/result.h"

#include <string>

struct MDscEl;

namespace linkm {

// record: the copy (new source references in place); source: the new
// source's references; target: the basic alias of the target member.
[[nodiscard]] Rc renumber_if_taken(const std::string &link_class, const char *target, const MDscEl *source,
                                   MDscEl *record);

} // namespace linkm
