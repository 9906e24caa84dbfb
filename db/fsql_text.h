// db/fsql_text.h - text-level helpers of the SQL layer: LIKE patterns,
// optional statement sections, statement normalisation, identifier checks.
//
// Nothing here talks to the server. The section expander and the normaliser
// are used by the statement rewrite and by the prepared-statement re-use test;
// they are exposed so that their rules can be tested without a database.
#pragma once

#include "core/result.h"

#include <functional>
#include <string>
#include <vector>

// LIKE translation of a user's search text ("*" and "?" wildcards, "\" escapes).
// Writes a malloc'ed text to *like (the caller frees it with free()) and the
// wildcard flag. The text itself may be changed: two double quotes become a blank.
[[nodiscard]] Rc FSQL_WildCard(char *text, char **like, short *wildcard);
const char *FSQL_GetLikeEscape(short op);
const char *FSQL_GetColumnFunc();
const char *FSQL_GetParamMarker();

namespace fsql {

// One marker occurrence of a statement text: "&" followed by digits (numbered)
// or by a name that starts with a letter or underscore (named).
struct Marker {
    size_t pos; // offset of the "&"
    size_t len; // "&" and the name
    bool numbered;
    long number;      // numbered markers only
    std::string name; // named markers only: the text after "&"
    bool outside;     // stands outside every optional section
};

enum class SectionResult { ok, unbalanced_close, unclosed_open };

// Lists the markers of a text in order of appearance; a backslash passes
// over the next character. Fails on a "]" without its "[".
SectionResult list_markers(const std::string &text, std::vector<Marker> &out);

// Rebuilds a text with optional sections: a section is kept (once, without its
// brackets) when at least one of its markers has a value, else dropped with its
// content; inside a kept section a marker without value is dropped. Outside
// sections every character is kept. A backslash gives the next character
// literally and disappears, as in the text templates.
SectionResult expand_sections(const std::string &text, const std::function<bool(const Marker &)> &has_value,
                              std::string &out);

// The form in which two statement texts are compared for re-use of a prepared
// statement: runs of white space squeezed to one blank, blanks before , . / : ;
// and at both ends removed, letters upper-cased, but quoted literals and quoted
// names kept exactly as written.
std::string normalise_statement(const std::string &text);

// A name that may enter a statement text: letters, digits and underscores,
// starting with a letter or underscore, 1 to 32 characters (the engine
// layer's esql_valid_identifier).
bool valid_identifier(const std::string &name);

} // namespace fsql
