// programs/dbsummary/tests/base_data_dbtest.cpp - the base rows and the demo
// product load into an empty schema with readdb; then every class reads back
// through the object store and every setup value the code reads evaluates to
// its documented default.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/clsel.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/mask.h"
#include "meta/catalogue/udtp.h"
#include "db/objdesc.h"
#include "db/store_util.h"
#include "db/schema_create.h"
#include "db/setup.h"
#include "db/tests/schema_run_program.h"
#include "workflow/map/map_prim.h"
#include "workflow/map/map_read.h"
#include "core/ltb.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "core/scramble.h"
#include "db/fsql_cursor.h"
#include "programs/adduser/adduser.h"
#include "programs/dbsummary/dbsummary.h"
#include "meta/methods/meth_exec.h"
#include "methods/admin/setup_meth_db.h"
#include "product/effe_methods.h"
#include "product/asbuilt_methods.h"
#include "product/treetype.h"
#include "testsupport/scratch_db.h"
#include "testsupport/table_rows.h"
#include "vault/common.h"

namespace fs = std::filesystem;

class BaseDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        db_ = std::make_unique<ScratchDatabase>();
        ASSERT_TRUE(db_->error().empty()) << db_->error();
        work_ = db_->folder();
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);
        ASSERT_EQ(SCHEMA_CreateAll(1), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
        (void)trans_disconnect();
        // The data files are loaded from copies, so the runs leave nothing in the source tree.
        const fs::path data = fs::path(std::getenv("VPDM_SOURCE_DIR")) / "data";
        for (const char *part : {"base", "demo"})
            fs::copy(data / part, fs::path(work_) / part, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        if (esql_connected())
            (void)trans_disconnect();
        free_buffers();
        STUP_Free();
        db_.reset();
        unsetenv("VPDM_WRK_DIR");
    }
    RunResult load(const char *part, const char *job)
    {
        return runProgram("readdb", {"@" + db_->name(), job, "LOAD", "BATCH"}, fs::path(work_) / part, "",
                          {{"VPDM_WRK_DIR", work_}});
    }
    std::unique_ptr<ScratchDatabase> db_;
    std::string work_;
};

