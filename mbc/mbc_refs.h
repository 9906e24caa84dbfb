// mbc/mbc_refs.h - rules on references: the current rule removes a reference
// designator (REF_DES_DEF) from each affected parent's links, or renames it
// to another designation key. Its objects are logical objects of the class
// "REFERENCE_DESIGNATION" whose key row holds the designation key.
//
// Results: 1, 3 (reported where a message exists), other storage codes.
#pragma once

#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

struct Set;

// The current rule on references over one link class: each collected parent
// of the rule class gets its new revision (checked out once per run), then
// its designators with the old key are removed (action 1) or renamed to the
// new key (2); a parent checked out here is checked in. 1 or the failure.
[[nodiscard]] Rc TOP_ExecuteRuleOnRefs(Set *mbc_set, const char *rule_class, const mbc::Rows &parents,
                                       const MDscEl *old_key, const MDscEl *new_key, short action,
                                       const char *link_class, const char *ref_class, short end_mode);
[[nodiscard]] Rc TOP_InternalTOPRuleRefsPerform(Set *mbc_set, short end_mode);
// The designation key of the rule's object (selector 0) or of its replacing
// object (1) as a one-element descriptor DESIGNATION_KEY; 1 without a
// descriptor when the rule has no such object; 3 for more than one.
[[nodiscard]] Rc TOP_GetRuleReferenceObject(MDscOwner &key, short selector);
[[nodiscard]] Rc TOP_PerformRemoveRefAction(const char *ref_class, const char *link_class, const MDscEl *parent_ref,
                                            const MDscEl *key, short end_mode);
[[nodiscard]] Rc TOP_PerformReplaceRefAction(const char *ref_class, const char *link_class, const MDscEl *parent_ref,
                                             const MDscEl *old_key, const MDscEl *new_key, short end_mode);
[[nodiscard]] Rc TOP_IsValidReferenceClass(const char *ref_class, const char *link_class, short *valid);
// 1 when the parent carries the designator, 5 when not.
[[nodiscard]] Rc TOP_CheckRefToLinkExsistance(const MDscEl *parent, const MDscEl *key, const char *link_class,
                                              const char *ref_class);
// Whether every parent of the link class's member parent_alias in the set
// carries the rule's old designator: 1 (also with no such parents); 5 when
// one does not (E-6102-TOP-REFERENCE_NOT_EXIST) or the rule names no old
// designator; else the lookup's failure.
[[nodiscard]] Rc TOP_CheckReferenceToLink(Set *mbc_set, const char *link_class, const char *ref_class,
                                          const char *parent_alias);
// One link class of a rule on references: the rule's reference class must
// reference the link class (else E-6101-TOP-REFERENCE_NOT_CORRECT), a
// quantity change is refused (E-6100-TOP-REFERENCE_NO_QUANTITY), an insert
// needs operator 4, and removals, replacements and such inserts need the
// old designator on every collected parent (TOP_CheckReferenceToLink).
// *valid 1 or 0; the result that of the lookups.
[[nodiscard]] Rc MBC_CheckRuleActionOnReferences(Set *mbc_set, const char *link_class, short action, short op,
                                                 short *valid);
[[nodiscard]] Rc MBC_CheckValidationOnReferences(Set *mbc_set, const char *rule_class, short top_rulevalid,
                                                 short end_mode);
// The class that references cls through an identifier of the link type (the
// last that has it, else the first referencing class); 3 when nothing
// references cls.
[[nodiscard]] Rc TOP_GetReferencingClassByType(const char *cls, short link_type, std::string &out);
// The rows of cls whose first-identifier attributes that ref holds have ref's
// values, in select order. 3 (no message) when none, or when ref holds none
// of the identifier's attributes.
[[nodiscard]] Rc TOP_GetRuleNonAffcObjs(const char *cls, const MDscEl *ref, mbc::Rows &out);
// The rule's reference class ("REFERENCE_DESIGNATION" read as REF_DES_DEF).
std::string TOP_RuleReferenceClass();
