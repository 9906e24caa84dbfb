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
#include <cstring>
#include <algorithm>
#include <map>

#include "db/fsql_copy.h"
#include "db/fsql_cursor.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "programs/readdb/readdb.h"

namespace {

struct Pending {
    std::vector<char> values;            // the table fields' values, one after the other
    std::vector<std::string> file_values;
    long line_no = 0;
    short oper = OP_ADD;
};

struct Batch {
    bool enabled = false;
    bool copy = false;                   // batches go through the bulk path
    std::vector<std::string> columns;    // the table's columns, for the bulk path
    long first = 0, count = 0;           // the table's fields in the record descriptor
    long max_rows = 0;
    std::vector<Pending> rows;
    MDscEl *dsc = nullptr;               // max_rows * count elements
    std::map<long, std::string> texts;   // statement per number of rows
    ~Batch() { MDscFree(dsc, 1); }
};

Batch &batch()
{
    static Batch b;
    return b;
}

long capacity(const MDscEl &el) { return mdsc_value_capacity(el); }

std::string insert_text(const Statement &st, long rows)
{
    const LoadTableEntry &t = ldr_state().tables.front();
    std::string text = "INSERT INTO " + t.name + " (";
    for (long i = t.first_field; i < t.first_field + t.field_count; ++i) text += ldr_column(st, i) + (i + 1 < t.first_field + t.field_count ? "," : ")");
    text += " VALUES ";
    long n = 0;
    for (long r = 0; r < rows; ++r) {
        text += "(";
        for (long i = 0; i < t.field_count; ++i) {
            ++n;
            text += std::string(FSQL_GetParamMarker()) + (i + 1 < t.field_count ? "," : ")");
        }
        if (r + 1 < rows) text += ",";
    }
    return text;
}

// Puts a kept row back into the record descriptor and the file values.
void restore(Statement &st, const Pending &p)
{
    Batch &b = batch();
    size_t off = 0;
    for (long i = b.first; i < b.first + b.count; ++i) {
        std::memcpy(st.rec[i].value, p.values.data() + off, static_cast<size_t>(capacity(st.rec[i])));
        off += static_cast<size_t>(capacity(st.rec[i]));
    }
    for (size_t i = 0; i < p.file_values.size(); ++i) st.ff[i].value = p.file_values[i];
    ldr_state().line_no = p.line_no;
    st.current_oper = p.oper;
}

Pending snapshot(const Statement &st)
{
    Batch &b = batch();
    Pending p;
    p.file_values.reserve(st.ff.size());
    for (long i = b.first; i < b.first + b.count; ++i) {
        const char *v = static_cast<const char *>(st.rec[i].value);
        p.values.insert(p.values.end(), v, v + capacity(st.rec[i]));
    }
    for (const FileFieldDesc &f : st.ff) p.file_values.push_back(f.value);
    p.line_no = ldr_state().line_no;
    p.oper = st.current_oper;
    return p;
}

}  // namespace

void ldr_batch_begin(Statement &st)
{
    Batch &b = batch();
    MDscFree(b.dsc, 1);
    b.dsc = nullptr;
    b.rows.clear();
    b.texts.clear();
    b.columns.clear();
    b.copy = false;
    RunState &rs = ldr_state();
    b.enabled = st.trans_type == TRANS_SYSTEM && rs.tables.size() == 1 && !rs.prn_mes && !rs.prn_err;
    for (const TransFieldDesc &tr : st.tr)
        if (tr.has_default && !tr.default_text.empty() && tr.default_text[0] == '#') b.enabled = false;
    if (!b.enabled) return;
    const LoadTableEntry &t = rs.tables.front();
    b.first = t.first_field;
    b.count = t.field_count;
    b.max_rows = b.count > 0 ? std::min<long>(500, 30000 / b.count) : 0;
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
    for (const std::string &n : names) name_ptrs.push_back(n.c_str());
    void *block = nullptr;
    if (MDscCreate(&b.dsc, MDSC_NAMES_EACH, 1, &block, static_cast<short>(names.size()), name_ptrs.data(), types.data(),
                   lengths.data()) != 1) {
        b.enabled = false;
        return;
    }
    for (long i = b.first; i < b.first + b.count; ++i) b.columns.push_back(ldr_column(st, i));
    b.copy = FSQL_CopySupported(t.name.c_str());
}

bool ldr_batch_takes(const Statement &st) { return batch().enabled && st.current_oper == OP_ADD; }

long ldr_batch_pending() { return static_cast<long>(batch().rows.size()); }

// Sends the kept rows; 1, or the failure that ends the load.
short ldr_batch_flush(Statement &st, short (*one_row)(Statement &))
{
    Batch &b = batch();
    if (b.rows.empty()) return LDR_OK;
    RunState &rs = ldr_state();
    LoadTableEntry &t = rs.tables.front();
    long n = static_cast<long>(b.rows.size());
    for (long r = 0; r < n; ++r) {
        size_t off = 0;
        for (long i = 0; i < b.count; ++i) {
            MDscEl &el = b.dsc[r * b.count + i];
            std::memcpy(el.value, b.rows[static_cast<size_t>(r)].values.data() + off, static_cast<size_t>(capacity(el)));
            off += static_cast<size_t>(capacity(el));
        }
    }
    std::string text;
    if (!b.copy) {
        std::string &kept = b.texts[n];
        if (kept.empty()) kept = insert_text(st, n);
        text = kept;
    }
    // The values go straight into a descriptor area (the text already holds
    // the engine's markers); the descriptor ends after the rows at hand.
    MDscEl &end = b.dsc[n * b.count];
    char *saved = end.name;
    end.name = nullptr;
    SQLDA *in = nullptr;
    short r = FSQL_CreateSQLDAByMDsc(b.dsc, &in, 1, 1);
    end.name = saved;
    if (r == LDR_OK)
        r = b.copy ? FSQL_CopyIn(t.name.c_str(), b.columns, in, n) : NoSelectTransaction(text.c_str(), in, 1, 0);
    FSQL_FreeSQLDA(in);
    std::vector<Pending> rows;
    rows.swap(b.rows);
    if (r == LDR_OK) {
        // One progress line for the batch: on a console it reads as the rows' lines would.
        t.inserted += n;
        ldr_progress(ldr_fmt("\r Inserting into table %s , %ld records              ", t.name.c_str(), t.inserted));
        return ldr_commit_point(t);
    }
    if (r != LDR_DUP && r != LDR_ERR) return r;  // the layer rolled the work back
    // Row by row, so that each record is counted and reported on its own;
    // the record at hand (one that is not kept) is put back afterwards.
    Pending current = snapshot(st);
    short result = LDR_OK;
    for (const Pending &p : rows) {
        restore(st, p);
        result = one_row(st);
        if (!err_ok(result)) break;
    }
    restore(st, current);
    return result;
}

// Keeps the record; sends the batch when it is full or reaches a commit point.
short ldr_batch_add(Statement &st, short (*one_row)(Statement &))
{
    Batch &b = batch();
    b.rows.push_back(snapshot(st));
    const LoadTableEntry &t = ldr_state().tables.front();
    long total = t.inserted + t.modified + t.deleted + static_cast<long>(b.rows.size());
    short max_trans = ldr_state().max_trans;
    if (static_cast<long>(b.rows.size()) >= b.max_rows || (max_trans > 0 && total % max_trans == 0))
        return ldr_batch_flush(st, one_row);
    return LDR_OK;
}
