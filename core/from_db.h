// core/from_db.h - what the core runtime needs from the SQL layer above it.
//
// The core cannot call up into db/ directly; the SQL layer fills these hooks
// when it starts. Every upward edge of core/ is listed here.
#pragma once

// The transaction state of the SQL layer (2 idle). NULL until the SQL layer
// sets it; the core then treats the process as idle.
extern short (*from_db_trans_state)();

constexpr short FROM_DB_TRANS_IDLE = 2;

// The database server's current date ("YYYYMMDD") and time ("HHMMSS") as
// texts valid until the next call; result 1. NULL until the SQL layer sets
// it (FSQL_GetServerDateTime); DATE_Current and TIME_Current (core/dates.h)
// then read the local clock.
extern short (*from_db_server_datetime)(char **date, char **time);

// A setup value (STUP_GetValue): the preference converted into result as
// type/length; 1 found, 5 absent, 3 failure. NULL until the SQL layer sets
// it; the core then treats every setup value as absent.
extern short (*from_db_setup_value)(const char *name, void *result, short type, short length,
                                    const char *class_name);
