// javabridge/tests/gateway_program_dbtest.cpp - the Java gateway program
// (ZUV_Gateway.ZUV_Gateway) on parameter files of the client's writer and
// of the test's own, over the fake automation backend, against a world of
// the test's engine.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/settings.h"
#include "javabridge/tests/gateway_world.h"
#include "testsupport/mess_capture.h"
#include "testsupport/descr_builder.h"
#include "tools/erp_gateway.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const std::string &path, const std::string &text, mode_t mode = 0600)
{
    {
        std::ofstream out(path);
        out << text;
    }
    chmod(path.c_str(), mode);
}

// The rows of a statement on the test ERP's file, columns joined by "|".
std::vector<std::string> erp_rows(const std::string &file, const char *sql)
{
    std::vector<std::string> out;
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char *v = sqlite3_column_text(st, i);
                row += std::string(i > 0 ? "|" : "") + (v != nullptr ? reinterpret_cast<const char *>(v) : "");
            }
            out.push_back(row);
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class GatewayProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        world_ = std::make_unique<gwtest::GatewayWorld>();
        ASSERT_TRUE(world_->failure().empty()) << "the world could not be built: " << world_->failure();
        temp_ = world_->folder() + "/gtwy";
        fs::create_directory(temp_);
        chmod(temp_.c_str(), 0700);
        setenv("GTWY_TEMP_PATH", temp_.c_str(), 1);
        setenv("GATEWAY_JAR_BASE_PATH", std::getenv("VPDM_BINARY_DIR"), 1);
        // The gateway the client starts finds the natives and the fake here.
        setenv("LD_LIBRARY_PATH", GATEWAY_LIB_DIR, 1);
        setenv("VESK_FAKE_LOG", (world_->folder() + "/work/vesk.log").c_str(), 1);
        setenv("VESK_FAKE_SCRIPT", (world_->folder() + "/work/vesk.script").c_str(), 1);
        settings(600);
        write_text(world_->folder() + "/work/vesk.script", "code=0\nvalue=0\n");
        settings_init();
        // The message files go to this world's folder, not an earlier one's.
        mess_restart(std::getenv("VPDM_DIR"));
    }
    void TearDown() override
    {
        for (const char *v : {"GTWY_TEMP_PATH", "GATEWAY_JAR_BASE_PATH", "LD_LIBRARY_PATH", "VESK_FAKE_LOG",
                              "VESK_FAKE_SCRIPT", "LD_PRELOAD"})
            unsetenv(v);
        world_.reset();
    }
    // JavaVpdmApi.ini: the fake backend, the transfer function, the bound.
    void settings(int bound)
    {
        write_text(world_->folder() + "/JavaVpdmApi.ini",
                   std::string("[Automation]\nVesk.Application=") + GATEWAY_FAKE_VESK +
                       "\n[Gateway]\nTransferFunction=ImportItem\nLibrary=erp\nBound=" + std::to_string(bound) + "\n");
    }
    // The -D line's value: the connection scrambled, in quotes.
    std::string scrambled_connection()
    {
        const std::string c = world_->connection();
        std::vector<char> buffer(c.size() * 2 + 3, '\0');
        std::copy(c.begin(), c.end(), buffer.begin());
        EXPECT_NE(pswd_scramble(buffer.data(), static_cast<int>(buffer.size())), nullptr);
        return "\"" + std::string(buffer.data()) + "\"";
    }
    // A parameter file of the test's own in GTWY_TEMP_PATH.
    std::string parameters(const std::string &name, const std::string &lines, mode_t mode = 0600)
    {
        write_text(temp_ + "/" + name, lines, mode);
        return name;
    }
    std::string options(const std::string &log)
    {
        return "-D=\"" + world_->connection() + "\",-U=\"u1\",-P=\"CONV-200\",-F=\"" + log + "\"";
    }
    std::string head(const std::string &log)
    {
        return "-D " + scrambled_connection() + "\n-U \"u1\"\n-P \"CONV-200\"\n-F \"" + log + "\"\n";
    }
    int gateway(const std::string &file, std::string &out)
    {
        return world_->run_java({"ZUV_Gateway.ZUV_Gateway", file}, out);
    }
    // Library, function and first argument of every transfer the fake received.
    std::vector<std::string> transfers()
    {
        std::vector<std::string> out;
        std::ifstream in(world_->folder() + "/work/vesk.log");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("invoke 8 ", 0) == 0)
                out.push_back(line.substr(9, line.find(",\"", line.find('(')) - 9));
        return out;
    }
    std::string trans_vesk(const char *key, const char *rev)
    {
        std::string out;
        world_->run_java({"ZUV_Gateway.tests.ItemState", key, rev}, out);
        const std::size_t at = out.find("TRANS_VESK=");
        return at == std::string::npos ? out : out.substr(at + 11, out.find('\n', at) - at - 11);
    }

    std::unique_ptr<gwtest::GatewayWorld> world_;
    std::string temp_;
};

