// workflow/map/map_read.cpp - reading a route map into its map list and lines list.
#include "workflow/map/map_read.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "meta/catalogue/dictionary.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_params.h"
#include "workflow/map/lines.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Shared by get_routeline_steps and the two flowchart readers. The code of the failed call is
// dropped and the result of this message is returned in its place, so their callers cannot tell a
// database error from a broken map.
[[nodiscard]] Rc cannot_read()
{
    return mess_report("W-0506-WRKF-CANNOT_GET_DB_MAP", "Graph");
}

// Copies both columns into strings of its own. That lets refill empty the very Array the pairs
// came from, as sort_map and Delete_not_shown do. A null map gives no pairs.
Pairs pairs_of(Array *map)
{
    Pairs out;
    for (int32_t r = 0; map != nullptr && r < map->row_count; ++r)
        out.emplace_back(wf::cell(map, r, 0), wf::cell(map, r, 1));
    return out;
}

// Empties the map list and fills it with the pairs in their order.
[[nodiscard]] Rc refill(Array *map, const Pairs &pairs)
{
    // The old values go before the new rows come, so pairs must not depend on the map's contents.
    // If a later call fails, the map is left empty or partly filled; the callers pass the error
    // on.
    ArrayMDscToBase(map);
    ArrayFreeValues(map);
    MDscEl *row = nullptr;
    short len = map->descr[0].length;
    MDscOwner hold;
    Rc rc = MDscAddEl(&hold.d, 1, "STEP_ID", KDT_STR_TYPE, len, 0, "");
    if (rc == RC_OK)
        rc = MDscAddEl(&hold.d, 1, "STEP_ID", KDT_STR_TYPE, len, 0, "");
    // Taken only after both adds, because MDscAddEl receives the address of hold.d and may change
    // it. This one row is then reused for each pair.
    row = hold.d;
    for (const auto &[from, to] : pairs) {
        if (rc != RC_OK)
            break;
        // The columns are set by position: both are named STEP_ID, so a name could not tell the
        // leaving step from the entered one.
        rc = MDscSetValueN(row, 0, 0, from.c_str());
        if (rc == RC_OK)
            rc = MDscSetValueN(row, 1, 0, to.c_str());
        if (rc == RC_OK)
            rc = ArrayAddRow(map, row, 1);
    }
    return rc;
}

// Gives the map list its order and removes repeated edges. std::unique drops only neighbours, so
// the sort has to come first: (A,C), (A,B), (A,C) becomes (A,B), (A,C), (A,C) and then (A,B),
// (A,C).
[[nodiscard]] Rc sort_map(Array *map)
{
    Pairs pairs = pairs_of(map);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return refill(map, pairs);
}

// Compares the whole text exactly, so step must be written as wf::cell returns it. A null list
// contains nothing.
bool in_list(Array *list, const std::string &step)
{
    for (int32_t r = 0; list != nullptr && r < list->row_count; ++r)
        if (wf::cell(list, r, 0) == step)
            return true;
    return false;
}

// Adds a step once; a step already in the list counts as success. Unlike in_list it needs a real
// list, since the new row takes its width from the list's first column.
[[nodiscard]] Rc add_to_list(Array *list, const std::string &step)
{
    if (in_list(list, step))
        return RC_OK;
    MDscOwner row;
    Rc rc = MDscAddEl(&row.d, 1, "STEP_ID", KDT_STR_TYPE, list->descr[0].length, 0, step.c_str());
    return rc == RC_OK ? ArrayAddRow(list, row.d, 1) : rc;
}

// The name under which the begin step may appear in this installation: the dictionary text
// GenBegin, or BEGIN when the look-up fails or yields only blanks.
std::string begin_name()
{
    char text[65] = {};
    if (DICT_GetAccess("GenBegin", text, sizeof text, 0) == RC_OK && !wf::trim(text).empty())
        return wf::trim(text);
    return "BEGIN";
}

