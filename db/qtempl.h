// db/qtempl.h - applying a stored query's conditions to another select.
//
// A stored query keeps its conditions as a text over aliases ("&A") and value
// markers ("&1", "&2" ...) with its own value list and alias descriptor.
// MSEL_ChangeSelect rewrites those conditions into a new select: stored
// aliases are mapped onto the new select's aliases or carried over into its
// FROM list, stored markers are renumbered after the new select's own, and
// the conditions are joined with the new select's WHERE clause through a
// combination pattern (default "[(&old) AND] (&new)"). The result is a
// template for the dynamic select (db/clsel.h).
//
// Values never enter the text: the rewritten text still names them by
// markers, and the result's value list carries them (pointers shared with
// the two inputs' value lists).
#pragma once

#include <cstddef>

#include "core/result.h"
#include "core/texthelp.h"
#include "db/fsql_lists.h"

struct MDscEl;

struct QueryTemplate {
    char *text = nullptr;           // malloc'ed in a result
    QueryDescrEl *values = nullptr; // ended by an entry with an empty table; malloc'ed in a result
    MDscEl *aliases = nullptr;      // alias -> class (String values)
};

// Frees the three fields of a result and empties them.
void MSEL_FreeTemplate(QueryTemplate *tmpl);

// Number of entries of a value list before its end entry (0 for none).
[[nodiscard]] short msel_value_count(const QueryDescrEl *values);

// 1, or 3 after a message (the result then empty).
[[nodiscard]] Rc MSEL_ChangeSelect(const QueryTemplate *new_select, const QueryTemplate *stored, QueryTemplate *result,
                                   const MDscEl *mapping, const char *pattern);

// Alias step: fills the alias records of subst (one per stored alias, in the
// order of the stored alias descriptor), makes the result's alias
// descriptor, and, when an alias was renamed, *renamed_values (a copy of the
// stored value list with the new alias names; malloc'ed). *from_additions
// (malloc'ed, may stay null) receives ",&A A" per carried-over alias.
[[nodiscard]] Rc MSEL_ChangeFrom(const QueryTemplate *new_select, const QueryTemplate *stored, QueryTemplate *result,
                                 const MDscEl *mapping, TemplateValue *subst, QueryDescrEl **renamed_values,
                                 char **from_additions);

// Value step: the result's value list (new values, then stored ones) and the
// renumbering of the stored markers into marker_records (one per stored
// value; their value texts are written into marker_texts, 12 bytes each).
[[nodiscard]] Rc MSEL_ChangeQuery(const QueryDescrEl *new_values, const MDscEl *result_aliases,
                                  const QueryDescrEl *stored_values, QueryDescrEl **result_values,
                                  TemplateValue *marker_records, char (*marker_texts)[12]);

// Conditions step: the stored conditions with aliases and markers replaced.
[[nodiscard]] Rc MSEL_ChangeConditions(const char *conditions, TemplateValue *subst, char **result_text);

// Template step: the new select with the conditions joined into its WHERE
// clause and the FROM additions behind its FROM list.
[[nodiscard]] Rc MSEL_NewTemplate(const char *new_text, const char *conditions, const char *pattern,
                                  const char *from_additions, QueryTemplate *result);
