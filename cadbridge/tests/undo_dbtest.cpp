// undo_dbtest.cpp - undo of a check-out through cadhost over a vdserver
// release area: by document key with its local files (not those that
// another document still holds, nor any in the release area), the two-step
// undo that only lists, by item key with the documents of one CAD system; the
// undo mode and the five link settings read the same afterwards, after a
// failed undo and a refused call too; a key or revision holding the
// query's wildcards undoes nothing and is refused as a key that names no
// object is.
#include <gtest/gtest.h>

#include <filesystem>

#include "cadbridge/tests/vault_fixture.h"

namespace {

using cadtest::CadVaultTest;
using cadtest::has_line;
using cadtest::Lines;
using cadtest::Row;
namespace fs = std::filesystem;

// The session's undo mode and link settings as the host reads them.
const std::vector<std::string> kSettings = {"@setup UNDO_MODE *",    "@setup RELATED_DOCS ITEM",
                                            "@setup CHILD_LINKS DOC", "@setup LOGICAL_LINK DOC",
                                            "@setup PARENT_LINKS DOC", "@setup RELATED_ITEM DOC"};

class CadUndo : public CadVaultTest {
protected:
    // The script with the settings printed after each of its calls.
    static std::vector<std::string> watched(const std::vector<std::string> &calls)
    {
        std::vector<std::string> out = kSettings;
        for (const std::string &c : calls) {
            out.push_back(c);
            out.insert(out.end(), kSettings.begin(), kSettings.end());
        }
        return out;
    }
    // The lines of the calls: every setting printed reads as the site has
    // it ("1"), before and after each call.
    static Lines calls_only(const Lines &out)
    {
        Lines rest;
        for (const std::string &l : out)
            if (l.rfind("@setup ", 0) == 0)
                EXPECT_EQ(l.substr(l.find(" -> ")), " -> 1 \"1\"") << l;
            else
                rest.push_back(l);
        return rest;
    }
    std::string text(const Lines &out) { return testing::PrintToString(out); }
};

TEST_F(CadUndo, ByDocumentKeyRemovesTheRevisionAndItsFiles)
{
    const Lines checked = session({"CAD_CheckOut TC R A 1"});
    ASSERT_FALSE(checked.empty());
    ASSERT_EQ(checked.back(), "CAD_CheckOut -> 1") << text(checked);
    std::vector<std::string> files;
    for (const auto &e : fs::directory_iterator(w1_))
        files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 2u);

