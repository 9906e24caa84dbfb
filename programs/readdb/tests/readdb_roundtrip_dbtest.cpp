// programs/readdb/tests/readdb_roundtrip_dbtest.cpp - loads and unloads
// through the program in each record format.
#include "programs/readdb/tests/readdb_fixture.h"

// Loads two ITEM records, unloads the table under the same file name and compares the text, for
// formats N, S and F. One job statement serves both directions, and a DELALL statement ahead of
// the load clears the rows of the format before. The rows are expected back in the order they were
// loaded.
TEST_F(ReaddbTest, LoadThenUnloadReproducesTheFileInEachFormat)
{
    struct Case {
        const char *format;
        const char *columns;
        const char *data;
    };
    // In format F the number after $ is the last position, not a width: DESCR=8 $20 fills
    // positions 8 to 20, and QTY=22 $25 ends the line at 25.
    const Case cases[] = {
        {"N", "",
         "ITEM_ID='A100',DESCR='First, ''quoted'' item',QTY='5',PRICE='1.5',STATUS='1'\n"
         "ITEM_ID='B200',DESCR='',QTY='',PRICE='-0.25',STATUS='2'\n"},
        {"S", ", ITEM_ID=1, DESCR=2, QTY=3", "'A100','First item','5'\n'B200','Second','7'\n"},
        {"F", ", ITEM_ID=1 $6, DESCR=8 $20, QTY=22 $25", "A100   First item    5   \nB200   Second        7   \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        write("item.dmp", c.data);
        std::string job =
            std::string("$TABLE=ITEM, $FILE=item.dmp, $TRANSACTION=SYSTEM, $FORMAT=") + c.format + c.columns + ";\n";
        RunResult load = readdb("$TABLE=ITEM,$OPER_DEFAULT=DELALL;\n" + job, {"LOAD"});
        ASSERT_EQ(load.exitCode, 0) << load.output;
        EXPECT_NE(load.output.find(" Inserted into table ITEM , 2 records"), std::string::npos) << load.output;
        // Moved away so that the unload finds no file under its name and has no overwrite question
        // to ask; this run is given no input.
        std::filesystem::rename(work_ + "/item.dmp", work_ + "/item.orig");
        RunResult unload = readdb(job, {"UNLOAD"});
        ASSERT_EQ(unload.exitCode, 0) << unload.output;
        std::string back = read("item.dmp");
        if (std::string(c.format) == "F") {
            // Fixed lines end after the furthest field.
            EXPECT_EQ(back, "A100   First item    5   \nB200   Second        7   \n");
        } else {
            EXPECT_EQ(back, c.data);
        }
        std::filesystem::remove(work_ + "/item.orig");
    }
}
