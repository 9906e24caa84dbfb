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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "product/copybom.h"
#include "vault/rollback.h"
#include "vault/tests/vault_fixture.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace {

using namespace vaulttest;

// An INSERT of every column of the table: the given values, else blank / 0.
std::string full_row(const char *table, const std::map<std::string, std::string> &values)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    std::string cols, vals;
    for (const SchemaColumn &c : t->columns) {
        cols += (cols.empty() ? "" : ", ") + std::string(c.name);
        auto it = values.find(c.name);
        const bool text = c.type == SchemaType::Char;
        std::string v = it != values.end() ? it->second : (text ? " " : "0");
        if (text) {
            std::string q;
            for (char ch : v.empty() ? std::string(" ") : v) q += ch == '\'' ? std::string("''") : std::string(1, ch);
            v = "'" + q + "'";
        }
        vals += (vals.size() ? ", " : "") + v;
    }
    return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
}

std::vector<std::string> lines_of(const std::string &path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

class CopyBom : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        server_ = std::make_unique<RunningVdServer>(0, "", "Torv");
        ASSERT_TRUE(server_->ready());
        rel_ = server_->root() + "/rel/";
        fs::create_directories(rel_);
        std::vector<std::string> rows = base_class_rows({"ITEM_PS_DEF", "ITEM_PROJECT", "DOC_DATASET", "DOC_PROJECT",
                                                         "FOLDER_ITEM", "FOLDER_PROJECT", "USER_PROJECT",
                                                         "REF_DES_DEF", "ITEM_KEYWORD", "MATERIAL_ITEM", "PROJECT"});
        for (auto &m : read_dat("zz_mask.dat"))
            if (m["CLASS_NAME"] == "ITEM" || m["CLASS_NAME"] == "DOC" || m["CLASS_NAME"] == "DATASET" ||
                m["CLASS_NAME"] == "FOLDER")
            {
                m["ZZ_ID"] = std::to_string(4000 + rows.size());
                m["DB_ZZ_ID"] = "1";
                rows.push_back(full_row("ZZ_MASK", {m.begin(), m.end()}));
            }
        for (auto &u : read_dat("zz_udcdtype.dat")) rows.push_back(insert_of("ZZ_UDCDTYPE", u));
        for (auto &d : read_dat("zz_dflt_vals.dat")) rows.push_back(insert_of("ZZ_DFLT_VALS", d));
        rows.push_back("INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')");
        rows.push_back(area_row(31, "VREL", "127.0.0.1", rel_, 1, true));
        int id = 5000;
        auto add = [&](const char *table, std::map<std::string, std::string> v) {
            v["ZZ_ID"] = std::to_string(++id);
            v["DB_ZZ_ID"] = "1";
            rows.push_back(full_row(table, v));
        };
        auto item = [&](const char *key) {
            add("ITEM", {{"ITEM_KEY", key}, {"REVISION", "A"}, {"STATUS", "7"}, {"ITEM_NAME", std::string("Item ") + key},
                         {"ZZ_SYSTIME", "20000101000000"}, {"DATE_EFF_FROM", "20000101"},
                         {"DATE_EFF_THRU", "2147483647"}, {"AUTHOR", "bob"}});
            add("ITEM_PROJECT", {{"ITEM_KEY", key}, {"PROJECT_ID", "P1"}, {"ZZ_OWNER", "1"}});
        };
        for (const char *k : {"R", "C1", "C2", "G"}) item(k);
        auto link = [&](const char *parent, const char *child, const char *find, const char *qty) {
            add("ITEM_PS_DEF", {{"PARENT_ITEM", parent}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", child},
                                {"FIND_NO", find}, {"QUANTITY", qty}, {"DATE_EFF_FROM", "20000101"},
                                {"DATE_EFF_THRU", "2147483647"}});
        };
        link("R", "C1", "0010", "2");
        link("R", "C2", "0020", "3");
        link("C1", "G", "0010", "4");
        link("C2", "G", "0010", "5");
        add("DOC", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"STATUS", "7"}, {"DOC_NAME", "Drawing of C1"},
                    {"ZZ_SYSTIME", "20000101000000"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"},
                    {"DOC_TYPE", "1"}});
        add("ITEM_DOC", {{"ITEM_KEY", "C1"}, {"ITEM_REVISION", "A"}, {"DOC_KEY", "D1"}, {"DOC_REVISION", "A"}});
        add("DOC_DATASET", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "S1"}, {"DSET_REVISION", "1"}});
        rows.push_back(full_row("DATASET", {{"ZZ_ID", "7001"}, {"DB_ZZ_ID", "1"}, {"DSET_KEY", "S1"},
                                            {"REVISION", "1"}, {"DSET_NAME", "part.dwg"}, {"AREA_KEY", "VREL"},
                                            {"PROJECT_ID", "P1"}}));
        add("USER_PROJECT", {{"USER_NAME", "ann"}, {"PROJECT_ID", "P2"}});
        for (const char *p : {"P1", "P2", "POOL"}) add("PROJECT", {{"PROJECT_ID", p}});
        seed(rows);
        write_file(rel_ + "part.dwg.1", "the drawing");

        const std::string port = std::to_string(server_->port());
        ASSERT_EQ(STUP_SetValue("PORT", port.c_str(), KDT_STR_TYPE, 33, nullptr), 1);
        const int16_t tcp = 0;
        ASSERT_EQ(STUP_SetValue("PROTOCOL", &tcp, KDT_SHORT_TYPE, 2, nullptr), 1);
        ASSERT_EQ(STUP_SetValue("RELEASE_AREA", "VREL", KDT_STR_TYPE, 31, nullptr), 1);
        ASSERT_EQ(STUP_SetValue("WORKING_AREA", "W2", KDT_STR_TYPE, 31, "DATASET"), 1);
        ASSERT_EQ(STUP_SetValue("POOL_PROJ", "POOL", KDT_STR_TYPE, 15, nullptr), 1);
        for (const auto &[name, value] : setup_) set(name, value);
        settings_get()->unattended = 1;
        settings_get()->notifications_on = 0;
        codes();
    }
    void TearDown() override
    {
        settings_get()->unattended = 0;
        FRB_SetFree();
        server_.reset();
        VaultDb::TearDown();
    }
    void set(const std::string &name, int16_t value, const char *cls = nullptr)
    {
        ASSERT_EQ(STUP_SetValue(name.c_str(), &value, KDT_SHORT_TYPE, 2, cls), 1);
    }
    // Runs the copy of R/A into P2 and ends the transaction as a method would.
    short copy(std::vector<std::pair<std::string, std::string>> extra = {})
    {
        std::vector<std::pair<std::string, std::string>> p = {
            {"ITEM_KEY", "R"}, {"REVISION", "A"}, {"TRG_PROJECT_ID", "P2"}, {"TRG_AREA", "W1"}};
        for (const auto &e : extra) {
            bool replaced = false;
            for (auto &q : p)
                if (q.first == e.first) q.second = e.second, replaced = true;
            if (!replaced) p.push_back(e);
        }
        Dsc params(strings(p, 60));
        char *key = nullptr, *rev = nullptr, *log = nullptr;
        const short rc = DCBOM_CopyBom(params, nullptr, nullptr, &key, &rev, &log);
        new_key_ = key ? key : "";
        log_ = log ? log : "";
        std::free(key);
        std::free(rev);
        std::free(log);
        EXPECT_EQ(FRB_EndTransaction(rc == 1), 1);
        return rc;
    }
    long rows(const char *table, std::vector<std::pair<std::string, std::string>> where)
    {
        return count(table, strings(where, 38));
    }

    std::map<std::string, int16_t> setup_ = {
        {"CB_LEVELS", 5},       {"CB_ALL_LEVELS", 0},   {"CB_CPY_SUBTREE", 1},  {"CB_LNK_TRG_SRC", 0},
        {"CB_DUPLICATE", 0},    {"CB_MNL_ITM_ID", 0},   {"CB_TRG_ITM_ID", 0},   {"CB_NOT_RELEASED", 0},
        {"CB_LNK_REF_DSGN", 0}, {"CB_STND_REPOSIT", 1}, {"CB_STND_PRCHSD", 0},  {"CB_STND_OUT_SD", 0},
        {"CB_STND_ANONYM", 0},  {"CB_TRG_DOC_ID", 0},   {"CB_TRG_FILE_ID", 0},  {"CB_FILE_EXISTS", 0},
        {"CB_CPY_FOLDERS", 0},  {"CB_TRG_FLDR_ID", 0},  {"CB_LNK_KEYWORDS", 0}, {"CB_LNK_FIRMS", 0},
        {"CB_LNK_MATERIAL", 0}, {"CB_LNK_NOTES", 0},    {"DOC_TYPE", 2}};
    std::unique_ptr<RunningVdServer> server_;
    std::string rel_, new_key_, log_;
};

