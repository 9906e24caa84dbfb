// api/workflow/api_eo.cpp - engineering orders and route maps through the library:
// an order is created with its own instance of its route (the EO form
// tables), its route changed with a fresh instance, orders copied with their
// instance, and route maps created with an empty map or copied table by
// table. The generic insert and update hand the classes EO and ROUTE here.
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "api/workflow/api_wf_common.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/session.h"
#include "meta/catalogue/glossary.h"
#include "workflow/map/instance.h"
#include "workflow/route.h"
#include "workflow/map/map_status.h"

using api::bad_param;
using api::kAreaPirla;
using api::NamedText;
using api::text_descr;
using apiwf::kEoForm;
using apiwf::kEoRouteTables;

namespace {

using Owned = api::OwnedDescr;

using Texts = std::vector<NamedText>;

NamedText *named(Texts &v, const std::string &name)
{
    for (NamedText &t : v)
        if (t.name == name)
            return &t;
    return nullptr;
}

std::string value_of(const Texts &v, const std::string &name)
{
    for (const NamedText &t : v)
        if (t.name == name)
            return str_rtrimmed(t.value.c_str());
    return std::string();
}

void set(Texts &v, const std::string &name, const std::string &value, bool overwrite = true)
{
    if (NamedText *t = named(v, name)) {
        if (overwrite || str_rtrimmed(t->value.c_str()).empty())
            t->value = value;
        return;
    }
    v.push_back({name, value});
}

void drop(Texts &v, const std::string &name)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].name == name) {
            v.erase(v.begin() + static_cast<long>(i));
            return;
        }
}

// Target tables named after their source tables (empty: the same table of
// the source order).
MDscEl *table_list(const std::vector<std::pair<const char *, const char *>> &pairs)
{
    Texts v;
    for (const auto &[target, source] : pairs)
        v.push_back({target, source});
    return text_descr(v);
}

const std::vector<std::pair<const char *, const char *>> kEoLinks = {
    {"EO_EO", ""}, {"EO_KEYWORD", ""}, {"EO_PS", ""}, {"EO_EXT_CMNT", ""}};
const std::vector<std::pair<const char *, const char *>> kEoBackLinks = {{"EO_EO", ""}, {"EO_PS", ""}};
const char *const kMapTables[] = {"ROUTE_LINE",     "ROUTE_STEP",  "RT_SYS_STP",   "RT_TRNS_STP",
                                  "RT_TOOL_STP",    "RT_TOOL_PRM", "RT_USR_STP",   "ROUTE_STEP_DOC",
                                  "ROUTE_STP_ITEM", "ROUTE_LABEL", "ROUTE_KEYWORD"};

void eo_init_values(Texts &v)
{
    const char *user = GetCurrentUser();
    const char *project = GetCurrentProject();
    const std::string u = user != nullptr ? str_rtrimmed(user) : std::string();
    set(v, "AUTHOR", u, false);
    if (api::class_attr("EO", "RESPONSIBLE") != nullptr)
        set(v, "RESPONSIBLE", u, false);
    set(v, "PROJECT_ID", project != nullptr ? str_rtrimmed(project) : std::string());
    set(v, "STATUS", std::to_string(to_stored(WF_EO_NEW)));
    if (api::class_attr("EO", "EO_TYPE") != nullptr)
        set(v, "EO_TYPE", "0", false);
}

// What a copy may not take over from its source row.
void reset_for_insert(Texts &v)
{
    for (const char *n : {"ZZ_ID", "DB_ZZ_ID", "ZZ_COUNTER", "ZZ_SYSTIME", "ZZ_OWNER"})
        drop(v, n);
}

} // namespace

MDscEl *DAPI_MDscCreateFCtablist(bool with_links)
{
    std::vector<std::pair<const char *, const char *>> pairs = kEoForm;
    if (with_links)
        pairs.insert(pairs.end(), kEoLinks.begin(), kEoLinks.end());
    return table_list(pairs);
}

MDscEl *DAPI_MDscCreateFCtablistForCopy()
{
    return table_list({kEoForm.begin(), kEoForm.begin() + kEoRouteTables});
}

MDscEl *DAPI_MDscCreateFCtablistCopy()
{
    std::vector<std::pair<const char *, const char *>> pairs;
    for (const char *table : kMapTables)
        pairs.emplace_back(table, "");
    return table_list(pairs);
}

