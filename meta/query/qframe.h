// meta/query/qframe.h - what the query-frame methods read from their frames:
// the condition rows of the query table, the select list of the list that the
// query fills, the value source of the selected condition row, and whether an
// additional condition refers to the parent frame object.
//
// A typed value is converted to its attribute's type here and travels on as
// a bound value; nothing typed into the frame becomes statement text.
#pragma once

#include "core/result.h"
#include "meta/query/dqur_types.h"

struct MDscEl;
struct FrmFrame;

// The condition table of ctx's target frame object as records, ended by a
// record whose element table is empty (it keeps the divider of a trailing row
// without attribute). With a link class, target is the target basic alias;
// without one it is the queried class. *conds (calloc'ed) is returned also
// after a failure; the caller frees the records' values and the array.
[[nodiscard]] Rc DQUR_ReadQueryFromScreen(MethCtx *ctx, const char *link_class, const MDscEl *aliases,
                                          const char *target, QueryCondRec **conds);
// Frees what DQUR_ReadQueryFromScreen made (values still owned by the records
// and the array) and nulls *conds.
void dqur_free_conditions(QueryCondRec **conds);

// The select list of the list frame object that opened ctx's calling frame:
// one entry per field that fits the query (a link class with aliases: fields
// whose alias or class the link knows; a queried class: its fields, under
// alias when given; none: every field with a class). columns: each entry's
// column in the list's rows. Both are calloc'ed; the caller frees them.
[[nodiscard]] Rc DQUR_CreateSelList(MethCtx *ctx, const char *cls, const char *alias, const MDscEl *aliases,
                                    SelColumn **sel, short **columns);

// The value source of the selected condition row: the user-defined type
// ("ZZ_UDCDTYPE" and the type name), the referenced class and attribute
// (with *ref_mode 1), or the attribute itself (*ref_mode set to 0). out_cls
// and out_attr hold 33 characters.
[[nodiscard]] Rc DQUR_GetClassRefOrUDT(MethCtx *ctx, const char *cls, const MDscEl *aliases, short by_links,
                                       char *out_cls, char *out_attr, short *ref_mode);

// *found = 1 when text refers to the parent frame object ("PFO." directly,
// or through a glossary parameter of frame); else 0. Always 1.
[[nodiscard]] Rc DQUR_TestToGPReferences(FrmFrame *frame, const char *text, short *found);
