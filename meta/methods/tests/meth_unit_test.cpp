// meth_unit_test.cpp - option texts and command-line filling.
#include "core/result.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

#include <gtest/gtest.h>

namespace {

TEST(MethOptions, ParsesFieldsQuotesAndParentheses)
{
    // Parentheses directly after the name delimit the value and are dropped, but after "=" they
    // belong to it. Names match by case, a doubled quote stands for one, and the first of two
    // equal names wins.
    const struct {
        const char *text;
        const char *name;
        Rc rc;
        const char *value;
    } cases[] = {
        {"FRAME=F1, MODE = 2", "MODE", RC_OK, "2"},
        {"FRAME=F1, MODE = 2", "mode", RC_NOT_FOUND, ""},
        {"COND(A=B)", "COND", RC_OK, "A=B"},
        {"COND=(A=B)", "COND", RC_OK, "(A=B)"},
        {"COND(A,B)", "COND", RC_FAILED, ""},
        {"TITLE='Parts, rev ''A'''", "TITLE", RC_OK, "Parts, rev 'A'"},
        {"NOMODAL", "NOMODAL", RC_OK, ""},
        {"X=1,X=2", "X", RC_OK, "1"},
        {"   ", "X", RC_NOT_FOUND, ""},
        {"A='open", "A", RC_FAILED, ""},
    };
    for (const auto &c : cases) {
        MethCtx ctx{};
        ctx.options = c.text;
        std::string value;
        EXPECT_EQ(c.rc, METH_GetOption(&ctx, c.name, value)) << c.text;
        // On failure only the result code is fixed; the value column of those cases isn't
        // compared.
        if (c.rc == RC_OK) {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
}

TEST(MethSubst, CommandLineValuesStayOneArgument)
{
    MethCtx ctx{};
    // The comma ends FILE's value, but the blanks and the semicolon are part of it and must not
    // split the argument.
    ctx.options = "FILE=a b; rm -rf x,MODE=2";
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "VIEW");
    std::vector<std::string> args;
    ASSERT_EQ(RC_OK, meth_substitute_command(&ctx, "viewer --file=&OPT.FILE \\&METHOD &METHOD", args));
    ASSERT_EQ(4u, args.size());
    EXPECT_EQ("viewer", args[0]);
    EXPECT_EQ("--file=a b; rm -rf x", args[1]);
    // In a command line the backslash before the escaped name is kept; meth_substitute drops it,
    // as the "a\\&OPT.MODE" case below shows.
    EXPECT_EQ("\\&METHOD", args[2]);
    EXPECT_EQ("VIEW", args[3]);
}

TEST(MethSubst, SecretsNeverReachACommandLine)
{
    MethCtx ctx{};
    std::vector<std::string> args;
    // The brackets would make the parameter optional, yet the whole command is refused and not
    // even "tool" reaches args.
    EXPECT_EQ(RC_NOT_FOUND, meth_substitute_command(&ctx, "tool [&PSWD]", args));
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(RC_NOT_FOUND, meth_substitute_command(&ctx, "tool [&CNCT]", args));
}

TEST(MethSubst, OptionalParameterEndsWithoutText)
{
    MethCtx ctx{};
    ctx.options = "MODE=2";
    std::string out;
    EXPECT_EQ(RC_OK, meth_substitute(&ctx, nullptr, "m=&OPT.MODE", out));
    EXPECT_EQ("m=2", out);
    // A missing option inside brackets ends the substitution with RC_NOT_FOUND; what out then
    // holds isn't asserted.
    EXPECT_EQ(RC_NOT_FOUND, meth_substitute(&ctx, nullptr, "x[&OPT.NOPE]", out));
}

TEST(MethSubst, TrailingPointOrColonStaysText)
{
    MethCtx ctx{};
    ctx.options = "MODE=2";
    // A point or colon with no further qualifier after it is copied as text, and a closing
    // parenthesis ends the option name.
    const struct {
        const char *text;
        const char *out;
    } cases[] = {
        {"m=&OPT.MODE.", "m=2."},
        {"m=&OPT.MODE:.", "m=2:."},
        {"(&OPT.MODE)&OPT.MODE", "(2)2"},
        {"a\\&OPT.MODE", "a&OPT.MODE"},
    };
    for (const auto &c : cases) {
        std::string out;
        EXPECT_EQ(RC_OK, meth_substitute(&ctx, nullptr, c.text, out)) << c.text;
        EXPECT_EQ(c.out, out) << c.text;
    }
}

} // namespace
