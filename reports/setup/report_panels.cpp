// reports/setup/report_panels.cpp - every family of report panels.
#include "reports/setup/report_panels.h"

// Registers the report setup panels family by family, then connects their criteria boxes, so one
// call at start makes the whole set available.
void rw_register_report_panels()
{
    rw_register_partlist_panels();
    rw_register_history_panels();
    rw_register_eo_folder_panels();
    rw_register_bom_panels();
    rw_register_compare_panel();
    rw_register_indented_panels();
    rw_register_summary_panel();
    rw_register_asbuilt_panels();
    rw_register_doctree_panel();
    rw_connect_panel_criteria();
}
