// db/tests/schema_tool_test.cpp — the procedure files and their engine sections.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "db/schema_tool.h"

namespace {

// Checks how the SQL of one engine is cut out of a procedure file, on a made-up text and on the
// shipped files, and how an error entry is laid out. readData needs VPDM_SOURCE_DIR to be set and
// gives an empty string for a file it cannot open.
std::string readData(const char *name)
{
    std::ifstream file(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SchemaTool, ProcedureSectionOfAnEngine)
{
    // The pg section ends at the next engine line. Its comment and blank line are dropped, and the
    // two SQL lines keep their indent and the line end between them, but not the last one.
    const std::string file = "-- header comment\n"
                             "-- engine: pg\n"
                             "CREATE FUNCTION f() RETURNS int\n"
                             "  AS 'SELECT 1' LANGUAGE sql\n"
                             "-- a comment inside the section\n"
                             "\n"
                             "-- engine:  SQLITE  \n"
                             "-- nothing here\n";
    struct Case {
        const char *engine;
        const char *statement;
    };
    // A section with only a comment and an engine without a section both give an empty string.
    const Case cases[] = {
        {"pg", "CREATE FUNCTION f() RETURNS int\n  AS 'SELECT 1' LANGUAGE sql"},
        {"sqlite", ""},
        {"other", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SCHEMA_ProcedureSection(file, c.engine), c.statement) << c.engine;
}

TEST(SchemaTool, ShippedProcedureFiles)
{
    const std::string time = SCHEMA_ProcedureSection(readData("time.pro"), "pg");
    EXPECT_NE(time.find("FUNCTION informix_sysdate"), std::string::npos) << time;
    EXPECT_EQ(SCHEMA_ProcedureSection(readData("upper.pro"), "pg"), "");
    EXPECT_EQ(SCHEMA_ProcedureSection(readData("time.pro"), "sqlite"), "");
}

TEST(SchemaTool, ErrorEntry)
{
    EXPECT_EQ(SCHEMA_ErrorText(-310, "ITEM"), "Error No. -310\nITEM\n");
}

} // namespace