TEST_F(GatewayProgram, TheClientsFileWithTwoMarkedItemsIsTransferredAndCommitted)
{
    TestDescr layout({{"ITEM_KEY", ""}, {"REVISION", ""}}, {{"ZZ_SEL_MARK", 0}}, 38);
    Array *rows = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&rows, layout.d, 0, 1, nullptr, 0, 0), RC_OK);
    for (const auto &[mark, key] : {std::pair<int16_t, const char *>{1, "PN-100001"}, {0, "PN-100002"},
                                    {1, "PN-100003"}}) {
        TestDescr r({{"ITEM_KEY", key}, {"REVISION", "A"}}, {{"ZZ_SEL_MARK", mark}}, 38);
        ASSERT_EQ(ArrayAddRow(rows, r.d, 0), RC_OK);
    }
    std::string file;
    world_->export_java_environment();
    ASSERT_EQ(DCOM_ExParamUpdateERP_File(options("gw1.log").c_str(), rows, &file), RC_OK);
    ArrayFree(rows, 1);
    // The client does not wait; the gateway's log says when it is done.
    const std::string log = temp_ + "/gw1.log";
    for (int i = 0; i < 1200 && !fs::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_text(log), "SUCCESS='Ok'\n");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(transfers(), (std::vector<std::string>{"erp|ImportItem(\"PN-100001\"", "erp|ImportItem(\"PN-100003\""}));
    EXPECT_EQ(trans_vesk("PN-100001", "A"), "1");
    EXPECT_EQ(trans_vesk("PN-100002", "A"), "0");
}

TEST_F(GatewayProgram, AnOrderWithoutItemLinesTransfersTheOrdersItems)
{
    // The ERP tool step's start: -E and -S, no -K (EO-00001 holds PN-100002 B and PN-100003 B).
    std::string out;
    const std::string file = parameters("ExtParamE1.dat", head("gw5.log") + "-E \"EO-00001\"\n-S \"EXTRACT\"\n");
    EXPECT_EQ(gateway(file, out), 0) << out;
    EXPECT_EQ(read_text(temp_ + "/gw5.log"), "SUCCESS='Ok'\n");
    EXPECT_EQ(transfers(), (std::vector<std::string>{"erp|ImportItem(\"PN-100002\"", "erp|ImportItem(\"PN-100003\""}));
    EXPECT_EQ(trans_vesk("PN-100002", "B"), "1");
}

// The demo's backend over the test ERP: the transfers reach it as records,
// and its refusal fails the run with its text.
TEST_F(GatewayProgram, TheFakeBackendForwardsTransfersToTheTestErp)
{
    const std::string erp = world_->folder() + "/work/erp.db";
    setenv("VPDM_TEST_ERP_DB", erp.c_str(), 1);
    setenv("VPDM_ERP_LIB", (std::string(GATEWAY_LIB_DIR) + "/libvpdm_exp.so").c_str(), 1);
    struct Unset {
        ~Unset()
        {
            unsetenv("VPDM_TEST_ERP_DB");
            unsetenv("VPDM_ERP_LIB");
        }
    } unset;
    std::string out;
    EXPECT_EQ(gateway(parameters("ExtParamF1.dat", head("gwf1.log") + "-E \"EO-00001\"\n-S \"EXTRACT\"\n"), out), 0)
        << out;
    EXPECT_EQ(read_text(temp_ + "/gwf1.log"), "SUCCESS='Ok'\n");
    EXPECT_EQ(erp_rows(erp, "SELECT func || ':' || value FROM received WHERE field = 'ITEM_KEY' ORDER BY rec"),
              (std::vector<std::string>{"ImportItem:PN-100002", "ImportItem:PN-100003"}));
    EXPECT_EQ(erp_rows(erp, "SELECT value FROM received WHERE field = 'REVISION' ORDER BY rec"),
              (std::vector<std::string>{"B", "B"}));

    // The ERP refuses the next transfer: its text, nothing committed.
    erp_rows(erp, "INSERT INTO script(func, result, kind, text) VALUES ('ImportItem', 3, 2, 'Item PN-100001, locked')");
    out.clear();
    EXPECT_EQ(gateway(parameters("ExtParamF2.dat", head("gwf2.log") + "-K \"PN-100001\"\n-R \"A\"\n"), out), 1) << out;
    EXPECT_NE(read_text(temp_ + "/gwf2.log").find("Item PN-100001, locked"), std::string::npos)
        << read_text(temp_ + "/gwf2.log");
    EXPECT_EQ(trans_vesk("PN-100001", "A"), "0");
}

