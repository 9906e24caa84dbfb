// workflow/eo_methods/eo_effdate_change.h - moving an engineering order's (EO) effective
// date: DCOM_EOChangeEffDate and the script method ChangeEffDate of the
// EO_DATE_ATTR panel.
//
// The moved dates, their history rows and the EO's EO_EFFECT_DATE are
// committed before the ERP re-extract starts, so the gateway (a process with
// its own connection) reads the new dates and nobody waits on this change's
// locks while the gateway runs; the EO is made active again (when the change
// suspended it) after the walk, left for the caller to commit. A failed
// gateway start is reported and leaves the dates moved.
#pragma once

#include "core/result.h"

#include <cstdint>

// 1, or 3 after a message (W-9170-NO-OBJ-ATTACH-TO-CHKIN among them); the
// failure of a step is passed up. An old date of 0 or the empty date means
// none. W-9160-CHNGEFF-BEFORE-CHKOUT changes nothing and resumes the EO.
[[nodiscard]] Rc DCOM_EOChangeEffDate(const char *eo, int32_t new_date, int32_t old_date, short items, short docs);

// Registers ChangeEffDate. Its option EO_ID (by name; "EO_ID=<id>" as the
// whole option string); panel fields NEW_DATE, OLD_DATE, AFFECT_ITEMS,
// AFFECT_DOCS. The frame stays open when the request check fails and closes
// after the change whatever it gave.
[[nodiscard]] Rc EOED_RegisterMethods();