namespace api {

namespace {

// Inserts the values as a row of cls (insert_resolve); written: the row as
// it was stored. RC_FAILED at once when the values make no descriptor.
Rc insert_written(const char *cls, const Texts &values, Texts &written)
{
    Owned d;
    d.d = text_descr(values);
    if (d.d == nullptr)
        return RC_FAILED;
    MDscEl *copy = nullptr;
    const Rc rc = insert_resolve(cls, d.d, 2, 1, &copy);
    written = texts_of(copy);
    MDscFree(copy, 1);
    return rc;
}

} // namespace

// An order with the instance of its route: from the route's map (no
// source), or from the source order's instance (list_kind 1 with its links,
// 2 without).
Rc create_eo(Texts values, const Texts *source, int list_kind, short mode, std::string *new_id)
{
    eo_init_values(values);
    Texts written;
    Rc rc = insert_written("EO", values, written);
    const std::string eo = value_of(written, "EO_ID"), route = value_of(written, "ROUTE_ID");
    if (rc == RC_OK && eo.empty()) {
        mess_report("E-0314-DESC-FLD", "API INSERT", 1, "EO_ID");
        rc = RC_FAILED;
    }
    if (rc == RC_OK && !route.empty()) {
        std::string src_eo, src_route;
        Owned list, back;
        if (source != nullptr) {
            src_eo = value_of(*source, "EO_ID");
            src_route = value_of(*source, "ROUTE_ID");
            if (src_eo.empty()) {
                mess_report("E-0314-DESC-FLD", "API INSERT", 1, "EO_ID");
                rc = RC_FAILED;
            }
            list.d = list_kind == 1 ? DAPI_MDscCreateFCtablist(true) : DAPI_MDscCreateFCtablistForCopy();
            if (list_kind == 1)
                back.d = table_list(kEoBackLinks);
        } else {
            list.d = DAPI_MDscCreateFCtablist(false);
        }
        const char *project = GetCurrentProject();
        if (rc == RC_OK)
            rc = DCOM_WRKF_Make_Instance(eo.c_str(), route.c_str(), source ? src_eo.c_str() : nullptr,
                                         source ? src_route.c_str() : nullptr, project != nullptr ? project : "",
                                         list.d, back.d, source != nullptr ? 1 : 0);
    }
    if (rc == RC_OK && new_id != nullptr)
        *new_id = eo;
    return end_call(rc, mode);
}

Rc update_eo(const MDscEl *descr, short mode)
{
    if (const Rc start = modify_start(descr != nullptr, mode, "PRL_upd_eo"); start != RC_OK)
        return start;
    Owned key;
    Rc rc = DAPI_Modf_GetIdMDsc("EO", descr, &key.d);
    if (rc != RC_OK)
        return rc;
    Texts values = texts_of(descr);
    bool remake = false;
    Texts stored;
    if (named(values, "ROUTE_ID") != nullptr) {
        std::vector<Texts> rows;
        rc = select_rows("EO", key.d, &rows, 1);
        if (rc == RC_OK && rows.empty())
            rc = RC_NOT_FOUND;
        if (rc != RC_OK)
            return end_call(rc, mode == 4 ? 0 : mode);
        stored = rows.front();
        if (value_of(stored, "ROUTE_ID") != value_of(values, "ROUTE_ID")) {
            rc = DCOM_WRKF_del_eo_map(value_of(stored, "EO_ID").c_str());
            remake = true;
        } else {
            drop(values, "ROUTE_ID");
        }
    }
    Owned d;
    d.d = text_descr(values);
    if (rc == RC_OK)
        rc = d.d != nullptr ? update_one("EO", d.d, 0, 2) : RC_FAILED;
    if (rc == RC_OK && remake) {
        Owned list;
        list.d = DAPI_MDscCreateFCtablist(false);
        rc = DCOM_WRKF_Make_Instance(value_of(stored, "EO_ID").c_str(), value_of(values, "ROUTE_ID").c_str(), nullptr,
                                     nullptr, value_of(stored, "PROJECT_ID").c_str(), list.d, nullptr, 0);
    }
    return end_call(rc, mode == 4 ? 0 : mode);
}

// A route map: from the source map's tables, or an empty map.
Rc create_route(Texts values, const Texts *source, short mode, std::string *new_id)
{
    if (need_session() != RC_OK)
        return RC_FAILED;
    if (value_of(values, "ROUTE_ID").empty()) {
        mess_report("E-0314-DESC-FLD", "API PRL_add_flowchart", 1, "ROUTE_ID");
        return RC_FAILED;
    }
    const char *user = GetCurrentUser();
    set(values, "STATUS", "0");
    set(values, "AUTHOR", user != nullptr ? str_rtrimmed(user) : std::string());
    Texts written;
    Rc rc = insert_written("ROUTE", values, written);
    const std::string route = value_of(written, "ROUTE_ID");
    if (rc == RC_OK && source != nullptr) {
        Owned tables;
        tables.d = DAPI_MDscCreateFCtablistCopy();
        for (const MDscEl *el = tables.d; el != nullptr && el->name != nullptr; ++el) {
            const std::string table = str_rtrimmed(el->name);
            if (class_attr(table, "ROUTE_ID") == nullptr)
                continue;
            Owned k, n;
            rc = typed_descr(table, {{"ROUTE_ID", value_of(*source, "ROUTE_ID")}}, &k.d);
            if (rc == RC_OK)
                rc = typed_descr(table, {{"ROUTE_ID", route}}, &n.d);
            if (rc == RC_OK)
                rc = DCOM_WRKF_CopyMapTable(table.c_str(), table.c_str(), k.d, n.d);
            if (rc != RC_OK)
                break;
        }
    } else if (rc == RC_OK) {
        rc = new_map(route.c_str());
    }
    if (rc == RC_OK && new_id != nullptr)
        *new_id = route;
    return end_call(rc, mode);
}

Rc insert_eo(const MDscEl *descr, short mode)
{
    if (const Rc start = modify_start(descr != nullptr, mode, "PRL_add_eo"); start != RC_OK)
        return start;
    return create_eo(texts_of(descr), nullptr, 0, mode, nullptr);
}

Rc insert_route(const MDscEl *descr, short mode)
{
    if (const Rc start = modify_start(descr != nullptr, mode, "PRL_add_flowchart"); start != RC_OK)
        return start;
    return create_route(texts_of(descr), nullptr, mode, nullptr);
}

} // namespace api

