// baseline_dbtest.cpp - a baseline saved from a frame built in memory: the
// baseline row and the document links in effect at its date, released or
// under change, copied through the whole structure.
//
//   P/A (top)
//   +- C1/A released            taken
//   |  +- G/A released          taken (also below C2), G -> C1 closes a loop
//   +- C2/A under change only   taken
//   +- C3/A in work             skipped
//   +- C4/A released, ends on the baseline day     skipped
//   +- C5/A released, starts after the baseline day skipped
#include "core/result.h"
#include "product/baseline.h"
#include "product/tests/tree_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/dates.h"
#include "core/entity.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "product/copybom_db.h"
#include "testsupport/frame_objects.h"

namespace {

// One field of a test frame object, with its optional binding to an attribute of a class. An entry
// that gives nothing but the id becomes a 32-character string field bound to nothing. The members
// are filled by position, so their order is part of every initializer list below.
struct BoundField {
    const char *id;
    short type = KDT_STR_TYPE;
    short length = 32;
    const char *attr = nullptr;
    const char *cls = nullptr;
};

// Dates are plain integers in year-month-day order, so they compare by value. Adding 1 gives
// 20240602, still a real date; a day at the end of a month would not allow that.
constexpr int32_t kDay = 20240601;

// SetUp stores the document structure and builds a frame with a panel and a table. A test fills
// these with baseline() and top(), runs the method with save(), and reads the stored result back
// with links() and rows().
class Baselines : public treetest::TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        // The function returns a reference, so the set has to outlive the call; a static one does.
        static const std::set<std::string> c = {"DOC", "DOC_PS", "BASELINE", "BASELINE_TREE"};
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends only that function. Without this check
        // the inserts below would run with no database behind them. frame_ then stays null, which
        // TearDown allows for.
        if (IsSkipped() || HasFatalFailure())
            return;
        using D = std::tuple<const char *, int, int32_t, int32_t>;
        // Key, status, first day in effect, end of effect. The baseline tests show status 7 and 8
        // taken and status 0 left out. C4 ends on 20240601 itself and C5 starts on 20240602, so on
        // kDay both fall just outside, one on each side.
        for (const auto &[key, status, from, thru] : std::vector<D>{{"P", 7, 20000101, 2147483647},
                                                                    {"C1", 7, 20000101, 2147483647},
                                                                    {"C2", 8, 20000101, 2147483647},
                                                                    {"C3", 0, 20000101, 2147483647},
                                                                    {"C4", 7, 20000101, kDay},
                                                                    {"C5", 7, kDay + 1, 2147483647},
                                                                    {"G", 7, 20000101, 2147483647},
                                                                    {"LONE", 7, 20000101, 2147483647}})
            doc(key, status, from, thru);
        // The five links from P are alike, so whether one is taken depends on the child's own
        // status and dates.
        for (const char *c : {"C1", "C2", "C3", "C4", "C5"})
            doc_link("P", c);
        // G hangs below two parents, and its link back to C1 makes the loop C1, G, C1. A walk that
        // did not remember where it had been would never end.
        doc_link("C1", "G");
        doc_link("C2", "G");
        doc_link("G", "C1");
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        // The cached state is reset after the direct inserts, and reading the codes empties the
        // message list, so a test sees just the messages of its own calls.
        reset_caches();
        codes();
        // save() looks its handler up by name, which finds nothing until the methods are
        // registered.
        ASSERT_EQ(BASE_RegisterMethods(), RC_OK);

