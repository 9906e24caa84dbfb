// files_test.cpp - file services: tests, copies, moves, removal, names, paths.
#include "core/files.h"
#include "core/files_batch.h"
#include "testsupport/mess_capture.h"
#include "core/tests/scratch.h"
#include "testsupport/api_numbers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Exercises the file services on real files: access tests, copies, moves, removal, folders,
// generated names and path parts. The fixture gives each test a scratch folder with the subfolders
// a and b, mostly used as source and target, and drains the message codes. Tests then compare
// three things: the return code, the codes reported and the state of the disk. Counting a folder's
// entries shows whether a copy left a temporary file behind. The Paths tests at the end work on
// strings and environment variables and need no fixture.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir_ / "a");
        fs::create_directories(dir_ / "b");
        reported_codes();
    }

    std::string path(const std::string &rel) const { return (dir_ / rel).string(); }
    void write(const std::string &rel, const std::string &text) const
    {
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    std::string read(const std::string &rel) const
    {
        std::ifstream in(dir_ / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Names in a folder, to see that no temporary file was left behind.
    std::size_t entries(const std::string &rel) const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_ / rel), fs::directory_iterator()));
    }
    ScratchDir scratch_{"files_test"};
    // Declared after scratch_, from which it takes its path when the fixture is built.
    const fs::path dir_ = scratch_.path();
};

