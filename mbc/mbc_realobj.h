// mbc/mbc_realobj.h - the way back from the logical objects of a change to
// the real objects they stand for: one logical object, the objects of one
// rule with their roles, and the affected parents of a rule or of a whole
// change with the find number or designation key that narrows them. None of
// these readers changes stored data.
//
// Key rows (OBJECTS_KEYS) with ORDER_NO below 1000 hold identifier values,
// from 1000 to 1999 find numbers, from 2000 designation keys.
//
// Results: 1, 5 (none found where a reader says so), 3 (reported where a
// message exists).
#pragma once

#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

namespace mbc {
inline constexpr short kFindNoBand = 1000;
inline constexpr short kDesignationBand = 2000;
// An element's value as text, trailing blanks cut (numbers converted).
[[nodiscard]] std::string value_text(const MDscEl &e);
} // namespace mbc

// The real object behind a logical-object row (MBC_OBJECTS or
// RULE_AFFC_OBJS: OBJECT_CLASS and OBJECT_ID): its first identifier filled
// from the key rows below 1000 and its class. With must_exist 1 an object
// that is not stored gives E-6016-TOP-OBJECT_NOT_EXIST and 3.
[[nodiscard]] Rc TOP_GetRealObj(const MDscEl *row, mbc::Row &ident, std::string &real_class, short must_exist);

// The real objects of one rule (MBC_ID, POSITION_NUMBER, RULE_LINK_TYPE): one
// row per rule object with the first identifier of real_class, REPLACEMENT
// and OBJ_NEW_OLD. 1 with no rows when the rule has no objects.
[[nodiscard]] Rc S_TOP_GetRuleRealObjects(const char *real_class, const MDscEl *rule, mbc::Rows &out);

// The real objects of the affected parents that the selection of
// RULE_AFFC_OBJS rows names (a rule, or MBC_ID alone for a change), of one
// class; with positions each row ends with FIND_NO or DESIGNATION_KEY.
[[nodiscard]] Rc S_TOP_GetAffectedObjsOfClass(const char *cls, const MDscEl *selection, mbc::Rows &out,
                                              short with_positions);

// The distinct affected objects of a change (identifier, FIND_NO,
// DESIGNATION_KEY; the first occurrence wins); first_only: the first rule's
// only. 5 and no rows for a change without rules.
[[nodiscard]] Rc S_TOP_GetMBCAffectedObjects(const char *change_id, const char *cls, mbc::Rows &out, short first_only);
