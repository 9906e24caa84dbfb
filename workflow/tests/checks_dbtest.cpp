// checks_dbtest.cpp - the structure tests of a lines list, the walks on
// broken lists, the readers' refusal of stored lines that break the shape,
// and the checks the editor makes before a join and a deletion.
#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "meta/methods/meth_auth.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_read.h"
#include "workflow/map/map_status.h"
#include "workflow/route.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

// A lines list from "INSTR STEP PREV NEXT THREAD" lines ("-": no step).
Array *list_of(const std::vector<std::string> &text)
{
    MDscEl *layout = nullptr;
    const char *names[] = {"STEP_ID", "INSTR_ID", "PREV_INSTR_ID", "NEXT_INSTR_ID", "THREAD_ID"};
    const short lengths[] = {15, 6, 6, 6, 10};
    // The bound 5 ties the two parallel arrays together: a new column needs a name, a length, a
    // larger bound and a pair in the row builder below. The checks in this function are EXPECT and
    // not ASSERT because an ASSERT returns without a value, which does not compile in a function
    // that returns a pointer.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MDscAddEl(&layout, 1, names[i], KDT_STR_TYPE, lengths[i], 0, nullptr), RC_OK);
    Array *a = nullptr;
    EXPECT_EQ(ArrayCreateAdv(&a, layout, 1, 1, nullptr, 0, 0), RC_OK);
    for (const std::string &line : text) {
        // Extraction splits on blanks, so a field cannot be left empty in the text; that is why a
        // missing step is written "-". The line "000006 - 000005 000006 T1" gives instr 000006,
        // step "-", prev 000005, next 000006 and thread T1.
        std::istringstream in(line);
        std::string instr, step, prev, next, thread;
        in >> instr >> step >> prev >> next >> thread;
        // A new row for each line, so that the five fields of one line are not added behind those
        // of the line before.
        MDscOwner row;
        // The pairs follow the column order of the layout, STEP_ID first, while the text puts the
        // instruction first. Here "-" turns into an empty STEP_ID.
        for (const auto &[n, v] :
             std::vector<std::pair<const char *, std::string>>{{"STEP_ID", step == "-" ? "" : step},
                                                               {"INSTR_ID", instr},
                                                               {"PREV_INSTR_ID", prev},
                                                               {"NEXT_INSTR_ID", next},
                                                               {"THREAD_ID", thread}})
            EXPECT_EQ(MDscAddEl(&row.d, 1, n, KDT_STR_TYPE, 15, 0, v.c_str()), RC_OK);
        EXPECT_EQ(ArrayAddRow(a, row.d, 0), RC_OK);
    }
    // The caller has to release the list; the tests do so by handing it straight to an ArrayOwner.
    return a;
}

// begin -> A -> F(fork) -> B -> end; F -> N -> E -> end line of T1.
const std::vector<std::string> kForked = {"iBEGIN step_BEGIN iBEGIN 000001 MAINthread",
                                          "000001 A iBEGIN 000002 MAINthread",
                                          "000002 F 000001 000003 MAINthread",
                                          "000003 B 000002 iEND MAINthread",
                                          "000004 N 000002 000005 T1",
                                          "000005 E 000004 000006 T1",
                                          "000006 - 000005 000006 T1",
                                          "iEND step_END 000003 _x_END MAINthread",
                                          "_x_END - iEND _x_END MAINthread"};

class ChecksDb : public WfDb {};

