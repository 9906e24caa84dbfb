// copybom_dbtest.cpp - copy of a bill of materials with its documents,
// datasets and files: the rows and file of a copy whose source file lies in
// a release area of a vdserver started on an ephemeral port, the run's log
// against a golden log, and a copy that fails halfway leaving nothing.
//
// Seed product (all released from 2000-01-01, owned by project P1):
//
//   R/A  +- C1 (0010)  +- G (0010)      C1 links document D1/A with dataset
//        +- C2 (0020)  +- G (0010)      S1/1 "part.dwg" in the release area
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/result.h"
#include "core/types.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "meta/methods/meth_services_item.h"
#include "platform/esql/esql_ahead.h"
#include "product/copybom.h"
#include "product/copybom_methods.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "vault/rbjournal.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "testsupport/frame_objects.h"
#include "testsupport/table_rows.h"

namespace {

using namespace vaulttest;

// Reads a file as lines without their newlines, so a missing newline at the very end makes no
// difference. A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> lines_of(const std::string &path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Builds the seed product for each test anew, with a server for the release area, and gives the
// tests copy to run the copy and rows to count what it left. Tests change single setup values with
// set and take the usual ones from setup_.
class CopyBom : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The server comes first, since the folder of the release area is one of its folders and
        // the area row written below names that folder.
        start_server();
        rel_ = server_folder("rel");
        // All rows are gathered in this list and written together by seed further down.
        std::vector<std::string> rows = base_class_rows({"ITEM_PS_DEF", "ITEM_PROJECT", "DOC_DATASET", "DOC_PROJECT",
                                                         "FOLDER_ITEM", "FOLDER_PROJECT", "USER_PROJECT", "REF_DES_DEF",
                                                         "ITEM_KEYWORD", "MATERIAL_ITEM", "PROJECT"});
        // Masks are taken over for the four classes whose keys or names a copy can generate.
        for (auto &m : read_dat("zz_mask.dat"))
            if (m["CLASS_NAME"] == "ITEM" || m["CLASS_NAME"] == "DOC" || m["CLASS_NAME"] == "DATASET" ||
                m["CLASS_NAME"] == "FOLDER") {
                // The list grows by one with each mask, so its size gives a new identifier each
                // time.
                m["ZZ_ID"] = std::to_string(4000 + rows.size());
                m["DB_ZZ_ID"] = "1";
                rows.push_back(testrows::insert_row("ZZ_MASK", {m.begin(), m.end()}));
            }
        for (auto &u : read_dat("zz_udcdtype.dat"))
            rows.push_back(insert_of("ZZ_UDCDTYPE", u));
        for (auto &d : read_dat("zz_dflt_vals.dat"))
            rows.push_back(insert_of("ZZ_DFLT_VALS", d));
        rows.push_back("INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')");
        // The area is registered under the address of the node above, so files in VREL are fetched
        // through the server, while the work areas are plain folders.
        rows.push_back(area_row(31, "VREL", "127.0.0.1", rel_, 1, true));
        // The seed counts up from 5001. Rows the tests add themselves carry numbers from 7001 on,
        // so the two do not meet.
        int id = 5000;
        // Takes the values as a copy, because the identifier columns are added to them before the
        // insert is made.
        auto add = [&](const char *table, std::map<std::string, std::string> v) {
            v["ZZ_ID"] = std::to_string(++id);
            v["DB_ZZ_ID"] = "1";
            rows.push_back(testrows::insert_row(table, v));
        };
        // An item is two rows: the item itself and the project link that makes P1 its owner.
        auto item = [&](const char *key) {
            add("ITEM",
                {{"ITEM_KEY", key},
                 {"REVISION", "A"},
                 {"STATUS", "7"},
                 {"ITEM_NAME", std::string("Item ") + key},
                 {"ZZ_SYSTIME", "20000101000000"},
                 {"DATE_EFF_FROM", "20000101"},
                 {"DATE_EFF_THRU", "2147483647"},
                 {"AUTHOR", "bob"}});
            add("ITEM_PROJECT", {{"ITEM_KEY", key}, {"PROJECT_ID", "P1"}, {"ZZ_OWNER", "1"}});
        };
        for (const char *k : {"R", "C1", "C2", "G"})
            item(k);
        // The row holds the parent's revision but no revision for the child. Which revision of the
        // child is copied is therefore decided when the copy runs.
        auto link = [&](const char *parent, const char *child, const char *find, const char *qty) {
            add("ITEM_PS_DEF",
                {{"PARENT_ITEM", parent},
                 {"PARENT_REVISION", "A"},
                 {"CHILD_ITEM", child},
                 {"FIND_NO", find},
                 {"QUANTITY", qty},
                 {"DATE_EFF_FROM", "20000101"},
                 {"DATE_EFF_THRU", "2147483647"}});
        };
        link("R", "C1", "0010", "2");
        link("R", "C2", "0020", "3");
        link("C1", "G", "0010", "4");
        link("C2", "G", "0010", "5");
        // DOC_TYPE 1 matters: the setup can hold a copy mode for this one type, which the tests
        // address with the qualifier "1".
        add("DOC",
            {{"DOC_KEY", "D1"},
             {"REVISION", "A"},
             {"STATUS", "7"},
             {"DOC_NAME", "Drawing of C1"},
             {"ZZ_SYSTIME", "20000101000000"},
             {"DATE_EFF_FROM", "20000101"},
             {"DATE_EFF_THRU", "2147483647"},
             {"DOC_TYPE", "1"}});
        add("ITEM_DOC", {{"ITEM_KEY", "C1"}, {"ITEM_REVISION", "A"}, {"DOC_KEY", "D1"}, {"DOC_REVISION", "A"}});
        add("DOC_DATASET", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "S1"}, {"DSET_REVISION", "1"}});
        rows.push_back(testrows::insert_row("DATASET",
                                            {{"ZZ_ID", "7001"},
                                             {"DB_ZZ_ID", "1"},
                                             {"DSET_KEY", "S1"},
                                             {"REVISION", "1"},
                                             {"DSET_NAME", "part.dwg"},
                                             {"AREA_KEY", "VREL"},
                                             {"PROJECT_ID", "P1"}}));
        // The session's user may copy into P2 because of this row. The tests for a refused project
        // use P22, for which there is none.
        add("USER_PROJECT", {{"USER_NAME", "ann"}, {"PROJECT_ID", "P2"}});
        for (const char *p : {"P1", "P2", "POOL"})
            add("PROJECT", {{"PROJECT_ID", p}});
        seed(rows);
        // In the release area the file name carries the dataset's revision as a suffix: part.dwg
        // in revision 1 is stored as part.dwg.1. Files in a work area have no suffix.
        write_file(rel_ + "part.dwg.1", "the drawing");

        use_server();
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), RC_OK);
        // The default area for datasets is W2, while copy asks for W1, so a file found in W1 shows
        // that the parameter was followed.
        ASSERT_EQ(STUP_SetValue("WORKING_AREA", "W2", KDT_STR_TYPE, 31, "DATASET"), RC_OK);
        ASSERT_EQ(STUP_SetValue("POOL_PROJ", "POOL", KDT_STR_TYPE, 15, nullptr), RC_OK);
        // Every setup value the copy depends on is set, so that a value left in the session by an
        // earlier test cannot change the outcome.
        for (const auto &[name, value] : setup_)
            set(name, value);
        // These settings belong to the whole process; unattended is put back in TearDown.
        settings_get()->unattended = 1;
        settings_get()->notifications_on = 0;
        // Reading the messages also empties the list, so this drops what the setup reported and a
        // test sees its own messages only.
        codes();
    }
    // Also runs when SetUp stopped early. What the rollback set still holds is released before the
    // base class takes its database and folders down.
    void TearDown() override
    {
        settings_get()->unattended = 0;
        FRB_SetFree();
        VaultDb::TearDown();
    }
    // cls is the qualifier of the value: null sets the general one, and "1" sets DOC_TYPE for
    // documents of type 1 alone.
    void set(const std::string &name, int16_t value, const char *cls = nullptr)
    {
        ASSERT_EQ(STUP_SetValue(name.c_str(), &value, KDT_SHORT_TYPE, 2, cls), RC_OK);
    }
    // Runs the copy of R/A into P2 and ends the transaction as a method would.
    [[nodiscard]] Rc copy(std::vector<std::pair<std::string, std::string>> extra = {}, bool keep = true)
    {
        // The parameters of the usual run. An entry of extra with the same name replaces the value
        // here, as {"TRG_PROJECT_ID", "P22"} does; one with a new name, such as TRG_ITEM_MASK, is
        // appended.
        std::vector<std::pair<std::string, std::string>> p = {
            {"ITEM_KEY", "R"}, {"REVISION", "A"}, {"TRG_PROJECT_ID", "P2"}, {"TRG_AREA", "W1"}};
        for (const auto &e : extra) {
            bool replaced = false;
            for (auto &q : p)
                if (q.first == e.first)
                    q.second = e.second, replaced = true;
            if (!replaced)
                p.push_back(e);
        }
        // Values may be 60 characters long, so even the overlong mask of the failure test, 49
        // characters, reaches the copy whole and is refused there.
        Dsc params(strings(p, 60));
        // The three strings are allocated by the copy and belong to the caller. They start as null
        // because a run that stops early may leave some of them unset.
        char *key = nullptr, *rev = nullptr, *log = nullptr;
        const Rc rc = DCBOM_CopyBom(params, nullptr, nullptr, &key, &rev, &log);
        new_key_ = key ? key : "";
        log_ = log ? log : "";
        std::free(key);
        std::free(rev);
        std::free(log);
        // With keep the transaction is ended by the result, committed after RC_OK and rolled back
        // otherwise. Without it the transaction stays open, and the test has to end it after
        // looking at the uncommitted state.
        if (keep) {
            EXPECT_EQ(FRB_EndTransaction(rc == RC_OK), RC_OK);
        }
        return rc;
    }
    // Counts the rows in which every given column has the given value; an empty list counts the
    // whole table.
    long rows(const char *table, std::vector<std::pair<std::string, std::string>> where)
    {
        return count(table, strings(where, 38));
    }

    // The usual run: five levels, subtrees copied rather than linked, documents copied (DOC_TYPE
    // 2), and folders, keywords and designators left out. Tests that run several cases write this
    // whole map again before each one.
    std::map<std::string, int16_t> setup_ = {
        {"CB_LEVELS", 5},       {"CB_ALL_LEVELS", 0},   {"CB_CPY_SUBTREE", 1},  {"CB_LNK_TRG_SRC", 0},
        {"CB_DUPLICATE", 0},    {"CB_MNL_ITM_ID", 0},   {"CB_TRG_ITM_ID", 0},   {"CB_NOT_RELEASED", 0},
        {"CB_LNK_REF_DSGN", 0}, {"CB_STND_REPOSIT", 1}, {"CB_STND_PRCHSD", 0},  {"CB_STND_OUT_SD", 0},
        {"CB_STND_ANONYM", 0},  {"CB_TRG_DOC_ID", 0},   {"CB_TRG_FILE_ID", 0},  {"CB_FILE_EXISTS", 0},
        {"CB_CPY_FOLDERS", 0},  {"CB_TRG_FLDR_ID", 0},  {"CB_LNK_KEYWORDS", 0}, {"CB_LNK_FIRMS", 0},
        {"CB_LNK_MATERIAL", 0}, {"CB_LNK_NOTES", 0},    {"DOC_TYPE", 2}};
    std::string rel_, new_key_, log_;
};

