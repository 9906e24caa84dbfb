// Tests of the list and field methods on frames built in memory (no windows).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/recfile.h"
#include "core/set.h"
#include "core/entity.h"
#include "db/session.h"
#include "gui/frm_obj.h"
#include "methods/field/fld_meth.h"
#include "methods/list/list_meth.h"
#include "methods/tests/frames_db.h"
#include "testsupport/frame_objects.h"

namespace {

// Fixture for list and field methods that mostly work on frame data alone. Besides the lists and
// panels of the base fixture it builds objects with freely typed fields, and it reads back whole
// columns and written files for comparison.
class ListFld : public gentest::FramesDb {
protected:
    // A panel of unbound fields of the given types.
    using Fld = testframe::Field;
    FrmObject *custom(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<Fld> fields)
    {
        FrmObject &o = testframe::fill_object(f, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50, .access = 1});
        // The object is registered once its fields are filled in. EXPECT is used because the
        // function returns a pointer, which ASSERT does not allow.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    static std::string slurp(const std::string &path)
    {
        // A file that cannot be opened gives an empty string, so a missing file shows up as a
        // failed comparison in the test.
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The rows of a list column, in Array order.
    static std::vector<std::string> column(FrmObject *list, const char *field)
    {
        std::vector<std::string> out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            const void *v = FRM_Fro_GetValueByID(list, field, r);
            out.push_back(v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : "<none>");
        }
        return out;
    }
};

// There is no precedence: 2+3*4) is (2+3)*4 = 20, and brackets are needed to get 14. The
// expression must end with a closing bracket of its own, so 2+3 fails. Also refused are a lone
// number, an operand of eight digits, a leading minus, a missing operand and a remainder by zero.
TEST_F(ListFld, CalculatorReadsStrictlyLeftToRight)
{
    struct Case {
        const char *expression;
        bool ok;
        double value;
    } cases[] = {
        {"2+3*4)", true, 20}, {"2+(3*4))", true, 14},    {"7%4)", true, 3},   {"2^10)", true, 1024},
        {"2 ^ 0)", true, 1},  {"1&0)", true, 0},         {"1|0)", true, 1},   {"(1+1)*(2+1))", true, 6},
        {"5)", false, 0},     {"12345678+1)", false, 0}, {"-2+1)", false, 0}, {"2+)", false, 0},
        {"(5)+1)", false, 0}, {"7%0)", false, 0},        {"2+3", false, 0},   {"", false, 0},
    };
    for (const Case &c : cases) {
        // The start value matters only on success, when it must have been replaced; after a
        // failure it is not looked at.
        double v = -1;
        EXPECT_EQ(CalcString(c.expression, &v), c.ok ? RC_OK : RC_FAILED) << c.expression;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.expression;
        }
    }
}

// The option text does without the final bracket that CalcString asks for, and still gives 14. An
// expression that cannot be evaluated is no failure of the method: it returns RC_OK and leaves the
// field alone.
TEST_F(ListFld, CalcFieldValueWritesOnlyAnEvaluatedResult)
{
    FrmFrame *f = frame("CALC_FRM");
    FrmObject *p = custom(f, "PNL", 0, {{"RESULT", KDT_DOUBLE_TYPE, 8}});
    MethCtx c = context(f, p, nullptr, "EXPRESSION='2+(3*4)',TRG_FIELD=RESULT");
    ASSERT_EQ(METH_CalculateFieldValue(&c, 0), RC_OK);
    EXPECT_EQ(value(p, "RESULT"), "14");
    c.options = "EXPRESSION=5,TRG_FIELD=RESULT"; // a lone number: the field stays
    ASSERT_EQ(METH_CalculateFieldValue(&c, 0), RC_OK);
    EXPECT_EQ(value(p, "RESULT"), "14");
}

