// workflow/map/map_prim.cpp - ids, line and step rows, tool rows, statuses and checks of a route map.
#include "workflow/map/map_prim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "db/session.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "methods/common/gen_util.h"
#include "workflow/layout/graph_select.h"
#include "workflow/map/lines.h"
#include "workflow/map/map_read.h"
#include "workflow/route.h"
#include "workflow/wf_db.h"

namespace {

// Longest option text handed out, without the terminating zero; option_text sizes its buffer from
// it.
constexpr int kToolOptnLen = 127;

// Gives every option text the same zeroed buffer of 128 bytes, whatever its length; snprintf cuts
// a longer text at 127 characters without a report. Null means the memory error has already been
// reported. The buffer comes from calloc, so the caller releases it with free.
char *option_text(const std::string &text)
{
    char *out = static_cast<char *>(std::calloc(kToolOptnLen + 1, 1));
    if (out == nullptr) {
        mess_report("S-0200-COMM-NOMEMORY", "Graph");
        return nullptr;
    }
    std::snprintf(out, kToolOptnLen + 1, "%s", text.c_str());
    return out;
}

// Unlike option_text this allocates exactly what the text needs, so nothing is cut. malloc rather
// than new, because callers such as build_condition release the result with free.
char *copy_of(const std::string &s)
{
    char *out = static_cast<char *>(std::malloc(s.size() + 1));
    if (out == nullptr)
        mess_report("S-0200-COMM-NOMEMORY", "Graph");
    else
        std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// The dictionary text wins; the fallback serves both a failed lookup and a blank entry, so the
// caller never gets an empty name to compare with unless it passes one.
std::string display_name(const char *key, const char *fallback)
{
    char text[65] = {};
    if (DICT_GetAccess(key, text, sizeof text, 0) == RC_OK && !wf::trim(text).empty())
        return wf::trim(text);
    return fallback;
}

// Rows of the table of the route matching an extra condition (bound value).
[[nodiscard]] Rc rows_where(const char *table, const char *route, const char *eo, const std::string &cond,
                            std::vector<wf::Bind> extra, int32_t *n)
{
    // route_where adds its own values to binds while it builds the text, so it has to run before
    // the extra value is pushed: markers are numbered by position in this list.
    std::vector<wf::Bind> binds;
    std::string text = std::string("SELECT ROUTE_ID FROM ") + table + " WHERE " + wf::route_where(table, route, eo, binds);
    for (wf::Bind &b : extra) {
        binds.push_back(b);
        std::string c = cond;
        // The size after the push is the number of the new value. If route_where had bound two
        // values, "STEP_ID=?" becomes "STEP_ID=&3".
        std::string marker = "&";
        marker += std::to_string(binds.size());
        c.replace(c.find('?'), 1, marker);
        text += " AND ";
        text += c;
        break; // one extra condition at most
    }
    // A condition without a value, such as "STEP_TYPE=0", goes into the text as it stands.
    if (extra.empty() && !cond.empty())
        text += " AND " + cond;
    ArrayOwner rows;
    Rc rc = wf::select(text, binds, rows);
    *n = rc == RC_OK ? rows.a->row_count : 0;
    // No matching row is an answer here, not a failure: the callers get RC_OK with a count of 0.
    // Any other error also leaves the count at 0, so the return code must be looked at first.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

Rc generate_new_id(const char *table, const char *column, char **id)
{
    *id = nullptr;
    short type = 0, length = 0;
    if (get_db_attribute_type(table, column, &type, &length) != RC_OK || length <= 0)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "generate_new_id");
    char mask_id[17] = {};
    char base[MASK_TEXT_LEN + 1] = {};
    char key[MASK_TEXT_LEN + 1] = {};
    const char *project = GetCurrentProject();
    Rc rc = SystemGenName(table, column, mask_id, base, key, project != nullptr ? project : "", nullptr, 0, 1, 1, -1);
    if (rc != RC_OK)
        return RC_FAILED; // reported by the key generator (W-1013, W-1014, E-1020) or the SQL layer
    std::string k = wf::trim(key);
    // A key wider than the column is refused instead of shortened, since a cut key could equal one
    // already in use.
    if (k.empty() || k.size() > static_cast<std::size_t>(length))
        return mess_report("W-1014-COMM-ERRMASK", "", 2, key, mask_id);
    *id = static_cast<char *>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
    if (*id == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Graph");
    // No terminator is copied: the buffer is zeroed and one byte longer than the column, and the
    // check above keeps the key within the column width.
    std::memcpy(*id, k.c_str(), k.size());
    return RC_OK;
}

Rc add_route_line(const char *route, const char *eo, Array *lines, const char *instr, short line_type,
                  const char *thread, const char *step, const char *prev, const char *next)
{
    const char *table = wf_tables(eo).line;
    const wf::Fields fields = wf::route_key(route, eo,
                                            {{"INSTR_ID", wf::trim(instr)},
                                             {"LINE_TYPE", line_type},
                                             {"THREAD_ID", wf::trim(thread)},
                                             {"STEP_ID", wf::trim(step)},
                                             {"PREV_INSTR_ID", wf::trim(prev)},
                                             {"NEXT_INSTR_ID", wf::trim(next)},
                                             {"RETURN_CODE", static_cast<int32_t>(WF_NOT_RUN)}});
    MDscOwner rec;
    Rc rc = wf::record(table, fields, rec);
    if (rc == RC_OK)
        rc = wf::insert_record(table, rec.d);
    // The list follows the table: a line whose insert failed is never appended. If the append
    // itself fails, the row is already inserted and only the caller's rollback takes it out again.
    if (rc == RC_OK && lines != nullptr) {
        ArrayMDscToBase(lines);
        rc = ArrayAddRow(lines, rec.d, 0);
    }
    return rc;
}

Rc add_route_step(const char *route, const char *eo, const char *step, short type)
{
    const char *table = wf_tables(eo).step;
    Rc rc = wf::insert(table,
                       wf::route_key(route, eo,
                                     {{"STEP_ID", wf::trim(step)},
                                      {"STEP_TYPE", type},
                                      {"ARRIVAL_DATE", WF_UNSET_ARRIVAL_DATE},
                                      {"ARRIVAL_TIME", WF_UNSET_TIME},
                                      {"EXIT_DATE", WF_UNSET_EXIT_DATE},
                                      {"EXIT_TIME", WF_UNSET_TIME}}));
    // Only an unassigned step touches the map status. Adding a step of another type leaves it as
    // it was and does not mark the map complete.
    if (rc == RC_OK && type == WF_STEP_UNASSIGNED) {
        rc = set_route_status(route, eo, WF_MAP_INCOMPLETE);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK; // a route without its header row has no status to keep
    }
    return rc;
}

// Changes the type column alone. The tool row of a former tool step and the map status stay as
// they are; del_tool_type and set_route_status handle those.
Rc update_step_type(const char *route, const char *eo, const char *step, short type)
{
    return wf::update(wf_tables(eo).step, wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}}),
                      {{"STEP_TYPE", type}});
}

