// reports/setup/report_panels.h - the report setup panels that fill from
// and save to the user's setup row, registered in their panel slots (one
// unit per family of panels).
#pragma once

void rw_register_partlist_panels();   // item and document parts lists
void rw_register_history_panels();    // item and document histories
void rw_register_eo_folder_panels();  // detailed EO, folder history
void rw_register_bom_panels();        // extended single-level BOM, where-used
void rw_register_compare_panel();     // compare BOM
void rw_register_indented_panels();   // indented BOM, MRI
void rw_register_summary_panel();     // single-level (summarised) BOM
void rw_register_asbuilt_panels();    // as-built, find numbers
void rw_register_doctree_panel();     // document tree

// All of the above, with their criteria boxes over the criteria lists.
void rw_register_report_panels();
// The criteria boxes of the panels above over the criteria lists.
void rw_connect_panel_criteria();
