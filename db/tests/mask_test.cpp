// mask_test.cpp - the identifier mask language: checks, first keys and the
// odometer of next keys, driven as tables of cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "db/mask.h"

namespace {

class MaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
    }
    // The key after current, or the first message code when generation fails.
    std::string next(const char *pattern, const char *rule, const char *current, short key_len = 10,
                     const char *min = "", const char *max = "", const char *start = "", short major = 0)
    {
        char out[128] = {};
        Rc rc = gen_mask_inst(static_cast<short>(key_len + 1), pattern, rule, min, max, current, start, out, major);
        std::vector<std::string> codes = reported_codes();
        if (rc != RC_OK)
            return codes.empty() ? "rc" + std::to_string(rc_number(rc)) : codes.front();
        EXPECT_TRUE(codes.empty());
        return out;
    }
    std::string check(const char *pattern, const char *rule, const char *current = "", short key_len = 10,
                      const char *min = "", const char *max = "", const char *cls = "ITEM",
                      const char *key = "ITEM_KEY")
    {
        Rc rc = check_mask_len(key_len, cls, key, pattern, rule, min, max, current);
        std::vector<std::string> codes = reported_codes();
        if (rc == RC_OK)
            return codes.empty() ? "ok" : "ok+" + codes.front();
        return codes.empty() ? "rc" + std::to_string(rc_number(rc)) : codes.front();
    }
};

TEST_F(MaskTest, NextKeysRunLikeAnOdometer)
{
    struct Case {
        const char *pattern, *rule, *current;
        short len;
        const char *min, *max, *expected;
    };
    const Case cases[] = {
        {"A??", "0..9", "", 10, "", "", "A00"},
        {"A??", "0..9", "A09", 10, "", "", "A10"},
        {"A??", "0..9", "A99", 10, "", "", "E-9004-MASK-NO_MORE_MASK"},
        // a position whose maximum is 5 wraps after 5 and carries
        {"??", "0..9", "05", 10, "", " 5", "10"},
        {"??", "0..9", "03", 10, "", " 5", "04"},
        // a minimum is where a wrapped position restarts
        {"??", "0..9", "19", 10, " 3", "", "23"},
        // the star run grows the key
        {"A*", "0..9", "", 5, "", "", "A0"},
        {"A*", "0..9", "A9", 5, "", "", "A00"},
        {"A*", "0..9", "A99", 5, "", "", "A000"},
        {"A*", "0..9", "A9999", 5, "", "", "E-9004-MASK-NO_MORE_MASK"},
        {"*", "A..C", "C", 3, "", "", "AA"},
        // groups take their own alphabets
        {"[?]-[?]", "[AB][12]", "", 10, "", "", "A-1"},
        {"[?]-[?]", "[AB][12]", "A-2", 10, "", "", "B-1"},
        {"[?]-[?]", "[AB][12]", "B-2", 10, "", "", "E-9004-MASK-NO_MORE_MASK"},
        {"[??]", "[0..9]", "", 10, "", "", "00"},
        // escaped brackets are fixed characters
        {"/[?"
         "?/]",
         "0..9", "[19]", 10, "", "", "[20]"},
        // a key that does not fit the mask
        {"A??", "0..9", "B00", 10, "", "", "W-1002-MASK-ERRSYMKEY"},
        {"A??", "0..9", "A0", 10, "", "", "E-1015-MASK-KEYSHORT"},
        {"A??", "0..9", "A000", 10, "", "", "E-1013-MASK-KEYLONG"},
        {"A??", "0..9", "A0X", 10, "", "", "W-1002-MASK-ERRSYMKEY"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(next(c.pattern, c.rule, c.current, c.len, c.min, c.max), c.expected)
            << c.pattern << " " << c.rule << " after '" << c.current << "'";
}

TEST_F(MaskTest, StartKeyIsIssuedFirstAndPassedOverLater)
{
    EXPECT_EQ(next("A??", "0..9", "", 10, "", "", "A50"), "A50");
    EXPECT_EQ(next("A??", "0..9", "A50", 10, "", "", "A50"), "A00");
    EXPECT_EQ(next("A??", "0..9", "A49", 10, "", "", "A50"), "A51");
    EXPECT_EQ(next("A??", "0..9", "", 3, "", "", "A500"), "E-9006-MASK-FIRST_KEY_TO_LONG");
}

TEST_F(MaskTest, MajorGroupResetsTheGroupsAfterIt)
{
    EXPECT_EQ(get_major_group_number("A??"), 0);
    EXPECT_EQ(get_major_group_number("[??][??]"), 1);
    EXPECT_EQ(get_major_group_number("[?][?][?]"), 2);
    EXPECT_EQ(get_major_group_number("AB[??]"), 1);
    // the last group restarts while the major group counts on
    EXPECT_EQ(next("[?]-[?]", "[AB][12]", "A-2", 10, "", "", "", 1), "B-1");
    EXPECT_EQ(next("[?]-[?]", "[AB][12]", "A-1", 10, "", "", "", 1), "B-1");
    EXPECT_EQ(next("[?]-[?]", "[AB][12]", "A-1", 10, "", "", "", 0), "A-2");
}

TEST_F(MaskTest, NextCharWrapsAndRefusesStrangers)
{
    short carry = 0;
    EXPECT_EQ(next_char('3', ' ', ' ', "0123456789", &carry), '4');
    EXPECT_EQ(carry, 0);
    EXPECT_EQ(next_char('9', ' ', ' ', "0123456789", &carry), '0');
    EXPECT_EQ(carry, 1);
    EXPECT_EQ(next_char('5', '5', '2', "0123456789", &carry), '2');
    EXPECT_EQ(carry, 1);
    EXPECT_EQ(next_char('7', '5', ' ', "0123456789", &carry), '\0');
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"W-1002-MASK-ERRSYMKEY"});
}

