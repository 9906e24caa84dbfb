// workflow/map/lines.cpp - look-ups and structure tests on a lines list.
#include "workflow/map/lines.h"

#include <cstring>
#include <set>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "workflow/wf_db.h"

namespace {

// Answers questions about a route map held as a lines list by scanning its rows. Column names are
// turned into indexes first, and cells are read through cut_cell, which trims them in the list's
// own storage. Get_FldFromArr carries the single look-ups, including those in namespace wf;
// two_name counts references for the fork and join tests; same_fork walks the links backwards.
// Nothing is kept between calls, so an answer reflects the list as it stands.
[[nodiscard]] short field_of(Array *lines, const char *name)
{
    if (lines == nullptr || name == nullptr)
        return -1;
    for (short i = 0; lines->descr[i].name != nullptr; ++i)
        if (std::strcmp(lines->descr[i].name, name) == 0)
            return i;
    return -1;
}

// The cell with its trailing blanks cut in place.
char *cut_cell(Array *lines, int32_t row, short field)
{
    char *v = static_cast<char *>(ArrayGetValue(lines, row, field));
    if (v == nullptr)
        return nullptr;
    std::size_t n = std::strlen(v);
    while (n > 0 && v[n - 1] == ' ')
        v[--n] = '\0';
    return v;
}

// Expects the cell to be trimmed already by cut_cell; just value is trimmed here. A null cell
// matches nothing, not even a blank value.
bool same(const char *cell, const char *value)
{
    return cell != nullptr && wf::trim(value) == cell;
}

// Rows other than the instruction's own whose column names it: at least two?
[[nodiscard]] short two_name(Array *lines, const char *column, const char *instr)
{
    const short col = field_of(lines, column), own = field_of(lines, wf::kInstr);
    if (col < 0 || own < 0 || instr == nullptr)
        return 0;
    (void)ArrayIndexRows(lines);
    int hits = 0;
    for (int32_t r = 0; r < lines->row_count; ++r) {
        const char *v = cut_cell(lines, r, col);
        // The own-line test keeps an end line, which names itself as NEXT, from counting. With A
        // and B leading to C and C to itself, C has two hits and is a join; with A alone it has
        // one and is not.
        if (same(v, instr) && !same(cut_cell(lines, r, own), v) && ++hits == 2)
            return 1;
    }
    return 0;
}

[[nodiscard]] Rc same_fork(const std::string &target, const std::string &start, Array *lines, short *found,
                           std::set<std::string> &on_path, std::set<std::string> &done)
{
    if (start == target) {
        *found = 1;
        return RC_OK;
    }
    // A finished instruction is not walked again, so branches that meet at a common fork cost one
    // walk. Being in on_path instead means the walk has come back to an instruction it still
    // stands on, which is a loop.
    if (done.count(start) != 0)
        return RC_OK;
    if (!on_path.insert(start).second)
        return mess_report("W-0533-WRKF-MAP_LOOP", "Graph", 1, start.c_str());
    Rc rc = RC_OK;
    const std::string p = wf::prev_of(lines, start);
    if (!p.empty() && p != start) {
        rc = same_fork(target, p, lines, found, on_path, done);
        if (rc == RC_OK && *found == 0) {
            // A line stores a single PREV, so the other way into a join is found through NEXT. For
            // J with PREV B, where C also has NEXT J, p is B and q is C.
            const std::string q = wf::instr_where(lines, wf::kNext, start, p);
            if (!q.empty() && q != start)
                rc = same_fork(target, q, lines, found, on_path, done);
        }
    }
    on_path.erase(start);
    done.insert(start);
    return rc;
}

} // namespace

char *Get_FldFromArr(Array *lines, const char *wanted, const char *match_column, const char *match_value,
                     const char *exclude_column, const char *exclude_value)
{
    const short w = field_of(lines, wanted), m = field_of(lines, match_column);
    const short x = exclude_column != nullptr ? field_of(lines, exclude_column) : -1;
    // An exclusion column that is not in the list gives null; the search does not go on without
    // the exclusion.
    if (w < 0 || m < 0 || match_value == nullptr || (exclude_column != nullptr && x < 0))
        return nullptr;
    (void)ArrayIndexRows(lines);
    for (int32_t r = 0; r < lines->row_count; ++r) {
        if (!same(cut_cell(lines, r, m), match_value))
            continue;
        if (x >= 0 && same(cut_cell(lines, r, x), exclude_value))
            continue;
        return cut_cell(lines, r, w);
    }
    return nullptr;
}

short IntCheckJoin(Array *lines, const char *instr)
{
    return two_name(lines, wf::kNext, instr);
}

short IntCheckFork(Array *lines, const char *instr)
{
    return two_name(lines, wf::kPrev, instr);
}

short IntCheckEnd(Array *lines, const char *instr)
{
    const char *next = Get_FldFromArr(lines, wf::kNext, wf::kInstr, instr);
    return next != nullptr && same(next, instr) ? 1 : 0;
}

Rc Check_SameFork(const char *target, const char *start, Array *lines, short *found)
{
    *found = 0;
    std::set<std::string> on_path, done;
    return same_fork(wf::trim(target), wf::trim(start), lines, found, on_path, done);
}

namespace wf {

std::string line_field(Array *lines, const char *wanted, const std::string &instr)
{
    const char *v = Get_FldFromArr(lines, wanted, kInstr, instr.c_str());
    return v != nullptr ? std::string(v) : std::string();
}

std::string instr_where(Array *lines, const char *column, const std::string &value, const std::string &other)
{
    const char *v = other.empty() ? Get_FldFromArr(lines, kInstr, column, value.c_str())
                                  : Get_FldFromArr(lines, kInstr, column, value.c_str(), kInstr, other.c_str());
    return v != nullptr ? std::string(v) : std::string();
}

bool has_line(Array *lines, const std::string &instr)
{
    return Get_FldFromArr(lines, kInstr, kInstr, instr.c_str()) != nullptr;
}

} // namespace wf
