// Wire layout of the vault request protocol.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vaultsvc/vault_proto.h"

// Pins the byte layout of requests and transfer blocks, so that a change on one side of the
// protocol shows up here. The tests encode into raw buffers and check fixed offsets, decode
// hostile or odd bytes, and try the values on both sides of each limit.
TEST(VaultProto, RequestFieldsSitAtTheirOffsetsAndRoundTrip)
{
    unsigned char raw[VP_REQUEST_LEN];
    ASSERT_TRUE(vp_encode_request(raw, 12, "elevenchars", "/v/a.dwg.3", "/tmp/a.dwg", -1));
    EXPECT_EQ(raw[0], 12);
    EXPECT_EQ(raw[1], 0);
    EXPECT_STREQ(reinterpret_cast<char *>(raw + 2), "elevenchars");
    EXPECT_STREQ(reinterpret_cast<char *>(raw + 14), "00001");
    EXPECT_STREQ(reinterpret_cast<char *>(raw + 20), "/v/a.dwg.3");
    EXPECT_STREQ(reinterpret_cast<char *>(raw + 263), "/tmp/a.dwg");
    // The size takes the last four bytes, 508 to 511; -1 sets them all to 0xff.
    EXPECT_EQ(raw[508], 0xff);
    EXPECT_EQ(raw[511], 0xff);

    // A negative operation must survive its single byte, and the size travels lowest byte first:
    // 0x01020304 puts 4 at 508 and 1 at 511.
    ASSERT_TRUE(vp_encode_request(raw, -3, "", "", "", 0x01020304));
    EXPECT_EQ(raw[508], 4);
    EXPECT_EQ(raw[511], 1);
    VaultRequest req;
    vp_decode_request(raw, &req);
    EXPECT_EQ(req.op, -3);
    EXPECT_EQ(req.size, 0x01020304);
}

TEST(VaultProto, TextsLongerThanTheirFieldsAreRefusedNotCut)
{
    unsigned char raw[VP_REQUEST_LEN];
    // Twelve characters need thirteen bytes with the NUL, and the field from offset 2 to 13 has
    // twelve.
    EXPECT_FALSE(vp_encode_request(raw, 1, "twelve_chars", "", "", 0));
    EXPECT_FALSE(vp_encode_request(raw, 1, "", std::string(243, 'a').c_str(), "", 0));
    EXPECT_FALSE(vp_encode_request(raw, 1, "", "", std::string(245, 'a').c_str(), 0));
    // The longest texts that fit: 242 and 244 characters, each leaving one byte for the NUL.
    EXPECT_TRUE(vp_encode_request(raw, 1, "", std::string(242, 'a').c_str(), std::string(244, 'b').c_str(), 0));
}

TEST(VaultProto, DecodedTextsEndInsideTheirFieldsWhateverArrives)
{
    unsigned char raw[VP_REQUEST_LEN];
    // No NUL anywhere in the block, so the decoder has to end each text itself.
    std::memset(raw, 'x', sizeof raw);
    VaultRequest req;
    vp_decode_request(raw, &req);
    EXPECT_EQ(std::strlen(req.password), 11u);
    EXPECT_EQ(std::strlen(req.version), 5u);
    EXPECT_EQ(std::strlen(req.source), 242u);
    EXPECT_EQ(std::strlen(req.target), 244u);
}

TEST(VaultProto, BlockLengthParts)
{
    struct Case {
        int len;
        unsigned char high, low;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {253, 0, 253}, {254, 1, 0}, {507, 1, 253}, {508, 2, 0}};
    // The length is high * 254 + low: 507 is 1 * 254 + 253, and 508 is 2 * 254 + 0.
    for (const Case &c : cases) {
        unsigned char block[VP_BLOCK_LEN] = {};
        vp_block_set_length(block, static_cast<std::size_t>(c.len));
        EXPECT_EQ(block[0], c.high) << c.len;
        EXPECT_EQ(block[1], c.low) << c.len;
        EXPECT_EQ(vp_block_length(block), c.len);
    }
    // Parts no sender makes: a high part above 2, a low part above 253, or more than 508.
    const unsigned char bad[][2] = {{3, 0}, {0, 254}, {2, 1}, {255, 255}};
    // 0/254 would equal 1/0, so each length has one accepted form; 2/1 would be 509, one more than
    // a block holds.
    for (const auto &b : bad)
        EXPECT_EQ(vp_block_length(b), -1) << int(b[0]) << "/" << int(b[1]);
}

TEST(VaultProto, PasswordFieldsCompareUpToTheirNul)
{
    unsigned char a[VP_LEN_PASSWORD], b[VP_LEN_PASSWORD];
    vp_password_field("Torv", a);
    // The bytes after the NUL differ from a plain "Torv" field and must not affect the comparison.
    const unsigned char wire[VP_LEN_PASSWORD] = {'T', 'o', 'r', 'v', 0, 'j', 'u', 'n', 'k', 0, 0, 0};
    vp_password_field(reinterpret_cast<const char *>(wire), b);
    EXPECT_TRUE(vp_password_equal(a, b));
    vp_password_field("Torw", b);
    EXPECT_FALSE(vp_password_equal(a, b));
    // A longer password with the same beginning must differ, so the comparison has to include the
    // NUL position.
    vp_password_field("Torv1", b);
    EXPECT_FALSE(vp_password_equal(a, b));
}

TEST(VaultProto, StatusTextsAndOperationNames)
{
    EXPECT_STREQ(vp_status_text(0), "Ok");
    EXPECT_STREQ(vp_status_text(7), "Object not creared");
    EXPECT_STREQ(vp_status_text(30), "File truncated in transfer");
    // 31 and 108 lie just past the last known texts of their ranges.
    EXPECT_STREQ(vp_status_text(31), "Unknown");
    EXPECT_STREQ(vp_status_text(107), "Incompatible Version");
    EXPECT_STREQ(vp_status_text(108), "Unknown");
    EXPECT_EQ(vp_op_name(0), "Process Request:");
    EXPECT_EQ(vp_op_name(18), "Check directory for valid File Security Structure:");
    EXPECT_EQ(vp_op_name(27), "receive 27:");
    // Operation 0 has a name for the log but is not a known request; the known numbers also have a
    // gap, with 28 outside and 31 inside.
    EXPECT_FALSE(vp_op_known(0));
    EXPECT_FALSE(vp_op_known(28));
    EXPECT_TRUE(vp_op_known(31));
    EXPECT_FALSE(vp_op_known(-1));
}
