// testsupport/fsql_fixture.h - a scratch database connected through the SQL layer, with
// the reported message codes collected and the work folder in a temp folder.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "testsupport/mess_capture.h"
#include "testsupport/scratch_db.h"

inline std::vector<std::string> &fsql_test_codes()
{
    static std::vector<std::string> codes;
    return codes;
}

inline Rc fsql_test_capture(const MessLine *lines, int count)
{
    for (int i = 0; i < count; ++i) {
        const char *l = lines[i];
        if (std::strchr("SEWINQ", l[0]) && l[0] && l[1] == '-' && std::isdigit(static_cast<unsigned char>(l[2]))) {
            const char *end = std::strstr(l, "  ");
            fsql_test_codes().emplace_back(l, end ? static_cast<size_t>(end - l) : std::strlen(l));
        }
    }
    return RC_OK;
}

class FsqlDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        work_ = make_temp_folder("fsqlwrk");
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        settings_init();
        // The message files (buffer levels, transfer messages) of an earlier
        // test lived in its work folder, removed with it: this test starts
        // with none open and its own files in its own folder.
        mess_restart(std::getenv("VPDM_DIR"));
        display_error_int = fsql_test_capture;
        fsql_test_codes().clear();
        db_ = std::make_unique<ScratchDatabase>();
        ASSERT_TRUE(db_->error().empty()) << db_->error();
        ASSERT_EQ(trans_connect(("@" + db_->name()).c_str()), RC_OK) << esql_ca()->sqlerrm;
    }
    void TearDown() override
    {
        if (esql_connected())
            disconnect_at_end();
        db_.reset();
        display_error_int = nullptr;
        remove_folder(work_);
        unsetenv("VPDM_WRK_DIR");
    }
    // The codes reported since the last call.
    std::vector<std::string> codes()
    {
        mess_show_trans_messages();
        std::vector<std::string> out = fsql_test_codes();
        fsql_test_codes().clear();
        return out;
    }
    bool is_pg() const { return db_->is_pg(); }

    std::unique_ptr<ScratchDatabase> db_;
    std::string work_;
};
