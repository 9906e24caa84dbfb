// fsql_text_test.cpp - LIKE translation, optional sections, statement normalisation.
#include "db/fsql_text.h"
#include "core/result.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Checks helpers that work on plain strings: wildcard translation for LIKE, optional bracketed
// sections, marker listing, statement normalisation and identifier rules. The section cases share
// one predicate that says which markers have a value, and a failing case prints its input.
TEST(WildCard, TranslatesWildcardsAndEscapes)
{
    struct Case {
        const char *in;
        const char *like;
        short flag;
    };
    // In "a_?" the literal underscore gets the escape sign and ? becomes the bare underscore,
    // giving "a/__". "50%" has no wildcard, so its percent stays unescaped and the flag is 0.
    const Case cases[] = {
        {"AB*", "AB%", 1},    {"a_?", "a/__", 1},  {"\\*x", "*x", 0}, {"50%", "50%", 0},
        {"a/b*", "a//b%", 1}, {"\\\\*", "\\%", 1}, {"\"\"", " ", 0},  {"", "", 0},
    };
    for (const Case &c : cases) {
        std::string text = c.in;
        char *like = nullptr;
        // Starting at -1 exposes a call that leaves the flag unset.
        short flag = -1;
        ASSERT_EQ(FSQL_WildCard(text.data(), &like, &flag), RC_OK) << c.in;
        EXPECT_STREQ(like, c.like) << c.in;
        EXPECT_EQ(flag, c.flag) << c.in;
        std::free(like);
    }
    EXPECT_STREQ(FSQL_GetLikeEscape(2), " escape '/'");
    EXPECT_STREQ(FSQL_GetLikeEscape(1), "");
}

TEST(Sections, KeepOnlySectionsWithValuesAndEachOnce)
{
    // markers 1 and 3 have values, 2 has none
    const std::set<long> valued{1, 3};
    // A named marker never counts as valued here, yet &Name outside a section stays in the text,
    // since the predicate decides sections only.
    auto has = [&](const fsql::Marker &m) { return m.numbered && valued.count(m.number) > 0; };
    struct Case {
        const char *in;
        const char *out;
    };
    // Nested sections are judged separately: in "[A=&1[ B=&2]]" the inner one goes because 2 has
    // no value, the outer one stays because of 1. A section without markers is dropped.
    const Case cases[] = {
        {"A=&1[ AND B=&2]", "A=&1"},
        {"A=&1[ AND C=&3]", "A=&1 AND C=&3"},
        {"A=&1[ AND A2=&1]", "A=&1 AND A2=&1"}, // once, not twice
        {"[X=&2 AND ]Y=&1", "Y=&1"},
        {"[lit]", ""},
        {"[A=&1[ B=&2]]", "A=&1"},
        {"a \\[&1\\] b", "a [&1] b"},
        {"x & y && z &Name", "x & y && z &Name"},
    };
    for (const Case &c : cases) {
        std::string out;
        ASSERT_EQ(fsql::expand_sections(c.in, has, out), fsql::SectionResult::ok) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    std::string out;
    EXPECT_EQ(fsql::expand_sections("a]b", has, out), fsql::SectionResult::unbalanced_close);
    EXPECT_EQ(fsql::expand_sections("[a &1", has, out), fsql::SectionResult::unclosed_open);
}

TEST(Sections, ListsMarkersWithPlace)
{
    std::vector<fsql::Marker> m;
    // The ampersand before " 5" is followed by a blank, so it is no marker and three remain.
    ASSERT_EQ(fsql::list_markers("A=&1 [B=&Name C=&12] & 5", m), fsql::SectionResult::ok);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_TRUE(m[0].numbered && m[0].number == 1 && m[0].outside);
    EXPECT_TRUE(!m[1].numbered && m[1].name == "Name" && !m[1].outside);
    EXPECT_EQ(m[2].number, 12);
    // The brackets balance in number, but the close comes first, so order counts too.
    EXPECT_EQ(fsql::list_markers("]x[", m), fsql::SectionResult::unbalanced_close);
}

TEST(Normalise, FoldsKeywordsAndBlanksButKeepsLiterals)
{
    EXPECT_EQ(fsql::normalise_statement("  select a ,  b\n from t  "), "SELECT A, B FROM T");
    EXPECT_EQ(fsql::normalise_statement("SELECT A , B  FROM T"), fsql::normalise_statement("select a, b from t"));
    // Folding case inside quotes would make two statements with different results compare equal.
    EXPECT_NE(fsql::normalise_statement("SELECT * FROM T WHERE A='x'"),
              fsql::normalise_statement("SELECT * FROM T WHERE A='X'"));
    EXPECT_NE(fsql::normalise_statement("WHERE A='a  b'"), fsql::normalise_statement("WHERE A='a b'"));
    // The doubled quote does not end the literal, so the text after it keeps its lower case.
    EXPECT_EQ(fsql::normalise_statement("A='it''s x'"), "A='it''s x'");
}

TEST(Identifier, AcceptsOnlyPlainNames)
{
    EXPECT_TRUE(fsql::valid_identifier("ZZ_MAX_ID"));
    // 32 characters is the longest name accepted; 33 is refused below.
    EXPECT_TRUE(fsql::valid_identifier(std::string(32, 'A')));
    for (const char *bad : {"", "1A", "A B", "A;DROP", "A-B", "a'b"})
        EXPECT_FALSE(fsql::valid_identifier(bad)) << bad;
    EXPECT_FALSE(fsql::valid_identifier(std::string(33, 'A')));
}

} // namespace
