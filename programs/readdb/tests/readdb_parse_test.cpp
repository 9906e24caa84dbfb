// programs/readdb/tests/readdb_parse_test.cpp - the job-file and record-line
// readers, reserved words and result classes, without a database.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/result.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"

namespace {

// Checks the text side of readdb: cutting a job into statements, a statement into items and a data
// line into name and value pairs, then the codes for words and errors. The functions are called
// directly on strings. For the first test, statements() opens the job text as an in-memory stream,
// resets the reader and collects records until none is found or the result is not LDR_OK. The last
// test changes the shared RunState and puts it back at its end.
std::vector<std::string> statements(const std::string &job, short *last = nullptr)
{
    // fmemopen takes a non-const pointer, hence the cast; in mode "r" the text is not written to.
    FILE *f = fmemopen(const_cast<char *>(job.data()), job.size(), "r");
    ldr_reset_reader();
    std::vector<std::string> out;
    short r = LDR_OK;
    for (;;) {
        std::string st;
        bool found = false;
        r = get_next_record(f, st, found);
        if (r != LDR_OK || !found)
            break;
        out.push_back(st);
    }
    if (last != nullptr)
        *last = r;
    std::fclose(f);
    return out;
}

} // namespace

TEST(ReaddbParse, StatementsEndAtSemicolonsOutsideQuotes)
{
    // The semicolon in the comment ends nothing and the one in quotes stays in the value. The line
    // break after the comma becomes one blank, the blank before the comma goes, and $TABLE=LOST is
    // dropped because no semicolon closes it.
    EXPECT_EQ(statements("# comment ; here\n$TABLE = ITEM ,\n   $FILE='a;b.dmp' ;$TABLE=X;\n$TABLE=LOST"),
              (std::vector<std::string>{"$TABLE = ITEM, $FILE='a;b.dmp'", "$TABLE=X"}));
    // A line longer than one read piece is read in pieces: nothing is lost.
    std::string long_value(1200, 'v');
    EXPECT_EQ(statements("$TABLE=" + long_value + ";"), (std::vector<std::string>{"$TABLE=" + long_value}));
    short last = 0;
    // The quote never closes, so neither semicolon ends the statement: nothing is returned and the
    // result is 3.
    EXPECT_TRUE(statements("$TABLE=ITEM, $FILE='open;\nmore;", &last).empty());
    EXPECT_EQ(last, 3);
}

