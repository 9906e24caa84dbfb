// meta/objects/linkmdsc.h - descriptors of the references between a link
// class and its members.
//
// A member of a link class (basic alias "M1", "M2" ... of its link
// descriptor, meta/query/linkdescr.h) is referenced by one or more attributes
// of the link (the "from" side: PARENT_NO, PARENT_REV, or CHILD_ID,
// DB_CHILD_ID for a reference by identity); they hold the values of the
// member class's referenced key (the "to" side: ITEM_NO, REV, or ZZ_ID,
// DB_ZZ_ID). The two sides are built in the same order with shared values:
// the "to" side's values are the "from" side's, so filling one by name fills
// the other.
//
// Allocation mode: the value mode of the "from" side (0 no values, 1 one
// values block owned by it). The "to" side borrows those values: free it
// first or together with the "from" side, never use it after.
//
// Results: 1, 3 (reported), 5 (not found, where said).
#pragma once

#include "core/result.h"
#include "meta/query/dqur_types.h"

struct MDscEl;
struct FrmFrame;

// The referencing attributes of every member of the link class, in member
// order. names/values as MDscCreate (value mode 0 none, 1 one block).
[[nodiscard]] Rc DCOM_MDscCreateLinkReferences(MDscEl **out, short name_mode, short value_mode, void **block,
                                               const char *link_class);

// The "from" side of the member (and its "to" side when to is given).
[[nodiscard]] Rc DCOM_MDscCreateRefFromTo(MDscEl **from, MDscEl **to, short alloc_mode, const LinkDescr *ld,
                                          short count, const char *link_class, const char *basic_alias);

// The member's "from" side filled from the current object of the member's
// class in the frame or the frames it was opened from (never the global
// current objects); extra, when given, receives the object's values by name.
// No such object: E-3052-COMM-NO_CURR_OBJ_CLASS and 3.
[[nodiscard]] Rc DCOM_MDscCreateRefToSource(MDscEl **from, MDscEl *extra, short alloc_mode, const LinkDescr *ld,
                                            short count, const char *link_class, FrmFrame *frame,
                                            const char *basic_alias);

// The member's referencing attributes holding the key values of object: taken
// from object when it holds the whole referenced key, else read from the
// stored object that object designates (by identity or by a complete
// identifier; gone: E-2119-OBJ_ALRDY_IS_DELETED and 3), which with a frame
// also becomes the frame's current object of the member class. out, when
// given, receives those values: a new descriptor when *out is null, else its
// elements in order.
[[nodiscard]] Rc LINK_List_CreateRefMDsc(const char *link_class, const LinkDescr *ld, short count,
                                         const char *basic_alias, const MDscEl *object, MDscEl **out, FrmFrame *frame);

// Helpers the object and link services share.
// The key that designates a stored object of cls: the identity pair when
// object holds a non-zero ZZ_ID, else the keys of the first identifier of the
// class whose keys object holds all; values copied. 5 when neither (silent).
[[nodiscard]] Rc objsvc_key_of(const char *cls, const MDscEl *object, MDscEl **key);
// The current object of cls (an Entity's descriptor) in the frame and the
// frames it was opened from, then, with global set, the global ones; null
// when there is none.
MDscEl *objsvc_current_object(FrmFrame *frame, const char *cls, bool global);