TEST_F(CopyBom, CopiesTheStructureDocumentDatasetAndFileAndLogsEveryStep)
{
    // The marker for the source's name works in lower and upper case; the rest of the mask is
    // taken as written, so D1 becomes D1-NEW and part.dwg becomes copy-part.dwg.
    ASSERT_EQ(copy({{"TRG_DOC_MASK", "<source id>-NEW"}, {"TRG_FILE_MASK", "copy-<SOURCE ID>"}}), RC_OK)
        << read_file(log_) << ::testing::PrintToString(codes());
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // Four new items (the shared grandchild once), each owned by P2.
    EXPECT_EQ(rows("ITEM", {}), 8);
    EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}}), 4);
    EXPECT_EQ(rows("ITEM_PROJECT", {{"ITEM_KEY", new_key_}, {"PROJECT_ID", "P2"}}), 1);
    // Four source rows and four new ones: the copy of G exists once but is linked under the copies
    // of both C1 and C2.
    EXPECT_EQ(rows("ITEM_PS_DEF", {}), 8);
    EXPECT_EQ(rows("ITEM_PS_DEF", {{"PARENT_ITEM", new_key_}}), 2);
    // The new document, its project link, dataset and file in the target area.
    EXPECT_EQ(rows("DOC", {{"DOC_KEY", "D1-NEW"}, {"REVISION", "A"}}), 1);
    EXPECT_EQ(rows("DOC_PROJECT", {{"DOC_KEY", "D1-NEW"}, {"PROJECT_ID", "P2"}}), 1);
    EXPECT_EQ(rows("ITEM_DOC", {{"DOC_KEY", "D1-NEW"}}), 1);
    EXPECT_EQ(rows("DOC_DATASET", {{"DOC_KEY", "D1-NEW"}}), 1);
    EXPECT_EQ(rows("DATASET", {{"DSET_NAME", "copy-part.dwg"}, {"AREA_KEY", "W1"}, {"PROJECT_ID", "P2"}}), 1);
    EXPECT_EQ(read_file(path("w1", "copy-part.dwg")), "the drawing");

    // The log, named by date and time, against the golden log.
    const std::string name = fs::path(log_).filename().string();
    // rfind with start 0 can match at the beginning only, so this tests that the name starts with
    // CopyBom. The rest of it changes with the time of the run.
    EXPECT_EQ(name.rfind("CopyBom", 0), 0u) << name;
    // VPDM_SOURCE_DIR has to be set for this test, as a std::string cannot be made from a null
    // pointer.
    const auto golden = lines_of(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/product/tests/data/copybom.golden");
    std::vector<std::string> got = lines_of(log_);
    // The area folder differs from run to run, so it is replaced by a fixed word before the
    // comparison. One replacement per line is made.
    for (std::string &l : got) // the area folder is the test's own
        if (size_t at = l.find(root_); at != std::string::npos)
            l.replace(at, root_.size(), "<areas>/");
    EXPECT_EQ(got, golden);
}
// Each dataset of a document is copied from its own row, whatever the one
// before it held (a longer name, other values), with its own file; a
// document without datasets is copied without any.
TEST_F(CopyBom, EveryDatasetOfADocumentIsCopiedFromItsOwnRow)
{
    // STRING1 repeats the dataset key, so a row in the result tells which source row its values
    // came from.
    auto dataset = [](const char *zz, const char *key, const char *name, const char *format, const char *descr,
                      const char *integer) {
        return testrows::insert_row("DATASET", {{"ZZ_ID", zz},
                                                {"DB_ZZ_ID", "1"},
                                                {"DSET_KEY", key},
                                                {"REVISION", "1"},
                                                {"DSET_NAME", name},
                                                {"AREA_KEY", "VREL"},
                                                {"PROJECT_ID", "P1"},
                                                {"FORMAT", format},
                                                {"DESCRIPTION", descr},
                                                {"STRING1", key},
                                                {"INTEGER1", integer}});
    };
    // Links a dataset to revision A of a document, always with dataset revision 1.
    auto link = [](const char *zz, const char *doc, const char *key) {
        return testrows::insert_row("DOC_DATASET", {{"ZZ_ID", zz},
                                                    {"DB_ZZ_ID", "1"},
                                                    {"DOC_KEY", doc},
                                                    {"REVISION", "A"},
                                                    {"DSET_KEY", key},
                                                    {"DSET_REVISION", "1"}});
    };
    // The order of the values is the point: S2 has a long name and filled columns, S3 after it a
    // short name and blank or zero ones. Anything kept from S2 would show up in the copy of S3. D2
    // hangs on C2 and has no dataset at all.
    seed({link("7201", "D1", "S2"), dataset("7202", "S2", "a-much-longer-drawing-name.dwg", "3", "second", "7"),
          link("7203", "D1", "S3"), dataset("7204", "S3", "b.dwg", "0", " ", "0"),
          testrows::insert_row("DOC", {{"ZZ_ID", "7205"},
                                       {"DB_ZZ_ID", "1"},
                                       {"DOC_KEY", "D2"},
                                       {"REVISION", "A"},
                                       {"STATUS", "7"},
                                       {"DOC_NAME", "Notes on C2"},
                                       {"ZZ_SYSTIME", "20000101000000"},
                                       {"DATE_EFF_FROM", "20000101"},
                                       {"DATE_EFF_THRU", "2147483647"},
                                       {"DOC_TYPE", "1"}}),
          testrows::insert_row("ITEM_DOC", {{"ZZ_ID", "7206"},
                                            {"DB_ZZ_ID", "1"},
                                            {"ITEM_KEY", "C2"},
                                            {"ITEM_REVISION", "A"},
                                            {"DOC_KEY", "D2"},
                                            {"DOC_REVISION", "A"}})});
    write_file(rel_ + "a-much-longer-drawing-name.dwg.1", "the second drawing");
    write_file(rel_ + "b.dwg.1", "the third");
    ASSERT_EQ(copy({{"TRG_DOC_MASK", "<source id>-NEW"}, {"TRG_FILE_MASK", "copy-<SOURCE ID>"}}), RC_OK)
        << read_file(log_) << ::testing::PrintToString(codes());
    EXPECT_EQ(codes(), std::vector<std::string>{});
    // The row of part.dwg has empty text columns and the number 0, as its source set none of them.
    // The blank description of S3 reads as empty. A leftover from S2 would appear as "second" or 7
    // in the wrong row.
    EXPECT_EQ(testrows::select_rows("SELECT DSET_NAME, AREA_KEY, PROJECT_ID, FORMAT, DESCRIPTION, STRING1, INTEGER1 "
                                    "FROM DATASET WHERE AREA_KEY = 'W1' ORDER BY DSET_NAME"),
              (std::vector<std::string>{"copy-a-much-longer-drawing-name.dwg|W1|P2|3|second|S2|7",
                                        "copy-b.dwg|W1|P2|0||S3|0", "copy-part.dwg|W1|P2|0|||0"}));
    // The datasets S1, S2 and S3 all hang on D1, so its copy has three links.
    EXPECT_EQ(rows("DOC_DATASET", {{"DOC_KEY", "D1-NEW"}}), 3);
    EXPECT_EQ(read_file(path("w1", "copy-part.dwg")), "the drawing");
    EXPECT_EQ(read_file(path("w1", "copy-a-much-longer-drawing-name.dwg")), "the second drawing");
    EXPECT_EQ(read_file(path("w1", "copy-b.dwg")), "the third");
    EXPECT_EQ(rows("DOC", {{"DOC_KEY", "D2-NEW"}, {"REVISION", "A"}}), 1);
    // The copy of D2 exists, as the line above shows, but no dataset of D1 was attached to it.
    EXPECT_EQ(rows("DOC_DATASET", {{"DOC_KEY", "D2-NEW"}}), 0);
}

// A copied file ends writable by its owner whatever the umask, whether its
// source lies in a work area (made so as it is copied) or in the release
// area (changed after it), each with its source's bytes.
TEST_F(CopyBom, CopiedFilesFromAWorkAndAReleaseAreaEndWritableByTheirOwner)
{
    // S2 is stored in the work area W2, next to S1 in the release area, so a single run takes both
    // ways of copying a file.
    seed({testrows::insert_row("DOC_DATASET", {{"ZZ_ID", "7301"},
                                               {"DB_ZZ_ID", "1"},
                                               {"DOC_KEY", "D1"},
                                               {"REVISION", "A"},
                                               {"DSET_KEY", "S2"},
                                               {"DSET_REVISION", "1"}}),
          testrows::insert_row("DATASET", {{"ZZ_ID", "7302"},
                                           {"DB_ZZ_ID", "1"},
                                           {"DSET_KEY", "S2"},
                                           {"REVISION", "1"},
                                           {"DSET_NAME", "work.dwg"},
                                           {"AREA_KEY", "W2"},
                                           {"PROJECT_ID", "P1"}})});
    write_file(path("w2", "work.dwg"), "the work drawing");
    // This mask takes the write right from the owner as well: a file created with 0666 would end
    // as 0400. The copies can therefore be writable only if the right is set explicitly. The old
    // mask is put back right after the copy, before an assertion can leave the test.
    const mode_t mask = ::umask(0277);
    const Rc rc = copy({{"TRG_DOC_MASK", "<source id>-NEW"}, {"TRG_FILE_MASK", "copy-<SOURCE ID>"}});
    ::umask(mask);
    ASSERT_EQ(rc, RC_OK) << read_file(log_) << ::testing::PrintToString(codes());
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(rows("DOC_DATASET", {{"DOC_KEY", "D1-NEW"}}), 2);
    EXPECT_EQ(read_file(path("w1", "copy-work.dwg")), "the work drawing");
    EXPECT_EQ(read_file(path("w1", "copy-part.dwg")), "the drawing");
    struct stat work, release;
    ASSERT_EQ(::stat(path("w1", "copy-work.dwg").c_str(), &work), 0);
    ASSERT_EQ(::stat(path("w1", "copy-part.dwg").c_str(), &release), 0);
    // The copy from the work area must have exactly 0600 among its permission bits. For the one
    // from the release area only the owner's write bit is checked.
    EXPECT_EQ(work.st_mode & 07777, 0600u);
    EXPECT_NE(release.st_mode & 0200, 0u);
}

