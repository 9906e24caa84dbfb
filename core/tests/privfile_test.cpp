// privfile_test.cpp - files the suite writes: no links followed, private
// modes, whole replacement through unique temporary files.
#include "core/privfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// A set of outputs replaces its files all or none: a rename refused midway (a
// folder that is not empty now stands under one of the names) puts back the
// files already replaced, removes a new one that had no old file, and leaves
// no temporary or backup file.
TEST(PrivateFile, ASetOfOutputsReplacesAllOrNone)
{
    const std::string dir = make_temp_folder("privfile");
    const std::vector<std::string> names = {dir + "/a.ltb", dir + "/b.ltb", dir + "/new.ltb", dir + "/c.ltb",
                                            dir + "/total.lst"};
    const auto open_all = [&](const std::string &text) {
        std::vector<PrivateOutput> set;
        for (const std::string &n : names) {
            PrivateOutput o;
            o.final_path = n;
            o.stream = private_output_open(n, o.temp);
            EXPECT_NE(o.stream, nullptr) << n;
            if (o.stream != nullptr)
                std::fputs((text + n).c_str(), o.stream);
            set.push_back(o);
        }
        return set;
    };
    const auto listing = [&] {
        std::vector<std::string> files;
        for (const auto &e : fs::directory_iterator(dir))
            files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    };
    for (const std::string &n : names)
        if (n != names[2])
            std::ofstream(n) << "old" << n;

    for (const size_t refused : {size_t{3}, size_t{4}, size_t{0}}) {
        SCOPED_TRACE(names[refused]);
        const std::vector<std::string> before = listing();
        std::vector<PrivateOutput> set = open_all("new");
        fs::rename(names[refused], names[refused] + ".kept");
        fs::create_directory(names[refused]);
        std::ofstream(names[refused] + "/inside") << "x";
        std::string failed;
        EXPECT_FALSE(private_commit_all(set, &failed));
        EXPECT_EQ(failed, names[refused]);
        fs::remove_all(names[refused]);
        fs::rename(names[refused] + ".kept", names[refused]);
        EXPECT_EQ(listing(), before);
        for (const std::string &n : names)
            EXPECT_EQ(fs::exists(n) ? slurp(n) : "<none>", n == names[2] ? "<none>" : "old" + n) << n;
    }

    std::vector<PrivateOutput> set = open_all("new");
    ASSERT_TRUE(private_commit_all(set));
    for (const std::string &n : names) {
        EXPECT_EQ(slurp(n), "new" + n);
        EXPECT_EQ(mode_of(n), 0600u);
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"a.ltb", "b.ltb", "c.ltb", "new.ltb", "total.lst"}));
    for (const PrivateOutput &o : set)
        EXPECT_TRUE(o.temp.empty() && o.stream == nullptr);
    remove_folder(dir);
}

// A whole output replaces a regular file, but a FIFO or device under its name
// is written in place and stays a FIFO or device; a link or folder is refused.
TEST(PrivateFile, OutputsWriteSpecialFilesInPlace)
{
    const std::string dir = make_temp_folder("privfile");
    const std::string fifo = dir + "/pipe", null = dir + "/null", link = dir + "/link", regular = dir + "/kept";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(regular) << "old";
    ::chmod(regular.c_str(), 0640);
    fs::create_symlink(regular, link);
    std::string temp = "stale";
    for (const auto &[path, err] : {std::pair{link, ELOOP}, {dir, EISDIR}}) {
        errno = 0;
        EXPECT_EQ(private_output_open(path, temp), nullptr) << path;
        EXPECT_EQ(errno, err) << path;
    }

    // The FIFO: opened in place (no temporary name), its reader gets the text.
    std::string got;
    std::thread reader([&] { got = slurp(fifo); });
    FILE *f = private_output_open(fifo, temp);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(temp.empty());
    std::fputs("rows", f);
    EXPECT_TRUE(private_commit(f, temp, fifo));
    reader.join();
    EXPECT_EQ(got, "rows");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // A regular file is replaced whole: 0600, or its own mode when asked.
    for (const auto &[keep, mode] : {std::pair{true, 0640u}, {false, 0600u}}) {
        f = private_output_open(regular, temp, keep);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(temp.empty());
        std::fputs("new", f);
        EXPECT_EQ(slurp(regular), "old");
        ASSERT_TRUE(private_commit(f, temp, regular));
        EXPECT_EQ(slurp(regular), "new");
        EXPECT_EQ(mode_of(regular), mode);
        std::ofstream(regular) << "old";
    }

    // A device node (root only): written in place, its failures reported.
    if (::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
        ::mknod((dir + "/full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
        for (const auto &[path, ok] : {std::pair{null, true}, {dir + "/full", false}}) {
            f = private_output_open(path, temp);
            ASSERT_NE(f, nullptr) << path;
            EXPECT_TRUE(temp.empty());
            std::fputs("rows", f);
            EXPECT_EQ(private_commit(f, temp, path), ok) << path;
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
        }
    }
    remove_folder(dir);
}

} // namespace
