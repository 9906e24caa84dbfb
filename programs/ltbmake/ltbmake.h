// programs/ltbmake/ltbmake.h - the local table maker.
//
// Unloads the metadata tables that the local table mode reads into one binary
// data file per table (the row images as the SQL layer fetches them) and the
// catalogue "total.lst", all in the current folder.
#pragma once

#include "core/result.h"

// The tables unloaded, in catalogue order: name, ORDER BY list, data file.
struct LtbTableEntry {
    const char *name;
    const char *order_by;
    const char *file;
};

extern const LtbTableEntry ltb_tables[];

// Runs the maker: connection text and optionally one table's exact name.
// Returns the last result code: 1 done, 3 error, 0 database error, 6 lock.
[[nodiscard]] Rc create_local_tables(const char *connection, const char *table);