// Project links made one after another, a shorter key and project after
// longer ones and across link tables, are each the row of their own values;
// a second link is a duplicate, and a pool-owned item is linked no more.
TEST_F(CopyBom, ProjectLinksInTurnAreEachTheRowOfTheirValues)
{
    // The fourth argument becomes ZZ_OWNER in the new row, as the rows read back below show.
    EXPECT_EQ(DCBOM_AccessToProject("ITEM_PROJECT", "POOL", "C2", 1, 0), RC_OK);
    EXPECT_EQ(DCBOM_AccessToProject("ITEM_PROJECT", "P2", "G", 0, 0), RC_OK);
    // The trailing blanks are not part of the values: the row is found as D1 and P2.
    EXPECT_EQ(DCBOM_AccessToProject("DOC_PROJECT", "P2  ", "D1  ", 1, 0), RC_OK);
    // Project and key decide what a duplicate is. The owner flag differs from the first call, 1
    // instead of 0, and the stored row keeps its 0.
    EXPECT_EQ(DCBOM_AccessToProject("ITEM_PROJECT", "P2", "G", 1, 0), RC_DUPLICATE);
    // With the last argument set, an item owned by the pool project gets no further link, yet the
    // result is RC_OK. The rows below have C2 with POOL and none with P2.
    EXPECT_EQ(DCBOM_AccessToProject("ITEM_PROJECT", "P2", "C2", 0, 1), RC_OK);
    // The P1 rows come from the seed and are left out, which leaves the rows made by these calls.
    EXPECT_EQ(testrows::select_rows("SELECT ITEM_KEY, PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT "
                                    "WHERE PROJECT_ID <> 'P1' ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"C2|POOL|1", "G|P2|0"}));
    EXPECT_EQ(testrows::select_rows("SELECT DOC_KEY, PROJECT_ID, ZZ_OWNER FROM DOC_PROJECT"),
              std::vector<std::string>{"D1|P2|1"});
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
}
} // namespace

namespace {

// Every failure leaves the database and the target area as they were.
TEST_F(CopyBom, AFailedCopyLeavesNeitherRowsNorFiles)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> params;
        // Adds a dataset whose file does not exist. The seed is committed, so it would also make
        // later cases fail in this way.
        bool second_dataset_missing;
        Rc rc;
        std::string code;
    };
    // The marker is 11 characters long and is replaced by the one character of R, which gives a
    // key of 1 + 38 = 39 characters for a column of 38.
    const std::string long_mask = "<SOURCE ID>" + std::string(38, 'X');
    const std::vector<Case> cases = {
        {"an item mask longer than the key column",
         {{"TRG_ITEM_MASK", long_mask}},
         false,
         RC_FAILED,
         "E-9047-COPY-BOM-MASK_TOO_LONG"},
        {"a file mask that leaves the area",
         {{"TRG_FILE_MASK", "../<SOURCE ID>"}},
         false,
         RC_FAILED,
         "E-9048-COPY-BOM-BAD_FILE_NAME"},
        {"a target project of which the user is no member",
         {{"TRG_PROJECT_ID", "P22"}},
         false,
         RC_NOT_FOUND,
         "E-9046-COPY-BOM-NO_AUTH_TO_PROJ"},
        {"a root key that exists", {{"TRG_ITEM_ID", "C1"}}, false, RC_DUPLICATE, "E-9044-COPY-BOM-DUP_OBJ"},
        // last: the dataset it adds stays
        {"the second file of the document is missing", {}, true, RC_FAILED, "E-9045-COPY-BOM-COPY_FILE_ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.second_dataset_missing)
            seed({testrows::insert_row("DOC_DATASET",
                                       {{"ZZ_ID", "7101"},
                                        {"DB_ZZ_ID", "1"},
                                        {"DOC_KEY", "D1"},
                                        {"REVISION", "A"},
                                        {"DSET_KEY", "S2"},
                                        {"DSET_REVISION", "1"}}),
                  testrows::insert_row("DATASET",
                                       {{"ZZ_ID", "7102"},
                                        {"DB_ZZ_ID", "1"},
                                        {"DSET_KEY", "S2"},
                                        {"REVISION", "1"},
                                        {"DSET_NAME", "gone.dwg"},
                                        {"AREA_KEY", "VREL"},
                                        {"PROJECT_ID", "P1"}})});
        // The transaction is left open, so that the lines below can tell the cleaning up of the
        // copy itself from that of the rollback.
        EXPECT_EQ(copy(c.params, false), c.rc) << read_file(log_);
        // The copy takes its own files away before the caller rolls back.
        EXPECT_TRUE(fs::is_empty(root_ + "w1"));
        // No rollback set may be left either, or ending the transaction would still have files to
        // deal with.
        EXPECT_EQ(FRB_SetGet(), nullptr);
        EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
        // The file layer may report its own failure first.
        const std::vector<std::string> got = codes();
        EXPECT_FALSE(got.empty());
        if (!got.empty()) {
            // The copy's own message comes last, whatever the layers below it reported before.
            EXPECT_EQ(got.back(), c.code);
        }
        // The counts are those of the seed: four items, four structure rows, one document, and
        // nothing in P2 or W1.
        EXPECT_EQ(rows("ITEM", {}), 4);
        EXPECT_EQ(rows("ITEM_PS_DEF", {}), 4);
        EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}}), 0);
        EXPECT_EQ(rows("DOC", {}), 1);
        EXPECT_EQ(rows("DATASET", {{"AREA_KEY", "W1"}}), 0);
        EXPECT_TRUE(fs::is_empty(root_ + "w1")) << fs::begin(fs::directory_iterator(root_ + "w1"))->path();
        // The log outlives the rollback, since it is what tells the user why the copy failed.
        EXPECT_TRUE(fs::exists(log_));
    }
}

