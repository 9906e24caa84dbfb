// toolrun_dbtest.cpp - running tools: which command holds for host,
// user and system, procedure chains, ECHO on released datasets, deferred
// runs handed to the task runner, conditions, and the common execution.
#include <algorithm>

#include "core/osinfo.h"
#include "core/result.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_cond.h"
#include "core/scramble.h"
#include "db/session.h"
#include "tools/tool_proc.h"
#include "tools/tool_spec.h"
#include "tools/tests/toolrun_fixture.h"

namespace {

using namespace toolrun;

using ToolSpecs = ToolRunDb;
using ToolProcs = ToolRunDb;
using ToolExec = ToolRunDb;

// Folds the two-step lookup into one comparable string. The same key row goes through both calls,
// so what S_ResToolMethodId leaves in it decides which row tool_read_spec finds. A failed
// resolution gives "rc 5" or the like, a resolved key without a row gives "none", and otherwise
// the EXECUTABLE column tells which row won.
std::string resolved(const char *tool, short format)
{
    cbom::Row key = tool_spec_key(tool, format);
    const Rc rc = S_ResToolMethodId(key.get());
    if (rc != RC_OK)
        return "rc " + std::to_string(rc_number(rc));
    cbom::Row row;
    return tool_read_spec(key.get(), row) == RC_OK ? cbom::text(row.get(), "EXECUTABLE") : "none";
}

TEST_F(ToolSpecs, TheMostQualifiedRowForHostUserAndSystemWins)
{
    // The system type comes from the machine running the test, so the rows that name a system fit
    // it wherever the test runs.
    const std::string type = tool_host_os().type;
    ASSERT_FALSE(type.empty());
    // R1 names host and user, R2 host and system, R3 the user alone. For ann on HOSTA all three
    // fit and R1 wins, for bob only R2 fits, and for ann on HOSTB only R3 does.
    spec({"T", 3, "R1", 0, " ", " ", "HOSTA", "ann"});
    spec({"T", 3, "R2", 0, " ", " ", "HOSTA", " ", type.c_str()});
    spec({"T", 3, "R3", 0, " ", " ", " ", "ann"});
    EXPECT_EQ(resolved("T", 3), "R1");
    ASSERT_EQ(SetCurrentUser("bob", ""), RC_OK);
    EXPECT_EQ(resolved("T", 3), "R2");
    ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
    // Changing the host takes three steps in this order: set the variable, free the current
    // objects, set the user again. The GetCurrentHost check makes sure HOSTB has taken hold before
    // the next lookup depends on it.
    setenv("VPDM_NETNODE", "HOSTB", 1);
    FRM_CurrObjFreeGlobal();
    ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
    ASSERT_STREQ(GetCurrentHost(), "HOSTB");
    EXPECT_EQ(resolved("T", 3), "R3");
    // A net-node group holding the host beats every row naming a system only.
    exec("INSERT INTO NNODEGROUP VALUES (901, 1, 0, 'GRP', 'HOSTB')");
    spec({"T", 3, "R4", 0, " ", " ", " ", " ", type.c_str()});
    // At this point three rows fit ann on HOSTB: R3 by user, R4 by system and R5 through GRP,
    // which holds HOSTB. Expecting R5 therefore also shows the group winning over a row that names
    // only the user.
    spec({"T", 3, "R5", 0, " ", " ", " ", " ", " ", "GRP"});
    EXPECT_EQ(resolved("T", 3), "R5");
    setenv("VPDM_NETNODE", "HOSTA", 1);
    FRM_CurrObjFreeGlobal();
    ASSERT_EQ(SetCurrentUser("ann", ""), RC_OK);
    // Reading the codes here empties the list, so the comparison after the failed lookup sees only
    // what that lookup reported.
    codes();
    // No row for the format at all.
    EXPECT_EQ(resolved("T", 4), "rc 5");
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0299-TOOL_SPEC_NOT_FOUND"});
    // Rows, but none fits and no general one: the exact read finds nothing.
    spec({"U", 3, "other user", 0, " ", " ", " ", "bob"});
    EXPECT_EQ(resolved("U", 3), "none");
}

TEST_F(ToolProcs, ChainsStopOnlyWhereAStepMustFindSomething)
{
    MethCtx ctx{};
    // The steps run with their own method ids, as "five:M_FIVE" shows. OUTER is a marker for the
    // caller's id, which has to be back in place after each chain, failed ones included.
    std::strcpy(ctx.method_id, "OUTER");
    ctx.frame = frame_;
    ctx.target = list_;
    ctx.cld = cld_;
    ctx.row_count = -1;
    ctx.position = -1;
    // A leads to M_FIVE, which returns RC_NOT_FOUND, and B to M_MARK, which returns RC_OK. After
    // "!" the not-found result ends the chain, so A!B never reaches B; after "-" the chain goes
    // on, and A-B ends with B's RC_OK. In B-Z the unknown Z leaves the call list empty, so names
    // are checked before the first step runs. The procedure "blank" has a row but no method id and
    // counts as not found too.
    struct Case {
        const char *text;
        Rc rc;
        std::vector<std::string> calls;
        std::vector<std::string> codes;
    } cases[] = {
        {"A!B", RC_NOT_FOUND, {"five:M_FIVE"}, {"E-0311-TOOL-PROC-DATA-NOT-FOUND"}},
        {"A-B", RC_OK, {"five:M_FIVE", "mark:M_MARK"}, {}},
        {"A--B", RC_FAILED, {}, {"E-1038-TOOL_WRONG_PROC_SYNTAX"}},
        {"-A", RC_FAILED, {}, {"E-1038-TOOL_WRONG_PROC_SYNTAX"}},
        {"B-Z", RC_FAILED, {}, {"E-1037-TOOL_NAME_NOT_FOUND"}},
        {"blank", RC_FAILED, {}, {"E-1037-TOOL_NAME_NOT_FOUND"}},
    };
    for (const Case &c : cases) {
        calls().clear();
        EXPECT_EQ(S_TaskRunProcedure(&ctx, c.text), c.rc) << c.text;
        EXPECT_EQ(calls(), c.calls) << c.text;
        EXPECT_EQ(codes(), c.codes) << c.text;
        EXPECT_STREQ(ctx.method_id, "OUTER") << c.text;
    }
}

TEST_F(ToolExec, EchoRunsOnReadOnlyLocalCopiesOfReleasedDatasets)
{
    tool("ECHO");
    // Area and dataset stand side by side to form one path, and the part in brackets is optional.
    // The first dataset fills the first pair and the second dataset the pair ending in 2. The
    // blank in "a one.txt" must not split the argument, hence a single bracketed line for it in
    // the output.
    spec({"ECHO", 3, bin("vpdmecho") + " &AREAS&DSET [&AREA2&DSET2]"});
    released(601, "D1", "a one.txt", 3, "first");
    released(602, "D2", "b.txt", 3, "second");
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids()), RC_OK) << testing::PrintToString(codes());
    const std::string temp = work_ + "/TempZUV/";
    EXPECT_EQ(echo(), "[" + temp + "a one.txt]\n[" + temp + "b.txt]\n");
    EXPECT_EQ(temp_files(), (std::vector<std::string>{"a one.txt", "b.txt"}));
    struct stat st {};
    ASSERT_EQ(::stat((temp + "a one.txt").c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: readable by all, writable by
    // nobody.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(read_file(temp + "b.txt"), "second");
    // The run leaves no switch, slot or interface file behind.
    EXPECT_EQ(settings_get()->unique_intrf_file, 0);
    EXPECT_EQ(settings_get()->tool_texts[0], nullptr);
    EXPECT_EQ(FBAS_GetTaskRunIntrf(), nullptr);
}

TEST_F(ToolExec, SevenDatasetsFillFiveSlotsAndAllAreFetched)
{
    tool("ECHO");
    spec({"ECHO", 3, bin("vpdmecho") + " &DSET [&DSET2] [&DSET3] [&DSET4] [&DSET5]"});
    for (int i = 1; i <= 7; ++i)
        released(600 + i, ("D" + std::to_string(i)).c_str(), "f" + std::to_string(i) + ".txt");
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids()), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(echo(), "[f1.txt]\n[f2.txt]\n[f3.txt]\n[f4.txt]\n[f5.txt]\n");
    // The template has places for five names, so f6.txt and f7.txt do not appear in the command
    // line, yet they are fetched with the others.
    EXPECT_EQ(temp_files().size(), 7u);
    // Only the selected rows count: the third alone.
    std::remove(echo_.c_str());
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids({2})), RC_OK) << testing::PrintToString(codes());
    const std::string only = echo();
    // The first run already put an f3.txt in the temp folder, so the new copy's full name is not
    // pinned down. The check asks for the start "[f3" and for the first newline to be the last
    // character, which means exactly one argument was echoed.
    EXPECT_TRUE(only.rfind("[f3", 0) == 0 && only.find('\n') == only.size() - 1) << only;
}

