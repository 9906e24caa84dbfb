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

class RwPanelView;
namespace frmStart {
// The as-built panel's serial numbers: those the as-built table records for
// the item and version of the item details; nothing when either is empty.
void FillASB_SerialNumber(RwPanelView &view);
} // namespace frmStart

// All of the above.
void rw_register_report_panels();
