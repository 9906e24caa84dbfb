// reports/mainwindow/details.h - the details panes of the main window: the
// interface-file values of one object of a kind in the pane's boxes, the
// pane's caption, and the database details of the general tab.
#pragma once

#include "reports/panel_view.h"

#include <cstdint>
#include <string>

namespace frmStart {

// Object kinds as the tabs of tabMenu count them (1 item .. 4 folder).
struct RwPaneKind {
    const char *record;  // "ITEM", "DOC", "EO", "FOLDER"
    const char *frame;   // "frmItemDetails" ...
    const char *bar;     // "scrItemDetails" ...
    const char *caption; // " Item Details  " ...
    const char *box;     // "txtItemDetailPL" ...
};
const RwPaneKind &PaneKind(int kind);

// The pane's caption for object n of count (no objects: "0/0").
std::string DetailsCaption(int kind, int n, int count);

// FillDetailsItem, FillDetailsDoc, FillDetailsEo, FillDetailsFolder: the
// boxes of the pane of `kind` for object n (0: every box empty).
void FillDetails(RwPanelView &view, int kind, int16_t n);
// The database details of the general tab.
void FillDetailsGeneral(RwPanelView &view);

// The first tab of tabMenu for the object counts (interactive mode).
int FirstTabFor(const int16_t counts[4]);

} // namespace frmStart
