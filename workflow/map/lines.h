// workflow/map/lines.h - look-ups and structure tests on a lines list.
//
// A lines list is an Array with the columns STEP_ID, INSTR_ID, PREV_INSTR_ID,
// NEXT_INSTR_ID and THREAD_ID (widths of the line table), one row per line of
// a map, end lines included (get_routeline_steps, workflow/map/map_read.h). Ids
// compare exactly with trailing blanks ignored. "The line of I" is the first
// row whose INSTR_ID is I; its PREV and NEXT are that row's; "the line after
// I" is the first row whose PREV_INSTR_ID is I.
//
// No database access; the look-ups never fail: an unknown instruction gives
// null or 0. Check_SameFork alone reports: a walk that comes back to an
// instruction it stands on (a cyclic map) stops with W-0533-WRKF-MAP_LOOP.
#pragma once

#include "core/result.h"

#include <string>

struct Array;

// The wanted column of the first row whose match column holds the value and,
// with an exclusion column, whose exclusion column differs from the excluded
// value. The list's own storage (trailing blanks cut in place), or null.
char *Get_FldFromArr(Array *lines, const char *wanted, const char *match_column, const char *match_value,
                     const char *exclude_column = nullptr, const char *exclude_value = nullptr);
// 1 when two or more rows other than the instruction's own name it as NEXT (a
// join point), as PREV (a fork point); else 0.
[[nodiscard]] short IntCheckJoin(Array *lines, const char *instr);
[[nodiscard]] short IntCheckFork(Array *lines, const char *instr);
// 1 when the instruction's line names itself as NEXT (an end line); else 0.
[[nodiscard]] short IntCheckEnd(Array *lines, const char *instr);
// *found 1 when target is start or lies on a backward path from start. 1, or
// 3 after W-0533-WRKF-MAP_LOOP.
[[nodiscard]] Rc Check_SameFork(const char *target, const char *start, Array *lines, short *found);

namespace wf {

// Column names of a lines list.
inline constexpr const char *kStep = "STEP_ID";
inline constexpr const char *kInstr = "INSTR_ID";
inline constexpr const char *kPrev = "PREV_INSTR_ID";
inline constexpr const char *kNext = "NEXT_INSTR_ID";
inline constexpr const char *kThread = "THREAD_ID";

// A copy of the wanted column of the line of instr ("" when none).
std::string line_field(Array *lines, const char *wanted, const std::string &instr);
inline std::string prev_of(Array *l, const std::string &i)
{
    return line_field(l, kPrev, i);
}
inline std::string next_of(Array *l, const std::string &i)
{
    return line_field(l, kNext, i);
}
inline std::string thread_of(Array *l, const std::string &i)
{
    return line_field(l, kThread, i);
}
inline std::string step_of(Array *l, const std::string &i)
{
    return line_field(l, kStep, i);
}
// The INSTR_ID of the first row whose column holds value (and, optionally,
// whose INSTR_ID is not other); "" when none.
std::string instr_where(Array *lines, const char *column, const std::string &value, const std::string &other = "");
// Whether the list has a line of instr.
bool has_line(Array *lines, const std::string &instr);

} // namespace wf
