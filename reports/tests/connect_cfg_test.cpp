// connect_cfg_test.cpp - the configuration file, the choice of the data
// source and the template folder.
#include "reports/api_binding.h"
#include "reports/connect_db.h"
#include "reports/rw_settings.h"
#include "reports/rw_state.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include "db/session.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

using namespace mdlConnectDbUtil;

// Drives the start-up steps that lead from the configuration file to a usable data source and
// template folder. Each test writes a veskpdm.cfg into the fixture's folder where it needs one,
// lets ReadConfigFile split the DATABASE value into the shared rw() state, and then runs
// CheckDataSource, which relies on that state. Template and library tests skip the configuration
// and set their paths directly.
class ConnectCfgTest : public RwFixture {
protected:
    // Truncates the file, so a test can call this repeatedly and the next ReadConfigFile sees only
    // the newest line.
    void config(const std::string &first_line)
    {
        std::ofstream out(folder() + "/veskpdm.cfg", std::ios::trunc);
        out << first_line << "\n*EndTable*\n";
    }
};

TEST_F(ConnectCfgTest, ConnectTextForms)
{
    // The number of @ signs decides the form. Two, as in u/p@db@srv, give user, database and
    // server and count as Informix; one gives user and service, which is kept as the database, and
    // is not Informix. A bare name is an Informix database, and a line without an equals sign
    // leaves everything empty with version 0.
    struct Case {
        const char *line;
        const char *user, *database, *server, *odbc;
        bool informix;
        int version;
        const char *connect_text;
    } cases[] = {
        {"DATABASE=stores", "", "stores", "", "stores", true, 512, "stores"},
        {"DATABASE=u/p@db@srv", "u", "db", "srv", "u", true, 512, "u/p@db@srv"},
        {"DATABASE=u/p@svc", "u", "svc", "", "u", false, 512, "u/p@svc"},
        {"DATABASE=u/p", "u", "", "", "u", false, 512, "u/p"},
        {"no equals sign", "", "", "", "", false, 0, ""},
    };
    for (const Case &c : cases) {
        // Without the reset, a field the reader leaves alone would still hold the previous case's
        // value and could pass by accident.
        rw_reset();
        rw_set_ui(&ui_);
        config(c.line);
        ASSERT_TRUE(ReadConfigFile()) << c.line;
        const RwState &s = rw();
        EXPECT_EQ(s.ZuvUser, c.user) << c.line;
        EXPECT_EQ(s.ZuvDatabase, c.database) << c.line;
        EXPECT_EQ(s.ZuvServer, c.server) << c.line;
        EXPECT_EQ(s.ZuvOdbcDatabase, c.odbc) << c.line;
        EXPECT_EQ(s.InformixDsn, c.informix) << c.line;
        EXPECT_EQ(s.ZuvVersion, c.version) << c.line;
        EXPECT_EQ(s.ZuvConnectText, c.connect_text) << c.line;
    }
    EXPECT_EQ(rw().ZuvPassword, "");
    config("DATABASE=stores");
    ASSERT_TRUE(ReadConfigFile());
    EXPECT_EQ(rw().ZuvDbType, "informix");
    config("DATABASE=u/secret@db@srv");
    ASSERT_TRUE(ReadConfigFile());
    EXPECT_EQ(rw().ZuvPassword, "secret");
}

TEST_F(ConnectCfgTest, AScrambledValueIsDecodedByTheApiLibrary)
{
    ASSERT_EQ(save_db_connection("u/p@db@srv"), RC_OK);
    struct stat st {};
    // Proves that saving wrote the file ReadConfigFile is about to read.
    ASSERT_EQ(::stat((folder() + "/veskpdm.cfg").c_str(), &st), 0);
    ASSERT_TRUE(ReadConfigFile());
    // A decoded value gives version 513, a plain one 512, so the number tells which path was
    // taken.
    EXPECT_EQ(rw().ZuvVersion, 513);
    EXPECT_EQ(rw().ZuvConnectText, "u/p@db@srv");
    EXPECT_EQ(rw().ZuvDatabase, "db");
    EXPECT_EQ(rw().ZuvServer, "srv");
    EXPECT_TRUE(rw().InformixDsn);
    // Digits that do not decode: a bare database name as it stands.
    config("DATABASE=A");
    rw_reset();
    rw_set_ui(&ui_);
    ASSERT_TRUE(ReadConfigFile());
    EXPECT_EQ(rw().ZuvDatabase, "A");
    EXPECT_EQ(rw().ZuvVersion, 512);
}

TEST_F(ConnectCfgTest, NoConfigurationFileGivesMessage31)
{
    // The test has written no configuration yet, so the read must fail and show its box.
    EXPECT_FALSE(ReadConfigFile());
    EXPECT_EQ(last_box(), mdlAccesDbUtil::GetSysMessage(31));
    // The other name is taken when the first is missing.
    std::ofstream(folder() + "/pirla.cfg") << "DATABASE=stores\n";
    EXPECT_TRUE(ReadConfigFile());
    EXPECT_EQ(rw().ZuvDatabase, "stores");
}

