// lookups_dbtest.cpp - documents, items and revisions found through cadhost:
// effective and latest revisions, names in the project, the CAD dataset of a
// document, attributes read and written, the working area and release areas,
// and the file copy that keeps its target on a full disk; keys holding the
// query's wildcards, which name no object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_fixture.h"

namespace {

using cadtest::CadDbTest;
using cadtest::CadServicesTest;
using cadtest::read_text;
using cadtest::write_text;
using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// Fixture of seeded rows for look-ups. D1 has two revisions, with datasets and an item on A only;
// the other documents differ in name and project. The rows are chosen so that a wrong rule finds a
// wrong row and not simply nothing, which is why changing one of them can quietly weaken several
// tests.
class CadLookups : public CadDbTest {
protected:
    void SetUp() override
    {
        CadDbTest::SetUp();
        // Stops after a skip or failure in the base SetUp, which returns from that function alone;
        // seed_rows needs its database.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto doc = [](const char *key, const char *rev, const char *name, const char *status, const char *from,
                      const char *thru) {
            return std::pair{"DOC", Row{{"DOC_KEY", key},       {"REVISION", rev},       {"DOC_NAME", name},
                                        {"STATUS", status},     {"APP_FORMAT_TYPE", "1"}, {"DOC_TYPE", "1"},
                                        {"DATE_EFF_FROM", from}, {"DATE_EFF_THRU", thru}}};
        };
        auto in_project = [](const char *key, const char *project) {
            return std::pair{"DOC_PROJECT", Row{{"DOC_KEY", key}, {"PROJECT_ID", project}, {"ZZ_OWNER", "1"}}};
        };
        // Name and area are left out: the datasets serve only for their keys, revisions and
        // formats.
        auto dset = [](const char *key, const char *rev, const char *format) {
            return std::pair{"DATASET", Row{{"DSET_KEY", key}, {"REVISION", rev}, {"FORMAT", format}}};
        };
        // D1 A ends on 20100101 and B starts the day after, so one revision is effective at a
        // time; 2147483647, the largest 32-bit signed number, leaves the end open. D2 and D3 share
        // a name within P1, and D4 is in P2 only. RS is inserted as A, C, B so that the last row
        // is not the latest. RN has 10 and 9, RZ has AA and Z: comparing them as text would pick 9
        // and Z. User cy has a working-area row of his own next to the one for everybody.
        seed_rows({
            doc("D1", "A", "Bracket", "7", "20000101", "20100101"),
            doc("D1", "B", "Bracket", "0", "20100102", "2147483647"),
            doc("D2", "A", "Shared", "0", "20000101", "2147483647"),
            doc("D3", "A", "Shared", "0", "20000101", "2147483647"),
            doc("D4", "A", "Elsewhere", "0", "20000101", "2147483647"),
            doc("D5", "A", "Single", "0", "20000101", "2147483647"),
            in_project("D1", "P1"), in_project("D2", "P1"), in_project("D3", "P1"), in_project("D4", "P2"),
            in_project("D5", "P1"),
            dset("S1", "1", "12"), dset("S2", "1", "1"),
            {"DOC_DATASET", Row{{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "S1"}, {"DSET_REVISION", "1"}}},
            {"DOC_DATASET", Row{{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"DSET_KEY", "S2"}, {"DSET_REVISION", "1"}}},
            {"ITEM", Row{{"ITEM_KEY", "I1"}, {"REVISION", "A"}, {"ITEM_NAME", "Item one"}, {"STATUS", "7"}}},
            {"ITEM_DOC", Row{{"ITEM_KEY", "I1"}, {"ITEM_REVISION", "A"}, {"DOC_KEY", "D1"}, {"DOC_REVISION", "A"}}},
            dset("RS", "A", "1"), dset("RS", "C", "1"), dset("RS", "B", "1"), dset("RN", "10", "1"),
            dset("RN", "9", "1"), dset("RZ", "Z", "1"), dset("RZ", "AA", "1"),
            {"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"IS_REL_AREA", "0"}}},
            {"AREA", Row{{"AREA_KEY", "REL"}, {"NETNODE_KEY", "HOSTA"}, {"IS_REL_AREA", "1"}}},
            {"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "}, {"PREF_NAME", "WORKING_AREA"},
                                {"PREF_VALUE", "W1"}}},
            {"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "cy"}, {"CLASS_ID", " "}, {"PREF_NAME", "WORKING_AREA"},
                                {"PREF_VALUE", "CYS"}}},
        });
    }
};

