// item_reports_from_client_guitest.cpp - the reports program started from
// the desktop client on the demo database, driven by clicks and key presses:
// an item chosen in the client's Items list and its Reports tool start the
// program on that item (the words and the interface file the client hands
// over); the launcher's preview, the main window's Print Preview and Print
// on a PDF-file printer of the parts list and of the history; every child's
// key, find number and quantity, and every revision, in the printed text.
//
// The client's "Pirlarw" is the build's echo program, which records the
// words and the file; the reports program then runs in this process on them.
#include "programs/Pirlarw/launcher.h"
#include "programs/Pirlarw/main_window.h"
#include "programs/Pirlarw/tests/print/report_output.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/printers.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/setup/catalogue_panels.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/report_panels.h"
#include "reports/startup.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *kPrinter = "PDF File";

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v != nullptr ? v : "";
}

// What the echo program recorded of one start: its words and the lines of
// the file named by the last one.
struct Start {
    std::vector<std::string> words;
    std::string file;
};

std::vector<Start> starts_in(const std::string &record)
{
    std::vector<Start> out;
    std::ifstream in(record);
    bool after_file = true;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) == 0) {
            if (!out.empty())
                out.back().file += line.substr(2) + "\n";
            after_file = true;
            continue;
        }
        if (line.size() < 2 || line.front() != '[' || line.back() != ']')
            continue;
        if (after_file && !out.empty() && !out.back().file.empty())
            out.emplace_back();
        if (out.empty())
            out.emplace_back();
        after_file = false;
        out.back().words.push_back(line.substr(1, line.size() - 2));
    }
    return out;
}

std::string joined(const std::vector<std::string> &words)
{
    std::string line;
    for (const std::string &w : words)
        line += (line.empty() ? "" : " ") + w;
    return line;
}

