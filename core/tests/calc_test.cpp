// calc_test.cpp - the expression calculator: grammar, operators, both passes, errors.
#include "core/calc.h"

#include "core/convert.h"
#include "core/from_db.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/tests/descr_vars.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Descr : MDscOwner {
    explicit Descr(const std::vector<Var> &vars) : MDscOwner(make(vars)) {}
    double number(const char *name) const
    {
        short i = -1;
        void *v = MDscFindValue(d, name, &i);
        EXPECT_GE(i, 0) << name;
        if (!v)
            return -999999;
        switch (d[i].type) {
        case KDT_SHORT_TYPE:
            return *static_cast<int16_t *>(v);
        case KDT_LONG_TYPE:
            return *static_cast<int32_t *>(v);
        default:
            return *static_cast<double *>(v);
        }
    }
    std::string text(const char *name) const
    {
        short i = -1;
        void *v = MDscFindValue(d, name, &i);
        return v ? static_cast<const char *>(v) : "<none>";
    }
};

std::string error_text(short *position = nullptr)
{
    char text[128];
    short p = CALC_GetErr(text);
    if (position)
        *position = p;
    return text;
}

const Var kResultDouble{"RESULT", KDT_DOUBLE_TYPE, 8, nullptr};

TEST(Calc, EvaluatesOperatorsByPrecedence)
{
    const struct {
        const char *expression;
        double expected;
    } cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"1.5*2", 3},
        {"10-4-3", 3},
        {"7/2", 3},
        {"7.0/2", 3.5},
        {"-A**2", 9},
        {"2**3**2", 512},
        {"2**0", 1},
        {"2**30", 1073741824},
        {"2**-1", 0.5},
        {"(-1)**7", -1},
        {"6&3", 2},
        {"6|3", 7},
        {"6^3", 5},
        {"1+6&3", 3},
        {"A==3", 1},
        {"A!=3", 0},
        {"A>=3 && A<4", 1},
        {"A<3 || A>3", 0},
        {"!A==4", 1},
        {"A&&!B", 0},
        {"!0", 1},
        {"\"10\"+5", 15},
        {"\"true\" && \"TRUE\"", 1},
        {"\"False\" || 0", 0},
        {"\"abc\" && 1", 1},
        {"E && 1", 0},
        {"tern(1, 2.5, 5)", 2.5},
        {"max(3, 7, 7.0)", 7},
        {"min(3, -7, 2)", -7},
        {"1e2+0", 100},
    };
    for (const auto &c : cases) {
        Descr d({{"A", KDT_LONG_TYPE, 4, "3"},
                 {"B", KDT_LONG_TYPE, 4, "1"},
                 {"E", KDT_SHORT_TYPE, 2, nullptr},
                 kResultDouble});
        short i = -1;
        MDscFindValue(d.d, "E", &i);
        int16_t empty = KDT_EMPTY_SHORT;
        (void)MDscSetValueN(d.d, i, 0, &empty);
        const std::string text = std::string("RESULT=(") + c.expression + ")";
        ASSERT_EQ(1, CALC_Compute(text.c_str(), d.d)) << c.expression << ": " << error_text();
        EXPECT_DOUBLE_EQ(c.expected, d.number("RESULT")) << c.expression;
    }
}

