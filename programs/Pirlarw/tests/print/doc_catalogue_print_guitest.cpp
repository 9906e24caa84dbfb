// doc_catalogue_print_guitest.cpp - the document catalogue from the main
// window over a product database of each engine, driven by clicks and key
// presses: statuses chosen in the selection dialog, Print Preview, then
// Print on a PDF-file printer; the chosen documents and only those in the
// work table and in the printed text, with the approval date of a released
// document and the creation date of the others in the short date form.
#include "programs/Pirlarw/tests/gui_product_fixture.h"
#include "programs/Pirlarw/main_window.h"
#include "programs/Pirlarw/selection_dialog.h"
#include "programs/Pirlarw/tests/list_entries.h"
#include "programs/Pirlarw/tests/print/report_output.h"
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/printers.h"
#include "reports/rw_state.h"
#include "reports/setup/catalogue_panels.h"
#include "reports/setup/criteria.h"
#include "reports/setup/fill_save.h"
#include "reports/sys_util.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace {

constexpr const char *kPrinter = "PDF File";

// A document of the fixture: key, name, status value, approval and creation dates.
struct Doc {
    const char *key, *name, *status, *approved, *created;
};

const Doc kDocs[] = {
    {"D-100", "Released drawing", "1", "20260120", "20260105"},
    {"D-200", "Draft drawing", "2", "20260220", "20260207"},
    {"D-300", "Obsolete model", "3", "20260320", "20260311"},
    {"D-400", "Second draft", "2", "", "20260415"},
};

class DocCatalogueTest : public GuiProductFixture {
protected:
    void SetUp() override
    {
        if (!open_product({"DOC", "DOC_PROJECT", "PROJECT", "USER_PROJECT", "ZZ_UDCDTYPE", "DOC_KEYWORD", "KEY_GLOSS",
                 "CHECK_DOC", "DATASET", "DOC_DATASET", "EO"}))
            return;
        put("PROJECT", {{"PROJECT_ID", "P1"}, {"PROJECT_NAME", "Conveyors"}});
        for (const auto &[id, text] : std::vector<std::pair<const char *, const char *>>{
                 {"1", "RELEASED"}, {"2", "Draft"}, {"3", "Obsolete"}, {"4", "Rejected"}})
            put("ZZ_UDCDTYPE", {{"TYPE_NAME", "UNCH_STATUS"}, {"SHORT_DESCR", text}, {"VALUE_ID", id}, {"ORDER_NO", id}});
        for (const Doc &d : kDocs) {
            std::map<std::string, std::string> row{{"DOC_KEY", d.key},         {"REVISION", "A"},
                                                   {"DOC_NAME", d.name},       {"STATUS", d.status},
                                                   {"AUTHOR", "ann"},          {"ZZ_SYSTIME", "0-A"},
                                                   {"CREATE_DATE", d.created}, {"DATE_EFF_FROM", d.created},
                                                   {"DATE_EFF_THRU", "2147483647"}};
            if (*d.approved != '\0')
                row["DATE_APPROVAL"] = d.approved;
            put("DOC", row);
            put("DOC_PROJECT", {{"DOC_KEY", d.key}, {"PROJECT_ID", "P1"}});
        }
        ASSERT_TRUE(mdlAccesDbUtil::LoadComboLists());
        ASSERT_TRUE(mdlAccesDbUtil::LoadUdcTypes());
        write_intf("RELATION=USER\nUSER_NAME=ann\nRELATION=DOC\nDOC_KEY=D-100\nREVISION=A\n");
        ASSERT_TRUE(mdlIntfFileUtil::ReadIntfFile());
        rw().CmdObjectKind = -1;
        rw().ErrorTrapping = true;
        rw_reset_criteria();
        rw_register_catalogue_panels();
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        rw_add_pdf_printer(kPrinter, folder());
        rw_set_print_dialog(rw_run_print_dialog);
        window_ = std::make_unique<MainWindow>();
        rw().UserType = 7;
        window_->show();
        ASSERT_TRUE(window_->Activate());
    }
    void TearDown() override
    {
        rwguitest::close_previews();
        window_.reset();
        rw_set_select_dialog_hook({});
        rw_set_print_dialog({});
        rw_clear_pdf_printers();
        rw_clear_setup_panels();
        rw_reset_criteria();
        RwProductFixture::TearDown();
    }
    template <class W = QWidget>
    W *control(QWidget *in, const QString &name) const
    {
        W *w = in->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(QWidget *in, const char *button) { QTest::mouseClick(control<QAbstractButton>(in, button), Qt::LeftButton); }
    void click_tab(int kind, int tab) { QTest::mouseClick(window_->strip(kind)->tabButton(tab), Qt::LeftButton); }
    // Opens the status dialog by its "..." button and chooses the statuses
    // (a picture of the dialog before OK under that name, when asked).
    void choose_statuses(const std::vector<QString> &statuses, const std::string &shot = {})
    {
        bool ran = false;
        rw_set_select_dialog_hook([&](frmSelectList &d) {
            ran = true;
            click(&d, "cmdRemoveAll"); // every status was chosen ("All")
            for (const QString &s : statuses)
                rwguitest::dclick(d.lstDB(), s);
            if (!shot.empty())
                rwguitest::shoot(&d, shot);
            click(&d, "cmdOK");
            EXPECT_FALSE(d.isVisible());
        });
        click(window_.get(), "cmdSetupDocCL(1)");
        EXPECT_TRUE(ran);
    }
    std::vector<std::string> catalogue_rows()
    {
        RwRows r;
        EXPECT_TRUE(rw().LocalDb->query(
            "SELECT DOC_KEY, STATUS_DESCR, DATE_APPROVAL_CREATE FROM R04_DocCatalogue ORDER BY DOC_KEY", {}, &r));
        std::vector<std::string> out;
        for (const auto &row : r.rows)
            out.push_back(rw_text(row[0]) + " " + rw_text(row[1]) + " " + rw_text(row[2]));
        return out;
    }

    std::unique_ptr<MainWindow> window_;
};

} // namespace

