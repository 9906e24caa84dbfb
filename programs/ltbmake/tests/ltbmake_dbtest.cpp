// programs/ltbmake/tests/ltbmake_dbtest.cpp - the local table maker run as a
// program against a scratch database holding the metadata tables; the files
// it writes are read back through the local table reader and the metadata
// caches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ltb.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "db/tests/schema_run_program.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

namespace {

// In catalogue order and paired by index with kFiles: entry i names the table on line i of
// "total.lst". The tests rely on the positions, such as 13 for ZZ_CLASS_CTLG, 17 for ZZ_FRAME and
// the last place for ZZ_CONDITIONS.
const char *kTables[] = {"ZZ_DICTIONARY", "ZZ_GR_ATTR",     "ZZ_QUERY_AUTH",  "ZZ_METHOD_AUTH", "ZZ_ACTION_AUTH",
                         "ZZ_CONFIG",     "ZZ_DFLT_MTHDS",  "ZZ_GLOSSARY",    "ZZ_METHODS",     "ZZ_SUBMETHODS",
                         "ZZ_MTHD_FUNC",  "ZZ_IDENTIFIERS", "ZZ_KEYS_IN_ID",  "ZZ_CLASS_CTLG",  "ZZ_CLASS_HRC",
                         "ZZ_CLASS_ATTR", "ZZ_FRMOBJ_CLS",  "ZZ_FRAME",       "ZZ_FRO_LINK",    "ZZ_FRM_OBJECT",
                         "ZZ_FRF_LINK",   "ZZ_FRAME_FIELD", "ZZ_FRAME_EVENT", "ZZ_CONDITIONS"};

const char *kFiles[] = {"dict.ltb",     "gr_attr.ltb",  "qry_auth.ltb", "mth_auth.ltb", "act_auth.ltb",
                        "config.ltb",   "dflt_mth.ltb", "gloss.ltb",    "methods.ltb",  "sub_mthd.ltb",
                        "mthd_fnc.ltb", "ident.ltb",    "keys.ltb",     "cls_ctlg.ltb", "cls_hrc.ltb",
                        "cls_attr.ltb", "frmobcls.ltb", "frame.ltb",    "fro_link.ltb", "frm_obj.ltb",
                        "frf_link.ltb", "frm_fld.ltb",  "event.ltb",    "condition.ltb"};

} // namespace

