// erp_gateway_test.cpp - the Java gateway's parameter file and start: the
// option lines (-D scrambled), the marked rows' -K and -R, a private file of
// its own per run, the exact argument vector the stand-in java sees, a second
// start declined while the first runs, and the missing or unusable folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/array.h"
#include "core/errlog.h"
#include "core/keyfile.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/scramble.h"
#include "testsupport/descr_builder.h"
#include "testsupport/scratch_db.h"
#include "tools/erp_gateway.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string &path)
{
    // A file that does not exist gives an empty string and no failure, so java_runs can read
    // java.log before anything has written it.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ErpGateway : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = make_temp_folder("erpgw");
        ASSERT_FALSE(dir_.empty());
        fs::create_directories(dir_ + "/tmp");
        // Copied into a string before the setenv below, since the storage getenv points to may
        // change with it.
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        const std::string bin = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/platform/erp/tests/bin";
        // The folder goes in front, so a search for java finds the test's program first while the
        // other programs stay reachable.
        setenv("PATH", (bin + ":" + saved_path_).c_str(), 1);
        // The blank in the folder name matters: the class path must still reach java as one
        // argument, which the first test compares.
        setenv("GATEWAY_JAR_BASE_PATH", (dir_ + "/inst dir").c_str(), 1);
        setenv("GTWY_TEMP_PATH", (dir_ + "/tmp").c_str(), 1);
        setenv("VPDM_TEST_JAVA_LOG", (dir_ + "/java.log").c_str(), 1);
        setenv("VPDM_WRK_DIR", dir_.c_str(), 1);
        saved_key_ = std::getenv("VPDM_KEY_FILE") ? std::getenv("VPDM_KEY_FILE") : "";
        setenv("VPDM_KEY_FILE", (dir_ + "/scramble.key").c_str(), 1);
        ASSERT_EQ(keyfile_create(), RC_OK);
        saved_qst_ = display_qst_int;
        saved_err_ = display_error_int;
        // The hook is a plain function pointer, so a lambda put here cannot capture anything; a
        // test that collects lines needs static storage.
        display_error_int = [](const MessLine *, int) { return RC_OK; };
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left the hold file; removing it first
        // lets the waiting java end before its folder goes.
        fs::remove(dir_ + "/hold");
        setenv("PATH", saved_path_.c_str(), 1);
        setenv("VPDM_KEY_FILE", saved_key_.c_str(), 1);
        for (const char *v :
             {"GATEWAY_JAR_BASE_PATH", "GTWY_TEMP_PATH", "VPDM_TEST_JAVA_LOG", "VPDM_TEST_JAVA_HOLD", "VPDM_WRK_DIR"})
            unsetenv(v);
        display_qst_int = saved_qst_;
        display_error_int = saved_err_;
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the stand-in ends
        remove_folder(dir_);
    }
    // The runs the stand-in java recorded so far, waiting up to 10 s for n of them.
    std::vector<std::vector<std::string>> java_runs(size_t n)
    {
        std::vector<std::vector<std::string>> runs;
        for (int i = 0; i < 200; ++i) {
            // Each turn reads the log again from its start, so the runs of the turn before must be
            // dropped or they would count twice.
            runs.clear();
            std::istringstream in(read_text(dir_ + "/java.log"));
            std::vector<std::string> cur;
            std::string line;
            while (std::getline(in, line)) {
                // A run counts only once its closing "--" is there: four argument lines and "--"
                // give one run of four strings, while a half-written record stays in cur and is
                // left out.
                if (line == "--") {
                    runs.push_back(cur);
                    cur.clear();
                } else {
                    cur.push_back(line);
                }
            }
            // With n = 0 this leaves after the first reading, without waiting. On a timeout the
            // runs found so far are returned, so callers check the size.
            if (runs.size() >= n)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return runs;
    }
    // Rows of a list: selection mark, key, revision.
    Array *rows(std::initializer_list<std::tuple<int16_t, const char *, const char *>> list)
    {
        TestDescr layout({{"ITEM_KEY", ""}, {"REVISION", ""}}, {{"ZZ_SEL_MARK", 0}}, 38);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, layout.d, 0, 1, nullptr, 0, 0), RC_OK);
        for (const auto &[mark, key, rev] : list) {
            TestDescr r({{"ITEM_KEY", key}, {"REVISION", rev}}, {{"ZZ_SEL_MARK", mark}}, 38);
            EXPECT_EQ(ArrayAddRow(a, r.d, 0), RC_OK);
        }
        // The caller takes over the array; the test hands it to an ArrayOwner.
        return a;
    }

    std::string dir_, saved_path_, saved_key_;
    // The hooks that were set before the test, put back by TearDown.
    Rc (*saved_qst_)(const MessLine *, int) = nullptr;
    Rc (*saved_err_)(const MessLine *, int) = nullptr;
};

