// api/query/api_qengine.h - what the query engines of the library share: the
// statement being built (its text, bound values, class aliases and select
// list), name and class checks, value conversion, the condition texts of
// condition arrays, revision conditions, and the run that registers the
// result, shows the statement and writes the record file.
//
// Statements name classes by markers "&ALIAS" (the dynamic select runs them
// over each class and its subclasses) and values by markers "&n" bound to
// the value list: no text a caller gives reaches a statement but checked
// names (classes, attributes, aliases, labels) and the fixed dividers and
// operators.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/query/api_qtypes.h"
#include "core/sqllists.h"

struct ClassAttr;
struct MDscEl;

namespace api {

// The value of a text condition translated for LIKE (FSQL_WildCard), has
// telling whether it holds a wildcard; a value without a wildcard, an escape
// or quotes is its own translation. 1 or 3.
Rc wildcard_text(std::string &value, bool &has);

struct QueryText {
    std::string text;
    QueryDescrEl *values = nullptr; // the bound values, "&1" ...
    MDscEl *classes = nullptr;      // alias -> class
    std::vector<SelListEl> sel;     // without its terminator
    QueryText() = default;
    QueryText(const QueryText &) = delete;
    QueryText &operator=(const QueryText &) = delete;
    ~QueryText();
    // Appends a value (malloc'ed, in the column's type; taken over) for the
    // column cls.attr and returns its marker number, or -1 after a report.
    int bind(const char *cls, const char *attr, void *value);
    int add_class(const std::string &alias, const std::string &cls);
    void add_column(const std::string &alias, const std::string &attr);

private:
    // bind's view of the value list: the block it last saw, the values in
    // it and how many fit before the terminator.
    const QueryDescrEl *block_ = nullptr;
    short bound_ = 0;
    short room_ = 0;
};

// Whether text matches a LIKE pattern ("%", "_", "/" escaping).
bool like_match(const char *text, const char *pattern);
// The short descriptions of a user-defined type that match a LIKE pattern.
Rc type_values_like(const std::string &type, const std::string &pattern, std::vector<std::string> &out);
// False when a condition text ends with an opening parenthesis, AND or OR
// (or is empty): the next comparison needs no joining AND.
bool joins_next(const std::string &text);
// The WHERE clause of the parts that are not empty, each in parentheses:
// " WHERE (" opens the first, `and_open` each further one, `close` ends each.
std::string where_of_parts(const std::vector<std::string> &parts, const char *and_open, const char *close);
// Letters, digits and "_", a letter first, at most 32 characters.
bool valid_name(const std::string &name);
std::string trimmed(const char *text);
// The server's date as PRL_Query_DateTime shows it, *clock (when given)
// its time as HHMMSS; the local clock's when the server gives none.
std::string server_date(std::string *clock = nullptr);
// 1 when the class is known, else 3 after S-0222-COMM-CLASS_IS_NOT_KNOWN.
Rc known_class(const std::string &cls, const char *area = kAreaQuery);
// The attribute of the class (ZZ_ID and DB_ZZ_ID included), or null.
const ClassAttr *class_attr(const std::string &cls, const std::string &attr);
// The database type and length of a column (0 when unknown).
void column_type(const std::string &cls, const std::string &attr, short *type, short *length);

// The value text converted to the attribute's type (malloc'ed into *out):
// a user-defined-type attribute takes its value id, or a short description
// of the type (always with resolve bit 2). 1, or 3 after E-0107 / S-0513.
Rc convert_value(const std::string &cls, const ClassAttr &attr, const char *text, int16_t resolve, void **out);

// The canonical form of a divider (trailing blanks ignored), or null when it
// is not one of the list.
const char *canonical_divider(const char *divider);
bool valid_operator(const std::string &op);

// "column in (select ... from ZZ_UDCDTYPE ...)" comparing the order number of
// the type value id (of type id_type) with op, both values bound.
Rc type_order_condition(const std::string &type, const std::string &column, const std::string &op, const void *id,
                        short id_type, QueryText &q, std::string &out);

// Per class: the user-defined-type wildcard conditions of a condition array
// expanded into the matching values (the array may move). 1, 5 (a wildcard
// matches nothing) or 3.
Rc expand_type_wildcards(QBLCond **arr, const std::string &cls);
// Checks the array against the class: 1 or 3 (S-0601, E-0125, S-0602,
// S-0603, S-0600).
Rc check_conditions(const QBLCond *arr, const std::string &cls);
// The condition text of a checked array under alias, its values bound.
Rc condition_text(const QBLCond *arr, const std::string &cls, const std::string &alias, const QBLControlSet *ctl,
                  QueryText &q, std::string &out);

// The revision condition of the class under alias: 1 written, 2 none
// applies, 3 failed.
Rc revision_condition(const std::string &cls, const std::string &alias, const QBLControlSet *ctl, bool constrained,
                      std::string &out);
// The caller's switch to leave authorisation out, honoured for users of
// type 7 only.
bool authorisation_off(const QBLControlSet *ctl);
bool authorisation_added(const QBLControlSet *ctl);

// Runs the statement into a new result, shows it when asked, registers the
// result under cls, writes the record file and commits as the control set
// says. layout: the result's row (names by label) or null for the select
// list's own names. keep_empty: a query without rows hands out an empty
// registered result (else the handle stays NULL). 1, 5 or 3.
Rc run_query(QueryText &q, const QBLControlSet *ctl, const std::string &cls, MDscEl *layout, ApiQueryHandle *handle,
             bool keep_empty);
void display_statement(const QueryText &q);
Rc write_interface_file(const char *file_name, const char *title, ApiQueryHandle handle);
// The same where the query's own result stands whatever the file gives (a
// failure is reported by the write).
void add_interface_file(const char *file_name, const char *title, ApiQueryHandle handle);

// The link class and member numbers of standard link index (the first
// member is the result's); false for an index outside the 27.
bool standard_link(short index, std::string *link_class, short *first_member, short *second_member);

} // namespace api
