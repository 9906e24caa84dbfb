// reports/select_test.cpp - the selection test and the keyword text.
#include "reports/select_test.h"

#include "reports/caches.h"
#include "reports/product_query.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"


namespace {

constexpr const char *kLineBreak = "\r\n";
constexpr const char *kSeparator = "----------";

} // namespace

RwSelection &rw_keyword_class_selection(int16_t kind)
{
    static RwSelection doc_catalogue, item_catalogue, eo_catalogue;
    return kind == 1 ? doc_catalogue : kind == kRwEoKeywords ? eo_catalogue : item_catalogue;
}

std::string rw_cut_254(const std::string &text)
{
    return text.size() > 254 ? text.substr(0, 250) + " ***" : text;
}

namespace mdlCrystalDoc {

bool IsInSelection(const RwSelection &selection, int16_t count, long low, std::optional<long> high)
{
    const long top = high.value_or(low);
    for (int r = 0; r < count && static_cast<std::size_t>(r) < selection.entries.size(); ++r) {
        const long code = selection.entries[static_cast<std::size_t>(r)].second;
        if (low <= code && code <= top)
            return true;
    }
    return false;
}

void GetKeywordsText(const std::string &key, int16_t kind, std::string *keyword_text, std::string *class_text,
                     const KeywordSwitches &sw, bool *skip)
{
    keyword_text->clear();
    class_text->clear();
    const bool doc = kind == 1, eo = kind == kRwEoKeywords;
    const std::string link = doc ? "DOC_KEYWORD" : eo ? "EO_KEYWORD" : "ITEM_KEYWORD";
    const std::string key_column = link + (doc ? ".DOC_KEY" : eo ? ".EO_ID" : ".ITEM_KEY");
    const std::string keyword_column = link + ".KEYWORD";
    std::string sql = "SELECT " + key_column + ", " + keyword_column + ", KEY_GLOSS.KEYWORD AS k";
    if (sw.with_classes || !sw.all_classes)
        sql += ", KEY_GLOSS.KEYWORD_CLASS";
    sql += " FROM " + link + ", KEY_GLOSS WHERE " + key_column + " = ? AND KEY_GLOSS.KEYWORD = " + keyword_column;
    std::vector<std::string> values{rw_trim(key)};
    const bool filter = !sw.all_classes && !sw.without_keywords_only;
    if (filter && (kind == 1 || kind == 2 || eo)) {
        // One placeholder per chosen class; a criterion without entries selects nothing.
        const RwSelection &selection = rw_keyword_class_selection(kind);
        std::string marks;
        for (int r = 0; r < selection.count && static_cast<std::size_t>(r) < selection.entries.size(); ++r) {
            marks += marks.empty() ? "?" : ", ?";
            values.push_back(std::to_string(selection.entries[static_cast<std::size_t>(r)].second));
        }
        sql += marks.empty() ? " AND 1 = 0" : " AND KEY_GLOSS.KEYWORD_CLASS IN (" + marks + ")";
    }
    sql += sw.with_classes ? " ORDER BY KEY_GLOSS.KEYWORD_CLASS, " + keyword_column : " ORDER BY " + keyword_column;
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return;
    }
    if (rows.empty()) {
        if (!sw.all_classes && !sw.accept_without_keywords)
            *skip = true;
        return;
    }
    if (sw.without_keywords_only) {
        *skip = true;
        return;
    }
    long previous = -9999;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string k = rw_trim(rw_text(rows.at(i, "k")));
        const RwValue &class_value = rows.at(i, "KEYWORD_CLASS");
        const long c = std::atol(rw_trim(rw_text(class_value)).c_str());
        if (sw.with_keywords && sw.with_classes) {
            if (c == previous) {
                *class_text += kLineBreak;
            } else {
                if (!class_text->empty()) {
                    *class_text += std::string(kLineBreak) + kSeparator + kLineBreak;
                    *keyword_text += std::string(kLineBreak) + kSeparator;
                }
                *class_text += rw_trim(mdlAccesDbUtil::GetUdcShortDescr("KEYWORD_CLASS", class_value));
            }
            if (!keyword_text->empty())
                *keyword_text += kLineBreak;
            *keyword_text += k;
            previous = static_cast<int16_t>(c);
        } else if (sw.with_keywords) {
            if (!keyword_text->empty())
                *keyword_text += kLineBreak;
            *keyword_text += k;
        } else if (sw.with_classes) {
            if (c != previous) {
                if (!class_text->empty())
                    *class_text += kLineBreak;
                *class_text += rw_trim(mdlAccesDbUtil::GetUdcShortDescr("KEYWORD_CLASS", class_value));
            }
            previous = c;
        }
    }
    *keyword_text = rw_cut_254(*keyword_text);
    *class_text = rw_cut_254(*class_text);
}

} // namespace mdlCrystalDoc
