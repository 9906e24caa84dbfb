// The vault client library on its own: what it refuses before any request,
// the name builders, the local copies and the exports of libVDClient.so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/scratch_db.h"
#include "vaultsvc/vdclient.h"
#include "vaultsvc/vdclient_internal.h"

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

TEST(VdClient, RequestsTheLibraryRefusesBeforeConnecting)
{
    // No server listens on this socket: anything that got as far as
    // connecting would answer 103 instead.
    VaultServerDescr d{const_cast<char *>("/nonexistent/vd.sock"), nullptr, const_cast<char *>("pw"), 2};
    std::string long_source(243, 'a'), long_target(245, 'b');
    struct Case {
        const char *what;
        int status;
    } cases[] = {
        {"no server", VDCAOperationPerform(31, " ", " ", nullptr, nullptr, "pw", 0)},
        {"empty server", VDCAOperationPerform(31, " ", " ", "", nullptr, "pw", 0)},
        {"password of 12", VDCAOperationPerform(31, " ", " ", "/x", nullptr, "twelve_chars", 2)},
        {"source of 243", VDCAOperationPerform(13, long_source.c_str(), "", "/x", nullptr, "pw", 2)},
        {"target of 245", VDCAOperationPerform(13, "", long_target.c_str(), "/x", nullptr, "pw", 2)},
        {"name with /", VDCADeleteFromControlled(&d, "/v", "a/b")},
        {"name with \\", VDCAFileSetReadOnly(&d, "/v", "a\\b")},
        {"name ..", VDCAGenerationExists(&d, "/v", "..", 1)},
        {"name .", VDCAPutToControlled("/tmp", ".", &d, "/v", 0, 1)},
        {"local name with /", VDCAGenerationGetGen(&d, "/v", "a", 1, "/tmp", "../a", 1)},
        {"SPX upper case", VDCAOperationPerform(31, " ", " ", "0000000A000000000001", nullptr, "pw", 1)},
        {"SPX short", VDCAOperationPerform(31, " ", " ", "00000001", nullptr, "pw", 1)},
        {"SPX valid", VDCAOperationPerform(31, " ", " ", "0000000a000000000001", nullptr, "pw", 1)},
        {"missing socket", VDCAPingServer(&d)},
        {"unknown protocol", VDCAOperationPerform(31, " ", " ", "/x", nullptr, "pw", 7)},
        {"IPv4 without dots", VDCAOperationPerform(31, " ", " ", "127.0", nullptr, "pw", 0)},
        {"bad port", VDCAOperationPerform(31, " ", " ", "127.0.0.1", "http", "pw", 0)},
    };
    const int expected[] = {101, 101, 9, 26, 26, 26, 26, 26, 26, 26, 103, 103, 102, 103, 104, 103, 103};
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].status, expected[i]) << cases[i].what;
}

TEST(VdClient, SendingAMissingLocalFileIs11AndAGetIntoAMissingFolderIs22)
{
    std::string dir = make_temp_folder("vdca");
    EXPECT_EQ(VDCAOperationPerform(10, (dir + "/none").c_str(), "/v/x", "/x", nullptr, "pw", 2), 11);
    EXPECT_EQ(VDCAOperationPerform(12, "/v/x", (dir + "/no/such/x").c_str(), "/x", nullptr, "pw", 2), 22);
    // A get that fails leaves no local file behind.
    EXPECT_EQ(VDCAOperationPerform(12, "/v/x", (dir + "/x").c_str(), (dir + "/nosock").c_str(), nullptr, "pw", 2), 103);
    EXPECT_FALSE(exists(dir + "/x"));
    remove_folder(dir);
}

TEST(VdClient, GenerationNamesAreBuiltOrRefusedNeverCut)
{
    char out[VDCA_AREA_FILE_NAME_LEN];
    EXPECT_EQ(VDCAMakeVaultAreaFileName("DRAWING.DWG", 3, out), 0);
    EXPECT_STREQ(out, "DRAWING.DWG.3");
    EXPECT_EQ(VDCAMakeVaultAreaFileName(std::string(254, 'n').c_str(), 1, out), 0);
    EXPECT_EQ(std::strlen(out), 256u);
    EXPECT_EQ(VDCAMakeVaultAreaFileName(std::string(254, 'n').c_str(), 12, out), 9);
    EXPECT_STREQ(out, "");

    char path[VDCA_FULL_PATH_LEN] = "/srv/vault/rel/DRAWING.DWG";
    EXPECT_EQ(VDCAMakeVaultAreaFullFileName(path, 12), 0);
    EXPECT_STREQ(path, "/srv/vault/rel/DRAWING.DWG.12");

    // A path that cannot take the suffix inside its buffer stays as it was.
    std::string full(255, 'p');
    full[0] = '/';
    std::strcpy(path, full.c_str());
    EXPECT_EQ(VDCAMakeVaultAreaFullFileName(path, 12345), 9);
    EXPECT_EQ(std::string(path), full);
}

