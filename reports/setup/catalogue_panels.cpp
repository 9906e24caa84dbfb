// reports/setup/catalogue_panels.cpp - the three catalogue panels.
#include "reports/setup/catalogue_panels.h"

#include "reports/caches.h"
#include "reports/catalogues/catalogue_common.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/fill_save.h"
#include "reports/setup/panel_pattern.h"
#include "reports/setup/setup_row.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <map>
#include <vector>

namespace {

// A text column and its box.
struct TextColumn {
    // The name without the catalogue's prefix, which is joined on when the column is read or
    // saved.
    const char *column;
    int box;
};

// Holds what differs between the three catalogues, so that fill and save are written once. A
// column is the prefix plus a short name, as "DV_ItemCL" and "Sort"; a control is txt, cmb, lbl or
// cmd plus the stem, with a number. A wrong number here puts a value into another box without an
// error.
struct Catalogue {
    const char *stem;   // "SetupItemCL": txt/cmb/lbl/cmd + stem
    const char *prefix; // "DV_ItemCL"
    const char *class_id;
    // Picks the criteria in rw_criterion_of and is passed on when saving. The tests below on 1 and
    // 6 mean the DOC and EO catalogues.
    int16_t group;
    int16_t group_by_list, sort_list;
    // Decides which date entry is chosen when the stored text is no longer in the list.
    bool date_fallback_effectivity;
    // Before the criteria (after the range): texts; then the criteria in
    // their fill order with the description among them.
    std::vector<TextColumn> range;
    std::vector<TextColumn> patterns;
};

const Catalogue &item_catalogue()
{
    static const Catalogue c{"SetupItemCL", "DV_ItemCL", "ITEM", 2, 12, 16, true,
                             {{"From", 2}, {"To", 3}},
                             {{"Descr", 7}, {"Search_Key1", 11}, {"Search_Key2", 12}}};
    return c;
}

const Catalogue &doc_catalogue()
{
    static const Catalogue c{"SetupDocCL", "DV_DocCL", "DOC", 1, 12, 13, true, {{"From", 2}, {"To", 3}}, {{"Descr", 7}}};
    return c;
}

const Catalogue &eo_catalogue()
{
    static const Catalogue c{"SetupEOCL", "DV_EOCL", "EO", 6, 25, 26, false, {{"ID", 2}}, {{"Descr", 7}}};
    return c;
}

// The criteria boxes by main id.
constexpr int kCriteriaBox[6] = {4, 5, 6, 8, 9, 10};

// Exact, case-sensitive match. Callers must turn the -1 into a valid index before they select.
int find_text(const RwListView &list, const std::string &text)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.text(i) == text)
            return i;
    return -1;
}

int find_data(const RwListView &list, int32_t data)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.data(i) == data)
            return i;
    return -1;
}

