// db/schema_catalog.h — the table catalogue of the database schema.
//
// The schema is described once, as data: every table with its columns in
// declaration order and its indexes in creation order, the tables themselves
// in the order in which the create program makes them (and the delete program
// drops them). Everything that produces DDL works from this catalogue.
//
// Invariants of the catalogue (checked by the tests):
//   - 202 tables, 1899 columns, 417 indexes of which 376 are unique;
//   - every column is NOT NULL without a default, every table LOCK MODE ROW;
//   - index names are unique over the whole schema, and no name is longer
//     than 18 characters.
#pragma once

#include <string_view>
#include <vector>

enum class SchemaType {
    Decimal10, // DECIMAL(10,0): long integers, dates YYYYMMDD
    Decimal5,  // DECIMAL(5,0): short integers, codes, flags
    Double,    // DOUBLE PRECISION
    Char,      // CHAR(length), blank-padded
    DateTime,  // DATETIME YEAR TO SECOND
};

struct SchemaColumn {
    const char *name;
    SchemaType type;
    int length; // CHAR only
};

struct SchemaIndex {
    const char *name;
    bool unique;
    std::vector<const char *> columns;
};

struct SchemaTable {
    const char *name;
    std::vector<SchemaColumn> columns;
    std::vector<SchemaIndex> indexes;
};

// All tables of the schema, in creation order.
const std::vector<SchemaTable> &SCHEMA_Tables();

// The table of that name, compared ignoring case; nullptr when there is none.
const SchemaTable *SCHEMA_FindTable(std::string_view name);

// The identity index of a table (named after the table with the ending
// "_zz"), or nullptr for a table without one.
const SchemaIndex *SCHEMA_IdentityIndex(const SchemaTable &table);