// Gives each test its own folder and scratch database with the 24 tables, of which only
// ZZ_CLASS_CTLG has rows. The test process closes its connection before the program runs, so the
// two share nothing but the committed data and the files.
class LtbmakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work_ = make_temp_folder("ltbmake");
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        db_ = std::make_unique<ScratchDatabase>();
        ASSERT_TRUE(db_->error().empty()) << db_->error();
        ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);
        for (const char *t : kTables)
            ASSERT_EQ(SCHEMA_CreateTable(t), RC_OK) << t;
        // Inserted out of key order: the files hold them sorted.
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO ZZ_CLASS_CTLG VALUES ('WIDGET', 'Widget title', 0, 1)", nullptr),
                  RC_OK);
        ASSERT_EQ(
            FSQL_exec_immediately("INSERT INTO ZZ_CLASS_CTLG VALUES ('ASSEMBLY', 'Assembly title', 1, 0)", nullptr), RC_OK);
        // The program reads through a connection of its own and sees these rows only once they are
        // committed.
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
    }
    // Runs even when an assertion in SetUp failed, hence the test for an open connection. Local
    // table mode is a process-wide setting and must be switched off for the next test; the
    // connection is closed before the database object goes.
    void TearDown() override
    {
        (void)LTB_disconnect();
        settings_get()->ltb_mode = 0;
        free_buffers();
        if (esql_connected())
            (void)trans_disconnect();
        db_.reset();
        remove_folder(work_);
        unsetenv("VPDM_WRK_DIR");
    }
    // The program writes to relative paths, so it has to run with the work folder as its current
    // folder.
    RunResult ltbmake(std::vector<std::string> args)
    {
        return runProgram("ltbmake", args, work_, "", {{"VPDM_WRK_DIR", work_}});
    }
    // A missing file reads as empty; where the difference matters, the tests ask for existence as
    // well.
    std::string read(const std::string &name)
    {
        std::ifstream in(work_ + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string connection() const { return "@" + db_->name(); }

    std::unique_ptr<ScratchDatabase> db_;
    std::string work_;
};

TEST_F(LtbmakeTest, FullRunWritesEveryTableAndTheCachesReadThemBack)
{
    RunResult r = ltbmake({connection()});
    // Success is exit status 1, the number of RC_OK, and not the usual 0.
    ASSERT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Unloading data for table ZZ_CONDITIONS ...\n"), std::string::npos);

    std::istringstream catalogue(read("total.lst"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(catalogue, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 24u);
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(lines[i].rfind(std::string(kTables[i]) + "," + kFiles[i] + ",", 0), 0u) << lines[i];
    }
    // After table and file come row length, row count and column count, then name, type and length
    // of each column. The 70 is the size of the row image from the descriptor's layout, not the
    // sum of the column lengths, which is 32 + 32 + 2 + 2 = 68.
    EXPECT_EQ(lines[13].substr(0, lines[13].find(",CLASS_ID")), "ZZ_CLASS_CTLG,cls_ctlg.ltb,70,2,4");
    EXPECT_NE(lines[13].find(",CLASS_ID,1,32,CLASS_NAME,1,32,HARD_CODED,3,2,OBLIGATORY,3,2"), std::string::npos)
        << lines[13];
    // Two rows of 70 bytes each, with no header or separator between them.
    EXPECT_EQ(read("cls_ctlg.ltb").size(), 140u);
    // A table without rows still gets its file and its catalogue line, with a row count of 0.
    EXPECT_TRUE(read("frame.ltb").empty());
    EXPECT_NE(lines[17].find("ZZ_FRAME,frame.ltb,"), std::string::npos);
    EXPECT_NE(lines[17].find(",0,"), std::string::npos);

    // Local table mode: the class catalogue comes from the files.
    ASSERT_EQ(LTB_connect((work_ + "/").c_str()), RC_OK);
    settings_get()->ltb_mode = 1;
    // Emptied after the mode switch, so that no class cached earlier can answer the lookups below.
    free_buffers();
    ClassCtlgRec *rec = nullptr;
    ASSERT_EQ(get_class("widget", &rec), RC_OK);
    EXPECT_STREQ(rec->CLASS_ID, "WIDGET");
    // Only the 12 characters of the title are compared, whatever follows them in the field.
    EXPECT_EQ(std::string(rec->CLASS_NAME).substr(0, 12), "Widget title");
    EXPECT_EQ(get_class("ASSEMBLY", nullptr), RC_OK);
    EXPECT_EQ(get_class("GADGET", nullptr), RC_NOT_FOUND);
}

TEST_F(LtbmakeTest, OneTableModeAndRefusedArguments)
{
    ASSERT_EQ(ltbmake({connection()}).exitCode, 1);
    const std::string catalogue = read("total.lst");
    // Two files are removed and one table is unloaded: only frame.ltb may come back, which shows
    // that the run left the other tables alone.
    std::filesystem::remove(work_ + "/frame.ltb");
    std::filesystem::remove(work_ + "/dict.ltb");

    RunResult one = ltbmake({connection(), "ZZ_FRAME"});
    EXPECT_EQ(one.exitCode, 1) << one.output;
    EXPECT_TRUE(std::filesystem::exists(work_ + "/frame.ltb"));
    EXPECT_FALSE(std::filesystem::exists(work_ + "/dict.ltb"));
    EXPECT_EQ(read("total.lst"), catalogue);

    struct Case {
        std::vector<std::string> args;
        const char *shown;
    };
    // The arguments are checked before the connection is opened, so the unusable connection text
    // adds no message and the output must match exactly. The lower-case zz_frame is refused
    // because table names are compared with case.
    const Case refused[] = {
        {{"nowhere/secret@none", "zz_frame"}, "zz_frame Not a system table!\n"},
        {{"nowhere/secret@none", "ITEM"}, "ITEM Not a system table!\n"},
        {{}, "Please run again with database name\n"},
    };
    for (const Case &c : refused) {
        RunResult r = ltbmake(c.args);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_EQ(r.output, c.shown);
    }
}

TEST_F(LtbmakeTest, FailuresAreReportedAndKeepThePreviousCatalogue)
{
    ASSERT_EQ(ltbmake({connection()}).exitCode, 1);
    const std::string catalogue = read("total.lst");

    // Each kind of database needs its own text that fails: an unknown name on a server, or a file
    // in a folder that does not exist. The catalogue's temporary file is already open when the
    // connection fails and has to be discarded.
    RunResult noconnect = ltbmake({db_->is_pg() ? "no_such_database_here" : "@/nonexistent/folder/x.db"});
    EXPECT_EQ(noconnect.exitCode, 3) << noconnect.output;
    EXPECT_EQ(read("total.lst"), catalogue);

    // A server that cannot be reached is a start-up failure, reported, with
    // no file left behind.
    RunResult unreachable = ltbmake({"no_such_database@127.0.0.2"});
    EXPECT_EQ(unreachable.exitCode, 3) << unreachable.output;
    EXPECT_NE(unreachable.output.find("Cannot connect to database no_such_database@127.0.0.2"), std::string::npos)
        << unreachable.output;
    EXPECT_FALSE(std::filesystem::exists(work_ + "/total.lst.tmp"));
    EXPECT_EQ(read("total.lst"), catalogue);

    // A table file that cannot be written is reported with its path, on the
    // console and in the error log.
    std::filesystem::remove(work_ + "/gloss.ltb");
    // A folder under the table file's name blocks the write even for a privileged user, whom file
    // permissions would not stop.
    std::filesystem::create_directory(work_ + "/gloss.ltb");
    RunResult unwritable = ltbmake({connection()});
    EXPECT_EQ(unwritable.exitCode, 3) << unwritable.output;
    EXPECT_NE(unwritable.output.find("Cannot open file gloss.ltb"), std::string::npos) << unwritable.output;
    EXPECT_NE(read("pirlaerr.log").find("gloss.ltb: Is a directory"), std::string::npos) << read("pirlaerr.log");
    EXPECT_EQ(read("total.lst"), catalogue);
    std::filesystem::remove(work_ + "/gloss.ltb");

    // A run that fails at the last table after the class table changed:
    // every table file stays as the catalogue describes it, and no
    // temporary file is left behind.
    std::vector<std::string> before;
    // Since gloss.ltb was removed above, it reads as empty here and must still do so after the
    // failed run.
    for (const char *f : kFiles)
        before.push_back(read(f));
    ASSERT_EQ(trans_connect(connection().c_str()), RC_OK);
    // With a third row cls_ctlg.ltb would grow from 140 to 210 bytes, so a file replaced too early
    // shows up in the comparison.
    ASSERT_EQ(FSQL_exec_immediately("INSERT INTO ZZ_CLASS_CTLG VALUES ('BOLT', 'Bolt title', 0, 1)", nullptr), RC_OK);
    // ZZ_CONDITIONS is unloaded last, so the other 23 tables are already in temporary files when
    // the run fails.
    ASSERT_EQ(FSQL_exec_immediately("DROP TABLE ZZ_CONDITIONS", nullptr), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    (void)trans_disconnect();
    RunResult dberror = ltbmake({connection()});
    // A database error has the number 0, which a shell would take for success; main turns it into
    // 3.
    EXPECT_EQ(dberror.exitCode, 3) << dberror.output;
    EXPECT_EQ(read("total.lst"), catalogue);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(read(kFiles[i]), before[i]) << kFiles[i];
    // Finished table files end in ".ltb", so a further dot after it marks a leftover with
    // something appended to the name.
    for (const auto &entry : std::filesystem::directory_iterator(work_))
        EXPECT_EQ(entry.path().filename().string().find(".ltb."), std::string::npos) << entry.path();
}