TEST_F(BaseDataTest, LoadsOnAnEmptySchemaAndReadsBackThroughTheObjectStore)
{
    RunResult base = load("base", "base.job");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    RunResult demo = load("demo", "demo.job");
    ASSERT_EQ(demo.exitCode, 0) << demo.output;

    ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);
    std::vector<ClassCount> counts;
    ASSERT_EQ(summary_count_classes(counts), RC_OK);
    ASSERT_GT(counts.size(), 100u);
    std::map<std::string, long> by_class;
    for (const ClassCount &c : counts)
        by_class[c.cls] = c.objects;
    EXPECT_EQ(by_class["ITEM_PS_DEF"], 411);
    EXPECT_EQ(by_class["ITEM_PROJECT"], 300);
    // 46 base rows, the demo's 4 vault, 4 ERP and 1 tool setup values, its datasets' generated keys
    EXPECT_EQ(by_class["SYS_CONFIG"], 58);
    EXPECT_EQ(by_class["IDENT_LINKS"], 8);
    EXPECT_EQ(by_class["EO"], 5); // three orders, the approval order and the ERP order

    // "Newest revision" tells the demo's revisions apart: every item and
    // document has exactly one newest row, and an item under change has its
    // revision in work as the newest.
    for (const char *cls : {"ITEM", "DOC"}) {
        const std::string key = std::string(cls) + "_KEY";
        const std::string newest = "SELECT COUNT(*) FROM " + std::string(cls) + " T WHERE T.ZZ_SYSTIME = (SELECT " +
            "MAX(S.ZZ_SYSTIME) FROM " + cls + " S WHERE S." + key + " = T." + key + ")";
        const std::string keys = "SELECT COUNT(DISTINCT " + key + ") FROM " + cls;
        EXPECT_EQ(testrows::esql_rows(newest, 1), testrows::esql_rows(keys, 1)) << cls;
    }
    EXPECT_EQ(testrows::esql_rows("SELECT T.REVISION, COUNT(*) FROM ITEM T WHERE T.STATUS = 8 AND T.ZZ_SYSTIME < "
                                  "(SELECT MAX(S.ZZ_SYSTIME) FROM ITEM S WHERE S.ITEM_KEY = T.ITEM_KEY) "
                                  "GROUP BY T.REVISION",
                                  2),
              testrows::esql_rows("SELECT REVISION, COUNT(*) FROM ITEM WHERE STATUS = 8 GROUP BY REVISION", 2));

    // The demo's approval and ERP routes and the orders' copies of them read back whole
    // (the readers refuse a broken shape), complete and ready for initiation.
    // The base's route of exception orders, too: begin, its one user step
    // "USER", end.
    struct Route {
        const char *route;
        const char *eo;
        int lines;
    };
    for (const Route &r : {Route{"DEMO-ROUTE", nullptr, 12}, Route{"DEMO-ROUTE", "EO-00004", 12},
                           Route{"ERP-ROUTE", nullptr, 4}, Route{"ERP-ROUTE", "EO-00005", 4}, Route{"REJECT", nullptr, 4}}) {
        Array *lines = nullptr;
        EXPECT_EQ(get_routeline_steps(r.route, r.eo, &lines), RC_OK) << r.route << " " << (r.eo ? r.eo : "template");
        if (lines != nullptr) {
            EXPECT_EQ(lines->row_count, r.lines) << r.route;
            ArrayMDscToBase(lines);
            ArrayFree(lines, 1);
        }
        short status = 0;
        EXPECT_EQ(get_route_status(r.route, r.eo, &status), RC_OK) << r.route;
        EXPECT_EQ(status, 2) << r.route;
    }
    EXPECT_EQ(testrows::esql_rows("SELECT STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID = 'REJECT' AND STEP_ID = 'USER'", 1),
              std::vector<std::string>{"1"});
    // A fresh database names the programs' version and build: no W-0041 or W-0042 at start.
    EXPECT_EQ(ECOM_GenCheckDBver(), RC_OK);
    // The site's preferences fill each of the four per-class lists of Setup
    // preferences, and a user without rows of his own gets them.
    std::vector<SetupPref> prefs;
    ASSERT_EQ(STPM_Read("BASE_CONFIG", "CONV-200", "jmarsh", prefs), RC_OK);
    std::map<std::string, int> per_class;
    for (const SetupPref &p : prefs)
        if (p.cls != "*")
            ++per_class[p.name];
    EXPECT_EQ(per_class, (std::map<std::string, int>{
                             {"DEFAULT_OPTION_SIGN", 2}, {"DELETE_SIGN", 2}, {"EFFE_MODE", 1}, {"SYS_GEN_VALUES_SIGN", 1}}));

    // Every class has a whole record; one that holds objects reads them back through its class select.
    for (const ClassCount &c : counts) {
        MDscOwner record;
        ASSERT_EQ(MDscCreateDBObj(&record.d, 0, 1, nullptr, 1, c.cls.c_str()), RC_OK) << c.cls;
        if (c.objects == 0)
            continue;
        Array *rows = nullptr;
        Rc rc = ETRN_SelectFromClass(c.cls.c_str(), nullptr, record.d, OPEN_FLEXIBLE, &rows, nullptr, 0, 10, 0, nullptr,
                                     10, nullptr, TRANS_END_CALLER);
        EXPECT_EQ(rc, RC_OK) << c.cls;
        if (rows != nullptr) {
            ArrayMDscToBase(rows);
            ArrayFree(rows, 1);
        }
    }

    struct Expected {
        const char *name;
        short type;
        const char *text;
        int16_t number;
    };
    const Expected setup[] = {
        {"CHK_DIRECTION", KDT_SHORT_TYPE, nullptr, 0},
        {"DEFAULT_OPTION_SIGN", KDT_SHORT_TYPE, nullptr, -1},
        {"EFFE_MODE", KDT_SHORT_TYPE, nullptr, -1},
        {"LOCALE", KDT_SHORT_TYPE, nullptr, 0},
        {"SEPERATOR", KDT_STR_TYPE, ".", 0},
        {"SYS_GEN_VALUES_SIGN", KDT_SHORT_TYPE, nullptr, 0},
        {"UDTP_TEMPLATE", KDT_STR_TYPE, "&SHORT_DESCR", 0},
        {"UPD_TRNS_LOG", KDT_SHORT_TYPE, nullptr, 0},
    };
    for (const Expected &e : setup) {
        if (e.type == KDT_SHORT_TYPE) {
            int16_t v = 99;
            ASSERT_EQ(STUP_GetValue(e.name, &v, KDT_SHORT_TYPE, 2, "ITEM"), RC_OK) << e.name;
            EXPECT_EQ(v, e.number) << e.name;
        } else {
            char text[40] = {};
            ASSERT_EQ(STUP_GetValue(e.name, text, KDT_STR_TYPE, 32, nullptr), RC_OK) << e.name;
            EXPECT_STREQ(text, e.text) << e.name;
        }
    }
}