// On a server the copy sends its inserts ahead; when one of them fails it
// is undone and run again row by row. Whatever failed (a taken item key,
// linked as it stands or refused by the setup; a structure row that
// exists; a row the database refuses), the result, messages, log, rows
// and files are those of the same copy run row by row, and a copy that
// fails leaves nothing.
TEST_F(CopyBom, AnInsertSentAheadThatFailsEndsAsTheRowByRowCopy)
{
    // Holds everything a run leaves that can be compared, so the two ways of sending the inserts
    // are judged by their whole result and not by the return code alone.
    struct Outcome {
        Rc rc = RC_OK;
        std::string key;
        std::vector<std::string> rows, files, codes, log;
        bool redone = false;
    };
    // Does one copy, records its outcome and rolls it back, so the next run starts from the same
    // data. The switch is turned on again straight after the copy, because it holds for the whole
    // process.
    const auto run = [&](const std::string &mask, bool ahead) {
        DCBOM_SendInsertsAhead(ahead);
        Outcome o;
        // The mask has to begin with the marker, whose 11 characters substr cuts off: "<SOURCE
        // ID>-X" leaves "-X", and documents get the same suffix as items.
        o.rc = copy({{"TRG_ITEM_MASK", mask}, {"TRG_DOC_MASK", "<SOURCE ID>" + mask.substr(11)}}, false);
        DCBOM_SendInsertsAhead(true);
        // Asked for before the selects below send further statements.
        o.redone = esql_send_ahead_failed();
        o.key = new_key_;
        // The selects run inside the open transaction and so see the copy's uncommitted rows. Each
        // has a fixed order, without which two equal results could differ as lists.
        for (const char *select :
             {"SELECT ITEM_KEY, REVISION, STATUS, ITEM_NAME, AUTHOR FROM ITEM ORDER BY 1, 2",
              "SELECT ITEM_KEY, PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT ORDER BY 1, 2",
              "SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF ORDER BY 1, 2, 3, 4",
              "SELECT DOC_KEY, REVISION, STATUS FROM DOC ORDER BY 1, 2",
              "SELECT DOC_KEY, PROJECT_ID FROM DOC_PROJECT ORDER BY 1, 2",
              "SELECT ITEM_KEY, ITEM_REVISION, DOC_KEY, DOC_REVISION FROM ITEM_DOC ORDER BY 1, 2, 3",
              "SELECT DOC_KEY, REVISION, DSET_KEY, DSET_REVISION FROM DOC_DATASET ORDER BY 1, 2, 3",
              "SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY, PROJECT_ID FROM DATASET ORDER BY 1, 2"})
            for (std::string &r : testrows::select_rows(select))
                o.rows.push_back(std::move(r));
        // A directory is listed in no particular order, hence the sort. The contents go into the
        // entry too, so a file with the right name and wrong bytes is noticed.
        for (const auto &e : fs::directory_iterator(root_ + "w1"))
            o.files.push_back(e.path().filename().string() + ": " + read_file(e.path().string()));
        std::sort(o.files.begin(), o.files.end());
        EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
        o.codes = codes();
        o.log = lines_of(log_);
        return o;
    };
    const auto item = [](const std::string &key, const char *id) {
        return testrows::insert_row("ITEM", {{"ZZ_ID", id},
                                             {"DB_ZZ_ID", "1"},
                                             {"ITEM_KEY", key},
                                             {"REVISION", "A"},
                                             {"STATUS", "7"},
                                             {"ITEM_NAME", "there before"},
                                             {"ZZ_SYSTIME", "20000101000000"},
                                             {"DATE_EFF_FROM", "20000101"},
                                             {"DATE_EFF_THRU", "2147483647"}});
    };
    struct Case {
        const char *what;
        std::string mask;
        std::vector<std::string> seed;
        // The value of CB_DUPLICATE: at 1 an item whose key is taken is linked as it stands, at 0
        // the copy is refused.
        int16_t duplicate;
        // ok is the expected result of the copy. fails_ahead says that an insert sent ahead fails,
        // which can also happen in a copy that succeeds in the end.
        bool ok, fails_ahead;
        bool server_only = false; // SQLite adds no constraint to a table
    };
    // Seeds are committed and stay for the cases after them. The third case relies on this: its
    // own seed is empty, and the taken key G-X is the one from the second. The suffixes W, X, Y
    // and Z keep the other cases apart. The constraint comes last, as it is not removed again.
    const std::vector<Case> cases = {
        {"nothing fails", "<SOURCE ID>-W", {}, 0, true, false},
        {"a child's key is taken: the item is linked as it stands", "<SOURCE ID>-X", {item("G-X", "7401")}, 1, true,
         true},
        {"a child's key is taken, which the setup refuses", "<SOURCE ID>-X", {}, 0, false, true},
        // not the first structure row the copy writes, which is prepared again in its round trip
        {"a structure row is there already",
         "<SOURCE ID>-Y",
         {testrows::insert_row("ITEM_PS_DEF", {{"ZZ_ID", "7402"},
                                               {"DB_ZZ_ID", "1"},
                                               {"PARENT_ITEM", "C2-Y"},
                                               {"PARENT_REVISION", "A"},
                                               {"CHILD_ITEM", "G-Y"},
                                               {"FIND_NO", "0010"},
                                               {"QUANTITY", "5"},
                                               {"DATE_EFF_FROM", "20000101"},
                                               {"DATE_EFF_THRU", "2147483647"}})},
         0,
         true,
         true},
        {"the database refuses a row",
         "<SOURCE ID>-Z",
         {"ALTER TABLE ITEM_PROJECT ADD CONSTRAINT cbom_refused CHECK (ITEM_KEY <> 'G-Z')"},
         0,
         false,
         true,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.server_only && !is_pg())
            continue;
        if (!c.seed.empty())
            seed(c.seed);
        set("CB_DUPLICATE", c.duplicate);
        // The row-by-row run comes first and is the standard the other is held against.
        const Outcome by_row = run(c.mask, false);
        const Outcome ahead = run(c.mask, true);
        // Only this run is compared with the expected result. The next lines then demand that the
        // other one agrees with it in everything.
        EXPECT_EQ(by_row.rc == RC_OK, c.ok) << ::testing::PrintToString(by_row.codes);
        EXPECT_EQ(ahead.rc, by_row.rc);
        EXPECT_EQ(ahead.key, by_row.key);
        EXPECT_EQ(ahead.codes, by_row.codes);
        EXPECT_EQ(ahead.log, by_row.log);
        EXPECT_EQ(ahead.rows, by_row.rows);
        EXPECT_EQ(ahead.files, by_row.files);
        // On a database that is not a server nothing is sent ahead, so there the redo must not be
        // reported, even where an insert fails.
        EXPECT_EQ(ahead.redone, c.fails_ahead && is_pg());
        if (!c.ok) {
            EXPECT_EQ(ahead.files, std::vector<std::string>{});
            EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}}), 0);
            EXPECT_EQ(rows("DATASET", {{"AREA_KEY", "W1"}}), 0);
        }
    }
}

// A part under a later parent whose item is gone (no revision in effect)
// stops the copy, and nothing of the parts copied before it stays.
TEST_F(CopyBom, APartWithoutAnyRevisionFailsTheWholeCopy)
{
    // GONE has a structure row but no row in ITEM. It is listed under C2, so R, C1 and their parts
    // come before it in the structure.
    seed({testrows::insert_row("ITEM_PS_DEF", {{"ZZ_ID", "7201"},
                                               {"DB_ZZ_ID", "1"},
                                               {"PARENT_ITEM", "C2"},
                                               {"PARENT_REVISION", "A"},
                                               {"CHILD_ITEM", "GONE"},
                                               {"FIND_NO", "0020"},
                                               {"QUANTITY", "1"},
                                               {"DATE_EFF_FROM", "20000101"},
                                               {"DATE_EFF_THRU", "2147483647"}})});
    EXPECT_NE(copy({}, false), RC_OK) << read_file(log_);
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
    const std::vector<std::string> got = codes();
    ASSERT_FALSE(got.empty());
    // The missing revision must be the last thing reported.
    EXPECT_EQ(got.back(), "E-1031-COMM-NO-REVISION");
    EXPECT_EQ(rows("ITEM", {}), 4);
    // The four rows of the seed and the one added here; the copy's own rows are gone.
    EXPECT_EQ(rows("ITEM_PS_DEF", {}), 5);
    EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}}), 0);
    EXPECT_TRUE(fs::is_empty(root_ + "w1"));
}

// The revision of a child the copy takes is the one DCBOM_GetActiveRev
// gives for the root's window, whether the item rows it read ahead decide
// it alone or leave it to the database (more than one candidate).
TEST_F(CopyBom, AChildsRevisionIsTheActiveOneOfTheRootsWindow)
{
    // One further revision of C1, as text ready for the insert.
    struct Revision {
        const char *rev, *status, *from, *thru, *systime;
    };
    struct Case {
        const char *what;
        const char *a_status; // C1's revision A, valid from 2000 on
        std::vector<Revision> more;
    };
    // The table names no expected revision: the answer is taken from DCBOM_GetActiveRev in the
    // loop. The cases give it one candidate, several, a revision whose period starts and ends on
    // the same day, one that starts in the future, and one that ended in 1995.
    const std::vector<Case> cases = {
        {"one released revision", "7", {}},
        {"a new revision beside one under change", "8", {{"B", "0", "20000101", "2147483647", "20100101000000"}}},
        {"only new revisions, one of them empty", "3",
         {{"B", "0", "20000101", "2147483647", "20100101000000"}, {"C", "0", "20200101", "20200101", "20300101000000"}}},
        {"a released revision that starts inside the window", "7",
         {{"B", "7", "21000101", "2147483647", "20100101000000"}}},
        {"a released revision that ended before it", "3", {{"B", "7", "19900101", "19950101", "19900101000000"}}},
    };
    int id = 7500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Revision A is there from the seed, so only its status is changed. The further revisions
        // are inserted after it.
        std::vector<std::string> seed_rows = {"UPDATE ITEM SET STATUS = " + std::string(c.a_status) +
                                              " WHERE ITEM_KEY = 'C1'"};
        for (const Revision &r : c.more)
            seed_rows.push_back(testrows::insert_row("ITEM", {{"ZZ_ID", std::to_string(++id)},
                                                              {"DB_ZZ_ID", "1"},
                                                              {"ITEM_KEY", "C1"},
                                                              {"REVISION", r.rev},
                                                              {"STATUS", r.status},
                                                              {"ITEM_NAME", "Item C1"},
                                                              {"ZZ_SYSTIME", r.systime},
                                                              {"DATE_EFF_FROM", r.from},
                                                              {"DATE_EFF_THRU", r.thru}}));
        seed(seed_rows);
        set("CB_NOT_RELEASED", 1);
        // Nothing is kept, so the item rows are those of the case again when the active revision
        // is asked for below.
        const Rc rc = copy({}, false);
        const std::string log = read_file(log_);
        EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
        // The messages are dropped unchecked, as the number and kind of them depend on whether the
        // case succeeds.
        codes();
        // The window starts today because no source date was given, and today lies inside the
        // root's validity.
        const int32_t from = DATE_Current(); // the root is valid from 2000 on
        char *active = nullptr;
        const Rc found = DCBOM_GetActiveRev("C1", from, KDT_DATE_FOREVER, &active);
        const std::string want = found == RC_OK && active ? active : "";
        std::free(active);
        // Where no revision is active, the copy has to fail and say so in its log. Otherwise it
        // must have taken the very revision found here.
        if (want.empty()) {
            EXPECT_NE(rc, RC_OK) << log;
            EXPECT_NE(log.find("ID: C1 No active version found!"), std::string::npos) << log;
        } else {
            EXPECT_EQ(rc, RC_OK) << log;
            EXPECT_NE(log.find("ID: C1 Revision: " + want + "\n"), std::string::npos) << want << "\n" << log;
        }
        // The seed of a case is committed, so it is undone by statements: A gets back its status 7
        // and the revisions added are deleted.
        std::vector<std::string> undo = {"UPDATE ITEM SET STATUS = 7 WHERE ITEM_KEY = 'C1'"};
        if (!c.more.empty())
            undo.push_back("DELETE FROM ITEM WHERE ITEM_KEY = 'C1' AND REVISION <> 'A'");
        seed(undo);
    }
}

