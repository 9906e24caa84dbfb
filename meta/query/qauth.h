// meta/query/qauth.h - query authorisation of classes (ZZ_QUERY_AUTH) and
// the two condition builders that turn condition texts with references into
// texts with value markers.
//
// The authorisation rows live in resource-cache type 10, keyed by the class;
// a class without a row is entered with no copy (negative entry), so the
// table is read at most once per class and process.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

#include "meta/query/dqur_types.h"

struct MethCtx;

[[nodiscard]] Rc DQUR_GetAccessQueryRsrc(const char *cls, QueryAuthRec *rec, short commit);
[[nodiscard]] Rc DQUR_LoadQueryRsrc(QueryAuthRec *rec, short commit);
void DQUR_FreeQueryAuthResource(void *entry);
short DQUR_FreeQueryRsrcAll();

// from/where are malloc'ed texts (null when none); the caller frees them.
[[nodiscard]] Rc DQUR_CreateAuthConditions(const char *cls, const char *alias, MethCtx *ctx, char **from, char **where,
                                           QueryDescrEl **values, short flags);
// *text (malloc'ed) is replaced by the substituted text.
[[nodiscard]] Rc DQUR_CreateAddConditions(QueryDescrEl *preset, MethCtx *ctx, char **text, QueryDescrEl **values);

// The reference names of a condition text: "&" followed by letters, digits,
// "_", ":" and "." (a backslash takes the next character literally), in
// order of occurrence.
std::vector<std::string> dqur_reference_names(const char *text);
