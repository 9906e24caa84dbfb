// obj_tools_dbtest.cpp - the object maintenance tools without windows: an
// item added under an alias that gets a new key, updated and asked for its
// active revision through the alias, its revisions deleted; parameters for
// read-only fields ignored; a context without a frame object refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "methods/common/gen_util.h"
#include "methods/obj/obj_tools.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;

class ObjTools : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run_unattended();
        main_ = frame("TOOL_FRAME");
        panel_ = object(main_, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
        ctx_ = context(main_, panel_, "ITEM");
    }
    void TearDown() override
    {
        MDscFree(intrf_, 1);
        FramesDb::TearDown();
    }
    // Runs the tool with text parameters; the parameters it leaves go to *left.
    Rc run(const char *tool, std::initializer_list<std::pair<const char *, const char *>> values,
           std::string *revision = nullptr)
    {
        ToolFunction f = TOOL_Find(tool);
        EXPECT_NE(f, nullptr) << tool;
        if (f == nullptr)
            return RC_DB_ERROR;
        MDscEl *params = nullptr;
        for (auto &[name, v] : values)
            (void)MDscAddEl(&params, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v);
        const Rc rc = f(&ctx_, &params, &intrf_);
        if (revision != nullptr)
            *revision = gen::text_value(params, "REVISION");
        MDscFree(params, 1);
        return rc;
    }
    FrmFrame *main_ = nullptr;
    FrmObject *panel_ = nullptr;
    MethCtx ctx_{};
    MDscEl *intrf_ = nullptr;
};

TEST_F(ObjTools, AnItemLivesThroughTheToolsUnderItsAlias)
{
    // An unknown alias gets a new key; the read-only STATUS keeps its initial value.
    ASSERT_EQ(run("PRL_add_item", {{"ITEM_KEY", "&NEW"}, {"ITEM_NAME", "bolt"}, {"STATUS", "3"}}), RC_OK)
        << testing::PrintToString(codes());
    EXPECT_EQ(gen::text_value(intrf_, "NEW"), "PN-000000");
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME, STATUS FROM ITEM"),
              std::vector<std::string>{"PN-000000|A|bolt|0"});
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT_ID FROM ITEM_PROJECT"), std::vector<std::string>{"PN-000000|P1"});

    // The same alias in later tools names the new object; its active revision is found.
    ASSERT_EQ(run("PRL_upd_item", {{"ITEM_KEY", "&NEW"}, {"ITEM_NAME", "hex bolt"}}), RC_OK)
        << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT ITEM_NAME FROM ITEM"), std::vector<std::string>{"hex bolt"});
    std::string rev;
    EXPECT_EQ(run("PRL_get_act_rev", {{"CLASS", "ITEM"}, {"ITEM_KEY", "&NEW"}, {"REVISION", "B"}}), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0235-COMM-INV_ALIAS"));
    ASSERT_EQ(run("PRL_get_act_rev", {{"CLASS", "ITEM"}, {"ITEM_KEY", "&NEW"}, {"REVISION", "&REV"}}, &rev), RC_OK)
        << testing::PrintToString(codes());
    EXPECT_EQ(rev, "A");
    EXPECT_EQ(gen::text_value(intrf_, "REV"), "A");

    // A second revision; deleting a revision without naming it takes the active one.
    item(90, "PN-000000", "B", 0, 20210101, 0, 20990101, 2147483647);
    ASSERT_EQ(run("PRL_del_item_revision", {{"ITEM_KEY", "&NEW"}}), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT REVISION FROM ITEM"), std::vector<std::string>{"B"});
    ASSERT_EQ(run("PRL_del_item", {{"ITEM_KEY", "&NEW"}}), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM_PROJECT"), std::vector<std::string>{"0"});
}

TEST_F(ObjTools, BadCallsAreRefusedWithTheirCodes)
{
    struct Case {
        const char *tool;
        std::vector<std::pair<const char *, const char *>> params;
        const char *code;
    } cases[] = {
        {"PRL_add_db", {{"ITEM_NAME", "x"}}, "E-0103-TOOL-NO_CLASS_ID"},
        {"PRL_add_db", {{"CLASS", ""}}, "E-2010-COMM-EMPTY_ATTR_NAME"},
        {"PRL_upd_item", {{"ITEM_KEY", "&UNKNOWN"}, {"REVISION", "A"}}, "S-0235-COMM-INV_ALIAS"},
        {"PRL_del_item_revision", {{"ITEM_KEY", "NONE"}}, "E-2008-NO-ACT-REVISION"},
        {"PRL_get_act_rev", {{"CLASS", "ITEM"}, {"ITEM_KEY", "K"}}, "E-1032-ATTR-EMPTY"},
    };
    for (const Case &c : cases) {
        ToolFunction f = TOOL_Find(c.tool);
        ASSERT_NE(f, nullptr) << c.tool;
        MDscEl *params = nullptr;
        for (auto &[name, v] : c.params)
            (void)MDscAddEl(&params, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v);
        EXPECT_EQ(f(&ctx_, &params, &intrf_), RC_FAILED) << c.tool << " " << c.code;
        EXPECT_TRUE(has(codes(), c.code)) << c.tool << " " << c.code;
        MDscFree(params, 1);
    }
    // A context that shows nothing.
    MethCtx bare = context(main_, nullptr, "ITEM");
    MDscEl *params = nullptr;
    (void)MDscAddEl(&params, 1, "ITEM_NAME", KDT_STR_TYPE, 2, 0, "x");
    EXPECT_EQ(TOOL_Find("PRL_add_item")(&bare, &params, &intrf_), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-3051-COMM-NO_CURR_OBJ"));
    MDscFree(params, 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(TOOL_Find("PRL_no_such_tool"), nullptr);
}

} // namespace
