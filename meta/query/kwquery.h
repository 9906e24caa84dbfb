// meta/query/kwquery.h - keyword queries: objects of a class that have (or
// lack) keywords, through the class's keyword link class (the first class
// that references both the class and KEY_GLOSS).
//
// Keywords that users type travel only as bound values; every other text of
// the statement comes from the class metadata.
#pragma once

#include "core/result.h"
#include "meta/query/dqur_types.h"

struct Array;
struct MDscEl;

// 1 found, 5 no keyword link class, 3 reported. Texts are malloc'ed (free);
// join is made only when asked for, the IN texts only for a reference
// through one attribute with an ATTR_REFERENCE (else null).
[[nodiscard]] Rc DQUR_KwrdGetLinkClass(const char *cls, char *link_class, char *kw_attr, char **join, char **in_left,
                                       char **in_right);
// Reads the condition Array's current row into el: LIKE-translated keyword,
// operator index (0 "=", 2 " LIKE "), negation flag.
[[nodiscard]] Rc DQUR_FieldAnalize(Array *conds, QueryDescrEl *el, short *op_index, short *negated);
// The keyword conditions of all rows of conds (where is malloc'ed).
[[nodiscard]] Rc DQUR_PrepKeywPart(const char *cls, Array *conds, char **where, QueryDescrEl **values);
[[nodiscard]] Rc DQUR_CreateSelectQBKW(const char *cls, SelColumn *sel, const char *add_from, const char *add_cond,
                                       QueryDescrEl *preset, const char *special, MethCtx *ctx, char **statement,
                                       QueryDescrEl **values, MDscEl **class_alias, Array *conds, short commit);

// One AND group (rows first..last of conds) over the base statement into
// *target (made when null, else emptied first). columns: target column of
// each select-list entry, or null.
[[nodiscard]] Rc DQUR_KwrdArraySelect(const char *base, SelListEl *sel, const QueryDescrEl *base_values,
                                      const MDscEl *classes, const char *link_class, const char *kw_attr,
                                      const char *join, Array *conds, int32_t first, int32_t last, Array **target,
                                      const short *columns, const char *in_left, const char *in_right);
// All groups of conds (a group ends before a row whose divider is OR), their
// rows united without duplicates into *result (made when null). Transaction
// flags: bit 0 commit after a successful group, bit 1 no rollback after a
// failed one.
[[nodiscard]] Rc DQUR_PerformKeywQuery(const char *base, SelListEl *sel, const QueryDescrEl *base_values,
                                       const MDscEl *classes, const char *cls, Array *conds, Array **result,
                                       const short *columns, short trans_flags);

// The first object of cls that carries the keyword, read into *object (the
// record descriptor of all attributes of cls, made when null, else emptied
// first). 1 found, 5 none or no keyword link class, 3 reported. On failure a
// descriptor made here is freed (and *object nulled), a given one emptied.
[[nodiscard]] Rc DQUR_CheckKeywLink(const char *cls, MDscEl **object, const char *keyword);
