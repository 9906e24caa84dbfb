// workflow/map/map_edit.cpp - deleting, inserting and joining steps of a route map.
#include "workflow/map/map_edit.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "meta/methods/meth_auth.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_prim.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

using wf::instr_where;
using wf::kInstr;
using wf::kNext;
using wf::kPrev;
using wf::kStep;
using wf::kThread;
using wf::next_of;
using wf::prev_of;
using wf::step_of;
using wf::thread_of;

// Edits a route map in the database tables and in the lines list together, since later steps read
// their neighbours from the list. The small helpers write the table first and the list after it.
// Deletion enters through delete_step_from_database, which unlinks a plain step itself and hands
// joins and single-step branches to methods that call it again for the join or fork left over.
// add_new_thread and insert_join both build on insert_new_step. Nothing is rolled back here: after
// an error, table and list hold whatever was done so far.
struct Freed {
    void operator()(char *p) const { std::free(p); }
};
using Text = std::unique_ptr<char, Freed>;

// The copy comes from malloc, so its owner releases it with free, as Freed does. Null means no
// memory, which the callers test.
char *dup(const std::string &s)
{
    char *out = static_cast<char *>(std::malloc(s.size() + 1));
    if (out != nullptr)
        std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

[[nodiscard]] short field_of(Array *lines, const char *name)
{
    for (short i = 0; lines->descr[i].name != nullptr; ++i)
        if (std::strcmp(lines->descr[i].name, name) == 0)
            return i;
    return -1;
}

// The list rows whose column holds value get new_value in set_column.
[[nodiscard]] Rc set_in_list(Array *lines, const char *column, const std::string &value, const char *set_column,
                             const std::string &new_value)
{
    const short m = field_of(lines, column), s = field_of(lines, set_column);
    if (m < 0 || s < 0)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "lines list");
    ArrayMDscToBase(lines);
    // Sets as many rows as match; no match is not an error.
    for (int32_t r = 0; r < lines->row_count; ++r)
        if (wf::cell(lines, r, m) == value) {
            Rc rc = ArraySetValueN(lines, r, s, new_value.c_str());
            if (rc != RC_OK)
                return rc;
        }
    return RC_OK;
}

// One line's column, in the table and in the list.
[[nodiscard]] Rc set_line(const char *route, const char *eo, Array *lines, const std::string &instr, const char *column,
                          const std::string &value)
{
    // A failed update leaves the list unchanged. Unlike in IntReconnect_node, RC_NOT_FOUND is
    // passed on as a failure, because a line named by its own id is expected to exist.
    Rc rc = wf::update(wf_tables(eo).line, wf::route_key(route, eo, {{kInstr, instr}}), {{column, value}});
    if (rc != RC_OK)
        return rc;
    return set_in_list(lines, kInstr, instr, column, value);
}

// Gives "" when no id could be generated; callers go by rc.
std::string new_id(const char *eo, const char *column, Rc *rc)
{
    char *id = nullptr;
    *rc = generate_new_id(wf_tables(eo).line, column, &id);
    Text hold(id);
    return *rc == RC_OK ? std::string(id) : std::string();
}

[[nodiscard]] Rc write_tool(const char *route, const char *eo, const std::string &step, const char *tool, char *optn)
{
    // Takes over optn at once, so the text is freed whichever way the method ends. A null means
    // the option text could not be built.
    Text hold(optn);
    if (optn == nullptr)
        return RC_FAILED;
    return set_tool_step(route, eo, step.c_str(), tool, optn);
}

// The rows that go with a step that has lost its line.
[[nodiscard]] Rc delete_step_rows(const char *route, const char *eo, const std::string &step)
{
    const WfTables &t = wf_tables(eo);
    const wf::Fields key = wf::route_key(route, eo, {{kStep, step}});
    // The step's own row goes last, after the rows that hang on it.
    for (const char *table : {t.prm, t.doc, t.item, t.user, t.sys, t.trns, t.tool, t.step}) {
        Rc rc = wf::remove(table, key);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] Rc loop_at(const std::string &instr)
{
    return mess_report("W-0533-WRKF-MAP_LOOP", "Graph", 1, instr.c_str());
}

} // namespace

