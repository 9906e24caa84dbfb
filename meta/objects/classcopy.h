// meta/objects/classcopy.h - objects copied together with the link objects
// that reference them (their type references), into the same class or into
// the matching class of another suffix.
//
// A reference of a link class L to a class is one reference row, or the
// consecutive rows of one non-zero reference group. Copying an object's
// references selects the L rows that point at the source object and inserts
// copies that point at the target object (ZZ_OWNER 0), each copied in turn
// with its own references. Action 20 on L (with GROUP = the group number)
// may refuse a reference; the others are still copied. An object already
// being copied further up the same run is not copied again, so references
// that form a cycle end.
#pragma once

#include "core/result.h"

struct MDscEl;

// Every object of the source class copied by position into the target
// class's layout, each with its references.
[[nodiscard]] Rc CLASS_CreateCopyRecs(const char *source, const char *target);

// Inserts the target object (with insert 1; a duplicate is accepted, and
// then nothing more done, when dup_ok is 1), reads its identity through its
// main identifier and copies the source object's references of types 5, 4,
// 2, 1 and 0 to it. Results: 1, 4 duplicate, else the failure.
[[nodiscard]] Rc CLASS_CopyWithReferences(const char *source_cls, const char *target_cls, const MDscEl *source_obj,
                                          MDscEl *target_obj, short insert, short dup_ok, short end_mode);

// Copies (with copy_objects) every object of cls matching the partial key
// with the new values laid over it, then the link objects of every object
// that matches the partial key to the new values.
[[nodiscard]] Rc CLASS_CopyRefsByPartialKey(const char *cls, const MDscEl *partial_key, const MDscEl *new_values,
                                            short copy_objects, short dup_ok, short end_mode);

// The references of one type (-1 all) from the source object to the target
// object. 5 when the source class has no reference of the type.
[[nodiscard]] Rc CopyTypeReferences(const char *source_cls, const char *target_cls, const MDscEl *source_obj,
                                    const MDscEl *target_obj, const char *source_suffix, const char *target_suffix,
                                    short ref_type, short end_mode);

// The link class's referencing attributes of the reference of ref_attr
// ("from") and the referenced attributes ("to"), with the object's values
// when an object is given (only those it holds, when it holds some).
[[nodiscard]] Rc MDscCreate2PartRef(MDscEl **from, MDscEl **to, const MDscEl *object, const char *link_class,
                                    const char *ref_attr);
