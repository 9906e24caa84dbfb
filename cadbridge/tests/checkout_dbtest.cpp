// checkout_dbtest.cpp - check-out into the CAD session and check-in from
// it through cadhost over a vdserver release area: the new revision, its
// files in the session and map lines, the check-in through the map file
// (a renamed dataset too) with the user's own lock removed; the refusals
// (not released, children without "CHILD_LINKS", another user's lock, a
// released document); the check-in by document, item and record key and
// the file list of a revision in work; keys and file names holding the
// query's wildcards, which reach no other object, nor become a revision's
// new name; the bad input of the record-driven entries; the desktop
// client's round trip through the host's session tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "cadbridge/tests/vault_fixture.h"

namespace {

using cadtest::CadVaultTest;
using cadtest::has_line;
using cadtest::Lines;
using cadtest::read_text;
using cadtest::Row;
namespace fs = std::filesystem;

class CadCheckOut : public CadVaultTest {};

std::string text(const Lines &out) { return testing::PrintToString(out); }

TEST_F(CadCheckOut, RoundTripThroughTheSession)
{
    Lines out = session({"CAD_CheckOut TC R A 1"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_CheckOut -> 1") << text(out);
    EXPECT_EQ(out.front(), "track 13 \"R\" \"A\"") << text(out);
    EXPECT_EQ(rows("SELECT REVISION, STATUS, PREV_REVISION FROM DOC WHERE DOC_KEY = 'R' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8|", "B|0|A"}));
    EXPECT_EQ(read_text(session_dir() + "r.tcp"), "released part");
    EXPECT_EQ(read_text(session_dir() + "r.stp"), "released step");
    const std::string map = read_text(session_dir() + "cad_rev.dat");
    EXPECT_EQ(std::count(map.begin(), map.end(), '\n'), 2) << map;

    // The part's dataset is renamed in the session's revision; the map file
    // still leads to it. The user's own lock goes before the check-in.
    const std::vector<std::string> dsets =
        rows("SELECT DSET_KEY, DSET_REVISION FROM DOC_DATASET WHERE DOC_KEY = 'R' AND REVISION = 'B' ORDER BY DSET_KEY");
    ASSERT_EQ(dsets.size(), 2u);
    out = session({"CAD_LockDataset NULL DR1 " + dsets[0].substr(4) + " ann 3", "CAD_CheckIn TC r.tcp"});
    EXPECT_EQ(out.front(), "CAD_LockDataset -> 1") << text(out);
    EXPECT_TRUE(has_line(out, "CAD_CheckIn -> 1")) << text(out);
    EXPECT_TRUE(has_line(out, "track 14 \"Check In\" \"\"")) << text(out);
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'R' ORDER BY REVISION"),
              (std::vector<std::string>{"A|7", "B|7"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DATASET_LOCK"), std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT DISTINCT AREA_KEY FROM DATASET"), std::vector<std::string>{"VREL"});
}

// The vendor form makes the same new revision; its session gets the CAD
// system's own file, not the neutral STEP file.
TEST_F(CadCheckOut, VendorFormLeavesTheNeutralFileOut)
{
    const Lines out = session({"CAD_CheckOutVendor TC R A 1"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_CheckOutVendor -> 1") << text(out);
    EXPECT_EQ(rows("SELECT REVISION, STATUS, PREV_REVISION FROM DOC WHERE DOC_KEY = 'R' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8|", "B|0|A"}));
    EXPECT_EQ(read_text(session_dir() + "r.tcp"), "released part");
    EXPECT_FALSE(fs::exists(session_dir() + "r.stp"));
}

TEST_F(CadCheckOut, RefusalsLeaveNoNewRevision)
{
    seed_rows({released("N", "0"), released("P"), released("C"),
               {"DOC_PS", Row{{"DOC_KEY", "P"}, {"REVISION", "A"}, {"DOC_KEY1", "C"}, {"REVISION1", "A"}}},
               {"BASE_CONFIG", Row{{"PROJECT_ID", "P1"}, {"USER_NAME", "*"}, {"CLASS_ID", "DOC"},
                                   {"PREF_NAME", "CHILD_LINKS"}, {"PREF_VALUE", "0"}}}});
    // Without a CAD system the session procedure has nowhere to list, and
    // the vendor form of a CAD system without an init file no formats to
    // list by: the released R is refused before the vault's check-out.
    const Lines out = session({"CAD_CheckOut TC N A 1", "CAD_CheckOut TC P A 1", "CAD_CheckOut TC \"\" \"\" 1",
                               "CAD_CheckOut \"\" R A 1", "CAD_CheckOutVendor NULL R A 1",
                               "CAD_CheckOutVendor XX R A 1"});
    bool not_released = false, descendants = false, no_formats = false;
    int no_system = 0;
    for (const std::string &l : out) {
        not_released = not_released || l.find("it's document is not released") != std::string::npos;
        descendants = descendants || l.find("Enable to copy descendants of (P A)") != std::string::npos;
        no_formats = no_formats || l.find("dataset formats of the CAD system (XX)") != std::string::npos;
        no_system += l.find("Undefined CAD system identifier") != std::string::npos ? 1 : 0;
    }
    EXPECT_TRUE(not_released) << text(out);
    EXPECT_TRUE(descendants) << text(out);
    EXPECT_TRUE(no_formats) << text(out);
    EXPECT_EQ(no_system, 2) << text(out);
    EXPECT_EQ(std::count(out.begin(), out.end(), "CAD_CheckOut -> 0"), 4) << text(out);
    EXPECT_EQ(std::count(out.begin(), out.end(), "CAD_CheckOutVendor -> 0"), 2) << text(out);
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION FROM DOC WHERE STATUS = 0 ORDER BY DOC_KEY"),
              (std::vector<std::string>{"N|A"}));
}

// A checked-out revision is renamed only to a revision that can be named
// exactly again; a pattern as its key or revision names no object.
TEST_F(CadCheckOut, RevisionChangeRefusesPatterns)
{
    const Lines out = session({"CAD_CheckOut TC R A 0", "CAD_ChangeObjectRevision DOC R B \"C*\" 1",
                               "CAD_ChangeObjectRevision DOC R \"?\" C 1", "CAD_ChangeObjectRevision DOC \"*\" B C 1",
                               "CAD_ChangeObjectRevision DOC R B C 1"});
    Lines results;
    for (const std::string &l : out)
        if (l.rfind("CAD_", 0) == 0)
            results.push_back(l);
    EXPECT_EQ(results, (Lines{"CAD_CheckOut -> 1", "CAD_ChangeObjectRevision -> 3", "CAD_ChangeObjectRevision -> 3",
                              "CAD_ChangeObjectRevision -> 3", "CAD_ChangeObjectRevision -> 1"}))
        << text(out);
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "error-display 80 240: \"S-0208-COMM-INVPARAM  VPDM API USER\" \"Invalid parameter in "
                         "CAD_ChangeObjectRevision.\" \"\""),
              3)
        << text(out);
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'R' ORDER BY REVISION"),
              (std::vector<std::string>{"A|8", "C|0"}));
}