// Moves a link or thread value on every line that matches. Match and set column are often the
// same: kNext to kNext with D and S makes the lines that led to D lead to S. With write_tables
// other than 1, just the list changes.
Rc IntReconnect_node(const char *route, const char *eo, Array *lines, const char *match_value, const char *match_column,
                     const char *set_column, const char *new_value, short write_tables)
{
    const std::string match = wf::trim(match_value), value = wf::trim(new_value);
    if (write_tables == 1) {
        Rc rc =
            wf::update(wf_tables(eo).line, wf::route_key(route, eo, {{match_column, match}}), {{set_column, value}});
        // Not an error: the first step of a side branch, for example, has no line naming it as
        // NEXT, because the fork's own NEXT stays on the fork's thread.
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
    }
    return set_in_list(lines, match_column, match, set_column, value);
}

Rc Delete_nodes_list(const char *route, const char *eo, Array *lines, const std::vector<std::string> &instrs)
{
    const short fi = field_of(lines, kInstr);
    std::set<std::string> steps;
    for (const std::string &i : instrs) {
        // The step must be read while its line is still in the list. End lines have a blank step
        // and add nothing to the set.
        const std::string step = step_of(lines, i);
        if (!step.empty())
            steps.insert(step);
        Rc rc = wf::remove(wf_tables(eo).line, wf::route_key(route, eo, {{kInstr, i}}));
        if (rc != RC_OK)
            return rc;
        ArrayMDscToBase(lines);
        // Runs from the last row down, so a deletion does not shift rows still to be visited.
        for (int32_t r = lines->row_count - 1; r >= 0; --r)
            if (wf::cell(lines, r, fi) == i && (rc = ArrayDeleteN(lines, r)) != RC_OK)
                return rc;
    }
    // A step whose line is gone goes with it.
    for (const std::string &s : steps)
        if (instr_where(lines, kStep, s).empty()) {
            Rc rc = delete_step_rows(route, eo, s);
            if (rc != RC_OK)
                return rc;
        }
    return RC_OK;
}

// Changes every line of the old thread, where update_thread_start_at changes a stretch of it from
// one line onwards.
Rc UpdateThread(const char *route, const char *eo, Array *lines, const char *old_thread, const char *new_thread)
{
    return IntReconnect_node(route, eo, lines, old_thread, kThread, kThread, new_thread, 1);
}

Rc update_thread_start_at(const char *route, const char *eo, Array *lines, const char *old_thread,
                          const char *new_thread, const char *start)
{
    const std::string old_t = wf::trim(old_thread), new_t = wf::trim(new_thread);
    std::string c = wf::trim(start);
    // A walk without a loop visits a line at most once, so more turns than the list has rows mean
    // a cyclic map.
    for (int32_t guard = 0; guard <= lines->row_count; ++guard) {
        Rc rc = set_line(route, eo, lines, c, kThread, new_t);
        if (rc != RC_OK)
            return rc;
        std::string n = next_of(lines, c);
        // A line that names itself as NEXT is an end line and closes the walk.
        if (n == c || n.empty())
            return RC_OK;
        // The last step before a join can have its NEXT on another thread, while its end line
        // still names it as PREV. The second look-up finds that end line, so it gets the new
        // thread too.
        if (thread_of(lines, n) != old_t) {
            n = instr_where(lines, kPrev, c, c);
            if (n.empty() || thread_of(lines, n) != old_t)
                return RC_OK;
        }
        c = n;
    }
    return loop_at(c);
}

