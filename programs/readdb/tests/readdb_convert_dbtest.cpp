// programs/readdb/tests/readdb_convert_dbtest.cpp - field conversions on the
// way in and out: modifiers, coding tables, sequence defaults, the record
// filter, line breaks, missing columns and fixed positions.
#include "programs/readdb/tests/readdb_fixture.h"

namespace {

const char *kPlainUnload = "$TABLE=ITEM, $FILE=plain.dmp, $TRANSACTION=SYSTEM;\n";

} // namespace

TEST_F(ReaddbTest, ModifiersCodingTablesAndSequencesBothWays)
{
    write("codes.txt", "OLD=A,NEW=x1\nOLD=A,NEW=Ab\nOLD=DEFAULT_VALUE,NEW=Zz\nOLD=DEFAULT_VALUE,NEW=ignored\n");
    write("in.dmp",
          "ITEM_ID='414243',DESCR='A',QTY='70000.9',PRICE='1.5'\n"
          "ITEM_ID='44',DESCR='Q',QTY='-3',PRICE='2'\n");
    RunResult load = readdb("$TABLE=ITEM, $FILE=in.dmp, $TRANSACTION=SYSTEM, ITEM_ID HEX, DESCR codes.txt OLD NEW, "
                            "QTY $FLOAT=TRUNC, PRICE, $DEFAULT, STATUS=#100;\n",
                            {"LOAD"}, "", {{"VPDM_PRN_ERR", "y"}});
    ASSERT_EQ(load.exitCode, 0) << load.output;
    // Coding-table misses go to the report file only, with the record dumped.
    const char *miss = "The Coding file 'codes.txt' doesn't contain the value # Q #";
    EXPECT_EQ(load.output.find(miss), std::string::npos) << load.output;
    EXPECT_NE(read("load_rep.log").find(miss), std::string::npos) << read("load_rep.log");
    EXPECT_NE(read("load_rep.log").find("\nInserting :\n# 44 # Q # -3 # 2 \n"), std::string::npos)
        << read("load_rep.log");
    ASSERT_EQ(readdb(kPlainUnload, {}).exitCode, 0);
    EXPECT_EQ(read("plain.dmp"),
              "ITEM_ID='ABC',DESCR='Ab',QTY='70000',PRICE='1.5',STATUS='100'\n"
              "ITEM_ID='D',DESCR='Zz',QTY='-3',PRICE='2',STATUS='101'\n");

    RunResult unload = readdb("$TABLE=ITEM, $FILE=out.dmp, $TRANSACTION=SYSTEM, $OPER_EXPR='QTY > 0', ITEM_ID HEX, "
                              "DESCR REVERSE:$CASE=LOWER, QTY, PRICE $FLOAT=2, STATUS=@;\n",
                              {"UNLOAD"});
    ASSERT_EQ(unload.exitCode, 0) << unload.output;
    EXPECT_EQ(read("out.dmp"), "ITEM_ID='414243',DESCR='ba',QTY='70000',PRICE='1.50'\n");

    // CODED: scrambled in the file, clear in the table.
    const std::string coded = "$TABLE=ITEM, $FILE=coded.dmp, $TRANSACTION=SYSTEM, DESCR CODED;\n";
    ASSERT_EQ(readdb(coded, {"UNLOAD"}).exitCode, 0);
    EXPECT_EQ(read("coded.dmp").find("DESCR='Ab'"), std::string::npos) << read("coded.dmp");
    const std::string plain = read("plain.dmp");
    ASSERT_EQ(readdb("$TABLE=ITEM, $OPER_DEFAULT=DELALL;\n" + coded, {"LOAD"}).exitCode, 0);
    std::filesystem::remove(work_ + "/plain.dmp");
    ASSERT_EQ(readdb(kPlainUnload, {}).exitCode, 0);
    EXPECT_EQ(read("plain.dmp"), plain);
}