TEST_F(ConnectCfgTest, ASavedSourceOnTheConfiguredServerIsKept)
{
    config("DATABASE=u/p@db@srv");
    ASSERT_TRUE(ReadConfigFile());
    // The database differs and the server is in other case, yet the source is kept: the match
    // rests on the server name, ignoring case.
    rw_register_data_source({"Mine", "otherdb", "SRV", "PostgreSQL"});
    ReportsRegistry::Save("ConnectDB", "DSN", "Mine");
    ASSERT_TRUE(CheckDataSource());
    EXPECT_EQ(rw().ZuvDsn, "Mine");
    for (const auto &s : rw_data_sources())
        EXPECT_NE(s.name, kRwOwnDsn);
}

TEST_F(ConnectCfgTest, WithoutAMatchingSourceTheProgramsOwnIsRegisteredOnce)
{
    config("DATABASE=u/p@db@srv");
    ASSERT_TRUE(ReadConfigFile());
    // A source on another server must not be picked up.
    rw_register_data_source({"Elsewhere", "x", "other", "PostgreSQL"});
    ASSERT_TRUE(CheckDataSource());
    EXPECT_EQ(rw().ZuvDsn, kRwOwnDsn);
    bool found = false;
    for (const auto &s : rw_data_sources())
        if (s.name == kRwOwnDsn) {
            found = true;
            EXPECT_EQ(s.database, "db");
            EXPECT_EQ(s.server, "srv");
            EXPECT_EQ(s.driver, "PostgreSQL");
        }
    EXPECT_TRUE(found);
    const std::string file = rw_config_dir() + "/VeskZUV_REPORTS_DSN.ini";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_EQ(before.st_mode & 0777, 0600u);
    // Pointing at the configured database already: used, not written again.
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    // Cleared so that the name found afterwards must come from the second call.
    rw().ZuvDsn.clear();
    ASSERT_TRUE(CheckDataSource());
    EXPECT_EQ(rw().ZuvDsn, kRwOwnDsn);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ::chmod(file.c_str(), 0600);
}

TEST_F(ConnectCfgTest, AnEmptyDatabaseIsComparedAsABlankAndADriverlessSiteFails)
{
    config("DATABASE=u/p");
    ASSERT_TRUE(ReadConfigFile());
    // The default source name is nulled in the table and the defaults are then loaded again, since
    // the change has to reach the state CheckDataSource works with.
    ASSERT_TRUE(rw().GlobalDb->exec("UPDATE T01_DefaultValues_DV SET DSN_Oracle_Name = NULL"));
    ASSERT_TRUE(mdlAccesDbUtil::OpenGlobalDefaults());
    EXPECT_FALSE(CheckDataSource());
    EXPECT_EQ(rw().ZuvDatabase, " ");
    // rfind from position 0 tests only the start of the text, so the rest of the message may vary.
    EXPECT_EQ(last_box().rfind("Error: 40000. ", 0), 0u) << last_box();
}

TEST_F(ConnectCfgTest, TheTemplateFolderIsFoundIgnoringCase)
{
    const std::string tpl = report_dir() + "/TEMPLATE";
    std::remove((tpl + "/Itempl.rpt").c_str()); // the shipped one
    std::ofstream(tpl + "/itempl.rpt") << "x";
    ASSERT_TRUE(FindTemplateFolder());
    EXPECT_EQ(rw().TemplateDir, tpl);
    EXPECT_EQ(ReportsRegistry::Get("ReportDIR", "CrystalRPT"), tpl + "/itempl.rpt");
    // Elsewhere: the dialog asks until the name is right or it is cancelled.
    rw().TemplateDir = folder() + "/none";
    ReportsRegistry::Save("ReportDIR", "CrystalRPT", "");
    ui_.files = {folder() + "/other.rpt", tpl + "/itempl.rpt"};
    ASSERT_TRUE(FindTemplateFolder());
    // Two titles mean two dialogs: other.rpt was refused and itempl.rpt accepted.
    EXPECT_EQ(ui_.file_titles.size(), 2u);
    EXPECT_EQ(ui_.file_titles[0], "Select ItemPL.RPT - Crystal Reports File ...");
    rw().TemplateDir = folder() + "/none";
    ReportsRegistry::Save("ReportDIR", "CrystalRPT", "");
    // No new file is queued for this call, so the search ends without a template and reports
    // false.
    EXPECT_FALSE(FindTemplateFolder());
}

TEST_F(ConnectCfgTest, AMissingApiLibraryFailsTheCallWithoutDecoding)
{
    rw_api_set_library(folder() + "/no/libvpdmapi.so");
    EXPECT_EQ(mdlAPI::DecodeText("4142"), "");
    EXPECT_EQ(mdlAPI::ConnectZuvApi(), kRwApiUnbound);
    EXPECT_NE(rw_api_error().find("libvpdmapi.so"), std::string::npos);
    // The failure is reported through the return values and rw_api_error alone, with no message
    // box.
    EXPECT_TRUE(ui_.boxes.empty());
}
