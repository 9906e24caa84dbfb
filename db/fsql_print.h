// db/fsql_print.h - the statement file and descriptor-area dumps.
//
// With "SQL_PRINT_ALL" (every statement) or "SQL_PRINT_SEL" (cursor opens) set,
// each statement is appended to "<pid>-sql.log" in "VPDM_WRK_DIR" (else ".")
// with its placeholders replaced by the bound values. The file is created with
// mode 0600, and a value bound to a password column is never written: it
// shows as '*****' there and in the dumps.
#pragma once

#include <cstdio>
#include <string>

#include "db/fsql_sqlda.h"

void print_query(const char *text, const SQLDA *in);
void FSQL_PrintSQLDA(const SQLDA *sqlda, FILE *stream);
// The dump of FSQL_PrintSQLDA as a text (for the error log).
std::string fsql_sqlda_dump(const SQLDA *sqlda);
// Whether a column's value must never be shown (its name speaks of a password).
bool fsql_is_secret_column(const char *name);
// Path of this process's statement file.
std::string fsql_statement_file_path();
