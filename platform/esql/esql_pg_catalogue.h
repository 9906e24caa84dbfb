// platform/esql/esql_pg_catalogue.h — texts of the PostgreSQL engine's
// catalogue look-ups.
#pragma once

// The look-up of a table's serial column: its columns in order, each with
// the sequence it owns ($1 the table's name in lower case). It is often
// among the first statements of a fresh server process, which looks up every
// operator a text names: the table is compared as an oid (an oid against a
// regclass would weigh every "=" the server knows).
inline constexpr const char *kPgSerialLookup =
    "SELECT attname, pg_get_serial_sequence($1, attname) FROM pg_attribute "
    "WHERE attrelid = to_regclass($1)::oid AND attnum > 0 AND NOT attisdropped ORDER BY attnum";
