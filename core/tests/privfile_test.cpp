// privfile_test.cpp - files the suite writes: no links followed, private
// modes, whole replacement through unique temporary files.
#include "core/privfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/scratch_db.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t mode_of(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(PrivateFile, PlantedLinksAndOddFilesAreRefused)
{
    const std::string dir = make_temp_folder("privfile");
    const std::string victim = dir + "/victim", link = dir + "/out.log", fifo = dir + "/fifo.log";
    std::ofstream(victim) << "keep";
    ::chmod(victim.c_str(), 0644);
    fs::create_symlink(victim, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char *mode : {"w", "a"}) {
        errno = 0;
        EXPECT_EQ(private_fopen(link.c_str(), mode), nullptr) << mode;
        EXPECT_EQ(errno, ELOOP) << mode;
        EXPECT_EQ(private_fopen(fifo.c_str(), mode), nullptr) << mode; // would block or feed a reader
    }
    EXPECT_EQ(slurp(victim), "keep");
    EXPECT_EQ(mode_of(victim), 0644u);

    // New files are the owner's only; "a" appends, "w" starts afresh.
    const std::string log = dir + "/new.log";
    for (const auto &[mode, text, expected] :
         {std::tuple{"a", "one", "one"}, {"a", "two", "onetwo"}, {"w", "3", "3"}}) {
        FILE *f = private_fopen(log.c_str(), mode);
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
        EXPECT_EQ(slurp(log), expected);
    }
    EXPECT_EQ(mode_of(log), 0600u);
    remove_folder(dir);
}

TEST(PrivateFile, TemporaryFilesAreUniqueAndReplaceTheirTargetWhole)
{
    const std::string dir = make_temp_folder("privfile");
    const std::string target = dir + "/total.lst";
    std::ofstream(target) << "old";
    std::string t1, t2;
    FILE *a = private_temp_fopen(target, t1);
    FILE *b = private_temp_fopen(target, t2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(t1, t2); // two runs in one folder never share one
    EXPECT_EQ(t1.rfind(target + ".", 0), 0u);
    EXPECT_EQ(mode_of(t1), 0600u);
    std::fputs("new", a);
    EXPECT_EQ(slurp(target), "old");
    ASSERT_TRUE(private_commit(a, t1, target));
    EXPECT_EQ(slurp(target), "new");
    EXPECT_FALSE(fs::exists(t1));
    std::fclose(b);
    ::unlink(t2.c_str());
    // A commit that cannot rename leaves neither the temporary file nor a change.
    std::string t3;
    FILE *c = private_temp_fopen(target, t3);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(private_commit(c, t3, dir + "/no/such/folder/x"));
    EXPECT_FALSE(fs::exists(t3));
    EXPECT_EQ(slurp(target), "new");
    remove_folder(dir);
}

} // namespace