TEST_F(DocCatalogueTest, TheChosenStatusesAndOnlyThoseArePrinted)
{
    click_tab(0, 2);
    click_tab(2, 1);
    choose_statuses({"Obsolete", "Draft"}, "reports_doc_catalogue_statuses");
    auto *chosen = control<QLineEdit>(window_.get(), "txtSetupDocCL(5)");
    EXPECT_EQ(chosen->text().toStdString(), "Draft, Obsolete");
    EXPECT_EQ(chosen->cursorPosition(), 0); // the box shows the first of them
    // ... and, read-only, its whole value.
    const int frame = chosen->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, chosen);
    EXPECT_LE(chosen->fontMetrics().horizontalAdvance(chosen->text()) + 2 * frame + 4, chosen->width());
    QTest::mouseClick(control<QToolButton>(window_.get(), "cmdPrint(1)"), Qt::LeftButton);
    EXPECT_EQ(rwguitest::previews().size(), 1u) << last_box();
    // The work table: the three documents of those statuses, each with its
    // creation date (none is released), as an ISO text.
    EXPECT_EQ(catalogue_rows(), (std::vector<std::string>{"D-200 Draft 2026-02-07", "D-300 Obsolete 2026-03-11",
                                                          "D-400 Draft 2026-04-15"}));
    const std::string pdf = folder() + "/" + kPrinter + "-1.pdf";
    const std::string text = rwguitest::print_on_pdf_printer(window_.get(), kPrinter, pdf);
    ASSERT_FALSE(text.empty()) << last_box();
    for (const char *shown : {"D-200", "Draft drawing", "D-300", "Obsolete model", "D-400", "Second draft"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const char *left_out : {"D-100", "Released drawing", "RELEASED"})
        EXPECT_EQ(text.find(left_out), std::string::npos) << left_out << "\n" << text;
    // The dates in the short date form, never as stored.
    for (const auto &[y, m, d] : std::vector<std::tuple<int, int, int>>{{2026, 2, 7}, {2026, 3, 11}, {2026, 4, 15}})
        EXPECT_NE(text.find(rw_short_date(y, m, d)), std::string::npos) << rw_short_date(y, m, d) << "\n" << text;
    EXPECT_EQ(text.find("2026-0"), std::string::npos) << text;
    rwguitest::shoot(window_.get(), "reports_doc_catalogue");
    rwguitest::shoot_page(pdf, "reports_doc_catalogue_page1");

    // The released status alone: its approval date.
    choose_statuses({"RELEASED"});
    QTest::mouseClick(control<QToolButton>(window_.get(), "cmdPrint(1)"), Qt::LeftButton);
    EXPECT_EQ(catalogue_rows(), std::vector<std::string>{"D-100 RELEASED 2026-01-20"});
    const std::string released =
        rwguitest::print_on_pdf_printer(window_.get(), kPrinter, folder() + "/" + kPrinter + "-2.pdf");
    EXPECT_NE(released.find("D-100"), std::string::npos) << released;
    EXPECT_NE(released.find(rw_short_date(2026, 1, 20)), std::string::npos) << released;
    for (const char *left_out : {"D-200", "D-300", "D-400"})
        EXPECT_EQ(released.find(left_out), std::string::npos) << left_out << "\n" << released;
}
