// reports/setup/field_rules.h - what the setup panels' fields do while the
// user edits them: the check of a number or date box when it is left, the
// rules by which a list or check box changes other controls, the compare
// rows' BOM dates, and the structure-effectivity values remembered per
// interface-file item.
//
// Invariants:
// 1. One box at most is watched (pending); it keeps the focus until its
//    value passes, and a tab change or details scroll is refused meanwhile.
// 2. A relevant date is always a real date or the empty text: 2147483647
//    is the open end and -2147483647 no bound, never dates to compare.
// 3. Every rule runs the same when the program selects an entry or checks
//    a box during a fill (the window's lists raise their change then).
#pragma once

#include "reports/mainwindow/window_state.h"
#include "reports/panel_view.h"

#include <cstdint>
#include <optional>
#include <string>

// Today as yyyymmdd; a pinned day replaces the clock (nullopt: the clock).
long rw_setup_today();
void rw_pin_setup_today(std::optional<long> yyyymmdd);
// A yyyymmdd day in the workstation's short date form ("" for no date).
std::string rw_short_date_of(long yyyymmdd);

// The relevant day of a revision effective from `from` through `thru`
// (yyyymmdd numbers) compared at `today`: a later start, else the day
// before an earlier end, else today.
long rw_relevant_day(long from, long thru, long today);

namespace frmStart {

// The check of a setup box: 0 none, 1 whole number, 2 date.
int16_t SetupCheckKind(const std::string &control, int index);

// GotFocus of a setup box: watches it when it is checked and no other box
// is watched.
void SetupGotFocus(RwPanelView &view, frmStartState &state, const std::string &control, int index);
// LostFocus: the field check, then the compare-row rule for the compare
// boxes. False when the check failed (its message shown, focus back).
bool SetupLostFocus(RwPanelView &view, frmStartState &state, const std::string &control, int index);
// KeyUp of the "Bom Setup" boxes: the typed BOM date or S/N kept for the
// item shown.
void SetupKeyUp(RwPanelView &view, const frmStartState &state, const std::string &control, int index);

// Click of a setup list or check box (also raised by a fill).
void SetupListClick(RwPanelView &view, frmStartState &state, const std::string &control, int index);

// The list code a "..." button opens the selection dialog for ("" for an
// element without one).
std::string SetupEllipsisCode(const std::string &button, int index);
// After the dialog: an optional-columns or compared-attributes box whose
// criterion was left with its none flag set shows "None".
void SetupEllipsisClosed(RwPanelView &view, const std::string &code);

// The relevant date of an item revision as date text; "" when the revision
// is not in the product database.
std::string GetRelevantDate(const std::string &strItmKey, const std::string &strItemVersion);

// "First" (0) or "Second" (1): the item shown in the details into a compare row.
void CompareRowFromDetails(RwPanelView &view, int index);

// The item details' project, dates and "Bom Setup" values for interface-file
// item p_ItemIndex; the document details' project.
void FillDetailsItemAdd(RwPanelView &view, frmStartState &state, int16_t p_ItemIndex);
void FillDetailsDocAdd(RwPanelView &view, int16_t p_DocIndex);
// The as-built panel's serial numbers of the item shown (nothing when its
// key or version is empty).
void FillASB_SerialNumber(RwPanelView &view);
// The end-item list of a compare row (1 or 2), in effectivity mode 1 only.
void FillComBomEndItem(RwPanelView &view, frmStartState &state, uint8_t p_Index);

} // namespace frmStart
