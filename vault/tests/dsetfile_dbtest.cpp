// dsetfile_dbtest.cpp - dataset file names as this host sees them, and the
// file operations on work areas (local files).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "vault/placedfiles.h"
#include "vault/tests/vault_fixture.h"
#include "testsupport/other_session.h"
#include "testsupport/table_rows.h"
#include "platform/esql/esql.h"
#include "db/fsql_trans.h"

namespace {

using namespace vaulttest;

// Resolves dataset descriptors to file paths and runs the vault's file operations on real folders,
// checking return code, message codes and disk content after each step. The fixture adds nothing
// to VaultDb, so the tests share its area rows, the area folders under root_ and the scratch
// folder work_. Messages pile up until codes() is called, which hands them over and empties the
// list; a step that expects a failure therefore has to drain its message before a later check
// expects none. Within a test the steps build on each other: files and rows left by one call are
// the starting state of the next.
class DsetFiles : public VaultDb {};

TEST_F(DsetFiles, FileNamesResolvePerHostAndAreaKind)
{
    // A null local marks a case that has to fail: the loop then stops after the return code and
    // the messages, and link is not looked at.
    struct Case {
        const char *area;
        const char *name;
        Rc rc;
        const char *local; // expected local path below the areas folder
        int link;
        std::vector<std::string> codes;
    };
    // FAR and NOSUCH fail differently: an area that cannot be resolved for this host gives
    // RC_FAILED with a warning, an area key that is not known gives RC_NOT_FOUND. The backslash in
    // the last name is refused although it is an ordinary file name character on Linux.
    const std::vector<Case> cases = {
        {"W1", "A.DWG", RC_OK, "w1/A.DWG", AREA_LINK_OWN, {}},
        {"LINKED", "A.DWG", RC_OK, "lnk/A.DWG", AREA_LINK_NETNODE, {}},
        {"REL", "A.DWG", RC_OK, "rel/A.DWG", AREA_LINK_RELEASE, {}},
        {"FAR", "A.DWG", RC_FAILED, nullptr, 0, {"W-6018-DSET-UNRESOLVED-HOST-AREA"}},
        {"NOSUCH", "A.DWG", RC_NOT_FOUND, nullptr, 0, {"E-4014-UNKNOWN_DEST_AREA"}},
        // names that would leave the area
        {"W1", "../w2/A.DWG", RC_FAILED, nullptr, 0, {"E-4016-DSET-NAME-INVALID"}},
        {"W1", "..", RC_FAILED, nullptr, 0, {"E-4016-DSET-NAME-INVALID"}},
        {"W1", "a\\b", RC_FAILED, nullptr, 0, {"E-4016-DSET-NAME-INVALID"}},
    };
    for (const Case &c : cases) {
        Dsc d(dataset("D1", "3", c.name, c.area));
        DsetFile f;
        EXPECT_EQ(vault_dset_file(d, f, true, OPEN_FLEXIBLE, 0), c.rc) << c.area << " " << c.name;
        // Reading the codes here also clears them, so every case is compared with its own messages
        // alone.
        EXPECT_EQ(codes(), c.codes) << c.area << " " << c.name;
        if (!c.local)
            continue;
        EXPECT_EQ(f.local_path(), root_ + c.local) << c.area;
        EXPECT_EQ(f.link_flag, c.link) << c.area;
        // The revision text "3" of the descriptor comes back as the number 3.
        EXPECT_EQ(f.generation, 3);
    }
    // Quiet: the same failure without a message.
    Dsc far(dataset("D1", "3", "A.DWG", "FAR"));
    DsetFile f;
    EXPECT_EQ(vault_dset_file(far, f, false, OPEN_FLEXIBLE, 1), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Area rows kept over a run of file operations follow the rows as they are
// changed, and an area missing at first is found once it is stored.
TEST_F(DsetFiles, KeptAreaRowsFollowChangedAndNewAreas)
{
    // The object is not passed to any call; it works by being in scope, so it must be declared
    // before the lookups and live until the last of them.
    VaultAreaRowsKept kept;
    const auto local = [&](const char *area) {
        Dsc d(dataset("D1", "3", "A.DWG", area));
        DsetFile f;
        return vault_dset_file(d, f, true, OPEN_FLEXIBLE, 1) == RC_OK ? f.local_path() : std::string("<failed>");
    };
    Dsc w1(dataset("D1", "3", "A.DWG", "W1")), linked(dataset("D2", "3", "B.DWG", "LINKED"));
    EXPECT_EQ(local("W1"), root_ + "w1/A.DWG");
    // Nothing changed since the line before, so this lookup may be answered from the kept row and
    // must give the same path.
    EXPECT_EQ(local("W1"), root_ + "w1/A.DWG");
    EXPECT_EQ(ECOM_DsetHostsDiffer(w1, linked, OPEN_FLEXIBLE), 1);
    // Folder and host change together. With W1 on HOSTB the two descriptors no longer differ in
    // host, so an answer of 1 here would come from the outdated row.
    exec("UPDATE AREA SET AREA_NAME = '" + root_ + "w2', NETNODE_KEY = 'HOSTB' WHERE AREA_KEY = 'W1'");
    EXPECT_EQ(ECOM_DsetHostsDiffer(w1, linked, OPEN_FLEXIBLE), 0);
    // Only the host goes back. AREA_NAME still holds the w2 folder, which is why the next lookup
    // expects w2/A.DWG and not the w1 path seen at the start.
    exec("UPDATE AREA SET NETNODE_KEY = 'HOSTA' WHERE AREA_KEY = 'W1'");
    EXPECT_EQ(local("W1"), root_ + "w2/A.DWG");
    // This miss must not be remembered: the same key has to be found as soon as its row is
    // inserted below. The new row points at the folder w1, hence the path w1/A.DWG.
    EXPECT_EQ(local("NEW"), "<failed>");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate(area_row(17, "NEW", "HOSTA", "w1", 0).c_str()), 0);
    EXPECT_EQ(local("NEW"), root_ + "w1/A.DWG");
    // Drops the message of the failed lookup of NEW; its text is not part of this test.
    codes();
}

// Kept area rows give what a read of the row would give at that point,
// over writes of other tables between the reads: after the transaction's own
// change of the row and its undoing to a savepoint, and after another
// session's commit (which this session's next read sees on PostgreSQL;
// SQLite lets no other session commit while this one writes).
TEST_F(DsetFiles, KeptAreaRowsGiveWhatAReadGivesAcrossWrites)
{
    VaultAreaRowsKept kept;
    const auto local = [&] {
        Dsc d(dataset("D1", "3", "A.DWG", "W1"));
        DsetFile f;
        return vault_dset_file(d, f, true, OPEN_FLEXIBLE, 1) == RC_OK ? f.local_path() : std::string("<failed>");
    };
    const auto read = [&] {
        const std::vector<std::string> rows = testrows::select_rows("SELECT AREA_NAME FROM AREA WHERE AREA_KEY = 'W1'");
        return rows.size() == 1 ? rows.front() + "/A.DWG" : std::string("<none>");
    };
    const auto run = [&](const std::string &text) {
        FSQL_SetTransState(TRANS_CHANGES);
        EXPECT_EQ(esql_execute_immediate(text.c_str()), 0) << text;
    };
    const std::string w2 = "'" + root_ + "w2'";
    // A write that changes no value and does not touch AREA. It needs a row to work on, which the
    // store_dataset call below provides.
    const std::string leaves_areas = "UPDATE DATASET SET DSET_NAME = DSET_NAME";
    store_dataset(501, "D7", "2", "B.DWG", "W2");

    run(leaves_areas);
    EXPECT_EQ(local(), root_ + "w1/A.DWG");
    run(leaves_areas);
    EXPECT_EQ(local(), read());
    // Set before the area is moved, so that rolling back to it restores the w1 folder while the
    // transaction stays open.
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_SET, "kept_sp"), 0);
    run("UPDATE AREA SET AREA_NAME = " + w2 + " WHERE AREA_KEY = 'W1'");
    EXPECT_EQ(local(), root_ + "w2/A.DWG");
    run(leaves_areas);
    // The unrelated write in between must not bring back the w1 path: the session's own
    // uncommitted change still counts.
    EXPECT_EQ(local(), root_ + "w2/A.DWG");
    ASSERT_EQ(esql_savepoint(ESQL_SAVEPOINT_ROLLBACK, "kept_sp"), 0);
    // No UPDATE of AREA announces this change; the rollback alone has to make the kept w2 row
    // invalid.
    EXPECT_EQ(local(), root_ + "w1/A.DWG");
    // Another session moves the area while this one's transaction is open.
    OtherSession other(*db_);
    ASSERT_TRUE(other.ok());
    // The result is not asserted, because whether the other session can commit depends on the
    // database. It is only printed if the comparison below fails, and that comparison uses read()
    // because either folder can be right.
    const bool moved = other.run("UPDATE AREA SET AREA_NAME = " + w2 + " WHERE AREA_KEY = 'W1'");
    run(leaves_areas);
    EXPECT_EQ(local(), read()) << moved;
    commit();
    EXPECT_EQ(local(), read());
    codes();
}

