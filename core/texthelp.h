// core/texthelp.h — text helpers: blank squeezing, tokenizing of NAME=VALUE
// lists, wildcard matching, templates with markers and sections, growing
// buffers and temporary record lists.
//
// Allocated results (token tables, template texts, marker lists) are
// malloc'ed; the caller releases them with free (token tables, texts) or
// the named release routine.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "core/mdsc.h"

// One field of str_tokenize. Offsets refer to the text as str_tokenize
// leaves it (names and values NUL-terminated in place).
struct StrTokenField {
    int16_t name_offset; // -1 when the field has no name
    int16_t name_length;
    int16_t value_offset;
    int16_t value_length;
    int8_t separator; // index of the name/value separator; -1 bracketed
                      // form NAME(VALUE); -2 no name/value separator
};

// One entry of a template value list; the list ends with an empty name.
struct TemplateValue {
    char name[65];
    const char *value; // null: the marker stays unresolved
};

// Squeezes blanks in place over count characters (the whole text when count
// <= 0); precision > 0 also drops trailing zeros after the last point.
// Returns the new length.
short str_squeeze_blanks(char *text, short count, short precision);

// Splits text in place. separators: |count| texts, the last a set of field
// separator characters. count < 0 keeps blanks. Returns the table (free it)
// or null; *result 1 ok, 3 syntax error or no memory.
StrTokenField *str_tokenize(char *text, const char *const *separators, short count, short *field_count, Rc *result);

// 1 when text matches pattern; wildcards[0] any run, wildcards[1] one character.
[[nodiscard]] short str_wildcard_match(const char *text, const char *pattern, const char *wildcards);

// Flags of str_param_subst: 1 keep unresolved markers, 2 names ignore case.
inline constexpr short PARAM_KEEP_UNRESOLVED = 1;
inline constexpr short PARAM_IGNORE_CASE = 2;
// Fills "&NAME" markers and "[...]" sections; returns a new text (free it) or
// null. With PARAM_IGNORE_CASE the list's names are upper-cased in place.
char *str_param_subst(const char *templ, TemplateValue *values, short flags);
// Lists the markers of pattern: *values (free it) and, when asked, *outside
// (free it): 1 for a marker outside every section.
[[nodiscard]] Rc mgen_an(const char *pattern, TemplateValue **values, short **outside);
char *mgen_MDsc(const char *pattern, const MDscEl *dsc, short flags);
[[nodiscard]] Rc mgen_SetNewLetters(const char *letters);

// Appends text to a growing buffer (*buffer malloc'ed, *length its length,
// *capacity its size); grows by step at least.
[[nodiscard]] Rc add_buffer(char **buffer, int32_t *length, const char *text, int32_t *capacity, int32_t step);

// Temporary list of record copies.
struct TempListNode {
    TempListNode *next;
    // followed by the record's bytes
    void *record() { return this + 1; }
};
Rc add_to_temp_list(TempListNode **list, const void *record, int32_t size);
void temp_list_free(TempListNode *first);