TEST_F(ReaddbTest, LineBreaksMissingColumnsAndFixedPositions)
{
    write("s.dmp", "'L1','one\x02two\x03'\n'L2','short'\n");
    RunResult s =
        readdb("$TABLE=ITEM, $FILE=s.dmp, $FORMAT=S, $TRANSACTION=SYSTEM, ITEM_ID=1, DESCR=2, QTY=3;\n", {"LOAD"});
    ASSERT_EQ(s.exitCode, 0) << s.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE DESCR LIKE 'one%two%'"), 1);
    write("f.dmp", "abcdef\n");
    RunResult f =
        readdb("$TABLE=ITEM, $FILE=f.dmp, $FORMAT=F, $TRANSACTION=SYSTEM, ITEM_ID=1 $4, DESCR=5 $ 8;\n", {"LOAD"});
    ASSERT_EQ(f.exitCode, 0) << f.output;
    std::filesystem::remove(work_ + "/s.dmp");
    RunResult back =
        readdb("$TABLE=ITEM, $FILE=s.dmp, $FORMAT=S, $TRANSACTION=SYSTEM, ITEM_ID=1, DESCR=2, QTY=3;\n", {});
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(read("s.dmp"), "'L1','one\x02two\x03',''\n'L2','short',''\n'abcd','ef',''\n");

    // Dates by a format: stored as YYYYMMDD, written back by the format.
    write("d.dmp", "'D1','31/12/2025'\n");
    const std::string dated = "$FORMAT=S, $TRANSACTION=SYSTEM, ITEM_ID=1, DESCR=2 $DATE=DD/MM/YYYY;\n";
    ASSERT_EQ(readdb("$TABLE=ITEM, $FILE=d.dmp, " + dated, {"LOAD"}).exitCode, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE DESCR = '20251231'"), 1);
    ASSERT_EQ(readdb("$TABLE=ITEM, $FILE=d2.dmp, $OPER_EXPR='ITEM_ID == \"D1\"', " + dated, {}).exitCode, 0);
    EXPECT_EQ(read("d2.dmp"), "'D1','31/12/2025'\n");

    // With $CHECK a missing column ends the load; nothing of it stays.
    write("c.dmp", "'M1','x','1'\n'M2','y'\n");
    RunResult check = readdb("$TABLE=ITEM, $FILE=c.dmp, $FORMAT=S, $CHECK, $TRANSACTION=SYSTEM, ITEM_ID=1, DESCR=2, "
                             "QTY=3;\n",
                             {"LOAD"});
    EXPECT_EQ(check.exitCode, 2) << check.output;
    EXPECT_NE(check.output.find("Column number : 3 not found in file\n"), std::string::npos) << check.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE ITEM_ID LIKE 'M%'"), 0);
}

// A value that does not fit its column is refused, named with its record and
// field, and the run does not end as a success; the records that fit are kept.
TEST_F(ReaddbTest, ValuesThatDoNotFitTheirColumnAreRefused)
{
    const std::string long_text(45, 'x');
    write("in.dmp",
          "ITEM_ID='K1',DESCR='fits',QTY='3'\n"
          "ITEM_ID='K2',DESCR='" +
              long_text +
              "'\n"                              // CHAR(40)
              "ITEM_ID='K3',QTY='3.7'\n"         // DECIMAL(10,0)
              "ITEM_ID='K4',STATUS='123456'\n"   // DECIMAL(5,0)
              "ITEM_ID='K5',QTY='99999999999'\n" // past DECIMAL(10,0)
              "ITEM_ID='K6',DESCR='" +
              std::string(40, 'y') + "    ',QTY='4.0'\n"); // blanks past the end are no loss
    RunResult r = readdb("$TABLE=ITEM, $FILE=in.dmp, $TRANSACTION=SYSTEM;\n", {"LOAD"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Task terminated with ERROR"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Task terminated OK"), std::string::npos) << r.output;
    EXPECT_NE(read("loadtrace.log").find("** ERROR *"), std::string::npos) << read("loadtrace.log");
    const std::string report = read("load_rep.log") + r.output;
    for (const char *named : {"Line: 2, field ITEM:DESCR", "Line: 3, field ITEM:QTY", "Line: 4, field ITEM:STATUS",
                              "Line: 5, field ITEM:QTY"})
        EXPECT_NE(report.find(named), std::string::npos) << named << "\n" << report;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE ITEM_ID = 'K6' AND QTY = 4"), 1);
}

// A virtual field stores nothing: a value longer than its length is taken
// into it as into any String, while a stored column still refuses one.
TEST_F(ReaddbTest, VirtualFieldsTakeValuesLongerThanTheirLength)
{
    const std::string job = "$TABLE=ITEM, $FILE=v.dmp, $TRANSACTION=SYSTEM, $VIRTUAL, CNT=INT4, TXT=str20;\n";
    const std::string long_text(25, 'x');
    write("v.dmp",
          "ITEM_ID='V1',DESCR='d',TXT='" + long_text + "',CNT='70000'\n" + "ITEM_ID='V2',DESCR='" +
              std::string(45, 'y') + "',TXT='t'\n");
    RunResult r = readdb(job, {"LOAD"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE ITEM_ID = 'V1'"), 1) << r.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE ITEM_ID = 'V2'"), 0) << r.output;
    EXPECT_NE(r.output.find("DESCR: the value does not fit its column"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("TXT: the value"), std::string::npos) << r.output;
}
