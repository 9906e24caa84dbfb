// product/revactive.h - the active revision of an object at a date.
//
// The active revision of a key at date d under a status set S is the
// revision with the newest ZZ_SYSTIME among the key's rows that are in
// effect at d (DATE_EFF_FROM <= d < DATE_EFF_THRU) and whose STATUS is in S.
// The empty date (-2147483647) drops the date condition; the status mask 255
// drops the status condition.
//
// Status mask bits: 1 admits STATUS 7, 2 admits 0, 4 admits 2, 8 admits 8;
// a mask other than 255 with none of these bits admits every status.
#pragma once

#include <cstdint>

// A malloc'ed copy of the REVISION text (trailing blanks cut) of the active
// revision, which the caller frees; null when there is none, when the class
// has no REVISION in its main identifier, or on a database error (logged by
// the SQL layer). key is the value of the identifier's other key attribute.
char *DVRS_REV_GetActiveRev(const char *cls, const char *key, int32_t date, short status_mask);
