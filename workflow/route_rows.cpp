// workflow/route_rows.cpp - line and step records of the route tables (see route_rows.h).
#include "workflow/route_rows.h"

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "workflow/wf_db.h"
#include "workflow/wf_values.h"

namespace {

// Turns stored rows of the line and step tables into RouteLine and RouteStep records. The readers
// build a key, fetch one row and pass it to a converter, which starts from a default record and
// overwrites a field where the row holds its column. One converter therefore serves template rows,
// which lack EO_ID, as well as EO rows.
bool holds(const MDscEl *row, const char *name)
{
    short idx = -1;
    return row != nullptr && MDscFindValue(row, name, &idx) != nullptr && idx >= 0;
}

void take(const MDscEl *row, const char *name, std::string &out)
{
    if (holds(row, name))
        out = wf::value_text(row, name);
}

// Numeric fields land here, while std::string fields prefer the non-template overload above. The
// number is cast to the field's own type, so RETURN_CODE ends up as a short.
template <typename T>
void take(const MDscEl *row, const char *name, T &out)
{
    if (holds(row, name))
        out = static_cast<T>(wf::value_number(row, name));
}

} // namespace

namespace wf {

RouteLine route_line_of(const MDscEl *row)
{
    RouteLine l;
    take(row, "EO_ID", l.eo);
    take(row, "ROUTE_ID", l.route);
    take(row, "INSTR_ID", l.instr);
    take(row, "LINE_TYPE", l.line_type);
    take(row, "THREAD_ID", l.thread);
    take(row, "STEP_ID", l.step);
    take(row, "SYNC_POINT_ID", l.sync_point);
    take(row, "PREV_INSTR_ID", l.prev_instr);
    take(row, "NEXT_INSTR_ID", l.next_instr);
    take(row, "RETURN_CODE", l.return_code);
    return l;
}

RouteStep route_step_of(const MDscEl *row)
{
    RouteStep s;
    take(row, "EO_ID", s.eo);
    take(row, "ROUTE_ID", s.route);
    take(row, "STEP_ID", s.step);
    take(row, "STEP_TYPE", s.step_type);
    take(row, "ARRIVAL_DATE", s.arrival_date);
    take(row, "ARRIVAL_TIME", s.arrival_time);
    take(row, "EXIT_DATE", s.exit_date);
    take(row, "EXIT_TIME", s.exit_time);
    take(row, "RESPONSE", s.response);
    return s;
}

// On RC_OK the whole record is replaced; on any other result out keeps its former content.
Rc read_route_line(const char *route, const char *eo, const std::string &instr, RouteLine &out)
{
    MDscOwner row;
    const Rc rc = read_first(wf_tables(eo).line, route_key(route, eo, {{"INSTR_ID", instr}}), row);
    if (rc == RC_OK)
        out = route_line_of(row.get());
    return rc;
}

// Same contract as read_route_line, keyed by STEP_ID.
Rc read_route_step(const char *route, const char *eo, const std::string &step, RouteStep &out)
{
    MDscOwner row;
    const Rc rc = read_first(wf_tables(eo).step, route_key(route, eo, {{"STEP_ID", step}}), row);
    if (rc == RC_OK)
        out = route_step_of(row.get());
    return rc;
}

} // namespace wf
