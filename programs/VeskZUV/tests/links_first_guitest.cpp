// programs/VeskZUV/tests/links_first_guitest.cpp - an item without a part
// list given its first children from its part-list links in the desktop
// client, with clicks and typing only: Add links with no link row selected
// (there is none), one child picked and stored one by one with the find
// number and quantity typed into the link's form, another linked with Link
// all; each link is listed at once and the client says what it stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/kit/kit_lbox.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "db/fsql_trans.h"
#include "testsupport/table_rows.h"

namespace {

using namespace clienttest;

class FirstLinks : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuvlnk1"); }
    static void TearDownTestSuite() { remove_demo(); }
};

// The demo's PN-100300 A has no part list.
constexpr const char *kParent = "PN-100300";

std::vector<std::string> stored_links()
{
    return testrows::select_rows(std::string("SELECT CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF WHERE "
                                             "PARENT_ITEM = '") + kParent + "' ORDER BY CHILD_ITEM");
}

// The rows the link list shows on screen.
int shown_rows(FrmFrame *links)
{
    FrmObject *rows = FRM_GetObjByID("ISL_LIST", links);
    KitListBox *box = rows != nullptr ? kit_lbox_of(rows->widget) : nullptr;
    return box != nullptr ? box->model()->rowCount() : -1;
}

// The source named above a link list, as a person reads it: one heading,
// shown whole, and no other text or box in its panel repeating it (empty
// when it is not so).
std::string heading_read(FrmFrame *frame, const char *panel)
{
    FrmObject *o = FRM_GetObjByID(panel, frame);
    FrmField *f = o != nullptr ? FRM_GetFldByID("DSGN_FLD", o) : nullptr;
    auto *title = f != nullptr ? dynamic_cast<QLabel *>(static_cast<QObject *>(f->data_widget)) : nullptr;
    if (title == nullptr || !title->isVisible() ||
        title->contentsRect().width() < title->fontMetrics().horizontalAdvance(title->text()))
        return "";
    auto *area = static_cast<QWidget *>(o->widget);
    for (QLabel *l : area->findChildren<QLabel *>())
        if (l != title && l->isVisible() && l->text() == title->text())
            return "";
    for (QLineEdit *e : area->findChildren<QLineEdit *>())
        if (e->isVisible() && e->text() == title->text())
            return "";
    return title->text().toStdString();
}

} // namespace

