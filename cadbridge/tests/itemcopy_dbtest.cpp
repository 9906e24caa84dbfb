// itemcopy_dbtest.cpp - the copy of an item with its documents, datasets and
// files through cadhost: the new item and its structure links, documents and
// datasets named after the new key in the user's work area, the drawing's
// child link re-pointed to the new model, a released model fetched from the
// vault (vdserver) past a work-area file of the same name, which is back
// under its name afterwards, and a file missing in the second of three
// documents (or after a vault fetch), which leaves no new row at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

using cadtest::read_text;
using cadtest::write_text;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// Works with real files in two directories: area_, the user's work area on the script's own node,
// and rel_, the release area below the vault server's root. Tests seed documents, write the
// matching files, run the copy and then compare both the rows and the files on disk.
class CadItemCopy : public cadtest::CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The server has to be running before the rows are seeded, because its actual port is read
        // back and stored as the PORT preference further down.
        server_ = std::make_unique<RunningVdServer>(0, "", "Torv");
        // A failed assertion leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(server_->ready());
        area_ = work_ + "/w1";
        rel_ = server_->root() + "/rel";
        fs::create_directories(area_);
        fs::create_directories(rel_);
        // The preference rows differ in name and value only; project and user are "*" in each.
        auto config = [](const char *name, const std::string &value) {
            return std::pair{"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "},
                                                {"PREF_NAME", name}, {"PREF_VALUE", value}}};
        };
        // The two areas lie on different nodes: W1 on HOSTA, the node the scripts set in their
        // environment, and REL on the loopback address where the vault server listens. REL's path
        // ends in a slash and W1's does not, so paths of both forms are joined with file names.
        // The end date 2147483647 is the largest signed 32-bit number, and the queries show it as
        // FOREVER.
        seed_rows({{"NETNODE", Row{{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}},
                   {"NETNODE", Row{{"NETNODE_KEY", "127.0.0.1"}, {"NETNODE_NAME", "vault server"}}},
                   {"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", area_},
                                {"IS_REL_AREA", "0"}}},
                   {"AREA", Row{{"AREA_KEY", "REL"}, {"NETNODE_KEY", "127.0.0.1"}, {"AREA_NAME", rel_ + "/"},
                                {"IS_REL_AREA", "1"}}},
                   config("WORKING_AREA", "W1"), config("RELEASE_AREA", "REL"),
                   config("PORT", std::to_string(server_->port())), config("PROTOCOL", "0"),
                   {"ITEM", Row{{"ITEM_KEY", "SRC"}, {"REVISION", "B"}, {"ITEM_NAME", "Bracket"}, {"STATUS", "7"},
                                {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
                   {"ITEM", Row{{"ITEM_KEY", "C1"}, {"REVISION", "A"}, {"ITEM_NAME", "Bolt"}, {"STATUS", "7"},
                                {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}},
                   {"ITEM_PS_DEF", Row{{"PARENT_ITEM", "SRC"}, {"PARENT_REVISION", "B"}, {"CHILD_ITEM", "C1"},
                                       {"FIND_NO", "10"}, {"QUANTITY", "2"}, {"AS_REQUIRED", "0"},
                                       {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}}});
    }
    void TearDown() override
    {
        // The server goes first, in reverse order of SetUp. If SetUp ended early the pointer is
        // empty, and reset() then does nothing.
        server_.reset();
        CadDbTest::TearDown();
    }
    // A document of SRC/B with one dataset of its own in an area.
    void document(const char *key, const char *type, const char *status, const char *file, const char *area)
    {
        // The dataset key follows from the document's: "M" gets "SM" and "A1" gets "SA1". The
        // expected rows of the tests rely on this.
        const std::string dset = std::string("S") + key;
        // EO_ID and ORIG_AREA_KEY are filled so that a test can see the copies come out with both
        // empty. The dataset's revision is 1, which also ends the file's name in the vault:
        // bracket.tcp is stored there as bracket.tcp.1.
        seed_rows({{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", std::string("doc ") + key},
                               {"STATUS", status}, {"APP_FORMAT_TYPE", type}, {"EO_ID", "EO7"},
                               {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"},
                               {"CREATE_DATE", "20000101"}, {"UPDATE_DATE", "20000101"}}},
                   {"ITEM_DOC", Row{{"ITEM_KEY", "SRC"}, {"ITEM_REVISION", "B"}, {"DOC_KEY", key},
                                    {"DOC_REVISION", "A"}}},
                   {"DATASET", Row{{"DSET_KEY", dset}, {"REVISION", "1"}, {"DSET_NAME", file}, {"FORMAT", "1"},
                                   {"AREA_KEY", area}, {"ORIG_AREA_KEY", "W9"},
                                   {"CREATE_DATE", "20000101"}, {"UPDATE_DATE", "20000101"}}},
                   {"DOC_DATASET", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DSET_KEY", dset},
                                       {"DSET_REVISION", "1"}}}});
    }
    // Puts the environment and the copy call in front of the given commands and runs them in one
    // session, so the copy's result is the first line when nothing is displayed before it.
    Lines copy(const Lines &more)
    {
        // Key and revision are passed with trailing blanks; the results show them as "SRC" and
        // "B", so the blanks are dropped. The two dashes are the outputs for the new item's key
        // and revision.
        Lines script{"@env VPDM_NETNODE HOSTA", "CAD_CopyItemDocDataset \"SRC  \" \"B \" - -"};
        script.insert(script.end(), more.begin(), more.end());
        return connected(script);
    }
    // Commands that list items, item structure, documents, datasets and document links, in that
    // order. A @show line prints nothing itself, so these ten commands add five result lines. Each
    // query is sorted by a key column, which keeps the expected rows in a fixed order.
    static Lines stored()
    {
        return {"@show ITEM_KEY,REVISION,ITEM_NAME,STATUS,DATE_EFF_THRU,STRING2,STRING3",
                "CAD_ExecuteQueryByData ITEM_KEY,REVISION,ITEM_NAME,STATUS,DATE_EFF_THRU,STRING2,STRING3 item NULL "
                "\"\" ITEM_KEY NULL -",
                "@show PARENT_ITEM,PARENT_REVISION,CHILD_ITEM,QUANTITY",
                "CAD_ExecuteQueryByData PARENT_ITEM,PARENT_REVISION,CHILD_ITEM,QUANTITY item_ps_def NULL \"\" "
                "PARENT_ITEM NULL -",
                "@show DOC_KEY,REVISION,DOC_NAME,STATUS,EO_ID",
                "CAD_ExecuteQueryByData DOC_KEY,REVISION,DOC_NAME,STATUS,EO_ID doc NULL \"\" DOC_KEY NULL -",
                "@show DSET_KEY,DSET_NAME,AREA_KEY,ORIG_AREA_KEY",
                "CAD_ExecuteQueryByData DSET_KEY,DSET_NAME,AREA_KEY,ORIG_AREA_KEY dataset NULL \"\" DSET_KEY NULL -",
                "@show DOC_KEY,DOC_KEY1",
                "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY NULL -"};
    }
    // Held by pointer so that it is started only once the base fixture is ready and can be stopped
    // before the base is torn down.
    std::unique_ptr<RunningVdServer> server_;
    std::string area_, rel_;
};

TEST_F(CadItemCopy, ModelAndDrawingAreCopiedWithFilesAndRepointedLinks)
{
    // The model is released and lies in the vault; the drawing is in work and lies in the work
    // area. One copy therefore has to get its files in both ways.
    document("M", "1", "7", "bracket.tcp", "REL");
    document("D", "3", "0", "bracket.tcd", "W1");
    seed_rows({{"DOC_PS", Row{{"DOC_KEY", "D"}, {"REVISION", "A"}, {"DOC_KEY1", "M"}, {"REVISION1", "A"}}}});
    write_text(rel_ + "/bracket.tcp.1", "model from the vault");
    // The same name as the vault's file but other content, so the text found later tells which of
    // the two was copied and whether this one survived.
    write_text(area_ + "/bracket.tcp", "own model");
    write_text(area_ + "/bracket.tcd", "drawing");
    const Lines out = copy(stored());
    // DOC-000000 is the copy of D and DOC-000001 the copy of M. The child item C1 is not copied:
    // the new item links the same C1 with quantity 2. STRING2 and STRING3 of the new item name its
    // source, SRC and B. Both new datasets lie in W1, also the one whose source is in REL, and the
    // source's own rows are as before.
    EXPECT_EQ(out, (Lines{"CAD_CopyItemDocDataset -> 1 \"SRC\" \"B\" \"PN-000000\" \"A\"",
                          "CAD_ExecuteQueryByData -> 1 rows 3 [C1|A|Bolt|Released revision|FOREVER||] "
                          "[PN-000000|A|PN-000000|In work|FOREVER|SRC|B] [SRC|B|Bracket|Released revision|FOREVER||]",
                          "CAD_ExecuteQueryByData -> 1 rows 2 [PN-000000|A|C1|2] [SRC|B|C1|2]",
                          // New objects of no order, named by the new key.
                          "CAD_ExecuteQueryByData -> 1 rows 4 [D|A|doc D|In work|EO7] [DOC-000000|A|PN-000000|In work|] "
                          "[DOC-000001|A|PN-000000|In work|] [M|A|doc M|Released revision|EO7]",
                          "CAD_ExecuteQueryByData -> 1 rows 4 [DS-000000|PN-000000.tcd|W1|] "
                          "[DS-000001|PN-000000.tcp|W1|] [SD|bracket.tcd|W1|W9] [SM|bracket.tcp|REL|W9]",
                          // The new drawing's child is the new model.
                          "CAD_ExecuteQueryByData -> 1 rows 2 [D|M] [DOC-000000|DOC-000001]"}));
    EXPECT_EQ(read_text(area_ + "/bracket.tcp"), "own model");
    EXPECT_EQ(read_text(area_ + "/PN-000000.tcp"), "model from the vault");
    EXPECT_EQ(read_text(area_ + "/PN-000000.tcd"), "drawing");
    std::size_t files = 0;
    // Only the number of entries matters: the two files written above and the two new ones. The
    // attribute keeps the unused loop variable from raising a warning.
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(area_))
        ++files;
    EXPECT_EQ(files, 4u); // no set-aside file is left
}

