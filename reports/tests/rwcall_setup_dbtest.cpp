// rwcall_setup_dbtest.cpp - the setup panels' relevant date of a revision and
// a criteria box filled from its rows, called through the script caller
// rwcall over a product database of each engine, with today and the
// workstation's locale fixed for the called process.
#include "reports/rw_state.h"
#include "reports/tests/rw_product_fixture.h"
#include "reports/work_db.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

class RwcallSetupTest : public RwProductFixture {
protected:
    void SetUp() override
    {
        RwFixture::SetUp();
        if (HasFatalFailure())
            return;
        connect({"ITEM"});
        const struct {
            const char *key, *from, *thru;
        } items[] = {
            {"I1", "20240101", "2147483647"}, // in force today
            {"I2", "20240701", "2147483647"}, // starts later
            {"I3", "20230101", "20240601"},   // ended before today
            {"I4", "20230101", "-2147483647"}, // no upper bound
        };
        for (const auto &i : items)
            put("ITEM", {{"ITEM_KEY", i.key}, {"REVISION", "A"}, {"DATE_EFF_FROM", i.from}, {"DATE_EFF_THRU", i.thru}});
        mdlAccesDbUtil::CloseAll();
    }

    // Runs the lines through rwcall under the locale, after opening the
    // work databases and connecting; its exit status and the output lines
    // of the lines given.
    std::vector<std::string> rwcall(const std::vector<std::string> &lines, const std::string &locale, int *status)
    {
        const std::string script = folder() + "/setup.rw";
        {
            std::ofstream out(script);
            out << "set GlobalDbPath " << rw().GlobalDbPath << "\nopendb global\nset LocalDbPath "
                << rw().LocalDbPath << "\nset IntfUserName " << kUser << "\nopendb local\nset ZuvDsn Test\nconnect\n";
            for (const auto &l : lines)
                out << l << '\n';
        }
        std::vector<std::string> env;
        for (char **e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("LC_", 0) != 0 && std::string(*e).rfind("LANG", 0) != 0)
                env.emplace_back(*e);
        env.push_back("LC_ALL=" + locale);
        std::vector<char *> envp;
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string program = std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/rwcall";
        const std::string output = folder() + "/setup.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char *argv[] = {program.c_str(), script.c_str(), nullptr};
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char **>(argv), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        *status = -1;
        if (rc != 0 || ::waitpid(pid, status, 0) != pid)
            return {};
        *status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
        std::vector<std::string> out;
        std::istringstream in(rw_read_file(output));
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        const std::vector<std::string> opened{"opendb global True", "opendb local True", "connect True"};
        if (out.size() < opened.size() || !std::equal(opened.begin(), opened.end(), out.begin())) {
            ADD_FAILURE() << "rwcall did not open and connect: " << rw_read_file(output);
            return {};
        }
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(opened.size()));
        return out;
    }

    static constexpr const char *kUser = "ann";
};

} // namespace

TEST_F(RwcallSetupTest, RelevantDateOfARevisionInTheWorkstationsDateForm)
{
    int status = 0;
    const std::vector<std::string> out = rwcall(
        {"relevantdate I1 A 20240615", "relevantdate I2 A 20240615", "relevantdate I3 A 20240615",
         "relevantdate I4 A 20240615", "relevantdate NONE A 20240615", "relevantdate \"I1' OR '1'='1\" A 20240615",
         "relevantdate I1 B 20240615"},
        "en_GB.UTF-8", &status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> want{
        "relevantdate \"15/06/2024\"", // today
        "relevantdate \"01/07/2024\"", // the later start
        "relevantdate \"31/05/2024\"", // the day before the end
        "relevantdate \"15/06/2024\"", // -2147483647 is no bound
        "relevantdate \"\"",           // no such item
        "relevantdate \"\"",           // a key is a value, never SQL
        "relevantdate \"\"",           // no such revision
    };
    EXPECT_EQ(out, want);
    // The workstation's locale decides the form.
    EXPECT_EQ(rwcall({"relevantdate I2 A 20240615"}, "de_DE.UTF-8", &status),
              (std::vector<std::string>{"relevantdate \"01.07.24\""}));
}

TEST_F(RwcallSetupTest, CriteriaBoxesFromTheirRows)
{
    {
        rw().IntfUserName = kUser;
        ASSERT_TRUE(mdlAccesDbUtil::OpenLocalDb());
        ASSERT_TRUE(rw().LocalDb->exec(
            "INSERT INTO T02_DefaultValues_DV (DV_MainID, DV_GroupID, DV_SubID, DV_All, DV_None, DV_Description, "
            "DV_ItemID) VALUES (1, 2, 0, 0, 1, NULL, NULL), (3, 2, 0, 0, 0, NULL, NULL), (3, 2, 1, 0, 0, ' A ', 5), "
            "(3, 2, 2, 0, 0, 'B ', 7)"))
            << rw().LocalDb->error();
        mdlAccesDbUtil::CloseAll();
    }
    const std::string rows = "localsql \"SELECT DV_MainID, DV_SubID, DV_None, '[' || DV_Description || ']', "
                             "DV_ItemID FROM T02_DefaultValues_DV WHERE DV_GroupID = 2 ORDER BY DV_MainID, DV_SubID\"";
    int status = 0;
    const std::vector<std::string> out =
        rwcall({"multitext 0 2 1", "multitext 1 2 1", "multitext 3 2 1", rows,
                // OK on an empty choice of columns, then Undo fills the box again from the rows.
                "selectok C_I", "multitext 3 2 1"},
               "en_GB.UTF-8", &status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> want{
        "multitext \"All\" count 0 all 1 none 0", // no rows
        "multitext \"None\" count 0 all 0 none 1", // a header with DV_None
        "multitext \"A, B\" count 2 all 0 none 0", // trimmed in the box only
        "value \" A \" 5",
        "value \"B \" 7",
        "row 1|0|1|NULL|NULL",
        "row 3|0|0|NULL|NULL",
        "row 3|1|0|[ A ]|5",
        "row 3|2|0|[B ]|7",
        "localsql rows 4",
        "selectok closed count -1 all 0 none 1",
        "multitext \"A, B\" count 2 all 0 none 0", // the none flag gone with the stored entries shown
        "value \" A \" 5",
        "value \"B \" 7",
    };
    EXPECT_EQ(out, want);
}