// The last two digits, the seconds, are dropped: 143059 becomes 1430. In the second row the long
// time is empty, so the 7 already in ST has to give way to the empty value. A changed row is
// marked 1, but the mark 2 of a new row is kept.
TEST_F(ListFld, LongTimesBecomeShortTimesOnEveryRow)
{
    FrmFrame *f = frame("TIME_FRM");
    FrmObject *l = custom(f, "LST", 1, {{"LT", KDT_LONG_TYPE, 4}, {"ST", KDT_SHORT_TYPE, 2}});
    add_row(l, {{"LT", "143059"}});
    add_row(l, {{"ST", "7"}}); // an empty long
    (void)FRM_UnsetAllRowMarks(l, 0);
    (void)FRM_SetRowMark(l, 1, 0, 2); // a new row stays new
    MethCtx c = context(f, l, nullptr, "LONG_TIME=LT,TIME_FLD=ST");
    ASSERT_EQ(METH_ConvertLongTime(&c, 0), RC_OK);
    auto *st0 = static_cast<int16_t *>(FRM_Fro_GetValueByID(l, "ST", 0));
    auto *st1 = static_cast<int16_t *>(FRM_Fro_GetValueByID(l, "ST", 1));
    ASSERT_NE(st0, nullptr);
    ASSERT_NE(st1, nullptr);
    EXPECT_EQ(*st0, 1430);
    EXPECT_EQ(*st1, KDT_EMPTY_SHORT);
    EXPECT_EQ(FRM_GetRowMark(l, 0, 0), 1);
    EXPECT_EQ(FRM_GetRowMark(l, 1, 0), 2);

    // Without TIME_FLD there is no target, so the call is refused with a message.
    c.options = "LONG_TIME=LT";
    EXPECT_EQ(METH_ConvertLongTime(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "W-3115"));
}

// The separator follows the path: one with backslashes gets a backslash, the others a slash. A
// path that already ends in one is left unchanged.
TEST_F(ListFld, CurrentDirAddsOneSeparator)
{
    FrmFrame *f = frame("DIR_FRM");
    FrmObject *p = custom(f, "PNL", 0, {{"PATH", KDT_STR_TYPE, 80}});
    struct Case {
        const char *in, *out;
    } cases[] = {{"C:\\work", "C:\\work\\"}, {"/tmp", "/tmp/"}, {"/tmp/", "/tmp/"}};
    for (const Case &k : cases) {
        set(p, "PATH", k.in);
        MethCtx c = context(f, p, nullptr, "FRM_FLD=PATH");
        ASSERT_EQ(METH_current_dir(&c, 0), RC_OK) << k.in;
        EXPECT_EQ(value(p, "PATH"), k.out);
    }
}

// Writes the list to a file twice, first the chosen row B-2 and then all rows, and feeds the first
// file to the record reader to show that the two formats fit together.
TEST_F(ListFld, ObjectToIntrfWritesARecordFileTheReaderReadsBack)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LIST1", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A-1"}, {"REVISION", "01"}});
    add_row(l, {{"ITEM_KEY", "B-2"}, {"REVISION", "02"}}, 1);
    const std::string base = std::string(::testing::TempDir()) + "intrf_out";
    // The context keeps only a pointer to the characters, so the option text needs a variable that
    // outlives the call.
    const std::string opts = "FILE=" + base + ",USER_EXT";
    MethCtx c = context(f, l, "ITEM", opts.c_str());
    ASSERT_EQ(METH_ObjectToInterface(&c, 0), RC_OK);

    const std::string path = base + "_ann"; // the fixture's user
    EXPECT_EQ(slurp(path), "PROJECT_ID=P1\nUSER_NAME=ann\nITEM_KEY=B-2\nREVISION=02\n\n");

    // The record reader takes the lines as one record once a table end follows.
    {
        // The stream is a temporary, closed at the end of this statement, so the line is in the
        // file before it is opened for reading below.
        std::ofstream(path, std::ios::app) << "*EndTable*\n";
    }
    FILE *in = std::fopen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    // The file format is a setting shared by the whole process. It is put back straight after the
    // read and before the next ASSERT, which could leave the test early and pass the changed
    // format on to others.
    const short saved = FLST_GetFileFormat();
    FLST_SwitchFileFormat(2);
    MDscEl *record = nullptr;
    char title[8] = "";
    const Rc rc = FLST_GetString(in, &record, nullptr, title, sizeof title);
    FLST_SwitchFileFormat(saved);
    std::fclose(in);
    ASSERT_EQ(rc, RC_OK);
    EXPECT_EQ(gen::text_value(record, "USER_NAME"), "ann");
    EXPECT_EQ(gen::text_value(record, "ITEM_KEY"), "B-2");
    EXPECT_EQ(gen::text_value(record, "REVISION"), "02");
    // The record was built by the reader and is released here by the test.
    MDscFree(record, 1);

    // Every row: one record block per row, each ended by an empty line.
    const std::string all = "FILE=" + base + ",ALL_ROWS";
    c.options = all.c_str();
    ASSERT_EQ(METH_ObjectToInterface(&c, 0), RC_OK);
    // The project and user lines come once at the top. Each row block ends with an empty line and
    // the file with one more, hence the three line ends after the last value.
    EXPECT_EQ(slurp(base),
              "PROJECT_ID=P1\nUSER_NAME=ann\nITEM_KEY=A-1\nREVISION=01\n\nITEM_KEY=B-2\nREVISION=02\n\n\n");
    std::remove(path.c_str());
    std::remove(base.c_str());
}

