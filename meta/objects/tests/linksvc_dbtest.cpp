// linksvc_dbtest.cpp - link options read from a method and the method that
// opened its frame, member aliases, the target object of a link method, the
// active revision of a key, and link objects deleted between the current
// source object and a target.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/result.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/objsvc.h"
#include "meta/objects/tests/objsvc_fixture.h"
#include "meta/query/linkdescr.h"
#include "product/revactive.h"

namespace {

using namespace objsvctest;

// Two method contexts are set up: ctx_ runs in the frame LINKS, and opener_ is the method that
// opened it. Tests pass only ctx_, so whatever comes from opener_ must be found through the frame.
class LinkSvc : public ObjSvcDb {
protected:
    void SetUp() override
    {
        ObjSvcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The opener's frame is made first because it is passed on when the second frame is
        // created.
        opener_frame_ = frame("OPENER");
        frame_ = frame("LINKS", opener_frame_);
        // This pointer is the way from ctx_ to the options of opener_. Without it the fallback
        // cases would find nothing.
        frame_->invocation_ctx = &opener_;
        opener_.frame = opener_frame_;
        ctx_.frame = frame_;
        // -1 stands for no current row. The contexts are zero-initialised, and 0 would already
        // mean the first row.
        ctx_.position = -1;
        opener_.position = -1;
    }
    void TearDown() override
    {
        // param_ is null when a test made no PARAM entity or has already released it.
        if (param_)
            SetFree(param_, 1);
        ObjSvcDb::TearDown();
    }
    // A PARAM entity of String values in the context's client data.
    void param(std::vector<std::pair<std::string, std::string>> values)
    {
        // A set from an earlier call is overwritten and not freed, so a test that calls this again
        // must release the old one first.
        param_ = SetCreate("CLD");
        MDscEl *d = strings(values);
        Entity *e = EntityCreate("PARAM", &d, 1);
        (void)SetAddEl(param_, e, 1);
        ctx_.cld = param_;
    }
    // Dates are plain numbers in the form 20250101. Key and revision are put between quotes as
    // they are, so they must not contain an apostrophe.
    void revision(const char *key, const char *rev, int status, int32_t from, int32_t thru, int systime)
    {
        exec({"INSERT INTO OBJ_REVD VALUES (" + std::to_string(++next_id_) + ", 1, '" + key + "', '" + rev + "', " +
              std::to_string(status) + ", " + std::to_string(from) + ", " + std::to_string(thru) + ", " +
              std::to_string(systime) + ")"});
    }

