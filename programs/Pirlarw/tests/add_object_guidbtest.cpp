// add_object_guidbtest.cpp - the Add Object dialog over a product database
// of each engine, driven by clicks and key presses: the projects a user may
// search, the search with and without the wildcard, versions, OK, Apply,
// Cancel, and the main window showing what was added.
#include "programs/Pirlarw/tests/gui_product_fixture.h"
#include "programs/Pirlarw/add_object_dialog.h"
#include "programs/Pirlarw/main_window.h"
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/mainwindow/add_object.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"
#include "reports/tests/rw_product_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

// Drives the Add Object dialog by key presses and clicks against a small product database. SetUp
// stores projects, user links, items and EOs, then reads an interface file that names user ann and
// project PC. The tests search in the dialog, press its buttons and compare the lists, the message
// boxes and the interface records that result. cmdOK(0) adds and keeps the dialog open, while
// cmdOK(1) adds and closes it.
class AddObjectTest : public GuiProductFixture {
protected:
    void SetUp() override
    {
        if (!open_product({"ITEM", "ITEM_PROJECT", "DOC", "DOC_PROJECT", "EO", "FOLDER", "FOLDER_PROJECT", "PROJECT",
                 "USER_PROJECT", "ZZ_UDCDTYPE"}))
            return;
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        // The projects are stored out of order, so the sorted list expected for user type 7 cannot
        // come from the order of insertion.
        for (const char *p : {"PB", "PA", "PC"})
            put("PROJECT", {{"PROJECT_ID", p}});
        // The link of ann to PB is stored twice; the project list must still show PB once.
        put("USER_PROJECT", {{"USER_NAME", "ann"}, {"PROJECT_ID", "PB"}});
        put("USER_PROJECT", {{"USER_NAME", "ann"}, {"PROJECT_ID", "PB"}});
        put("USER_PROJECT", {{"USER_NAME", "bob"}, {"PROJECT_ID", "PA"}});
        // Each key has a part in the search for AB*: AB1 and AB2 match, ab3 differs in case, and
        // XAB holds the letters but does not start with them. AB1 has two revisions for the
        // version list.
        for (const auto &[key, revs] : std::vector<std::pair<const char *, std::vector<const char *>>>{
                 {"AB1", {"A", "B"}}, {"AB2", {"A"}}, {"ab3", {"A"}}, {"XAB", {"A"}}}) {
            for (const char *rev : revs)
                put("ITEM", {{"ITEM_KEY", key}, {"REVISION", rev}, {"ITEM_NAME", std::string("Name of ") + key},
                             {"STATUS", "1"}, {"DATE_APPROVAL", "20010315"}, {"CREATE_DATE", "20000102"}});
            put("ITEM_PROJECT", {{"ITEM_KEY", key}, {"PROJECT_ID", "PC"}});
        }
        // The two EOs differ in EXCEPTION; the EO search is expected to find only E1, whose value
        // is 0.
        put("EO", {{"EO_ID", "E1"}, {"DESCRIPTION", "Change"}, {"PROJECT_ID", "PC"}, {"EXCEPTION", "0"}});
        put("EO", {{"EO_ID", "E2"}, {"DESCRIPTION", "Exception"}, {"PROJECT_ID", "PC"}, {"EXCEPTION", "1"}});
        // PC is linked to neither user in USER_PROJECT, so it can reach a limited user's list only
        // through this file.
        write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=PROJ\nPROJECT_ID=PC\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    }
    template <class W = QWidget>
    static W *child(QWidget *parent, const char *name)
    {
        W *w = parent->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The texts come in the order shown, so a comparison checks the order of the list as well as
    // its contents.
    static std::vector<std::string> entries(QComboBox *combo)
    {
        std::vector<std::string> out;
        for (int i = 0; i < combo->count(); ++i)
            out.push_back(combo->itemText(i).toStdString());
        return out;
    }
    // Types into the ID box and clicks Search.
    static void search(QWidget *d, const char *id)
    {
        auto *box = child<QLineEdit>(d, "txtObjSearch(0)");
        // Without this, a second search in the same dialog would add its keys to the previous ID.
        box->clear();
        QTest::keyClicks(box, id);
        QTest::mouseClick(child<QPushButton>(d, "cmdObjSearch"), Qt::LeftButton);
    }
    // A click on an option's button (its left end: the indicator).
    static void choose(QWidget *d, const char *option)
    {
        auto *o = child<QRadioButton>(d, option);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
    }
    static void press(QWidget *d, const char *button) { QTest::mouseClick(child<QPushButton>(d, button), Qt::LeftButton); }
};

} // namespace

