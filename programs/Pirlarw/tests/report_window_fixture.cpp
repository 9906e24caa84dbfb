// report_window_fixture.cpp - the main window over a product database.
#include "programs/Pirlarw/tests/report_window_fixture.h"

#include "programs/Pirlarw/print_dialog.h"
#include "programs/Pirlarw/selection_dialog.h"
#include "reports/caches.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/printers.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/startup.h"
#include "reports/work_db.h"

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <memory>

// Runs the main window over the database of StructureFixture, so that a test can go by clicks
// through the selection and print dialogs to the preview. SetUp puts titles, criteria, panels, a
// PDF printer and the real print dialog into global state; TearDown closes the windows first and
// then takes these back. open() must come before the click helpers, which work on its window. The
// dialogs are answered by a hook and a timer, so answer_select_dialog() and confirm_print_dialog()
// have to be called before the click that opens the dialog.
void ReportWindowFixture::SetUp()
{
    // The last argument 0 keeps a platform already set in the environment, such as a real display
    // for pictures. Qt reads the variable when the application object is made, so this comes
    // first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rw_test_app();
    StructureFixture::SetUp();
    if (HasFatalFailure())
        return;
    // The item details read an item's projects and type descriptions.
    for (const char *table : {"ITEM_PROJECT", "ZZ_UDCDTYPE"})
        exec(SCHEMA_CreateTableText(*SCHEMA_FindTable(table)));
    ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
    rw().ErrorTrapping = true;
    rw().CmdObjectKind = -1;
    // The titles as the program's start sets them.
    rw().AppTitle = kRwAppTitle;
    rw().CurrentTitle = rw().AppTitle;
    mdlIntfFileUtil::InitTitles();
    rw_reset_criteria();
    rw_register_report_panels();
    rw_add_pdf_printer("PDF Test", folder());
    rw().PrinterDevice = "PDF Test";
    rw().PrintCopies = 1;
    rw_set_print_dialog(rw_run_print_dialog);
}

void ReportWindowFixture::TearDown()
{
    // Preview windows are top-level and not held by the fixture, so they are found by their object
    // name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmCrystal")
            w->close();
    window_.reset();
    rw_set_print_dialog({});
    // The hook captures the fixture's this pointer, so it must not stay set once the fixture is
    // gone.
    rw_set_select_dialog_hook({});
    rw_clear_pdf_printers();
    rw_clear_setup_panels();
    rw_reset_criteria();
    rw().CurrentTitle = rw().AppTitle;
    StructureFixture::TearDown();
}

MainWindow &ReportWindowFixture::open(const std::string &intf)
{
    write_intf(intf);
    EXPECT_TRUE(mdlIntfFileUtil::ReadIntfFile());
    window_ = std::make_unique<MainWindow>();
    window_->show();
    EXPECT_TRUE(window_->Activate());
    return *window_;
}

std::string ReportWindowFixture::text(const char *box) const
{
    return control<QLineEdit>(box)->text().toStdString();
}

void ReportWindowFixture::click(const char *button)
{
    QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
}

void ReportWindowFixture::click_tab(int kind, int tab)
{
    QTest::mouseClick(kind == 0 ? window_->tabMenu()->tabButton(tab) : window_->strip(kind)->tabButton(tab),
                      Qt::LeftButton);
}

// The hook runs later, so the flag behind answered must outlive this call. It turns true only
// after cmdOK was clicked and stays false when the dialog never opened or the entry wasn't found.
// An empty entry confirms with the chosen list cleared.
void ReportWindowFixture::answer_select_dialog(const std::string &entry, bool *answered)
{
    *answered = false;
    rw_set_select_dialog_hook([this, entry, answered](frmSelectList &d) {
        QTest::mouseClick(control<QAbstractButton>(&d, "cmdRemoveAll"), Qt::LeftButton);
        QApplication::processEvents();
        if (!entry.empty()) {
            const QList<QListWidgetItem *> found =
                d.lstDB()->findItems(QString::fromStdString(entry), Qt::MatchStartsWith);
            // The entry is matched by its beginning and must fit exactly one line: "P1" would fail
            // in a list that also holds "P10".
            if (found.size() != 1) {
                ADD_FAILURE() << entry << ": " << d.lstDB()->count() << " entries, chosen " << d.chosen()->count();
                QTest::mouseClick(control<QAbstractButton>(&d, "cmdCancel"), Qt::LeftButton);
                return;
            }
            // The item's rectangle is in viewport coordinates, so the clicks go to the viewport
            // and not to the list widget.
            const QPoint at = d.lstDB()->visualItemRect(found.front()).center();
            QTest::mouseClick(d.lstDB()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(d.lstDB()->viewport(), Qt::LeftButton, {}, at);
        }
        QTest::mouseClick(control<QAbstractButton>(&d, "cmdOK"), Qt::LeftButton);
        *answered = true;
    });
}

void ReportWindowFixture::confirm_print_dialog()
{
    // Looked for until the dialog runs (events may be processed before it opens).
    auto *timer = new QTimer(QApplication::instance());
    // Shared with the lambda, which goes on running after this function has returned.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries] {
        auto *d = dynamic_cast<PrintDialog *>(QApplication::activeModalWidget());
        if (d == nullptr) {
            // At one try every 10 ms, 500 tries give the dialog about five seconds to appear.
            if (++*tries > 500) {
                ADD_FAILURE() << "no print dialog";
                timer->deleteLater();
                timer->stop();
            }
            return;
        }
        // Stopped before the click, so that no further timeout comes in while the click is
        // handled.
        timer->stop();
        timer->deleteLater();
        EXPECT_EQ(d->cmbPrinter->currentText().toStdString(), "PDF Test");
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    timer->start(10);
}

int ReportWindowFixture::preview_windows()
{
    int n = 0;
    // A closed window can stay in the list until it is deleted, so only visible ones count.
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == "frmCrystal" && w->isVisible() ? 1 : 0;
    return n;
}

void ReportWindowFixture::shoot(QWidget *window, const char *name)
{
    const char *shots = std::getenv("VPDM_KIT_SHOTS");
    if (shots == nullptr || *shots == '\0')
        return;
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(window->grab().save(QString("%1/%2.png").arg(shots, name))) << name;
}

void ReportWindowFixture::shoot_pdf(const std::string &pdf, const char *name)
{
    const char *shots = std::getenv("VPDM_KIT_SHOTS");
    if (shots == nullptr || *shots == '\0')
        return;
    // Draws page 1 only, at 60 dots per inch; pdftoppm adds the page number and .png to the name
    // it is given.
    const std::string cmd = "mkdir -p '" + std::string(shots) + "' && pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" +
                            std::string(shots) + "/" + name + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << pdf;
}
