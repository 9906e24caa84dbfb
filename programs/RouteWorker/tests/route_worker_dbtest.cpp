// route_worker_dbtest.cpp - the route worker as a real process on a tool
// step's packet: the interface file, the tool's options and environment,
// what is recorded on the route, and when nothing is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "db/session.h"
#include "programs/worker_common/tests/run_program.h"
#include "workflow/tests/eo_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace worker_test;

// Runs the route worker as a child process against the fixture's database and compares what it
// leaves behind: rows, files and printed codes. SetUp places a packet at step D and fixes the
// paths. A test then builds the text with interface(), stores it with write(), starts the process
// with work() and reads the outcome with state(). That order matters, because interface() also
// commits the test's pending rows and a run may remove the file, so each further run needs a new
// write(). The child shares nothing with the test but the database, the files and its environment.
class RouteWorker : public wftest::EoDb {
protected:
    void SetUp() override
    {
        EoDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the seeding would go on over a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string host = wf::trim(GetCurrentHost());
        wfdir_ = work_ + "/wf";
        maildir_ = work_ + "/Maildir";
        fs::create_directories(wfdir_);
        fs::create_directories(work_ + "/a b");
        // Both method ids name the same function, WkFlTestTool. The tool name in the interface
        // file therefore picks how the worker treats the step, while the body that runs stays the
        // logging test tool, whose result the RC option sets.
        seed({row("USERS", {{"USER_NAME", "WF_DEMON"}, {"MAX_TYPE", "7"}}),
              testrows::insert_row("ZZ_METHODS",
                                   {{"METHOD_ID", "TESTTOOL"},
                                    {"GROUP_SIGN", "0"},
                                    {"INT_GRP_ERR_SIGN", "0"},
                                    {"UNIFIED", "1"},
                                    {"OBLIGATORY", "0"}}),
              testrows::insert_row("ZZ_MTHD_FUNC",
                                   {{"METHOD_ID", "TESTTOOL"},
                                    {"CLASS_ID", "*"},
                                    {"COND_NAME", " "},
                                    {"ORDER_NO", "1"},
                                    {"FUNCTION_NAME", "WkFlTestTool"},
                                    {"EXTERNAL_FLAG", "0"},
                                    {"NOWAIT_FLAG", "0"},
                                    {"OPTIONS", " "}}),
              testrows::insert_row("ZZ_METHODS",
                                   {{"METHOD_ID", "WkFl_ExtrToVESK"},
                                    {"GROUP_SIGN", "0"},
                                    {"INT_GRP_ERR_SIGN", "0"},
                                    {"UNIFIED", "1"},
                                    {"OBLIGATORY", "0"}}),
              testrows::insert_row("ZZ_MTHD_FUNC",
                                   {{"METHOD_ID", "WkFl_ExtrToVESK"},
                                    {"CLASS_ID", "*"},
                                    {"COND_NAME", " "},
                                    {"ORDER_NO", "1"},
                                    {"FUNCTION_NAME", "WkFlTestTool"},
                                    {"EXTERNAL_FLAG", "0"},
                                    {"NOWAIT_FLAG", "0"},
                                    {"OPTIONS", " "}})});
        commit();
        // The host's row may already be there, so it is inserted only when the select finds none;
        // the update that follows sets the mail folder in either case.
        if (sel("SELECT NETNODE_KEY FROM NETNODE WHERE NETNODE_KEY='" + host + "'").empty())
            exec(row("NETNODE", {{"NETNODE_KEY", host}, {"NETNODE_NAME", host}}));
        exec("UPDATE NETNODE SET WKFL_ADDRESS='" + maildir_ + "' WHERE NETNODE_KEY='" + host + "'");
        packet("D", 1);
        // -999 is a marker that no test here expects from a tool: as long as state() shows it, the
        // worker has not written a return code.
        exec("UPDATE EO_ROUTE_LINE SET RETURN_CODE=-999 WHERE EO_ID='EO1'");
        // The folder name holds a blank on purpose, so that runs with the default arguments depend
        // on the worker turning "?" back into a blank.
        file_ = work_ + "/a b/wf";
        out_ = work_ + "/worker.out";
        log_ = work_ + "/tool.log";
    }
    // The interface file for the step: the blocks in the order TOOL, STEP_ID, CNCT_DATA.
    std::string interface(const std::string &step, const std::string &tool, const std::string &options)
    {
        // The options must end with their own line feed, or the closing marker line would run on
        // from the last option. The connection block is "@" and the database name, followed by an
        // empty project line.
        const std::string text = "^*^WF_TOOL\n" + tool + "\n" + options + "'^'*'^'*'^'\n^*^WF_STEP_ID\nEO1\nR1\n" +
            step + "\n" + instr(step) + "\n" + thread(step) + "\n^*^CNCT_DATA\n@" + db_->name() + "\n\n";
        // The id lookups above, and changes a test made before, may have left a transaction open.
        // Ending it lets the other process see those rows and meet no lock held here.
        commit();
        return text;
    }
    void write(const std::string &text, mode_t mode = 0600)
    {
        // The temporary stream is closed at the end of this statement, so the content is complete
        // before the mode is set. The explicit chmod is needed because the mode of a new file
        // depends on the umask and an existing file keeps its old one.
        std::ofstream(file_) << text;
        ::chmod(file_.c_str(), mode);
    }
    Outcome work(std::map<std::string, std::string> env = {}, std::vector<std::string> args = {})
    {
        // emplace leaves an existing key alone, so a value the test passes, such as an unset
        // VPDM_WF_DIR, wins over these defaults.
        env.emplace("VPDM_WF_DIR", wfdir_);
        env.emplace("VPDM_TEST_TOOL_LOG", log_);
        if (args.empty()) {
            // Only the default path is rewritten, for example "/a b/wf" to "/a?b/wf"; arguments
            // given by a test go through as they are.
            std::string path = file_;
            for (char &c : path)
                if (c == ' ')
                    c = '?';
            args = {"-f", path};
        }
        args.insert(args.begin(), binary("RouteWorker_testtool"));
        return run(args, env, out_);
    }
    // "PSTATE|RETURN_CODE|responses" of a step.
    std::string state(const std::string &step)
    {
        // Ends any transaction still open, so that the selects do not read from a snapshot older
        // than the worker's commit.
        commit();
        auto p = sel("SELECT PSTATE FROM EO_RT_CUR_STP WHERE EO_ID='EO1' AND STEP_ID='" + step + "'");
        auto r =
            sel("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND LINE_TYPE=0 AND STEP_ID='" + step + "'");
        auto h = sel("SELECT RESPONSE FROM EO_HISTORY WHERE EO_ID='EO1' AND STEP_ID='" + step + "'");
        std::string hist;
        // Several history rows are joined with commas, so a step recorded twice gives something
        // like "2,2" and fails the comparison. With no row the last part stays empty, as in
        // "1|-999|".
        for (auto &x : h)
            hist += (hist.empty() ? "" : ",") + x;
        commit();
        return (p.empty() ? "-" : p[0]) + "|" + (r.empty() ? "-" : r[0]) + "|" + hist;
    }
    // A delete that may find nothing, committed.
    void purge(const std::string &text)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        esql_execute_immediate(text.c_str());
        commit();
    }
    void email(bool on)
    {
        // Deleting first keeps a repeated call from adding a second row; mail off is simply the
        // absence of the row.
        purge("DELETE FROM SYS_CONFIG WHERE PREF_NAME='EMAIL_ENABLE'");
        if (on)
            exec(row("SYS_CONFIG", {{"CLASS_ID", " "}, {"PREF_NAME", "EMAIL_ENABLE"}, {"PREF_VALUE", "Y"}}));
    }
    std::size_t mails()
    {
        std::error_code ec;
        std::size_t n = 0;
        // If the folder does not exist, ec is set and the loop ends at once, so a mailbox that was
        // never created counts as 0 mails.
        for (auto it = fs::directory_iterator(maildir_ + "/new", ec); !ec && it != fs::directory_iterator(); ++it)
            ++n;
        return n;
    }
    std::string wfdir_, maildir_, file_, out_, log_;
};

