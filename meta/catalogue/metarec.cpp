// metarec.cpp - generic row access to plain tables.
//
// Statements are built here from the table's description: column names come
// from the database's own description and values always travel as bound
// parameters ("&k" markers on descriptor elements), so no value and no name
// from a caller's data reaches the text; the table name passes the SQL
// layer's identifier check.
//
// Lock retry: a result 6 means the SQL layer has rolled back the whole
// transaction. A statement is run again only when that rollback took nothing
// of the caller's with it, that is when no change was pending before the
// statement's first run (end modes 1 and 3 commit first, so they always may).
// Otherwise the 6 goes back to the caller, whose earlier work is gone.
#include "meta/catalogue/metarec.h"

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_stmt.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "meta/catalogue/deps.h"

#include <cstring>
#include <string>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

constexpr int kMaxRuns = 10;

// Whether a statement that meets a lock may run again: not in end mode 0,
// and not when the rollback has undone changes the caller had pending before
// the first run (pending is taken just before that run).
bool may_rerun(Rc rc, short endMode, bool pending)
{
    return rc == RC_LOCKED && endMode != 0 && !pending;
}

bool changes_pending()
{
    return FSQL_GetTransState() == TRANS_CHANGES;
}

bool checked_table(const char *table)
{
    if (table && fsql::valid_identifier(table))
        return true;
    mess_report("S-0404-TRANS-INVATTRIBUTE", "Dynamic_SQL", 1, table ? table : "");
    return false;
}

// The descriptor of the table's columns over a caller's row block (or with
// its own block when row is null).
[[nodiscard]] Rc table_dsc(const char *table, void *row, MDscOwner &out)
{
    void *block = row;
    return MDscCreateDB(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, table);
}

int32_t row_length(MDscEl *dsc)
{
    short align = 1;
    const int32_t size = MDscValuesLayout(dsc, nullptr, &align);
    return align > 0 ? (size + align - 1) / align * align : size;
}

// Re-lays the descriptor's values over its own block after a size probe.
void relay(MDscEl *dsc, void *block)
{
    MDscValuesLayout(dsc, block, nullptr);
}

QueryDescrEl typed_value(const MDscEl *el)
{
    QueryDescrEl v;
    std::memset(&v, 0, sizeof v);
    mcat::copy(v.table, sizeof v.table, "CONST_NAME");
    mcat::copy(v.column, sizeof v.column, el->name);
    v.typed = 1;
    v.value = const_cast<MDscEl *>(el);
    return v;
}

// Appends " WHERE a=&k AND b=&k+1" for the where descriptor's elements;
// false (reported) when an element's name is not a plain column name.
bool add_where(std::string &text, const MDscEl *where, std::vector<QueryDescrEl> &values)
{
    bool first = true;
    for (const MDscEl *e = where; e && e->name; ++e) {
        if (!fsql::valid_identifier(e->name)) {
            mess_report("S-0404-TRANS-INVATTRIBUTE", "Dynamic_SQL", 1, e->name);
            return false;
        }
        text += first ? " WHERE " : " AND ";
        first = false;
        text += e->name;
        text += "=&" + std::to_string(values.size() + 1);
        values.push_back(typed_value(e));
    }
    return true;
}

// Ends a value list with the empty entry the SQL layer stops at.
void end_values(std::vector<QueryDescrEl> &values)
{
    QueryDescrEl end;
    std::memset(&end, 0, sizeof end);
    values.push_back(end);
}

// The WHERE and the ended values of a one-row select, and its select list of
// one column; false (reported) as add_where.
bool prepare_select(std::string &text, const MDscEl *where, std::vector<QueryDescrEl> &values, SelListEl (&sel)[2],
                    const char *selTable, const char *selColumn)
{
    if (!add_where(text, where, values))
        return false;
    end_values(values);
    std::memset(sel, 0, sizeof sel);
    mcat::copy(sel[0].table, sizeof sel[0].table, selTable);
    mcat::copy(sel[0].column, sizeof sel[0].column, selColumn);
    return true;
}

[[nodiscard]] Rc commit_first(short endMode)
{
    if (endMode == 1 || endMode == 3)
        return trans_commit();
    return RC_OK;
}

// The opening of a record call: the table name must be a plain identifier
// (else 3, reported), then the commit the end mode asks for first; 1 when
// both went through, otherwise the failing step's code.
[[nodiscard]] Rc start_call(const char *table, short endMode)
{
    if (!checked_table(table))
        return RC_FAILED;
    return commit_first(endMode);
}

// Runs a non-select statement with its values, retrying on a lock.
[[nodiscard]] Rc run_no_select(const std::string &text, std::vector<QueryDescrEl> values, short endMode)
{
    end_values(values);
    Rc rc = RC_DB_ERROR;
    const bool pending = changes_pending();
    for (int run = 0; run < kMaxRuns; ++run) {
        std::string statement = text;
        SQLDA *in = nullptr;
        rc = FSQL_WhereChange(statement, values.data(), nullptr, &in);
        if (rc == RC_OK)
            rc = NoSelectTransaction(statement.c_str(), in, 1, endMode);
        FSQL_FreeSQLDA(in);
        if (!may_rerun(rc, endMode, pending))
            break;
    }
    return rc;
}