namespace {

[[nodiscard]] Rc narrow_from(Array *lines, const std::string &x, const char *target, char **left, char **right,
                             int depth)
{
    // Bounds the descent through forks, so a cyclic map ends with a message and not in endless
    // recursion.
    if (depth > lines->row_count)
        return loop_at(x);
    // p is a line that follows x by its PREV; x itself is left out because a line may name itself.
    const std::string p = instr_where(lines, kPrev, x, x);
    if (!p.empty() && IntCheckFork(lines, p.c_str()) == 1)
        return narrow_from(lines, p, target, left, right, depth + 1);
    short found = 0;
    // The walk runs backwards from target and looks for p. If it meets p, then p lies on the way
    // from x to target, and x and p are the pair wanted.
    if (!p.empty() && Check_SameFork(p.c_str(), target, lines, &found) != RC_OK)
        return RC_FAILED;
    std::string hit = found == 1 ? p : std::string();
    if (hit.empty()) {
        // The other branch out of x. For a fork X with branches P and Q and a target behind Q, P
        // fails the backward test, Q passes, and the result is X and Q.
        const std::string q = instr_where(lines, kPrev, x, p.empty() ? x : p);
        if (q.empty() || q == x)
            return RC_NOT_FOUND;
        if (IntCheckFork(lines, q.c_str()) == 1)
            return narrow_from(lines, q, target, left, right, depth + 1);
        if (Check_SameFork(q.c_str(), target, lines, &found) != RC_OK)
            return RC_FAILED;
        if (found == 0)
            return RC_NOT_FOUND;
        hit = q;
    }
    *left = dup(x);
    *right = dup(hit);
    return *left != nullptr && *right != nullptr ? RC_OK : mess_report("S-0200-COMM-NOMEMORY", "Graph");
}

} // namespace

// Both results are null until a pair is found, so RC_NOT_FOUND leaves nothing to free. On success
// both are malloc copies that the caller must free.
Rc narrow_left_right(Array *lines, const char *x, const char *target, char **left, char **right)
{
    *left = *right = nullptr;
    return narrow_from(lines, wf::trim(x), target, left, right, 0);
}

// Tells whether the step is the single working step of a branch. The successor handed out depends
// on the answer: with only at 1 it is the line after next, the branch's end line or its join,
// otherwise the next line. Both texts are malloc copies for the caller to free.
Rc check_only_step(const char *d_in, Array *lines, short *pred_is_fork, short *only, short *join_follows,
                   char **pred_out, char **succ_out)
{
    const std::string d = wf::trim(d_in);
    const std::string pred = prev_of(lines, d), s1 = next_of(lines, d);
    *pred_is_fork = IntCheckFork(lines, pred.c_str());
    *only = *join_follows = 0;
    std::string s2;
    if (*pred_is_fork == 1) {
        // In a branch fresh from add_new_thread, I1 leads to I2 and I2 to the end line I3. For I1,
        // s1 is I2 and s2 is I3, so only becomes 1. When s2 is a join, s1 is the event step before
        // it.
        s2 = next_of(lines, s1);
        *only = IntCheckEnd(lines, s2.c_str());
        if (*only == 0) {
            *join_follows = IntCheckJoin(lines, s2.c_str());
            if (*join_follows == 1)
                *only = 1;
        }
    }
    if (*join_follows == 1) {
        // Climbs from the fork over forks directly above it, to start from the outermost one. The
        // guard ends the climb on a cyclic map.
        std::string f0 = pred;
        for (int32_t g = 0;
             g <= lines->row_count && IntCheckFork(lines, prev_of(lines, f0).c_str()) == 1 && prev_of(lines, f0) != f0;
             ++g)
            f0 = prev_of(lines, f0);
        // Moves on through joins that follow one another with one step between them. At the end j
        // is the last join and e the line through which it was reached.
        std::string j = s2, e = s1;
        for (int32_t g = 0;
             g <= lines->row_count && IntCheckJoin(lines, next_of(lines, next_of(lines, j)).c_str()) == 1; ++g) {
            e = next_of(lines, j);
            j = next_of(lines, e);
        }
        // o is the other way into that join. If the outermost fork is not on a backward path from
        // o, the join ties in a branch from elsewhere, so both flags are cleared and the step is
        // deleted as an ordinary one.
        const std::string o = instr_where(lines, kNext, j, e);
        short found = 0;
        if (o.empty() || Check_SameFork(f0.c_str(), o.c_str(), lines, &found) != RC_OK || found == 0)
            *only = *join_follows = 0;
    }
    *pred_out = dup(pred);
    *succ_out = dup(*only == 1 ? s2 : s1);
    return *pred_out != nullptr && *succ_out != nullptr ? RC_OK : mess_report("S-0200-COMM-NOMEMORY", "Graph");
}