        // The zeroed memory leaves every pointer not set here null. TearDown hands the frame to
        // FRM_Free.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "BASELINE_ADD");
        // There is room for exactly the two objects added below; enlarge this before adding a
        // third.
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        // The ids of this panel and of the table below are repeated as text in the options of
        // save(), so a rename has to be made in both places.
        add("BASE_PANEL", 0, "BASELINE",
            {{"BASELINE_ID", KDT_STR_TYPE, 15, "BASELINE_ID", "BASELINE"},
             {"DESCRIPTION", KDT_STR_TYPE, 60, "DESCRIPTION", "BASELINE"},
             {"CREATE_DATE", KDT_DATE_TYPE, 4, "CREATE_DATE", "BASELINE"}});
        add("TOP_DOCS", 1, "DOC",
            {{"DOC_KEY", KDT_STR_TYPE, 32, "DOC_KEY", "DOC"},
             {"REVISION", KDT_STR_TYPE, 6, "REVISION", "DOC"},
             {"DOC_NAME", KDT_STR_TYPE, 60, "DOC_NAME", "DOC"}});
    }
    void TearDown() override
    {
        // The pointer is null when SetUp returned early.
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        TreeDbTest::TearDown();
    }
    // Stores one document at revision A. The id counter is raised first and is shared with
    // doc_link(), so documents and links never get the same number.
    void doc(const std::string &key, int status, int32_t from, int32_t thru)
    {
        exec(treetest::insert_row("DOC",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", key},
                                   {"REVISION", "A"},
                                   {"STATUS", std::to_string(status)},
                                   {"DOC_NAME", "Document " + key},
                                   {"DATE_EFF_FROM", std::to_string(from)},
                                   {"DATE_EFF_THRU", std::to_string(thru)}}));
    }
    // Stores one link: DOC_KEY and REVISION name the parent, DOC_KEY1 and REVISION1 the child.
    // Neither end is checked here, so a misspelt key gives a link to a document that was not
    // stored.
    void doc_link(const std::string &parent, const std::string &child)
    {
        exec(treetest::insert_row("DOC_PS",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", parent},
                                   {"REVISION", "A"},
                                   {"DOC_KEY1", child},
                                   {"REVISION1", "A"}}));
    }
    void add(const char *id, int32_t kind, const char *cls, std::initializer_list<BoundField> fields)
    {
        FrmObject &o =
            testframe::fill_object(frame_, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 20, .base_class = cls});
        // A fatal failure here leaves add() alone; SetUp carries on with its next statement.
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    // Fills the panel as a user would. A date of 0 leaves CREATE_DATE untouched, which is how a
    // test asks for the default date.
    void baseline(const char *id, int32_t date)
    {
        FrmObject *panel = obj("BASE_PANEL");
        ASSERT_EQ(FRM_Pnl_SetValueByName("BASELINE_ID", "BASELINE", nullptr, panel, id, 0), RC_OK);
        if (date) {
            ASSERT_EQ(FRM_Pnl_SetValueByName("CREATE_DATE", "BASELINE", nullptr, panel, &date, 0), RC_OK);
        }
    }
    // Adds one row to the table of top documents. Calling it again adds another, so one baseline
    // can have several tops.
    void top(const char *key)
    {
        MDscOwner row;
        (void)MDscAddEl(row.out(), 1, "DOC_KEY", KDT_STR_TYPE, 32, 0, key);
        (void)MDscAddEl(row.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        ASSERT_EQ(FRM_Tbl_AddRow(obj("TOP_DOCS"), row.d, 0, 0, 0), RC_OK);
    }
    // Runs the save method through its registered name, on the panel as target. What it works on
    // comes from the frame, so baseline() and top() have to be called first.
    [[nodiscard]] Rc save()
    {
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "BASESaveBsln");
        ctx.class_name = "BASELINE";
        ctx.frame = frame_;
        ctx.target = obj("BASE_PANEL");
        // LBOX_NAME and LINK_FRO are the ids of the two objects from SetUp. FROM_CLASS is the
        // table doc_link() fills, and LINK_CLASS the one links() reads.
        ctx.options = "LINK_CLASS=BASELINE_TREE,LBOX_NAME=TOP_DOCS,LINK_FRO=BASE_PANEL,LINK_ID=BASELINE_ID,"
                      "FROM_CLASS=DOC_PS";
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress("BASESaveBsln");
        EXPECT_NE(handler, nullptr);
        FSQL_SetTransState(TRANS_CHANGES);
        // A missing handler has already been recorded as a failure; returning an error code here
        // avoids a call through a null pointer.
        return handler ? handler(&ctx, 0) : rc_from_number(-1);
    }
    // Gives each stored link as parent>child, so the row with P and C1 becomes "P>C1". Being a
    // set, the result does not depend on the order of the rows, and equal rows count once.
    std::set<std::string> links(const char *id)
    {
        std::set<std::string> out;
        for (const auto &r :
             rows("SELECT DOC_KEY, DOC_KEY1 FROM BASELINE_TREE WHERE BASELINE_ID = '" + std::string(id) + "'"))
            out.insert(str_rtrimmed(r[0]) + ">" + str_rtrimmed(r[1]));
        return out;
    }
    // Returns each row as texts. A select that fails gives the same empty result as one that finds
    // nothing.
    static std::vector<std::vector<std::string>> rows(const std::string &sql)
    {
        std::vector<cbom::Row> got;
        std::vector<std::vector<std::string>> out;
        if (cbom::select_rows(sql, {}, got) != RC_OK)
            return out;
        for (const cbom::Row &r : got) {
            std::vector<std::string> line;
            // String columns are taken as text and other types as whole numbers, so the date
            // 20240601 reads back as "20240601".
            for (short i = 0; i < MDscCount(r.get()); ++i)
                line.push_back(r.get()[i].type == KDT_STR_TYPE || r.get()[i].type == KDT_SQL_TYPE
                                   ? cbom::text_at(r.get(), i)
                                   : std::to_string(cbom::number_at(r.get(), i)));
            out.push_back(line);
        }
        return out;
    }
    FrmFrame *frame_ = nullptr;
};

