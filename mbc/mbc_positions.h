// mbc/mbc_positions.h - the find numbers and designation keys that narrow an
// affected parent down to some of its links, and the designator and local
// alternative actions on them. The classes here are the part-list links
// ITEM_PS_DEF, the reference designators REF_DES_DEF and the local
// alternatives ALTR_LCL_DEF; deletes and inserts run with authorisation
// checks off.
//
// Results: 1, 3, and the storage's codes.
#pragma once

#include <memory>
#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

// The key rows of the parent's logical object in the current rule and, with
// more than two rows, the kind of position they name ("ITEM_PS_DEF" find
// numbers, "REF_DES_DEF" designation keys; "" for none). 3 when the parent
// has no logical object in the rule (keys then empty). The rows are the ones
// read for the rule, shared: they stay as they are while held, also when the
// rule's rows are read again or forgotten meanwhile.
[[nodiscard]] Rc MBC_GetParentPositionKeys(const MDscEl *parent, std::string &position_class,
                                           std::shared_ptr<const mbc::Rows> &keys);
// Whether MBC_GetParentPositionKeys answers from the rows read for the
// current rule, reading nothing.
bool MBC_ParentPositionKeysRead();
// Drops the links (designators) whose FIND_NO (DESIGNATION_KEY) is not a key.
[[nodiscard]] Rc MBC_FilterLinksByPositionKeys(const mbc::Rows &keys, mbc::Rows &links,
                                               const std::string &position_class);
// Moves the designators, group by find number, to links of the parent to the
// replacing object (CHILD_ITEM of replacing_ref); quantities follow them.
[[nodiscard]] Rc MBC_RDReplaceAction(const MDscEl *replacing_ref, mbc::Rows &designators, short end_mode);
// Deletes the designators and reduces (or deletes) their links.
[[nodiscard]] Rc MBC_RDDeleteAction(mbc::Rows &designators, short end_mode);
// Deletes the local alternatives at the link's position for the replacing object.
[[nodiscard]] Rc MBC_ChangeLocalAlternative(const MDscEl *link_row, const MDscEl *replacing_ref, short end_mode);
// Copies the designators and local alternatives of the old revision's links
// to the links the new revision holds at the same child and find number.
[[nodiscard]] Rc MBC_CopyPositionRows(const MDscEl *old_parent, const MDscEl *new_parent, short end_mode);
// Forgets the key rows read for an earlier rule.
void MBC_ForgetPositionKeys();
