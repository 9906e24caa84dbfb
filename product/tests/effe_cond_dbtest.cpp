// effe_cond_dbtest.cpp - the effectivity conditions written into PARAM and
// run by the list and tree queries, and the serial ranges saved per end item,
// on the frames and rows of effe_fixture.h.
#include "product/tests/effe_fixture.h"
#include "core/result.h"
#include "gui/currobj.h"
#include "methods/link/link_reg.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

namespace {

using effetest::V;
using EffeCond = effetest::EffeDb;

TEST_F(EffeCond, DateAndNewestRevisionConditionsFilterTheList)
{
    // Without any condition every revision of every child is listed.
    EXPECT_EQ(listed("<none>"), (V{"B/A", "B/B", "C/A", "E/A"}));
    struct Case {
        const char *options;
        int32_t date; // 0: the date field stays empty
        V expect;
    } cases[] = {
        // A link is effective from its first day up to the day before its end.
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20250101, {"B/A", "B/B", "C/A", "E/A"}},
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20251231, {"B/A", "B/B", "C/A", "E/A"}},
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20260101, {"B/A", "B/B", "C/A"}},
        {"ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 19990101, {}},
        // Only the newest revision of each child (B/B is newer than B/A).
        {"FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 20251231, {"B/B", "C/A", "E/A"}},
        {"FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE", 0, {"B/B", "C/A", "E/A"}},
    };
    for (const Case &c : cases) {
        if (c.date)
            set_date(c.date);
        else
            (void)FRM_Pnl_ClrValueByID("EFF_DATE", panel(), 0);
        ASSERT_EQ(run("EFFEAddCond", c.options), RC_OK) << c.options;
        EXPECT_EQ(listed_in(frame_->cld), c.expect) << c.options << " " << c.date;
    }
    // All revisions and no date: the condition goes, the list shows every link.
    (void)FRM_Pnl_ClrValueByID("EFF_DATE", panel(), 0);
    ASSERT_EQ(run("EFFEAddCond", "ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE"), RC_OK);
    EXPECT_EQ(param(frame_->cld, "ADD_COND"), "<none>");
    // Without a date field today's date is used: the link to E has ended.
    ASSERT_EQ(run("EFFEAddCond", "ALL_VERS"), RC_OK);
    EXPECT_EQ(listed_in(frame_->cld), (V{"B/A", "B/B", "C/A"}));
    // An unknown frame object fails without a message; UP writes into the opener.
    EXPECT_EQ(run("EFFEAddCond", "FRM_OBJ_ID=NOPE,FRM_FLD_ID=EFF_DATE"), RC_FAILED);
    EXPECT_TRUE(codes().empty());
    ASSERT_EQ(run("EFFEAddCond", "UP"), RC_OK);
    EXPECT_NE(param(list_frame_->cld, "ADD_COND"), "<none>");
}