TEST_F(CadLookups, DocumentsAndItemsByKeyNameAndDataset)
{
    // The last argument of CAD_GetDocByKey matters: with 0 revision A is read as asked, with 1 the
    // effective B comes back. An unknown document keeps the key asked for and has -99 in its
    // number fields, and the look-up by dataset fills in only key and revision. A key buffer of 33
    // holds 32 characters and the terminator; 32 is refused although "D1" would fit, so the size
    // is held against the longest key and not the value found. The name Elsewhere gives 5 because
    // D4 is outside P1.
    EXPECT_EQ(connected({
                  "CAD_GetDocByKey D1 A 0",
                  "CAD_GetDocByKey D1 A 1",
                  "CAD_GetDocByKey D9 A 0",
                  "CAD_GetDocByDset S2 1",
                  "CAD_GetDocKeyByDsetKey S2 1 - 33",
                  "CAD_GetDocKeyByDsetKey S2 1 - 32",
                  "CAD_GetDockeyByDocname Elsewhere",
                  "CAD_GetDockeyByDocname Single",
                  "CAD_GetDockeyByDocname Shared",
                  "CAD_GetDocCadDset D1 A TCF - -",
                  "CAD_GetDocCadDset D1 A DXF - -",
                  "CAD_GetDocCadDset D2 A TCF - -",
                  "CAD_GetDocDsetCount D1 A -",
                  "CAD_GetDocDsetCount \"\" A -",
                  "CAD_GetDocItemKey D1 A - -",
                  "CAD_GetItemFromDoc D1 Q - -",
                  "CAD_GetItemByKey I1 A 0",
              }),
              (Lines{"CAD_GetDocByKey -> 1 key=\"D1\" name=\"Bracket\" revision=\"A\" status=7 app_format_type=1 doc_type=1",
                     "CAD_GetDocByKey -> 1 key=\"D1\" name=\"Bracket\" revision=\"B\" status=0 app_format_type=1 doc_type=1",
                     "CAD_GetDocByKey -> 5 key=\"D9\" name=\"\" revision=\"A\" status=-99 app_format_type=-99 doc_type=-99",
                     "CAD_GetDocByDset -> 1 key=\"D1\" name=\"\" revision=\"A\" status=-99 app_format_type=-99 doc_type=-99",
                     "CAD_GetDocKeyByDsetKey -> 1 \"D1\"", "CAD_GetDocKeyByDsetKey -> 0 \"~\"",
                     "CAD_GetDockeyByDocname -> 5 \"\"", "CAD_GetDockeyByDocname -> 1 \"D5\"",
                     "error-display 80 160: \"Error ! More than one document with the name (Shared) in project P1.\" \"\"",
                     "CAD_GetDockeyByDocname -> 3 \"\"", "CAD_GetDocCadDset -> 1 \"S2\" \"1\"",
                     "CAD_GetDocCadDset -> 0 \"\" \"\"", "CAD_GetDocCadDset -> 5 \"\" \"\"", "CAD_GetDocDsetCount -> 1 2",
                     "CAD_GetDocDsetCount -> 1 -77", "CAD_GetDocItemKey -> 1 \"I1\" \"A\"",
                     "CAD_GetItemFromDoc -> 5 \"~\" \"~\"",
                     "CAD_GetItemByKey -> 1 name=\"Item one\" revision=\"A\" status=7"}));
}