// The run's target values and the root's window serve every level: the
// grandchild's copy takes the item mask, the target project and the target
// date as the root's does, and its revision is the one active in the root's
// window (from the source date on, where G/A has ended and G/B holds).
TEST_F(CopyBom, EveryLevelTakesTheRunsTargetValuesAndTheRootsWindow)
{
    // G/A ends on the day G/B begins, 2040-01-01. The source date of the run, 2045-01-01, lies
    // after it, so B is the revision to copy; a window taken from today would pick A.
    seed({"UPDATE ITEM SET DATE_EFF_THRU = 20400101 WHERE ITEM_KEY = 'G'",
          testrows::insert_row("ITEM", {{"ZZ_ID", "7601"},
                                        {"DB_ZZ_ID", "1"},
                                        {"ITEM_KEY", "G"},
                                        {"REVISION", "B"},
                                        {"STATUS", "7"},
                                        {"ITEM_NAME", "Item G, second"},
                                        {"ZZ_SYSTIME", "20400101000000"},
                                        {"DATE_EFF_FROM", "20400101"},
                                        {"DATE_EFF_THRU", "2147483647"}})});
    ASSERT_EQ(copy({{"TRG_ITEM_MASK", "<SOURCE ID>-M"},
                    {"TRG_EFFEC_FROM", "20450101"},
                    {"SRC_EFFEC_DATE", "20450101"}}),
              RC_OK)
        << read_file(log_) << ::testing::PrintToString(codes());
    // The root's key is made by the same mask as the others, R with -M behind it.
    EXPECT_EQ(new_key_, "R-M");
    // The name "Item G, second" shows that G was copied from revision B. The copy itself begins at
    // revision A again, like the other new items.
    EXPECT_EQ(testrows::select_rows("SELECT ITEM_KEY, REVISION, ITEM_NAME FROM ITEM WHERE ITEM_KEY LIKE '%-M' "
                                    "ORDER BY 1, 2"),
              (std::vector<std::string>{"C1-M|A|Item C1", "C2-M|A|Item C2", "G-M|A|Item G, second", "R-M|A|Item R"}));
    // The project is P2 with the owner flag on every level, the grandchild included.
    EXPECT_EQ(testrows::select_rows("SELECT ITEM_KEY, PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT WHERE ITEM_KEY LIKE '%-M' "
                                    "ORDER BY 1, 2"),
              (std::vector<std::string>{"C1-M|P2|1", "C2-M|P2|1", "G-M|P2|1", "R-M|P2|1"}));
    // The start date of the new links is the target date, not the 20000101 of their sources. G-M
    // appears under both parents but is one item.
    EXPECT_EQ(testrows::select_rows("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, DATE_EFF_FROM, "
                                    "DATE_EFF_THRU FROM ITEM_PS_DEF WHERE PARENT_ITEM LIKE '%-M' ORDER BY 1, 3"),
              (std::vector<std::string>{"C1-M|A|G-M|0010|20450101|2147483647", "C2-M|A|G-M|0010|20450101|2147483647",
                                        "R-M|A|C1-M|0010|20450101|2147483647",
                                        "R-M|A|C2-M|0020|20450101|2147483647"}));
    EXPECT_NE(read_file(log_).find("ID: G Revision: B\n"), std::string::npos) << read_file(log_);
}

// A source structure that loops (G lists C1, which lists G) cannot be
// copied: the copy's link that would close the loop again is refused, as a
// new link of the source would be.
TEST_F(CopyBom, ASourceStructureThatLoopsIsRefusedInTheCopy)
{
    // With this row the source runs from C1 to G and back to C1, a loop that the seed can write
    // because plain inserts are not tested for it.
    seed({testrows::insert_row("ITEM_PS_DEF", {{"ZZ_ID", "7301"},
                                               {"DB_ZZ_ID", "1"},
                                               {"PARENT_ITEM", "G"},
                                               {"PARENT_REVISION", "A"},
                                               {"CHILD_ITEM", "C1"},
                                               {"FIND_NO", "0010"},
                                               {"QUANTITY", "1"},
                                               {"DATE_EFF_FROM", "20000101"},
                                               {"DATE_EFF_THRU", "2147483647"}})});
    EXPECT_EQ(copy({}, false), RC_FAILED) << read_file(log_);
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
    const std::vector<std::string> got = codes();
    // The message is looked for anywhere in the list, since others may follow it on the way out.
    EXPECT_NE(std::find(got.begin(), got.end(), "S-0408-TRANS-LINKLOOP"), got.end()) << ::testing::PrintToString(got);
    EXPECT_EQ(rows("ITEM", {}), 4);
    EXPECT_EQ(rows("ITEM_PS_DEF", {}), 5);
    EXPECT_TRUE(fs::is_empty(root_ + "w1"));
}

// A part listed twice under one parent and a subassembly shared by two
// parents: the copy has each source row once under the copies' keys, the
// shared one copied once, and the loop test lets every row of it in.
TEST_F(CopyBom, RepeatedAndSharedPartsGiveEachSourceRowOnce)
{
    // C1 is now listed under R twice, at 0010 with quantity 2 and at 0030 with quantity 7. The two
    // rows differ in find number and quantity alone.
    seed({testrows::insert_row("ITEM_PS_DEF", {{"ZZ_ID", "7303"},
                                               {"DB_ZZ_ID", "1"},
                                               {"PARENT_ITEM", "R"},
                                               {"PARENT_REVISION", "A"},
                                               {"CHILD_ITEM", "C1"},
                                               {"FIND_NO", "0030"},
                                               {"QUANTITY", "7"},
                                               {"DATE_EFF_FROM", "20000101"},
                                               {"DATE_EFF_THRU", "2147483647"}})});
    ASSERT_EQ(copy({{"TRG_ITEM_MASK", "<SOURCE ID>-X"}}), RC_OK) << read_file(log_) << ::testing::PrintToString(codes());
    EXPECT_EQ(codes(), std::vector<std::string>{});
    // Still four new items: the second listing of C1 does not make a second copy of it.
    EXPECT_EQ(rows("ITEM", {}), 8);
    // Five source rows give five new ones, each with its own find number and quantity. C1-X has
    // one row for G-X although C1 is listed twice, so its parts were not written again.
    EXPECT_EQ(testrows::select_rows("SELECT PARENT_ITEM, PARENT_REVISION, CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF "
                                    "WHERE PARENT_ITEM LIKE '%-X' ORDER BY PARENT_ITEM, FIND_NO, CHILD_ITEM"),
              (std::vector<std::string>{"C1-X|A|G-X|0010|4", "C2-X|A|G-X|0010|5", "R-X|A|C1-X|0010|2",
                                        "R-X|A|C2-X|0020|3", "R-X|A|C1-X|0030|7"}));
}

// A structure row already stored under the key a child's copy takes (G-X,
// left from elsewhere, naming the root's copy R-X) closes a loop once the
// root's copy links C1-X: the loop test searches below the new keys that
// have rows, even though most new keys have none.
TEST_F(CopyBom, AStructureRowAlreadyUnderACopysKeyTakesPartInTheLoopTest)
{
    // The loop would run from R-X to C1-X, on to G-X and by this row back to R-X. The row belongs
    // to revision Z of G-X while the copy writes revision A, and the loop must be found all the
    // same.
    seed({testrows::insert_row("ITEM_PS_DEF", {{"ZZ_ID", "7302"},
                                               {"DB_ZZ_ID", "1"},
                                               {"PARENT_ITEM", "G-X"},
                                               {"PARENT_REVISION", "Z"},
                                               {"CHILD_ITEM", "R-X"},
                                               {"FIND_NO", "0010"},
                                               {"QUANTITY", "1"},
                                               {"DATE_EFF_FROM", "20000101"},
                                               {"DATE_EFF_THRU", "2147483647"}})});
    EXPECT_EQ(copy({{"TRG_ITEM_MASK", "<SOURCE ID>-X"}}, false), RC_FAILED) << read_file(log_);
    EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
    const std::vector<std::string> got = codes();
    EXPECT_NE(std::find(got.begin(), got.end(), "S-0408-TRANS-LINKLOOP"), got.end()) << ::testing::PrintToString(got);
    // G-X had a structure row before the run but no item, so the four items of the seed are what
    // is left.
    EXPECT_EQ(rows("ITEM", {}), 4);
    EXPECT_EQ(rows("ITEM_PS_DEF", {}), 5);
}