TEST_F(ToolExec, BadInputEndsWithACodeAndLeavesNothing)
{
    tool("ECHO");
    // LOCKED names lock_dsets but leaves its unlock procedure blank. The unlock expected at the
    // end of this test thus follows from lock_dsets having run, not from the UNLOCK_PROC column.
    tool("LOCKED", "lock_dsets", " ");
    spec({"ECHO", 3, bin("vpdmecho") + " [&DSET"});
    spec({"LOCKED", 3, work_ + "/no-such-program &DSET"});
    released(601, "D1", "a.txt");
    // In order: no tool key, a format without a row, a user without a row, and a command with an
    // unclosed bracket. The third case shows that a user given in the options is not replaced by
    // the general row, although ECHO has one for format 3.
    struct Case {
        const char *options;
        Rc rc;
        std::vector<std::string> codes;
    } cases[] = {
        {"FORMAT=3", RC_NOT_FOUND, {"E-3116-OBLIG_PRM_IS_ABSENT"}},
        {"TOOL_KEY=ECHO,FORMAT=4", RC_NOT_FOUND, {"E-0299-TOOL_SPEC_NOT_FOUND"}},
        {"TOOL_KEY=ECHO,FORMAT=3,USER_NAME=bob", RC_NOT_FOUND, {"S-0304-TOOL-TOOL_NOTSPECIFIED"}},
        {"TOOL_KEY=ECHO,FORMAT=3", RC_FAILED, {"S-0217-COMM-SYNTAX_ERROR"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run("ToolExecute", c.options, row_ids()), c.rc) << c.options;
        EXPECT_EQ(codes(), c.codes) << c.options;
        EXPECT_EQ(echo(), "<missing>");
        EXPECT_EQ(FBAS_GetTaskRunIntrf(), nullptr);
        EXPECT_EQ(settings_get()->unique_intrf_file, 0);
    }
    // A dataset whose file is missing: no half copy stays.
    released(602, "D2", "gone.txt");
    // released() stores the file under its name plus ".1", so this removes the copy in the release
    // area while the dataset row and the list row stay.
    fs::remove(rel_ + "gone.txt.1");
    EXPECT_EQ(run("ToolExecute", "TOOL_KEY=LOCKED,FORMAT=3", row_ids({1})), RC_FAILED);
    EXPECT_FALSE(codes().empty());
    EXPECT_EQ(temp_files(), std::vector<std::string>{});
    // A command that cannot start after lock_dsets: unlock_dsets runs.
    calls().clear();
    EXPECT_EQ(run("ToolExecute", "TOOL_KEY=LOCKED,FORMAT=3", row_ids({0})), RC_FAILED);
    codes();
    // M_MARK comes from lock_dsets and M_UNLOCK from unlock_dsets, so the list proves both that
    // the lock step ran and that it was undone after the failed start.
    EXPECT_EQ(calls(), (std::vector<std::string>{"mark:M_MARK", "unlock:M_UNLOCK"}));
}

TEST_F(ToolExec, ADeferredRunHandsItsBlocksToTheTaskRunner)
{
    tool("ECHO");
    // The no-wait flag together with a procedure is what leads to a deferred run; the end of this
    // test blanks the procedure and gets a direct start instead. Here pre_unlock leads to
    // tst_defer, which unlocks D1.
    spec({"ECHO", 3, bin("vpdmecho") + " &DSET", 1, "pre_unlock"});
    released(601, "D1", "a.txt");
    {
        MDscOwner key;
        (void)MDscAddEl(key.out(), 1, "DSET_KEY", KDT_STR_TYPE, 20, 0, "D1");
        (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "1");
        // The lock is committed before the tool runs, so it stands in the database on its own and
        // does not depend on the transaction that run() later ends.
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(ECOM_LockDbObj("DATASET_LOCK", key.d, 0, 0), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(trans_commit(), RC_OK);
    }
    const std::string out = work_ + "/handed.dat";
    setenv("TR_OUT", out.c_str(), 1);
    // This script plays the task runner and keeps the file's mode, the flag and the content. The
    // content is copied to a temporary name and then renamed, so wait_for cannot pick up a
    // half-written copy. The mode and flag files are written before it and are therefore complete
    // once the content appears.
    setenv("VPDM_TASKRUN",
           script("taskrun.sh",
                  "stat -c %a \"$2\" > \"$TR_OUT.mode\"\necho \"$1\" > \"$TR_OUT.flag\"\ncp \"$2\" "
                  "\"$TR_OUT.tmp\"\nmv \"$TR_OUT.tmp\" \"$TR_OUT\"\n")
               .c_str(),
           1);
    // The database password of the connection never reaches the file.
    char *saved = settings_get()->connect_text;
    const std::string with_password = "ann/Secret9db@" + db_->name();
    settings_get()->connect_text = strdup(with_password.c_str());
    const Rc rc = run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids());
    // The result is held in rc and the settings are restored first. An ASSERT returns from the
    // test at once, and placed earlier it would leave connect_text on the test's own copy.
    std::free(settings_get()->connect_text);
    settings_get()->connect_text = saved;
    ASSERT_EQ(rc, RC_OK) << testing::PrintToString(codes());
    const std::string text = wait_for(out);
    EXPECT_EQ(read_file(out + ".mode"), "600\n");
    EXPECT_EQ(read_file(out + ".flag"), "-f\n");
    EXPECT_EQ(text.find("Secret9db"), std::string::npos);
    std::vector<std::string> blocks;
    std::istringstream in(text);
    // A line starting with the three-character mark opens a block, and the rest of that line is
    // the block's name. The order matters: connection first, then the unlock, the command, and
    // last the removal of files.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("^*^", 0) == 0)
            blocks.push_back(line.substr(3));
    EXPECT_EQ(blocks, (std::vector<std::string>{"CNCT_DATA", "UNLOCK", "CMD_ACT", "RT_FBAS_REMOVE_FILE"}));
    // The connect text keeps its user and database name, with nothing left between the slash and
    // the "@". The user's own login follows on the next two lines.
    EXPECT_NE(text.find("\nann/@" + db_->name() + "\nann\nAnn1pw\n"), std::string::npos) << text;
    EXPECT_EQ(echo(), "<missing>"); // the task runner runs the command
    // The procedure itself ran here, once; only the unlock it asked for went into the file as a
    // block.
    EXPECT_EQ(calls(), std::vector<std::string>{"defer"});

    // Without procedures a no-wait tool is started at once and not deferred.
    fs::remove(out);
    exec("UPDATE TOOL_FORMAT SET PRE_API_PROC = ' '");
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids()), RC_OK) << testing::PrintToString(codes());
    const std::string again = wait_for(echo_);
    // The tail ".txt]" plus newline is six characters. For "[a.txt]" with its newline the size is
    // 8 and the tail is found at 2, which is 8 - 6. As find gives the first match, a second echoed
    // line would make the check fail.
    EXPECT_TRUE(again.rfind("[a", 0) == 0 && again.find(".txt]\n") == again.size() - 6) << again;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ToolExec, ConditionsRunTheCommandPerConditionAndReportUnmatchedRows)
{
    tool("ECHO");
    spec({"ECHO", 3, bin("vpdmecho") + " x"});
    released(601, "D1", "a.txt");
    released(602, "D2", "b.txt");
    released(603, "D3", "c.txt");
    exec("INSERT INTO ZZ_CONDITIONS VALUES ('C_NONE', '1 == 2')");
    exec("INSERT INTO ZZ_CONDITIONS VALUES ('C_ALL', '2 > 1')");
    exec("INSERT INTO ZZ_MTHD_FUNC VALUES ('M_COND', '*', 'C_NONE', 1, 'TstMark', 0, 0, ' ')");
    exec("INSERT INTO ZZ_MTHD_FUNC VALUES ('M_COND', '*', 'C_ALL', 2, 'TstMark', 0, 0, ' ')");
    // The loaded conditions stay in cld_ under CNDT and apply to both ToolExecute calls below,
    // until TOOLFree takes them out.
    ASSERT_EQ(run("TOOLMethCond", "MTHD=M_COND"), RC_OK) << testing::PrintToString(codes());
    const std::vector<int32_t> ids = row_ids({0, 2});
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", ids), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(echo(), "[x]\n"); // once, for the second condition
    EXPECT_EQ(codes(), std::vector<std::string>{});
    // The selection is as before.
    EXPECT_EQ(FRM_GetRowMark(list_, 0, 1), 1);
    EXPECT_EQ(FRM_GetRowMark(list_, 1, 1), 0);
    EXPECT_EQ(FRM_GetRowMark(list_, 2, 1), 1);

    // Conditions none of the rows meets: one report per row, shown together.
    exec("UPDATE ZZ_CONDITIONS SET CONDITION = '1 == 3' WHERE COND_NAME = 'C_ALL'");
    // The condition text was changed directly in the table, so the conditions already held in
    // memory are dropped to have the new text read.
    CNDT_FreeAll();
    std::remove(echo_.c_str());
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids({0})), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(echo(), "<missing>");
    // Rows that meet no condition are reported but do not make the run fail: the result above is
    // RC_OK. Three reports are expected, as many as the list has rows, although only row 0 is
    // marked.
    EXPECT_EQ(codes(), std::vector<std::string>(3, "E-3050-COMM-NO_CNDT_MATCH"));
    ASSERT_EQ(run("TOOLFree", ""), RC_OK);
    EXPECT_EQ(SetGetAddressByName(cld_, "CNDT"), nullptr);
}

