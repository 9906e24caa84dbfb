// db/objref.h - referential integrity between classes, kept by the program.
//
// A reference row says that an attribute of one class holds a value of an
// attribute of another class (or, with an empty ATTR_REFERENCE, the other
// object's identity). Rows with the same non-zero ATTR_REF_GROUP (and class)
// form one reference of several attributes and are tested as a whole; a test
// returns the index of its group's last row so that the caller continues
// after it. Before an object is stored its references must exist
// (test_ref_to_other_obj); before it is deleted, or its key changed, the
// objects that still reference it are reported or listed in one question to
// the user (test_ref_from_other_obj, mode 0 report, 2 question).
//
// Reference types: 1 tested from the referencing side only on request;
// 2 never part of an identifier's references; 3 not tested for referencing
// objects; 4 and 5 not listed in the deletion question.
//
// Results: 1, 5, 3 (reported).
#pragma once

#include "core/result.h"
#include "db/fsql_ddl.h"

struct MDscEl;
struct ClassRefRec;

inline constexpr short REF_MODE_REPORT = 0;
inline constexpr short REF_MODE_QUESTION = 2;

// The rows referencing the class, then those referencing each of its parent
// classes (delete[] the list).
[[nodiscard]] Rc build_referencing_list(const char *cls, ClassRefRec **rows, short *count);
[[nodiscard]] short test_referencing(const char *cls);

[[nodiscard]] Rc test_ref_from_other_class(const char *cls, const MDscEl *object, short type1, const ClassRefRec *rows,
                                           short count, short first, short *last, short mode);
[[nodiscard]] Rc test_ref_from_other_obj(const char *cls, const MDscEl *object, short type1, short mode);

[[nodiscard]] Rc test_ref_to_other_class(const char *cls, const MDscEl *object, short flag, const ClassRefRec *rows,
                                         short count, short first, short *last);
[[nodiscard]] Rc db_test_ObjID(const char *cls, const ObjectId *id);
[[nodiscard]] Rc test_ref_to_other_obj(const char *cls, const MDscEl *object, short flag);

// The class's reference rows made only of the identifier's key attributes
// (delete[] the list); 5 when the class references nothing.
[[nodiscard]] Rc references_from_identifier(const char *cls, short ident_id, ClassRefRec **rows, short *count);

// Exchanges the values of the two references to one class that make up the
// class's main identifier (a symmetric link: A->B becomes B->A).
[[nodiscard]] Rc ETRN_SwapReferences(MDscEl *object, const char *cls);

// A copy of the object of cls (values taken by name, or by order when
// by_order) with its two references exchanged: the mirror of a symmetric
// link. *mirror stays null on a failure.
[[nodiscard]] Rc swapped_copy(const char *cls, const MDscEl *object, bool by_order, MDscEl **mirror);

// The pending text of the deletion question (tests use it).
const char *obj_ref_question_text();
