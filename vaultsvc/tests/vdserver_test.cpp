// The vault server and the client library together: a vdserver started per
// test on an ephemeral TCP port or on a Unix socket in a temporary folder.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/transport/transport.h"
#include "vaultsvc/tests/vdserver_fixture.h"
#include "vaultsvc/vault_proto.h"
#include "vaultsvc/vs_settings.h"

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string &path, const std::string &data)
{
    std::ofstream(path, std::ios::binary) << data;
}

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + i / 508) & 0xff);
    return s;
}

// Names in a folder, hidden ones included ("." and ".." left out).
std::vector<std::string> entries(const std::string &dir)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

mode_t mode_of(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class VdServerTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        server_ = std::make_unique<RunningVdServer>(GetParam());
        ASSERT_TRUE(server_->ready());
        local_ = server_->folder() + "/local";
        mkdir(local_.c_str(), 0700);
    }
    int op(int code, const std::string &source, const std::string &target, const char *password = "s3cret")
    {
        const VaultServerDescr *d = server_->descr();
        return VDCAOperationPerform(static_cast<signed char>(code), source.c_str(), target.c_str(), d->server, d->port,
                                    password, d->protocol);
    }
    // A raw connection for what the library never sends.
    int connect_raw()
    {
        int fd = -1;
        if (GetParam() == 0)
            EXPECT_EQ(tr_tcp_connect(0x7f000001, server_->port(), &fd), 0);
        else
            EXPECT_EQ(tr_unix_connect(server_->socket_path(), &fd), 0);
        return fd;
    }
    std::string vault(const std::string &name) { return server_->root() + "/" + name; }
    std::string local(const std::string &name) { return local_ + "/" + name; }

    std::unique_ptr<RunningVdServer> server_;
    std::string local_;
};

