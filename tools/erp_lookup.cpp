// tools/erp_lookup.cpp - the look-up values and mirror tables of the ERP.
#include "tools/erp_lookup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "tools/erp_binding.h"
#include "tools/erp_db.h"
#include "core/mdsc_builder.h"
#include "core/clock_text.h"

namespace {

using namespace erp;
using cbom::number_bind;
using cbom::text_bind;

struct Value {
    int32_t id = 0;
    int32_t order = 0;
    std::string code, descr;
};

[[nodiscard]] Rc values_of(const std::string &type, const char *where, std::vector<Value> &out)
{
    out.clear();
    std::vector<Row> rows;
    const Rc rc = cbom::select_rows(std::string("SELECT VALUE_ID, ORDER_NO, TYPE_CODE, SHORT_DESCR FROM ZZ_UDCDTYPE "
                                                "WHERE TYPE_NAME = &1") +
                                        where + " ORDER BY VALUE_ID",
                                    {text_bind("ZZ_UDCDTYPE", "TYPE_NAME", type)}, rows);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
    for (const Row &r : rows)
        out.push_back({cbom::number(r.get(), "VALUE_ID"), cbom::number(r.get(), "ORDER_NO"),
                       cbom::text(r.get(), "TYPE_CODE"), cbom::text(r.get(), "SHORT_DESCR")});
    return RC_OK;
}

Rc set_value(const std::string &type, int32_t id, int32_t order, const std::string &code, const std::string &descr)
{
    return exec("UPDATE ZZ_UDCDTYPE SET ORDER_NO = &1, TYPE_CODE = &2, SHORT_DESCR = &3 WHERE TYPE_NAME = &4 AND "
                "VALUE_ID = &5",
                {number_bind("ZZ_UDCDTYPE", "ORDER_NO", order), text_bind("ZZ_UDCDTYPE", "TYPE_CODE", code),
                 text_bind("ZZ_UDCDTYPE", "SHORT_DESCR", descr), text_bind("ZZ_UDCDTYPE", "TYPE_NAME", type),
                 number_bind("ZZ_UDCDTYPE", "VALUE_ID", id)});
}

[[nodiscard]] Rc insert_value(const std::string &type, int32_t id, int32_t order, const std::string &code,
                              const std::string &descr)
{
    return exec("INSERT INTO ZZ_UDCDTYPE (ZZ_COUNTER, TYPE_NAME, VALUE_ID, ORDER_NO, TYPE_CODE, SHORT_DESCR) VALUES "
                "(0, &1, &2, &3, &4, &5)",
                {text_bind("ZZ_UDCDTYPE", "TYPE_NAME", type), number_bind("ZZ_UDCDTYPE", "VALUE_ID", id),
                 number_bind("ZZ_UDCDTYPE", "ORDER_NO", order), text_bind("ZZ_UDCDTYPE", "TYPE_CODE", code),
                 text_bind("ZZ_UDCDTYPE", "SHORT_DESCR", descr)});
}

[[nodiscard]] Rc highest(const std::string &type, const char *column, int32_t &value)
{
    Row row;
    value = 0;
    const Rc rc = cbom::select_row(std::string("SELECT MAX(") + column + ") FROM ZZ_UDCDTYPE WHERE TYPE_NAME = &1",
                                   {text_bind("ZZ_UDCDTYPE", "TYPE_NAME", type)}, row);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return RC_FAILED;
    value = cbom::number_at(row.get(), 0);
    return RC_OK;
}

// The record's n-th field as a text (for the interface log).
std::string field_text(const MDscEl *d, short n)
{
    return d && n < MDscCount(d) ? cbom::text_at(d, n) : std::string();
}

// One look-up type refreshed from the ERP.
[[nodiscard]] Rc import_type(const std::string &type)
{
    std::vector<Value> to_see, deleted;
    if (values_of(type, " AND ORDER_NO >= 0", to_see) != RC_OK || values_of(type, " AND ORDER_NO = -1", deleted) != RC_OK)
        return RC_FAILED;
    int32_t max_id = 0, max_order = 0;
    if (highest(type, "VALUE_ID", max_id) != RC_OK || highest(type, "ORDER_NO", max_order) != RC_OK)
        return RC_FAILED;
    max_id = std::max(max_id, 0);
    max_order = std::max(max_order, 0);
    Record rec;
    Rc rc = rec.build(type.c_str());
    if (rc != RC_OK)
        return RC_FAILED;
    (void)rec.set("TYPE_NAME", type);
    while (rc == RC_OK) {
        rc = rec.run();
        if (rc != RC_OK)
            break;
        const std::string code = rec.get("TYPE_CODE"), descr = rec.get("SHORT_DESCR");
        if (code.empty()) {
            rc = RC_NOT_FOUND;
            break;
        }
        auto seen = std::find_if(to_see.begin(), to_see.end(), [&](const Value &v) { return v.code == code; });
        Rc wrc = RC_OK;
        if (seen != to_see.end()) {
            wrc = set_value(type, seen->id, seen->order, code, descr);
            if (wrc != RC_DB_ERROR) {
                to_see.erase(seen);
                wrc = RC_OK;
            }
        } else {
            auto gone = std::find_if(deleted.begin(), deleted.end(), [&](const Value &v) { return v.code == code; });
            if (gone != deleted.end()) {
                wrc = set_value(type, gone->id, ++max_order, code, descr);
                deleted.erase(gone);
            } else {
                wrc = insert_value(type, max_id + 1, max_order + 1, code, descr);
                if (wrc == RC_OK) {
                    ++max_id;
                    ++max_order;
                } else if (wrc == RC_DUPLICATE) {
                    // Only the row that already holds this code may take the values.
                    std::vector<Value> same;
                    const Rc src = values_of(type, "", same);
                    auto it = std::find_if(same.begin(), same.end(), [&](const Value &v) { return v.code == code; });
                    wrc = src == RC_OK && it != same.end() ? set_value(type, it->id, ++max_order, code, descr)
                                                           : RC_FAILED;
                }
            }
        }
        if (wrc != RC_OK) {
            rollback();
            erp_write_log(5, type.c_str(), field_text(rec.d, 0).c_str(), field_text(rec.d, 2).c_str());
            return RC_FAILED;
        }
    }
    if (rc != RC_NOT_FOUND)
        return rc == RC_OK ? RC_OK : RC_FAILED;
    for (const Value &v : to_see)
        if (!v.code.empty() && set_value(type, v.id, -1, v.code, v.descr) == RC_DB_ERROR)
            return RC_FAILED;
    return commit();
}

// One mirror table refilled from the ERP.
[[nodiscard]] Rc import_table(const char *table)
{
    const std::string t = table;
    if (t == "VESK_PROJECTS")
        (void)exec("DELETE FROM VESK_PROJECTS WHERE PROJECT <> &1", {text_bind("VESK_PROJECTS", "PROJECT", "")});
    else
        (void)exec("DELETE FROM " + t, {});
    Record rec;
    Rc rc = rec.build(table);
    if (rc != RC_OK)
        return RC_FAILED;
    const SchemaTable *schema = SCHEMA_FindTable(table);
    if (!schema)
        return RC_FAILED;
    for (;;) {
        rec.clear_values();
        rc = rec.run();
        if (rc == RC_NOT_FOUND)
            break;
        if (rc != RC_OK)
            return RC_FAILED;
        Row row = table_record(table);
        if (!row)
            return RC_FAILED;
        std::vector<std::string> shown;
        for (const SchemaColumn &c : schema->columns) {
            const std::string name = c.name;
            if (name == "ZZ_ID" || name == "DB_ZZ_ID" || name == "ZZ_COUNTER")
                continue;
            const std::string v = rec.get(c.name);
            shown.push_back(v);
            if (rec.has(c.name) && !v.empty())
                DescrBuilder(row.get()).set_type(c.name, KDT_STR_TYPE, 0, v.c_str());
        }
        const Rc irc = cbom::insert(table, row.get());
        if (irc != RC_OK) {
            rollback();
            erp_write_log(5, table, shown.empty() ? "" : shown[0].c_str(),
                                        shown.size() < 2 ? "" : shown[1].c_str());
            return RC_FAILED;
        }
    }
    return commit();
}

std::string now_text()
{
    return now_local_text("%Y-%m-%d %H:%M:%S");
}

std::string array_text(Array *rows, int32_t r, const char *name)
{
    if (ArrayMDscToRow(rows, r) != RC_OK)
        return std::string();
    const std::string v = cbom::text(ArrayGetMDsc(rows), name);
    ArrayMDscToBase(rows);
    return v;
}

// The stored values of the type, for an update from a new list.
[[nodiscard]] Rc stored_values(const char *type_name, std::string &type, std::vector<Value> &existing)
{
    type = type_name ? type_name : "";
    return values_of(type, "", existing) == RC_OK ? RC_OK : RC_FAILED;
}

// The end of an update from a new list: the stored values it did not name
// (left) are hidden (order -1), blank codes too unless skip_blank_codes, and
// the type cache is dropped. 1, or 3 after the first failure.
[[nodiscard]] Rc hide_rest(const std::string &type, const std::vector<Value> &left, Rc rc, bool skip_blank_codes)
{
    for (const Value &v : left)
        if (rc == RC_OK && !(skip_blank_codes && v.code.empty()) && v.order != -1)
            rc = set_value(type, v.id, -1, v.code, v.descr);
    UDTP_FreeAll();
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

const std::vector<std::string> &erp_lookup_types()
{
    static const std::vector<std::string> types = {"UNCH_UNIT_OF_MEASURE", "UNCH_CURRENCY",     "UNCH_UNIT_SET",
                                                   "UNCH_PROD_TYPE",       "UNCH_SIG_CODE",     "UNCH_SEL_CODE",
                                                   "UNCH_ITEM_GROUP",      "UNCH_ENG_ITEM_GRP", "UNCH_MANUFACTURERS",
                                                   "UNCH_WEIGHT_UNIT",     "UNCH_DRAWING_SIZE"};
    return types;
}

Rc DCOM_ImportTables()
{
    TraceScope trace("DCOM_ImportTables");
    // Without a library every call would succeed with an empty record.
    if (!DLL_vesk_loaded())
        return mess_report("E-8012-COMM-ERP_NO_SESSION", "DCOM_ImportTables");
    AuthChecksOff off;
    Rc rc = RC_OK;
    for (const char *t : {"ZXUNS812", "VESK_PROJECTS", "ZXGRP802", "ZXENG801"}) {
        rc = import_table(t);
        if (rc != RC_OK)
            break;
    }
    UDTP_CombCacheFree();
    return rc;
}

Rc DCOM_ImportLookUpTables()
{
    TraceScope trace("DCOM_ImportLookUpTables");
    if (!DLL_vesk_loaded())
        return mess_report("E-8012-COMM-ERP_NO_SESSION", "DCOM_ImportLookUpTables");
    AuthChecksOff off;
    UDTP_FreeAll();
    Rc rc = RC_OK;
    for (const std::string &type : erp_lookup_types()) {
        rc = import_type(type);
        if (rc != RC_OK)
            break;
    }
    if (rc == RC_OK) {
        rc = DCOM_ImportTables();
        const Rc committed = commit();
        if (rc == RC_OK)
            rc = committed;
        UDTP_FreeAll();
    }
    display_notification(rc == RC_OK ? "N-2002-VESK_INTERFACE" : "N-2003-VESK_INTERFACE_ERR", "Lookup");
    if (rc != RC_OK)
        return rc;
    rc = exec("UPDATE SYS_CONFIG SET CLASS_ID = &1, PREF_VALUE = &2 WHERE PREF_NAME = &3",
              {text_bind("SYS_CONFIG", "CLASS_ID", "*"), text_bind("SYS_CONFIG", "PREF_VALUE", now_text()),
               text_bind("SYS_CONFIG", "PREF_NAME", "LAST_UPDATE")});
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    STUP_Free();
    const Rc committed = commit();
    return committed == RC_OK ? rc : committed;
}

Rc DCOM_UpdateUDtypeTable(const char *type_name, Array *rows)
{
    TraceScope trace("DCOM_UpdateUDtypeTable");
    AuthChecksOff off;
    std::string type;
    std::vector<Value> existing;
    if (stored_values(type_name, type, existing) != RC_OK)
        return RC_FAILED;
    int32_t max_id = -1, max_order = 0;
    for (const Value &v : existing) {
        max_id = std::max(max_id, v.id);
        max_order = std::max(max_order, v.order);
    }
    Rc rc = RC_OK;
    const int32_t n = rows ? rows->row_count : 0;
    for (int32_t r = 0; r < n && rc == RC_OK; ++r) {
        const std::string code = array_text(rows, r, "TYPE_CODE"), descr = array_text(rows, r, "SHORT_DESCR");
        if (code.empty())
            continue;
        auto it = std::find_if(existing.begin(), existing.end(), [&](const Value &v) { return v.code == code; });
        if (it != existing.end()) {
            if (it->order == -1)
                rc = set_value(type, it->id, ++max_order, code, descr);
            else if (it->descr != descr)
                rc = set_value(type, it->id, it->order, code, descr);
            existing.erase(it);
        } else {
            rc = insert_value(type, ++max_id, ++max_order, code, descr);
        }
    }
    return hide_rest(type, existing, rc, true);
}

Rc DCOM_UpdateInternalUDtypeTable(const char *type_name, Array *rows)
{
    TraceScope trace("DCOM_UpdateInternalUDtypeTable");
    AuthChecksOff off;
    std::string type;
    std::vector<Value> existing;
    if (stored_values(type_name, type, existing) != RC_OK)
        return RC_FAILED;
    int32_t max_id = existing.empty() ? -1 : existing.back().id;
    Rc rc = RC_OK;
    const int32_t n = rows ? rows->row_count : 0;
    for (int32_t r = 0; r < n && rc == RC_OK; ++r) {
        const std::string id_text = array_text(rows, r, "VALUE_ID"), descr = array_text(rows, r, "SHORT_DESCR");
        if (id_text.empty()) {
            auto it = std::find_if(existing.begin(), existing.end(), [&](const Value &v) { return v.descr == descr; });
            if (it != existing.end()) {
                rc = set_value(type, it->id, r, it->code, descr);
                existing.erase(it);
            } else {
                rc = insert_value(type, ++max_id, r, "", descr);
            }
            continue;
        }
        const int32_t id = static_cast<int32_t>(std::strtol(id_text.c_str(), nullptr, 10));
        auto it = std::find_if(existing.begin(), existing.end(), [&](const Value &v) { return v.id == id; });
        if (it == existing.end()) {
            rc = mess_report("S-0513-TRANS-UDTP_TYPE_NOT_FOUND", "Method update UDType", 3, id_text.c_str(),
                             type.c_str(), "ZZ_UDCDTYPE");
            break;
        }
        if (it->descr != descr || it->order != r)
            rc = set_value(type, it->id, r, it->code, descr);
        existing.erase(it);
    }
    return hide_rest(type, existing, rc, false);
}
