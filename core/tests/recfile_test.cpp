// recfile_test.cpp - text record files: layouts, quoting, reading, finding, deleting.
#include "core/recfile.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/tests/descr_vars.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdint>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string text_of(const MDscEl *d, const char *name)
{
    short i = -1;
    const void *v = MDscFindValue(d, name, &i);
    return v ? static_cast<const char *>(v) : "<none>";
}

class RecFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("recfile_test_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "records.lst").string();
        FLST_SwitchFileFormat(0);
        reported_codes();
    }
    void TearDown() override
    {
        FLST_SwitchFileFormat(0);
        fs::remove_all(dir_);
    }
    std::string slurp() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string &text) const { std::ofstream(path_, std::ios::binary) << text; }
    std::string written(short layout, const MDscEl *d, const char *title_name, const char *title_value,
                        bool tools = false)
    {
        FLST_SwitchFileFormat(layout);
        fs::remove(path_);
        FILE *f = std::fopen(path_.c_str(), "wb");
        Rc rc = tools ? FLST_Tools_PutString(f, d, title_name, title_value, 0, nullptr)
                      : FLST_PutString(f, d, title_name, title_value);
        std::fclose(f);
        EXPECT_EQ(RC_OK, rc);
        return slurp();
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(RecFile, WritesEveryLayout)
{
    MDscEl *d =
        make({{"NAME", KDT_STR_TYPE, 20, "A'B"}, {"QTY", KDT_LONG_TYPE, 4, "3"}, {"DESCR", KDT_STR_TYPE, 20, nullptr}});
    EXPECT_EQ("NAME='A''B',QTY=3\n", written(0, d, nullptr, nullptr));
    EXPECT_EQ("RELATION=ITEM\nNAME=A'B\nQTY=3\n", written(2, d, "RELATION", "ITEM"));
    EXPECT_EQ("NAME:A'B\nQTY:3\n", written(1, d, nullptr, nullptr));
    EXPECT_EQ("RELATION='IT''EM',NAME='A''B',QTY=3\n", written(0, d, "RELATION", "IT'EM"));
    char *prepared = nullptr;
    ASSERT_EQ(RC_OK, FLST_PrepareString(&prepared, d, "RELATION", "ITEM"));
    EXPECT_STREQ("RELATION='ITEM',NAME='A''B',QTY=3", prepared);
    std::free(prepared);
    MDscFree(d, 1);

    MDscEl *blanks = make({{"T", KDT_STR_TYPE, 40, " a  b\n c ,d  "}});
    EXPECT_EQ("T=a b c,d\n", written(2, blanks, nullptr, nullptr));
    EXPECT_EQ("T= a  b\n c ,d\n", written(2, blanks, nullptr, nullptr, true));
    MDscFree(blanks, 1);

    MDscEl *names = make({{"I.ITEM:ITEM_KEY", KDT_STR_TYPE, 8, "K"}, {"ITEM:REV", KDT_STR_TYPE, 8, "A"}});
    EXPECT_EQ("ITEM_KEY=K\nITEM:REV=A\n", written(2, names, nullptr, nullptr));
    MDscFree(names, 1);

    MDscEl *none = make({{"X", KDT_STR_TYPE, 8, nullptr}});
    EXPECT_EQ("", written(0, none, nullptr, nullptr));
    MDscFree(none, 1);

    // Record interface files: all fields on request, dates in the given
    // template for the call only.
    MDscEl *dated = make({{"D", KDT_DATE_TYPE, 4, nullptr}, {"E", KDT_STR_TYPE, 4, nullptr}});
    const int32_t date = 20240131;
    (void)MDscSetValueN(dated, 0, 0, &date);
    FLST_SwitchFileFormat(2);
    fs::remove(path_);
    FILE *f = std::fopen(path_.c_str(), "wb");
    ASSERT_EQ(RC_OK, FLST_Tools_PutString(f, dated, "RELATION", "ITEM", 1, "YYYY-MM-DD"));
    ASSERT_EQ(RC_OK, FLST_Tools_PutString(f, dated, nullptr, nullptr, 0, nullptr));
    std::fclose(f);
    const std::string tools = slurp();
    const std::string plain = written(2, dated, nullptr, nullptr); // the process template again
    EXPECT_NE(std::string::npos, plain.find("D=31.01.24"));
    EXPECT_EQ("RELATION=ITEM\nD=2024-01-31\nE=\n" + plain, tools);
    MDscFree(dated, 1);
}

TEST_F(RecFile, ReadsRecordsBack)
{
    const struct {
        short layout;
        const char *file;
        Rc result;
        const char *name; // value of NAME expected (result 1)
        const char *title;
    } cases[] = {
        {0, "# comment\n\nNAME='A''B',QTY=3\n", RC_OK, "A'B", ""},
        {0, "NAME='a,b'\n", RC_OK, "a,b", ""},
        {0, "NAME='abc'x\n", RC_FAILED, nullptr, nullptr},
        {0, "NAME='open\n", RC_FAILED, nullptr, nullptr},
        {0, "RELATION='IT',NAME=  x   y \r\n", RC_OK, "x y", "IT"},
        {2, "RELATION=ITEM\nNAME=A'B\n*EndTable*\n", RC_OK, "A'B", "ITEM"},
        {2, "RELATION=ITEM\nNAME=A'B\n", RC_NOT_FOUND, nullptr, nullptr},
        {1, "  \n# c\nNAME:v\n*EndTable*\n", RC_OK, "v", ""},
        {0, "", RC_NOT_FOUND, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        write(c.file);
        FLST_SwitchFileFormat(c.layout);
        FILE *f = std::fopen(path_.c_str(), "rb");
        MDscEl *d = nullptr;
        char title[16];
        EXPECT_EQ(c.result, FLST_GetString(f, &d, "RELATION", title, sizeof title)) << c.file;
        std::fclose(f);
        if (c.result == RC_OK) {
            EXPECT_EQ(c.name, text_of(d, "NAME")) << c.file;
            EXPECT_STREQ(c.title, title) << c.file;
            short i = -1;
            MDscFindValue(d, "RELATION", &i);
            EXPECT_EQ(-1, i) << "the title is not an element";
        }
        MDscFree(d, 1);
        reported_codes();
    }
    FLST_SwitchFileFormat(0);
    write("A=" + std::string(1021, 'x') + "\n");
    FILE *f = std::fopen(path_.c_str(), "rb");
    MDscEl *d = nullptr;
    EXPECT_EQ(RC_FAILED, FLST_GetString(f, &d, nullptr, nullptr, 0));
    std::fclose(f);
    MDscFree(d, 1);
    EXPECT_EQ(std::vector<std::string>{"E-0227-COMM-TOO_LONG_RECORD"}, reported_codes());
}

TEST_F(RecFile, FindsAndSelectsRecords)
{
    write("T='PART.A',K='1',V='one'\nT='PART.B',K='2',V='two'\nT='DOC',K='2',V='three'\n");
    MDscEl *key = make({{"K", KDT_LONG_TYPE, 4, "2"}});
    MDscEl *found = nullptr;
    ASSERT_EQ(RC_OK, FLST_FindRecord(path_.c_str(), &found, "T", "PART.?", key));
    EXPECT_EQ("two", text_of(found, "V"));
    MDscFree(found, 1);
    found = nullptr;
    EXPECT_EQ(RC_NOT_FOUND, FLST_FindRecord(path_.c_str(), &found, "T", "X*", nullptr));
    EXPECT_EQ(RC_NOT_FOUND, FLST_FindRecord((dir_ / "missing").c_str(), &found, nullptr, nullptr, nullptr));

    MDscEl *layout = make({{"K", KDT_LONG_TYPE, 4, nullptr}, {"V", KDT_STR_TYPE, 10, nullptr}});
    Array *a = nullptr;
    ASSERT_EQ(RC_OK, ArrayCreateAdv(&a, layout, 1, 1, nullptr, 0, 0));
    ASSERT_EQ(RC_OK, FLST_SelectArray(path_.c_str(), a, nullptr, nullptr, key));
    ASSERT_EQ(2, a->row_count);
    const void *second = ArrayGetValue(a, 1, 1);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("three", static_cast<const char *>(second));
    ASSERT_EQ(RC_OK, FLST_SelectArray(path_.c_str(), a, "T", "PART*", nullptr));
    EXPECT_EQ(2, a->row_count);
    EXPECT_EQ(RC_NOT_FOUND, FLST_SelectArray((dir_ / "missing").c_str(), a, nullptr, nullptr, nullptr));
    EXPECT_EQ(2, a->row_count); // unchanged
    ArrayFree(a, 1);
    MDscFree(key, 1);
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(RecFile, DeletesThroughARewriteKeepingOtherRecordsAsTheyWere)
{
    const std::string kept1 = "NAME='a'  ,  QTY=1\r\n";
    const std::string kept2 = "# not a record\nNAME='c',QTY=3\n";
    write(kept1 + "NAME='b',QTY=2\n" + kept2);
    ::chmod(path_.c_str(), 0640);
    MDscEl *key = make({{"NAME", KDT_STR_TYPE, 4, "b"}});
    ASSERT_EQ(RC_OK, FLST_DeleteRecords(path_.c_str(), nullptr, nullptr, key));
    EXPECT_EQ(kept1 + "NAME='c',QTY=3\n", slurp());
    struct stat st;
    ASSERT_EQ(0, ::stat(path_.c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777u);
    EXPECT_EQ(1u, static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator())));

    ASSERT_EQ(RC_OK, FLST_DeleteRecordsByExp(path_.c_str(), "QTY>2", nullptr));
    EXPECT_EQ(kept1, slurp());
    ASSERT_EQ(RC_OK, FLST_DeleteRecordsByExp(path_.c_str(), "NOSUCH>2", nullptr)); // fails: kept
    EXPECT_EQ(kept1, slurp());
    ASSERT_EQ(RC_OK, FLST_DeleteRecords(path_.c_str(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(RC_NOT_FOUND, FLST_DeleteRecords(path_.c_str(), nullptr, nullptr, key));

    // Layout 2: records with their end lines; a last record without one stays.
    FLST_SwitchFileFormat(2);
    write("RELATION=A\nNAME=b\n*EndTable*\nRELATION=B\nNAME=c\n*EndTable*\nRELATION=C\nNAME=b\n");
    ASSERT_EQ(RC_OK, FLST_DeleteRecords(path_.c_str(), "RELATION", "A", nullptr));
    EXPECT_EQ("RELATION=B\nNAME=c\n*EndTable*\nRELATION=C\nNAME=b\n", slurp());
    MDscFree(key, 1);
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(RecFile, DirectoryName)
{
    char dir[64];
    setenv("RECFILE_TEST_DIR", "/some/dir", 1);
    EXPECT_EQ(1, GetDirectoryName("RECFILE_TEST_DIR", dir, sizeof dir));
    EXPECT_STREQ("/some/dir/", dir);
    unsetenv("RECFILE_TEST_DIR");
    unsetenv("VPDM_WRK_DIR");
    EXPECT_EQ(0, GetDirectoryName("RECFILE_TEST_DIR", dir, sizeof dir));
    EXPECT_EQ('/', dir[std::strlen(dir) - 1]);
}

} // namespace

#include "core/entity.h"
#include "core/set.h"

namespace {

TEST_F(RecFile, ObjectsOutAndBack)
{
    // A Set PARTS of an Entity ITEM and an Array LINES, written with titles.
    Set *parts = SetCreate("PARTS");
    MDscEl *item = make({{"KEY", KDT_STR_TYPE, 8, "K1"}, {"REV", KDT_STR_TYPE, 4, "A"}});
    (void)SetAddEl(parts, EntityCreate("ITEM", &item, 1), 1);
    Array *lines = nullptr;
    ASSERT_EQ(RC_OK, ArrayCreateAdv(&lines, make({{"POS", KDT_LONG_TYPE, 4, nullptr}}), 1, 1, nullptr, 0, 0));
    ObjSetName(lines, "LINES");
    for (const char *pos : {"10", "20"}) {
        MDscEl *row = make({{"POS", KDT_LONG_TYPE, 4, pos}});
        (void)ArrayAddRow(lines, row, 1);
        MDscFree(row, 1);
    }
    (void)SetAddEl(parts, lines, 1);
    ASSERT_EQ(RC_OK, FLST_PutObject(path_.c_str(), parts, "T"));
    EXPECT_EQ("T='PARTS.ITEM',KEY='K1',REV='A'\nT='PARTS.LINES',POS=10\nT='PARTS.LINES',POS=20\n", slurp());

    // Read back into a Set whose elements carry the titles' names.
    Set *back = SetCreate("BACK");
    MDscEl *item2 = make({{"KEY", KDT_STR_TYPE, 8, nullptr}, {"REV", KDT_STR_TYPE, 4, nullptr}});
    (void)SetAddEl(back, EntityCreate("PARTS.ITEM", &item2, 1), 1);
    Array *lines2 = nullptr;
    ASSERT_EQ(RC_OK, ArrayCreateAdv(&lines2, make({{"POS", KDT_LONG_TYPE, 4, nullptr}}), 1, 1, nullptr, 0, 0));
    ObjSetName(lines2, "PARTS.LINES");
    (void)SetAddEl(back, lines2, 1);
    ASSERT_EQ(RC_OK, FLST_FindObject(path_.c_str(), back, "T", nullptr));
    Entity *e = static_cast<Entity *>(SetGetAddressByName(back, "PARTS.ITEM"));
    Array *a = static_cast<Array *>(SetGetAddressByName(back, "PARTS.LINES"));
    ASSERT_NE(nullptr, e);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("K1", text_of(e->descr, "KEY"));
    EXPECT_EQ(2, a->row_count);

    EXPECT_EQ(RC_FAILED, FLST_FindObject(path_.c_str(), back, nullptr, nullptr));
    EXPECT_EQ(RC_FAILED, FLST_FindObject((dir_ / "missing").c_str(), back, "T", nullptr));
    EXPECT_EQ((std::vector<std::string>{"S-0211-COMM-SERIOUS_ERROR", "E-0216-COMM-FILE_NOT_FOUND"}), reported_codes());
    SetFree(back, 1);
    SetFree(parts, 1);
}

} // namespace