TEST_F(CadCheckOut, CheckInRefusesAnotherUsersLockAndAReleasedDocument)
{
    seed_rows({{"DATASET_LOCK", Row{{"DSET_KEY", "DR2"}, {"REVISION", "001"}, {"LOCKED_BY", "admin"}}},
               {"DATASET_LOCK", Row{{"DSET_KEY", "DR1"}, {"REVISION", "001"}, {"LOCKED_BY", "ann"}}}});
    const Lines out = session({"CAD_CheckIn TC r.stp", "CAD_CheckIn TC r.tcp", "CAD_CheckIn TC \"\""});
    EXPECT_EQ(std::count(out.begin(), out.end(), "CAD_CheckIn -> 0"), 3) << text(out);
    EXPECT_EQ(std::count(out.begin(), out.end(), "track 14 \"Check In\" \"\""), 3) << text(out);
    bool other = false, released = false;
    for (const std::string &l : out) {
        other = other || l.find("locked by another user") != std::string::npos;
        released = released || l.find("it's document is not undefined") != std::string::npos;
    }
    EXPECT_TRUE(other) << text(out);
    EXPECT_TRUE(released) << text(out);
    // The other user's lock stays; the user's own went before the refusal.
    EXPECT_EQ(rows("SELECT DSET_KEY, LOCKED_BY FROM DATASET_LOCK"), std::vector<std::string>{"DR2|admin"});
}

