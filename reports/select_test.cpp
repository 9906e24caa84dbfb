// reports/select_test.cpp - the selection test and the keyword text.
#include "reports/select_test.h"

#include "reports/caches.h"
#include "reports/product_query.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"


namespace {

// Builds the SQL that reads the keywords of one or many objects, and folds the rows into a keyword
// text and a class text. For a single object the query is built, run and passed on with all its
// row indexes; for many keys, the ordering by key keeps each object's rows together, so the text
// builder can take them one object at a time. The class filter comes from static selections that
// must be filled before the query is built.
constexpr const char *kLineBreak = "\r\n";
constexpr const char *kSeparator = "----------";

} // namespace

RwSelection &rw_keyword_class_selection(int16_t kind)
{
    static RwSelection doc_catalogue, item_catalogue, eo_catalogue;
    // The objects are static, so a filled selection stays for later calls. Kinds other than 1 and
    // kRwEoKeywords share the item one.
    return kind == 1 ? doc_catalogue : kind == kRwEoKeywords ? eo_catalogue : item_catalogue;
}

std::string rw_cut_254(const std::string &text)
{
    // 250 characters and the four of " ***" make 254: a text of 255 is cut to 254, one of exactly
    // 254 stays whole.
    return text.size() > 254 ? text.substr(0, 250) + " ***" : text;
}

namespace mdlCrystalDoc {

bool IsInSelection(const RwSelection &selection, int16_t count, long low, std::optional<long> high)
{
    // Without high the range is a single code: low 5 tests 5 to 5.
    const long top = high.value_or(low);
    // The count can be -1 or differ from the number of entries, so both limits are checked.
    for (int r = 0; r < count && static_cast<std::size_t>(r) < selection.entries.size(); ++r) {
        const long code = selection.entries[static_cast<std::size_t>(r)].second;
        if (low <= code && code <= top)
            return true;
    }
    return false;
}

std::string KeywordQuery(int16_t kind, const KeywordSwitches &sw, const std::vector<std::string> &keys,
                         std::vector<std::string> *values)
{
    const bool doc = kind == 1, eo = kind == kRwEoKeywords;
    const std::string link = doc ? "DOC_KEYWORD" : eo ? "EO_KEYWORD" : "ITEM_KEYWORD";
    const std::string key_column = link + (doc ? ".DOC_KEY" : eo ? ".EO_ID" : ".ITEM_KEY");
    const std::string keyword_column = link + ".KEYWORD";
    std::string sql = "SELECT " + key_column + " AS KEY_OF, " + keyword_column + ", KEY_GLOSS.KEYWORD AS k";
    if (sw.with_classes || !sw.all_classes)
        sql += ", KEY_GLOSS.KEYWORD_CLASS";
    // Values are bound by position: the keys are pushed first and the class codes later, in the
    // order of their placeholders. Two keys give "?, ?".
    std::string key_marks;
    for (const std::string &key : keys) {
        key_marks += key_marks.empty() ? "?" : ", ?";
        values->push_back(rw_trim(key));
    }
    sql += " FROM " + link + ", KEY_GLOSS WHERE " + key_column +
           (keys.size() == 1 ? " = ?" : " IN (" + key_marks + ")") + " AND KEY_GLOSS.KEYWORD = " + keyword_column;
    // With without_keywords_only the filter is dropped, because a keyword of any class must come
    // back to rule the object out in KeywordTexts.
    const bool filter = !sw.all_classes && !sw.without_keywords_only;
    if (filter && (kind == 1 || kind == 2 || eo)) {
        // One placeholder per chosen class; a criterion without entries selects nothing.
        const RwSelection &selection = rw_keyword_class_selection(kind);
        std::string marks;
        for (int r = 0; r < selection.count && static_cast<std::size_t>(r) < selection.entries.size(); ++r) {
            marks += marks.empty() ? "?" : ", ?";
            values->push_back(std::to_string(selection.entries[static_cast<std::size_t>(r)].second));
        }
        // The false condition stands in for an empty IN list, which standard SQL does not allow.
        sql += marks.empty() ? " AND 1 = 0" : " AND KEY_GLOSS.KEYWORD_CLASS IN (" + marks + ")";
    }
    const std::string by_key = keys.size() == 1 ? std::string() : key_column + ", ";
    // KeywordTexts starts a new class block when the code changes, so the rows of one class must
    // follow each other.
    sql += sw.with_classes ? " ORDER BY " + by_key + "KEY_GLOSS.KEYWORD_CLASS, " + keyword_column
                           : " ORDER BY " + by_key + keyword_column;
    return sql;
}

void GetKeywordsText(const std::string &key, int16_t kind, std::string *keyword_text, std::string *class_text,
                     const KeywordSwitches &sw, bool *skip)
{
    keyword_text->clear();
    class_text->clear();
    std::vector<std::string> values;
    const std::string sql = KeywordQuery(kind, sw, {key}, &values);
    RwRows rows;
    // On failure both texts stay empty, as cleared above, and *skip keeps its value.
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 0, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return;
    }
    std::vector<std::size_t> all(rows.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    KeywordTexts(rows, all, sw, keyword_text, class_text, skip);
}

void KeywordTexts(const RwRows &rows, const std::vector<std::size_t> &which, const KeywordSwitches &sw,
                  std::string *keyword_text, std::string *class_text, bool *skip)
{
    keyword_text->clear();
    class_text->clear();
    if (which.empty()) {
        // No rows means no keyword, or none in the chosen classes. The object is skipped only if
        // classes were chosen and objects without keywords are not accepted.
        if (!sw.all_classes && !sw.accept_without_keywords)
            *skip = true;
        return;
    }
    // At least one row exists here, so the object has a keyword and fails this criterion.
    if (sw.without_keywords_only) {
        *skip = true;
        return;
    }
    long previous = -9999;
    for (const std::size_t i : which) {
        const std::string k = rw_trim(rw_text(rows.at(i, "k")));
        // KeywordQuery leaves this column out when neither class names nor a class choice are
        // wanted; the value is then Null and the code 0.
        const RwValue &class_value = rows.at(i, "KEYWORD_CLASS");
        const long c = std::atol(rw_trim(rw_text(class_value)).c_str());
        if (sw.with_keywords && sw.with_classes) {
            // Both texts grow by the same number of lines. Keywords A and B of class 1 and C of
            // class 2 give the lines A, B, separator, C beside name 1, an empty line, separator,
            // name 2.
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
            // Without keywords each class is named once: codes 1, 1, 2 give two lines.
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