TEST_F(AddObjectTest, TheProjectsFollowTheUserType)
{
    // Type 7 sees every project. Type 2 sees the user's linked projects plus the interface file's
    // PC: PB and PC for ann, PC alone for a user without links.
    struct Case {
        int type;
        const char *user;
        std::vector<std::string> projects;
    } cases[] = {{7, "ann", {"PA", "PB", "PC"}}, {2, "ann", {"PB", "PC"}}, {2, "nobody", {"PC"}}};
    for (const Case &c : cases) {
        // Type and user are set before the dialog is constructed; the list is checked without
        // showing it, so construction alone must fill it.
        rw().UserType = c.type;
        rw().IntfUserName = c.user;
        frmAddObject d(nullptr);
        auto *projects = child<QComboBox>(&d, "cmbDbProjectsForUser");
        EXPECT_EQ(entries(projects), c.projects) << c.type << c.user;
        // PC is current although it is the last entry: the interface file's project is chosen, not
        // the first in the list.
        EXPECT_EQ(projects->currentText().toStdString(), "PC");
        EXPECT_EQ(child<QGroupBox>(&d, "frmProject")->title().toStdString(), " Project ID: PC ");
    }
}

TEST_F(AddObjectTest, TheWildcardFindsKeysStartingWithTheLettersCaseCounting)
{
    frmAddObject d(nullptr);
    d.show();
    search(&d, "AB*");
    auto *objects = child<QComboBox>(&d, "cmbDbDetailObj(0)");
    std::vector<std::string> found = entries(objects);
    // The order of the objects found is left open, so they are sorted before the comparison.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"AB1 - Name of AB1", "AB2 - Name of AB2"}));
    // Without the asterisk the ID must match whole, and one object is left.
    search(&d, "AB1");
    EXPECT_EQ(entries(objects), std::vector<std::string>{"AB1 - Name of AB1"});
    // The versions of the object found, the highest first.
    EXPECT_EQ(entries(child<QComboBox>(&d, "cmbDbDetailObj(1)")), (std::vector<std::string>{"B", "A"}));
    // Emptied so that the box checked after the next search cannot be an older one.
    ui_.boxes.clear();
    search(&d, "ZZ*");
    // A search without a result also clears what the previous search had left in both lists.
    EXPECT_EQ(objects->count(), 0);
    EXPECT_EQ(child<QComboBox>(&d, "cmbDbDetailObj(1)")->count(), 0);
    EXPECT_EQ(last_box(), "Item Not Found for Searched Criteria");
    // A quote in the ID is a value like any other.
    search(&d, "A'B*");
    EXPECT_EQ(last_box(), "Item Not Found for Searched Criteria");
}

TEST_F(AddObjectTest, AnEoHasNoVersionAndVariantTwoLimitsTheIds)
{
    rw().CustomizeCode = 2;
    frmAddObject d(nullptr);
    d.show();
    // With customize code 2 an item ID takes 11 characters and, after the next option is chosen,
    // 13.
    EXPECT_EQ(child<QLineEdit>(&d, "txtObjSearch(0)")->maxLength(), 11);
    choose(&d, "optObj(1)");
    EXPECT_EQ(child<QLineEdit>(&d, "txtObjSearch(0)")->maxLength(), 13);
    choose(&d, "optObj(2)");
    // isVisible() is false for every child of a hidden dialog, so this check means something only
    // because d was shown.
    EXPECT_FALSE(child<QComboBox>(&d, "cmbDbDetailObj(1)")->isVisible());
    // An empty ID does not restrict the search, so the project's EOs are listed, without the
    // exception E2.
    search(&d, "");
    EXPECT_EQ(entries(child<QComboBox>(&d, "cmbDbDetailObj(0)")), std::vector<std::string>{"E1 - Change"});
    press(&d, "cmdOK(1)");
    EXPECT_EQ(rw().IntfEoCount, 1);
    // The record name is the kind followed by its count, so the first EO is EO1. The record named
    // EO holds the line that opens the section.
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("EO1", "EO_ID"), "E1");
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("EO", ""), "RELATION=EO");
    EXPECT_FALSE(d.isVisible());
}

TEST_F(AddObjectTest, ApplyAddsEachVersionOnceAndTheWindowShowsTheLast)
{
    MainWindow w;
    w.show();
    ASSERT_TRUE(w.Activate());
    // The window runs this while it handles the click on cmdAdd, so the whole dialog session is
    // over when that click returns.
    w.on_add_dialog = [&] {
        frmAddObject d(&w);
        d.show();
        // The versions of AB1 are listed B, then A, so the first Apply adds B.
        search(&d, "AB1");
        press(&d, "cmdOK(0)");
        EXPECT_EQ(rw().IntfItemCount, 1);
        // The same version again is refused with a message; the total of two at the end shows that
        // it was not counted.
        press(&d, "cmdOK(0)");
        EXPECT_EQ(last_box(), "Item already selected");
        QTest::keyClick(child<QComboBox>(&d, "cmbDbDetailObj(1)"), Qt::Key_Down); // version A
        press(&d, "cmdOK(0)");
        // Cancel only closes the dialog; what Apply added before stays.
        press(&d, "cmdCancel");
        EXPECT_FALSE(d.isVisible());
    };
    EXPECT_EQ(w.findChild<QGroupBox *>("frmItemDetails")->title().toStdString(), " Item Details  0/0 ");
    QTest::mouseClick(w.findChild<QToolButton *>("cmdAdd"), Qt::LeftButton);
    EXPECT_EQ(rw().IntfItemCount, 2);
    // The window moves to the object added last: second of two, with version A in its box.
    EXPECT_EQ(w.findChild<QGroupBox *>("frmItemDetails")->title().toStdString(), " Item Details  2/2 ");
    EXPECT_EQ(w.findChild<QLineEdit *>("txtItemDetailPL(2)")->text().toStdString(), "A");
}

