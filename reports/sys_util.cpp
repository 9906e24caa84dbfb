// reports/sys_util.cpp - boxes, value checks, file look-ups and text helpers.
#include "reports/sys_util.h"

#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/work_db.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// The platform's number parser: an optional sign, digits with separators,
// one decimal point, an exponent; blanks around.
bool is_numeric(const std::string &text)
{
    const std::string t = rw_trim(text);
    if (t.empty())
        return false;
    // Commas are dropped wherever they stand, so "1,234" is read as 1234.
    std::string plain;
    for (char c : t)
        if (c != ',')
            plain += c;
    char *end = nullptr;
    errno = 0;
    std::strtod(plain.c_str(), &end);
    // strtod also takes hexadecimal, infinity and not-a-number texts. Asking for a digit and
    // refusing x and n keeps out "0x10", "inf" and "nan". The end check refuses trailing
    // characters, as in "12a".
    return end != nullptr && *end == '\0' && end != plain.c_str() && plain.find_first_of("0123456789") != std::string::npos &&
           plain.find_first_of("xXnN") == std::string::npos;
}

// The text of a date in the short format, its two-digit year written in full
// as the platform's date parser reads it (1930 to 2029); the text as it is
// when its year is not two digits. The year is the text's run of digits that
// stands where the format's year stands among its numeric fields.
QString with_full_year(const QString &text, const QString &format)
{
    // With the format dd.MM.yy the year is numeric field 2, so in "04.03.26" the third run of
    // digits is rewritten and the text becomes "04.03.2026". Without a year in the format the
    // index stays -1 and the text comes back unchanged.
    int year_field = -1, fields = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        // Day and month names (ddd, MMM and longer) put no digits in the text, so they are not
        // counted. In "d MMM yy" the year is field 1.
        if ((c == u'd' || c == u'M') && n <= 2)
            ++fields;
        else if (c == u'y')
            year_field = fields++;
        i += n;
    }
    int field = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = 0;
        while (i + n < text.size() && text[i + n].isDigit())
            ++n;
        if (n == 0) {
            ++i;
            continue;
        }
        if (field++ == year_field) {
            // A year that is not two digits long needs no completion.
            if (n != 2)
                return text;
            const int yy = text.mid(i, 2).toInt();
            // The century turns at 30: 29 gives 2029 and 30 gives 1930.
            return text.left(i) + QString::number(yy < 30 ? 2000 + yy : 1900 + yy) + text.mid(i + 2);
        }
        i += n;
    }
    return text;
}

// A date in the system's short date format, the year written as the format
// writes it or in full (the toolkit alone would read a two-digit 26 as 1926).
QDate system_short_date(const QString &text)
{
    const QLocale system = QLocale::system();
    const QString format = system.dateFormat(QLocale::ShortFormat);
    // A format that already has a four-digit year, or no "yy" at all, needs no completion and is
    // used as it is.
    if (!format.contains(QLatin1String("yy")) || format.contains(QLatin1String("yyyy")))
        return system.toDate(text, format);
    QString full = format;
    full.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // The year written in full is tried first. A text that fails there, as "04.03.26" does, is
    // completed and read with the same format.
    if (const QDate d = system.toDate(text, full); d.isValid())
        return d;
    return system.toDate(with_full_year(text, format), full);
}

// The first notation that fits decides, so the order of the attempts settles what an ambiguous
// text means. An empty or unreadable text gives an invalid QDate, which callers test with isValid.
QDate parse_date(const std::string &text)
{
    const QString t = QString::fromStdString(rw_trim(text));
    if (t.isEmpty())
        return {};
    // Notations with the year first are tried before the system's format because their order of
    // day and month is not in doubt.
    for (const char *format : {"yyyy-MM-dd", "yyyy/MM/dd"})
        if (const QDate d = QDate::fromString(t, QString::fromLatin1(format)); d.isValid())
            return d;
    // The user's own way of writing a date comes before the others, so that
    // 3/4/2026 is the 4th of March where the system writes the month first.
    if (const QDate d = system_short_date(t); d.isValid())
        return d;
    // These catch what the system's format refuses. Where the month comes first, "31/12/2025"
    // fails there because there is no month 31, and is read here with the day first.
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "dd.MM.yyyy", "yyyyMMdd"})
        if (const QDate d = QDate::fromString(t, QString::fromLatin1(format)); d.isValid())
            return d;
    return {};
}

