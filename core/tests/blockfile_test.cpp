// blockfile_test.cpp - block interface files and the application interface file name.
#include "core/blockfile.h"

#include "core/settings.h"
#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class BlockFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("blockfile_test_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("VPDM_WRK_DIR", dir_.c_str(), 1);
        unsetenv("VPDM_APPLIC_FILE");
        reported_codes();
    }
    void TearDown() override
    {
        (void)FBAS_CloseTaskRunIntrf();
        unsetenv("VPDM_WRK_DIR");
        fs::remove_all(dir_);
    }
    static std::string slurp(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(BlockFile, WritesBlocksPrivatelyAndReadsThemBackOnce)
{
    char head[] = "^*^CNCT_DATA";
    char text[] = "abc   ";
    ASSERT_EQ(RC_OK, FBAS_PutToTaskRunIntrf(head)); // the first put opens a file
    const std::string name = FBAS_GetTaskRunIntrf();
    EXPECT_EQ(dir_.string(), fs::path(name).parent_path().string());
    ASSERT_EQ(RC_OK, FBAS_PutToTaskRunIntrf(text));
    EXPECT_STREQ("abc", text);
    ASSERT_EQ(RC_OK, FBAS_PutPasswordToTaskRunIntrf("s3cret pw"));
    char end[] = "'^'*'^'*'^'";
    ASSERT_EQ(RC_OK, FBAS_PutToTaskRunIntrf(end));
    ASSERT_EQ(RC_OK, FBAS_CloseTaskRunIntrf());
    EXPECT_EQ(nullptr, FBAS_GetTaskRunIntrf());

    struct stat st;
    ASSERT_EQ(0, ::stat(name.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    const std::string content = slurp(name);
    EXPECT_EQ(0u, content.find("^*^CNCT_DATA\nabc\n"));
    EXPECT_EQ(std::string::npos, content.find("s3cret"));

    std::vector<IntrfBlock> blocks;
    ASSERT_EQ(RC_OK, FBAS_ReadTaskRunIntrf(name.c_str(), &blocks));
    EXPECT_FALSE(fs::exists(name));
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ("CNCT_DATA", blocks[0].name);
    ASSERT_EQ(2u, blocks[0].lines.size());
    EXPECT_EQ("s3cret pw", FBAS_PasswordFromTaskRunIntrf(blocks[0].lines[1].c_str()));
    EXPECT_EQ(RC_NOT_FOUND, FBAS_ReadTaskRunIntrf(name.c_str(), &blocks));
}

TEST_F(BlockFile, ReaderRulesAndMalformedFiles)
{
    const std::string path = (dir_ / "in").string();
    std::ofstream(path) << "noise\n^*^CMD_ACT\nls -l\n'^'*'^'*'^'   \nmore noise\n^*^UNLOCK\nITEM\n";
    std::vector<IntrfBlock> blocks;
    EXPECT_EQ(RC_FAILED, FBAS_ReadTaskRunIntrf(path.c_str(), &blocks));
    EXPECT_EQ(std::vector<std::string>{"E-3056-COMM-ERR_RETURNED"}, reported_codes());
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(std::vector<std::string>{"ls -l"}, blocks[0].lines);
    EXPECT_FALSE(fs::exists(path)); // removed even when malformed

    std::ofstream(path) << "^*^CMD_ACT\n" << std::string(4096, 'x') << "\n'^'*'^'*'^'\n";
    EXPECT_EQ(RC_FAILED, FBAS_ReadTaskRunIntrf(path.c_str(), &blocks));
    EXPECT_EQ(std::vector<std::string>{"E-0227-COMM-TOO_LONG_RECORD"}, reported_codes());
}

TEST_F(BlockFile, OneFileAtATimeAndNoReuseOfExistingNames)
{
    const std::string first = (dir_ / "first").string();
    ASSERT_NE(nullptr, FBAS_OpenTaskRunIntrf(first.c_str()));
    EXPECT_EQ(nullptr, FBAS_OpenTaskRunIntrf((dir_ / "second").string().c_str()));
    EXPECT_EQ(std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"}, reported_codes());
    EXPECT_EQ(first, FBAS_GetTaskRunIntrf());
    EXPECT_EQ(RC_OK, FBAS_CloseTaskRunIntrf());

    // An existing file of our own (a reserved temporary name) is reused, private.
    fs::permissions(first, fs::perms::all);
    ASSERT_NE(nullptr, FBAS_OpenTaskRunIntrf(first.c_str()));
    EXPECT_EQ(RC_OK, FBAS_CloseTaskRunIntrf());
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(first).permissions());

    // A planted link is not followed.
    const fs::path target = dir_ / "target";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, dir_ / "link");
    EXPECT_EQ(nullptr, FBAS_OpenTaskRunIntrf((dir_ / "link").c_str()));
    EXPECT_EQ(std::vector<std::string>{"E-0207-COMM-FILE-ERROPEN"}, reported_codes());
    EXPECT_EQ(nullptr, FBAS_GetTaskRunIntrf());
    EXPECT_EQ("keep", slurp(target.string()));
    EXPECT_EQ(RC_FAILED, FBAS_PutToTaskRunIntrf(nullptr));
    EXPECT_EQ(std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"}, reported_codes());
}

TEST_F(BlockFile, ApplicationInterfaceFileName)
{
    char name[INTRF_NAME_MAX + 1];
    ProcSettings *s = settings_get();
    s->unique_intrf_file = 0;
    EXPECT_EQ(dir_.string() + "/appl_wrk.dat", get_intrf_name(name));
    setenv("VPDM_APPLIC_FILE", "/some/where/answer.dat  ", 1);
    EXPECT_STREQ("/some/where/answer.dat", get_intrf_name(name));
    unsetenv("VPDM_APPLIC_FILE");
    unsetenv("VPDM_WRK_DIR");
    EXPECT_STREQ("appl_wrk.dat", get_intrf_name(name));
    setenv("VPDM_WRK_DIR", dir_.c_str(), 1);

    s->unique_intrf_file = 1;
    const std::string generated = get_intrf_name(name);
    EXPECT_EQ(dir_.string(), fs::path(generated).parent_path().string());
    EXPECT_EQ(generated, get_intrf_name(name));
    remove_interface_file();
    EXPECT_FALSE(fs::exists(generated));
    s->unique_intrf_file = 0;
    std::free(s->intrf_file_name);
    s->intrf_file_name = nullptr;
}

} // namespace

namespace {

TEST_F(BlockFile, TypedValuesAndDescriptorsAsLines)
{
    const char *names[] = {"CLASS", "ZZ_ID", "QTY"};
    const short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE, KDT_DOUBLE_TYPE};
    const short lengths[] = {20, 4, 8};
    MDscEl *d = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&d, 0, 0, nullptr, 3, names, types, lengths));
    (void)MDscSetValueTypeN(d, 0, KDT_STR_TYPE, 0, "ITEM   ");
    (void)MDscSetValueTypeN(d, 1, KDT_STR_TYPE, 0, "42");
    const std::string path = (dir_ / "rt").string();
    ASSERT_NE(nullptr, FBAS_OpenTaskRunIntrf(path.c_str()));
    ASSERT_EQ(RC_OK, FBAS_PutMDscToRTIntrf("^*^UNLOCK", d));
    const int16_t mode = 420;
    ASSERT_EQ(RC_OK, FBAS_PutKDTTypeToTaskRunIntrf(&mode, KDT_SHORT_TYPE, 0));
    EXPECT_EQ(RC_FAILED, FBAS_PutKDTTypeToTaskRunIntrf(nullptr, KDT_SHORT_TYPE, 0));
    EXPECT_EQ(RC_FAILED, FBAS_PutMDscToRTIntrf("^*^UNLOCK", nullptr));
    EXPECT_EQ((std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR", "S-0249-COMM-PROGRAM_ERROR"}), reported_codes());
    ASSERT_EQ(RC_OK, FBAS_CloseTaskRunIntrf());
    EXPECT_EQ("^*^UNLOCK\nITEM\n42\n\n420\n", slurp(path));
    MDscFree(d, 1);
}

} // namespace
