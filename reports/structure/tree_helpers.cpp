// reports/structure/tree_helpers.cpp - dates, designator lists, level texts
// and the ancestry climb.
#include "reports/structure/tree_helpers.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/dispatcher.h"
#include "reports/product_query.h"
#include "reports/sys_util.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Leading blanks stay, so " R1" and "R1" remain different elements.
std::string rtrim(const std::string &text)
{
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A whole text that converts to a number: blanks around, a sign, digits
// with one decimal point, an exponent.
bool numeric(const std::string &text)
{
    const std::string t = rw_trim(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Digits before and after the point share one count, so "5." and ".5" are numbers while "."
    // and a lone sign are not.
    std::size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t exp = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            ++i, ++exp;
        // An exponent mark needs digits of its own: "1E5" passes, "1E" does not.
        if (exp == 0)
            return false;
    }
    // Anything left over means the text is not wholly a number, as the blank and letters in "12
    // Top".
    return i == t.size();
}

// The first b at which the rest is numeric and the first b characters are not; 0: none.
std::size_t split_at(const std::string &t)
{
    // The leftmost split wins, which gives the longest numeric tail. "R12 " splits at 1 into "R"
    // and "12 ", not at 2 into "R1" and "2 ". Starting at 1 keeps the text part from being empty.
    for (std::size_t b = 1; b < t.size(); ++b)
        if (numeric(t.substr(b)) && !numeric(t.substr(0, b)))
            return b;
    return 0;
}

// The elements of a list joined by ", ".
std::vector<std::string> elements(const std::string &list)
{
    // The result holds at least one element: an empty list gives one empty text. A comma without a
    // blank after it does not separate, so "R1,R2" is a single element.
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const auto at = list.find(", ", from);
        out.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return out;
        from = at + 2;
    }
}

} // namespace

