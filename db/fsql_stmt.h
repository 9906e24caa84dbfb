// db/fsql_stmt.h - statement texts with markers, and select lists.
//
// A statement text names values by markers "&1", "&2" ... and may hold
// optional sections in square brackets that disappear when none of their
// markers has a value. FSQL_WhereChange turns such a text into server syntax
// with one "?" per numbered marker occurrence, and an input SQLDA that carries
// the values in placeholder order. Values never enter the text itself.
//
// The text is rewritten in a std::string: the rewritten text may be longer than
// the given one, so callers never size buffers for it.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"

struct MDscEl;
struct SqlCursor;

// Rewrites text in place; *in receives the input SQLDA (nullptr when the text
// has no numbered marker). In template mode (dsc given) named markers decide
// sections and stay in the text; a table field naming an element of dsc that
// holds a value is replaced by that value for the type lookup. 1 or 3.
[[nodiscard]] Rc FSQL_WhereChange(std::string &text, const QueryDescrEl *values, const MDscEl *dsc, SQLDA **in);

// Copies the text and rewrites it; with a select list and a cursor builds the
// cursor's output SQLDA, part table and row buffer. 1 or 3.
[[nodiscard]] Rc build_statement(const char *text, const SelListEl *sel, const QueryDescrEl *values, std::string *out,
                                 SQLDA **in, SqlCursor *cursor, short rows);
// The input side of a rewritten text kept for re-use: the input SQLDA (owned
// here, not by the caller) and, per input column, the value-list entry its
// value comes from.
struct FsqlInputPlan {
    FsqlKeptInput input;
    std::vector<short> sources;
    // The input columns bound for a DATETIME column: a text given anew for
    // one is checked as the rewrite checked the first.
    struct DateTimeCheck {
        short input;
        std::string column;
        short length;
    };
    std::vector<DateTimeCheck> datetimes;
};

// The check of the DATETIME texts of a kept plan's new values (one per input
// column, as fsql_refill_input takes them): 1, or 3 after E-0701 was reported.
[[nodiscard]] Rc fsql_check_plan_datetimes(const FsqlInputPlan &plan, const void *const *values);

// FSQL_WhereChange that keeps the input SQLDA in *plan (then *in is
// plan->input.sqlda and stays the plan's). 1 or 3.
[[nodiscard]] Rc fsql_where_change_kept(std::string &text, const QueryDescrEl *values, const MDscEl *dsc, SQLDA **in,
                                        FsqlInputPlan *plan);

// build_statement that keeps the input SQLDA in *plan (then *in is
// plan->input.sqlda and stays the plan's). 1 or 3.
[[nodiscard]] Rc fsql_build_statement_kept(const char *text, const SelListEl *sel, const QueryDescrEl *values,
                                           std::string *out, SQLDA **in, SqlCursor *cursor, short rows,
                                           FsqlInputPlan *plan);
// The value of an input column for a value-list entry (a typed entry's
// descriptor value).
const void *fsql_input_value(const QueryDescrEl &el);

[[nodiscard]] Rc add_to_descriptor(SelListEl *entry, SqlCursor *cursor);
