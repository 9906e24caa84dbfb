// db/fsql_copy.cpp - the bulk load of rows into one table.
//
// The rows go to the engine's bulk path (esql_copy_in), which sends the
// values as data, never as statement text. A refused load leaves the
// transaction as a refused INSERT does: nothing of it stays, and the work
// before it is kept.
#include "db/fsql_copy.h"

#include "core/mess.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"

bool FSQL_CopySupported(const char *table) { return esql_copy_supported(table); }

short FSQL_CopyIn(const char *table, const std::vector<std::string> &columns, SQLDA *in, long rows)
{
    TraceScope trace("FSQL_CopyIn", TRACE_LEVEL_LIB);
    FSQL_BeginTransaction(OPEN_UPDATE);
    short result = 1;
    {
        FsqlDecimalInput exchange(in);
        if (!exchange.ok()) result = 0;
        else esql_copy_in(table, columns, in, static_cast<int>(rows));
    }
    if (result == 1) result = FSQL_MapSqlStatus();
    if (result == 5) result = 1; // no rows: nothing to load
    if (result == 0) mess_report("S-0001-TRANS-DBERROR", "Dynamic SQL", 1, FSQL_LastErrorText());
    return result;
}