// Ends a read as the end mode asks.
[[nodiscard]] Rc end_read(Rc rc, short endMode)
{
    if (rc == RC_OK || rc == RC_NOT_FOUND) {
        if (endMode == 1 || endMode == 3) {
            const Rc c = trans_commit();
            if (c != RC_OK && rc == RC_OK)
                rc = c;
        }
    } else if (endMode == 1 || endMode == 0) {
        rollback_after_failure();
    }
    return rc;
}

// Reads the first row of a prepared select into buffer, retrying on a lock.
[[nodiscard]] Rc select_one_row(const std::string &text, const SelListEl *sel, const std::vector<QueryDescrEl> &values,
                                void *buffer, short length, short openMode, short endMode)
{
    Rc rc = RC_DB_ERROR;
    const bool pending = changes_pending();
    for (int run = 0; run < kMaxRuns; ++run) {
        short fetched = 0;
        rc = FSQL_select_to_buffer_base(text.c_str(), sel, values.data(), buffer, &fetched, length, 1, openMode);
        if (!may_rerun(rc, endMode, pending))
            break;
    }
    return rc;
}

// Reads the first row matching where into the descriptor's block.
[[nodiscard]] Rc select_first(const char *table, const MDscEl *where, MDscEl *dsc, void *block, short openMode,
                              short endMode)
{
    std::string text = std::string("SELECT * FROM ") + table;
    std::vector<QueryDescrEl> values;
    SelListEl sel[2];
    if (!prepare_select(text, where, values, sel, table, "*"))
        return RC_FAILED;
    const short length = static_cast<short>(row_length(dsc));
    relay(dsc, block);
    return select_one_row(text, sel, values, block, length, openMode, endMode);
}

// The table's columns over a row block of their own, for the calls that take
// and give descriptors (the table name checked first).
[[nodiscard]] Rc own_row(const char *table, MDscOwner &dsc)
{
    if (!checked_table(table))
        return RC_FAILED;
    return table_dsc(table, nullptr, dsc);
}

// The same holding the first row that matches where; block is its row block.
[[nodiscard]] Rc read_own_row(const char *table, const MDscEl *where, short openMode, short endMode, MDscOwner &dsc,
                              void *&block)
{
    Rc rc = own_row(table, dsc);
    if (rc != RC_OK)
        return rc;
    block = dsc.d[0].value;
    if ((rc = META_RetrieveRecord(table, where, block, openMode, endMode)) != RC_OK)
        return rc;
    relay(dsc.d, block);
    return RC_OK;
}

// The descriptor over a row of table, once the call may start.
[[nodiscard]] Rc call_row(const char *table, void *row, short endMode, MDscOwner &dsc)
{
    const Rc rc = start_call(table, endMode);
    return rc != RC_OK ? rc : table_dsc(table, row, dsc);
}

bool names(const MDscEl *dsc, const char *name)
{
    short at = -1;
    if (dsc)
        MDscFindValue(dsc, name, &at);
    return at >= 0;
}

// The columns of table's unique key that the where descriptor does not name,
// with their values in row; empty when the table has no unique key.
[[nodiscard]] Rc row_key(const char *table, const MDscEl *where, const MDscEl *row, MDscOwner &out)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    const SchemaIndex *index = t ? SCHEMA_IdentityIndex(*t) : nullptr;
    for (std::size_t i = 0; t && !index && i < t->indexes.size(); ++i)
        if (t->indexes[i].unique)
            index = &t->indexes[i];
    if (!index)
        return RC_OK;
    for (const char *column : index->columns) {
        short at = -1;
        MDscFindValue(row, column, &at);
        if (at < 0 || names(where, column))
            continue;
        const MDscEl &e = row[at];
        const Rc rc = MDscAddEl(&out.d, 1, e.name, e.type, e.length, 0, e.value);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

} // namespace

Rc META_InsertRecord(const char *table, void *row, short endMode)
{
    TraceScope trace("META_InsertRecord");
    MDscOwner dsc;
    Rc rc = call_row(table, row, endMode, dsc);
    if (rc != RC_OK)
        return rc;
    std::string names;
    std::string markers;
    std::vector<QueryDescrEl> values;
    for (const MDscEl *e = dsc.d; e && e->name; ++e) {
        names += (values.empty() ? "" : ",") + std::string(e->name);
        markers += (values.empty() ? "&" : ",&") + std::to_string(values.size() + 1);
        values.push_back(typed_value(e));
    }
    return run_no_select(std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + markers + ")", values,
                         endMode);
}

Rc META_DB_InsertRecord(const char *table, const MDscEl *values, short endMode)
{
    MDscOwner dsc;
    Rc rc = own_row(table, dsc);
    if (rc != RC_OK)
        return rc;
    if ((rc = MDscCopyValues(dsc.d, values, 0)) != RC_OK)
        return rc;
    const int16_t zero = 0;
    DescrBuilder(dsc.d).set_type("ZZ_COUNTER", KDT_SHORT_TYPE, 0, &zero);
    return META_InsertRecord(table, dsc.d[0].value, endMode);
}

