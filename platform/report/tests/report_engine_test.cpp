// report_engine_test.cpp - templates, layout and the outputs of the engine.
#include "platform/report/report_engine.h"
#include "testsupport/scratch_db.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QPrinter>

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

// The font configuration library keeps its caches to the end of the
// process; the leak checker is told so (it reads this hook of the program).
extern "C" const char *__lsan_default_suppressions()
{
    // Suppresses only leaks with this library in their call stack; other leaks are still reported.
    return "leak:libfontconfig.so\n";
}

namespace {

// A file that cannot be opened reads as an empty string, so the content checks fail on it with no
// separate test for existence.
std::string read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns what the command wrote to its standard output. The exit status is dropped, so a command
// that is not installed shows up as empty text.
std::string run(const std::string &command)
{
    std::string out;
    if (FILE *p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

QApplication &app()
{
    // QApplication keeps references to argc and argv, so these are static and live as long as it
    // does. A process may have only one application object, which every test shares.
    static int argc = 1;
    static char name[] = "report_engine_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv); // lives to the end of the process
    return *a;
}

// The tests edit this text by searching for its lines, so "SORT ITEM_KEY ITEM_REVISION", "SECTION
// GH1" and "SECTION GF1" must stay as spelled. GH2 is hidden here so that a test can switch it on.
const char *kTemplate = R"(REPORT 1
# an item history by item and revision
PAGE PORTRAIT
DATA R07_ItemHistory
SORT ITEM_KEY ITEM_REVISION
GROUP1 ITEM_KEY
GROUP2 ITEM_REVISION
FORMULA 0 "History Report"
FORMULA 1 "nobody"
SECTION PH
TEXT 0 120 "{Formula0} requested by {Formula1}" BOLD
SECTION GH1
TEXT 0 20 "Item:"
FIELD 22 60 ITEM_KEY BOLD
SECTION GH2 HIDE
TEXT 5 20 "Revision:"
FIELD 27 20 ITEM_REVISION
SECTION DETAIL
FIELD 10 60 ITEM_NAME GROW
FIELD 75 30 ITEM_STATUS
SECTION GF1
TEXT 0 60 "End of {ITEM_KEY}"
END
)";

} // namespace

// Gives each test its own folder with a new database and template, so a test may overwrite tpl_ or
// add rows without touching the others.
class ReportEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        folder_ = make_temp_folder("rpt");
        data_ = folder_ + "/data.db";
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(data_.c_str(), &db), SQLITE_OK);
        // Three rows under two items: P1 with two revisions and P2 with one, whose name is too
        // long for its 60 mm GROW field. They are inserted in sorted order, so a test about
        // sorting has to add rows or choose another order.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE R07_ItemHistory (ITEM_KEY, ITEM_REVISION, ITEM_NAME, ITEM_STATUS);"
                               "INSERT INTO R07_ItemHistory VALUES ('P1', 'A', 'First part', 'Released'),"
                               " ('P1', 'B', 'First part again', 'Working'), ('P2', 'A',"
                               " 'A name long enough to grow over more than one line of its field', 'Released');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        tpl_ = folder_ + "/ItemHist.rpt";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the engine reads it. The tests that rewrite the template rely on the
        // same.
        std::ofstream(tpl_) << kTemplate;
    }
    void TearDown() override { remove_folder(folder_); }

    // Lays out the fixture's template and expects success. It uses EXPECT because ASSERT cannot be
    // used in a function that returns a value; after a failure the caller gets the document as it
    // was left.
    RptDocument layout(const std::map<int, std::string> &formulas = {}, const std::vector<std::string> &formats = {})
    {
        RptDocument doc;
        std::string error;
        EXPECT_TRUE(rpt_layout({tpl_, data_, formulas, formats}, &doc, &error)) << error;
        return doc;
    }
    std::string folder_, data_, tpl_;
};

