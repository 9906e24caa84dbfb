// db/from_product.h - what the object store needs from the product layer
// above it: the date-effectivity consistency of revisions, checked inside
// every insert and update (defined in product/effe_consist.cpp).
#pragma once

#include "core/result.h"

struct MDscEl;

// The record about to be inserted: 1 consistent (its dates may have been
// repaired, neighbours updated), else a reported failure.
[[nodiscard]] Rc EFFE_Consistancy(MDscEl *record, const char *cls, short already_released, short end_mode);
// The stored object (identity or key) and the caller's variable of new
// values: 2 no check applies (variable unchanged); 1 the variable now holds a
// new descriptor the caller frees after the update; else a reported failure.
[[nodiscard]] Rc EFFE_UpdateConsist(const MDscEl *stored, MDscEl **new_values, const char *cls, short end_mode);
// After the statement of an update that EFFE_UpdateConsist checked has
// written its row (identity: the row's identity pair): the check's
// knowledge of the object's revisions follows the row it left.
void EFFE_NoteUpdated(const char *cls, const MDscEl *identity);