class ReportsFromClient : public RwProductFixture {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        db() = std::make_unique<ScratchDatabase>();
        if (!db()->error().empty()) {
            failure() = db()->error();
            return;
        }
        if (!db()->is_pg())
            std::filesystem::permissions(db()->name(), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_write);
        // A file database is found by its name in the folder (VPDM_DB_DIR).
        failure() = testdemo::build_demo(db()->folder(), connection());
    }
    static void TearDownTestSuite() { db().reset(); }
    static std::unique_ptr<ScratchDatabase> &db()
    {
        static std::unique_ptr<ScratchDatabase> d;
        return d;
    }
    static std::string &failure()
    {
        static std::string f;
        return f;
    }
    static std::string connection() { return db()->is_pg() ? db()->name() : "scratch"; }

    void SetUp() override
    {
        ASSERT_EQ(failure(), "") << "the demo database could not be built";
        install_dir_ = env("VPDM_DIR");
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        clienttest::codes().clear();
        client_after_display_hooks = clienttest::capture_hooks;
    }
    void TearDown() override
    {
        window_.reset();
        launcher_.reset();
        client_after_display_hooks = nullptr;
        rw_set_print_dialog({});
        rw_clear_pdf_printers();
        rw_clear_setup_panels();
        RwProductFixture::TearDown();
    }

    // Runs the client on the demo as its administrator; `act` runs once its
    // main menu is up and ends it. Its work folder is the demo's own, and so
    // is the folder it runs in: the Reports tool writes its interface file
    // there by its bare name, appending to a file of that name, and removes
    // it once the program it started has read it. In a folder shared with
    // another run (the other engine's run of this test, at the same time) one
    // client's items would be added to the other's file, or the file removed
    // before its program read it.
    void run_client(KitDriver &ui, std::function<void(FrmFrame *)> act)
    {
        const std::string dir = db()->folder();
        const std::string rw_dir = env("VPDM_DIR"), rw_wrk = env("VPDM_WRK_DIR");
        const std::filesystem::path started_in = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        setenv("VPDM_DIR", install_dir_.c_str(), 1);
        setenv("VPDM_DB_DIR", dir.c_str(), 1);
        setenv("VPDM_WRK_DIR", dir.c_str(), 1);
        clienttest::log_in_as_admin(ui);
        clienttest::when_main_menu(ui, [&ui, act](FrmFrame *main) {
            act(main);
            EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
        });
        std::string prog = "VeskZUV", name = connection();
        char *argv[] = {prog.data(), name.data(), nullptr};
        EXPECT_EQ(0, ClientMain(2, argv));
        for (const std::string &c : clienttest::codes())
            EXPECT_NE('E', c[0]) << c;
        setenv("VPDM_DIR", rw_dir.c_str(), 1);
        setenv("VPDM_WRK_DIR", rw_wrk.c_str(), 1);
        std::filesystem::current_path(started_in);
    }

    // The reports program as it starts on the client's words and file, in
    // launcher mode: the command line, the data source of the demo, the
    // start-up steps after the configuration, the launcher and the hidden
    // main window, whose activation previews the named report.
    void start_reports(const Start &start)
    {
        write_intf(start.file);
        const RwCommandLine cl = mdlMain::ParseCommandLine(joined(start.words));
        ASSERT_TRUE(cl.valid) << cl.failure;
        rw().CurrentTitle = cl.title;
        connect_to(db()->name());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
        ASSERT_TRUE(mdlAccesDbUtil::LoadClassAttrs());
        rw_register_catalogue_panels();
        rw_register_report_panels();
        rw_add_pdf_printer(kPrinter, folder());
        rw_set_print_dialog(rw_run_print_dialog);
        launcher_ = std::make_unique<Launcher>(QString::fromStdString(rw().CurrentTitle),
                                               QString::fromStdString(cl.first_caption));
        window_ = std::make_unique<MainWindow>();
        launcher_->on_main_window = [this] {
            window_->mnuPrintAll()->setChecked(false);
            window_->setWindowTitle(QString::fromStdString(rw().AppTitle));
            window_->show();
        };
        launcher_->on_preview = [this] { window_->print(1); };
        launcher_->show();
        launcher_->enter_launcher_mode();
        ASSERT_TRUE(window_->Activate());
    }

    template <class W = QWidget>
    W *control(const char *name) const
    {
        W *w = window_->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *button) { QTest::mouseClick(control<QToolButton>(button), Qt::LeftButton); }
    void click_tab(int kind, int tab) { QTest::mouseClick(window_->strip(kind)->tabButton(tab), Qt::LeftButton); }

    RwRows work_rows(const std::string &sql) const
    {
        RwRows r;
        EXPECT_TRUE(rw().LocalDb->query(sql, {}, &r)) << sql;
        return r;
    }
    RwRows product_rows(const std::string &sql, const std::vector<std::string> &values) const
    {
        RwRows r;
        EXPECT_EQ(rw_zuv_query(sql, values, 0, &r), 0) << sql;
        return r;
    }

    // Print on the PDF printer: the text of the file it wrote.
    std::string print_report()
    {
        const std::string text = rwguitest::print_on_pdf_printer(window_.get(), kPrinter, pdf(++jobs_));
        EXPECT_EQ(rw().PrinterDevice, kPrinter);
        return text;
    }
    std::string pdf(int job) const { return folder() + "/" + kPrinter + "-" + std::to_string(job) + ".pdf"; }

    std::string install_dir_;
    std::unique_ptr<Launcher> launcher_;
    std::unique_ptr<MainWindow> window_;
    int jobs_ = 0;
};

// The number as the work table and the report show it: "2.0" is "2".
std::string plain_number(const std::string &text)
{
    std::string t = rw_trim(text);
    if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0')
            t.pop_back();
        if (!t.empty() && t.back() == '.')
            t.pop_back();
    }
    return t;
}