// Declared here because available_steps calls it before the second unnamed namespace defines it.
[[nodiscard]] Rc walk_back(const char *route, const char *eo, Array *list, Array *map, const std::string &step,
                           int depth);

} // namespace

namespace wf {

Rc new_map_list(const char *eo, Array **map)
{
    *map = nullptr;
    short type = 0, len = 0;
    // The step width follows the table chosen for eo; 15 stands in when the look-up fails or gives
    // no positive length.
    if (get_db_attribute_type(wf_tables(eo).line, "STEP_ID", &type, &len) != RC_OK || len <= 0)
        len = 15;
    MDscEl *layout = nullptr;
    Rc rc = MDscAddEl(&layout, 1, "STEP_ID", KDT_STR_TYPE, len, 0, nullptr);
    if (rc == RC_OK)
        rc = MDscAddEl(&layout, 1, "STEP_ID", KDT_STR_TYPE, len, 0, nullptr);
    // Until ArrayCreateAdv receives the layout, it belongs to this function, so a failed add has
    // to free it here.
    if (rc != RC_OK) {
        MDscFree(layout, 1);
        return rc;
    }
    ArrayOwner made;
    rc = ArrayCreateAdv(&made.a, layout, 1, 1, nullptr, 0, 0);
    if (rc == RC_OK)
        *map = made.release();
    return rc;
}

// Puts the lines into a map keyed by INSTR_ID and then tests the links in stages, each relying on
// the one before. The smallest map new_map writes passes: begin has itself as PREV, the end step
// follows it, and the closing line has itself as NEXT. An empty list fails because it has no begin
// line.
bool lines_shape_ok(Array *lines)
{
    if (lines == nullptr)
        return false;
    const int32_t n = lines->row_count;
    std::map<std::string, std::pair<std::string, std::string>> links; // instr -> (prev, next)
    std::string begin;
    int begins = 0;
    // Stays -1 until the column is found, so a list lacking one of the three link columns is
    // refused before any cell is read.
    short fi = -1, fp = -1, fn = -1;
    for (short e = 0; lines->descr[e].name != nullptr; ++e) {
        const std::string name = lines->descr[e].name;
        if (name == kInstr)
            fi = e;
        else if (name == kPrev)
            fp = e;
        else if (name == kNext)
            fn = e;
    }
    if (fi < 0 || fp < 0 || fn < 0)
        return false;
    for (int32_t r = 0; r < n; ++r) {
        const std::string i = cell(lines, r, fi), p = cell(lines, r, fp), x = cell(lines, r, fn);
        if (i.empty() || !links.emplace(i, std::make_pair(p, x)).second)
            return false; // an instruction without id, or twice
        // A line naming itself as PREV is the begin line. Exactly one is required, because the
        // PREV walks below must all stop at the same place.
        if (p == i) {
            begin = i;
            ++begins;
        }
    }
    if (begins != 1)
        return false;
    // Must run before the walks. They use links[c], which would insert an entry for an unknown id,
    // and that while the outer loop is going over the same map.
    for (const auto &[i, pn] : links)
        if (links.count(pn.first) == 0 || links.count(pn.second) == 0)
            return false;
    for (const auto &[start, pn] : links) {
        std::string c = start;
        int steps = 0;
        // A walk stops at a line that names itself. Among n lines it needs at most n-1 moves, so
        // more than n means a cycle: with n = 3 and two lines naming each other as NEXT, steps
        // reaches 4 and the list is refused.
        while (links[c].second != c && ++steps <= n)
            c = links[c].second;
        if (steps > n)
            return false; // a NEXT walk that never ends
        c = start;
        steps = 0;
        while (links[c].first != c && ++steps <= n)
            c = links[c].first;
        if (steps > n || c != begin)
            return false; // a PREV walk that never reaches the begin line
    }
    return true;
}

} // namespace wf

