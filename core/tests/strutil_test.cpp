// strutil_test.cpp - text routines (upper case as the locale has it), SQL
// literals, temporary names.
#include "core/memwrap.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/tests/scratch.h"
#include "testsupport/api_numbers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reduces a comparison result to -1, 0 or 1, so the tables below depend on its sign and not on its
// size.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(StrUtil, TrimmingAndCleaning)
{
    char t[64];
    std::strcpy(t, "  ab c  ");
    // The result is the new length: eight characters less the two trailing blanks, with the
    // leading ones still counted.
    EXPECT_EQ(str_rtrim(t), 6);
    str_ltrim(t);
    EXPECT_STREQ(t, "ab c");
    std::strcpy(t, " a b ");
    EXPECT_EQ(str_remove_blanks(t), 2);
    EXPECT_STREQ(t, "ab");
    std::strcpy(t, "a\tb\nc");
    str_remove_ctrl(t);
    EXPECT_STREQ(t, "abc");

    std::strcpy(t, "");
    str_pad_blanks(400, t);
    EXPECT_STREQ(t, " ");
    std::strcpy(t, "ab");
    // A width of 400 does not pad "ab" at all, while the width 4 below fills it up to four
    // characters.
    str_pad_blanks(400, t);
    EXPECT_STREQ(t, "ab");
    str_pad_blanks(4, t);
    EXPECT_STREQ(t, "ab  ");
    // Trailing blanks of the source are dropped before it is aligned, so "ab  " in a width of 5
    // becomes three blanks and "ab".
    str_right_align("ab  ", 5, t);
    EXPECT_STREQ(t, "   ab");
}

// Only spaces are dropped: a tab, newline or NUL before them stays part of the text.
TEST(StrUtil, StringTrimDropsTrailingSpacesOnly)
{
    // The last case states its lengths, 4 and 3, because a NUL inside the literal would otherwise
    // end the string early.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"ab", "ab"},
        {" a b  ", " a b"},
        {"ab\t ", "ab\t"},
        {"ab\n", "ab\n"},
        {std::string("ab\0 ", 4), std::string("ab\0", 3)},
    };
    for (const auto &c : cases) {
        std::string s = c.in;
        str_rtrim(s);
        EXPECT_EQ(s, c.out);
        EXPECT_EQ(str_rtrimmed(c.in), c.out);
    }
    // The cast picks the form that takes a C string, where a null pointer counts as an empty text.
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(nullptr)), "");
    EXPECT_EQ(str_rtrimmed("x  "), "x");
}

TEST(StrUtil, ComparisonsIgnoreTrailingBlanksOrCase)
{
    // The three numbers are the expected signs of str_cmp_trimmed, str_icmp and str_icmp_trimmed.
    // For "B" and "a" the first is -1, as byte 0x42 comes before 0x61, but without regard to case
    // b follows a and the others are 1. "AB" against "AB  " is equal only where trailing blanks
    // are ignored.
    const struct {
        const char *a, *b;
        int trimmed, icase, icase_trimmed;
    } cases[] = {
        {"AB", "AB  ", 0, -1, 0}, {"AB", "ABC", -1, -1, -1}, {"abc", "ABC", 1, 0, 0},
        {"ab ", "AB", 1, 1, 0},   {"B", "a", -1, 1, 1},
        // The same bytes, and texts that share their first characters.
        {"PROJECT", "PROJECT", 0, 0, 0}, {"project", "project", 0, 0, 0}, {"  ", "  ", 0, 0, 0}, {"", "", 0, 0, 0},
        {"PROJECT", "PROJECTS", -1, -1, -1}, {"PROJECT ", "PROJECT", 0, 1, 0}, {"Project", "PROJECT", 1, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sign(str_cmp_trimmed(c.a, c.b)), c.trimmed) << c.a << "|" << c.b;
        EXPECT_EQ(sign(str_icmp(c.a, c.b)), c.icase) << c.a << "|" << c.b;
        EXPECT_EQ(sign(str_icmp_trimmed(c.a, c.b)), c.icase_trimmed) << c.a << "|" << c.b;
    }
    // Writable arrays, so that a change made to the texts during the comparison would show in the
    // two checks after it.
    char a[] = "xy  ";
    char b[] = "XY ";
    EXPECT_EQ(str_icmp_trimmed(a, b), 0);
    EXPECT_STREQ(a, "xy  "); // given back unchanged
    EXPECT_STREQ(b, "XY ");
    EXPECT_EQ(str_nicmp("abcX", "ABCy", 3), 0);
    // The result points into the searched text, so it shows that text's case and not the case of
    // the pattern.
    EXPECT_STREQ(str_istr("Hello World", "WORLD"), "World");
    EXPECT_EQ(str_istr("Hello", ""), nullptr);
}