// A copy whose process dies after its files were copied, before the
// transaction ended: the journal on disk already names every file it made,
// so the recovery of the dead process's journal takes them away.
TEST_F(CopyBom, AProcessThatDiesBeforeTheCommitLeavesItsFilesToTheRecovery)
{
    // Set before the copy, so that the journal is written into the test's folder from the first
    // file on.
    FRB_JournalFolder(work_.c_str());
    // Two documents, so that the stage notes more than one file.
    seed({testrows::insert_row("DOC", {{"ZZ_ID", "7401"},
                                       {"DB_ZZ_ID", "1"},
                                       {"DOC_KEY", "D2"},
                                       {"REVISION", "A"},
                                       {"STATUS", "7"},
                                       {"DOC_NAME", "Drawing of C2"},
                                       {"ZZ_SYSTIME", "20000101000000"},
                                       {"DATE_EFF_FROM", "20000101"},
                                       {"DATE_EFF_THRU", "2147483647"},
                                       {"DOC_TYPE", "1"}}),
          testrows::insert_row("ITEM_DOC", {{"ZZ_ID", "7402"},
                                            {"DB_ZZ_ID", "1"},
                                            {"ITEM_KEY", "C2"},
                                            {"ITEM_REVISION", "A"},
                                            {"DOC_KEY", "D2"},
                                            {"DOC_REVISION", "A"}}),
          testrows::insert_row("DOC_DATASET", {{"ZZ_ID", "7403"},
                                               {"DB_ZZ_ID", "1"},
                                               {"DOC_KEY", "D2"},
                                               {"REVISION", "A"},
                                               {"DSET_KEY", "S1"},
                                               {"DSET_REVISION", "1"}})});
    // The copy succeeds but its transaction is not ended, which is the state in which a process
    // could die. Both documents link dataset S1, so its file is copied twice, under two names.
    ASSERT_EQ(copy({}, false), RC_OK) << read_file(log_) << ::testing::PrintToString(codes());
    std::vector<std::string> made;
    for (const auto &e : fs::directory_iterator(root_ + "w1"))
        made.push_back(e.path().filename().string());
    ASSERT_EQ(made.size(), 2u);

    // The process "dies": its journal file becomes that of a process that
    // is gone, and what it held in memory and in its transaction is lost.
    char host[256] = "";
    ::gethostname(host, sizeof host - 1);
    // The journal's name is built from host and process number with dots between them, so dots and
    // slashes in the host name are replaced: build.local becomes build_local.
    std::string h = host;
    for (char &c : h)
        if (c == '/' || c == '.')
            c = '_';
    const std::string mine = work_ + "/vault-journal." + h + "." + std::to_string(::getpid());
    const std::string journal = read_file(mine);
    // An entry ends with the area and the file name. The newline in the search text keeps a name
    // from matching the beginning of a longer one.
    for (const std::string &name : made)
        EXPECT_NE(journal.find("|W1|" + name + "\n"), std::string::npos) << journal;
    // The recovery needs the number of a process that does not exist. A short program is started
    // and waited for: until waitpid has collected it, the number would still belong to a process.
    pid_t dead = -1;
    char true_path[] = "/bin/true";
    char *const argv[] = {true_path, nullptr};
    ASSERT_EQ(::posix_spawn(&dead, true_path, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ::waitpid(dead, &status, 0);
    // Under the new name the journal belongs to the finished process, so the recovery does not
    // take it for the journal of the running test.
    fs::rename(mine, work_ + "/vault-journal." + h + "." + std::to_string(dead));
    // Forgets the journal, the rollback set and the open transaction in this process. After that
    // the file on disk is the only record of the copied files.
    FRB_JournalEnd();
    FRB_SetFree();
    (void)trans_rollback();

    // The files go by the journal alone; the dataset rows had already gone with the transaction.
    ASSERT_EQ(FRB_RecoverJournals(OPEN_FLEXIBLE), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_TRUE(fs::is_empty(root_ + "w1"));
    EXPECT_EQ(rows("DATASET", {{"AREA_KEY", "W1"}}), 0);
    // The folder is a setting of the process, so it is taken back for the tests that follow.
    FRB_JournalFolder(nullptr);
}

// A run that stops before the part list says what stopped it, in the
// reported code and in the log, and nothing else.
TEST_F(CopyBom, ARunStoppedAtTheEntryReportsItsOwnReason)
{
    // An empty logged means that no particular text is asked of the log.
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> params;
        Rc rc;
        std::string code, logged;
    };
    // The parameters are complete here because these runs do not go through copy, which passes no
    // overrides.
    const std::vector<Case> cases = {
        {"a target project of which the user is no member",
         {{"ITEM_KEY", "R"}, {"REVISION", "A"}, {"TRG_PROJECT_ID", "P22"}},
         RC_NOT_FOUND,
         "E-9046-COPY-BOM-NO_AUTH_TO_PROJ",
         "User ann is not authorized to target project P22"},
        {"a source without its revision",
         {{"ITEM_KEY", "R"}, {"REVISION", " "}, {"TRG_PROJECT_ID", "P2"}},
         RC_FAILED,
         "E-1032-ATTR-EMPTY",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The override is a valid one. It is passed to show that a run stopped at the entry does
        // not get as far as loading it.
        const int16_t on = 1;
        MDscEl *overrides = nullptr;
        (void)MDscAddEl(&overrides, 1, "CB_LNK_REF_DSGN", KDT_SHORT_TYPE, 2, 0, &on);
        Dsc params(strings(c.params, 30));
        char *key = nullptr, *rev = nullptr, *log = nullptr;
        EXPECT_EQ(DCBOM_CopyBom(params, overrides, nullptr, &key, &rev, &log), c.rc);
        log_ = log ? log : "";
        std::free(key);
        std::free(rev);
        std::free(log);
        // The overrides remain the caller's and are freed here, also after a failed run.
        MDscFree(overrides, 1);
        EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
        // Exactly one message: a second one would hide the reason from the user.
        EXPECT_EQ(codes(), std::vector<std::string>{c.code});
        const std::string text = read_file(log_);
        // The overrides were never tried: no word of them in the log.
        EXPECT_EQ(text.find("Setup loading failed"), std::string::npos) << text;
        if (!c.logged.empty()) {
            EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        }
        EXPECT_EQ(rows("ITEM", {}), 4);
    }
}

// Two runs that start in the same minute keep both logs.
TEST_F(CopyBom, ASecondLogInTheSameMinuteGetsANumber)
{
    // The name of a log is made from the time in minutes. If the minute turns between the two
    // logs, their names differ without a number, so the pair is made once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        CopyBomLog first, second;
        DCBOM_LogLine(first, "one", 0);
        DCBOM_LogLine(second, "two", 0);
        // The names are copied while both logs are still in use, since the null line that follows
        // ends them.
        const std::string a = first.name, b = second.name;
        DCBOM_LogLine(first, nullptr, 0);
        DCBOM_LogLine(second, nullptr, 0);
        EXPECT_EQ(lines_of(a), std::vector<std::string>{"one"});
        EXPECT_EQ(lines_of(b), std::vector<std::string>{"two"});
        // The last four characters are ".log". What comes before them in the first name must also
        // begin the second, otherwise the two were started in different minutes.
        if (b.substr(0, a.size() - 4) != a.substr(0, a.size() - 4))
            continue; // the minute turned between
        // The number goes before the extension, so a second log beside x.log is x-2.log.
        EXPECT_EQ(b, a.substr(0, a.size() - 4) + "-2.log");
        return;
    }
}

// Documents by the copy mode of their type; folders linked or copied;
// keyword rows carried over. Each run is undone after it has been looked at.
TEST_F(CopyBom, DocumentsFoldersAndLinksFollowTheirModes)
{
    // D1 now hangs on both C1 and C2, so one document is reached twice in a run. R gets a folder
    // and a keyword.
    seed({testrows::insert_row("ITEM_DOC",
                               {{"ZZ_ID", "7201"},
                                {"DB_ZZ_ID", "1"},
                                {"ITEM_KEY", "C2"},
                                {"ITEM_REVISION", "A"},
                                {"DOC_KEY", "D1"},
                                {"DOC_REVISION", "A"}}),
          testrows::insert_row("FOLDER",
                               {{"ZZ_ID", "7202"},
                                {"DB_ZZ_ID", "1"},
                                {"FOLDER_KEY", "F1"},
                                {"REVISION", "A"},
                                {"STATUS", "7"},
                                {"DATE_EFF_FROM", "20000101"},
                                {"DATE_EFF_THRU", "2147483647"},
                                {"FOLDER_NAME", "Box"}}),
          testrows::insert_row("FOLDER_ITEM",
                               {{"ZZ_ID", "7203"},
                                {"DB_ZZ_ID", "1"},
                                {"FOLDER_KEY", "F1"},
                                {"FOLDER_REVISION", "A"},
                                {"ITEM_KEY", "R"},
                                {"ITEM_REVISION", "A"}}),
          testrows::insert_row("ITEM_KEYWORD",
                               {{"ZZ_ID", "7204"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "R"}, {"KEYWORD", "PUMP"}})});
    struct Case {
        const char *what;
        std::map<std::string, int16_t> setup;
        // Each number counts what the run added, with the rows of the seed taken off where the
        // table already had some.
        long new_docs, links_to_source, links_to_copy, source_in_p2, new_folders, folder_links, keywords;
    };
    // Mode 1 links the copies of C1 and C2 to D1, which makes two new links to the source. Mode 2
    // makes one new document with two links to it, and its one dataset. Keywords are carried over
    // in the last case only, where CB_LNK_KEYWORDS is on.
    const std::vector<Case> cases = {
        {"mode 0: documents stay behind", {{"DOC_TYPE", 0}}, 0, 0, 0, 0, 0, 0, 0},
        {"mode 1: linked and given to the project", {{"DOC_TYPE", 1}, {"CB_CPY_FOLDERS", 1}}, 0, 2, 0, 1, 0, 1, 0},
        {"mode 2: copied once for both items",
         {{"DOC_TYPE", 2}, {"CB_CPY_FOLDERS", 2}, {"CB_LNK_KEYWORDS", 1}},
         1,
         0,
         2,
         0,
         1,
         1,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The usual values go in first and the case's own over them, so nothing of the case before
        // remains.
        for (const auto &[n, v] : setup_)
            set(n, v);
        for (const auto &[n, v] : c.setup)
            set(n, v);
        ASSERT_EQ(copy({{"TRG_DOC_MASK", "<SOURCE ID>-NEW"}, {"TRG_FOLDER_MASK", "<SOURCE ID>-NEW"}}, false), RC_OK)
            << read_file(log_) << ::testing::PrintToString(codes());
        EXPECT_EQ(rows("DOC", {{"DOC_KEY", "D1-NEW"}}), c.new_docs);
        // Two links to D1 are there before the run, the seed's on C1 and the one added above on
        // C2.
        EXPECT_EQ(rows("ITEM_DOC", {{"DOC_KEY", "D1"}}) - 2, c.links_to_source);
        EXPECT_EQ(rows("ITEM_DOC", {{"DOC_KEY", "D1-NEW"}}), c.links_to_copy);
        EXPECT_EQ(rows("DOC_PROJECT", {{"DOC_KEY", "D1"}, {"PROJECT_ID", "P2"}}), c.source_in_p2);
        EXPECT_EQ(rows("FOLDER", {{"FOLDER_KEY", "F1-NEW"}}), c.new_folders);
        EXPECT_EQ(rows("FOLDER_ITEM", {}) - 1, c.folder_links);
        EXPECT_EQ(rows("ITEM_KEYWORD", {{"KEYWORD", "PUMP"}}) - 1, c.keywords);
        // The document has one dataset, so the number of new files in W1 equals that of new
        // documents.
        EXPECT_EQ(rows("DATASET", {{"AREA_KEY", "W1"}}), c.new_docs);
        // This copy succeeded, so here it is the rollback that removes its files, as the next line
        // checks.
        EXPECT_EQ(FRB_EndTransaction(false), RC_OK);
        EXPECT_TRUE(fs::is_empty(root_ + "w1"));
        EXPECT_EQ(rows("ITEM", {}), 4);
        EXPECT_EQ(codes(), std::vector<std::string>{});
    }
}

// Setup overrides for the run (document types nested under DOC_TYPE) and
// the reference designators of the structure rows.
TEST_F(CopyBom, OverridesHoldForTheRunAndDesignatorsFollowTheirRows)
{
    // The designator names its structure row by parent, child and find number; its copy has to
    // name the new row in the same way.
    seed({testrows::insert_row("REF_DES_DEF",
                               {{"ZZ_ID", "7301"},
                                {"DB_ZZ_ID", "1"},
                                {"PARENT_ITEM", "R"},
                                {"PARENT_REVISION", "A"},
                                {"CHILD_ITEM", "C1"},
                                {"FIND_NO", "0010"},
                                {"DESIGNATION_KEY", "R12"},
                                {"QUANTITY", "1"}})});
    // The nested list has one element per document type, named after the type. Type 1 gets mode 0
    // while the general DOC_TYPE of the setup stays 2, so D1 is left behind only if the nested
    // value is followed.
    MDscEl *types = nullptr;
    const int16_t skip = 0, on = 1;
    (void)MDscAddEl(&types, 1, "1", KDT_SHORT_TYPE, 2, 0, &skip); // the seed document's type: not carried over
    // A value for all is a plain number; the values by type are passed as a pointer to the list
    // above.
    MDscEl *overrides = nullptr;
    (void)MDscAddEl(&overrides, 1, "CB_LNK_REF_DSGN", KDT_SHORT_TYPE, 2, 0, &on);
    (void)MDscAddEl(&overrides, 1, "DOC_TYPE", KDT_POINTER_TYPE, 8, 1, types);
    Dsc params(strings({{"ITEM_KEY", "R"}, {"REVISION", "A"}, {"TRG_PROJECT_ID", "P2"}, {"TRG_AREA", "W1"}}, 30));
    char *key = nullptr, *rev = nullptr, *log = nullptr;
    EXPECT_EQ(DCBOM_CopyBom(params, overrides, nullptr, &key, &rev, &log), RC_OK);
    EXPECT_EQ(FRB_EndTransaction(true), RC_OK);
    const std::string root = key ? key : "";
    std::free(key);
    std::free(rev);
    std::free(log);
    // The outer list holds no more than a pointer to the inner one, so the two are freed one after
    // the other, the inner one last.
    MDscFree(overrides, 1);
    MDscFree(types, 1);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(rows("REF_DES_DEF", {{"PARENT_ITEM", root}, {"DESIGNATION_KEY", "R12"}}), 1);
    // The row of the seed and its copy. CB_LNK_REF_DSGN is 0 in the usual setup, so the second row
    // exists because of the override.
    EXPECT_EQ(rows("REF_DES_DEF", {}), 2);
    // One document and one link to it are what the seed holds: D1 was neither copied nor linked.
    EXPECT_EQ(rows("DOC", {}), 1);
    EXPECT_EQ(rows("ITEM_DOC", {}), 1);
    // Starts at -1, which is no mode, so a read that stored nothing could not pass for mode 0.
    // After the run the override can be read as the session's value for type 1.
    int16_t mode = -1;
    EXPECT_EQ(STUP_GetValue("DOC_TYPE", &mode, KDT_SHORT_TYPE, 2, "1"), RC_OK);
    EXPECT_EQ(mode, 0);
}

// A run reads each setup value once; the next run reads them again, so a
// value changed between two runs is the one the next run follows.
TEST_F(CopyBom, EachRunFollowsTheSetupAsItStandsWhenItStarts)
{
    // These runs are committed and add up: four new items make 8, the root alone 9, then 13 and at
    // last 17. No masks are given, so new keys are generated and the runs do not meet each other's
    // items.
    ASSERT_EQ(copy(), RC_OK); // all of R, its children and the document
    EXPECT_EQ(rows("ITEM", {}), 8);
    EXPECT_EQ(rows("DOC", {}), 2);
    set("CB_LEVELS", 0);
    set("DOC_TYPE", 0, "1");
    ASSERT_EQ(copy(), RC_OK); // the root alone, no document
    EXPECT_EQ(rows("ITEM", {}), 9);
    EXPECT_EQ(rows("ITEM_PS_DEF", {{"PARENT_ITEM", new_key_}}), 0);
    // The run with mode 0 for type 1 adds no document; the next one with mode 2 brings the number
    // to three.
    EXPECT_EQ(rows("DOC", {}), 2);
    set("CB_LEVELS", 5);
    set("DOC_TYPE", 2, "1");
    ASSERT_EQ(copy(), RC_OK); // the whole structure again
    EXPECT_EQ(rows("ITEM", {}), 13);
    EXPECT_EQ(rows("ITEM_PS_DEF", {{"PARENT_ITEM", new_key_}}), 2);
    EXPECT_EQ(rows("DOC", {}), 3);
    // The standard rules too: a purchased root is standard once the next
    // run reads the rule switched on.
    set("CB_STND_PRCHSD", 1);
    exec("UPDATE ITEM SET ITEM_TYPE = 1 WHERE ITEM_KEY = 'R'");
    // The refused run adds nothing, which shows that the rule was read again although the runs
    // before it had seen it switched off.
    EXPECT_EQ(copy(), RC_REFUSED);
    EXPECT_EQ(rows("ITEM", {}), 13);
    set("CB_STND_PRCHSD", 0);
    ASSERT_EQ(copy(), RC_OK);
    EXPECT_EQ(rows("ITEM", {}), 17);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// How deep the copy goes decides between a new item and a link to the existing one. At the last
// level copied, CB_LNK_TRG_SRC says whether the source's children are linked below it or left out.
TEST_F(CopyBom, LevelAndStandardRulesDecideWhatIsCopied)
{
    struct Case {
        const char *what;
        std::map<std::string, int16_t> setup;
        Rc rc;
        // new_items and new_links count added rows. linked_to_p2 counts source items that were
        // given to P2 without becoming its property.
        long new_items, new_links, linked_to_p2;
    };
    // In the case with one level, R, C1 and C2 are copied, which makes 3 items. The 4 links are
    // the root's copy to both children and each child's copy to the one G. G itself is given to P2
    // once.
    const std::vector<Case> cases = {
        {"only the root, without structure rows", {{"CB_LEVELS", 0}}, RC_OK, 1, 0, 0},
        {"only the root, with the source children linked", {{"CB_LEVELS", 0}, {"CB_LNK_TRG_SRC", 1}}, RC_OK, 1, 2, 2},
        {"children linked as they stand", {{"CB_CPY_SUBTREE", 0}}, RC_OK, 1, 2, 2},
        // Each copied child links the part they share: its structure rows are
        // handed to both of them.
        {"the first level copied, its children linked", {{"CB_LEVELS", 1}, {"CB_LNK_TRG_SRC", 1}}, RC_OK, 3, 4, 1},
        {"a purchased root is not copied", {{"CB_STND_PRCHSD", 1}}, RC_REFUSED, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[n, v] : setup_)
            set(n, v);
        for (const auto &[n, v] : c.setup)
            set(n, v);
        // Type 1 marks the root as purchased. It is set in this case alone and goes back to 0 with
        // the statements at the end of the loop.
        if (c.setup.count("CB_STND_PRCHSD"))
            exec("UPDATE ITEM SET ITEM_TYPE = 1 WHERE ITEM_KEY = 'R'");
        EXPECT_EQ(copy(), c.rc) << read_file(log_);
        EXPECT_EQ(codes(), std::vector<std::string>{});
        EXPECT_EQ(rows("ITEM", {}) - 4, c.new_items);
        EXPECT_EQ(rows("ITEM_PS_DEF", {}) - 4, c.new_links);
        // New items belong to P2 with ZZ_OWNER 1, so asking for 0 finds the linked source items
        // alone.
        EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}, {"ZZ_OWNER", "0"}}), c.linked_to_p2);
        if (c.rc == RC_REFUSED) {
            const auto log = lines_of(log_);
            ASSERT_GE(log.size(), 3u);
            EXPECT_EQ(log[log.size() - 4], "\tItem R A is Standard. Exit");
            EXPECT_EQ(log.back(), "End Copy BOM, Failed.");
        }
        // Back to the seed for the next case.
        FSQL_SetTransState(TRANS_CHANGES);
        // The runs were committed and have to be removed by statements. Generated keys begin with
        // PN-, which no item of the seed does. The P2 rows cover the copies as well as the source
        // items linked to it.
        for (const char *sql : {"DELETE FROM ITEM_PS_DEF WHERE PARENT_ITEM LIKE 'PN-%'",
                                "DELETE FROM ITEM_PROJECT WHERE PROJECT_ID = 'P2'",
                                "DELETE FROM ITEM WHERE ITEM_KEY LIKE 'PN-%'", "UPDATE ITEM SET ITEM_TYPE = 0"})
            esql_execute_immediate(sql);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
}

} // namespace

