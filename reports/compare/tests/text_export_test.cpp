// text_export_test.cpp - a work table written as text lines: separators,
// fixed widths, Null, line breaks, quoting, the C locale and the file modes.
#include "reports/compare/text_export.h"

#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/compare/tests/local_db_fixture.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <clocale>

namespace {

// Exports small tables of the local database to out.txt and compares the file's bytes with fixed
// texts. The mode steers the file: 0 opens and writes, 1 writes to the open file, 2 closes, 3
// writes and closes. The open file outlives a call, so a test closes it before reading the bytes
// back, and TearDown closes what a test left open.
class TextExportTest : public LocalDbFixture {
protected:
    void SetUp() override
    {
        LocalDbFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(rw().LocalDb->exec("CREATE TABLE T (key TEXT(10), qty INTEGER); "
                                       "INSERT INTO T VALUES ('A1', 3), ('B22', 10); CREATE TABLE E0 (a TEXT)"));
        path_ = folder() + "/out.txt";
    }
    void TearDown() override
    {
        // Mode 2 is no error when nothing is open. A file left open would make the next export to
        // the same path fail.
        mdlWriteToFileASCII::ExportTableAscii(2, path_, "", ",", false);
        RwFixture::TearDown();
    }
    std::string path_;
};

TEST_F(TextExportTest, RowsAsSeparatedOrFixedWidthLinesEndedByLineFeeds)
{
    // The empty table only opens the file; the mode 3 call then adds the rows of T to it and
    // closes it.
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(0, path_, "E0", ",", false));
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(3, path_, "T", ",", false));
    EXPECT_EQ(rw_read_file(path_), "A1,3\nB22,10\n");
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(0, path_, "T", ",", true));
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(2, path_, "", ",", false));
    // TEXT(10) is padded on the right to 10 characters, INTEGER on the left to 11.
    EXPECT_EQ(rw_read_file(path_), "A1        ,          3\nB22       ,         10\n");
}

TEST_F(TextExportTest, NullLineBreaksQuotesAndDecimalCommaLocale)
{
    ASSERT_TRUE(rw().LocalDb->exec("CREATE TABLE U (t TEXT, n REAL, f BOOLEAN); INSERT INTO U VALUES "
                                   "(NULL, 1.5, 1), ('a\nb', 20000000, 0), ('C-1, C-2', 0.25, NULL), "
                                   "('say \"x\"', -2, 1)"));
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied first.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a comma locale when installed; C otherwise
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(0, path_, "U", ",", false));
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(2, path_, "", ",", false));
    std::setlocale(LC_NUMERIC, saved.c_str());
    // "C-1, C-2" is quoted because it holds the separator; inner quotes are doubled. Null gives
    // nothing between the separators.
    EXPECT_EQ(rw_read_file(path_), ",1.5,1\na b,20000000,0\n\"C-1, C-2\",0.25,\n\"say \"\"x\"\"\",-2,1\n");
}

TEST_F(TextExportTest, WritingWithoutAnOpenFileFailsWithItsMessageAndAnOpenFileStaysTheExportFile)
{
    ASSERT_TRUE(rw().LocalDb->exec("CREATE TABLE E (a TEXT)"));
    EXPECT_TRUE(mdlWriteToFileASCII::ExportTableAscii(1, path_, "E", ",", false)); // no row, no write
    EXPECT_FALSE(mdlWriteToFileASCII::ExportTableAscii(1, path_, "T", ",", false));
    EXPECT_EQ(last_box(), "Error Writing To File: \r\n" + path_ + "\r\nFile doesn't exist or isn't opened.");
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(0, path_, "E", ",", false));
    EXPECT_TRUE(rw_export_file_open());
    // The refusal leaves the file open, which the mode 1 call below relies on.
    EXPECT_FALSE(mdlWriteToFileASCII::ExportTableAscii(0, path_, "T", ",", false));
    EXPECT_EQ(last_box(), "55 - File already open");
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(1, path_, "T", ",", false));
    ASSERT_TRUE(mdlWriteToFileASCII::ExportTableAscii(2, "", "", ",", false));
    EXPECT_EQ(rw_read_file(path_), "A1,3\nB22,10\n");
    // Opening a file creates no directories, so this fails.
    EXPECT_FALSE(mdlWriteToFileASCII::ExportTableAscii(0, folder() + "/no/such/dir/x.txt", "T", ",", false));
}

} // namespace
