// methods/common/gen_object.h - the stored object a key designates, read with
// every attribute of its class into a descriptor of its own.
#pragma once

#include "core/result.h"

struct MDscEl;
struct MDscOwner;

namespace gen {

// Reads the object of cls that key designates into object (a new descriptor of
// all the class's attributes, their names laid out as name_mode says, values
// in one block), without ending the transaction: 1, 2 for no such object, or
// 3 (reported by the read).
[[nodiscard]] Rc read_object(const char *cls, const MDscEl *key, short name_mode, MDscOwner &object);

} // namespace gen
