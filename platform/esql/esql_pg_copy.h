// platform/esql/esql_pg_copy.h — rows of single-row inserts sent to the
// PostgreSQL server by COPY ... FROM STDIN in its text format.
//
// An insert of plain values, "INSERT INTO t (a, b, ...) VALUES ($2, $1, ...)",
// has a COPY form: "COPY t (a, b, ...) FROM STDIN", each row one line of the
// parameters' texts in the columns' order. The server reads such a line with
// the columns' own input functions, as it reads the insert's parameters, but
// parses and plans nothing per row.
#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The COPY form of an insert text.
struct PgCopyForm {
    std::string sql;         // COPY t (a, b, ...) FROM STDIN
    std::vector<int> params; // for each column, the parameter (0 ...) that fills it
};

// The COPY form of "INSERT INTO name (column, ...) VALUES ($n, ...)" with
// plain names, one parameter per column and each of $1 ... $params once;
// false for any other text (expressions, literals, casts, quoted names, no
// column list, more after the row).
bool pg_copy_form(const std::string &text, int params, PgCopyForm *out);

// Appends one value in COPY's text format: backslash, tab, newline and
// carriage return escaped (the text as given, whatever it holds).
void pg_copy_append_text(const char *text, size_t size, std::string *out);
inline void pg_copy_append_null(std::string *out)
{
    *out += "\\N";
}

// The lines of one COPY form to send.
struct PgCopyBatch {
    const std::string *sql;
    const std::string *data;
};

struct PgCopyResultFree {
    void operator()(PGresult *r) const { PQclear(r); }
};
using PgCopyResult = std::unique_ptr<PGresult, PgCopyResultFree>;

// Runs the batches' COPYs as one simple query in the open transaction (a
// round trip to start it and one for each batch's lines): the results in
// order, one for each COPY the server ran; a failed one ends the query, so
// fewer results then (the last one the failure), and none when the query
// could not be sent. The connection is idle again afterwards.
std::vector<PgCopyResult> pg_copy_run(PGconn *conn, const std::vector<PgCopyBatch> &batches);
