// mbc/mbc_collect.h - the affected parents of the current rule in the run's
// vault set MBC_SET, and the small services that walk a vault set.
//
// A vault set's elements are named "VAULT_" and a class: an Array (one row
// per object, VAULT_STATUS 1 when the object already has its new revision in
// this run, else 0) or an Entity (the run's engineering order).
//
// Results: 1, 3 (reported where a message exists), 5 not found.
#pragma once

#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

struct Set;
struct DataObj;
struct Array;

// The rows of the role class that references the rule class through an
// identifier of the link type (6: the affected parents), for the current
// rule; its name in role_class. 1; 3 (no message) when there are none.
[[nodiscard]] Rc MBC_GetRuleSourceObjs(const char *rule_class, short link_type, std::string &role_class,
                                       mbc::Rows &out);
// The logical object an affected row points to: the class it references
// other than the rule class, its full record filled from the current change,
// the current rule's MBC_ID and the reference's values. 1 or 3.
[[nodiscard]] Rc MBC_GetAffectedObjsBySrc(const char *affected_class, const MDscEl *affected,
                                          std::string &logical_class, MDscOwner &logical, const char *rule_class);
// Registers the current rule's affected parents in the set. interaction 1:
// a parent that may not be changed is offered to be passed over (Q-1201);
// otherwise E-5008 fails the collection. Any answer but yes ends it with 3.
[[nodiscard]] Rc MBC_GetRuleSourceObjectsToSet(const char *rule_class, Set *set, short interaction, short end_mode);
// The action checked on every object of the class in the set.
[[nodiscard]] Rc MBC_AuthSetToPerform(Set *set, const char *cls, short action);
// The class of a set element's name: the name less the prefix ("VAULT_"),
// a name without it whole. 3 when the prefix stands elsewhere than at the
// start, or nothing is left.
[[nodiscard]] Rc MBC_GetClassOfObject(const char *prefix, const char *element, std::string &cls);
// The element of the class (5 when the set has none).
[[nodiscard]] Rc MBC_GetObjectOfSet(Set *set, const char *cls, DataObj **out);
// kind 0: Entity values freed; 1: Array rows removed (layout kept); 2: both.
Rc MBC_ClearMBCSet(Set *set, short kind);
// The rows of the class's element (copies).
[[nodiscard]] Rc MBC_SetRows(Set *set, const char *cls, mbc::Rows &out);
// Appends the object to the Array with its VAULT_STATUS (its row number in
// *row); extra's elements that the object lacks go with it.
[[nodiscard]] Rc MBC_AppendRow(Array *a, const MDscEl *object, short status, int32_t *row,
                               const MDscEl *extra = nullptr);
// Sets VAULT_STATUS of the object's row in the set.
Rc MBC_SetVaultStatus(Set *set, const char *cls, const MDscEl *object, short status);

// Registers in the set the real objects of the change's logical objects
// (with drop_rule_objects 1 only those that are no rule's object): an object
// that does not exist is passed over; one refused by action 105 is offered
// to be passed over (Q-1201), any answer but yes ends the call with that
// answer; the others with VAULT_STATUS 1 when the run has their new revision
// already, else 0.
[[nodiscard]] Rc MBC_GetAffectedObjectsToSet(const char *change_class, const MDscEl *change, Set *set,
                                             short drop_rule_objects, short end_mode);
// Every object of every element of the set gets the STATUS: stored, and the
// stored value copied back into its row. An empty set gives E-5003; an
// element whose layout lacks STATUS or the class's first identifier
// S-0259-COMM-IDENT_IS_ABSENT (3); an object no longer stored the read's 5.
[[nodiscard]] Rc MBC_SetAffectedObjectsStatuses(Set *set, short status, short end_mode);
// The same for one element (an Array or an Entity) of the class.
[[nodiscard]] Rc MBC_UpdateElementsStatus(DataObj *element, const char *cls, short status, short end_mode);
