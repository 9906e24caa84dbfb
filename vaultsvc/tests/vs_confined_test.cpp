// vs_confined_test.cpp - the vault server works on the folder it confined,
// not on a path resolved again: a folder swapped for a link between the
// check and the operation is never followed. Also the command lines of
// operation 9 (split, never given to a shell), the failures the server logs,
// and the temporary files a killed server leaves.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "testsupport/scratch_db.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vs_server.h"
#include "vaultsvc/vs_settings.h"

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

mode_t mode_of(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Swaps the folder "sub" of the root for a link to a folder outside it, at
// the moment the request's paths are confined.
class SwapAfterCheck : public VsWorkerHooks {
public:
    SwapAfterCheck(std::string root, std::string outside) : root_(std::move(root)), outside_(std::move(outside)) {}
    void temp_begin(const std::string &) override {}
    void temp_end(const std::string &) override {}
    void paths_confined() override
    {
        EXPECT_EQ(rename((root_ + "/sub").c_str(), (root_ + "/sub.real").c_str()), 0);
        EXPECT_EQ(symlink(outside_.c_str(), (root_ + "/sub").c_str()), 0);
    }

private:
    std::string root_, outside_;
};

VaultRequest request(int op, const std::string &source, const std::string &target)
{
    VaultRequest r;
    r.op = op;
    std::snprintf(r.source, sizeof r.source, "%s", source.c_str());
    std::snprintf(r.target, sizeof r.target, "%s", target.c_str());
    return r;
}

TEST(VsConfined, AFolderSwappedForALinkAfterTheCheckIsNeverFollowed)
{
    const std::string base = make_temp_folder("vsconfined");
    char real[PATH_MAX];
    ASSERT_NE(realpath(base.c_str(), real), nullptr);
    const std::string root = std::string(real) + "/root", outside = std::string(real) + "/outside";
    struct Case {
        int op;
        const char *source, *target;
    } const cases[] = {
        {VOP_COPY_TO_AREA, "new.txt", "sub/f"}, // written into the folder checked
        {VOP_DELETE, "sub/f", "sub/f"},         // the outside file stays
        {VOP_PROTECT, "", "sub/f"},             // its mode stays
        {VOP_MKDIR, "sub/d", ""},               // no folder made outside
        {VOP_MOVE_TO_AREA_REPLACE, "new.txt", "sub/f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        remove_folder(root);
        remove_folder(outside);
        ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/sub").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
        std::ofstream(root + "/new.txt") << "new";
        std::ofstream(root + "/sub/f") << "inside";
        std::ofstream(outside + "/f") << "outside";
        chmod((outside + "/f").c_str(), 0640);
        VsSettings s;
        s.roots = {root};
        SwapAfterCheck swap(root, outside);
        const VaultRequest r =
            request(c.op, *c.source ? root + "/" + c.source : "", *c.target ? root + "/" + c.target : "");
        VS_PerformOperation(s, r, -1, &swap);
        EXPECT_EQ(slurp(outside + "/f"), "outside");
        EXPECT_EQ(mode_of(outside + "/f"), 0640u);
        EXPECT_FALSE(exists(outside + "/d"));
        EXPECT_TRUE(exists(root + "/sub.real"));
    }
    remove_folder(base);
}

TEST(VsConfined, CommandLinesAreSplitNeverShellText)
{
    struct Case {
        const char *line;
        std::vector<std::string> args;
    } const cases[] = {
        {"prog a  b", {"prog", "a", "b"}},
        {"prog 'two words' \"and \\\"more\\\"\"", {"prog", "two words", "and \"more\""}},
        {"prog a\\ b ''", {"prog", "a b", ""}},
        {"true; touch x", {"true;", "touch", "x"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> got;
        EXPECT_TRUE(vs_split_command(c.line, &got)) << c.line;
        EXPECT_EQ(got, c.args) << c.line;
    }
    std::vector<std::string> got;
    EXPECT_FALSE(vs_split_command("prog 'open", &got));
    EXPECT_FALSE(vs_split_command("   ", &got));

    const std::string work = make_temp_folder("vsactivate");
    RunningVdServer server(2, "AllowActivate=1\n");
    ASSERT_TRUE(server.ready());
    const VaultServerDescr *d = server.descr();
    auto run = [&](const std::string &cmd) {
        return VDCAOperationPerform(9, cmd.c_str(), "", d->server, d->port, d->password, d->protocol);
    };
    const std::string marker = work + "/marker";
    EXPECT_EQ(run("touch " + marker), 0);
    EXPECT_TRUE(exists(marker));
    unlink(marker.c_str());
    EXPECT_EQ(run("true; touch " + marker), 10); // no shell: "true;" is no program
    EXPECT_EQ(run("touch " + marker + " $(id)"), 0);
    EXPECT_TRUE(exists(work + "/$(id)") || exists("$(id)")); // the text as it is, never expanded
    unlink("$(id)");
    EXPECT_EQ(run("false"), 10);
    EXPECT_EQ(run("no-such-program-here"), 10);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(slurp(server.folder() + "/out.log").find("posix_spawnp no-such-program-here: No such file or directory"),
              std::string::npos)
        << slurp(server.folder() + "/out.log");
    remove_folder(work);
}

TEST(VsConfined, FailedCallsAreLoggedWithPathAndReason)
{
    RunningVdServer server(2);
    ASSERT_TRUE(server.ready());
    const std::string dir = server.root() + "/full";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::ofstream(dir + "/f") << "x";
    const VaultServerDescr *d = server.descr();
    EXPECT_EQ(VDCAOperationPerform(16, dir.c_str(), "", d->server, d->port, d->password, d->protocol), 6);
    EXPECT_EQ(server.stop(), 0);
    const std::string log = slurp(server.folder() + "/out.log");
    EXPECT_NE(log.find("unlinkat " + dir + ": Directory not empty"), std::string::npos) << log;
}

TEST(VsConfined, AStartRemovesTheTemporaryFilesOfAKilledServer)
{
    // A first server makes the folders; its successor starts over them.
    RunningVdServer first(2);
    ASSERT_TRUE(first.ready());
    const std::string rel = first.root() + "/rel";
    ASSERT_EQ(mkdir(rel.c_str(), 0700), 0);
    const std::vector<std::string> left = {first.root() + "/.a.dwg.vdsrv-Ab12Cd", rel + "/.b.dwg.2.vdsrv-zzzzzz"};
    const std::vector<std::string> kept = {rel + "/.b.dwg.vdsrv-short", rel + "/b.dwg.vdsrv-Ab12Cd", rel + "/.keep",
                                           rel + "/a.dwg.1"};
    for (const std::string &f : left)
        std::ofstream(f) << "partial";
    for (const std::string &f : kept)
        std::ofstream(f) << "kept";
    first.stop(SIGKILL);
    RunningVdServer again(2, "Roots=" + first.root() + "\n");
    ASSERT_TRUE(again.ready());
    for (const std::string &f : left)
        EXPECT_FALSE(exists(f)) << f;
    for (const std::string &f : kept)
        EXPECT_TRUE(exists(f)) << f;
}

} // namespace