TEST_F(MaskTest, ExpansionOfRulesAndPatterns)
{
    char out[MASK_FULL_ALP_LEN + 2];
    ASSERT_EQ(full_alp("0..3 A..C", out), RC_OK);
    EXPECT_STREQ(out, "0123ABC");
    ASSERT_EQ(full_alp("[0..2][x..z.]", out), RC_OK);
    EXPECT_STREQ(out, "[012][xyz]");
    ASSERT_EQ(full_alp("8..B", out), RC_OK); // non-alphanumerics in between are skipped
    EXPECT_STREQ(out, "89AB");
    char full[64];
    ASSERT_EQ(convert_to_fullmask(full, "A*", 6), RC_OK);
    EXPECT_STREQ(full, "A****");
    ASSERT_EQ(convert_to_fullmask(full, "[A*]", 4), RC_OK);
    EXPECT_STREQ(full, "[A**]");
    ASSERT_EQ(convert_to_fullmask(full, "A??", 11), RC_OK);
    EXPECT_STREQ(full, "A??");
    EXPECT_EQ(convert_to_fullmask(full, "A*?", 11), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-1006-MASK-STARATEND"});
}

TEST_F(MaskTest, CheckReportsTheFirstFault)
{
    struct Case {
        const char *pattern, *rule, *current;
        short len;
        const char *min, *max, *expected;
    };
    const Case cases[] = {
        {"A??", "0..9", "A12", 10, "", "", "ok"},
        {"A??", "   ", "", 10, "", "", "E-1009-MASK-RULEEMPTY"},
        {"A??", "0..9-", "", 10, "", "", "E-1001-MASK-ERRSYMRULE"},
        {"[?]", "[ABA]", "", 10, "", "", "E-1018-MASK-TWICEINRULE"},
        {"[?][?]", "[AB][AB]", "", 10, "", "", "ok"},
        {"A??", "9..0", "", 10, "", "", "E-1015-MASK-WRONGORDER"},
        {"  ", "0..9", "", 10, "", "", "E-1008-MASK-MASKEMPTY"},
        {"A???", "0..9", "", 3, "", "", "E-1007-MASK-MASKLONG"},
        {"A", "0..9", "", 0, "", "", "E-1007-MASK-MASKLONG"},
        {"A**", "0..9", "", 10, "", "", "E-1006-MASK-STARATEND"},
        {"A*B", "0..9", "", 10, "", "", "E-1006-MASK-STARATEND"},
        {"A??", "0..9", "", 10, " 5", " 3", "E-1005-MASK-MINMAX"},
        {"A*", "0..9", "", 4, " X", "", "E-1005-MASK-MINMAX"},
        {"[?]", "0..9", "", 10, "", "", "E-9008-MASK-GROUPS_NOT_MATCH"},
        {"[AB]", "[0..9]", "", 10, "", "", "E-9010-MASK-GROUP_HAS_NO_WILDCARD"},
        {"?[?]", "0..9[0..9]", "", 10, "", "", "E-9003-MASK-WILDCARD_NOT_IN_GROUP"},
        {"[?]?", "[0..9]", "", 10, "", "", "E-9003-MASK-WILDCARD_NOT_IN_GROUP"},
        {"[?", "[0..9]", "", 10, "", "", "E-9002-MASK-PARAGRAPH_NOT_CLOSED"},
        {"?]", "0..9", "", 10, "", "", "E-9009-MASK-UNOPEN_PARAGRAPH_CLOSE"},
        {"A/B?", "0..9", "", 10, "", "", "E-9001-MASK-BAD_CHAR_AFTER_SLASH"},
        {"ABC", "0..9", "", 10, "", "", "E-1008-MASK-MASKEMPTY"},
        {"A??", "0..9[A]", "", 10, "", "", "E-9008-MASK-GROUPS_NOT_MATCH"},
        {"[[?][?]]", "[[AB][12]]", "", 10, "", "", "ok"},
        {"[[[[[[[[[[?]]]]]]]]]]", "[[[[[[[[[[0]]]]]]]]]]", "", 20, "", "", "E-9007-MASK-TOO_MANY_GROUPS"},
        {"A??", "0..9", "B12", 10, "", "", "W-1002-MASK-ERRSYMKEY"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(check(c.pattern, c.rule, c.current, c.len, c.min, c.max), c.expected)
            << "'" << c.pattern << "' '" << c.rule << "'";
}

// The same texts meet again key after key: what an earlier call made of a
// mask never stands in for a check that differs in any input.
TEST_F(MaskTest, RepeatedMasksAreCheckedInFull)
{
    // expanded, not yet checked: the group structure is checked still, and again
    EXPECT_EQ(next("[?]", "0..9", ""), "0");
    EXPECT_EQ(check("[?]", "0..9"), "E-9008-MASK-GROUPS_NOT_MATCH");
    EXPECT_EQ(check("[?]", "0..9"), "E-9008-MASK-GROUPS_NOT_MATCH");
    // checked: another key length, limit or current key is checked anew
    EXPECT_EQ(check("A???", "0..9", "A123", 10), "ok");
    EXPECT_EQ(check("A???", "0..9", "", 3), "E-1007-MASK-MASKLONG");
    EXPECT_EQ(check("A???", "0..9", "", 10, " 5", " 3"), "E-1005-MASK-MINMAX");
    EXPECT_EQ(check("A???", "0..9", "B123", 10), "W-1002-MASK-ERRSYMKEY");
    EXPECT_EQ(check("A???", "0..9", "A123", 10), "ok");
    EXPECT_EQ(next("A???", "0..9", "A123"), "A124");
    // more masks than are kept, then the first again
    const char *const rules[] = {"01", "012", "0..3", "0..4", "0..5", "0..6", "0..7", "0..8", "0..9", "0..9A"};
    for (const char *rule : rules)
        EXPECT_EQ(next("??", rule, "11"), rules[0] == rule ? "E-9004-MASK-NO_MORE_MASK" : "12") << rule;
    EXPECT_EQ(next("??", "01", "01"), "10");
    EXPECT_EQ(next("??", "012", "02"), "10");
}

// The mask a check hands on gives the key the texts give and serves the next
// check of the same texts, and once its entry went to other masks the texts
// are read again.
TEST_F(MaskTest, CheckedMaskHandedOnGivesTheKeyOfItsTexts)
{
    const auto next_with = [](const MaskFound &found, const char *pattern, const char *rule, const char *current) {
        char out[128] = {};
        const Rc rc = gen_mask_inst(found, 11, pattern, rule, "", "", current, "", out, 0);
        return rc == RC_OK ? std::string(out) : "rc" + std::to_string(rc_number(rc));
    };
    MaskFound found;
    ASSERT_EQ(check_mask_len(10, "ITEM", "ITEM_KEY", "B??", "0..9", "", "", "B41", &found), RC_OK);
    EXPECT_NE(found.entry, nullptr);
    EXPECT_EQ(next_with(found, "B??", "0..9", "B41"), "B42");
    EXPECT_EQ(next_with(found, "B??", "0..9", "B41"), next("B??", "0..9", "B41"));
    // a check handed the handle still checks the current key
    MaskFound again;
    EXPECT_EQ(check_mask_len(found, 10, "ITEM", "ITEM_KEY", "B??", "0..9", "", "", "B42", &again), RC_OK);
    EXPECT_EQ(again.entry, found.entry);
    EXPECT_EQ(again.serial, found.serial);
    EXPECT_NE(check_mask_len(found, 10, "ITEM", "ITEM_KEY", "B??", "0..9", "", "", "C42", &again), RC_OK);
    EXPECT_EQ(again.entry, nullptr);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"W-1002-MASK-ERRSYMKEY"});
    // a key of another length is not the handle's mask: too short for it
    char out[128] = {};
    EXPECT_NE(gen_mask_inst(found, 3, "B??", "0..9", "", "", "B41", "", out, 0), RC_OK);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-1007-MASK-MASKLONG"});
    // the handle's entry given to other masks: the texts decide
    const char *const rules[] = {"0..2", "0..3", "0..4", "0..5", "0..6", "0..7", "0..8", "0..9A", "0..9AB"};
    for (const char *rule : rules)
        EXPECT_EQ(next("C?", rule, "C1"), "C2") << rule;
    EXPECT_EQ(next_with(found, "B??", "0..9", "B41"), "B42");
    EXPECT_EQ(next_with(found, "B??", "01", "B01"), "B10");
    EXPECT_EQ(check_mask_len(found, 10, "ITEM", "ITEM_KEY", "C??", "0..9", "", "", "C02", &again), RC_OK);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{});
    // a failed check hands on nothing
    EXPECT_NE(check_mask_len(10, "ITEM", "ITEM_KEY", "B??", "0..9", "", "", "C41", &found), RC_OK);
    EXPECT_EQ(found.entry, nullptr);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"W-1002-MASK-ERRSYMKEY"});
}