TEST_F(FilesTest, CheckPathAccess)
{
    write("a/f", "x");
    // A missing file is an answer and not an error when just its existence is asked: RC_OK with
    // flag 0. Asking for write access to it fails and reports.
    const struct {
        const char *rel;
        int mode;
        Rc rc;
        short flag;
        std::vector<std::string> codes;
    } cases[] = {
        {"a/f", F_OK, RC_OK, 1, {}},
        {"a/missing", F_OK, RC_OK, 0, {}},
        {"a/missing", W_OK, RC_FAILED, 0, {"E-3056-COMM-ERR_RETURNED"}},
    };
    for (const auto &c : cases) {
        // Starts at -1, which is neither answer, so a call that leaves the flag unset is noticed,
        // on failure as well.
        short flag = -1;
        EXPECT_EQ(FBAS_CheckPathAccess(path(c.rel).c_str(), c.mode, &flag), c.rc) << c.rel << " " << c.mode;
        EXPECT_EQ(flag, c.flag) << c.rel;
        EXPECT_EQ(reported_codes(), c.codes) << c.rel;
    }
    EXPECT_EQ(FBAS_CheckPathAccess(nullptr, F_OK, nullptr), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
}

TEST_F(FilesTest, CopyRefusesExistingTargetAndIgnoresItself)
{
    const std::string big(25000, 'q'); // several copy blocks
    write("a/src", big);
    write("b/dst", "old");

    // The last argument is the permission to overwrite. Without it an existing target is refused
    // with RC_NOT_FOUND and keeps its bytes, so this code does not always mean a missing source.
    EXPECT_EQ(FBAS_CopyFile(path("b/dst").c_str(), path("a/src").c_str(), nullptr, 0), RC_NOT_FOUND);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read("b/dst"), "old");

    EXPECT_EQ(FBAS_CopyFile(path("b/dst").c_str(), path("a/src").c_str(), nullptr, 1), RC_OK);
    EXPECT_EQ(read("b/dst"), big);
    EXPECT_EQ(entries("b"), 1u); // no temporary left

    // The same file under another spelling: nothing happens.
    EXPECT_EQ(FBAS_CopyFile(path("a/../a/src").c_str(), path("a/src").c_str(), nullptr, 0), RC_OK);
    EXPECT_EQ(read("a/src"), big);

    // The mode is passed by pointer, and null asks for no particular mode. 0444 has no write bits,
    // which the mask 0222 checks for owner, group and others.
    const unsigned short read_only = 0444;
    EXPECT_EQ(FBAS_CopyFile(path("b/new").c_str(), path("a/src").c_str(), &read_only, 0), RC_OK);
    struct stat st;
    ASSERT_EQ(::stat(path("b/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);

    // A read-only target is not overwritten.
    EXPECT_EQ(FBAS_CopyFile(path("b/new").c_str(), path("b/dst").c_str(), nullptr, 1), RC_NOT_FOUND);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-3056-COMM-ERR_RETURNED"});
    EXPECT_EQ(read("b/new"), big);

    EXPECT_EQ(FBAS_CopyFile(path("b/x").c_str(), path("a/missing").c_str(), nullptr, 0), RC_NOT_FOUND);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-3056-COMM-ERR_RETURNED"});
    // A copy that failed for lack of a source must not leave an empty target.
    EXPECT_FALSE(fs::exists(dir_ / "b/x"));
    EXPECT_TRUE(reported_codes().empty());
}

// A new file by a copy has the mode a created file gets (0666 less the
// umask), whatever the temporary it was completed in; a copy into a folder
// that is not there fails and leaves no file anywhere.
TEST_F(FilesTest, NewCopyTakesTheCreatedModeAndAFailedOneLeavesNothing)
{
    write("a/src", "text");
    // Fixes the umask so that the expected mode is known: 0666 without the bits of 022 is 0644.
    // The umask belongs to the whole process, so the old one is kept and put back at the end.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(FBAS_CopyFile(path("b/new").c_str(), path("a/src").c_str(), nullptr, 0), RC_OK);
    struct stat st;
    ASSERT_EQ(::stat(path("b/new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(read("b/new"), "text");
    EXPECT_EQ(entries("b"), 1u);

    EXPECT_NE(FBAS_CopyFile(path("gone/new").c_str(), path("a/src").c_str(), nullptr, 0), RC_OK);
    EXPECT_FALSE(reported_codes().empty());
    EXPECT_FALSE(fs::exists(dir_ / "gone"));
    EXPECT_EQ(entries("a"), 1u);
    EXPECT_EQ(entries("b"), 1u);
    ::umask(mask);
}

// A copy given a mode ends with the mode its copy without one followed by
// FBAS_ChangePathMode gives, whether it makes the target (under any umask)
// or overwrites an existing one, and with the source's bytes.
TEST_F(FilesTest, ACopyGivenAModeEndsAsTheCopyAndTheChangeOfModeAfterIt)
{
    write("a/src", "text");
    // A umask of 0277 shows why the mode cannot simply be passed when the file is created: 0200
    // less 0277 leaves 0, no permission at all. With existing true, the target has a mode of its
    // own that must give way.
    const struct {
        mode_t umask;
        unsigned short mode;
        bool existing;
    } cases[] = {
        {022, 0200, false}, {0277, 0200, false}, {022, 0444, false},
        {0277, 0444, false}, {0277, 0200, true}, {022, 0444, true},
    };
    for (const auto &c : cases) {
        const mode_t mask = ::umask(c.umask);
        // Both files go before each case, so that without existing the copies really create their
        // targets.
        fs::remove(dir_ / "b/new");
        fs::remove(dir_ / "b/old");
        if (c.existing) {
            write("b/new", "before");
            write("b/old", "before");
            ::chmod(path("b/new").c_str(), 0640);
            ::chmod(path("b/old").c_str(), 0640);
        }
        // b/new gets its mode within the copy, b/old in a second step. The second serves as the
        // measure for the first.
        EXPECT_EQ(FBAS_CopyFile(path("b/new").c_str(), path("a/src").c_str(), &c.mode, c.existing), RC_OK);
        EXPECT_EQ(FBAS_CopyFile(path("b/old").c_str(), path("a/src").c_str(), nullptr, c.existing), RC_OK);
        EXPECT_EQ(FBAS_ChangePathMode(path("b/old").c_str(), &c.mode), RC_OK);
        ::umask(mask);
        struct stat got, want;
        ASSERT_EQ(::stat(path("b/new").c_str(), &got), 0);
        ASSERT_EQ(::stat(path("b/old").c_str(), &want), 0);
        // 07777 keeps the permission bits and drops those for the file type.
        EXPECT_EQ(got.st_mode & 07777, want.st_mode & 07777) << std::oct << c.umask << " " << c.mode;
        EXPECT_EQ(read("b/new"), "text");
        EXPECT_EQ(entries("b"), 2u);
        ::chmod(path("b/new").c_str(), 0600);
        ::chmod(path("b/old").c_str(), 0600);
    }
    EXPECT_TRUE(reported_codes().empty());
}

// Copies inside a sync batch are whole under their names at once; the
// batch's one sync reports a folder that has gone since, and a sync that
// succeeded leaves nothing noted.
TEST_F(FilesTest, CopiesInASyncBatchAreCompleteAndSyncedTogether)
{
    write("a/src", std::string(25000, 'q'));
    // A folder of its own, because it is removed below while a copy in it still waits for the
    // sync.
    fs::create_directories(dir_ / "c");
    {
        // Batching is in force as long as this object lives, which is why the block matters: after
        // it files_sync_batched() is false again.
        FilesSyncBatch batch;
        EXPECT_TRUE(files_sync_batched());
        EXPECT_EQ(FBAS_CopyFile(path("b/one").c_str(), path("a/src").c_str(), nullptr, 0), RC_OK);
        EXPECT_EQ(FBAS_CopyFile(path("b/two").c_str(), path("a/src").c_str(), nullptr, 0), RC_OK);
        EXPECT_EQ(read("b/two"), read("a/src"));
        EXPECT_EQ(entries("b"), 2u); // no temporary left
        // The first call syncs what the two copies noted and clears the notes, so the second has
        // nothing to do and succeeds too.
        EXPECT_EQ(batch.sync(), RC_OK);
        EXPECT_EQ(batch.sync(), RC_OK); // nothing left to sync

        EXPECT_EQ(FBAS_CopyFile(path("c/three").c_str(), path("a/src").c_str(), nullptr, 0), RC_OK);
        // The copy itself has succeeded by now. Its folder goes before the sync, so the failure
        // shows up in the sync and not in the copy.
        fs::remove_all(dir_ / "c");
        EXPECT_EQ(batch.sync(), RC_FAILED);
        EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-3056-COMM-ERR_RETURNED"});
    }
    EXPECT_FALSE(files_sync_batched());
    // The failure was reported once, by sync(). The end of the batch adds no second message.
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(FilesTest, MoveRenamesOrRefuses)
{
    write("a/one", "1");
    // The target comes first and the source second, as in FBAS_CopyFile. A move within a folder is
    // thus a change of name.
    EXPECT_EQ(FBAS_MoveFile(path("a/two").c_str(), path("a/one").c_str(), 0), RC_OK);
    EXPECT_FALSE(fs::exists(dir_ / "a/one"));
    EXPECT_EQ(read("a/two"), "1");

    EXPECT_EQ(FBAS_MoveFile(path("b/two").c_str(), path("a/two").c_str(), 0), RC_OK);
    EXPECT_FALSE(fs::exists(dir_ / "a/two"));
    EXPECT_EQ(read("b/two"), "1");

    write("a/three", "3");
    // A refused move must leave the source where it is, or the text would be lost. With 1 as the
    // last argument the same move replaces the target.
    EXPECT_EQ(FBAS_MoveFile(path("b/two").c_str(), path("a/three").c_str(), 0), RC_NOT_FOUND);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-4014-COMM-FILE_OPER_FAULT"});
    EXPECT_EQ(read("a/three"), "3");
    EXPECT_EQ(FBAS_MoveFile(path("b/two").c_str(), path("a/three").c_str(), 1), RC_OK);
    EXPECT_EQ(read("b/two"), "3");

    EXPECT_EQ(FBAS_MoveFile(path("b/z").c_str(), path("a/none").c_str(), 1), RC_NOT_FOUND);
    // A missing source reports E-0298 here, while FBAS_CopyFile reports E-3056 for the same case.
    // The return code is RC_NOT_FOUND in both.
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-0298-COMM-FILE_OPER_FAULT"});
}

TEST_F(FilesTest, MoveAcrossFileSystemsCopiesThenRemoves)
{
    const fs::path other = fs::path("/dev/shm") / ("files_test_" + std::to_string(::getpid()));
    struct stat a, b;
    // A rename works within one file system. If both folders have the same device number the
    // copying path would not be reached, so the test is skipped.
    if (::stat("/dev/shm", &b) != 0 || ::stat(dir_.c_str(), &a) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    fs::create_directories(other);
    write("a/m", std::string(30000, 'm'));
    const std::string target = (other / "m").string();
    EXPECT_EQ(FBAS_MoveFile(target.c_str(), path("a/m").c_str(), 0), RC_OK);
    EXPECT_FALSE(fs::exists(dir_ / "a/m"));
    EXPECT_EQ(fs::file_size(target), 30000u);
    // One entry in the target folder means that the file arrived and no temporary stayed beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
    // This folder lies outside the scratch folder, so the test has to remove it itself.
    fs::remove_all(other);
}

TEST_F(FilesTest, RemoveAndAppend)
{
    write("a/ro", "x");
    ::chmod(path("a/ro").c_str(), 0444);
    // The missing write permission does not stop the removal.
    EXPECT_EQ(FBAS_RemoveFile(path("a/ro").c_str()), RC_OK);
    EXPECT_FALSE(fs::exists(dir_ / "a/ro"));
    // A file that is already gone counts as removed, so callers may repeat the call.
    EXPECT_EQ(FBAS_RemoveFile(path("a/ro").c_str()), RC_OK);

    // Something that can never be removed as a file: the retries end.
    EXPECT_EQ(FBAS_RemoveFileWait(path("b").c_str(), 0), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-3056-COMM-ERR_RETURNED"});

    write("a/t", "head-");
    write("a/s", "tail");
    // The order of arguments differs: PRL_addfile takes the target first, PRL_copyfile below takes
    // the source first, and FBAS_CopyFile the target. Swapping them would write to the wrong file.
    EXPECT_EQ(PRL_addfile(path("a/t").c_str(), path("a/s").c_str()), RC_OK);
    EXPECT_EQ(read("a/t"), "head-tail");
    EXPECT_EQ(PRL_copyfile(path("a/s").c_str(), path("b/c").c_str()), RC_OK);
    EXPECT_EQ(read("b/c"), "tail");
}

TEST_F(FilesTest, CreateDirAndUniqueFile)
{
    short existed = -1;
    const unsigned short mode = 0750;
    // The folder is there already, which is no error: the flag says 1, and the mode asked for is
    // still applied to it.
    EXPECT_EQ(FBAS_CreateDir(path("a").c_str(), &mode, &existed, 0), RC_OK);
    EXPECT_EQ(existed, 1);
    struct stat st;
    ASSERT_EQ(::stat(path("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_EQ(FBAS_CreateDir(path("a/new").c_str(), nullptr, &existed, 0), RC_OK);
    EXPECT_EQ(existed, 0);
    EXPECT_EQ(FBAS_DeleteDir(path("a/new").c_str(), 0), RC_OK);
    // Deleting it again fails but reports nothing, as the check after it shows.
    EXPECT_EQ(FBAS_DeleteDir(path("a/new").c_str(), 1), RC_FAILED);
    EXPECT_TRUE(reported_codes().empty());

    // The unique file is made in the work folder, so that is pointed at the scratch folder for
    // this call.
    setenv("VPDM_WRK_DIR", dir_.c_str(), 1);
    char name[FILES_PATH_MAX + 1];
    FILE *f = nullptr;
    // Gives back both the name and an open stream. The caller closes the stream. The file is
    // readable and writable for its owner alone, 0600.
    ASSERT_EQ(FBAS_OpenUniqueFile(name, &f, "w"), RC_OK);
    std::fputs("x", f);
    std::fclose(f);
    ASSERT_EQ(::stat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::path(name).parent_path(), dir_);
    unsetenv("VPDM_WRK_DIR");
}

TEST_F(FilesTest, FileNameGenerationNumbersExistingNames)
{
    const std::string d = path("a");
    char full[FILES_PATH_MAX + 1], dir[FILES_PATH_MAX + 1], file[FILES_PATH_MAX + 1];
    // The three outputs are the full path, the folder and the file name, and the calls below pass
    // null for those they do not need. The folder comes back with a separator at its end.
    EXPECT_EQ(FBAS_FileNameGeneration(full, dir, file, d.c_str(), "report.txt", 0, 0, 0), RC_OK);
    EXPECT_STREQ(file, "report.txt");
    EXPECT_EQ(std::string(dir), d + "/");
    write("a/report.txt", "");
    EXPECT_EQ(FBAS_FileNameGeneration(nullptr, nullptr, file, d.c_str(), "report.txt", 0, 0, 0), RC_OK);
    EXPECT_STREQ(file, "report1.txt");
    write("a/report1.txt", "");
    // The first free number is taken: report.txt and report1.txt exist, so the result is
    // report2.txt.
    EXPECT_EQ(FBAS_FileNameGeneration(nullptr, nullptr, file, d.c_str(), "report.txt", 0, 0, 0), RC_OK);
    EXPECT_STREQ(file, "report2.txt");
    // The numbering switch always gives a number.
    EXPECT_EQ(FBAS_FileNameGeneration(nullptr, nullptr, file, d.c_str(), "fresh.txt", 1, 0, 0), RC_OK);
    EXPECT_STREQ(file, "fresh1.txt");

    // The name part already has eight characters, the most that short names allow, so a number has
    // to replace letters at its end.
    write("a/longname.txt", "");
    for (int i = 1; i <= 9; ++i)
        write("a/" + std::string(i == 9 ? "longnam9" : "longnam" + std::to_string(i)) + ".txt", "");
    // longnam1 to longnam9 are taken. The number 10 needs two places, so one more letter goes and
    // the name part stays at eight: longna10.
    EXPECT_EQ(FBAS_FileNameGeneration(nullptr, nullptr, file, d.c_str(), "longname.txt", 0, 1, 0), RC_OK);
    EXPECT_STREQ(file, "longna10.txt");
    // Short names refuse a name part over eight characters.
    write("a/toolongname.txt", "");
    EXPECT_EQ(FBAS_FileNameGeneration(nullptr, nullptr, file, d.c_str(), "toolongname.txt", 0, 1, 0), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0249-COMM-PROGRAM_ERROR"});
    // With the last argument 1 the call fails on its null inputs without a message, whereas the
    // refusal above reported one.
    EXPECT_EQ(FBAS_FileNameGeneration(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1), RC_FAILED);
    EXPECT_TRUE(reported_codes().empty());
}

TEST(Paths, SeparatorsAndParts)
{
    // The style is read from the path: 0 for backslashes, 1 for slashes or no sign at all, 2 for a
    // bracketed path, which gets no separator. An empty path stays empty in the plain function but
    // becomes "/" in the one with styles. A path that ends in a separator has an empty file part.
    const struct {
        const char *in;
        const char *with_sep;
        const char *style;
        int style_rc;
        const char *dir;
        const char *file;
    } cases[] = {
        {"C:\\work", "C:\\work\\", "C:\\work\\", 0, "C:\\", "work"},
        {"/usr/tmp", "/usr/tmp/", "/usr/tmp/", 1, "/usr/", "tmp"},
        {"/usr/tmp/", "/usr/tmp/", "/usr/tmp/", 1, "/usr/tmp/", ""},
        {"DISK1:[USER]", "DISK1:[USER]/", "DISK1:[USER]", 2, "", "DISK1:[USER]"},
        {"name", "name/", "name/", 1, "", "name"},
        {"", "", "/", 1, "", ""},
    };
    for (const auto &c : cases) {
        // Two places beyond the longest path leave room for an added separator and the closing
        // zero.
        char buf[FILES_PATH_MAX + 2];
        std::strcpy(buf, c.in);
        FBAS_AddDirSeparator(buf);
        EXPECT_STREQ(buf, c.with_sep) << c.in;
        // The separator functions change the buffer in place, so it is filled afresh before the
        // next one.
        std::strcpy(buf, c.in);
        EXPECT_EQ(FBAS_AddDirSeparatorStyle(buf), c.style_rc) << c.in;
        EXPECT_STREQ(buf, c.style) << c.in;
        EXPECT_EQ(FBAS_GetDirName(buf, c.in), RC_OK);
        EXPECT_STREQ(buf, c.dir) << c.in;
        EXPECT_EQ(FBAS_GetLocalFName(buf, c.in), RC_OK);
        EXPECT_STREQ(buf, c.file) << c.in;
    }
    char p[32] = "dir";
    FBAS_AddPlatformSeparator(p, "VMS");
    EXPECT_STREQ(p, "dir:");
}

TEST(Paths, InstallAndWorkDirectories)
{
    // Outside the fixture nothing drains the codes, so this is done by hand before exact lists are
    // compared.
    reported_codes();
    const char *saved = std::getenv("VPDM_DIR");
    // Copied, because the pointer from getenv may no longer hold the old value once the variable
    // is changed.
    const std::string keep = saved ? saved : "";
    unsetenv("VPDM_DIR");
    char buf[300];
    EXPECT_EQ(get_fdir(buf), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-0203-COMM-SETENVVAR"});
    setenv("VPDM_DIR", "/opt/vpdm", 1);
    EXPECT_EQ(get_fdir(buf), RC_OK);
    EXPECT_STREQ(buf, "/opt/vpdm");
    // The variable named last is not set, so the path is built from VPDM_DIR, with the subfolder
    // rep before the file name.
    init_path(buf, "x.rep", "VPDM_NO_SUCH_VAR");
    EXPECT_STREQ(buf, "/opt/vpdm/rep/x.rep");
    if (saved)
        setenv("VPDM_DIR", keep.c_str(), 1);

    // Both cases return RC_FAILED and differ in the message: E-0203 if the variable is unset,
    // E-9191 if the folder it names does not exist.
    unsetenv("VPDM_WRK_DIR");
    EXPECT_EQ(check_work_dir(), RC_FAILED);
    setenv("VPDM_WRK_DIR", "/no/such/dir", 1);
    EXPECT_EQ(check_work_dir(), RC_FAILED);
    EXPECT_EQ(reported_codes(), (std::vector<std::string>{"E-0203-COMM-SETENVVAR", "E-9191-CHECK_DIR"}));
    unsetenv("VPDM_WRK_DIR");
}

} // namespace