TEST(VdClient, LocalCopiesRespectOverwriteAndKeep)
{
    std::string src = make_temp_folder("vdca-src"), dst = make_temp_folder("vdca-dst");
    std::ofstream(src + "/a.txt") << "new";
    std::ofstream(dst + "/a.txt") << "old";
    EXPECT_EQ(VDCAPutToUncontrolled(src.c_str(), "a.txt", dst.c_str(), 0, 1), 1);
    EXPECT_EQ(read_file(dst + "/a.txt"), "old");
    EXPECT_EQ(VDCAPutToUncontrolled(src.c_str(), "a.txt", dst.c_str(), 1, 1), 0);
    EXPECT_EQ(read_file(dst + "/a.txt"), "new");
    EXPECT_TRUE(exists(src + "/a.txt"));
    EXPECT_EQ(VDCAGetFromUncontrolled(src.c_str(), "a.txt", dst.c_str(), 1, 0), 0);
    EXPECT_FALSE(exists(src + "/a.txt"));
    EXPECT_EQ(VDCAGetFromUncontrolled(src.c_str(), "a.txt", dst.c_str(), 1, 0), 22);
    remove_folder(src);
    remove_folder(dst);
}

TEST(VdClient, PathsJoinWithOneSeparator)
{
    const struct {
        const char *dir, *name, *joined;
    } cases[] = {{"/vault/a", "x.dwg", "/vault/a/x.dwg"}, {"/vault/a/", "x.dwg", "/vault/a/x.dwg"},
                 {"C:\\area\\", "x.dwg", "C:\\area\\x.dwg"}, {"", "x.dwg", "x.dwg"}, {nullptr, "x.dwg", "x.dwg"}};
    for (const auto &c : cases)
        EXPECT_EQ(VDCA_JoinPath(c.dir, c.name), c.joined) << (c.dir ? c.dir : "(none)");
}

TEST(VdClient, HostTextsResolveDottedWhenTheFourthCharacterIsADot)
{
    const struct {
        const char *server;
        int status;
        unsigned ipv4;
    } cases[] = {
        {"192.168.1.2", 0, 0xc0a80102u}, // read as four numbers
        {"192.168", 103, 0},             // a '.' missing
        {"300.1.1.1", 103, 0},           // a number out of range
        {"10.0.0.1", 0, 0x0a000001u},    // fourth character not '.': looked up
        {"localhost", 0, 0x7f000001u},
    };
    for (const auto &c : cases) {
        unsigned ip = 0;
        EXPECT_EQ(VDCA_ResolveHost(c.server, &ip), c.status) << c.server;
        if (c.status == 0) {
            EXPECT_EQ(ip, c.ipv4) << c.server;
        }
    }
}

TEST(VdClient, LocalRemoveAndCopyGiveTheirOwnResults)
{
    std::string dir = make_temp_folder("vdca-local");
    std::ofstream(dir + "/a.txt") << "content";
    EXPECT_EQ(VDCA_CopyLocalFile(dir + "/a.txt", dir + "/b.txt"), 0);
    EXPECT_EQ(read_file(dir + "/b.txt"), "content");
    EXPECT_EQ(VDCA_CopyLocalFile(dir + "/missing.txt", dir + "/c.txt"), 22);
    EXPECT_FALSE(exists(dir + "/c.txt"));
    EXPECT_EQ(VDCA_CopyLocalFile(dir + "/a.txt", dir + "/no/such/c.txt"), 22);
    EXPECT_EQ(VDCA_RemoveLocal(dir + "/b.txt"), 0);
    EXPECT_FALSE(exists(dir + "/b.txt"));
    EXPECT_EQ(VDCA_RemoveLocal(dir + "/b.txt"), -1);
    remove_folder(dir);
}

TEST(VdClient, SharedLibraryExportsTheVdcaFunctionsOnly)
{
    std::string lib = std::string(std::getenv("VPDM_BINARY_DIR")) + "/lib/libVDClient.so";
    void *h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    const char *names[] = {"VDCAOperationPerform",
                           "VDCAAreCheckFileSystem",
                           "VDCAPingServer",
                           "VDCADirectoryCreate",
                           "VDCADirectoryDelete",
                           "VDCAFileSetReadOnly",
                           "VDCAFileSetReadWrite",
                           "VDCADeleteFromControlled",
                           "VDCAGenerationExists",
                           "VDCAGenerationDelete",
                           "VDCAGenerationGet",
                           "VDCAGenerationGetGen",
                           "VDCAGetFromControlled",
                           "VDCAPutToControlled",
                           "VDCACheckinFromUncontrolled",
                           "VDCACheckinFromControlled",
                           "VDCAPutToUncontrolled",
                           "VDCAGetFromUncontrolled",
                           "VDCAMakeVaultAreaFileName",
                           "VDCAMakeVaultAreaFullFileName"};
    for (const char *n : names)
        EXPECT_NE(dlsym(h, n), nullptr) << n;
    // Nothing else is exported: every defined dynamic symbol is one of them.
    std::string cmd = "nm -D --defined-only " + lib;
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[512];
    int exported = 0;
    while (fgets(line, sizeof line, p)) {
        std::string sym = line;
        std::size_t sp = sym.find_last_of(' ');
        sym = sym.substr(sp + 1);
        sym.erase(sym.find_last_not_of("\n") + 1);
        if (sym.rfind("VDCA", 0) != 0)
            ADD_FAILURE() << "exported: " << sym;
        else
            ++exported;
    }
    pclose(p);
    EXPECT_EQ(exported, 20);
    auto ping = reinterpret_cast<int (*)(const VaultServerDescr *)>(dlsym(h, "VDCAPingServer"));
    VaultServerDescr none{nullptr, nullptr, nullptr, 0};
    EXPECT_EQ(ping(&none), 101);
    dlclose(h);
}