Rc set_tool_step(const char *route, const char *eo, const char *step, const char *tool_key, const char *tool_optn)
{
    const WfTables &t = wf_tables(eo);
    const wf::Fields key = wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}});
    // The type is changed first, so when this update fails, for instance because the step has no
    // row, no tool row is written for it.
    Rc rc = wf::update(t.step, key, {{"STEP_TYPE", WF_STEP_TOOL}});
    if (rc != RC_OK)
        return rc;
    // Update before insert lets the call be repeated: a second call for the same step replaces the
    // tool and its options instead of adding a second row.
    rc = wf::update(t.tool, key, {{"TOOL_KEY", wf::trim(tool_key)}, {"TOOL_OPTN", wf::trim(tool_optn)}});
    if (rc == RC_NOT_FOUND) {
        wf::Fields row = key;
        row.emplace_back("TOOL_KEY", wf::trim(tool_key));
        row.emplace_back("TOOL_OPTN", wf::trim(tool_optn));
        rc = wf::insert(t.tool, row);
    }
    return rc;
}

// Removes the tool row but leaves STEP_TYPE alone, so a step that stays in the map needs its new
// type set separately.
Rc del_tool_type(const char *route, const char *eo, const char *step)
{
    return wf::remove(wf_tables(eo).tool, wf::route_key(route, eo, {{"STEP_ID", wf::trim(step)}}));
}