TEST_F(FirstLinks, AnItemWithoutChildrenGetsItsFirstLinksOneByOneAndAllAtOnce)
{
    KitDriver ui;
    log_in(ui);
    int32_t opened = -1, after_one = -1, after_all = -1, shown_after_one = -1, shown_after_all = -1;
    std::vector<std::string> links_after_one, links_after_all;
    std::vector<std::string> codes_after_one, codes_after_all;
    std::string child_shown, source_key, links_title, cand_title, links_heading, cand_heading;
    int list_width = 0, frame_width = 0;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        const int32_t source = row_with(list, "ITEM_LIST", "ITEM_KEY", kParent);
        ASSERT_GE(source, 0);
        source_key = std::string(kParent) + " " + cell(list, "ITEM_LIST", source, "REVISION");
        select_only(ui, list, "ITEM_LIST", source);
        EXPECT_TRUE(ui.act(list, "L_STRUC"));
        ui.settle();
        FrmFrame *links = find("ISL_LNK");
        ASSERT_NE(nullptr, links) << testing::PrintToString(codes());
        links_title = window_title(links);
        links_heading = heading_read(links, "ISL_TIT");
        opened = rows_of(links, "ISL_LIST");
        FrmObject *rows = FRM_GetObjByID("ISL_LIST", links);
        if (QWidget *w = rows ? kit_lbox_of(rows->widget) : nullptr; w && w->window()) {
            list_width = w->width();
            frame_width = w->window()->width();
        }
        // The candidates: one child linked with Link all ...
        ui.answer_modal([&](FrmFrame *cand) {
            cand_title = window_title(cand);
            cand_heading = heading_read(cand, "ISL_CTIT");
            const int32_t all = row_with(cand, "ISL_CLST", "ITEM_KEY", "PN-100298");
            ASSERT_GE(all, 0) << rows_of(cand, "ISL_CLST");
            ui.click_row(cand, "ISL_CLST", all);
            ui.settle();
            ui.press(cand, "ISL_CBTN", "ALL");
            ui.settle();
            after_all = rows_of(links, "ISL_LIST");
            shown_after_all = shown_rows(links);
            links_after_all = stored_links();
            codes_after_all = codes();
            child_shown = cell(links, "ISL_LIST", 0, "ITEM_KEY");
            codes().clear();
            // ... and another picked and stored with its form.
            const int32_t one = row_with(cand, "ISL_CLST", "ITEM_KEY", "PN-100299");
            ASSERT_GE(one, 0);
            ui.click_row(cand, "ISL_CLST", one);
            ui.settle();
            ui.answer_modal([&](FrmFrame *form) {
                ui.click_and_type(form, "ISL_AFRM", "FIND_NO", "10");
                ui.click_and_type(form, "ISL_AFRM", "QUANTITY", "3");
                ui.press(form, "ISL_ABTN", "INSERT");
                ui.settle();
            });
            ui.press(cand, "ISL_CBTN", "ONE");
            ui.settle();
            after_one = rows_of(links, "ISL_LIST");
            shown_after_one = shown_rows(links);
            links_after_one = stored_links();
            codes_after_one = codes();
            if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
                EXPECT_TRUE(ui.shoot(cand, folder, "link_candidates"));
                EXPECT_TRUE(ui.shoot(links, folder, "part_list_links"));
            }
            ui.press(cand, "ISL_CBTN", "CLOSE");
            ui.settle();
        });
        ui.press(links, "ISL_BTNS", "ADD");
        ui.settle();
        ui.press(links, "ISL_BTNS", "CLOSE");
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers()) << testing::PrintToString(codes());
    EXPECT_EQ(0, opened);
    // Both windows name their purpose and the item ("Links of PN-100005 B").
    EXPECT_EQ("Links of " + source_key, links_title);
    EXPECT_EQ(0u, cand_title.find("Objects to link to " + source_key)) << cand_title;
    // Above both lists the item named in full, its title not cut off.
    EXPECT_EQ(0u, links_heading.find("Item number:" + std::string(kParent))) << links_heading;
    EXPECT_NE(std::string::npos, links_heading.find("Item name:")) << links_heading;
    EXPECT_EQ(links_heading, cand_heading);
    // The link list fills its window.
    EXPECT_GT(list_width, frame_width * 3 / 4) << list_width << " in " << frame_width;
    // Link all: the child listed at once, and what was stored said.
    ASSERT_EQ(1u, links_after_all.size()) << testing::PrintToString(codes_after_all);
    EXPECT_EQ(0u, links_after_all[0].find("PN-100298|")) << links_after_all[0];
    EXPECT_EQ(1, after_all);
    EXPECT_EQ(1, shown_after_all);
    EXPECT_EQ("PN-100298", child_shown);
    EXPECT_TRUE(std::find(codes_after_all.begin(), codes_after_all.end(), "I-0002-COMM-LINKS_STORED") !=
                codes_after_all.end())
        << testing::PrintToString(codes_after_all);
    // One by one: the find number and quantity typed.
    ASSERT_EQ(2u, links_after_one.size()) << testing::PrintToString(codes_after_one);
    EXPECT_EQ("PN-100299|10|3", links_after_one[1]);
    EXPECT_EQ(2, after_one);
    EXPECT_EQ(2, shown_after_one);
    EXPECT_TRUE(std::find(codes_after_one.begin(), codes_after_one.end(), "I-0002-COMM-LINKS_STORED") !=
                codes_after_one.end())
        << testing::PrintToString(codes_after_one);
}
