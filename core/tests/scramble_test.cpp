// scramble_test.cpp - password check, scrambler and reversible substitution.
#include "core/result.h"
#include "core/scramble.h"

#include "core/ff1.h"

#include "testsupport/mess_capture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// Copies the text and its NUL into a zero-filled buffer of exactly size bytes and scrambles it in
// place; the result is read as a C string, so its length shows how many digits were written. The
// return value is not looked at, so a usable key must be in place: a refused call leaves the plain
// text in the buffer.
std::string scrambled(const std::string &text, int size)
{
    std::string buf(static_cast<size_t>(size), '\0');
    std::memcpy(buf.data(), text.c_str(), std::min(text.size() + 1, buf.size()));
    pswd_scramble(buf.data(), size);
    return buf.c_str();
}

// Pass the size the digits were made with. At size 41 the 40 digits and their NUL fill the buffer
// and turn back into 20 characters, blanks included.
std::string unscrambled(const std::string &digits, int size)
{
    std::string buf(static_cast<size_t>(size), '\0');
    std::memcpy(buf.data(), digits.c_str(), std::min(digits.size() + 1, buf.size()));
    pswd_unscramble(buf.data(), size);
    return buf.c_str();
}

// The caller of str_revers_encrypt owns the result, hence the deleter that calls free. A null
// result becomes "<null>", because a std::string must not be built from a null pointer.
std::string substituted(const char *text, const char *alphabet, int mode)
{
    std::unique_ptr<char, decltype(&std::free)> out(str_revers_encrypt(text, 0, alphabet, mode), &std::free);
    return out ? std::string(out.get()) : std::string("<null>");
}

TEST(Scramble, PasswordCheck)
{
    // Reading the codes also empties the list, so this call drops whatever earlier tests left
    // behind. The checks below rely on it: each read shows just the codes reported since the one
    // before.
    reported_codes();
    EXPECT_EQ(RC_OK, chk_password(""));
    // Blanks, punctuation and bytes above 0x7F are accepted; the tab further down, a control
    // character, is not.
    EXPECT_EQ(RC_OK, chk_password("Gr\xc3\xbc\xc3\x9f Gott!"));
    EXPECT_TRUE(reported_codes().empty());
    EXPECT_EQ(RC_FAILED, chk_password("ab\tc"));
    EXPECT_EQ(std::vector<std::string>{"E-3058-COMM-CHECK_PASSWORD"}, reported_codes());
    // A null password fails as well, but without a message.
    EXPECT_EQ(RC_FAILED, chk_password(nullptr));
    EXPECT_TRUE(reported_codes().empty());
}

TEST(Scramble, ScramblesToHexDigitsAndBack)
{
    // Size 41 leaves room for (41 - 1) / 2 = 20 bytes, written as 40 digits and a NUL.
    // Unscrambling gives all 20 positions back, those without text as blanks.
    const std::string empty = scrambled("", 41);
    EXPECT_EQ(40u, empty.size());
    EXPECT_EQ(std::string::npos, empty.find_first_not_of("0123456789ABCDEF"));
    EXPECT_EQ(std::string(20, ' '), unscrambled(empty, 41));

    // An even size: (n - 1) / 2 bytes, so n - 2 digits.
    EXPECT_EQ(38u, scrambled("x", 40).size());

    const std::string secret = scrambled("secret", 41);
    EXPECT_NE(std::string::npos, secret.find_first_not_of("0"));
    // Six characters of text and 14 blanks make up the 20 positions of size 41.
    EXPECT_EQ("secret" + std::string(14, ' '), unscrambled(secret, 41));
    // Longer texts are cut to (n - 1) / 2 characters.
    EXPECT_EQ("abcde", unscrambled(scrambled("abcdefghij", 11), 11));
    // The text shows through in no digit pair: two texts differing in their
    // last character differ in the first pair too (the passes chain both ways).
    EXPECT_NE(scrambled("aaaa", 9).substr(0, 2), scrambled("aaab", 9).substr(0, 2));
}