// Both ids are trimmed, so column padding does not end up in the option text: thread "2  " and
// instr "15" give "THREAD_ID=2,INSTR_ID=15".
char *set_fork_tool_optn(const char *thread, const char *instr)
{
    return option_text(std::string("THREAD_ID=") + wf::trim(thread) + ",INSTR_ID=" + wf::trim(instr));
}

char *set_join_tool_optn(const char *condition)
{
    return option_text(std::string("COND=") + wf::trim(condition));
}

char *set_event_tool_optn(const char *name)
{
    return option_text(std::string("NAME=") + wf::trim(name));
}

// Called once per event, it grows one condition: null with "A" gives "&EVN.A", and a further call
// with "B" gives "&EVN.A*&EVN.B". *condition must be null or a malloc'ed text, because it is freed
// here.
Rc build_condition(const char *, const char *name, char **condition)
{
    std::string text = *condition != nullptr ? std::string(*condition) + "*" : std::string();
    text += "&EVN." + wf::trim(name);
    char *out = copy_of(text);
    // The old text is freed only once the new one exists, so after a failure *condition is still
    // valid and still the caller's to free.
    if (out == nullptr)
        return RC_FAILED;
    std::free(*condition);
    *condition = out;
    return RC_OK;
}

Rc set_eo_status(const char *eo, EoStatus status)
{
    if (eo == nullptr)
        return RC_OK;
    // The guard is a named local so that it lasts until the update in the return statement has
    // run.
    AuthChecksOff off;
    return wf::update("EO", {{"EO_ID", wf::trim(eo)}}, {{"STATUS", status}});
}

// *status is written only after a successful read. With a null EO id the result is RC_OK and
// *status keeps its value, so the caller should set it beforehand.
Rc get_eo_status(const char *eo, EoStatus *status)
{
    if (eo == nullptr)
        return RC_OK;
    ArrayOwner rows;
    Rc rc = wf::select("SELECT STATUS FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", wf::trim(eo)}}, rows);
    if (rc == RC_OK)
        *status = wf_eo_status(wf::cell_number(rows.a, 0, 0));
    return rc;
}

// The result for a missing header row is passed on unchanged; add_route_step relies on seeing
// RC_NOT_FOUND to ignore it.
Rc set_route_status(const char *route, const char *eo, short status)
{
    return wf::update(wf_tables(eo).route, wf::route_key(route, eo), {{"STATUS", status}});
}

Rc get_route_status(const char *route, const char *eo, short *status)
{
    const char *table = wf_tables(eo).route;
    std::vector<wf::Bind> binds;
    const std::string text =
        std::string("SELECT STATUS FROM ") + table + " WHERE " + wf::route_where(table, route, eo, binds);
    ArrayOwner rows;
    Rc rc = wf::select(text, binds, rows);
    if (rc == RC_OK)
        *status = static_cast<short>(wf::cell_number(rows.a, 0, 0));
    return rc;
}

Rc get_next_step_id(const char *route, const char *eo, const char *step, char **next)
{
    *next = nullptr;
    const char *table = nullptr;
    MDscEl *l = nullptr;
    Rc rc = get_route_line(route, eo, step, &table, &l);
    // Takes ownership before the return code is checked, so the line is released on every way out.
    MDscOwner line(l);
    if (rc != RC_OK)
        return rc;
    MDscOwner after;
    rc =
        wf::read_first(table, wf::route_key(route, eo, {{"INSTR_ID", wf::value_text(line.d, "NEXT_INSTR_ID")}}), after);
    if (rc != RC_OK)
        return rc;
    *next = copy_of(wf::value_text(after.d, "STEP_ID"));
    return *next != nullptr ? RC_OK : RC_FAILED;
}

