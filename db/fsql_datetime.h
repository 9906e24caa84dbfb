// db/fsql_datetime.h - the one form a DATETIME value takes on its way into
// the database, checked here for every engine alike.
//
// A DATETIME YEAR TO SECOND value is written "YYYY-MM-DD HH:MM:SS" (trailing
// blanks aside): a real calendar day of the years 1 to 9999 and a time of
// day. Anything else, the empty text included, is refused before any engine
// sees it, so one job gives one result whatever the engine.
#pragma once

#include "core/result.h"

#include <cstddef>

// Whether text (n characters, trailing blanks ignored) has that form.
bool fsql_datetime_form(const char *text, std::size_t n);

// 1, or 3 with "E-0701-TRANS-INV_DATETIME" reported (the value and the
// column) when text lacks the form.
[[nodiscard]] Rc FSQL_CheckDateTimeInput(const char *column, const char *text, std::size_t n);