TEST(ReaddbParse, ItemsOfAStatement)
{
    struct Case {
        const char *text;
        Rc result;
        std::vector<std::string> names_values; // name, value pairs
    };
    // A name is followed by its value after an equals sign, a blank or in brackets, so F(2) gives
    // F and 2. A doubled quote inside quotes becomes one. An empty field, a trailing comma and
    // text after a closing quote are refused.
    const Case cases[] = {
        {"$TABLE = ITEM, $FILE = 'a,b.dmp'", RC_OK, {"$TABLE", "ITEM", "$FILE", "a,b.dmp"}},
        {"ITEM_ID HEX:REVERSE, NAME='It''s'", RC_OK, {"ITEM_ID", "HEX:REVERSE", "NAME", "It's"}},
        {"ITEM_ID = 1 $10, F(2)", RC_OK, {"ITEM_ID", "1 $10", "F", "2"}},
        {"$TABLE=ITEM,,$FILE=x", RC_FAILED, {}},
        {"$TABLE=ITEM,", RC_FAILED, {}},
        {"A='x' y", RC_FAILED, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<JobItem> items;
        std::string error;
        ASSERT_EQ(ldr_split_items(c.text, items, error), c.result) << error;
        if (c.result != RC_OK)
            continue;
        std::vector<std::string> got;
        for (const JobItem &i : items) {
            got.push_back(i.name);
            got.push_back(i.value);
        }
        EXPECT_EQ(got, c.names_values);
    }
    std::vector<JobItem> items;
    std::string error;
    (void)ldr_split_items("$TABLE=ITEM,,$FILE=x", items, error);
    EXPECT_EQ(error, "Syntax error in the job definition - empty field\n");
}

TEST(ReaddbParse, RecordLines)
{
    struct Case {
        const char *line;
        bool named;
        bool ok;
        std::vector<std::string> values;
    };
    // Unquoted values lose their outer blanks and inner runs shrink to one. An empty field between
    // commas is a valid empty value here, unlike in a job statement. With named set, each field
    // needs its equals sign.
    const Case cases[] = {
        {"ID='A,B',NAME='It''s'", true, true, {"A,B", "It's"}},
        {"ID = plain   text ,N=''", true, true, {"plain text", ""}},
        {"1,,3", false, true, {"1", "", "3"}},
        {"'a' ,'b'", false, true, {"a", "b"}},
        {"ID='open", true, false, {}},
        {"ID='x'y", true, false, {}},
        {"NOEQUALS,ID=1", true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::pair<std::string, std::string>> out;
        ASSERT_EQ(ldr_split_line(c.line, c.named, out), c.ok);
        if (!c.ok)
            continue;
        std::vector<std::string> values;
        for (auto &p : out)
            values.push_back(p.second);
        EXPECT_EQ(values, c.values);
    }
}

// The loader splits every record into the same item list; what a longer or
// a named line left there must not show through in the next one.
TEST(ReaddbParse, RecordLinesSplitIntoTheSameListOneAfterAnother)
{
    struct Case {
        const char *line;
        bool named;
        std::vector<std::pair<std::string, std::string>> items;
    };
    // Quoted blanks are kept, so ' padded ' keeps both of its own. An empty unnamed line still
    // yields one item, with empty name and value.
    const Case cases[] = {
        {"A='first value, long enough',B=b  b,C='x''y'",
         true,
         {{"A", "first value, long enough"}, {"B", "b b"}, {"C", "x'y"}}},
        {"'1',2", false, {{"", "1"}, {"", "2"}}},
        {" N = ' padded ' , M= ", true, {{"N", " padded "}, {"M", ""}}},
        {"", false, {{"", ""}}},
        {"'a''','''b'", false, {{"", "a'"}, {"", "'b"}}},
    };
    // One list serves all the lines: the first leaves three named items, and the second must cut
    // that to two with empty names.
    std::vector<std::pair<std::string, std::string>> out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(ldr_split_line(c.line, c.named, out));
        EXPECT_EQ(out, c.items);
    }
}

TEST(ReaddbParse, DirectiveValues)
{
    std::string v;
    // Names match in any letter case and the value comes back without quotes. 0 means found and 1
    // means absent; an absent directive also clears what the last call left in v.
    EXPECT_EQ(get_directive_value("$table = 'Old Data' , $x=1", "$TABLE", v, 40), 0);
    EXPECT_EQ(v, "Old Data");
    EXPECT_EQ(get_directive_value("$TRANSACTION = with_id , $TABLE=A", "$transaction", v, 80), 0);
    EXPECT_EQ(v, "with_id");
    EXPECT_EQ(get_directive_value("$TABLE=A", "$FILE", v, 40), 1);
    EXPECT_EQ(v, "");
}

TEST(ReaddbParse, ReservedWordsAndResultClasses)
{
    EXPECT_EQ(reserved("$table"), 101);
    EXPECT_EQ(reserved("minor"), 13);
    EXPECT_EQ(reserved("NEVER"), 1000);
    // The command line refuses FAST as an unknown option, and its code here is 0.
    EXPECT_EQ(reserved("FAST"), 0);
    struct Case {
        short result, cls;
    };
    for (Case c : {Case{1, 10}, Case{4, 13}, Case{5, 13}, Case{12, 13}, Case{13, 13}, Case{14, 13}, Case{73, 73},
                   Case{0, 72}, Case{3, 72}, Case{11, 72}, Case{-3, 72}})
        EXPECT_EQ(specify_error(c.result), c.cls) << c.result;

    // A reference to the state that err_ok() reads, so setting abort_level below changes its next
    // answer. A 0 from err_ok() does not imply an abort: 72 and 73 give 0 while abort_flag stays
    // 0.
    RunState &rs = ldr_state();
    EXPECT_EQ(err_ok(13), 1); // default levels: a warning lets the transfer go on
    EXPECT_EQ(err_ok(72), 0);
    EXPECT_EQ(err_ok(73), 0);
    EXPECT_EQ(rs.abort_flag, 0);
    rs.abort_level = 13; // $WORK_CTRL=MINOR:...: the next warning aborts
    EXPECT_EQ(err_ok(13), 0);
    EXPECT_EQ(rs.abort_flag, 1);
    // Restores the defaults through the reference, since the state outlives this test within the
    // process.
    rs = RunState{};
}