// Sets REVISION in the listed rows A and C, while B, which is not listed, keeps its empty value
// and its mark 0. FRM_OBJ=LIST1 is also a name=value pair but names no field, so it is passed over
// without an error.
TEST_F(ListFld, SetFieldValueSkipsPairsThatNameNoFieldAndMarksListedRows)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LIST1", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    int32_t ids[] = {add_row(l, {{"ITEM_KEY", "A"}}), add_row(l, {{"ITEM_KEY", "B"}}), add_row(l, {{"ITEM_KEY", "C"}})};
    (void)FRM_UnsetAllRowMarks(l, 0);
    // The -1 stands between two valid ids to show that the method skips it and goes on to the
    // next.
    int32_t listed[] = {ids[0], -1, ids[2]};
    MethCtx c = context(f, l, "ITEM", "FRM_OBJ=LIST1,REVISION=07");
    c.row_ids = listed;
    c.row_count = 3;
    ASSERT_EQ(METH_Fro_SetFieldValue(&c, 0), RC_OK);
    EXPECT_EQ(column(l, "REVISION"), (std::vector<std::string>{"07", "", "07"}));
    EXPECT_EQ(FRM_GetRowMark(l, 0, 0), 1);
    EXPECT_EQ(FRM_GetRowMark(l, 1, 0), 0);

    // Passes although B has no revision, as only the listed rows are compared.
    EXPECT_EQ(METH_Fro_CheckFieldValue(&c, 0), RC_OK);
    c.options = "REVISION='07   ',ITEM_KEY=A"; // trailing blanks aside; C differs
    EXPECT_EQ(METH_Fro_CheckFieldValue(&c, 0), RC_FAILED);

    c.options = "FRM_OBJ=LIST1,REVISION=09";
    // This method ignores the listed ids: all three rows, B included, get 09.
    ASSERT_EQ(METH_Fro_SetFieldsValues(&c, 0), RC_OK);
    EXPECT_EQ(column(l, "REVISION"), (std::vector<std::string>{"09", "09", "09"}));

    c.options = "REVISION"; // no pair
    EXPECT_EQ(METH_Fro_SetFieldValue(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "S-0201"));
}

