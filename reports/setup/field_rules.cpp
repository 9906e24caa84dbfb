// reports/setup/field_rules.cpp - the setup fields' checks and rules.
#include "reports/setup/field_rules.h"

#include "reports/caches.h"
#include "reports/check_control.h"
#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/product_query.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/sys_util.h"

#include <QDate>

#include <array>
#include <tuple>
#include <cstring>

namespace {

// Applies the rules that tie the setup fields together: which boxes are checked on leaving, what a
// list choice shows or enables, and which dates are filled in. SetupGotFocus stores the check kind
// and the callbacks of a box in the shared form state, and SetupLostFocus hands them to
// CheckControl, so the two work as a pair. SetupListClick sends a choice to the rule of its
// control. Dates are computed as yyyymmdd numbers, with rw_setup_today as the common source of
// today, and become text only when shown. The detail fillers read and write the per-item and
// per-document interface records, through which values survive a change of pane.
constexpr long kOpenEnd = 2147483647L;
// Also stands in for a null or unreadable date from the database, so that real_day rejects it and
// the bound is ignored.
constexpr long kNoDate = -2147483647L;

std::optional<long> &pinned_today()
{
    static std::optional<long> day;
    return day;
}

// 20240315 splits into 2024, 3 and 15. Digits that form no calendar day, such as 20240230, give an
// invalid QDate, which callers must test for.
QDate date_of(long d)
{
    return QDate(static_cast<int>(d / 10000), static_cast<int>(d / 100 % 100), static_cast<int>(d % 100));
}

long digits_of(const QDate &d)
{
    return d.year() * 10000L + d.month() * 100L + d.day();
}

// A stored yyyymmdd value that is a real day (neither bound marker).
bool real_day(long d)
{
    return d != kOpenEnd && d != kNoDate && date_of(d).isValid();
}

struct CheckedBox {
    const char *control;
    int index;
    int16_t kind;
};

// Boxes missing from this table are not checked on leaving. Kind 0 is what SetupCheckKind returns
// for "not listed", so no row may use it. If a box were entered twice, the first row would count.
constexpr std::array kCheckedBoxes{
    CheckedBox{"txtSetupDocCL", 11, 2},    CheckedBox{"txtSetupDocCL", 12, 2},
    CheckedBox{"txtSetupDocCL", 13, 2},    CheckedBox{"txtSetupDocTree", 2, 1},
    CheckedBox{"txtSetupEOCL", 11, 2},     CheckedBox{"txtSetupEOCL", 12, 2},
    CheckedBox{"txtSetupItemASB", 2, 1},   CheckedBox{"txtSetupITEMCBOM", 2, 1},
    CheckedBox{"txtSetupITEMCBOM", 5, 2},  CheckedBox{"txtSetupITEMCBOM", 8, 2},
    CheckedBox{"txtSetupItemCL", 13, 2},   CheckedBox{"txtSetupItemCL", 14, 2},
    CheckedBox{"txtSetupItemFN", 2, 1},    CheckedBox{"txtSetupItemIBOM", 2, 1},
    CheckedBox{"txtSetupItemIBOM", 3, 2},  CheckedBox{"txtSetupItemMRI", 2, 1},
    CheckedBox{"txtSetupItemSBOM", 9, 1},
};

std::string item_record(int n)
{
    return "ITEM" + std::to_string(n);
}

int selected_id(RwPanelView &view, const std::string &control, int index)
{
    return static_cast<int>(view.item_data(control, index));
}

// Group-by rule of a catalogue: the range label's caption and the range
// boxes shown unless the entry id is 2 (by project).
void group_by_rule(RwPanelView &view, const std::string &prefix, const char *first_caption)
{
    // The three control names are built from one prefix: "SetupDocCL" gives lblSetupDocCL,
    // txtSetupDocCL and cmbSetupDocCL. The rule therefore relies on the catalogues sharing the
    // same indexes: list 1, labels 4 and 5, boxes 2 and 3.
    const std::string lbl = "lbl" + prefix, txt = "txt" + prefix, cmb = "cmb" + prefix;
    const int id = selected_id(view, cmb, 1);
    // A null caption, as the EO catalogue passes, leaves the label text alone and applies only the
    // visibility part.
    if (first_caption != nullptr) {
        RwListView *list = view.list(cmb, 1);
        const std::string entry = list != nullptr && list->selected() >= 0 ? list->text(list->selected()) : "";
        switch (id) {
        case 1: view.set_text(lbl, 4, first_caption); break;
        case 3: view.set_text(lbl, 4, "From Folder:"); break;
        case 4: view.set_text(lbl, 4, "From EO:"); break;
        case 2:
        case 5:
        case 6: view.set_text(lbl, 4, "From " + entry + ":"); break;
        // An id without a case keeps the caption that was there before.
        default: break;
        }
    }
    // Hiding does not clear the range boxes, so their text is still there when another entry is
    // chosen.
    const bool shown = id != 2;
    view.set_visible(lbl, 4, shown);
    view.set_visible(lbl, 5, shown);
    view.set_visible(txt, 2, shown);
    view.set_visible(txt, 3, shown);
}

// Date-type rule: every empty date box gets today.
void date_type_rule(RwPanelView &view, const std::string &control, std::initializer_list<int> boxes)
{
    // Only blank boxes are filled, so a date the user typed survives a change of date type.
    for (int b : boxes)
        if (rw_trim(view.text(control, b)).empty())
            view.set_text(control, b, rw_short_date_of(rw_setup_today()));
}

void set_list_enabled(RwPanelView &view, const std::string &control, int index, bool on)
{
    view.set_enabled(control, index, on);
}

// The relevant date of a revision; nullopt when the product database
// failed (its error shown), "" when the revision is not there.
std::optional<std::string> relevant_date(const std::string &key, const std::string &version)
{
    RwRows rows;
    const std::string sql =
        mdlSysUtil::PrepareSql("SELECT DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM WHERE ITEM_KEY = ? AND REVISION = ?");
    if (rw_zuv_query(sql, {key, version}, 1, &rows) != 0) {
        mdlSysUtil::ShowMsg(rw_zuv_error_text());
        return std::nullopt;
    }
    if (rows.empty())
        return std::string();
    // A missing or unreadable bound becomes kNoDate instead of failing the look-up; the other
    // bound is then still used.
    const auto number = [](const RwValue &v) {
        try {
            return v ? std::stol(rw_trim(*v)) : kNoDate;
        } catch (const std::exception &) {
            return kNoDate;
        }
    };
    // Only the first row is looked at. With neither bound deciding, the result is today, so an
    // existing revision does not end up without a date.
    return rw_short_date_of(rw_relevant_day(number(rows.rows[0][0]), number(rows.rows[0][1]), rw_setup_today()));
}

// Which BOM date box belongs to a compare row's item and version boxes. A
// failed look-up leaves the box as it was.
void compare_row_rule(RwPanelView &view, int index)
{
    // Boxes 3 and 4 hold item and version of the first row with its date in 5; boxes 6 and 7 go
    // with 8. Leaving box 7 with both filled gives item 6, so box 8 gets the date. While one of
    // the two is still empty nothing happens.
    const auto filled = [&](int b) { return !view.text("txtSetupITEMCBOM", b).empty(); };
    int item = 0;
    if ((index == 3 || index == 4) && filled(3) && filled(4))
        item = 3;
    else if ((index == 6 || index == 7) && filled(6) && filled(7))
        item = 6;
    // Leaving a date box (5 or 8) also ends here, so a date typed by hand is not overwritten by
    // the look-up.
    if (item == 0)
        return;
    if (const auto date = relevant_date(view.text("txtSetupITEMCBOM", item), view.text("txtSetupITEMCBOM", item + 1)))
        view.set_text("txtSetupITEMCBOM", item + 2, *date);
}

// The end items (key and name) into a list, BufDbEndItem rebuilt alike.
void fill_end_items(RwListView *list, frmStartState &state)
{
    // Without a list the buffer is left as it was too, so list and buffer do not drift apart.
    if (list == nullptr)
        return;
    mdlConnectDbUtil::FillComboFromSql(
        &state.BufDbEndItem, list,
        "SELECT DISTINCT ITEM_KEY, ITEM_NAME FROM ITEM WHERE END_ITEM_FLG = 1 ORDER BY ITEM_KEY");
}

} // namespace

