// db/fsql_print.h - the statement file and descriptor-area dumps.
//
// With "SQL_PRINT_ALL" (every statement) or "SQL_PRINT_SEL" (cursor opens) set,
// each statement is appended to "<pid>-sql.log" in "VPDM_WRK_DIR" (else ".")
// with its placeholders replaced by the bound values. The file is created with
// mode 0600, and a value bound to a password column is never written: it
// shows as '*****' there and in the dumps. The two switches are read from
// the environment at the first statement after a connection opens or
// closes, and again after the process sets them with fsql_set_print_switch.
#pragma once

#include <cstdio>
#include <string>

#include "db/fsql_sqlda.h"

void print_query(const char *text, const SQLDA *in);
// Whether a statement is to be printed: "SQL_PRINT_ALL" is set or, for a
// select, "SQL_PRINT_SEL".
bool fsql_print_wanted(bool select);
// Sets (value not null) or unsets one of the switches in the environment;
// the next statement follows it.
void fsql_set_print_switch(const char *name, const char *value);
// The switches are read from the environment again at the next statement
// (a connection opened or closed).
void fsql_forget_print_switches();
void FSQL_PrintSQLDA(const SQLDA *sqlda, FILE *stream);
// The dump of FSQL_PrintSQLDA as a text (for the error log).
std::string fsql_sqlda_dump(const SQLDA *sqlda);
// Whether a column's value must never be shown (its name speaks of a password).
bool fsql_is_secret_column(const char *name);
// Path of this process's statement file.
std::string fsql_statement_file_path();