namespace {

using FieldSpec = testframe::Field;

// The copy-BOM frame (panel and CBOM_MNL_ID) and the manual-key frame opened
// from it, built in memory as the frame loader leaves them.
class CopyBomMethods : public CopyBom {
protected:
    // Puts the same values in the panel that copy passes as parameters, so a method started from
    // the frame does the usual run.
    void SetUp() override
    {
        CopyBom::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The methods are looked up by name in run, so they have to be registered first.
        ASSERT_EQ(CBOM_RegisterMethods(), RC_OK);
        // The number is the size of the object array, which must hold as many objects as are added
        // below. The array does not move afterwards, so the pointers kept to its objects stay
        // good.
        copy_frame_ = frame("CBOM", 2);
        panel_ = add(copy_frame_, "PANEL", 0,
                     {{"ITEM_KEY", KDT_STR_TYPE, 38},
                      {"REVISION", KDT_STR_TYPE, 6},
                      {"TRG_PROJECT_ID", KDT_STR_TYPE, 15},
                      {"TRG_AREA", KDT_STR_TYPE, 30},
                      {"TRG_ITEM_MASK", KDT_STR_TYPE, 60},
                      {"TRG_ITEM_ID", KDT_STR_TYPE, 12}});
        // This object has no data of its own worth showing. The keys entered by hand are kept in
        // its slot_dsc between openings of the other frame.
        manual_ = add(copy_frame_, "CBOM_MNL_ID", 0, {{"DUMMY", KDT_STR_TYPE, 2}});
        manual_frame_ = frame("CBOM_MNL", 1);
        list_ = add(manual_frame_, "LIST", 1,
                    {{"SRC_ITEM_KEY", KDT_STR_TYPE, 38},
                     {"SRC_ITEM_REV", KDT_STR_TYPE, 6},
                     {"TRG_ITEM_KEY", KDT_STR_TYPE, 38},
                     {"TRG_ITEM_DESC", KDT_STR_TYPE, 60}});
        // The manual-key frame knows its opener through this context and finds the source item,
        // R/A, in the panel behind it.
        opener_.frame = copy_frame_;
        opener_.target = panel_;
        manual_frame_->invocation_ctx = &opener_;
        for (const auto &[f, v] : std::vector<std::pair<const char *, const char *>>{
                 {"ITEM_KEY", "R"}, {"REVISION", "A"}, {"TRG_PROJECT_ID", "P2"}, {"TRG_AREA", "W1"}})
            ASSERT_EQ(FRM_Pnl_SetValueByID(f, panel_, f == std::string("TRG_AREA") ? "W1" : v, 0), RC_OK);
    }
    // SetUp may have stopped before the frames were made, hence the tests for null. The kept keys
    // are freed before the frame that holds manual_.
    void TearDown() override
    {
        if (manual_)
            MDscFree(manual_->slot_dsc, 1);
        if (manual_frame_) {
            // The context is a member of this class and not allocated, so the frame must let go of
            // it before it is freed.
            manual_frame_->invocation_ctx = nullptr;
            (void)FRM_Free(0, manual_frame_, 1);
        }
        if (copy_frame_)
            (void)FRM_Free(0, copy_frame_, 1);
        CopyBom::TearDown();
    }
    // Zeroed memory stands for a frame in which nothing is set. The id has to fit FRM_ID, as it is
    // copied without a length.
    static FrmFrame *frame(const char *id, int objects)
    {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(f->FRM_ID, id);
        f->objects = static_cast<FrmObject *>(std::calloc(static_cast<size_t>(objects), sizeof(FrmObject)));
        return f;
    }
    // Kind 0 makes a panel with one value per field, kind 1 a list with rows. The internal object
    // that holds the values is created here as well, since the methods read and write through it.
    FrmObject *add(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o =
            testframe::fill_object(f, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50, .base_class = "ITEM"});
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // Calls a method by its registered name, as a frame does. An unknown name fails the test and
    // returns -1 instead of calling a null pointer.
    Rc run(const char *script, FrmFrame *f, FrmObject *target, const char *options = "")
    {
        MethCtx ctx{};
        ctx.frame = f;
        ctx.target = target;
        ctx.options = options;
        ctx.class_name = "ITEM";
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress(script);
        EXPECT_NE(handler, nullptr) << script;
        return handler ? handler(&ctx, 0) : rc_from_number(-1);
    }
    std::vector<std::string> list_column(const char *name)
    {
        // The pointer is stored without a type, so it is first turned into the DataObj it is and
        // from there into the Array, which lets the compiler adjust the address if it has to.
        Array *a = static_cast<Array *>(static_cast<DataObj *>(list_->internal));
        std::vector<std::string> out;
        for (int32_t r = 0; a && r < a->row_count; ++r) {
            short idx = -1;
            const void *v = ArrayFindValue(a, r, name, &idx);
            out.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "<none>");
        }
        return out;
    }
    // Types the new keys in, the first into row 0 and so on. The list must already have at least
    // as many rows, so it is called after CBomManulIdInit has filled it.
    void set_targets(const std::vector<std::string> &keys)
    {
        Array *a = static_cast<Array *>(static_cast<DataObj *>(list_->internal));
        for (size_t r = 0; r < keys.size(); ++r)
            ASSERT_EQ(ArraySetValueType(a, static_cast<int32_t>(r), "TRG_ITEM_KEY", KDT_STR_TYPE, keys[r].c_str()),
                      RC_OK);
    }
    void clear_list()
    {
        Array *a = static_cast<Array *>(static_cast<DataObj *>(list_->internal));
        // The first row is deleted until none is left, so no row number has to be kept up while
        // the others move.
        while (a && a->row_count > 0)
            (void)ArrayDeleteN(a, 0);
    }

