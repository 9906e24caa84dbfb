// loader.cpp - metadata rows from the SQL layer or the local table files.
//
// Database reads never change the transaction state (the "flexible" open mode
// of the SQL layer). Every failure of a read is reported once: by the SQL
// layer or the local table reader where they report, else here through the
// SQL layer's result report (which also rolls back), and 3 goes up.
//
// Table names reach statement texts only from this module's callers, which
// pass constants of the metadata schema; a name that is not a plain
// identifier is refused before any text is built.
#include "meta/catalogue/loader.h"

#include "core/ltb.h"
#include "core/memwrap.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_describe.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/deps.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

long g_reads = 0;
// The cursor slot of the metadata reads that run through a cursor: apart from
// the slots of the object storage and the select-to-buffer family, so a
// metadata read inside another module's fetch loop does not meet a busy slot.
constexpr short kMetaCursorKind = 18;

// The value list of the SQL layer and the local table reader for params,
// ended by an element with an empty table.
std::vector<QueryDescrEl> value_list(const std::vector<MetaParam> &params)
{
    std::vector<QueryDescrEl> list(params.size() + 1);
    for (std::size_t i = 0; i < params.size(); ++i) {
        QueryDescrEl &el = list[i];
        std::memset(&el, 0, sizeof el);
        mcat::copy(el.table, sizeof el.table, params[i].table);
        mcat::copy(el.column, sizeof el.column, params[i].column);
        el.value = const_cast<void *>(params[i].value);
    }
    std::memset(&list.back(), 0, sizeof list.back());
    return list;
}

bool checked_name(const char *table)
{
    if (table && fsql::valid_identifier(table))
        return true;
    mess_report("S-0404-TRANS-INVATTRIBUTE", "Dynamic_SQL", 1, table ? table : "");
    return false;
}

// A column list of a statement text: names, "*", "table.column", commas
// and blanks only.
bool checked_column_list(const char *columns)
{
    if (!columns)
        return true;
    for (const char *p = columns; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr("_*., ", *p)) {
            mess_report("S-0404-TRANS-INVATTRIBUTE", "Dynamic_SQL", 1, columns);
            return false;
        }
    return true;
}

// The WHERE clause of params: "WHERE a=&1 AND b=&2".
std::string where_of(const std::vector<MetaParam> &params)
{
    std::string where;
    for (std::size_t i = 0; i < params.size(); ++i) {
        where += i == 0 ? "WHERE " : " AND ";
        where += params[i].column;
        where += "=&" + std::to_string(i + 1);
    }
    return where;
}

// Gives 3 for a failure that the layer below has reported, reporting here
// only the results it hands back unreported.
[[nodiscard]] Rc failed(Rc rc)
{
    if (rc == RC_FAILED)
        return RC_FAILED;
    FSQL_ReportResult(rc);
    return RC_FAILED;
}

// The statement of a load of every row of a table that the tail selects.
std::string select_all_text(const char *table, const char *tail)
{
    return std::string("SELECT * FROM ") + table + " " + (tail ? tail : "");
}

// The statement of meta_count_rows for params.
std::string count_text(const char *table, const std::vector<MetaParam> &params)
{
    return std::string("SELECT COUNT(*) FROM ") + table + " " + where_of(params);
}

} // namespace

bool meta_local_mode()
{
    return settings_get()->ltb_mode != 0;
}

long meta_read_counter()
{
    return g_reads;
}

Rc meta_commit()
{
    const Rc rc = trans_commit();
    return rc == RC_OK ? RC_OK : failed(rc);
}

void meta_commit_reads()
{
    (void)meta_commit();
}

Rc load_table_into_buffer(const char *table, const char *tail, const std::vector<MetaParam> &params, std::size_t rowLen,
                          std::vector<unsigned char> &rows, int16_t &count, bool required)
{
    TraceScope trace("load_table_into_buffer");
    rows.clear();
    count = 0;
    if (!checked_name(table))
        return RC_FAILED;
    ++g_reads;
    std::vector<QueryDescrEl> list = value_list(params);
    if (meta_local_mode()) {
        void *buffer = nullptr;
        short n = 0;
        const Rc rc =
            LTB_load_table_into_buffer(table, params.empty() ? nullptr : list.data(), &buffer, &n, required ? 1 : 0);
        if (rc != RC_OK) {
            count = 0;
            return rc;
        }
        rows.assign(static_cast<unsigned char *>(buffer), static_cast<unsigned char *>(buffer) + n * rowLen);
        PRL_Free(buffer);
        count = n;
        return RC_OK;
    }
    // The rows in one select, read to their end (no count before them).
    const std::string text = select_all_text(table, tail);
    SelListEl all[2] = {};
    mcat::copy(all[0].table, sizeof all[0].table, table);
    mcat::copy(all[0].column, sizeof all[0].column, "*");
    const Rc rc = FSQL_select_to_rows(text.c_str(), all, list.data(), rows, static_cast<short>(rowLen), 32767,
                                      OPEN_FLEXIBLE);
    if (rc == RC_OK) { // more rows than a count holds
        rows.clear();
        mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL", 0);
        return RC_FAILED;
    }
    if (rc != RC_NOT_FOUND)
        return failed(rc);
    const std::size_t fetched = rowLen > 0 ? rows.size() / rowLen : 0;
    if (fetched == 0) {
        if (required) {
            mess_report("S-0410-TRANS-METATABLEEMPTY", "Dynamic_SQL", 1, table);
            return RC_FAILED;
        }
        count = -1;
        return RC_NOT_FOUND;
    }
    count = static_cast<int16_t>(fetched);
    return RC_OK;
}