TEST_F(EffeCond, SerialConditionOfAPartList)
{
    struct Case {
        const char *end_item;
        const char *serial;
        V expect;
    } cases[] = {
        // B has a range of A covering 15; C's ranges are all of Z (dropped); E has none (kept).
        {"A", "15", {"B/A", "B/B", "E/A"}},
        {"A", "0015", {"B/A", "B/B", "E/A"}}, // digits compare as numbers
        {"A", "100", {"E/A"}},                // as a text "100" would lie in "10".."20"
        {"A", "9", {"E/A"}},
        {"A", "", {"B/A", "B/B", "E/A"}},
        {"Z", "3", {"C/A", "E/A"}},
        {"Z", "X1", {"E/A"}}, // a text serial against numeric ends
        {"O'X", "1", {"E/A"}},
        // Typed quotes and SQL are values: compared, never read as SQL.
        {"A' OR '1'='1", "", {"E/A"}},
        {"A&1", "15", {"E/A"}},
        {"A", "9' OR '1'='1", {"E/A"}},
        {"A", "15') OR (1=1", {"B/A", "B/B", "E/A"}}, // "10" <= it <= "20" as texts
    };
    for (const Case &c : cases) {
        set("END_ITEM", c.end_item);
        set("SERIAL", c.serial);
        ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), RC_OK)
            << c.end_item << c.serial;
        EXPECT_TRUE(codes().empty()) << c.end_item << " " << c.serial;
        const std::string cond = param(frame_->cld, "ADD_COND");
        for (const char *typed : {"'1'", "1=1", "&1'"})
            EXPECT_EQ(cond.find(typed), std::string::npos) << cond;
        EXPECT_EQ(listed_in(frame_->cld), c.expect) << c.end_item << " " << c.serial;
    }
    // The newest revision is added without ALL_VERS.
    set("END_ITEM", "A");
    set("SERIAL", "15");
    ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), RC_OK);
    EXPECT_EQ(listed_in(frame_->cld), (V{"B/B", "E/A"}));
    // REG: the newest revision alone, or with ALL_VERS a condition that always holds.
    ASSERT_EQ(run("EFFEAddCndSer", "REG,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), RC_OK);
    EXPECT_EQ(listed_in(frame_->cld), (V{"B/B", "C/A", "E/A"}));
    ASSERT_EQ(run("EFFEAddCndSer", "REG,ALL_VERS,FRM_OBJ_ID=PANEL"), RC_OK);
    EXPECT_EQ(param(frame_->cld, "ADD_COND"), "1=1");
    codes();
    // A serial number without an end item: warned, the field emptied, only
    // the newest-revision condition stays.
    set("END_ITEM", "");
    set("SERIAL", "15");
    ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), RC_OK);
    EXPECT_EQ(codes(), (V{"W-0107-COMM-NO_ENDITEM"}));
    EXPECT_EQ(effe_text("SERIAL"), "");
    EXPECT_EQ(listed_in(frame_->cld), (V{"B/B", "C/A", "E/A"}));
    // The values are sealed with the text: the text alone (as a panel could
    // write it into PARAM) binds nothing and is not taken as sealed.
    set("END_ITEM", "A");
    ASSERT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=DEF,ALL_VERS,FRM_OBJ_ID=PANEL,FRM_FLD_ID=SERIAL"), RC_OK);
    ASSERT_NE(METH_SealedValues(frame_->cld, "ADD_COND"), nullptr);
    EXPECT_TRUE(METH_ParamIsSealed(frame_->cld, "ADD_COND", param(frame_->cld, "ADD_COND").c_str()));
    ASSERT_EQ(run("EFFEAddCndSer", "REG,ALL_VERS,FRM_OBJ_ID=PANEL"), RC_OK);
    EXPECT_EQ(METH_SealedValues(frame_->cld, "ADD_COND"), nullptr);
    // The tree-type suffix is required and must be a suffix.
    opener_.options = "";
    EXPECT_EQ(run("EFFEAddCndSer", "FRM_OBJ_ID=PANEL"), RC_FAILED);
    EXPECT_EQ(run("EFFEAddCndSer", "TYPE_SUFFIX=X Y,FRM_OBJ_ID=PANEL"), RC_FAILED);
}

