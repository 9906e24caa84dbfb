// meth_tables.h - test helper: the method tables a fixture needs, created
// from the schema catalogue, and the fixture's own rows run into them.
//
// Failures are fatal in the helper; callers wrap the call in
// ASSERT_NO_FATAL_FAILURE. Committing is left to the caller.
#pragma once

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>

namespace methtest {

inline void create_tables_with_rows(std::initializer_list<const char *> tables, std::span<const char *const> rows)
{
    for (const char *table : tables) {
        const SchemaTable *t = SCHEMA_FindTable(table);
        ASSERT_NE(nullptr, t) << table;
        ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*t).c_str())) << table;
    }
    for (const char *row : rows)
        ASSERT_EQ(0, esql_execute_immediate(row)) << row;
}

} // namespace methtest