// The detail frame is opened from the list frame. An empty PRNT_FRM sends the value to the list
// there and leaves the panel alone; with any text, here X, the panel of the calling frame is set
// and the list keeps its 05.
TEST_F(ListFld, SetFieldsValuesWithAnEmptyPrntFrmWorksInTheInvokingFrame)
{
    FrmFrame *lf = frame("LIST_FRM");
    FrmObject *l = object(lf, "LIST1", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A"}});
    MethCtx opener = context(lf, l, "ITEM");
    FrmFrame *df = frame("DET_FRM", lf);
    FrmObject *p = object(df, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    opened_from(df, &opener, l);

    MethCtx c = context(df, p, "ITEM", "PRNT_FRM=,REVISION=05");
    ASSERT_EQ(METH_Fro_SetFieldsValues(&c, 0), RC_OK);
    EXPECT_EQ(column(l, "REVISION"), (std::vector<std::string>{"05"}));
    EXPECT_EQ(value(p, "REVISION"), "");

    c.options = "PRNT_FRM=X,REVISION=06";
    ASSERT_EQ(METH_Fro_SetFieldsValues(&c, 0), RC_OK);
    EXPECT_EQ(value(p, "REVISION"), "06");
    EXPECT_EQ(column(l, "REVISION"), (std::vector<std::string>{"05"}));
}

TEST_F(ListFld, ClearSelectAndFieldChecks)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LIST1", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    int32_t a = add_row(l, {{"ITEM_KEY", "A"}}), b = add_row(l, {{"ITEM_KEY", "B"}});
    add_row(l, {{"ITEM_KEY", "C"}});
    MethCtx c = context(f, l, "ITEM", "1");
    ASSERT_EQ(METH_Fro_SelectAll(&c, 0), RC_OK);
    // The third argument picks the kind of mark: 1 is the selection, while 0 is the change mark
    // that other tests look at.
    EXPECT_EQ(FRM_GetRowMark(l, 2, 1), 1);
    ASSERT_EQ(METH_Fro_UnSelectAll(&c, 0), RC_OK);
    EXPECT_NE(FRM_GetRowMark(l, 2, 1), 1);

    // The ids are in reverse order with a -1 between them. Rows are found by id and not by
    // position, so deleting B first does not make the method miss A.
    int32_t gone[] = {b, -1, a};
    c.row_ids = gone;
    c.row_count = 3;
    ASSERT_EQ(METH_Fro_DeleteSelected(&c, 0), RC_OK);
    EXPECT_EQ(column(l, "ITEM_KEY"), (std::vector<std::string>{"C"}));

    c.options = "FRM_FLD=NO_SUCH";
    EXPECT_EQ(METH_Fro_CheckFieldExist(&c, 0), RC_FAILED);
    // A missing field is an ordinary answer here, so the failure must come without a message; the
    // next call shows that the name is matched regardless of case.
    EXPECT_TRUE(codes().empty());
    c.options = "FRM_FLD=revision";
    EXPECT_EQ(METH_Fro_CheckFieldExist(&c, 0), RC_OK);

    c.options = "CLASS_ID=DOC";
    EXPECT_EQ(METH_Fro_SetClassID(&c, 0), RC_OK);
    EXPECT_STREQ(l->base_class, "DOC");

    c.options = "FRM_FLD=REVISION ITEM_KEY,TO=Unvisibel"; // misspelt: normally visible
    // Set to 0 first, so that the expected 2 can only come from the method.
    l->fields[1].visibility = 0;
    EXPECT_EQ(METH_Fro_SetFldVisibility(&c, 0), RC_OK);
    EXPECT_EQ(l->fields[1].visibility, 2);
    c.options = "FRM_FLD=REVISION,TO=GrayOut";
    EXPECT_EQ(METH_Fro_SetFldVisibility(&c, 0), RC_OK);
    EXPECT_EQ(l->fields[1].visibility, 1);

    c.options = "";
    ASSERT_EQ(METH_Fro_ClearAll(&c, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(l), 0);
}

// The row is chosen by its id, so the second one is taken and not A. Its key contains an
// apostrophe and a comma, both of which have a meaning in option text, and must still arrive in
// PARAM as one value.
TEST_F(ListFld, AnalizeFroPutsTheFirstListedRowIntoParam)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LIST1", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A"}});
    int32_t id = add_row(l, {{"ITEM_KEY", "O'Brien, B"}, {"REVISION", "03"}});
    MethCtx c = context(f, l, "ITEM");
    c.row_ids = &id;
    c.row_count = 1;
    ASSERT_EQ(METH_Fro_SetFroAnalize(&c, 0), RC_OK);
    Entity *param = (reinterpret_cast<Entity *>(SetGetAddressByName(f->cld, "PARAM")));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(gen::text_value(param->descr, "ITEM_KEY"), "O'Brien, B");
    EXPECT_EQ(gen::text_value(param->descr, "REVISION"), "03");
}

// Without a printer PARAM exists with an empty FUNC. With one, FUNC takes the whole command,
// quotes and comma included.
TEST_F(ListFld, GetDefPrnTakesTheDefaultPrintersCommandAsOneValue)
{
    FrmFrame *f = frame("ANY_FRM");
    MethCtx c = context(f, nullptr, nullptr);
    ASSERT_EQ(METH_GetDefPrn(&c, 0), RC_OK);
    Entity *param = reinterpret_cast<Entity *>(SetGetAddressByName(f->cld, "PARAM"));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(gen::text_value(param->descr, "FUNC"), "");

    put("PRINTER",
        {{"ZZ_ID", "1"},
         {"DB_ZZ_ID", "1"},
         {"PRINTER_ID", "P1"},
         {"PRN_COMMAND", "lp -d 'x',ADD=1"},
         {"PRN_DEFAULT", "1"}});
    ASSERT_EQ(METH_GetDefPrn(&c, 0), RC_OK);
    // Looked up again after the call, since the method may have put a new entity in place of the
    // old one.
    param = reinterpret_cast<Entity *>(SetGetAddressByName(f->cld, "PARAM"));
    EXPECT_EQ(gen::text_value(param->descr, "FUNC"), "lp -d 'x',ADD=1");
    // Starts below zero and has to stay there: ",ADD=1" is part of the print command and must not
    // turn into a value of its own in PARAM.
    short idx = -1;
    MDscFindValue(param->descr, "ADD", &idx);
    EXPECT_LT(idx, 0);
}