TEST_F(CadCheckOut, RecordEntriesAndBadInput)
{
    seed_rows({{"ITEM", Row{{"ITEM_KEY", "I"}, {"REVISION", "A"}, {"ITEM_NAME", "i"}, {"STATUS", "0"},
                            {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}}});
    const std::string long_key(300, 'K');
    const Lines out = session({
        "CAD_CheckOutItem I A",
        "CAD_CheckOutRec DOC DOC_KEY R \"\"",
        "CAD_CheckOutRec DOC DOC_KEY NOPE A",
        "CAD_CheckOutRec DOC \"DOC_KEY = 'R' OR DOC_KEY\" R A",
        "CAD_CheckInRec DOC \"\" R A",
        "CAD_CheckOut TC " + long_key + " A 1",
        "CAD_CheckOut TC NULL NULL 1",
        "CAD_GetCheckInFiles R A -",
        "CAD_GetCheckInFiles NULL A -",
        "CAD_CheckOut TC R A 0",
    });
    const Lines results = [&] {
        Lines r;
        for (const std::string &l : out)
            if (l.rfind("CAD_", 0) == 0)
                r.push_back(l.substr(0, l.find(" -> ") + 5));
        return r;
    }();
    EXPECT_EQ(results, (Lines{"CAD_CheckOutItem -> 3", "CAD_CheckOutRec -> 3", "CAD_CheckOutRec -> 5",
                              "CAD_CheckOutRec -> 3", "CAD_CheckInRec -> 3", "CAD_CheckOut -> 0",
                              "CAD_CheckOut -> 0", "CAD_GetCheckInFiles -> 5", "CAD_GetCheckInFiles -> 3",
                              "CAD_CheckOut -> 1"}))
        << text(out);
    // Only the last call checked out; without the session procedure no file
    // reaches the session.
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION FROM DOC WHERE STATUS = 0"), std::vector<std::string>{"R|B"});
    EXPECT_FALSE(fs::exists(session_dir() + "r.tcp"));
}

// The key-driven entries check in what is in work and refuse what is not;
// the file list of a revision in work names its datasets.
TEST_F(CadCheckOut, CheckInByDocumentItemAndRecordKey)
{
    seed_rows({{"ITEM", Row{{"ITEM_KEY", "I"}, {"REVISION", "A"}, {"ITEM_NAME", "i"}, {"STATUS", "7"},
                            {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}}});
    const std::string released = "error-display 80 160: \"Error ! Unable to Check-In file - it's document is not "
                                 "undefined.\" \"\"";
    const std::string unknown = "error-display 80 160: \"Error ! Unable to get the latest version of the "
                                "document.\" \"\"";
    const Lines out = session({"@show DSET_KEY", "CAD_CheckOut TC R A 0", "CAD_GetCheckInFiles R B -",
                               "CAD_CheckInDoc R A", "CAD_CheckInRec DOC DOC_KEY R B", "CAD_CheckInDoc R B",
                               "CAD_CheckOutItem I A", "CAD_CheckInItem I A", "CAD_CheckInItem I B",
                               "CAD_CheckInRec DOC DOC_KEY NOPE A", "CAD_CheckInDoc NOPE A",
                               "CAD_CheckInItem NULL NULL"});
    EXPECT_EQ(out, (Lines{"track 13 \"R\" \"A\"", "CAD_CheckOut -> 1", "CAD_GetCheckInFiles -> 1 rows 2 [DR1] [DR2]",
                          released, "CAD_CheckInDoc -> 0", "CAD_CheckInRec -> 1", released, "CAD_CheckInDoc -> 0",
                          "CAD_CheckOutItem -> 1", released, "CAD_CheckInItem -> 0", "CAD_CheckInItem -> 1",
                          "CAD_CheckInRec -> 5", unknown, "CAD_CheckInDoc -> 0", unknown, "CAD_CheckInItem -> 0"}));
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, STATUS FROM DOC ORDER BY DOC_KEY, REVISION"),
              (std::vector<std::string>{"R|A|7", "R|B|7"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, STATUS FROM ITEM ORDER BY ITEM_KEY, REVISION"),
              (std::vector<std::string>{"I|A|7", "I|B|7"}));
}

// A key, revision or file name holding the query's wildcards names no
// object, nor does a map line's: the vault entries refuse it, and no other
// document that the pattern would match is checked in or out.
TEST_F(CadCheckOut, PatternsCheckNothingInOrOut)
{
    seed_rows({released("T"), released("U")});
    Lines out = session({"CAD_CheckOut TC R A 0", "CAD_CheckOut TC T A 0"});
    ASSERT_EQ(std::count(out.begin(), out.end(), "CAD_CheckOut -> 1"), 2) << text(out);
    out = session({"CAD_CheckInDoc \"?\" B", "CAD_CheckInDoc R \"*\"", "CAD_CheckInItem \"*\" B",
                   "CAD_CheckInRec DOC DOC_KEY \"*\" B", "CAD_CheckInRec DOC DOC_KEY R \"?\"",
                   "CAD_CheckIn TC \"*.tcp\"", "@mkdir " + wrk_ + "/Session", "@mkdir " + session_dir(),
                   "@write " + session_dir() + "cad_rev.dat \"x.tcp*DR?*002\\n\"", "CAD_CheckIn TC x.tcp",
                   "CAD_GetCheckInFiles \"*\" B -", "CAD_GetCheckInFiles R \"?\" -", "CAD_CheckOut TC \"?\" A 0", "CAD_CheckOutItem \"*\" A",
                   "CAD_CheckOutRec DOC DOC_KEY \"?\" A"});
    Lines results;
    for (const std::string &l : out)
        if (l.rfind("CAD_", 0) == 0)
            results.push_back(l.substr(0, l.find(" -> ") + 5));
    EXPECT_EQ(results, (Lines{"CAD_CheckInDoc -> 0", "CAD_CheckInDoc -> 0", "CAD_CheckInItem -> 0",
                              "CAD_CheckInRec -> 3", "CAD_CheckInRec -> 3", "CAD_CheckIn -> 0", "CAD_CheckIn -> 0",
                              "CAD_GetCheckInFiles -> 3", "CAD_GetCheckInFiles -> 3", "CAD_CheckOut -> 0",
                              "CAD_CheckOutItem -> 3", "CAD_CheckOutRec -> 3"}))
        << text(out);
    // The file list's key and revision were supplied, but are no exact values.
    for (const std::string &l : out)
        EXPECT_EQ(l.find("was not supplied"), std::string::npos) << l;
    EXPECT_TRUE(has_line(out, "error-display 80 160: \"Error ! Unable to get VeskZUV dataset for file (*.tcp).\" \"\""))
        << text(out);
    // The record entries, the file list and the check-outs say why.
    EXPECT_EQ(std::count(out.begin(), out.end(),
                         "error-display 80 160: \"Error ! Unable to Check-Out document - invalid Doc_Key or "
                         "Doc_revision.\" \"\""),
              7)
        << text(out);
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION, STATUS FROM DOC ORDER BY DOC_KEY, REVISION"),
              (std::vector<std::string>{"R|A|8", "R|B|0", "T|A|8", "T|B|0", "U|A|7"}));
}

} // namespace

// A project of its own setup rows reads none of the site's check-out
// settings: the vault refuses without a reason, and the bridge says which
// check-out failed instead of failing silently.
TEST_F(CadCheckOut, SilentVaultRefusalGetsAMessage)
{
    seed_rows({{"BASE_CONFIG", Row{{"PROJECT_ID", "P1"}, {"USER_NAME", "*"}, {"CLASS_ID", "DOC"},
                                   {"PREF_NAME", "LOGICAL_LINK"}, {"PREF_VALUE", "1"}}}});
    const Lines out = session({"CAD_CheckOut TC R A 0"});
    EXPECT_TRUE(has_line(out, "CAD_CheckOut -> 0")) << text(out);
    const bool named = std::any_of(out.begin(), out.end(), [](const std::string &l) {
        return l.find("The check-out of document (R A) failed") != std::string::npos;
    });
    EXPECT_TRUE(named) << text(out);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DOC WHERE DOC_KEY = 'R'"), std::vector<std::string>{"1"});
}

// The desktop client's CAD tools on a document of two files: one check-in
// takes the whole document, and nothing is refused or shown.
TEST_F(CadCheckOut, SessionToolChecksADocumentOfTwoFilesInOnce)
{
    const std::string records = host_ + "/records.dat";
    auto tool = [&](const char *action, const char *revision) {
        cadtest::write_text(records, user_record("ann") + "RELATION=PROJ\nPROJECT_ID=P1\nRELATION=DOC\nDOC_KEY=R\n"
                                                          "REVISION=" + revision + "\n");
        const std::string cmd = "VPDM_NETNODE=HOSTA VPDM_WRK_DIR='" + wrk_ + "' '" + cadtest::cadhost_bin() + "' -l '" +
                                cadtest::cadbridge_library() + "' --" + action + " TC '" + records + "' 2>&1";
        cadtest::HostRun r;
        FILE *p = popen(cmd.c_str(), "r");
        if (p == nullptr)
            return r;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            r.out.append(buf, n);
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    };
    const cadtest::HostRun out = tool("checkout", "A");
    EXPECT_EQ(out.status, 0) << out.out;
    const cadtest::HostRun in = tool("checkin", "B");
    EXPECT_EQ(in.status, 0) << in.out;
    const Lines lines = cadtest::lines_of(in.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CAD_CheckIn -> 1"), 1) << in.out;
    EXPECT_EQ(in.out.find("error-display"), std::string::npos) << in.out;
    EXPECT_EQ(rows("SELECT REVISION, STATUS FROM DOC WHERE DOC_KEY = 'R' ORDER BY REVISION"),
              (std::vector<std::string>{"A|7", "B|7"}));
}
