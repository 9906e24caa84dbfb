// db/fsql_copy.h - the bulk load of rows into one table (COPY on PostgreSQL),
// and input areas over descriptor values for loads of many rows.
#pragma once

#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "db/fsql_sqlda.h"

// Whether FSQL_CopyIn can load the table on this connection.
bool FSQL_CopySupported(const char *table);

// Loads rows rows into the named columns of table; in holds rows *
// columns.size() values, row after row, as an INSERT's values. Results as
// NoSelectTransaction with end mode 0: 1 loaded, 4 a duplicate key (nothing
// loaded), 6 a lock (rolled back), 0 a database error (reported).
[[nodiscard]] Rc FSQL_CopyIn(const char *table, const std::vector<std::string> &columns, SQLDA *in, long rows);

// The same load streamed, for a caller that gathers its rows one by one:
// FSQL_CopyBegin starts it, each FSQL_CopyPut passes rows rows of in (as
// FSQL_CopyIn reads them) on to the database, which loads them while the
// caller gathers the next, and FSQL_CopyEnd gives the result FSQL_CopyIn
// gives for all of them. Begin and put have no result of their own: the
// first failure undoes the load, later rows are dropped, and FSQL_CopyEnd
// reports it. Other statements may run in between.
void FSQL_CopyBegin(const char *table, const std::vector<std::string> &columns);
void FSQL_CopyPut(SQLDA *in, long rows);
[[nodiscard]] Rc FSQL_CopyEnd();

// An input area over descriptor elements in place: one input column per
// element, typed as FSQL_CreateSQLDAByMDsc types it, whose data is the
// element's own value. Nothing is copied, so a load of many rows gathers its
// values in one descriptor and sends them without building a new area per
// statement. Text goes without the blank padding of FSQL_CreateSQLDAByMDsc:
// fixed-width input drops trailing blanks anyway, so the database receives
// the same values. The area is reused by binding it again; it must not be
// given to FSQL_FreeSQLDA.
class FsqlValuesArea {
public:
    // Binds the first count elements of values; 1, or 3 when count does not
    // fit an input area (reported).
    Rc bind(const MDscEl *values, long count);
    SQLDA *area() { return &sqlda_; }

private:
    SQLDA sqlda_{};
    std::vector<EsqlVar> vars_;
};
