// dflt_meth_dbtest.cpp - the last-used defaults loaded at log-in: every
// "last_<class>.zuv" of the work folder becomes its class's defaults, other
// files are left alone, and an empty work folder gives 5.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "meta/catalogue/mdefaults.h"
#include "methods/admin/dflt_meth_log.h"
#include "methods/common/gen_util.h"
#include "product/tests/item_db.h"

namespace {

using itemtest::ItemDb;

// Runs the log-in load of last-used defaults on a fresh temporary folder that both environment
// variables point to. save puts files there through the store call, DFLT_SetDfltOnLog loads them,
// and current shows what a class holds afterwards. The loaded defaults outlive a single call, so
// they are freed before and after the test body.
class LastUsedDefaults : public ItemDb {
protected:
    void SetUp() override
    {
        ItemDb::SetUp();
        // The return inside ItemDb::SetUp does not end this override. When it stops here dir_
        // stays empty, which TearDown checks before removing anything.
        if (IsSkipped() || HasFatalFailure())
            return;
        char tmpl[] = "/tmp/dfltXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("VPDM_WRK_DIR", dir_.c_str(), 1);
        setenv("VPDM_USER_DIR", dir_.c_str(), 1);
        DFLT_Free();
    }
    void TearDown() override
    {
        DFLT_Free();
        unsetenv("VPDM_WRK_DIR");
        unsetenv("VPDM_USER_DIR");
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
        ItemDb::TearDown();
    }
    // Saves one value as the class's defaults file of that name in the work folder.
    void save(const char *file, const char *cls, const char *attr, const char *value)
    {
        MDscOwner v;
        ASSERT_EQ(MDscAddEl(&v.d, 1, attr, KDT_STR_TYPE, 61, 0, value), RC_OK);
        ASSERT_EQ(DFLT_StoreUserDefault(dir_.c_str(), file, v.d, cls), RC_OK);
    }
    static std::string current(const char *cls, const char *attr)
    {
        MDscEl *d = nullptr;
        if (DFLT_GetMDsc(&d, cls) != RC_OK)
            return "<none>";
        return gen::text_value(d, attr);
    }
    std::string dir_;
};

TEST_F(LastUsedDefaults, EveryLastUsedFileBecomesItsClassDefaults)
{
    EXPECT_EQ(DFLT_SetDfltOnLog(), RC_NOT_FOUND);
    save(DFLT_LastUsedFileName("ITEM").c_str(), "ITEM", "ITEM_NAME", "Bolt");
    save(DFLT_LastUsedFileName("DOC").c_str(), "DOC", "DOC_KEY", "D-1");
    save("other.zuv", "PROJECT", "PROJECT_NAME", "kept aside");
    // An empty file with the right prefix and extension but no class name between them; the load
    // must still give RC_OK beside it.
    std::ofstream(dir_ + "/last_.zuv") << "";
    // Drops the defaults held so far, so that the values checked below come from the load.
    DFLT_Free();

    EXPECT_EQ(DFLT_SetDfltOnLog(), RC_OK);
    EXPECT_EQ(current("ITEM", "ITEM_NAME"), "Bolt");
    EXPECT_EQ(current("DOC", "DOC_KEY"), "D-1");
    EXPECT_EQ(current("PROJECT", "PROJECT_NAME"), "<none>");
}

} // namespace