TEST(Calc, StatementsStringsAndWorkNames)
{
    Descr d({{"RESULT", KDT_LONG_TYPE, 4, nullptr}, {"S", KDT_STR_TYPE, 40, nullptr}});
    EXPECT_EQ(1, CALC_Compute("", d.d));
    EXPECT_EQ(1, CALC_Compute("   ", d.d));
    EXPECT_EQ(1, CALC_Compute("RESULT=1;", d.d));
    EXPECT_EQ(1, CALC_Compute("X=1;RESULT=(X+1)", d.d));
    EXPECT_EQ(2, d.number("RESULT"));
    EXPECT_EQ(1, CALC_Compute("RESULT=(RESULT);RESULT=RESULT*5", d.d));
    EXPECT_EQ(10, d.number("RESULT"));
    EXPECT_EQ(3, CALC_Compute("RESULT=X", d.d)); // X lived only in the earlier pass
    EXPECT_EQ("Undefined variable X", error_text());

    EXPECT_EQ(1, CALC_Compute("S=\"say \"\"hi\"\"\"", d.d));
    EXPECT_EQ("say \"hi\"", d.text("S"));
    EXPECT_EQ(1, CALC_Compute("S=concat(\"A\", 1, 2.5)", d.d));
    char decimal[64] = {};
    const double two_and_a_half = 2.5;
    short status = 0;
    ASSERT_EQ(RC_OK, FBAS_Conv_Value(&two_and_a_half, KDT_DOUBLE_TYPE, 0, 4, decimal, KDT_STR_TYPE, 64, &status));
    EXPECT_EQ(std::string("A1") + decimal, d.text("S"));
    EXPECT_EQ(1, CALC_Compute("S=tern(1, \"a\", 5)", d.d));
    EXPECT_EQ("a", d.text("S"));
    EXPECT_EQ(1, CALC_Compute("S=tern(\"FALSE\", \"a\", 5)", d.d));
    EXPECT_EQ("5", d.text("S"));
    EXPECT_EQ(1, CALC_Compute("S=trunc(\"ab  \")", d.d));
    EXPECT_EQ("ab", d.text("S"));
    EXPECT_EQ(1, CALC_Compute("B=(1==1);S=trunc(B)", d.d));
    EXPECT_EQ("1", d.text("S"));
}

TEST(Calc, BuiltinsOverArguments)
{
    const struct {
        const char *expression;
        double expected;
    } cases[] = {
        {"if_defined(\"A\")", 1},
        {"if_defined(\"W\")", 1},
        {"if_defined(\"NOPE\")", 0},
        {"GetLength(\"abc\")", 2},
        {"GetLength(\"abc  \")", 2},
        {"GetLength(\"a\")", 0},
        {"GetLength(\"\")", 0},
        {"StrCompare(\"abcabc\", \"bc\", 0)", 1},
        {"StrCompare(\"abcabc\", \"bc\", N)", 1},
        {"StrCompare(\"abcabc\", \"xy\", 1)", -1},
        {"StrCompare(\"\", \"bc\", 1)", -1},
        {"StrCompare(\"a\\\\b\", \"URL_AREA_NAME\", 1)", 1},
        {"CheckNumeric(\"\")", 1},
        {"CheckNumeric(\"123\")", 1},
        {"CheckNumeric(\"12a\")", 0},
        {"CheckNull(N)", 1},
        {"CheckNull(A)", 0},
        {"UDTP(\"KIND\", 3)", -1},
        {"ERR(1, \"E-0228-COMM-ERR_IN_EXPRESSION\")", 1},
    };
    for (const auto &c : cases) {
        Descr d({{"A", KDT_LONG_TYPE, 4, "3"}, {"N", KDT_LONG_TYPE, 4, nullptr}, kResultDouble});
        const std::string text = std::string("W=1;RESULT=(") + c.expression + ")";
        ASSERT_EQ(1, CALC_Compute(text.c_str(), d.d)) << c.expression << ": " << error_text();
        EXPECT_DOUBLE_EQ(c.expected, d.number("RESULT")) << c.expression;
    }
}