TEST_F(ChecksDb, StructureTestsAndBackwardSearch)
{
    ArrayOwner l(list_of(kForked));
    struct Case {
        const char *instr;
        short fork, join, end;
    } cases[] = {{"iBEGIN", 0, 0, 0}, {"000002", 1, 0, 0}, {"_x_END", 0, 0, 1},
                 {"000006", 0, 0, 1}, {"iEND", 0, 0, 0},   {"nope", 0, 0, 0}};
    // The fork shows in the PREV fields: 000003 and 000004 both name 000002, although the NEXT of
    // 000002 names only 000003. The two ends, _x_END and 000006, name themselves as NEXT, while
    // iEND still leads on to _x_END. The list holds no join, and an unknown instruction gives 0 in
    // the three tests.
    for (const Case &c : cases) {
        EXPECT_EQ(IntCheckFork(l.a, c.instr), c.fork) << c.instr;
        EXPECT_EQ(IntCheckJoin(l.a, c.instr), c.join) << c.instr;
        EXPECT_EQ(IntCheckEnd(l.a, c.instr), c.end) << c.instr;
    }
    struct Walk {
        const char *target, *start;
        short found;
    } walks[] = {{"000004", "000004", 1}, {"000001", "000005", 1}, {"000003", "000005", 0}, {"000004", "000003", 0}};
    // From 000005 the PREV fields lead to 000004, 000002, 000001 and iBEGIN, so 000001 is found
    // and 000003, which lies on the other branch, is not. A start equal to the target counts as
    // found.
    for (const Walk &w : walks) {
        // Starts at a value that is neither answer, so a call that leaves it unwritten fails the
        // comparison.
        short found = -1;
        EXPECT_EQ(Check_SameFork(w.target, w.start, l.a, &found), RC_OK);
        EXPECT_EQ(found, w.found) << w.target << " from " << w.start;
    }
    // Sorted pairs of a step and the step after it. F appears twice, once for each branch; E has
    // no pair of its own because the line after it, 000006, holds no step.
    EXPECT_EQ(rebuilt_map_text(l.a), "A>F B>step_END F>B F>N N>E step_BEGIN>A");

    // A cycle through PREV stops the walk with a message, never endlessly.
    ArrayOwner cyclic(list_of({"iBEGIN step_BEGIN iBEGIN 000001 MAINthread", "000001 A 000002 000002 MAINthread",
                               "000002 B 000001 000001 MAINthread"}));
    short found = 0;
    // The PREV of 000002 is 000001 and the PREV of 000001 is 000002 again, so the search cannot
    // end by reaching iBEGIN.
    EXPECT_EQ(Check_SameFork("iBEGIN", "000002", cyclic.a, &found), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0533-WRKF-MAP_LOOP"});
    Array *m = nullptr;
    EXPECT_EQ(get_flowchart_map_from_array(cyclic.a, &m), RC_FAILED);
    EXPECT_EQ(m, nullptr);
    // codes() gives the messages since its previous call: the loop message read above is no longer
    // among them.
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0506-WRKF-CANNOT_GET_DB_MAP"});
}

TEST_F(ChecksDb, ReadersRefuseStoredLinesThatBreakTheShape)
{
    // The id becomes ZZ_ID, so the calls below number their rows 1 to 6 straight through the three
    // routes.
    auto line = [](const char *route, const char *instr, const char *step, const char *prev, const char *next, int id) {
        return testrows::insert_row("ROUTE_LINE",
                                    {{"ZZ_ID", std::to_string(id)},
                                     {"DB_ZZ_ID", "1"},
                                     {"ROUTE_ID", route},
                                     {"INSTR_ID", instr},
                                     {"STEP_ID", step},
                                     {"PREV_INSTR_ID", prev},
                                     {"NEXT_INSTR_ID", next},
                                     {"THREAD_ID", "MAINthread"},
                                     {"RETURN_CODE", "-999"}});
    };
    // A begin line is one whose PREV names itself. In RZ both iBEGIN and iEND do so, which is what
    // makes two of them.
    rows({// a NEXT naming no line
          line("RX", "iBEGIN", "step_BEGIN", "iBEGIN", "000009", 1),
          // a cycle
          line("RY", "iBEGIN", "step_BEGIN", "iBEGIN", "000001", 2), line("RY", "000001", "A", "iBEGIN", "000002", 3),
          line("RY", "000002", "B", "000001", "000001", 4),
          // two begin lines
          line("RZ", "iBEGIN", "step_BEGIN", "iBEGIN", "iEND", 5), line("RZ", "iEND", "step_END", "iEND", "iEND", 6)});
    // UNKNOWN gets no rows here: a route without lines must be refused in the same way as a broken
    // one.
    for (const char *route : {"RX", "RY", "RZ", "UNKNOWN"}) {
        Array *l = nullptr, *m = nullptr;
        EXPECT_EQ(get_routeline_steps(route, nullptr, &l), RC_FAILED) << route;
        EXPECT_EQ(get_flowchart_map_from_database(route, nullptr, &m, 0), RC_FAILED) << route;
        EXPECT_EQ(l, nullptr);
        EXPECT_EQ(m, nullptr);
        // One code from each of the two readers called above.
        EXPECT_EQ(codes(), (std::vector<std::string>{"W-0506-WRKF-CANNOT_GET_DB_MAP", "W-0506-WRKF-CANNOT_GET_DB_MAP"}))
            << route;
    }
}

TEST_F(ChecksDb, EditsOfUnknownLinesChangeNothing)
{
    make_map("R1");
    ArrayOwner l(lines("R1"));
    // Kept for the comparison after the rollback: a rollback restores the tables but cannot undo a
    // change made to the list in memory, so the list has to be checked on its own.
    const std::string before = text_of_lines(l.a);
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "_x_END", "S1"), RC_FAILED); // not a line of the map
    EXPECT_EQ(insert_new_step("R1", nullptr, l.a, "nope", "iEND", "S1"), RC_FAILED);
    EXPECT_EQ(delete_step_from_database("R1", nullptr, "nope", l.a), RC_FAILED);
    EXPECT_EQ(insert_join("R1", nullptr, l.a, "iEND", "nope"), RC_FAILED);
    (void)trans_rollback();
    // The two refused insertions report the missing line, while the deletion and the join, given
    // an unknown instruction, report that the map cannot be had.
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"W-0534-WRKF-NO_SUCH_LINE", "W-0534-WRKF-NO_SUCH_LINE",
                                        "W-0506-WRKF-CANNOT_GET_DB_MAP", "W-0506-WRKF-CANNOT_GET_DB_MAP"}));
    EXPECT_EQ(text_of_lines(l.a), before);
    expect_consistent(l.a, "R1");
}