// A document name is looked up as it is written: wildcards, the backslash
// and quotes in it match themselves, and a pattern finds no other document
// (a save would otherwise attach to it).
TEST_F(CadLookups, DocumentNamesAreLookedUpAsWritten)
{
    // Makes an effective document in revision A with the given name; together with in_p1 it
    // becomes visible to a search by name in P1.
    auto named = [](const char *key, const char *name) {
        return std::pair{"DOC", Row{{"DOC_KEY", key}, {"REVISION", "A"}, {"DOC_NAME", name}, {"STATUS", "0"},
                                    {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}};
    };
    auto in_p1 = [](const char *key) {
        return std::pair{"DOC_PROJECT", Row{{"DOC_KEY", key}, {"PROJECT_ID", "P1"}, {"ZZ_OWNER", "1"}}};
    };
    // "ab" is there as a trap for "a\b": if the backslash were dropped as an escape, D10 would be
    // found in place of D8. D11 is named with two quote characters and D12 with a single blank, so
    // reading the quotes as an empty value would not return D11.
    seed_rows({named("D6", "Star*"), named("D7", "Why?"), named("D8", "a\\b"), named("D10", "ab"),
               named("D11", "\"\""), named("D12", " "), in_p1("D6"), in_p1("D7"), in_p1("D8"), in_p1("D10"),
               in_p1("D11"), in_p1("D12")});
    // "Sing*" and "S?ngle" both fit Single and "*" fits every name, so the three results of 5 show
    // that nothing was matched as a pattern. The same characters then find D6 and D7, whose names
    // contain them. The argument with escaped quotes reaches the call as two quote characters.
    EXPECT_EQ(connected({
                  "CAD_GetDockeyByDocname Sing*",
                  "CAD_GetDockeyByDocname S?ngle",
                  "CAD_GetDockeyByDocname *",
                  "CAD_GetDockeyByDocname Star*",
                  "CAD_GetDockeyByDocname Why?",
                  "CAD_GetDockeyByDocname a\\b",
                  "CAD_GetDockeyByDocname ab",
                  "CAD_GetDockeyByDocname \"\\\"\\\"\"",
                  "CAD_GetDockeyByDocname Single",
              }),
              (Lines{"CAD_GetDockeyByDocname -> 5 \"\"", "CAD_GetDockeyByDocname -> 5 \"\"",
                     "CAD_GetDockeyByDocname -> 5 \"\"", "CAD_GetDockeyByDocname -> 1 \"D6\"",
                     "CAD_GetDockeyByDocname -> 1 \"D7\"", "CAD_GetDockeyByDocname -> 1 \"D8\"",
                     "CAD_GetDockeyByDocname -> 1 \"D10\"", "CAD_GetDockeyByDocname -> 1 \"D11\"",
                     "CAD_GetDockeyByDocname -> 1 \"D5\""}));
}

// A key or revision holding the query's wildcards names no object: the
// look-ups of one document, item, dataset or key's latest revision, of what
// is linked to one document or dataset, and of a document's order state or
// a user's type, answer as for an unknown key, never with the row of
// another object.
TEST_F(CadLookups, PatternsNameNoObject)
{
    // The patterns fit seeded rows: "D?" fits D1 to D5, "S*" both S1 and S2, and "R?" the three R
    // keys. The answers are not all 5, so a caller cannot test for that alone: CAD_GetDsetByKey
    // gives 3, CAD_GetAreaByDset 0, and the two dataset listings succeed with a count of 0.
    // CAD_GetDocItemKey empties its first output and leaves "~" in the second.
    EXPECT_EQ(connected({
                  "CAD_GetDocByKey \"D?\" A 0",
                  "CAD_GetDocByKey D1 \"*\" 0",
                  "CAD_GetItemByKey \"*\" A 0",
                  "CAD_GetDsetByKey \"S*\" 1",
                  "CAD_GetObjLatestRevision DOC DOC_KEY \"D*\" - 10",
                  "CAD_GetDsetLatestRevision \"R?\" - 10",
                  "CAD_GetDocByDset \"S?\" 1",
                  "CAD_GetDocByDset S2 \"*\"",
                  "CAD_GetDocKeyByDsetKey \"S*\" 1 - 33",
                  "CAD_GetDocCadDset \"D?\" A TCF - -",
                  "CAD_GetDocCadDset D1 \"?\" TCF - -",
                  "CAD_GetDocDsetCount \"D*\" A -",
                  "CAD_GetDocItemKey \"D?\" A - -",
                  "CAD_GetItemFromDoc \"D?\" A - -",
                  "CAD_GetItemFromDoc D1 \"*\" - -",
                  "CAD_GetAreaByDset \"S?\" 1",
                  "CAD_GetDocDsets \"D?\" A",
                  "CAD_GetDocDsets D1 \"*\"",
                  "CAD_IsDocUnderEO \"D?\" A",
                  "CAD_GetDocEOPermission \"D*\" A ann",
                  "CAD_GetDocEOPermission D1 \"*\" ann",
                  "CAD_GetUserType \"*\" P1",
                  "CAD_GetUserType ann \"P?\"",
              }),
              (Lines{"CAD_GetDocByKey -> 5 key=\"D?\" name=\"\" revision=\"A\" status=-99 app_format_type=-99 doc_type=-99",
                     "CAD_GetDocByKey -> 5 key=\"D1\" name=\"\" revision=\"*\" status=-99 app_format_type=-99 doc_type=-99",
                     "CAD_GetItemByKey -> 5 name=\"\" revision=\"A\" status=-99",
                     "CAD_GetDsetByKey -> 3 key=\"S*\" generation=\"1\" name=\"\" format=\"\" area=\"\" path=\"\" orig=\"\" "
                     "orig_path=\"\"",
                     "CAD_GetObjLatestRevision -> 5 \"\"", "CAD_GetDsetLatestRevision -> 5 \"\"",
                     "CAD_GetDocByDset -> 5 key=\"\" name=\"\" revision=\"\" status=-99 app_format_type=-99 doc_type=-99",
                     "CAD_GetDocByDset -> 5 key=\"\" name=\"\" revision=\"\" status=-99 app_format_type=-99 doc_type=-99",
                     "CAD_GetDocKeyByDsetKey -> 5 \"~\"", "CAD_GetDocCadDset -> 5 \"\" \"\"",
                     "CAD_GetDocCadDset -> 5 \"\" \"\"", "CAD_GetDocDsetCount -> 1 0", "CAD_GetDocItemKey -> 5 \"\" \"~\"",
                     "CAD_GetItemFromDoc -> 5 \"~\" \"~\"", "CAD_GetItemFromDoc -> 5 \"~\" \"~\"",
                     "CAD_GetAreaByDset -> 0 key=\"S?\" generation=\"1\" name=\"\" format=\"\" area=\"\" path=\"\" orig=\"\" "
                     "orig_path=\"\"",
                     "CAD_GetDocDsets -> 1 count 0", "CAD_GetDocDsets -> 1 count 0",
                     "CAD_IsDocUnderEO -> 5 flag 0", "CAD_GetDocEOPermission -> 5 permission 0 held 0",
                     "CAD_GetDocEOPermission -> 5 permission 0 held 0", "CAD_GetUserType -> 5 type 0",
                     "CAD_GetUserType -> 5 type 0"}));
}

TEST_F(CadLookups, LatestRevisionsComeInTheOrderTheyAreHandedOut)
{
    // Longer revisions rank above shorter ones here, so 10 beats 9 and AA beats Z. The change of
    // D2 from A to Z is made with mode 0: the same session already reads it as Z, and after
    // CAD_RollBack it reads A again. The roll-back has to come before the last look-up for that.
    EXPECT_EQ(connected({
                  "CAD_GetDsetLatestRevision RS - 10",
                  "CAD_GetDsetLatestRevision RN - 10",
                  "CAD_GetDsetLatestRevision RZ - 10",
                  "CAD_GetDsetLatestRevision NONE - 10",
                  "CAD_GetObjLatestRevision DOC DOC_KEY D1 - 10",
                  "CAD_GetDocEffectiveRevision D1 -",
                  "CAD_ChangeObjectRevision DOC D2 A Z 0",
                  "CAD_GetDocByKey D2 Z 0",
                  "CAD_RollBack",
                  "CAD_GetDocByKey D2 A 0",
              }),
              (Lines{"CAD_GetDsetLatestRevision -> 1 \"C\"", "CAD_GetDsetLatestRevision -> 1 \"10\"",
                     "CAD_GetDsetLatestRevision -> 1 \"AA\"", "CAD_GetDsetLatestRevision -> 5 \"\"",
                     "CAD_GetObjLatestRevision -> 1 \"B\"", "CAD_GetDocEffectiveRevision -> 1 \"B\"",
                     "CAD_ChangeObjectRevision -> 1",
                     "CAD_GetDocByKey -> 1 key=\"D2\" name=\"Shared\" revision=\"Z\" status=0 app_format_type=1 doc_type=1",
                     "CAD_RollBack -> 1",
                     "CAD_GetDocByKey -> 1 key=\"D2\" name=\"Shared\" revision=\"A\" status=0 app_format_type=1 doc_type=1"}));
}

TEST_F(CadLookups, AttributesAreReadWhenTheyFitAndSetOnExistingRevisionsOnly)
{
    // "Bracket" has 7 letters and needs 8 places with its terminator, so size 8 works and size 7
    // gives 3 without a shortened value. An unknown column and an unknown revision both give 5,
    // and setting a value on the missing revision Q creates nothing. Reading the name after the
    // three refused settings shows "Renamed" still in place. The item's change is made with mode
    // 0, so the roll-back brings "Item one" back.
    EXPECT_EQ(connected({
                  "CAD_GetDocAttr D1 A DOC_NAME 8 -",
                  "CAD_GetDocAttr D1 A DOC_NAME 7 -",
                  "CAD_GetDocAttr D1 A NOPE 50 -",
                  "CAD_GetDocAttr D1 Q DOC_NAME 50 -",
                  "CAD_SetDocAttr D1 Q DOC_NAME Other 1",
                  "CAD_SetDocAttr D1 A DOC_NAME Renamed 1",
                  // Refused: an empty value; the key or revision as the value to set.
                  "CAD_SetDocAttr D1 A DOC_NAME \"\" 1",
                  "CAD_SetDocAttr D1 A REVISION B 1",
                  "CAD_SetDocAttr D1 A DOC_KEY D9 1",
                  "CAD_GetDocAttr D1 A DOC_NAME 50 -",
                  // The commit mode is passed on: 0 leaves the change to roll back.
                  "CAD_SetItemAttr I1 A ITEM_NAME Other 0",
                  "CAD_RollBack",
                  "CAD_GetItemAttr I1 A ITEM_NAME 50 -",
                  "CAD_GetDsetAttr S1 1 FORMAT 50 -",
              }),
              (Lines{"CAD_GetDocAttr -> 1 \"Bracket\"", "CAD_GetDocAttr -> 3 \"~\"", "CAD_GetDocAttr -> 5 \"~\"",
                     "CAD_GetDocAttr -> 5 \"~\"", "CAD_SetDocAttr -> 5", "CAD_SetDocAttr -> 1", "CAD_SetDocAttr -> 3",
                     "CAD_SetDocAttr -> 3", "CAD_SetDocAttr -> 3", "CAD_GetDocAttr -> 1 \"Renamed\"",
                     "CAD_SetItemAttr -> 1", "CAD_RollBack -> 1", "CAD_GetItemAttr -> 1 \"Item one\"",
                     "CAD_GetDsetAttr -> 1 \"12\""}));
}

TEST_F(CadLookups, WorkingAreaReleaseAreasAndFileTools)
{
    const std::string dir = work_ + "/files";
    std::filesystem::create_directories(dir);
    // 64 KiB is four times the limit of 16384 bytes set by @fsize below, so the copy starts
    // properly and breaks off part of the way.
    write_text(dir + "/big.bin", std::string(64 * 1024, 'b'));
    write_text(dir + "/target.bin", "old target");
    // Two names begin with "abc" and one only contains it, which tells a match at the start from a
    // match anywhere.
    for (const char *f : {"abc.prt", "abcd", "xabc"})
        write_text(dir + "/" + f, f);
    // cy gets W1 like bob, although a row for cy in every project says CYS. Copying a file onto
    // itself gives 1, and a missing source gives 3. @fsize comes just before the last copy so that
    // the limit cannot disturb the steps above it; it prints nothing, which leaves ten result
    // lines for eleven script lines.
    EXPECT_EQ(connected({
                  "CAD_GetWorkArea bob P1 - 257",
                  "CAD_GetWorkArea cy P1 - 257",
                  "CAD_IsReleaseArea REL -",
                  "CAD_IsReleaseArea W1 -",
                  "CAD_IsReleaseArea NOPE -",
                  "copy_file " + dir + "/abc.prt " + dir + "/abc.prt",
                  "copy_file " + dir + "/none " + dir + "/target.bin",
                  "clear_dir " + dir + " abc",
                  "CAD_AddWritePermission NULL NULL NULL",
                  "@fsize 16384",
                  "copy_file " + dir + "/big.bin " + dir + "/target.bin",
              }),
              (Lines{"CAD_GetWorkArea -> 1 \"W1\"", "CAD_GetWorkArea -> 1 \"W1\"", "CAD_IsReleaseArea -> 1 1",
                     "CAD_IsReleaseArea -> 1 0", "CAD_IsReleaseArea -> 5 -77", "copy_file -> 1", "copy_file -> 3",
                     "clear_dir -> 1", "CAD_AddWritePermission -> 1", "copy_file -> 3"}));
    // Both failed copies were aimed at this file, the one without a source and the one that ran
    // out of room, so its old text answers for both.
    EXPECT_EQ(read_text(dir + "/target.bin"), "old target");
    EXPECT_FALSE(std::filesystem::exists(dir + "/abc.prt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/abcd"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/xabc"));
    // Five files were written and clear_dir removed two, leaving big.bin, target.bin and xabc. A
    // partial copy under another name would be the fourth.
    std::size_t files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3u) << "no temporary file is left";
    // Without the row for every user and project, a user with only a row of
    // his own for every project has no working area in P1.
    ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
    exec("DELETE FROM BASE_CONFIG WHERE USER_NAME = '*' AND PROJECT_ID = '*'");
    // The delete must be committed before the disconnect, or the host's session would still find
    // the row for everybody.
    commit_all();
    (void)trans_disconnect();
    // The row with CYS is still stored, so the result 5 shows that it is not used as a substitute
    // in P1.
    const Lines out = connected({"CAD_GetWorkArea cy P1 - 257"});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "CAD_GetWorkArea -> 5 \"\"");
}

// Lock rows: the session's user, today's date and the time as hours and
// minutes; one row per revision; an empty key names no lock to release, and
// a key or revision holding the query's wildcards names none at all.
class CadLocks : public CadServicesTest {
protected:
    void SetUp() override
    {
        CadServicesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests lock datasets and read DATASET_LOCK directly, so the class has to exist before
        // a test body runs, and adding it needs the base set-up to have succeeded.
        add_classes({"DATASET_LOCK"});
    }
};

TEST_F(CadLocks, RowsNameTheSessionUserOnceAndEmptyKeysNameNoLock)
{
    // The first lock names no user and is stored under ann; the second, by ann, gives 1 again
    // without a second row. With an empty key the three calls differ: the user look-up gives 1 and
    // an empty name, the status 3, and the unlock 1. The unlock by admin gives 3, so ann's lock
    // must still be there when the table is read.
    EXPECT_EQ(connected({
                  "CAD_LockDataset NULL K1 1 \"\" 1",
                  "CAD_LockDataset NULL K1 1 ann 1",
                  "CAD_GetLockUser \"\" 1 -",
                  "CAD_CheckLockStatus \"\" 1 -",
                  "CAD_UnlockDataset \"\" 1 ann 1",
                  "CAD_UnlockDataset K1 1 admin 1",
              }),
              (Lines{"CAD_LockDataset -> 1", "CAD_LockDataset -> 1", "CAD_GetLockUser -> 1 \"\"",
                     "CAD_CheckLockStatus -> 3 \"UNLOCKED\"", "CAD_UnlockDataset -> 1 \"ann\"",
                     "CAD_UnlockDataset -> 3 \"admin\""}));
    const std::vector<std::string> locks =
        rows("SELECT DSET_KEY, REVISION, LOCKED_BY, LOCKED_DATE, LOCKED_TIME FROM DATASET_LOCK");
    // One row proves two things: locking twice did not add another, and neither unlock removed it.
    // It also guards the index below.
    ASSERT_EQ(locks.size(), 1u) << testing::PrintToString(locks);
    EXPECT_EQ(locks[0].rfind("K1|1|ann|", 0), 0u) << locks[0];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // The stored date is compared in local time, so the expected day is made with localtime_r and
    // not in UTC.
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", &local);
    // Cuts off the known start, leaving the date and the time with a bar between them.
    const std::string date_time = locks[0].substr(std::string("K1|1|ann|").size());
    EXPECT_EQ(date_time.rfind(std::string(today) + "|", 0), 0u) << date_time;
    // The time is one number of hours and minutes: 9:05 is 905, and 905 % 100 gives the 5 minutes.
    // A value such as 1260 lies within 0 to 2359 but fails the check on minutes.
    const int hhmm = std::atoi(date_time.substr(date_time.find('|') + 1).c_str());
    EXPECT_TRUE(hhmm >= 0 && hhmm <= 2359 && hhmm % 100 < 60) << date_time;
}

TEST_F(CadLocks, PatternsNameNoLock)
{
    // Two locks with different owners, so that "K*" would fit both and a pattern in the revision
    // would fit ann's own lock, which she may release.
    seed_rows({lock("K1", "ann"), lock("K2", "admin")});
    // The unlock calls answer 1 although they release nothing, and the status call gives 1 with
    // "UNLOCKED" while both keys are locked. Only the attempt to lock a pattern is turned down
    // with 3.
    EXPECT_EQ(connected({
                  "CAD_GetLockUser \"K?\" 1 -",
                  "CAD_CheckLockStatus \"K*\" 1 -",
                  "CAD_UnlockDataset \"K*\" 1 ann 1",
                  "CAD_UnlockDataset K1 \"*\" ann 1",
                  "CAD_LockDataset NULL \"K*\" 1 ann 1",
              }),
              (Lines{"CAD_GetLockUser -> 5 \"\"", "CAD_CheckLockStatus -> 1 \"UNLOCKED\"",
                     "CAD_UnlockDataset -> 1 \"ann\"", "CAD_UnlockDataset -> 1 \"ann\"", "CAD_LockDataset -> 3"}));
    // As the unlock results look like success, the table itself is the proof that both locks
    // survived and that no row for "K*" was added. ORDER BY fixes the order for the comparison.
    EXPECT_EQ(rows("SELECT DSET_KEY, LOCKED_BY FROM DATASET_LOCK ORDER BY DSET_KEY"),
              (std::vector<std::string>{"K1|ann", "K2|admin"}));
}

} // namespace