TEST_F(BaseDataTest, TheAdministratorIsStoredWithTheScrambledPasswordOnly)
{
    RunResult base = load("base", "base.job");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);

    const struct {
        const char *user;
        const char *password;
        Rc result;
    } cases[] = {
        {"admin", "s3cret", RC_OK},
        {"admin", "other", RC_DUPLICATE}, // a second row of the same name is a duplicate
        {"longer", "1234567890123", RC_FAILED},
        {"empty", "", RC_FAILED},
        {"tab", "a\tb", RC_FAILED},
    };
    for (const auto &c : cases)
        EXPECT_EQ(adduser_insert(c.user, "Admin", c.password), c.result) << c.user;

    char *encoded = str_revers_encrypt("s3cret      ", 12, PSWD_ALPHABET, 1, "admin");
    ASSERT_NE(encoded, nullptr);
    const std::string expected = encoded;
    std::free(encoded);
    SelListEl sel[3] = {};
    sql_list_name(sel[0], "USERS", "PASSWORD");
    sql_list_name(sel[1], "USERS", "MAX_TYPE");
    SqlCursor *cursor = nullptr;
    ASSERT_EQ(open_cursor_readonly("SELECT PASSWORD, MAX_TYPE FROM USERS", sel, nullptr, 1, &cursor), RC_OK);
    struct {
        char password[13];
        int16_t max_type;
    } row{};
    int rows = 0;
    while (exec_fetch(&row, sizeof row, cursor) == RC_OK) {
        ++rows;
        EXPECT_EQ(std::string(row.password), expected);
        EXPECT_EQ(row.max_type, 7);
    }
    FSQL_FreeCursorSQLDA(cursor, 1, 0);
    close_cursor(&cursor);
    EXPECT_EQ(rows, 1);
}

TEST_F(BaseDataTest, MasksTypesAndTheDateTemplateWork)
{
    RunResult base = load("base", "base.job");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);

    // Every key mask is valid for its key, and the main keys draw their first key.
    const struct {
        const char *cls, *key, *first;
    } masks[] = {
        {"ITEM", "ITEM_KEY", "PN-000000"}, {"DOC", "DOC_KEY", "DOC-000000"}, {"DATASET", "DSET_KEY", "DS-000000"},
        {"EO", "EO_ID", "EO-00000"},       {"ITEM", "REVISION", nullptr},    {"DOC", "REVISION", nullptr},
    };
    for (const auto &m : masks) {
        MaskRow row{};
        ASSERT_EQ(get_mask("", m.cls, m.key, &row), RC_OK) << m.cls << " " << m.key;
        EXPECT_EQ(check_mask_len(static_cast<short>(row.KEY_LENGTH - 1), m.cls, m.key, row.MASK, row.ALP_MASK,
                                 row.MIN_MASK, row.MAX_MASK, row.CURRENT_KEY),
                  RC_OK)
            << m.cls << " " << m.key;
        if (m.first == nullptr)
            continue;
        char id[16] = {}, base_key[MASK_TEXT_LEN + 1] = {}, key[MASK_TEXT_LEN + 1] = {};
        ASSERT_EQ(SystemGenName(m.cls, m.key, id, base_key, key, "", nullptr, 0, 1, 1, -1), RC_OK) << m.cls;
        EXPECT_STREQ(key, m.first) << m.cls;
        ASSERT_EQ(trans_commit(), RC_OK);
    }

    // Status values show their short description; LOCALE 0 with "." gives day, month, year.
    MDscEl *released = nullptr;
    ASSERT_EQ(UDTP_GetMDscById_Simple("STATUS", 2, &released), RC_OK);
    const char *text = static_cast<const char *>(MDscFindValue(released, "SHORT_DESCR", nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).substr(0, 8), "Released");
    MDscFree(released, 1);
    char templ[32] = {};
    ASSERT_EQ(define_date_mask(templ), RC_OK);
    EXPECT_STREQ(templ, "DD.MM.YYYY");
}