Rc delete_step_from_database(const char *route, const char *eo, const char *instr, Array *lines)
{
    const std::string d = wf::trim(instr);
    if (!wf::has_line(lines, d))
        return mess_report("W-0506-WRKF-CANNOT_GET_DB_MAP", "Graph");
    // The authority check covers the step the call names and comes before any change.
    if (Chk_Auth_Req() != 0) {
        MDscOwner line;
        Rc rc = wf::record(wf_tables(eo).line, wf::route_key(route, eo, {{kInstr, d}}), line);
        if (rc == RC_OK) {
            rc = ECOM_AUTH_ObjChk(wf_tables(eo).line, 3, 1, line.d, 1);
            if (rc == RC_NOT_FOUND) { // the rule names what it cannot find: nothing is deleted
                mess_report("E-2198-WKFL-AUTH_RULE_UNRESOLVED", "Graph", 3, "3", wf_tables(eo).line, d.c_str());
                return RC_NOT_FOUND;
            }
        }
        if (rc != RC_OK)
            return rc;
    }
    // Made after that check and alive until the method returns, so the deletions called from here
    // run under it as well.
    AuthChecksOff off;
    // The step leads into a join. Simply unlinking it would leave the join tied to the step
    // before, so the join is taken apart instead.
    if (IntCheckJoin(lines, next_of(lines, d).c_str()) == 1)
        return delete_join(route, eo, lines, d.c_str());
    short pred_fork = 0, only = 0, join_follows = 0;
    char *p = nullptr, *s = nullptr;
    Rc rc = check_only_step(d.c_str(), lines, &pred_fork, &only, &join_follows, &p, &s);
    // Both texts get an owner before rc is tested, so an early return frees them.
    Text hp(p), hs(s);
    if (rc != RC_OK)
        return rc;
    const std::string pred = p, succ = s;
    // The step opens a side branch. The fork's tool option names that thread and its first line,
    // so it has to change from D to the successor, or it would point to a deleted line.
    if (pred_fork == 1 && only == 0 && thread_of(lines, d) != thread_of(lines, pred)) {
        rc = write_tool(route, eo, step_of(lines, pred), WF_TOOL_FORK,
                        set_fork_tool_optn(thread_of(lines, d).c_str(), succ.c_str()));
        if (rc != RC_OK)
            return rc;
    }
    if (only == 1)
        return delete_only_step(route, eo, lines, join_follows, d.c_str(), pred.c_str(), succ.c_str());
    // For A, D, B: A's NEXT goes from D to B, B's PREV from D to A, and then D's line is removed.
    // Matching by column value moves several lines at once where D has more than one neighbour.
    rc = IntReconnect_node(route, eo, lines, d.c_str(), kNext, kNext, succ.c_str(), 1);
    if (rc == RC_OK)
        rc = IntReconnect_node(route, eo, lines, d.c_str(), kPrev, kPrev, pred.c_str(), 1);
    if (rc == RC_OK)
        rc = Delete_nodes_list(route, eo, lines, {d});
    return rc;
}

// Removes a branch of one working step together with its fork. With fork F, branches D, S1 and B,
// M, and a join A leading to Y, the lines D, S1, A and M's end line go first, then M and F, which
// leaves B followed by Y.
Rc delete_only_step(const char *route, const char *eo, Array *lines, short join_follows, const char *d_in,
                    const char *fork_in, const char *after_in)
{
    AuthChecksOff off;
    const std::string d = wf::trim(d_in), fork = wf::trim(fork_in), a = wf::trim(after_in);
    const std::string s1 = next_of(lines, d);
    std::vector<std::string> gone{d, a, s1};
    std::string k;
    Rc rc = RC_OK;
    if (join_follows == 1) {
        const std::string y = next_of(lines, a), pw = prev_of(lines, a);
        // m is the way into the join that its PREV does not name. It is found through NEXT, so it
        // must be read before the lines leading to the join are moved on to y.
        const std::string m = instr_where(lines, kNext, a, pw);
        const std::string m_end = instr_where(lines, kPrev, m, m);
        if (!m_end.empty())
            gone.push_back(m_end);
        rc = IntReconnect_node(route, eo, lines, a.c_str(), kNext, kNext, y.c_str(), 1);
        if (rc != RC_OK)
            return rc;
        // k is the event step of the surviving branch. If the join hung on the deleted branch, the
        // lines from y onwards take over the survivor's thread, since their own thread is going
        // away.
        if (pw != s1) {
            k = pw;
        } else {
            k = m;
            rc = update_thread_start_at(route, eo, lines, thread_of(lines, y).c_str(), thread_of(lines, m).c_str(),
                                        y.c_str());
            if (rc != RC_OK)
                return rc;
        }
        rc = IntReconnect_node(route, eo, lines, a.c_str(), kPrev, kPrev, k.c_str(), 1);
        if (rc != RC_OK)
            return rc;
    }
    rc = Delete_nodes_list(route, eo, lines, gone);
    // With the join gone, the surviving event step has nothing left to signal. The fork follows
    // last, when a single branch is left behind it.
    if (rc == RC_OK && join_follows == 1)
        rc = delete_step_from_database(route, eo, k.c_str(), lines);
    if (rc == RC_OK)
        rc = delete_fork(route, eo, lines, fork.c_str());
    return rc;
}

