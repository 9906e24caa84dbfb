// refdes_dbtest.cpp - reference designators: range expansion into a list and
// the save of a link's designators with the quantity check, against the
// REF_DES_DEF and ITEM_PS_DEF tables of the small product.
#include "core/result.h"
#include "product/refdes.h"
#include "product/tests/tree_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "testsupport/frame_objects.h"
#include <algorithm>

namespace {

using treetest::TreeDbTest;

std::vector<int> g_replies;
std::vector<std::string> g_questions;

Rc answer(void *, int *reply, const MessLine *lines, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(lines[i]) + "\n";
    g_questions.push_back(text);
    if (!g_replies.empty()) {
        *reply = g_replies.front();
        g_replies.erase(g_replies.begin());
    }
    return RC_OK;
}

class RefDes : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string dir = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/base/";
        for (const auto &row : read(dir + "zz_identifiers.dat"))
            if (row.at("CLASS_ID") == "REF_DES_DEF") {
                ident_ = row.at("IDENTIFIER_ID");
                exec(treetest::insert_row("ZZ_IDENTIFIERS", row));
            }
        for (const auto &row : read(dir + "zz_keys_in_id.dat"))
            if (row.at("IDENTIFIER_ID") == ident_)
                exec(treetest::insert_row("ZZ_KEYS_IN_ID", row));
        for (const auto &[file, table] :
             {std::pair{"zz_class_ctlg.dat", "ZZ_CLASS_CTLG"}, std::pair{"zz_class_attr.dat", "ZZ_CLASS_ATTR"},
              std::pair{"zz_dflt_vals.dat", "ZZ_DFLT_VALS"}})
            for (const auto &row : read(dir + file))
                if (row.at("CLASS_ID") == "REF_DES_DEF")
                    exec(treetest::insert_row(table, row));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        reset_caches();
        codes();
        g_replies.clear();
        g_questions.clear();
        display_qst_reply_int1 = answer;
        settings_get()->interactive = 1;
    }
    void TearDown() override
    {
        display_qst_reply_int1 = nullptr;
        free_array(list_);
        TreeDbTest::TearDown();
    }

    // The link key of A/A -> B find 0010 (quantity 2).
    MDscEl *link_key(const char *child = "B", const char *find = "0010")
    {
        MDscOwner key;
        void *block = nullptr;
        EXPECT_EQ(MDscCreateIdentObj(key.out(), 0, 1, &block, "ITEM_PS_DEF", 0), RC_OK);
        (void)MDscSetValue(key.d, "PARENT_ITEM", 0, "A");
        (void)MDscSetValue(key.d, "PARENT_REVISION", 0, "A");
        (void)MDscSetValue(key.d, "CHILD_ITEM", 0, child);
        (void)MDscSetValue(key.d, "FIND_NO", 0, find);
        return key.release();
    }
    // Designators of the list with the given load and quantity each.
    void designators(const char *key, int16_t from, int16_t thru, int16_t load, double qty)
    {
        MDscOwner rec;
        (void)MDscAddEl(rec.out(), 1, "DESIGNATION_LOAD", KDT_SHORT_TYPE, 2, 0, &load);
        (void)MDscAddEl(rec.out(), 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, &qty);
        ASSERT_EQ(DCOM_RD_addrange(rec.d, &list_, key, from, thru), RC_OK);
    }
    double link_quantity()
    {
        MDscOwner key(link_key()), out;
        (void)MDscAddEl(out.out(), 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr);
        EXPECT_EQ(db_retrieve("ITEM_PS_DEF", 0, key.d, out.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK), RC_OK);
        const double q = *static_cast<double *>(out.d[0].value);
        EXPECT_EQ(trans_commit(), RC_OK);
        return q;
    }
    // The stored designators of the link, in key order.
    std::vector<std::string> stored()
    {
        MDscOwner key(link_key()), sel;
        (void)MDscAddEl(sel.out(), 1, "DESIGNATION_KEY", KDT_STR_TYPE, 16, 0, nullptr);
        Array *rows = nullptr;
        const Rc rc = ETRN_SelectFromClass("REF_DES_DEF", key.d, sel.d, OPEN_FLEXIBLE, &rows, nullptr, 0, 16, 0,
                                           nullptr, 16, nullptr, TRANS_END_NO_ROLLBACK);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND);
        std::vector<std::string> keys = column(rows, "DESIGNATION_KEY");
        free_array(rows);
        EXPECT_EQ(trans_commit(), RC_OK);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    [[nodiscard]] Rc save(short force = 0)
    {
        MDscOwner key(link_key());
        FSQL_SetTransState(TRANS_CHANGES);
        return DCOM_RD_SaveDb("ITEM_PS_DEF", "REF_DES_DEF", key.d, list_, force);
    }

    std::string ident_;
    Array *list_ = nullptr;
};

