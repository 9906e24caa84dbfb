// programs/readdb/tests/readdb_class_dbtest.cpp - statements on a class: the
// field list and the keys come from the class metadata, new rows get system
// identifiers, and loading the class catalogue itself leaves no placeholder.
#include "programs/readdb/tests/readdb_fixture.h"
#include "core/result.h"

class ReaddbClassTest : public ReaddbTest {
protected:
    void SetUp() override
    {
        ReaddbTest::SetUp();
        if (HasFatalFailure())
            return;
        connect();
        for (const char *t : {"ZZ_CLASS_CTLG", "ZZ_CLASS_ATTR", "ZZ_IDENTIFIERS", "ZZ_KEYS_IN_ID", "ZZ_CLASS_HRC"})
            ASSERT_EQ(SCHEMA_CreateTable(t), RC_OK) << t;
        for (
            const char *sql : {
                "CREATE TABLE GADGET (ZZ_ID DECIMAL(10,0), DB_ZZ_ID DECIMAL(5,0), G_NO CHAR(20), G_NAME CHAR(30), "
                "G_QTY DECIMAL(10,0))",
                "CREATE UNIQUE INDEX GADGET_KEY ON GADGET (G_NO)",
                "INSERT INTO ZZ_CLASS_CTLG VALUES ('GADGET', 'Gadget', 0, 0)",
                "INSERT INTO ZZ_CLASS_ATTR VALUES ('GADGET', 'G_NO', '', '', 0, 0, 1, 20, 0, '', '', '', 0, 0, 0, 0, 0, "
                "0, 1, 1)",
                "INSERT INTO ZZ_CLASS_ATTR VALUES ('GADGET', 'G_NAME', '', '', 0, 0, 1, 30, 0, '', '', '', 0, 0, 0, 0, "
                "0, 0, 2, 0)",
                "INSERT INTO ZZ_IDENTIFIERS VALUES (41, 1, 'GADGET', '', 0)",
                "INSERT INTO ZZ_KEYS_IN_ID VALUES (41, 1, 'G_NO')",
            })
            ASSERT_EQ(FSQL_exec_immediately(sql, nullptr), RC_OK) << sql;
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
    }
};

TEST_F(ReaddbClassTest, ClassAttributesKeysAndIdentities)
{
    // G_QTY is a column of the table but no attribute of the class: not in the record.
    // The object store refuses an object without its mandatory key.
    write("g.dmp", "G_NO='G1',G_NAME='one'\nG_NO='G2',G_NAME='two'\nG_NO='',G_NAME='no key'\n");
    RunResult add = readdb("$TABLE=GADGET, $FILE=g.dmp, $CHECK;\n", {"LOAD"});
    EXPECT_EQ(add.exitCode, 2) << add.output;
    EXPECT_NE(add.output.find(" Inserted into table GADGET , 2 records\n"), std::string::npos) << add.output;
    EXPECT_NE(add.output.find(" Errors found 1 records\n"), std::string::npos) << add.output;
    EXPECT_NE(add.output.find("  Task terminated with ERROR\n"), std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT ZZ_ID) FROM GADGET WHERE DB_ZZ_ID = 7"), 2);

    write("g.dmp", "G_NO='G2',G_NAME='renamed'\n");
    RunResult amd = readdb("$TABLE=GADGET, $FILE=g.dmp, $OPER_DEFAULT=AMD;\n", {"LOAD"});
    ASSERT_EQ(amd.exitCode, 0) << amd.output;
    EXPECT_NE(amd.output.find(" Modified     1 records\n"), std::string::npos) << amd.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GADGET WHERE G_NAME = 'renamed'"), 1);

    RunResult with_id = readdb("$TABLE=GADGET, $FILE=ids.dmp, $TRANSACTION='with_id ';\n", {"UNLOAD"});
    ASSERT_EQ(with_id.exitCode, 0) << with_id.output;
    EXPECT_EQ(read("ids.dmp").rfind("ZZ_ID='", 0), 0u) << read("ids.dmp");
}

TEST_F(ReaddbClassTest, LoadingTheCatalogueLeavesNoPlaceholder)
{
    // One left behind by a run killed during a catalogue load goes at the
    // next load's start, whatever that load is about.
    connect();
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO ZZ_CLASS_CTLG VALUES ('DUMMYCLASSDUMMY', ' ', 0, 0)", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    (void)trans_disconnect();
    write("g.dmp", "G_NO='G1',G_NAME='one'\n");
    ASSERT_EQ(readdb("$TABLE=GADGET, $FILE=g.dmp;\n", {"LOAD"}).exitCode, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZZ_CLASS_CTLG WHERE CLASS_ID = 'DUMMYCLASSDUMMY'"), 0);

    write("cls.dmp", "CLASS_ID='WIDGET',CLASS_NAME='Widget',HARD_CODED='0',OBLIGATORY='0'\n");
    RunResult r = readdb("$TABLE=ZZ_CLASS_CTLG, $FILE=cls.dmp, $TRANSACTION=SYSTEM;\n", {"LOAD"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZZ_CLASS_CTLG WHERE CLASS_ID = 'WIDGET'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZZ_CLASS_CTLG WHERE CLASS_ID = 'DUMMYCLASSDUMMY'"), 0);
}

TEST_F(ReaddbClassTest, RefusedPlaceholderStopsTheJob)
{
    // A row the placeholder collides with under a unique index on the upper-
    // cased class: its insert fails, so the catalogue statement and everything
    // after it in the job are not run.
    connect();
    for (const char *sql : {"INSERT INTO ZZ_CLASS_CTLG VALUES ('dummyclassdummy', ' ', 0, 0)",
                            "CREATE UNIQUE INDEX CTLG_UPPER ON ZZ_CLASS_CTLG (UPPER(CLASS_ID))"})
        ASSERT_EQ(FSQL_exec_immediately(sql, nullptr), RC_OK) << sql;
    ASSERT_EQ(trans_commit(), RC_OK);
    (void)trans_disconnect();
    write("cls.dmp", "CLASS_ID='WIDGET',CLASS_NAME='Widget',HARD_CODED='1',OBLIGATORY='0'\n");
    write("g.dmp", "G_NO='G1',G_NAME='one'\n");
    RunResult r = readdb("$TABLE=ZZ_CLASS_CTLG, $FILE=cls.dmp, $TRANSACTION=SYSTEM;\n$TABLE=GADGET, $FILE=g.dmp;\n",
                         {"LOAD"});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("  Task terminated with ERROR\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Placeholder class DUMMYCLASSDUMMY can not be inserted into ZZ_CLASS_CTLG"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Task terminated OK"), std::string::npos) << r.output;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ZZ_CLASS_CTLG WHERE CLASS_ID = 'WIDGET'"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GADGET"), 0);
}
