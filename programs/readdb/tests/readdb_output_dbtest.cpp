// programs/readdb/tests/readdb_output_dbtest.cpp - where an unload's data
// file goes: a FIFO or device under its name is written in place and stays
// what it was, a link is refused, and a full file system leaves no file.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/readdb/tests/readdb_fixture.h"

namespace {

const char *kUnload = "$TABLE=ITEM, $FILE=%s, $TRANSACTION=SYSTEM;\n";

std::string unload_job(const std::string &file)
{
    char job[256];
    std::snprintf(job, sizeof job, kUnload, file.c_str());
    return job;
}

mode_t kind_of(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

} // namespace

TEST_F(ReaddbTest, UnloadIntoSpecialFilesWritesThemInPlace)
{
    write("item.dmp", "ITEM_ID='I1',DESCR='d',QTY='1'\nITEM_ID='I2',DESCR='d',QTY='2'\n");
    ASSERT_EQ(readdb("$TABLE=ITEM, $FILE=item.dmp, $TRANSACTION=SYSTEM;\n", {"LOAD"}).exitCode, 0);

    // A FIFO: the reader at its other end gets the rows; the FIFO stays. The
    // reading end is open before the run (so the writer does not wait) and
    // never blocks (so a run that replaced the FIFO fails here, not hangs).
    const std::string fifo = work_ + "/pipe.dmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    RunResult piped = readdb(unload_job("pipe.dmp"), {"UNLOAD"}, "y\n");
    EXPECT_EQ(piped.exitCode, 0) << piped.output;
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    ::close(reader);
    EXPECT_NE(got.find("I1"), std::string::npos) << got;
    EXPECT_NE(got.find("I2"), std::string::npos) << got;
    EXPECT_EQ(kind_of(fifo), static_cast<mode_t>(S_IFIFO));

    // A link is refused and its target left alone.
    write("victim", "keep");
    std::filesystem::create_symlink(work_ + "/victim", work_ + "/link.dmp");
    RunResult linked = readdb(unload_job("link.dmp"), {"UNLOAD"}, "y\n");
    EXPECT_NE(linked.exitCode, 0) << linked.output;
    EXPECT_EQ(read("victim"), "keep");
    EXPECT_EQ(kind_of(work_ + "/link.dmp"), static_cast<mode_t>(S_IFLNK));

    // Device nodes (made here: root only): the null device swallows the rows,
    // the full device fails the statement; both stay devices.
    if (::mknod((work_ + "/null.dmp").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
        ::mknod((work_ + "/full.dmp").c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes need root";
    struct Case {
        const char *file;
        int exit_code;
    } const cases[] = {{"null.dmp", 0}, {"full.dmp", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = readdb(unload_job(c.file), {"UNLOAD"}, "y\n");
        EXPECT_EQ(r.exitCode, c.exit_code) << r.output;
        if (c.exit_code != 0) {
            EXPECT_NE(r.output.find("Error writing data to file"), std::string::npos) << r.output;
        }
        EXPECT_EQ(kind_of(work_ + "/" + c.file), static_cast<mode_t>(S_IFCHR));
    }

    // A full file system fails the statement and leaves no file, not even a
    // temporary one.
    const std::string small = work_ + "/small";
    std::filesystem::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "mounting needs root: " << std::strerror(errno);
    {
        std::ofstream fill(small + "/fill", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && fill; ++i)
            fill << block << std::flush;
    }
    RunResult full = readdb(unload_job("small/out.dmp"), {"UNLOAD"}, "y\n");
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(small))
        left.push_back(e.path().filename().string());
    ::umount2(small.c_str(), MNT_DETACH);
    EXPECT_NE(full.exitCode, 0) << full.output;
    EXPECT_NE(full.output.find("Error writing data to file"), std::string::npos) << full.output;
    EXPECT_EQ(left, std::vector<std::string>{"fill"});
}