TEST(Calc, ErrAndQuestionFollowTheDisplaySwitch)
{
    static int asked = 0;
    static Rc answer = RC_OK;
    auto *saved = display_qst_int;
    display_qst_int = [](const MessLine *, int) {
        ++asked;
        return answer;
    };
    Descr d({kResultDouble});
    reported_codes();
    CALC_SetErr(0);
    EXPECT_EQ(1, CALC_Compute("RESULT=ERR(0, \"E-0228-COMM-ERR_IN_EXPRESSION\", \"x\")", d.d));
    EXPECT_EQ(0, d.number("RESULT"));
    EXPECT_TRUE(reported_codes().empty());
    EXPECT_EQ(1, CALC_Compute("RESULT=QUESTION(1, \"Q-0012-MULT-UPDATE-ERP\")", d.d));
    EXPECT_EQ(1, d.number("RESULT"));
    EXPECT_EQ(0, asked);

    CALC_SetErr(1);
    EXPECT_EQ(1, CALC_Compute("RESULT=ERR(0, \"E-0228-COMM-ERR_IN_EXPRESSION\", \"x\");RESULT=RESULT+5", d.d));
    EXPECT_EQ(5, d.number("RESULT"));
    EXPECT_EQ(std::vector<std::string>{"E-0228-COMM-ERR_IN_EXPRESSION"}, reported_codes());
    answer = RC_FAILED;
    EXPECT_EQ(1, CALC_Compute("RESULT=QUESTION(1, \"Q-0012-MULT-UPDATE-ERP\")", d.d));
    EXPECT_EQ(0, d.number("RESULT"));
    answer = RC_OK;
    EXPECT_EQ(1, CALC_Compute("RESULT=QUESTION(1, \"Q-0012-MULT-UPDATE-ERP\")", d.d));
    EXPECT_EQ(1, d.number("RESULT"));
    EXPECT_EQ(1, CALC_Compute("RESULT=QUESTION(0, \"Q-0012-MULT-UPDATE-ERP\")", d.d));
    EXPECT_EQ(2, asked);
    display_qst_int = saved;

    EXPECT_EQ(3, CALC_Compute("RESULT=GetLength(5)", d.d));
    EXPECT_EQ(std::vector<std::string>{"E-0031-AUTH-NOAUTH-FUNC"}, reported_codes());
    EXPECT_EQ(3, CALC_Compute("RESULT=CheckSupervisor(\"P1\", \"U\")", d.d));
    EXPECT_EQ(std::vector<std::string>{"S-0017-COMM-NO_DATABASE"}, reported_codes());
}