TEST_F(ErpGateway, TheFileHoldsTheOptionsAndTheMarkedRowsAndJavaGetsItsVector)
{
    ArrayOwner list(rows({{1, "K1", "A"}, {0, "K2", "B"}, {1, "K3", ""}}));
    std::string first, second;
    const char *options = "-D=\"ann/pw@plant\",-U=\"ann\",-E=\"EO-7\",-F=\"redo.log\",-S=\"3\"";
    ASSERT_EQ(DCOM_ExParamUpdateERP_File(options, list.a, &first), RC_OK);
    const auto runs = java_runs(1);
    // Must stop the test on failure, because runs[0] is read next.
    ASSERT_EQ(runs.size(), 1u);
    const std::string name = fs::path(first).filename().string();
    EXPECT_EQ(runs[0],
              (std::vector<std::string>{"-cp", dir_ + "/inst dir/Bin/Gateway.jar", "ZUV_Gateway.ZUV_Gateway", name}));
    EXPECT_EQ(name.rfind("ExtParam", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".dat");
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    // The mask strips the file type bits from st_mode; what remains must be read and write for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    char scrambled[64] = "ann/pw@plant";
    // The text has 12 characters, so the second argument is 27, well inside the buffer of 64.
    ASSERT_NE(pswd_scramble(scrambled, 2 * 12 + 3), nullptr);
    // The order is the file's own: -S comes before -F although the options name -F first. K2 is
    // unmarked and adds nothing; K3 is marked but has an empty revision, and no line is expected
    // for it either.
    EXPECT_EQ(read_text(first),
              "-D \"" + std::string(scrambled) +
                  "\"\n-U \"ann\"\n-E \"EO-7\"\n-S \"3\"\n-F \"redo.log\"\n-K \"K1\"\n-R \"A\"\n");
    // The log the parameter file asked for, written by the stand-in.
    EXPECT_EQ(read_text(dir_ + "/tmp/redo.log"), "SUCCESS=1\n\n");
    // Each run a file of its own; without -D and rows only the options given.
    ASSERT_EQ(DCOM_ExParamUpdateERP_File("-P=\"CONV-200\"", nullptr, &second), RC_OK);
    EXPECT_NE(first, second);
    EXPECT_EQ(read_text(second), "-P \"CONV-200\"\n");
}

TEST_F(ErpGateway, ASecondStartWhileTheFirstRunsIsDeclinedWithFive)
{
    std::ofstream(dir_ + "/hold").close();
    setenv("VPDM_TEST_JAVA_HOLD", (dir_ + "/hold").c_str(), 1);
    ASSERT_EQ(DCOM_ExParamUpdateERP("-U=\"ann\"", nullptr), RC_OK);
    // Waits until the first java has recorded itself, so that it really runs when the second start
    // comes.
    ASSERT_EQ(java_runs(1).size(), 1u);
    display_qst_int = [](const MessLine *, int) { return RC_FAILED; };
    EXPECT_EQ(DCOM_ExParamUpdateERP("-U=\"bob\"", nullptr), RC_NOT_FOUND);
    EXPECT_NE(read_text(errlog_path_string()).find("still runs"), std::string::npos);
    fs::remove(dir_ + "/hold");
    // java_runs(1) returns as soon as it sees one run, so this pause is what gives an unwanted
    // second run time to show up in the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(java_runs(1).size(), 1u); // the declined start ran nothing
}

TEST_F(ErpGateway, MissingOrUnusableFoldersAreReported)
{
    // Static so that the hook below can reach it without a capture; it outlives a case and is
    // therefore cleared for each.
    static std::vector<std::string> codes;
    display_error_int = [](const MessLine *lines, int count) {
        for (int i = 0; i < count; ++i)
            codes.emplace_back(lines[i]);
        return RC_OK;
    };
    // An empty value is expected to be reported as a variable that is not set. /dev/null/sub can
    // never be a folder because /dev/null is not one, while the last path is merely absent.
    struct Case {
        const char *variable;
        std::string value;
        const char *code;
    } cases[] = {{"GATEWAY_JAR_BASE_PATH", "", "E-0203-COMM-SETENVVAR"},
                 {"GTWY_TEMP_PATH", "", "E-0203-COMM-SETENVVAR"},
                 {"GTWY_TEMP_PATH", "/dev/null/sub", "E-10000-NO-GTWY-DIR"},
                 {"GTWY_TEMP_PATH", dir_ + "/missing", "E-10000-NO-GTWY-DIR"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable + (" " + c.value));
        codes.clear();
        // SetUp has set both variables, so getenv does not return null here.
        const std::string saved = std::getenv(c.variable);
        setenv(c.variable, c.value.c_str(), 1);
        EXPECT_EQ(DCOM_ExParamUpdateERP("-U=\"ann\"", nullptr), RC_FAILED);
        (void)MESS_DisplayTransMessages();
        bool found = false;
        for (const std::string &l : codes)
            found = found || l.rfind(c.code, 0) == 0;
        EXPECT_TRUE(found);
        // Put back before the next case, which should fail on its own variable only.
        setenv(c.variable, saved.c_str(), 1);
    }
    EXPECT_TRUE(java_runs(0).empty());
}

} // namespace
