// frm_cache_test.cpp - the frame cache file: list layout, reading back, the index.
#include "core/rescache.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "gui/frm_cache.h"
#include "testsupport/scratch_db.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Writes lists of a small record type to the frame cache file and checks the bytes, the offsets
// handed back and the reading of them, then the index that maps a frame and two configuration
// names to a number. The fixture points VPDM_WRK_DIR at a temporary folder before the settings are
// initialised, and restores the old value afterwards.
struct Rec {
    // Five characters put n at offset 6 after one byte of padding, which makes the record 8 bytes
    // long.
    char text[5];
    int16_t n;
};

class FrmCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        work_ = make_temp_folder("frmcache");
        const char *old = std::getenv("VPDM_WRK_DIR");
        had_work_ = old != nullptr;
        // Copied into a string because setenv may invalidate the pointer from getenv; had_work_
        // keeps an unset variable apart from an empty one.
        old_work_ = old != nullptr ? old : "";
        setenv("VPDM_WRK_DIR", work_.c_str(), 1);
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
    }
    void TearDown() override
    {
        (void)FRM_RSRC_FreeAll();
        remove_folder(work_);
        if (had_work_)
            setenv("VPDM_WRK_DIR", old_work_.c_str(), 1);
        else
            unsetenv("VPDM_WRK_DIR");
    }
    static std::vector<unsigned char> file_bytes()
    {
        // The cache closes the file before the stream below reads it; the reads that follow in the
        // test show that it opens again on demand.
        FRM_RSRC_CloseFile();
        std::ifstream in(FRM_RSRC_FileName(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string work_;
    std::string old_work_;
    bool had_work_ = false;
};

TEST_F(FrmCache, ListsAreHeadersAndRawRecordsReadBackInOrder)
{
    std::vector<Rec> none;
    std::vector<Rec> two = {{"ab", 1}, {"cd", -2}};
    long first = -1, second = -1;
    ASSERT_EQ(RC_OK, frm_cache_write(none, &first));
    ASSERT_EQ(RC_OK, frm_cache_write(two, &second));
    EXPECT_EQ(0, first);
    // The empty list takes up its 4-byte header and nothing else, so the next one starts at 4.
    EXPECT_EQ(4, second);
    const std::vector<unsigned char> bytes = file_bytes();
    ASSERT_EQ(4u + 4u + 2 * sizeof(Rec), bytes.size());
    // count 0, record size 8, little-endian
    EXPECT_EQ((std::vector<unsigned char>{0, 0, sizeof(Rec), 0, 2, 0, sizeof(Rec), 0}),
              std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8));

    std::vector<Rec> back;
    ASSERT_EQ(RC_OK, frm_cache_read(back, 0));
    EXPECT_TRUE(back.empty());
    ASSERT_EQ(RC_OK, frm_cache_read(back, -1)); // the next list
    ASSERT_EQ(2u, back.size());
    EXPECT_STREQ("cd", back[1].text);
    EXPECT_EQ(-2, back[1].n);
    // A list of another record size is refused.
    std::vector<int32_t> wrong;
    // An int32_t is 4 bytes, but the header at offset 4 says 8.
    EXPECT_EQ(RC_FAILED, frm_cache_read(wrong, second));
    EXPECT_EQ(std::vector<std::string>{"S-0243-COMM-IO_ERROR"}, reported_codes());
}

TEST_F(FrmCache, IndexKeyedByFrameAndBothConfigurations)
{
    ASSERT_EQ(RC_OK, FRM_RSRC_Create("MAIN", "B", "", 40, "DEFAULT"));
    char effective[10] = "";
    EXPECT_EQ(40, FRM_RSRC_GetAccess("MAIN ", "B", "", effective));
    EXPECT_STREQ("DEFAULT", effective);
    // Trailing blanks do not matter in the frame name, but both configurations must match the
    // stored pair "B" and "".
    EXPECT_EQ(-1, FRM_RSRC_GetAccess("MAIN", "", ""));
    EXPECT_EQ(-1, FRM_RSRC_GetAccess("MAIN", "B", "P"));
    ASSERT_EQ(RC_OK, FRM_RSRC_Free("MAIN  ", "B", ""));
    EXPECT_EQ(-1, FRM_RSRC_GetAccess("MAIN", "B", ""));
    // The file goes with FreeAll.
    std::vector<Rec> one = {{"x", 1}};
    ASSERT_EQ(RC_OK, frm_cache_write(one, nullptr));
    // Kept as a copy, since the name is empty once FreeAll has run.
    const std::string name = FRM_RSRC_FileName();
    ASSERT_TRUE(std::filesystem::exists(name));
    (void)FRM_RSRC_FreeAll();
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_STREQ("", FRM_RSRC_FileName());
}

} // namespace