std::string meta_where_of(const std::vector<MetaParam> &params)
{
    return where_of(params);
}

std::vector<FsqlReadAheadSelect> meta_read_ahead_selects(const std::vector<MetaTableLoad> &loads,
                                                         const std::shared_ptr<const void> &values)
{
    std::vector<FsqlReadAheadSelect> selects;
    if (meta_local_mode() || !FSQL_ReadsAhead())
        return selects;
    // Each select's value list, with what its values point to.
    struct Owned {
        std::vector<QueryDescrEl> list;
        std::shared_ptr<const void> values;
    };
    for (const MetaTableLoad &load : loads)
        if (load.table && fsql::valid_identifier(load.table) && FSQL_TableExists(load.table) == RC_OK) {
            auto owned = std::make_shared<Owned>(Owned{value_list(load.params), values});
            std::string text;
            if (load.count)
                text = count_text(load.table, load.params);
            else if (load.select != nullptr)
                text = meta_select_text(*load.select);
            else
                text = select_all_text(load.table, load.tail);
            selects.push_back({std::move(text), owned->list.data(), owned});
        }
    return selects;
}

void meta_read_ahead(const std::vector<MetaTableLoad> &loads)
{
    // a read not made ahead is made when its load runs
    FSQL_ReadAheadSelects(meta_read_ahead_selects(loads, nullptr));
}

Rc meta_read_one(const char *table, const std::vector<MetaParam> &params, std::size_t rowLen, void *row, bool dbOnly)
{
    if (!checked_name(table))
        return RC_FAILED;
    ++g_reads;
    std::vector<QueryDescrEl> list = value_list(params);
    if (meta_local_mode() && !dbOnly) {
        short n = 0;
        const Rc rc = LTB_select_to_buffer(table, list.data(), row, &n, 1);
        return rc == RC_OK || rc == RC_NOT_FOUND ? rc : RC_FAILED;
    }
    const std::string text = select_all_text(table, where_of(params).c_str());
    SelListEl all[2] = {};
    mcat::copy(all[0].table, sizeof all[0].table, table);
    mcat::copy(all[0].column, sizeof all[0].column, "*");
    short fetched = 0;
    const Rc rc =
        FSQL_select_to_buffer_flexible(text.c_str(), all, list.data(), row, &fetched, static_cast<short>(rowLen), 1);
    if (rc == RC_OK || rc == RC_NOT_FOUND)
        return rc;
    return failed(rc);
}

std::string meta_select_text(const MetaSelect &select)
{
    std::string text = select.distinct ? "SELECT DISTINCT " : "SELECT ";
    if (select.columns.empty())
        text += "*";
    for (std::size_t i = 0; i < select.columns.size(); ++i)
        text += (i ? "," : "") + select.columns[i];
    text += std::string(" FROM ") + select.table + " " + (select.tail ? select.tail : "");
    return text;
}

Rc meta_select_all(const MetaSelect &select, const std::vector<MetaParam> &params, std::size_t rowLen,
                   std::vector<unsigned char> &rows, int &count)
{
    TraceScope trace("meta_select_all");
    rows.clear();
    count = 0;
    if (!checked_name(select.table))
        return RC_FAILED;
    for (const std::string &c : select.columns)
        if (!checked_name(c.c_str()))
            return RC_FAILED;
    // The select list tells the SQL layer the layout of the fetched rows.
    std::vector<SelListEl> sel(std::max<std::size_t>(select.columns.size(), 1) + 1);
    std::memset(sel.data(), 0, sel.size() * sizeof(SelListEl));
    if (select.columns.empty()) {
        mcat::copy(sel[0].table, sizeof sel[0].table, select.table);
        mcat::copy(sel[0].column, sizeof sel[0].column, "*");
    }
    for (std::size_t i = 0; i < select.columns.size(); ++i) {
        mcat::copy(sel[i].table, sizeof sel[i].table, select.table);
        mcat::copy(sel[i].column, sizeof sel[i].column, select.columns[i]);
    }
    const std::string text = meta_select_text(select);
    ++g_reads;
    std::vector<QueryDescrEl> list = value_list(params);
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_flexible(text.c_str(), sel.data(), list.data(), kMetaCursorKind, &cursor);
    if (rc != RC_OK)
        return failed(rc);
    std::vector<unsigned char> row(rowLen);
    for (;;) {
        std::fill(row.begin(), row.end(), 0);
        rc = exec_fetch(row.data(), static_cast<short>(rowLen), cursor);
        if (rc != RC_OK)
            break;
        rows.insert(rows.end(), row.begin(), row.end());
        ++count;
    }
    close_cursor(&cursor);
    if (rc != RC_NOT_FOUND) {
        rows.clear();
        count = 0;
        return failed(rc);
    }
    return RC_OK;
}