// Undoes the join W that D leads to. The other entry O is removed, the branch of O runs on into
// what followed W, and D either becomes the END step of its own branch or goes together with its
// fork.
Rc delete_join(const char *route, const char *eo, Array *lines, const char *d_in)
{
    AuthChecksOff off;
    const std::string d = wf::trim(d_in);
    const std::string w = next_of(lines, d), pd = prev_of(lines, d);
    const std::string o = instr_where(lines, kNext, w, d);
    const std::string po = prev_of(lines, o), sw = next_of(lines, w);
    const std::string ts = thread_of(lines, sw), to = thread_of(lines, o);
    // Tested before the first write, so an incomplete join leaves the map unchanged.
    if (w.empty() || o.empty() || sw.empty())
        return mess_report("W-0506-WRKF-CANNOT_GET_DB_MAP", "Graph");
    std::vector<std::string> gone{o};
    Rc rc = IntReconnect_node(route, eo, lines, o.c_str(), kNext, kNext, w.c_str(), 1);
    // Changed in the list alone: the row of w is deleted further down, and that deletion takes its
    // predecessor from the list. It also keeps w from being found as the line after o or d.
    if (rc == RC_OK)
        rc = set_in_list(lines, kInstr, w, kPrev, po);
    if (rc != RC_OK)
        return rc;
    std::string el;
    // The continuation belongs to the thread of D, so it passes to the thread of O, which now
    // leads there. The end line of O becomes spare and el keeps it for D. If the threads agree, D
    // has an end line of its own.
    if (ts != to) {
        rc = update_thread_start_at(route, eo, lines, ts.c_str(), to.c_str(), sw.c_str());
        if (rc != RC_OK)
            return rc;
        el = instr_where(lines, kPrev, o, o);
    } else {
        el = instr_where(lines, kPrev, d, d);
    }
    // Without D the branch would hold no step, so D and the end line are removed and the fork is
    // dissolved.
    if (IntCheckFork(lines, pd.c_str()) == 1) {
        gone.push_back(d);
        if (!el.empty())
            gone.push_back(el);
        rc = Delete_nodes_list(route, eo, lines, gone);
        if (rc == RC_OK)
            rc = delete_fork(route, eo, lines, pd.c_str());
    } else {
        rc = set_line(route, eo, lines, d, kNext, el);
        // The borrowed end line has to name D as its PREV and move to D's thread, or walks along
        // the branch would not find it.
        if (rc == RC_OK && ts != to) {
            rc = set_line(route, eo, lines, el, kPrev, d);
            if (rc == RC_OK)
                rc = update_thread_start_at(route, eo, lines, to.c_str(), ts.c_str(), el.c_str());
        }
        if (rc == RC_OK)
            rc = update_step_type(route, eo, step_of(lines, d).c_str(), WF_STEP_END);
        // The step was an event and is now an END step, so its tool row no longer applies.
        if (rc == RC_OK)
            rc = del_tool_type(route, eo, step_of(lines, d).c_str());
        if (rc == RC_OK)
            rc = Delete_nodes_list(route, eo, lines, gone);
    }
    // By now po is the single way into w, so w can be unlinked like an ordinary step.
    if (rc == RC_OK)
        rc = delete_step_from_database(route, eo, w.c_str(), lines);
    return rc;
}

