// db/fsql_describe.h — tables described together ahead of their first use
// (kept with the other descriptions, db/fsql_sqlda.cpp).
#pragma once

#include <string>
#include <vector>

// Describes those of the tables not described yet in one look-up, where the
// engine can make it one, as FSQL_GetDescription would describe each: for a
// start that is known to need them. A table that does not exist, or a
// failed look-up, is left for its first description to report.
void FSQL_DescribeTables(const std::vector<std::string> &tables);

// Runs ahead, in one round trip where the engine can, selects without
// parameters that the caller opens next in this transaction (texts as the
// cursor opens give them): each open then takes the rows so read, as its own
// run would read them (esql_read_ahead). Nothing is reported: a select not
// read ahead runs when it is opened.
void FSQL_ReadAhead(const std::vector<std::string> &texts);
