// session_dbtest.cpp - the integration session through cadhost: CAD_Connect
// with the CAD-system check, the refused second connection, the interface
// file's newest records, private interface files only, messages through the
// API library to the add-in's display, and no password in the debug log or
// from GetDbName.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using cadtest::read_text;
using cadtest::write_text;
using Lines = std::vector<std::string>;

// Each test writes a command script, runs it through lines() and compares the printed results in
// order, so one unexpected display line shifts the list and fails the test.
class CadSession : public CadDbTest {};

// One script holds the whole session because the state between commands is what counts. The second
// log-in gets 8 and set_lib_globals gets 1, yet after both CAD_GetUser still answers ann. After
// the disconnect CAD_Commit gives 3, while the user name stays readable.
TEST_F(CadSession, ConnectLogsInChecksTheCadSystemAndKeepsTheUserOfTheOpenSession)
{
    EXPECT_EQ(lines({"CAD_Connect ann annpw P1 TC 1 0 app", "CAD_GetUser", "CAD_GetProject_ID",
                     "connect_to_database admin secret1 P1 0 app", "CAD_GetUser", "set_lib_globals bob P9 x 1 0",
                     "CAD_GetUser", "GetDbName -", "CAD_GetFormatAndValueId TC - -", "CAD_Disconnect",
                     "CAD_Commit", "CAD_GetUser"}),
              (Lines{"CAD_Connect -> 1", "CAD_GetUser -> \"ann\"", "CAD_GetProject_ID -> \"P1\"",
                     "connect_to_database -> 8", "CAD_GetUser -> \"ann\"", "set_lib_globals -> 1",
                     "CAD_GetUser -> \"ann\"", "GetDbName -> 1 \"" + database() + "\"",
                     "CAD_GetFormatAndValueId -> 1 \"TCF\" \"1\"", "CAD_Disconnect -> done", "CAD_Commit -> 3",
                     "CAD_GetUser -> \"ann\""}));
    EXPECT_TRUE(std::filesystem::is_directory(work_ + "/Session/TC"));
    // Finding the connect line first proves that the log was written, so the missing passwords
    // below mean something. secret1 belongs to the refused second connection, which must not log
    // it either.
    const std::string log = read_text(work_ + "/VPDMCAD.log");
    EXPECT_NE(log.find("CAD_Connect Input: user=ann project=P1 vendor=TC"), std::string::npos) << log;
    EXPECT_EQ(log.find("annpw"), std::string::npos);
    EXPECT_EQ(log.find("secret1"), std::string::npos);
}

TEST_F(CadSession, ARefusedConnectionLeavesNoSessionAndNoUser)
{
    // The database has no dataset format NOPE, so connecting under UF passes the log-in and fails
    // only at the CAD-system check.
    write_text(install_ + "/CAD_UF.ini", "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=NOPE\n");
    // Without the work directory variable the connect gives 3 and displays nothing. The variable
    // is process-wide and has to be back before the next run; EXPECT, unlike ASSERT, goes on after
    // a mismatch and so reaches the setenv.
    unsetenv("VPDM_WRK_DIR");
    EXPECT_EQ(lines({"CAD_Connect ann annpw P1 TC 0 0 app", "CAD_Commit"}),
              (Lines{"CAD_Connect -> 3", "CAD_Commit -> 3"}));
    setenv("VPDM_WRK_DIR", work_.c_str(), 1);
    const Lines out = lines({"CAD_Connect ann annpw P1 UF 0 0 app", "CAD_Commit", "connect_to_database ann wrong P1 0 app",
                             "CAD_GetUser", "connect_to_database ann annpw P1 0 app", "CAD_GetUser"});
    // The CAD-system check fails after ann's log-in: she stays the current
    // user; the failed log-in that follows changes nothing.
    EXPECT_EQ(out, (Lines{"error-display 80 240: \"Error ! Dset format (NOPE) is not defined in the VeskZUV database.\" "
                          "\"Please contact DBA.\" \"\"",
                          "CAD_Connect -> 3", "CAD_Commit -> 3",
                          "error-display 80 240: \"E-0224-COMM-PASSWORD  Login Check\" \"Unknown user or wrong "
                          "password.\" \"\"",
                          "connect_to_database -> 3", "CAD_GetUser -> \"ann\"", "connect_to_database -> 1",
                          "CAD_GetUser -> \"ann\""}));
}

