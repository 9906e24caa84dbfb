// db/tests/schema_catalog_test.cpp — the table catalogue and the DDL made from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <string>

#include "db/schema_catalog.h"
#include "core/strutil.h"
#include "db/schema_ddl.h"

namespace {

// Holds the table catalogue to fixed totals, to the README's index counts and to its own naming
// rules, then compares the SQL text built from single entries with exact strings. The tests walk
// SCHEMA_Tables() in memory and share no state, so they can run in any order. hasColumn
// upper-cases both names before comparing, so an index may spell a column in another case than its
// table does. Because the totals are exact, adding a table, column or index to the catalogue means
// changing the numbers here, and for an index those in the README too.
bool hasColumn(const SchemaTable &table, const char *name)
{
    return std::any_of(table.columns.begin(), table.columns.end(),
                       [&](const SchemaColumn &c) { return str_uppered(c.name) == str_uppered(name); });
}

// The folder's README gives the catalogue's index counts and names the
// index the mass change adds; both stay true to the catalogue.
TEST(SchemaCatalog, TheReadmeTellsTheIndexesAsTheyAre)
{
    const char *src = std::getenv("VPDM_SOURCE_DIR");
    // Stops the test here, since building a std::string from a null pointer is undefined.
    ASSERT_NE(src, nullptr);
    std::ifstream in(std::string(src) + "/db/README.md");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    std::string readme = text.str();
    // A count wrapped over two lines of the README still has to match the single spaces in the
    // pattern, so line ends become blanks first.
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    std::smatch m;
    ASSERT_TRUE(std::regex_search(readme, m, std::regex(R"(\((\d+) indexes, (\d+) unique)")));
    size_t indexes = 0, unique = 0;
    bool by_object = false;
    for (const SchemaTable &t : SCHEMA_Tables())
        for (const SchemaIndex &i : t.indexes) {
            ++indexes;
            unique += i.unique;
            // Stays true once one index fits: the name, not unique, and OBJECT_ID as its single
            // column.
            by_object = by_object ||
                (std::strcmp(i.name, "MBC_OBJECTS_IDX1") == 0 && !i.unique && i.columns.size() == 1 &&
                 std::strcmp(i.columns.front(), "OBJECT_ID") == 0);
        }
    EXPECT_EQ(std::stoul(m[1].str()), indexes);
    EXPECT_EQ(std::stoul(m[2].str()), unique);
    EXPECT_TRUE(by_object);
    EXPECT_NE(readme.find("MBC_OBJECTS_IDX1"), std::string::npos);
}

TEST(SchemaCatalog, HoldsTheWholeSchema)
{
    const auto &tables = SCHEMA_Tables();
    size_t columns = 0, indexes = 0, unique = 0;
    std::map<SchemaType, size_t> byType;
    for (const SchemaTable &t : tables) {
        columns += t.columns.size();
        indexes += t.indexes.size();
        for (const SchemaColumn &c : t.columns)
            ++byType[c.type];
        for (const SchemaIndex &i : t.indexes)
            unique += i.unique;
    }
    EXPECT_EQ(tables.size(), 202u);
    EXPECT_EQ(columns, 1899u);
    EXPECT_EQ(indexes, 417u);
    EXPECT_EQ(unique, 372u); // the check-out and order history indexes are not unique
    // The five type counts add up to the column total (300 + 582 + 20 + 996 + 1 = 1899), so a
    // column of any further type would break the sums.
    EXPECT_EQ(byType[SchemaType::Decimal10], 300u);
    EXPECT_EQ(byType[SchemaType::Decimal5], 582u);
    EXPECT_EQ(byType[SchemaType::Double], 20u);
    EXPECT_EQ(byType[SchemaType::Char], 996u);
    EXPECT_EQ(byType[SchemaType::DateTime], 1u);
    EXPECT_STREQ(tables.front().name, "ITEM");
    // Pins the order of the catalogue as well as its content: this is the 71st of the 202 tables.
    EXPECT_STREQ(tables[70].name, "ZZ_MAX_ID");
    EXPECT_STREQ(tables.back().name, "ITEM_CST_MNF");
}

TEST(SchemaCatalog, NamesAreUniqueShortAndConsistent)
{
    // Table and index names must be unique over the whole schema, so these sets outlive the loop,
    // while column names start afresh for each table. Names go in upper-cased, so two that differ
    // only in case count as duplicates.
    std::set<std::string> tableNames, indexNames;
    for (const SchemaTable &t : SCHEMA_Tables()) {
        EXPECT_TRUE(tableNames.insert(str_uppered(t.name)).second) << t.name;
        EXPECT_LE(std::strlen(t.name), 18u) << t.name;
        std::set<std::string> columnNames;
        for (const SchemaColumn &c : t.columns) {
            EXPECT_TRUE(columnNames.insert(str_uppered(c.name)).second) << t.name << "." << c.name;
            EXPECT_LE(std::strlen(c.name), 18u) << c.name;
            if (c.type == SchemaType::Char) {
                EXPECT_TRUE(c.length >= 1 && c.length <= 1500) << t.name << "." << c.name;
            }
        }
        for (const SchemaIndex &i : t.indexes) {
            EXPECT_TRUE(indexNames.insert(str_uppered(i.name)).second) << i.name;
            EXPECT_LE(std::strlen(i.name), 18u) << i.name;
            EXPECT_FALSE(i.columns.empty()) << i.name;
            for (const char *c : i.columns)
                EXPECT_TRUE(hasColumn(t, c)) << i.name << " on " << c;
        }
    }
}

TEST(SchemaCatalog, IdentityColumnsAndIndexes)
{
    size_t identity = 0, identityIndex = 0, counter = 0;
    for (const SchemaTable &t : SCHEMA_Tables()) {
        // The size is tested first so that both subscripts exist. The pair must be the first two
        // columns, in this order and in upper case.
        const bool hasIdentity = t.columns.size() >= 2 && std::strcmp(t.columns[0].name, "ZZ_ID") == 0 &&
            std::strcmp(t.columns[1].name, "DB_ZZ_ID") == 0;
        identity += hasIdentity;
        counter += hasColumn(t, "ZZ_COUNTER");
        if (const SchemaIndex *zz = SCHEMA_IdentityIndex(t)) {
            ++identityIndex;
            EXPECT_TRUE(hasIdentity) << t.name;
            EXPECT_TRUE(zz->unique) << t.name;
            // Compares addresses, so the result must be the table's own first entry and not an
            // equal copy.
            EXPECT_EQ(zz, &t.indexes.front()) << t.name << ": the identity index comes first";
        } else if (hasIdentity) {
            // The one table with the identity pair but no identity index, which is why the totals
            // below differ by one (166 and 165).
            EXPECT_STREQ(t.name, "ZZ_TRANS_LOG");
        }
    }
    EXPECT_EQ(identity, 166u);
    EXPECT_EQ(identityIndex, 165u);
    EXPECT_EQ(counter, 83u);
    EXPECT_TRUE(SCHEMA_FindTable("ZZ_TRANS_LOG")->indexes.empty());
}

TEST(SchemaCatalog, FindTableIgnoresCase)
{
    struct Case {
        const char *name;
        const char *found;
    };
    // Case is folded but blanks are not cut: "item" finds ITEM, while "ITEM " finds nothing.
    const Case cases[] = {
        {"item", "ITEM"}, {"Zz_Max_Id", "ZZ_MAX_ID"}, {"ITEM_CST_MNF", "ITEM_CST_MNF"}, {"ITEM ", nullptr},
        {"", nullptr},    {"NO_SUCH_TABLE", nullptr}};
    for (const Case &c : cases) {
        const SchemaTable *t = SCHEMA_FindTable(c.name);
        if (c.found == nullptr)
            EXPECT_EQ(t, nullptr) << c.name;
        else
            EXPECT_TRUE(t && std::strcmp(t->name, c.found) == 0) << c.name;
    }
}

TEST(SchemaDdl, StatementsOfATable)
{
    const SchemaTable *t = SCHEMA_FindTable("ZZ_TRANS_LOG");
    ASSERT_NE(t, nullptr);
    // The whole text is compared, blanks included. The identity columns come out in lower case
    // here although the catalogue holds them in upper case; the index text further down has them
    // in upper case.
    EXPECT_EQ(SCHEMA_CreateTableText(*t),
              "CREATE TABLE ZZ_TRANS_LOG ( zz_id DECIMAL(10,0) NOT NULL, db_zz_id DECIMAL(5,0) NOT NULL, "
              "OPERATION DECIMAL(5,0) NOT NULL, CLASS_ID CHAR(32) NOT NULL, "
              "TIME_STAMP DATETIME YEAR TO SECOND NOT NULL, USER_NAME CHAR(20) NOT NULL ) LOCK MODE ROW");
    EXPECT_EQ(SCHEMA_DropTableText(*t), " DROP TABLE ZZ_TRANS_LOG");

    const SchemaTable *keyword = SCHEMA_FindTable("ITEM_KEYWORD");
    ASSERT_NE(keyword, nullptr);
    // Guards the subscripts 0 and 2 used below.
    ASSERT_GE(keyword->indexes.size(), 3u);
    EXPECT_EQ(SCHEMA_CreateIndexText(*keyword, keyword->indexes[0]),
              "CREATE UNIQUE INDEX ITEM_KEYWORD_zz ON ITEM_KEYWORD ( ZZ_ID, DB_ZZ_ID )");
    EXPECT_STREQ(keyword->indexes[2].name, "ITEM_IDX1");
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // column list open.
    EXPECT_EQ(
        SCHEMA_CreateIndexText(*keyword, keyword->indexes[2]).rfind("CREATE INDEX ITEM_IDX1 ON ITEM_KEYWORD (", 0), 0u);
}

} // namespace