Rc get_routeline_steps(const char *route, const char *eo, Array **lines)
{
    *lines = nullptr;
    const char *table = wf_tables(eo).line;
    std::vector<wf::Bind> binds;
    const std::string text = std::string("SELECT STEP_ID, INSTR_ID, PREV_INSTR_ID, NEXT_INSTR_ID, THREAD_ID FROM ") +
        table + " WHERE " + wf::route_where(table, route, eo, binds);
    // Held by an owner until the shape is checked, so a refused list is freed on return. A route
    // without lines is refused too, since a result of RC_NOT_FOUND is not RC_OK.
    ArrayOwner rows;
    Rc rc = wf::select(text, binds, rows);
    if (rc != RC_OK || !wf::lines_shape_ok(rows.a))
        return cannot_read();
    *lines = rows.release();
    return RC_OK;
}

Rc get_flowchart_map_from_database(const char *route, const char *eo, Array **map, short mode)
{
    *map = nullptr;
    ArrayOwner lines;
    {
        Array *l = nullptr;
        // The lines are read for the shape check alone; the edges come from the query below.
        // RC_FAILED is returned without another message because get_routeline_steps has already
        // reported one.
        if (get_routeline_steps(route, eo, &l) != RC_OK)
            return RC_FAILED;
        lines.a = l;
    }
    const char *table = wf_tables(eo).line;
    std::vector<wf::Bind> binds;
    // Both calls append to the same binds, in the order in which the two conditions stand in the
    // query text; the aliases keep the two copies of the table apart.
    const std::string where_a = wf::route_where(table, route, eo, binds, "A");
    const std::string where_b = wf::route_where(table, route, eo, binds, "B");
    // An edge counts when either end records it. One PREV cannot name both lines that enter a
    // join, and one NEXT cannot name both ways out of a fork, so testing one side alone would lose
    // edges. The last condition drops the begin line's link to itself.
    const std::string text = std::string("SELECT DISTINCT A.STEP_ID, B.STEP_ID FROM ") + table + " A, " + table +
        " B WHERE " + where_a + " AND " + where_b +
        " AND A.LINE_TYPE=0 AND B.LINE_TYPE=0 AND (A.INSTR_ID=B.PREV_INSTR_ID OR "
        "A.NEXT_INSTR_ID=B.INSTR_ID) AND A.STEP_ID<>B.STEP_ID";
    ArrayOwner rows;
    Rc rc = wf::select(text, binds, rows);
    ArrayOwner out;
    // RC_NOT_FOUND is accepted here and gives an empty map list. Sorting comes last because
    // bridging over event steps can change the order and create an edge that is already there:
    // A→E, E→B and A→B leave A→B twice.
    if ((rc == RC_OK || rc == RC_NOT_FOUND) && wf::new_map_list(eo, &out.a) == RC_OK &&
        refill(out.a, pairs_of(rows.a)) == RC_OK && (mode != 0 || Delete_not_shown(eo, route, out.a) == RC_OK) &&
        sort_map(out.a) == RC_OK) {
        *map = out.release();
        return RC_OK;
    }
    return cannot_read();
}

Rc Delete_not_shown(const char *eo, const char *route, Array *map)
{
    const char *table = wf_tables(eo).tool;
    std::vector<wf::Bind> binds;
    std::string text =
        std::string("SELECT DISTINCT STEP_ID FROM ") + table + " WHERE " + wf::route_where(table, route, eo, binds);
    // The marker takes the next free number and therefore has to be built before its bind is
    // added: after two binds it is &3.
    text += " AND TOOL_KEY=&" + std::to_string(binds.size() + 1);
    binds.emplace_back(table, "TOOL_KEY", std::string(WF_TOOL_EVENT));
    ArrayOwner events;
    Rc rc = wf::select(text, binds, events);
    // RC_NOT_FOUND means the route has no event steps; hidden stays empty and the pairs are
    // written back unchanged.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    std::set<std::string> hidden;
    for (int32_t r = 0; events.a != nullptr && r < events.a->row_count; ++r)
        hidden.insert(wf::cell(events.a, r, 0));
    Pairs pairs = pairs_of(map);
    for (std::size_t i = 0; i < pairs.size();) {
        if (hidden.count(pairs[i].second) == 0) {
            ++i;
            continue;
        }
        const std::string e = pairs[i].second;
        auto leaves = std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == e; });
        if (leaves == pairs.end()) {
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        // The leaving edge is rewritten before the erase, which would invalidate the iterator. The
        // index stays put because the next pair moves into its place. Chains resolve step by step:
        // X→E1, E1→E2, E2→Y becomes X→E2, E2→Y and then X→Y.
        leaves->first = pairs[i].first;
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return refill(map, pairs);
}

