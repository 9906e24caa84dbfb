// dispatcher_test.cpp - the print dispatcher through a memory view of the
// main window, with test builders.
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/printers.h"
#include "reports/report_run.h"
#include "reports/rw_state.h"
#include "reports/startup.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

#include <QApplication>
#include <QWidget>

#include <fstream>
#include <unistd.h>

// Runs the print command against a view held in memory, with small builders registered in place of
// real reports, and looks at what was built, asked, shown and opened. The tab values in the view
// pick the builder, scrItemDetails gives the current object, and the interface file supplies the
// objects that a print of all objects goes through. Builders, the print dialog hook and the screen
// size are global, so TearDown has to undo them. One test also connects a scratch product
// database, which the revision checks of the BOM reports query, and the last one calls the set-up
// check directly.
class DispatcherTest : public RwFixture {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, and a preview opens windows.
        rw_test_app();
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Two items, so that printing all objects has a second one to go to.
        write_intf("RELATION=USER\r\nUSER_NAME=u\r\nRELATION=ITEM\r\nITEM_KEY=P1\r\nREVISION=A\r\nITEM_KEY=P2\r\nREVISION=B\r\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw().CurrentTitle = rw().AppTitle;
        mdlIntfFileUtil::InitTitles();
        // A fixed size keeps the window widths independent of the screen the tests run on;
        // TearDown sets 0 by 0 again.
        rw_set_screen_size(1000, 800);
        // A minimal template with a single detail field, enough for a preview of this report to
        // open its window.
        std::ofstream(rw().TemplateDir + "/History.rpt")
            << "REPORT 1\nDATA R07_ItemHistory\nSECTION DETAIL\nFIELD 0 50 ITEM_KEY\nEND\n";
        // Main tab 1 and item tab 2 select the builder registered as (1, 2) below, and object 1 is
        // the current one.
        view_.set("tabMenu", "1");
        view_.set("tabMenuItem", "2");
        view_.set("scrItemDetails", "1");
        // Records which object the run stands on and returns true, which means data was found. A
        // builder returning false leads to the "No Data found" message instead.
        rw_report_builder(1, 2) = [this](RwObjectRun &run) {
            builds_.push_back(run.view.value("scrItemDetails"));
            return true;
        };
    }
    void TearDown() override
    {
        // The registered lambdas capture this fixture, so they must be gone before it is
        // destroyed.
        rw_clear_report_builders();
        rw_set_print_dialog(nullptr);
        rw_set_screen_size(0, 0);
        host_.close_all();
        RwFixture::TearDown();
    }
    RwMemoryPanelView view_;
    RwReportHost host_;
    std::vector<int> builds_;
};

TEST_F(DispatcherTest, PreviewWithoutPrintAllReportsTheCurrentObjectOnly)
{
    frmStart::cmdPrint_Click(view_, 1, &host_);
    EXPECT_EQ(builds_, std::vector<int>{1});
    EXPECT_TRUE(ui_.questions.empty());
    EXPECT_EQ(host_.windows().size(), 1u);
    // The progress text is emptied and hidden again once the run is over.
    EXPECT_EQ(view_.text("txtRun", 0), "");
    EXPECT_FALSE(view_.visible("txtRun", 0));
}

TEST_F(DispatcherTest, PrintAllAsksAndKeepsTheFirstWindowNarrower)
{
    view_.set("mnuPrintAll", "1");
    ui_.answers = {true};
    frmStart::cmdPrint_Click(view_, 1, &host_);
    // The question comes once for the whole run, not once for each object.
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0], "Report on All Objects");
    // The run moves scrItemDetails from 1 to 2 itself, which is how the builder sees the second
    // object.
    EXPECT_EQ(builds_, (std::vector<int>{1, 2}));
    ASSERT_EQ(host_.windows().size(), 2u);
    EXPECT_LT(host_.windows()[1]->width(), host_.windows()[0]->width());
    // No: the current object only.
    builds_.clear();
    ui_.answers = {false};
    frmStart::cmdPrint_Click(view_, 1, &host_);
    // Only the builds are counted, as the windows of the first print are still in the host.
    EXPECT_EQ(builds_.size(), 1u);
}

