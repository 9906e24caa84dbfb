// mbc/mbc_actions.h - the three writes of one structure link by a rule:
// insert a link, re-point a link at the replacing object, change a link's
// quantity. The link's quantity q and the rule's quantity r give the new
// quantity by OPERATOR_TYPE: 0 q + r, 1 q - r (0 when negative), 2 q * r,
// 3 q / r, 4 r.
//
// Results: 1, 3, and the storage's codes (4 a duplicate link).
#pragma once

#include "core/result.h"
#include "mbc/mbc_util.h"

double MBC_NewQuantity(short op, double current, double rule_quantity);

// link_key: both ends set (and the values of an existing link when one was
// found). Operators other than 4: 3.
[[nodiscard]] Rc MBC_PerformInsertAction(const char *link_class, const MDscEl *link_key, const MDscEl *parent_ref,
                                         const MDscEl *object_ref, short op, double rule_quantity, short end_mode);
// The old link (identified by ZZ_ID and DB_ZZ_ID in old_ident) keeps its
// identity and find number and names the replacing object. old_link_as_read:
// old_link is the link's whole row as read in this transaction, nothing
// written to it since (the update starts from it).
[[nodiscard]] Rc MBC_PerformReplaceAction(const char *link_class, const MDscEl *new_key, const MDscEl *parent_ref,
                                          const MDscEl *replacing_ref, const MDscEl *old_link, short op, double current,
                                          double rule_quantity, short end_mode, bool old_link_as_read = false);
[[nodiscard]] Rc MBC_PerformChangeQuantityAction(const char *link_class, const MDscEl *link_row, short op,
                                                 double current, double rule_quantity, short end_mode);
