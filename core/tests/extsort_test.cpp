// extsort_test.cpp - the external merge sort: orders, keys, runs and merges, failures.
#include "core/extsort.h"

#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the external merge sort through prl_sort, with argument lists like those of a command line,
// and compares the output file with the expected bytes. Each test has its own folder for inputs
// and output, with a tmp folder inside it. The fixture points TMP there, so the sort's temporary
// files can be counted afterwards. Message codes are drained at the start, as several tests
// compare the exact list.
class ExtSort : public ::testing::Test {
protected:
    void SetUp() override
    {
        reported_codes();
        // The folder is worked out before TMP is changed, as its parent may depend on that
        // variable. Process id and test name keep tests that run side by side apart.
        dir_ = fs::temp_directory_path() /
            ("extsort_test_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        const char *old = std::getenv("TMP");
        // Kept apart from the text, since a variable that was unset must be unset again and not
        // left as an empty string.
        had_tmp_ = old != nullptr;
        old_tmp_ = old ? old : "";
        setenv("TMP", (dir_ / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        // TMP also steers the standard library's temporary folder: put it back.
        if (had_tmp_)
            setenv("TMP", old_tmp_.c_str(), 1);
        else
            unsetenv("TMP");
        fs::remove_all(dir_);
    }

    std::string path(const std::string &name) const { return (dir_ / name).string(); }
    void write(const std::string &name, const std::string &text) const
    {
        // Binary mode, since the tests compare exact bytes and line feeds. The temporary stream
        // closes the file at the end of the statement.
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the sort with the given texts (text 0 added here).
    Rc sort(std::vector<std::string> args) const
    {
        args.insert(args.begin(), "sort");
        // The pointers lead into the strings of args, which must not change between here and the
        // call.
        std::vector<const char *> argv;
        for (const std::string &a : args)
            argv.push_back(a.c_str());
        return prl_sort(static_cast<int>(argv.size()), argv.data());
    }
    bool temp_dir_empty() const { return fs::is_empty(dir_ / "tmp"); }

    fs::path dir_;
    bool had_tmp_ = false;
    std::string old_tmp_;
};

struct OrderCase {
    const char *what;
    std::vector<std::string> options;
    std::string input;
    std::string expected;
};

TEST_F(ExtSort, OrdersLinesAsOptionsAndKeysSay)
{
    // As a signed char 0xe0 is -32 and sorts before "A", which is 65. Later in a line it counts as
    // 224 and sorts after "B", which is 66. Two rows below hold the sort to this difference.
    const std::string hi = "\xe0x\n";
    // Equal keys fall back on the whole line: 7 and 007 are both 7, and "007" comes first as text.
    // With +1n -2 +0r, "b 2" and "c 2" tie on the number and the reversed second key puts c first.
    // In "x  b" the blanks belong to the field, so "  b" sorts before " a" until the b modifier
    // skips them. Key +0.1 -0.2 is just the second character, so "ba" and "ca" come before "ab".
    const OrderCase cases[] = {
        {"plain", {}, "b\na\na\n", "a\na\nb\n"},
        {"unique", {"-u"}, "b\na\na\n", "a\nb\n"},
        {"empty line first, prefix first", {}, "abc\n\nab\n", "\nab\nabc\n"},
        {"first byte signed", {}, "A\n" + hi, hi + "A\n"},
        {"later bytes unsigned", {}, "A\xe0\nAB\n", "AB\nA\xe0\n"},
        {"last line gets a line feed", {}, "b\na", "a\nb\n"},
        {"reverse", {"-r"}, "a\nc\nb\n", "c\nb\na\n"},
        {"numeric", {"-n"}, "123\n12.5\n3\n-5\n12\n", "-5\n3\n12\n12.5\n123\n"},
        {"numeric ties by whole line", {"-n"}, "7\n007\nxyz\nabc\n", "abc\nxyz\n007\n7\n"},
        {"numeric negatives", {"-n"}, "-2\n-10\n-2.5\n", "-10\n-2.5\n-2\n"},
        {"month", {"-M"}, "MAR\nFeb\njan\nja\n", "ja\njan\nFeb\nMAR\n"},
        {"fold", {"-f"}, "b\nA\na\nB\n", "A\na\nB\nb\n"},
        {"dictionary", {"-d"}, "a-c\nab\n", "ab\na-c\n"},
        {"key field with separator", {"-t:", "+1", "-2"}, "x:b:1\ny:a:2\n", "y:a:2\nx:b:1\n"},
        {"key to line end", {"-t", ":", "+1"}, "a:b:c\na:b:a\n", "a:b:a\na:b:c\n"},
        {"key numeric modifier, second key reverse", {"+1n", "-2", "+0r"}, "b 2\na 10\nc 2\n", "c 2\nb 2\na 10\n"},
        {"blank-separated fields", {"+1", "-2"}, "x  b\ny a\n", "x  b\ny a\n"},
        {"blank-separated fields skip blanks", {"+1b", "-2b"}, "x  b\ny a\n", "y a\nx  b\n"},
        {"key offset", {"+0.1", "-0.2"}, "ab\nba\nca\n", "ba\nca\nab\n"},
        {"unique with keys keeps the last of equal keys", {"-u", "-t:", "+0", "-1"}, "a:2\na:1\nb:0\n", "a:1\nb:0\n"},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.what);
        write("in", c.input);
        std::vector<std::string> args = c.options;
        // Options come first, then the output and last the input. The same file names serve each
        // case, so a case overwrites what the one before it left.
        args.insert(args.end(), {"-o", path("out"), path("in")});
        ASSERT_EQ(RC_OK, sort(args));
        EXPECT_EQ(c.expected, read("out"));
    }
    EXPECT_TRUE(temp_dir_empty());
}

TEST_F(ExtSort, ManyRunsMergeToTheSameResultAsOneSort)
{
    // Small buffers force many runs and several merge rounds; the result must
    // match a plain stable sort and leave no temporary file behind.
    std::vector<std::string> lines;
    std::string input;
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same lines on
        // each run.
        seed = seed * 1103515245 + 12345;
        std::string line = std::to_string(seed % 100000);
        lines.push_back(line);
        input += line + "\n";
    }
    write("in", input);
    // The lines hold digits alone, so the sort's signed first byte makes no difference to this
    // plain comparison.
    std::sort(lines.begin(), lines.end());
    std::string expected;
    for (const std::string &l : lines)
        expected += l + "\n";
    // With lines of at most six bytes, line feed included, the input has far more text than such a
    // small buffer can take at once.
    ASSERT_EQ(RC_OK, sort({"-S", "200", "-o", path("out"), path("in")}));
    EXPECT_EQ(expected, read("out"));
    EXPECT_TRUE(temp_dir_empty());

    // Unique over many runs: of equal lines one is written.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string unique_expected;
    for (const std::string &l : lines)
        unique_expected += l + "\n";
    ASSERT_EQ(RC_OK, sort({"-u", "-S", "200", "-o", path("out"), path("in")}));
    EXPECT_EQ(unique_expected, read("out"));
}

TEST_F(ExtSort, BufferFullOfShortLinesSorts)
{
    // An empty line is one byte of text but still a whole line to keep track of, so here the
    // number of lines counts and not their bytes. The 3000 empty ones sort before "a" and "b".
    std::string input(3000, '\n');
    input += "b\na\n";
    write("in", input);
    ASSERT_EQ(RC_OK, sort({"-o", path("out"), path("in")}));
    EXPECT_EQ(std::string(3000, '\n') + "a\nb\n", read("out"));
}

TEST_F(ExtSort, SeveralInputsAndMergeMode)
{
    write("a", "c\na\n");
    write("b", "b\n");
    // Several inputs are sorted as one: c and a from the first file end up on either side of b
    // from the second.
    ASSERT_EQ(RC_OK, sort({"-o", path("out"), path("a"), path("b")}));
    EXPECT_EQ("a\nb\nc\n", read("out"));

    write("s1", "a\nc\n");
    write("s2", "b\nd\n");
    // Merge mode relies on inputs that are each in order already, which s1 and s2 are, and weaves
    // them together.
    ASSERT_EQ(RC_OK, sort({"-m", "-o", path("out"), path("s1"), path("s2")}));
    EXPECT_EQ("a\nb\nc\nd\n", read("out"));
    EXPECT_EQ("a\nc\n", read("s1")); // the caller's inputs stay
}

TEST_F(ExtSort, OutputMayBeAnInput)
{
    write("in", "z\ny\nx\n");
    // This works because the input is read in full before the output takes its place. Opening the
    // output first would empty the very file to be sorted.
    ASSERT_EQ(RC_OK, sort({"-o", path("in"), path("in")}));
    EXPECT_EQ("x\ny\nz\n", read("in"));
    EXPECT_TRUE(temp_dir_empty());
}

TEST_F(ExtSort, CheckModeWritesNothing)
{
    write("ok", "a\nb\n");
    write("bad", "b\na\n");
    write("dup", "a\na\n");
    // Check mode returns RC_REFUSED for an ordered file too. The difference lies in the messages:
    // none for "ok", S-0257 for "bad".
    EXPECT_EQ(RC_REFUSED, sort({"-c", "-o", path("out"), path("ok")}));
    EXPECT_TRUE(reported_codes().empty());
    EXPECT_EQ(RC_REFUSED, sort({"-c", "-o", path("out"), path("bad")}));
    EXPECT_EQ(std::vector<std::string>{"S-0257-SORT-DISORDER"}, reported_codes());
    EXPECT_EQ(RC_REFUSED, sort({"-c", "-u", path("dup")}));
    EXPECT_FALSE(fs::exists(path("out")));
}

TEST_F(ExtSort, FailuresStopBeforeAnythingIsWritten)
{
    write("in", "b\na\n");
    // The files named after these options are valid, so each failure comes from the option. "-2"
    // is refused because it ends a key that no "+" has begun.
    const struct {
        std::vector<std::string> options;
        const char *code;
    } bad[] = {
        {{"-q"}, "S-0258-SORT-USAGE"},
        {{"+x"}, "S-0259-SORT-SPECIFICATION"},
        {{"+1z"}, "S-0259-SORT-SPECIFICATION"},
        {{"-2"}, "S-0258-SORT-USAGE"},
    };
    for (const auto &c : bad) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", path("out"), path("in")});
        EXPECT_EQ(RC_FAILED, sort(args)) << c.code;
        EXPECT_EQ(std::vector<std::string>{c.code}, reported_codes());
    }
    // Each of these options needs a value, and here it is the last argument.
    for (const char *option : {"-o", "-t", "-T"}) {
        EXPECT_EQ(RC_FAILED, sort({option})) << option;
        EXPECT_EQ(std::vector<std::string>{"S-0260-SORT-MISS_ARG"}, reported_codes());
    }
    EXPECT_FALSE(fs::exists(path("out")));
    EXPECT_EQ(RC_FAILED, sort({"-o", path("out"), path("missing")}));
    EXPECT_EQ(std::vector<std::string>{"S-0252-SORT-CANNOT_OPEN"}, reported_codes());
}

TEST_F(ExtSort, LongLineFailsAndLeavesNoTemporaries)
{
    // The short line comes first, so the sort already holds some input when the long line stops
    // it, and it still has to clear up.
    write("in", "a\n" + std::string(40000, 'x') + "\n");
    EXPECT_EQ(RC_FAILED, sort({"-o", path("out"), path("in")}));
    EXPECT_EQ(std::vector<std::string>{"S-0255-SORT-LONG_LINE"}, reported_codes());
    EXPECT_TRUE(temp_dir_empty());
    // A line just below the buffer size fits.
    write("in", std::string(32766, 'x') + "\na\n");
    // 32766 characters and the line feed make 32767 bytes, one less than 32768.
    EXPECT_EQ(RC_OK, sort({"-o", path("out"), path("in")}));
}

TEST_F(ExtSort, OutOfRangeBufferSizeIsIgnoredAndCallsAreIndependent)
{
    write("in", "b\na\n");
    // A size of 0 is passed over without failing, and the options after it still count, as the
    // reversed order shows.
    ASSERT_EQ(RC_OK, sort({"-S", "0", "-r", "-o", path("out"), path("in")}));
    EXPECT_EQ("b\na\n", read("out"));
    // Without -r the order is ascending again, so no option lives on from the call before.
    ASSERT_EQ(RC_OK, sort({"-o", path("out"), path("in")}));
    EXPECT_EQ("a\nb\n", read("out"));
}

} // namespace
