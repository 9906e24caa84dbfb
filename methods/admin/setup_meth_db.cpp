// methods/admin/setup_meth_db.cpp - stored preferences of one project and user
// (see setup_meth_db.h).
#include "methods/admin/setup_meth_db.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_text.h"
#include "db/schema_catalog.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objins.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Setup";

// Whether the class has the attribute. The statements below name a column only after such a test
// or one against the schema.
bool has(const std::string &table, const char *attr)
{
    return is_class_attribute(table.c_str(), attr) == RC_OK;
}

Rc add_text(MDscOwner &d, const char *name, const std::string &v)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str());
}

} // namespace

// Called first by both STPM_Read and STPM_Replace. The name must pass as an identifier before the
// catalogue is asked, and the catalogue must know the class before its attributes are tested.
Rc STPM_CheckTable(const std::string &table)
{
    ClassCtlgRec *rec = nullptr;
    if (!fsql::valid_identifier(table) || get_class(table.c_str(), &rec) != RC_OK || !has(table, "PREF_NAME") ||
        !has(table, "PREF_VALUE") || !has(table, "CLASS_ID"))
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, table.c_str());
    // Without PROJECT_ID the rows of one project and user cannot be told
    // apart: a replace would delete every row of the table.
    if (!has(table, "PROJECT_ID"))
        return mess_report("E-2120-COMM-SETUP_NO_PROJECT", kArea, 1, table.c_str());
    return RC_OK;
}

// Runs the same select for up to four pairs and stops at the first that has rows. Pairs are not
// merged: if (project, user) has a single row, the defaults under "*" are not added to it.
Rc STPM_Read(const std::string &table, const std::string &project, const std::string &user,
             std::vector<SetupPref> &rows, std::string *used_project, std::string *used_user)
{
    TraceScope trace("STPM_Read");
    // Cleared before the table check, so a refused table leaves no rows of an earlier call.
    rows.clear();
    if (STPM_CheckTable(table) != RC_OK)
        return RC_FAILED;
    // A table without USER_NAME is read by project alone; the user then plays no part in the
    // statement, and the third pair repeats the first one's query.
    const bool by_user = has(table, "USER_NAME");
    const std::string text = "SELECT CLASS_ID, PREF_NAME, PREF_VALUE FROM " + table + " WHERE PROJECT_ID = &1" +
        (by_user ? " AND USER_NAME = &2" : "");
    // From the most specific to the most general. With rows stored only under ("*", user) and
    // ("*", "*"), the first query finds nothing and the second one ends the search.
    const std::pair<std::string, std::string> pairs[] = {{project, user}, {"*", user}, {project, "*"}, {"*", "*"}};
    for (const auto &[p, u] : pairs) {
        // The bound value is a writable pointer, so the constant pair is copied into strings that
        // live until the select is done.
        std::string pv = p, uv = u;
        // Zeroed, with one element more than the two that can be bound, so an empty element always
        // follows the last one used.
        QueryDescrEl bound[3]{};
        sql_list_name(bound[0], table.c_str(), "PROJECT_ID");
        bound[0].value = pv.data();
        if (by_user) {
            sql_list_name(bound[1], table.c_str(), "USER_NAME");
            bound[1].value = uv.data();
        }
        ArrayOwner arr;
        const Rc rc = ArraySelect(text.c_str(), bound, 1, &arr.a, 0, 25, 0, nullptr, 0);
        // Only "no rows" moves on to the next pair. A real error ends the read, since falling back
        // would present defaults in place of preferences that could not be read.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
        if (arr.a == nullptr || arr.a->row_count == 0)
            continue;
        const auto take = [&](const MDscEl *d) {
            SetupPref r;
            // Class and name are upper-cased so that they match list ids and the "*" test; the
            // value keeps its case and loses only trailing blanks.
            r.cls = str_uppered(str_rtrimmed(gen::text_value(d, "CLASS_ID")));
            r.name = str_uppered(str_rtrimmed(gen::text_value(d, "PREF_NAME")));
            r.value = str_rtrimmed(gen::text_value(d, "PREF_VALUE"));
            rows.push_back(std::move(r));
            return RC_OK;
        };
        if (gen::each_row(arr.a, take) != RC_OK)
            return RC_FAILED;
        if (used_project != nullptr)
            *used_project = p;
        if (used_user != nullptr)
            *used_user = u;
        return RC_OK;
    }
    return RC_NOT_FOUND;
}

