// indented_bom_guidbtest.cpp - the indented BOM of the demo product's top
// item, asked for by clicks and key presses on the main window: shown in
// the preview and printed on a PDF-file printer chosen in the print dialog,
// every position of the structure on its line with its level. With
// VPDM_KIT_SHOTS set, pictures of the window, the preview and the first
// printed page go there.
#include "programs/Pirlarw/main_window.h"
#include "programs/Pirlarw/print_dialog.h"
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/printers.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/setup/field_rules.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/sys_util.h"
#include "programs/Pirlarw/tests/demo_product_fixture.h"
#include "reports/work_db.h"
#include "testsupport/demo_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *kTop = "PN-100001";
constexpr const char *kPrinter = "PDF Demo";

// A line's blank-separated words.
std::vector<std::string> words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The pictures' folder (made when missing); "" without VPDM_KIT_SHOTS.
std::string shots_folder()
{
    const char *f = std::getenv("VPDM_KIT_SHOTS");
    if (f == nullptr || *f == '\0')
        return {};
    std::error_code ignored;
    std::filesystem::create_directories(f, ignored);
    return f;
}

class IndentedBomDemoTest : public DemoProductFixture {
protected:
    void SetUp() override
    {
        DemoProductFixture::SetUp();
        if (HasFatalFailure())
            return;
        rw_pin_setup_today(20260315); // revision A of the top item is in force
        write_intf("RELATION=USER\nUSER_NAME=admin\nRELATION=PROJ\nPROJECT_ID=CONV-200\nRELATION=ITEM\nITEM_KEY=" +
                   std::string(kTop) + "\nREVISION=A\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw_register_report_panels();
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        rw_add_pdf_printer(kPrinter, folder());
    }
    void TearDown() override
    {
        window_.reset();
        rw_set_print_dialog({});
        rw_clear_pdf_printers();
        rw_clear_setup_panels();
        rw_pin_setup_today(std::nullopt);
        RwProductFixture::TearDown();
    }
    template <class W = QWidget>
    W *control(const char *name) const
    {
        W *w = window_->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // The main window on the indented BOM tab, its levels typed in.
    void open_indented_bom(const char *levels_typed)
    {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        ASSERT_TRUE(window_->Activate());
        QTest::mouseClick(window_->strip(0)->tabButton(1), Qt::LeftButton); // items
        QTest::mouseClick(window_->strip(1)->tabButton(4), Qt::LeftButton); // indented BOM
        ASSERT_EQ(window_->strip(1)->currentIndex(), 4);
        auto *levels = control<QLineEdit>("txtSetupItemIBOM(2)");
        QTest::mouseClick(levels, Qt::LeftButton);
        QTest::keyClick(levels, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(levels, levels_typed);
        QTest::keyClick(levels, Qt::Key_Tab);
        ASSERT_EQ(levels->text().toStdString(), levels_typed) << last_box();
    }
    void shoot(QWidget *w, const std::string &name) const
    {
        if (!shots_folder().empty()) {
            EXPECT_TRUE(w->grab().save(QString::fromStdString(shots_folder() + "/" + name + ".png"))) << name;
        }
    }
    // The positions the builder wrote, as "level|item" in structure order.
    std::vector<std::pair<std::string, std::string>> positions() const
    {
        RwRows rows;
        EXPECT_TRUE(rw().LocalDb->query("SELECT Level, Item_ID FROM Item_Tree ORDER BY seq", {}, &rows));
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto &r : rows.rows)
            out.emplace_back(rw_trim(rw_text(r[0])), rw_trim(rw_text(r[1])));
        return out;
    }
    // The PDF files the PDF printer wrote into the test's folder.
    std::vector<std::string> printed() const
    {
        std::vector<std::string> out;
        if (DIR *dir = ::opendir(folder().c_str())) {
            while (const dirent *e = ::readdir(dir)) {
                const std::string n = e->d_name;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pdf") == 0)
                    out.push_back(folder() + "/" + n);
            }
            ::closedir(dir);
        }
        return out;
    }

    std::unique_ptr<MainWindow> window_;
};


} // namespace

TEST_F(IndentedBomDemoTest, EveryPositionOfTheTopItemInPreviewAndOnAPdfPrinter)
{
    open_indented_bom("9");
    if (HasFatalFailure())
        return;
    // The released revisions (the demo's assemblies are released and under
    // change, its parts released).
    auto *status = control<QComboBox>("cmbSetupItemIBOM(2)");
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Home);
    QTest::keyClick(status, Qt::Key_Down);
    ASSERT_EQ(status->currentText().toStdString(), "Released or Under Change");
    shoot(window_.get(), "reports_ibom_demo_setup");

    // The preview.
    click("cmdPrint(1)");
    QWidget *preview_window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmCrystal" && w->isVisible())
            preview_window = w;
    ASSERT_NE(preview_window, nullptr) << last_box();
    auto *preview = preview_window->findChild<QPrintPreviewWidget *>("crlReport");
    ASSERT_NE(preview, nullptr);
    preview->updatePreview();
    QApplication::processEvents();
    const int preview_pages = preview->pageCount();
    shoot(preview_window, "reports_ibom_demo_preview");