// The part-list link frame of A/A: its list of children and its panel with
// the end item and serial number, as the link frame's methods use them.
TEST_F(EffeCond, SerialLinkListOfTheLinkFrame)
{
    using testframe::Column;
    ASSERT_EQ(LINK_RegisterMethods(), RC_OK);
    FrmFrame *links = new_frame("ISL", 2);
    FrmObject &list = testframe::fill_object(links, "LINKED",
                                             std::initializer_list<Column>{{"ITEM_KEY", 38, "ITEM_KEY", "ITEM"},
                                                                           {"REVISION", 6, "REVISION", "ITEM"},
                                                                           {"FIND_NO", 4, "FIND_NO", "ITEM_PS_DEF"}},
                                             {.kind = FRM_KIND_TABLE, .max_rows = 50});
    ASSERT_EQ(FRM_CreateInternObject(links, &list), RC_OK);
    FrmObject &ser = testframe::fill_object(
        links, "SER",
        std::initializer_list<effetest::FieldSpec>{{"END_ITEM", KDT_STR_TYPE, 38}, {"SERIAL", KDT_STR_TYPE, 30}},
        {.kind = FRM_KIND_PANEL});
    ASSERT_EQ(FRM_CreateInternObject(links, &ser), RC_OK);
    {
        MDscOwner source;
        ASSERT_EQ(MDscAddEl(source.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A"), RC_OK);
        ASSERT_EQ(MDscAddEl(source.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
        Entity *e = EntityCreate("ITEM", &source.d, 1);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(FRM_CurrObjSet(links, "ITEM", e), RC_OK);
        EntityFree(e, 1);
    }
    struct Closer {
        FrmFrame *f;
        ~Closer()
        {
            SetFree(f->cld, 1);
            f->cld = nullptr;
            (void)FRM_Free(0, f, 1);
        }
    } closer{links};
    auto shown = [&](const char *end_item, const char *serial, const char *options) {
        for (auto [field, text] : {std::pair{"END_ITEM", end_item}, {"SERIAL", serial}})
            if (*text)
                EXPECT_EQ(FRM_Pnl_SetValueByID(field, &ser, text, 0), RC_OK);
            else
                (void)FRM_Pnl_ClrValueByID(field, &ser, 0);
        MethCtx cond = make("EFFEAddCndSer", options, links, &ser);
        EXPECT_EQ(call(cond), RC_OK);
        MethCtx get = make("LNKGetObjs", "LNK_CL=ITEM_PS_DEF,TRG=M2,SRC=M1", links, &list, "ITEM");
        EXPECT_EQ(call(get, 1), RC_OK) << ::testing::PrintToString(codes());
        V out;
        for (int32_t r = 0; r < frm_array_of(&list)->row_count; ++r)
            out.push_back(row_text(&list, r, "ITEM_KEY") + "/" + row_text(&list, r, "REVISION"));
        std::sort(out.begin(), out.end());
        return out;
    };
    const char *all = "TYPE_SUFFIX=DEF,ALL_VERS,FRM_OBJ_ID=SER,FRM_FLD_ID=SERIAL";
    const char *newest = "TYPE_SUFFIX=DEF,FRM_OBJ_ID=SER,FRM_FLD_ID=SERIAL";
    EXPECT_EQ(shown("A", "15", all), (V{"B/A", "B/B", "E/A"}));
    EXPECT_EQ(shown("A", "15", newest), (V{"B/B", "E/A"}));
    EXPECT_EQ(shown("A", "100", all), (V{"E/A"}));
    EXPECT_EQ(shown("Z", "", all), (V{"C/A", "E/A"}));
    // Quotes and SQL typed into the fields are values: no error, nothing more listed.
    EXPECT_EQ(shown("A' OR '1'='1", "15", all), (V{"E/A"}));
    EXPECT_EQ(shown("A", "9') OR (1=1", all), (V{"E/A"}));
    EXPECT_TRUE(codes().empty()) << ::testing::PrintToString(codes());
    // The condition's text typed into PARAM again is no longer the sealed one.
    const std::string cond = param(links->cld, "ADD_COND");
    ASSERT_EQ(DCOM_GEN_AnalizeParam("ADD_COND=1=1", links->cld, "PARAM"), RC_OK);
    MethCtx get = make("LNKGetObjs", "LNK_CL=ITEM_PS_DEF,TRG=M2,SRC=M1", links, &list, "ITEM");
    EXPECT_EQ(call(get, 1), RC_FAILED);
    EXPECT_EQ(codes(), (V{"E-3131-COMM-SQL_NOT_FROM_OPTIONS"}));
    EXPECT_FALSE(cond.empty());
}

// The newest revision of the objects a link frame lists, whatever their
// class: the documents of an item compared over DOC and DOC_KEY.
TEST_F(EffeCond, NewestRevisionFollowsTheListedClass)
{
    int id = 5000;
    for (auto [rev, systime] : {std::pair{"A", "20250101000000"}, {"B", "20250601000000"}}) {
        exec(treetest::insert_row("DOC",
                                  {{"ZZ_ID", std::to_string(++id)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", "D1"},
                                   {"REVISION", rev},
                                   {"ZZ_SYSTIME", systime}}));
        exec(treetest::insert_row("ITEM_DOC",
                                  {{"ZZ_ID", std::to_string(++id)},
                                   {"DB_ZZ_ID", "1"},
                                   {"ITEM_KEY", "A"},
                                   {"ITEM_REVISION", "A"},
                                   {"DOC_KEY", "D1"},
                                   {"DOC_REVISION", rev}}));
    }
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    // The link frame's options, as LNKInitFrame leaves them in PARAM.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("LNK_CL=ITEM_DOC,TRG=M2", frame_->cld, "PARAM"), RC_OK);
    (void)FRM_Pnl_ClrValueByID("EFF_DATE", panel(), 0);
    ASSERT_EQ(run("EFFEAddCond", "FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE"), RC_OK);
    const std::string cond = param(frame_->cld, "ADD_COND");
    EXPECT_NE(cond.find("FROM DOC STM WHERE STM.DOC_KEY = TRG.DOC_KEY"), std::string::npos) << cond;
    // Run over the item's document links: only D1's newest revision.
    MDscOwner aliases, layout, key;
    (void)MDscAddEl(aliases.out(), 1, "M2", KDT_STR_TYPE, 32, 0, "TRG");
    (void)MDscAddEl(aliases.out(), 1, "M1", KDT_STR_TYPE, 32, 0, "SRC");
    (void)MDscAddEl(aliases.out(), 1, "LNK", KDT_STR_TYPE, 32, 0, "LNK");
    (void)MDscAddEl(layout.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, nullptr);
    (void)MDscAddEl(layout.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
    (void)MDscAddEl(key.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
    (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
    TreeQuery q;
    q.select("TRG", "DOC_KEY", 0);
    q.select("TRG", "REVISION", 1);
    ASSERT_EQ(q.equals("M1", "ITEM", "ITEM_KEY", key.d[0]), RC_OK);
    ASSERT_EQ(q.equals("M1", "ITEM", "REVISION", key.d[1]), RC_OK);
    Array *rows = nullptr;
    ASSERT_EQ(q.run("ITEM_DOC", aliases.d, "M2", nullptr, cond.c_str(), nullptr, layout.d, &rows), RC_OK)
        << ::testing::PrintToString(codes());
    const auto keys = column(rows, "DOC_KEY"), revs = column(rows, "REVISION");
    free_array(rows);
    EXPECT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0] + "/" + revs[0], "D1/B");
    // Without link options the listed objects are items.
    (void)DCOM_GEN_DeleteParam("LNK_CL", frame_->cld, "PARAM");
    ASSERT_EQ(run("EFFEAddCond", "FRM_OBJ_ID=PANEL,FRM_FLD_ID=EFF_DATE"), RC_OK);
    EXPECT_EQ(param(frame_->cld, "ADD_COND"), EFFE_NewestRevCond());
}

TEST_F(EffeCond, ItemTreeConditionFollowsTheEffectivityMode)
{
    auto mode = [&](short m) { ASSERT_EQ(STUP_SetValue("EFFE_MODE", &m, KDT_SHORT_TYPE, 2, nullptr), RC_OK); };
    // Date mode: EFF_DATE of the own PARAM; the condition goes to the opener.
    mode(0);
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EFF_DATE=20251231", frame_->cld, "PARAM"), RC_OK);
    ASSERT_EQ(run("ItmTreeAddCnd", ""), RC_OK);
    EXPECT_EQ(tree_children_in(list_frame_->cld), (V{"B/A", "B/B", "C/A", "E/A"}));
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EFF_DATE=20260101", frame_->cld, "PARAM"), RC_OK);
    ASSERT_EQ(run("ItmTreeAddCnd", ""), RC_OK);
    EXPECT_EQ(tree_children_in(list_frame_->cld), (V{"B/A", "B/B", "C/A"}));
    (void)DCOM_GEN_DeleteParam("EFF_DATE", frame_->cld, "PARAM");
    EXPECT_EQ(run("ItmTreeAddCnd", ""), RC_NOT_FOUND);

    // Serial mode: a link without a row of the end item passes.
    mode(1);
    struct Case {
        const char *options;
        V expect;
    } cases[] = {
        {"END_ITEM=A,EFF_SERIAL=15", {"B/A", "B/B", "C/A", "E/A"}},
        {"END_ITEM=A,EFF_SERIAL=25", {"C/A", "E/A"}},
        {"END_ITEM=Z,EFF_SERIAL=7", {"B/A", "B/B", "E/A"}},
        {"END_ITEM=Z,EFF_SERIAL=", {"B/A", "B/B", "C/A", "E/A"}},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(run("ItmTreeAddCnd", c.options), RC_OK) << c.options;
        EXPECT_EQ(tree_children_in(list_frame_->cld), c.expect) << c.options;
    }
    // Typed text is a value: a serial that tries to close the comparison is
    // compared as a text (beyond "20", so the link to B drops out).
    {
        MDscOwner typed;
        const char *serial = "25') OR ('1'='1";
        ASSERT_EQ(MDscAddEl(typed.out(), 1, "EFF_SERIAL", KDT_STR_TYPE, 40, 0, serial), RC_OK);
        ASSERT_EQ(MDscAddEl(typed.out(), 1, "END_ITEM", KDT_STR_TYPE, 40, 0, "A"), RC_OK);
        ASSERT_EQ(ECOM_GEN_MDscToParam(typed.d, frame_->cld, "PARAM"), RC_OK);
        ASSERT_EQ(run("ItmTreeAddCnd", ""), RC_OK);
        EXPECT_TRUE(codes().empty());
        EXPECT_EQ(param(list_frame_->cld, "ADD_COND").find("OR ('1'"), std::string::npos);
        EXPECT_EQ(tree_children_in(list_frame_->cld), (V{"C/A", "E/A"}));
        (void)DCOM_GEN_DeleteParam("EFF_SERIAL", frame_->cld, "PARAM");
        (void)DCOM_GEN_DeleteParam("END_ITEM", frame_->cld, "PARAM");
    }
    EXPECT_EQ(run("ItmTreeAddCnd", "END_ITEM=A"), RC_NOT_FOUND);
    codes();
    ASSERT_EQ(run("ItmTreeAddCnd", "END_ITEM=,EFF_SERIAL=3"), RC_OK);
    EXPECT_EQ(codes(), (V{"W-0107-COMM-NO_ENDITEM"}));
    EXPECT_EQ(param(list_frame_->cld, "ADD_COND"), "<none>");

    // Modes 2 and 3 remove the condition; a mode outside -1..3 is reported.
    ASSERT_EQ(run("ItmTreeAddCnd", "END_ITEM=A,EFF_SERIAL=25"), RC_OK);
    mode(2);
    ASSERT_EQ(run("ItmTreeAddCnd", ""), RC_OK);
    EXPECT_EQ(param(list_frame_->cld, "ADD_COND"), "<none>");
    mode(4);
    EXPECT_EQ(run("ItmTreeAddCnd", ""), RC_FAILED);
    EXPECT_EQ(codes(), (V{"S-0255-COMM-NOPARAM-AVAIL"}));
}

TEST_F(EffeCond, DocumentTreeDateAndLinkModeEntity)
{
    // TRG names the option that qualifies the date columns.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EFF_DATE=20260101", frame_->cld, "PARAM"), RC_OK);
    ASSERT_EQ(run("DocTreeAddCnd", "TRG=Q,Q=ITEM_PS_DEF"), RC_OK);
    EXPECT_EQ(tree_children_in(list_frame_->cld), (V{"B/A", "B/B", "C/A"}));
    EXPECT_EQ(run("DocTreeAddCnd", "TRG=Q"), RC_NOT_FOUND);
    EXPECT_EQ(run("DocTreeAddCnd", "TRG=Q,Q=LNK.X"), RC_FAILED);

    short m = 1;
    ASSERT_EQ(STUP_SetValue("EFFE_MODE", &m, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
    ASSERT_EQ(run("EFFESetLnkMode", ""), RC_OK);
    DataObj *e = SetGetAddressByName(frame_->cld, "EFFE_MODE");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*static_cast<const int16_t *>(MDscFindValue(static_cast<Entity *>(e)->descr, "EFFE_MODE", nullptr)), 1);
}

TEST_F(EffeCond, SerialRangesAreSavedPerEndItem)
{
    auto fill = [&](const char *child, const char *find, const char *end_item, const char *from, const char *thru) {
        set("PARENT_ITEM", "A");
        set("PARENT_REVISION", "A");
        set("CHILD_ITEM", child);
        set("FIND_NO", find);
        set("END_ITEM", end_item);
        set("SERIAL_FROM", from);
        set("SERIAL_THRU", thru);
    };
    const V before = stored_ranges();
    // Without an end item nothing is stored, and the user is told.
    fill("E", "0030", "", "1", "9");
    EXPECT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), RC_FAILED);
    EXPECT_EQ(codes(), (V{"E-1022-COMM-NOTSERIALIZED_ENDITM"}));
    EXPECT_EQ(stored_ranges(), before);
    struct Refused {
        const char *end_item, *from, *thru, *code;
    } refused[] = {
        {"B", "1", "9", "E-1022-COMM-NOTSERIALIZED_ENDITM"}, // not serialised
        {"NONE", "1", "9", "E-1022-COMM-NOTSERIALIZED_ENDITM"},
        {"A", "120", "35", "E-0604-FRM-INVALID_SER_RNG"},
        {"A", "B10", "A20", "E-0604-FRM-INVALID_SER_RNG"},
    };
    for (const Refused &r : refused) {
        fill("E", "0030", r.end_item, r.from, r.thru);
        EXPECT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), RC_FAILED) << r.end_item << r.from;
        EXPECT_EQ(codes(), (V{r.code})) << r.end_item << r.from;
    }
    EXPECT_EQ(stored_ranges(), before);
    // Ranges of two end items on one link are both kept; empty ends default;
    // a range of one numeric and one text end is stored unchecked.
    fill("E", "0030", "A", "", "");
    ASSERT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), RC_OK);
    fill("E", "0030", "Z", "0100", "B");
    ASSERT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), RC_OK);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "C:Z:1..5", "E:A:00000000..99999999", "E:Z:0100..B"}));
    // The saved record goes to the opener as SERIAL_CLASS.
    DataObj *saved = SetGetAddressByName(list_frame_->cld, "SERIAL_CLASS");
    ASSERT_NE(saved, nullptr);
    // The same range again is a duplicate.
    EXPECT_EQ(run("EFFESerSave", "FRM_OBJ=PANEL"), RC_FAILED);
    EXPECT_EQ(codes(), (V{"S-0402-TRANS-DUPLICATEDKEY"}));
    // An unknown source panel is named.
    EXPECT_EQ(run("EFFESerSave", "TYPE_SUFFIX=DEF,FRM_OBJ=NOPE"), RC_FAILED);
    EXPECT_EQ(codes(), (V{"E-0127-COMM-WRONG_FRM_OBJ_ID"}));
}