// A selected node takes precedence; the edge is asked for only when there is none, so node and
// edge are never both 1.
Rc get_GUI_selection(FrmFrame *frame, short *node, short *edge, char **step, char **from, char **to)
{
    *node = *edge = 0;
    *step = *from = *to = nullptr;
    if (GUI_Graph_GetSelectedNode(frame, step) == RC_OK) {
        *node = 1;
        return RC_OK;
    }
    if (GUI_Graph_GetSelectedEdge(frame, from, to) == RC_OK) {
        *edge = 1;
        return RC_OK;
    }
    return mess_report("W-0505-WRKF-NO_SELECTION", "Graph");
}

Rc Check_new_step_name(const char *route, const char *eo, const MDscEl *typed, char **name)
{
    *name = nullptr;
    // The count is tested first, because typed[1] exists only when the descriptor has two
    // elements.
    if (MDscCount(typed) < 2 || !type_is_text(typed[1].type) || typed[1].value == nullptr)
        return mess_report("E-3122-COMM-INV_CLIENT_DATA", "Graph", 1, "GRAPH_AddStep");
    const char *table = wf_tables(eo).line;
    short type = 0, width = 0;
    // Without a usable width from the dictionary the length check falls back to 15.
    if (get_db_attribute_type(table, "STEP_ID", &type, &width) != RC_OK || width <= 0)
        width = 15;
    // Reading stops at the field length, so the value need not end with a zero.
    const std::string given(static_cast<const char *>(typed[1].value),
                            strnlen(static_cast<const char *>(typed[1].value), static_cast<size_t>(typed[1].length)));
    // Measured before trimming, so trailing blanks count: at width 15, a name of 14 letters and
    // two blanks is refused.
    if (given.size() > static_cast<std::size_t>(width))
        return mess_report("S-0526-COMM-LENGTH_TOO_BIG", "GRAPH_AddStep", 1, std::to_string(width).c_str());
    const std::string copy = wf::trim(given.c_str());
    if (copy.empty() || copy == display_name("GenBegin", "BEGIN") || copy == display_name("GenEnd", "END"))
        return mess_report("W-0519-WRKF-STEP_NOT_LEGAL", "GRAPH_AddStep", 1, copy.c_str());
    int32_t n = 0;
    Rc rc = rows_where(wf_tables(eo).step, route, eo, "STEP_ID=?", {{wf_tables(eo).step, "STEP_ID", copy}}, &n);
    if (rc != RC_OK)
        return rc;
    if (n > 0)
        return mess_report("W-0504-WRKF-STEP_NAME_NOT_UNIQUE", "GRAPH_AddStep", 1, copy.c_str());
    *name = copy_of(copy);
    return *name != nullptr ? RC_OK : RC_FAILED;
}

// Types 4 and 6 are the begin and end steps, which do not count as content. On a failed query
// *flag is left unchanged, as in the two tests below.
Rc Check_if_empty_map(const char *route, const char *eo, short *flag)
{
    int32_t n = 0;
    Rc rc = rows_where(wf_tables(eo).step, route, eo, "STEP_TYPE<>4 AND STEP_TYPE<>6", {}, &n);
    if (rc == RC_OK)
        *flag = n == 0 ? 1 : 0;
    return rc;
}

Rc check_if_all_steps_assigned(const char *route, const char *eo, short *flag)
{
    int32_t n = 0;
    Rc rc = rows_where(wf_tables(eo).step, route, eo, "STEP_TYPE=0", {}, &n);
    if (rc == RC_OK)
        *flag = n == 0 ? 1 : 0;
    return rc;
}

// Counts the rows with a blank name, so a map without user steps passes as well.
Rc Check_if_user_not_empty(const char *route, const char *eo, short *flag)
{
    int32_t n = 0;
    Rc rc = rows_where(wf_tables(eo).user, route, eo, "USER_NAME=?", {{wf_tables(eo).user, "USER_NAME", " "}}, &n);
    if (rc == RC_OK)
        *flag = n == 0 ? 1 : 0;
    return rc;
}

