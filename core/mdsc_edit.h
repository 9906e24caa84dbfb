// core/mdsc_edit.h — changing a descriptor's shape after creation and copying
// values between descriptors.
//
// A descriptor whose names or values lie in one block keeps them so after
// every change (a grown descriptor gets a new block). grow = 1 makes a new
// element array (what every caller passes); 0 extends the caller's array in
// place, the caller guaranteeing room.
//
// Copies use MDscSetValueN between elements of equal type and length, else
// MDscSetValueTypeN (converting); a source element without value releases
// the target's value; borrow is passed on. The result is that of the last
// copy (1 when nothing was copied); copying stops at the first failure.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

Rc MDscAddEl(MDscEl **dsc, short grow, const char *name, short type, short length, short borrow, const void *value);
[[nodiscard]] Rc MDscMerge(MDscEl **dsc, short grow, short borrow, const MDscEl *source);
Rc MDscDeleteEl(MDscEl *dsc, const char *const *names, short count);
Rc MDscChangeNameN(MDscEl *dsc, const char *new_name, short borrow, short n);
[[nodiscard]] Rc MDscChangeElDef(MDscEl *dsc, short n, short type, short length);
[[nodiscard]] Rc MDscSetAfterPoint(MDscEl *dsc, const char *name, short digits);
[[nodiscard]] Rc MDscRenameElements(MDscEl *dsc, const MDscEl *table);

Rc MDscCopyValues(MDscEl *target, const MDscEl *source, short borrow);
Rc MDscCopyValuesByOrder(MDscEl *target, const MDscEl *source, short borrow);
[[nodiscard]] Rc MDscCopyValuesWithOffset(MDscEl *target, const MDscEl *source, short borrow, short offset);
[[nodiscard]] Rc MDscCopyValuesBySrcPos(MDscEl *target, const MDscEl *source, short borrow, const short *positions,
                                        short count);
[[nodiscard]] Rc MDscCopyValuesByTrgPos(MDscEl *target, const MDscEl *source, short borrow, const short *positions,
                                        short count);
Rc MDscCopyNoNull(MDscEl *target, const MDscEl *source, short borrow, short by_order, short skip_empty);
