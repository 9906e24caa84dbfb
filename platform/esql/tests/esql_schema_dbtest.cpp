// platform/esql/tests/esql_schema_dbtest.cpp — the suite's whole schema
// creates through the interface on each engine, seeds its identifier source
// and reads back as described; a guard against dialect gaps and against
// names that one engine reserves.
#include <gtest/gtest.h>

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "platform/esql/tests/esql_test_util.h"
#include "testsupport/scratch_db.h"

namespace {

// Creates every table and index of the schema catalog through the esql calls, then reads the
// columns and indexes back and compares them with that same catalog, which is both the source of
// the statements and the expected result. Creation and seeding share one transaction, committed
// before the check begins its own.
class EsqlSchema : public ScratchDbTest {};

TEST_F(EsqlSchema, TheWholeSchemaCreatesAndDescribes)
{
    ASSERT_EQ(esql_begin_work(), 0);
    for (const SchemaTable &table : SCHEMA_Tables()) {
        ASSERT_EQ(esql_execute_immediate(SCHEMA_CreateTableText(table).c_str()), 0)
            << table.name << ": " << esql_ca()->sqlerrm;
        for (const SchemaIndex &index : table.indexes)
            ASSERT_EQ(esql_execute_immediate(SCHEMA_CreateIndexText(table, index).c_str()), 0)
                << index.name << ": " << esql_ca()->sqlerrm;
    }
    TestArea seed;
    seed.small(3);
    ASSERT_EQ(esql_execute_text(SCHEMA_SEED_ROW_TEXT, seed.area(), nullptr), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate(SCHEMA_SEED_SERIAL_TEXT), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_commit_work(), 0);

    ASSERT_EQ(esql_begin_work(), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_MAX_ID VALUES (0, -1)"), 0) << esql_ca()->sqlerrm;
    // The 0 in the first column asks for the next serial number, which sqlerrd[1] reports; the
    // seeding must leave 2 as that number.
    EXPECT_EQ(esql_ca()->sqlerrd[1], 2);

    for (const SchemaTable &table : SCHEMA_Tables()) {
        std::vector<EsqlColumnInfo> columns;
        ASSERT_EQ(esql_table_columns(table.name, &columns), 0) << table.name;
        // The loop below uses one index for both lists, so a difference in size has to end the
        // test here.
        ASSERT_EQ(columns.size(), table.columns.size()) << table.name;
        for (size_t i = 0; i < columns.size(); ++i) {
            const SchemaColumn &want = table.columns[i];
            SCOPED_TRACE(std::string(table.name) + "." + want.name);
            EXPECT_EQ(columns[i].name, want.name);
            // This column reads back as a serial whatever type the catalog gives it, so the switch
            // is skipped.
            if (std::string(table.name) == "ZZ_MAX_ID" && i == 0) {
                EXPECT_EQ(columns[i].type, ESQL_SERIAL);
                continue;
            }
            switch (want.type) {
            case SchemaType::Decimal10:
                // A decimal's length packs digits and scale as digits * 256 + scale: 10 * 256 + 0
                // = 2560 here, and 5 * 256 + 0 = 1280 below.
                EXPECT_EQ(columns[i].length, 2560);
                break;
            case SchemaType::Decimal5:
                EXPECT_EQ(columns[i].length, 1280);
                break;
            case SchemaType::Double:
                EXPECT_EQ(columns[i].type, ESQL_FLOAT);
                break;
            case SchemaType::DateTime:
                EXPECT_EQ(columns[i].type, ESQL_DATETIME);
                break;
            case SchemaType::Char:
                EXPECT_EQ(columns[i].length, want.length);
                break;
            }
        }
        std::vector<EsqlIndexInfo> indexes;
        ASSERT_EQ(esql_table_indexes(table.name, &indexes), 0) << table.name;
        // Only the number of indexes is compared, not their names or columns.
        EXPECT_EQ(indexes.size(), table.indexes.size()) << table.name;
    }
}

} // namespace