    MethCtx ctx_{};
    MethCtx opener_{};
    FrmFrame *frame_ = nullptr;
    FrmFrame *opener_frame_ = nullptr;
    Set *param_ = nullptr;
};

TEST_F(LinkSvc, LinkOptionsComeFromTheMethodThenFromTheMethodThatOpenedTheFrame)
{
    struct Case {
        std::string own;
        const char *opened_by;
        std::vector<std::pair<std::string, std::string>> param;
        Rc rc;
        std::string lnk, trg, src;
    };
    const std::string long_name(40, 'L');
    // In the first case the method's own LNK_CL wins over OTHER, while TRG and SRC come from the
    // opener. In the second, TRG comes from the PARAM entity. In the third, 40 characters are cut
    // to 32, which fits the 33-byte buffers. In the last, nobody gives SRC, so the call fails but
    // still returns the two values it found.
    const std::vector<Case> cases = {
        {"LNK_CL=FLD_ITEM", "TRG=M2,SRC=M1,LNK_CL=OTHER", {}, RC_OK, "FLD_ITEM", "M2", "M1"},
        {"LNK_CL=FLD_ITEM,SRC=M1", "", {{"TRG", "M2"}}, RC_OK, "FLD_ITEM", "M2", "M1"},
        {"LNK_CL=" + long_name, "TRG=M1,SRC=M2", {}, RC_OK, long_name.substr(0, 32), "M1", "M2"},
        {"LNK_CL=FLD_ITEM,TRG=M2", "--", {}, RC_FAILED, "FLD_ITEM", "M2", ""},
    };
    for (const Case &c : cases) {
        const std::string &own = c.own;
        // The context holds only a pointer to the text, so the string must outlive the call; it
        // belongs to cases.
        ctx_.options = own.c_str();
        opener_.options = c.opened_by;
        if (!c.param.empty())
            param(c.param);
        // The "x" shows that each output is written, even the missing SRC, which comes back empty.
        char lnk[33] = "x", trg[33] = "x", src[33] = "x";
        EXPECT_EQ(DCOM_Link_GetParam(&ctx_, lnk, trg, src), c.rc) << own;
        EXPECT_EQ(std::string(lnk) + "|" + trg + "|" + src, c.lnk + "|" + c.trg + "|" + c.src) << own;
        if (param_)
            SetFree(param_, 1);
        // param_ and ctx_.cld point to the same set, so both are cleared after the free. Otherwise
        // the next case or TearDown would use released memory.
        param_ = nullptr;
        ctx_.cld = nullptr;
    }
    // Only the fourth case reports a code, and it does so once.
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3116-OBLIG_PRM_IS_ABSENT"});

    // Only the outputs asked for are read.
    ctx_.options = "LNK_CL=FLD_ITEM";
    opener_.options = "";
    char lnk[33] = "";
    // TRG and SRC are given nowhere, yet this succeeds: a null output is not looked for and so not
    // missed.
    EXPECT_EQ(DCOM_Link_GetParam(&ctx_, lnk, nullptr, nullptr), RC_OK);
    EXPECT_STREQ(lnk, "FLD_ITEM");
}

TEST_F(LinkSvc, ExternalAliasesAndMemberAliases)
{
    ctx_.options = "M2=C,LNK=L";
    opener_.options = "M1=P,M2=X";
    // With the fallback, M1=P is added from the opener, but the method's own M2=C stays ahead of
    // M2=X. Without it only the method's own aliases are given. The result starts with LNK
    // although the options start with M2.
    for (short fallback : {1, 0}) {
        Dsc aliases;
        ASSERT_EQ(DCOM_Link_GetExtAliases(&ctx_, fallback, &aliases), RC_OK);
        std::string got;
        for (short i = 0; aliases.d && aliases.d[i].name; ++i)
            got += std::string(aliases.d[i].name) + "=" + text_of(aliases, aliases.d[i].name) + " ";
        EXPECT_EQ(got, fallback ? "LNK=L M1=P M2=C " : "LNK=L M2=C ");
    }

    struct Case {
        const char *cls, *link;
        Rc rc;
        const char *alias;
    };
    // In FLD_ITEM the folder is member M1 and the item M2, and the class name is also found in
    // lower case. A class that is no member, or a second argument that is no link, gives
    // RC_NOT_FOUND and an empty alias.
    for (const Case &c : std::vector<Case>{{"OBJ_FOLDER", "FLD_ITEM", RC_OK, "M1"},
                                           {"obj_item", "FLD_ITEM", RC_OK, "M2"},
                                           {"OBJ_REVD", "FLD_ITEM", RC_NOT_FOUND, ""},
                                           {"OBJ_FOLDER", "OBJ_ITEM", RC_NOT_FOUND, ""}}) {
        char alias[33] = "?";
        EXPECT_EQ(DCOM_Link_GetIntAlias(c.cls, c.link, alias), c.rc) << c.cls << " " << c.link;
        EXPECT_STREQ(alias, c.alias);
    }
    // A class that is not found shows only in the return code; no message is reported.
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// An attribute counts as additional when it does not refer to one of the members named in the
// call. ZZ_OWNER in FLD_PLAIN refers to no member and is still not counted.
TEST_F(LinkSvc, AdditionalAttributesAreThoseBesidesTheMemberReferences)
{
    // A second link of the same members without an attribute of its own.
    exec({"INSERT INTO ZZ_CLASS_CTLG VALUES ('FLD_PLAIN', '', 0, 0)",
          attr_row("FLD_PLAIN", "FOLDER_NO", "OBJ_FOLDER", "FOLDER_NO", 0, 0, 1, 10, 0, " ", 0, 1, 1),
          attr_row("FLD_PLAIN", "ITEM_NO", "OBJ_ITEM", "ITEM_NO", 1, 0, 1, 20, 0, " ", 0, 1, 2),
          attr_row("FLD_PLAIN", "REV", "OBJ_ITEM", "REV", 1, 0, 1, 4, 0, " ", 0, 1, 3),
          attr_row("FLD_PLAIN", "ZZ_OWNER", " ", " ", 0, 0, 3, 2, 0, " ", 0, 0, 4),
          "INSERT INTO ZZ_IDENTIFIERS VALUES (963, 1, 'FLD_PLAIN', ' ', 1)",
          "INSERT INTO ZZ_KEYS_IN_ID VALUES (963, 1, 'FOLDER_NO')",
          "INSERT INTO ZZ_KEYS_IN_ID VALUES (963, 2, 'ITEM_NO')", "INSERT INTO ZZ_KEYS_IN_ID VALUES (963, 3, 'REV')"});
    free_buffers();
    struct Case {
        const char *link;
        std::vector<const char *> aliases;
        const char *one_more;
        short flag;
    };
    // FLD_PLAIN with M1 and M2 has nothing beyond its references, so 0. With M2 alone, its
    // FOLDER_NO refers to a member that was not named and counts as additional, so 1.
    for (const Case &c :
         std::vector<Case>{{"FLD_ITEM", {"M1"}, "M2", 1}, {"FLD_PLAIN", {"M1"}, "M2", 0}, {"FLD_PLAIN", {}, "M2", 1}}) {
        LinkDescr *ld = nullptr;
        short n = 0;
        ASSERT_EQ(DQUR_CreateLinkDescriptor(c.link, nullptr, nullptr, &ld, &n), RC_OK);
        short flag = -1;
        // The aliases come as a list plus one more name. The list may be empty, as in the third
        // case, with a count of 0.
        EXPECT_EQ(DCOM_Link_IsAddAttr(c.link, c.aliases.data(), static_cast<short>(c.aliases.size()), c.one_more, ld, n,
                                      &flag),
                  RC_OK);
        EXPECT_EQ(flag, c.flag) << c.link << " " << c.aliases.size();
        // The descriptor array belongs to the caller and is released in each round.
        delete[] ld;
    }
}

TEST_F(LinkSvc, ActiveRevisionByDateAndStatus)
{
    // A and B of K1 meet on 20250101, and B and C cover the same dates with different status, so
    // both the date and the mask have to decide.
    revision("K1", "A", 7, 20200101, 20250101, 1);
    revision("K1", "B", 7, 20250101, KDT_DATE_FOREVER, 2);
    revision("K1", "C", 0, 20250101, KDT_DATE_FOREVER, 3);
    revision("K2", "A", 2, 20200101, 20210101, 1);
    struct Case {
        const char *key;
        int32_t date;
        short mask;
        const char *rev;
    };
    // On 20260101 both B and C apply: mask 255 gives C, while mask 1 admits status 7 but not 0 and
    // gives B. On 20250101, where A ends and B begins, B is returned. Mask 4 finds K2/A with
    // status 2, even though its range ended in 2021 and no date is given. The last key is compared
    // as plain text and matches nothing.
    for (const Case &c : std::vector<Case>{{"K1", 20260101, 255, "C"},
                                           {"K1", 20260101, 1, "B"},
                                           {"K1", 20210101, 255, "A"},
                                           {"K1", 20250101, 1, "B"},
                                           {"K1", KDT_EMPTY_DATE, 9, "B"},
                                           {"K1", 20190101, 255, nullptr},
                                           {"K2", KDT_EMPTY_DATE, 1, nullptr},
                                           {"K2", KDT_EMPTY_DATE, 4, "A"},
                                           {"K1' OR 'a'='a", KDT_EMPTY_DATE, 255, nullptr}}) {
        char *rev = DVRS_REV_GetActiveRev("OBJ_REVD", c.key, c.date, c.mask);
        // A null result is replaced by a marker, since a std::string cannot be built from null.
        EXPECT_EQ(rev ? std::string(rev) : "<none>", c.rev ? c.rev : "<none>")
            << c.key << " " << c.date << " " << c.mask;
        // The caller owns the returned text; freeing null is harmless for the cases without a
        // revision.
        std::free(rev);
    }
    EXPECT_EQ(DVRS_REV_GetActiveRev("OBJ_FOLDER", "F1", KDT_EMPTY_DATE, 255), nullptr) << "no REVISION in its key";
}

TEST_F(LinkSvc, TargetOfALinkMethodFromTheCurrentListRow)
{
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    // The range starts in 2000 and has no end, so this revision is active on whatever day the test
    // runs.
    revision("K1", "A", 7, 20000101, KDT_DATE_FOREVER, 1);
    // One list row shows fields of two classes, so the class passed to the call decides which
    // columns are read.
    FrmObject *list = object(frame_, "LIST", 1,
                             {{"NO", "OBJ_ITEM", "ITEM_NO", KDT_STR_TYPE, 20},
                              {"RV", "OBJ_ITEM", "REV", KDT_STR_TYPE, 4},
                              {"KEY", "OBJ_REVD", "ITEM_KEY", KDT_STR_TYPE, 20},
                              {"REVN", "OBJ_REVD", "REVISION", KDT_STR_TYPE, 4}});
    const int32_t first = add_row(list, {{"NO", "A-1"}, {"RV", "B"}, {"KEY", "K1"}, {"REVN", ""}});
    // A-9/B is shown in the list but never stored, which makes it the deleted object of the last
    // step.
    const int32_t gone = add_row(list, {{"NO", "A-9"}, {"RV", "B"}, {"KEY", "K9"}, {"REVN", "A"}});
    int32_t ids[] = {first, gone};
    ctx_.target = list;
    ctx_.row_ids = ids;
    ctx_.row_count = 2;

    // No current position.
    char cls[33] = "OBJ_ITEM";
    Dsc member(strings({{"ITEM_NO", ""}, {"REV", ""}}));
    // The context has two rows, but its position is still -1 from SetUp, so no row is chosen.
    EXPECT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0233-COMM-NO_CURR_ROW"});

    // The row holds every field asked for.
    ctx_.position = 0;
    // Position 0 picks the first entry of row_ids, the row with A-1/B.
    ASSERT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, nullptr), RC_OK);
    EXPECT_EQ(text_of(member, "ITEM_NO") + "/" + text_of(member, "REV"), "A-1/B");