    // The two frames are owned by the test. The three objects lie inside them and are freed with
    // them.
    FrmFrame *copy_frame_ = nullptr, *manual_frame_ = nullptr;
    FrmObject *panel_ = nullptr, *manual_ = nullptr, *list_ = nullptr;
    MethCtx opener_{};
};

// Follows the keys through the frames: Init fills the list from R's children, Set keeps the
// changed targets at manual_, a second Init shows them again, and the copy uses them for C1 and
// C2.
TEST_F(CopyBomMethods, ManualKeysAreKeptBetweenOpeningsAndUsedByTheCopy)
{
    ASSERT_EQ(run("CBomManulIdInit", manual_frame_, list_), RC_OK);
    EXPECT_EQ(list_column("SRC_ITEM_KEY"), (std::vector<std::string>{"C1", "C2"}));
    // Without kept keys the proposal for each target is its source's own key.
    EXPECT_EQ(list_column("TRG_ITEM_KEY"), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(list_column("TRG_ITEM_DESC"), (std::vector<std::string>{"Item C1", "Item C2"}));

    // Every target equal to its source: nothing is kept.
    EXPECT_EQ(run("CBomManulIdSet", manual_frame_, list_), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9040-COPY-BOM-NO_MNL_ID"});
    EXPECT_EQ(manual_->slot_dsc, nullptr);

    // The keys are typed in lower case and come back in upper case, both in the list and, further
    // down, as the keys of the new items.
    set_targets({"c1-new", "c2-new"});
    ASSERT_EQ(run("CBomManulIdSet", manual_frame_, list_), RC_OK);
    EXPECT_EQ(list_column("TRG_ITEM_KEY"), (std::vector<std::string>{"C1-NEW", "C2-NEW"}));
    // Opened again, the list shows the kept keys.
    clear_list();
    ASSERT_EQ(run("CBomManulIdInit", manual_frame_, list_), RC_OK);
    EXPECT_EQ(list_column("TRG_ITEM_KEY"), (std::vector<std::string>{"C1-NEW", "C2-NEW"}));

    // The copy takes them; P2 is not the session's project, so the frame only closes.
    set("CB_MNL_ITM_ID", 1);
    ASSERT_EQ(run("CopyBom", copy_frame_, panel_), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-9046-COPY-BOM-END"});
    EXPECT_EQ(rows("ITEM", {{"ITEM_KEY", "C1-NEW"}}), 1);
    EXPECT_EQ(rows("ITEM", {{"ITEM_KEY", "C2-NEW"}}), 1);
    // No file mask is set in the panel, so the file gets a generated name.
    EXPECT_EQ(read_file(path("w1", "part1.dwg")), "the drawing");
    EXPECT_EQ(copy_frame_->closed, 1);
}

// The proposal is the mask with the marker replaced by the key, in upper case: "abc-<source id>"
// and R give ABC-R. The target field holds 12 characters; "<SOURCE ID>-0123456789X" would give 1 +
// 12 = 13 and is refused, leaving the field empty.
TEST_F(CopyBomMethods, TheMaskProposesTheRootKeyWithinItsField)
{
    struct Case {
        const char *what, *mask;
        // The value of CB_TRG_ITM_ID. At 1 the proposal is the next generated key and the mask
        // plays no part.
        short generated;
        Rc rc;
        const char *shown, *code;
    };
    const std::vector<Case> cases = {
        {"marker in any case", "abc-<source id>", 0, RC_OK, "ABC-R", ""},
        {"no marker: nothing proposed", "abc-", 0, RC_OK, "", ""},
        {"longer than the field: refused", "<SOURCE ID>-0123456789X", 0, RC_FAILED, "",
         "E-9047-COPY-BOM-MASK_TOO_LONG"},
        {"generated keys: the next one, not used up", "abc-<SOURCE ID>", 1, RC_OK, "PN-000000", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set("CB_TRG_ITM_ID", c.generated);
        ASSERT_EQ(FRM_Pnl_SetValueByID("TRG_ITEM_MASK", panel_, c.mask, 0), RC_OK);
        // The field is emptied first, so the proposal of one case cannot pass for that of the
        // next.
        ASSERT_EQ(FRM_Pnl_SetValueByID("TRG_ITEM_ID", panel_, "", 0), RC_OK);
        // Run twice to show that proposing a key does not use it up: a counter that moved on would
        // show a later number than PN-000000 the second time.
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_EQ(run("CopyBomMask", copy_frame_, panel_, "MASK=TRG_ITEM_MASK,ID=ITEM_KEY,TRG=TRG_ITEM_ID"), c.rc);
        const char *shown = static_cast<const char *>(FRM_Pnl_GetValueByID("TRG_ITEM_ID", panel_));
        EXPECT_EQ(str_rtrimmed(shown ? shown : ""), c.shown);
        const std::vector<std::string> got = codes();
        // Both runs may have reported, so the first message is compared, and an empty list counts
        // as no message.
        EXPECT_EQ(got.empty() ? "" : got.front(), c.code);
    }
}

// The list shows document types that have a value of their own, here type 1 with mode 1. A type
// without a row follows the general value, so deleting the row and storing the frame brings type 1
// back to the default 2.
TEST_F(CopyBomMethods, TheSetupFrameShowsAndKeepsTheSessionValues)
{
    FrmFrame *setup = frame("CBOM_SETUP", 2);
    FrmObject *panel = add(setup, "SETUP", 0, {{"CB_LEVELS", KDT_SHORT_TYPE, 2}, {"CB_DUPLICATE", KDT_SHORT_TYPE, 2}});
    FrmObject *types =
        add(setup, "DOC_TYPE_LBOX", 1, {{"CLASS_ID", KDT_STR_TYPE, 32}, {"VALUE_ID", KDT_SHORT_TYPE, 2}});
    set("DOC_TYPE", 1, "1"); // a model is only linked; the default copies
    ASSERT_EQ(run("CBomLoadSetup", setup, panel), RC_OK);
    // The 5 comes from setup_, so the panel shows the session's value and not a default of its
    // own.
    EXPECT_EQ(*static_cast<const int16_t *>(FRM_Pnl_GetValueByID("CB_LEVELS", panel)), 5);
    Array *rows = static_cast<Array *>(static_cast<DataObj *>(types->internal));
    ASSERT_EQ(rows->row_count, 1);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(rows, 0, "CLASS_ID", nullptr))), "1");
    EXPECT_EQ(*static_cast<const int16_t *>(ArrayFindValue(rows, 0, "VALUE_ID", nullptr)), 1);

    // Edited: three levels, and the model type follows the default again.
    const int16_t three = 3;
    ASSERT_EQ(FRM_Pnl_SetValueByID("CB_LEVELS", panel, &three, 0), RC_OK);
    (void)ArrayDeleteN(rows, 0);
    ASSERT_EQ(run("CBomUnloadSetup", setup, panel), RC_OK);
    // Starts at 0, which is neither of the two values expected below.
    int16_t v = 0;
    EXPECT_EQ(STUP_GetValue("CB_LEVELS", &v, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    EXPECT_EQ(v, 3);
    // Asking for type 1 gives the general value once the type has none of its own.
    EXPECT_EQ(STUP_GetValue("DOC_TYPE", &v, KDT_SHORT_TYPE, 2, "1"), RC_OK);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(codes(), std::vector<std::string>{});
    (void)FRM_Free(0, setup, 1);
}

} // namespace
