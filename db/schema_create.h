// db/schema_create.h — creating and dropping the schema on an open connection.
//
// For programs and tests that need the schema in a database they have just
// made (scratch databases of the tests, the loader's tests, demo set-ups):
// the same statements as the create program, in the same order, without its
// console dialogue. Each call runs in the transaction of the open connection
// (work the caller left open in it is committed with it), commits it and
// begins the next, so the caller finds a transaction open as before; a failed
// statement rolls the whole transaction back.
#pragma once

#include "core/result.h"

// Creates the server routines of "time.pro" and "upper.pro" (from the
// installation folder "VPDM_DIR" or its bin folder, when they are there),
// every table of the schema with its indexes and, for a database id
// of 1 or more, seeds ZZ_MAX_ID with the row (1, id) and makes MAX_OBJECT_ID
// a serial. 1, or 3 after reporting the failed statement.
Rc SCHEMA_CreateAll(short databaseId);

// Creates the one table of that name (ignoring case) with its indexes. 1, 3
// after reporting a failed statement, 5 when the schema has no such table.
Rc SCHEMA_CreateTable(const char *name);

// Drops every table of the schema that exists. 1, or 3 after reporting.
Rc SCHEMA_DropAll();
