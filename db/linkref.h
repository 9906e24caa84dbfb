// db/linkref.h - the two references of a link class to one class, and the
// loop test of hierarchical links.
//
// A hierarchical link (identifier of LINK_TYPE 2) references one class twice:
// the first reference found is the upper end, the second the lower end
// (setup value "CHK_DIRECTION" 1 reverses that, any value but 0 and 1 turns
// the loop test off). Before a link A->B is stored, the stored links are
// followed down from B; meeting A means the new link would close a loop.
//
// The search keeps a set of the objects it has visited, so each object is
// searched once however many paths reach it, and a loop already stored
// below the new link cannot make it run without end. Each level's rows are
// read whole before its children are searched: no cursor stays open.
//
// Reference descriptors hold the link class's columns of one reference (a
// by-identity reference X contributes X and "DB_"X); their target form holds
// the referenced class's attributes they refer to (ZZ_ID, DB_ZZ_ID for X).
//
// Results: 1, 3 (reported). Area "Dynamic Transactions".
#pragma once

#include "core/result.h"

struct MDscEl;
struct IdentRec;
struct ClassRefRec;

[[nodiscard]] Rc same_class_references(const char *link_cls, const IdentRec *ident, MDscEl **first, MDscEl **second,
                                       short required);
[[nodiscard]] Rc create_MDsc_by_ref(const ClassRefRec *rows, short count, short start, MDscEl **out);
[[nodiscard]] Rc create_MDsc_via_ref(const char *link_cls, MDscEl **out, const MDscEl *ref);
[[nodiscard]] Rc test_and_order(const char *link_cls, MDscEl *first, MDscEl **second, short *same);
[[nodiscard]] Rc test_hierarhical(const char *link_cls, const IdentRec *ident, const MDscEl *object);
[[nodiscard]] Rc link_select_recurs(const char *link_cls, const char *table, MDscEl **upper, MDscEl **lower);
[[nodiscard]] Rc link_recurs(const char *link_cls, const char *table, const MDscEl *start, const MDscEl *current);

// The reference rows of the keys of an identifier, in the order of the
// class's reference rows (a vector the caller owns).
[[nodiscard]] Rc store_identifier_references(const char *cls, const IdentRec *ident, ClassRefRec **rows, short *count);

// A copy of record (same layout, own values) with the two ends of the link
// exchanged by ETRN_SwapReferences: the mirror of a symmetric link. ident
// (the class's main identifier) is not needed: the swap finds it itself.
[[nodiscard]] Rc store_swap_references(const char *cls, const IdentRec *ident, const MDscEl *record, MDscEl **mirror);

// A text that identifies a row's values position by position (texts without
// trailing blanks), for equality tests and visited sets.
#include <string>
std::string store_values_key(const MDscEl *dsc);
