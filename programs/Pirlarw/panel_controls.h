// programs/Pirlarw/panel_controls.h - the controls of the report setup
// panels whose fill and save live in reports/setup: labels, text boxes,
// lists, check boxes and "..." buttons by name and index, row by row.
#pragma once

class QGroupBox;
class QWidget;

// Builds the controls of setup frame `frame` (named) inside it; false when
// this table has no such panel.
bool rw_build_panel_controls(QGroupBox *frame);
// The compare BOM's object rows, on the compare tab's page.
void rw_build_compare_objects(QWidget *page);
// The "Bom Setup" frame's date, serial number and end item.
void rw_build_bom_setup(QGroupBox *frame);
// Gives the text boxes, lists and buttons inside a frame the height of the
// design's rows (285 twips a box), so that a frame's rows fit its design
// height whatever Qt's own row height.
void rw_design_rows(QWidget *frame);