TEST_F(ChecksDb, DeletingNeedsTheDeleteRightOnTheLine)
{
    make_map("R1");
    {
        // The step is added and committed before the rule exists. The inner scope ends this list;
        // the deletions below work on one read anew from the tables.
        ArrayOwner l(lines("R1"));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "A"), RC_OK);
        commit();
    }
    // Lines of instructions of six characters may not be deleted.
    exec("INSERT INTO ZZ_ACTION_AUTH VALUES (3, 'ROUTE_LINE', ' ', 'GetLength(ROUTE_LINE.INSTR_ID) < 3')");
    // Follows each insertion of a rule, so that rules loaded earlier are not used in place of the
    // one just stored. The codes() after it drops what the set-up reported.
    METH_AUTH_FreeAll();
    codes();
    ArrayOwner l(lines("R1"));
    const std::string before = text_of_lines(l.a);
    // A precondition: with the checking switched off, the refusal below would not be put to the
    // test and the comparison after the call would prove nothing.
    ASSERT_EQ(Chk_Auth_Req(), 1);
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(delete_step_from_database("R1", nullptr, wf::instr_where(l.a, wf::kStep, "A").c_str(), l.a), RC_FAILED);
    (void)trans_rollback();
    EXPECT_EQ(Chk_Auth_Req(), 1); // the caller's setting is back
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    EXPECT_EQ(text_of_lines(l.a), before);
    expect_consistent(l.a, "R1");
    exec("DELETE FROM ZZ_ACTION_AUTH");

    // A rule naming an object it cannot find is named itself; nothing goes.
    exec("INSERT INTO ZZ_ACTION_AUTH VALUES (3, 'ROUTE_LINE', 'X=&NO_SUCH_ENTITY', 'X.A == 1')");
    METH_AUTH_FreeAll();
    codes();
    FSQL_SetTransState(TRANS_CHANGES);
    // A rule that cannot be evaluated gives RC_NOT_FOUND, which keeps it apart from the RC_FAILED
    // of a rule that says no.
    EXPECT_EQ(delete_step_from_database("R1", nullptr, wf::instr_where(l.a, wf::kStep, "A").c_str(), l.a),
              RC_NOT_FOUND);
    (void)trans_rollback();
    const std::vector<std::string> reported = codes();
    // Only the presence of this code is required; other messages may stand beside it.
    EXPECT_NE(std::find(reported.begin(), reported.end(), "E-2198-WKFL-AUTH_RULE_UNRESOLVED"), reported.end())
        << ::testing::PrintToString(reported);
    EXPECT_EQ(text_of_lines(l.a), before);
    exec("DELETE FROM ZZ_ACTION_AUTH");
    // Drops the loaded rules along with the row just deleted, so that none of them is left for a
    // later test in the same process.
    METH_AUTH_FreeAll();
}

