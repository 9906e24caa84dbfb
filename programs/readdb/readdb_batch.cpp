// programs/readdb/readdb_batch.cpp - inserts of a plain load gathered into
// multi-row statements.
//
// A statement qualifies when it loads one table under SYSTEM transactions,
// without a report file and without sequence defaults; then its ADD records
// are not sent one by one but kept (their values and their file values) and
// sent as one INSERT with many rows. A batch is sent when it is full, when
// the table's counters plus the kept rows reach a commit point (so commits
// fall where they would fall row by row), before any other operation, and at
// the end of the file. A batch that the database refuses as a whole for a
// duplicate key or a reported error is sent again row by row through the
// ordinary path, so every record is counted and reported as it would be
// alone; a database error or a lock rolls the work back as a single
// statement's failure would. Where the engine has a bulk path for the table
// (COPY on PostgreSQL) a batch goes that way instead of as an INSERT, with
// the same outcomes: a refused COPY leaves nothing behind and is replayed.
// The bulk path streams (unless identities are drawn between records): the
// batch's first kept row starts the load and the kept rows are passed on in
// small groups as they come, so the server loads
// the batch while the next records are read and converted; the batch's end
// only ends the load.
//
// A kept row costs no allocation once the batch has been filled the first
// time: its values go straight into their place in the batch's descriptor
// (which the input area of the statement reads in place) and its file values
// into strings that are reused from batch to batch.
#include <cstring>
#include <algorithm>
#include <map>

#include "core/strutil.h"
#include "db/fsql_copy.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "programs/readdb/readdb.h"

