// report_output.h - what the gui tests that print reports share: the
// preview windows open, Print from the main window's toolbar with the print
// dialog answered by key presses and a click (a PDF-file printer chosen),
// and pictures of a window and of a PDF file's first page into
// VPDM_KIT_SHOTS when it is set.
#pragma once

#include "programs/Pirlarw/print_dialog.h"
#include "reports/tests/rw_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rwguitest {

// The titles of the preview windows shown now.
inline std::vector<std::string> previews()
{
    std::vector<std::string> titles;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmCrystal" && w->isVisible())
            titles.push_back(w->windowTitle().toStdString());
    return titles;
}

inline void close_previews()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmCrystal")
            w->close();
    QApplication::processEvents();
}

// Chooses an entry of a drop-down list as a user does: a click opens the
// list, the arrow keys move to the entry, Return takes it.
inline void choose_entry(QComboBox *combo, const QString &entry)
{
    const int target = combo->findText(entry);
    ASSERT_GE(target, 0) << entry.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the list did not open";
    for (int at = list->currentIndex().row(); at != target; at += at < target ? 1 : -1)
        QTest::keyClick(list, at < target ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}

// Clicks Print (cmdPrint(0)) of the window and answers the print dialog: the
// printer chosen from its list, then OK. The text of the PDF file the
// printer wrote ("" when none).
inline std::string print_on_pdf_printer(QWidget *window, const std::string &printer, const std::string &pdf)
{
    bool answered = false;
    QTimer::singleShot(0, [&answered, printer] {
        auto *d = dynamic_cast<PrintDialog *>(QApplication::activeModalWidget());
        if (d == nullptr)
            return;
        answered = true;
        choose_entry(d->cmbPrinter, QString::fromStdString(printer));
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
    });
    auto *print = window->findChild<QAbstractButton *>("cmdPrint(0)");
    EXPECT_NE(print, nullptr);
    if (print == nullptr)
        return {};
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(answered) << "no print dialog";
    return rw_pdf_text(pdf);
}

inline std::string shots_folder()
{
    const char *f = std::getenv("VPDM_KIT_SHOTS");
    return f != nullptr ? f : "";
}

// A picture of the window as <name>.png.
inline void shoot(QWidget *window, const std::string &name)
{
    const std::string shots = shots_folder();
    if (shots.empty() || window == nullptr)
        return;
    std::filesystem::create_directories(shots);
    const std::string file = shots + "/" + name + ".png";
    EXPECT_TRUE(window->grab().save(QString::fromStdString(file))) << file;
}

// Page 1 of the PDF file as <name>.png (pdftoppm).
inline void shoot_page(const std::string &pdf, const std::string &name)
{
    const std::string shots = shots_folder();
    if (shots.empty())
        return;
    std::filesystem::create_directories(shots);
    const std::string cmd =
        "pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + shots + "/" + name + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

} // namespace rwguitest