TEST_F(DispatcherTest, ACancelledDialogBuildsNothingAndPrintAllToFileWarns)
{
    // Stands for a user who cancels: the dispatcher goes by PrintConfirmed after the hook returns.
    rw_set_print_dialog([] { rw().PrintConfirmed = false; });
    frmStart::cmdPrint_Click(view_, 0, &host_);
    EXPECT_TRUE(builds_.empty());
    // The template's name is already there as the proposed output name, even though the dialog was
    // cancelled.
    EXPECT_EQ(rw().OutputFileName, "History.rpt");
    // This time the hook confirms and replaces the proposed name with a path in the test folder.
    rw_set_print_dialog([this] {
        rw().PrintConfirmed = true;
        rw().OutputFileName = folder() + "/out.txt";
        rw().OutputFileType = 0;
    });
    view_.set("mnuPrintAll", "1");
    // Output to a file takes one object only, so print all gives a warning instead of the question
    // and the run goes on with the current object.
    frmStart::cmdPrint_Click(view_, 2, &host_);
    EXPECT_EQ(ui_.boxes.at(0).text, "Report on Current Object Only ");
    EXPECT_EQ(ui_.boxes.at(0).title, "Attention");
    EXPECT_EQ(builds_.size(), 1u);
    EXPECT_TRUE(ui_.questions.empty());
    EXPECT_EQ(::access((folder() + "/out.txt").c_str(), F_OK), 0);
}

TEST_F(DispatcherTest, TheCompactionQuestionAt25600Kb)
{
    // One step below the limit and the limit itself: 25599 KB must not ask, 25600 KB must.
    for (const long kb : {25599L, 25600L}) {
        ui_.questions.clear();
        // Stretches the database file on disk to the wanted size without writing any data; 25600 *
        // 1024 is 26214400 bytes.
        ASSERT_EQ(::truncate(rw().LocalDbPath.c_str(), kb * 1024), 0);
        // The answer is no, so the run goes on without compacting. At 25599 KB it is simply not
        // used.
        ui_.answers = {false};
        frmStart::cmdPrint_Click(view_, 1, &host_);
        EXPECT_EQ(ui_.questions.size(), kb == 25600 ? 1u : 0u) << kb;
    }
    EXPECT_EQ(bars(ui_.questions.at(0)),
              "Size Reports DB = 25600KB|Recommend compacting DataBase.|Do you want to compact Reports DB");
}