VPDMAPI_EXPORT int PRL_add_eo(ApiDescrHandle descr)
{
    return rc_number(api::insert_eo(api::as_mdsc(descr), 1));
}

VPDMAPI_EXPORT int PRL_upd_eo(ApiDescrHandle descr)
{
    return rc_number(api::update_eo(api::as_mdsc(descr), 1));
}

VPDMAPI_EXPORT int PRL_add_flowchart(ApiDescrHandle descr)
{
    return rc_number(api::insert_route(api::as_mdsc(descr), 1));
}

VPDMAPI_EXPORT int PRL_copy_eo(ApiDescrHandle selection, short with_links)
{
    if (api::need_session() != RC_OK)
        return 3;
    const MDscEl *sel = api::as_mdsc(selection);
    if (sel == nullptr)
        return rc_number(bad_param("PRL_copy_eo"));
    Owned where;
    std::vector<Texts> rows;
    Rc rc = api::typed_descr("EO", api::texts_of(sel), &where.d);
    if (rc == RC_OK)
        rc = api::select_rows("EO", where.d, &rows);
    for (const Texts &source : rows) {
        if (rc != RC_OK)
            break;
        Texts copy = source;
        reset_for_insert(copy);
        set(copy, "EO_ID", "&1");
        rc = api::create_eo(copy, &source, with_links != 0 ? 1 : 2, 2, nullptr);
    }
    return rc == RC_OK ? PRL_CommitDB() : (PRL_RollBackDB(), rc_number(rc));
}

VPDMAPI_EXPORT int PRL_copy_flowchart(const char *source_id, const char *new_id)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (source_id == nullptr || str_rtrimmed(source_id).empty())
        return rc_number(bad_param("PRL_copy_flowchart"));
    std::string target = new_id != nullptr ? str_rtrimmed(new_id) : std::string();
    Rc rc = RC_OK;
    // A new id comes from the mask with the mask row saved, so that a second
    // copy never computes the same id.
    if (target.empty())
        rc = api::generate_key("PRL_copy_flowchart", kAreaPirla, "ROUTE", "ROUTE_ID", 1, &target, nullptr, nullptr);
    Owned key;
    std::vector<Texts> rows;
    if (rc == RC_OK)
        rc = api::typed_descr("ROUTE", {{"ROUTE_ID", str_rtrimmed(source_id)}}, &key.d);
    if (rc == RC_OK)
        rc = api::select_rows("ROUTE", key.d, &rows, 1);
    if (rc == RC_OK && rows.empty())
        rc = RC_NOT_FOUND;
    std::vector<std::string> tables;
    if (rc == RC_OK) {
        char text[] = "&TABS1 &TABS2 &TABS3";
        char *out = nullptr;
        rc = GLOS_Substitution(text, "FC_DETAILS", &out);
        const std::string list = out != nullptr ? out : "";
        delete[] out;
        const std::size_t eq = list.find('=');
        if (rc == RC_OK && eq == std::string::npos) {
            mess_report("E-0118-COMM-SYNTAX_ERROR", "API PRL_copy_flowchart");
            rc = RC_FAILED;
        }
        if (rc == RC_OK) {
            std::istringstream words(list.substr(eq + 1));
            for (std::string w; words >> w;)
                if (api::valid_name(w))
                    tables.push_back(str_uppered(w));
        }
    }
    if (rc == RC_OK) {
        Texts route;
        for (const char *n : {"DESCRIPTION", "STATUS", "AUTHOR"})
            if (api::class_attr("ROUTE", n) != nullptr)
                route.push_back({n, value_of(rows.front(), n)});
        route.push_back({"ROUTE_ID", target});
        Owned d;
        d.d = text_descr(route);
        rc = d.d != nullptr ? api::insert_obj("ROUTE", d.d, 2, 1) : RC_FAILED;
    }
    for (const std::string &table : tables) {
        if (rc != RC_OK)
            break;
        Owned k, n;
        rc = api::typed_descr(table, {{"ROUTE_ID", str_rtrimmed(source_id)}}, &k.d);
        if (rc == RC_OK)
            rc = api::typed_descr(table, {{"ROUTE_ID", target}}, &n.d);
        if (rc == RC_OK)
            rc = DCOM_WRKF_CopyMapTable(table.c_str(), table.c_str(), k.d, n.d);
    }
    return rc == RC_OK ? PRL_CommitDB() : (PRL_RollBackDB(), rc_number(rc));
}