TEST_F(AddObjectTest, AFailedAddLeavesTheObjectsAsTheyWere)
{
    frmAddObject d(nullptr);
    d.show();
    search(&d, "AB2");
    // The revision is gone before OK.
    RwRows rows;
    // The dialog still offers AB2 from its search, so OK meets an object that has since gone from
    // the table.
    ASSERT_EQ(rw_zuv_query("DELETE FROM ITEM WHERE ITEM_KEY = ?", {"AB2"}, 0, &rows), 0);
    // Counted after the search and just before OK, so a difference could come only from the failed
    // add.
    const auto before = rw().IntfCollection.size();
    press(&d, "cmdOK(1)");
    EXPECT_EQ(rw().IntfItemCount, 0);
    EXPECT_EQ(rw().IntfCollection.size(), before);
    EXPECT_TRUE(d.isVisible());
    // Another add of the kind takes the first record name.
    search(&d, "AB1");
    press(&d, "cmdOK(1)");
    EXPECT_EQ(rw().IntfItemCount, 1);
    // The failed add used up no number: this record is ITEM1, not ITEM2.
    EXPECT_EQ(mdlIntfFileUtil::GetIntfValue("ITEM1", "ITEM_KEY"), "AB1");
}

TEST_F(AddObjectTest, AFailedReadOfTheObjectIsToldAndAddsNothing)
{
    frmAddObject d(nullptr);
    d.show();
    search(&d, "AB2");
    RwRows rows;
    // With the table renamed the read itself fails, unlike a read that finds no row.
    ASSERT_EQ(rw_zuv_query("ALTER TABLE ITEM RENAME TO ITEM_GONE", {}, 0, &rows), 0);
    const auto before = rw().IntfCollection.size();
    ui_.boxes.clear();
    press(&d, "cmdOK(1)");
    ASSERT_FALSE(ui_.boxes.empty());
    // rfind with position 0 tests the start of the text only; what follows it is not compared,
    // merely printed on failure.
    EXPECT_EQ(last_box().rfind("Error: ", 0), 0u) << last_box();
    EXPECT_EQ(rw().IntfItemCount, 0);
    EXPECT_EQ(rw().IntfCollection.size(), before);
    EXPECT_TRUE(d.isVisible());
}

// The general panel's master documents: combo list 2, then the document
// types of the product database; the stored code is chosen and saved.
TEST_F(AddObjectTest, TheMasterDocumentListEndsWithTheDocumentTypes)
{
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "DOC_TYPE"}, {"VALUE_ID", "5"}, {"SHORT_DESCR", "Drawing"}});
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "DOC_TYPE"}, {"VALUE_ID", "6"}, {"SHORT_DESCR", "Sheet"}});
    // A row of another type, which must not appear among the document types.
    put("ZZ_UDCDTYPE", {{"TYPE_NAME", "STATUS"}, {"VALUE_ID", "7"}, {"SHORT_DESCR", "Other"}});
    ASSERT_TRUE(rw().GlobalDb->exec("UPDATE T01_DefaultValues_DV SET DV_PartListDocument = 6"));
    // Called after the update, so that the defaults opened here hold code 6 when the window is
    // built.
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDefaults());
    rw().IntfUserName = "QUOREL";
    MainWindow w;
    w.show();
    ASSERT_TRUE(w.Activate());
    QTest::mouseClick(w.tabMenu()->tabButton(0), Qt::LeftButton);
    auto *master = w.findChild<QComboBox *>("cmbDbSetupDetails(0)");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(entries(master), (std::vector<std::string>{"None", "5 - Drawing", "6 - Sheet"}));
    EXPECT_EQ(master->currentText().toStdString(), "6 - Sheet");
    // One step up from "6 - Sheet" chooses "5 - Drawing"; Ctrl+S then saves it.
    QTest::keyClick(master, Qt::Key_Up);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(last_box(), "Succesfully Saved");
    RwRows rows;
    // Read from the table itself, to show that the code 5 was stored and not the whole entry text.
    ASSERT_TRUE(rw().GlobalDb->query("SELECT DV_PartListDocument FROM T01_DefaultValues_DV", {}, &rows));
    EXPECT_EQ(rw_trim(rw_text(rows.rows.at(0).at(0))), "5");
}
