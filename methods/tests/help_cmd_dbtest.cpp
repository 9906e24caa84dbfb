// help_cmd_dbtest.cpp - the help file of a frame handed to the desktop viewer
// as an argument, never through a shell; names climbing out of the help
// folder are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
#include "methods/frame/help_cmd.h"
#include "methods/tests/frames_db.h"

namespace {

// Checks how HELP_FilePath builds a path and how METH_HELP_Command starts the viewer named in
// VPDM_HELP_VIEWER. Both depend on environment variables, which are shared by the whole process,
// so SetUp saves VPDM_DIR and TearDown restores it.
class HelpCmd : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        const char *dir = std::getenv("VPDM_DIR");
        // Kept apart from the text, because an unset variable and an empty one must be restored
        // differently.
        had_dir_ = dir != nullptr;
        old_dir_ = dir ? dir : "";
    }
    void TearDown() override
    {
        ::unsetenv("VPDM_HELP_VIEWER");
        if (had_dir_)
            ::setenv("VPDM_DIR", old_dir_.c_str(), 1);
        else
            ::unsetenv("VPDM_DIR");
        FramesDb::TearDown();
    }
    bool had_dir_ = false;
    std::string old_dir_;
};

TEST_F(HelpCmd, TheViewerGetsTheFileOrTheMethodSaysWhy)
{
    ::setenv("VPDM_DIR", "/opt/vpdm", 1);
    // A relative name goes under help in VPDM_DIR, an absolute one stays as it is, and one that
    // climbs out gives an empty path.
    EXPECT_EQ("/opt/vpdm/help/items.html", HELP_FilePath("items.html"));
    EXPECT_EQ("/srv/doc/a.pdf", HELP_FilePath("/srv/doc/a.pdf"));
    EXPECT_EQ("", HELP_FilePath("../etc/passwd"));

    FrmFrame *f = frame("ITEM_LIST");
    MethCtx ctx = context(f, nullptr, "ITEM", "DATA=1,FILE='items.html; rm -rf x',COMMAND=CONTENTS");
    EXPECT_EQ(RC_FAILED, METH_HELP_Command(&ctx, 1)) << "no window";
    int window = 0;
    f->window = &window; // never touched, only required
    ::setenv("VPDM_HELP_VIEWER", "true", 1);
    // The command "true" ignores its arguments and succeeds, so only the start of the viewer is
    // tested.
    EXPECT_EQ(RC_OK, METH_HELP_Command(&ctx, 1));
    ::setenv("VPDM_HELP_VIEWER", "/no/such/viewer", 1);
    EXPECT_EQ(RC_FAILED, METH_HELP_Command(&ctx, 1));
    MethCtx up = context(f, nullptr, "ITEM", "DATA=1,FILE=../x,COMMAND=CONTENTS");
    EXPECT_EQ(RC_FAILED, METH_HELP_Command(&up, 1));
    // The frame lives until TearDown but window is a local, so the pointer is cleared here.
    f->window = nullptr;
    // Three calls fail, but only two messages are shown.
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-3162-COMM-HELP_NOT_SHOWN", "E-3162-COMM-HELP_NOT_SHOWN"}));
}

} // namespace
