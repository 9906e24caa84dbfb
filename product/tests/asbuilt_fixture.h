// asbuilt_fixture.h - the tree database with the as-built classes (serial
// effectivity, local and global alternates) and C serialized, and the
// as-built table of a unit filled the way the end-item panel asks for it.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "product/asbuilt_methods.h"
#include "product/tests/tree_fixture.h"
#include "testsupport/table_rows.h"

namespace treetest {

// The options of FillAsBuiltTbl in the tests.
inline const char *const kFillOptions =
    "CLASS=AS_BUILT,LNK_CL=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,TYPE_SUFFIX=def";

class AsBuiltDbTest : public TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        static const std::set<std::string> c = [] {
            std::set<std::string> s = seeded_classes();
            for (const char *x : {"SRL_EFFCT_DEF", "ALTR_LCL_DEF", "ALTR_GLOBAL"})
                s.insert(x);
            return s;
        }();
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("UPDATE ITEM SET SERIALIZED=1 WHERE ITEM_KEY='C'");
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
    }

    // FillAsBuiltTbl for the unit (item, serial) with the panel as the
    // end-item panel stores it.
    Rc fill(const std::string &item, const std::string &serial, short levels = 0, const std::string &rev = "")
    {
        Set *cld = SetCreate("CLD");
        MDscEl *panel = nullptr;
        const int32_t date = 20200101;
        (void)MDscAddEl(&panel, 1, "PROJECT_ID", KDT_STR_TYPE, 15, 0, "");
        (void)MDscAddEl(&panel, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, item.c_str());
        (void)MDscAddEl(&panel, 1, "REVISION", KDT_STR_TYPE, 6, 0, rev.c_str());
        (void)MDscAddEl(&panel, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, serial.c_str());
        (void)MDscAddEl(&panel, 1, "LOT_NO", KDT_STR_TYPE, 30, 0, "");
        (void)MDscAddEl(&panel, 1, "EFFECTIVE_DATE", KDT_DATE_TYPE, 4, 0, &date);
        (void)MDscAddEl(&panel, 1, "MAX_LVL", KDT_SHORT_TYPE, 2, 0, &levels);
        EXPECT_EQ(ECOM_AddEntToClientData(cld, panel, "AS_BUILT_PRNT"), RC_OK);
        MethCtx ctx{};
        ctx.options = kFillOptions;
        ctx.cld = cld;
        ctx.position = -1;
        const Rc rc = BUILT_FillAsBuiltTbl(&ctx, 0);
        SetFree(cld, 1);
        reset_caches();
        return rc;
    }

    // Rows of a select as "a|b|c" texts; the read ends its transaction.
    static std::vector<std::string> rows(const std::string &select, int columns)
    {
        std::vector<std::string> out = testrows::esql_rows(select, columns);
        FSQL_SetTransState(TRANS_CHANGES);
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }
};

} // namespace treetest