TEST_F(ToolExec, CommonExecutionWritesTheRecordsTheCommandAsksFor)
{
    exec("INSERT INTO PROJECT VALUES (950, 1, 0, 'P1', 'P1', ' ', ' ', 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ')");
    ASSERT_EQ(SetCurrentUser("root", "P1"), RC_OK);
    ASSERT_EQ(SetCurrentProject("P1"), RC_OK);
    tool("DUMP");
    // The first argument is the interface file. The script copies it elsewhere so that the test
    // can read the records after the run has ended.
    const std::string dump = script("dump.sh", "cp \"$1\" \"$DUMP_OUT\"\n");
    const std::string out = work_ + "/records.dat";
    setenv("DUMP_OUT", out.c_str(), 1);
    // &USER stands once and &PROJ twice, and the counts below expect one user record and two
    // project records: a repeated parameter writes its record again.
    spec({"DUMP", 3, dump + " &INTRF &USER [&PSWD] &PROJ &PROJ"});
    spec({"DUMP", 4, dump + " &INTRF &NO_SUCH_PARAMETER"});
    ASSERT_EQ(run_in_dialog("CmnToolExecute", "TOOL_KEY=DUMP,FORMAT=3"), RC_OK) << testing::PrintToString(codes());
    const std::string text = read_file(out);
    size_t users = 0, projects = 0;
    // Cuts the file into groups, each from one "RELATION=" up to the next, the last one to the end
    // of the text. Searching from at + 1 keeps the loop from finding the same place again. A group
    // counts once however often the value occurs in it.
    for (size_t at = text.find("RELATION="); at != std::string::npos; at = text.find("RELATION=", at + 1)) {
        const size_t next = text.find("RELATION=", at + 1);
        const std::string group = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        users += group.find("USER_NAME=root") != std::string::npos ? 1 : 0;
        projects += group.find("PROJECT_ID=P1") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(users, 1u) << text;
    EXPECT_EQ(projects, 2u) << text;
    EXPECT_EQ(settings_get()->unique_intrf_file, 0);

    fs::remove(out);
    EXPECT_EQ(run_in_dialog("CmnToolExecute", "TOOL_KEY=DUMP,FORMAT=4"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0116-COMM-PAR_NOT_DEFINED"});
    // The copy of the earlier run was removed above, so its absence shows that the unknown
    // parameter stopped the run before the command started.
    EXPECT_FALSE(fs::exists(out));
    for (auto [options, rc, code] : std::vector<std::tuple<const char *, Rc, const char *>>{
             {"FORMAT=3", RC_NOT_FOUND, "E-3116-OBLIG_PRM_IS_ABSENT"},
             {"TOOL_KEY= ,FORMAT=3", RC_FAILED, "E-0264-COMM-OBLIG_PAR_EMPTY"},
             {"TOOL_KEY=DUMP,FORMAT=5", RC_NOT_FOUND, "E-0299-TOOL_SPEC_NOT_FOUND"}}) {
        // Tells run_in_dialog whether the dialogue is still there afterwards. The missing and the
        // empty tool key end the method before it closes the dialogue, so the helper must close
        // it. With FORMAT=5 the dialogue is already gone and must not be touched.
        dialog_open_ = rc != RC_NOT_FOUND || std::string(code) == "E-3116-OBLIG_PRM_IS_ABSENT";
        EXPECT_EQ(run_in_dialog("CmnToolExecute", options), rc) << options;
        dialog_open_ = false;
        EXPECT_EQ(codes(), std::vector<std::string>{code}) << options;
    }
}

} // namespace

namespace {

using namespace toolrun;
using ToolView = ToolRunDb;

TEST_F(ToolView, AViewOrEditToolNeedsTheRightToViewEachDataset)
{
    // The condition lets through keys shorter than three characters: D1 with two passes, LONGKEY
    // with seven does not. Both tools get the same command, so only the tool key can make the
    // difference between refusal and start.
    exec("INSERT INTO ZZ_ACTION_AUTH VALUES (5, 'DATASET', ' ', 'GetLength(DATASET.DSET_KEY) < 3')");
    METH_AUTH_FreeAll();
    tool("VIEW");
    tool("ECHO");
    spec({"VIEW", 3, bin("vpdmecho") + " &DSET"});
    spec({"ECHO", 3, bin("vpdmecho") + " &DSET"});
    released(601, "D1", "a.txt");
    released(602, "LONGKEY", "b.txt");
    EXPECT_EQ(run("ToolExecute", "TOOL_KEY=VIEW,FORMAT=3", row_ids({0})), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(run("ToolExecute", "TOOL_KEY=VIEW,FORMAT=3", row_ids({1})), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    // A tool that neither views nor edits does not ask.
    EXPECT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids({1})), RC_OK) << testing::PrintToString(codes());
    // The echo file grows over the runs: a.txt comes from the permitted VIEW, b.txt from ECHO, and
    // the refused VIEW added no line.
    EXPECT_EQ(echo(), "[a.txt]\n[b.txt]\n");
}

} // namespace

namespace {

using namespace toolrun;
using ToolTaskRun = ToolRunDb;

// The task runner itself takes the handed-over file: it logs in as the
// user, unlocks, runs the command and removes the files.
TEST_F(ToolTaskRun, TheTaskRunnerPerformsTheHandedOverRun)
{
    tool("ECHO");
    spec({"ECHO", 3, bin("vpdmecho") + " &DSET", 1, "pre_unlock"});
    released(601, "D1", "a.txt");
    {
        MDscOwner key;
        (void)MDscAddEl(key.out(), 1, "DSET_KEY", KDT_STR_TYPE, 20, 0, "D1");
        (void)MDscAddEl(key.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "1");
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(ECOM_LockDbObj("DATASET_LOCK", key.d, 0, 0), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(trans_commit(), RC_OK);
    }
    setenv("VPDM_TASKRUN", bin("taskrun").c_str(), 1);
    ASSERT_EQ(run("ToolExecute", "TOOL_KEY=ECHO,FORMAT=3", row_ids()), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(wait_for(echo_), "[a.txt]\n");
    std::vector<std::string> locks;
    // The lock is removed by another process, so the table is polled, for at most 200 times 50 ms,
    // or ten seconds. If the lock is still there after that, the comparison below fails and shows
    // its key.
    for (int i = 0; i < 200; ++i) {
        (void)trans_rollback(); // a fresh snapshot each time
        locks = testrows::select_rows("SELECT DSET_KEY FROM DATASET_LOCK");
        if (locks.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(locks, std::vector<std::string>{});
}

} // namespace