TEST_F(CadItemCopy, DatasetsOfOneExtensionKeepFilesOfTheirOwn)
{
    document("A1", "1", "0", "a.tcp", "W1");
    // A second dataset on the same document, again a .tcp file. Both copies would be called
    // PN-000000.tcp if the name came from the item's key and the extension alone.
    seed_rows({{"DATASET", Row{{"DSET_KEY", "SA1B"}, {"REVISION", "1"}, {"DSET_NAME", "b.tcp"}, {"FORMAT", "1"},
                               {"AREA_KEY", "W1"}, {"CREATE_DATE", "20000101"}, {"UPDATE_DATE", "20000101"}}},
               {"DOC_DATASET", Row{{"DOC_KEY", "A1"}, {"REVISION", "A"}, {"DSET_KEY", "SA1B"},
                                   {"DSET_REVISION", "1"}}}});
    write_text(area_ + "/a.tcp", "a");
    write_text(area_ + "/b.tcp", "b");
    // The second name gets "_1" before the extension, so each new dataset row has a file of its
    // own.
    EXPECT_EQ(copy({"@show DSET_NAME,AREA_KEY",
                    "CAD_ExecuteQueryByData DSET_NAME,AREA_KEY dataset NULL \"\" DSET_NAME NULL -"}),
              (Lines{"CAD_CopyItemDocDataset -> 1 \"SRC\" \"B\" \"PN-000000\" \"A\"",
                     "CAD_ExecuteQueryByData -> 1 rows 4 [PN-000000.tcp|W1] [PN-000000_1.tcp|W1] [a.tcp|W1] "
                     "[b.tcp|W1]"}));
    // Which dataset is copied first is left open: "ab" and "ba" both pass. Two copies of one file
    // would give "aa" or "bb" and fail.
    const std::string first = read_text(area_ + "/PN-000000.tcp"), second = read_text(area_ + "/PN-000000_1.tcp");
    EXPECT_EQ(first + second == "ab" || first + second == "ba", true) << first << second;
}

