// meta_db.h - test fixture: a scratch database with the metadata tables,
// seeded with a small class model, connected through the SQL layer, every
// metadata cache cold, and the codes of reported messages collected.
#pragma once

#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/tests/meta_rows.h"
#include "meta/catalogue/udtp.h"
#include "platform/esql/esql.h"
#include "testsupport/scratch_db.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace metatest {

// SetUp creates these tables in this order, each with its indexes. A name that SCHEMA_FindTable
// does not know stops SetUp at once. A seed row can only go into a table listed here or into one
// that an earlier seed statement creates, as MAT_GRADE is.
inline const char *const kMetaTables[] = {"ZZ_CLASS_CTLG", "ZZ_CLASS_ATTR", "ZZ_IDENTIFIERS", "ZZ_KEYS_IN_ID",
                                          "ZZ_CLASS_HRC",  "ZZ_DFLT_VALS",  "ZZ_DFLT_MTHDS",  "ZZ_DICTIONARY",
                                          "ZZ_GLOSSARY",   "ZZ_GR_ATTR",    "ZZ_UDCDTYPE",    "ZZ_UDTYPE_COMB",
                                          "ZZ_HELP"};

// The statements run from top to bottom, so CREATE TABLE MAT_GRADE has to stay above its inserts.
// Values are given by position without column names, so a column added to or moved in the schema
// must be followed here. Tests count on these rows: two entries in ZZ_DICTIONARY, two defaults for
// ITEM, and the ids 1 and 7 in ZZ_GR_ATTR.
inline const char *const kSeed[] = {
    "INSERT INTO ZZ_CLASS_CTLG VALUES ('ITEM', 'ITEM_T', 1, 1)",
    "INSERT INTO ZZ_CLASS_CTLG VALUES ('PART', '', 0, 0)",
    "INSERT INTO ZZ_CLASS_CTLG VALUES ('DOC', 'DOC_T', 0, 0)",
    "INSERT INTO ZZ_CLASS_CTLG VALUES ('ITEM_DOC', '', 0, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', 'ITEM_ID', ' ', ' ', 0, 0, 1, 20, 0, 'IT_ID', ' ', ' ', 1, 3, 0, 0, 0, 0, 1, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', 'UNIT', 'UNITS', ' ', 0, 2, 3, 2, 0, ' ', ' ', 'UNITS', 0, 1, 0, 0, 0, 0, 2, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', 'MATERIAL', 'MATERIAL', ' ', 0, 2, 3, 2, 0, ' ', ' ', 'MATERIAL', 0, 1, 0, 0, 0, 0, 3, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', 'GRADE', 'GRADE', ' ', 0, 2, 3, 2, 0, ' ', ' ', 'GRADE', 0, 1, 0, 0, 0, 0, 4, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM', 'REV_DATE', ' ', ' ', 0, 0, 11, 4, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 5, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DOC', 'DOC_ID', ' ', ' ', 0, 0, 1, 20, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 1, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM_DOC', 'ITEM_ID', 'ITEM', 'ITEM_ID', 1, 1, 1, 20, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 1, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM_DOC', 'DOC_ID', 'DOC', 'DOC_ID', 2, 1, 1, 20, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 2, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('PART', 'WEIGHT', ' ', ' ', 0, 0, 10, 8, 2, ' ', 'ITEM', ' ', 0, 1, 0, 0, 0, 0, 1, 0)",
    "INSERT INTO ZZ_IDENTIFIERS VALUES (1, 1, 'ITEM', 'ITEM_IX', 0)",
    "INSERT INTO ZZ_IDENTIFIERS VALUES (2, 1, 'DOC', ' ', 0)",
    "INSERT INTO ZZ_IDENTIFIERS VALUES (4, 1, 'ITEM_DOC', ' ', 2)",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (1, 1, 'item_id')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (2, 1, 'DOC_ID')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (4, 1, 'ITEM_ID')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (4, 2, 'DOC_ID')",
    "INSERT INTO ZZ_CLASS_HRC VALUES ('ITEM', 'PART')",
    "INSERT INTO ZZ_DFLT_VALS VALUES ('ITEM', 'UNIT', 0, '2')",
    "INSERT INTO ZZ_DFLT_VALS VALUES ('ITEM', 'REV_DATE', 1, '20240131')",
    "INSERT INTO ZZ_DFLT_MTHDS VALUES ('ITEM', 'VAL  ITEM', 'A=1   ', 'SEL', ' ')",
    "INSERT INTO ZZ_DFLT_MTHDS VALUES ('DOC', 'VAL_DOC', ' ', 'SEL_DOC', ' ')",
    "INSERT INTO ZZ_DFLT_MTHDS VALUES ('PART', 'VAL_PART', ' ', ' ', ' ')",
    "INSERT INTO ZZ_DICTIONARY VALUES ('ITEM_T', 'Item')",
    "INSERT INTO ZZ_DICTIONARY VALUES ('IT_ID', 'Item number')",
    "INSERT INTO ZZ_GLOSSARY VALUES ('PRJ', '*', 'GLB.PROJECT:PROJECT_ID')",
    "INSERT INTO ZZ_GLOSSARY VALUES ('PRJ', 'F1', 'FRM.MAIN.PRJ')",
    "INSERT INTO ZZ_GR_ATTR VALUES (1, 'FIRST', 'white', ' ', ' ', ' ', ' ', ' ')",
    "INSERT INTO ZZ_GR_ATTR VALUES (7, 'SEVENTH', 'red', ' ', ' ', ' ', ' ', ' ')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 1, 1, 'MM', 'Millimetre')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 2, 2, 'KG', 'Kilogram')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 3, -1, 'OLD', 'Hidden')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'MATERIAL', 1, 1, 'STEEL', 'Steel')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'MATERIAL', 2, 2, 'WOOD', 'Wood')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'GRADE', 1, 1, 'S235', 'Steel grade')",
    "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'GRADE', 2, 2, 'OAK', 'Oak')",
    "INSERT INTO ZZ_UDTYPE_COMB VALUES (1, 1, 0, 'GRADE', 'MATERIAL', 'GRADE', 'MAT_GRADE')",
    "CREATE TABLE MAT_GRADE (MATERIAL CHAR(6) NOT NULL, GRADE CHAR(6) NOT NULL)",
    "INSERT INTO MAT_GRADE VALUES ('STEEL', 'S235')",
    "INSERT INTO MAT_GRADE VALUES ('WOOD', 'OAK')",
    "INSERT INTO ZZ_HELP VALUES (1, 1, 0, 'F1', '*', 'main.hlp', 42, 'HELP_CONTEXT')",
};

