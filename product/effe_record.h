// product/effe_record.h - value copies between a class's record and other
// descriptors, as the effectivity check of an update makes them once or
// twice an update, found through an index of the record's names.
//
// Each copy gives exactly what MDscCopyValues gives (the same values, the
// same result and message, the same elements left as they were after a
// failed element). The index serves while names are compared as they stand
// (no complex names) and every name of the record is in normal form (not
// empty, no small letter, no trailing blank) and met once; any other record
// is copied by MDscCopyValues itself.
#pragma once

#include "core/result.h"

#include <string>

struct MDscEl;

namespace effe {

// A stored row's values into the record. whole: the row has the record's
// elements, in order, with their types and lengths (then copied in order).
[[nodiscard]] Rc copy_stored_into_record(const std::string &cls, MDscEl *record, const MDscEl *stored, bool whole);
// source's values into the record's elements of their names.
[[nodiscard]] Rc copy_into_record(const std::string &cls, MDscEl *record, const MDscEl *source);
// The record's values into target's elements of their names.
[[nodiscard]] Rc copy_from_record(const std::string &cls, MDscEl *target, const MDscEl *record);

} // namespace effe
