// map_shape.h - the checker of a route map's shape, as the tables hold it,
// and the text forms of lines lists and map lists that the tests compare.
//
// shape_faults lists every broken rule (empty when the map is well formed):
//   (1) one begin line "iBEGIN" (PREV itself) carrying "step_BEGIN" (type 4)
//       on "MAINthread";
//   (2) the main thread ends in a type-6 step and its end line;
//   (3) every NEXT and PREV names a line of the map; a line's NEXT names it
//       back as PREV on the same thread, unless the line is an event step
//       entering a join; a line's PREV names it as NEXT, unless the line is
//       the first of a forked thread or an end line left behind by a join;
//   (4) a fork step's option names its new thread (not its own) and that
//       thread's first line, whose PREV is the fork; two lines leave the fork;
//   (5) every thread has exactly one end line (LINE_TYPE 1, NEXT itself, no
//       step) and it follows a type-6 step of the thread or a joined event step;
//   (6) a join step has exactly two incoming event steps, and its condition
//       names the two events in the order "&EVN.<own instruction>" first;
//       every event step leads into a join;
//   (7) drawn ids follow the masks (instructions of six digits, threads "T"
//       and nine digits, fork and join steps "S" and nine digits); every line's
//       step has a step row and every step row (and per-type row) a line.
#pragma once

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace wftest {

[[nodiscard]] inline short field(Array *a, const char *name)
{
    for (short i = 0; a != nullptr && a->descr[i].name != nullptr; ++i)
        if (std::string(a->descr[i].name) == name)
            return i;
    return -1;
}

// "INSTR STEP PREV NEXT THREAD" per line, sorted, one per text line.
inline std::string text_of_lines(Array *l)
{
    std::vector<std::string> out;
    for (int32_t r = 0; l != nullptr && r < l->row_count; ++r) {
        std::string s;
        for (const char *c : {"INSTR_ID", "STEP_ID", "PREV_INSTR_ID", "NEXT_INSTR_ID", "THREAD_ID"}) {
            const std::string v = wf::cell(l, r, field(l, c));
            s += (s.empty() ? "" : " ") + (v.empty() ? std::string("-") : v);
        }
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    std::string t;
    for (const std::string &s : out)
        t += s + "\n";
    return t;
}

// "A>B" per row of a map list, in the list's order.
inline std::string text_of_map(Array *m)
{
    std::string t;
    for (int32_t r = 0; m != nullptr && r < m->row_count; ++r)
        t += (t.empty() ? "" : " ") + wf::cell(m, r, 0) + ">" + wf::cell(m, r, 1);
    return t;
}

struct ShapeLine {
    std::string instr, step, prev, next, thread;
    int type = 0;
};

inline std::vector<std::string> shape_faults(const char *route, const char *eo = nullptr)
{
    const WfTables &t = wf_tables(eo);
    std::vector<std::string> f;
    std::vector<wf::Bind> binds{{t.line, "ROUTE_ID", std::string(route)}};
    std::string where = " WHERE ROUTE_ID=&1";
    if (eo != nullptr) {
        binds.emplace_back(t.line, "EO_ID", std::string(eo));
        where += " AND EO_ID=&2";
    }
    ArrayOwner lr, sr, tr, ur;
    (void)wf::select(std::string("SELECT INSTR_ID, STEP_ID, PREV_INSTR_ID, NEXT_INSTR_ID, THREAD_ID, LINE_TYPE FROM ") +
                         t.line + where,
                     binds, lr);
    for (auto &b : binds)
        b.table = t.step;
    (void)wf::select(std::string("SELECT STEP_ID, STEP_TYPE FROM ") + t.step + where, binds, sr);
    for (auto &b : binds)
        b.table = t.tool;
    (void)wf::select(std::string("SELECT STEP_ID, TOOL_KEY, TOOL_OPTN FROM ") + t.tool + where, binds, tr);
    for (auto &b : binds)
        b.table = t.user;
    (void)wf::select(std::string("SELECT STEP_ID FROM ") + t.user + where, binds, ur);

    std::map<std::string, ShapeLine> lines;
    std::map<std::string, std::string> instr_of_step;
    for (int32_t r = 0; lr.a != nullptr && r < lr.a->row_count; ++r) {
        ShapeLine l{wf::cell(lr.a, r, 0), wf::cell(lr.a, r, 1), wf::cell(lr.a, r, 2),
                    wf::cell(lr.a, r, 3), wf::cell(lr.a, r, 4), wf::cell_number(lr.a, r, 5)};
        if (!l.step.empty() && !instr_of_step.emplace(l.step, l.instr).second)
            f.push_back("(7) step " + l.step + " on two lines");
        lines[l.instr] = l;
    }
    std::map<std::string, int> type;
    for (int32_t r = 0; sr.a != nullptr && r < sr.a->row_count; ++r)
        type[wf::cell(sr.a, r, 0)] = wf::cell_number(sr.a, r, 1);
    std::map<std::string, std::pair<std::string, std::string>> tool;
    for (int32_t r = 0; tr.a != nullptr && r < tr.a->row_count; ++r)
        tool[wf::cell(tr.a, r, 0)] = {wf::cell(tr.a, r, 1), wf::cell(tr.a, r, 2)};
    auto tool_of = [&](const std::string &instr) {
        auto l = lines.find(instr);
        if (l == lines.end())
            return std::string();
        auto x = tool.find(l->second.step);
        return x == tool.end() ? std::string() : x->second.first;
    };
    auto count_naming = [&](const std::string &instr, bool as_next) {
        int n = 0;
        for (auto &[i, l] : lines)
            if (i != instr && (as_next ? l.next : l.prev) == instr)
                ++n;
        return n;
    };
    auto is_join = [&](const std::string &i) { return count_naming(i, true) >= 2; };

    // (1)
    int begins = 0;
    for (auto &[i, l] : lines)
        if (l.prev == i)
            ++begins;
    auto b = lines.find(WF_BEGIN_INSTR);
    if (begins != 1 || b == lines.end() || b->second.prev != WF_BEGIN_INSTR || b->second.step != WF_BEGIN_STEP ||
        b->second.thread != WF_MAIN_THREAD || type[WF_BEGIN_STEP] != WF_STEP_BEGIN)
        f.push_back("(1) begin line");
    // (3)
    for (auto &[i, l] : lines) {
        if (!lines.count(l.next) || !lines.count(l.prev)) {
            f.push_back("(3) " + i + " names no line");
            continue;
        }
        const ShapeLine &n = lines[l.next];
        const bool enters_join = tool_of(i) == WF_TOOL_EVENT && is_join(l.next);
        if (l.type == WF_LINE_STEP && !enters_join && (n.prev != i || n.thread != l.thread))
            f.push_back("(3) " + i + " -> " + l.next + " not linked back");
        if (l.prev != i && lines[l.prev].next != i) {
            const bool forked = tool_of(l.prev) == WF_TOOL_FORK &&
                tool[lines[l.prev].step].second.find("INSTR_ID=" + i) != std::string::npos;
            const bool left_behind = l.type == WF_LINE_END && tool_of(l.prev) == WF_TOOL_EVENT;
            if (!forked && !left_behind)
                f.push_back("(3) " + i + " <- " + l.prev + " not linked forward");
        }
    }
    // (4), (6)
    static const std::regex fork_re("THREAD_ID=([^,]*),INSTR_ID=(.*)");
    for (auto &[step, tk] : tool) {
        if (!instr_of_step.count(step))
            continue;
        const std::string i = instr_of_step[step];
        std::smatch m;
        if (tk.first == WF_TOOL_FORK) {
            if (!std::regex_match(tk.second, m, fork_re) || !lines.count(m[2]) || lines[m[2]].prev != i ||
                lines[m[2]].thread != m[1] || m[1] == lines[i].thread || count_naming(i, false) != 2)
                f.push_back("(4) fork " + step + " " + tk.second);
        } else if (tk.first == WF_TOOL_JOIN) {
            std::vector<std::string> in;
            for (auto &[j, l] : lines)
                if (l.next == i && j != i)
                    in.push_back(j);
            const std::string v = lines[i].prev;
            std::string other;
            for (const std::string &j : in)
                if (j != v)
                    other = j;
            if (in.size() != 2 || tool_of(in[0]) != WF_TOOL_EVENT || tool_of(in[1]) != WF_TOOL_EVENT ||
                tk.second != "COND=&EVN." + i + "*&EVN." + other)
                f.push_back("(6) join " + step + " " + tk.second);
        } else if (tk.first == WF_TOOL_EVENT) {
            if (!is_join(lines[i].next))
                f.push_back("(6) event " + step + " leads into no join");
        }
        if ((tk.first == WF_TOOL_FORK || tk.first == WF_TOOL_JOIN) && !std::regex_match(step, std::regex("S[0-9]{9}")))
            f.push_back("(7) step id " + step);
    }
    // (2), (5)
    std::map<std::string, int> ends;
    for (auto &[i, l] : lines) {
        if (l.thread != WF_MAIN_THREAD && !std::regex_match(l.thread, std::regex("T[0-9]{9}")))
            f.push_back("(7) thread id " + l.thread);
        if (i != WF_BEGIN_INSTR && i != WF_END_INSTR && i != WF_END_LINE &&
            !std::regex_match(i, std::regex("[0-9]{6}")))
            f.push_back("(7) instruction id " + i);
        if (l.type != WF_LINE_END)
            continue;
        ++ends[l.thread];
        const ShapeLine &p = lines[l.prev];
        const bool after_end = type[p.step] == WF_STEP_END && p.thread == l.thread;
        if (l.next != i || !l.step.empty() || (!after_end && tool_of(l.prev) != WF_TOOL_EVENT))
            f.push_back("(5) end line " + i);
    }
    std::set<std::string> threads;
    for (auto &[i, l] : lines)
        threads.insert(l.thread);
    for (const std::string &th : threads)
        if (ends[th] != 1)
            f.push_back("(5) thread " + th + " has " + std::to_string(ends[th]) + " end lines");
    bool main_end = false;
    for (auto &[i, l] : lines)
        if (l.type == WF_LINE_END && l.thread == WF_MAIN_THREAD && type[lines[l.prev].step] == WF_STEP_END)
            main_end = true;
    if (!main_end)
        f.push_back("(2) main thread end");
    // (7) rows of steps without lines
    for (auto &[s, ty] : type)
        if (!instr_of_step.count(s))
            f.push_back("(7) step row " + s + " without a line");
    for (auto &[s, tk] : tool)
        if (!instr_of_step.count(s))
            f.push_back("(7) tool row " + s + " without a line");
    for (int32_t r = 0; ur.a != nullptr && r < ur.a->row_count; ++r)
        if (!instr_of_step.count(wf::cell(ur.a, r, 0)))
            f.push_back("(7) user row " + wf::cell(ur.a, r, 0) + " without a line");
    for (auto &[s, i] : instr_of_step)
        if (!type.count(s))
            f.push_back("(7) step " + s + " without a row");
    return f;
}

} // namespace wftest
