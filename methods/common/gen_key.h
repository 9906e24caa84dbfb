// methods/common/gen_key.h - the key by which the generic methods find the object a
// frame object shows: ZZ_ID and DB_ZZ_ID when its fields of the class hold
// both, else the class's main identifier, all of whose attributes must be
// fields (S-0259-COMM-IDENT_IS_ABSENT otherwise, in the caller's area).
#pragma once

#include "core/result.h"

#include <string>

struct MDscEl;

namespace gen {

// key: a new descriptor with the key's names and the values of fields (the
// frame object's fields of cls, by attribute name). without_revision drops
// REVISION from a main identifier (all revisions of an object); by_ids tells
// which key was taken. 1 or 3 (reported).
[[nodiscard]] Rc object_key(const char *cls, const MDscEl *fields, bool without_revision, const char *area,
                            MDscEl **key, bool *by_ids);
// Whether the descriptor has an element of that name.
bool has_el(const MDscEl *dsc, const char *name);

} // namespace gen
