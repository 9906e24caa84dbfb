// platform/esql/esql_prepare_run.h - a statement prepared and run in one call.
#pragma once

#include <cstdint>

#include "platform/esql/esql.h"

// esql_prepare of the text and then esql_execute of the statement, in one
// call that the engine may send in one round trip (PostgreSQL: the prepare,
// its description and the run). The status is the prepare's when it fails
// (nothing ran then, and the statement is not prepared), else the run's;
// *ran, when given, tells which (true: the statement was prepared and ran).
int32_t esql_prepare_execute(EsqlId *statement, const char *text, const EsqlSqlda *in, EsqlSqlda *out,
                             bool *ran = nullptr);
// The same for esql_prepare, esql_declare of the cursor on the statement
// and esql_open of the cursor: after a failed prepare the cursor is as it
// was; after a failed open it is declared on the statement, not open.
int32_t esql_prepare_open(EsqlId *statement, EsqlId *cursor, const char *text, const EsqlSqlda *in);