Rc delete_fork(const char *route, const char *eo, Array *lines, const char *fork_in)
{
    AuthChecksOff off;
    const std::string f = wf::trim(fork_in);
    const std::string p = instr_where(lines, kPrev, f, f);
    const std::string tf = thread_of(lines, f), tp = thread_of(lines, p);
    // The remaining branch is the side thread, which the fork's NEXT does not name. For F on T1
    // and P on T2, F's NEXT becomes P and the lines of T2 become T1, so unlinking F ties its
    // predecessor to P. The list is enough for that NEXT, since F's row is about to go.
    if (!p.empty() && tp != tf) {
        Rc rc = set_in_list(lines, kInstr, f, kNext, p);
        if (rc == RC_OK)
            rc = UpdateThread(route, eo, lines, tp.c_str(), tf.c_str());
        if (rc != RC_OK)
            return rc;
    }
    return delete_step_from_database(route, eo, f.c_str(), lines);
}

Rc insert_new_step(const char *route, const char *eo, Array *lines, const char *pd_in, const char *nd_in,
                   const char *step)
{
    const std::string pd = wf::trim(pd_in), nd = wf::trim(nd_in);
    // The two lines must be neighbours by the PREV of nd, and pd must differ from nd, which rules
    // out a line that names itself. Nothing has been written yet.
    if (!wf::has_line(lines, pd) || !wf::has_line(lines, nd) || prev_of(lines, nd) != pd || pd == nd)
        return mess_report("W-0534-WRKF-NO_SUCH_LINE", "Graph", 2, pd.c_str(), nd.c_str());
    Rc rc = RC_OK;
    const std::string i = new_id(eo, kInstr, &rc);
    if (rc != RC_OK)
        return rc;
    const std::string thread = thread_of(lines, nd);
    const bool same_thread = thread_of(lines, pd) == thread;
    // Must be read before the new line is added: that line also names pd as PREV, and until nd is
    // moved pd would look like a fork.
    const bool pd_fork = IntCheckFork(lines, pd.c_str()) == 1;
    rc = add_route_line(route, eo, lines, i.c_str(), WF_LINE_STEP, thread.c_str(), step, pd.c_str(), nd.c_str());
    if (rc != RC_OK)
        return rc;
    AuthChecksOff off;
    rc = set_line(route, eo, lines, nd, kPrev, i);
    if (rc != RC_OK)
        return rc;
    // Into the start of a side branch, the fork keeps its NEXT and its tool option is rewritten.
    // For fork F on T1 and branch T2 starting with N, the option changes from T2 and N to T2 and
    // I. Elsewhere pd's NEXT is set.
    if (!same_thread && pd_fork)
        rc = write_tool(route, eo, step_of(lines, pd), WF_TOOL_FORK, set_fork_tool_optn(thread.c_str(), i.c_str()));
    else
        rc = set_line(route, eo, lines, pd, kNext, i);
    if (rc == RC_OK)
        rc = add_route_step(route, eo, step, WF_STEP_UNASSIGNED);
    return rc;
}

