// frm_db.h - test fixture: the metadata fixture's database plus the frame
// dictionary tables, seeded with a small frame "MAIN", every frame cache cold.
#pragma once

#include "core/rescache.h"
#include "core/result.h"
#include "gui/frm_cache.h"
#include "gui/frm_config.h"
#include "gui/frm_load.h"
#include "gui/frm_rows.h"
#include "meta/catalogue/tests/meta_db.h"

#include <map>
#include <string>

namespace frmtest {

// Builds a database with a small frame in it for the tests that load frames. SetUp lets the
// metadata fixture prepare its part first, then adds the frame tables and the seed rows, commits,
// empties the caches and installs a condition hook that answers from a map the test fills. Tests
// change rows through exec and get frames through load. TearDown removes the hook and the cached
// data before the base fixture takes its part down.
inline const char *const kFrameTables[] = {"ZZ_FRAME",       "ZZ_FRO_LINK",    "ZZ_FRM_OBJECT", "ZZ_FRF_LINK",
                                           "ZZ_FRAME_FIELD", "ZZ_FRAME_EVENT", "ZZ_FRMOBJ_CLS", "ZZ_CONFIG"};

// MAIN: a data panel on ITEM with a bound and an unbound field, a list table
// with a "*" row, and a menu placed only under the secondary configuration B
// (chosen by condition C_B); frame, object and field events.
inline const char *const kFrameSeed[] = {
    "INSERT INTO ZZ_DICTIONARY VALUES ('MAIN_T', 'Main frame')",
    "INSERT INTO ZZ_FRAME VALUES ('MAIN', 'TMAIN', 'MAIN_T', 1, 2, 300, 200, 0, ' ', 0, 'res.main', 0, 'LIST', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('PANEL', ' ', 'ITEM', 0, 0, 'P_T', 300, 50, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('LIST', ' ', 'ITEM', 1, 50, 'L_T', 300, 100, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('MENU', ' ', ' ', 4, 0, 'M_T', 0, 0, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('MAIN', 'DEFAULT', 'UNCONFIG', 'PANEL', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('MAIN', 'DEFAULT', 'UNCONFIG', 'LIST', 0, 60, 2, 1, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('MAIN', 'DEFAULT', 'B', 'MENU', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('PANEL', 1, ' ', 'ITEM_ID', 0, 0, 2, 1, 0, 10, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('PANEL', 2, ' ', 'NOTE', 0, 0, 2, 1, 0, 10, 20, 0, 0, 20, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('LIST', 1, ' ', '*', 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('MENU', 1, ' ', 'M_OPEN', 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'ITEM_ID', ' ', 'ITEM_ID', ' ', ' ', ' ', ' ', 4, ' ', 0, 0, 0, 0, 1, "
    "0, 20, 50, 1, 20, 1, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'NOTE', ' ', ' ', ' ', ' ', ' ', ' ', 4, 'Note', 0, 0, 0, 0, 1, 30, 30, "
    "50, 1, 20, 1, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', '*', ' ', ' ', ' ', ' ', ' ', ' ', 5, ' ', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, "
    "0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', 'M_OPEN', ' ', ' ', ' ', ' ', ' ', ' ', 7, 'Open', 0, 0, 0, 0, 1, 10, 10, "
    "0, 0, 0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'MAIN', ' ', 0, 1, ' ', 1, 0, 'OPEN_M', ' ', 'A=1')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'LIST', ' ', 1, 2, ' ', 1, 0, 'GEN2', ' ', ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'LIST', ' ', 1, 3, ' ', 1, 0, 'GEN3', ' ', ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'LIST', 'MAIN', 1, 2, ' ', 1, 1, 'OWN2', 'PANEL', ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'ITEM_ID', ' ', 2, 5, ' ', 1, 0, 'VAL', ' ', ' ')",
    "INSERT INTO ZZ_CONFIG VALUES ('MAIN', 1, 'C_A', 'A')",
    "INSERT INTO ZZ_CONFIG VALUES ('MAIN', 2, 'C_B', 'B')",
};

// Conditions for the configuration tests: name -> holds.
inline std::map<std::string, short> &conditions()
{
    // One map shared by the hook and the tests; it outlives a single test, so SetUp clears it.
    static std::map<std::string, short> c;
    return c;
}

// A name that is not in the map gives RC_NOT_FOUND and leaves holds untouched, which is different
// from a condition that is defined and false (0).
[[nodiscard]] inline Rc condition_hook(const char *name, MethCtx *, short, short *holds)
{
    // Uses find because operator[] would add the name with the value 0 and so turn an unknown
    // condition into a false one.
    auto it = conditions().find(name);
    if (it == conditions().end())
        return RC_NOT_FOUND;
    *holds = it->second;
    return RC_OK;
}

class FrmDb : public metatest::MetaDb {
protected:
    void SetUp() override
    {
        metatest::MetaDb::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before more statements run.
        if (HasFatalFailure())
            return;
        for (const char *table : kFrameTables) {
            const SchemaTable *t = SCHEMA_FindTable(table);
            ASSERT_NE(nullptr, t) << table;
            ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*t).c_str())) << table;
        }
        for (const char *row : kFrameSeed)
            ASSERT_EQ(0, esql_execute_immediate(row)) << row;
        ASSERT_EQ(RC_OK, trans_commit());
        // Rows or frames kept by an earlier test in the same process would otherwise be served in
        // place of the new seed.
        reset_caches();
        conditions().clear();
        CNFG_SetConditionHook(condition_hook);
        CNFG_SetPrimary("");
        // Tests start with the cache file in use; several switch it off to make a load read the
        // tables.
        FRM_SetSaveInFileSign(1);
    }
    void TearDown() override
    {
        CNFG_SetConditionHook(nullptr);
        (void)FRM_RSRC_FreeAll();
        RsrcDeleteAll();
        metatest::MetaDb::TearDown();
    }
    static void reset_caches()
    {
        (void)FRM_RSRC_FreeAll();
        RsrcDeleteAll();
    }
    // A failed ASSERT here ends exec but not the test that called it, which goes on with its next
    // line.
    void exec(const char *sql)
    {
        ASSERT_EQ(0, esql_execute_immediate(sql)) << sql;
        ASSERT_EQ(RC_OK, trans_commit());
    }
    FrmFrame *load(const char *id, const char *configuration = nullptr)
    {
        // Stays null when the load fails. The return code is dropped, so callers check the pointer
        // and look at codes() for the reason.
        FrmFrame *frame = nullptr;
        (void)FRM_FrameLoad(id, nullptr, 0, nullptr, &frame, nullptr, 0, configuration);
        return frame;
    }
};

} // namespace frmtest
