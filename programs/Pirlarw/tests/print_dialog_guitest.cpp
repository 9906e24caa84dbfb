// print_dialog_guitest.cpp - the print dialog driven by key presses and
// clicks; the answers checked in the run state.
#include "programs/Pirlarw/print_dialog.h"
#include "reports/printers.h"
#include "reports/rw_state.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <fstream>
#include <unistd.h>

// Shows a PrintDialog on run state set beforehand, works it with simulated keys and clicks, and
// reads the outcome back from rw(). Each test sets PrintMode and the printer or output file before
// it constructs the dialog, since the fields shown and their first values are checked against
// them. Mode 0 shows the printer fields and mode 2 the file fields. OK is expected to set
// PrintConfirmed and store the choices, while Cancel or a refused overwrite leaves PrintConfirmed
// false.
class PrintDialogTest : public RwFixture {
protected:
    void SetUp() override
    {
        rw_test_app();
        RwFixture::SetUp();
        // Two printers, so that a test can pick one that differs from the preset PrinterDevice.
        rw_add_pdf_printer("PDF A", folder());
        rw_add_pdf_printer("PDF B", folder());
    }
    void TearDown() override
    {
        rw_clear_pdf_printers();
        RwFixture::TearDown();
    }
    void open(PrintDialog &d)
    {
        d.show();
        d.activateWindow();
        // Key presses and the focusWidget() checks depend on an active window. A failed ASSERT
        // here returns from open() only; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
};

// In either mode the dialog keeps its designed width and is as high as the
// fields it shows and the buttons: no empty band under the fields.
TEST_F(PrintDialogTest, TheDialogFitsTheFieldsOfItsMode)
{
    rw().PrinterDevice = "PDF A";
    rw().OutputFileName = "ItemPL.RPT";
    for (const int mode : {0, 2}) {
        rw().PrintMode = mode;
        PrintDialog d;
        open(d);
        QFrame *shown = mode == 0 ? d.frmPrint : d.frmPrintToFile;
        ASSERT_TRUE(shown->isVisible()) << mode;
        EXPECT_EQ(d.width(), 6240 / 15) << mode;
        // QRect::bottom() is top + height - 1, so a button touching the frame already gives 1, and
        // 0 or less means overlap. With a layout spacing of 6 the largest gap accepted is 14.
        const int gap = d.cmdOK->geometry().top() - shown->geometry().bottom();
        EXPECT_GT(gap, 0) << mode;
        EXPECT_LE(gap, 2 * d.layout()->spacing() + 2) << mode;
        EXPECT_TRUE(d.rect().contains(d.cmdOK->geometry()) && d.rect().contains(d.cmdCancel->geometry())) << mode;
        d.reject();
    }
}

TEST_F(PrintDialogTest, CopiesAreCheckedWhenTheBoxIsLeft)
{
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF B";
    PrintDialog d;
    open(d);
    EXPECT_EQ(d.windowTitle().toStdString(), mdlAccesDbUtil::GetSysMessage(320, 0, 0, ""));
    EXPECT_EQ(d.cmbPrinter->currentText().toStdString(), "PDF B");
    EXPECT_EQ(d.txtNumOfCopies->text().toStdString(), "1");
    d.txtNumOfCopies->setFocus();
    // Selects the old text so that the next key replaces it; otherwise "x" would be added to the
    // "1".
    QTest::keyClick(d.txtNumOfCopies, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.txtNumOfCopies, "x");
    QTest::keyClick(d.txtNumOfCopies, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(11));
    EXPECT_EQ(d.txtNumOfCopies->text().toStdString(), "1");
    EXPECT_EQ(QApplication::focusWidget(), d.txtNumOfCopies);
    QTest::keyClick(d.txtNumOfCopies, Qt::Key_A, Qt::ControlModifier);
    // Zero is numeric but still refused, with a different message from the one for "x"; both put
    // back "1" and return the focus to the box.
    QTest::keyClicks(d.txtNumOfCopies, "0");
    QTest::keyClick(d.txtNumOfCopies, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(last_box(), "Incorrect Number of copies ");
    EXPECT_EQ(d.txtNumOfCopies->text().toStdString(), "1");
    EXPECT_EQ(QApplication::focusWidget(), d.txtNumOfCopies);
    QTest::keyClick(d.txtNumOfCopies, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.txtNumOfCopies, "3");
    // No Tab this time: the 3 has to reach PrintCopies through the click on OK alone.
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(rw().PrintConfirmed);
    EXPECT_EQ(rw().PrintCopies, 3);
    EXPECT_EQ(rw().PrinterDevice, "PDF B");
}

TEST_F(PrintDialogTest, CancelKeepsThePrinter)
{
    rw().PrintMode = 0;
    rw().PrinterDevice = "PDF A";
    PrintDialog d;
    open(d);
    d.cmbPrinter->setFocus();
    // On a closed list, Down moves the current entry at once, here from PDF A to PDF B, so Cancel
    // has a real change to discard.
    QTest::keyClick(d.cmbPrinter, Qt::Key_Down);
    EXPECT_EQ(d.cmbPrinter->currentText().toStdString(), "PDF B");
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(rw().PrintConfirmed);
    EXPECT_EQ(rw().PrinterDevice, "PDF A");
}

TEST_F(PrintDialogTest, PrintToFileProposesTheWorkFolderAndKeepsAnOldFile)
{
    rw().PrintMode = 2;
    rw().OutputFileName = "ItemPL.RPT";
    rw().OutputFileType = 3;
    PrintDialog d;
    open(d);
    // The proposal takes the base name of ItemPL.RPT, and type 3 gives it the extension .xls.
    const std::string proposed = folder() + "/wrk/ItemPL.xls";
    EXPECT_EQ(d.txtFileName->text().toStdString(), proposed);
    d.cmbFileType->setFocus();
    QTest::keyClick(d.cmbFileType, Qt::Key_Home);
    // Key presses change the current entry; the choice applies on activation.
    QTest::keyClick(d.cmbFileType, Qt::Key_Space);
    // Return goes to whichever widget has the focus, because the opened list takes the keys
    // instead of the combo box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(rw().OutputFileType, 0);
    EXPECT_EQ(d.txtFileName->text().toStdString(), folder() + "/wrk/ItemPL.txt");
    // Created only now, so that the name already proposed exists when OK is clicked.
    std::ofstream(folder() + "/wrk/ItemPL.txt") << "old report";
    ui_.answers = {false};
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(rw().PrintConfirmed);
    EXPECT_EQ(ui_.questions.back(), "This file already exist.\r\nWould you like to replace the existing file");
    // The refusal left the dialog open with its file name, so the same dialog can be confirmed by
    // a second click.
    ui_.answers = {true};
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(rw().PrintConfirmed);
    EXPECT_EQ(rw().OutputFileName, folder() + "/wrk/ItemPL.txt");
    EXPECT_EQ(::access(rw().OutputFileName.c_str(), F_OK), 0); // kept until the run replaces it
}