bool fill(RwPanelView &view, const Catalogue &c)
{
    // Without an open local database the panel fails silently; a failed read below shows a
    // message.
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr)
        return false;
    std::map<std::string, RwValue> row;
    std::string error;
    if (!rw_read_setup_row(*db, &row, &error)) {
        mdlSysUtil::ShowMsg(rw_error_text(db->code(), error));
        return false;
    }
    const auto col = [&](const std::string &name) -> RwValue {
        // Names are looked up in upper case, so "DV_ItemCL" with "Sort" is sought as
        // "DV_ITEMCLSORT". An absent column reads as Null and ends as an empty box.
        const auto it = row.find(rw_upper(std::string(c.prefix) + name));
        return it == row.end() ? RwValue() : it->second;
    };
    const std::string txt = std::string("txt") + c.stem, cmb = std::string("cmb") + c.stem;
    if (c.group == 1) {
        // Box 13 and its label belong to the DOC panel alone and show only under customer code 3.
        const bool release = rw().CustomizeCode == 3;
        view.set_visible(txt, 13, release);
        view.set_visible("lbl" + std::string(c.stem), 16, release);
    }
    view.set_text(txt, 0, rw_text(col("RepTitle")));
    view.set_text(txt, 1, rw_text(col("ReqBy")));
    // A list that comes back null is passed over, here and below. Each list is filled before its
    // stored choice is applied, since the choice is sought among the entries.
    if (RwListView *language = view.list(cmb, 0)) {
        mdlAccesDbUtil::FillComboList(language, 1);
        RwValue stored = col("Language");
        // Only a Null language takes the value of the defaults row; a stored one, even an empty
        // text, is kept.
        if (!stored) {
            const auto g = rw().GlobalDefaults.find("DV_SETUPLANGUAGE");
            stored = g == rw().GlobalDefaults.end() ? RwValue() : g->second;
        }
        rw_panel_choose(*language, stored, 0);
    }
    if (RwListView *group = view.list(cmb, 1)) {
        mdlAccesDbUtil::FillComboList(group, c.group_by_list);
        const std::string stored = rw_text(col("GroupBy"));
        // save stores this choice as the entry's text, so it is found again by text. An empty
        // text, or one no longer listed, selects entry 0.
        const int at = stored.empty() ? 0 : find_text(*group, stored);
        group->select(at < 0 ? 0 : at);
    }
    if (RwListView *dates = view.list(cmb, 3)) {
        mdlAccesDbUtil::FillClassAttrCombo(dates, c.class_id);
        const std::string stored = rw_text(col("DateType"));
        int at = stored.empty() ? 0 : find_text(*dates, stored);
        // Reached for a stored text that is not listed. ITEM and DOC then look for the entry with
        // data kRwEffectivityEntry, and max turns a -1 into the first entry; EO takes the first at
        // once. An empty stored text has already given 0.
        if (at < 0)
            at = c.date_fallback_effectivity ? std::max(0, find_data(*dates, kRwEffectivityEntry)) : 0;
        // An empty list gets no selection, as index 0 would not exist.
        if (dates->count() > 0)
            dates->select(at);
    }
    for (const TextColumn &t : c.range)
        view.set_text(txt, t.box, rw_text(col(t.column)));
    if (RwListView *sort = view.list(cmb, 2)) {
        mdlAccesDbUtil::FillComboList(sort, c.sort_list);
        rw_panel_choose(*sort, col("Sort"), 0);
    }
    for (const TextColumn &t : c.patterns)
        view.set_text(txt, t.box, rw_text(col(t.column)));
    // True for ITEM and DOC; for EO only under customer code 2. Otherwise box 9, its label and its
    // button are hidden, and the loop below skips main id 4, whose box is that same 9.
    const bool change_aims = c.group != 6 || rw().CustomizeCode == 2;
    if (c.group == 6) {
        view.set_visible(txt, 9, change_aims);
        view.set_visible("lbl" + std::string(c.stem), 22, change_aims);
        view.set_visible("cmd" + std::string(c.stem), 4, change_aims);
    }
    // Main id 3 comes last, so the boxes are filled in the order 4, 5, 6, 9, 10, 8. A failure ends
    // the loop and leaves the later boxes as they were.
    for (int16_t main : {0, 1, 2, 4, 5, 3}) {
        if (main == 4 && !change_aims)
            continue;
        // A reference, not a copy: save and the criteria source registered below reach their
        // criteria through the same function.
        RwSelection &state = *rw_criterion_of(c.group, main);
        const int box = kCriteriaBox[main];
        // With the All flag set the box shows just the word, and FillMultiText is not called.
        if (state.all)
            view.set_text(txt, box, "All");
        else if (!frmStart::FillMultiText(view, txt, box, state, main, c.group, main == 0 ? 0 : 1))
            return false;
    }
    return true;
}

