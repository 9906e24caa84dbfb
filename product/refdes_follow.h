// product/refdes_follow.h - reference designators that follow their link.
//
// A designator row (REF_DES_DEF) belongs to its part-list link (ITEM_PS_DEF)
// through the link's PARENT_ITEM, PARENT_REVISION, CHILD_ITEM and FIND_NO.
// An update that gives a link other values there (a new find number above
// all) moves the link's designators with it in the same transaction, so no
// designator is left on a position that no longer exists.
#pragma once

#include "core/result.h"

struct MDscEl;

// ETRN_UpdateObj (the same arguments and results) that, for the part-list
// link class, gives the designators of every updated link the link's new
// key values. The transaction ends as end_mode says once the designators
// have moved; a failure to move them is the update's failure. Other classes,
// and updates that give a link no new key value: ETRN_UpdateObj alone.
[[nodiscard]] Rc DCOM_RD_UpdateLink(const char *cls, short this_class_only, const MDscEl *key, MDscEl *new_values,
                                    short reference_mode, short end_mode, short report_duplicates);
