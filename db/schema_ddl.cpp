// db/schema_ddl.cpp — statements made from the table catalogue.
//
// The two system columns are written in lower case in CREATE TABLE and in
// upper case in the index statements, as the schema always had them; names
// are case-insensitive on every engine, so both spellings name one column.
#include "db/schema_ddl.h"

#include <cstring>

const char *const SCHEMA_SEED_ROW_TEXT = " INSERT INTO ZZ_MAX_ID VALUES ( 1 , ? )";
const char *const SCHEMA_SEED_SERIAL_TEXT = " ALTER TABLE ZZ_MAX_ID MODIFY MAX_OBJECT_ID SERIAL";

std::string SCHEMA_TypeText(const SchemaColumn &column)
{
    switch (column.type) {
    case SchemaType::Decimal10:
        return "DECIMAL(10,0)";
    case SchemaType::Decimal5:
        return "DECIMAL(5,0)";
    case SchemaType::Double:
        return "DOUBLE PRECISION";
    case SchemaType::DateTime:
        return "DATETIME YEAR TO SECOND";
    case SchemaType::Char:
        return "CHAR(" + std::to_string(column.length) + ")";
    }
    return {};
}

std::string SCHEMA_CreateTableText(const SchemaTable &table)
{
    std::string text = "CREATE TABLE ";
    text += table.name;
    text += " (";
    const char *separator = " ";
    for (const SchemaColumn &column : table.columns) {
        text += separator;
        if (std::strcmp(column.name, "ZZ_ID") == 0)
            text += "zz_id";
        else if (std::strcmp(column.name, "DB_ZZ_ID") == 0)
            text += "db_zz_id";
        else
            text += column.name;
        text += ' ';
        text += SCHEMA_TypeText(column);
        text += " NOT NULL";
        separator = ", ";
    }
    text += " ) LOCK MODE ROW";
    return text;
}

std::string SCHEMA_CreateIndexText(const SchemaTable &table, const SchemaIndex &index)
{
    std::string text = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    text += index.name;
    text += " ON ";
    text += table.name;
    text += " (";
    const char *separator = " ";
    for (const char *column : index.columns) {
        text += separator;
        text += column;
        separator = ", ";
    }
    text += " )";
    return text;
}

std::string SCHEMA_DropTableText(const SchemaTable &table)
{
    return std::string(" DROP TABLE ") + table.name;
}
