// mbc/mbc_readahead.h - the collection's reads for a block of parents at once.
//
// Collecting a rule's affected parents reads, for each parent, the key rows
// of its logical object and then the real object they name: two selects a
// parent. While a run keeps its key rows (MBC_KeyRows), a read-ahead does
// both for a block of parents by one select each: the key rows go into the
// run's cache of key rows, the real objects are kept by their identifiers.
// Only values that are texts of plain characters go into a select's text;
// a parent with any other value is read alone, as before. The collection
// writes no rows, so what a read-ahead found is what the parent's own
// selects would have found.
//
// A read-ahead starts at the parent the collection has come to and takes it
// through the same steps, in the same order, as its own reads would (a
// failure there is the parent's own); the parents after it join the block
// only once those steps have passed for a logical object of the same class,
// so that theirs can fail only in the database.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "mbc/mbc_util.h"

// One parent read ahead: its logical object, its real object's identifier
// and, when the block's select looked for it (batched), what it found.
struct MbcAheadRow {
    std::string logical_class;
    MDscOwner logical;
    std::string real_class;
    MDscOwner ident;
    bool batched = false;
    mbc::Row real;
};

struct MbcReadAhead {
    std::size_t end = 0;                     // the rows before it have been looked at
    std::map<std::size_t, MbcAheadRow> rows; // the rows read ahead, by position
};

// The logical object of an affected-parent row, as the collection makes it.
using MbcLogicalOf = std::function<Rc(const MDscEl *affected, std::string &logical_class, MDscOwner &logical)>;

// Reads ahead for affected[first] and the block after it. 1, or the failure
// of affected[first]'s own steps.
[[nodiscard]] Rc MBC_ReadAhead(const mbc::Rows &affected, std::size_t first, const MbcLogicalOf &logical_of,
                               short end_mode, MbcReadAhead &ahead);
// The real object of a row read ahead: 1 found, 5 not found, else the
// select's failure.
[[nodiscard]] Rc MBC_AheadReal(MbcAheadRow &row, mbc::Row &real, short end_mode);
