// session_test.cpp - the configuration file with the saved connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/result.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "db/session.h"
#include "gui/currobj.h"
#include "testsupport/scratch_db.h"

namespace {

// Gives each test its own folder for the configuration file by pointing VPDM_DIR at it, and puts
// the variable back afterwards.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The messages are initialised while VPDM_DIR still names the original folder, before it
        // is moved to the scratch one.
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // Copied before setenv, which may invalidate the pointer from getenv. The test for null is
        // needed because a std::string cannot be built from a null pointer.
        saved_ = std::getenv("VPDM_DIR") ? std::getenv("VPDM_DIR") : "";
        dir_ = make_temp_folder("cfg");
        setenv("VPDM_DIR", dir_.c_str(), 1);
        // Repeated after each change of VPDM_DIR, here and in TearDown, so that a key loaded under
        // the previous folder is not kept.
        scramble_reload_key();
        reported_codes();
    }
    void TearDown() override
    {
        setenv("VPDM_DIR", saved_.c_str(), 1);
        scramble_reload_key();
        remove_folder(dir_);
    }
    std::string file() const { return dir_ + "/veskpdm.cfg"; }
    std::string contents() const
    {
        std::ifstream in(file());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string saved_, dir_;
};

TEST_F(ConfigFileTest, SavedConnectionReadsBackScrambled)
{
    char *text = nullptr;
    // Nothing has been saved yet: the result is RC_NOT_FOUND and the pointer stays null.
    EXPECT_EQ(get_db_connection(&text), RC_NOT_FOUND);
    EXPECT_EQ(text, nullptr);

    const std::string conn = "scott/tiger@plm@dbhost";
    ASSERT_EQ(save_db_connection(conn.c_str()), RC_OK);
    std::string body = contents();
    // rfind with position 0 can only match at the start, so this checks that the file begins with
    // the field.
    ASSERT_EQ(body.rfind("DATABASE=", 0), 0u) << body;
    // 9 is the length of "DATABASE="; the value runs from there to the end of the line.
    std::string hex = body.substr(9, body.find('\n') - 9);
    // Two hex digits per character: the 22 characters of conn give 44.
    EXPECT_EQ(hex.size(), 2 * conn.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(body.find("tiger"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    // The mask removes the file type bits; only the owner may read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(get_db_connection(&text), RC_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), conn);
    // The caller owns the returned text and releases it with free.
    std::free(text);
    text = nullptr;

    // saving again replaces the record
    ASSERT_EQ(save_db_connection("u/p@db"), RC_OK);
    body = contents();
    // The first and last match coincide only if the field does not occur twice.
    EXPECT_EQ(body.find("DATABASE="), body.rfind("DATABASE=")) << "one record: " << body;
    ASSERT_EQ(get_db_connection(&text), RC_OK);
    EXPECT_STREQ(text, "u/p@db");
    std::free(text);
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(ConfigFileTest, RecordsWithoutTheFieldAndMissingFolders)
{
    {
        // The inner block closes the stream, so the text is on disk before it is read.
        std::ofstream out(file());
        out << "# saved by hand\n\nOTHER=1\n*EndTable*\n";
    }
    char *text = nullptr;
    // A record without the field still gives RC_OK, with a null text, so callers must check the
    // pointer too. A file of blank and comment lines, as below, gives RC_NOT_FOUND.
    EXPECT_EQ(get_db_connection(&text), RC_OK);
    EXPECT_EQ(text, nullptr);
    {
        std::ofstream out(file());
        out << "\n# nothing\n";
    }
    EXPECT_EQ(get_db_connection(&text), RC_NOT_FOUND);

    unsetenv("VPDM_DIR");
    EXPECT_EQ(get_db_connection(&text), RC_FAILED);
    EXPECT_EQ(save_db_connection("x"), RC_FAILED);
    // One code for each of the two calls made without VPDM_DIR; the reads before them reported
    // nothing.
    EXPECT_EQ(reported_codes(), (std::vector<std::string>{"E-0203-COMM-SETENVVAR", "E-0203-COMM-SETENVVAR"}));
}

TEST(SessionHost, HostAndOsLoginComeFromTheNetNodeAndTheEnvironment)
{
    FRM_CurrObjFreeGlobal();
    EXPECT_STREQ(GetCurrentHost(), "");
    const char *names[] = {"NETNODE_KEY"};
    short types[] = {KDT_STR_TYPE}, lengths[] = {15};
    MDscEl *d = nullptr;
    ASSERT_EQ(MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 1, names, types, lengths), RC_OK);
    // The value is padded with blanks, which must be gone from the host name read below.
    ASSERT_EQ(MDscSetValueN(d, 0, 0, "HOST1     "), RC_OK);
    Entity *e = EntityCreate("CurrNetNode", &d, 1);
    ASSERT_EQ(FRM_CurrObjSet(nullptr, "NETNODE", e), RC_OK);
    EntityFree(e, 1);
    EXPECT_STREQ(GetCurrentHost(), "HOST1");
    FRM_CurrObjFreeGlobal();

    setenv("USERNAME", "jdoe", 1);
    EXPECT_STREQ(GetCurrentOsLogin(), "jdoe");
    unsetenv("USERNAME");
    // A missing login is null, whereas a missing host is an empty string.
    EXPECT_EQ(GetCurrentOsLogin(), nullptr);
}

} // namespace