TEST_F(RouteWorker, AFailingToolIsRecordedAndItsPacketFreed)
{
    email(true);
    write(interface("D", "TESTTOOL", "RC=3,A=1,\nB=2\n"));
    const Outcome r = work();
    // Exit status 1 means that the outcome was recorded, not that the tool succeeded: the tool's 3
    // appears in the route line, with response 2 in the history.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(state("D"), "0|3|2");
    EXPECT_FALSE(fs::exists(file_));
    const std::string seen = slurp(log_);
    EXPECT_NE(seen.find("options=RC=3,A=1,B=2\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("VPDM_DIR=" + wfdir_ + "\n"), std::string::npos) << seen;
    EXPECT_EQ(mails(), 1u);
}

TEST_F(RouteWorker, ASucceedingToolGivesResponseOneWithoutMailWhenMailIsOff)
{
    email(false);
    // A last line without a line feed loses nothing; a long option line is kept whole.
    const std::string longopt = "X=" + std::string(5000, 'x');
    // The options hold no "RC=", so the test tool returns RC_OK, which is recorded as return code
    // 1 and response 1.
    std::string text = interface("D", "TESTTOOL", longopt + ",\n");
    write(text);
    const Outcome r = work();
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(state("D"), "0|1|1") << r.output;
    EXPECT_NE(slurp(log_).find("options=" + longopt + ",\n"), std::string::npos);
    EXPECT_EQ(mails(), 0u);
}

TEST_F(RouteWorker, NothingIsRecordedWhenTheStepCannotBeTaken)
{
    const std::string good = interface("D", "TESTTOOL", "RC=1\n");
    // The step block stops after the route, leaving out the step, instruction and thread lines.
    const std::string cut = "^*^WF_TOOL\nTESTTOOL\n'^'*'^'*'^'\n^*^WF_STEP_ID\nEO1\nR1\n";
    const std::string long_id = "^*^WF_TOOL\nTESTTOOL\n'^'*'^'*'^'\n^*^WF_STEP_ID\nEO1\nR1\nD\n" + instr("D") + "\n" +
        thread("D") + std::string(40, '9') + "\n^*^CNCT_DATA\n@" + db_->name() + "\n\n";
    // instr() and thread() were called again after the commit inside interface(), so the
    // transaction is ended once more before the first run.
    commit();
    struct Case {
        const char *what;
        std::string text;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        bool file_stays;
        const char *shown;
    } cases[] = {
        {"block cut short", cut, {}, {}, false, "S-0249"},
        {"id longer than its column", long_id, {}, {}, false, "E-2133"},
        {"second word not -f", good, {}, {"-x", file_}, true, ""},
        {"VPDM_WF_DIR unset", good, {{"VPDM_WF_DIR", unset}}, {}, false, "E-0203"},
        {"VPDM_WF_DIR no folder", good, {{"VPDM_WF_DIR", work_ + "/none"}}, {}, false, "E-0265"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, since most of these runs remove the file. The packet needs
        // no reset, because a run that records nothing leaves it at PSTATE 1 for the next case.
        write(c.text);
        const Outcome r = work(c.env, c.args);
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_EQ(state("D"), "1|-999|");
        EXPECT_EQ(fs::exists(file_), c.file_stays);
        // An empty text would be found in any output, so the check is made only for cases that
        // name a code.
        if (*c.shown) {
            EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
        }
    }
    // Fewer than three words: the usage.
    const Outcome r = work({}, {"-f"});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("Usage - '"), std::string::npos) << r.output;
}

TEST_F(RouteWorker, AForeignOrOpenInterfaceFileIsRefusedAndLeftAlone)
{
    write(interface("D", "TESTTOOL", "RC=1\n"), 0644);
    Outcome r = work();
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("E-2131"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_FALSE(fs::exists(log_)); // the tool never ran

    ::chmod(file_.c_str(), 0600);
    // With the mode back at 0600, the symbolic link is what remains to be refused. The file it
    // points to must survive as well.
    const std::string link = work_ + "/a b/link";
    fs::create_symlink(file_, link);
    r = work({}, {"-f", link});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_EQ(state("D"), "1|-999|");
}

TEST_F(RouteWorker, TheErpVerdictDecidesTheReturnCode)
{
    const std::string gateway = work_ + "/gw";
    fs::create_directories(gateway);
    const std::string verdict = gateway + "/extract_EO1_C.log";
    struct Case {
        // The tool itself returns 1 in each case, so a recorded 3 can only come from the verdict
        // step. The comparison is case-sensitive: "SUCCESS=ok" gives 3, "SUCCESS=Ok" gives 1.
        const char *verdict; // nullptr: none arrives
        const char *state;
        const char *shown;
    } cases[] = {
        {"SUCCESS=ok\n", "0|3|2", ""},
        {"SUCCESS=Ok\n", "0|1|1", ""},
        {nullptr, "0|3|2", "E-2132"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verdict ? c.verdict : "none");
        // Without clearing, the responses of earlier cases would add up in state(), and the packet
        // released by the last run would still be there when a new one is placed.
        purge("DELETE FROM EO_HISTORY");
        purge("DELETE FROM EO_RT_CUR_STP");
        packet("C", 1);
        if (c.verdict)
            std::ofstream(verdict) << c.verdict;
        write(interface("C", "WkFl_ExtrToVESK", "RC=1\n"));
        // The bound of 2 seconds keeps the case without a verdict short; the default would hold
        // the test for an hour.
        const Outcome r = work({{"GTWY_TEMP_PATH", gateway}, {"VPDM_VERDICT_WAIT", "2"}});
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(state("C"), c.state);
        EXPECT_FALSE(fs::exists(verdict));
        if (*c.shown) {
            EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
        }
    }
}

} // namespace

namespace {

TEST_F(RouteWorker, ABranchLeavesItsCodeOnItsOwnLineAndMovesThePacketOnlyWhenItsConditionHolds)
{
    email(false);
    // Here the method names its own function, so the real branch runs instead of the test tool.
    seed({testrows::insert_row("ZZ_METHODS",
                               {{"METHOD_ID", "WkFl_GotoLine"},
                                {"GROUP_SIGN", "1"},
                                {"INT_GRP_ERR_SIGN", "0"},
                                {"UNIFIED", "1"},
                                {"OBLIGATORY", "0"}}),
          testrows::insert_row("ZZ_MTHD_FUNC",
                               {{"METHOD_ID", "WkFl_GotoLine"},
                                {"CLASS_ID", "*"},
                                {"COND_NAME", " "},
                                {"ORDER_NO", "1"},
                                {"FUNCTION_NAME", "WkFl_GotoLine"},
                                {"EXTERNAL_FLAG", "0"},
                                {"NOWAIT_FLAG", "0"},
                                {"OPTIONS", " "}})});
    // Label L1 stands for step A's instruction, which is where the branch must take the packet.
    exec(row("EO_ROUTE_LABEL", {{"EO_ID", "EO1"}, {"ROUTE_ID", "R1"}, {"LABEL_ID", "L1"}, {"INSTR_ID", instr("A")}}));
    commit();

    // False: 8 on the branch's line, the packet released where it was.
    write(interface("D", "WkFl_GotoLine", "COND=0,LABEL_ID=L1\n"));
    Outcome r = work();
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(state("D"), "0|8|2") << r.output;

    // True: 1 on the branch's line, the packet at the label's step, released.
    exec("UPDATE EO_RT_CUR_STP SET PSTATE=1 WHERE EO_ID='EO1'");
    purge("DELETE FROM EO_HISTORY"); // the first run's record of D, made in the same second
    write(interface("D", "WkFl_GotoLine", "COND=1,LABEL_ID=L1\n"));
    r = work();
    EXPECT_EQ(r.status, 1) << r.output;
    // Selected by EO alone because the packet has left D; the single expected row also shows that
    // it was moved and not copied.
    EXPECT_EQ(sel("SELECT STEP_ID, INSTR_ID, PSTATE FROM EO_RT_CUR_STP WHERE EO_ID='EO1'"),
              std::vector<std::string>{"A|" + instr("A") + "|0"})
        << r.output;
    EXPECT_EQ(sel("SELECT RETURN_CODE FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND INSTR_ID='" + instr("D") + "'"),
              std::vector<std::string>{"1"});
    // The target's line keeps the instruction the packet came from, here D's.
    EXPECT_EQ(sel("SELECT PREV_INSTR_ID FROM EO_ROUTE_LINE WHERE EO_ID='EO1' AND INSTR_ID='" + instr("A") + "'"),
              std::vector<std::string>{instr("D")});
}

} // namespace
