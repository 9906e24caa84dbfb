// meta/query/qbuild.h - SQL select statements generated from metadata: query
// by links (objects of one member of a link class, through the link rows),
// its not-linked form, and query by data (objects of one class).
//
// Statements name classes by placeholders "&ALIAS", resolved per class and
// subclass by the dynamic select through the class-alias descriptor that the
// builders fill; values are markers "&k" bound to the value list. Texts that
// callers pass as additional FROM, additional condition, special condition
// and ORDER BY come from metadata and method options, never from what a user
// typed; user values arrive only inside QueryCondRec records and are bound.
//
// Outputs: the statement (malloc'ed, free()), the value list (a new list,
// DQUR_FreeQueryDescr), the class-alias descriptor (created when *class_alias
// is null; MDscFree). The caller frees all three whatever the result.
#pragma once

#include "core/result.h"

#include <string>

#include "meta/query/dqur_types.h"

struct MDscEl;
struct ClassAttr;

[[nodiscard]] Rc DQUR_CreateSelectQBL(const char *link_class, const MDscEl *aliases, const char *target, SelColumn *sel,
                                      QueryCondRec *conds, const char *add_from, const char *add_cond,
                                      QueryDescrEl *preset, const char *special, const char *order_by, MethCtx *ctx,
                                      char **statement, QueryDescrEl **values, MDscEl **class_alias, short flags,
                                      short case_flag);
[[nodiscard]] Rc DQUR_CreateSelectQBLNotExist(const char *link_class, const MDscEl *aliases, const char *target,
                                              SelColumn *sel, QueryCondRec *conds, const char *add_from,
                                              const char *add_cond, QueryDescrEl *preset, const char *special,
                                              const char *order_by, MethCtx *ctx, char **statement,
                                              QueryDescrEl **values, MDscEl **class_alias, short flags,
                                              short case_flag);
[[nodiscard]] Rc DQUR_CreateSelectQBD(const char *cls, const char *alias, SelColumn *sel, QueryCondRec *conds,
                                      const char *add_from, const char *add_cond, QueryDescrEl *preset,
                                      const char *special, const char *order_by, MethCtx *ctx, char **statement,
                                      QueryDescrEl **values, MDscEl **class_alias, short commit, short case_flag,
                                      short auth_switch);

// Building blocks (also used by the keyword queries and the API library).
[[nodiscard]] Rc DQUR_FromClauseForSelList(SelColumn *sel, const char *link_class, const MDscEl *aliases,
                                           const LinkDescr *ld, short count, char **from, std::string &statement,
                                           const char *fixed_alias);
[[nodiscard]] Rc DQUR_FromClauseMerge(char **fragments, short highest, const char *link_class, const MDscEl *aliases,
                                      LinkDescr *ld, short count, char **from, MDscEl **class_alias);
[[nodiscard]] Rc DQUR_WhereClauseMerge(char **fragments, short highest, char **where, short not_linked);
[[nodiscard]] Rc DQUR_CreateJoinConditions(const char *link_class, const LinkDescr *ld, short count, char **join);
[[nodiscard]] Rc DQUR_AddJoinCondGroup(const char *link_class, const LinkDescr &member, const char *link_alias,
                                       std::string &text);
void DQUR_AddJoinCondition(const ClassAttr &attr, const char *link_alias, const char *member_alias, std::string &text);
// " ORDER BY a.x, a.y" for the default order attributes of cls that sel holds
// under alias (stops at the first that it does not hold).
[[nodiscard]] Rc dqur_default_order(const char *cls, const char *alias, const SelColumn *sel, std::string &text);
