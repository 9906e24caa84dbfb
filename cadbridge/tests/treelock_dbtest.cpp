// treelock_dbtest.cpp - locking and unlocking the datasets of a CAD tree
// through cadhost: an assembly top.tca with the parts a.tcp and b.tcp in the
// session directory of "TC", each file a dataset of a document; the session
// user is ann. Every file is examined before anything is locked, the files
// to leave alone are listed in VPDMCAD.log (also with debug off), and with
// questions off only the root is handled.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_classes.h"

namespace {

using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

class CadTreeLock : public cadtest::CadDbTestWithClasses {
protected:
    CadTreeLock() : CadDbTestWithClasses({"DATASET_LOCK"}) {}
    void SetUp() override
    {
        CadDbTestWithClasses::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session_ = work_ + "/Session/TC";
        std::filesystem::create_directories(session_);
        std::string report;
        for (const char *f : {"top.tca", "a.tcp", "b.tcp"}) {
            cadtest::write_text(session_ + "/" + f, "model");
            report += std::string(f) + "*" + session_ + "/" + f + "*PC\n";
        }
        // A file not to be saved (no dataset) is neither examined nor locked.
        cadtest::write_text(session_ + "/c.tcp", "model");
        report += "c.tcp*" + session_ + "/c.tcp*P\ntop.tca*a.tcp*H\ntop.tca*b.tcp*H\ntop.tca*c.tcp*H\n";
        cadtest::write_text(session_ + "/cad_struct.rep", report);
        std::vector<std::pair<const char *, Row>> rows;
        for (const auto &[file, doc] : {std::pair{"top.tca", "DT"}, {"a.tcp", "DA"}, {"b.tcp", "DB"}}) {
            const std::string dset = std::string("S") + (doc + 1);
            rows.push_back({"DOC", Row{{"DOC_KEY", doc}, {"REVISION", "A"}, {"DOC_NAME", file}, {"STATUS", "0"},
                                       {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}}});
            rows.push_back({"DATASET", Row{{"DSET_KEY", dset}, {"REVISION", "1"}, {"DSET_NAME", file},
                                           {"FORMAT", "1"}}});
            rows.push_back({"DOC_DATASET", Row{{"DOC_KEY", doc}, {"REVISION", "A"}, {"DSET_KEY", dset},
                                               {"DSET_REVISION", "1"}}});
        }
        seed_rows(rows);
    }
    // The holders of the datasets' locks, in key order.
    static constexpr const char *kLocks = "CAD_ExecuteQueryByData DSET_KEY,LOCKED_BY dataset_lock NULL NULL DSET_KEY "
                                          "NULL -";
    Lines run(Lines calls)
    {
        calls.insert(calls.begin(), "@show DSET_KEY,LOCKED_BY");
        return connected(calls);
    }
    void set_ini(const std::string &from, const std::string &to)
    {
        std::string ini = cadtest::read_text(install_ + "/CAD_TC.ini");
        ini.replace(ini.find(from), from.size(), to);
        cadtest::write_text(install_ + "/CAD_TC.ini", ini);
    }
    void lock_as(const std::string &user, const char *dset)
    {
        seed_rows({{"DATASET_LOCK", Row{{"DSET_KEY", dset}, {"REVISION", "1"}, {"LOCKED_BY", user},
                                        {"LOCKED_DATE", "20260101"}, {"LOCKED_TIME", "1200"}}}});
    }
    std::string debug_log() const { return cadtest::read_text(work_ + "/VPDMCAD.log"); }
    static constexpr const char *kLinkedQuestion =
        "question-display 80 240: \"Some of the CAD files (Listed in VPDMCAD.log) are linked to top.tca.\" \"Do you "
        "want to LOCK them too?\" \"\"";
    std::string session_;
};

TEST_F(CadTreeLock, FreeTreeIsLockedAfterTheLinkedFilesQuestion)
{
    EXPECT_EQ(run({"@answer 0", "CAD_LockTree TC ann P1 TOP.TCA", kLocks, "CAD_UnlockTree TC ann P1 nothere.tca",
                   kLocks}),
              (Lines{kLinkedQuestion, "CAD_LockTree -> 1", "CAD_ExecuteQueryByData -> 1 rows 3 [SA|ann] [SB|ann] [ST|ann]",
                     "question-display 80 240: \"Some of the CAD files (Listed in VPDMCAD.log) are linked to top.tca.\" "
                     "\"Do you want to UNLOCK them too?\" \"\"",
                     "CAD_UnlockTree -> 1", "CAD_ExecuteQueryByData -> 5 rows 0"}));
    // The linked files are listed as they are examined, among the trace lines.
    const std::string log = debug_log();
    EXPECT_NE(log.find("The following CAD files are linked to top.tca.\na.tcp\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nb.tcp\n"), std::string::npos) << log;
}

TEST_F(CadTreeLock, NoToTheLinkedFilesOrQuestionsOffHandleTheRootOnly)
{
    EXPECT_EQ(run({"CAD_LockTree TC ann P1 top.tca", kLocks}),
              (Lines{kLinkedQuestion, "CAD_LockTree -> 1", "CAD_ExecuteQueryByData -> 1 rows 1 [ST|ann]"}));
    set_ini("VPDM_CAD_GUI=Y", "VPDM_CAD_GUI=N");
    EXPECT_EQ(run({"@answer 0", "CAD_LockTree TC ann P1 a.tcp", kLocks, "CAD_UnlockTree TC ann P1 top.tca", kLocks}),
              (Lines{"CAD_LockTree -> 1", "CAD_ExecuteQueryByData -> 1 rows 2 [SA|ann] [ST|ann]", "CAD_UnlockTree -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 1 [SA|ann]"}));
}

// A root that is not to be saved has no dataset of its own: with No (or
// questions off) there is nothing to handle, and the call neither tries a
// lock without a key nor fails; with Yes only the selected files are handled.
TEST_F(CadTreeLock, RootNotToBeSavedHandlesNothingOfItsOwn)
{
    const char *c_linked = "question-display 80 240: \"Some of the CAD files (Listed in VPDMCAD.log) are linked to "
                           "c.tcp.\" \"Do you want to LOCK them too?\" \"\"";
    EXPECT_EQ(run({"CAD_LockTree TC ann P1 c.tcp", kLocks, "@answer 0", "CAD_LockTree TC ann P1 c.tcp", kLocks,
                   "@answer 2", "CAD_UnlockTree TC ann P1 c.tcp", kLocks}),
              (Lines{c_linked, "CAD_LockTree -> 1", "CAD_ExecuteQueryByData -> 5 rows 0", c_linked,
                     "CAD_LockTree -> 1", "CAD_ExecuteQueryByData -> 1 rows 3 [SA|ann] [SB|ann] [ST|ann]",
                     "question-display 80 240: \"Some of the CAD files (Listed in VPDMCAD.log) are linked to c.tcp.\" "
                     "\"Do you want to UNLOCK them too?\" \"\"",
                     "CAD_UnlockTree -> 1", "CAD_ExecuteQueryByData -> 1 rows 3 [SA|ann] [SB|ann] [ST|ann]"}));
    set_ini("VPDM_CAD_GUI=Y", "VPDM_CAD_GUI=N");
    EXPECT_EQ(run({"CAD_UnlockTree TC ann P1 c.tcp", "CAD_LockTree TC ann P1 c.tcp", kLocks}),
              (Lines{"CAD_UnlockTree -> 1", "CAD_LockTree -> 1",
                     "CAD_ExecuteQueryByData -> 1 rows 3 [SA|ann] [SB|ann] [ST|ann]"}));
}

TEST_F(CadTreeLock, FilesOfOthersAreLeftOutAndARootOfOthersRefused)
{
    lock_as("admin", "SB");
    ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
    exec("UPDATE DOC SET STATUS = 7 WHERE DOC_KEY = 'DA'");
    commit_all();
    (void)trans_disconnect();
    set_ini("VPDM_CAD_LOGS=Y", "VPDM_CAD_LOGS=N");
    const Lines out = run({"@answer 0", "CAD_LockTree TC ann P1 top.tca", kLocks, "CAD_LockTree TC ann P1 b.tcp",
                           "CAD_UnlockTree TC ann P1 b.tcp", kLocks});
    const Lines want{kLinkedQuestion,
                     "question-display 80 320: \"Some of the documents (Listed in VPDMCAD.log) are in the vault.\" "
                     "\"Locking their associated datasets is not allowed.\" \"Do you want to continue?\" \"\"",
                     "question-display 80 400: \"Warning ! Some of the datasets (Listed in VPDMCAD.log) are locked by "
                     "other \" \"user(s).\" \"The LOCK operation on them is not allowed.\" \"Do you want to continue?\" "
                     "\"\"",
                     "CAD_LockTree -> 1", "CAD_ExecuteQueryByData -> 1 rows 2 [SB|admin] [ST|ann]",
                     "error-display 80 240: \"Error ! The file b.tcp is currently locked by (admin).\" \"The LOCK "
                     "operation is not allowed.\" \"\"",
                     "CAD_LockTree -> 3",
                     "error-display 80 240: \"Error ! The file b.tcp is currently locked by (admin).\" \"The UNLOCK "
                     "operation is not allowed.\" \"\"",
                     "CAD_UnlockTree -> 3", "CAD_ExecuteQueryByData -> 1 rows 2 [SB|admin] [ST|ann]"};
    EXPECT_EQ(out, want);
    // The listings reach the log with debug off.
    const std::string log = debug_log();
    EXPECT_NE(log.find("These documents are in the vault.\nDoc ID      Ver  Doc Name            Dataset Name        \n"
                       "DA          A    a.tcp               a.tcp               \n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The following CAD files are locked by other user(s).\nDataset Key Dataset Name        Locked by "
                       "          \n\nSB          b.tcp               admin               \n\n"),
              std::string::npos)
        << log;
}

TEST_F(CadTreeLock, OnlyTheSessionsUserOfAnAllowedTypeLocks)
{
    const Lines out = run({"CAD_LockTree TC admin P1 top.tca", "CAD_UnlockTree TC admin P1 top.tca",
                           "CAD_LockTree TC ann P2 top.tca", "CAD_LockTree TC ann P1 none.tca", kLocks});
    // Another user's name, a project without the user, a root the report
    // does not hold (logged only): nothing is locked.
    EXPECT_EQ(out, (Lines{"error-display 80 160: \"Error ! The LOCK operation is allowed only for the user of the "
                          "session.\" \"\"",
                          "CAD_LockTree -> 3",
                          "error-display 80 160: \"Error ! The UNLOCK operation is allowed only for the user of the "
                          "session.\" \"\"",
                          "CAD_UnlockTree -> 3",
                          "error-display 80 160: \"Error ! ann is not authorized to perform a LOCK operation in "
                          "project P2.\" \"\"",
                          "CAD_LockTree -> 3", "CAD_LockTree -> 3", "CAD_ExecuteQueryByData -> 5 rows 0"}));
}

} // namespace