// The comparison is case-sensitive and covers four types; an unassigned, begin or end step matches
// no word.
short match_type(const char *word, short type)
{
    const std::string w = wf::trim(word);
    return (w == "USER" && type == WF_STEP_USER) || (w == "TOOL" && type == WF_STEP_TOOL) ||
            (w == "SYSTEM" && type == WF_STEP_SYSTEM) || (w == "TRANSPORT" && type == WF_STEP_TRANSPORT)
        ? 1
        : 0;
}

// Tries the word against each assignable type through match_type, so "TOOL" gives 5. *type is
// unchanged when nothing matches.
Rc get_step_type_from_param(MethCtx *ctx, short *type)
{
    const std::string word = gen::option_value(ctx, "STEP_TYPE", 2);
    for (short t : {WF_STEP_USER, WF_STEP_SYSTEM, WF_STEP_TRANSPORT, WF_STEP_TOOL})
        if (match_type(word.c_str(), t) == 1) {
            *type = t;
            return RC_OK;
        }
    return mess_report("E-0129-COMM-WRONG_METH_OPTION", "", 2, ctx != nullptr ? ctx->method_id : "", "STEP_TYPE");
}

Rc get_step_class_from_step_type(short type, short, short eo_flag, const char **table)
{
    // Here the text "EO" only selects the EO set of tables; it is not used as an id.
    const WfTables &t = wf_tables(eo_flag != 0 ? "EO" : nullptr);
    if (const char *s = wf_step_table(t, type))
        *table = s;
    return RC_OK;
}

Rc AssignToolParams(MethCtx *ctx, const MDscEl *tool_row, const MDscEl *second)
{
    if (ctx == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "AssignToolParams");
    // The target is the default. A STEP_PARAMS name that is not found in the frame leaves it in
    // place instead of failing.
    FrmObject *list = ctx->target;
    {
        const std::string id = gen::option_value(ctx, "STEP_PARAMS", 2);
        if (!id.empty() && ctx->frame != nullptr) {
            FrmObject *named = FRM_GetObjByID(id.c_str(), ctx->frame);
            if (named != nullptr)
                list = named;
        }
    }
    if (list == nullptr)
        return mess_report("S-0208-COMM-INVPARAM", "Graph", 1, "AssignToolParams");
    Array *rows = frm_array_of(list);
    if (rows == nullptr)
        return RC_OK;
    const std::string cls = wf::trim(list->base_class);
    // Stays -1 when the list has no ZZ_UPDATE_ROW column, and then no row is passed over.
    short skip_field = -1;
    MDscFindValue(rows->descr, "ZZ_UPDATE_ROW", &skip_field);
    for (int32_t r = 0; r < rows->row_count; ++r) {
        if (skip_field >= 0 && wf::cell_number(rows, r, skip_field) == 3)
            continue;
        MDscOwner rec, row;
        void *block = nullptr;
        Rc rc = MDscCreateDBObj(rec.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, 0, cls.c_str());
        if (rc == RC_OK) {
            // Columns that none of the sources supplies are inserted as empty values.
            MDscSetEmptyAll(rec.d);
            rc = ArrayCopyFromRow(rows, r, row.out(), 0, 1);
        }
        // The order of the three copies decides who wins: a STEP_ID in tool_row replaces the one
        // from the list row, and second replaces both.
        if (rc == RC_OK)
            rc = MDscCopyValues(rec.d, row.d, 0);
        if (rc == RC_OK && tool_row != nullptr)
            rc = MDscCopyValues(rec.d, tool_row, 0);
        if (rc == RC_OK && second != nullptr)
            rc = MDscCopyValues(rec.d, second, 0);
        if (rc == RC_OK)
            rc = wf::insert_record(cls.c_str(), rec.d, 1);
        // Stops at the first failing row. Rows inserted before it remain until the caller rolls
        // back.
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