// Follows the links from the begin step with a queue of steps and collects the edges as it goes.
// The list is checked first, so the look-ups work on links known to exist and a null list ends in
// the message.
Rc get_flowchart_map_from_array(Array *lines, Array **map)
{
    *map = nullptr;
    if (!wf::lines_shape_ok(lines))
        return cannot_read();
    ArrayOwner out;
    if (wf::new_map_list(nullptr, &out.a) != RC_OK)
        return cannot_read();
    using namespace wf;
    short fi = -1;
    MDscFindValue(lines->descr, kInstr, &fi);
    // Finds the begin step by its line's link to itself, not by its name. The shape check has
    // already ensured that there is one such line.
    const std::string begin = [&] {
        for (int32_t r = 0; r < lines->row_count; ++r) {
            const std::string i = cell(lines, r, fi);
            if (prev_of(lines, i) == i)
                return step_of(lines, i);
        }
        return std::string();
    }();
    Pairs pairs;
    std::set<std::string> done;
    std::vector<std::string> queue{begin};
    for (std::size_t q = 0; q < queue.size(); ++q) {
        // Copied, not referenced: the push_back calls below may move the queue's storage. The loop
        // counts by index for the same reason.
        const std::string s = queue[q];
        // A step can be queued once per edge entering it but is expanded once. If A and B both
        // lead to C, the pairs A→C and B→C are kept, while the second C is skipped.
        if (s.empty() || !done.insert(s).second)
            continue;
        const std::string i = instr_where(lines, kStep, s);
        std::vector<std::string> successors;
        if (IntCheckFork(lines, i.c_str()) == 1) {
            const std::string first = instr_where(lines, kPrev, i, i);
            successors.push_back(first);
            // the second way out: a line naming i as PREV that is neither i itself nor the first
            std::string other;
            for (int32_t r = 0; r < lines->row_count; ++r) {
                const std::string ri = cell(lines, r, fi);
                if (ri != i && ri != first && prev_of(lines, ri) == i) {
                    other = ri;
                    break;
                }
            }
            if (!other.empty())
                successors.push_back(other);
        } else {
            const std::string n = next_of(lines, i);
            // The end line is not drawn, so a step directly before it adds no edge and its way
            // finishes here.
            if (IntCheckEnd(lines, n.c_str()) == 1)
                continue;
            successors.push_back(n);
        }
        for (const std::string &n : successors) {
            const std::string after = next_of(lines, n);
            const std::string to = IntCheckJoin(lines, after.c_str()) == 1 ? step_of(lines, after) : step_of(lines, n);
            pairs.emplace_back(s, to);
            queue.push_back(to);
        }
    }
    // The same order and uniqueness that sort_map gives the database reader, applied here before
    // the single refill.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    if (refill(out.a, pairs) != RC_OK)
        return cannot_read();
    *map = out.release();
    return RC_OK;
}

Rc get_route_line(const char *route, const char *eo, const char *step, const char **table, MDscEl **line)
{
    *line = nullptr;
    *table = wf_tables(eo).line;
    MDscOwner row;
    // LINE_TYPE 0 restricts the read to step lines, the type the map query also asks for. The
    // table name is handed out even when the read fails.
    Rc rc = wf::read_first(*table, wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}, {"LINE_TYPE", 0}}), row);
    if (rc == RC_OK)
        *line = row.release();
    return rc;
}