namespace {

// Rows of one multi-row INSERT, and of one bulk load: the INSERT is bounded
// by the engines' parameter limits, the bulk load only by the input area.
constexpr long kInsertRows = 500, kCopyRows = 8000;
constexpr long kInsertValues = 30000, kCopyValues = 30000;
// Kept rows are passed on to a running bulk load in groups of this many: few
// enough to keep the server busy, and a statement run between records (a
// drawn identity) interrupts the load once per group, not once per row.
constexpr long kStreamRows = 256;

// What a kept row needs besides its values: where it came from.
struct KeptRow {
    long line_no = 0;
    short oper = OP_ADD;
};

// A record taken out of the way while the kept rows are replayed.
struct Held {
    std::vector<char> values;
    std::vector<std::string> file_values;
    long line_no = 0;
    short oper = OP_ADD;
};

struct Batch {
    bool enabled = false;
    bool copy = false;                // batches go through the bulk path
    bool stream = false;              // ... and streamed as the rows are kept
    long streamed = 0;                // kept rows passed on to the running load
    std::vector<std::string> columns; // the table's columns, for the bulk path
    long first = 0, count = 0;        // the table's fields in the record descriptor
    long max_rows = 0;
    std::vector<KeptRow> rows;
    MDscEl *dsc = nullptr;                // max_rows * count elements: the kept rows' values
    std::vector<std::string> file_values; // max_rows * file fields: the kept rows' file values
    size_t file_fields = 0;
    FsqlValuesArea area;
    std::map<long, std::string> texts; // statement per number of rows
    ~Batch() { MDscFree(dsc, 1); }
};

Batch &batch()
{
    static Batch b;
    return b;
}

size_t capacity(const MDscEl &el)
{
    return static_cast<size_t>(mdsc_value_capacity(el));
}

std::string insert_text(const Statement &st, long rows)
{
    const LoadTableEntry &t = ldr_state().tables.front();
    std::string text = "INSERT INTO " + t.name + " (";
    for (long i = t.first_field; i < t.first_field + t.field_count; ++i)
        text += ldr_column(st, i) + (i + 1 < t.first_field + t.field_count ? "," : ")");
    text += " VALUES ";
    long n = 0;
    for (long r = 0; r < rows; ++r) {
        text += "(";
        for (long i = 0; i < t.field_count; ++i) {
            ++n;
            text += std::string(FSQL_GetParamMarker()) + (i + 1 < t.field_count ? "," : ")");
        }
        if (r + 1 < rows)
            text += ",";
    }
    return text;
}

// Passes the kept rows not yet passed on to the running load. Their values
// always fit an input area: a batch holds at most kCopyValues values.
void stream()
{
    Batch &b = batch();
    const long n = static_cast<long>(b.rows.size()) - b.streamed;
    if (n <= 0)
        return;
    (void)b.area.bind(b.dsc + b.streamed * b.count, n * b.count);
    FSQL_CopyPut(b.area.area(), n);
    b.streamed += n;
}

// Keeps the record in the batch's next slot. On the bulk path the rows also
// go on to the database every kStreamRows rows (the batch's first row starts
// the load), so the server loads while the next records are read; the slots
// stay kept in case the batch has to be replayed.
void keep(const Statement &st)
{
    Batch &b = batch();
    const long row = static_cast<long>(b.rows.size());
    MDscEl *slot = b.dsc + row * b.count;
    for (long i = 0; i < b.count; ++i)
        std::memcpy(slot[i].value, st.rec[b.first + i].value, capacity(st.rec[b.first + i]));
    std::string *files = b.file_values.data() + static_cast<size_t>(row) * b.file_fields;
    for (size_t i = 0; i < b.file_fields; ++i)
        files[i].assign(st.ff[i].value);
    b.rows.push_back(KeptRow{ldr_state().line_no, st.current_oper});
    if (!b.stream)
        return;
    if (row == 0) {
        FSQL_CopyBegin(ldr_state().tables.front().name.c_str(), b.columns);
        b.streamed = 0;
    }
    if (static_cast<long>(b.rows.size()) - b.streamed >= kStreamRows)
        stream();
}

// Puts kept row row back into the record descriptor and the file values.
void restore(Statement &st, long row)
{
    Batch &b = batch();
    const MDscEl *slot = b.dsc + row * b.count;
    for (long i = 0; i < b.count; ++i)
        std::memcpy(st.rec[b.first + i].value, slot[i].value, capacity(st.rec[b.first + i]));
    const std::string *files = b.file_values.data() + static_cast<size_t>(row) * b.file_fields;
    for (size_t i = 0; i < b.file_fields; ++i)
        st.ff[i].value = files[i];
    ldr_state().line_no = b.rows[static_cast<size_t>(row)].line_no;
    st.current_oper = b.rows[static_cast<size_t>(row)].oper;
}

Held hold(const Statement &st)
{
    Batch &b = batch();
    Held h;
    for (long i = b.first; i < b.first + b.count; ++i) {
        const char *v = static_cast<const char *>(st.rec[i].value);
        h.values.insert(h.values.end(), v, v + capacity(st.rec[i]));
    }
    for (const FileFieldDesc &f : st.ff)
        h.file_values.push_back(f.value);
    h.line_no = ldr_state().line_no;
    h.oper = st.current_oper;
    return h;
}

void put_back(Statement &st, const Held &h)
{
    Batch &b = batch();
    size_t off = 0;
    for (long i = b.first; i < b.first + b.count; ++i) {
        std::memcpy(st.rec[i].value, h.values.data() + off, capacity(st.rec[i]));
        off += capacity(st.rec[i]);
    }
    for (size_t i = 0; i < h.file_values.size(); ++i)
        st.ff[i].value = h.file_values[i];
    ldr_state().line_no = h.line_no;
    st.current_oper = h.oper;
}

} // namespace