TEST_F(ChecksDb, JoinAndDeleteChecksGiveOneMessageEach)
{
    make_map("R1");
    ArrayOwner l(lines("R1"));
    FSQL_SetTransState(TRANS_CHANGES);
    // Looks the instruction up by its step at the time of the call, so the test depends on no
    // drawn number.
    auto at = [&](const char *step) { return wf::instr_where(l.a, wf::kStep, step); };
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, "iBEGIN", "iEND", "A"), RC_OK);
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("A").c_str(), "iEND", "B"), RC_OK);
    ASSERT_EQ(insert_new_step("R1", nullptr, l.a, at("B").c_str(), "iEND", "C"), RC_OK);
    ASSERT_EQ(add_new_thread("R1", nullptr, l.a, at("A").c_str(), at("B").c_str(), "N"), RC_OK);
    // The steps made by add_new_thread have drawn names, so they are reached through their
    // neighbours: e is the end step behind N, f the fork step behind A. Both hold instruction
    // numbers, which are still used after the join below.
    const std::string e = wf::next_of(l.a, at("N")), f = wf::next_of(l.a, at("A"));
    commit();
    codes();
    struct Join {
        std::string first, second;
        Rc rc;
        const char *code;
    } joins[] = {
        {at("N"), at("A"), RC_FAILED, "E-2011-WF-ILLEGAL-JOIN"}, // behind it, and right after a fork: E-2011 alone
        {e, at("B"), RC_FAILED, "E-2024-WF-EMPTY-THREAD"},       // B directly follows the fork
        {e, at("C"), RC_OK, nullptr},
    };
    // With 0 as the last argument the check asks nothing, so result and message come from the map
    // alone.
    for (const Join &j : joins) {
        EXPECT_EQ(DCOM_WRKF_check_join("R1", nullptr, l.a, j.first.c_str(), j.second.c_str(), 0), j.rc);
        EXPECT_EQ(codes(), j.code ? std::vector<std::string>{j.code} : std::vector<std::string>{}) << j.second;
    }
    // Asked, the user's answer decides; the question names the step before
    // the joining end and the target.
    static std::string asked;
    // Only a lambda that captures nothing converts to a plain function pointer; asked can still be
    // used in it because a static local needs no capture.
    display_qst_int = [](const MessLine *lines, int count) {
        asked.clear();
        for (int i = 0; i < count; ++i)
            asked += lines[i];
        // Answers no. The same pair passed the check above without a question, so a failure now
        // can come only from this answer.
        return RC_FAILED;
    };
    EXPECT_EQ(DCOM_WRKF_check_join("R1", nullptr, l.a, e.c_str(), at("C").c_str(), 1), RC_FAILED);
    // Cleared before the next check, since the pointer is shared by the whole process.
    display_qst_int = nullptr;
    EXPECT_NE(asked.find("Join the thread after N into C?"), std::string::npos) << asked;

    FSQL_SetTransState(TRANS_CHANGES);
    // insert_join takes the target first and the joining end second, the reverse of
    // DCOM_WRKF_check_join above.
    ASSERT_EQ(insert_join("R1", nullptr, l.a, at("C").c_str(), e.c_str()), RC_OK);
    commit();
    // After the join the NEXT of the end step leads to the join step in place of the thread's own
    // end line.
    const std::string join_step = wf::step_of(l.a, wf::next_of(l.a, e));
    struct Del {
        std::string step;
        Rc rc;
        const char *code;
    } dels[] = {{wf::step_of(l.a, f), RC_FAILED, "W-0510-WRKF-NO_DELETE_FORK"},
                {join_step, RC_FAILED, "W-0531-WRKF-NO_DELETE_JOIN"},
                {"C", RC_OK, nullptr}};
    // This check takes the route as its second argument and a step name, not an instruction
    // number, unlike the join check.
    for (const Del &d : dels) {
        EXPECT_EQ(DCOM_WRKF_check_delete(nullptr, "R1", l.a, d.step.c_str()), d.rc) << d.step;
        EXPECT_EQ(codes(), d.code ? std::vector<std::string>{d.code} : std::vector<std::string>{}) << d.step;
    }
}

} // namespace
} // namespace wftest