bool is_date(const std::string &text)
{
    return parse_date(text).isValid();
}

} // namespace

// The stamp is in local time, for example "04.03.2026 - 09:05". localtime_r fills the caller's own
// structure rather than the one localtime shares.
std::string rw_now_stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y - %H:%M", &local);
    return stamp;
}

// Just blanks are removed; tabs and line ends stay.
std::string rw_trim(const std::string &text)
{
    const auto b = text.find_first_not_of(' ');
    // A text of blanks alone must leave here, since substr with npos as its start throws.
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string rw_upper(std::string text)
{
    // toupper is undefined for negative values, and a plain char above 127 may be negative, hence
    // the cast.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool rw_iequals(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool rw_iends_with(const std::string &text, const std::string &end)
{
    // The length test must come first: without it the unsigned subtraction would wrap for a text
    // shorter than the end.
    return text.size() >= end.size() && rw_iequals(text.substr(text.size() - end.size()), end);
}

std::string rw_folder_of(const std::string &path)
{
    // The slash stays on the folder: "a/b.txt" gives "a/". A path without a slash gives an empty
    // text.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool rw_is_regular_file(const std::string &path)
{
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string rw_find_ignoring_case(const std::string &folder, const std::string &name)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    // If several names differ just in case, the first one the directory lists is taken, and that
    // order is not fixed.
    while (const dirent *e = ::readdir(dir))
        if (rw_iequals(e->d_name, name)) {
            // The name is copied here because the directory entry is no longer valid after
            // closedir.
            found = folder + "/" + e->d_name;
            break;
        }
    ::closedir(dir);
    return found;
}

// The number is written on success alone; on a text that is no date the caller's variable keeps
// its value.
bool rw_date_digits(const std::string &text, long *yyyymmdd)
{
    const QDate d = parse_date(text);
    if (!d.isValid())
        return false;
    *yyyymmdd = d.year() * 10000L + d.month() * 100L + d.day();
    return true;
}

namespace mdlSysUtil {

void ShowMsg(const std::string &text, const std::optional<std::string> &title, const std::optional<std::string> &kind)
{
    // The icon has three cases: no kind means critical, "I" means information, and any other text,
    // the empty one included, means warning.
    RwIcon icon = RwIcon::Critical;
    if (kind)
        icon = *kind == "I" ? RwIcon::Information : RwIcon::Warning;
    rw_ui().message(text, title ? *title : rw().AppTitle, icon);
}

bool AskYesNo(const std::string &prompt, const std::optional<std::string> &title, std::optional<bool> second_default)
{
    return rw_ui().ask_yes_no(prompt, title ? *title : rw().AppTitle, second_default.has_value());
}

// Kind 1 asks for a whole number and kind 2 for a date; kind 0 is exempt from the required check
// too. The message is chosen along with the result but shown just for a refused value.
bool ValidateValue(long kind, const RwValue &value, bool required, bool show_message)
{
    std::string message;
    bool valid = true;
    const std::string text = value ? *value : std::string();
    if ((!value || rw_trim(text).empty()) && required && kind != 0) {
        valid = false;
        message = mdlAccesDbUtil::GetSysMessage(10);
    } else if (kind == 1) {
        // Kind 1 starts as refused, and digits alone turn it valid.
        message = mdlAccesDbUtil::GetSysMessage(11);
        valid = false;
        // Numbers with a sign, point or comma get a message of their own: "-5" and "1.5" lead to
        // message 12, while "abc" and "1e3" keep message 11.
        if (is_numeric(text) && text.find_first_of("-.,") != std::string::npos) {
            message = mdlAccesDbUtil::GetSysMessage(12);
        } else if (is_numeric(text)) {
            // A whole number is digits alone ("1e3" and "&H10" are numbers, not whole ones).
            const std::string t = rw_trim(text);
            valid = std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        }
    } else if (kind == 2) {
        message = mdlAccesDbUtil::GetSysMessage(13);
        valid = is_date(text);
    }
    if (!valid && show_message)
        ShowMsg(message);
    return valid;
}

// With is_file set, a directory at the path does not count as found. An empty path is never passed
// to stat.
bool PathExists(const std::string &path, bool is_file, bool show_message)
{
    const std::string trimmed = rw_trim(path);
    struct stat st {};
    if (!trimmed.empty() && ::stat(trimmed.c_str(), &st) == 0) {
        if (!is_file || S_ISREG(st.st_mode))
            return true;
    } else if (!trimmed.empty() && errno != ENOENT && errno != ENOTDIR) {
        // Errors other than a missing path, such as denied access, are reported in the system's
        // words. errno is still that of the stat above, as nothing has run in between. The empty
        // kind selects the warning icon.
        if (show_message)
            ShowMsg(std::strerror(errno), std::nullopt, "");
        return false;
    }
    // The folder is looked up to choose the message: one for a folder that is missing itself,
    // another for a missing entry in an existing folder. A bare name has no folder part and gets
    // the second.
    const std::string folder = rw_folder_of(trimmed);
    if (show_message) {
        struct stat fst {};
        if (!folder.empty() && ::stat(folder.c_str(), &fst) != 0)
            ShowMsg((is_file ? "File does not exist:" : "Directory does not exist:") + trimmed);
        else
            ShowMsg(mdlAccesDbUtil::GetSysMessage(is_file ? 18 : 19) + trimmed);
    }
    return false;
}

std::string SelectFile(const std::string &title, const std::string &filter)
{
    return rw_ui().select_file(title, filter);
}

// The form comes in by value, so the caller's rectangle stays as it was. A form 400 wide on a
// screen 1000 wide gets left 300.
Rect CenterOnScreen(Rect form, long screen_width, long screen_height)
{
    form.left = (screen_width - form.width) / 2;
    form.top = (screen_height - form.height) / 2;
    return form;
}

// The form is centred on its owner, then pushed back inside the screen. With an owner at 1000 and
// 200 wide, a form 400 wide lands at 900; on a screen 1200 wide it would end at 1300, so left
// becomes 800.
Rect CenterForm(const Rect &owner, Rect form, long screen_width, long screen_height)
{
    form.left = owner.left + (owner.width - form.width) / 2;
    form.top = owner.top + (owner.height - form.height) / 2;
    if (form.left < 0)
        form.left = 0;
    else if (form.left + form.width > screen_width)
        form.left = screen_width - form.width;
    if (form.top < 0)
        form.top = 0;
    else if (form.top + form.height > screen_height)
        form.top = screen_height - form.height;
    return form;
}

std::string FirstWord(const std::string &text)
{
    const std::string t = rw_trim(text);
    // With no blank in the text find gives npos, and substr then returns all of it.
    return t.substr(0, t.find(' '));
}

// The position counts from 1: "AB12" gives 3. A text without digits at its end gives its length
// plus one, so "AB" gives 3 as well and the caller must compare with the length.
long TrailingDigitsStart(const std::string &text)
{
    std::size_t i = text.size();
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9')
        --i;
    return static_cast<long>(i) + 1;
}

// A count of zero or below gives an empty text.
std::string RepeatText(const std::string &text, int16_t count)
{
    std::string out;
    for (int16_t i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string ReplaceChar(const std::string &text, const std::string &character, const std::string &replacement)
{
    // One character is replaced, the first of the argument; an empty argument stands for a blank.
    // The replacement is not searched again, so it may contain that character.
    const char c = character.empty() ? ' ' : character[0];
    std::string out;
    for (char t : text) {
        if (t == c)
            out += replacement;
        else
            out += t;
    }
    return out;
}

// Upper case is applied outside single quotes alone, so literal values keep their spelling. A
// doubled quote inside a literal flips the state twice and leaves the scan inside it.
std::string PrepareSql(const std::string &sql)
{
    if (!rw().UpperCaseSql)
        return sql;
    std::string out = sql;
    bool inside = false;
    for (char &c : out) {
        if (c == '\'')
            inside = !inside;
        else if (!inside)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string FormatQty(const RwValue &value)
{
    // A missing, blank or non-numeric quantity is shown as 0 rather than reported.
    if (!value || rw_trim(*value).empty() || !is_numeric(*value))
        return "0";
    const std::string &text = *value;
    // Up to seven characters the text is returned exactly as given, with its blanks and commas.
    if (text.size() <= 7)
        return text;
    // The commas must go before the conversion because strtod stops at the first one. "1,234,567"
    // becomes 1234567 and is shown as "1.2E+06".
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain += c;
    const double d = std::strtod(plain.c_str(), nullptr);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1E", d);
    // "%E" gives at least two exponent digits, as "0.0E+00" asks.
    return buf;
}

bool CheckIntfFile()
{
    // The answer comes from the flag in the program state; the disk is not looked at here.
    if (rw().IntfFileExists)
        return true;
    ShowMsg(mdlAccesDbUtil::GetSysMessage(17));
    return false;
}

bool CheckIntfValue(const std::string &record, const std::string &key)
{
    if (!mdlIntfFileUtil::GetIntfValue(record, key).empty())
        return true;
    std::string title = mdlAccesDbUtil::GetSysMessage(16, 0, 0, "") + " " + rw_upper(rw_trim(record));
    if (!key.empty())
        title += "{" + rw_upper(rw_trim(key)) + "}";
    title += " " + mdlAccesDbUtil::GetSysMessage(16, 1, 1, "");
    ShowMsg(mdlAccesDbUtil::GetSysMessage(16, 2, 6), title);
    return false;
}

// Both pointers must be valid, because the failure path reads them for the message. They carry
// what GetRevisionAtDate left there.
bool CheckRevEffective(const std::string &key, const std::string &revision, std::string *effective_revision,
                       const std::string &date, std::string *effectivity_text)
{
    if (mdlConnectDbUtil::GetRevisionAtDate(key, revision, effective_revision, date, effectivity_text))
        return true;
    ShowRevNotEffective(key, revision, *effective_revision, date, *effectivity_text);
    return false;
}

void ShowRevNotEffective(const std::string &key, const std::string &revision, const std::string &effective_revision,
                         const std::string &date, const std::string &effectivity_text)
{
    using mdlAccesDbUtil::GetSysMessage;
    // Passing k as both ends of the range picks a single line of the message, so values can be set
    // between the lines.
    auto line = [](int m, int k, const char *sep) { return GetSysMessage(static_cast<int16_t>(m), k, k, sep); };
    std::string text;
    if (!effective_revision.empty())
        text = line(15, 0, " ") + revision + "\r\n" + line(14, 1, " ") + key + " " + line(15, 1, " ") + date + "\r\n" +
               line(15, 2, "\r\n") + line(15, 3, " ") + effective_revision + "\r\n";
    else
        text = line(14, 0, "\r\n") + line(14, 1, " ") + key + " " + line(14, 2, " ") + date + "\r\n" + line(14, 3, " ") +
               revision + " " + line(14, 4, " ") + effectivity_text;
    ShowMsg(text);
}

} // namespace mdlSysUtil