void ldr_batch_begin(Statement &st)
{
    Batch &b = batch();
    MDscFree(b.dsc, 1);
    b.dsc = nullptr;
    b.rows.clear();
    b.texts.clear();
    b.columns.clear();
    b.file_values.clear();
    b.copy = false;
    b.stream = false;
    RunState &rs = ldr_state();
    b.enabled = st.trans_type == TRANS_SYSTEM && rs.tables.size() == 1 && !rs.prn_mes && !rs.prn_err;
    for (const TransFieldDesc &tr : st.tr)
        if (tr.has_default && !tr.default_text.empty() && tr.default_text[0] == '#')
            b.enabled = false;
    if (!b.enabled)
        return;
    const LoadTableEntry &t = rs.tables.front();
    // Kept values are copied from the record's value places.
    for (long i = t.first_field; i < t.first_field + t.field_count; ++i)
        if (st.rec[i].value == nullptr)
            b.enabled = false;
    if (!b.enabled)
        return;
    // DATETIME values are checked on their way in statement by statement;
    // a multi-row INSERT or COPY would pass them to the engine unchecked.
    for (long i = t.first_field; i < t.first_field + t.field_count; ++i)
        if (FSQL_IsDateTimeColumn(t.name.c_str(), ldr_column(st, i).c_str()))
            b.enabled = false;
    if (!b.enabled)
        return;
    b.first = t.first_field;
    b.count = t.field_count;
    b.copy = b.count > 0 && FSQL_CopySupported(t.name.c_str());
    b.max_rows = b.count > 0
        ? (b.copy ? std::min(kCopyRows, kCopyValues / b.count) : std::min(kInsertRows, kInsertValues / b.count))
        : 0;
    if (b.max_rows < 2) {
        b.enabled = false;
        return;
    }
    std::vector<std::string> names;
    std::vector<const char *> name_ptrs;
    std::vector<short> types, lengths;
    for (long r = 0; r < b.max_rows; ++r)
        for (long i = b.first; i < b.first + b.count; ++i) {
            names.push_back("V" + std::to_string(names.size()));
            types.push_back(st.rec[i].type);
            lengths.push_back(st.rec[i].length);
        }
    for (const std::string &n : names)
        name_ptrs.push_back(n.c_str());
    void *block = nullptr;
    if (MDscCreate(&b.dsc, MDSC_NAMES_EACH, 1, &block, static_cast<short>(names.size()), name_ptrs.data(), types.data(),
                   lengths.data()) != RC_OK) {
        b.enabled = false;
        return;
    }
    for (long i = b.first; i < b.first + b.count; ++i)
        b.columns.push_back(ldr_column(st, i));
    // A record whose identity is drawn runs a statement before it is kept;
    // a streamed load would take that statement's work with it when refused,
    // so such a table's batches go to the bulk path whole.
    bool zz = false, db = false;
    for (const std::string &c : b.columns) {
        zz = zz || str_icmp(c.c_str(), "ZZ_ID") == 0;
        db = db || str_icmp(c.c_str(), "DB_ZZ_ID") == 0;
    }
    b.stream = b.copy && !(zz && db);
    b.file_fields = st.ff.size();
    b.file_values.resize(static_cast<size_t>(b.max_rows) * b.file_fields);
    b.rows.reserve(static_cast<size_t>(b.max_rows));
}
bool ldr_batch_takes(const Statement &st)
{
    return batch().enabled && st.current_oper == OP_ADD;
}

long ldr_batch_pending()
{
    return static_cast<long>(batch().rows.size());
}

// Sends the kept rows; 1, or the failure that ends the load.
short ldr_batch_flush(Statement &st, short (*one_row)(Statement &))
{
    Batch &b = batch();
    if (b.rows.empty())
        return LDR_OK;
    RunState &rs = ldr_state();
    LoadTableEntry &t = rs.tables.front();
    long n = static_cast<long>(b.rows.size());
    Rc r = RC_OK;
    if (b.stream) {
        // Most rows are on their way already; the load ends here.
        stream();
        r = FSQL_CopyEnd();
    } else {
        r = b.area.bind(b.dsc, n * b.count);
        if (r == RC_OK && b.copy) {
            r = FSQL_CopyIn(t.name.c_str(), b.columns, b.area.area(), n);
        } else if (r == RC_OK) {
            std::string &text = b.texts[n];
            if (text.empty())
                text = insert_text(st, n);
            r = NoSelectTransaction(text.c_str(), b.area.area(), 1, TRANS_END_CALLER);
        }
    }
    if (r == RC_OK) {
        b.rows.clear();
        // One progress line for the batch: on a console it reads as the rows' lines would.
        t.inserted += n;
        ldr_progress(ldr_fmt("\r Inserting into table %s , %ld records              ", t.name.c_str(), t.inserted));
        return ldr_commit_point(t);
    }
    if (r != RC_DUPLICATE && r != RC_FAILED) {
        b.rows.clear();
        return rc_number(r); // the layer rolled the work back
    }
    // Row by row, so that each record is counted and reported on its own;
    // the record at hand (one that is not kept) is put back afterwards. The
    // kept slots stay as they are until the next row is kept.
    Held current = hold(st);
    short result = LDR_OK;
    for (long row = 0; row < n; ++row) {
        restore(st, row);
        result = one_row(st);
        if (!err_ok(result))
            break;
    }
    b.rows.clear();
    put_back(st, current);
    return result;
}

// Keeps the record; sends the batch when it is full or reaches a commit point.
short ldr_batch_add(Statement &st, short (*one_row)(Statement &))
{
    Batch &b = batch();
    keep(st);
    const LoadTableEntry &t = ldr_state().tables.front();
    long total = t.inserted + t.modified + t.deleted + static_cast<long>(b.rows.size());
    short max_trans = ldr_state().max_trans;
    if (static_cast<long>(b.rows.size()) >= b.max_rows || (max_trans > 0 && total % max_trans == 0))
        return ldr_batch_flush(st, one_row);
    return LDR_OK;
}