// Every test gets its own work folder and database, so changes a test commits do not reach the
// next one. What does outlive a test in the same process is the metadata caches, the message hook
// and the list behind shown(), and SetUp resets these itself.
class MetaDb : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp early. GoogleTest then skips the test body but still calls
    // TearDown, which therefore has to cope with a half-built fixture.
    void SetUp() override
    {
        work_ = make_temp_folder("metawrk");
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // need not stay valid once the environment changes.
        const char *outer = std::getenv("VPDM_WRK_DIR");
        outer_work_ = outer != nullptr ? outer : "";
        had_outer_work_ = outer != nullptr;
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        settings_init();
        // The restart follows the setenv above so that message files go to the scratch folder and
        // not to the one the caller had set.
        mess_restart(std::getenv("VPDM_DIR"));
        db_ = std::make_unique<ScratchDatabase>();
        ASSERT_TRUE(db_->error().empty()) << db_->error();
        ASSERT_EQ(RC_OK, trans_connect(("@" + db_->name()).c_str())) << esql_ca()->sqlerrm;
        for (const char *table : kMetaTables) {
            // The table and index texts come from the schema catalogue, so the tests run against
            // the catalogue's definitions and not against a copy kept here.
            const SchemaTable *t = SCHEMA_FindTable(table);
            ASSERT_NE(nullptr, t) << table;
            ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*t).c_str())) << table;
            for (const SchemaIndex &ix : t->indexes)
                ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateIndexText(*t, ix).c_str())) << ix.name;
        }
        // Running the seed after the indexes exist means that a row breaking a unique index fails
        // at its own insert, with the statement in the failure text.
        for (const char *row : kSeed)
            ASSERT_EQ(0, esql_execute_immediate(row)) << row;
        ASSERT_EQ(RC_OK, trans_commit());
        // Called without a LocalTables object: this only empties caches and does not switch to
        // local-table mode. From here on the caches are dropped, so the first lookup in a test
        // cannot be answered from rows an earlier test loaded.
        LocalTables::free_all();
        EMET_FreeDfltMethods();
        DFLT_Free();
        UDTP_FreeAll();
        UDTP_DepArrFree();
        UDTP_CombCacheFree();
        // The hook goes in last, so messages shown while connecting and seeding do not pass
        // through capture. Clearing the list drops codes an earlier test left unread.
        display_error_int = capture;
        shown().clear();
    }
    void TearDown() override
    {
        LocalTables::free_all();
        UDTP_FreeAll();
        UDTP_DepArrFree();
        UDTP_CombCacheFree();
        // SetUp may have stopped before the connection was made, so there is not always one to
        // close.
        if (esql_connected())
            (void)trans_disconnect();
        // The database object is released only after the disconnect, so that our own session no
        // longer holds the database open.
        db_.reset();
        remove_folder(work_);
        // The work folder is gone: the next test's message files go where
        // they would had this test not run.
        if (had_outer_work_)
            setenv("VPDM_WRK_DIR", outer_work_.c_str(), 1);
        else
            unsetenv("VPDM_WRK_DIR");
        mess_restart(std::getenv("VPDM_DIR"));
        display_error_int = nullptr;
    }

    // Messages shown at once while connected, as codes.
    static std::vector<std::string> &shown()
    {
        // One list for the whole program, held in a function so that the static capture can reach
        // it without a fixture object.
        static std::vector<std::string> codes;
        return codes;
    }
    // Static because the hook is a plain function pointer and has no fixture to work on.
    static Rc capture(const MessLine *lines, int count)
    {
        for (int i = 0; i < count; ++i) {
            const char *l = lines[i];
            // strchr also finds the terminating zero of its search text, so an empty line would
            // match without the test of l[0]. The checks run left to right and stop at the first
            // failure, so nothing is read past the end of a short line.
            if (std::strchr("SEWINQ", l[0]) && l[0] && l[1] == '-' && std::isdigit(static_cast<unsigned char>(l[2]))) {
                // The code ends at the first double blank: "E-0003-X  some text" gives "E-0003-X".
                // Without a double blank the whole line is kept.
                const char *end = std::strstr(l, "  ");
                shown().emplace_back(l, end ? static_cast<std::size_t>(end - l) : std::strlen(l));
            }
        }
        return RC_OK;
    }
    // The codes reported since the last call, in order.
    static std::vector<std::string> codes()
    {
        // Messages reported inside a transaction are shown when it ends.
        EXPECT_EQ(trans_commit(), RC_OK);
        // Codes shown at once come first, followed by those from reported_codes(). The commit
        // above also ends any transaction the calling test still has open.
        std::vector<std::string> all = shown();
        for (const std::string &c : reported_codes())
            all.push_back(c);
        shown().clear();
        return all;
    }

    std::string work_;
    std::string outer_work_; // VPDM_WRK_DIR before the test
    // Tells a variable that was not set from one set to an empty text; TearDown removes it in the
    // first case and puts it back in the second.
    bool had_outer_work_ = false;
    std::unique_ptr<ScratchDatabase> db_;
};

} // namespace metatest