Rc META_UpdateRecord(const char *table, const MDscEl *where, void *row, short endMode)
{
    TraceScope trace("META_UpdateRecord");
    MDscOwner dsc;
    Rc rc = call_row(table, row, endMode, dsc);
    if (rc != RC_OK)
        return rc;
    std::string text = std::string("UPDATE ") + table + " SET ";
    std::vector<QueryDescrEl> values;
    for (const MDscEl *e = dsc.d; e && e->name; ++e) {
        text += (values.empty() ? "" : ",") + std::string(e->name) + "=&" + std::to_string(values.size() + 1);
        values.push_back(typed_value(e));
    }
    if (!add_where(text, where, values))
        return RC_FAILED;
    return run_no_select(text, values, endMode);
}

Rc META_DB_UpdateRecord(const char *table, const MDscEl *where, const MDscEl *values, short endMode)
{
    TraceScope trace("META_DB_UpdateRecord");
    MDscOwner dsc;
    void *block = nullptr;
    Rc rc = read_own_row(table, where, 2, endMode, dsc, block);
    if (rc != RC_OK)
        return rc;
    if ((rc = MDscCopyValues(dsc.d, values, 0)) != RC_OK)
        return rc;
    // Only the columns the values name are written, so a change another
    // session made to the row's other columns stays. The row is the one the
    // caller's condition names, narrowed to the one read by its unique key
    // when the condition matches several.
    std::string text = std::string("UPDATE ") + table + " SET ";
    std::vector<QueryDescrEl> params;
    for (const MDscEl *e = dsc.d; e && e->name; ++e) {
        if (!names(values, e->name))
            continue;
        text += (params.empty() ? "" : ",") + std::string(e->name) + "=&" + std::to_string(params.size() + 1);
        params.push_back(typed_value(e));
    }
    if (params.empty())
        return RC_OK;
    MDscOwner key;
    if ((rc = row_key(table, where, dsc.d, key)) != RC_OK)
        return rc;
    if (!add_where(text, where, params))
        return RC_FAILED;
    std::string narrowed;
    if (!add_where(narrowed, key.d, params))
        return RC_FAILED;
    if (!narrowed.empty())
        text += (where && where->name ? " AND " : " WHERE ") + narrowed.substr(7);
    rc = run_no_select(text, params, endMode);
    // The row was there when read: a statement that now finds none met a row
    // another session changed or removed in the meantime.
    if (rc == RC_NOT_FOUND) {
        mess_report("E-0003-TRANS-MODIFYCONFLICT", "Dynamic_SQL");
        return RC_CONFLICT;
    }
    return rc;
}

Rc META_DeleteRecord(const char *table, const MDscEl *where, short endMode)
{
    TraceScope trace("META_DeleteRecord");
    const Rc rc = start_call(table, endMode);
    if (rc != RC_OK)
        return rc;
    std::string text = std::string("DELETE FROM ") + table;
    std::vector<QueryDescrEl> values;
    if (!add_where(text, where, values))
        return RC_FAILED;
    return run_no_select(text, values, endMode);
}

Rc META_RetrieveRecord(const char *table, const MDscEl *where, void *row, short openMode, short endMode)
{
    TraceScope trace("META_RetrieveRecord");
    MDscOwner dsc;
    Rc rc = call_row(table, row, endMode, dsc);
    if (rc != RC_OK)
        return rc;
    return end_read(select_first(table, where, dsc.d, row, openMode, endMode), endMode);
}

Rc META_DB_RetrieveRecord(const char *table, const MDscEl *where, MDscEl *result, short openMode, short endMode)
{
    MDscOwner dsc;
    void *block = nullptr;
    const Rc rc = read_own_row(table, where, openMode, endMode, dsc, block);
    if (rc != RC_OK)
        return rc;
    return MDscCopyValues(result, dsc.d, 0);
}

Rc META_GetCount(const char *table, const MDscEl *where, long *count, short openMode, short endMode)
{
    TraceScope trace("META_GetCount");
    *count = 0;
    Rc rc = start_call(table, endMode);
    if (rc != RC_OK)
        return rc;
    std::string text = std::string("SELECT count(*) FROM ") + table;
    std::vector<QueryDescrEl> values;
    SelListEl sel[2];
    if (!prepare_select(text, where, values, sel, "CONST_NAME", "I4"))
        return RC_FAILED;
    int32_t total = 0;
    rc = select_one_row(text, sel, values, &total, sizeof total, openMode, endMode);
    if (rc == RC_NOT_FOUND) {
        total = 0;
        rc = RC_OK;
    }
    *count = total;
    return end_read(rc, endMode);
}

Rc META_CheckRecord(const char *table, const MDscEl *where, short openMode, short endMode)
{
    long count = 0;
    const Rc rc = META_GetCount(table, where, &count, openMode, endMode);
    if (rc != RC_OK)
        return rc;
    return count > 0 ? RC_OK : RC_NOT_FOUND;
}