TEST_F(BaseDataTest, TheLocalTablesServeTheSameCatalogue)
{
    RunResult base = load("base", "base.job");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    const fs::path ltb = fs::path(work_) / "ltb";
    fs::create_directories(ltb);
    RunResult made = runProgram("ltbmake", {"@" + db_->name()}, ltb, "", {{"VPDM_WRK_DIR", work_}});
    ASSERT_EQ(made.exitCode, 1) << made.output;

    ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);
    ASSERT_EQ(LTB_connect((ltb.string() + "/").c_str()), RC_OK);
    free_buffers();
    settings_get()->ltb_mode = 1;
    ClassCtlgRec *item = nullptr;
    EXPECT_EQ(get_class("item", &item), RC_OK);
    IdentRec *main_ident = nullptr;
    ASSERT_EQ(get_main_ident("ITEM_PS_DEF", &main_ident), RC_OK);
    EXPECT_EQ(main_ident->LINK_TYPE, 2);
    KeyInIdRec *keys = nullptr;
    int16_t count = 0;
    ASSERT_EQ(get_keys_in_id(main_ident->IDENTIFIER_ID, &keys, &count), RC_OK);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(keys[3].ATTR_NAME, "FIND_NO");
    ClassAttr *status = nullptr;
    ASSERT_EQ(get_attr_descriptor("ITEM", "STATUS", &status, 1), RC_OK);
    EXPECT_EQ(status->ATTR_TYPE, KDT_SHORT_TYPE);
    settings_get()->ltb_mode = 0;
    free_buffers();
    (void)LTB_disconnect();
}

TEST_F(BaseDataTest, TheMethodRowsNameTheRegisteredMethods)
{
    RunResult base = load("base", "base.job");
    ASSERT_EQ(base.exitCode, 0) << base.output;
    ASSERT_EQ(EFFE_RegisterMethods(), RC_OK);
    ASSERT_EQ(TREE_RegisterMethods(), RC_OK);
    ASSERT_EQ(BUILT_RegisterMethods(), RC_OK);
    ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK);
    const struct {
        const char *method;
        MethHandler handler;
    } methods[] = {{"DateEffNullever", &METH_DATEEFFC_NullToForever},
                   {"CheckSep", &METH_DATEEFFC_CheckSep},
                   {"CreateTreeType", &TREE_CreateTreeType},
                   {"DeleteTreeType", &TREE_DeleteTreeType},
                   {"NewTreeType", &TREE_NewTreeType},
                   {"RemTreeType", &TREE_RemTreeType},
                   {"GetLinkClsBySuf", &TREE_GetLinkClassBySuffix},
                   {"GetTreeType", &TREE_GetTreeType},
                   {"GetDefTreeType", &TREE_GetDefTreeType},
                   {"CheckChangePriv", &TREE_CheckChangePriv},
                   {"CheckSer", &BUILT_CheckSer},
                   {"CheckSerExist", &BUILT_CheckSerExistMethod},
                   {"FillAsBuiltTbl", &BUILT_FillAsBuiltTbl},
                   {"BuiltSnglUpd", &BUILT_SnglUpd},
                   {"DelAsBuiltObj", &BUILT_DelAsBuiltObj},
                   {"BuiltSetTag", &BUILT_SetTag}};
    for (const auto &m : methods) {
        MethFuncInfo info{};
        ASSERT_EQ(METH_GetFunction(nullptr, m.method, "ITEM", &info), RC_OK) << m.method;
        EXPECT_EQ(info.address, reinterpret_cast<void *>(m.handler)) << m.method;
        EXPECT_EQ(info.unified, 1);
        EXPECT_EQ(info.external_flag, 0);
    }
}