// A pinned day takes the place of the system date in all rules of this file; pinning nullopt
// brings the system date back. The pin is process-wide and is not checked for being a real day.
long rw_setup_today()
{
    if (pinned_today())
        return *pinned_today();
    return digits_of(QDate::currentDate());
}

void rw_pin_setup_today(std::optional<long> yyyymmdd)
{
    pinned_today() = yyyymmdd;
}

// Numbers that are no calendar day give an empty text rather than a wrong date.
std::string rw_short_date_of(long yyyymmdd)
{
    const QDate d = date_of(yyyymmdd);
    return d.isValid() ? rw_short_date(d.year(), d.month(), d.day()) : std::string();
}

long rw_relevant_day(long from, long thru, long today)
{
    // The end bound is tested first. With today 20240315 and an end of 20240301 the result is
    // 20240229, the day before the end; QDate does the step across the month. An end equal to
    // today does not count as past.
    if (real_day(thru) && thru < today)
        return digits_of(date_of(thru).addDays(-1));
    // A start still to come is used as it is: from 20240401 seen on 20240315 gives 20240401.
    // Inside the range, or without real bounds, today is the answer.
    if (real_day(from) && from > today)
        return from;
    return today;
}

namespace frmStart {

int16_t SetupCheckKind(const std::string &control, int index)
{
    for (const CheckedBox &b : kCheckedBoxes)
        if (b.index == index && control == b.control)
            return b.kind;
    return 0;
}

// Starts watching a box, unless one is already being watched: the earlier box then keeps its kind
// and callbacks until its check is done. The stored callbacks hold view and state by reference, so
// both must outlive m_CheckedControl, while control name and index are copied.
void SetupGotFocus(RwPanelView &view, frmStartState &state, const std::string &control, int index)
{
    if (state.m_CheckedControl)
        return;
    const int16_t kind = SetupCheckKind(control, index);
    if (kind == 0)
        return;
    state.m_CheckKind = kind;
    // A refused box gets the focus back and is watched again, also when it
    // never lost the focus (a click on a tab that takes none).
    state.m_CheckedControl = RwCheckedField{[&view, control, index] { return view.text(control, index); },
                                            [&view, &state, control, index] {
                                                view.focus(control, index);
                                                SetupGotFocus(view, state, control, index);
                                            }};
}

bool SetupLostFocus(RwPanelView &view, frmStartState &state, const std::string &control, int index)
{
    // Giving the focus back to a refused box makes the box that had it lose
    // it in turn: that leaving is part of this check, not another one.
    static bool checking = false;
    // A nested leaving reports true without checking. The flag is static and so shared by all
    // boxes.
    if (checking)
        return true;
    // The flag covers only the check itself and is cleared before the compare-row rule runs.
    checking = true;
    const bool ok = mdlCrystalItem::CheckControl(state.m_CheckKind, state.m_CheckedControl);
    checking = false;
    if (control != "txtSetupITEMCBOM")
        return ok;
    // A refused BOM date is replaced by today, yet the result stays false so the caller still
    // learns of the refusal. The look-up below is reached only after a passed check.
    if (!ok) {
        if (index == 5 || index == 8)
            view.set_text(control, index, rw_short_date_of(rw_setup_today()));
        return ok;
    }
    compare_row_rule(view, index);
    return ok;
}

// Stores the text on each key release, not on leaving, under the item pane now shown.
// FillDetailsItemAdd reads both values back from the same record.
void SetupKeyUp(RwPanelView &view, const frmStartState &state, const std::string &control, int index)
{
    if (control != "txtSetupItemIBOM" || (index != 3 && index != 4))
        return;
    const int shown = state.panes[1].shown;
    (void)mdlIntfFileUtil::SetIntfValue(item_record(shown), index == 3 ? "MY_ITEM_DATEIBOM" : "MY_ITEM_SERNUM",
                                        view.text(control, index));
}

// Each control and index pair has at most one branch, and a pair without one is ignored. Two
// branches depend on state flags: the details lists do nothing until m_MainTabFilled[0] is set,
// and the end item position is stored only while m_DetailsIdle is set.
void SetupListClick(RwPanelView &view, frmStartState &state, const std::string &control, int index)
{
    if (control == "cmbSetupDetails" && state.m_MainTabFilled[0]) {
        if (index == 0)
            mdlSysUtil::ShowMsg("You must save and restart " + rw().CurrentTitle + " to view this changes.");
        else if (index == 1)
            rw().ReportSize = view.list_index(control, 1);
    } else if (control == "cmbSetupDocCL" && index == 1) {
        group_by_rule(view, "SetupDocCL", "From Doc ID:");
    } else if (control == "cmbSetupDocCL" && index == 3) {
        date_type_rule(view, "txtSetupDocCL", {11, 12, 13});
    } else if (control == "cmbSetupItemCL" && index == 1) {
        group_by_rule(view, "SetupItemCL", "From Item ID:");
    } else if (control == "cmbSetupItemCL" && index == 3) {
        date_type_rule(view, "txtSetupItemCL", {13, 14});
    } else if (control == "cmbSetupEOCL" && index == 1) {
        group_by_rule(view, "SetupEOCL", nullptr);
    } else if (control == "cmbSetupEOCL" && index == 3) {
        date_type_rule(view, "txtSetupEOCL", {11, 12});
    } else if ((control == "cmbSetupDocPL" || control == "cmbSetupItemPL") && index == 2) {
        // The first entry of list 2 switches list 3 off. List 3 is put back to its first entry
        // beforehand, so no earlier choice stays behind in a disabled list. For the item panel the
        // date box of txtSetupItemIBOM follows the same switch.
        const bool first = view.list_index(control, 2) == 0;
        if (first)
            if (RwListView *refdes = view.list(control, 3))
                refdes->select(0);
        set_list_enabled(view, control, 3, !first);
        if (control == "cmbSetupItemPL")
            view.set_enabled("txtSetupItemIBOM", 3, !first);
    } else if (control == "cmbSetupItemMRI" && index == 2) {
        // The decision uses the entry's id, not its position: only id 4 enables box 2 and its
        // label. The box keeps its text while disabled.
        const bool levels = selected_id(view, control, 2) == 4;
        view.set_enabled("lblSetupItemMRI", 5, levels);
        view.set_enabled("txtSetupItemMRI", 2, levels);
    } else if (control == "cmbSetupFolderHist" && index == 2) {
        view.set_enabled("chkSetupFolderHist", 0, selected_id(view, control, 2) <= 2);
    } else if (control == "cmbSetupItemSBOME" && index == 0 && rw().CustomizeCode == 4) {
        static const std::array<const char *, 4> titles{"Part List - Eng.", "Stykkliste", "BOM", "BOM"};
        const int at = view.list_index(control, 0);
        // A position outside the four titles, such as -1 for no selection, leaves the title box
        // untouched.
        if (at >= 0 && at < static_cast<int>(titles.size()))
            view.set_text("txtSetupItemSBOME", 0, titles[static_cast<std::size_t>(at)]);
    } else if (control == "chkSetupItemMRI" && index == 0) {
        view.set_enabled("chkSetupItemMRI", 2, view.checked("chkSetupItemMRI", 0));
    } else if (control == "cmbDbItemDetailAdd" && index == 0 && state.m_DetailsIdle) {
        (void)mdlIntfFileUtil::SetIntfValue(item_record(state.panes[1].shown), "MY_ITEM_ENDITEM",
                                            std::to_string(view.list_index(control, 0)));
    }
}

// Builds the list code that belongs to a button, or gives an empty text when the button has none.
// For the catalogues the index picks the kind letter: cmdSetupItemCL with index 3 gives "C_I".
std::string SetupEllipsisCode(const std::string &button, int index)
{
    static const std::array<std::pair<const char *, char>, 3> catalogues{
        {{"cmdSetupDocCL", 'D'}, {"cmdSetupEOCL", 'E'}, {"cmdSetupItemCL", 'I'}}};
    // The order of the letters must match the main ids 0 to 5 in the list code table; swapping two
    // would open the dialog of another criterion.
    static const char kinds[] = "PSTCLK";
    for (const auto &[name, panel] : catalogues)
        if (button == name && index >= 0 && index <= 5)
            return std::string{kinds[index], '_', panel};
    // These panels have a single criterion each, so button and index must both match exactly.
    static const std::array<std::tuple<const char *, int, const char *>, 5> single{
        {{"cmdSetupDocTree", 3, "C_T"},
         {"cmdSetupItemCBOM", 0, "R_I"},
         {"cmdSetupItemIBOM", 3, "C_B"},
         {"cmdSetupItemMRI", 3, "C_M"},
         {"cmdSetupItemSBOM", 3, "C_S"}}};
    for (const auto &[name, at, code] : single)
        if (button == name && index == at)
            return code;
    return {};
}

void SetupEllipsisClosed(RwPanelView &view, const std::string &code)
{
    const RwListCode *c = rw_list_code(code);
    // Only ordered lists (kinds C and R) are handled; for other codes, and for unknown ones, the
    // box stays as it is.
    if (c == nullptr || !c->in_order)
        return;
    if (const RwSelection *state = rw_criterion_of(c->group, c->main); state != nullptr && state->none)
        view.set_text(c->box, c->box_index, "None");
}

// A failed look-up and an unknown revision both come back as an empty text here. A caller that
// must tell them apart needs relevant_date; the error message has already been shown by then.
std::string GetRelevantDate(const std::string &strItmKey, const std::string &strItemVersion)
{
    return relevant_date(strItmKey, strItemVersion).value_or(std::string());
}

void CompareRowFromDetails(RwPanelView &view, int index)
{
    const std::string key = view.text("txtItemDetailPL", 0), version = view.text("txtItemDetailPL", 2);
    std::string date = GetRelevantDate(key, version);
    if (date.empty())
        date = rw_short_date_of(rw_setup_today());
    // Index 0 fills the first compare row, boxes 3 to 5; any other index fills the second, boxes 6
    // to 8.
    const int first = index == 0 ? 3 : 6;
    view.set_text("txtSetupITEMCBOM", first, key);
    view.set_text("txtSetupITEMCBOM", first + 1, version);
    view.set_text("txtSetupITEMCBOM", first + 2, date);
    compare_row_rule(view, first);
}

void FillDetailsItemAdd(RwPanelView &view, frmStartState &state, int16_t p_ItemIndex)
{
    // The interface record is named after the pane, so pane 2 uses "ITEM2". Values stored there
    // take precedence over what the database says about project and date.
    const std::string r = item_record(p_ItemIndex);
    const std::string stored_date = mdlIntfFileUtil::GetIntfValue(r, "MY_ITEM_DATEIBOM");
    std::string project = mdlIntfFileUtil::GetIntfValue(r, "MY_ITEM_PROJECTID");
    const std::string key = view.text("txtItemDetailPL", 0), version = view.text("txtItemDetailPL", 2);
    std::string effectivity, item_date, found;
    // The link table's project id is fixed-width: the pane shows it without
    // the padding.
    if (mdlConnectDbUtil::GetItemDetails(key, version, &effectivity, &item_date, project.empty(), &found) &&
        project.empty())
        project = rw_trim(found);
    // The panes and the compare rows take one relevant date.
    std::string relevant = GetRelevantDate(key, version);
    // An empty text covers both a failed look-up and a revision that is not there; today then
    // serves as the default date.
    if (relevant.empty())
        relevant = rw_short_date_of(rw_setup_today());
    // The project is written back to the record right after this, so one found by look-up is there
    // as a stored value for the next fill.
    view.set_text("txtItemDetailPL", 5, project);
    (void)mdlIntfFileUtil::SetIntfValue(r, "MY_ITEM_PROJECTID", project);
    view.set_text("txtItemDetailPL", 3, item_date);
    // A date the user entered earlier for this pane wins over the computed one.
    view.set_text("txtSetupItemIBOM", 3, stored_date.empty() ? relevant : stored_date);
    // Serial numbers and end items apply only when the project effectivity is 1. This one value
    // decides whether the serial boxes and the three lists are enabled, and whether the rest of
    // the method runs.
    const bool serial = clsProjectDataOps::GetProjEffect() == 1;
    for (const auto &[control, index] : {std::pair{"txtSetupItemIBOM", 4}, std::pair{"txtSetupITEMCBOM", 9},
                                         std::pair{"txtSetupITEMCBOM", 10}})
        view.set_enabled(control, index, serial);
    for (int l = 0; l <= 2; ++l)
        view.set_enabled("cmbDbItemDetailAdd", l, serial);
    // The lists are emptied as well as disabled, so no end item of an earlier fill stays visible.
    if (!serial) {
        for (int l = 0; l <= 2; ++l)
            if (RwListView *list = view.list("cmbDbItemDetailAdd", l))
                list->clear();
        return;
    }
    view.set_text("txtSetupItemIBOM", 4, mdlIntfFileUtil::GetIntfValue(r, "MY_ITEM_SERNUM"));
    RwListView *end_items = view.list("cmbDbItemDetailAdd", 0);
    // The end items do not depend on the item shown, so they are queried once and the flag skips
    // the query on later panes. Only the selection below is restored for each pane.
    if (!state.v_SetBufDbEndItemYN) {
        fill_end_items(end_items, state);
        state.v_SetBufDbEndItemYN = true;
    }
    if (end_items != nullptr && end_items->count() > 0) {
        const std::string stored = mdlIntfFileUtil::GetIntfValue(r, "MY_ITEM_ENDITEM");
        // The record holds a list position, not a key. With five entries a stored "3" selects the
        // fourth, while "7" or unreadable text falls back to the first.
        int at = 0;
        try {
            at = stored.empty() ? 0 : std::stoi(stored);
        } catch (const std::exception &) {
            at = 0;
        }
        // -1 is a list the user left with nothing chosen, and comes back so;
        // a position the list no longer holds selects its first entry.
        end_items->select(at >= -1 && at < end_items->count() ? at : 0);
    }
}

void FillDetailsDocAdd(RwPanelView &view, int16_t p_DocIndex)
{
    // The database is asked only when the record has no project yet, because the empty test comes
    // first in the condition. If the look-up fails too, the project box is shown empty, and the
    // empty value is written back.
    const std::string r = "DOC" + std::to_string(p_DocIndex);
    std::string project = mdlIntfFileUtil::GetIntfValue(r, "MY_DOC_PROJECTID");
    std::string found;
    if (project.empty() &&
        mdlAccesDbUtil::GetDocDetails(view.text("txtDocDetailPL", 0), view.text("txtDocDetailPL", 2), true, &found))
        project = rw_trim(found);
    view.set_text("txtDocDetailPL", 5, project);
    (void)mdlIntfFileUtil::SetIntfValue(r, "MY_DOC_PROJECTID", project);
}

void FillASB_SerialNumber(RwPanelView &view)
{
    // Key and version are trimmed before they are bound as values. If one is blank or the list
    // does not exist, the method ends early and the serial list keeps its former content.
    const std::string key = rw_trim(view.text("txtItemDetailPL", 0)), version = rw_trim(view.text("txtItemDetailPL", 2));
    RwListView *serials = view.list("cmbSetupItemASB", 2);
    if (key.empty() || version.empty() || serials == nullptr)
        return;
    // Every row with a serial number: the engines differ on whether a blank
    // one matches the wildcard, so blank ones are left out by name.
    RwCodeTable codes; // the list's codes are not kept
    // The three values are bound in the order of the question marks: item, revision, wildcard.
    // Without a configured wildcard "%" is used, which matches text of any length.
    mdlConnectDbUtil::FillComboFromSql(
        &codes, serials,
        mdlSysUtil::PrepareSql("SELECT ZZ_ID, SERIAL_NO, CHILD_ITEM, CHILD_REVISION FROM AS_BUILT WHERE CHILD_ITEM = ? "
                               "AND CHILD_REVISION = ? AND RTRIM(SERIAL_NO) LIKE ? AND RTRIM(SERIAL_NO) <> ''"),
        true, std::nullopt, false, {key, version, rw().ZuvWildcard.empty() ? "%" : rw().ZuvWildcard});
}

void FillComBomEndItem(RwPanelView &view, frmStartState &state, uint8_t p_Index)
{
    // Nothing is loaded unless the project effectivity is 1.
    if (clsProjectDataOps::GetProjEffect() != 1)
        return;
    RwListView *list = view.list("cmbDbItemDetailAdd", p_Index);
    // Unlike FillDetailsItemAdd, this queries again on each call without looking at
    // v_SetBufDbEndItemYN, and BufDbEndItem is rebuilt along with the list.
    fill_end_items(list, state);
    if (list != nullptr && list->count() > 0)
        if (RwListView *first = view.list("cmbDbItemDetailAdd", 1))
            first->select(0);
}

} // namespace frmStart
