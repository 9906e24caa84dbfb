// methods/common/gen_object.h - stored objects read by their key: the one
// object a key designates, with every attribute of its class, and the objects
// a key selects, with the attributes asked for.
#pragma once

#include <cstdint>

#include "core/result.h"

struct ArrayOwner;
struct MDscEl;
struct MDscOwner;

namespace gen {

// Reads the object of cls that key designates into object (a new descriptor of
// all the class's attributes, their names laid out as name_mode says, values
// in one block), without ending the transaction: 1, 2 for no such object, or
// 3 (reported by the read).
[[nodiscard]] Rc read_object(const char *cls, const MDscEl *key, short name_mode, MDscOwner &object);
// The objects of cls that key selects (null: every one) with the attributes
// of select, at most limit of them (0: all), read step rows at a time, into
// rows: 1 (none found included) or 3.
[[nodiscard]] Rc select_objects(const char *cls, MDscEl *key, const MDscEl *select, int32_t limit, int32_t step,
                                ArrayOwner &rows);

} // namespace gen