TEST_F(EffeCond, RangesUpdatedDeletedAndShownPerLink)
{
    short sign = 1;
    ASSERT_EQ(STUP_SetValue("DELETE_SIGN", &sign, KDT_SHORT_TYPE, 2, "SRL_EFFCT_DEF"), RC_OK);
    range("B", "0010", "Z", "30", "40");
    range("B", "0010", "Z", "50", "60");
    EXPECT_EQ(trans_commit(), RC_OK);
    // The list of A's children, one row per link; the panel chooses end item Z.
    FrmObject *list = obj("RANGES");
    for (const auto &[child, find] : {std::pair{"B", "0010"}, {"C", "0020"}, {"E", "0030"}}) {
        MDscOwner row;
        (void)MDscAddEl(row.out(), 1, "CHILD_ITEM", KDT_STR_TYPE, 38, 0, child);
        (void)MDscAddEl(row.out(), 1, "FIND_NO", KDT_STR_TYPE, 4, 0, find);
        ASSERT_EQ(FRM_Tbl_AddRow(list, row.d, 0, 0, 0), RC_OK);
    }
    // The panel shows the parent; the rows take its key where they hold none.
    set("PARENT_ITEM", "A");
    set("PARENT_REVISION", "A");
    set("END_ITEM", "Z");
    ASSERT_EQ(run("EFFEDsplSer", "FRM_OBJ_ID=PANEL,LBOX=RANGES,TYPE_SUFFIX=DEF,LNK_CL=ITEM_PS_DEF", "RANGES"), RC_OK);
    std::vector<std::string> shown;
    for (int32_t r = 0; r < frm_array_of(list)->row_count; ++r)
        shown.push_back(row_text(list, r, "CHILD_ITEM") + ":" + row_text(list, r, "SERIAL_FROM") + ".." +
                        row_text(list, r, "SERIAL_THRU"));
    EXPECT_EQ(shown, (V{"B:30..40", "B:50..60", "C:1..5", "E:.."}));

    // Update 1..5 of C to 1..8, then delete it.
    set("CHILD_ITEM", "C");
    set("FIND_NO", "0020");
    set("SERIAL_FROM", "1");
    set("SERIAL_THRU", "5");
    MDscEl *old = nullptr;
    ASSERT_EQ(MDscCreateMDsc(&old, 0, 1, nullptr, frm_entity_of(panel())->descr), RC_OK);
    ASSERT_EQ(MDscCopyValues(old, frm_entity_of(panel())->descr, 0), RC_OK);
    ASSERT_EQ(ECOM_AddEntToClientData(frame_->cld, old, "OLD_RANGE"), RC_OK);
    set("SERIAL_THRU", "8");
    ASSERT_EQ(run("EFFESerUpdt", "FRM_OBJ=PANEL,CLD_OBJ=OLD_RANGE"), RC_OK);
    EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "B:Z:30..40", "B:Z:50..60", "C:Z:1..8"}));
    set("END_ITEM", "");
    EXPECT_EQ(run("EFFESerUpdt", "FRM_OBJ=PANEL,CLD_OBJ=OLD_RANGE"), RC_FAILED);
    EXPECT_EQ(codes(), (V{"E-1022-COMM-NOTSERIALIZED_ENDITM"}));
    set("END_ITEM", "Z");
    ASSERT_EQ(run("EFFESerDele", "FRM_OBJ=PANEL"), RC_OK);
    EXPECT_EQ(stored_ranges(), (V{"B:A:10..20", "B:Z:30..40", "B:Z:50..60"}));
}

} // namespace