    // Fields the row lacks come from the stored object.
    Dsc shown(strings({{"ITEM_NO", ""}, {"DESCRIPTION", ""}}));
    // DESCRIPTION is not a column of the list, so the object is read by its key A-1/B.
    ASSERT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, shown), RC_OK);
    EXPECT_EQ(text_of(shown, "DESCRIPTION"), "bracket");

    // A revisioned class whose row carries no revision: the revision active today.
    char revd[33] = "OBJ_REVD";
    Dsc rev_out(strings({{"ITEM_KEY", ""}, {"REVISION", ""}}));
    (void)MDscAddEl(&rev_out.d, 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr);
    // REVN is empty in this row, so the revision is found from the key K1. STATUS is not in the
    // list either and comes from the stored revision.
    ASSERT_EQ(DCOM_Link_GetRefToTrg(&ctx_, revd, rev_out, nullptr), RC_OK);
    EXPECT_EQ(text_of(rev_out, "REVISION"), "A");
    EXPECT_EQ(*static_cast<int16_t *>(MDscFindValue(rev_out, "STATUS", nullptr)), 7);

    // The second row's object is gone.
    ctx_.position = 1;
    // The member descriptor may be null. DESCRIPTION again needs the stored object, and A-9/B does
    // not exist, so the call fails.
    EXPECT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, nullptr, shown), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-2119-OBJ_ALRDY_IS_DELETED"});
}