TEST_F(ReportEngineTest, GroupsAndSectionFormats)
{
    RptDocument doc = layout();
    EXPECT_EQ(doc.rows, 3u);
    // Holds doc by reference, so after doc is assigned again below it counts the lines of the new
    // layout.
    auto count = [&doc](const char *code) {
        int n = 0;
        for (const auto &l : doc.body)
            n += l.section == code;
        return n;
    };
    EXPECT_EQ(count("GH1"), 2);
    EXPECT_EQ(count("GH2"), 0); // hidden in the template
    EXPECT_EQ(count("GF1"), 2);
    EXPECT_EQ(count("DETAIL"), 5); // the long name grows over two more lines
    // The field after the section code overrides the template: T shows the hidden GH2 and F hides
    // GH1. GH2 then appears three times, for P1/A, P1/B and P2/A.
    doc = layout({}, {"GH2;T;X;X;X;X;X;X", "GH1;F;X;X;X;X;X;X"});
    EXPECT_EQ(count("GH1"), 0);
    EXPECT_EQ(count("GH2"), 3);
    // The template's own formula texts, unless the run gives its own; an
    // empty or missing text of the run leaves the template's.
    EXPECT_EQ(doc.page_header.at(0).items.at(0).text, "History Report requested by nobody");
    doc = layout({{0, "Mine"}, {1, "me"}});
    EXPECT_EQ(doc.page_header.at(0).items.at(0).text, "Mine requested by me");
    doc = layout({{0, "Mine"}});
    EXPECT_EQ(doc.page_header.at(0).items.at(0).text, "Mine requested by nobody");
    // A single blank is not empty, so it replaces formula 0, and the blank before "requested"
    // makes two. The empty formula 1 falls back to "nobody", and formula 2 is not used by this
    // template.
    doc = layout({{0, " "}, {1, ""}, {2, "unused"}});
    EXPECT_EQ(doc.page_header.at(0).items.at(0).text, "  requested by nobody");
}