TEST_F(GatewayProgram, AFailedItemRollsEverythingBack)
{
    std::string out;
    const std::string file =
        parameters("ExtParamT1.dat", head("gw2.log") + "-K \"PN-100001\"\n-R \"A\"\n-K \"NO-SUCH\"\n-R \"A\"\n");
    EXPECT_EQ(gateway(file, out), 1) << out;
    const std::string log = read_text(temp_ + "/gw2.log");
    EXPECT_NE(log.find("SUCCESS='The item NO-SUCH A does not exist'"), std::string::npos) << log;
    EXPECT_EQ(trans_vesk("PN-100001", "A"), "0");
    EXPECT_FALSE(fs::exists(temp_ + "/" + file));

    // The ERP refuses an item: its message, rolled back too.
    write_text(world_->folder() + "/work/vesk.script", "code=0\nvalue=3\nmessage=Item locked in the ERP\n");
    out.clear();
    EXPECT_EQ(gateway(parameters("ExtParamT2.dat", head("gw3.log") + "-K \"PN-100001\"\n-R \"A\"\n"), out), 1) << out;
    // The message alone, not the quoted arguments in front of it.
    EXPECT_NE(read_text(temp_ + "/gw3.log").find("PN-100001 A: Item locked in the ERP'"), std::string::npos)
        << read_text(temp_ + "/gw3.log");
    EXPECT_EQ(trans_vesk("PN-100001", "A"), "0");
}

TEST_F(GatewayProgram, ABackendThatNeverAnswersEndsAtTheBound)
{
    settings(2);
    write_text(world_->folder() + "/work/vesk.script", "code=0\nvalue=0\ndelay_ms=60000\n");
    std::string out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(gateway(parameters("ExtParamT3.dat", head("gw4.log") + "-K \"PN-100001\"\n-R \"A\"\n"), out), 1) << out;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_NE(read_text(temp_ + "/gw4.log").find("SUCCESS='Timeout"), std::string::npos);
    EXPECT_EQ(trans_vesk("PN-100001", "A"), "0");
}

TEST_F(GatewayProgram, BadParameterFilesAreRefusedWithTheirReason)
{
    struct Case {
        const char *name;
        std::string text;
        mode_t mode;
        const char *reason; // in SUCCESS; nullptr: refused before it is read, no log
    };
    const std::string h = head("bad.log");
    const Case cases[] = {
        {"readable by the group", h + "-K \"PN-100001\"\n-R \"A\"\n", 0640, nullptr},
        {"cut short", h + "-K \"PN-100001\"\n-R \"A\"", 0600, nullptr},
        {"unknown option", h + "-X \"1\"\n", 0600, "unknown or misplaced option: -X"},
        {"-K without -R", h + "-K \"PN-100001\"\n", 0600, "has no revision (-R)"},
        {"-R without -K", h + "-R \"A\"\n", 0600, "has no item (-K)"},
        {"-D that does not unscramble", "-D \"XYZ\"\n-U \"u1\"\n-F \"bad.log\"\n", 0600, "cannot be unscrambled"},
        {"unknown user", "-D " + scrambled_connection() + "\n-U \"nobody\"\n-F \"bad.log\"\n", 0600,
         "cannot log in as nobody"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(temp_ + "/bad.log");
        const std::string file = parameters("ExtParamB" + std::to_string(++n) + ".dat", c.text, c.mode);
        std::string out;
        EXPECT_EQ(gateway(file, out), 1) << out;
        if (c.reason == nullptr) {
            // A cut-short file is read (and removed) but no log name is trusted from it.
            EXPECT_EQ(fs::exists(temp_ + "/" + file), c.mode != 0600) << out;
        } else {
            EXPECT_NE(read_text(temp_ + "/bad.log").find(c.reason), std::string::npos) << read_text(temp_ + "/bad.log");
            EXPECT_FALSE(fs::exists(temp_ + "/" + file));
        }
    }
    std::string out;
    EXPECT_EQ(gateway("ExtParamMissing.dat", out), 1);
    EXPECT_NE(out.find("cannot be read"), std::string::npos) << out;
    EXPECT_EQ(gateway("../escape.dat", out), 1);
    EXPECT_EQ(transfers(), std::vector<std::string>{});
    EXPECT_EQ(trans_vesk("PN-100001", "A"), "0");
}

} // namespace
