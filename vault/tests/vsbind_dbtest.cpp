// Get_VS_ID and the database version check, on both engines: the setup
// values in SYS_CONFIG and the areas in AREA.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/prodinfo.h"
#include "core/result.h"
#include "db/setup.h"
#include "meta/objects/tests/base_rows.h"
#include "meta/objects/tests/seeded_db.h"
#include "vault/common.h"
#include "vault/vsbind.h"

namespace {

using namespace objtest;

class VaultSetupDb : public SeededDb {
protected:
    void SetUp() override
    {
        SeededDb::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before any rows are seeded.
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> rows = base_class_rows({"AREA"});
        // The host name has trailing blanks on purpose: ReleaseAreaGivesAFilledDescriptor expects
        // it back as FILESRV.
        rows.push_back("INSERT INTO AREA VALUES (11, 1, 0, 'REL', 'FILESRV  ', '/srv/vault/rel', ' ', 1)");
        // A host of blanks counts as none, which MissingSetupOrAreaIsReported relies on for
        // E-0282.
        rows.push_back("INSERT INTO AREA VALUES (12, 1, 0, 'PRE', ' ', '/srv/vault/pre', ' ', 2)");
        seed(rows);
        STUP_Free();
    }
    void TearDown() override
    {
        STUP_Free();
        SeededDb::TearDown();
    }
    // Inserts one setup row under a fresh id, then calls STUP_Free so that values read earlier do
    // not hide it. Name and value go into the statement as they are and must contain no single
    // quote.
    void setup_value(const char *name, const char *value)
    {
        char buf[256];
        std::snprintf(buf, sizeof buf, "INSERT INTO SYS_CONFIG VALUES (%d, 1, 0, ' ', '%s', '%s')", ++next_id_, name,
                      value);
        exec(buf);
        STUP_Free();
    }
};

} // namespace

TEST_F(VaultSetupDb, ReleaseAreaGivesAFilledDescriptor)
{
    setup_value("RELEASE_AREA", "REL");
    // Blanks on both sides, to show that the port is trimmed at the front as well as at the end.
    setup_value("PORT", " 4811 ");
    setup_value("PROTOCOL", "2");
    VaultServerDescr d;
    ASSERT_EQ(Get_VS_ID(VAULT_RELEASE_AREA, &d), RC_OK);
    EXPECT_STREQ(d.server, "FILESRV");
    EXPECT_STREQ(d.port, "4811");
    EXPECT_STREQ(d.password, VS_GetVaultPassword());
    EXPECT_EQ(d.protocol, 2);
    VS_FreeDescr(&d);
    EXPECT_EQ(d.server, nullptr);
    EXPECT_TRUE(codes().empty());

    // The work area needs no server: the call succeeds and leaves the server null and the protocol
    // 0, although PROTOCOL is still set to 2.
    ASSERT_EQ(Get_VS_ID(VAULT_WORK_AREA, &d), RC_OK);
    EXPECT_EQ(d.server, nullptr);
    EXPECT_EQ(d.protocol, 0);
}

// The password file: the one VPDM_VAULT_PASSWORD_FILE names, else
// vault.password of the installation; its first line.
TEST_F(VaultSetupDb, TheVaultPasswordComesFromItsFile)
{
    const std::string file = std::string(std::getenv("VPDM_WRK_DIR") ? std::getenv("VPDM_WRK_DIR") : "/tmp") +
                             "/vault.password.test";
    // The second line is there to prove that reading stops at the first line end.
    std::ofstream(file) << "gen3rated\nsecond line\n";
    setenv("VPDM_VAULT_PASSWORD_FILE", file.c_str(), 1);
    EXPECT_STREQ(VS_GetVaultPassword(), "gen3rated");
    std::remove(file.c_str());
    // No file: no password at all, never a built-in one.
    EXPECT_STREQ(VS_GetVaultPassword(), "");
    // The variable belongs to the whole process, so leaving it set would redirect later password
    // reads.
    unsetenv("VPDM_VAULT_PASSWORD_FILE");
}

TEST_F(VaultSetupDb, MissingSetupOrAreaIsReported)
{
    VaultServerDescr d;
    struct Case {
        short kind;
        const char *code;
    } cases[] = {
        {VAULT_RELEASE_AREA, "E-0280-SETUP-AREA"},
        {VAULT_PRE_RELEASE_AREA, "E-0281-SETUP-AREA"},
        {5, "S-0249-COMM-PROGRAM_ERROR"},
    };
    // No setup rows exist yet, so the two known kinds fail on their missing setting, while 5 is no
    // known kind and gives a program error. The descriptor starts uninitialised, so a null server
    // shows that it is cleared on failure too.
    for (const Case &c : cases) {
        EXPECT_EQ(Get_VS_ID(c.kind, &d), RC_FAILED) << c.kind;
        EXPECT_EQ(codes(), std::vector<std::string>{c.code}) << c.kind;
        EXPECT_EQ(d.server, nullptr);
    }
    // Now both settings exist. GONE names no row in AREA, and PRE names a row whose host is blank.
    setup_value("RELEASE_AREA", "GONE");
    setup_value("PRE_RELEASE_AREA", "PRE");
    EXPECT_EQ(Get_VS_ID(VAULT_RELEASE_AREA, &d), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0004-TRANS-RECORD_NOT_FOUND"});
    EXPECT_EQ(Get_VS_ID(VAULT_PRE_RELEASE_AREA, &d), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0282-AREA-HOST"});
}

TEST_F(VaultSetupDb, VersionCheckComparesVersionThenBuild)
{
    // In the last case both values differ but one code is expected, so a version mismatch ends the
    // check before the build is compared.
    struct Case {
        const char *version, *build, *code;
    } cases[] = {
        {get_product_version(), get_product_build_no(), ""},
        {get_product_version(), "other-build", "W-0042-COMM-BUILD"},
        {"0.0", "other-build", "W-0041-COMM-VERSION"},
    };
    for (const Case &c : cases) {
        FSQL_SetTransState(TRANS_CHANGES);
        // Clears the previous case's VERSION and BUILD, so each case sees just its own pair.
        esql_execute_immediate("DELETE FROM SYS_CONFIG"); // 100 while there is nothing to delete
        commit();
        setup_value("VERSION", c.version);
        setup_value("BUILD", c.build);
        // An empty code stands for a matching database, where RC_OK and no message are expected.
        EXPECT_EQ(ECOM_GenCheckDBver(), *c.code ? RC_FAILED : RC_OK) << c.code;
        std::vector<std::string> want;
        if (*c.code)
            want.push_back(c.code);
        EXPECT_EQ(codes(), want) << c.code;
    }
}

TEST_F(VaultSetupDb, TypeValueDescriptionIsACopyWithoutTrailingBlanks)
{
    seed({"INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 1, 1, 'MM', 'Millimetre')",
          "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 4, 4, 'NONE', ' ')"});
    const short mm = 1, blank = 4;
    char *text = ECOM_GetUDTpDescrById("UNITS", &mm, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Millimetre");
    // The text is a copy owned by the caller and is released with free.
    std::free(text);
    // A description of nothing but blanks gives null and not an empty string.
    EXPECT_EQ(ECOM_GetUDTpDescrById("UNITS", &blank, 0), nullptr);
    EXPECT_EQ(ECOM_GetUDTpDescrById("UNITS", nullptr, 0), nullptr);
    // Drains messages from the lookups above without checking them.
    codes();
}
