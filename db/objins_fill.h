// db/objins_fill.h - the record an insert stores, made from the class's
// metadata and filled from the caller's object, system values and defaults.
#pragma once

#include <memory>

#include "core/mdsc_owner.h"
#include "core/result.h"

// The names of a class's first identifier (no values; empty when the class
// has none), kept while no metadata entry was discarded and shared with the
// inserts that read them.
using InsertKeyNames = std::shared_ptr<const MDscOwner>;

// Makes *record, the class's whole record with its identity elements, and
// fills it: each element the object holds a value for takes that value;
// ZZ_ID and DB_ZZ_ID stay empty (the identity is drawn later), ZZ_COUNTER is
// 0, ZZ_SYSTIME "V-" or (STATUS 7 or 8) "0-" and the object's REVISION; every
// other element takes the class's default, which is written into the
// object's own empty element too. A mandatory attribute left empty is refused
// (E-0013 with the object's designation, else E-0012), and so is a key text
// of the first identifier with a special character the class does not allow
// (E-0018). *key0 gets the first identifier's names. *record is the
// caller's to free, also after a failure.
//
// What the fill takes from the metadata depends only on the class and on
// which of the object's elements hold values; it is worked out for the first
// object of each such shape and kept while no metadata entry was discarded.
[[nodiscard]] Rc insert_fill_record(const char *cls, MDscEl **record, MDscEl *object, InsertKeyNames *key0);
