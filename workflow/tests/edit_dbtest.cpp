// edit_dbtest.cpp - edit scripts on a template map: each ends in its golden
// lines list, the tables equal to the list, the shape kept, and the map
// read from the tables equal to the map rebuilt from the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_edit.h"
#include "workflow/map/map_read.h"
#include "workflow/route.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

// One edit: "step X A B" (X on the line A -> B), "thread X A B", "join T E"
// (the end step E dropped on T), "del X". A and B name steps; "end(X)" is
// the last step of X's thread (the event step when the thread was joined),
// "join(X)" the join step after X, "ev(X)" the event step in front of it on
// its own thread, "next(X)" the step of the line after X's. Every script
// starts from a new map with the masks at their first keys.
struct Script {
    // Shown by SCOPED_TRACE with a failure, which is how a failing script is told from the others
    // run by the same test.
    const char *name;
    std::vector<std::string> edits;
    // The expected list as "INSTR STEP PREV NEXT THREAD" lines in the order of INSTR, with "-" for
    // a line without a step.
    const char *lines;
    // The expected map as sorted "step>following step" pairs; lines without a step do not appear
    // in it.
    const char *map;
};

// Turns the selectors of a script into instruction numbers and runs its edits one after another on
// one list, comparing list and tables after each of them.
class EditDb : public WfDb {
protected:
    std::string instr(Array *l, const std::string &sel)
    {
        // Cuts out the text between "fn(" and the closing bracket. For "end(N)" the name has 3
        // characters, so it takes 6 - 3 - 2 = 1 character from position 4, which is "N".
        auto inner = [&](const char *fn) { return sel.substr(std::strlen(fn) + 1, sel.size() - std::strlen(fn) - 2); };
        // rfind with position 0 can match only at the start, so this is a test for a prefix. A
        // step whose own name began in this way could not be selected.
        if (sel.rfind("next(", 0) == 0)
            return wf::next_of(l, wf::instr_where(l, wf::kStep, inner("next")));
        if (sel.rfind("end(", 0) == 0 || sel.rfind("join(", 0) == 0 || sel.rfind("ev(", 0) == 0) {
            // The second letter tells "end(" from "ev(", which share the first.
            const bool end = sel[0] == 'e' && sel[1] == 'n';
            std::string i = wf::instr_where(l, wf::kStep, inner(end ? "end" : sel[0] == 'j' ? "join" : "ev"));
            // The bound of 100 lines ends the walk on a list that leads round in a circle or never
            // meets a join. The "?" returned then names no line of the scripts' lists.
            for (int guard = 0; guard < 100; ++guard) {
                const std::string n = wf::next_of(l, i);
                // The walk stops one line early, on the step in front of the thread's end line or
                // of a join. For N in the join script that is 000006, both before the join (NEXT
                // 000007, the end line) and after it (NEXT 000008, the join).
                if (end && (IntCheckEnd(l, n.c_str()) == 1 || IntCheckJoin(l, n.c_str()) == 1))
                    return i;
                // The PREV of a join names the event step on the target's thread. With "ev(B)" the
                // walk goes from 000002 to 000009 and 000008, the join, whose PREV is 000009. A
                // walk begun at N would give 000009 as well, not 000006.
                if (!end && IntCheckJoin(l, n.c_str()) == 1)
                    return sel[0] == 'j' ? n : wf::prev_of(l, n);
                i = n;
            }
            return "?";
        }
        return wf::instr_where(l, wf::kStep, sel);
    }