TEST_F(ListFld, ComposeFieldsJoinsPartsOfTheSources)
{
    FrmFrame *f = frame("CMP_FRM");
    FrmObject *p =
        custom(f, "PNL", 0,
               {{"A", KDT_STR_TYPE, 11}, {"B", KDT_STR_TYPE, 11}, {"T", KDT_STR_TYPE, 6}, {"N", KDT_LONG_TYPE, 4}});
    set(p, "A", "ABCDEF");
    set(p, "B", "XY");
    // T has a length of 6 and so takes 5 characters. S_COL counts from 0: from ABCDEF, column 2
    // and length 3 give CDE, while XY has nothing at that column and adds nothing. The cases build
    // on each other, as a refused one must leave the text of the last success in T.
    struct Case {
        const char *options;
        Rc rc;
        const char *out;
        const char *code;
    } cases[] = {
        {"TRG=T,SRC_FLD=A B,S_COL=2,LEN=3", RC_OK, "CDE", nullptr},
        {"TRG=T,SRC_FLD=B A", RC_FAILED, "CDE", "E-0032"}, // XY + ABCDEF exceeds 5
        {"TRG=T,SRC_FLD=B", RC_OK, "XY", nullptr},
        {"SRC_FLD=A", RC_FAILED, "XY", "E-0129"},
        {"TRG=T,SRC_FLD=N", RC_FAILED, "XY", "E-0401"},
        {"TRG=T,SRC_FLD=Z", RC_FAILED, "XY", "E-0301"},
    };
    for (const Case &k : cases) {
        MethCtx c = context(f, p, nullptr, k.options);
        EXPECT_EQ(METH_ComposeFields(&c, 0), k.rc) << k.options;
        EXPECT_EQ(value(p, "T"), k.out) << k.options;
        if (k.code != nullptr) {
            EXPECT_TRUE(has(codes(), k.code)) << k.options;
        }
    }
}

// Searches the opener's list from the find frame. A* matches the rows 0 and 2 when case is ignored
// and only row 0 otherwise; the search moves on from the selected row, wraps at the end and moves
// the selection to the match.
TEST_F(ListFld, FindPrevNextWalksRoundTheListFromTheSelectedRow)
{
    FrmFrame *lf = frame("LIST_FRM");
    FrmObject *l = object(lf, "LIST1", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    for (const char *k : {"AX-1", "B-2", "ax-3", "C-4"})
        add_row(l, {{"ITEM_KEY", k}});
    MethCtx opener = context(lf, l, "ITEM");
    FrmFrame *ff = frame("GENERIC_FIND_FRM", lf);
    opened_from(ff, &opener, l);
    // The attribute to search is given by number, counted from 1: the 1 set below is ITEM_KEY, the
    // first field of the list.
    FrmObject *p =
        custom(ff, "FIND_ATTRIBUTES", 0,
               {{"ATTR_NO", KDT_SHORT_TYPE, 2}, {"SAMPLE", KDT_STR_TYPE, 41}, {"CASE_SENSE", KDT_SHORT_TYPE, 2}});
    set(p, "ATTR_NO", "1");
    const auto selected = [&] {
        std::vector<int> out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(l); ++r)
            if (FRM_GetRowMark(l, r, 1) == 1)
                out.push_back(r);
        return out;
    };
    // before and after hold the selected rows by position. When nothing matches or the sample is
    // blank, the selection has to stay where it was.
    struct Case {
        const char *sample, *case_sense, *direction;
        std::initializer_list<int> before;
        std::vector<int> after;
        const char *code;
    } cases[] = {
        {"A*", "1", "1", {0}, {2}, nullptr}, // forward, case ignored
        {"A*", "0", "1", {0}, {0}, nullptr}, // the only match is the start row
        {"A*", "1", "0", {}, {2}, nullptr},  // backward without a selection: from the last row
        {"A*", "1", "0", {2}, {0}, nullptr},   {"Z*", "1", "1", {1}, {1}, "E-0517"},
        {"   ", "1", "1", {1}, {1}, "E-0516"},
    };
    for (const Case &k : cases) {
        (void)FRM_UnsetAllRowMarks(l, 1);
        for (int r : k.before)
            (void)FRM_SetRowMark(l, r, 1, 1);
        set(p, "SAMPLE", k.sample);
        set(p, "CASE_SENSE", k.case_sense);
        MethCtx c = context(ff, p, nullptr, k.direction);
        const Rc rc = METH_Fro_Find_Prev_Next(&c, 0);
        // Finding nothing is reported with E-0517 but still returns RC_OK; among these cases only
        // the blank sample, E-0516, makes the call fail.
        EXPECT_EQ(rc, k.code != nullptr && std::string(k.code) == "E-0516" ? RC_FAILED : RC_OK) << k.sample;
        EXPECT_EQ(selected(), k.after) << k.sample << " " << k.direction;
        if (k.code != nullptr) {
            EXPECT_TRUE(has(codes(), k.code)) << k.sample;
        }
    }
}

} // namespace