TEST(StrUtil, SqlLiterals)
{
    char buf[64];
    // The return value is the length of the literal without its NUL: two enclosing quotes, six
    // characters and one doubled quote make 9. With the last argument 0 the inner quote stays
    // single, which gives 8.
    EXPECT_EQ(ap_value("O'Neil", buf, sizeof buf, 0, 1), 9);
    EXPECT_STREQ(buf, "'O''Neil'");
    EXPECT_EQ(ap_value("O'Neil", buf, sizeof buf, 0, 0), 8);
    EXPECT_STREQ(buf, "'O'Neil'");
    // The fourth argument changes the length of the text inside the quotes: 2 adds two blanks, and
    // -1 below drops the last character.
    EXPECT_EQ(ap_value("abc", buf, sizeof buf, 2, 1), 7);
    EXPECT_STREQ(buf, "'abc  '");
    EXPECT_EQ(ap_value("abc", buf, sizeof buf, -1, 1), 4);
    EXPECT_STREQ(buf, "'ab'");
    // The text is cut where the room ends; the literal stays closed.
    EXPECT_EQ(ap_value("abcdef", buf, 6, 0, 1), 5);
    EXPECT_STREQ(buf, "'abc'");

    char *lit = FBAS_select_prepare("");
    ASSERT_NE(lit, nullptr);
    EXPECT_STREQ(lit, "''");
    // The literal is allocated for the caller, who gives it back with PRL_Free.
    PRL_Free(lit);
    lit = FBAS_select_prepare("it's");
    EXPECT_STREQ(lit, "'it''s'");
    PRL_Free(lit);
    EXPECT_EQ(FBAS_select_prepare(nullptr), nullptr);
}

TEST(StrUtil, ReplaceAndBoundedCopies)
{
    char t[16] = "a-b-c";
    // Only the first match is replaced; the second "-" stays.
    EXPECT_EQ(PRL_StrReplace(t, sizeof t, "-", "+"), RC_OK);
    EXPECT_STREQ(t, "a+b-c");
    // "long+b-c" needs 9 bytes with its NUL and only 6 are allowed, so the call fails and leaves
    // the text as it was.
    EXPECT_EQ(PRL_StrReplace(t, 6, "a", "long"), RC_FAILED);
    EXPECT_STREQ(t, "a+b-c");
    // Finding nothing to replace is not an error. A null search text is one, but a null
    // replacement simply deletes the match.
    EXPECT_EQ(PRL_StrReplace(t, sizeof t, "zz", "y"), RC_OK);
    EXPECT_EQ(PRL_StrReplace(t, sizeof t, nullptr, "y"), RC_FAILED);
    EXPECT_EQ(PRL_StrReplace(t, sizeof t, "+", nullptr), RC_OK);
    EXPECT_STREQ(t, "ab-c");

    char small[4];
    // The size includes the NUL, so four bytes take three characters.
    CPY_WithControl(small, "abcdef", sizeof small, nullptr);
    EXPECT_STREQ(small, "abc");
    EXPECT_STREQ(str_ends_with("report.txt", ".txt"), ".txt");
    EXPECT_EQ(str_ends_with("report.txt", ".doc"), nullptr);
    const char *text = "a/b/c";
    EXPECT_EQ(str_find_last(text, "/"), text + 3);
}

TEST(StrUtil, NumbersAndShifts)
{
    char out[32];
    int_to_text(out, -42);
    EXPECT_STREQ(out, "-42");
    real_to_text(out, 3.14159);
    EXPECT_STREQ(out, "3.1416");
    EXPECT_EQ(str_is_decimal("12.5"), RC_OK);
    EXPECT_EQ(str_is_decimal("1.2.5"), RC_FAILED);
    EXPECT_EQ(str_is_digits(""), 1);
    EXPECT_EQ(str_is_digits("1a"), 0);

    int v[5] = {1, 2, 3, 0, 0};
    // The three elements in use move up by three places. Only two of them still fit in five, so
    // the 3 drops off the end, and the places left behind are set to 0.
    shift_buff(v, 5, sizeof(int), 3, 3);
    EXPECT_EQ(std::vector<int>(v, v + 5), (std::vector<int>{0, 0, 0, 1, 2}));
    int w[5] = {1, 2, 3, 4, 0};
    // A negative distance moves towards the front: the 1 is lost and the place that held the 4
    // becomes 0.
    shift_buff(w, 5, sizeof(int), 4, -1);
    EXPECT_EQ(std::vector<int>(w, w + 5), (std::vector<int>{2, 3, 4, 0, 0}));

    const char *a = rotating_copy_a("first");
    rotating_copy_a("second");
    EXPECT_STREQ(a, "first"); // still valid until the ring comes round
}

