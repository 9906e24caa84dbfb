// mbc/mbc_marks.h - the marks that tie a change to the objects around it:
// the site attribute MBC_ID of an item (the change affecting it), the site
// attribute COMPLETED_DATE of a change, and the engineering order whose
// mass-change tool step names the change. A site attribute the class lacks
// is never written and its absence is no error.
//
// Results: 1, 3 (reported).
#pragma once

#include <string>

#include "core/result.h"
#include "mbc/mbc_util.h"

// The name under which the workflow service logs in.
inline constexpr const char *kWorkflowUser = "WF_DEMON";
// Whether the current user is the workflow service (the whole name, trailing
// blanks cut).
bool MBC_IsWorkflowUser();

// Writes one attribute of one stored object: the descriptor's value of it
// (take_value non-zero) or an empty value.
[[nodiscard]] Rc TOP_UpdateClassRecord(const MDscEl *object, const char *cls, const char *attr, short take_value);
// Clears MBC_ID of one item (ITEM_KEY and REVISION given) or of every item a
// change (MBC_ID without REVISION) affects.
[[nodiscard]] Rc MBC_UpdateItemMBCId(const MDscEl *descriptor);
// COMPLETED_DATE of the change: today by the database clock.
[[nodiscard]] Rc MBC_SetCompletedDate(const MDscEl *change);
// The open engineering order whose WkFl_TOP (parameter 1) or WkFl_TOP_ToVESK
// (parameter 6) step names the change. Looked up only for the workflow
// service or with force 1; eo is left alone when none is found.
[[nodiscard]] Rc MBC_GetRelatedEo(const char *change_id, std::string *eo, short force);
// Refuses a change that belongs to an open engineering order to everyone but
// the workflow service (E-5001-MBC-CAN_NOT_PERFORM); with an order given,
// refuses a change that belongs to another order (E-9190-EO-TO-TOP).
[[nodiscard]] Rc MBC_AuthCheckTopInEO(const char *change_id, const char *eo);
