// platform/esql/esql_pg_catalogue.h — texts of the PostgreSQL engine's
// catalogue look-ups.
#pragma once

// A look-up is often among the first statements of a fresh server process,
// which looks up every operator a text names: a table is compared as an oid
// (an oid against a regclass would weigh every "=" the server knows).

// The look-up of a table's serial column: its columns in order, each with
// the sequence it owns ($1 the table's name in lower case).
inline constexpr const char *kPgSerialLookup =
    "SELECT attname, pg_get_serial_sequence($1, attname) FROM pg_attribute "
    "WHERE attrelid = to_regclass($1)::oid AND attnum > 0 AND NOT attisdropped ORDER BY attnum";

// The unique keys of a table ($1 its name in lower case): each unique index
// over NOT NULL columns only, checked at once, neither partial nor over
// expressions, a row for each of its columns, the indexes by their oid.
inline constexpr const char *kPgUniqueKeysLookup =
    "SELECT x.indexrelid, upper(a.attname) FROM pg_index x "
    "CROSS JOIN LATERAL unnest(x.indkey::int2[]) AS k(attnum) "
    "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
    "WHERE x.indrelid = to_regclass($1)::oid AND x.indisunique AND x.indimmediate AND x.indisvalid "
    "AND x.indpred IS NULL AND x.indexprs IS NULL AND NOT EXISTS (SELECT 1 FROM "
    "unnest(x.indkey::int2[]) AS n(attnum) JOIN pg_attribute b ON b.attrelid = x.indrelid "
    "AND b.attnum = n.attnum WHERE NOT b.attnotnull) ORDER BY x.indexrelid";