TEST_F(DsetFiles, IdentifierOnlyDescriptorsReadTheirRow)
{
    store_dataset(501, "D7", "2", "B.DWG", "W2");
    // Name and area are absent here, so B.DWG and the w2 folder in the results can only come from
    // the stored row.
    Dsc key(strings({{"DSET_KEY", "D7"}, {"REVISION", "2"}}, 15));
    char full[DSET_PATH_SIZE] = {}, name[AREA_FOLDER_SIZE] = {};
    int gen = 0;
    short kind = -1, work = 0;
    // Outputs that are not wanted are passed as null; the name, path, generation and kind are the
    // ones checked.
    ASSERT_EQ(ECOM_ResolveDSetFileName(key, &gen, full, nullptr, nullptr, nullptr, name, nullptr, &kind, nullptr,
                                       nullptr, OPEN_FLEXIBLE, 0),
              RC_OK);
    EXPECT_EQ(std::string(full), path("w2", "B.DWG"));
    EXPECT_EQ(std::string(name), "B.DWG");
    EXPECT_EQ(gen, 2);
    EXPECT_EQ(kind, 0);
    // This variant allocates the path itself and the caller releases it with std::free, unlike the
    // call above, which fills a buffer of the caller.
    char *alloc_full = nullptr;
    EXPECT_EQ(S_ECOM_FillDSetFileDetails(key, &alloc_full, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, &work, OPEN_FLEXIBLE, 0),
              RC_OK);
    ASSERT_NE(alloc_full, nullptr);
    EXPECT_EQ(std::string(alloc_full), path("w2", "B.DWG"));
    EXPECT_EQ(work, 1);
    std::free(alloc_full);

    // Over a run of file operations a whole descriptor serves as it is and
    // one of the identifier alone still reads its row.
    VaultAreaRowsKept kept;
    // The descriptor says C.DWG while the stored row of D7 says B.DWG. Getting C.DWG back shows
    // that a complete descriptor is not overruled by its row.
    Dsc whole(dataset("D7", "2", "C.DWG", "W2"));
    // The second round runs with whatever the first one left kept. Both calls refill the same f,
    // so neither the kept data nor the old content of f may leak from one descriptor into the
    // other.
    for (int round = 0; round < 2; ++round) {
        DsetFile f;
        ASSERT_EQ(vault_dset_file(whole, f, true, OPEN_FLEXIBLE, 0), RC_OK);
        EXPECT_EQ(f.full_name, path("w2", "C.DWG"));
        ASSERT_EQ(vault_dset_file(key, f, true, OPEN_FLEXIBLE, 0), RC_OK);
        EXPECT_EQ(f.full_name, path("w2", "B.DWG"));
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(DsetFiles, CopyAndMoveBetweenWorkAreasKeepTheOldFileUnlessReplacing)
{
    write_file(path("w1", "A.DWG"), "new");
    write_file(path("w2", "A.DWG"), "old");
    Dsc src(dataset("D1", "1", "A.DWG", "W1")), trg(dataset("D1", "2", "A.DWG", "W2"));
    // The target comes first, the source second, and the 0 after them forbids replacing an
    // existing file; the same call with 1 succeeds below.
    EXPECT_EQ(ECOM_MDscCopyFile(trg, src, 0, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "old");
    EXPECT_EQ(ECOM_MDscCopyFile(trg, src, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "new");
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "new");

    // A move into the linked area of another host goes to this host's path.
    Dsc linked(dataset("D1", "2", "A.DWG", "LINKED"));
    // Replacing is off, yet the move succeeds because the lnk folder holds no A.DWG so far. The
    // source still exists, since the copy above left it in place.
    EXPECT_EQ(ECOM_MDscMoveFile(linked, src, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(path("lnk", "A.DWG")), "new");
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "<missing>");

    // A missing source: nothing happens at the target.
    EXPECT_EQ(ECOM_MDscCopyFile(trg, src, 1, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0298-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "new");
    // Names keep their case.
    write_file(path("w1", "low.dwg"), "x");
    Dsc lower(dataset("D2", "1", "low.dwg", "W1")), lower_trg(dataset("D2", "1", "low.dwg", "W2"));
    EXPECT_EQ(ECOM_MDscCopyFile(lower_trg, lower, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(path("w2", "low.dwg")), "x");
}

TEST_F(DsetFiles, ATargetResolvedByItsCheckIsCopiedAndProtectedAsByTheEntryPoints)
{
    write_file(path("w1", "A.DWG"), "new");
    Dsc src(dataset("D1", "1", "A.DWG", "W1"));
    // The target's name with trailing blanks, as a row read may hold it.
    Dsc trg(dataset("D1", "2", "A.DWG   ", "W2")), other_host(dataset("D1", "3", "A.DWG", "LINKED"));
    // Has to be on before the first copy, as the list read after the loop is built from the copies
    // made while watching.
    VAULT_WatchPlacedFiles(true);
    for (MDscEl *target : {trg.d, other_host.d}) {
        short exists = -1;
        // Filled by the existence check and then handed to the copy and mode calls, which work on
        // this resolved target together with the descriptor.
        DsetFile f;
        ASSERT_EQ(ECOM_MDscFileExistCheck(target, &exists, OPEN_FLEXIBLE, 0, f), RC_OK);
        EXPECT_EQ(exists, 0);
        EXPECT_EQ(vault_copy_file(target, f, src, 0, OPEN_FLEXIBLE, 0), RC_OK);
        // Copied again without replacing: refused as ECOM_MDscCopyFile refuses it.
        EXPECT_EQ(vault_copy_file(target, f, src, 0, OPEN_FLEXIBLE, 0), RC_FAILED);
        EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
        EXPECT_EQ(vault_change_file_mode(target, f, 0400, OPEN_FLEXIBLE, 0), RC_OK);
        int mode = 0;
        EXPECT_EQ(ECOM_MDscGetFileModeOwner(target, 0, 0, &mode, OPEN_FLEXIBLE, 0), RC_OK);
        // 0200 is the owner's write bit: after a change to 0400 it has to be clear.
        EXPECT_EQ(mode & 0200, 0);
        EXPECT_EQ(vault_change_file_mode(target, f, 0600, OPEN_FLEXIBLE, 0), RC_OK);
    }
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "new");
    EXPECT_EQ(read_file(path("lnk", "A.DWG")), "new");
    // Both noted as ECOM_MDscCopyFile notes them, each by its area's own name.
    const std::vector<PlacedFile> placed = VAULT_PlacedFiles();
    VAULT_WatchPlacedFiles(false);
    // Four copies were tried, two for each target, but the refused ones leave no entry.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].area_key, "W2");
    EXPECT_EQ(placed[1].area_key, "LINKED");
    EXPECT_NE(placed[0].path.find("A.DWG"), std::string::npos);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// A new file copied between work areas with a mode ends as the copy and the
// change of mode after it leave one (under a umask that leaves the owner no
// write); a replacing or refused copy leaves the mode to its caller.
TEST_F(DsetFiles, ACopyGivenAModeEndsAsTheCopyAndTheChangeOfModeAfterIt)
{
    write_file(path("w1", "A.DWG"), "new");
    Dsc src(dataset("D1", "1", "A.DWG", "W1"));
    Dsc trg(dataset("D1", "2", "A.DWG", "W2")), old_way(dataset("D1", "3", "B.DWG", "W2"));
    // Masks the owner's write bit and everything for group and others: a file created with 0666
    // would end as 0400. The mask holds for the whole process, so it is put back before the
    // results are examined. The source was written earlier and is not affected.
    const mode_t mask = ::umask(0277);
    DsetFile f, g;
    short exists = -1;
    ASSERT_EQ(ECOM_MDscFileExistCheck(trg, &exists, OPEN_FLEXIBLE, 0, f), RC_OK);
    ASSERT_EQ(ECOM_MDscFileExistCheck(old_way, &exists, OPEN_FLEXIBLE, 0, g), RC_OK);
    bool mode_set = false;
    // 128 is 0200 in octal, the owner's write bit. Both ways are expected to end at 0600, so the
    // owner's read bit is there as well.
    EXPECT_EQ(vault_copy_file(trg, f, src, 0, 128, &mode_set, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_TRUE(mode_set);
    EXPECT_EQ(vault_copy_file(old_way, g, src, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(vault_change_file_mode(old_way, g, 128, OPEN_FLEXIBLE, 0), RC_OK);
    // mode_set is still true from the first copy, so the call itself must write false to tell the
    // caller that the mode remains to be set.
    EXPECT_EQ(vault_copy_file(trg, f, src, 1, 128, &mode_set, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_FALSE(mode_set);
    EXPECT_EQ(vault_copy_file(trg, f, src, 0, 128, &mode_set, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_FALSE(mode_set);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    ::umask(mask);
    struct stat got, want;
    ASSERT_EQ(::stat(path("w2", "A.DWG").c_str(), &got), 0);
    ASSERT_EQ(::stat(path("w2", "B.DWG").c_str(), &want), 0);
    EXPECT_EQ(got.st_mode & 07777, 0600u);
    EXPECT_EQ(want.st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(path("w2", "A.DWG")), "new");
}

TEST_F(DsetFiles, SingleFileOperationsOnAWorkArea)
{
    Dsc d(dataset("D1", "1", "A.DWG", "W1"));
    short exists = -1;
    EXPECT_EQ(ECOM_MDscFileExistCheck(d, &exists, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(exists, 0);
    // Removing a file that does not exist counts as success and leaves no message.
    EXPECT_EQ(ECOM_MDscRemoveFile(d, OPEN_FLEXIBLE, 0), RC_OK); // already gone

    const std::string local = work_ + "/local.txt";
    EXPECT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), d, 0, OPEN_FLEXIBLE, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0216-COMM-FILE_NOT_FOUND"});
    write_file(local, "put");
    EXPECT_EQ(ECOM_MDscPutFromLocalFile(local.c_str(), d, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(ECOM_MDscFileExistCheck(d, &exists, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(exists, 1);
    short access = 0;
    EXPECT_EQ(ECOM_MDscCheckFileAccess(d, 0, &access, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(access, 1);

    EXPECT_EQ(ECOM_MDscChangeFileModeOwner(d, -1, -1, 0400, OPEN_FLEXIBLE, 0), RC_OK);
    int mode = 0;
    EXPECT_EQ(ECOM_MDscGetFileModeOwner(d, 0, 0, &mode, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(mode & 0200, 0);
    EXPECT_EQ(ECOM_MDscChangeFileModeOwner(d, -1, -1, 0600, OPEN_FLEXIBLE, 0), RC_OK);

    const std::string back = work_ + "/back.txt";
    EXPECT_EQ(ECOM_MDscGetLocalFile(back.c_str(), d, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(back), "put");

    const std::string out = work_ + "/out";
    fs::create_directories(out);
    EXPECT_EQ(ECOM_MDscCopyFile2Dir(out.c_str(), d, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(out + "/A.DWG"), "put");
    write_file(out + "/A.DWG", "edited");
    // The file already in the area is overwritten although 0 is passed here, unlike
    // ECOM_MDscCopyFile, which refuses an existing target with 0.
    EXPECT_EQ(ECOM_MDscCopyDir2File(out.c_str(), d, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "edited");

    EXPECT_EQ(ECOM_MDscRemoveFile(d, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(read_file(path("w1", "A.DWG")), "<missing>");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(DsetFiles, AreaFolders)
{
    Dsc w1(strings({{"AREA_KEY", "W1"}}, 30));
    short exists = -1, existed = -1;
    EXPECT_EQ(ECOM_MDscAreaCheckExist(w1, &exists, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(exists, 1);
    // Only the folder disappears; the area row stays, so the area can still be resolved and its
    // folder created again.
    fs::remove_all(root_ + "w1");
    // A missing folder is an answer, not a failure: the call returns RC_OK with exists at 0, but
    // still leaves a message that has to be drained.
    EXPECT_EQ(ECOM_MDscAreaCheckExist(w1, &exists, 1, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0300-COMM-DIR_OPER_FAULT"});
    // existed tells whether the folder was there before the call: 0 when it is created now, 1 on
    // the repeated call, which also succeeds.
    EXPECT_EQ(ECOM_MDscCreateDir(w1, &existed, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(existed, 0);
    EXPECT_TRUE(fs::is_directory(root_ + "w1"));
    EXPECT_EQ(ECOM_MDscCreateDir(w1, &existed, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(existed, 1);
    EXPECT_EQ(ECOM_MDscDeleteDir(w1, 0, 0, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_FALSE(fs::exists(root_ + "w1"));

    // The key buffer has room for 30 characters and the closing zero, matching the length of 30
    // given for WORKING_AREA below.
    char folder[DSET_PATH_SIZE] = {}, key[31] = {};
    EXPECT_EQ(ECOM_GetWorkAreaName(key, folder, OPEN_FLEXIBLE, 0), RC_FAILED); // no working area set
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
    ASSERT_EQ(STUP_SetValue("WORKING_AREA", "LINKED", KDT_STR_TYPE, 30, "DATASET"), RC_OK);
    EXPECT_EQ(ECOM_GetWorkAreaName(key, folder, OPEN_FLEXIBLE, 0), RC_OK);
    EXPECT_EQ(std::string(key), "LINKED");
    // The folder comes back with a closing slash, so a file name can be appended directly.
    EXPECT_EQ(std::string(folder), root_ + "lnk/");
}

TEST_F(DsetFiles, TemporaryNamesAreUnusedDatasetNames)
{
    MDscEl *d = nullptr;
    ASSERT_EQ(ECOM_GetTmpFileName(&d, 1, 0), RC_OK);
    Dsc owner(d);
    const std::string name = text_of(d, "DSET_NAME");
    EXPECT_FALSE(name.empty());
    // A slash would make the name a path, while a dataset name has to stay within its area's
    // folder.
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_FALSE(fs::exists(work_ + "/" + name)); // nothing left behind
}

} // namespace