TEST_F(CopyBom, CopiesTheStructureDocumentDatasetAndFileAndLogsEveryStep)
{
    ASSERT_EQ(copy({{"TRG_DOC_MASK", "<source id>-NEW"}, {"TRG_FILE_MASK", "copy-<SOURCE ID>"}}), 1)
        << read_file(log_) << ::testing::PrintToString(codes());
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // Four new items (the shared grandchild once), each owned by P2.
    EXPECT_EQ(rows("ITEM", {}), 8);
    EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}}), 4);
    EXPECT_EQ(rows("ITEM_PROJECT", {{"ITEM_KEY", new_key_}, {"PROJECT_ID", "P2"}}), 1);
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
    EXPECT_EQ(name.rfind("CopyBom", 0), 0u) << name;
    const auto golden = lines_of(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/product/tests/data/copybom.golden");
    std::vector<std::string> got = lines_of(log_);
    for (std::string &l : got)  // the area folder is the test's own
        if (size_t at = l.find(root_); at != std::string::npos) l.replace(at, root_.size(), "<areas>/");
    EXPECT_EQ(got, golden);
}
} // namespace

namespace {

// Every failure leaves the database and the target area as they were.
TEST_F(CopyBom, AFailedCopyLeavesNeitherRowsNorFiles)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> params;
        bool second_dataset_missing;
        short rc;
        std::string code;
    };
    const std::string long_mask = "<SOURCE ID>" + std::string(38, 'X');
    const std::vector<Case> cases = {
        {"an item mask longer than the key column", {{"TRG_ITEM_MASK", long_mask}}, false, 3,
         "E-9047-COPY-BOM-MASK_TOO_LONG"},
        {"a file mask that leaves the area", {{"TRG_FILE_MASK", "../<SOURCE ID>"}}, false, 3,
         "E-9048-COPY-BOM-BAD_FILE_NAME"},
        {"a target project of which the user is no member", {{"TRG_PROJECT_ID", "P22"}}, false, 5,
         "E-9046-COPY-BOM-NO_AUTH_TO_PROJ"},
        {"a root key that exists", {{"TRG_ITEM_ID", "C1"}}, false, 4, "E-9044-COPY-BOM-DUP_OBJ"},
        // last: the dataset it adds stays
        {"the second file of the document is missing", {}, true, 3, "E-9045-COPY-BOM-COPY_FILE_ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.second_dataset_missing)
            seed({full_row("DOC_DATASET", {{"ZZ_ID", "7101"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "D1"}, {"REVISION", "A"},
                                           {"DSET_KEY", "S2"}, {"DSET_REVISION", "1"}}),
                  full_row("DATASET", {{"ZZ_ID", "7102"}, {"DB_ZZ_ID", "1"}, {"DSET_KEY", "S2"}, {"REVISION", "1"},
                                       {"DSET_NAME", "gone.dwg"}, {"AREA_KEY", "VREL"}, {"PROJECT_ID", "P1"}})});
        EXPECT_EQ(copy(c.params), c.rc) << read_file(log_);
        // The file layer may report its own failure first.
        const std::vector<std::string> got = codes();
        EXPECT_FALSE(got.empty());
        if (!got.empty()) EXPECT_EQ(got.back(), c.code);
        EXPECT_EQ(rows("ITEM", {}), 4);
        EXPECT_EQ(rows("ITEM_PS_DEF", {}), 4);
        EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}}), 0);
        EXPECT_EQ(rows("DOC", {}), 1);
        EXPECT_EQ(rows("DATASET", {{"AREA_KEY", "W1"}}), 0);
        EXPECT_TRUE(fs::is_empty(root_ + "w1")) << fs::begin(fs::directory_iterator(root_ + "w1"))->path();
        EXPECT_TRUE(fs::exists(log_));
    }
}