TEST_F(Baselines, TakesReleasedAndUnderChangeChildrenInEffectThroughTheWholeStructure)
{
    baseline("BL1", kDay);
    top("P");
    ASSERT_EQ(save(), RC_OK) << testing::PrintToString(codes());
    // Eight links are stored and five are expected. P>C3 drops out by status, P>C4 and P>C5 by
    // date. G>C1 is kept although C1 was already reached from P: the loop ends the walk but does
    // not lose the link.
    EXPECT_EQ(links("BL1"), (std::set<std::string>{"P>C1", "P>C2", "C1>G", "C2>G", "G>C1"}));
    const auto base = rows("SELECT CREATE_DATE FROM BASELINE WHERE BASELINE_ID = 'BL1'");
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0][0], std::to_string(kDay));
}

TEST_F(Baselines, WithoutDateTodayIsTheBaselineDate)
{
    // The 0 leaves the panel's date empty, so the date in the stored row has to come from the
    // method.
    baseline("BL2", 0);
    top("P");
    ASSERT_EQ(save(), RC_OK) << testing::PrintToString(codes());
    const auto base = rows("SELECT CREATE_DATE FROM BASELINE WHERE BASELINE_ID = 'BL2'");
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0][0], std::to_string(DATE_Current()));
    // C5 starts in the past of today, C4 ended before it.
    EXPECT_TRUE(links("BL2").count("P>C5"));
    // These two links are the ones whose outcome changes between kDay and today, so they show that
    // the children were chosen by today's date as well.
    EXPECT_FALSE(links("BL2").count("P>C4"));
}

TEST_F(Baselines, ATopDocumentWithoutChildrenRollsTheWholeBaselineBack)
{
    baseline("BL3", kDay);
    top("P");
    // P alone can be saved, as the first test shows, so the failure comes from LONE, which has no
    // link. It is added after P so that there is something to undo if the tops are handled in
    // turn.
    top("LONE");
    EXPECT_EQ(save(), RC_FAILED);
    const auto got = codes();
    EXPECT_NE(std::find(got.begin(), got.end(), "W-0105-COMM-BASELINE_NOCHLDRN"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "W-0103-COMM-TRANS_ROLLBACK"), got.end());
    // The tables are read without a condition, so any row left by the save, under whatever id,
    // would show up.
    EXPECT_TRUE(rows("SELECT BASELINE_ID FROM BASELINE").empty());
    EXPECT_TRUE(rows("SELECT DOC_KEY FROM BASELINE_TREE").empty());
}

