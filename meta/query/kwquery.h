// meta/query/kwquery.h - keyword queries: objects of a class that have (or
// lack) keywords, through the class's keyword link class (the first class
// that references both the class and KEY_GLOSS).
//
// Keywords that users type travel only as bound values; every other text of
// the statement comes from the class metadata.
#pragma once

#include "meta/query/dqur_types.h"

struct Array;
struct MDscEl;

// 1 found, 5 no keyword link class, 3 reported. Texts are malloc'ed (free);
// join is made only when asked for, the IN texts only for a reference
// through one attribute with an ATTR_REFERENCE (else null).
short DQUR_KwrdGetLinkClass(const char *cls, char *link_class, char *kw_attr, char **join, char **in_left,
                            char **in_right);
// Reads the condition Array's current row into el: LIKE-translated keyword,
// operator index (0 "=", 2 " LIKE "), negation flag.
short DQUR_FieldAnalize(Array *conds, QueryDescrEl *el, short *op_index, short *negated);
// The keyword conditions of all rows of conds (where is malloc'ed).
short DQUR_PrepKeywPart(const char *cls, Array *conds, char **where, QueryDescrEl **values);
short DQUR_CreateSelectQBKW(const char *cls, SelColumn *sel, const char *add_from, const char *add_cond,
                            QueryDescrEl *preset, const char *special, MethCtx *ctx, char **statement,
                            QueryDescrEl **values, MDscEl **class_alias, Array *conds, short commit);