    const auto rows = positions();
    ASSERT_GT(rows.size(), 100u) << last_box();
    // The first level is the top item's own links.
    RwRows links;
    ASSERT_EQ(rw_zuv_query("SELECT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM = ? AND PARENT_REVISION = 'A'",
                           {kTop}, 0, &links),
              0);
    std::vector<std::string> children, first_level;
    for (const auto &l : links.rows)
        children.push_back(rw_trim(rw_text(l[0])));
    for (const auto &[level, item] : rows)
        if (level == "1")
            first_level.push_back(item);
    std::sort(children.begin(), children.end());
    std::sort(first_level.begin(), first_level.end());
    EXPECT_EQ(first_level, children);
    const auto deepest = std::max_element(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return std::stoi(a.first) < std::stoi(b.first);
    });
    EXPECT_GE(std::stoi(deepest->first), 3); // the levels typed took effect

    // On the PDF-file printer, chosen in the print dialog.
    bool dialog_shown = false;
    rw_set_print_dialog([&] {
        PrintDialog dialog(window_.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog_shown = true;
        dialog.cmbPrinter->setFocus();
        QTest::keyClick(dialog.cmbPrinter, Qt::Key_Home);
        for (int k = 0; k < dialog.cmbPrinter->count() && dialog.cmbPrinter->currentText() != kPrinter; ++k)
            QTest::keyClick(dialog.cmbPrinter, Qt::Key_Down);
        ASSERT_EQ(dialog.cmbPrinter->currentText().toStdString(), kPrinter);
        shoot(&dialog, "reports_ibom_demo_print_dialog");
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    click("cmdPrint(0)");
    ASSERT_TRUE(dialog_shown);
    const std::vector<std::string> files = printed();
    ASSERT_EQ(files.size(), 1u) << last_box();
    const std::string text = rw_pdf_text(files[0]);
    EXPECT_EQ(positions(), rows); // the second run built the same positions

    // Every position on its own line, in structure order: its level, find
    // number and item; no other line reads as a position.
    const auto is_position = [](const std::vector<std::string> &w) {
        return w.size() >= 3 && w[0].find_first_not_of("0123456789") == std::string::npos && w[2].rfind("PN-", 0) == 0;
    };
    std::vector<std::vector<std::string>> printed_rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const auto w = words(line); is_position(w))
            printed_rows.push_back(w);
    ASSERT_EQ(printed_rows.size(), rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(printed_rows[k][0], rows[k].first) << "position " << k;
        EXPECT_EQ(printed_rows[k][2], rows[k].second) << "position " << k;
    }
    EXPECT_NE(text.find("Item: " + std::string(kTop)), std::string::npos);
    EXPECT_NE(text.find("Indented BOM"), std::string::npos); // the template's title: none was typed
    // The preview shows the pages printed.
    EXPECT_EQ(preview_pages, static_cast<int>(std::count(text.begin(), text.end(), '\f')));
    if (!shots_folder().empty()) {
        EXPECT_EQ(testdemo::run("pdftoppm -png -r 60 -f 1 -l 1 '" + files[0] + "' '" + shots_folder() +
                                "/reports_ibom_demo_page'"),
                  0);
    }
}

// "All", the last entry of the status list, takes revisions of every status:
// the demo's top item explodes whole.
TEST_F(IndentedBomDemoTest, AllStatusesExplodeTheWholeStructure)
{
    open_indented_bom("9");
    if (HasFatalFailure())
        return;
    auto *status = control<QComboBox>("cmbSetupItemIBOM(2)");
    status->setFocus();
    const auto run_with = [&](const char *label) {
        QTest::keyClick(status, Qt::Key_Home);
        for (int k = 0; k < status->count() && status->currentText() != label; ++k)
            QTest::keyClick(status, Qt::Key_Down);
        EXPECT_EQ(status->currentText().toStdString(), label);
        click("cmdPrint(1)");
        return positions();
    };
    const auto some = run_with("Released or Under Change");
    const auto all = run_with("All");
    EXPECT_EQ(last_box(), "");
    ASSERT_GT(all.size(), 100u);
    EXPECT_GE(all.size(), some.size());
    std::map<std::string, int> levels_seen;
    for (const auto &[level, item] : all)
        ++levels_seen[level];
    EXPECT_GE(levels_seen.size(), 3u);
}

// The details pane of an item the interface file names by key and revision
// alone: its name, status and date come from the product database, and its
// project from the demo's owning project link.
TEST_F(IndentedBomDemoTest, TheItemDetailsPaneShowsTheDemoItem)
{
    ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes()); // a start-up step
    window_ = std::make_unique<MainWindow>();
    window_->show();
    ASSERT_TRUE(window_->Activate());
    QTest::mouseClick(window_->strip(0)->tabButton(1), Qt::LeftButton); // items
    const auto box = [&](int n) {
        const std::string name = "txtItemDetailPL(" + std::to_string(n) + ")";
        auto *w = control<QLineEdit>(name.c_str());
        return w == nullptr ? std::string() : w->text().toStdString();
    };
    EXPECT_EQ(box(0), kTop);
    EXPECT_EQ(box(1), "Belt conveyor CV-200");
    EXPECT_EQ(box(2), "A");
    // Revision A is under change (not released): the pane dates it by its creation.
    EXPECT_EQ(box(3), rw_text(mdlConnectDbUtil::ZuvTextToDate("20260105", "S")));
    EXPECT_EQ(rw_trim(box(4)), "Under change");
    EXPECT_EQ(rw_trim(box(5)), "CONV-200");
    shoot(window_.get(), "reports_item_details_demo");
}
