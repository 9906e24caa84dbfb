// mdefaults_test.cpp - user default files and their list, over a class model
// in local table files.
#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "testsupport/mess_capture.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/tests/meta_rows.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace metatest;

namespace {

// Gives each test its own table files and user directory. user_ ends in a slash, so a file name
// can be appended directly.
class UserDefaults : public ::testing::Test {
protected:
    // The variable is set before DFLT_Free(), so that defaults kept from an earlier test are
    // dropped and later calls work with the new directory. Messages from the setup are discarded,
    // because the tests compare the complete list of codes.
    void SetUp() override
    {
        lt_.add("ZZ_CLASS_CTLG", kCtlgCols, std::vector<ClassCtlgRec>{ctlg("DOC"), ctlg("ITEM")});
        lt_.add("ZZ_CLASS_ATTR", kAttrCols,
                std::vector<ClassAttrRow>{attr("DOC", 1, "DOC_ID", 1, 20), attr("ITEM", 1, "ITEM_ID", 1, 20),
                                          attr("ITEM", 2, "REV", 3, 2)});
        lt_.connect();
        user_ = lt_.dir() + "/user/";
        std::filesystem::create_directory(user_);
        setenv("VPDM_USER_DIR", user_.c_str(), 1);
        DFLT_Free();
        reported_codes();
    }
    // Runs even after a failed ASSERT, so neither the variable nor loaded defaults reach the next
    // test.
    void TearDown() override
    {
        unsetenv("VPDM_USER_DIR");
        DFLT_Free();
    }
    // Returns the list file as text; a missing file reads as an empty string.
    std::string list() const
    {
        std::ifstream in(user_ + "defaults.lst");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Counts the listed files for a class or pattern. -1 means that no Array came back, as
    // distinct from 0 for an Array without rows. The count is copied before the Array is freed.
    int32_t rows(const char *cls)
    {
        Array *array = nullptr;
        (void)DFLT_GetDfltFilesList(&array, cls);
        const int32_t n = array ? array->row_count : -1;
        ArrayFree(array, 1);
        return n;
    }

    LocalTables lt_;
    std::string user_;
};

// Builds a descriptor that the caller must release with MDscFree(). DOC_ID is not an attribute of
// ITEM and is there to show that storing for ITEM leaves it out.
MDscEl *item_values(const char *id, int16_t rev)
{
    const char *names[] = {"ITEM_ID", "REV", "DOC_ID"};
    const short types[] = {1, 3, 1};
    const short lengths[] = {20, 2, 20};
    MDscEl *dsc = nullptr;
    (void)MDscCreate(&dsc, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, types, lengths);
    (void)MDscSetValue(dsc, "ITEM_ID", 0, id);
    (void)MDscSetValue(dsc, "REV", 0, &rev);
    (void)MDscSetValue(dsc, "DOC_ID", 0, "D-9");
    return dsc;
}

} // namespace

TEST_F(UserDefaults, StoredFilesAreListedOncePerClass)
{
    EXPECT_EQ(0, rows("ITEM")); // no list yet: an Array without rows
    MDscEl *values = item_values("A-1", 3);
    // An empty directory argument stands for the user directory, as the next check shows.
    ASSERT_EQ(RC_OK, DFLT_StoreUserDefault("", "item.dft", values, "ITEM"));
    ASSERT_TRUE(std::filesystem::exists(user_ + "item.dft"));
    const std::string once = list();
    ASSERT_EQ(RC_OK, DFLT_StoreUserDefault("", "item.dft", values, "ITEM")); // rewritten, not listed again
    EXPECT_EQ(once, list());
    // A file already listed for ITEM cannot be stored for DOC. The exact comparison below also
    // shows that the two successful stores reported nothing.
    EXPECT_EQ(RC_FAILED, DFLT_StoreUserDefault("", "item.dft", values, "DOC"));
    EXPECT_EQ(std::vector<std::string>{"E-0208-COMM-FILE_ALRDY_EXST"}, reported_codes());
    MDscFree(values, 1);

    EXPECT_EQ(1, rows("ITEM"));
    EXPECT_EQ(1, rows("IT*"));
    EXPECT_EQ(0, rows("DOC"));

    // The file holds the class's own attributes only.
    ASSERT_EQ(RC_OK, DFLT_SetFromFile((user_ + "item.dft").c_str(), "ITEM"));
    MDscEl *dsc = nullptr;
    ASSERT_EQ(RC_OK, DFLT_GetMDsc(&dsc, "ITEM"));
    EXPECT_EQ(nullptr, MDscFindValue(dsc, "DOC_ID", nullptr));
    // Only the first three characters are compared, so anything that follows within the
    // 20-character field does not matter.
    EXPECT_EQ(std::string("A-1"),
              std::string(static_cast<char *>(MDscFindValue(dsc, "ITEM_ID", nullptr))).substr(0, 3));

    // A file of the same name in another directory keeps its list record.
    const std::string other = lt_.dir() + "/other/";
    std::filesystem::create_directory(other);
    values = item_values("B-2", 1);
    ASSERT_EQ(RC_OK, DFLT_StoreUserDefault(other.c_str(), "item.dft", values, "ITEM"));
    MDscFree(values, 1);
    // Directory and name together identify a record: the count goes to 2, and each delete removes
    // one file with its own record, down to 1 and then 0.
    EXPECT_EQ(2, rows("ITEM"));
    ASSERT_EQ(RC_OK, DFLT_DeleteUserDefault("", "item.dft"));
    EXPECT_FALSE(std::filesystem::exists(user_ + "item.dft"));
    EXPECT_TRUE(std::filesystem::exists(other + "item.dft"));
    EXPECT_EQ(1, rows("ITEM"));
    ASSERT_EQ(RC_OK, DFLT_DeleteUserDefault(other.c_str(), "item.dft"));
    EXPECT_EQ(0, rows("ITEM"));
}

// A defaults file is replaced whole: when the new one cannot be written
// (here: the file-size limit stops the write), the old file stays as it was
// and no temporary file is left beside it.
TEST_F(UserDefaults, AFailedRewriteKeepsTheOldFile)
{
    MDscEl *values = item_values("A-1", 3);
    ASSERT_EQ(RC_OK, DFLT_StoreUserDefault("", "item.dft", values, "ITEM"));
    MDscFree(values, 1);
    auto read = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    const std::string before = read(user_ + "item.dft");
    // With an empty file the final comparison would prove nothing.
    ASSERT_FALSE(before.empty());

    struct rlimit saved {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the code under test can handle.
    auto *old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops to 8 bytes; the hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 8;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    values = item_values("B-2", 1);
    const Rc rc = DFLT_StoreUserDefault("", "item.dft", values, "ITEM");
    // The limit holds for the whole process, so it is lifted before any check that might write
    // output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    MDscFree(values, 1);

    EXPECT_EQ(RC_FAILED, rc); // (its message could not be written either, under the same limit)
    reported_codes();
    EXPECT_EQ(before, read(user_ + "item.dft"));
    // A leftover temporary file would be recognised by the leading dot in its name.
    for (const auto &entry : std::filesystem::directory_iterator(user_))
        EXPECT_NE('.', entry.path().filename().string()[0]) << entry.path();
}

TEST_F(UserDefaults, PathsThatAreTooLongAreRefused)
{
    const std::string longName(120, 'x');
    MDscEl *values = item_values("A-1", 3);
    // The 120-character name is added to the directory path, and the store must fail with this
    // single code and create no file.
    EXPECT_EQ(RC_FAILED, DFLT_StoreUserDefault("", longName.c_str(), values, "ITEM"));
    MDscFree(values, 1);
    const auto codes = reported_codes();
    EXPECT_EQ(std::vector<std::string>{"E-0121-COMM-TOO_LONG_PATH"}, codes);
    EXPECT_FALSE(std::filesystem::exists(user_ + longName));
}