    std::vector<std::string> script = watched({"CAD_UndoPre DOC R B - 2", "CAD_UndoCheckOut_ByDocKey R B 7",
                                 "CAD_UndoCheckOut_ByDocKey R B 1", "CAD_UndoCheckOut_ByDocKey R B 1",
                                 "CAD_UndoPre DOCUMENTCLASS R B NULL 2"});
    script.insert(script.begin(), "@show CLASS,KEY,VER");
    const Lines out = calls_only(session(script));
    // The lists name the revision (and nothing kept back); it stays checked out.
    ASSERT_GE(out.size(), 5u) << text(out);
    EXPECT_EQ(out[0], "CAD_UndoPre -> 1 rows 1 [DOC|R|B] rows 0") << text(out);
    EXPECT_TRUE(has_line(out, "CAD_UndoCheckOut_ByDocKey -> 3")) << text(out);
    const auto done = std::find(out.begin(), out.end(), "CAD_UndoCheckOut_ByDocKey -> 1");
    ASSERT_NE(done, out.end()) << text(out);
    // A second undo finds nothing to undo and fails; the long class is refused.
    EXPECT_NE(std::find(done + 1, out.end(), "CAD_UndoCheckOut_ByDocKey -> 3"), out.end()) << text(out);
    EXPECT_EQ(out.back(), "CAD_UndoPre -> 3 rows 0 rows 0") << text(out);
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'R'"), std::vector<std::string>{"A|7"});
    for (const std::string &f : files)
        EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(CadUndo, ByItemKeyUndoesTheDocumentsOfOneCadSystemThenTheItem)
{
    ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
    exec(objtest::insert_of("ZZ_UDCDTYPE", {{"ZZ_COUNTER", "0"}, {"TYPE_NAME", "APP_FORMAT_TYPE"}, {"VALUE_ID", "9"},
                                            {"ORDER_NO", "9"}, {"TYPE_CODE", "XXP"}, {"SHORT_DESCR", "XX_PART"}}));
    commit_all();
    (void)trans_disconnect();
    // Item I and its documents D1 (a part of "TC") and D2 (of another CAD
    // system) checked out: revision B in work after the released A.
    auto in_work = [](const char *cls, const char *key_attr, const char *key, const char *format) {
        Row r{{key_attr, key}, {"REVISION", "B"}, {"PREV_REVISION", "A"}, {"STATUS", "0"},
              {"DATE_EFF_FROM", "20200102"}, {"DATE_EFF_THRU", "2147483647"}};
        if (*format != '\0')
            r["APP_FORMAT_TYPE"] = format;
        return std::pair{cls, r};
    };
    auto before = [](const char *cls, const char *key_attr, const char *key) {
        return std::pair{cls, Row{{key_attr, key}, {"REVISION", "A"}, {"STATUS", "8"}, {"DATE_EFF_FROM", "20200102"},
                                  {"DATE_EFF_THRU", "2147483647"}}};
    };
    auto link = [](const char *doc) {
        return std::pair{"ITEM_DOC", Row{{"ITEM_KEY", "I"}, {"ITEM_REVISION", "B"}, {"DOC_KEY", doc},
                                         {"DOC_REVISION", "B"}}};
    };
    seed_rows({before("ITEM", "ITEM_KEY", "I"), in_work("ITEM", "ITEM_KEY", "I", ""), before("DOC", "DOC_KEY", "D1"),
               in_work("DOC", "DOC_KEY", "D1", "1"), before("DOC", "DOC_KEY", "D2"), in_work("DOC", "DOC_KEY", "D2", "9"),
               link("D1"), link("D2")});
    const Lines out = calls_only(session(watched({"CAD_UndoCheckOut_ByItemKey TC I B 1"})));
    EXPECT_EQ(out, Lines{"CAD_UndoCheckOut_ByItemKey -> 1"});
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, STATUS FROM DOC WHERE DOC_KEY IN ('D1', 'D2') ORDER BY DOC_KEY, REVISION"),
              (std::vector<std::string>{"D1|A|7", "D2|A|8", "D2|B|0"}));
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM ITEM WHERE ITEM_KEY = 'I'"), std::vector<std::string>{"A|7"});
}