// Puts a new step between pd and nd, makes it a fork, and hangs a new thread on it: I1 with the
// given step, I2 with an END step, and I3 as the end line.
Rc add_new_thread(const char *route, const char *eo, Array *lines, const char *pd, const char *nd, const char *step)
{
    Rc rc = RC_OK;
    const std::string s = new_id(eo, kStep, &rc);
    if (rc == RC_OK)
        rc = insert_new_step(route, eo, lines, pd, nd, s.c_str());
    if (rc != RC_OK)
        return rc;
    // The line id was generated inside insert_new_step, so it is looked up by the new step id.
    const std::string is = instr_where(lines, kStep, s);
    AuthChecksOff off;
    // The ids are taken before the lines are written because each line names its neighbour. After
    // a failure the remaining ids are not drawn.
    const std::string t = new_id(eo, kThread, &rc);
    const std::string i1 = rc == RC_OK ? new_id(eo, kInstr, &rc) : std::string();
    const std::string e = rc == RC_OK ? new_id(eo, kStep, &rc) : std::string();
    const std::string i2 = rc == RC_OK ? new_id(eo, kInstr, &rc) : std::string();
    const std::string i3 = rc == RC_OK ? new_id(eo, kInstr, &rc) : std::string();
    if (rc == RC_OK)
        rc = write_tool(route, eo, s, WF_TOOL_FORK, set_fork_tool_optn(t.c_str(), i1.c_str()));
    if (rc == RC_OK)
        rc = add_route_line(route, eo, lines, i1.c_str(), WF_LINE_STEP, t.c_str(), step, is.c_str(), i2.c_str());
    if (rc == RC_OK)
        rc = add_route_line(route, eo, lines, i2.c_str(), WF_LINE_STEP, t.c_str(), e.c_str(), i1.c_str(), i3.c_str());
    // The end line has a blank step and names itself as NEXT, which is the mark IntCheckEnd looks
    // for.
    if (rc == RC_OK)
        rc = add_route_line(route, eo, lines, i3.c_str(), WF_LINE_END, t.c_str(), "", i2.c_str(), i3.c_str());
    if (rc == RC_OK)
        rc = add_route_step(route, eo, step, WF_STEP_UNASSIGNED);
    if (rc == RC_OK)
        rc = add_route_step(route, eo, e.c_str(), WF_STEP_END);
    return rc;
}

Rc insert_join(const char *route, const char *eo, Array *lines, const char *t_in, const char *j_in)
{
    const std::string t = wf::trim(t_in), j = wf::trim(j_in);
    if (!wf::has_line(lines, t) || !wf::has_line(lines, j))
        return mess_report("W-0506-WRKF-CANNOT_GET_DB_MAP", "Graph");
    std::string p, following;
    // If t is already a join, the new one goes behind it; otherwise it goes directly in front of
    // t.
    if (IntCheckJoin(lines, t.c_str()) == 1) {
        p = t;
        following = instr_where(lines, kPrev, t, t);
    } else {
        p = prev_of(lines, t);
        following = t;
    }
    Rc rc = RC_OK;
    const std::string w = new_id(eo, kStep, &rc);
    if (rc == RC_OK)
        rc = insert_new_step(route, eo, lines, p.c_str(), following.c_str(), w.c_str());
    if (rc != RC_OK)
        return rc;
    const std::string iw = instr_where(lines, kStep, w);
    AuthChecksOff off;
    const std::string v = new_id(eo, kStep, &rc);
    // Works because w now has p as its PREV. The order becomes p, V, W, following, with V as the
    // event step of this branch.
    if (rc == RC_OK)
        rc = insert_new_step(route, eo, lines, p.c_str(), iw.c_str(), v.c_str());
    char *cond = nullptr;
    if (rc == RC_OK)
        rc = build_condition(nullptr, iw.c_str(), &cond);
    Text hold_cond(cond);
    if (rc == RC_OK)
        rc = write_tool(route, eo, v, WF_TOOL_EVENT, set_event_tool_optn(iw.c_str()));
    if (rc == RC_OK) {
        // The condition takes iw first and j second. The event options of V and of j's step must
        // carry the same two ids, or the join's condition would not match its events.
        rc = build_condition(nullptr, j.c_str(), &cond);
        // The holder gives up its old pointer without freeing it and then takes the one now in
        // cond. A plain reset with an unchanged pointer would free text that is still needed.
        hold_cond.release();
        hold_cond.reset(cond);
    }
    if (rc == RC_OK)
        rc = write_tool(route, eo, step_of(lines, j), WF_TOOL_EVENT, set_event_tool_optn(j.c_str()));
    // V and j both name iw as NEXT now, which makes it a join for IntCheckJoin. The end line
    // behind j stays, with j as its PREV; update_thread_start_at and delete_join find it that way.
    if (rc == RC_OK)
        rc = set_line(route, eo, lines, j, kNext, iw);
    if (rc == RC_OK)
        rc = write_tool(route, eo, w, WF_TOOL_JOIN, set_join_tool_optn(cond));
    return rc;
}
