// db/schema_ddl.h — statements made from the table catalogue.
//
// The texts are written in the SQL dialect that the layers above the
// embedded-SQL interface use (DECIMAL(p,0), DATETIME YEAR TO SECOND,
// LOCK MODE ROW, SERIAL); platform/esql translates them for the engine it
// talks to, so these are the only DDL texts of the schema.
#pragma once

#include <string>

#include "db/schema_catalog.h"

// The column's type as declared, e.g. "DECIMAL(10,0)" or "CHAR(38)".
std::string SCHEMA_TypeText(const SchemaColumn &column);

// "CREATE TABLE name ( col type NOT NULL, ... ) LOCK MODE ROW".
std::string SCHEMA_CreateTableText(const SchemaTable &table);

// "CREATE [UNIQUE] INDEX name ON table ( col, ... )".
std::string SCHEMA_CreateIndexText(const SchemaTable &table, const SchemaIndex &index);

// " DROP TABLE name".
std::string SCHEMA_DropTableText(const SchemaTable &table);

// The seeding of the identifier source: the first row (1, database id), the
// database id bound as a short integer, then the change of its first column
// to a serial, so that the first identifier drawn afterwards is 2.
extern const char *const SCHEMA_SEED_ROW_TEXT;
extern const char *const SCHEMA_SEED_SERIAL_TEXT;