TEST_F(DispatcherTest, SerialNumbersLevelsAndTheComparisonRows)
{
    // A product database with the item revisions the revision checks find.
    ScratchDatabase product;
    ASSERT_EQ(esql_connect(product.name().c_str()), 0) << esql_ca()->sqlerrm;
    ASSERT_EQ(esql_execute_immediate("CREATE TABLE ITEM (ITEM_KEY CHAR(38), REVISION CHAR(6), DATE_EFF_FROM DECIMAL(10,0),"
                                     " DATE_EFF_THRU DECIMAL(10,0))"), 0);
    // The bounds are as wide as the other checks need, so P1 revision A is in effect on
    // 2020-01-01.
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ITEM VALUES ('P1', 'A', 19000101, 2147483647)"), 0);
    // Tells the program that the product database is connected, so the revision checks query the
    // table made above.
    rw().ZuvConnection = true;
    view_.set_text("txtItemDetailPL", 0, "P1");
    view_.set_text("txtItemDetailPL", 2, "A");
    view_.set_text("txtSetupItemIBOM", 3, "2020-01-01");
    // The comparison has two rows of boxes: 3, 4 and 5 hold item, revision and date of the first,
    // 6, 7 and 8 those of the second.
    for (int box : {3, 6})
        view_.set_text("txtSetupITEMCBOM", box, "P1");
    for (int box : {4, 7})
        view_.set_text("txtSetupITEMCBOM", box, "A");
    for (int box : {5, 8})
        view_.set_text("txtSetupITEMCBOM", box, "2020-01-01");
    write_intf("RELATION=USER\r\nUSER_NAME=u\r\nRELATION=PROJ\r\nPROJECT_ID=P\r\nRELATION=ITEM\r\nITEM_KEY=P1\r\n");
    ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    rw().ProjectData = {true, 1}; // a serial-effectivity project
    int built = 0;
    // The run handed to a builder belongs to the dispatcher, so the values to be checked are
    // copied out while the builder is called.
    RwObjectRun seen(view_);
    rw_report_builder(1, 4) = [&](RwObjectRun &run) {
        ++built;
        seen.levels = run.levels;
        seen.serial = run.serial;
        return false;
    };
    // The end-item lists show key and name; the runs get the key.
    view_.set_text("cmbDbItemDetailAdd", 0, "E0 - Frame E0");
    // The name may itself contain " - ", so the key has to end at the first separator: "E1 - Unit
    // - E1" gives E1.
    view_.set_text("cmbDbItemDetailAdd", 1, "E1 - Unit - E1");
    view_.set_text("cmbDbItemDetailAdd", 2, "E2 - ");
    view_.set("tabMenuItem", "4");
    view_.set_text("txtSetupItemIBOM", 4, "A12");
    // Above the highest level count. The run gets 255 and the box is rewritten to match, as
    // checked below.
    view_.set_text("txtSetupItemIBOM", 2, "300");
    frmStart::cmdPrint_Click(view_, 1, &host_);
    // The letter in "A12" stops the print before any builder is called.
    EXPECT_EQ(built, 0);
    EXPECT_EQ(last_box(), "Serial number must conatin digits only");
    EXPECT_EQ(ui_.boxes.back().title, "Error Message");
    view_.set_text("txtSetupItemIBOM", 4, "12");
    frmStart::cmdPrint_Click(view_, 1, &host_);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(seen.levels, 255);
    EXPECT_EQ(seen.serial.end_item, "E0");
    EXPECT_EQ(view_.text("txtSetupItemIBOM", 2), "255");
    // The builder returned false, which is shown as missing data and not as an error.
    EXPECT_EQ(last_box(), "No Data found for Criteria Selected.");

    rw_report_builder(1, 6) = [&](RwObjectRun &run) {
        seen.serial = run.serial;
        seen.second_serial = run.second_serial;
        return true;
    };
    view_.set("tabMenuItem", "6");
    view_.set_text("txtSetupITEMCBOM", 9, "10");
    view_.set_text("txtSetupITEMCBOM", 10, "20");
    frmStart::cmdPrint_Click(view_, 1, &host_);
    EXPECT_EQ(seen.serial.serial, "10");
    EXPECT_EQ(seen.second_serial.serial, "20");
    // List 1 belongs to the first comparison row and list 2 to the second, while list 0 served the
    // single BOM above.
    EXPECT_EQ(seen.serial.end_item, "E1");
    EXPECT_EQ(seen.second_serial.end_item, "E2");
    // One bad serial number in the second row is enough to refuse the comparison.
    view_.set_text("txtSetupITEMCBOM", 10, "x");
    ui_.boxes.clear();
    frmStart::cmdPrint_Click(view_, 1, &host_);
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(21));
    // The connection is closed while the scratch database still exists; it goes away when the test
    // returns.
    rw_zuv_close();
}

