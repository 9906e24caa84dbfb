// reports/setup/setup_row.h - the setup row (DV_PrimaryKey 1 of
// T01_DefaultValues_DV) of a report database: its columns read by name,
// and a set of columns written in one transaction.
//
// Invariants:
// 1. Values are bound, never spliced into the statement; a column name
//    that is not a plain identifier is refused before anything is written.
// 2. A write either stores every column given or none of them.
#pragma once

#include "reports/rw_rows.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RwWorkDb;

using RwSetupValues = std::vector<std::pair<std::string, RwValue>>;

// The row's columns by upper-cased name (Null is nullopt); false with the
// error text when the database fails.
bool rw_read_setup_row(RwWorkDb &db, std::map<std::string, RwValue> *out, std::string *error);
// Writes the columns into the row; false with the error number and text
// when anything failed, the row then as it was. `more` runs inside the same
// transaction after the row's update (a panel's criteria rows): its failure
// undoes the row too.
using RwSetupMore = std::function<bool(long *number, std::string *error)>;
bool rw_write_setup_row(RwWorkDb &db, const RwSetupValues &values, long *number, std::string *error,
                        const RwSetupMore &more = {});