bool save(RwPanelView &view, const Catalogue &c)
{
    RwWorkDb *db = rw().LocalDb.get();
    if (db == nullptr)
        return false;
    const std::string txt = std::string("txt") + c.stem, cmb = std::string("cmb") + c.stem;
    const auto column = [&](const char *name) { return std::string(c.prefix) + name; };
    const auto entry_text = [&](int index) {
        // A missing list or no selection is stored as "", which fill reads back as the first
        // entry.
        RwListView *l = view.list(cmb, index);
        return l != nullptr && l->selected() >= 0 ? l->text(l->selected()) : std::string();
    };
    // Language and Sort are saved as list positions, GroupBy and DateType as the entry's text.
    // Both halves must agree: fill searches the last two by text, so a position stored there would
    // not be found.
    RwSetupValues values{
        {column("RepTitle"), view.text(txt, 0)},
        {column("ReqBy"), view.text(txt, 1)},
        {column("Language"), std::to_string(view.list_index(cmb, 0))},
        {column("GroupBy"), entry_text(1)},
    };
    for (const TextColumn &t : c.range)
        values.emplace_back(column(t.column), view.text(txt, t.box));
    values.emplace_back(column("Sort"), std::to_string(view.list_index(cmb, 2)));
    for (const TextColumn &t : c.patterns)
        values.emplace_back(column(t.column), view.text(txt, t.box));
    values.emplace_back(column("DateType"), entry_text(3));
    std::vector<RwPanelCriterion> criteria;
    // All six criteria are handed over, for EO also main id 4 while its box is hidden. The last
    // member is false for main id 0 alone, in line with the 0 or 1 that fill passes to
    // FillMultiText.
    for (int16_t main = 0; main <= 5; ++main)
        criteria.push_back({main, rw_criterion_of(c.group, main), main != 0});
    long number = 0;
    std::string error;
    // Values and criteria go out in one call; its number and text make up the message on failure.
    if (!rw_save_panel(*db, values, c.group, criteria, &number, &error)) {
        mdlSysUtil::ShowMsg(rw_error_text(number, error));
        return false;
    }
    return true;
}

} // namespace

namespace frmStart {

// Joins the shared fill to the ITEM table. The unnamed flag has no effect: the panel is filled in
// the same way for either value.
bool FillSetupItemCL(RwPanelView &view, bool)
{
    return fill(view, item_catalogue());
}

bool SaveSetupItemCL(RwPanelView &view)
{
    return save(view, item_catalogue());
}

bool FillSetupDocCL(RwPanelView &view, bool)
{
    return fill(view, doc_catalogue());
}

bool SaveSetupDocCL(RwPanelView &view)
{
    return save(view, doc_catalogue());
}

bool FillSetupEOCL(RwPanelView &view, bool)
{
    return fill(view, eo_catalogue());
}

bool SaveSetupEOCL(RwPanelView &view)
{
    return save(view, eo_catalogue());
}

} // namespace frmStart

void rw_register_catalogue_panels()
{
    // The builders take the criteria as the panels and the dialog hold them
    // (unsaved choices print too).
    rw_set_catalogue_criteria_source([](RwCatalogue report, RwCriterion criterion) {
        // Both enum values are cast straight to the group and main id, so RwCatalogue and
        // RwCriterion must keep the numbers used here. The builder gets a copy, or an empty
        // selection when there is no such criterion.
        const RwSelection *state = rw_criterion_of(static_cast<int16_t>(report), static_cast<int16_t>(criterion));
        return state != nullptr ? *state : RwSelection{};
    });
    // The lambdas fit the panel functions to the table's signature and drop the frmStartState
    // argument, which the catalogues do not use.
    rw_setup_panel(1, 3) = {[](RwPanelView &v, frmStartState &, bool set) { return frmStart::FillSetupItemCL(v, set); },
                            [](RwPanelView &v) { return frmStart::SaveSetupItemCL(v); }};
    rw_setup_panel(2, 1) = {[](RwPanelView &v, frmStartState &, bool set) { return frmStart::FillSetupDocCL(v, set); },
                            [](RwPanelView &v) { return frmStart::SaveSetupDocCL(v); }};
    rw_setup_panel(3, 1) = {[](RwPanelView &v, frmStartState &, bool set) { return frmStart::FillSetupEOCL(v, set); },
                            [](RwPanelView &v) { return frmStart::SaveSetupEOCL(v); }};
}
