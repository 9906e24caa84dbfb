// programs/VeskZUV/tests/links_effectivity_guitest.cpp - the part-list links
// of an item listed by date effectivity from the item list of the desktop
// client: on today's date the links of the demo structure, on a date before
// they start none; the newest revision of each child, or all revisions. And
// by serial effectivity: the links in effect for a unit of an end item typed
// into the link frame, where typed quotes and SQL are only values.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "platform/esql/esql.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

namespace {

using namespace clienttest;

// Serial ranges of the drive module's links for end item PN-100001 (the
// conveyor): PN-100007 in units 1 to 10, PN-100008 in units 11 to 99;
// PN-100009's link has none, so it is in every unit.
const char *const kRanges[] = {
    "INSERT INTO SRL_EFFCT_DEF (ZZ_ID, DB_ZZ_ID, PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, "
    "END_ITEM, SERIAL_FROM, SERIAL_THRU) VALUES (990001, 1, 'PN-100002', 'A', 'PN-100007', '10', 'PN-100001', "
    "'1', '10')",
    "INSERT INTO SRL_EFFCT_DEF (ZZ_ID, DB_ZZ_ID, PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, "
    "END_ITEM, SERIAL_FROM, SERIAL_THRU) VALUES (990002, 1, 'PN-100002', 'A', 'PN-100008', '20', 'PN-100001', "
    "'11', '99')",
};

class LinksEffectivity : public DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskzuveff");
        if (!setup_failure().empty())
            return;
        bool done = trans_connect("demo") == RC_OK;
        if (done) {
            FSQL_SetTransState(TRANS_CHANGES);
            for (const char *row : kRanges)
                done = done && esql_execute_immediate(row) == 0;
            done = done && trans_commit() == RC_OK;
            (void)trans_disconnect();
        }
        if (!done)
            setup_failure() = std::string("the serial ranges of PN-100002: ") + esql_ca()->sqlerrm;
    }
    static void TearDownTestSuite() { remove_demo(); }
};

// The children keys listed ("PN-100007" ...), each once.
std::set<std::string> keys_of(const std::vector<std::string> &rows)
{
    std::set<std::string> out;
    for (const std::string &r : rows)
        out.insert(r.substr(0, r.find('/')));
    return out;
}

std::vector<std::string> children(FrmFrame *frame)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < rows_of(frame, "ISL_LIST"); ++r)
        out.push_back(cell(frame, "ISL_LIST", r, "ITEM_KEY") + "/" + cell(frame, "ISL_LIST", r, "REVISION"));
    std::sort(out.begin(), out.end());
    return out;
}

// The part-list links of PN-100002, opened from the item list with a click
// and the list's action; null when the row or the frame is missing.
FrmFrame *open_part_list(KitDriver &ui, FrmFrame *list)
{
    const int32_t source = row_with(list, "ITEM_LIST", "ITEM_KEY", "PN-100002");
    if (source < 0)
        return nullptr;
    ui.click_row(list, "ITEM_LIST", source);
    EXPECT_TRUE(ui.act(list, "L_STRUC"));
    ui.settle();
    return find("ISL_LNK");
}

// The shown date put in 2025, before the demo's links start (February
// 2026): the field shows this year in four digits or two.
std::string in_2025(std::string date)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string year = std::to_string(local.tm_year + 1900);
    for (const std::string &y : {year, year.substr(2)})
        if (const auto at = date.rfind(y); at != std::string::npos)
            return date.replace(at, y.size(), y.size() == 4 ? "2025" : "25");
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
        FrmFrame *links = open_part_list(ui, list);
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
            ui.click_and_type(links, "ISL_EFFE_PNL", "EFF_DATE", in_2025(today));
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
    EXPECT_TRUE(before_start.empty()) << in_2025(today) << " " << testing::PrintToString(before_start);
}

TEST_F(LinksEffectivity, PartListLinksOfAUnitTypedOnTheLinkFrame)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> opened, unit5_all, unit5_newest, unit20, typed_end, typed_serial;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        FrmFrame *links = open_part_list(ui, list);
        EXPECT_NE(nullptr, links) << testing::PrintToString(codes());
        if (links != nullptr) {
            opened = children(links);
            auto unit = [&](const std::string &end_item, const std::string &serial, const char *button) {
                ui.click_and_type(links, "ISL_SER_PNL", "END_ITEM", end_item);
                ui.click_and_type(links, "ISL_SER_PNL", "SERIAL", serial);
                ui.press(links, "ISL_SER_BTNS", button);
                ui.settle();
                return children(links);
            };
            unit5_all = unit("PN-100001", "5", "EFFE_ALL_UNIT");
            unit5_newest = unit("PN-100001", "5", "EFFE_UNIT");
            unit20 = unit("PN-100001", "0020", "EFFE_ALL_UNIT");
            typed_end = unit("PN-100001' OR '1'='1", "5", "EFFE_ALL_UNIT");
            typed_serial = unit("PN-100001", "5'); DELETE FROM ITEM_PS_DEF; --", "EFFE_ALL_UNIT");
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

    using Keys = std::set<std::string>;
    EXPECT_EQ(keys_of(opened), (Keys{"PN-100007", "PN-100008", "PN-100009"}));
    // Unit 5: the link in units 1..10 and the one without ranges, every revision.
    EXPECT_EQ(keys_of(unit5_all), (Keys{"PN-100007", "PN-100009"}));
    for (const std::string &row : unit5_all)
        EXPECT_NE(opened.end(), std::find(opened.begin(), opened.end(), row)) << row;
    // The newest revision of each only.
    EXPECT_EQ(keys_of(unit5_newest), (Keys{"PN-100007", "PN-100009"}));
    EXPECT_EQ(unit5_newest.size(), 2u) << testing::PrintToString(unit5_newest);
    // 0020 is unit 20: in 11..99 as a number.
    EXPECT_EQ(keys_of(unit20), (Keys{"PN-100008", "PN-100009"}));
    // Quotes and SQL typed in are values: no end item of that name, so only
    // the link without ranges; a serial of that text is compared as a text
    // (between "11" and "99", after "10"), and nothing was deleted.
    EXPECT_EQ(keys_of(typed_end), (Keys{"PN-100009"}));
    EXPECT_EQ(keys_of(typed_serial), (Keys{"PN-100008", "PN-100009"}));
    ASSERT_EQ(trans_connect("demo"), RC_OK);
    int32_t links_left = -1;
    EXPECT_EQ(count_records("ITEM_PS_DEF", &links_left, 0), RC_OK);
    EXPECT_GT(links_left, 0);
    EXPECT_EQ(trans_commit(), RC_OK);
    (void)trans_disconnect();
}
