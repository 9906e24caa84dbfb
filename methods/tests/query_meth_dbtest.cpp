// query_meth_dbtest.cpp - the query frame's methods on the item database: a
// query frame opened from an item list, its condition table, case panel and
// mode radio panel built in memory as a program without windows holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_params.h"
#include "core/strutil.h"
#include "methods/query/query_cond.h"
#include "methods/query/query_frame_init.h"
#include "methods/query/query_meth.h"
#include "methods/query/rev_meth.h"
#include "methods/query/savedq.h"
#include "methods/tests/frames_db.h"

namespace {

// The texts of the messages shown while run runs (header and text lines).
template <typename F>
std::string shown_texts(F run)
{
    // The display handler is a plain function pointer, so its lambda can capture nothing and
    // reaches the text through static storage. The text outlives a call for that reason and is
    // cleared at the start of each one.
    static std::string sink;
    sink.clear();
    // The handler is global to the process; it is kept here and put back after the messages are
    // shown, so later messages take their usual way again.
    auto *saved = display_error_int;
    display_error_int = [](const MessLine *lines, int count) {
        for (int i = 0; i < count; ++i)
            sink += std::string(lines[i]) + "\n";
        return RC_OK;
    };
    run();
    // Work that run left in an open transaction is committed first, and the transaction's messages
    // are displayed after that, while the collecting handler is still in place.
    if (FSQL_GetTransState() != TRANS_IDLE) {
        EXPECT_EQ(trans_commit(), RC_OK);
    }
    (void)MESS_DisplayTransMessages();
    display_error_int = saved;
    return sink;
}

// Fixture for the query methods: five item rows, a user directory of its own for saved queries,
// and builders for the frames and objects a query needs. A test normally calls open, prepares the
// query, adds condition rows, executes, and compares rows_of the list with the expected keys.
class QueryMethods : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        // When the base fixture skips or fails there is no database to fill, so neither the
        // directory nor the item rows are made.
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The process id keeps test programs that run at the same time from sharing saved query
        // files.
        dir_ = std::filesystem::temp_directory_path() / ("vpdm_q_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ::setenv("VPDM_USER_DIR", dir_.c_str(), 1);
        // AX1 has two revisions: a list of keys alone shows it once.
        item(1, "AX1", "A");
        item(2, "AX1", "B");
        item(3, "AX2", "A");
        item(4, "BX1", "A");
        item(5, "AX3", "B");
        // The rows are committed before any test starts, so each query works on settled data and
        // opens its own transaction.
        EXPECT_EQ(trans_commit(), RC_OK);
    }
    void TearDown() override
    {
        ::unsetenv("VPDM_USER_DIR");
        // The saved queries go with the directory, so the next test starts without a last query to
        // restore.
        std::filesystem::remove_all(dir_);
        FramesDb::TearDown();
    }

