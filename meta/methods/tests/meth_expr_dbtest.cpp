// meth_expr_dbtest.cpp - conditions and expressions over references of a
// method context: truth of condition texts, named conditions, and the
// prepared form that is parsed once and refreshed per object.
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "meta/catalogue/tests/meta_db.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_expr.h"
#include "meta/methods/tests/meth_tables.h"

#include <cstdlib>
#include <string>

namespace {

// Runs condition and expression texts against method contexts whose options, such as "A=4", supply
// the values behind references like OPT.A. The fixture stores two named conditions for the tests
// that look them up by name. Unprepared texts are computed in one call, while the prepared form is
// built once, refreshed for each further context and then calculated. Messages are drained with
// codes(), so each check sees just those raised since the previous drain.
class MethExpr : public metatest::MetaDb {
protected:
    void SetUp() override
    {
        metatest::MetaDb::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this one has to stop
        // by itself.
        if (HasFatalFailure())
            return;
        // BIG_A is stored with runs of blanks so that ReadDbSqueezesNameAndText has something to
        // squeeze.
        const char *const rows[] = {
            "INSERT INTO ZZ_CONDITIONS VALUES ('BIG_A', 'OPT.A  >   10')",
            "INSERT INTO ZZ_CONDITIONS VALUES ('BLANK', ' ')",
        };
        ASSERT_NO_FATAL_FAILURE(methtest::create_tables_with_rows({"ZZ_CONDITIONS"}, rows));
        ASSERT_EQ(RC_OK, trans_commit());
        CNDT_FreeAll();
        codes();
    }
    void TearDown() override
    {
        CNDT_FreeAll();
        metatest::MetaDb::TearDown();
    }
    // The context keeps the options pointer without copying the text, so the text must outlive the
    // context.
    static MethCtx context(const char *options)
    {
        MethCtx ctx{};
        ctx.options = options;
        return ctx;
    }
    // Gives -1 when the element is missing or has no value, a number that no test here expects as
    // a result. The position found by name selects the type and length for the conversion to
    // double.
    static double number(const MDscEl *d, const char *name)
    {
        short at = -1;
        const void *value = MDscFindValue(d, name, &at);
        double out = -1;
        short status = 0;
        if (value && at >= 0)
            (void)FBAS_Conv_Value(value, d[at].type, d[at].length, 0, &out, KDT_DOUBLE_TYPE, 8, &status);
        return out;
    }
};

// Owns the three outputs of a prepare call and frees them even when an assertion leaves the test
// early. Members that were never filled stay null. Do not copy it, since two owners would free the
// same blocks.
struct Prepared {
    MDscEl *result = nullptr, *variables = nullptr;
    char *text = nullptr;
    ~Prepared()
    {
        MDscFree(result, 1);
        MDscFree(variables, 1);
        std::free(text);
    }
};

// Any non-zero result counts as true except -32767, which stands for an empty value and gives
// false. Unresolved names return RC_NOT_FOUND without a message, while a syntax error is reported.
TEST_F(MethExpr, ConditionTruthFollowsTheShortValueOfResult)
{
    const struct {
        const char *condition;
        Rc rc;
        short truth;
        const char *code;
    } cases[] = {
        {"   ", RC_OK, 1, nullptr}, // blank: true, nothing computed
        {"2 > 1", RC_OK, 1, nullptr},
        {"1 == 2", RC_OK, 0, nullptr},
        {"0", RC_OK, 0, nullptr},
        {"7", RC_OK, 1, nullptr},
        {"-32767", RC_OK, 0, nullptr},               // the empty Short
        {"OPT.A + 1", RC_OK, 1, nullptr},            // a reference of the context
        {"OPT.NONE == 1", RC_NOT_FOUND, 0, nullptr}, // an option that is not there
        {"NO_PARAM == 1", RC_NOT_FOUND, 0, nullptr}, // a glossary parameter nobody defines
        {"1 +", RC_FAILED, 0, "E-0228-COMM-ERR_IN_EXPRESSION"},
    };
    for (const auto &c : cases) {
        MethCtx ctx = context("A=4");
        // 9 is neither truth value, so the 0 expected from the failing cases shows that truth is
        // written on failure too.
        short truth = 9;
        EXPECT_EQ(c.rc, ECOM_Condition(&ctx, c.condition, &truth)) << c.condition;
        EXPECT_EQ(c.truth, truth) << c.condition;
        const std::vector<std::string> got = codes();
        if (c.code)
            EXPECT_EQ(std::vector<std::string>{c.code}, got) << c.condition;
        else
            EXPECT_TRUE(got.empty()) << c.condition << ": " << testing::PrintToString(got);
    }
}

TEST_F(MethExpr, ExpressionIsComputedOverResolvedReferences)
{
    MethCtx ctx = context("A=3,B=4");
    MDscEl *result = nullptr;
    ASSERT_EQ(RC_OK, ECOM_Expression(&ctx, "OPT.A * 2 + OPT.B", &result));
    // 3 * 2 + 4 gives 10.
    EXPECT_EQ(10, number(result, "RESULT"));
    MDscFree(result, 1);
    EXPECT_EQ(RC_FAILED, ECOM_Expression(&ctx, "OPT.A * * 2", &result));
    // A failed computation must leave null in the output, so the caller has nothing to free.
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(std::vector<std::string>{"E-0228-COMM-ERR_IN_EXPRESSION"}, codes());
}

TEST_F(MethExpr, PreparedExpressionIsRefreshedPerContext)
{
    MethCtx first = context("A=3,B=4");
    Prepared p;
    ASSERT_EQ(RC_OK, ECOM_PrepareExpession(&first, "OPT.A * 2 + OPT.B", &p.result, &p.variables, &p.text));
    // The prepared text is an assignment to RESULT, which is why calculating it needs no separate
    // target name.
    EXPECT_STREQ("RESULT=(OPT.A * 2 + OPT.B)", p.text);
    // The three variables are RESULT, which comes first, and the two references OPT.A and OPT.B.
    ASSERT_EQ(3, MDscCount(p.variables));
    EXPECT_STREQ("RESULT", p.variables[0].name);
    ASSERT_EQ(1, MDscCount(p.result));
    ASSERT_EQ(RC_OK, ECOM_CalcPreparedExpression(p.text, p.result, p.variables));
    EXPECT_EQ(10, number(p.result, "RESULT"));

    MethCtx second = context("A=5,B=1");
    // No expression text is passed here: the names already listed in variables are resolved again
    // from the second context. The unchanged text then gives 5 * 2 + 1 = 11.
    ASSERT_EQ(RC_OK, ECOM_RePrepareExpression(&second, p.result, p.variables));
    ASSERT_EQ(RC_OK, ECOM_CalcPreparedExpression(p.text, p.result, p.variables));
    EXPECT_EQ(11, number(p.result, "RESULT"));

    // B is absent from these options, so the refresh returns RC_NOT_FOUND and reports nothing.
    MethCtx missing = context("A=5");
    EXPECT_EQ(RC_NOT_FOUND, ECOM_RePrepareExpression(&missing, p.result, p.variables));
    EXPECT_TRUE(codes().empty());
}

TEST_F(MethExpr, NamedConditionPreparesOnceAndTestsManyObjects)
{
    MethCtx ctx = context("A=1");
    Prepared p;
    ASSERT_EQ(RC_OK, CNDT_PrepareCondition(&ctx, "BIG_A", &p.result, &p.variables, &p.text, 2));
    // The value 10 tests the limit, as the condition asks for more than 10. The true case after it
    // shows that the false outcome does not carry over to the next object.
    for (const auto &[options, truth] : {std::pair{"A=11", 1}, std::pair{"A=10", 0}, std::pair{"A=99", 1}}) {
        MethCtx row = context(options);
        short holds = 9;
        ASSERT_EQ(RC_OK, CNDT_RePrepareCondition(&row, p.result, p.variables)) << options;
        ASSERT_EQ(RC_OK, CNDT_CalcPreparedCondition(p.text, p.result, p.variables, &holds)) << options;
        EXPECT_EQ(truth, holds) << options;
    }
    // A blank condition prepares to no text and holds; an unknown one is 5.
    Prepared blank;
    ASSERT_EQ(RC_OK, CNDT_PrepareCondition(&ctx, "BLANK", &blank.result, &blank.variables, &blank.text, 2));
    EXPECT_EQ(nullptr, blank.text);
    short holds = 0;
    // The null text is passed on as it is, and the calculation treats it as a condition that
    // holds.
    EXPECT_EQ(RC_OK, CNDT_CalcPreparedCondition(blank.text, blank.result, blank.variables, &holds));
    EXPECT_EQ(1, holds);
    Prepared unknown;
    EXPECT_EQ(RC_NOT_FOUND, CNDT_PrepareCondition(&ctx, "NO_SUCH", &unknown.result, &unknown.variables, &unknown.text, 2));
    holds = 7;
    EXPECT_EQ(RC_NOT_FOUND, CNDT_Compute(&ctx, "NO_SUCH", &holds, 2));
    // For an unknown name CNDT_Compute leaves the flag as it was, unlike ECOM_Condition, which
    // writes 0 when a reference is not found. Callers must therefore check the result code before
    // they read the flag.
    EXPECT_EQ(7, holds);
    EXPECT_TRUE(codes().empty());
}

TEST_F(MethExpr, ReadDbSqueezesNameAndText)
{
    CondEntry entry{};
    // The entry is both key and output: the leading blank must be removed from the name before the
    // row can match, and the squeezed name is written back.
    std::snprintf(entry.COND_NAME, sizeof entry.COND_NAME, " BIG_A");
    ASSERT_EQ(RC_OK, CNDT_ReadDB(&entry, 2));
    EXPECT_STREQ("BIG_A", entry.COND_NAME);
    EXPECT_STREQ("OPT.A > 10", entry.CONDITION);
    CondEntry none{};
    std::snprintf(none.COND_NAME, sizeof none.COND_NAME, "NO_SUCH");
    EXPECT_EQ(RC_NOT_FOUND, CNDT_ReadDB(&none, 2));
}

} // namespace