Rc DCOM_GetStepAttrib(const char *eo, const char *route, const char *step, short type, MDscEl **out, const char **table)
{
    *out = nullptr;
    const WfTables &t = wf_tables(eo);
    // The caller must set *table beforehand: when the type has no table of its own, the caller's
    // value is used for the read, and a null there gives RC_NOT_FOUND without any read.
    if (const char *s = wf_step_table(t, type))
        *table = s;
    if (*table == nullptr)
        return RC_NOT_FOUND;
    MDscOwner row;
    Rc rc = wf::read_first(*table, wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}}), row);
    if (rc == RC_OK)
        *out = row.release();
    return rc;
}

Rc Get_current_steps_from_database(const char *route, const char *eo, Array **steps)
{
    *steps = nullptr;
    ArrayOwner out;
    Rc found = RC_NOT_FOUND;
    // Steps in process come first and stay first in the list. An error other than RC_NOT_FOUND
    // ends the search with *steps still null.
    for (PacketState pstate : {WF_PKT_IN_PROCESS, WF_PKT_READY}) {
        std::vector<wf::Bind> binds;
        std::string text = "SELECT STEP_ID FROM EO_RT_CUR_STP WHERE " + wf::route_where("EO_RT_CUR_STP", route, eo, binds);
        text += " AND PSTATE=&" + std::to_string(binds.size() + 1);
        binds.emplace_back("EO_RT_CUR_STP", "PSTATE", pstate);
        ArrayOwner rows;
        Rc rc = wf::select(text, binds, rows);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        // The first result is taken over whole; later rows go through add_to_list, which skips
        // steps already there. With 10 in process and 10 and 20 ready, the list is 10, 20.
        if (out.a == nullptr) {
            out.a = rows.release();
        } else {
            for (int32_t r = 0; rows.a != nullptr && r < rows.a->row_count; ++r)
                if ((rc = add_to_list(out.a, wf::cell(rows.a, r, 0))) != RC_OK)
                    return rc;
        }
        // One successful read is enough: found keeps RC_OK even if the other state has no packets.
        if (rc == RC_OK)
            found = RC_OK;
    }
    *steps = out.release();
    return found;
}

Rc Put_flowchart_id_in_frame(const char *route, const char *eo, FrmFrame *frame)
{
    if (frame == nullptr || frame->cld == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "Put_flowchart_id_in_frame");
    MDscOwner id;
    Rc rc = wf::record("EO_ROUTE_LINE", {{"ROUTE_ID", wf::trim(route)}, {"EO_ID", wf::eo_text(eo)}}, id);
    if (rc != RC_OK)
        return rc;
    // The record is released to the client data, so this function no longer frees it.
    return ECOM_AddEntToClientData(frame->cld, id.release(), "FLOWCHART_ID");
}

// Note the order eo, route here against route, eo in the functions it calls. A list passed in
// keeps its rows and is added to; one made here stays with the caller even if reading the map then
// fails.
Rc DCOM_WRKF_GetStepsToResume(const char *eo, const char *route, const char *step, Array **list)
{
    if (*list == nullptr) {
        short len = 15, type = 0;
        (void)get_db_attribute_type("EO_ROUTE_LINE", "STEP_ID", &type, &len);
        MDscEl *layout = nullptr;
        Rc rc = MDscAddEl(&layout, 1, "STEP_ID", KDT_STR_TYPE, len, 0, nullptr);
        if (rc == RC_OK)
            rc = ArrayCreateAdv(list, layout, 1, 1, nullptr, 0, 0);
        else
            MDscFree(layout, 1);
        if (rc != RC_OK)
            return rc;
    }
    Array *m = nullptr;
    // Mode 0 takes the event steps out of the map, so they are not met on the walk back.
    Rc rc = get_flowchart_map_from_database(route, eo, &m, 0);
    if (rc != RC_OK)
        return rc;
    ArrayOwner map(m);
    return available_steps(route, eo, *list, map.a, step);
}