namespace mdlCrystalItemTree {

int32_t DateToZuvInt(const std::chrono::year_month_day &date)
{
    // The year leads, so these numbers compare in date order: 2024-12-31 gives 20241231, which is
    // below 20250101.
    return static_cast<int32_t>(static_cast<int>(date.year()) * 10000 + static_cast<int>(unsigned(date.month())) * 100 +
                                static_cast<int>(unsigned(date.day())));
}

bool IsInList(const std::string &element, const std::string &list)
{
    // Both sides lose their trailing blanks before comparing, because designators without a side
    // text are built with one blank at the end.
    const std::string e = rtrim(element);
    for (const std::string &x : elements(list))
        if (rtrim(x) == e)
            return true;
    return false;
}

std::string ListExcept(const std::string &list, const std::string &second)
{
    if (list.empty())
        return {};
    if (second.empty())
        return list;
    // Without a comma the list is one element, returned unchanged with its blanks or dropped
    // entirely.
    if (list.find(',') == std::string::npos)
        return IsInList(rw_trim(list), second) ? std::string() : list;
    std::string result, rest = list;
    std::size_t comma;
    // Each pass cuts one element off the front of rest. The kept ones are copied with their
    // trailing blanks and a separator after them.
    while ((comma = rest.find(',')) != std::string::npos) {
        const std::string e = rest.substr(0, comma);
        if (!IsInList(e, second))
            result += e + ", ";
        // The step of two passes over the comma and its blank. A comma at the very end would put
        // the start beyond the text, where substr throws, so rest becomes empty instead.
        rest = comma + 2 <= rest.size() ? rest.substr(comma + 2) : std::string();
    }
    if (!IsInList(rest, second))
        result += rest;
    else if (!result.empty()) {
        // The last element was dropped, so result still ends in ", ". Trimming takes the blank and
        // pop_back the comma: "R1 , " becomes "R1 ,", then "R1 ".
        result = rw_trim(result);
        result.pop_back();
    }
    return result;
}

std::string GetRefDesPrefix(const std::string &element)
{
    // Prefix and number use the same split, so they stay consistent: an element without a split is
    // all prefix and has number 0.
    const std::size_t b = split_at(element);
    return b == 0 ? element : element.substr(0, b);
}

int16_t GetRefDesNumber(const std::string &element)
{
    const std::size_t b = split_at(element);
    if (b == 0)
        return 0;
    const double d = std::strtod(rw_trim(element.substr(b)).c_str(), nullptr);
    // nearbyint follows the current rounding mode, so the mode is set for this call and then
    // restored. Halves go to the even number: "R2.5" gives 2 and "R3.5" gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    std::fesetround(saved);
    // The clamp comes before the cast because a double outside the target's range has no defined
    // conversion. "R1E5" reads as 100000 and gives 32767.
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

std::string BuildRefDesText(const RwRows &rows)
{
    std::vector<std::string> e;
    // A missing side leaves "R10 " with its trailing blank, which still splits into text and
    // number. With a side text, as in "R10 Top", the whole element is the text part and sorts by
    // its characters, so it comes before "R2 Top".
    for (std::size_t r = 0; r < rows.size(); ++r)
        e.push_back(rw_trim(rw_text(rows.at(r, "DESIGNATION_KEY"))) + " " +
                    rw_trim(mdlAccesDbUtil::GetUdcShortDescr("UNCH_UP/DOWN", rows.at(r, "DESIGNATION_SIDE"))));
    // The exchange sort by text part (character codes), then number part.
    for (std::size_t j = 0; j < e.size(); ++j)
        for (std::size_t k = j; k < e.size(); ++k) {
            // Both parts are read again on each pass, since a swap puts another element at j.
            const std::string pj = GetRefDesPrefix(e[j]), pk = GetRefDesPrefix(e[k]);
            if (pj > pk || (pj == pk && GetRefDesNumber(e[k]) < GetRefDesNumber(e[j])))
                std::swap(e[j], e[k]);
        }
    std::string out;
    for (std::size_t i = 0; i < e.size(); ++i)
        out += (i == 0 ? "" : ", ") + e[i];
    return out;
}

ItemAncestry GetItemAndParents(const std::string &key, const std::string &revision, int32_t date, bool climb)
{
    // The item is read first; then the climb follows the links upward from the key as long as
    // there is exactly one parent. A failing query throws RwBuildError with the query's own code
    // and text.
    ItemAncestry a;
    RwRows item;
    if (const int32_t st = rw_zuv_query(mdlSysUtil::PrepareSql("SELECT ITEM_NAME, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM"
                                                               " WHERE ITEM_KEY = ? AND REVISION = ?"),
                                        {rw_trim(key), rw_trim(revision)}, 1, &item);
        st != 0)
        throw RwBuildError(st, rw_zuv_error_text());
    if (!item.empty()) {
        a.ItemName = rw_trim(rw_text(item.at(0, "ITEM_NAME")));
        a.EffFromText = mdlConnectDbUtil::FormatZuvDate(item.at(0, "DATE_EFF_FROM"));
        a.EffThruText = mdlConnectDbUtil::FormatZuvDate(item.at(0, "DATE_EFF_THRU"));
        // Level 00 with the item as its own top ancestor is the answer when no parent is found.
        a.AncestorLevel = "00";
        a.TopAncestor = key;
    }
    if (!climb) {
        a.AncestorLevel.clear();
        a.TopAncestor.clear();
        return a;
    }
    // The keys are compared trimmed, so padding in the stored keys cannot hide an item already
    // met.
    std::set<std::string> met{rw_trim(a.TopAncestor)};
    // The count is the number of levels climbed. If A lies under B and B under C, the result is C
    // with level 02.
    for (int count = 1;; ++count) {
        RwRows parents;
        // DISTINCT makes several links to the same parent count as one parent. Both ends of the
        // effectivity range are included.
        const std::string sql = "SELECT DISTINCT PARENT_ITEM FROM ITEM_PS_DEF WHERE CHILD_ITEM = ? AND DATE_EFF_FROM <= " +
                                std::to_string(date) + " AND DATE_EFF_THRU >= " + std::to_string(date);
        if (const int32_t st = rw_zuv_query(mdlSysUtil::PrepareSql(sql), {rw_trim(a.TopAncestor)}, 2, &parents); st != 0)
            throw RwBuildError(st, rw_zuv_error_text());
        if (parents.empty())
            break;
        const std::string parent = rw_text(parents.rows[0][0]);
        // Two or more parents leave no single top, so the marks replace whatever lower levels were
        // already climbed.
        if (parents.size() > 1) {
            a.TopAncestor = "*****";
            a.AncestorLevel = "**";
            break;
        }
        if (!met.insert(rw_trim(parent)).second)
            break; // the links at the date form a cycle: the climb ends at the last new item
        a.TopAncestor = parent;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d", count);
        a.AncestorLevel = buf;
    }
    return a;
}

} // namespace mdlCrystalItemTree

int32_t rw_bom_date(const std::string &text)
{
    // The accepted notations are those of rw_date_digits, so "2026-03-04" gives 20260304.
    long date = 0;
    if (!rw_date_digits(text, &date))
        throw RwBuildError(13, "Type mismatch (BOM Date: " + text + ")");
    return static_cast<int32_t>(date);
}

namespace mdlitemUtil {

std::string LevelIndentText(int32_t level)
{
    // The lower bound keeps level 0 or a negative level from asking for a negative number of
    // blanks. Level 3 gives two blanks and "3".
    const int32_t blanks = std::clamp(level - 1, 0, 5);
    return std::string(static_cast<std::size_t>(blanks), ' ') + std::to_string(level);
}

} // namespace mdlitemUtil
