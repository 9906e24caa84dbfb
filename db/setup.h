// db/setup.h - setup values: the site, project and user preferences of the
// setup tables BASE_CONFIG (per project and user), PROJ_CONFIG (per project),
// SYS_CONFIG and CBOM_CONFIG (site), read once into an in-memory store.
//
// Precedence, lowest first (a later value of the same name and class
// replaces an earlier one): the first BASE_CONFIG try that yields rows of
// (project, user), ("*", user), (project, "*"), ("*", "*"); the first
// PROJ_CONFIG try of (project), ("*"); SYS_CONFIG; CBOM_CONFIG. A session
// without rights (user type -1) reads only the ("*", "*") and ("*") rows.
//
// A value may hold for one class (CLASS_ID) or for all ("*"; an empty or
// missing class means "*"); a class value hides the general one for that
// class only. Names and classes compare with trailing blanks cut and upper
// case. The store is loaded on first use and reflects the user and project
// current then: whoever changes them calls STUP_Free. Nothing is written back.
//
// Results: 1, 5 (no such value), 3 (reported).
#pragma once

#include "core/result.h"
#include "db/fsql_describe.h"

#include <cstdint>
#include <functional>
#include <vector>

struct MDscEl;

Rc STUP_GetValue(const char *name, void *result, short type, short length, const char *cls);
[[nodiscard]] Rc STUP_GetMDsc(const char *name, MDscEl *element, const char *cls);
Rc STUP_SetValue(const char *name, const void *value, short type, short length, const char *cls);
[[nodiscard]] Rc STUP_SetValueMDsc(const MDscEl *dsc, const char *cls);
Rc STUP_DelValue(const char *name, const char *cls);
void STUP_Free();
// A number that moves with every change of the store: a load, a value set
// or deleted, a value handed out by address (STUP_GetMDsc), the store freed.
// A value read when it stood at n holds while it still stands at n.
[[nodiscard]] uint64_t STUP_ChangeCount();

// Internal steps, exposed for the session and tests.
[[nodiscard]] Rc STUP_LoadValues();
// Calls use with the select STUP_LoadValues would run for the current user
// and project, its text and values as the load makes them (valid during the
// call), or with none: when the values are loaded already, when a table of
// the load is not described yet or when the load would not go in one select.
void STUP_WithLoadSelect(const std::function<void(const std::vector<FsqlReadAheadSelect> &)> &use);
// STUP_WithLoadSelect as the load would make its select once the user is
// `user` with rights (or with none): for a caller that reads ahead before
// the user is established. The load takes the rows only when its own select
// is the same.
void STUP_WithLoadSelectFor(const char *user, bool rights,
                            const std::function<void(const std::vector<FsqlReadAheadSelect> &)> &use);
// Points the core's and the SQL layer's setup hooks at this store.
void STUP_InstallHooks();
