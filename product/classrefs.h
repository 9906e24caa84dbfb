// product/classrefs.h - the reference groups of a class towards another
// class, read from the class structure: which of its attributes refer to
// which attributes of the referenced class, group by group.
//
// Invariants: groups come in the order of their first attribute in the
// class structure; inside a group the attributes keep the structure's order.
// The class names given must be in the catalogue.
// State: none. Results 1, 3 (reported), 5 (no reference to that class).
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

namespace classref {

struct Pair {
    std::string attr;     // attribute of the referring class
    std::string ref_attr; // attribute of the referenced class it names
};
using Group = std::vector<Pair>;

// Every group of cls that refers to ref_cls.
[[nodiscard]] Rc groups_to(const char *cls, const char *ref_cls, std::vector<Group> &groups);
// The first two groups of cls to ref_cls, the second put in the order of the
// first by referenced attribute (the parent and child ends of a link).
[[nodiscard]] Rc parent_child(const char *cls, const char *ref_cls, Group &parent, Group &child);
// The names of the attributes of cls referring to ref_cls (any group), in
// structure order, with the attributes they name.
[[nodiscard]] Rc refs_to(const char *cls, const char *ref_cls, Group &refs);
// 1 when cls is a class of the catalogue.
bool known_class(const char *cls);

} // namespace classref
