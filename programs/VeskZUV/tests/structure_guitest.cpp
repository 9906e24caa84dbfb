// programs/VeskZUV/tests/structure_guitest.cpp - the structure screens of the
// desktop client over the demo database: an item's part list opened from the
// item list shows its links with their designator marks; a link's
// designators load into their frame, a range added there shows its rows, and
// Save stores them and closes; the part
// list closes with no row selected; each list of the Structure menu (tree
// types, storage tree, locations, life cycles, as-built nodes) opens with its
// open events run and closes; a document's datasets in their link frame run
// the move back from the pre-release area; no error is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/VeskZUV/tests/client_session.h"
#include "core/result.h"

namespace {

using namespace clienttest;

class StructureMenu : public DemoClientTest {
protected:
    static void SetUpTestSuite() { build_demo("veskstruct"); }
    static void TearDownTestSuite() { remove_demo(); }
};

} // namespace
TEST_F(StructureMenu, APartListAndEveryListOfTheMenuOpenAndClose)
{
    KitDriver ui;
    log_in(ui);
    int32_t links = -1, loaded = -1, added = -1, stored = -1;
    std::string mark, designator, keys;
    when_main_menu(ui, [&](FrmFrame *main) {
        // An item's part list, with the links that carry designators marked.
        FrmFrame *list = open_list(ui, main, "ITEM");
        ASSERT_NE(nullptr, list);
        int32_t item = -1;
        for (int32_t r = 0; r < rows_of(list, "ITEM_LIST") && item < 0; ++r)
            if (cell(list, "ITEM_LIST", r, "ITEM_KEY") == "PN-100020" && cell(list, "ITEM_LIST", r, "REVISION") == "A")
                item = r;
        ASSERT_GE(item, 0);
        select_only(ui, list, "ITEM_LIST", item);
        ui.answer_modal([&](FrmFrame *parts) {
            links = rows_of(parts, "PART_LIST_LBOX");
            int32_t link = -1;
            for (int32_t r = 0; r < links; ++r)
                if (cell(parts, "PART_LIST_LBOX", r, "CHILD_ITEM") == "PN-100089") {
                    mark = cell(parts, "PART_LIST_LBOX", r, "RD_MARK");
                    link = r;
                }
            ui.settle();
            // The link's designators load into their frame, which Save stores and closes.
            if (link >= 0) {
                select_only(ui, parts, "PART_LIST_LBOX", link);
                ui.answer_modal([&](FrmFrame *rd) {
                    loaded = rows_of(rd, "RD_LBOX");
                    designator = cell(rd, "RD_LBOX", 0, "DESIGNATION_KEY");
                    // A range without load adds its rows to the list.
                    ui.answer_modal([&](FrmFrame *range) {
                        ui.type(range, "RD_RANGE_PNL", "DESGN_KEY", "R");
                        ui.type(range, "RD_RANGE_PNL", "RD_FROM", "1");
                        ui.type(range, "RD_RANGE_PNL", "RD_THRU", "2");
                        ui.type(range, "RD_RANGE_PNL", "DESIGNATION_LOAD", "0");
                        ui.press(range, "RD_RANGE_BTNS", "OK");
                    });
                    ui.press(rd, "RD_BTNS", "ADD_RANGE");
                    ui.settle();
                    added = rows_of(rd, "RD_LBOX");
                    for (int32_t r = 0; r < added; ++r)
                        keys += cell(rd, "RD_LBOX", r, "DESIGNATION_KEY") + " ";
                    ui.press(rd, "RD_BTNS", "SAVE");
                });
                ui.press(parts, "PART_LIST_BTNS", "DESIGNATORS");
                ui.settle();
                // Saved: they load again.
                select_only(ui, parts, "PART_LIST_LBOX", link);
                ui.answer_modal([&](FrmFrame *rd) {
                    stored = rows_of(rd, "RD_LBOX");
                    ui.press(rd, "RD_BTNS", "CLOSE");
                });
                ui.press(parts, "PART_LIST_BTNS", "DESIGNATORS");
                ui.settle();
            }
            ui.press(parts, "PART_LIST_BTNS", "CLOSE");
        });
        EXPECT_TRUE(ui.act(list, "PART_LIST"));
        ui.settle();
        ui.press(list, "ITEM_LIST_BTNS", "CLOSE");
        ui.settle();
        // Every list of the Structure menu.
        for (const char *entry : {"Tree types", "Storage tree", "Locations", "Life cycles", "As-built nodes"}) {
            EXPECT_TRUE(ui.menu(main, {"Structure", entry})) << entry;
            ui.settle();
        }
        for (const char *id :
             {"TREE_TYPE_LIST_FRM", "STORTREE_FRM", "LOCATION_LIST_FRM", "LF_CYC_LIST_FRM", "AS_BUILT_LIST_FRM"}) {
            FrmFrame *f = find(id);
            EXPECT_NE(nullptr, f) << id;
            // The as-built nodes: keys, serial and lot numbers and dates side by side.
            if (f && std::string(id) == "AS_BUILT_LIST_FRM") {
                EXPECT_EQ("", column_beyond_view(f, "Inspector"));
            }
            if (f)
                ui.close(f);
            ui.settle();
        }
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(6, links);
    EXPECT_EQ("Yes", mark);
    EXPECT_EQ(1, loaded);
    EXPECT_EQ("X1", designator);
    EXPECT_EQ(3, added);
    EXPECT_EQ("X1 R1 R2 ", keys);
    EXPECT_EQ(3, stored);
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}

// The datasets of a document, in its link frame, with the button that brings
// the chosen ones back from the pre-release area: the document is found as the
// link's source; a released dataset stays where it is, without an error.
TEST_F(StructureMenu, TheDatasetsOfADocumentComeBackFromPreReleaseFromTheirLinkFrame)
{
    KitDriver ui;
    log_in(ui);
    int32_t dsets = -1;
    std::string key;
    when_main_menu(ui, [&](FrmFrame *main) {
        FrmFrame *list = open_list(ui, main, "DOC");
        ASSERT_NE(nullptr, list);
        int32_t doc = -1;
        for (int32_t r = 0; r < rows_of(list, "DOC_LIST") && doc < 0; ++r)
            if (cell(list, "DOC_LIST", r, "DOC_KEY") == "DOC-200001" && cell(list, "DOC_LIST", r, "REVISION") == "A")
                doc = r;
        ASSERT_GE(doc, 0);
        select_only(ui, list, "DOC_LIST", doc);
        EXPECT_TRUE(ui.act(list, "L_DSETS"));
        ui.settle();
        FrmFrame *links = find("DDL_LNK");
        ASSERT_NE(nullptr, links);
        for (int i = 0; i < 20 && rows_of(links, "DDL_LIST") <= 0; ++i)
            ui.settle();
        dsets = rows_of(links, "DDL_LIST");
        key = cell(links, "DDL_LIST", 0, "DSET_KEY") + "|" + cell(links, "DDL_LIST", 0, "REVISION");
        if (dsets > 0) {
            select_only(ui, links, "DDL_LIST", 0);
            ui.press(links, "DDL_BTNS", "FROM_PRE");
            ui.settle();
        }
        ui.close(links);
        ui.settle();
        ui.press(list, "DOC_LIST_BTNS", "CLOSE");
        ui.settle();
        EXPECT_TRUE(ui.menu(main, {"File", "Exit"}));
    });
    EXPECT_EQ(0, run_client());
    EXPECT_EQ(0u, ui.pending_answers());
    EXPECT_EQ(1, dsets);
    EXPECT_EQ("DS-300001|001", key);
    for (const std::string &c : codes())
        EXPECT_NE('E', c[0]) << c;
}