Rc meta_count_rows(const char *table, const std::vector<MetaParam> &params, long &count, bool dbOnly)
{
    count = 0;
    if (!checked_name(table))
        return RC_FAILED;
    ++g_reads;
    std::vector<QueryDescrEl> list = value_list(params);
    if (meta_local_mode() && !dbOnly) {
        int32_t n = 0;
        const Rc rc = LTB_count(table, params.empty() ? nullptr : list.data(), &n);
        count = n;
        return rc == RC_OK ? RC_OK : RC_FAILED;
    }
    const std::string text = count_text(table, params);
    SelListEl countSel[2] = {};
    mcat::copy(countSel[0].table, sizeof countSel[0].table, FSQL_CONST_NAME);
    mcat::copy(countSel[0].column, sizeof countSel[0].column, "I4");
    int32_t total = 0;
    short fetched = 0;
    const Rc rc =
        FSQL_select_to_buffer_flexible(text.c_str(), countSel, list.data(), &total, &fetched, sizeof total, 1);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return failed(rc);
    count = total;
    return RC_OK;
}

Rc meta_table_exists(const char *table)
{
    if (!checked_name(table))
        return RC_FAILED;
    // The probe reports nothing; anything but 1 means the table is not there.
    return FSQL_TableExists(table) == RC_OK ? RC_OK : RC_NOT_FOUND;
}

Rc meta_describe(const char *table, std::vector<MetaColumn> &columns)
{
    columns.clear();
    if (!checked_name(table))
        return RC_FAILED;
    if (FSQL_TableExists(table) != RC_OK)
        return RC_NOT_FOUND;
    const SQLDA *d = FSQL_GetDescription(table);
    if (!d)
        return RC_FAILED;
    for (int i = 0; i < d->sqld; ++i) {
        const EsqlVar &v = d->sqlvar[i];
        MetaColumn c;
        c.name = v.sqlname ? v.sqlname : "";
        MDscTypeLenDB(v.sqltype, v.sqllen, &c.type, &c.length);
        columns.push_back(std::move(c));
    }
    return RC_OK;
}

void free_linked_list(LtbNode **list)
{
    for (LtbNode *node = *list; node;) {
        LtbNode *next = node->next;
        PRL_Free(node);
        node = next;
    }
    *list = nullptr;
}

Rc load_into_linked_list(const char *table, const char *columns, const char *tail, const SelListEl *resultColumns,
                         const std::vector<MetaParam> &params, short rowLen, LtbNode **list, short *count, short flags)
{
    TraceScope trace("load_into_linked_list");
    *count = 0;
    if (!checked_name(table) || !checked_column_list(columns)) {
        free_linked_list(list);
        return RC_FAILED;
    }
    if ((flags & 1) && meta_commit() != RC_OK) {
        free_linked_list(list);
        return RC_FAILED;
    }
    const std::string text =
        std::string("SELECT ") + (columns && *columns ? columns : "*") + " FROM " + table + " " + (tail ? tail : "");
    SelListEl all[2] = {};
    if (!resultColumns || !resultColumns[0].table[0]) {
        mcat::copy(all[0].table, sizeof all[0].table, table);
        mcat::copy(all[0].column, sizeof all[0].column, "*");
        resultColumns = all;
    }
    LtbNode **tail_link = list;
    short n = 0;
    while (*tail_link) {
        tail_link = &(*tail_link)->next;
        ++n;
    }
    ++g_reads;
    std::vector<QueryDescrEl> values = value_list(params);
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_flexible(text.c_str(), resultColumns, values.data(), kMetaCursorKind, &cursor);
    while (rc == RC_OK) {
        auto *node = static_cast<LtbNode *>(PRL_Alloc(sizeof(LtbNode) + static_cast<std::size_t>(rowLen) + 3));
        if (!node) {
            mess_report("S-0200-COMM-NOMEMORY", "Frames_Control", 0);
            rc = RC_FAILED;
            break;
        }
        rc = exec_fetch(LTB_node_record(node), rowLen, cursor);
        if (rc != RC_OK) {
            PRL_Free(node);
            break;
        }
        *tail_link = node;
        tail_link = &node->next;
        ++n;
    }
    close_cursor(&cursor);
    if (rc != RC_NOT_FOUND) {
        free_linked_list(list);
        return failed(rc);
    }
    *count = n;
    if ((flags & 1) && meta_commit() != RC_OK) {
        free_linked_list(list);
        *count = 0;
        return RC_FAILED;
    }
    return RC_OK;
}