TEST(Calc, RecordsErrorsWithTheirPositions)
{
    const struct {
        const char *text;
        const char *error;
        short position; // -1: not checked
    } cases[] = {
        {"RESULT=(A<B<C)", "Syntax error in expression", -1},
        {"RESULT=(--A)", "Syntax error in expression", -1},
        {"RESULT=(!A+-B)", "Syntax error in one place minus", -1},
        {"RESULT=(A*/B)", "Invalid place for action", -1},
        {"RESULT=(A+!B)", "Program error 6", -1},
        {"RESULT=(A B)", "Unexpected token \"Variable\"", -1},
        {"RESULT=f()", "Unexpected token \"Close bracket\"", -1},
        {"RESULT=(A))", "Unexpected token \"Close bracket\"", -1},
        {"RESULT=(1,2)", "There is not closing bracket in the expression", -1},
        {"RESULT=(A+", "Unexpected end of expression", -1},
        {"RESULT=(A \"abc", "There is not closing apostrophe in the string", 10},
        {"RESULT=(\"abc", "Unexpected token \"Error\"", -1},
        {"RESULT=(A 1.2.3)", "Syntax error in the number", -1},
        {"RESULT=(1.2.3)", "Unexpected token \"Error\"", -1},
        {"RESULT=(A\t+1)", "Syntax error: invalid character '\t'", 9},
        {"RESULT=(\tA)", "Unexpected token \"Error\"", 8},
        {";", "Unexpected token \"Semicolon\"", -1},
        {"RESULT=(A);;", "Unexpected token \"Semicolon\"", -1},
        {"RESULT=(A+)", "Unexpected token \"Close bracket\"", 11},
        {"RESULT=(2**31)", "Too large numbers for \"POWER\" operation", -1},
        {"RESULT=(5 & \"abc\")", "Invalid data type for Boolean operation", -1},
        {"RESULT=(NOPE+1)", "Undefined variable NOPE", -1},
        {"RESULT=(N+1)", "Undefined value of a variable N", -1},
        {"1=A", "Syntax error: Nothing can be assigned to literal", -1},
        {"RESULT=nofunc(1)", "Undefined built-in function nofunc", -1},
        {"RESULT=exist(1, 2)", "Undefined built-in function exist", -1},
        {"RESULT=tern(1, 2)", "Invalid number of parameters in the function \"tern\" call", -1},
        {"RESULT=tern(1, 2, 3, 4)", "Invalid number of parameters in the function \"tern\" call", -1},
        {"RESULT=max(I, 1.5)", "Not compatible data types", -1},
        {"RESULT=ERR(1)", "Invalid number of parameters in the function \"ERR\"", -1},
        {"RESULT=concat(1", "Unexpected token \"End\"", -1},
        {"RESULT=(A \xc3\xa9)", "Syntax error: invalid character '\xc3'", 10},
    };
    for (const auto &c : cases) {
        Descr d({{"A", KDT_LONG_TYPE, 4, "3"},
                 {"B", KDT_LONG_TYPE, 4, "1"},
                 {"C", KDT_LONG_TYPE, 4, "2"},
                 {"N", KDT_LONG_TYPE, 4, nullptr},
                 {"I", KDT_DB_ID_TYPE, 2, "1"},
                 kResultDouble});
        EXPECT_EQ(3, CALC_Compute(c.text, d.d)) << c.text;
        short position = 0;
        EXPECT_EQ(c.error, error_text(&position)) << c.text;
        if (c.position >= 0) {
            EXPECT_EQ(c.position, position) << c.text;
        }
    }
    reported_codes();
}

TEST(Calc, StaysInsideItsSlots)
{
    Descr d({{"A", KDT_LONG_TYPE, 4, "3"}, kResultDouble});
    auto nested = [](int depth) { return std::string(depth, '(') + "A" + std::string(depth, ')'); };
    EXPECT_EQ(1, CALC_Compute(nested(254).c_str(), d.d)) << error_text();
    EXPECT_EQ(3, CALC_Compute(nested(255).c_str(), d.d));
    EXPECT_EQ("Stack overflow", error_text());
    EXPECT_EQ(1, CALC_Compute(("RESULT=" + nested(253)).c_str(), d.d)) << error_text();
    EXPECT_EQ(3, CALC_Compute(("RESULT=" + nested(254)).c_str(), d.d));
    EXPECT_EQ("Stack overflow", error_text());

    std::string sum = "RESULT=(1";
    for (int i = 0; i < 300; ++i)
        sum += "+1";
    EXPECT_EQ(1, CALC_Compute((sum + ")").c_str(), d.d)) << error_text();
    EXPECT_EQ(301, d.number("RESULT"));
    std::string args = "RESULT=max(1";
    for (int i = 0; i < 300; ++i)
        args += ",1";
    EXPECT_EQ(3, CALC_Compute((args + ")").c_str(), d.d));
    EXPECT_EQ("Stack overflow", error_text());
}

struct Element {
    std::string name;
    short type;
    short length;
    bool operator==(const Element &o) const { return name == o.name && type == o.type && length == o.length; }
};

std::vector<Element> elements(const MDscEl *d)
{
    std::vector<Element> out;
    for (short i = 0; d && d[i].name; ++i)
        out.push_back({d[i].name, d[i].type, d[i].length});
    return out;
}