TEST_F(CadSession, OpenIntegrationTakesTheNewestRecordsOfAPrivateInterfaceFile)
{
    const std::string two = user_record("ann") + "RELATION=PROJ\nPROJECT_ID=P1\n" +
                            user_record("admin") + "RELATION=PROJ\nPROJECT_ID=P1\n";
    // Mode 0644 lets group and others read the file, which is enough for a refusal: the same
    // records are accepted below under the default mode.
    write_intrf(two, 0644);
    EXPECT_EQ(lines({"CAD_OpenIntegration TC app", "CAD_Commit"}),
              (Lines{"CAD_OpenIntegration -> 0", "CAD_Commit -> 3"}));
    write_intrf(two);
    // The link leads to a file with unchanged content and mode, so the link itself causes the
    // refusal. remove() then deletes the link and not its target, and the next write creates a
    // regular file.
    std::filesystem::rename(intrf(), install_ + "/real.dat");
    std::filesystem::create_symlink(install_ + "/real.dat", intrf());
    EXPECT_EQ(lines({"CAD_OpenIntegration TC app"}), (Lines{"CAD_OpenIntegration -> 0"}));
    std::filesystem::remove(intrf());
    write_intrf(two);
    // Records are taken from the end: admin, written last, comes first, and the second open gets
    // ann, so a record is not served twice.
    EXPECT_EQ(lines({"CAD_OpenIntegration TC app", "CAD_GetUser", "CAD_GetProject_ID", "CAD_OpenIntegration TC app",
                     "CAD_GetUserName TC - 256"}),
              (Lines{"CAD_OpenIntegration -> 1", "CAD_GetUser -> \"admin\"", "CAD_GetProject_ID -> \"P1\"",
                     "CAD_OpenIntegration -> 1", "CAD_GetUserName -> 1 \"ann\""}));
    // The scrambled password of connect_to_database is the stored form too.
    const std::string stored = stored_["ann"];
    // Quotes and backslashes in the stored form would end or change the quoted script argument, so
    // each gets a backslash: a"b becomes a\"b.
    std::string arg;
    for (char c : stored)
        arg += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // The 1 before app goes with the stored form; plain passwords are sent with 0.
    EXPECT_EQ(lines({"CAD_Disconnect", "connect_to_database ann \"" + arg + "\" P1 1 app", "CAD_GetUser"}),
              (Lines{"CAD_Disconnect -> done", "connect_to_database -> 1", "CAD_GetUser -> \"ann\""}));
    const std::string log = read_text(work_ + "/VPDMCAD.log");
    // The stored form logs a user in just as the password does, so it must stay out of the log
    // too.
    EXPECT_EQ(log.find(stored), std::string::npos);
}

TEST_F(CadSession, MessagesReachTheAddInsDisplayInLinesOf80BytesUnlessSilenced)
{
    const std::string long_text(100, 'w');
    const Lines out = lines({"CAD_Connect ann annpw P1 TC 0 0 app", "CAD_WarnUser \"" + long_text + "\"",
                             "CAD_Set_ErrorDisplay NULL", "CAD_WarnUser quiet", "GetSysTime"});
    ASSERT_GE(out.size(), 4u);
    // A line of 80 bytes holds 79 characters and the terminator, so 100 characters split into 79
    // and 21, and two lines make the size 160.
    EXPECT_EQ(out[1], "error-display 80 160: \"" + long_text.substr(0, 79) + "\" \"" + long_text.substr(79) + "\"");
    EXPECT_EQ(out[2], "CAD_WarnUser -> 1");
    // With VPDM_CAD_GUI=n a warning still returns 1 but displays nothing, and a question returns
    // at once with the answer -1.
    write_text(install_ + "/CAD_TC.ini", "[ENVIRONMENTS]\nCAD_INTEG_DIR=integ\nCAD_FORMAT_NAME=TCF\nVPDM_CAD_GUI=n\n");
    EXPECT_EQ(lines({"CAD_Connect ann annpw P1 TC 0 0 app", "CAD_WarnUser hidden", "CAD_AskUser \"Go on?\" -"}),
              (Lines{"CAD_Connect -> 1", "CAD_WarnUser -> 1", "CAD_AskUser -> 1 -1"}));
}

TEST_F(CadSession, GetDbNameHandsOutOnlyTheDatabase)
{
    // The text is cut at its first @: user and password go, and plant@dbhost keeps its own @.
    ASSERT_EQ(save_db_connection("admin/topsecret@plant@dbhost"), RC_OK);
    EXPECT_EQ(lines({"GetDbName -"}), (Lines{"GetDbName -> 1 \"plant@dbhost\""}));
    write_text(install_ + "/veskpdm.cfg", "no line of a connection\n");
    EXPECT_EQ(lines({"GetDbName -"}), (Lines{"GetDbName -> 3 \"~\""}));
}

} // namespace