    void run(const Script &s)
    {
        SCOPED_TRACE(s.name);
        // The golden texts hold drawn numbers, so the three counters have to be set back before
        // anything is drawn: the first keys are then 000001, T000000001 and S000000001. Without
        // this a script's result would depend on the scripts run before it.
        exec("UPDATE ZZ_MASK SET CURRENT_KEY='000000' WHERE MASK_ID='RL_INSTR'");
        exec("UPDATE ZZ_MASK SET CURRENT_KEY='T000000000' WHERE MASK_ID='RL_THREAD'");
        exec("UPDATE ZZ_MASK SET CURRENT_KEY='S000000000' WHERE MASK_ID='RL_STEP'");
        make_map("R1");
        // Read once and then carried through the whole script: each edit has to keep this list in
        // step with the tables.
        ArrayOwner l(lines("R1"));
        FSQL_SetTransState(TRANS_CHANGES);
        for (const std::string &e : s.edits) {
            std::vector<std::string> w;
            // Splits at single blanks: "join C end(N)" gives "join", "C" and "end(N)". At the last
            // word find returns npos, the rest is taken and the position moves to the end, which
            // stops the loop.
            for (std::size_t at = 0; at < e.size();) {
                std::size_t sp = e.find(' ', at);
                w.push_back(e.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
                at = sp == std::string::npos ? e.size() : sp + 1;
            }
            // A first word that matches none of the four edits leaves this value, so a misspelt
            // edit fails the check below instead of being passed over.
            Rc rc = RC_DB_ERROR;
            if (w[0] == "step")
                rc = insert_new_step("R1", nullptr, l.a, instr(l.a, w[2]).c_str(), instr(l.a, w[3]).c_str(),
                                     w[1].c_str());
            else if (w[0] == "thread")
                rc = add_new_thread("R1", nullptr, l.a, instr(l.a, w[2]).c_str(), instr(l.a, w[3]).c_str(),
                                    w[1].c_str());
            else if (w[0] == "join")
                rc = insert_join("R1", nullptr, l.a, instr(l.a, w[1]).c_str(), instr(l.a, w[2]).c_str());
            else if (w[0] == "del")
                rc = delete_step_from_database("R1", nullptr, instr(l.a, w[1]).c_str(), l.a);
            // Ends only this run, as an ASSERT returns from the function it stands in; the calling
            // test goes on. The selectors were resolved on the list as the edits before left it.
            ASSERT_EQ(rc, RC_OK) << e;
            // Checked after each edit and not only at the end, so that the edit which broke the
            // list is the one reported.
            expect_consistent(l.a, "R1");
            EXPECT_EQ(map_text("R1"), rebuilt_map_text(l.a)) << e;
        }
        commit();
        EXPECT_EQ(text_of_lines(l.a), s.lines);
        EXPECT_EQ(map_text("R1"), s.map);
        // The whole script has to pass without a message, including a warning that left the result
        // at RC_OK.
        EXPECT_EQ(codes(), std::vector<std::string>{});
    }
};

// Later tests use entries 2 and 9 by index, so a new script belongs at the end. Numbers are drawn
// in the order of the edits: in "a join onto a step" the steps A, B and C take 000001 to 000003,
// the thread takes 000004 (fork), 000005 (N), 000006 (end step) and 000007 (end line), and the
// join takes 000008 for itself and 000009 for the event step in front of it.
const Script kScripts[] = {
    {"a step right after the begin line",
     {"step A step_BEGIN step_END"},
     "000001 A iBEGIN iEND MAINthread\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000001 _x_END MAINthread\n",
     "A>step_END step_BEGIN>A"},
    {"a step on a fork's first line",
     {"step A step_BEGIN step_END", "thread N A step_END", "step X next(A) N"},
     "000001 A iBEGIN 000002 MAINthread\n"
     "000002 S000000001 000001 iEND MAINthread\n"
     "000003 N 000006 000004 T000000001\n"
     "000004 S000000002 000003 000005 T000000001\n"
     "000005 - 000004 000005 T000000001\n"
     "000006 X 000002 000003 T000000001\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000002 _x_END MAINthread\n",
     "A>S000000001 N>S000000002 S000000001>X S000000001>step_END X>N step_BEGIN>A"},
    {"a join onto a step",
     {"step A step_BEGIN step_END", "step B A step_END", "step C B step_END", "thread N A B", "join C end(N)"},
     "000001 A iBEGIN 000004 MAINthread\n"
     "000002 B 000004 000009 MAINthread\n"
     "000003 C 000008 iEND MAINthread\n"
     "000004 S000000001 000001 000002 MAINthread\n"
     "000005 N 000004 000006 T000000001\n"
     "000006 S000000002 000005 000008 T000000001\n"
     "000007 - 000006 000007 T000000001\n"
     "000008 S000000003 000009 000003 MAINthread\n"
     "000009 S000000004 000002 000008 MAINthread\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000003 _x_END MAINthread\n",
     "A>S000000001 B>S000000003 C>step_END N>S000000003 S000000001>B S000000001>N S000000003>C step_BEGIN>A"},
    {"a join onto a join",
     {"step A step_BEGIN step_END", "step B A step_END", "step C B step_END", "thread N A B", "join C end(N)",
      "thread M A next(A)", "join join(B) end(M)"},
     "000001 A iBEGIN 000010 MAINthread\n"
     "000002 B 000004 000009 MAINthread\n"
     "000003 C 000014 iEND MAINthread\n"
     "000004 S000000001 000010 000002 MAINthread\n"
     "000005 N 000004 000006 T000000001\n"
     "000006 S000000002 000005 000008 T000000001\n"
     "000007 - 000006 000007 T000000001\n"
     "000008 S000000003 000009 000015 MAINthread\n"
     "000009 S000000004 000002 000008 MAINthread\n"
     "000010 S000000005 000001 000004 MAINthread\n"
     "000011 M 000010 000012 T000000002\n"
     "000012 S000000006 000011 000014 T000000002\n"
     "000013 - 000012 000013 T000000002\n"
     "000014 S000000007 000015 000003 MAINthread\n"
     "000015 S000000008 000008 000014 MAINthread\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000003 _x_END MAINthread\n",
     "A>S000000005 B>S000000003 C>step_END M>S000000007 N>S000000003 S000000001>B S000000001>N S000000003>S000000007 S000000005>M S000000005>S000000001 S000000007>C step_BEGIN>A"},
    {"a join deleted from the joined thread's side",
     {"step A step_BEGIN step_END", "step B A step_END", "step C B step_END", "thread N A B", "join C end(N)",
      "del end(N)"},
     "000001 A iBEGIN 000004 MAINthread\n"
     "000002 B 000004 000003 MAINthread\n"
     "000003 C 000002 iEND MAINthread\n"
     "000004 S000000001 000001 000002 MAINthread\n"
     "000005 N 000004 000006 T000000001\n"
     "000006 S000000002 000005 000007 T000000001\n"
     "000007 - 000006 000007 T000000001\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000003 _x_END MAINthread\n",
     "A>S000000001 B>C C>step_END N>S000000002 S000000001>B S000000001>N step_BEGIN>A"},
    {"a join deleted from the target thread's side",
     {"step A step_BEGIN step_END", "step B A step_END", "step C B step_END", "thread N A B", "join C end(N)",
      "del ev(B)"},
     "000001 A iBEGIN 000004 MAINthread\n"
     "000002 B 000004 000009 MAINthread\n"
     "000003 C 000005 iEND T000000001\n"
     "000004 S000000001 000001 000002 MAINthread\n"
     "000005 N 000004 000003 T000000001\n"
     "000007 - 000009 000007 MAINthread\n"
     "000009 S000000004 000002 000007 MAINthread\n"
     "_x_END - iEND _x_END T000000001\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000003 _x_END T000000001\n",
     "A>S000000001 B>S000000004 C>step_END N>C S000000001>B S000000001>N step_BEGIN>A"},
    {"the only step before a join deleted",
     {"step A step_BEGIN step_END", "step B A step_END", "step C B step_END", "thread N A B", "join C end(N)", "del N"},
     "000001 A iBEGIN 000002 MAINthread\n"
     "000002 B 000001 000003 MAINthread\n"
     "000003 C 000002 iEND MAINthread\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000003 _x_END MAINthread\n",
     "A>B B>C C>step_END step_BEGIN>A"},
    {"the first step of a forked thread deleted",
     {"step A step_BEGIN step_END", "thread N A step_END", "step N2 N end(N)", "del N"},
     "000001 A iBEGIN 000002 MAINthread\n"
     "000002 S000000001 000001 iEND MAINthread\n"
     "000004 S000000002 000006 000005 T000000001\n"
     "000005 - 000004 000005 T000000001\n"
     "000006 N2 000002 000004 T000000001\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000002 _x_END MAINthread\n",
     "A>S000000001 N2>S000000002 S000000001>N2 S000000001>step_END step_BEGIN>A"},
    {"the only step after a fork on the main thread deleted",
     {"step A step_BEGIN step_END", "step X A step_END", "thread N A X", "del X"},
     "000001 A iBEGIN 000004 MAINthread\n"
     "000004 N 000001 000005 MAINthread\n"
     "000005 S000000002 000004 000006 MAINthread\n"
     "000006 - 000005 000006 MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n",
     "A>N N>S000000002 step_BEGIN>A"},
    {"a new thread deleted again",
     {"step A step_BEGIN step_END", "step B A step_END", "thread N A B", "del N"},
     "000001 A iBEGIN 000002 MAINthread\n"
     "000002 B 000001 iEND MAINthread\n"
     "_x_END - iEND _x_END MAINthread\n"
     "iBEGIN step_BEGIN iBEGIN 000001 MAINthread\n"
     "iEND step_END 000002 _x_END MAINthread\n",
     "A>B B>step_END step_BEGIN>A"},
};

TEST_F(EditDb, Scripts)
{
    for (const Script &s : kScripts) {
        run(s);
        // each script starts from a new map of its own
        FSQL_SetTransState(TRANS_CHANGES);
        // The next script builds R1 again, so the rows of this one must be gone from the four
        // tables first.
        for (const char *t : {"ROUTE_LINE", "ROUTE_STEP", "RT_TOOL_STP", "RT_USR_STP"})
            ASSERT_EQ(wf::remove(t, {{"ROUTE_ID", "R1"}}), RC_OK);
        commit();
    }
}

// The rows of a table of R1 as "STEP_ID|..." lines, sorted.
std::vector<std::string> rows_of(const std::string &select)
{
    // A SELECT without ORDER BY promises no order, so the rows are sorted before they are
    // compared.
    std::vector<std::string> r = testrows::select_rows(select);
    std::sort(r.begin(), r.end());
    return r;
}

TEST_F(EditDb, JoinWritesTheEventAndJoinOptions)
{
    run(kScripts[2]); // P (B) -> V (S000000004, 000009) -> W (S000000003, 000008) -> C; E (S000000002, 000006) -> W
    // The fork names the new thread and the instruction of its first step, N at 000005. The
    // joining end names its event after itself, 000006, but the event step on the target's thread,
    // at 000009, uses the number of the join, 000008. The condition of the join names these same
    // two events.
    EXPECT_EQ(rows_of("SELECT STEP_ID, TOOL_KEY, TOOL_OPTN FROM RT_TOOL_STP WHERE ROUTE_ID='R1'"),
              (std::vector<std::string>{
                  "S000000001|WkFl_Fork|THREAD_ID=T000000001,INSTR_ID=000005", "S000000002|WkFl_InitEvent|NAME=000006",
                  "S000000003|WkFl_WaitUntil|COND=&EVN.000008*&EVN.000006", "S000000004|WkFl_InitEvent|NAME=000008"}));
    // The type 5 belongs to the four generated steps alone; A, B, C and N must not appear here.
    EXPECT_EQ(rows_of("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='R1' AND STEP_TYPE=5"),
              (std::vector<std::string>{"S000000001|5", "S000000002|5", "S000000003|5", "S000000004|5"}));
}

TEST_F(EditDb, ANewThreadDeletedLeavesNoRowOfIt)
{
    run(kScripts[9]);
    // With N also the fork step and the end step made for its thread have to go, which leaves the
    // two steps set by hand and the begin and end steps.
    EXPECT_EQ(rows_of("SELECT STEP_ID, STEP_TYPE FROM ROUTE_STEP WHERE ROUTE_ID='R1'"),
              (std::vector<std::string>{"A|0", "B|0", "step_BEGIN|4", "step_END|6"}));
    EXPECT_EQ(rows_of("SELECT STEP_ID FROM RT_TOOL_STP WHERE ROUTE_ID='R1'"), std::vector<std::string>{});
    // Looks for lines of another thread: the end line of N's thread holds no step, so the step
    // table could not show it left behind.
    EXPECT_EQ(rows_of("SELECT INSTR_ID FROM ROUTE_LINE WHERE ROUTE_ID='R1' AND THREAD_ID<>'MAINthread'"),
              std::vector<std::string>{});
}

} // namespace
} // namespace wftest