// Trailing blanks of a current or start key are no part of it: the next key
// and the refusals (whose lines name the key) are those of the key without them.
TEST_F(MaskTest, TrailingBlanksOfKeysAreNoPartOfThem)
{
    struct Case {
        const char *pattern, *current, *start, *expected;
        short len;
    };
    const Case cases[] = {
        {"A??", "A09   ", "", "A10", 10},
        {"A*", "A9 \t ", "", "A00", 5},
        {"A??", "A49  ", "A50   ", "A51", 10},
        {"A??", "A50 ", "A50", "A00", 10},
        {"A??", "   ", "A50  ", "A50", 10},
        {"A??", "A000  ", "", "E-1013-MASK-KEYLONG", 10},
        {"A??", "A0  ", "", "E-1015-MASK-KEYSHORT", 10},
        {"A??", "B00  ", "", "W-1002-MASK-ERRSYMKEY", 10},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(next(c.pattern, "0..9", c.current, c.len, "", "", c.start), c.expected) << "'" << c.current << "'";
        std::string trimmed = c.current;
        trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
        EXPECT_EQ(next(c.pattern, "0..9", trimmed.c_str(), c.len, "", "", c.start), c.expected) << trimmed;
    }
    // The refusal's lines name the key as it stands without its blanks.
    static std::string shown;
    shown.clear();
    auto *saved = display_error_int;
    display_error_int = [](const MessLine *lines, int count) -> Rc {
        for (int i = 0; i < count; ++i)
            shown += std::string(lines[i]) + "\n";
        return RC_OK;
    };
    for (const char *key : {"A000  ", "A0  ", "B01  "}) {
        char out[128] = {};
        EXPECT_NE(gen_mask_inst(11, "A??", "0..9", "", "", key, "", out, 0), RC_OK);
        EXPECT_NE(check_mask_len(10, "ITEM", "ITEM_KEY", "A??", "0..9", "", "", key), RC_OK);
    }
    mess_show_trans_messages();
    display_error_int = saved;
    const char *const expected[] = {
        "The key \"A000\" is longer than its mask.",
        "The key \"A000\" is longer than its mask.",
        "The key \"A0\" is shorter than its mask.",
        "The key \"A0\" is shorter than its mask.",
        "The character \"B\" of the key \"B01\" does not fit the mask.",
        "The character \"B\" of the key \"B01\" does not fit the mask.",
    };
    std::size_t at = 0;
    for (const char *line : expected) {
        at = shown.find(std::string("\n") + line + "\n", at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << shown;
        ++at;
    }
}

TEST_F(MaskTest, DatasetRevisionNeedsDigits)
{
    EXPECT_EQ(check("?", "A..Z", "", 2, "", "", "DATASET", "REVISION"), "E-9013-MASK-NOT_NUM");
    EXPECT_EQ(check("?", "0..9", "", 2, "", "", "DATASET", "REVISION"), "ok");
    EXPECT_EQ(check("?", "A..Z", "", 2, "", "", "DOCUMENT", "REVISION"), "ok");
}

} // namespace
