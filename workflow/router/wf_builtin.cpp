// workflow/router/wf_builtin.cpp - fork, join and event run by the router.
#include "workflow/router/wf_builtin.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/mess.h"
#include "core/result.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"
#include "workflow/router/wf_router.h"

namespace {

// Runs the router's built-in tools and evaluates the conditions that joins and branches wait on.
// WFB_RunBuiltIn picks the tool by name, and each tool reads its options from the NAME=VALUE
// string through WFB_Option. Tools meet through EO_CONTEXT: event writes a row under the thread
// "EO_GLOBAL", and WFB_Condition later replaces each reference to it with its value before the
// Parser computes the text. The writes are not committed here, so their fate is tied to the
// caller's transaction.
constexpr const char *kArea = "WKFL FLOWCHART";

// Only an empty value is refused. The value is not trimmed, so blanks pass and reach the lookups
// as they are.
[[nodiscard]] Rc mandatory(const std::string &options, const char *name, std::string &value)
{
    if (WFB_Option(options, name, value) && !value.empty())
        return RC_OK;
    mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", kArea, 1, name);
    return RC_FAILED;
}

// Recursive descent with one method per precedence level: compare calls sum, sum calls product,
// product calls primary. In "1+2*3=7" sum adds 1 and the product 6, then compare tests 7 against 7
// and gives 1. ok only ever turns from true to false, so an early error survives the rest of the
// parse. The text is held by reference and must outlive the parser.
struct Parser {
    const std::string &s;
    std::size_t i = 0;
    bool ok = true;

