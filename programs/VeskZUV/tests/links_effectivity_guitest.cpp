// programs/VeskZUV/tests/links_effectivity_guitest.cpp - the part-list links
// of an item listed by date effectivity from the item list of the desktop
// client: on today's date the links of the demo structure, on a date before
// they start none; the newest revision of each child, or all revisions.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

namespace {

using namespace clienttest;

class LinksEffectivity : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskzuveff"); }
    static void TearDownTestSuite() { remove_demo(); }
};

std::vector<std::string> children(FrmFrame *frame)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < rows_of(frame, "ISL_LIST"); ++r)
        out.push_back(cell(frame, "ISL_LIST", r, "ITEM_KEY") + "/" + cell(frame, "ISL_LIST", r, "REVISION"));
    std::sort(out.begin(), out.end());
    return out;
}

// The shown date moved a year back (the demo's links start in February 2026).
std::string year_before(std::string date)
{
    for (const char *y : {"2026", "26"})
        if (const auto at = date.rfind(y); at != std::string::npos)
            return date.replace(at, std::string(y).size(), std::string(y).size() == 4 ? "2025" : "25");
    return date;
}

} // namespace

TEST_F(LinksEffectivity, PartListLinksOnADateWithTheNewestOrAllRevisions)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> opened, newest, all, before_start;
    std::string today;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        const int32_t source = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100002");
        ASSERT_GE(source, 0);
        ui.click_row(list, "ITEM_LIST", source);
        EXPECT_TRUE(ui.act(list, "L_STRUC"));
        ui.settle();
        FrmFrame *links = find("ISL_LNK");
        EXPECT_NE(nullptr, links) << testing::PrintToString(codes());
        if (links != nullptr) {
            opened = children(links);
            // The date as the field shows it.
            if (auto *edit = qobject_cast<QLineEdit *>(ui.widget(links, "ISL_EFFE_PNL", "EFF_DATE")))
                today = edit->text().toStdString();
            ui.press(links, "ISL_EFFE_BTNS", "EFFE_ON");
            ui.settle();
            newest = children(links);
            ui.press(links, "ISL_EFFE_BTNS", "EFFE_ALL_ON");
            ui.settle();
            all = children(links);
            ui.click_and_type(links, "ISL_EFFE_PNL", "EFF_DATE", year_before(today));
            ui.press(links, "ISL_EFFE_BTNS", "EFFE_ALL_ON");
            ui.settle();
            before_start = children(links);
            ui.press(links, "ISL_BTNS", "CLOSE");
            ui.settle();
        }
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;

    ASSERT_FALSE(opened.empty());
    EXPECT_FALSE(today.empty());
    // Today every link is in effect: all revisions list what the frame opened with.
    EXPECT_EQ(opened, all);
    // The newest revision of each child: one row a child, each listed before.
    ASSERT_FALSE(newest.empty());
    std::set<std::string> keys;
    for (const std::string &row : newest) {
        EXPECT_TRUE(keys.insert(row.substr(0, row.find('/'))).second) << row;
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), row)) << row;
    }
    EXPECT_LE(newest.size(), all.size());
    EXPECT_TRUE(before_start.empty()) << year_before(today) << " " << testing::PrintToString(before_start);
}