TEST_F(RefDes, RangesExpandSkipDuplicatesAndStopWhenTooLong)
{
    struct Case {
        const char *name;
        const char *key;
        int16_t from, thru;
        Rc rc;
        std::vector<std::string> keys;
        std::vector<std::string> codes;
    };
    const int16_t E = KDT_EMPTY_SHORT;
    const std::vector<Case> cases = {
        {"range", "R", 1, 10, RC_OK, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10"}, {}},
        {"key alone", "R  ", E, E, RC_OK, {"R"}, {}},
        {"one end", "R", 5, E, RC_OK, {"R5"}, {}},
        {"reversed", "R", 10, 1, RC_LOCKED, {}, {"E-1033-ATTR-NEGATIVE"}},
        {"negative", "R", -2, 3, RC_LOCKED, {}, {"E-1033-ATTR-NEGATIVE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        free_array(list_);
        EXPECT_EQ(DCOM_RD_addrange(nullptr, &list_, c.key, c.from, c.thru), c.rc);
        EXPECT_EQ(column(list_, "DESIGNATION_KEY"), c.keys);
        EXPECT_EQ(codes(), c.codes);
    }

    // R3 already listed: reported once, the other nine are added after it.
    free_array(list_);
    ASSERT_EQ(DCOM_RD_addrange(nullptr, &list_, "R", 3, 3), RC_OK);
    EXPECT_EQ(DCOM_RD_addrange(nullptr, &list_, "R", 1, 10), RC_OK);
    EXPECT_EQ(list_->row_count, 10);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9006-TRANS-DUPLICATEDKEY"});

    // 14 characters leave room for two digits: 1 to 99 stay, 100 stops the range.
    free_array(list_);
    EXPECT_EQ(DCOM_RD_addrange(nullptr, &list_, "ABCDEFGHIJKLMN", 1, 200), RC_FAILED);
    ASSERT_EQ(list_->row_count, 99);
    EXPECT_EQ(column(list_, "DESIGNATION_KEY").back(), "ABCDEFGHIJKLMN99");
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1034-ATTR-LONG"});
}

TEST_F(RefDes, SaveAsksAboutTheQuantityAndActsOnTheReply)
{
    designators("R", 1, 3, 1, 1.0);
    struct Case {
        const char *name;
        int reply;
        Rc rc;
        double quantity;
        size_t rows;
    };
    for (const Case &c : {Case{"no keeps", MESS_REPLY_NO, RC_OK, 2, 3},
                          Case{"cancel saves nothing", MESS_REPLY_CANCEL, RC_FAILED, 2, 3},
                          Case{"yes takes the total", MESS_REPLY_YES, RC_OK, 3, 3}}) {
        SCOPED_TRACE(c.name);
        g_replies = {c.reply};
        g_questions.clear();
        EXPECT_EQ(save(), c.rc);
        ASSERT_EQ(g_questions.size(), 1u);
        EXPECT_NE(g_questions[0].find("quantity is 2 but"), std::string::npos) << g_questions[0];
        EXPECT_NE(g_questions[0].find("add up to 3"), std::string::npos) << g_questions[0];
        EXPECT_DOUBLE_EQ(link_quantity(), c.quantity);
        EXPECT_EQ(stored().size(), c.rows);
    }
    // Now the quantity agrees: nothing is asked.
    g_questions.clear();
    EXPECT_EQ(save(), RC_OK);
    EXPECT_TRUE(g_questions.empty());
    codes();
}

TEST_F(RefDes, SaveWithoutLoadAsRequiredAndEmptyLists)
{
    // Nothing carries load: a warning, the quantity stays.
    designators("C", 1, 2, 0, 1.0);
    EXPECT_EQ(save(), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1034-NO-LOAD"});
    EXPECT_TRUE(g_questions.empty());
    EXPECT_DOUBLE_EQ(link_quantity(), 2);

    // As required: never asked, kept unless forced.
    exec("UPDATE ITEM_PS_DEF SET AS_REQUIRED = 1 WHERE CHILD_ITEM = 'B' AND PARENT_ITEM = 'A'");
    EXPECT_EQ(trans_commit(), RC_OK);
    free_array(list_);
    designators("R", 1, 5, 1, 1.0);
    EXPECT_EQ(save(), RC_OK);
    EXPECT_TRUE(g_questions.empty());
    EXPECT_DOUBLE_EQ(link_quantity(), 2);
    EXPECT_EQ(save(1), RC_OK);
    EXPECT_DOUBLE_EQ(link_quantity(), 5);

    // An empty list removes the link's designators and asks nothing.
    free_array(list_);
    EXPECT_EQ(save(), RC_OK);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(g_questions.empty());

    // A link that does not exist: 5, nothing stored.
    designators("R", 1, 1, 1, 1.0);
    MDscOwner missing(link_key("Z", "9999"));
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(DCOM_RD_SaveDb("ITEM_PS_DEF", "REF_DES_DEF", missing.d, list_, 0), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0112-COMM-NOT_FOUND"});
}

TEST_F(RefDes, LoadTotalsAboveAShortStayWhole)
{
    // Two placements of 20000 each: 40000, which a 16-bit total would wrap.
    designators("R", 1, 2, 1, 20000.0);
    g_replies = {MESS_REPLY_YES};
    EXPECT_EQ(save(), RC_OK);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("add up to 40000"), std::string::npos) << g_questions[0];
    EXPECT_DOUBLE_EQ(link_quantity(), 40000);
    EXPECT_EQ(stored(), (std::vector<std::string>{"R1", "R2"}));
    codes();
}

TEST_F(RefDes, ADesignatorRowNeverMovesToAnotherLink)
{
    // The row names another link; the save stores it under the saved link.
    designators("R", 1, 1, 1, 2.0);
    ASSERT_EQ(ArraySetValue(list_, 0, "CHILD_ITEM", "C"), RC_OK);
    EXPECT_EQ(save(), RC_OK);
    EXPECT_EQ(stored(), std::vector<std::string>{"R1"});
}

} // namespace

namespace {

using FieldSpec = testframe::Field;

// The part-list, designator, add-range and find frames, each opened by a
// method context of the frame before it, as the engine leaves them.
class RefDesFrames : public RefDes {
protected:
    void SetUp() override
    {
        RefDes::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(RD_RegisterMethods(), RC_OK);
        plist_ = frame("PLIST_FRM", 1);
        add(plist_, "PLIST", 1,
            {{"PARENT_ITEM", KDT_STR_TYPE, 38},
             {"PARENT_REVISION", KDT_STR_TYPE, 6},
             {"CHILD_ITEM", KDT_STR_TYPE, 38},
             {"FIND_NO", KDT_STR_TYPE, 4},
             {"QUANTITY", KDT_DOUBLE_TYPE, 8},
             {"RD_MARK", KDT_STR_TYPE, 10}});
        rdf_ = frame("RD_FRM", 1);
        add(rdf_, "RDLIST", 1,
            {{"DESIGNATION_KEY", KDT_STR_TYPE, 16},
             {"DESIGNATION_LOAD", KDT_SHORT_TYPE, 2},
             {"QUANTITY", KDT_DOUBLE_TYPE, 8}});
        addf_ = frame("ADD_FRM", 1);
        add(addf_, "RANGE", 0,
            {{"RD_FROM", KDT_SHORT_TYPE, 2},
             {"RD_THRU", KDT_SHORT_TYPE, 2},
             // A panel field that names no attribute holds an SQL text.
             {"DESGN_KEY", KDT_SQL_TYPE, 16},
             {"DESIGNATION_LOAD", KDT_SHORT_TYPE, 2},
             {"QUANTITY", KDT_DOUBLE_TYPE, 8}});
        findf_ = frame("FIND_FRM", 1);
        add(findf_, "FIND", 0, {{"SAMPLE", KDT_SQL_TYPE, 16}});

        opener(plist_opener_, nullptr, nullptr, "LNK_CL=ITEM_PS_DEF,TYPE_SUFFIX=DEF");
        plist_->invocation_ctx = &plist_opener_;
        opener(rd_opener_, plist_, obj(plist_, "PLIST"), "FRAME=RD_FRM,RF_DSGN=REF_DES,LBOX=PLIST");
        rdf_->invocation_ctx = &rd_opener_;
        opener(add_opener_, rdf_, obj(rdf_, "RDLIST"), "");
        addf_->invocation_ctx = &add_opener_;
        opener(find_opener_, plist_, obj(plist_, "PLIST"), "FRAME=FIND_FRM,RF_DSGN=REF_DES,LBOX=PLIST");
        findf_->invocation_ctx = &find_opener_;

        for (const char *child : {"B", "C"}) {
            MDscOwner row;
            (void)MDscAddEl(row.out(), 1, "PARENT_ITEM", KDT_STR_TYPE, 38, 0, "A");
            (void)MDscAddEl(row.out(), 1, "PARENT_REVISION", KDT_STR_TYPE, 6, 0, "A");
            (void)MDscAddEl(row.out(), 1, "CHILD_ITEM", KDT_STR_TYPE, 38, 0, child);
            (void)MDscAddEl(row.out(), 1, "FIND_NO", KDT_STR_TYPE, 4, 0, child[0] == 'B' ? "0010" : "0020");
            ASSERT_EQ(FRM_Tbl_AddRow(obj(plist_, "PLIST"), row.d, 0, 0, 0), RC_OK);
        }
        ASSERT_EQ(ArraySetCurrent(rows(plist_, "PLIST"), 0), RC_OK);
    }
    void TearDown() override
    {
        for (FrmFrame *f : {plist_, rdf_, addf_, findf_})
            if (f) {
                f->invocation_ctx = nullptr;
                (void)FRM_Free(0, f, 1);
            }
        RefDes::TearDown();
    }
    static void opener(MethCtx &c, FrmFrame *frame, FrmObject *target, const char *options)
    {
        c = MethCtx{};
        c.frame = frame;
        c.target = target;
        c.options = options;
        c.position = -1;
    }
    FrmFrame *frame(const char *id, short objects)
    {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(f->FRM_ID, id);
        f->objects = static_cast<FrmObject *>(std::calloc(static_cast<size_t>(objects), sizeof(FrmObject)));
        return f;
    }
    void add(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = testframe::fill_object(f, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50});
        ASSERT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
    }
    static FrmObject *obj(FrmFrame *f, const char *id) { return FRM_GetObjByID(id, f); }
    static Array *rows(FrmFrame *f, const char *id) { return static_cast<Array *>(obj(f, id)->internal); }
    Rc run(const char *script, FrmFrame *f, const char *target, const char *options)
    {
        MethCtx ctx{};
        ctx.frame = f;
        ctx.target = obj(f, target);
        ctx.options = options;
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress(script);
        EXPECT_NE(handler, nullptr) << script;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = handler ? handler(&ctx, 0) : rc_from_number(-1);
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc;
    }
    void range(const char *key, int16_t from, int16_t thru)
    {
        FrmObject *p = obj(addf_, "RANGE");
        const int16_t load = 1;
        const double qty = 1;
        (void)FRM_Pnl_SetValueByID("DESGN_KEY", p, key, 0);
        (void)FRM_Pnl_SetValueByID("RD_FROM", p, &from, 0);
        (void)FRM_Pnl_SetValueByID("RD_THRU", p, &thru, 0);
        (void)FRM_Pnl_SetValueByID("DESIGNATION_LOAD", p, &load, 0);
        (void)FRM_Pnl_SetValueByID("QUANTITY", p, &qty, 0);
    }

    FrmFrame *plist_ = nullptr, *rdf_ = nullptr, *addf_ = nullptr, *findf_ = nullptr;
    MethCtx plist_opener_{}, rd_opener_{}, add_opener_{}, find_opener_{};
};

TEST_F(RefDesFrames, AddSaveMarkLoadAndFindThroughTheFrames)
{
    using V = std::vector<std::string>;
    const char *mark = "RF_DSGN=REF_DES,LBOX=PLIST,REFR_FLD=RD_MARK";
    EXPECT_EQ(run("RDInitYesNo", plist_, "PLIST", mark), RC_OK);
    EXPECT_EQ(column(rows(plist_, "PLIST"), "RD_MARK"), (V{"RDNotExist", "RDNotExist"}));
    EXPECT_EQ(run("RDInitYesNo", plist_, "PLIST", "RF_DSGN=REF_DES,LBOX=PLIST"), RC_FAILED);
    EXPECT_EQ(codes(), V{"E-0129-COMM-WRONG_METH_OPTION"});

    // The range goes into the designator list; without CLOSE the frame stays.
    range("R", 1, 3);
    EXPECT_EQ(run("RDAddRange", addf_, "RANGE", ""), RC_FAILED);
    EXPECT_EQ(column(rows(rdf_, "RDLIST"), "DESIGNATION_KEY"), (V{"R1", "R2", "R3"}));
    EXPECT_EQ(
        FRM_Pnl_GetValueByID("DESGN_KEY", obj(addf_, "RANGE")) == nullptr ||
            str_rtrimmed(static_cast<const char *>(FRM_Pnl_GetValueByID("DESGN_KEY", obj(addf_, "RANGE")))).empty(),
        true);
    range(" ", 1, 1);
    EXPECT_EQ(run("RDAddRange", addf_, "RANGE", "CLOSE=Y"), RC_OK); // empty key: nothing added, still 1
    EXPECT_EQ(rows(rdf_, "RDLIST")->row_count, 3);

    // Saved for the part-list row under the cursor: the quantity follows a yes.
    g_replies = {MESS_REPLY_YES};
    EXPECT_EQ(run("RDSaveDb", rdf_, "RDLIST", "RF_DSGN=REF_DES,REFR_FLD=RD_MARK"), RC_OK);
    EXPECT_EQ(g_questions.size(), 1u);
    EXPECT_EQ(column(rows(plist_, "PLIST"), "QUANTITY")[0], "3");
    EXPECT_EQ(column(rows(plist_, "PLIST"), "RD_MARK"), (V{"RDExist", "RDNotExist"}));
    EXPECT_EQ(rdf_->closed, 1);
    EXPECT_EQ(stored(), (V{"R1", "R2", "R3"}));

    // Loaded again into an empty designator list.
    ASSERT_EQ(FRM_Fro_ClearAll(obj(rdf_, "RDLIST"), 0), RC_OK);
    EXPECT_EQ(run("RDLoadLbox", rdf_, "RDLIST", "RF_DSGN=REF_DES"), RC_OK);
    EXPECT_EQ(column(rows(rdf_, "RDLIST"), "DESIGNATION_KEY"), (V{"R1", "R2", "R3"}));

    // Found: the part-list row of the link that carries R2.
    ASSERT_EQ(ArraySetCurrent(rows(plist_, "PLIST"), 1), RC_OK);
    FrmObject *find = obj(findf_, "FIND");
    (void)FRM_Pnl_SetValueByID("SAMPLE", find, "R2", 0);
    EXPECT_EQ(run("RDFindRD", findf_, "FIND", ""), RC_OK);
    EXPECT_EQ(rows(plist_, "PLIST")->cur_index, 0);
    EXPECT_EQ(findf_->closed, 1);
    (void)FRM_Pnl_SetValueByID("SAMPLE", find, "X9", 0);
    EXPECT_EQ(run("RDFindRD", findf_, "FIND", ""), RC_NOT_FOUND);
    (void)FRM_Pnl_SetValueByID("SAMPLE", find, " ", 0);
    EXPECT_EQ(run("RDFindRD", findf_, "FIND", ""), RC_FAILED);
    EXPECT_EQ(codes(), (V{"E-0004-TRANS-RECORD_NOT_FOUND", "E-0516-GUI-EMPTY_SAMPLE"}));
}

} // namespace