// Only files that the undone revision alone held go: a dataset file that
// another document still holds stays, and a dataset in the release area
// (no folder on this node) neither refuses the undo nor loses its file. A
// dataset name that would lead out of its folder refuses the undo.
TEST_F(CadUndo, ByDocumentKeyKeepsFilesOthersHold)
{
    auto doc = [](const char *key, const char *revision, const char *status) {
        Row r{{"DOC_KEY", key}, {"REVISION", revision}, {"STATUS", status}, {"DOC_TYPE", "0"},
              {"APP_FORMAT_TYPE", "1"}, {"DATE_EFF_FROM", "20200102"}, {"DATE_EFF_THRU", "2147483647"}};
        if (revision[0] == 'B')
            r["PREV_REVISION"] = "A";
        return std::pair{"DOC", r};
    };
    auto holds = [](const char *key, const char *revision, const char *dset) {
        return std::pair{"DOC_DATASET",
                         Row{{"DOC_KEY", key}, {"REVISION", revision}, {"DSET_KEY", dset}, {"DSET_REVISION", "001"}}};
    };
    seed_rows({doc("X", "A", "8"), doc("X", "B", "0"), doc("Y", "A", "0"), doc("Z", "A", "8"), doc("Z", "B", "0"),
               dset("DW", "dw.tcp", "1", "W1"), dset("DN", "xn.tcp", "1", "W1"), holds("X", "B", "DW"),
               holds("Y", "A", "DW"), holds("X", "B", "DN"), holds("Z", "B", "DR1"), doc("V", "A", "8"),
               doc("V", "B", "0"), dset("DE", "../outside.tcp", "1", "W1"), holds("V", "B", "DE")});
    cadtest::write_text(w1_ + "/dw.tcp", "shared");
    cadtest::write_text(w1_ + "/xn.tcp", "own");
    cadtest::write_text(work_ + "/outside.tcp", "outside");
    const Lines out = calls_only(session(watched({"CAD_UndoCheckOut_ByDocKey X B 1", "CAD_UndoCheckOut_ByDocKey Z B 1",
                                                  "CAD_UndoCheckOut_ByDocKey V B 0"})));
    EXPECT_EQ(out, (Lines{"CAD_UndoCheckOut_ByDocKey -> 1", "CAD_UndoCheckOut_ByDocKey -> 1",
                          "error-display 80 240: \"Error ! The name of dataset (DE) is no plain file name.\" \"The "
                          "operation is not allowed.\" \"\"",
                          "CAD_UndoCheckOut_ByDocKey -> 3"}));
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION FROM DOC WHERE DOC_KEY IN ('V', 'X', 'Z') ORDER BY DOC_KEY, REVISION"),
              (std::vector<std::string>{"V|A", "V|B", "X|A", "Z|A"}));
    EXPECT_EQ(cadtest::read_text(work_ + "/outside.tcp"), "outside");
    EXPECT_EQ(cadtest::read_text(w1_ + "/dw.tcp"), "shared");
    EXPECT_FALSE(fs::exists(w1_ + "/xn.tcp"));
    EXPECT_EQ(cadtest::read_text(rel_ + "r.tcp.1"), "released part");
}

// A pattern names no revision in work: every by-key undo refuses it with
// the vault's result for a key that selects nothing, shown where that one
// is shown, and the revision in work and its files stay.
TEST_F(CadUndo, PatternsUndoNothing)
{
    const Lines checked = session({"CAD_CheckOut TC R A 1"});
    ASSERT_FALSE(checked.empty());
    ASSERT_EQ(checked.back(), "CAD_CheckOut -> 1") << text(checked);
    seed_rows({{"ITEM", Row{{"ITEM_KEY", "I"}, {"REVISION", "B"}, {"STATUS", "0"}, {"DATE_EFF_FROM", "20200102"},
                            {"DATE_EFF_THRU", "2147483647"}}}});
    auto shown = [](const char *call) {
        return std::string("error-display 80 240: \"S-0208-COMM-INVPARAM  VPDM API USER\" \"Invalid parameter in ") +
            call + ".\" \"\"";
    };
    const Lines out = calls_only(session(watched(
        {"CAD_UndoCheckOut_ByDocKey \"?\" B 0", "CAD_UndoCheckOut_ByDocKey R \"*\" 1",
         "CAD_UndoCheckOut_ByItemKey TC \"*\" B 0", "CAD_UndoCheckOut_ByItemKey TC I \"?\" 1",
         "CAD_UndoCheckOut_ByItemKey TC \"?\" B 4"})));
    EXPECT_EQ(out, (Lines{shown("CAD_UndoCheckOut_ByDocKey"), "CAD_UndoCheckOut_ByDocKey -> 3",
                          shown("CAD_UndoCheckOut_ByDocKey"), "CAD_UndoCheckOut_ByDocKey -> 3",
                          "CAD_UndoCheckOut_ByItemKey -> 3", shown("CAD_UndoCheckOut_ByItemKey"),
                          "CAD_UndoCheckOut_ByItemKey -> 3", "CAD_UndoCheckOut_ByItemKey -> 5"}));
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'R' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8", "B|0"}));
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM ITEM WHERE ITEM_KEY = 'I'"), std::vector<std::string>{"B|0"});
    EXPECT_EQ(std::distance(fs::directory_iterator(w1_), fs::directory_iterator()), 2);
}

} // namespace
