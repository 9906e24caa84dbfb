// setup_fields_guitest.cpp - the setup fields of the main window typed into
// and left by Tab: a refused date keeps the focus and the strip on its tab
// and a mended one lets the strip move.
#include "programs/Pirlarw/main_window.h"
#include "reports/caches.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/fill_save.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

class SetupFieldsWindowTest : public RwFixture {
protected:
    void SetUp() override
    {
        rw_test_app();
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw_pin_setup_today(20240315);
        write_intf("RELATION=USER\nUSER_NAME=quorel\nRELATION=ITEM\nITEM_KEY=P1\nITEM_NAME=First\nREVISION=A\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        window_ = std::make_unique<MainWindow>();
        window_->show();
        ASSERT_TRUE(window_->Activate());
        QApplication::setActiveWindow(window_.get());
    }
    void TearDown() override
    {
        window_.reset();
        rw_clear_setup_panels();
        rw_pin_setup_today(std::nullopt);
        RwFixture::TearDown();
    }
    QLineEdit *box(const char *name) const
    {
        auto *b = window_->findChild<QLineEdit *>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Clicks the box, types the text over what it held and presses Tab.
    void type_and_leave(QLineEdit *b, const char *text)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(b->hasFocus()) << b->objectName().toStdString();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void click_tab(int kind, int tab) { QTest::mouseClick(window_->strip(kind)->tabButton(tab), Qt::LeftButton); }

    std::unique_ptr<MainWindow> window_;
};

} // namespace

TEST_F(SetupFieldsWindowTest, ARefusedDateKeepsTheFocusAndTheTab)
{
    click_tab(1, 3);
    ASSERT_EQ(window_->strip(1)->currentIndex(), 3);
    QLineEdit *from = box("txtSetupItemCL(13)");
    type_and_leave(from, "31/02/2024");
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(13));
    EXPECT_TRUE(from->hasFocus());
    ui_.boxes.clear();
    // Refused, and refused again: the box is still watched.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ui_.boxes.clear();
        click_tab(1, 0);
        EXPECT_EQ(window_->strip(1)->currentIndex(), 3) << attempt;
        EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(13)) << attempt;
        EXPECT_TRUE(from->hasFocus()) << attempt;
    }
    // Mended, the box lets the strip move.
    type_and_leave(from, "01/01/2024");
    EXPECT_FALSE(from->hasFocus());
    // The empty to-date box, entered by a click, is watched in its turn
    // (the catalogue's Tab order reaches it before the from-date box).
    QLineEdit *to = box("txtSetupItemCL(14)");
    QTest::mouseClick(to, Qt::LeftButton);
    ASSERT_TRUE(to->hasFocus());
    ui_.boxes.clear();
    click_tab(1, 0);
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(10));
    type_and_leave(to, "02/01/2024");
    ui_.boxes.clear();
    click_tab(1, 0);
    EXPECT_EQ(window_->strip(1)->currentIndex(), 0);
    EXPECT_TRUE(ui_.boxes.empty()) << last_box();
}
