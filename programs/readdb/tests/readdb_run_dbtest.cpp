// programs/readdb/tests/readdb_run_dbtest.cpp - the run as a whole: command
// line, exit codes, operations and their counters, commit points, the
// delete-all statement and the logs.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "programs/readdb/tests/readdb_fixture.h"
#include "core/result.h"

namespace {

// Runs the whole program against the scratch database and checks what its caller sees: exit code,
// printed text, logs and the rows left behind. Tests write a data file, run jobs through readdb()
// and count rows with scalar(). items() builds named records in which number n gives key In and
// quantity n, so a row can be found by either; kLoadItems loads them from item.dmp. In these tests
// a completed run exits with 0, a failed statement gives 2 and a run that cannot start gives 3,
// while 1 covers runs ended by a warning level or a declined question.
std::string items(int from, int to)
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += "ITEM_ID='I" + std::to_string(i) + "',DESCR='d',QTY='" + std::to_string(i) + "'\n";
    return s;
}

// Gives neither format nor columns, so the default format N applies and the names in each data
// line pick the columns.
const char *kLoadItems = "$TABLE=ITEM, $FILE=item.dmp, $TRANSACTION=SYSTEM;\n";

} // namespace

TEST_F(ReaddbTest, CommandLineAndExitCodes)
{
    write("item.dmp", items(1, 2));
    // The comma is why the job below puts this name in quotes; unquoted, it would end the item.
    write("a,b.dmp", items(3, 4));
    struct Case {
        std::vector<std::string> words;
        std::string job;
        int exit_code;
        const char *shown;
    };
    // The cases run in order on one database, so the third finds I1 and I2 already loaded by the
    // second. In the case with only a comment, $TABLE=ITEM has no closing semicolon and is no
    // statement, so there is nothing to load and the run still ends with 0.
    const Case cases[] = {
        {{"FAST"}, kLoadItems, 3, "Error unknown option : FAST\n"},
        {{"batch", "load"}, kLoadItems, 0, "  Task terminated OK\n"},
        {{"LOAD", "ONLINE"}, std::string(kLoadItems) + "$TABEL=ITEM;\n", 1, "Syntax error in : $TABEL\n"},
        {{"LOAD"},
         "$TABLE=NO_SUCH_TABLE;\n$TABLE=ITEM,,$FILE=x;\n",
         2,
         "Syntax error in the job definition - empty field\n"},
        {{"LOAD"}, "# only a comment\n$TABLE=ITEM", 0, "please wait\n"},
        {{"LOAD"}, "$TABLE = ITEM , $FILE = 'a,b.dmp', $TRANSACTION=SYSTEM;\n", 0, "Read from file a,b.dmp 2 records"},
        // A warning at the abort level ends the run at once.
        {{"LOAD"},
         "$WORK_CTRL=MINOR:MAJOR:MINOR, $table=item, $format=s;\n" + std::string(kLoadItems),
         1,
         "Error , unknown format : s , using default format - N\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.job);
        RunResult r = readdb(c.job, c.words);
        EXPECT_EQ(r.exitCode, c.exit_code) << r.output;
        EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
        if (c.exit_code == 3) {
            EXPECT_NE(r.output.find("Errors occurred\n"), std::string::npos);
        }
    }
    // BATCH mode keeps the batch log.
    EXPECT_NE(read("out_file.log").find("Read from file item.dmp 2 records \n Inserted into table ITEM , 2 records\n"),
              std::string::npos)
        << read("out_file.log");
    // A single word lacks the job file, so the program prints its usage and exits with 3, like
    // other start-up failures.
    RunResult usage = runProgram("readdb", {"only-one"}, work_);
    EXPECT_EQ(usage.exitCode, 3);
    EXPECT_NE(usage.output.find("Usage - 'READDB <DB> <DESC_FILE> [ LOAD / UNLOAD ] [ ONLINE / BATCH ]'\n"),
              std::string::npos);
}

TEST_F(ReaddbTest, PasswordIsNeverShown)
{
    write("job.txt", "$TABLE=ITEM;\n");
    // Calls runProgram directly because readdb() would put the scratch database first. The
    // connection has to fail here, and the start line may show the user part of the connect word
    // but not what follows it.
    RunResult r =
        runProgram("readdb", {"scott/Secret99@nodb_here", "job.txt", "LOAD"}, work_, "", {{"VPDM_WRK_DIR", work_}});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("Performing Readdb scott job.txt"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Secret99"), std::string::npos) << r.output;
    // A log that was not written reads as empty, so it passes this check as well.
    for (const char *log : {"loadtrace.log", "pirlaerr.log", "out_file.log"})
        EXPECT_EQ(read(log).find("Secret99"), std::string::npos) << log;

    // A PASSWORD column's value (a stored form) shows in no record report:
    // neither for a duplicate nor for a value refused by conversion.
    connect();
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE ACCT (NAME CHAR(10), PASSWORD CHAR(12))", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("CREATE UNIQUE INDEX ACCT_KEY ON ACCT (NAME)", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    (void)trans_disconnect();
    // The second line repeats key a and ends up in the duplicate report. The third has a new key
    // but a value of 20 characters for a column of 12, so conversion refuses it.
    write("acct.dmp",
          "NAME='a',PASSWORD='Kq7#stored1'\nNAME='a',PASSWORD='Kq7#stored1'\n"
          "NAME='b',PASSWORD='Kq7#stored1-too-long'\n");
    RunResult dup =
        readdb("$TABLE=ACCT, $FILE=acct.dmp, $TRANSACTION=SYSTEM;\n", {"LOAD"}, "", {{"VPDM_PRN_ERR", "y"}});
    EXPECT_NE(dup.output.find("Duplicate key for record"), std::string::npos) << dup.output;
    // The key stays readable, so the record can still be found in the data file; the PASSWORD
    // value is replaced by stars.
    EXPECT_NE(dup.output.find("# a # ********"), std::string::npos) << dup.output;
    for (const std::string &text : {dup.output, read("out_file.log"), read("load_rep.log"), read("pirlaerr.log")})
        EXPECT_EQ(text.find("Kq7#stored1"), std::string::npos) << text;
}

TEST_F(ReaddbTest, AnUnreachableServerIsAStartUpFailure)
{
    write("job.txt", "$TABLE=ITEM;\n");
    RunResult r = runProgram("readdb", {"no_such_database@127.0.0.2", "job.txt", "LOAD", "BATCH"}, work_, "",
                             {{"VPDM_WRK_DIR", work_}});
    // 3 rather than 2: without a connection no statement is reached.
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("Error - could not connect data_base : no_such_database@127.0.0.2"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Errors occurred\n"), std::string::npos) << r.output;
}

TEST_F(ReaddbTest, AFolderIsNoJobOrDataFile)
{
    std::filesystem::create_directory(work_ + "/folder");
    // The same folder counts differently by its role: as the job file it stops the run before any
    // statement, with 3; as a data file it fails one statement, with 2. On Linux a folder can be
    // opened for reading and fails only at the first read, so testing the open alone would not
    // notice it.
    RunResult job =
        runProgram("readdb", {"@" + db_->name(), "folder", "LOAD", "BATCH"}, work_, "", {{"VPDM_WRK_DIR", work_}});
    EXPECT_EQ(job.exitCode, 3) << job.output;
    EXPECT_NE(job.output.find("Input file folder is not found\nSystem message: Is a directory"), std::string::npos)
        << job.output;
    RunResult data = readdb("$TABLE=ITEM, $FILE=folder, $TRANSACTION=SYSTEM;\n", {"LOAD", "BATCH"});
    EXPECT_EQ(data.exitCode, 2) << data.output;
    EXPECT_NE(data.output.find("File to be loaded not found : folder\nSystem message:Is a directory"),
              std::string::npos)
        << data.output;
    EXPECT_EQ(data.output.find("Task terminated OK"), std::string::npos) << data.output;
}

TEST_F(ReaddbTest, DateTimeValuesHaveOneFormOnEveryEngine)
{
    if (!esql_connected())
        connect();
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE EV (EV_ID CHAR(10), AT DATETIME YEAR TO SECOND)", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    (void)trans_disconnect();
    // Only good and leap have the full form and name a real day: 2024 is a leap year, so 29
    // February exists and 30 February does not. The empty value, the bare digits and the words
    // bring the errors to four. An empty time is refused, although an empty QTY loads.
    write("ev.dmp",
          "EV_ID='good',AT='2024-01-02 03:04:05'\n"
          "EV_ID='empty',AT=''\n"
          "EV_ID='digits',AT='20240102030405'\n"
          "EV_ID='words',AT='not a time'\n"
          "EV_ID='feb30',AT='2024-02-30 00:00:00'\n"
          "EV_ID='leap',AT='2024-02-29 23:59:59'\n");
    RunResult r = readdb("$TABLE=EV, $FILE=ev.dmp, $TRANSACTION=SYSTEM;\n", {"LOAD", "BATCH"});
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(" Errors found 4 records"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Invalid date and time \"not a time\" for column AT"), std::string::npos) << r.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM EV"), 2);
    // The count of 2 above could be any two rows; this one ties it to good and leap.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM EV WHERE EV_ID IN ('good', 'leap')"), 2);
}

TEST_F(ReaddbTest, CommitPointsSurviveAnErrorLater)
{
    // 119 good records, then a line that cannot be split: the load stops,
    // the 19 rows after the second commit point are rolled back.
    write("item.dmp", items(1, 119) + "ITEM_ID='broken\n" + items(200, 201));
    RunResult r = readdb(kLoadItems, {"LOAD"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Unsuccessful parsing"), std::string::npos);
    // The counter shows what was kept, not what was sent: 119 records went in, commit points at 50
    // and 100 kept 100, and 19 were taken back. Records 200 and 201 stand behind the broken line
    // and are not reached.
    EXPECT_NE(r.output.find(" Inserted into table ITEM , 100 records"), std::string::npos) << r.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 100);
    std::string trace = read("loadtrace.log");
    EXPECT_NE(trace.find("** ERROR *"), std::string::npos) << trace;
}

TEST_F(ReaddbTest, AnAbortRollsBackToTheLastCommitPoint)
{
    // A duplicate key at the abort level, in the file's last batch or after a
    // commit point: nothing after the last commit point stays.
    struct {
        int good;
        long kept;
    } cases[] = {{30, 0}, {130, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.good);
        // Each case needs an empty ITEM, as a leftover key would be an earlier duplicate and end
        // the run too soon.
        if (!esql_connected())
            connect();
        (void)FSQL_exec_immediately("DELETE FROM ITEM", nullptr);
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
        // The second I5 stands right after the good records. With 30 of them no commit point has
        // passed and 0 rows stay; with 130 the one at 100 has passed, so 30 rows are taken back.
        // The ten records after it are not reached.
        write("item.dmp", items(1, c.good) + items(5, 5) + items(c.good + 1, c.good + 10));
        // With this setting a duplicate, otherwise just counted, ends the run, and the exit code
        // is 1.
        RunResult r = readdb("$WORK_CTRL=MINOR:MAJOR:MINOR, " + std::string(kLoadItems), {"LOAD", "BATCH"});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), c.kept) << r.output;
        EXPECT_NE(read("loadtrace.log").find("** ERROR *"), std::string::npos);
    }
}

TEST_F(ReaddbTest, OperationsAndTheirCounters)
{
    write("item.dmp", items(1, 3));
    ASSERT_EQ(readdb(kLoadItems, {"LOAD"}).exitCode, 0);
    // Operation column: A add, M modify, X add-or-modify, D delete, anything else skipped.
    write("ops.dmp",
          "OP='X',ITEM_ID='I1',DESCR='changed'\n" // exists: modified
          "OP='X',ITEM_ID='I9',DESCR='new'\n"     // inserted
          "OP='M',ITEM_ID='I8',DESCR='x'\n"       // not found
          "OP='A',ITEM_ID='I2',DESCR='dup'\n"     // duplicate
          "OP='D',ITEM_ID='I3'\n"                 // deleted
          "OP='?',ITEM_ID='I2',DESCR='skip'\n");  // no operation
    // OP names the field that holds the operation, followed by the letters for add, modify,
    // add-or-modify and delete in that order. ITEM has no such column; the field only steers the
    // load.
    RunResult r = readdb("$TABLE=ITEM, $FILE=ops.dmp, $TRANSACTION=SYSTEM, $OPER_COLUMN=OP A:M:X:D;\n", {"LOAD"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Six records are read and five of them each raise one counter; the one marked ? raises only
    // the read count. Neither the duplicate nor the missing key counts as an error, so the exit
    // code is 0.
    for (const char *line :
         {" Inserted into table ITEM , 1 records\n", " Modified     1 records\n", " Deleted      1 records\n",
          " Duplicated   1 records\n", " Not found    1 records\n", " Errors found 0 records\n",
          "Read from file ops.dmp 6 records", "\nError record not found :\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE DESCR = 'changed'"), 1);
    // Three rows at the start, plus I9, minus I3.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 3);
    // A modify that leaves only the key untouched keeps QTY: fields not read take no part.
    EXPECT_EQ(scalar("SELECT QTY FROM ITEM WHERE ITEM_ID = 'I1'"), 1);
}

TEST_F(ReaddbTest, ForcedModifyChangesEveryMatchingRowAndNeverAllRows)
{
    write("item.dmp", items(1, 4));
    ASSERT_EQ(readdb(kLoadItems, {"LOAD"}).exitCode, 0);
    write("upd.dmp", "QTY='2',DESCR='two'\n");
    // The column after $FORCE becomes the condition in place of the key, so the data line needs no
    // ITEM_ID. QTY='2' matches I2 alone, because items() gave each row its own quantity. BATCH
    // lets the run go ahead without the key question.
    RunResult forced = readdb("$TABLE=ITEM, $FILE=upd.dmp, $TRANSACTION=SYSTEM, $OPER_DEFAULT=MOD, $MODE=ONLY, "
                              "QTY, DESCR, $UPDT_COND=$FORCE, QTY;\n",
                              {"LOAD", "BATCH"});
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_NE(forced.output.find(" The records were modified\n"), std::string::npos) << forced.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE DESCR = 'two'"), 1);
    // ONLINE, the key question comes first; "n" ends the run and changes nothing.
    write("upd.dmp", "QTY='3',DESCR='three'\n");
    RunResult declined = readdb("$TABLE=ITEM, $FILE=upd.dmp, $TRANSACTION=SYSTEM, $OPER_DEFAULT=MOD, $MODE=ONLY, "
                                "QTY, DESCR, $UPDT_COND=$FORCE, QTY;\n",
                                {"LOAD"}, "n\n");
    EXPECT_EQ(declined.exitCode, 1) << declined.output;
    EXPECT_NE(declined.output.find(" WARNING : TABLE KEYS ARE GOING TO BE CHANGED "), std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE DESCR = 'three'"), 0);
    // No condition field at all: the record is refused, nothing is rewritten.
    write("upd.dmp", "DESCR='all'\n");
    // $FORCE with no column after it leaves nothing to pick rows by; an update without a condition
    // would set DESCR in all four rows. The refusal counts as a failed statement, hence 2 and not
    // the 1 of a declined question.
    RunResult bare = readdb("$TABLE=ITEM, $FILE=upd.dmp, $TRANSACTION=SYSTEM, $OPER_DEFAULT=MOD, $MODE=ONLY, DESCR, "
                            "$UPDT_COND=$FORCE;\n",
                            {"LOAD", "BATCH"});
    EXPECT_EQ(bare.exitCode, 2) << bare.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM WHERE DESCR = 'all'"), 0) << bare.output;
}

TEST_F(ReaddbTest, DeleteAllAndTraceLog)
{
    write("item.dmp", items(1, 3));
    // Statements run in file order: the first puts three rows in and the second empties the table.
    // DELALL reads no data, so it names no file.
    RunResult r = readdb(std::string(kLoadItems) + "$TABLE = ITEM, $OPER_DEFAULT = DELALL;\n", {"LOAD"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\n\n Data Deleted from Table ITEM "), std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 0);
    std::string trace = read("loadtrace.log");
    std::istringstream lines(trace);
    std::string load, del;
    std::getline(lines, load);
    std::getline(lines, del);
    // Each statement leaves one trace line with fixed places, counted from 0: operation at 0, mode
    // at 6, table at 14, file at 35, outcome at 50, and the count in the five characters from 73,
    // which ends the line at 78. Moving one field shifts the rest.
    EXPECT_EQ(load.substr(0, 4), "LOAD");
    EXPECT_EQ(load.substr(6, 3), "ADD");
    EXPECT_EQ(load.substr(14, 4), "ITEM");
    EXPECT_EQ(load.substr(35, 8), "item.dmp");
    EXPECT_EQ(load.substr(50, 10), "SUCCESSFUL");
    EXPECT_EQ(load.substr(63, 9), "PROCESSED");
    EXPECT_EQ(load.substr(73), "3    "); // the line stays 78 wide
    EXPECT_EQ(del.substr(0, 10), "DELETE ALL");
    EXPECT_EQ(del.substr(50, 10), "SUCCESSFUL");

    // DELALL left the table empty, so these records load again without duplicates. With
    // RDB_TRACE=no the log must stay exactly as the first run left it.
    RunResult quiet = readdb(std::string(kLoadItems), {"LOAD"}, "", {{"RDB_TRACE", "no"}});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(read("loadtrace.log"), trace);
}

TEST_F(ReaddbTest, ObjectTablesGetNewSystemIdentifiers)
{
    write("part.dmp", "PART_NO='P1',NOTE='a'\nPART_NO='P2',NOTE='b'\n");
    // Without $TRANSACTION=SYSTEM the program supplies ZZ_ID and DB_ZZ_ID itself; the data lines
    // name neither.
    RunResult r = readdb("$TABLE=PART, $FILE=part.dmp;\n", {"LOAD"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // DISTINCT would drop to 1 if both rows shared a number, and 7 is the value SetUp stored in
    // ZZ_MAX_ID.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZZ_ID) FROM PART WHERE DB_ZZ_ID = 7 AND ZZ_ID > 0"), 2) << r.output;
}

// A plain load takes the identity pair as the table has it: rows whose record
// leaves ZZ_ID out get drawn identities, both when the inserts are gathered
// into one statement and when a report file sends them row by row; a record
// that carries its own identity keeps it.
TEST_F(ReaddbTest, PlainLoadDrawsIdentitiesForRowsWithoutThem)
{
    const std::vector<std::pair<std::string, std::string>> ways[] = {{}, {{"VPDM_PRN_ERR", "1"}}};
    for (const auto &env : ways) {
        SCOPED_TRACE(env.empty() ? "gathered" : "row by row");
        write("part.dmp",
              "PART_NO='P1',NOTE='a'\nPART_NO='P2',NOTE='b'\nZZ_ID='900',DB_ZZ_ID='3',PART_NO='P3'\n"
              "PART_NO='P4',NOTE='d'\n");
        RunResult r = readdb("$TABLE=PART, $FILE=part.dmp, $TRANSACTION=SYSTEM;\n", {"LOAD"}, "", env);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(" Inserted into table PART , 4 records\n"), std::string::npos) << r.output;
        // P1, P2 and P4 make the three drawn identities. P3 is left out because it must keep its
        // own 900 and 3, which the next count checks.
        EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZZ_ID) FROM PART WHERE DB_ZZ_ID = 7 AND ZZ_ID > 0 AND PART_NO <> 'P3'"),
                  3);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PART WHERE PART_NO = 'P3' AND ZZ_ID = 900 AND DB_ZZ_ID = 3"), 1);
        connect();
        // The second way loads the same part numbers, which PART_KEY would refuse as duplicates if
        // these rows stayed.
        ASSERT_EQ(FSQL_exec_immediately("DELETE FROM PART", nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
    }
}

TEST_F(ReaddbTest, UnloadQuestionsDefaultsAndSelect)
{
    write("item.dmp", items(1, 2));
    ASSERT_EQ(readdb(kLoadItems, {"LOAD"}).exitCode, 0);
    // Without a place for DESCR, $DEFAULT only supplies its text: the table holds d, yet the file
    // shows LEGACY between places 1 and 3.
    const std::string job = "$TABLE=ITEM, $FILE=out.dmp, $FORMAT=S, $TRANSACTION=SYSTEM, ITEM_ID=1, QTY=3, "
                            "$DEFAULT, DESCR=LEGACY;\n"; // DESCR keeps its own place, 2
    // With no words at all the program unloads. No out.dmp exists yet, so it writes without
    // asking.
    RunResult first = readdb(job, {});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(read("out.dmp"), "'I1','LEGACY','1'\n'I2','LEGACY','2'\n");
    write("out.dmp", "keep");
    // From here on a file stands under the name and the program asks first. Declining leaves that
    // file alone and still counts as a normal end, with 0, unlike a declined key question in a
    // load.
    RunResult no = readdb(job, {"UNLOAD"}, "n\n");
    EXPECT_EQ(no.exitCode, 0);
    EXPECT_NE(no.output.find("  Task terminated OK"), std::string::npos);
    EXPECT_EQ(read("out.dmp"), "keep");
    // End of input answers no; an error's pause before the question leaves
    // the piped answer to the question.
    EXPECT_EQ(readdb(job, {"UNLOAD"}, "").exitCode, 0);
    EXPECT_EQ(read("out.dmp"), "keep");
    RunResult paused = readdb("$SELECT='SELECT NO_SUCH_COLUMN FROM ITEM', $FILE=bad.dmp;\n" + job, {"UNLOAD"}, "n\n");
    EXPECT_NE(paused.output.find("HIT RETURN"), std::string::npos) << paused.output;
    EXPECT_EQ(read("out.dmp"), "keep") << paused.output;
    // The job stands twice but the input holds one answer: a covers both files, where a second
    // question would meet end of input and be taken as no.
    RunResult all = readdb(job + job, {"UNLOAD"}, "a\n");
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(read("out.dmp"), "'I1','LEGACY','1'\n'I2','LEGACY','2'\n");

    // The part after the $ supplies &1: its last value, 2, makes the condition QTY = 2, so only I2
    // comes out. No format is given, so the line has the named form.
    RunResult sel =
        readdb("$SELECT='SELECT ITEM_ID, QTY FROM ITEM WHERE QTY = &1 $ ITEM,QTY,0,2', $FILE=sel.dmp;\n", {});
    EXPECT_EQ(sel.exitCode, 0) << sel.output;
    EXPECT_EQ(read("sel.dmp"), "ITEM_ID='I2',QTY='2'\n");

    // A second statement in the query is refused, not run or dropped; no
    // partial file is left under the name.
    RunResult two = readdb("$SELECT='SELECT ITEM_ID, QTY FROM ITEM; DELETE FROM ITEM', $FILE=two.dmp;\n", {});
    EXPECT_NE(two.exitCode, 0) << two.output;
    EXPECT_FALSE(exists("two.dmp"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 2);
}

TEST_F(ReaddbTest, ADuplicateAmongManyInsertsIsCountedOnItsOwn)
{
    // I150 is in the table before the big load, so the clash falls in the middle of the 300
    // records and not at an edge.
    write("item.dmp", items(150, 150));
    ASSERT_EQ(readdb(kLoadItems, {"LOAD"}).exitCode, 0);
    write("item.dmp", items(1, 300));
    // The limit of 1000 lies above the 300 records, so it does not split the file.
    RunResult r = readdb(kLoadItems, {"LOAD"}, "", {{"VPDM_MAX_TRANS", "1000"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(" Inserted into table ITEM , 299 records\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" Duplicated   1 records\n"), std::string::npos);
    EXPECT_NE(r.output.find("\nError Duplicate key for record :\n# I150 # d # 150 \nin table ITEM"), std::string::npos)
        << r.output;
    // 299 new rows plus the I150 of the first load.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 300);
}

// A gathered load of many rows goes out in several full batches and reuses
// their places; a duplicate late in the file is replayed from its own place,
// and every value comes back as it was read.
TEST_F(ReaddbTest, ManyGatheredRowsKeepTheirValuesAcrossBatches)
{
    const int rows = 9001, duplicate = 8500;
    std::string data, expected;
    for (int i = 1; i <= rows; ++i) {
        // The text differs by row, so a value left over from another row would show. The test for
        // 11 comes first: row 77 is empty, although it also divides by 7. The other rows cover a
        // doubled quote and a backslash.
        std::string descr = i % 11 == 0 ? ""
            : i % 7 == 0                ? "it''s row " + std::to_string(i)
                                        : "row\\" + std::to_string(i);
        // Runs from -3999000 in row 1 through 0 in row 4000 to 5001000 in row 9001, with every
        // 13th left empty.
        std::string qty = i % 13 == 0 ? "" : std::to_string(i * 1000 - 4000000);
        char price[32];
        // Quarters are exact in binary, and %g prints six significant digits: row 9001 gives
        // 2250.25, which just fits. A finer fraction would be rounded and no longer match the
        // unloaded text.
        std::snprintf(price, sizeof price, "%g", (i % 5 == 0 ? -i : i) / 4.0);
        std::string line = "'I" + std::to_string(i) + "','" + descr + "','" + qty + "','" + price + "','" +
            std::to_string(i % 300 - 150) + "'\n";
        data += line;
        expected += line;
        // The extra I1 goes into data but not into expected. It follows row 8500, so 501 good rows
        // still come after it, and 9001 of the 9002 records must be inserted.
        if (i == duplicate)
            data += "'I1','other','1','1','1'\n";
    }
    write("item.dmp", data);
    const std::string job = "$TABLE=ITEM, $FILE=item.dmp, $FORMAT=S, $TRANSACTION=SYSTEM, ITEM_ID=1, DESCR=2, QTY=3, "
                            "PRICE=4, STATUS=5;\n";
    RunResult load = readdb(job, {"LOAD"}, "", {{"VPDM_MAX_TRANS", "30000"}});
    EXPECT_EQ(load.exitCode, 0) << load.output.substr(0, 2000);
    EXPECT_NE(load.output.find(" Inserted into table ITEM , 9001 records\n"), std::string::npos);
    EXPECT_NE(load.output.find(" Duplicated   1 records\n"), std::string::npos);
    EXPECT_NE(load.output.find("\nError Duplicate key for record :\n# I1 # other # 1 # 1 # 1 \nin table ITEM"),
              std::string::npos);

    std::filesystem::rename(work_ + "/item.dmp", work_ + "/item.orig");
    RunResult unload = readdb(job, {"UNLOAD"});
    ASSERT_EQ(unload.exitCode, 0) << unload.output;
    // SQL promises no row order without ORDER BY, so both sides are sorted and compared as lists
    // of lines.
    auto sorted_lines = [](const std::string &text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sorted_lines(read("item.dmp")), sorted_lines(expected));
}

// Links planted under the names of the logs are not followed: their target is
// neither cut nor written, and its mode stays. Without its trace log the run
// stops with a clear message; without the other logs the load goes on.
TEST_F(ReaddbTest, LogsDoNotFollowPlantedLinks)
{
    const std::string victim = work_ + "/victim";
    std::ofstream(victim) << "keep";
    ::chmod(victim.c_str(), 0644);
    for (const char *log : {"out_file.log", "load_rep.log", "loadtrace.log", "pirlaerr.log"})
        std::filesystem::create_symlink(victim, work_ + "/" + log);
    // The repeated I1 gives the report logs something to write; without it they might not be
    // touched at all.
    write("item.dmp", items(1, 3) + "ITEM_ID='I1',DESCR='dup'\n");
    const std::vector<std::pair<std::string, std::string>> reports{{"VPDM_PRN_ERR", "y"}, {"VPDM_PRN_MES", "y"}};
    // Both report variables are set, so all four links come into play; the run stops at the trace
    // log.
    RunResult traced = readdb(kLoadItems, {"LOAD", "BATCH"}, "", reports);
    EXPECT_NE(traced.exitCode, 0);
    EXPECT_NE(traced.output.find("loadtrace.log file can not be open"), std::string::npos) << traced.output;
    auto env = reports;
    // Turns the trace log off, so the same load can get past it and meet the other three links.
    env.emplace_back("RDB_TRACE", "n");
    RunResult r = readdb(kLoadItems, {"LOAD", "BATCH"}, "", env);
    EXPECT_EQ(read("victim"), "keep") << r.output;
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0644u);
    // The three good rows are in and the repeated I1 is refused, with the report logs still
    // blocked.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITEM"), 3) << r.output;
}