TEST_F(CadItemCopy, SeDocumentsKeepTheirExtensionAndCopiesFromADocumentCopyOnlyIt)
{
    ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
    // Adds the document type with value id 9 and the text "SE Part", which P1 below is seeded
    // with.
    exec(objtest::insert_of("ZZ_UDCDTYPE", {{"ZZ_COUNTER", "0"}, {"TYPE_NAME", "APP_FORMAT_TYPE"}, {"VALUE_ID", "9"},
                                            {"ORDER_NO", "9"}, {"TYPE_CODE", "SEP"}, {"SHORT_DESCR", "SE Part"}}));
    // The row must be committed before cadhost, on a connection of its own, can read it.
    commit_all();
    reset_caches();
    (void)trans_disconnect();
    document("P1", "9", "0", "bracket.par", "W1");
    document("P2", "1", "0", "other.tcp", "W1");
    // A document with no row in ITEM_DOC and so no item to copy; the call for it answers 5.
    seed_rows({{"DOC", Row{{"DOC_KEY", "LONE"}, {"REVISION", "A"}, {"DOC_NAME", "lone"}, {"STATUS", "0"},
                           {"APP_FORMAT_TYPE", "1"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"},
                           {"CREATE_DATE", "20000101"}, {"UPDATE_DATE", "20000101"}}}});
    write_text(area_ + "/bracket.par", "part");
    write_text(area_ + "/other.tcp", "other");
    // P1 is first renamed to its file's name, and its copy is called PN-000000.par, in the
    // document as well as in the dataset's name and description. Documents of types 1 and 3 get
    // the bare key as their name in the first test. P2 belongs to the same item but gains no copy,
    // since the call started from P1.
    EXPECT_EQ(connected({"@env VPDM_NETNODE HOSTA", "CAD_SetDocAttr P1 A DOC_NAME bracket.par 1",
                         "CAD_CopyItemDocDataset_ByDocKey LONE A 1",
                         "CAD_CopyItemDocDataset_ByDocKey P1 A 1", "@show DOC_NAME",
                         "CAD_ExecuteQueryByData DOC_NAME doc NULL \"\" DOC_NAME NULL -",
                         "@show DSET_NAME,DESCRIPTION",
                         "CAD_ExecuteQueryByData DSET_NAME,DESCRIPTION dataset NULL \"\" DSET_NAME NULL -"}),
              (Lines{"CAD_SetDocAttr -> 1", "CAD_CopyItemDocDataset_ByDocKey -> 5",
                     "CAD_CopyItemDocDataset_ByDocKey -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 4 [PN-000000.par] [bracket.par] [doc P2] [lone]",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [PN-000000.par|PN-000000.par] [bracket.par|] [other.tcp|]"}));
    EXPECT_EQ(read_text(area_ + "/PN-000000.par"), "part");
}

TEST_F(CadItemCopy, MissingFileInTheSecondDocumentLeavesNoRow)
{
    // Of the three files only b.tcp is never written, so the failure comes with one document
    // before it and one after it.
    document("A1", "1", "0", "a.tcp", "W1");
    document("A2", "1", "0", "b.tcp", "W1");
    document("A3", "1", "0", "c.tcp", "W1");
    write_text(area_ + "/a.tcp", "a");
    write_text(area_ + "/c.tcp", "c");
    // The call returns 0 but still fills in the new key and revision, though no such item exists
    // afterwards. A caller must go by the result and not by the outputs. The queries show the
    // seeded rows alone, so what was added before the failure is gone too.
    EXPECT_EQ(copy({"@show ITEM_KEY", "CAD_ExecuteQueryByData ITEM_KEY item NULL \"\" ITEM_KEY NULL -",
                    "@show DOC_KEY", "CAD_ExecuteQueryByData DOC_KEY doc NULL \"\" DOC_KEY NULL -",
                    "@show DSET_KEY", "CAD_ExecuteQueryByData DSET_KEY dataset NULL \"\" DSET_KEY NULL -",
                    "@show ITEM_KEY,DOC_KEY",
                    "CAD_ExecuteQueryByData ITEM_KEY,DOC_KEY item_doc NULL \"\" ITEM_KEY NULL -",
                    "@show PARENT_ITEM", "CAD_ExecuteQueryByData PARENT_ITEM item_ps_def NULL \"\" PARENT_ITEM NULL -"}),
              (Lines{"CAD_CopyItemDocDataset -> 0 \"SRC\" \"B\" \"PN-000000\" \"A\"",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [C1] [SRC]",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [A1] [A2] [A3]",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [SA1] [SA2] [SA3]",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [SRC|A1] [SRC|A2] [SRC|A3]",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [SRC]"}));
}

TEST_F(CadItemCopy, FailedVaultFetchPutsTheWorkAreaFileBackAndWritesNothing)
{
    // The released model's file is not in the vault.
    document("M", "1", "7", "bracket.tcp", "REL");
    // The zero byte needs the explicit length: three letters, the zero and five letters make 9.
    // Without it the string would end at "own", and a file cut short at the zero byte would go
    // unnoticed.
    write_text(area_ + "/bracket.tcp", std::string("own\0model", 9));
    const Lines out = copy({"@show DSET_KEY", "CAD_ExecuteQueryByData DSET_KEY dataset NULL \"\" DSET_KEY NULL -"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_ExecuteQueryByData -> 1 rows 1 [SM]");
    // rfind with position 0 can match at the very start only, so this asks whether the line begins
    // with the call's name. The exact result is left open; the next check merely rules out
    // success.
    EXPECT_NE(out[out.size() - 2].rfind("CAD_CopyItemDocDataset -> ", 0), std::string::npos) << out[out.size() - 2];
    EXPECT_EQ(out[out.size() - 2].find("CAD_CopyItemDocDataset -> 1 "), std::string::npos);
    EXPECT_EQ(read_text(area_ + "/bracket.tcp"), std::string("own\0model", 9));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(area_))
        ++files;
    // Just the user's own file: no set-aside copy and no partly fetched one beside it.
    EXPECT_EQ(files, 1u);
}

TEST_F(CadItemCopy, FailureAfterAVaultFetchRollsBackEveryRowAndKeepsTheFetchedFile)
{
    // The first document's file comes from the vault; the second's is missing.
    document("A1", "1", "7", "bracket.tcp", "REL");
    // Its file b.tcp is never written, so the copy fails at this document after the vault's file
    // has already been fetched.
    document("B2", "1", "0", "b.tcp", "W1");
    write_text(rel_ + "/bracket.tcp.1", "model from the vault");
    // All five tables hold the seeded rows alone. The last query answers 5 with no rows because
    // this test seeds no document link and the copy leaves none.
    EXPECT_EQ(copy(stored()),
              (Lines{"CAD_CopyItemDocDataset -> 0 \"SRC\" \"B\" \"PN-000000\" \"A\"",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [C1|A|Bolt|Released revision|FOREVER||] "
                     "[SRC|B|Bracket|Released revision|FOREVER||]",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [SRC|B|C1|2]",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [A1|A|doc A1|Released revision|EO7] [B2|A|doc B2|In work|EO7]",
                     "CAD_ExecuteQueryByData -> 1 rows 2 [SA1|bracket.tcp|REL|W9] [SB2|b.tcp|W1|W9]",
                     "CAD_ExecuteQueryByData -> 5 rows 0"}));
    // The rollback covers the database and not the disk: the fetched file stays in the work area
    // under its new name, with no dataset row that refers to it.
    EXPECT_EQ(read_text(area_ + "/PN-000000.tcp"), "model from the vault");
}

} // namespace
