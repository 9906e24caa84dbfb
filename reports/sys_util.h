// reports/sys_util.h - the small services every module of the reports
// program calls: boxes and questions, value checks of setup fields, file
// look-ups with the standard messages, text helpers and the preparation of
// product-database SQL.
#pragma once

#include "reports/rw_rows.h"

#include <optional>
#include <string>

namespace mdlSysUtil {

// kind: none critical, "I" information, anything else warning. Title
// defaults to AppTitle.
void ShowMsg(const std::string &text, const std::optional<std::string> &title = std::nullopt,
             const std::optional<std::string> &kind = std::nullopt);
// Passing second_default at all makes No the default button.
bool AskYesNo(const std::string &prompt, const std::optional<std::string> &title = std::nullopt,
              std::optional<bool> second_default = std::nullopt);
// kind 0 no check, 1 whole number, 2 date, other presence only. A value of
// nullopt is unset (Null).
bool ValidateValue(long kind, const RwValue &value, bool required = true, bool show_message = true);
bool PathExists(const std::string &path, bool is_file = true, bool show_message = true);
std::string SelectFile(const std::string &title = "Select File ... ",
                       const std::string &filter = "All Files (*.*)|*.*");

struct Rect {
    long left = 0, top = 0, width = 0, height = 0;
};
// The form placed centred on the screen / over its owner and kept on the screen.
Rect CenterOnScreen(Rect form, long screen_width, long screen_height);
Rect CenterForm(const Rect &owner, Rect form, long screen_width, long screen_height);

std::string FirstWord(const std::string &text);
long TrailingDigitsStart(const std::string &text);
std::string RepeatText(const std::string &text, int16_t count);
std::string ReplaceChar(const std::string &text, const std::string &character, const std::string &replacement);
std::string PrepareSql(const std::string &sql);
std::string FormatQty(const RwValue &value);

bool CheckIntfFile();
bool CheckIntfValue(const std::string &record, const std::string &key);

bool CheckRevEffective(const std::string &key, const std::string &revision, std::string *effective_revision,
                       const std::string &date, std::string *effectivity_text);
void ShowRevNotEffective(const std::string &key, const std::string &revision, const std::string &effective_revision,
                         const std::string &date, const std::string &effectivity_text);

} // namespace mdlSysUtil

// Text helpers of the module's own.
std::string rw_trim(const std::string &text);
std::string rw_upper(std::string text);
bool rw_iequals(const std::string &a, const std::string &b);
bool rw_iends_with(const std::string &text, const std::string &end);
// The folder part of a path with its closing "/" ("" for a bare name).
std::string rw_folder_of(const std::string &path);
bool rw_is_regular_file(const std::string &path);
// The entry of the folder (the current one for "") named like name, ignoring
// case, as folder + "/" + entry; "" when there is none.
std::string rw_find_ignoring_case(const std::string &folder, const std::string &name);
// A date text as the platform's date parser takes it, as yyyymmdd; false
// when it is no date.
bool rw_date_digits(const std::string &text, long *yyyymmdd);
// The local time now as "dd.mm.yyyy - hh:mm", the stamp a report prints.
std::string rw_now_stamp();
