// db/fsql_copy.h - the bulk load of rows into one table (COPY on PostgreSQL).
#pragma once

#include <string>
#include <vector>

#include "db/fsql_sqlda.h"

// Whether FSQL_CopyIn can load the table on this connection.
bool FSQL_CopySupported(const char *table);

// Loads rows rows into the named columns of table; in holds rows *
// columns.size() values, row after row, as an INSERT's values. Results as
// NoSelectTransaction with end mode 0: 1 loaded, 4 a duplicate key (nothing
// loaded), 6 a lock (rolled back), 0 a database error (reported).
short FSQL_CopyIn(const char *table, const std::vector<std::string> &columns, SQLDA *in, long rows);
