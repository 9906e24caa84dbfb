// scramble_test.cpp - password check, scrambler and reversible substitution.
#include "core/scramble.h"

#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string scrambled(const std::string &text, int size)
{
    std::string buf(static_cast<size_t>(size), '\0');
    std::memcpy(buf.data(), text.c_str(), std::min(text.size() + 1, buf.size()));
    pswd_scramble(buf.data(), size);
    return buf.c_str();
}

std::string unscrambled(const std::string &digits, int size)
{
    std::string buf(static_cast<size_t>(size), '\0');
    std::memcpy(buf.data(), digits.c_str(), std::min(digits.size() + 1, buf.size()));
    pswd_unscramble(buf.data(), size);
    return buf.c_str();
}

std::string substituted(const char *text, const char *alphabet, int mode)
{
    std::unique_ptr<char, decltype(&std::free)> out(str_revers_encrypt(text, 0, alphabet, mode), &std::free);
    return out ? std::string(out.get()) : std::string("<null>");
}

TEST(Scramble, PasswordCheck)
{
    reported_codes();
    EXPECT_EQ(1, chk_password(""));
    EXPECT_EQ(1, chk_password("Gr\xc3\xbc\xc3\x9f Gott!"));
    EXPECT_TRUE(reported_codes().empty());
    EXPECT_EQ(3, chk_password("ab\tc"));
    EXPECT_EQ(std::vector<std::string>{"E-3058-COMM-CHECK_PASSWORD"}, reported_codes());
    EXPECT_EQ(3, chk_password(nullptr));
    EXPECT_TRUE(reported_codes().empty());
}

TEST(Scramble, ScramblesToHexDigitsAndBack)
{
    const std::string empty = scrambled("", 41);
    EXPECT_EQ(40u, empty.size());
    EXPECT_EQ(std::string::npos, empty.find_first_not_of("0123456789ABCDEF"));
    EXPECT_EQ(std::string(20, ' '), unscrambled(empty, 41));

    // An even size: (n - 1) / 2 bytes, so n - 2 digits.
    EXPECT_EQ(38u, scrambled("x", 40).size());

    const std::string secret = scrambled("secret", 41);
    EXPECT_NE(std::string::npos, secret.find_first_not_of("0"));
    EXPECT_EQ("secret" + std::string(14, ' '), unscrambled(secret, 41));
    // Longer texts are cut to (n - 1) / 2 characters.
    EXPECT_EQ("abcde", unscrambled(scrambled("abcdefghij", 11), 11));
    // The text shows through in no digit pair: two texts differing in their
    // last character differ in the first pair too (the passes chain both ways).
    EXPECT_NE(scrambled("aaaa", 9).substr(0, 2), scrambled("aaab", 9).substr(0, 2));
}

TEST(Scramble, KeyComesFromTheInstallationFolder)
{
    const fs::path dir = fs::temp_directory_path() / ("scramble_key_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const char *old = std::getenv("VPDM_DIR");
    const std::string saved = old ? old : "";
    const std::string with_default = scrambled("pw", 21);

    std::ofstream(dir / SCRAMBLE_KEY_FILE) << "another site key\n";
    fs::permissions(dir / SCRAMBLE_KEY_FILE, fs::perms::owner_read | fs::perms::owner_write);
    setenv("VPDM_DIR", dir.c_str(), 1);
    scramble_reload_key();
    EXPECT_EQ("another site key", scramble_key());
    const std::string with_site_key = scrambled("pw", 21);
    EXPECT_NE(with_default, with_site_key);
    EXPECT_EQ("pw" + std::string(8, ' '), unscrambled(with_site_key, 21));

    if (old)
        setenv("VPDM_DIR", saved.c_str(), 1);
    else
        unsetenv("VPDM_DIR");
    scramble_reload_key();
    fs::remove_all(dir);
}

TEST(Scramble, ReversibleSubstitution)
{
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    reported_codes();
    const std::string encoded = substituted("HELLO42", alphabet, 1);
    ASSERT_EQ(7u, encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        EXPECT_NE(nullptr, std::strchr(alphabet, encoded[i]));
        EXPECT_NE("HELLO42"[i], encoded[i]);
    }
    EXPECT_EQ("HELLO42", substituted(encoded.c_str(), alphabet, 0));
    EXPECT_EQ("", substituted("", alphabet, 1));
    EXPECT_TRUE(reported_codes().empty());

    const struct {
        const char *text;
        const char *alphabet;
        int mode;
        std::vector<std::string> codes;
    } failures[] = {
        {"hello", alphabet, 1, {"E-0273-COMM"}},
        {nullptr, alphabet, 1, {"S-0208-COMM-INVPARAM"}},
        {"A", nullptr, 1, {"S-0208-COMM-INVPARAM"}},
        {"A", alphabet, 2, {"S-0208-COMM-INVPARAM"}},
        {"A", "", 1, {}},
    };
    for (const auto &f : failures) {
        EXPECT_EQ(nullptr, str_revers_encrypt(f.text, 0, f.alphabet, f.mode));
        EXPECT_EQ(f.codes, reported_codes());
    }
}

}  // namespace