TEST_F(Baselines, TheDateConditionJoinsOnlyTheInvokingMethodsOwnCondition)
{
    baseline("BL4", kDay);
    // Two separate sets of client data: the opener's, which holds the typed text, and the one of
    // the frame being prepared, where the condition is expected.
    Set *parent_cld = SetCreate("CLD"), *cld = SetCreate("CLD");
    // Typed text that reached the opener's PARAM is no SQL of the next query.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("ADD_COND='1=1 OR DOC_KEY IS NOT NULL'", parent_cld, "PARAM"), RC_OK);
    MethCtx opener{};
    opener.frame = frame_;
    opener.target = obj("BASE_PANEL");
    opener.cld = parent_cld;
    opener.position = -1;
    // The child reaches the opener in two ways, through its parent frame and through the context
    // it was invoked with. The context's target is the panel that holds the baseline date.
    FrmFrame *child = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(child->FRM_ID, "BASELINE_DOC_SLCT");
    child->parent = frame_;
    child->invocation_ctx = &opener;
    MethCtx ctx{};
    ctx.frame = child;
    ctx.cld = cld;
    ctx.options = "";
    ctx.position = -1;
    struct Case {
        const char *opener_options;
        std::string cond;
    };
    // The first day counts and the end day does not, the same limits as in BASE_InEffect.
    const std::string dates = "DATE_EFF_FROM <= 20240601 AND DATE_EFF_THRU > 20240601";
    // Without an option the date condition stands alone; with one, the option comes first and AND
    // joins the two. The comparison covers the whole text, so neither the typed condition nor, in
    // the second round, the first round's result may remain in it.
    for (const Case &c : {Case{"", dates}, Case{"ADD_COND='STATUS = 7'", "STATUS = 7 AND " + dates}}) {
        opener.options = c.opener_options;
        EXPECT_EQ(METH_FindFunctionAddress("BASEAddPrepare")(&ctx, 0), RC_OK);
        DataObj *param = SetGetAddressByName(cld, "PARAM");
        ASSERT_NE(param, nullptr);
        short idx = -1;
        const void *v = MDscFindValue(ObjGetMDsc(param), "ADD_COND", &idx);
        // The index starts at -1 and stays there if PARAM has no such element, so this catches a
        // missing condition before its text is read.
        ASSERT_GE(idx, 0);
        EXPECT_EQ(str_rtrimmed(static_cast<const char *>(v)), c.cond) << c.opener_options;
    }
    // The context lives on this function's stack and the parent frame belongs to the fixture, so
    // both are detached before the child is freed.
    child->invocation_ctx = nullptr;
    child->parent = nullptr;
    (void)FRM_Free(0, child, 1);
    SetFree(cld, 1);
    SetFree(parent_cld, 1);
}

