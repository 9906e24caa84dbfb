// core/dates.h — dates, times and time stamps: encodings, templates, parsing,
// formatting, day arithmetic and the clocks.
//
// Encodings: date int32 YYYYMMDD (2147483647 "FOREVER", -2147483647 empty);
// time int16 HHMM; time stamp int32 minutes since 1990-01-01 00:00 local
// time. Templates (at most 20 characters) use the tokens YYYY YY MMM MM DD
// WWW (dates) and HH NN (times); a token is recognised only when the
// character behind it is not its own first letter ("YY" is not inside
// "YYYY"). The date template lives in the settings record and defaults to
// "DD.MM.YY"; times use "HH:NN" and time stamps "DD.MM.YY HH:NN".
//
// The current date and time (DATE_Current, TIME_Current, TSTAMP_Current)
// come from the database server's clock through FSQL_GetServerDateTime
// (core/from_db.h); without a database that falls back to the local clock.
#pragma once

#include "core/result.h"

#include <cstdint>

inline constexpr const char *DATE_DEFAULT_TEMPLATE = "DD.MM.YY";
inline constexpr const char *TIME_DEFAULT_TEMPLATE = "HH:NN";
inline constexpr const char *TSTAMP_DEFAULT_TEMPLATE = "DD.MM.YY HH:NN";

extern const char *const date_month_names[13];  // [1..12] "Jan".."Dec"
extern const char *const date_weekday_names[7]; // [0..6] "Mon".."Sun"

[[nodiscard]] Rc DATE_ToInternal(const char *text, int32_t *date);
void DATE_ToExternal(int32_t date, char *text); // text: room for 21 characters
[[nodiscard]] Rc DATE_ToInternal_int(const char *text, int32_t *date, const char *templ);
void DATE_ToExternal_int(int32_t date, char *text, const char *templ);
[[nodiscard]] Rc TIME_ToInternal(const char *text, int16_t *time);
void TIME_ToExternal(int16_t time, char *text);
[[nodiscard]] Rc TIME_ToInternal_int(const char *text, int16_t *time, const char *templ);
[[nodiscard]] Rc TSTAMP_ToInternal(const char *text, int32_t *stamp);
void TSTAMP_ToExternal(int32_t stamp, char *text);
int32_t DATE_FromTimeStamp(int32_t stamp);
int16_t TIME_FromMinutes(int32_t minutes);
int32_t TSTAMP_FromDateTime(int32_t date, int16_t time);
int32_t DATE_DaysFromFirstYear(int32_t date);
[[nodiscard]] short DATE_GetWeekDay(int32_t date);
int32_t DATE_Locale();
int16_t TIME_Locale();
[[nodiscard]] Rc check_date(const char *text, const char *area);
[[nodiscard]] Rc DATE_CheckTemplate(const char *text, const char *templ);
[[nodiscard]] Rc DATE_NotFormatChars(char *text, const char *templ, const char *const *tokens, short count);
[[nodiscard]] Rc DATE_FindInExternal(const char *text, const char *templ, char *token_text, const char *token);
[[nodiscard]] short DATE_StringFound(const char *templ, short start, const char *token);
void DATE_PutToExternal(char *text, const char *templ, const char *value, const char *token);
[[nodiscard]] Rc DATE_IsSep(char c);

// Current date and time from the database server's clock (local clock
// without a database).
int32_t DATE_Current();
int16_t TIME_Current();
int32_t TSTAMP_Current();

// The user-defined type whose values give the date templates.
inline constexpr const char *DATE_MASK_TYPE = "UNCH_DATE";

// The process date template from the locale setup ("LOCALE", "SEPERATOR"
// and the user-defined type "UNCH_DATE"); template: room for 21 characters.
// 1, or the failing lookup's result (the template then stays as it was).
[[nodiscard]] Rc define_date_mask(char *templ);
// define_date_mask on the settings record's date template.
Rc init_date_mask();
// init_date_mask for callers that go on with the template as it stood when
// a lookup fails.
void refresh_date_mask();
