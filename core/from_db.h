// core/from_db.h - what the core runtime needs from the SQL layer above it.
//
// The core cannot call up into db/ directly; the SQL layer fills these hooks
// when it starts. Every upward edge of core/ is listed here or, for the
// metadata engine, in core/from_meta.h.
#pragma once

#include "core/result.h"

// The transaction state of the SQL layer (2 idle). NULL until the SQL layer
// sets it; the core then treats the process as idle.
extern short (*from_db_trans_state)();

constexpr short FROM_DB_TRANS_IDLE = 2;

// The database server's current date ("YYYYMMDD") and time ("HHMMSS") as
// texts valid until the next call; result 1. NULL until the SQL layer sets
// it (FSQL_GetServerDateTime); DATE_Current and TIME_Current (core/dates.h)
// then read the local clock.
extern Rc (*from_db_server_datetime)(char **date, char **time);

// A setup value (STUP_GetValue): the preference converted into result as
// type/length; 1 found, 5 absent, 3 failure. NULL until the SQL layer sets
// it; the core then treats every setup value as absent.
extern Rc (*from_db_setup_value)(const char *name, void *result, short type, short length, const char *class_name);

// The calculator's "COUNT": the number of rows of table whose columns equal
// the values, all n values bound as parameters. The calculator passes only
// plain identifiers (letters, digits, "_"); the SQL layer accepts only a
// table and columns that exist. 1 with *result, 3 failure (reported). NULL
// until the SQL layer sets it; "COUNT" then reports S-0017-COMM-NO_DATABASE.
extern Rc (*from_db_calc_count)(const char *table, const char *const *columns, const char *const *values, int n,
                                int *result);

// The calculator's "CheckSupervisor": the SUPERVISOR of the PROJECT row whose
// PROJECT_ID is project_id, into supervisor (size bytes). 1; 5 when there is
// no such row (nothing reported); 3 failure (reported). NULL until the SQL
// layer sets it; "CheckSupervisor" then reports S-0017-COMM-NO_DATABASE.
extern Rc (*from_db_project_supervisor)(const char *project_id, char *supervisor, int size);