    // A table of text fields without a class (the condition table).
    FrmObject *table(FrmFrame *f, const char *id, std::initializer_list<const char *> names, int32_t max_rows = 50)
    {
        // The object lives in the frame's own array and the returned pointer points into it, so it
        // is valid as long as the frame's objects are.
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        o.kind = FRM_KIND_TABLE;
        o.max_rows = max_rows;
        o.frame = f;
        o.fields = static_cast<FrmField *>(std::calloc(names.size(), sizeof(FrmField)));
        for (const char *n : names) {
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", n);
            std::snprintf(fl.name, sizeof fl.name, "%s", n);
            // VALUE_ID is a two-byte short and the other columns are texts of 41. add_cond writes
            // its values with these same types and lengths, so the two must change together.
            fl.data_type = std::string(n) == "VALUE_ID" ? DataType::Short : DataType::Str;
            fl.data_length = std::string(n) == "VALUE_ID" ? 2 : 41;
            fl.owner = &o;
        }
        // This comes last because the internal object needs the complete field list.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // A panel (kind 0) or radio panel (6) of short fields.
    FrmObject *shorts(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<const char *> names)
    {
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        o.kind = frm_obj_kind(kind);
        o.frame = f;
        // Zeroed memory leaves the attributes not set below, such as alias and access, empty or 0.
        o.fields = static_cast<FrmField *>(std::calloc(names.size(), sizeof(FrmField)));
        for (const char *n : names) {
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", n);
            fl.data_type = DataType::Short;
            fl.data_length = 2;
            fl.owner = &o;
        }
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // Writes one short into the panel's entity by field name. An ASSERT in a void helper ends the
    // helper alone: the test goes on after a failure here, with the failure recorded.
    static void set_short(FrmObject *o, const char *field, short v)
    {
        Entity *e = frm_entity_of(o);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(MDscSetValue(e->descr, field, 0, &v), RC_OK) << field;
    }
    // Appends one condition row to the table, with an empty alias and VALUE_ID 0. The divider is
    // the word that joins the row to the one before it, so a first row normally leaves it empty.
    static void add_cond(FrmObject *conds, const char *attr, const char *op, const char *value,
                         const char *divider = "")
    {
        MDscOwner row;
        const short zero = 0;
        // Row ids count from 1: an empty table gives 1, a table of two rows gives 3. They stay
        // unique as long as no row is deleted while later ones remain; the tests here delete a
        // condition when it is the sole row.
        const int32_t id = conds->internal ? frm_array_of(conds)->row_count + 1 : 1;
        ASSERT_EQ(MDscAddEl(&row.d, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &id), RC_OK);
        const std::pair<const char *, const char *> texts[] = {
            {"ALIAS", ""}, {"ATTR_NAME", attr}, {"OPERATION", op}, {"SPEC_DIVIDERS", divider}, {"VALUE", value}};
        for (const auto &[n, v] : texts)
            ASSERT_EQ(MDscAddEl(&row.d, 1, n, KDT_STR_TYPE, 41, 0, v), RC_OK);
        ASSERT_EQ(MDscAddEl(&row.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &zero), RC_OK);
        ASSERT_EQ(ArrayAddRow(frm_array_of(conds), row.d, 0), RC_OK);
    }
    // "KEY/REV" (or "KEY") per row of the list, sorted.
    static std::vector<std::string> rows_of(FrmObject *list)
    {
        // Works on any table whose fields can be read as text, the condition table included.
        // Sorting makes the comparison independent of the order in which a query returns its rows,
        // while repeated rows are kept and so show up as a difference.
        Array *a = frm_array_of(list);
        std::vector<std::string> out;
        for (int32_t r = 0; r < a->row_count; ++r) {
            std::string s;
            for (short f = 0; f < list->field_count; ++f) {
                std::string v = static_cast<const char *>(ArrayFindValue(a, r, list->fields[f].id, nullptr));
                // Stored texts may be padded with blanks, which would spoil the comparison with
                // the expected texts.
                str_rtrim(v);
                // The separator goes before every field but the first: AX1 and A give "AX1/A", a
                // list of keys alone gives "AX1".
                s += (f ? "/" : "") + v;
            }
            out.push_back(s);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The item list, the query frame opened from it, its objects.
    struct Query {
        // The list belongs to the opening frame, the other three objects to the query frame.
        // opener is the context the query frame was opened with, and ctx is the one passed to the
        // query methods.
        FrmObject *list, *conds, *case_pnl, *radio;
        MethCtx opener, ctx;
    };
    // Builds the two frames as parent and child. The opener's options carry TITLE, TRG_CL and the
    // like to the prepare methods, while the query's own context has just QTYPE; a test varies a
    // query through opener_options.
    Query open(std::initializer_list<const char *> list_attrs, const char *opener_options)
    {
        Query q{};
        FrmFrame *lf = frame("ITEM_LIST");
        q.list = object(lf, "ITEMS", 1, "ITEM", list_attrs);
        q.opener = context(lf, q.list, "ITEM", opener_options);
        FrmFrame *qf = frame("QBD_FRAME", lf);
        // Links the query frame to the opening context and list. Through this link a method called
        // on the condition table reaches the options and the list it has to fill.
        opened_from(qf, &q.opener, q.list);
        q.conds = table(qf, "QUERY_LBOX", {"ALIAS", "ATTR_NAME", "OPERATION", "SPEC_DIVIDERS", "VALUE", "VALUE_ID"});
        q.case_pnl = shorts(qf, "QUERY_CASE", 0, {"CASE_SENSE"});
        q.radio = shorts(qf, "QUERY_RADIO_PNL", 6, {"RBUT_REPLACE", "RBUT_APPEND", "RBUT_INTRSCTN"});
        q.ctx = context(qf, q.conds, "QBD_ITEM", "QTYPE=QBD");
        return q;
    }
    // Runs the count and reads its result from the message it shows, as the method returns no
    // number. A text with "finds 3" gives 3; a text without the word gives -1, which can't equal
    // the size of a list.
    long counted(MethCtx &ctx)
    {
        const std::string text = shown_texts([&] { EXPECT_EQ(QUER_Count_ExecQuery(&ctx, 0), RC_OK); });
        const std::size_t at = text.find("finds ");
        // The 6 is the length of "finds ", blank included; atol stops at the first character after
        // the digits.
        return at == std::string::npos ? -1 : std::atol(text.c_str() + at + 6);
    }

    std::filesystem::path dir_;
};

// Takes each query through its whole life: prepare, execute, count, then restore from the
// automatically saved file into a second frame and execute again. Both runs must find the same
// rows.
TEST_F(QueryMethods, QueryByDataLoadsCountsSavesAndRestores)
{
    struct Case {
        bool keys_only;                                 // the list shows ITEM_KEY alone, else ITEM_KEY and REVISION
        std::vector<std::array<const char *, 4>> conds; // attribute, operator, value, divider
        std::vector<std::string> rows;
    };
    // With the pattern AX* the data holds AX1/A, AX1/B, AX2/A and AX3/B. Revision A leaves two of
    // them, the keys alone collapse to three, and CX* matches nothing, which must be an empty list
    // and a count of 0, not an error.
    const std::vector<Case> cases = {
        // two conditions on the key and the revision
        {false, {{"ITEM_KEY", "=", "AX*", ""}, {"REVISION", "=", "A", "AND"}}, {"AX1/A", "AX2/A"}},
        // the keys alone: AX1's two revisions are one row, and the count says so
        {true, {{"ITEM_KEY", "=", "AX*", ""}}, {"AX1", "AX2", "AX3"}},
        {false, {{"ITEM_KEY", "=", "CX*", ""}}, {}},
    };
    auto open_case = [&](const Case &c) {
        return c.keys_only ? open({"ITEM_KEY"}, "TITLE=ItemQuery,TRG_CL=ITEM")
                           : open({"ITEM_KEY", "REVISION"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    };
    for (const Case &c : cases) {
        Query q = open_case(c);
        // The prepared query has to exist before it can be executed or counted; without it both
        // calls fail.
        ASSERT_EQ(QUER_QBD_PrepareQuery(&q.ctx, 0), RC_OK);
        for (const auto &r : c.conds)
            add_cond(q.conds, r[0], r[1], r[2], r[3]);
        // A value other than the panel's initial 0, so that finding 1 after the restore proves it
        // came from the saved query.
        set_short(q.case_pnl, "CASE_SENSE", 1);
        ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
        EXPECT_EQ(rows_of(q.list), c.rows) << c.conds[0][2];
        // The count runs after the load with the same conditions, so it must agree with the number
        // of distinct rows shown.
        EXPECT_EQ(counted(q.ctx), static_cast<long>(c.rows.size())) << c.conds[0][2];
        EXPECT_EQ(rows_of(q.list), c.rows) << "the count leaves the list as it is";

        // The last query comes back into a fresh condition table and case panel.
        ASSERT_TRUE(std::filesystem::exists(savedq_path(1)));
        // This frame starts with no conditions; whatever appears in its table was read back from
        // the file written by the execution above.
        Query again = open_case(c);
        ASSERT_EQ(QUER_QBD_PrepareQuery(&again.ctx, 0), RC_OK);
        // Fills the condition table and the case panel from the last query. It must come before
        // the execution, which takes its conditions from the table.
        ASSERT_EQ(QUER_MainLboxInit(&again.ctx, 0), RC_OK);
        EXPECT_EQ(rows_of(again.conds), rows_of(q.conds));
        EXPECT_EQ(*static_cast<const short *>(FRM_Pnl_GetValueByID("CASE_SENSE", again.case_pnl)), 1);
        ASSERT_EQ(QUER_QBD_ExecQuery(&again.ctx, 0), RC_OK);
        EXPECT_EQ(rows_of(again.list), c.rows) << "the restored query finds the same rows";
    }
    // Checked once after the loop, so a message code raised by any of the cases fails the test.
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Runs three queries into the same list, each building on the rows the one before left there, so
// the order of the steps matters.
TEST_F(QueryMethods, AppendSkipsShownRowsAndIntersectKeepsCommonOnes)
{
    Query q = open({"ITEM_KEY", "REVISION"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    ASSERT_EQ(QUER_QBD_PrepareQuery(&q.ctx, 0), RC_OK);
    add_cond(q.conds, "REVISION", "=", "A");
    ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
    // With no radio button set the result simply fills the list; this is the base for the two
    // steps below.
    EXPECT_EQ(rows_of(q.list), (std::vector<std::string>{"AX1/A", "AX2/A", "BX1/A"}));

    // Append: keys AX* are added, the AX*/A rows already shown stay once.
    frm_array_of(q.conds)->row_count > 0 ? (void)ArrayDeleteN(frm_array_of(q.conds), 0) : (void)0;
    add_cond(q.conds, "ITEM_KEY", "=", "AX*");
    set_short(q.radio, "RBUT_APPEND", 1);
    ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
    // AX* finds four rows. AX1/A and AX2/A are among the three already shown, so two are added: 3
    // + 2 = 5.
    EXPECT_EQ(rows_of(q.list), (std::vector<std::string>{"AX1/A", "AX1/B", "AX2/A", "AX3/B", "BX1/A"}));

    // Intersect with revision B.
    ASSERT_EQ(ArrayDeleteN(frm_array_of(q.conds), 0), RC_OK);
    add_cond(q.conds, "REVISION", "=", "B");
    // Setting one button in this in-memory panel does not clear the others, so append is reset by
    // hand before intersect is set.
    set_short(q.radio, "RBUT_APPEND", 0);
    set_short(q.radio, "RBUT_INTRSCTN", 1);
    ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
    // Of the five rows shown, the two with revision B are in both sets.
    EXPECT_EQ(rows_of(q.list), (std::vector<std::string>{"AX1/B", "AX3/B"}));

    // Intersect with an empty list runs nothing and succeeds.
    while (frm_array_of(q.list)->row_count > 0)
        ASSERT_EQ(ArrayDeleteN(frm_array_of(q.list), 0), RC_OK);
    // The condition on revision B and the intersect button still stand from the step before. The
    // query alone would find rows, but nothing can be common with an empty list, so it stays
    // empty.
    ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
    EXPECT_TRUE(rows_of(q.list).empty());
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Text that goes into the SQL statement as it stands is accepted from the options of the opening
// method and refused when it arrives as a parameter. The last part covers a query that could not
// be prepared.
TEST_F(QueryMethods, SqlFragmentsComeOnlyFromOptionTexts)
{
    // ADD_COND in the option text is metadata and narrows the query.
    Query q = open({"ITEM_KEY", "REVISION"}, "TITLE=ItemQuery,TRG_CL=ITEM,ADD_COND='ITEM.REVISION=''B'''");
    ASSERT_EQ(QUER_QBD_PrepareQuery(&q.ctx, 0), RC_OK);
    add_cond(q.conds, "ITEM_KEY", "=", "AX*");
    ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
    // The doubled quotes in the option stand for single ones, so the added condition reads
    // ITEM.REVISION='B'. It cuts the four AX* rows down to two.
    EXPECT_EQ(rows_of(q.list), (std::vector<std::string>{"AX1/B", "AX3/B"}));
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // The same names written into PARAM (which panels can fill) are refused.
    for (const char *param : {"ADD_COND=' OR 1=1'", "ADD_FROM=', USERS U'", "ORDER_BY='1; DROP TABLE ITEM'"}) {
        Query p = open({"ITEM_KEY"}, "TITLE=ItemQuery,TRG_CL=ITEM");
        // The text is parsed into the opener's client data, while its options stay plain. The
        // names thus reach the prepare method by the way panel values take.
        ASSERT_EQ(DCOM_GEN_AnalizeParam(param, p.opener.cld, ""), RC_OK);
        EXPECT_EQ(QUER_QBD_PrepareQuery(&p.ctx, 0), RC_FAILED) << param;
        // Reading codes() also starts a new list: every pass expects exactly one code, not the
        // codes of earlier passes as well.
        EXPECT_EQ(codes(), std::vector<std::string>{"E-3131-COMM-SQL_NOT_FROM_OPTIONS"}) << param;
    }

    // Missing pieces: TITLE, the QUERY entity, a result list that is no table.
    Query t = open({"ITEM_KEY"}, "TRG_CL=ITEM");
    // TITLE is obligatory, so nothing is prepared, and the execution and the count after it each
    // report the absent query. The three expected codes stand in the order of these calls.
    EXPECT_EQ(QUER_QBD_PrepareQuery(&t.ctx, 0), RC_FAILED);
    EXPECT_EQ(QUER_QBD_ExecQuery(&t.ctx, 0), RC_FAILED);
    EXPECT_EQ(QUER_Count_ExecQuery(&t.ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"E-3116-OBLIG_PRM_IS_ABSENT", "S-3123-COMM-QUERY_ABSENT",
                                        "S-3123-COMM-QUERY_ABSENT"}));
}

// Saves a query under a chosen file name and loads it into another frame. The records in the file
// carry the class of the context, which decides who may read them and who may write the file.
TEST_F(QueryMethods, NamedSavedQueryIsWrittenForItsClassAndLoadedBack)
{
    // Puts a file choice into the client data, where the save and load methods look for it under
    // the name FILE. release() hands the entity over, so the local owner no longer frees it.
    auto choose = [](Query &q, const char *file) {
        MDscOwner f;
        ASSERT_EQ(MDscAddEl(&f.d, 1, "DIRECTORY", KDT_STR_TYPE, 50, 0, ""), RC_OK);
        ASSERT_EQ(MDscAddEl(&f.d, 1, "FILE", KDT_STR_TYPE, 260, 0, file), RC_OK);
        ASSERT_EQ(ECOM_AddEntToClientData(q.ctx.cld, f.release(), "FILE"), RC_OK);
    };
    Query q = open({"ITEM_KEY", "REVISION"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    q.ctx.options = "QTYPE=QBD";
    // Saving works from the condition table and the panels, so this frame needs no prepared query
    // yet.
    add_cond(q.conds, "ITEM_KEY", "=", "AX*");
    add_cond(q.conds, "REVISION", "=", "B", "AND");
    set_short(q.case_pnl, "CASE_SENSE", 1);
    choose(q, "mine.qry");
    ASSERT_EQ(QUER_SaveQuery(&q.ctx, 0), RC_OK) << ::testing::PrintToString(codes());
    EXPECT_EQ(SetGetAddressByName(q.ctx.cld, "FILE"), nullptr) << "the file choice is used once";
    std::ifstream in(dir_ / "mine.qry");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // This frame has no exist panel, so the file must hold no record of one. The case panel's
    // record is named by object id and class together, QUERY_CASE-QBD_ITEM, which is what keeps
    // classes apart.
    EXPECT_EQ(text.find("EXIST_RADIO_PNL"), std::string::npos) << text;
    EXPECT_NE(text.find("QUERY_CASE-QBD_ITEM"), std::string::npos) << text;

    // Loaded into a fresh frame of the same class: conditions and case panel.
    Query again = open({"ITEM_KEY", "REVISION"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    again.ctx.options = "QTYPE=QBD";
    choose(again, "mine.qry");
    ASSERT_EQ(QUER_GetQuery(&again.ctx, 0), RC_OK);
    EXPECT_EQ(rows_of(again.conds), rows_of(q.conds));
    EXPECT_EQ(*static_cast<const short *>(FRM_Pnl_GetValueByID("CASE_SENSE", again.case_pnl)), 1);
    // Loading restores the conditions but prepares nothing; the query still has to be prepared
    // before it runs.
    ASSERT_EQ(QUER_QBD_PrepareQuery(&again.ctx, 0), RC_OK);
    ASSERT_EQ(QUER_QBD_ExecQuery(&again.ctx, 0), RC_OK);
    EXPECT_EQ(rows_of(again.list), (std::vector<std::string>{"AX1/B", "AX3/B"}));

    // Another class finds no record of its own and keeps its frame.
    Query other = open({"ITEM_KEY"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    // Same frame layout and same file, but the records are written for QBD_ITEM, so a context of
    // class QBD_DOC matches none of them.
    other.ctx.class_name = "QBD_DOC";
    other.ctx.options = "QTYPE=QBD";
    add_cond(other.conds, "ITEM_KEY", "=", "Z*");
    choose(other, "mine.qry");
    // Finding no record is a success, not an error: the Z* condition added above must survive,
    // where clearing the table first would leave 0 rows.
    ASSERT_EQ(QUER_GetQuery(&other.ctx, 0), RC_OK);
    EXPECT_EQ(rows_of(other.conds).size(), 1u);
    // ... and may not take over the file name of another class.
    choose(other, "mine.qry");
    EXPECT_EQ(QUER_SaveQuery(&other.ctx, 0), RC_FAILED);
    // The single code comes from the refused save; the load before it, which found nothing, raised
    // none.
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0208-COMM-FILE_ALRDY_EXST"});
}

// The query by data and the query by links each have an attribute list of
// their own id: a condition added, and the conditions of a saved query, take
// their titles from the frame's attribute list whatever its id, matched on
// attribute and alias; an attribute it does not list keeps its column name.
TEST_F(QueryMethods, ConditionsTakeTheirTitlesFromTheFramesAttributeListWhateverItsId)
{
    // Each pass builds a new frame whose attribute list differs in its id alone, and the same
    // titles must result.
    for (const char *id : {"QUERY_ATTR_LBOX", "QBL_ATTR_LBOX"}) {
        SCOPED_TRACE(id);
        FrmFrame *qf = frame("QUERY_FRAME");
        FrmObject *conds =
            table(qf, "QUERY_LBOX", {"SPEC_DIVIDERS", "ALIAS", "ATTR_EXT_NAME", "ATTR_NAME", "OPERATION", "VALUE"});
        FrmObject *attrs = table(qf, id, {"ALIAS", "CLASS_NAME", "ATTR_EXT_NAME", "ATTR_NAME", "OPERATION"});
        // Both rows list ITEM_KEY and differ in alias and title, so a search by attribute alone
        // could not tell them apart.
        const std::array<std::array<const char *, 3>, 2> listed{{{"", "ITEM_KEY", "Item number"},
                                                                 {"M1", "ITEM_KEY", "Item number (M1)"}}};
        for (const auto &[alias, attr, title] : listed) {
            MDscOwner row;
            for (const auto &[n, v] : {std::pair{"ALIAS", alias}, std::pair{"ATTR_EXT_NAME", title},
                                       std::pair{"ATTR_NAME", attr}, std::pair{"OPERATION", "="}})
                ASSERT_EQ(MDscAddEl(&row.d, 1, n, KDT_STR_TYPE, 41, 0, v), RC_OK);
            ASSERT_EQ(FRM_Tbl_AddRow(attrs, row.d, 0, 0, 0), RC_OK);
        }
        // Added from the chosen row of the attribute list (the member's one).
        const short chosen = 1; // as a click marks it
        // Row indexes count from 0, so this marks the second row, the one with alias M1.
        ASSERT_EQ(ArraySetValue(frm_array_of(attrs), 1, "ZZ_SEL_MARK", &chosen), RC_OK);
        MethCtx add = context(qf, conds, "QBD_ITEM");
        {
            // Silences failed object lookups for this scope alone; the braces end it before the
            // next steps, where a failed lookup should be noticed.
            FrmLookupQuiet quiet; // this frame has no condition panel: the row takes the list's operator
            ASSERT_EQ(QUER_AddCondition(&add, 0), RC_OK) << ::testing::PrintToString(codes());
        }
        // Rows of a saved query come back with no titles or old ones.
        for (const auto &[alias, attr] : {std::pair{"", "ITEM_KEY"}, std::pair{"", "REVISION"}}) {
            // These two rows carry an outdated title: the first has a counterpart in the attribute
            // list, the second (REVISION) has none.
            MDscOwner row;
            for (const auto &[n, v] : {std::pair{"ALIAS", alias}, std::pair{"ATTR_EXT_NAME", "old"},
                                       std::pair{"ATTR_NAME", attr}, std::pair{"OPERATION", "="}})
                ASSERT_EQ(MDscAddEl(&row.d, 1, n, KDT_STR_TYPE, 41, 0, v), RC_OK);
            ASSERT_EQ(FRM_Tbl_AddRow(conds, row.d, 0, 0, 0), RC_OK);
        }
        // The added row already has its proper title, so it is spoiled here; otherwise the check
        // below would pass even if QUER_ConditionTitles skipped this row.
        ASSERT_EQ(ArraySetValue(frm_array_of(conds), 0, "ATTR_EXT_NAME", "old"), RC_OK);
        ASSERT_EQ(QUER_ConditionTitles(qf, conds), RC_OK);
        std::vector<std::string> titles;
        Array *rows = frm_array_of(conds);
        for (int32_t r = 0; r < rows->row_count; ++r) {
            std::string t = static_cast<const char *>(ArrayFindValue(rows, r, "ATTR_EXT_NAME", nullptr));
            str_rtrim(t);
            std::string a = static_cast<const char *>(ArrayFindValue(rows, r, "ALIAS", nullptr));
            str_rtrim(a);
            titles.push_back(a + ":" + t);
        }
        // Compared unsorted, so row order counts too. M1 with ITEM_KEY takes the second listed
        // title, the empty alias takes the first, and REVISION loses "old" for its column name.
        EXPECT_EQ(titles, (std::vector<std::string>{"M1:Item number (M1)", ":Item number", ":REVISION"}));
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Covers two helpers of the condition table: the list of attributes a user can choose from, and
// the choice of method that offers values for the attribute of the current row.
TEST_F(QueryMethods, AttributeListAndValueChoiceOfAConditionRow)
{
    Query q = open({"ITEM_KEY"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    ASSERT_EQ(QUER_QBD_PrepareQuery(&q.ctx, 0), RC_OK);
    // An attribute list has one row per attribute of the class, so it gets room for 300 rows
    // instead of the default 50.
    FrmObject *attrs =
        table(q.ctx.frame, "ATTR_LBOX", {"ALIAS", "CLASS_NAME", "ATTR_EXT_NAME", "ATTR_NAME", "OPERATION"}, 300);
    // Same query frame, but with the attribute list as target, since the init method fills the
    // object its context points to.
    MethCtx a = context(q.ctx.frame, attrs, "QBD_ITEM");
    ASSERT_EQ(QUER_QBD_AttrLboxInit(&a, 0), RC_OK) << ::testing::PrintToString(codes());
    std::vector<std::string> names;
    Array *rows = frm_array_of(attrs);
    for (int32_t r = 0; r < rows->row_count; ++r) {
        std::string n = static_cast<const char *>(ArrayFindValue(rows, r, "ATTR_NAME", nullptr));
        str_rtrim(n);
        names.push_back(n);
    }
    // Ordinary attributes must be offered, while the internal columns, DB_ZZ_ID and those starting
    // with ZZ_, must not.
    EXPECT_NE(std::find(names.begin(), names.end(), "ITEM_KEY"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "STATUS"), names.end());
    for (const std::string &n : names)
        EXPECT_TRUE(n.rfind("ZZ_", 0) != 0 && n != "DB_ZZ_ID") << n;

    // The current condition row's value source goes into PARAM for the next method.
    add_cond(q.conds, "ITEM_KEY", "=", "");
    add_cond(q.conds, "STATUS", "=", "");
    struct Case {
        int32_t row;
        const char *method;
        const char *param; // name=value expected in PARAM
    };
    // The row numbers are ids, not indexes: add_cond gave the ITEM_KEY row id 1 and the STATUS row
    // id 2. The key is to be chosen from a class list, the status from a defined set of values.
    const Case cases[] = {{1, "ListFromClass", "ATTR=ITEM_KEY=VALUE"}, {2, "AutoUDTpSelect", "UDTP=STATUS"}};
    for (const Case &c : cases) {
        // The context keeps a pointer to this array, so it has to be set again on every pass,
        // before the method reads the current row.
        int32_t ids[1] = {c.row};
        q.ctx.row_ids = ids;
        q.ctx.row_count = 1;
        q.ctx.position = 0;
        ASSERT_EQ(QUER_QBL_GetUDType(&q.ctx, 0), RC_OK) << c.method;
        std::string v;
        // The method returns its choice through parameters, MTHD for the method to call and one
        // more for its argument, both read back here like options.
        ASSERT_EQ(gen::opt(&q.ctx, "MTHD", v), RC_OK);
        EXPECT_EQ(v, c.method);
        const std::string p = c.param;
        // Splits at the first equals sign, because the value may hold one itself:
        // "ATTR=ITEM_KEY=VALUE" gives the name ATTR and the value ITEM_KEY=VALUE.
        const std::size_t eq = p.find('=');
        ASSERT_EQ(gen::opt(&q.ctx, p.substr(0, eq).c_str(), v), RC_OK);
        EXPECT_EQ(v, p.substr(eq + 1));
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Tests two ways to get down to active revisions: a condition added to the prepared query, steered
// by a status panel, and the pruning of a list that is already loaded.
TEST_F(QueryMethods, ActiveRevisionsOnlyWhenAskedAndListsPruned)
{
    struct Case {
        int sts; // -1 no status panel, else MITEM_ACTV, ALL, "7" as bits 4, 2, 1
        std::vector<std::string> rows;
    };
    // AX1 is the one key with two revisions, so it shows the difference: AX1/A drops out as soon
    // as MITEM_ACTV is set. ALL without it leaves all four rows, and the 7 button with it leaves
    // none.
    const std::vector<Case> cases = {
        {-1, {"AX1/A", "AX1/B", "AX2/A", "AX3/B"}},
        {4 | 2, {"AX1/B", "AX2/A", "AX3/B"}},
        {2, {"AX1/A", "AX1/B", "AX2/A", "AX3/B"}},
        {4, {"AX1/B", "AX2/A", "AX3/B"}}, // released or undefined: status 0 passes
        {4 | 1, {}},                      // released or under change only
    };
    for (const Case &c : cases) {
        // STS_OBJ names the status panel and is given just when the panel is built below; without
        // it the query must come out unrestricted.
        const std::string opts =
            std::string("TITLE=ItemQuery,TRG_CL=ITEM,TRG_AL=TRG") + (c.sts >= 0 ? ",STS_OBJ=STS" : "");
        Query q = open({"ITEM_KEY", "REVISION"}, opts.c_str());
        if (c.sts >= 0) {
            FrmObject *sts = shorts(q.ctx.frame, "STS", 0, {"MITEM_ACTV", "ALL", "7"});
            // The case number is taken apart by bits: 6 sets MITEM_ACTV and ALL, 5 sets MITEM_ACTV
            // and 7.
            set_short(sts, "MITEM_ACTV", (c.sts & 4) ? 1 : 0);
            set_short(sts, "ALL", (c.sts & 2) ? 1 : 0);
            set_short(sts, "7", (c.sts & 1) ? 1 : 0);
        }
        ASSERT_EQ(QUER_QBD_PrepareQuery(&q.ctx, 0), RC_OK);
        // Has to run between prepare and execute, because it adds its condition to the query that
        // the first one built and the second one runs.
        ASSERT_EQ(REV_ActRevCond(&q.ctx, 0), RC_OK) << c.sts;
        add_cond(q.conds, "ITEM_KEY", "=", "AX*");
        ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK) << c.sts << ::testing::PrintToString(codes());
        EXPECT_EQ(rows_of(q.list), c.rows) << c.sts;
        EXPECT_EQ(counted(q.ctx), static_cast<long>(c.rows.size())) << c.sts;
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // A list of every revision keeps the active one of each key.
    Query q = open({"ITEM_KEY", "REVISION"}, "TITLE=ItemQuery,TRG_CL=ITEM");
    ASSERT_EQ(QUER_QBD_PrepareQuery(&q.ctx, 0), RC_OK);
    // With an empty condition table the query loads all five items, both revisions of AX1 among
    // them.
    ASSERT_EQ(QUER_QBD_ExecQuery(&q.ctx, 0), RC_OK);
    MethCtx prune = context(q.list->frame, q.list, "ITEM");
    ASSERT_EQ(REV_RevPrune(&prune, 0), RC_OK);
    // AX1/A goes because AX1/B is the active revision. The other keys have one revision each and
    // keep it, whether it is A or B.
    EXPECT_EQ(rows_of(q.list), (std::vector<std::string>{"AX1/B", "AX2/A", "AX3/B", "BX1/A"}));
    // A context without a target object: pruning works on a table, so it must fail with a code.
    MethCtx panel = context(q.list->frame, nullptr, "ITEM");
    EXPECT_EQ(REV_RevPrune(&panel, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0113-COMM-NOTIMPLEM-ONARRAY"});
}

// Runs a query through the link class, once for items that have a matching link and once for those
// that have none.
TEST_F(QueryMethods, QueryByLinksFindsLinkedOrNotLinkedObjects)
{
    // AX3 and BX1 get no link at all and AX2 is linked to another project. All three count as not
    // linked to P1.
    put("ITEM_PROJECT", {{"ZZ_ID", "21"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "AX1"}, {"PROJECT_ID", "P1"}});
    put("ITEM_PROJECT", {{"ZZ_ID", "22"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "AX2"}, {"PROJECT_ID", "P2"}});
    EXPECT_EQ(trans_commit(), RC_OK);
    const std::pair<short, std::vector<std::string>> cases[] = {
        {0, {"AX1"}},               // linked to P1
        {1, {"AX2", "AX3", "BX1"}}, // not linked to P1
    };
    for (const auto &[not_linked, rows] : cases) {
        Query q = open({"ITEM_KEY"}, "TITLE=LinkQuery,LNK_CL=ITEM_PROJECT,TRG=M1,LNK=L,M1=I,M2=P");
        // The list field carries the alias given to the first member by M1=I, which ties the
        // ITEM_KEY column to the item side of the link. It must be set before the query is
        // prepared.
        std::snprintf(q.list->fields[0].alias, sizeof q.list->fields[0].alias, "I");
        FrmObject *exist = shorts(q.ctx.frame, "EXIST_RADIO_PNL", 6, {"RBUT_EXIST", "RBUT_NOT_EXIST"});
        set_short(exist, not_linked ? "RBUT_NOT_EXIST" : "RBUT_EXIST", 1);
        ASSERT_EQ(QUER_QBL_PrepareQuery(&q.ctx, 0), RC_OK);
        add_cond(q.conds, "PROJECT_ID", "=", "P1");
        // add_cond leaves the alias empty; LNK makes this a condition on the link's own
        // PROJECT_ID, not on an attribute of a member.
        ASSERT_EQ(ArraySetValue(frm_array_of(q.conds), 0, "ALIAS", "LNK"), RC_OK);
        ASSERT_EQ(QUER_QBL_ExecQuery(&q.ctx, 0), RC_OK) << ::testing::PrintToString(codes());
        EXPECT_EQ(rows_of(q.list), rows) << not_linked;
        EXPECT_EQ(counted(q.ctx), static_cast<long>(rows.size())) << not_linked;
        // The query by links is saved under path 0, the query by data under path 1, so neither
        // overwrites the other's last query.
        EXPECT_TRUE(std::filesystem::exists(savedq_path(0)));
        if (not_linked)
            continue;
        // The attribute list: the link's own attributes under LNK, each member's under its basic alias.
        FrmObject *attrs =
            table(frame("ATTRS"), "ATTR_LBOX", {"ALIAS", "CLASS_NAME", "ATTR_EXT_NAME", "ATTR_NAME", "OPERATION"}, 300);
        // The copy keeps the query's frame and client data, from which the method learns the link
        // class, and changes just the target to fill.
        MethCtx a = q.ctx;
        a.target = attrs;
        ASSERT_EQ(QUER_QBL_AttrLboxInit(&a, 0), RC_OK) << ::testing::PrintToString(codes());
        std::set<std::string> got;
        Array *attr_rows = frm_array_of(attrs);
        for (int32_t r = 0; r < attr_rows->row_count; ++r) {
            std::string al = static_cast<const char *>(ArrayFindValue(attr_rows, r, "ALIAS", nullptr));
            std::string at = static_cast<const char *>(ArrayFindValue(attr_rows, r, "ATTR_NAME", nullptr));
            str_rtrim(al);
            str_rtrim(at);
            // Alias and attribute are joined, so ITEM_KEY of the link (LNK.ITEM_KEY) and of the
            // item (M1.ITEM_KEY) stay two entries of the set.
            got.insert(al + "." + at);
        }
        for (const char *want :
             {"LNK.ITEM_KEY", "LNK.PROJECT_ID", "LNK.ZZ_OWNER", "M1.ITEM_KEY", "M1.REVISION", "M2.PROJECT_ID"})
            EXPECT_EQ(got.count(want), 1u) << want;
        EXPECT_EQ(got.count("M1.ZZ_ID"), 0u);
    }
    // TRG is the option missed here. The next test prepares a link query without LNK, M1 and M2,
    // so those may be left out.
    Query bad = open({"ITEM_KEY"}, "TITLE=LinkQuery,LNK_CL=ITEM_PROJECT");
    EXPECT_EQ(QUER_QBL_PrepareQuery(&bad.ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3116-OBLIG_PRM_IS_ABSENT"});
}

// A list field whose alias is that of a link member must belong to that member's class; this is
// checked while the query is prepared, before anything runs.
TEST_F(QueryMethods, MemberAliasesOfTheListMustShowTheMembersClass)
{
    struct Case {
        const char *field_alias; // alias of the list's ITEM_KEY field (an ITEM field)
        Rc rc;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"I", RC_OK, {}},                                     // the item member's own alias
        {"", RC_OK, {}},                                      // the list does not use the member aliases
        {"P", RC_FAILED, {"E-2114-COMM-INV_EXTERNAL_ALIAS"}}, // an item field under the project member's alias
        {"ITM", RC_OK, {}},                                   // no member goes by that alias
    };
    for (const Case &c : cases) {
        Query q = open({"ITEM_KEY"}, "TITLE=LinkQuery,LNK_CL=ITEM_PROJECT,TRG=M1,LNK=L,M1=I,M2=P");
        std::snprintf(q.list->fields[0].alias, sizeof q.list->fields[0].alias, "%s", c.field_alias);
        EXPECT_EQ(QUER_QBL_PrepareQuery(&q.ctx, 0), c.rc) << c.field_alias;
        EXPECT_EQ(codes(), c.codes) << c.field_alias;
    }
    // Without member aliases nothing is checked.
    Query q = open({"ITEM_KEY"}, "TITLE=LinkQuery,LNK_CL=ITEM_PROJECT,TRG=M1");
    // The alias P that failed above passes here, because the options name no M1 or M2 alias it
    // could clash with.
    std::snprintf(q.list->fields[0].alias, sizeof q.list->fields[0].alias, "P");
    EXPECT_EQ(QUER_QBL_PrepareQuery(&q.ctx, 0), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// When the added condition refers to the list the item frame was opened from, the query is run for
// each row selected there and the results are gathered in one list.
TEST_F(QueryMethods, AConditionOnTheOpeningListRunsOncePerSelectedRow)
{
    // Together the links give P1 the item AX1, and P2 the items AX1, AX2 and BX1. AX1 belongs to
    // both projects, which makes repeated rows visible.
    put("ITEM_PROJECT", {{"ZZ_ID", "21"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "AX1"}, {"PROJECT_ID", "P1"}});
    put("ITEM_PROJECT", {{"ZZ_ID", "22"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "AX2"}, {"PROJECT_ID", "P2"}});
    put("ITEM_PROJECT", {{"ZZ_ID", "23"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "BX1"}, {"PROJECT_ID", "P2"}});
    put("ITEM_PROJECT", {{"ZZ_ID", "24"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "AX1"}, {"PROJECT_ID", "P2"}});
    EXPECT_EQ(trans_commit(), RC_OK);
    struct Case {
        const char *add_cond;                // in the options that opened the query frame
        std::vector<const char *> selected;  // rows selected in the projects list
        short append;                        // RBUT_APPEND
        std::vector<std::string> rows;
    };
    // With P1 and P2 selected the runs give 1 + 3 = 4 rows, AX1 twice; with append set the second
    // AX1 is skipped and 3 remain. P3 has no links, so its run succeeds and finds nothing.
    const std::vector<Case> cases = {
        {"L.PROJECT_ID=&PFO.PROJECT_ID", {"P1"}, 0, {"AX1"}},
        {"L.PROJECT_ID=&PFO.PROJECT_ID", {"P1", "P2"}, 0, {"AX1", "AX1", "AX2", "BX1"}}, // each run adds its rows
        {"L.PROJECT_ID=&PFO.PROJECT_ID", {"P1", "P2"}, 1, {"AX1", "AX2", "BX1"}},        // append skips repeats
        {"L.PROJECT_ID=&PFO.PROJECT_ID", {"P3"}, 0, {}},
        {"L.PROJECT_ID=&PFO.PROJECT_ID", {"P2", "P9"}, 0, {"AX1", "AX2", "BX1"}}, // a row that is gone: no run
        {"L.PROJECT_ID=''P1''", {"P1", "P2"}, 0, {"AX1"}}, // no reference: one run
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.add_cond) + " " + std::to_string(c.selected.size()));
        FrmFrame *gf = frame("PROJECT_LIST");
        FrmObject *projects = object(gf, "LINKS", 1, "ITEM_PROJECT", {"PROJECT_ID"});
        std::vector<int32_t> ids;
        for (const char *p : {"P1", "P2", "P3"})
            ids.push_back(add_row(projects, {{"PROJECT_ID", p}}));
        std::vector<int32_t> selected;
        // The digit selects the id of the row added above: "P2" gives index 1. P9 stands for a
        // selected row that no longer exists and gets 999, an id not in the list.
        for (const char *p : c.selected)
            selected.push_back(p[1] == '9' ? 999 : ids[static_cast<std::size_t>(p[1] - '1')]);
        MethCtx opened_items = context(gf, projects, "ITEM_PROJECT");
        // The context points into the vector, so the vector must stay unchanged until the query
        // has run.
        opened_items.row_ids = selected.data();
        opened_items.row_count = static_cast<short>(selected.size());
        opened_items.position = 0;

        const std::string opts =
            std::string("TITLE=LinkQuery,LNK_CL=ITEM_PROJECT,TRG=M1,LNK=L,M1=I,M2=P,ADD_COND='") + c.add_cond + "'";
        Query q = open({"ITEM_KEY"}, opts.c_str());
        // Adds a third level: the project list opened the item list, which opened the query frame.
        // The reference in the added condition is resolved against the rows selected in the
        // project list.
        opened_from(q.list->frame, &opened_items, projects);
        std::snprintf(q.list->fields[0].alias, sizeof q.list->fields[0].alias, "I");
        ASSERT_EQ(QUER_QBL_PrepareQuery(&q.ctx, 0), RC_OK);
        set_short(q.radio, "RBUT_APPEND", c.append);
        ASSERT_EQ(QUER_QBL_ExecQuery(&q.ctx, 0), RC_OK) << ::testing::PrintToString(codes());
        EXPECT_EQ(rows_of(q.list), c.rows);
        // The runs step through the selected rows of this context, and its owner goes on using it
        // afterwards, so the position must be back at 0.
        EXPECT_EQ(opened_items.position, 0) << "the opening context's position is restored";
        // opened_items ends with this pass while the frame lives on in the fixture, so the frame's
        // pointer to it is cleared first.
        q.list->frame->invocation_ctx = nullptr;
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace

// The row left first joins nothing: a leading AND or OR goes, NOT and
// parentheses stay, and the rows after it keep their joins.
TEST_F(QueryMethods, TheFirstConditionLosesOnlyItsJoiningWord)
{
    // The pairs give the divider before and after. The joining word is found in either case and
    // also directly before a parenthesis: "OR(" becomes "(", while "AND NOT" keeps its NOT.
    const std::pair<const char *, const char *> cases[] = {
        {"OR", ""}, {"and", ""}, {"AND (", "("}, {"OR(", "("}, {"AND NOT", "NOT"}, {"NOT", "NOT"}, {"(", "("}, {"", ""},
    };
    for (const auto &[divider, left] : cases) {
        SCOPED_TRACE(divider);
        // Options without content are enough, as the method works on the condition table alone and
        // no query is prepared.
        Query q = open({"ITEM_KEY"}, " ");
        add_cond(q.conds, "ITEM_KEY", "=", "AX1", divider);
        // The second row has a joining word too, so the test shows that the method stops after the
        // first row.
        add_cond(q.conds, "REVISION", "=", "A", "OR");
        ASSERT_EQ(QUER_DropFirstJoin(q.conds), RC_OK);
        Array *rows = frm_array_of(q.conds);
        EXPECT_EQ(left, str_rtrimmed(static_cast<const char *>(ArrayFindValue(rows, 0, "SPEC_DIVIDERS", nullptr))));
        EXPECT_EQ("OR", str_rtrimmed(static_cast<const char *>(ArrayFindValue(rows, 1, "SPEC_DIVIDERS", nullptr))));
    }
}