TEST(Calc, PreparingPassListsNamesWithInferredTypes)
{
    const struct {
        const char *text;
        std::vector<Element> variables;
        std::vector<Element> work;
    } cases[] = {
        {"RESULT=(A+B)", {{"B", KDT_DOUBLE_TYPE, 8}, {"A", KDT_DOUBLE_TYPE, 8}}, {{"RESULT", KDT_DOUBLE_TYPE, 8}}},
        {"RESULT=(B=A+1)", {{"A", KDT_LONG_TYPE, 4}}, {{"B", KDT_LONG_TYPE, 4}, {"RESULT", KDT_LONG_TYPE, 4}}},
        {"RESULT=(A==1)", {{"A", KDT_LONG_TYPE, 4}}, {{"RESULT", KDT_SHORT_TYPE, 2}}},
        {"RESULT=(concat(A,B))",
         {{"A", KDT_DOUBLE_TYPE, 8}, {"B", KDT_DOUBLE_TYPE, 8}},
         {{"RESULT", KDT_STR_TYPE, 11}}},
        {"RESULT=(\"abc\")", {}, {{"RESULT", KDT_STR_TYPE, 3}}},
        {"RESULT=(A&1)", {{"A", KDT_LONG_TYPE, 4}}, {{"RESULT", KDT_LONG_TYPE, 4}}},
        {"X=1;RESULT=(X*2.5)", {}, {{"X", KDT_LONG_TYPE, 4}, {"RESULT", KDT_DOUBLE_TYPE, 8}}},
    };
    for (const auto &c : cases) {
        MDscEl *variables = nullptr, *work = nullptr;
        ASSERT_EQ(1, CALC_CreateMDsc(c.text, &variables, &work)) << c.text << ": " << error_text();
        EXPECT_EQ(c.variables, elements(variables)) << c.text;
        EXPECT_EQ(c.work, elements(work)) << c.text;
        for (const MDscEl *d : {variables, work})
            for (short i = 0; d && d[i].name; ++i)
                EXPECT_EQ(nullptr, d[i].value) << c.text;
        // The preparing pass calls no built-in, and a second call releases what it gets.
        ASSERT_EQ(1, CALC_CreateMDsc(c.text, &variables, &work));
        MDscFree(variables, 1);
        MDscFree(work, 1);
    }
    MDscEl *variables = nullptr, *work = nullptr;
    EXPECT_EQ(3, CALC_CreateMDsc("RESULT=(A+", &variables, &work));
    EXPECT_EQ(nullptr, variables);
    EXPECT_EQ(nullptr, work);
}

TEST(Calc, TruthAndIntegralTests)
{
    const int16_t empty_short = KDT_EMPTY_SHORT, zero = 0, five = 5;
    EXPECT_EQ(1, CALC_ToBoolean("true", KDT_STR_TYPE));
    EXPECT_EQ(0, CALC_ToBoolean("False", KDT_STR_TYPE));
    EXPECT_EQ(1, CALC_ToBoolean("abc", KDT_STR_TYPE));
    EXPECT_EQ(0, CALC_ToBoolean("0", KDT_STR_TYPE));
    EXPECT_EQ(0, CALC_ToBoolean(&empty_short, KDT_SHORT_TYPE));
    EXPECT_EQ(0, CALC_ToBoolean(&zero, KDT_SHORT_TYPE));
    EXPECT_EQ(1, CALC_ToBoolean(&five, KDT_SHORT_TYPE));
    EXPECT_EQ(1, CALC_IsInteger(&five, KDT_SHORT_TYPE));
    EXPECT_EQ(1, CALC_IsInteger(" 12", KDT_STR_TYPE));
    EXPECT_EQ(0, CALC_IsInteger("1.5", KDT_STR_TYPE));
    EXPECT_EQ(0, CALC_IsInteger("99999999999", KDT_STR_TYPE));
    const double d = 2;
    EXPECT_EQ(0, CALC_IsInteger(&d, KDT_DOUBLE_TYPE));
}

} // namespace