TEST_F(DispatcherTest, AFailingBuilderIsShownAndTheNextObjectRuns)
{
    rw_report_builder(1, 2) = [this](RwObjectRun &run) -> bool {
        builds_.push_back(run.view.value("scrItemDetails"));
        // Only the first object fails, so the second build shows that the error ended that object
        // and not the run.
        if (run.view.value("scrItemDetails") == 1)
            throw RwBuildError(3021, "No current record.");
        return true;
    };
    view_.set("mnuPrintAll", "1");
    ui_.answers = {true};
    frmStart::cmdPrint_Click(view_, 1, &host_);
    EXPECT_EQ(builds_, (std::vector<int>{1, 2}));
    EXPECT_EQ(ui_.boxes.at(0).text, "Error: 3021 , No current record.");
    // The failed object opened no window; the one here belongs to object 2.
    EXPECT_EQ(host_.windows().size(), 1u);
    EXPECT_FALSE(view_.visible("txtRun", 0));
}

TEST_F(DispatcherTest, ASecondPrintDuringARunIsRefused)
{
    int inner = 0;
    rw_report_builder(1, 2) = [&](RwObjectRun &run) {
        EXPECT_TRUE(frmStart::PrintRunning());
        EXPECT_TRUE(view_.disabled["cmdPrint(1)"]);
        builds_.push_back(1);
        // Clicks again on the first call only, so that a nested run that did start would end after
        // one extra build instead of recursing.
        if (inner++ == 0)
            frmStart::cmdPrint_Click(run.view, 1, &host_);
        return true;
    };
    frmStart::cmdPrint_Click(view_, 1, &host_);
    // A nested run would have added a second build.
    EXPECT_EQ(builds_.size(), 1u);
    EXPECT_FALSE(frmStart::PrintRunning());
    EXPECT_FALSE(view_.disabled["cmdPrint(1)"]);
}

TEST_F(DispatcherTest, TheSetupCheckRefusesWhatAReportLacks)
{
    using mdlAccesDbUtil::GetSysMessage;
    // Message 0 stands for a set-up that passes. The keys name a control's text, or its list data
    // and list index, so each case sets just the fields its tab looks at.
    struct Case {
        const char *tab;
        std::vector<std::pair<std::string, std::string>> set;
        int message;
    } cases[] = {
        {"0", {{"cmbSetupItemPL(1).data", "3"}, {"cmbSetupItemPL(3).index", "2"}}, 7},
        {"0", {{"cmbSetupItemPL(1).data", "3"}, {"cmbSetupItemPL(3).index", "1"}}, 0},
        {"6", {{"txtSetupITEMCBOM(3)", "P1"}}, 8},
        {"6", {{"txtSetupITEMCBOM(3)", "P1"}, {"txtSetupITEMCBOM(4)", "A"}}, 9},
        {"8", {}, 27},
        {"7", {}, 10},                             // an empty multiplication factor
        {"7", {{"txtSetupItemSBOM(9)", "x2"}}, 11}, // no number
        {"7", {{"txtSetupItemSBOM(9)", "3"}}, 0},
    };
    for (const Case &c : cases) {
        // A new view for each case, so that no field filled by an earlier one can satisfy a later
        // check.
        RwMemoryPanelView view;
        view.set("tabMenu", "1");
        view.set("tabMenuItem", c.tab);
        for (const auto &[k, v] : c.set)
            view.set(k, v);
        ui_.boxes.clear();
        EXPECT_EQ(mdlCrystalUtil::CheckReportSetup(view), c.message == 0) << c.tab;
        if (c.message != 0) {
            EXPECT_EQ(last_box(), GetSysMessage(static_cast<int16_t>(c.message))) << c.tab;
        }
    }
    // A folder history without an interface file: message 17.
    rw().IntfFileExists = false;
    // No other field is needed, since main tab 4 is refused for the absent interface file alone.
    RwMemoryPanelView folder_view;
    folder_view.set("tabMenu", "4");
    EXPECT_FALSE(mdlCrystalUtil::CheckReportSetup(folder_view));
    EXPECT_EQ(last_box(), GetSysMessage(17));
}
