// db/fsql_mdsc.h - descriptors from table descriptions and selects; ArraySelect.
//
// Code that reads tables without class metadata (metadata, setup and workflow
// tables) builds descriptors whose elements match a table's columns or a
// select's output. Element names are the described column names; with the
// process switch complex_names_exact they are TABLE:COLUMN for descriptors made
// from a table. Float elements carry a precision: 6 from MDscCreateDB and
// MDscCreateSelect, 4 from MDscCreateDB_Part and MDscCreateIdent.
#pragma once

#include "core/result.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"

struct MDscEl;

[[nodiscard]] Rc MDscCreateDB(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *table);
[[nodiscard]] Rc MDscCreateSQLDA(MDscEl **dsc, short name_mode, short value_mode, void **block, const SQLDA *sqlda,
                                 const char *prefix);
[[nodiscard]] Rc MDscCreateSelect(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *text);
[[nodiscard]] Rc MDscCreateDB_Part(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *table,
                                   short n, const char *const *names);
[[nodiscard]] Rc MDscCreateIdent(MDscEl **dsc, short name_mode, short value_mode, void **block, const char *table);
// One select-list entry per element ("CONST_NAME" and its type text); the
// caller frees the list with free().
Rc create_dyn_sel_list(const MDscEl *dsc, SelListEl **list);