namespace {

struct CountCall {
    std::string table;
    std::vector<std::string> columns, values;
};
CountCall g_count_call;

[[nodiscard]] Rc fake_count(const char *table, const char *const *columns, const char *const *values, int n,
                            int *result)
{
    g_count_call = {table, {}, {}};
    for (int k = 0; k < n; ++k) {
        g_count_call.columns.push_back(columns[k]);
        g_count_call.values.push_back(values[k]);
    }
    *result = 42;
    return RC_OK;
}

TEST(CalcCount, PassesIdentifiersAndBindsValues)
{
    Descr d({{"ITEM.ITEM_KEY", KDT_STR_TYPE, 20, "A'1; DROP TABLE X"},
             {"ITEM.REV", KDT_STR_TYPE, 4, "B"},
             {"ITEM.CLASS:FIELD", KDT_STR_TYPE, 4, "C"},
             {"ITEM.QTY", KDT_LONG_TYPE, 4, "1"},
             {"PLAIN", KDT_STR_TYPE, 4, "D"},
             kResultDouble});
    reported_codes();
    EXPECT_EQ(3, CALC_Compute("RESULT=COUNT(ITEM.ITEM_KEY)", d.d));
    EXPECT_EQ(std::vector<std::string>{"S-0017-COMM-NO_DATABASE"}, reported_codes());

    from_db_calc_count = fake_count;
    ASSERT_EQ(1, CALC_Compute("RESULT=COUNT(ITEM.ITEM_KEY, ITEM.REV)", d.d)) << error_text();
    EXPECT_EQ(42, d.number("RESULT"));
    EXPECT_EQ("ITEM", g_count_call.table);
    EXPECT_EQ((std::vector<std::string>{"ITEM_KEY", "REV"}), g_count_call.columns);
    EXPECT_EQ((std::vector<std::string>{"A'1; DROP TABLE X", "B"}), g_count_call.values);

    for (const char *bad : {"RESULT=COUNT(ITEM.CLASS:FIELD)", "RESULT=COUNT(PLAIN)", "RESULT=COUNT(ITEM.QTY)",
                            "RESULT=COUNT(\"ITEM.REV\")"}) {
        EXPECT_EQ(3, CALC_Compute(bad, d.d)) << bad;
        EXPECT_EQ("Invalid parameter in the function \"Count\"", error_text()) << bad;
    }
    EXPECT_EQ(3, CALC_Compute("RESULT=COUNT()", d.d));
    from_db_calc_count = nullptr;

    // The preparing pass runs no built-in.
    MDscEl *variables = nullptr, *work = nullptr;
    EXPECT_EQ(1, CALC_CreateMDsc("RESULT=COUNT(ITEM.REV)", &variables, &work));
    MDscFree(variables, 1);
    MDscFree(work, 1);
    EXPECT_TRUE(reported_codes().empty());
}

} // namespace

#include "core/array.h"
#include "core/entity.h"
#include "core/set.h"

namespace {

// An Array named name with rows of name.X (Long) and name.Y (String), the
// fields carrying the alias as the expression's variables do.
Array *make_array(const char *name, const std::vector<std::pair<const char *, const char *>> &rows)
{
    const std::string x = std::string(name) + ".X", y = std::string(name) + ".Y";
    Array *a = nullptr;
    EXPECT_EQ(RC_OK,
              ArrayCreateAdv(&a, make({{x.c_str(), KDT_LONG_TYPE, 4, nullptr}, {y.c_str(), KDT_STR_TYPE, 10, nullptr}}),
                             1, 1, nullptr, 0, 0));
    ObjSetName(a, name);
    for (const auto &r : rows) {
        Descr row({{x.c_str(), KDT_LONG_TYPE, 4, r.first}, {y.c_str(), KDT_STR_TYPE, 10, r.second}});
        EXPECT_EQ(RC_OK, ArrayAddRow(a, row.d, 1));
    }
    return a;
}

class CalcSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set *set = SetCreate("CALC");
        (void)SetAddEl(set, make_array("A", {{"1", "one"}, {"2", "two"}, {"3", "three"}}), 1);
        (void)SetAddEl(set, make_array("B", {{"3", "drei"}, {"4", "vier"}}), 1);
        (void)SetAddEl(set, make_array("E", {}), 1);
        MDscEl *aliases = make({{"I", KDT_STR_TYPE, 20, "ITEM_TABLE"}});
        (void)SetAddEl(set, EntityCreate("ALIAS", &aliases, 1), 1);
        ASSERT_EQ(RC_OK, CALC_SetArr(set));
        SetFree(set, 1);
    }
    void TearDown() override { CALC_FreeSet(); }
};

