// db/store_kept_insert.h - the store's inserts and updates of rows of one
// shape, run with a statement text and an input area kept from the first of
// them.
#pragma once

#include <memory>

#include "core/mdsc.h"
#include "core/result.h"

namespace store {

// INSERT of the descriptor's elements into the table under the caller's
// transaction, as run_statement(SQL_KIND_INSERT, ...) runs it; inserts of
// the same table and elements (names, types, lengths, precisions) reuse one
// text and one input area, refilled with each call's values.
[[nodiscard]] Rc run_kept_insert(const char *table, const MDscEl *row);
// The same for a row whose element names, types, lengths and precisions are
// those of every other row given with the same `shape` while it lives (the
// copies of one kept template): the insert kept for the first of them takes
// the others without comparing their elements. A null shape says nothing.
[[nodiscard]] Rc run_kept_insert(const char *table, const MDscEl *row, const std::shared_ptr<const void> &shape);

// UPDATE of the table SET the record's elements WHERE the condition's (none:
// every row) under the caller's transaction, as sql_create builds it and
// NoSelectTransaction runs it; updates of the same table, record elements
// and condition elements (names, types, lengths, precisions) reuse one text
// and one input area, refilled with each call's values. Results of
// NoSelectTransaction: 1, 5 (no row touched), 4, 6, 0/3.
[[nodiscard]] Rc run_kept_update(const char *table, const MDscEl *where, const MDscEl *record);

} // namespace store