TEST_F(LinkSvc, TargetOfALinkMethodInATreeBrowser)
{
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    FrmObject *browser = object(frame_, "TREE", 9, {{"NODE", "", "NODE", KDT_STR_TYPE, 20}});
    // The template id marks this object as a tree browser, where the target is a node and not a
    // list row.
    std::snprintf(browser->templ_id, sizeof browser->templ_id, "%s", "BROWSER");
    ctx_.target = browser;
    char cls[33] = "OBJ_ITEM";
    Dsc member(strings({{"ITEM_NO", ""}, {"REV", ""}}));
    EXPECT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, nullptr), RC_FAILED) << "no node";

    Dsc node(strings({{"ITEM_NO", "A-1"}, {"REV", "B"}, {"FIND_NO", "0040"}}));
    current(frame_, "NODE_SLCT", node);
    EXPECT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, nullptr), RC_FAILED)
        << "the selected node counts only with UPD_LNK";
    ctx_.options = "UPD_LNK";
    // The selected node is told apart by the return number 8. The class buffer is overwritten with
    // the node's FIND_NO, here 0040, so callers must pass a writable buffer and not rely on the
    // class name afterwards.
    ASSERT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, nullptr), rc_from_number(8));
    EXPECT_STREQ(cls, "0040");
    EXPECT_EQ(text_of(member, "ITEM_NO"), "A-1");

    // A dragged node wins and gives 1.
    Dsc drag(strings({{"ITEM_NO", "A-1"}, {"REV", "B"}}));
    // NODE_SLCT and UPD_LNK are still set, so this call has both nodes to choose from.
    current(frame_, "DRAG", drag);
    // The previous call left 0040 in the buffer, so the class name has to be put back first.
    std::snprintf(cls, sizeof cls, "%s", "OBJ_ITEM");
    Dsc shown(strings({{"DESCRIPTION", ""}}));
    MDscSetEmptyAll(member);
    EXPECT_EQ(DCOM_Link_GetRefToTrg(&ctx_, cls, member, shown), RC_OK);
    EXPECT_EQ(text_of(shown, "DESCRIPTION"), "bracket") << "read by the item's key";
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(LinkSvc, DeleteLinkRemovesOnlyTheLinksBetweenSourceAndTarget)
{
    // Each of the other two links shares one end with F1 -> A-1/B: one has the same folder, the
    // other the same item. A delete that matched on one end only would remove too many.
    add_item("OBJ_ITEM", "A-1", "B", "bracket");
    add_item("OBJ_ITEM", "A-2", "A", "plate");
    add_folder("F1", "plans");
    add_folder("F2", "parts");
    add_link("F1", "A-1", "B");
    add_link("F1", "A-2", "A");
    add_link("F2", "A-1", "B");
    Dsc target(strings({{"ITEM_NO", "A-1"}, {"REV", "B"}}));

    // Without the options nothing is deleted.
    EXPECT_EQ(DCOM_Obj_DeleteLink(&ctx_, frame_, "OBJ_ITEM", "FLD_ITEM", target, nullptr, TRANS_END_COMMIT, 0, 0), RC_OK);
    // Options that contradict the classes, and a missing source object.
    opener_.options = "TRG=M2,SRC=M1,SRC_CL=OBJ_ITEM";
    EXPECT_EQ(DCOM_Obj_DeleteLink(&ctx_, frame_, "OBJ_ITEM", "FLD_ITEM", target, nullptr, TRANS_END_COMMIT, 0, 0), RC_FAILED);
    // The options now fit, but no folder is current yet, so the source is unknown and the call
    // fails as well.
    opener_.options = "TRG=M2,SRC=M1,SRC_CL=OBJ_FOLDER";
    EXPECT_EQ(DCOM_Obj_DeleteLink(&ctx_, frame_, "OBJ_ITEM", "FLD_ITEM", target, nullptr, TRANS_END_COMMIT, 0, 0), RC_FAILED);
    // Both failures show only in the return code. The count below confirms that all three links
    // are still there.
    EXPECT_EQ(codes(), std::vector<std::string>{});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM FLD_ITEM"), std::vector<std::string>{"3"});

    Dsc folder(strings({{"FOLDER_NO", "F1"}}, 10));
    // The source is made current in the opener's frame, not in the frame passed to the call, so it
    // has to be found there.
    current(opener_frame_, "OBJ_FOLDER", folder);
    // The same call that failed before now succeeds; only the current folder has been added.
    ASSERT_EQ(DCOM_Obj_DeleteLink(&ctx_, frame_, "OBJ_ITEM", "FLD_ITEM", target, nullptr, TRANS_END_COMMIT, 0, 0), RC_OK);
    // F1 -> A-1 is gone, while the other link of F1 and the other link to A-1 remain.
    EXPECT_EQ(rows("SELECT FOLDER_NO, ITEM_NO FROM FLD_ITEM ORDER BY FOLDER_NO, ITEM_NO"),
              (std::vector<std::string>{"F1|A-2", "F2|A-1"}));
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
