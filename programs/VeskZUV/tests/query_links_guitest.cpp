// programs/VeskZUV/tests/query_links_guitest.cpp - queries by links reached
// from the item and document lists of the desktop client: a condition on the
// other member of the item-document link chosen from the attribute list and
// typed, run into the list of found objects; then the objects not linked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/array.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "programs/VeskZUV/client.h"
#include "programs/VeskZUV/tests/client_session.h"
#include "testsupport/kit/kit_driver.h"
#include "testsupport/scratch_db.h"

namespace {

using namespace clienttest;

class QueryLinks : public DemoClientTest {
protected:
    static void SetUpTestSuite()
    {
        build_demo("veskzuvqbl");
        setenv("VPDM_USER_DIR", (dir() + "/").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        unsetenv("VPDM_USER_DIR");
        remove_demo();
    }
};

// The row of the attribute list with that alias and attribute, or -1.
int32_t attribute_row(FrmFrame *query, const char *alias, const char *attr)
{
    for (int32_t r = 0; r < rows_of(query, "QBL_ATTR_LBOX"); ++r)
        if (cell(query, "QBL_ATTR_LBOX", r, "ALIAS") == alias &&
            cell(query, "QBL_ATTR_LBOX", r, "ATTR_NAME") == attr)
            return r;
    return -1;
}

// One condition "alias.attr = value" added through the attribute list (none:
// the query restored from the last one of the same title), then run.
void query(KitDriver &ui, FrmFrame *frame, const char *alias, const char *attr, const char *value, bool not_linked,
           std::vector<std::string> *aliases, int32_t *restored = nullptr)
{
    if (restored)
        *restored = rows_of(frame, "QUERY_LBOX");
    if (aliases)
        for (int32_t r = 0; r < rows_of(frame, "QBL_ATTR_LBOX"); ++r) {
            const std::string a = cell(frame, "QBL_ATTR_LBOX", r, "ALIAS");
            if (std::find(aliases->begin(), aliases->end(), a) == aliases->end())
                aliases->push_back(a);
        }
    if (alias) {
        int32_t row = attribute_row(frame, alias, attr);
        ASSERT_GE(row, 0) << alias << "." << attr;
        ui.click_row(frame, "QBL_ATTR_LBOX", row);
        ui.click_and_type(frame, "QUERY_COND_PNL", "VALUE", value);
        ui.press(frame, "QBL_BTNS", "ADD_COND");
    }
    if (not_linked)
        ui.click(frame, "EXIST_RADIO_PNL", "RBUT_NOT_EXIST");
    ui.press(frame, "QBL_BTNS", "RUN");
    ui.settle();
    ui.press(frame, "QBL_BTNS", "CLOSE");
}

std::vector<std::string> keys(FrmFrame *frame, const char *list, const char *key)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < rows_of(frame, list); ++r)
        out.push_back(cell(frame, list, r, key) + "/" + cell(frame, list, r, "REVISION"));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(QueryLinks, ItemsByTheirDocumentsAndDocumentsNotLinkedToAnItem)
{
    KitDriver ui;
    log_in(ui);
    std::vector<std::string> items, docs, unlinked, aliases;
    std::string title;
    std::vector<std::string> empty_columns{"not looked at"};
    int32_t restored = -1;
    when_main_menu(ui, [&](FrmFrame *main) {
        // Items: those linked to document DOC-200003.
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        EXPECT_TRUE(ui.act(list, "QBL"));
        ui.settle();
        FrmFrame *found = find("ITEM_QBL_FRM");
        ASSERT_NE(nullptr, found);
        ui.answer_modal([&](FrmFrame *q) {
            title = panel_value(q, "QUERY_TIT_PNL", "QUERY_TIT");
            empty_columns = empty_shown_columns(q, "QBL_ATTR_LBOX");
            query(ui, q, "M2", "DOC_KEY", "DOC-200003", false, &aliases);
        });
        ui.press(found, "ITEM_QBL_LIST_BTNS", "BY_DOCS");
        ui.settle();
        items = keys(found, "ITEM_QBL_LIST", "ITEM_KEY");
        ui.press(found, "ITEM_QBL_LIST_BTNS", "CLOSE");
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();

        // Documents: those of item PN-100001, then those not linked to it.
        list = open_list(ui, main, "DOC");
        ASSERT_NE(nullptr, list);
        EXPECT_TRUE(ui.act(list, "QBL"));
        ui.settle();
        found = find("DOC_QBL_FRM");
        ASSERT_NE(nullptr, found);
        ui.answer_modal([&](FrmFrame *q) { query(ui, q, "M1", "ITEM_KEY", "PN-100001", false, nullptr); });
        ui.press(found, "DOC_QBL_LIST_BTNS", "BY_ITEMS");
        ui.settle();
        docs = keys(found, "DOC_QBL_LIST", "DOC_KEY");
        // Opened again: the last query of this title, run for the documents not linked.
        ui.answer_modal([&](FrmFrame *q) { query(ui, q, nullptr, nullptr, nullptr, true, nullptr, &restored); });
        ui.press(found, "DOC_QBL_LIST_BTNS", "BY_ITEMS");
        ui.settle();
        unlinked = keys(found, "DOC_QBL_LIST", "DOC_KEY");
        ui.press(found, "DOC_QBL_LIST_BTNS", "CLOSE");
        ui.press(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    for (const std::string &c : codes())
        EXPECT_TRUE(c[0] != 'E' && c[0] != 'S') << c;

    EXPECT_EQ("Items by their documents", title);
    // Every column of the attribute list shows values: alias and class name each row's member.
    EXPECT_EQ(std::vector<std::string>{}, empty_columns);
    // The attribute list holds the link and both members, under their aliases.
    for (const char *a : {"LNK", "M1", "M2"})
        EXPECT_NE(aliases.end(), std::find(aliases.begin(), aliases.end(), a)) << a;
    EXPECT_EQ((std::vector<std::string>{"PN-100002/A"}), items);
    EXPECT_EQ((std::vector<std::string>{"DOC-200001/A", "DOC-200002/A"}), docs);
    EXPECT_EQ(1, restored);
    EXPECT_GT(unlinked.size(), 2u);
    for (const char *d : {"DOC-200001/A", "DOC-200002/A"})
        EXPECT_EQ(unlinked.end(), std::find(unlinked.begin(), unlinked.end(), d)) << d;
    EXPECT_NE(unlinked.end(), std::find(unlinked.begin(), unlinked.end(), "DOC-200003/A"));
    EXPECT_TRUE(std::filesystem::exists(dir() + "/qblquery.sav"));
}