// Reads until the server closes; what it sent.
std::string drain(int fd)
{
    std::string got;
    char buf[600];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace

TEST_P(VdServerTest, PutAndGetCarryEveryByteWhateverTheSize)
{
    // Sizes around the block edges: empty, short, one full block (ends with
    // an empty block), two full blocks, and a file of many blocks.
    for (std::size_t size : {0ul, 1ul, 507ul, 508ul, 1016ul, 1017ul, 300000ul}) {
        std::string name = "f" + std::to_string(size), data = pattern(size);
        write_file(local(name), data);
        ASSERT_EQ(op(10, local(name), vault(name)), 0) << size;
        EXPECT_EQ(read_file(vault(name)), data) << size;
        ASSERT_EQ(op(12, vault(name), local(name + ".back")), 0) << size;
        EXPECT_EQ(read_file(local(name + ".back")), data) << size;
    }
    EXPECT_EQ(mode_of(vault("f1")), 0440u);
    // Nothing but the targets is left in the vault (no temporary files).
    EXPECT_EQ(entries(server_->root()).size(), 7u);
}

TEST_P(VdServerTest, SendRefusesAnExistingTargetAndReplaceSwapsIt)
{
    write_file(local("a"), "new");
    write_file(vault("a"), "old");
    EXPECT_EQ(op(10, local("a"), vault("a")), 1);
    EXPECT_EQ(read_file(vault("a")), "old");
    EXPECT_EQ(op(11, local("a"), vault("a")), 0);
    EXPECT_EQ(read_file(vault("a")), "new");
    EXPECT_EQ(op(10, local("a"), vault("no/such/dir/a")), 17);
}

TEST_P(VdServerTest, FileOperationsLeaveFilesAsTheirStatusSays)
{
    const VaultServerDescr *d = server_->descr();
    write_file(vault("src"), "S");
    write_file(vault("dst"), "D");
    EXPECT_EQ(op(1, vault("src"), vault("dst")), 1); // move refuses an existing target
    EXPECT_EQ(read_file(vault("src")), "S");
    EXPECT_EQ(op(2, vault("src"), vault("dst")), 0); // move and replace
    EXPECT_FALSE(exists(vault("src")));
    EXPECT_EQ(read_file(vault("dst")), "S");
    EXPECT_EQ(mode_of(vault("dst")), 0440u);
    EXPECT_EQ(op(3, vault("dst"), vault("copy")), 0); // copy
    EXPECT_EQ(op(3, vault("dst"), vault("copy")), 1);
    EXPECT_EQ(op(4, vault("dst"), vault("copy")), 0);
    EXPECT_EQ(op(3, vault("gone"), vault("copy2")), 27);
    EXPECT_EQ(read_file(vault("copy")), "S");
    EXPECT_EQ(op(1, vault("gone"), vault("x")), 2);
    EXPECT_EQ(op(7, vault("copy"), vault("out")), 0); // copy out: full access
    EXPECT_EQ(mode_of(vault("out")), 0660u);
    EXPECT_EQ(op(6, vault("out"), vault("out2")), 0); // move out: read and write
    EXPECT_EQ(mode_of(vault("out2")), 0660u);
    EXPECT_EQ(VDCAFileSetReadOnly(d, server_->root().c_str(), "out2"), 0);
    EXPECT_EQ(mode_of(vault("out2")), 0440u);
    EXPECT_EQ(VDCAFileSetReadWrite(d, server_->root().c_str(), "out2"), 0);
    EXPECT_EQ(mode_of(vault("out2")), 0660u);
    EXPECT_EQ(VDCAFileSetReadOnly(d, server_->root().c_str(), "none"), 3);
    EXPECT_EQ(VDCADeleteFromControlled(d, server_->root().c_str(), "out2"), 0);
    EXPECT_FALSE(exists(vault("out2")));
    EXPECT_EQ(VDCADeleteFromControlled(d, server_->root().c_str(), "out2"), 4); // no longer there
    EXPECT_EQ(op(13, vault("copy"), ""), 0);
    EXPECT_EQ(op(13, vault("none"), ""), 15);
    EXPECT_EQ(VDCAPingServer(d), 0);
    EXPECT_EQ(VDCAAreCheckFileSystem(d, server_->root().c_str()), 0);
    for (int unused : {19, 25, 26, 27})
        EXPECT_EQ(op(unused, "", ""), 0) << unused;
}

TEST_P(VdServerTest, DirectoriesAreCreatedAndRemoved)
{
    const VaultServerDescr *d = server_->descr();
    std::string dir = vault("area");
    EXPECT_EQ(VDCADirectoryCreate(d, dir.c_str()), 0);
    EXPECT_EQ(mode_of(dir), 0770u);
    EXPECT_EQ(VDCADirectoryCreate(d, dir.c_str()), 1);
    write_file(dir + "/f", "x");
    mkdir((dir + "/sub").c_str(), 0700);
    write_file(dir + "/sub/g", "y");
    EXPECT_EQ(VDCADirectoryDelete(d, dir.c_str(), 0), 6); // not empty
    EXPECT_EQ(VDCADirectoryDelete(d, dir.c_str(), 1), 0);
    EXPECT_FALSE(exists(dir));
    EXPECT_EQ(VDCADirectoryDelete(d, dir.c_str(), 1), 6); // a tree that is not there
    // The root itself is never removed.
    EXPECT_EQ(VDCADirectoryDelete(d, server_->root().c_str(), 1), 17);
    EXPECT_TRUE(exists(server_->root()));
}

TEST_P(VdServerTest, RemovingATreeNeverFollowsALinkOutOfIt)
{
    std::string outside = server_->folder() + "/outside";
    mkdir(outside.c_str(), 0700);
    write_file(outside + "/keep", "k");
    mkdir(vault("t").c_str(), 0700);
    ASSERT_EQ(symlink(outside.c_str(), vault("t/link").c_str()), 0);
    EXPECT_EQ(VDCADirectoryDelete(server_->descr(), vault("t").c_str(), 1), 0);
    EXPECT_FALSE(exists(vault("t")));
    EXPECT_EQ(read_file(outside + "/keep"), "k");
}

TEST_P(VdServerTest, PathsOutsideTheRootsAre17)
{
    std::string outside = server_->folder() + "/secret";
    write_file(outside, "top secret");
    ASSERT_EQ(symlink(outside.c_str(), vault("link").c_str()), 0);
    mkdir((server_->folder() + "/odir").c_str(), 0700);
    ASSERT_EQ(symlink((server_->folder() + "/odir").c_str(), vault("dirlink").c_str()), 0);
    write_file(local("x"), "x");
    struct Case {
        int op;
        std::string source, target;
    } cases[] = {
        {12, outside, local("got")},
        {12, vault("link"), local("got")},      // a link out of the root
        {12, vault("../secret"), local("got")}, // ".." is refused outright
        {12, vault("sub/../../secret"), local("got")},
        {12, server_->root() + "/..\\secret", local("got")}, // '\' is a separator too
        {12, "secret", local("got")},                        // relative
        {10, local("x"), server_->folder() + "/planted"},
        {10, local("x"), vault("dirlink/planted")},
        {5, outside, outside},
        {13, "/etc/passwd", ""},
        {15, server_->folder() + "/newdir", ""},
        {17, server_->folder() + "/odir", ""},
        {3, outside, vault("stolen")},
        {1, vault("x"), "/tmp/vd-escape"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(op(c.op, c.source, c.target), 17) << c.op << " " << c.source << " " << c.target;
    EXPECT_FALSE(exists(local("got")));
    EXPECT_FALSE(exists(server_->folder() + "/planted"));
    EXPECT_FALSE(exists(server_->folder() + "/odir/planted"));
    EXPECT_TRUE(exists(outside));
    EXPECT_FALSE(exists(vault("stolen")));
}

TEST_P(VdServerTest, WrongPasswordOrVersionPerformsNothing)
{
    write_file(local("a"), "data");
    write_file(vault("keep"), "k");
    EXPECT_EQ(op(5, vault("keep"), vault("keep"), "wrong"), 106);
    EXPECT_EQ(op(5, vault("keep"), vault("keep"), ""), 106);
    EXPECT_EQ(op(10, local("a"), vault("a"), "s3cre"), 106);
    EXPECT_TRUE(exists(vault("keep")));
    EXPECT_FALSE(exists(vault("a")));

    unsigned char raw[VP_REQUEST_LEN];
    ASSERT_TRUE(vp_encode_request(raw, 5, "s3cret", vault("keep").c_str(), vault("keep").c_str(), 0));
    std::memcpy(raw + VP_OFF_VERSION, "00002", 6);
    int fd = connect_raw();
    ASSERT_EQ(tr_send_all(fd, raw, sizeof raw), 0);
    EXPECT_EQ(drain(fd), std::string(1, '\x6b')); // 107
    close(fd);
    EXPECT_TRUE(exists(vault("keep")));
}

TEST_P(VdServerTest, UnknownOperationsAre9AndCommandLinesAreOffByDefault)
{
    for (int code : {0, 28, 30, 32, 100, -1})
        EXPECT_EQ(op(code, "", ""), 9) << code;
    std::string flag = vault("ran");
    EXPECT_EQ(op(9, "touch " + flag, ""), 10);
    EXPECT_FALSE(exists(flag));
}

TEST_P(VdServerTest, GetOfAMissingSourceIs27AndLeavesNoLocalFile)
{
    write_file(local("old"), "old");
    EXPECT_EQ(op(12, vault("none"), local("old")), 27);
    EXPECT_EQ(read_file(local("old")), "old"); // a failed get keeps what was there
    EXPECT_EQ(op(12, vault("none"), local("new")), 27);
    EXPECT_FALSE(exists(local("new")));
    EXPECT_EQ(entries(local_), std::vector<std::string>{"old"});
}

TEST_P(VdServerTest, ShortTransfersAre30AndLeaveTheOldTargetWhole)
{
    auto send_short = [&](int code, const std::string &target) {
        unsigned char raw[VP_REQUEST_LEN];
        EXPECT_TRUE(vp_encode_request(raw, code, "s3cret", "", target.c_str(), 1000)); // announces 1000 bytes
        int fd = connect_raw();
        EXPECT_EQ(tr_send_all(fd, raw, sizeof raw), 0);
        unsigned char go = 1, block[VP_BLOCK_LEN] = {};
        EXPECT_EQ(tr_recv_all(fd, &go, 1), 0);
        EXPECT_EQ(go, 0);
        vp_block_set_length(block, 10); // sends 10
        EXPECT_EQ(tr_send_all(fd, block, sizeof block), 0);
        std::string rest = drain(fd);
        close(fd);
        return rest;
    };
    EXPECT_EQ(send_short(10, vault("new")), std::string(1, '\x1e'));
    EXPECT_FALSE(exists(vault("new")));
    write_file(vault("old"), "complete old content");
    EXPECT_EQ(send_short(11, vault("old")), std::string(1, '\x1e'));
    EXPECT_EQ(read_file(vault("old")), "complete old content");
    EXPECT_EQ(entries(server_->root()).size(), 1u);
}

TEST_P(VdServerTest, BrokenClientsGetNoStatusAndLeaveNothingBehind)
{
    // Each case: the bytes a client sends before it stops (closes or falls silent).
    unsigned char req[VP_REQUEST_LEN];
    ASSERT_TRUE(vp_encode_request(req, 10, "s3cret", "", vault("partial").c_str(), 5000));
    std::string request(reinterpret_cast<char *>(req), sizeof req);
    std::string full_block(VP_BLOCK_LEN, 'd');
    full_block[0] = 2;
    full_block[1] = 0;
    std::string oversized = full_block;
    oversized[0] = 3; // claims 762 bytes
    struct Case {
        const char *what;
        std::string bytes;
        bool close_early;
        std::string status; // what the server sends besides go-aheads
    } cases[] = {
        {"half a request", request.substr(0, 100), true, ""},
        {"garbage shorter than a request", std::string(300, '\xff'), true, ""},
        {"garbage as a request", std::string(512, '\xff'), true, "\x6a"}, // 106: its password is wrong
        {"request then close", request, true, ""},
        {"close inside a block", request + full_block + full_block.substr(0, 77), true, ""},
        {"oversized block", request + full_block + oversized, false, ""},
        {"silent after a block", request + full_block, false, ""},
    };
    for (const Case &c : cases) {
        int fd = connect_raw();
        // Send step by step as a client would: after the request, one block per go-ahead.
        std::size_t sent = std::min(c.bytes.size(), VP_REQUEST_LEN);
        ASSERT_EQ(tr_send_all(fd, c.bytes.data(), sent), 0) << c.what;
        std::string answers;
        while (sent < c.bytes.size()) {
            char b;
            if (recv(fd, &b, 1, 0) != 1)
                break;
            answers += b;
            std::size_t n = std::min(VP_BLOCK_LEN, c.bytes.size() - sent);
            ASSERT_EQ(tr_send_all(fd, c.bytes.data() + sent, n), 0) << c.what;
            sent += n;
        }
        if (c.close_early)
            shutdown(fd, SHUT_WR);
        // Only go-aheads came, and the server closed without a status (the
        // silent case after the I/O timeout).
        std::string got = answers + drain(fd);
        got.erase(0, got.find_first_not_of('\0') == std::string::npos ? got.size() : got.find_first_not_of('\0'));
        EXPECT_EQ(got, c.status) << c.what;
        close(fd);
        EXPECT_EQ(VDCAPingServer(server_->descr()), 0) << c.what;
        EXPECT_TRUE(entries(server_->root()).empty()) << c.what;
    }
}

TEST_P(VdServerTest, ASilentClientDoesNotHoldUpOthers)
{
    int idle = connect_raw();
    write_file(local("a"), "a");
    EXPECT_EQ(op(10, local("a"), vault("a")), 0);
    EXPECT_EQ(VDCAPingServer(server_->descr()), 0);
    close(idle);
}

TEST_P(VdServerTest, GenerationExportsAndCheckinsBetweenServers)
{
    const VaultServerDescr *d = server_->descr();
    const char *root = server_->root().c_str();
    write_file(local("DRAWING.DWG"), "gen3");
    EXPECT_EQ(VDCACheckinFromUncontrolled(local_.c_str(), "DRAWING.DWG", d, root, 3, 1), 0);
    EXPECT_EQ(read_file(vault("DRAWING.DWG.3")), "gen3");
    EXPECT_EQ(VDCAGenerationExists(d, root, "DRAWING.DWG", 3), 0);
    EXPECT_EQ(VDCAGenerationExists(d, root, "DRAWING.DWG", 4), 15);
    // Overwrite 0 with the local file present: 1 and no request.
    EXPECT_EQ(VDCAGenerationGet(d, root, "DRAWING.DWG", 99, local_.c_str(), 0), 1);
    EXPECT_EQ(VDCAGenerationGetGen(d, root, "DRAWING.DWG", 3, local_.c_str(), "copy.dwg", 0), 0);
    EXPECT_EQ(read_file(local("copy.dwg")), "gen3");
    // Put with replace 0 on an existing target: 1 from the server, the local file stays.
    EXPECT_EQ(VDCAPutToControlled(local_.c_str(), "DRAWING.DWG", d, root, 0, 0), 0);
    EXPECT_FALSE(exists(local("DRAWING.DWG")));
    write_file(local("DRAWING.DWG"), "again");
    EXPECT_EQ(VDCAPutToControlled(local_.c_str(), "DRAWING.DWG", d, root, 0, 0), 1);
    EXPECT_TRUE(exists(local("DRAWING.DWG")));
    EXPECT_EQ(VDCAGetFromControlled(d, root, "DRAWING.DWG", local_.c_str(), 1, 0), 0);
    EXPECT_EQ(read_file(local("DRAWING.DWG")), "gen3");
    EXPECT_FALSE(exists(vault("DRAWING.DWG")));

    // Same server, mode 0: one move on the server.
    mkdir(vault("rel").c_str(), 0700);
    EXPECT_EQ(VDCACheckinFromControlled(d, root, "DRAWING.DWG.3", d, vault("rel").c_str(), 4, 0), 0);
    EXPECT_FALSE(exists(vault("DRAWING.DWG.3")));
    EXPECT_EQ(read_file(vault("rel/DRAWING.DWG.3.4")), "gen3");
    // Another server: through the client; copy keeps the source, move removes it.
    RunningVdServer other(GetParam() == 0 ? 2 : 0);
    ASSERT_TRUE(other.ready());
    EXPECT_EQ(VDCACheckinFromControlled(d, vault("rel").c_str(), "DRAWING.DWG.3.4", other.descr(), other.root().c_str(),
                                        5, 1),
              0);
    EXPECT_TRUE(exists(vault("rel/DRAWING.DWG.3.4")));
    EXPECT_EQ(VDCACheckinFromControlled(d, vault("rel").c_str(), "DRAWING.DWG.3.4", other.descr(), other.root().c_str(),
                                        6, 0),
              0);
    EXPECT_FALSE(exists(vault("rel/DRAWING.DWG.3.4")));
    EXPECT_EQ(read_file(other.root() + "/DRAWING.DWG.3.4.5"), "gen3");
    EXPECT_EQ(read_file(other.root() + "/DRAWING.DWG.3.4.6"), "gen3");
    EXPECT_EQ(VDCACheckinFromControlled(d, root, "none", other.descr(), other.root().c_str(), 1, 1), 105);
    EXPECT_EQ(VDCAGenerationDelete(other.descr(), other.root().c_str(), "DRAWING.DWG.3.4", 5), 0);
    EXPECT_FALSE(exists(other.root() + "/DRAWING.DWG.3.4.5"));
}

TEST_P(VdServerTest, TermStopsCleanly)
{
    EXPECT_EQ(server_->stop(SIGTERM), 0);
    if (GetParam() == 2) {
        EXPECT_FALSE(exists(server_->socket_path()));
    }
    EXPECT_EQ(VDCAPingServer(server_->descr()), GetParam() == 2 ? 103 : 104);
}

INSTANTIATE_TEST_SUITE_P(Transports, VdServerTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int> &i) { return i.param == 0 ? "Tcp" : "UnixSocket"; });

// No password is built in: a settings file without one (missing, without the
// key, or with it empty) gets a random one written into it privately, its
// other lines kept; the next start reads the same one.
TEST(VdServerSettings, AFirstStartWritesTheDefaultsAndAGeneratedPasswordPrivately)
{
    const std::string dir = make_temp_folder("vdset");
    const std::string ini = dir + "/vdserver.ini";
    struct Case {
        const char *what, *text; // nullptr: no file
        int port;
    };
    const Case cases[] = {
        {"no file", nullptr, 4800},
        {"no password key", "; site\n[VDServer]\nPort=4811\n", 4811},
        {"an empty password", "[VDServer]\nPassword=\nPort=4812\n[Other]\nPassword=x\n", 4812},
        {"no server section", "[Other]\nPort=1\n", 4800},
    };
    std::vector<std::string> seen;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        unlink(ini.c_str());
        if (c.text != nullptr) {
            std::ofstream(ini) << c.text;
            chmod(ini.c_str(), 0644);
        }
        VsSettings s;
        std::string error;
        ASSERT_EQ(VS_ReadSettings(ini, &s, &error), 0) << error;
        struct stat st;
        ASSERT_EQ(stat(ini.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(s.password.size(), VS_GENERATED_PASSWORD_LENGTH);
        for (char ch : s.password)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << s.password;
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.protocol, 0);
        EXPECT_FALSE(s.allow_activate);
        const std::string text = read_file(ini);
        EXPECT_NE(text.find("[VDServer]\nPassword=" + s.password + "\n"), std::string::npos) << text;
        if (c.text != nullptr && std::string(c.text).find("[Other]") != std::string::npos) {
            EXPECT_NE(text.find("[Other]\n"), std::string::npos) << text;
        }
        bool told = false;
        for (const std::string &n : s.notices)
            told = told || n.find(ini) != std::string::npos;
        EXPECT_TRUE(told);
        for (const auto *texts : {&s.warnings, &s.notices})
            for (const std::string &w : *texts)
                EXPECT_EQ(w.find(s.password), std::string::npos) << w; // the password is never in a text
        seen.push_back(s.password);

        VsSettings again;
        ASSERT_EQ(VS_ReadSettings(ini, &again, &error), 0) << error;
        EXPECT_EQ(again.password, s.password);
        EXPECT_TRUE(again.notices.empty());
        EXPECT_EQ(read_file(ini), text);
    }
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_NE(seen[i], seen[0]);
    remove_folder(dir);
}

// A server started without a password answers only the generated one.
TEST(VdServerSettings, AServerWithAGeneratedPasswordRefusesAnyOther)
{
    RunningVdServer server(2, "", "");
    ASSERT_TRUE(server.ready());
    const std::string text = read_file(server.folder() + "/vdserver.ini");
    const std::size_t at = text.find("Password=");
    ASSERT_NE(at, std::string::npos);
    const std::string password = text.substr(at + 9, text.find('\n', at) - at - 9);
    ASSERT_EQ(password.size(), VS_GENERATED_PASSWORD_LENGTH);
    EXPECT_NE(read_file(server.folder() + "/out.log").find("generated its password"), std::string::npos);
    EXPECT_EQ(read_file(server.folder() + "/out.log").find(password), std::string::npos);
    const VaultServerDescr *d = server.descr();
    const std::string file = server.root() + "/kept";
    std::ofstream(file) << "k";
    for (const std::string &given : {password, std::string("Torv"), std::string()}) {
        const int status =
            VDCAOperationPerform(VOP_EXISTS, file.c_str(), file.c_str(), d->server, d->port, given.c_str(), d->protocol);
        EXPECT_EQ(status == 106, given != password) << given << ": " << status;
    }
}

TEST(VdServerSettings, CommandLinesWhenAllowedReportTheirExitStatus)
{
    RunningVdServer server(2, "AllowActivate=1\n");
    ASSERT_TRUE(server.ready());
    auto run = [&](const std::string &cmd) {
        const VaultServerDescr *d = server.descr();
        return VDCAOperationPerform(9, cmd.c_str(), "", d->server, d->port, d->password, d->protocol);
    };
    EXPECT_EQ(run("true"), 0);
    EXPECT_EQ(run("sh -c 'exit 3'"), 10);
}

TEST(VdServerStop, AStopCutsOffARunningTransferAndLeavesNothingPartial)
{
    RunningVdServer server(0, "StopWait=1\n");
    ASSERT_TRUE(server.ready());
    unsigned char req[VP_REQUEST_LEN];
    const std::string target = server.root() + "/big";
    ASSERT_TRUE(vp_encode_request(req, 10, "s3cret", "", target.c_str(), 100000));
    int fd = -1;
    ASSERT_EQ(tr_tcp_connect(0x7f000001, server.port(), &fd), 0);
    ASSERT_EQ(tr_send_all(fd, req, sizeof req), 0);
    unsigned char go = 1, block[VP_BLOCK_LEN] = {2, 0};
    for (int i = 0; i < 3; ++i) { // three full blocks, then the client stalls
        ASSERT_EQ(tr_recv_all(fd, &go, 1), 0);
        ASSERT_EQ(tr_send_all(fd, block, sizeof block), 0);
    }
    ASSERT_EQ(tr_recv_all(fd, &go, 1), 0); // the server waits for the fourth block now
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(server.stop(SIGTERM), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)); // the I/O timeout is 2 s
    EXPECT_TRUE(entries(server.root()).empty());
    close(fd);
}

TEST(VdServerSizes, FilesOf2GiBOrMoreAreRefusedOnBothSides)
{
    RunningVdServer server(2);
    ASSERT_TRUE(server.ready());
    const VaultServerDescr *d = server.descr();
    // Sparse files: nothing of their size is written.
    const std::string local = server.folder() + "/huge", stored = server.root() + "/huge";
    for (const std::string &path : {local, stored}) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 2147483648LL), 0);
        close(fd);
    }
    EXPECT_EQ(VDCAOperationPerform(10, local.c_str(), (server.root() + "/copy").c_str(), d->server, d->port,
                                   d->password, d->protocol),
              9);
    EXPECT_FALSE(exists(server.root() + "/copy"));
    const std::string back = server.folder() + "/back";
    EXPECT_EQ(VDCAOperationPerform(12, stored.c_str(), back.c_str(), d->server, d->port, d->password, d->protocol), 30);
    EXPECT_FALSE(exists(back));
}

