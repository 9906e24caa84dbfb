// meth_services_item.h - item services of the common method layer: the
// obsolete marking of an item, the validity check of an item's structure,
// and the active revision of an item for a window of effectivity.
//
// Results: 1, 5 (nothing found), 3 (reported).
#pragma once

#include "core/result.h"

#include <cstdint>

// Toggles the obsolete marking of every revision of the item: GENERIC 1
// becomes 0 (SIGNAL_CODE 0, check type 4); otherwise GENERIC becomes 1 and
// SIGNAL_CODE the UNCH_SIG_CODE value whose TYPE_CODE is that of value 0 of
// OBSOLETE_SIGNAL_CODE (unchanged when there is none), check type 3. A
// CHECK_ITEM row records the change. Action 15 of the object authorisation
// is checked first; the checks are off meanwhile and restored on every path.
[[nodiscard]] Rc DCOM_ObsoleteItem(const char *item_key, const char *revision);

// Checks the structure of the item revision, each item once, for obsolete
// or undefined items, with the children's active revisions for the item's
// dates of effect. Problems go to "ValidationCheck.log" in the work folder:
// *report_path (malloc'ed, free()) is set when the first one is written, so
// a caller tells a failed check by it. 3 (E-1031-COMM-NO-REVISION) at the
// first child without an active revision; what was written stays.
[[nodiscard]] Rc DCOM_CheckValidation(const char *item_key, const char *revision, char **report_path);
// One level of that check (and below), within a running check.
[[nodiscard]] Rc s_CheckValidation(const char *item_key, const char *revision, int32_t date_from, int32_t date_thru,
                                   char **report_path);

// The REVISION of the item active in [date_from, date_thru): released rows
// (STATUS 7 or 8) first, else STATUS 0; rows valid at date_from or starting
// inside the window, not empty, newest ZZ_SYSTIME first. *revision is
// malloc'ed (free()). 5 when there is none (nothing reported).
[[nodiscard]] Rc DCBOM_GetActiveRev(const char *item_key, int32_t date_from, int32_t date_thru, char **revision);