    void blanks()
    {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // On a mismatch only the blanks are consumed, so callers can try one operator after another at
    // the same place.
    bool take(const char *op)
    {
        blanks();
        const std::string o(op);
        if (s.compare(i, o.size(), o) == 0) {
            i += o.size();
            return true;
        }
        return false;
    }
    double primary()
    {
        blanks();
        if (take("(")) {
            // Parentheses restart at the lowest level, so a comparison may be an operand:
            // "(1=1)+(2>3)" gives 1.
            const double v = compare();
            if (!take(")"))
                ok = false;
            return v;
        }
        // The sign binds to the next primary alone, before any multiplication, and may repeat:
        // "--2" is 2.
        if (take("-"))
            return -primary();
        const char *start = s.c_str() + i;
        char *end = nullptr;
        const double v = std::strtod(start, &end);
        // strtod leaves end at start when no number stands there, which also covers an empty text
        // and an operator without its right side.
        if (end == start) {
            ok = false;
            return 0;
        }
        i += static_cast<std::size_t>(end - start);
        return v;
    }
    double product()
    {
        double v = primary();
        for (;;) {
            if (take("*"))
                v *= primary();
            else if (take("/")) {
                const double d = primary();
                // A zero divisor is treated like a syntax error. v keeps its value and the parse
                // goes on, but the evaluation ends as false.
                if (d == 0)
                    ok = false;
                else
                    v /= d;
            } else
                return v;
        }
    }
    // The loop makes the operators group from the left: "5-2-1" is 2, not 4. product works the
    // same way.
    double sum()
    {
        double v = product();
        for (;;) {
            if (take("+"))
                v += product();
            else if (take("-"))
                v -= product();
            else
                return v;
        }
    }
    double compare()
    {
        const double v = sum();
        // The two-character operators are tried first, because "<" would otherwise match the start
        // of "<=" and leave the "=" behind. There is one comparison per level: in "1<2<3" the "<3"
        // stays unread and WFB_Evaluate returns false.
        if (take("<>"))
            return v != sum();
        if (take("<="))
            return v <= sum();
        if (take(">="))
            return v >= sum();
        if (take("<"))
            return v < sum();
        if (take(">"))
            return v > sum();
        if (take("="))
            return v == sum();
        return v;
    }
};

std::string event_value(const std::string &eo, const std::string &route, const std::string &name)
{
    ArrayOwner rows;
    const Rc rc = wf::select("SELECT PARAM_VALUE FROM EO_CONTEXT WHERE EO_ID=&1 AND ROUTE_ID=&2 AND THREAD_ID=&3 "
                             "AND PARAM_NAME=&4",
                             {{"EO_CONTEXT", "EO_ID", eo},
                              {"EO_CONTEXT", "ROUTE_ID", route},
                              {"EO_CONTEXT", "THREAD_ID", std::string("EO_GLOBAL")},
                              {"EO_CONTEXT", "PARAM_NAME", name}},
                             rows);
    if (rc != RC_OK)
        return "0";
    const std::string v = wf::cell(rows.a, 0, 0);
    // An empty value becomes "0" so that the parentheses WFB_Condition puts round it never enclose
    // nothing, which would be a syntax error.
    return v.empty() ? "0" : v;
}

// Checks the thread and its line, inserts a ready packet for the new thread on this host, then
// copies the parameters. The forking packet itself is not moved. Writes already made stay in the
// transaction when a later one fails.
[[nodiscard]] Rc fork(const std::string &options, EoPacket &p)
{
    std::string thread, instr;
    Rc rc = mandatory(options, "THREAD_ID", thread);
    if (rc != RC_OK)
        return rc;
    ArrayOwner lines;
    // The thread's lines are read without the INSTR_ID, so an unknown thread and a line that is
    // not in that thread get different messages.
    rc = wf::select("SELECT INSTR_ID, STEP_ID FROM EO_ROUTE_LINE WHERE EO_ID=&1 AND ROUTE_ID=&2 AND THREAD_ID=&3",
                    {{"EO_ROUTE_LINE", "EO_ID", p.eo},
                     {"EO_ROUTE_LINE", "ROUTE_ID", p.route},
                     {"EO_ROUTE_LINE", "THREAD_ID", thread}},
                    lines);
    if (rc == RC_NOT_FOUND) {
        mess_report("S-3110-WKFL-INVALID_THREAD", kArea, 3, p.eo.c_str(), p.route.c_str(), thread.c_str());
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    rc = mandatory(options, "INSTR_ID", instr);
    if (rc != RC_OK)
        return rc;
    std::string step;
    bool found = false;
    for (int32_t i = 0; i < lines.a->row_count && !found; ++i)
        if (wf::cell(lines.a, i, 0) == instr) {
            step = wf::cell(lines.a, i, 1);
            found = true;
        }
    if (!found) {
        mess_report("S-3105-WKFL-INVALID_INSTR_ID", "workflow router", 3, p.eo.c_str(), p.route.c_str(), instr.c_str());
        return RC_FAILED;
    }
    MDscOwner parent;
    rc = wf::read_first("EO_RT_CUR_STP", {{"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"THREAD_ID", p.thread}}, parent);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    // The new packet takes over the STATUS of the forking thread's packet, so that packet has to
    // exist. Its absence is a failure.
    const int32_t status = wf::value_number(parent.get(), "STATUS");
    rc = wf::insert("EO_RT_CUR_STP",
                    {{"EO_ID", p.eo},
                     {"ROUTE_ID", p.route},
                     {"STEP_ID", step},
                     {"THREAD_ID", thread},
                     {"INSTR_ID", instr},
                     {"NETNODE_KEY", WFR_Host()},
                     {"PSTATE", WF_PKT_READY},
                     {"STATUS", status}},
                    0);
    if (rc != RC_OK)
        return rc; // 4: the thread has its packet already
    // The new thread starts with copies of its parent's parameters.
    ArrayOwner params;
    rc = wf::select(
        "SELECT PARAM_NAME, PARAM_VALUE FROM EO_CONTEXT WHERE EO_ID=&1 AND ROUTE_ID=&2 AND THREAD_ID=&3",
        {{"EO_CONTEXT", "EO_ID", p.eo}, {"EO_CONTEXT", "ROUTE_ID", p.route}, {"EO_CONTEXT", "THREAD_ID", p.thread}},
        params);
    // A parent without parameters is normal, and the fork is then complete.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    for (int32_t i = 0; rc == RC_OK && i < params.a->row_count; ++i) {
        rc = wf::insert("EO_CONTEXT",
                        {{"EO_ID", p.eo},
                         {"ROUTE_ID", p.route},
                         {"THREAD_ID", thread},
                         {"INSTR_ID", instr},
                         {"STEP_ID", step},
                         {"PARAM_NAME", wf::cell(params.a, i, 0)},
                         {"PARAM_VALUE", wf::cell(params.a, i, 1)}},
                        0);
        // A parameter the new thread already has keeps its own value, and the copying goes on with
        // the next one.
        if (rc == RC_DUPLICATE)
            rc = RC_OK;
    }
    return rc;
}

[[nodiscard]] Rc join(const std::string &options, EoPacket &p)
{
    std::string cond;
    Rc rc = mandatory(options, "COND", cond);
    if (rc != RC_OK)
        return rc;
    double value = 0;
    if (!WFB_Condition(cond, p.eo, p.route, value))
        return RC_FAILED;
    // The value must be 1 after the fraction is dropped, not merely nonzero as for a branch. With
    // "&EVN.A*&EVN.B" and only A recorded, 1*0 gives 0 and the join waits. Use "=2" with a sum of
    // two events, since a bare 2 does not pass. A waiting join returns the stamp update's result,
    // so 1 alone does not tell that the condition held.
    if (static_cast<short>(value) == 1)
        return RC_OK;
    // Not yet: the step counts as not started and is tried again next cycle.
    return AWFD_UpdateEoRouteStep_ExitTimeStamp(p.eo, p.route, p.step);
}

[[nodiscard]] Rc event(const std::string &options, EoPacket &p)
{
    std::string name;
    Rc rc = mandatory(options, "NAME", name);
    if (rc != RC_OK)
        return rc;
    const wf::Fields key = {
        {"EO_ID", p.eo}, {"ROUTE_ID", p.route}, {"THREAD_ID", std::string("EO_GLOBAL")}, {"PARAM_NAME", name}};
    // Updating first makes the event repeatable: a second arrival sets the same row to 1 again,
    // and the insert runs only when there is no row.
    rc = wf::update("EO_CONTEXT", key, {{"PARAM_VALUE", std::string("1")}});
    if (rc != RC_NOT_FOUND)
        return rc;
    return wf::insert("EO_CONTEXT",
                      {{"EO_ID", p.eo},
                       {"ROUTE_ID", p.route},
                       {"THREAD_ID", std::string("EO_GLOBAL")},
                       {"INSTR_ID", p.instr},
                       {"STEP_ID", p.step},
                       {"PARAM_NAME", name},
                       {"PARAM_VALUE", std::string("1")}});
}

} // namespace

// Splits on the first "=" of each pair, so later ones belong to the value:
// "COND=&EVN.A=1,NAME='a,b'" gives COND with "&EVN.A=1" and NAME with "a,b". Values keep their
// blanks, and repeated names stay in the list.
std::vector<std::pair<std::string, std::string>> WFB_Options(const std::string &options)
{
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t i = 0;
    while (i <= options.size()) {
        std::size_t eq = options.find('=', i);
        std::size_t comma = options.find(',', i);
        // A piece with no "=" before its comma is skipped: "X,A=1" yields only A. Without this the
        // key would become "X,A".
        if (eq == std::string::npos || (comma != std::string::npos && comma < eq)) {
            if (comma == std::string::npos)
                break;
            i = comma + 1;
            continue;
        }
        std::string key = wf::trim(options.substr(i, eq - i).c_str());
        while (!key.empty() && key.front() == ' ')
            key.erase(0, 1);
        std::size_t j = eq + 1;
        std::string v;
        if (j < options.size() && options[j] == '\'') {
            // The quote counts only directly after the "=". An unclosed one takes the rest of the
            // string, and text between the closing quote and the next comma is dropped.
            const std::size_t close = options.find('\'', j + 1);
            v = options.substr(j + 1, close == std::string::npos ? std::string::npos : close - j - 1);
            j = close == std::string::npos ? options.size() : close + 1;
            j = options.find(',', j);
        } else {
            j = options.find(',', j);
            v = options.substr(eq + 1, j == std::string::npos ? std::string::npos : j - eq - 1);
        }
        found.emplace_back(std::move(key), std::move(v));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    return found;
}

// The first pair of that name wins, and names are compared with case. value is left untouched when
// the name is absent.
bool WFB_Option(const std::string &options, const char *name, std::string &value)
{
    for (auto &[key, v] : WFB_Options(options))
        if (key == name) {
            value = v;
            return true;
        }
    return false;
}

bool WFB_Condition(const std::string &cond, const std::string &eo, const std::string &route, double &value)
{
    std::string text;
    for (std::size_t i = 0; i < cond.size();) {
        if (cond.compare(i, 5, "&EVN.") == 0) {
            std::size_t end = i + 5;
            while (end < cond.size() && (std::isalnum(static_cast<unsigned char>(cond[end])) || cond[end] == '_'))
                ++end;
            // The parentheses keep a stored value together as one operand: a value "1+1" in
            // "&EVN.A*2" becomes "(1+1)*2", which is 4 and not 3.
            text += "(" + event_value(eo, route, cond.substr(i + 5, end - i - 5)) + ")";
            i = end;
        } else {
            text += cond[i++];
        }
    }
    if (WFB_Evaluate(text, value))
        return true;
    mess_report("E-0119-COMM-SYNTAX_IN_CONDITION", "Methods", 1, cond.c_str());
    return false;
}

bool WFB_Evaluate(const std::string &text, double &value)
{
    Parser parser{text};
    value = parser.compare();
    parser.blanks();
    // Text left over after a complete expression is an error too, as in "1 2". value has been
    // written even when the result is false, so callers must test the result first.
    return parser.ok && parser.i == text.size();
}

Rc WFB_RunBuiltIn(const std::string &tool, const std::string &options, EoPacket &packet)
{
    if (tool == WF_TOOL_FORK)
        return fork(options, packet);
    if (tool == WF_TOOL_JOIN)
        return join(options, packet);
    if (tool == WF_TOOL_EVENT)
        return event(options, packet);
    // An unknown tool name fails without a message.
    return RC_FAILED;
}