TEST_F(ReportEngineTest, GroupSortKeepsTheDataOrderWithinAGroup)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(data_.c_str(), &db), SQLITE_OK);
    // The table now runs P1/A, P1/B, P2/A, P1/C, P0/A. P1 is interrupted by P2 and the smallest
    // key comes last, so sorted and unsorted results differ.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO R07_ItemHistory VALUES ('P1', 'C', 'Third part', 'Working'), ('P0', 'A', 'Zero', 'Working')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string text = kTemplate;
    text.replace(text.find("SORT ITEM_KEY ITEM_REVISION"), std::string("SORT ITEM_KEY ITEM_REVISION").size(), "GROUPSORT");
    std::ofstream(tpl_, std::ios::trunc) << text;
    const RptDocument doc = layout();
    std::vector<std::string> groups, details;
    for (const auto &l : doc.body) {
        if (l.section == "GH1")
            groups.push_back(l.items.at(1).text);
        // Counts a row once: the expected lists hold the long name a single time, so its wrapped
        // lines must not pass the test for two items. Ten characters are enough to tell the names
        // apart, except "First part" and "First part again", which look alike here.
        if (l.section == "DETAIL" && l.items.size() == 2)
            details.push_back(l.items.at(0).text.substr(0, 10));
    }
    // P0 first, then each item's rows as the table holds them (P1: A, B, C).
    EXPECT_EQ(groups, (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_EQ(details, (std::vector<std::string>{"Zero", "First part", "First part", "Third part", "A name lon"}));
    // A group the run hides sorts nothing: the table's order.
    std::vector<std::string> hidden;
    // Header and footer are both switched off because either one shown would make the group sort.
    // GH2 is hidden already and there is no GF2, so no group is left to sort by. The loop's
    // reference keeps the returned document alive while its body is read.
    for (const auto &l : layout({}, {"GH1;F;X;X;X;X;X;X", "GF1;F;X;X;X;X;X;X"}).body)
        if (l.section == "DETAIL" && l.items.size() == 2)
            hidden.push_back(l.items.at(0).text.substr(0, 10));
    EXPECT_EQ(hidden, (std::vector<std::string>{"First part", "First part", "A name lon", "Third part", "Zero"}));
    // The same rows in the table's order without it: P1 twice.
    std::ofstream(tpl_, std::ios::trunc) << text.replace(text.find("GROUPSORT"), 9, "");
    // In the table's order the item changes P1, P2, P1, P0, so P1 gets a second header. The
    // removed word leaves a blank line, which the parser skips.
    int p1 = 0;
    for (const auto &l : layout().body)
        p1 += l.section == "GH1" && l.items.at(1).text == "P1";
    EXPECT_EQ(p1, 2);
}

TEST_F(ReportEngineTest, AFormulaOfTheRunChoosesTheOrder)
{
    std::string text = kTemplate;
    // Keeps the plain SORT as the default and adds two choices tied to formula 5. The second names
    // a column with a semicolon, which the parser takes as an ordinary word.
    text.replace(text.find("SORT ITEM_KEY ITEM_REVISION"), std::string("SORT ITEM_KEY ITEM_REVISION").size(),
                 "SORT ITEM_KEY ITEM_REVISION\nSORT FORMULA 5 STATUS ITEM_STATUS ITEM_NAME\n"
                 "SORT FORMULA 5 BAD ITEM_KEY;");
    std::ofstream(tpl_, std::ios::trunc) << text;
    auto names = [this](const std::map<int, std::string> &formulas) {
        std::vector<std::string> out;
        for (const auto &l : layout(formulas).body)
            if (l.section == "DETAIL" && l.items.size() == 2)
                out.push_back(l.items.at(0).text.substr(0, 10));
        return out;
    };
    EXPECT_EQ(names({}), (std::vector<std::string>{"First part", "First part", "A name lon"}));
    // "ITEM" matches neither choice, so the plain SORT applies, just as when the run gives no
    // formula 5.
    EXPECT_EQ(names({{5, "ITEM"}}), (std::vector<std::string>{"First part", "First part", "A name lon"}));
    // By status and then name, the two Released rows come first, "A name..." before "First part",
    // and the Working row is last.
    EXPECT_EQ(names({{5, "STATUS"}}), (std::vector<std::string>{"A name lon", "First part", "First part"}));
    RptDocument doc;
    std::string error;
    // The bad column is refused only when its choice is picked: the runs above used the same
    // template and succeeded.
    EXPECT_FALSE(rpt_layout({tpl_, data_, {{5, "BAD"}}, {}}, &doc, &error));
    EXPECT_NE(error.find("bad SORT column"), std::string::npos) << error;
}

TEST_F(ReportEngineTest, AHeadTableFillsTheHeadersAndFooters)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(data_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Head (OWNER, NOTE); INSERT INTO Head VALUES ('Pat', 'first'), ('Sam', 'second')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string text = kTemplate;
    // A replace of length 0 inserts before the match. The blank after SORT belongs to the search
    // text.
    text.replace(text.find("SORT "), 0, "HEAD Head\n");
    text.replace(text.find("SECTION GH1"), 0, "SECTION RH\nFIELD 0 40 OWNER\nSECTION PF\nTEXT 0 60 \"Note {NOTE}\"\n");
    std::ofstream(tpl_, std::ios::trunc) << text;
    RptDocument doc = layout();
    ASSERT_FALSE(doc.body.empty());
    // The report header is laid out as the first line of the body, while the page footer is kept
    // apart in page_footer. Both take the first Head row, "Pat" and "first", and ignore the
    // second.
    EXPECT_EQ(doc.body.front().section, "RH");
    EXPECT_EQ(doc.body.front().items.at(0).text, "Pat");
    EXPECT_EQ(doc.page_footer.at(0).items.at(0).text, "Note first");
    // An empty head table leaves them empty; a missing one is refused.
    db = nullptr;
    ASSERT_EQ(sqlite3_open(data_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM Head", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    doc = layout();
    // The RH line is still there with its item; only the item's text is empty.
    EXPECT_EQ(doc.body.front().items.at(0).text, "");
    std::ofstream(tpl_, std::ios::trunc) << text.replace(text.find("HEAD Head"), 9, "HEAD None");
    std::string error;
    EXPECT_FALSE(rpt_layout({tpl_, data_, {}, {}}, &doc, &error));
    EXPECT_NE(error.find("None"), std::string::npos) << error;
}

TEST_F(ReportEngineTest, ACutShortOrUnknownTemplateIsRefused)
{
    const std::string text = kTemplate;
    // Cutting before GF1 also removes the END line, which is the parser's only sign that a
    // template is complete.
    std::ofstream(tpl_, std::ios::trunc) << text.substr(0, text.find("SECTION GF1"));
    RptDocument doc;
    std::string error;
    EXPECT_FALSE(rpt_layout({tpl_, data_, {}, {}}, &doc, &error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    std::ofstream(tpl_, std::ios::trunc) << "REPORT 1\nSECTION XX\nEND\n";
    EXPECT_FALSE(rpt_layout({tpl_, data_, {}, {}}, &doc, &error));
    EXPECT_NE(error.find("unknown section"), std::string::npos) << error;
    // The line splits into five words, and DATA takes exactly one name, so the parser refuses it
    // before a database is involved.
    std::ofstream(tpl_, std::ios::trunc) << "REPORT 1\nDATA R07_ItemHistory; DROP TABLE x\nEND\n";
    EXPECT_FALSE(rpt_layout({tpl_, data_, {}, {}}, &doc, &error));
    EXPECT_FALSE(rpt_layout({folder_ + "/none.rpt", data_, {}, {}}, &doc, &error));
}

TEST_F(ReportEngineTest, AVariantChangesTheBasesTexts)
{
    // Contains only what differs. The base's name is looked up in the variant's own folder, and
    // formula 1 still comes from the base, hence "nobody" below.
    std::ofstream(folder_ + "/ItemHist_H.rpt") << "REPORT 1\nBASE ItemHist.rpt\nFORMULA 0 \"Historia\"\nEND\n";
    RptDocument doc;
    std::string error;
    ASSERT_TRUE(rpt_layout({folder_ + "/ItemHist_H.rpt", data_, {}, {}}, &doc, &error)) << error;
    EXPECT_EQ(doc.page_header.at(0).items.at(0).text, "Historia requested by nobody");
    EXPECT_EQ(doc.rows, 3u);
}

TEST_F(ReportEngineTest, ADateFieldShowsAStoredDateInTheShortDateForm)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(data_.c_str(), &db), SQLITE_OK);
    // D4 has the shape of a date but is not in the calendar, and D5 has a time after its date.
    // Both have to come out as stored, like the word and the empty value.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE R04_DocCatalogue (DOC_KEY, SHOWN);"
                           "INSERT INTO R04_DocCatalogue VALUES ('D1', '2026-02-07'), ('D2', 'Forever'), ('D3', ''),"
                           " ('D4', '2026-13-45'), ('D5', '2026-02-07 10:00');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::ofstream(tpl_, std::ios::trunc) << "REPORT 1\nDATA R04_DocCatalogue\nSORT DOC_KEY\nSECTION DETAIL\n"
                                            "FIELD 0 20 DOC_KEY\nFIELD 22 30 SHOWN DATE\nFIELD 54 30 SHOWN\nEND\n";
    const RptDocument doc = layout();
    std::vector<std::string> shown, stored;
    // DETAIL is the template's only section and no field grows, so each body line is one row with
    // three items.
    for (const auto &l : doc.body) {
        shown.push_back(l.items.at(1).text);
        stored.push_back(l.items.at(2).text);
    }
    // Built from the system locale instead of a fixed text, so that the test holds whatever date
    // form the machine uses.
    const std::string short_form = QLocale::system().toString(QDate(2026, 2, 7), QLocale::ShortFormat).toStdString();
    EXPECT_EQ(shown, (std::vector<std::string>{short_form, "Forever", "", "2026-13-45", "2026-02-07 10:00"}));
    EXPECT_EQ(stored.front(), "2026-02-07"); // a field without the option as stored
}

TEST_F(ReportEngineTest, EveryOutputIsReadable)
{
    const RptDocument doc = layout();
    std::string error;
    const std::string pdf = folder_ + "/out.pdf";
    QPrinter printer(QPrinter::HighResolution);
    // The format and file name are set before printing, since a printer with an output file name
    // writes a PDF file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(rpt_print(doc, &printer, 1, &error)) << error;
    const std::string text = run("pdftotext -layout " + pdf + " - 2>/dev/null");
    EXPECT_NE(text.find("History Report requested by nobody"), std::string::npos) << text;
    // This is the footer of the last group, so finding it shows that the output reached the
    // report's end.
    EXPECT_NE(text.find("End of P2"), std::string::npos) << text;

    ASSERT_TRUE(rpt_write_text(doc, folder_ + "/out.txt", &error)) << error;
    const std::string plain = read(folder_ + "/out.txt");
    EXPECT_NE(plain.find("Item:"), std::string::npos);
    EXPECT_NE(plain.find("First part again"), std::string::npos);
    ASSERT_TRUE(rpt_write_odf(doc, folder_ + "/out.odt", &error)) << error;
    // An ODF document is a ZIP package, and those begin with the letters PK.
    EXPECT_EQ(read(folder_ + "/out.odt").substr(0, 2), "PK");
    ASSERT_TRUE(rpt_write_csv(doc, folder_ + "/out.csv", &error)) << error;
    EXPECT_NE(read(folder_ + "/out.csv").find("\"First part\",\"Released\""), std::string::npos);
}