// RC_NOT_FOUND is the answer "no", not an error. If one of the three queries itself returns it,
// add_if_usable treats the step in the same way and leaves it out.
Rc check_usable(const char *route, const char *eo, const char *step)
{
    short type = 0, fork = 0, join = 0;
    Rc rc = GUI_Graph_ChkStepType(route, eo, step, &type);
    if (rc == RC_OK)
        rc = GUI_Graph_ChkToolStep(route, eo, step, WF_TOOL_FORK, &fork);
    if (rc == RC_OK)
        rc = GUI_Graph_ChkToolStep(route, eo, step, WF_TOOL_JOIN, &join);
    if (rc != RC_OK)
        return rc;
    return type == WF_STEP_BEGIN || type == WF_STEP_END || fork == 1 || join == 1 ? RC_NOT_FOUND : RC_OK;
}

// Starts walk_back at depth 0. The step is trimmed because the searches compare it exactly. Both
// list and map must exist; neither is tested for null.
Rc available_steps(const char *route, const char *eo, Array *list, Array *map, const char *step)
{
    return walk_back(route, eo, list, map, wf::trim(step), 0);
}

namespace {

[[nodiscard]] Rc add_if_usable(const char *route, const char *eo, Array *list, const std::string &step)
{
    // Looked up first to spare the three queries of check_usable for a step that several ways
    // share. An unusable step gives RC_OK, so the walk goes on past it.
    if (in_list(list, step))
        return RC_OK;
    Rc rc = check_usable(route, eo, step.c_str());
    if (rc == RC_OK)
        return add_to_list(list, step);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Steps at which the EO may resume behind step: the step itself, the step
// after it, and every usable step on the ways back to the begin step. Every
// way into a step is followed, whatever the rows' order; a walk that meets a
// step again (a cyclic map) stops with W-0533-WRKF-MAP_LOOP.
[[nodiscard]] Rc walk_back(const char *route, const char *eo, Array *list, Array *map, const std::string &step,
                           int depth)
{
    // Bounds the recursion. Without a cycle a path has no more edges than the map has rows, so a
    // map of 4 rows cannot properly take the depth beyond 5.
    if (depth > map->row_count + 1)
        return mess_report("W-0533-WRKF-MAP_LOOP", "Graph", 1, step.c_str());
    Rc rc = add_to_list(list, step);
    if (rc != RC_OK)
        return rc;
    const Pairs pairs = pairs_of(map);
    auto after = std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) { return p.first == step; });
    if (after == pairs.end())
        return RC_OK;
    if ((rc = add_if_usable(route, eo, list, after->second)) != RC_OK)
        return rc;
    // The walk accepts two names for the begin step, the dictionary's and the WF_BEGIN_STEP that
    // new_map stores. A walk also ends at a step that no edge enters.
    const std::string begin = begin_name();
    // Belongs to this call alone. Two ways that part at a fork both pass the steps before it, and
    // a set shared between the calls would report that as a loop.
    std::set<std::string> seen{step};
    std::string c = step, last;
    while (last != begin && last != WF_BEGIN_STEP) {
        std::vector<std::string> ways;
        for (const auto &p : pairs)
            if (p.second == c)
                ways.push_back(p.first);
        if (ways.empty())
            return RC_OK;
        // The other ways are walked to their end first, then this loop continues along ways[0].
        // For S entered from A and B, which both come from fork F, the list becomes S, B, A; F is
        // passed over on both ways.
        for (std::size_t w = 1; w < ways.size(); ++w)
            if ((rc = walk_back(route, eo, list, map, ways[w], depth + 1)) != RC_OK)
                return rc;
        const std::string p = ways.front();
        if (!seen.insert(p).second)
            return mess_report("W-0533-WRKF-MAP_LOOP", "Graph", 1, p.c_str());
        if ((rc = add_if_usable(route, eo, list, p)) != RC_OK)
            return rc;
        last = c = p;
    }
    return RC_OK;
}

} // namespace