TEST_F(Baselines, TheDocumentsFrameOfABaselineListsItsDocumentsAndNamesIt)
{
    baseline("BL5", kDay);
    top("P");
    // The documents frame works from stored links, so the baseline has to be saved before that
    // frame is set up.
    ASSERT_EQ(save(), RC_OK);
    // The baselines list with BL5 selected opens the documents frame.
    FrmFrame *list_frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(list_frame->FRM_ID, "BASELINE_LIST_FRM");
    list_frame->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
    FrmObject &list = testframe::fill_object(list_frame, "BASELINE_LIST",
                                             {BoundField{"BASELINE_ID", KDT_STR_TYPE, 15, "BASELINE_ID", "BASELINE"}},
                                             {.kind = FRM_KIND_TABLE, .max_rows = 5, .base_class = "BASELINE"});
    ASSERT_EQ(FRM_CreateInternObject(list_frame, &list), RC_OK);
    FrmObject &header = testframe::fill_object(list_frame, "BASELINE_LIST_FRM_HEADER",
                                               {testframe::Field{"DSGN_FLD", KDT_STR_TYPE, 80}});
    // This is the title of the field, not its value. The last check of the test expects the same
    // text in the second field of the documents frame.
    std::strcpy(header.fields[0].title, "Baselines of the plant");
    ASSERT_EQ(FRM_CreateInternObject(list_frame, &header), RC_OK);
    MDscOwner row;
    (void)MDscAddEl(row.out(), 1, "BASELINE_ID", KDT_STR_TYPE, 15, 0, "BL5");
    ASSERT_EQ(FRM_Tbl_AddRow(&list, row.d, 0, 1, 0), RC_OK);
    int32_t ids[] = {1};
    Set *list_cld = SetCreate("CLD"), *cld = SetCreate("CLD");
    MethCtx opener{};
    opener.frame = list_frame;
    opener.target = &list;
    opener.cld = list_cld;
    // The opener ran on a single row, at position 0 of this list; that is how the documents frame
    // learns which baseline was meant.
    opener.row_ids = ids;
    opener.row_count = 1;
    opener.position = 0;
    FrmFrame *docs = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(docs->FRM_ID, "BASELINE_DOCS");
    docs->parent = list_frame;
    docs->invocation_ctx = &opener;
    docs->invoking_obj = &list;
    docs->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    // Two fields because two methods write here: BASEInitTitle fills the first and BASE_LnkInitTit
    // the second.
    FrmObject &head = testframe::fill_object(
        docs, "BASE_HEAD",
        {testframe::Field{"DSGN_FLD", KDT_STR_TYPE, 80}, testframe::Field{"DSGN_FLD1", KDT_STR_TYPE, 80}});
    ASSERT_EQ(FRM_CreateInternObject(docs, &head), RC_OK);
    MethCtx ctx{};
    ctx.frame = docs;
    ctx.target = &head;
    ctx.cld = cld;
    ctx.options = "LINK_CLASS=BASELINE_TREE,TRG=D";
    ctx.position = -1;
    EXPECT_EQ(METH_FindFunctionAddress("BASEInitMeth")(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    // The documents of BL5: those that are a parent or a child of one of its links.
    std::string cond;
    // If the method left no condition, the text stays empty, the select below is not valid SQL,
    // rows() returns nothing and the comparison fails without a crash.
    if (DataObj *param = SetGetAddressByName(cld, "PARAM")) {
        short idx = -1;
        const void *v = MDscFindValue(ObjGetMDsc(param), "ADD_COND", &idx);
        cond = v ? str_rtrimmed(static_cast<const char *>(v)) : "";
    }
    std::vector<std::string> listed;
    // The condition is placed behind the alias D, the name given as TRG in the options.
    for (const auto &r : rows("SELECT D.DOC_KEY FROM DOC D WHERE " + cond + " ORDER BY D.DOC_KEY"))
        listed.push_back(r[0]);
    // Five links lead to four documents: C1 takes part in three of them and is listed once, and P
    // is found although it is only ever a parent.
    EXPECT_EQ(listed, (std::vector<std::string>{"C1", "C2", "G", "P"})) << cond;
    // The baseline became the frame's current object and names the frame.
    ctx.options = "";
    // This has to follow BASEInitMeth: the options are now empty, so the baseline's name can only
    // come from what that call left in the frame.
    EXPECT_EQ(METH_FindFunctionAddress("BASEInitTitle")(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    const char *shown = static_cast<const char *>(FRM_Pnl_GetValueByName("DSGN_FLD", nullptr, nullptr, &head));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(std::string(shown).find("BL5"), std::string::npos) << shown;
    // A frame of linked objects: the source's designation and the opener's header.
    ctx.options = "LNK_CL=BASELINE_TREE,TRG=M2,SRC=M3";
    EXPECT_EQ(METH_FindFunctionAddress("BASE_LnkInitTit")(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    const char *header_text = static_cast<const char *>(FRM_Pnl_GetValueByName("DSGN_FLD1", nullptr, nullptr, &head));
    ASSERT_NE(header_text, nullptr);
    EXPECT_EQ(str_rtrimmed(header_text), "Baselines of the plant");
    // The context is a local variable and the other two pointers lead into the list frame, so they
    // are cleared before either frame is freed.
    docs->invocation_ctx = nullptr;
    docs->invoking_obj = nullptr;
    docs->parent = nullptr;
    (void)FRM_Free(0, docs, 1);
    (void)FRM_Free(0, list_frame, 1);
    SetFree(cld, 1);
    SetFree(list_cld, 1);
}

// Plain functions without a database, so this test does not use the fixture.
TEST(BaselineRules, EffectAtTheBaselineDateAndTitleJoin)
{
    struct Case {
        int32_t from, thru;
        bool taken;
    };
    // The rule is from <= day < thru. A from of 0 lies before every day and so means no start
    // limit; a thru of 0 is no open end, since 0 is not after the day.
    for (const Case &c : {Case{20000101, 2147483647, true}, Case{20000101, kDay, false}, Case{kDay, kDay + 1, true},
                          Case{kDay + 1, 2147483647, false}, Case{0, 2147483647, true}, Case{20000101, 0, false}})
        EXPECT_EQ(BASE_InEffect(c.from, c.thru, kDay), c.taken) << c.from << " " << c.thru;
    const std::string values[] = {"A", "", "C"};
    // An empty value is dropped together with its separator, so neither a double separator nor a
    // leading one appears.
    EXPECT_EQ(BASE_JoinTitleValues(values, 3), "A - C");
    const std::string first_empty[] = {"", "B"};
    EXPECT_EQ(BASE_JoinTitleValues(first_empty, 2), "B");
}

} // namespace
