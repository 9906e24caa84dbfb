// workflow/route_rows.h - the rows of the line and step tables as records: a
// line (RouteLine) and a step (RouteStep) of a route template or of an EO's
// copy, made from a stored row or read by their key.
//
// A record made from a descriptor takes each column the descriptor holds by
// name (texts with trailing blanks cut); a column it lacks keeps the value
// of a new row: RETURN_CODE -999, the unset arrival and exit, type 0.
//
// Results: 1, 5 no such row, else the object store's failure.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "workflow/route.h"

struct MDscEl;

// One line (ROUTE_LINE / EO_ROUTE_LINE): one instruction of the map.
struct RouteLine {
    std::string eo; // EO form only
    std::string route;
    std::string instr;
    short line_type = WF_LINE_STEP;
    std::string thread;
    std::string step; // empty on an end line
    std::string sync_point;
    std::string prev_instr;
    std::string next_instr;
    short return_code = WF_NOT_RUN;
};

// One step (ROUTE_STEP / EO_ROUTE_STEP) and its run state.
struct RouteStep {
    std::string eo; // EO form only
    std::string route;
    std::string step;
    short step_type = WF_STEP_UNASSIGNED;
    int32_t arrival_date = WF_UNSET_ARRIVAL_DATE;
    int32_t arrival_time = WF_UNSET_TIME;
    int32_t exit_date = WF_UNSET_EXIT_DATE;
    int32_t exit_time = WF_UNSET_TIME;
    short response = 0; // EO form only
};

namespace wf {

[[nodiscard]] RouteLine route_line_of(const MDscEl *row);
[[nodiscard]] RouteStep route_step_of(const MDscEl *row);
// The line of the instruction / the step of that name, in the template's
// tables (eo absent) or the EO's.
[[nodiscard]] Rc read_route_line(const char *route, const char *eo, const std::string &instr, RouteLine &out);
[[nodiscard]] Rc read_route_step(const char *route, const char *eo, const std::string &step, RouteStep &out);

} // namespace wf