// Points the key at a file of a scratch folder for the life of the object.
class KeyFileScope {
public:
    // The process id in the folder name keeps test programs that run at the same time apart.
    KeyFileScope() : dir_(fs::temp_directory_path() / ("scramble_key_" + std::to_string(getpid())))
    {
        fs::create_directories(dir_);
        const char *old = std::getenv("VPDM_KEY_FILE");
        // Remembered apart from the text, since a variable that was unset and one that was set to
        // nothing have to be restored differently.
        had_ = old != nullptr;
        saved_ = old ? old : "";
        setenv("VPDM_KEY_FILE", path().c_str(), 1);
        scramble_reload_key();
    }
    // The variable goes back before the reload, so the tests that follow work with the key they
    // had before this object existed.
    ~KeyFileScope()
    {
        if (had_)
            setenv("VPDM_KEY_FILE", saved_.c_str(), 1);
        else
            unsetenv("VPDM_KEY_FILE");
        scramble_reload_key();
        fs::remove_all(dir_);
    }
    std::string path() const { return (dir_ / "site.key").string(); }
    // Removing the old file first means that neither its mode nor a link carries over to the new
    // one. The unnamed stream closes at the end of its statement, so the text is on disk before
    // the mode is set and the key reloaded.
    void write(const std::string &text, fs::perms mode)
    {
        fs::remove(path());
        std::ofstream(path()) << text;
        fs::permissions(path(), mode);
        scramble_reload_key();
    }

private:
    fs::path dir_;
    bool had_ = false;
    std::string saved_;
};

const fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

TEST(Scramble, KeyFileIsMadePrivateAndRefusedOtherwise)
{
    // Made before the scope moves the key file, so it can be compared with the digits made under
    // the new key. Size 21 gives 10 bytes, so 20 digits.
    const std::string other_key = scrambled("pw", 21); // the tests' own key
    ASSERT_EQ(20u, other_key.size());
    KeyFileScope scope;
    reported_codes();

    // No key file: nothing is scrambled or encrypted, and the message names the file.
    scramble_reload_key();
    std::string buf(21, '\0');
    buf.replace(0, 2, "pw");
    // A refusal returns null and must leave the caller's buffer untouched, as the next check
    // shows.
    EXPECT_EQ(nullptr, pswd_scramble(buf.data(), 21));
    EXPECT_EQ("pw", std::string(buf.c_str()));
    EXPECT_EQ(nullptr, str_revers_encrypt("password    ", 12, PSWD_ALPHABET, 1));
    // One code for each of the two refused calls: the missing file is reported every time, not
    // just once.
    EXPECT_EQ((std::vector<std::string>{"E-3060-COMM-KEY_FILE", "E-3060-COMM-KEY_FILE"}), reported_codes());

    // Made at installation: 0600, 64 hexadecimal digits; never made twice.
    ASSERT_EQ(RC_OK, keyfile_create());
    // The mask takes in all permission bits, so the mode has to be exactly 0600 with nothing
    // added.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(scope.path()).permissions() & fs::perms::mask);
    std::string first;
    std::getline(std::ifstream(scope.path()), first);
    EXPECT_EQ(64u, first.size());
    EXPECT_EQ(std::string::npos, first.find_first_not_of("0123456789abcdef"));
    // The second call must not replace the key, or whatever was scrambled with the first could no
    // longer be read. It is refused without a message, as the empty code list below confirms.
    EXPECT_EQ(RC_REFUSED, keyfile_create());
    std::string again;
    std::getline(std::ifstream(scope.path()), again);
    EXPECT_EQ(first, again);
    // The last reload found no file, so another is needed before the new key is used. Its 64
    // digits stand for 32 bytes.
    scramble_reload_key();
    EXPECT_EQ(32u, scramble_key().size());
    const std::string with_site_key = scrambled("pw", 21);
    EXPECT_NE(other_key, with_site_key);
    EXPECT_EQ("pw" + std::string(8, ' '), unscrambled(with_site_key, 21));
    EXPECT_TRUE(reported_codes().empty());

    // Readable by others, not a key, or a link: refused.
    const std::string key(64, 'a');
    // Each entry breaks one rule: readable by the group, readable by others, 63 digits instead of
    // 64, a last character that is no hexadecimal digit, and a phrase in place of digits.
    const struct {
        std::string text;
        fs::perms mode;
        const char *code;
    } refused[] = {
        {key + "\n", kOwnerOnly | fs::perms::group_read, "E-3061-COMM-FILE_NOT_PRIVATE"},
        {key + "\n", kOwnerOnly | fs::perms::others_read, "E-3061-COMM-FILE_NOT_PRIVATE"},
        {key.substr(0, 63) + "\n", kOwnerOnly, "E-3062-COMM-KEY_FILE_FORMAT"},
        {key.substr(0, 63) + "g", kOwnerOnly, "E-3062-COMM-KEY_FILE_FORMAT"},
        {"VPDM default scrambling key 1\n", kOwnerOnly, "E-3062-COMM-KEY_FILE_FORMAT"},
    };
    for (const auto &r : refused) {
        scope.write(r.text, r.mode);
        EXPECT_TRUE(scramble_key().empty()) << r.text;
        EXPECT_EQ(std::vector<std::string>{r.code}, reported_codes()) << r.text;
    }
    // The newline after the digits is optional. Each pair "aa" is one byte 0xAA, so 64 characters
    // give 32 bytes.
    scope.write(key, kOwnerOnly);
    EXPECT_EQ(std::string(32, '\xaa'), scramble_key());
    // The rename keeps the good text and the owner-only mode, so the link itself is the only
    // reason left for the refusal.
    const std::string target = scope.path() + ".real";
    fs::rename(scope.path(), target);
    fs::create_symlink(target, scope.path());
    scramble_reload_key();
    EXPECT_TRUE(scramble_key().empty());
    EXPECT_EQ(std::vector<std::string>{"E-3061-COMM-FILE_NOT_PRIVATE"}, reported_codes());
}

