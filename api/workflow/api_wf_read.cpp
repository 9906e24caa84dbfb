// api/workflow/api_wf_read.cpp - route maps and an order's run state read through
// the library: the links of a template's or an order's map, the type and
// details of one step, where the order's threads stand (a thread that has
// reached a join shown at the join's wait step), the objects attached to a
// step or packed into the order, and every user step's answer for one
// attached object with the step's user. Nothing is written.
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "api/workflow/api_wf_common.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "workflow/map/map_methods.h"
#include "workflow/map/map_read.h"
#include "workflow/route.h"
#include "workflow/map/step_query.h"
#include "workflow/wf_db.h"

using api::NamedText;
using apiwf::attr;

namespace {

// The map list with its two columns named STEP1 and STEP2.
[[nodiscard]] Rc renamed_map(Array *map, ArrayOwner &out)
{
    // Both columns take their width from the first source column, but never less than 16: a
    // capacity of 10 gives 16, and 40 stays 40.
    const short width = static_cast<short>(std::max(mdsc_value_capacity(map->descr[0]), 16));
    MDscOwner row;
    if (MDscAddEl(row.out(), 1, "STEP1", KDT_STR_TYPE, width, 0, nullptr) != RC_OK ||
        MDscAddEl(row.out(), 1, "STEP2", KDT_STR_TYPE, width, 0, nullptr) != RC_OK ||
        ArrayCreateAdv(&out.a, row.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    // One row descriptor is reused for every link: its two values are overwritten and then added
    // to the new list. Source columns are read by position, so their original names don't matter.
    for (int32_t i = 0; i < map->row_count; ++i) {
        const std::string a = wf::cell(map, i, 0), b = wf::cell(map, i, 1);
        if (MDscSetValue(row.d, "STEP1", 0, a.c_str()) != RC_OK ||
            MDscSetValue(row.d, "STEP2", 0, b.c_str()) != RC_OK || ArrayAddRow(out.a, row.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// An empty eo selects the template's map and a filled one the order's copy; the same choice picks
// the line table, the query's keys and the argument of the map reader, and the three must agree.
[[nodiscard]] Rc S_get_map(const std::string &eo, const std::string &route, ApiQueryHandle *out)
{
    // A route without lines has an empty map.
    bool any = false;
    const char *eo_p = eo.empty() ? nullptr : eo.c_str();
    const char *lines = wf_tables(eo_p).line;
    Rc rc = eo.empty() ? wf::exists(std::string("SELECT ROUTE_ID FROM ") + lines + " WHERE ROUTE_ID=&1",
                                    {{lines, "ROUTE_ID", route}}, &any)
                       : wf::exists(std::string("SELECT ROUTE_ID FROM ") + lines + " WHERE EO_ID=&1 AND ROUTE_ID=&2",
                                    {{lines, "EO_ID", eo}, {lines, "ROUTE_ID", route}}, &any);
    if (rc != RC_OK)
        return rc;
    // Returned before the map is read, so a route without lines gives RC_NOT_FOUND and *out stays
    // null.
    if (!any)
        return RC_NOT_FOUND;
    Array *m = nullptr;
    rc = get_flowchart_map_from_database(route.c_str(), eo.empty() ? nullptr : eo.c_str(), &m, 0);
    // The owner takes the list even when the read failed, so each return below frees it. What the
    // caller receives is the renamed copy.
    ArrayOwner map(m);
    if (rc != RC_OK)
        return rc;
    if (map.a == nullptr || map.a->row_count == 0)
        return RC_NOT_FOUND;
    ArrayOwner result;
    rc = renamed_map(map.a, result);
    if (rc != RC_OK)
        return rc;
    return apiwf::hand_out(result, "ROUTE_STEP", 0, out);
}

[[nodiscard]] Rc map_call(const char *fn, ApiDescrHandle handle, ApiQueryHandle *out, bool of_eo)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    const MDscEl *d = api::as_mdsc(handle);
    // *out must be null on entry. A handle still held from an earlier query is refused as a bad
    // parameter, not overwritten, which would lose it.
    if (d == nullptr || out == nullptr || *out != nullptr)
        return api::bad_param(fn);
    // Only the key that can't be worked out is required: the route for a template, the order for
    // an order's map. An order's missing ROUTE_ID is looked up in its EO row below.
    const char *required = of_eo ? "EO_ID" : "ROUTE_ID";
    if (attr(d, required).empty()) {
        mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", api::kAreaVpdm, 1, required);
        return RC_FAILED;
    }
    const std::string eo = of_eo ? attr(d, "EO_ID") : std::string();
    std::string route = attr(d, "ROUTE_ID");
    if (of_eo && route.empty()) {
        ArrayOwner rows;
        const Rc rc = wf::select("SELECT ROUTE_ID FROM EO WHERE EO_ID=&1", {{"EO", "EO_ID", eo}}, rows);
        if (rc == RC_NOT_FOUND) {
            mess_report("S-0411-TRANS-MNDT_FLD_IS_EMPTY", api::kAreaVpdm, 1, "ROUTE_ID");
            return RC_FAILED;
        }
        if (rc != RC_OK)
            return rc;
        route = wf::cell(rows.a, 0, 0);
    }
    return S_get_map(eo, route, out);
}

[[nodiscard]] Rc S_WF_get_step_attr(ApiDescrHandle handle, bool of_eo, short *type, ApiDescrHandle *details)
{
    const char *fn = "S_WF_get_step_attr";
    // Cleared before any check, so the caller finds a null details handle after every failure and
    // never a stale one.
    if (details != nullptr)
        *details = nullptr;
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    const MDscEl *d = api::as_mdsc(handle);
    if (type == nullptr || details == nullptr)
        return api::bad_param(fn);
    if (of_eo ? !apiwf::S_CheckApiDescr(fn, d, {"EO_ID", "ROUTE_ID", "STEP_ID"})
              : !apiwf::S_CheckApiDescr(fn, d, {"ROUTE_ID", "STEP_ID"}))
        return RC_FAILED;
    const std::string eo = attr(d, "EO_ID"), route = attr(d, "ROUTE_ID"), step = attr(d, "STEP_ID");
    const char *eo_p = eo.empty() ? nullptr : eo.c_str();
    Rc rc = GUI_Graph_ChkStepType(route.c_str(), eo_p, step.c_str(), type);
    if (rc == RC_NOT_FOUND) {
        mess_report("W-0413-WRKF-NO_CUR_STEP_SELECTED", api::kAreaVpdm);
        return RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    // Only types 1, 2, 3 and 5 have a details row to read. For any other type, such as 4, the call
    // succeeds with *type set and *details null, so callers must test the handle before using it.
    if (*type != 1 && *type != 2 && *type != 3 && *type != 5)
        return RC_OK;
    MDscOwner row;
    const char *table = nullptr;
    rc = DCOM_GetStepAttrib(eo_p, route.c_str(), step.c_str(), *type, row.out(), &table);
    if (rc == RC_NOT_FOUND)
        return RC_OK; // a step of a type without its details row yet
    if (rc != RC_OK)
        return rc;
    MDscEl *copy = nullptr;
    // row is freed when this function returns, so the caller gets a separate copy and becomes its
    // owner.
    if (api::copy_descriptor(&copy, row.d) != RC_OK)
        return RC_FAILED;
    *details = api::as_handle(copy);
    return RC_OK;
}

// The rows of the table whose key columns equal the caller's values.
[[nodiscard]] Rc rows_of(const char *fn, const char *table, ApiDescrHandle handle, ApiQueryHandle *out,
                         std::initializer_list<const char *> keys)
{
    const MDscEl *d = apiwf::query_call(fn, handle, out, keys);
    if (d == nullptr)
        return RC_FAILED;
    wf::Fields key;
    std::vector<NamedText> values;
    for (const char *k : keys)
        values.push_back({k, attr(d, k)});
    // Values that don't fit the table's columns end the call here, before the table is read.
    if (apiwf::check_values(table, values) != RC_OK)
        return RC_FAILED;
    for (const NamedText &v : values)
        key.emplace_back(v.name.c_str(), v.value);
    ArrayOwner rows;
    const Rc rc = wf::read_rows(table, key, rows);
    if (rc != RC_OK)
        return rc;
    if (rows.a == nullptr || rows.a->row_count == 0)
        return RC_NOT_FOUND;
    // The rows' descriptors are converted before the list is handed out under the table's name.
    ArrayMDscToBase(rows.a);
    return apiwf::hand_out(rows, table, 0, out);
}

// Finds each step of the route where one revision of an object is attached, joined with that
// step's user. An object attached to three user steps gives three rows, in STEP_ID order; a step
// without an EO_RT_USR_STP row gives none.
[[nodiscard]] Rc responses(const char *fn, const char *table, const char *key, ApiDescrHandle handle,
                           ApiQueryHandle *out)
{
    const MDscEl *d = apiwf::query_call(fn, handle, out, {"EO_ID", "ROUTE_ID", key, "REVISION"});
    if (d == nullptr)
        return RC_FAILED;
    const std::vector<NamedText> values{{"EO_ID", attr(d, "EO_ID")},
                                        {"ROUTE_ID", attr(d, "ROUTE_ID")},
                                        {key, attr(d, key)},
                                        {"REVISION", attr(d, "REVISION")}};
    if (apiwf::check_values(table, values) != RC_OK)
        return RC_FAILED;
    const std::string t = table, k = key;
    // The table and key names are spliced into the text, so they must be the fixed names the two
    // exports pass, such as EO_RT_STP_DOC with DOC_KEY. The caller's four values go in only
    // through &1 to &4, and the bindings below must keep that order.
    const std::string text = "SELECT EO_RT_USR_STP.USER_NAME, " + t + ".EO_ID, " + t + ".ROUTE_ID, " + t +
        ".STEP_ID, " + t + "." + k + ", " + t + ".REVISION, " + t + ".RESPONSE, " + t + ".RESPONSE_DATE, " + t +
        ".RESPONSE_TIME FROM EO_RT_USR_STP, " + t + " WHERE EO_RT_USR_STP.EO_ID = " + t +
        ".EO_ID AND EO_RT_USR_STP.ROUTE_ID = " + t + ".ROUTE_ID AND EO_RT_USR_STP.STEP_ID = " + t + ".STEP_ID AND " +
        t + ".EO_ID = &1 AND " + t + ".ROUTE_ID = &2 AND " + t + "." + k + " = &3 AND " + t +
        ".REVISION = &4 ORDER BY " + t + ".STEP_ID";
    ArrayOwner rows;
    const Rc rc = wf::select(text,
                             {{table, "EO_ID", values[0].value},
                              {table, "ROUTE_ID", values[1].value},
                              {table, key, values[2].value},
                              {table, "REVISION", values[3].value}},
                             rows);
    // Unlike rows_of, an empty result isn't returned early but goes on to hand_out, which decides
    // what the caller gets.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    return apiwf::hand_out(rows, table, 0, out);
}

} // namespace

VPDMAPI_EXPORT int PRL_WF_fc_get_map(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(map_call("PRL_WF_fc_get_map", descr, out, false));
}

VPDMAPI_EXPORT int PRL_WF_eo_get_map(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(map_call("PRL_WF_eo_get_map", descr, out, true));
}

VPDMAPI_EXPORT int PRL_WF_get_fc_step(ApiDescrHandle descr, short *type, ApiDescrHandle *details)
{
    return rc_number(S_WF_get_step_attr(descr, false, type, details));
}

VPDMAPI_EXPORT int PRL_WF_get_eo_step(ApiDescrHandle descr, short *type, ApiDescrHandle *details)
{
    return rc_number(S_WF_get_step_attr(descr, true, type, details));
}

// Takes plain strings instead of a descriptor and trims trailing blanks, so a padded "A1  " finds
// order "A1". It clears *out itself, so here a handle left from an earlier query is overwritten
// and the caller must have closed it.
VPDMAPI_EXPORT int PRL_WF_get_cur_steps(const char *eo_in, const char *route_in, ApiQueryHandle *out)
{
    const char *fn = "PRL_WF_get_cur_steps";
    if (out != nullptr)
        *out = nullptr;
    if (api::need_session() != RC_OK)
        return rc_number(RC_FAILED);
    const std::string eo = eo_in != nullptr ? str_rtrimmed(eo_in) : std::string();
    const std::string route = route_in != nullptr ? str_rtrimmed(route_in) : std::string();
    if (eo.empty() || route.empty() || out == nullptr) {
        mess_report("S-0208-COMM-INVPARAM", api::kAreaVpdm, 1, fn);
        return rc_number(RC_FAILED);
    }
    Array *s = nullptr;
    Rc rc = Get_current_steps_from_database(route.c_str(), eo.c_str(), &s);
    ArrayOwner steps(s);
    // The caller sees success with *out still null, not RC_NOT_FOUND, so it must check the handle
    // before fetching rows.
    if (rc == RC_NOT_FOUND)
        return rc_number(RC_OK); // no thread stands anywhere
    // Changes the list in place, before it is handed out: threads that have reached a join are
    // moved to its wait step. The database rows stay as they are.
    if (rc == RC_OK)
        rc = update_current_step_list(route.c_str(), eo.c_str(), steps.a);
    if (rc != RC_OK)
        return rc_number(rc);
    return rc_number(apiwf::hand_out(steps, "EO_RT_CUR_STP", 0, out));
}

VPDMAPI_EXPORT int PRL_WF_get_doc_attach(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(rows_of("PRL_WF_get_doc_attach", "EO_RT_STP_DOC", descr, out, {"EO_ID", "ROUTE_ID", "STEP_ID"}));
}

VPDMAPI_EXPORT int PRL_WF_get_item_attach(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(rows_of("PRL_WF_get_item_attach", "EO_RT_STP_ITEM", descr, out, {"EO_ID", "ROUTE_ID", "STEP_ID"}));
}

VPDMAPI_EXPORT int PRL_WF_get_doc_package(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(rows_of("PRL_WF_get_doc_package", "EO_DOC", descr, out, {"EO_ID"}));
}

VPDMAPI_EXPORT int PRL_WF_get_item_package(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(rows_of("PRL_WF_get_item_package", "EO_ITEM", descr, out, {"EO_ID"}));
}

VPDMAPI_EXPORT int PRL_WF_get_doc_response(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(responses("PRL_WF_get_doc_response", "EO_RT_STP_DOC", "DOC_KEY", descr, out));
}

VPDMAPI_EXPORT int PRL_WF_get_item_response(ApiDescrHandle descr, ApiQueryHandle *out)
{
    return rc_number(responses("PRL_WF_get_item_response", "EO_RT_STP_ITEM", "ITEM_KEY", descr, out));
}
