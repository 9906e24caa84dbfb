// reports/lists.cpp - combo boxes and the selection dialog's two lists
// filled from product-database queries or from the global combo lists.
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include <cstdlib>

namespace {

// Fills combo boxes and the pair of available and chosen lists, either from a product-database
// query or from a global combo list. FillComboFromSql builds a code table beside the combo, one
// table row per entry, and GetComboArrayValue later uses the selected index to read that table.
// FillSelectLists sorts each entry into one of its two lists by comparing its text with the
// current choice. Both fill functions clear the last error first and send a query failure through
// report.
constexpr std::size_t kComboRows = 1000;
constexpr std::size_t kSelectRows = 10000;
constexpr int32_t kLeadingData = -9999;

// A failure while ErrorTrapping is on is shown; otherwise it goes to the
// caller through rw_last_error().
void report(const std::string &text)
{
    if (rw().ErrorTrapping)
        mdlSysUtil::ShowMsg(text);
    else
        rw_set_last_error(text);
}

// Null gives 0, and so does a text that does not start with a number.
int32_t item_data(const RwValue &v)
{
    return v ? static_cast<int32_t>(std::strtol(rw_trim(*v).c_str(), nullptr, 10)) : 0;
}

} // namespace

namespace mdlConnectDbUtil {

// Rebuilds the code table so that table row i belongs to combo entry i, also for entries kept from
// before. A caller that changes the combo afterwards must keep the two in step.
void FillComboFromSql(RwCodeTable *table, RwListView *combo, const std::string &sql, bool clear,
                      const std::optional<std::string> &preselect, bool show_code,
                      const std::vector<std::string> &values)
{
    rw_set_last_error("");
    if (clear)
        combo->clear();
    // With a preselect value, -1 stands for "not found yet" and falls back to the first entry at
    // the end.
    int selection = preselect ? -1 : 0;
    const int kept = combo->count();
    // Kept entries get table rows of their own, made from their data number and text. With 2 kept
    // entries and 3 query rows the table has 5 rows, and the first query row is at index 2.
    table->assign(static_cast<std::size_t>(kept), {});
    for (int i = 0; i < kept; ++i) {
        (*table)[static_cast<std::size_t>(i)] = {std::to_string(combo->data(i)), combo->text(i)};
        if (preselect && *preselect == std::to_string(combo->data(i)))
            selection = i;
    }
    RwRows rows;
    if (rw_zuv_query(sql, values, kComboRows, &rows) != 0) {
        report(rw_zuv_error_text());
        return;
    }
    if (rows.empty()) {
        // Without query rows only kept entries can be selected; an empty combo is left without a
        // selection.
        if (combo->count() > 0)
            combo->select(selection < 0 ? 0 : selection);
        return;
    }
    table->reserve(static_cast<std::size_t>(kept) + rows.size());
    for (const auto &row : rows.rows) {
        const std::string code = rw_text(row.empty() ? RwValue() : row[0]);
        const std::string text = rw_text(row.size() > 1 ? row[1] : RwValue());
        combo->add(show_code ? rw_trim(code) + " - " + rw_trim(text) : text);
        // Codes are compared trimmed, and a later match replaces an earlier one, so the last of
        // several equal codes is selected.
        if (preselect && rw_trim(*preselect) == rw_trim(code))
            selection = combo->count() - 1;
        // The table holds the code and text as read; trimming applies only to the shown "code -
        // text".
        table->push_back({code, text});
    }
    combo->select(selection < 0 ? 0 : selection);
}

RwValue GetComboArrayValue(const RwCodeTable &table, const RwListView &combo, int16_t column)
{
    const int index = combo.selected();
    if (index < 0)
        return std::nullopt;
    // Column 0 is the code and column 1 the text. An index or column outside the table throws
    // std::out_of_range.
    return table.at(static_cast<std::size_t>(index)).at(static_cast<std::size_t>(column));
}

void FillSelectLists(RwListView *available, RwListView *chosen, const std::vector<std::string> &current_choice,
                     long chosen_count, int16_t all_chosen, int32_t source, const std::string &sql, bool with_ids,
                     const std::string &leading, std::optional<bool> none_chosen,
                     const std::vector<std::string> &values)
{
    rw_set_last_error("");
    available->clear();
    chosen->clear();
    // Limits the count to what the vector holds: -1 gives 0, and 5 with three texts gives 3.
    const std::size_t n_chosen =
        std::min(current_choice.size(), static_cast<std::size_t>(chosen_count < 0 ? 0 : chosen_count));
    auto is_chosen = [&](const std::string &text) {
        for (std::size_t i = 0; i < n_chosen; ++i)
            if (current_choice[i] == text)
                return true;
        return false;
    };
    auto place = [&](const std::string &text, bool has_data, int32_t data) {
        // A nonzero all_chosen overrides the comparison. Otherwise the text must equal a chosen
        // one exactly, blanks included.
        RwListView *target = all_chosen != 0 || is_chosen(text) ? chosen : available;
        target->add(text);
        if (has_data)
            target->set_data(target->count() - 1, data);
    };
    if (source == -1) {
        RwRows rows;
        if (rw_zuv_query(sql, values, kSelectRows, &rows) != 0) {
            report(rw_zuv_error_text());
            return;
        }
        // The leading entry is added only when the query gave rows. It goes through place too, so
        // it can land in either list.
        if (!rows.empty()) {
            if (!leading.empty())
                place(leading, true, kLeadingData);
            for (const auto &row : rows.rows)
                place(rw_text(row.empty() ? RwValue() : row[0]), with_ids, with_ids && row.size() > 1 ? item_data(row[1]) : 0);
        }
    } else {
        mdlAccesDbUtil::FillComboList(chosen, static_cast<int16_t>(source));
        if (all_chosen == 0) {
            // The combo list was loaded into chosen, so its entries are set aside before that list
            // is emptied and both lists are filled from the copy.
            RwMemoryList aside;
            for (int i = 0; i < chosen->count(); ++i) {
                aside.add(chosen->text(i));
                aside.set_data(i, chosen->data(i));
            }
            chosen->clear();
            // The outer loop runs over the choice, so the chosen list keeps the order of
            // current_choice; the query branch above keeps the order of the rows.
            for (std::size_t c = 0; c < n_chosen; ++c)
                for (const auto &e : aside.entries)
                    if (e.text == current_choice[c]) {
                        chosen->add(e.text);
                        if (with_ids)
                            chosen->set_data(chosen->count() - 1, e.data);
                        // Takes the first entry with this text only.
                        break;
                    }
            for (const auto &e : aside.entries)
                if (!is_chosen(e.text)) {
                    available->add(e.text);
                    if (with_ids)
                        available->set_data(available->count() - 1, e.data);
                }
        }
    }
    // Applied last, so it wins over all_chosen and current_choice: chosen entries are moved with
    // their data to the end of the available list.
    if (none_chosen && *none_chosen) {
        for (int i = 0; i < chosen->count(); ++i) {
            available->add(chosen->text(i));
            available->set_data(available->count() - 1, chosen->data(i));
        }
        chosen->clear();
    }
}

} // namespace mdlConnectDbUtil