TEST(VdServerLog, TheDebugLogNamesRequestsButNeverThePassword)
{
    std::string work = make_temp_folder("vdlog");
    setenv("VPDM_VS_DEBUG", "Y", 1);
    setenv("VPDM_WRK_DIR", work.c_str(), 1);
    {
        RunningVdServer server(2, "", "Hush11chars");
        unsetenv("VPDM_VS_DEBUG");
        unsetenv("VPDM_WRK_DIR");
        ASSERT_TRUE(server.ready());
        const VaultServerDescr *d = server.descr();
        EXPECT_EQ(VDCAPingServer(d), 0);
        EXPECT_EQ(VDCAOperationPerform(13, "/nowhere", "", d->server, d->port, "Hush11charz", d->protocol), 106);
        EXPECT_EQ(VDCAOperationPerform(13, "/nowhere", "", d->server, d->port, d->password, d->protocol), 17);
        EXPECT_EQ(server.stop(), 0);
        std::string out = read_file(server.folder() + "/out.log");
        EXPECT_EQ(out.find("Hush"), std::string::npos);
    }
    std::string log = read_file(work + "/VPDM_VS.LOG");
    EXPECT_NE(log.find("Process Request: \nReturned Authorization Failure\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Check file / directory exists: /nowhere\nReturned Server invalid path\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Hush"), std::string::npos);
    EXPECT_EQ(mode_of(work + "/VSserver.log"), 0640u);
    EXPECT_NE(read_file(work + "/VSserver.log").find("Protocol: 2"), std::string::npos);
    remove_folder(work);
}

TEST(VdServerPause, APausedServerTakesNoRequestUntilItContinues)
{
    RunningVdServer server(2);
    ASSERT_TRUE(server.ready());
    ASSERT_EQ(kill(server.pid(), SIGUSR1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::atomic<int> status{-1};
    std::thread ping([&] { status = VDCAPingServer(server.descr()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(status, -1); // connected, but not served
    ASSERT_EQ(kill(server.pid(), SIGUSR2), 0);
    ping.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(server.stop(), 0);
}