// Two runs that start in the same minute keep both logs.
TEST_F(CopyBom, ASecondLogInTheSameMinuteGetsANumber)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        CopyBomLog first, second;
        DCBOM_LogLine(first, "one", 0);
        DCBOM_LogLine(second, "two", 0);
        const std::string a = first.name, b = second.name;
        DCBOM_LogLine(first, nullptr, 0);
        DCBOM_LogLine(second, nullptr, 0);
        EXPECT_EQ(lines_of(a), std::vector<std::string>{"one"});
        EXPECT_EQ(lines_of(b), std::vector<std::string>{"two"});
        if (b.substr(0, a.size() - 4) != a.substr(0, a.size() - 4)) continue;  // the minute turned between
        EXPECT_EQ(b, a.substr(0, a.size() - 4) + "-2.log");
        return;
    }
}

TEST_F(CopyBom, LevelAndStandardRulesDecideWhatIsCopied)
{
    struct Case {
        const char *what;
        std::map<std::string, int16_t> setup;
        short rc;
        long new_items, new_links, linked_to_p2;
    };
    const std::vector<Case> cases = {
        {"only the root, without structure rows", {{"CB_LEVELS", 0}}, 1, 1, 0, 0},
        {"only the root, with the source children linked", {{"CB_LEVELS", 0}, {"CB_LNK_TRG_SRC", 1}}, 1, 1, 2, 2},
        {"children linked as they stand", {{"CB_CPY_SUBTREE", 0}}, 1, 1, 2, 2},
        {"a purchased root is not copied", {{"CB_STND_PRCHSD", 1}}, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[n, v] : setup_) set(n, v);
        for (const auto &[n, v] : c.setup) set(n, v);
        if (c.setup.count("CB_STND_PRCHSD")) exec("UPDATE ITEM SET ITEM_TYPE = 1 WHERE ITEM_KEY = 'R'");
        EXPECT_EQ(copy(), c.rc) << read_file(log_);
        EXPECT_EQ(codes(), std::vector<std::string>{});
        EXPECT_EQ(rows("ITEM", {}) - 4, c.new_items);
        EXPECT_EQ(rows("ITEM_PS_DEF", {}) - 4, c.new_links);
        EXPECT_EQ(rows("ITEM_PROJECT", {{"PROJECT_ID", "P2"}, {"ZZ_OWNER", "0"}}), c.linked_to_p2);
        if (c.rc == 2) {
            const auto log = lines_of(log_);
            ASSERT_GE(log.size(), 3u);
            EXPECT_EQ(log[log.size() - 4], "\tItem R A is Standard. Exit");
            EXPECT_EQ(log.back(), "End Copy BOM, Failed.");
        }
        // Back to the seed for the next case.
        FSQL_SetTransState(TRANS_CHANGES);
        for (const char *sql : {"DELETE FROM ITEM_PS_DEF WHERE PARENT_ITEM LIKE 'PN-%'",
                                "DELETE FROM ITEM_PROJECT WHERE PROJECT_ID = 'P2'",
                                "DELETE FROM ITEM WHERE ITEM_KEY LIKE 'PN-%'", "UPDATE ITEM SET ITEM_TYPE = 0"})
            esql_execute_immediate(sql);
        ASSERT_EQ(trans_commit(), 1);
    }
}

} // namespace