// Programs started together on a fresh installation each make the key or
// find it made: every one of them reads a whole key, and the same one.
TEST(Scramble, KeyFileMadeByManyAtOnce)
{
    KeyFileScope scope;
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        const pid_t pid = fork();
        // The child reports through its exit code, as a failed check in it would not reach the
        // parent. It must leave by _exit: running on would destroy its copy of scope and remove
        // the folder the others are using.
        if (pid == 0) {
            std::string key;
            // RC_REFUSED is as good as RC_OK here, since another child may have been first. Either
            // way the read that follows must find all 32 bytes, never a half-written file.
            const Rc made = keyfile_create();
            _exit((made == RC_OK || made == RC_REFUSED) && keyfile_read(key) == RC_OK && key.size() == 32 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        // Starts at -1 so that a waitpid that fails is not taken for exit code 0.
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(RC_REFUSED, keyfile_create());
    EXPECT_EQ(32u, scramble_key().size());
    int files = 0;
    for (const auto &entry : fs::directory_iterator(fs::path(scope.path()).parent_path()))
        files += entry.is_regular_file();
    EXPECT_EQ(1, files); // no temporary file left beside it
}

// The published sample vectors of the FF1 mode for AES-256.
TEST(Scramble, FormatPreservingEncryptionMatchesTheSampleVectors)
{
    const unsigned char key[32] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6, 0xAB, 0xF7, 0x15,
                                   0x88, 0x09, 0xCF, 0x4F, 0x3C, 0xEF, 0x43, 0x59, 0xD8, 0xD5, 0x80,
                                   0xAA, 0x4F, 0x7F, 0x03, 0x6D, 0x6F, 0x04, 0xFC, 0x6A, 0x94};
    const std::string digits36 = "0123456789abcdefghijklmnopqrstuvwxyz";
    const struct {
        unsigned radix;
        std::string tweak, plain, cipher;
    } samples[] = {
        {10, "", "0123456789", "6657667009"},
        {10, "9876543210", "0123456789", "1001623463"},
        {36, std::string("7777pqrs777"), "0123456789abcdefghi", "xs8a0azh2avyalyzuwd"},
    };
    // Turns each character into its place in digits36: "0" is 0, "a" is 10, "z" is 35. The same
    // table serves radix 10, whose digits are the first ten.
    auto numerals = [&](const std::string &text) {
        std::vector<uint16_t> out;
        for (char c : text)
            out.push_back(static_cast<uint16_t>(digits36.find(c)));
        return out;
    };
    for (const auto &s : samples) {
        std::vector<uint16_t> out, back;
        ASSERT_TRUE(ff1_crypt(key, s.tweak, s.radix, numerals(s.plain), out, true)) << s.plain;
        EXPECT_EQ(numerals(s.cipher), out) << s.plain;
        // Decrypts what the first call produced, so each sample is checked in both directions.
        ASSERT_TRUE(ff1_crypt(key, s.tweak, s.radix, out, back, false));
        EXPECT_EQ(numerals(s.plain), back);
    }
    // Outside the mode's limits: refused.
    std::vector<uint16_t> out;
    EXPECT_FALSE(ff1_crypt(key, "", 10, numerals("12345"), out, true)); // 10^5 < 10^6
    EXPECT_FALSE(ff1_crypt(key, "", 10, numerals("1"), out, true));
    // Six numerals are long enough for radix 10, so the refusal comes from the "a" alone, which is
    // numeral 10.
    EXPECT_FALSE(ff1_crypt(key, "", 10, numerals("12345a"), out, true)); // not a digit of radix 10
}

// The stored form of a password: 12 characters of the password alphabet,
// decodable with the same tweak, and nothing shows through it: no position
// stands for a character, equal passwords of two users differ.
TEST(Scramble, PasswordsAreEncryptedNotShifted)
{
    // Pads the password with blanks to 12 characters; the buffer of 13 cuts anything longer. The
    // user name goes in as the tweak.
    auto stored = [](const char *password, const char *user) {
        char padded[13];
        std::snprintf(padded, sizeof padded, "%-12s", password);
        std::unique_ptr<char, decltype(&std::free)> out(str_revers_encrypt(padded, 12, PSWD_ALPHABET, 1, user),
                                                        &std::free);
        return out ? std::string(out.get()) : std::string("<null>");
    };
    const std::string a = stored("s3cret", "admin");
    ASSERT_EQ(12u, a.size());
    EXPECT_EQ(std::string::npos, a.find_first_not_of(PSWD_ALPHABET));
    std::unique_ptr<char, decltype(&std::free)> back(str_revers_encrypt(a.c_str(), 12, PSWD_ALPHABET, 0, "admin"),
                                                     &std::free);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("s3cret      ", std::string(back.get()));

    EXPECT_NE(a, stored("s3cret", "jmarsh"));
    // The same password and user give the same form each time; there is no random part.
    EXPECT_EQ(a, stored("s3cret", "admin"));
    // Changing one character changes the whole form, not one position of it.
    const std::string b = stored("s3crez", "admin");
    int same = 0;
    for (size_t i = 0; i < 12; ++i)
        same += a[i] == b[i];
    // Two forms may agree in a few positions by chance, so the test asks for fewer than six equal
    // ones rather than none.
    EXPECT_LT(same, 6) << a << " " << b;
}

TEST(Scramble, ReversibleSubstitution)
{
    const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    reported_codes();
    // Seven characters from 36 give 36^7 possible texts, enough to be encrypted, while the three
    // of "ABC" below give only 46656 and are refused.
    const std::string encoded = substituted("HELLO42", alphabet, 1);
    ASSERT_EQ(7u, encoded.size());
    EXPECT_EQ(std::string::npos, encoded.find_first_not_of(alphabet));
    EXPECT_NE("HELLO42", encoded);
    EXPECT_EQ("HELLO42", substituted(encoded.c_str(), alphabet, 0));
    EXPECT_TRUE(reported_codes().empty());

    const struct {
        const char *text;
        const char *alphabet;
        int mode;
        std::vector<std::string> codes;
    } failures[] = {
        {"hello", alphabet, 1, {"E-0273-COMM"}},
        {"", alphabet, 1, {"E-3063-COMM-TEXT_TOO_SHORT"}},
        {"ABC", alphabet, 1, {"E-3063-COMM-TEXT_TOO_SHORT"}}, // 36^3 values: too few to hide one
        {nullptr, alphabet, 1, {"S-0208-COMM-INVPARAM"}},
        {"A", nullptr, 1, {"S-0208-COMM-INVPARAM"}},
        {"A", alphabet, 2, {"S-0208-COMM-INVPARAM"}},
        {"A", "", 1, {}},
    };
    for (const auto &f : failures) {
        EXPECT_EQ(nullptr, str_revers_encrypt(f.text, 0, f.alphabet, f.mode));
        // The exact list is compared, so an extra message fails the case too. Reading it leaves
        // the list empty for the next one.
        EXPECT_EQ(f.codes, reported_codes());
    }
}

} // namespace