TEST_F(CalcSet, ExistAllAndCheckEmptyVisitTheArrays)
{
    const struct {
        const char *expression;
        double expected;
    } cases[] = {
        {"EXIST(A.X, 2)", 1},
        {"EXIST(A.X, 5)", 0},
        {"EXIST(A.X, 2, A.Y, \"two\")", 1},
        {"EXIST(A.X, 2, A.Y, \"one\")", 0},
        {"EXIST(A.X, B.X)", 1},
        {"EXIST(A.X, B.X, A.Y, \"two\")", 0},
        {"ALL(A.X, \">\", 0)", 1},
        {"ALL(A.X, \"<\", 3)", 0},
        {"ALL(A.X, \"<=\", 3, A.Y, \"!=\", \"four\")", 1},
        {"ALL(E.X, \"=\", 99)", 1},
        {"ALL(A.X, \"<=\", B.X)", 1},
        {"ALL(A.X, \"<\", B.X)", 0},
        {"ALL(A.X, \"?\", 0)", 1},
        {"CheckEmpty(A.X)", 1},
        {"CheckEmpty(E.X)", 0},
    };
    for (const auto &c : cases) {
        Descr d({{"A.X", KDT_LONG_TYPE, 4, nullptr},
                 {"A.Y", KDT_STR_TYPE, 10, nullptr},
                 {"B.X", KDT_LONG_TYPE, 4, nullptr},
                 {"E.X", KDT_LONG_TYPE, 4, nullptr},
                 kResultDouble});
        const std::string text = std::string("RESULT=") + c.expression;
        ASSERT_EQ(1, CALC_Compute(text.c_str(), d.d)) << c.expression << ": " << error_text();
        EXPECT_DOUBLE_EQ(c.expected, d.number("RESULT")) << c.expression;
    }
    Descr d({{"A.X", KDT_LONG_TYPE, 4, nullptr}, {"Q.X", KDT_LONG_TYPE, 4, nullptr}, kResultDouble});
    // The last row visited stays in the descriptor.
    ASSERT_EQ(1, CALC_Compute("RESULT=EXIST(A.X, 9)", d.d));
    EXPECT_EQ(3, d.number("A.X"));
    EXPECT_EQ(3, CALC_Compute("RESULT=EXIST(A.X)", d.d));
    EXPECT_EQ("Invalid number of parameters in the function \"Exist\"", error_text());
    EXPECT_EQ(3, CALC_Compute("RESULT=ALL(A.X, 1)", d.d));
    EXPECT_EQ("Invalid number of parameters in the function \"All\"", error_text());
    EXPECT_EQ(3, CALC_Compute("RESULT=EXIST(Q.X, 1)", d.d));
    EXPECT_EQ("There is no array Q", error_text());
}

TEST_F(CalcSet, CountTakesTheTableFromTheAliasEntity)
{
    Descr d({{"I.ITEM_KEY", KDT_STR_TYPE, 20, "K1"}, kResultDouble});
    from_db_calc_count = fake_count;
    ASSERT_EQ(1, CALC_Compute("RESULT=COUNT(I.ITEM_KEY)", d.d)) << error_text();
    EXPECT_EQ("ITEM_TABLE", g_count_call.table);
    EXPECT_EQ(std::vector<std::string>{"ITEM_KEY"}, g_count_call.columns);
    from_db_calc_count = nullptr;
}

} // namespace