TEST(TmpName, NamesAreFreshPrivateFiles)
{
    ScratchDir scratch("tmpname_test");
    const fs::path dir = scratch.path();
    setenv("VPDM_WRK_DIR", dir.c_str(), 1);

    char a[TMPNAME_MAX], b[TMPNAME_MAX];
    ASSERT_NE(FBAS_tmpnam(a), nullptr);
    ASSERT_NE(FBAS_tmpnam(b), nullptr);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), dir);
    // The file has to exist already when the name is returned, which is what keeps another process
    // from taking the same name.
    struct stat st;
    ASSERT_EQ(::stat(a, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_NE(FBAS_tmpnamProcUnique(a), nullptr);
    ASSERT_NE(FBAS_tmpnamProcUnique(b), nullptr);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(fs::path(a).filename().string().size(), 8u);

    // Another process gets another name.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    // The child sends its name through the pipe and leaves by _exit, so that its copy of scratch
    // does not remove the folder.
    if (pid == 0) {
        char c[TMPNAME_MAX];
        FBAS_tmpnamProcUnique(c);
        (void)!::write(fds[1], c, std::strlen(c) + 1);
        ::_exit(0);
    }
    // Zero-filled and read with one byte to spare, so the name is terminated however much arrives.
    char child[TMPNAME_MAX] = {};
    (void)!::read(fds[0], child, sizeof child - 1);
    ::waitpid(pid, nullptr, 0);
    // The fork copied all the state behind a and b, so a counter alone would not keep the child's
    // name apart.
    EXPECT_STRNE(child, a);
    EXPECT_STRNE(child, b);
    ::close(fds[0]);
    ::close(fds[1]);

    unsetenv("VPDM_WRK_DIR");
}

TEST(StrUpper, ChangesEachCharacterAsTheLocaleDoes)
{
    // Starts at 1 because a NUL would end the C strings built below.
    for (int c = 1; c < 256; ++c) {
        const std::string text(1, static_cast<char>(c));
        EXPECT_EQ(str_uppered("a" + text), "A" + std::string(1, static_cast<char>(std::toupper(c)))) << c;
        // The character anywhere in texts of up to twenty bytes (looked at
        // eight at a time), trimmed or not, against toupper of each byte.
        const std::string eight = "ABCDEFGH", seven = "IJKLMNO";
        // These put the character at offsets 0, 1, 7, 8 and 16, so it falls at both edges of an
        // eight-byte step as well as in the remainder.
        for (const std::string &t : {text, "x" + text + "  ", text + " y", eight + text, seven + text + eight,
                                     eight + eight + text + "Z", text + seven + " ", eight + eight + text}) {
            std::string expected = str_rtrimmed(t.c_str());
            bool unchanged = expected == t;
            for (char &ch : expected) {
                // toupper is undefined for negative values, so the byte is made unsigned first.
                const auto u = static_cast<unsigned char>(ch);
                ch = static_cast<char>(std::toupper(u));
                // A byte of 0x80 or above counts as not upper case even when toupper would leave
                // it alone. So a true answer means the text can be used as it is, while a false
                // one does not prove that converting would change it.
                unchanged = unchanged && !((u >= 'a' && u <= 'z') || u >= 0x80);
            }
            EXPECT_EQ(str_upper_trimmed(t.c_str()), expected) << c;
            EXPECT_EQ(str_is_upper_trimmed(t), unchanged) << c;
        }
    }
    EXPECT_EQ(str_upper_trimmed(nullptr), "");
    EXPECT_TRUE(str_is_upper_trimmed(""));
    EXPECT_TRUE(str_is_upper_trimmed("ITEM_KEY2"));
    EXPECT_FALSE(str_is_upper_trimmed("ITEM_KEY "));
    EXPECT_FALSE(str_is_upper_trimmed("Item_key"));
}

} // namespace
