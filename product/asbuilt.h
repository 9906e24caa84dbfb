// product/asbuilt.h - the as-built engine: trees of built units copied from
// the item structure valid at a date, with serial effectivity and end items,
// their deletion and the look-ups the as-built methods and the re-keying of
// nodes use.
//
// A node is a row of an as-built class (AS_BUILT, TRANSFER or any class with
// their attributes); its link pair REF_TO_LINK / DB_REF_TO_LINK holds the ZZ_ID
// and DB_ZZ_ID of its parent node, both 0 on a root. A serialised item used
// with quantity n becomes n sibling nodes with ALT_QUANTITY 0 .. n-1.
//
// Invariants: every operation runs in the caller's transaction and commits
// nothing; values reach SQL bound; walks up and down a tree keep the ids
// they visited and stop where the data loops; a quantity above
// BUILT_MAX_UNITS is refused, not expanded; the notification switch is put
// back on every way out of the copy and the deletion.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "db/fsql_ddl.h"

struct MDscEl;
struct MDscOwner;

// The most unit nodes one structure link may make.
inline constexpr int32_t BUILT_MAX_UNITS = 10000;

// The classes a copy works with: the as-built class, the link class, the
// serial-effectivity class, the local alternates class (all with the tree
// type's suffix) and the global alternates class (empty: no alternatives test).
struct BuiltClasses {
    std::string cls, link, serial, local, global;
};

// The secondary key of the class: CHILD_ITEM, CHILD_REVISION, SERIAL_NO and
// LOT_NO (EFFECTIVE_DATE where the first identifier has no LOT_NO), with
// values. 1, or 3 when the first identifier cannot be built.
[[nodiscard]] Rc BUILT_get_secondary_key(MDscEl **out, const char *cls);
// 1 when the row is a root (REF_TO_LINK present and 0, DB_REF_TO_LINK 0), else 3.
[[nodiscard]] Rc IfRootSer(const MDscEl *row);
// The ITEM row of the node (its child pair; for the class ITEM the values
// are the key): mode 0 STATUS 0, 1 SERIALIZED, 2 GENERIC. 1 holds, 3 not, 5 no row.
[[nodiscard]] Rc BUILT_CheckStatus(const MDscEl *values, const char *cls, short mode);
// True when a row matching the key (by element names) has END_ITEM 1.
bool BUILT_CheckEndItm(const MDscEl *key, const char *cls);
// 1 when the node's prescribed item has a global or local alternative;
// else 5 (none) or 3.
[[nodiscard]] Rc BUILT_CheckAltExist(const MDscEl *node, const BuiltClasses &classes);
// Copies the structure of the node's PARENT_ITEM / PARENT_REVISION below the
// parent id (levels 0 all, 1 nothing, n: n-1 levels). 1; 3 reported; 6 an end
// item without serial number stopped the level.
[[nodiscard]] Rc AsBuilt_CopyItmPsTree(MDscEl *node, const ObjectId &parent, const BuiltClasses &classes, int32_t date,
                                       const char *mask_id, short levels);
// Serial effectivity of a link row below the parent id: 1 applies, 3 does
// not, 2 no end item above, 5 the end item has no serial number.
[[nodiscard]] Rc BUILT_CheckEffectivity(const MDscEl *link_row, const BuiltClasses &classes, const ObjectId &parent);
// Walks up from id (moved in place) to the node of the effectivity row's
// END_ITEM: 1 its serial is in range, 3 not, 5 no serial (or no row), 2 none.
[[nodiscard]] Rc BUILT_GoUp(ObjectId &id, const char *cls, const MDscEl *effectivity);
// 1 when from <= serial <= thru as right-aligned texts of the width, else 3.
[[nodiscard]] Rc BUILT_CheckRange(const char *serial, const char *from, const char *thru, short width);
std::string BUILT_shift_right(const std::string &text, short width);
// Deletes every descendant of the node (not the node). 1 or 3.
[[nodiscard]] Rc Delete_as_built_tree(const ObjectId &id, const char *cls);
// Deletes every row with the MASK_ID of the first row matching the key. 1 or 3.
[[nodiscard]] Rc BUILT_DeleteMask(const MDscEl *key, const char *cls);
// Rows matching the key: root mode 1 gives 1 when one of them is a root, 3
// when none is, 5 without a match; root mode 0 gives 3 (used) or 1 (free).
[[nodiscard]] Rc BUILT_CheckSerExist(const MDscEl *key, const char *cls, short root_mode);

// Helpers the methods share.
// The node's ZZ_ID / DB_ZZ_ID (zero when absent).
ObjectId built_id_of(const MDscEl *row);
bool built_id_empty(const ObjectId &id);
// A ZZ_ID / DB_ZZ_ID key descriptor. 1 or 3.
[[nodiscard]] Rc built_id_key(MDscEl **out, const ObjectId &id);
// Adds REF_TO_LINK and DB_REF_TO_LINK (the node a row hangs from) to *d with
// the identity of parent; {0, 0} stands for the root. 1 or 3.
[[nodiscard]] Rc built_add_parent_ref(MDscEl **d, const ObjectId &parent);
// A copy of the key with its values, without CHILD_REVISION (a unit of every
// revision of the child). 1 or 3.
[[nodiscard]] Rc built_key_without_revision(const MDscEl *key, MDscOwner &out);
// The id of the row the class's first identifier, filled from row, names. 1 or 3.
[[nodiscard]] Rc built_id_by_ident(const char *cls, const MDscEl *row, ObjectId &id);
// Writes the values that differ from the stored node. 1, 5 no node, or the
// store's code.
[[nodiscard]] Rc built_update_node(const char *cls, const ObjectId &id, const MDscEl *values);
// Reads the node by id into a new descriptor of the class with identity. 1, 5, 3.
[[nodiscard]] Rc built_read_node(const char *cls, const ObjectId &id, MDscEl **out);
// Texts and numbers of elements by name ("" / 0 when absent or empty).
std::string built_text(const MDscEl *d, const char *name);
double built_number(const MDscEl *d, const char *name);
// Sets an element by name from a text or a number; an absent element is
// skipped (1). 1 or 3.
[[nodiscard]] Rc built_set_text(MDscEl *d, const char *name, const std::string &value);
[[nodiscard]] Rc built_set_number(MDscEl *d, const char *name, double value);
bool built_has(const MDscEl *d, const char *name);