// Deletes the pair's rows, inserts the given ones and commits once at the end. rc carries the
// first failure past the remaining steps to the rollback. An empty rows vector simply clears the
// pair.
Rc STPM_Replace(const std::string &table, const std::string &project, const std::string &user,
                const std::vector<SetupPref> &rows)
{
    TraceScope trace("STPM_Replace");
    if (STPM_CheckTable(table) != RC_OK)
        return RC_FAILED;
    const bool by_user = has(table, "USER_NAME");
    Rc rc = RC_OK;
    {
        MDscOwner key;
        // Without USER_NAME the key is the project alone, so the rows of the whole project are
        // replaced.
        if (add_text(key, "PROJECT_ID", project) != RC_OK || (by_user && add_text(key, "USER_NAME", user) != RC_OK))
            rc = RC_FAILED;
        if (rc == RC_OK) {
            rc = ETRN_DeleteGroup(table.c_str(), 1, key.d, DEL_REF_REFUSE, 2, 0, 1);
            // Nothing to delete is the normal case when a pair is saved for the first time.
            if (rc == RC_NOT_FOUND)
                rc = RC_OK;
        }
    }
    for (const SetupPref &r : rows) {
        if (rc != RC_OK)
            break;
        MDscOwner obj;
        // Empty text is never stored: an empty class becomes "*" and an empty value becomes one
        // blank, which STPM_Read trims back to empty.
        if (add_text(obj, "PROJECT_ID", project) != RC_OK || (by_user && add_text(obj, "USER_NAME", user) != RC_OK) ||
            add_text(obj, "CLASS_ID", r.cls.empty() ? "*" : r.cls) != RC_OK || add_text(obj, "PREF_NAME", r.name) != RC_OK ||
            add_text(obj, "PREF_VALUE", r.value.empty() ? " " : r.value) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        rc = ETRN_InsertObj(table.c_str(), obj.d, 0, 2, 1, 0, 0);
    }
    if (rc == RC_OK)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    rollback_after_failure();
    return mess_report("W-0303-COMM-TRANS_ROLLBACK", kArea);
}

// Checks both keys, deletes the target's rows, selects the source's, and inserts each again with
// the target's key values. If the source has no rows, the target ends up with none as well.
Rc STPM_Copy(const std::string &table, const SetupKey &target, const SetupKey &source)
{
    TraceScope trace("STPM_Copy");
    ClassCtlgRec *rec = nullptr;
    // PROJECT_ID is not required here, because the caller names the key columns. At least one is
    // needed: without any, neither the delete nor the select would be limited to one object.
    bool ok = fsql::valid_identifier(table) && get_class(table.c_str(), &rec) == RC_OK && has(table, "PREF_NAME") &&
        has(table, "PREF_VALUE") && has(table, "CLASS_ID") && !source.empty() && source.size() == target.size();
    // Both keys must name the same column at each position, since the names are taken from source
    // and the pairs are compared as they stand. Each name is checked because it becomes part of
    // the statement text.
    for (std::size_t i = 0; ok && i < source.size(); ++i)
        ok = fsql::valid_identifier(source[i].first) && source[i].first == target[i].first &&
            has(table, source[i].first.c_str());
    if (!ok)
        return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", "Copy Setup", 1, table.c_str());
    // Must come before the delete: with equal keys the delete would remove the very rows that are
    // to be copied.
    if (source == target)
        return RC_OK;

    Rc rc = RC_OK;
    {
        MDscOwner key;
        for (const auto &[col, value] : target)
            if (add_text(key, col.c_str(), value) != RC_OK)
                rc = RC_FAILED;
        // Runs before the source is read but in the same transaction, so a select or insert that
        // fails later brings the target's rows back through the rollback.
        if (rc == RC_OK)
            rc = ETRN_DeleteGroup(table.c_str(), 1, key.d, DEL_REF_REFUSE, 2, 0, 1);
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    std::string text = "SELECT * FROM " + table + " WHERE ";
    std::vector<std::string> values;
    // All values are in place before the next loop takes pointers into them; growing the vector
    // after that could move the strings and leave the bound pointers dangling.
    values.reserve(source.size());
    // One element more than the key has columns, left zeroed as the end mark.
    std::vector<QueryDescrEl> bound(source.size() + 1, QueryDescrEl{});
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Parameters are numbered from 1: the columns A and B give "A = &1 AND B = &2".
        text += (i ? " AND " : "") + source[i].first + " = &" + std::to_string(i + 1);
        values.push_back(source[i].second);
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        sql_list_name(bound[i], table.c_str(), source[i].first.c_str());
        bound[i].value = values[i].data();
    }
    ArrayOwner rows;
    if (rc == RC_OK) {
        const Rc sel = ArraySelect(text.c_str(), bound.data(), 2, &rows.a, 0, 25, 0, nullptr, 0);
        if (sel != RC_OK && sel != RC_NOT_FOUND)
            rc = RC_FAILED;
    }
    for (int32_t r = 0; rc == RC_OK && rows.a != nullptr && r < rows.a->row_count; ++r) {
        // Row r has to be brought into the array's descriptor before its elements are read below.
        if (ArrayMDscToRow(rows.a, r) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        MDscOwner obj;
        for (short i = 0; rc == RC_OK && rows.a->descr[i].name != nullptr; ++i) {
            const MDscEl &el = rows.a->descr[i];
            const std::string name = el.name;
            // The new row must not take over these values from the source row.
            if (name == "ZZ_ID" || name == "DB_ZZ_ID" || name == "ZZ_COUNTER")
                continue;
            // A key column gets the target's value; every other column keeps the source's type,
            // length and value.
            bool is_key = false;
            for (const auto &[col, value] : target)
                if (col == name) {
                    is_key = true;
                    if (add_text(obj, col.c_str(), value) != RC_OK)
                        rc = RC_FAILED;
                }
            if (!is_key && MDscAddEl(&obj.d, 1, el.name, el.type, el.length, 0, el.value) != RC_OK)
                rc = RC_FAILED;
        }
        ArrayMDscToBase(rows.a);
        if (rc == RC_OK)
            rc = ETRN_InsertObj(table.c_str(), obj.d, 0, 2, 1, 0, 0);
    }
    if (rc == RC_OK)
        return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
    rollback_after_failure();
    return mess_report("W-0303-COMM-TRANS_ROLLBACK", "Copy Setup");
}

// Builds one of four statements, each giving an id and a title in that order, and collects the
// pairs. A refused name is reported with choices already emptied.
Rc STPM_ClassChoices(const std::string &table, const std::string &pref_name, const std::string &pref_value,
                     std::vector<std::pair<std::string, std::string>> &choices)
{
    TraceScope trace("STPM_ClassChoices");
    choices.clear();
    std::string text;
    const bool type_mode = table == "ZZ_UDCDTYPE";
    if (table.empty()) {
        text = "SELECT DISTINCT CLASS_ID, CLASS_NAME FROM ZZ_CLASS_CTLG ORDER BY CLASS_ID";
    } else {
        ClassCtlgRec *rec = nullptr;
        bool ok = fsql::valid_identifier(table) && fsql::valid_identifier(pref_name);
        if (ok && type_mode) {
            // This table is checked against the schema's columns, not the attributes of a
            // catalogue class as the others are.
            const SchemaTable *t = SCHEMA_FindTable(table);
            ok = t != nullptr && std::any_of(t->columns.begin(), t->columns.end(), [&](const SchemaColumn &c) {
                     return pref_name == c.name;
                 });
        } else if (ok) {
            ok = get_class(table.c_str(), &rec) == RC_OK && has(table, pref_name.c_str()) && has(table, "CLASS_ID");
        }
        if (!ok)
            return mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, table.c_str());
        // Type values come only from rows with ORDER_NO of 0 or more. A table with its own
        // CLASS_NAME supplies the titles itself; otherwise they are joined from the catalogue, and
        // a class that the catalogue lacks drops out.
        if (type_mode)
            text = "SELECT DISTINCT VALUE_ID AS CLASS_ID, SHORT_DESCR AS CLASS_NAME FROM ZZ_UDCDTYPE WHERE " +
                pref_name + " = &1 AND ORDER_NO >= 0 ORDER BY CLASS_ID";
        else if (has(table, "CLASS_NAME"))
            text = "SELECT DISTINCT CLASS_ID, CLASS_NAME FROM " + table + " WHERE " + pref_name +
                " = &1 ORDER BY CLASS_ID";
        else
            text = "SELECT DISTINCT ZZ_CLASS_CTLG.CLASS_ID, ZZ_CLASS_CTLG.CLASS_NAME FROM ZZ_CLASS_CTLG, " + table +
                " WHERE " + table + "." + pref_name + " = &1 AND ZZ_CLASS_CTLG.CLASS_ID = " + table +
                ".CLASS_ID ORDER BY ZZ_CLASS_CTLG.CLASS_ID";
    }
    std::string value = pref_value;
    QueryDescrEl bound[2]{};
    // The statement for an empty table has no parameter, so nothing is bound and a null pointer is
    // passed below.
    if (!table.empty()) {
        sql_list_name(bound[0], table.c_str(), pref_name.c_str());
        bound[0].value = value.data();
    }
    const Rc rc = gen::each_selected_row(text.c_str(), table.empty() ? nullptr : bound, 1, [&](const MDscEl *d) {
        // Read by position, so the lambda does not depend on how each statement names its two
        // columns.
        choices.emplace_back(str_rtrimmed(gen::text_value(d, d[0].name)), str_rtrimmed(gen::text_value(d, d[1].name)));
        return RC_OK;
    });
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
