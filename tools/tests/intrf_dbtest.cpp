// intrf_dbtest.cpp - frame objects and current objects appended to the record
// interface file, and the report tool's steps around it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "core/entity.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/settings.h"
#include "gui/currobj.h"
#include "gui/frm_mdsc.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_copy.h"
#include "tools/fro_fill.h"
#include "product/treefile.h"
#include "tools/recintrf.h"
#include "tools/tests/intrf_fixture.h"

namespace {

using namespace intrftest;

// Tests of the unload methods on lists, panels and current objects. A test fills an object, runs a
// method with a file option and compares the text that file() reads back with the exact records
// expected.
class RecordFile : public IntrfDb {
protected:
    // A list of items: key, revision, type (a code type), a date and ZZ_ID.
    FrmObject *items()
    {
        // ITEM_TYPE is the one field with a code type. For it an unload also writes ITEM_TYPE_CODE
        // and ITEM_TYPE_SDSC, after the plain fields of the record.
        FrmObject *o = add("ITEMS",
                           {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"},
                            {"REVISION", 6, KDT_STR_TYPE, nullptr, "ITEM"},
                            {"ITEM_TYPE", 2, KDT_SHORT_TYPE, nullptr, "ITEM", "", "ITEM_TYPE"},
                            {"CREATE_DATE", 4, KDT_DATE_TYPE, nullptr, "ITEM"},
                            {"ZZ_ID", 4, KDT_LONG_TYPE, nullptr, "ITEM"}},
                           FRM_KIND_TABLE, "ITEM");
        return o;
    }
    // Appends one item; a mark of 3 makes it a deleted row. The revision is given with trailing
    // blanks on purpose, as the expected records show it without them.
    void item_row(FrmObject *o, const char *key, const char *type, int32_t date, short mark = 0)
    {
        row(o, {{"ITEM_KEY", key}, {"REVISION", "A  "}, {"ITEM_TYPE", type}, {"ZZ_ID", "7"}});
        Array *a = static_cast<Array *>(o->internal);
        // The date is a number such as 20260315 and is set by address apart from the text values.
        // The row just appended is always the last, hence row_count - 1.
        ASSERT_EQ(FRM_Fro_SetValueByID(o, "CREATE_DATE", &date, a->row_count - 1, 0), RC_OK);
        ASSERT_EQ(FRM_SetRowMark(o, a->row_count - 1, 0, mark), RC_OK);
    }
};

TEST_F(RecordFile, AHeaderRecordThenPanelRecordsAreAppended)
{
    FrmObject *panel =
        add("PANEL",
            {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM", "IT"}, {"ZZ_ID", 4, KDT_LONG_TYPE, nullptr, "ITEM", "IT"}},
            FRM_KIND_PANEL, "ITEM");
    row(panel, {{"ITEM_KEY", "P1  "}, {"ZZ_ID", "77"}});
    const std::string file_opt = "FILE='" + path_ + "'";
    // The file layout is a process-wide setting that an unload may switch for its own writing. It
    // is noted here so that the test can see it put back.
    const short layout = FLST_GetFileFormat();
    // The action is given in lower case with trailing blanks to show that neither matters.
    ASSERT_EQ(run("ToolAuxToIntrf", "PANEL", "ACTION='pid  ',TITLE=T," + file_opt), RC_OK);
    ASSERT_EQ(run("TOOLFroToINTRF", "PANEL", "NOZZID," + file_opt, 0), RC_OK);
    // The method runs inside the test process, so the id it writes is the test's own.
    const std::string pid = std::to_string(static_cast<long>(getpid()));
    // A record is a RELATION line, one NAME=value line per field and a blank line. Without a TITLE
    // the heading is the class, here ITEM, and NOZZID keeps ZZ_ID out.
    const std::string one = "RELATION=T\nPROCESS_ID=" + pid + "\n\nRELATION=ITEM\nITEM_KEY=P1\n\n";
    EXPECT_EQ(file(), one);
    // A second unload follows the first; a title is written as given.
    ASSERT_EQ(run("TOOLFroToINTRF", "PANEL", "TITLE=' Parts ',NOZZCNT," + file_opt, 0), RC_OK);
    EXPECT_EQ(file(), one + "RELATION= Parts \nITEM_KEY=P1\nZZ_ID=77\n\n");
    EXPECT_EQ(FLST_GetFileFormat(), layout);
    // The file is private to its user.
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Nothing to write: 5, and the file is not touched.
    add("EMPTY", {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"}}, FRM_KIND_TABLE, "ITEM");
    const std::string before = file();
    EXPECT_EQ(run("TOOLFroToINTRF", "EMPTY", file_opt), RC_NOT_FOUND);
    EXPECT_EQ(file(), before);
    const std::string fresh = folder_ + "/fresh.dat";
    EXPECT_EQ(run("TOOLFroToINTRF", "EMPTY", "FILE='" + fresh + "'"), RC_NOT_FOUND);
    // With no rows a file that did not exist is not created either, so a caller cannot take an
    // empty file for a result.
    EXPECT_EQ(file(fresh), "<missing>");
    EXPECT_TRUE(codes().empty()) << testing::PrintToString(codes());
}

TEST_F(RecordFile, ListRowsCarryCodesSkipDeletedRowsAndFollowTheDateTemplateOnce)
{
    FrmObject *o = items();
    item_row(o, "K1", "1", 20260315);
    // Its id is passed to the run along with the others, so only the deleted mark can keep this
    // row out.
    item_row(o, "GONE", "1", 20260315, 3);
    item_row(o, "K2", "", 20260316);
    const std::string opt = "INTRF='" + path_ + "'";
    ASSERT_EQ(run("TOOLFroToINTRF", "ITEMS", opt + ",TITLE=ITEM,NOZZID,DATEFMT='YYYY-MM-DD   '", 1, {1, 2, 3}), RC_OK);
    ASSERT_EQ(run("TOOLFroToINTRF", "ITEMS", opt + ",TITLE=ITEM,UNLD_EMP_FLDS", 1, {3}), RC_OK);
    const std::string text = file();
    // Searching from position 1 skips the heading at the very start and finds that of the second
    // unload, where the text is cut. Both rows share one heading, and K2 has no type lines because
    // empty fields are left out.
    EXPECT_EQ(text.substr(0, text.find("RELATION=ITEM", 1)),
              "RELATION=ITEM\nITEM_KEY=K1\nREVISION=A\nITEM_TYPE=1\nCREATE_DATE=2026-03-15\n"
              "ITEM_TYPE_CODE=ASSY\nITEM_TYPE_SDSC=Assembly\n\n"
              "ITEM_KEY=K2\nREVISION=A\nCREATE_DATE=2026-03-16\n\n");
    // The template held for that unload only; empty fields written on request.
    const std::string second = text.substr(text.find("RELATION=ITEM", 1));
    // This unload had no DATEFMT, so a date in the earlier form would mean that the first template
    // was still in force.
    EXPECT_EQ(second.find("2026-03-16"), std::string::npos) << second;
    EXPECT_NE(second.find("ITEM_TYPE=\n"), std::string::npos) << second;
    EXPECT_NE(second.find("ITEM_TYPE_CODE=\nITEM_TYPE_SDSC=\n"), std::string::npos) << second;
    EXPECT_NE(second.find("ZZ_ID=7\n"), std::string::npos) << second;
    EXPECT_EQ(text.find("GONE"), std::string::npos);
}

TEST_F(RecordFile, AFieldListWritesThoseFieldsAndTheKeysAndLeavesTheListAsItWas)
{
    FrmObject *o = items();
    item_row(o, "K1", "1", 20260315);
    Array *a = static_cast<Array *>(o->internal);
    // The field count and row size describe how stored rows are read. If an unload with a field
    // list left either changed, later reads of the list would use the wrong places.
    const short fields = o->field_count;
    const int32_t row_size = a->row_size;
    // The field name matches regardless of case. The chosen field comes first, the keys follow
    // although they were not asked for, and CREATE_DATE and ZZ_ID stay out.
    ASSERT_EQ(run("TOOLFroToINTRF", "ITEMS", "INTRF='" + path_ + "',FLDS='item_type'", 1, {1}), RC_OK);
    EXPECT_EQ(file(),
              "RELATION=ITEM\nITEM_TYPE=1\nITEM_KEY=K1\nREVISION=A\nITEM_TYPE_CODE=ASSY\n"
              "ITEM_TYPE_SDSC=Assembly\n\n");
    EXPECT_EQ(o->field_count, fields);
    EXPECT_EQ(a->row_size, row_size);
    // Reading a field that was not in the list shows that its place in the row is still right.
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(o, "REVISION", 0))), "A");
}

TEST_F(RecordFile, ATreeFileGivesTheRowsAndACutOneIsRefused)
{
    FrmObject *o = items();
    Array *a = static_cast<Array *>(o->internal);
    // Two rows in the list's row layout, as a tree load leaves them.
    const std::string tree = folder_ + "/tree.bin";
    {
        // The image puts all values into one block in the list's own layout, so a row can be
        // written to the file as a single run of bytes.
        void *block = nullptr;
        MDscOwner image;
        ASSERT_EQ(MDscCreateMDsc(&image.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, a->descr), RC_OK);
        const int32_t size = MDscValuesLayout(image.d, nullptr, nullptr);
        FILE *f = std::fopen(tree.c_str(), "wb");
        for (const char *key : {"T1", "T2"}) {
            // Both rows reuse the one block, so it is emptied first; otherwise a field not set
            // here would keep what the row before left in it.
            MDscSetEmptyAll(image.d);
            const short none = 0;
            (void)MDscSetValueN(image.d, 0, 0, &none);
            (void)MDscSetValue(image.d, "ITEM_KEY", 0, key);
            (void)MDscSetValue(image.d, "REVISION", 0, "B");
            std::fwrite(block, static_cast<size_t>(size), 1, f);
        }
        // Closing writes out the buffered rows, which must be in the file before the method reads
        // it.
        std::fclose(f);
    }
    // From here on the file is known as the source of this list's rows, and the unload takes them
    // from there.
    ASSERT_EQ(DCOM_SaveTreeFileName(tree.c_str(), frame_->cld, o), RC_OK);
    // This row is in the list but not in the file, so it would show up if the list were still
    // read.
    item_row(o, "LISTED", "1", 20260101);
    // Only row id 1 is passed, yet T1 and T2 are both expected: with a tree file the chosen ids do
    // not limit the rows.
    ASSERT_EQ(run("TOOLFroToINTRF", "ITEMS", "INTRF='" + path_ + "',NOZZID", 1, {1}), RC_OK);
    EXPECT_EQ(file(), "RELATION=ITEM\nITEM_KEY=T1\nREVISION=B\n\nITEM_KEY=T2\nREVISION=B\n\n");
    // A cut last row: refused, the file as it was.
    std::ofstream(tree, std::ios::app | std::ios::binary) << "cut";
    const std::string before = file();
    // The three added bytes leave a part of a row at the end. T1 and T2 are still whole, but
    // nothing is written, so the file never holds half a result.
    EXPECT_EQ(run("TOOLFroToINTRF", "ITEMS", "INTRF='" + path_ + "'", 1, {1}), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3028-COMM-I_O_ERROR"});
    EXPECT_EQ(file(), before);
}

TEST_F(RecordFile, BadInputIsRefusedWithACodeAndLeavesTheSettingsAsTheyWere)
{
    FrmObject *o = items();
    item_row(o, "K1", "1", 20260101);
    FrmObject *odd = add("ODD", {{"ITEM_KEY", 32, KDT_STR_TYPE}, {"BLOB", 8, KDT_SUPER_LONG_TYPE}}, FRM_KIND_TABLE);
    row(odd, {{"ITEM_KEY", "K1"}});
    FrmObject *forged = add("FORGED", {{"ITEM_KEY", 32, KDT_STR_TYPE}}, FRM_KIND_TABLE);
    // Written as it stands, the part after the line break would read as the heading of another
    // record.
    row(forged, {{"ITEM_KEY", "FORGE\nRELATION=USER  "}});
    const char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(FRM_Fro_SetValueByID(odd, "BLOB", bytes, 0, 0), RC_OK);
    const short layout = FLST_GetFileFormat();
    // The text is copied, since a pointer into the settings would follow any change and the
    // comparison would prove nothing.
    const std::string templ = settings_get()->date_template;
    struct Case {
        const char *name;
        const char *object;
        std::string options;
        Rc rc;
        std::vector<std::string> codes;
    };
    const std::string link = folder_ + "/link.dat";
    // The link's target does not exist. An open that followed the link would create it, which the
    // check for target.dat after the loop would show.
    ASSERT_EQ(symlink((folder_ + "/target.dat").c_str(), link.c_str()), 0);
    const std::vector<Case> cases = {
        {"unconvertible value",
         "ODD",
         "INTRF='" + path_ + "',DATEFMT=YYYY-MM-DD",
         RC_FAILED,
         {"E-0221-COMM-INVCONVERSION"}},
        {"value forging a line", "FORGED", "INTRF='" + path_ + "'", RC_FAILED, {"S-0264-COMM-LINE_BREAK_IN_VALUE"}},
        {"no folder", "ITEMS", "INTRF='" + folder_ + "/none/x.dat'", RC_FAILED, {"E-0207-COMM-FILE-ERROPEN"}},
        {"symbolic link", "ITEMS", "INTRF='" + link + "'", RC_FAILED, {"E-0207-COMM-FILE-ERROPEN"}},
        {"path too long", "ITEMS", "INTRF='" + std::string(300, 'p') + "'", RC_FAILED, {"E-0121-COMM-TOO_LONG_PATH"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("TOOLFroToINTRF", c.object, c.options, 1, {1}), c.rc);
        // Each case also empties the codes, so the next one is compared only with its own.
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(FLST_GetFileFormat(), layout);
        EXPECT_EQ(std::string(settings_get()->date_template), templ);
    }
    EXPECT_EQ(file(folder_ + "/target.dat"), "<missing>");
    // The forged value left nothing of its record behind.
    EXPECT_EQ(file().find("FORGE"), std::string::npos) << file();
}

TEST_F(RecordFile, CurrentObjectsAreFoundGloballyOrFromTheCallingFrame)
{
    // Builds an item with two fields that must not reach the file: NOT_AN_ATTR, which is no
    // attribute of the class, and ZZ_COUNTER, which the runs suppress with NOZZCNT.
    auto item = [](const char *key, short type) {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 32, 0, key);
        (void)MDscAddEl(&d, 1, "ITEM_TYPE", KDT_SHORT_TYPE, 2, 0, &type);
        (void)MDscAddEl(&d, 1, "NOT_AN_ATTR", KDT_STR_TYPE, 8, 0, "x");
        (void)MDscAddEl(&d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &type);
        Entity *e = EntityCreate("ITEM", &d, 1);
        return e;
    };
    Entity *g = item("G1", 1);
    Entity *l = item("L1", 0);
    // Without a frame the object is current for the whole program; with one, as in the next call,
    // it belongs to that frame. Both can be set for the same class at once.
    ASSERT_EQ(FRM_CurrObjSet(nullptr, "ITEM", g), RC_OK);
    ASSERT_EQ(FRM_CurrObjSet(frame_, "ITEM", l), RC_OK);
    // The entities are freed before the runs, which still write G1 and L1, so a caller keeps
    // ownership of what it passes in.
    EntityFree(g, 1);
    EntityFree(l, 1);
    const std::string opt = "FILE='" + path_ + "',CLASS=ITEM,TITLE=PART,NOZZCNT";
    ASSERT_EQ(run("TOOLCurToINTRF", nullptr, opt), RC_OK);
    // The frame's own object is taken only on request. Its type is 0, a real code and not an empty
    // value, so it is written and explained like any other.
    ASSERT_EQ(run("TOOLCurToINTRF", nullptr, opt + ",CUR_OBJ_LOC=FRAME"), RC_OK);
    EXPECT_EQ(file(),
              "RELATION=PART\nITEM_KEY=G1\nITEM_TYPE=1\nITEM_TYPE_CODE=ASSY\nITEM_TYPE_SDSC=Assembly\n\n"
              "RELATION=PART\nITEM_KEY=L1\nITEM_TYPE=0\nITEM_TYPE_CODE=PART\nITEM_TYPE_SDSC=Part\n\n");
    EXPECT_EQ(run("TOOLCurToINTRF", nullptr, "FILE='" + path_ + "',CLASS=PROJECT"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3052-COMM-NO_CURR_OBJ_CLASS"});
    // Global current objects do not belong to the frame, so they are freed here to keep G1 out of
    // later tests.
    FRM_CurrObjFreeGlobal();
}

class ReportSteps : public IntrfDb {
protected:
    // A reports program stand-in: copies the file it is given (its last
    // argument) to out.txt after a pause, and its other words to args.txt.
    std::string program(int pause_ms)
    {
        // The script takes its last argument by looping over all of them. The pause is turned into
        // seconds, so 300 becomes sleep 0.3, and the stream is closed before the script is made
        // executable.
        const std::string script = folder_ + "/rw.sh";
        std::ofstream(script) << "#!/bin/sh\nfor a; do last=\"$a\"; done\necho \"$@\" > '" << folder_
                              << "/args.txt'\nsleep " << pause_ms / 1000.0 << "\ncat \"$last\" > '" << folder_
                              << "/out.txt'\n";
        chmod(script.c_str(), 0700);
        return script;
    }
};

TEST_F(ReportSteps, TheReportsProgramGetsTheFileAsOneArgumentAndKeepsItUntilItEnds)
{
    // The blank in the name is deliberate: if the path were split into words, the script would
    // look for a file called Intrf.dat.
    const std::string spaced = folder_ + "/Rep Intrf.dat";
    const std::string file_opt = "FILE='" + spaced + "'";
    ASSERT_EQ(run("ToolAuxToIntrf", nullptr, "ACTION=PID,TITLE=R," + file_opt), RC_OK);
    // The extra blanks test the splitting into words: args.txt must show /O ITEM /R X, followed by
    // the file as the last argument.
    const std::string exec = "RWEXECNAME='" + program(300) + "   /O  ITEM /R X'";
    // Without WAIT the next DELINTRF waits for the program before it removes the file.
    ASSERT_EQ(run("ToolAuxToIntrf", nullptr, "ACTION=RUNRW," + exec + "," + file_opt), RC_OK);
    ASSERT_EQ(run("ToolAuxToIntrf", nullptr, "ACTION=DELINTRF," + file_opt), RC_OK);
    EXPECT_EQ(file(spaced), "<missing>");
    // The script reads the file only after its pause, so complete output proves that the delete
    // step waited.
    EXPECT_EQ(file(folder_ + "/out.txt").substr(0, 11), "RELATION=R\n");
    EXPECT_EQ(file(folder_ + "/args.txt"), "/O ITEM /R X " + spaced + "\n");
    // A missing file is no error.
    EXPECT_EQ(run("ToolAuxToIntrf", nullptr, "ACTION=DELINTRF," + file_opt), RC_OK);
    // With WAIT the program has ended when the step returns.
    std::remove((folder_ + "/out.txt").c_str());
    ASSERT_EQ(run("ToolAuxToIntrf", nullptr, "ACTION=PID," + file_opt), RC_OK);
    ASSERT_EQ(run("ToolAuxToIntrf", nullptr, "ACTION=RUNRW,WAIT," + exec + "," + file_opt), RC_OK);
    // The old output was removed, so this text comes from the second program. An untitled PID
    // record has an empty heading, ten characters with its line end. Had the step not waited,
    // out.txt would still be missing.
    EXPECT_EQ(file(folder_ + "/out.txt").substr(0, 10), "RELATION=\n");
    EXPECT_TRUE(codes().empty()) << testing::PrintToString(codes());
}

TEST_F(ReportSteps, ActionsAndTheirRefusals)
{
    setenv("VPDM_TEST_RWDIR", folder_.c_str(), 1);
    std::ofstream(folder_ + "/old.dat") << "x";
    struct Case {
        const char *name;
        std::string options;
        Rc rc;
        std::vector<std::string> codes;
    };
    // The cases share one client data set and run in this order; what the levels and the file case
    // store there is checked after the loop.
    const std::vector<Case> cases = {
        {"no action", "TITLE=T", RC_NOT_FOUND, {}},
        {"unknown action", "ACTION=PRINT", RC_FAILED, {"E-0353-COMM-INVLD_OPTN"}},
        {"levels", "ACTION=CLDOBJ,LVLNO=2,CLD_OBJ=LEVELS", RC_OK, {}},
        {"no folder variable", "ACTION=RWINTRF2CLD,RWINTRF=a.dat", RC_NOT_FOUND, {"E-0263-COMM-OBLIG_PAR_ABS"}},
        {"unset variable",
         "ACTION=RWINTRF2CLD,DIR_SYS_ENV=VPDM_NO_SUCH_DIR,RWINTRF=a.dat",
         RC_FAILED,
         {"E-0262-COMM-RPRT_ERROR"}},
        {"long path",
         "ACTION=RWINTRF2CLD,DIR_SYS_ENV=VPDM_TEST_RWDIR,RWINTRF=" + std::string(300, 'f'),
         RC_FAILED,
         {"E-0121-COMM-TOO_LONG_PATH"}},
        {"file to client data", "ACTION=RWINTRF2CLD,DIR_SYS_ENV=VPDM_TEST_RWDIR,RWINTRF=old.dat", RC_OK, {}},
        {"empty program", "ACTION=RUNRW,RWEXECNAME='  '", RC_FAILED, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("ToolAuxToIntrf", nullptr, c.options), c.rc);
        EXPECT_EQ(codes(), c.codes);
    }
    DataObj *levels = SetGetAddressByName(cld_, "LEVELS");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(*static_cast<short *>(MDscFindValue(static_cast<Entity *>(levels)->descr, "VALUE_LEVEL", nullptr)), 2);
    DataObj *param = SetGetAddressByName(cld_, "PARAM");
    ASSERT_NE(param, nullptr);
    // The client data holds the full path, put together from the folder variable and the name in
    // the option.
    EXPECT_EQ(
        str_rtrimmed(static_cast<const char *>(MDscFindValue(static_cast<Entity *>(param)->descr, "RWINTRF", nullptr))),
        folder_ + "/old.dat");
    // The same action removes a file left from an earlier report, so the next one starts with an
    // empty place.
    EXPECT_EQ(file(folder_ + "/old.dat"), "<missing>");
    unsetenv("VPDM_TEST_RWDIR");
}

} // namespace

namespace {

using namespace intrftest;

// Tests the tree unload, which takes its roots from a list and its scope from the context that
// opened the frame. That context has a client data set of its own, apart from the one the methods
// run with.
class TreeUnloadMethod : public IntrfDb {
protected:
    void SetUp() override
    {
        IntrfDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The product the golden tree records were written from.
        exec("UPDATE ITEM SET ITEM_TYPE=1 WHERE ITEM_KEY='A'");
        // Committed at once, so that a rollback after a failing run cannot undo the update.
        ASSERT_EQ(trans_commit(), RC_OK);
        opener_cld_ = SetCreate("OPENER");
        MethCtx opener{};
        opener.cld = opener_cld_;
        // The copy in the frame refers to the same set, since entries that scope() adds later are
        // seen by the unload. The local context can go, but the set must outlive the copy.
        ASSERT_EQ(METH_CopyMethDescr(&opener, &frame_->invocation_ctx), RC_OK);
        roots_ = add("ROOTS",
                     {{"ITEM_KEY", 32, KDT_STR_TYPE, nullptr, "ITEM"}, {"REVISION", 6, KDT_STR_TYPE, nullptr, "ITEM"}},
                     FRM_KIND_TABLE, "ITEM");
        row(roots_, {{"ITEM_KEY", "A"}, {"REVISION", "A"}});
        // B is marked as deleted and so must add no records of its own to the golden text.
        row(roots_, {{"ITEM_KEY", "B"}, {"REVISION", "A"}}, 3);
    }
    void TearDown() override
    {
        // The frame's copy of the context is released before the set it refers to, and both before
        // the base class takes the frame down.
        if (frame_ != nullptr)
            METH_FreeMethDescr(&frame_->invocation_ctx);
        if (opener_cld_ != nullptr)
            SetFree(opener_cld_, 1);
        IntrfDb::TearDown();
    }
    // The scope entity of the opening context: levels, date, status choice.
    void scope(short levels)
    {
        MDscEl *d = nullptr;
        const int32_t date = 20260101;
        const short released = 0;
        (void)MDscAddEl(&d, 1, "VALUE_LEVEL", KDT_SHORT_TYPE, 2, 0, &levels);
        (void)MDscAddEl(&d, 1, "EFF_DATE", KDT_DATE_TYPE, 4, 0, &date);
        (void)MDscAddEl(&d, 1, "UD_STATUS", KDT_SHORT_TYPE, 2, 0, &released);
        // Stored under a fixed name, so a second call in the same test replaces the scope for the
        // next run: first -1, then 0.
        ASSERT_EQ(ECOM_AddEntToClientData(opener_cld_, d, "VALUE_LEVEL"), RC_OK);
    }
    Set *opener_cld_ = nullptr;
    FrmObject *roots_ = nullptr;
};

TEST_F(TreeUnloadMethod, EveryRootNotDeletedGivesItsTreeRecords)
{
    scope(-1);
    const std::string opt = "LNK_CL=ITEM_PS_DEF,PRN=M1,TRG=M2,RLTN='Main tree',NOZZID,NOZZCNT,INTRF='" + path_ + "'";
    ASSERT_EQ(run("TOOLUnloadTree", "ROOTS", opt), RC_OK) << testing::PrintToString(codes());
    // VPDM_SOURCE_DIR has to be set, because a string cannot be made from a null pointer. If the
    // golden file cannot be opened, the expected text is empty and the comparison fails.
    std::ifstream in(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/product/tests/data/tree_unload.golden");
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(file(), golden.str());

    // No levels: nothing written; no link class: 5, nothing written.
    std::remove(path_.c_str());
    scope(0);
    // A scope of 0 levels is a valid request with an empty result and gives RC_OK, while the
    // missing link class in the next run gives RC_NOT_FOUND.
    EXPECT_EQ(run("TOOLUnloadTree", "ROOTS", opt), RC_OK);
    EXPECT_EQ(run("TOOLUnloadTree", "ROOTS", "PRN=M1,TRG=M2,INTRF='" + path_ + "'"), RC_NOT_FOUND);
    EXPECT_EQ(file(), "<missing>");
    EXPECT_TRUE(codes().empty()) << testing::PrintToString(codes());
}

TEST_F(TreeUnloadMethod, FramesAreFoundByAUniqueName)
{
    // Both frames live on the stack and are linked in by hand, so they must be unlinked before the
    // test returns; TearDown would otherwise meet them while freeing the frame.
    FrmFrame first{}, second{};
    std::strcpy(first.FRM_ID, "LIST");
    // The trailing blanks do not make this a different name, so LIST now fits two frames.
    std::strcpy(second.FRM_ID, "LIST  ");
    frame_->first_child = &first;
    first.next_sibling = &second;
    FRM_SetRootFrame(frame_);
    FrmFrame *found = nullptr;
    EXPECT_EQ(TOOL_FindFrameByName(frame_, "LIST", &found), RC_DUPLICATE);
    // An ambiguous name leaves the result untouched instead of giving the first match.
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(TOOL_FindFrameByName(frame_, "TOOLS", &found), RC_OK);
    // The search takes in the frame it starts from, not only its children.
    EXPECT_EQ(found, frame_);
    EXPECT_EQ(TOOL_FindFrameByName(frame_, "NONE", &found), RC_NOT_FOUND);
    // A blank name counts as a bad request, not as a name that no frame has.
    EXPECT_EQ(TOOL_FindFrameByName(frame_, "  ", &found), RC_FAILED);
    // The same ambiguity reached through SRC_FRM: the unload refuses the option and does not pick
    // one of the two frames.
    EXPECT_EQ(run("TOOLUnloadTree", "ROOTS", "SRC_FRM=LIST,LNK_CL=ITEM_PS_DEF,PRN=M1,TRG=M2"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0353-COMM-INVLD_OPTN"});
    FRM_SetRootFrame(nullptr);
    frame_->first_child = nullptr;
}

} // namespace
