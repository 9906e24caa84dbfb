// cadbridge/cad_keyquery.h - the query of one object that the vault
// operations hand to the API library: a select set on the class with the
// alias "TRG", conditions joined by "AND " (the key attribute first), a copy
// of the default control set, run with PRL_QueryByData. Everything built is
// freed when the query goes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cadbridge/cad_lookup.h"
#include "core/noncopyable.h"

namespace cad {

// The building steps of the query, in order; Query is the run itself.
enum class QueryStep { Select, Table, Alias, Conditions, Control, Query };

// A debug line for each step (nullptr: none), in QueryStep order.
using StepLines = std::array<const char *, 6>;

class KeyQuery : NonCopyable {
public:
    KeyQuery() = default;
    ~KeyQuery();
    // Builds and runs the query of the class for the values (attribute equal
    // to value, each after "AND " but the first). 1 rows, 5 none; otherwise
    // the failing step's status, with failed() naming the step. A value that
    // is no exact value fails the conditions step with 3.
    int run(const char *class_name, const Values &values);
    QueryStep failed() const { return failed_; }
    // Writes the line of the failed step to the debug log.
    void log_failure(const StepLines &lines) const;
    bool sql_report() const;
    QBLSelectSet *select() const { return select_; }
    ApiQueryHandle result() const { return result_; }

private:
    QBLSelectSet *select_ = nullptr;
    QBLCondArr *conditions_ = nullptr;
    QBLControlSet *control_ = nullptr;
    ApiQueryHandle result_ = nullptr;
    QueryStep failed_ = QueryStep::Query;
};

// A class or attribute name a caller hands in for a query of its own: not
// empty, shorter than a key field, no blank or quote.
bool plain_query_name(const char *text);

// A value that an equality condition matches as it is: the query takes "*"
// and "?" as wildcards, and a vault operation on one object must never
// reach the others that a pattern matches.
bool exact_value(std::string_view text);
// The text for an equality condition that matches the value as it is
// written: "*" and "?" (the wildcards), the backslash (the escape, which the
// query's text conversion drops) and the double quote (a value of two quotes
// alone is read as a blank) each get a backslash before them.
std::string literal_value(std::string_view text);
// A key and its revision, each an exact value.
inline bool exact_key(std::string_view key, std::string_view revision)
{
    return exact_value(key) && exact_value(revision);
}

// The debug lines of a record-driven vault operation.
struct RecordLines {
    const char *invalid; // the arguments are refused
    StepLines query;     // a building step or the query failed
    const char *failed;  // the vault operation failed
};

// A vault operation (PRL_CheckIn, PRL_CheckOut) on the object of a class
// named by its key attribute, key and revision: 3 (warned) for a missing,
// empty or unusable argument, 5 when nothing matches, else the operation's
// result; a failure shows the API messages once.
int record_operation(const char *class_name, const char *key_attr, const char *key, const char *revision,
                     int (*operation)(QBLSelectSet *, ApiQueryHandle, short), const RecordLines &lines);

// The key attribute's name of a class: the class name and "_KEY".
inline std::string key_attribute(const char *class_name) { return std::string(cstr(class_name)) + "_KEY"; }

} // namespace cad