// Whether a line of pdftotext's text starts with those words.
bool has_line(const std::string &text, const std::vector<std::string> &starts)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; words.size() < starts.size() && in >> w;)
            words.push_back(w);
        if (words == starts)
            return true;
    }
    return false;
}

} // namespace

TEST_F(ReportsFromClient, TheItemsReportsToolPrintsThePartsListAndTheHistoryOfTheItem)
{
    const std::string record = folder() + "/echo.out";
    const std::string bin = folder() + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(env("VPDM_BINARY_DIR") + "/bin/vpdmecho", bin + "/Pirlarw");
    const std::string path = env("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    setenv("VPDM_ECHO_FILE", record.c_str(), 1);
    setenv("VPDM_ECHO_CONTENTS", "1", 1);
    setenv("VPDM_RW_WAIT_SECONDS", "5", 1);
    // The demo's conveyor assembly at its first revision.
    const std::string parent = "PN-100001", revision = "A";
    {
        KitDriver ui;
        run_client(ui, [&](FrmFrame *main) {
            FrmFrame *list = clienttest::open_list(ui, main, "ITEM");
            ASSERT_NE(nullptr, list);
            int32_t row = -1;
            for (int32_t r = 0; r < clienttest::rows_of(list, "ITEM_LIST") && row < 0; ++r)
                if (clienttest::cell(list, "ITEM_LIST", r, "ITEM_KEY") == parent &&
                    clienttest::cell(list, "ITEM_LIST", r, "REVISION") == revision)
                    row = r;
            ASSERT_GE(row, 0) << parent << "/" << revision << " not in the Items list";
            clienttest::select_only(ui, list, "ITEM_LIST", row);
            EXPECT_TRUE(ui.act(list, "TOOL_REPORTS"));
            ui.settle();
            ui.click(list, "ITEM_LIST_BTNS", "CLOSE");
            ui.settle();
        });
    }
    setenv("PATH", path.c_str(), 1);
    unsetenv("VPDM_ECHO_FILE");
    unsetenv("VPDM_ECHO_CONTENTS");
    const std::vector<Start> starts = starts_in(record);
    ASSERT_EQ(starts.size(), 1u) << rw_read_file(record);
    EXPECT_EQ(joined(starts[0].words), "/O ITEM /R PL RepIntrf.dat");
    EXPECT_NE(starts[0].file.find("ITEM_KEY=" + parent), std::string::npos) << starts[0].file;
    EXPECT_EQ(starts[0].file.find("ITEM_KEY=", starts[0].file.find("ITEM_KEY=") + 1), std::string::npos)
        << "one item chosen, one item handed over:\n"
        << starts[0].file;

    start_reports(starts[0]);
    ASSERT_FALSE(HasFatalFailure());
    // The launcher previewed the parts list of the item at once.
    EXPECT_EQ(launcher_->windowTitle().toStdString(), rw().CurrentTitle);
    EXPECT_EQ(rwguitest::previews().size(), 1u) << joined(rwguitest::previews()) << "\n"
                                                << rw().IntfItemCount << " items in\n"
                                                << starts[0].file;
    for (int i = 0; i < 4; ++i) { // every caption whole on its button
        const QPushButton *b = launcher_->action(i);
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width() - 8) << b->text().toStdString();
    }
    rwguitest::shoot(launcher_.get(), "reports_from_client_launcher");
    rwguitest::close_previews();

    // The children as the product database holds them: the builder writes
    // a row per link and revision of the child, each printed on its line.
    const RwRows links = product_rows("SELECT CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE PARENT_ITEM = ? "
                                      "AND PARENT_REVISION = ?",
                                      {parent, revision});
    ASSERT_GE(links.size(), 2u);
    std::set<std::string> linked;
    for (const auto &c : links.rows)
        linked.insert(rw_trim(rw_text(c[0])) + " " + plain_number(rw_text(c[1])) + " " + plain_number(rw_text(c[2])));

    // Reports Generator: the main window on the item's parts list.
    QTest::mouseClick(launcher_->action(1), Qt::LeftButton);
    ASSERT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->tabMenu()->currentIndex(), 1);
    EXPECT_EQ(window_->strip(1)->currentIndex(), 0);
    for (int i = 0; i < window_->strip(1)->count(); ++i) { // every tab's caption whole, inside the strip
        const QToolButton *b = window_->strip(1)->tabButton(i);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 6) << b->text().toStdString();
        EXPECT_LE(b->geometry().right(), window_->strip(1)->width()) << b->text().toStdString();
    }
    click("cmdPrint(1)");
    EXPECT_EQ(rwguitest::previews().size(), 1u);
    const RwRows written = work_rows("SELECT CHILD_ITEM, REVISION, FIND_NO, QUANTITY FROM R01_ItemPartList");
    std::set<std::string> written_links;
    std::vector<std::vector<std::string>> lines_wanted; // find number, key, revision, quantity
    for (const auto &c : written.rows) {
        const std::string key = rw_trim(rw_text(c[0])), find = plain_number(rw_text(c[2])),
                          quantity = plain_number(rw_text(c[3]));
        written_links.insert(key + " " + find + " " + quantity);
        lines_wanted.push_back({find, key, rw_trim(rw_text(c[1])), quantity});
    }
    EXPECT_EQ(written_links, linked);
    const std::string parts = print_report();
    EXPECT_TRUE(has_line(parts, {"Parent:", parent, revision})) << parts;
    for (const std::vector<std::string> &want : lines_wanted)
        EXPECT_TRUE(has_line(parts, want)) << want[1] << " " << want[2] << " at " << want[0] << " x " << want[3] << "\n"
                                           << parts;
    rwguitest::shoot(window_.get(), "reports_from_client_parts_list");
    rwguitest::shoot_page(pdf(1), "reports_from_client_parts_list_page1");
    rwguitest::close_previews();

    // The history of the item: every check record and a row per revision
    // (the demo has no check records), chosen from the View list.
    click_tab(1, 2);
    for (int i = 0; i < 4; ++i) { // each option shown whole in the window
        const QWidget *option = control(("chkSetupItemHist(" + std::to_string(i) + ")").c_str());
        EXPECT_EQ(option->visibleRegion().boundingRect(), option->rect()) << i;
    }
    auto *view = control<QComboBox>("cmbSetupItemHist(2)");
    ASSERT_GE(view->count(), 2);
    rwguitest::choose_entry(view, view->itemText(1));
    ASSERT_EQ(view->currentIndex(), 1);
    click("cmdPrint(1)");
    EXPECT_EQ(rwguitest::previews().size(), 1u);
    const RwRows revisions = product_rows("SELECT REVISION FROM ITEM WHERE ITEM_KEY = ? ORDER BY REVISION", {parent});
    ASSERT_GE(revisions.size(), 1u);
    const RwRows history = work_rows("SELECT ITEM_KEY, ITEM_REVISION FROM R07_ItemHistory ORDER BY ITEM_REVISION");
    ASSERT_EQ(history.size(), revisions.size());
    for (std::size_t r = 0; r < history.size(); ++r) {
        EXPECT_EQ(rw_text(history.rows[r][0]), parent);
        EXPECT_EQ(rw_text(history.rows[r][1]), rw_trim(rw_text(revisions.rows[r][0])));
    }
    const std::string hist = print_report();
    // The item's line, then a line per revision.
    EXPECT_TRUE(has_line(hist, {"Key:", parent})) << hist;
    for (const auto &r : revisions.rows)
        EXPECT_TRUE(has_line(hist, {"Revision:", rw_trim(rw_text(r[0]))})) << rw_text(r[0]) << "\n" << hist;
    rwguitest::shoot(window_.get(), "reports_from_client_history");
    rwguitest::shoot_page(pdf(2), "reports_from_client_history_page1");
    rwguitest::close_previews();
}
