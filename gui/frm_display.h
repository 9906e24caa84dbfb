// gui/frm_display.h - display changes a caller goes on from whatever they give.
//
// Selecting, marking, clearing and redrawing what a frame object shows: a
// caller that changes the display after its own work is done uses these
// forms, and a change that cannot be made leaves the display as it was.
// Callers that decide on the result use the FRM_ functions themselves.
#pragma once

#include <cstdint>

struct FrmField;
struct FrmObject;
struct MDscEl;

void frm_unselect_all(FrmObject *object, short mark);                                       // FRM_Fro_UnSelectAll
void frm_unset_row_marks(FrmObject *object, short mark);                                    // FRM_UnsetAllRowMarks
void frm_select_row(FrmObject *object, int32_t row);                                        // FRM_Fro_SelectEl
void frm_clear_value(const char *field_id, FrmObject *object, short show);                  // FRM_Pnl_ClrValueByID
void frm_show_title(const char *field_id, FrmObject *object, const char *text, short show); // FRM_Pnl_SetTitleByID
void frm_clear_panel(FrmObject *object, short show);                                        // FRM_Pnl_ClearAll
void frm_update_panel(FrmObject *object);                                                   // FRM_Pnl_Update
void frm_show_field(FrmField *field, int32_t visibility, short redraw);                     // FRM_Fld_SetVisibility
void frm_open_field(FrmField *field, int32_t access, short redraw);                         // FRM_Fld_SetAccess
void frm_remove_element(FrmObject *object, int32_t row);                                    // FRM_Fro_DeleteEl
void frm_put_value(FrmObject *object, const char *field_id, const void *value, int32_t row,
                   short show); // FRM_Fro_SetValueByID
// Rows of a table or list shown, changed or taken off the display after the
// work they show is done.
void frm_redraw_table(FrmObject *object);                                                   // FRM_Tbl_Update
void frm_reload_table(FrmObject *object);                                                   // FRM_Tbl_LoadArray
void frm_remove_row(FrmObject *object, int32_t row);                                        // FRM_Tbl_DeleteRow
void frm_remove_row_group(FrmObject *object, MDscEl *key, const char *cls);                 // FRM_Tbl_DeleteRowGroup
void frm_remove_all_rows(FrmObject *object, short show);                                    // FRM_Tbl_DeleteAll
void frm_append_row(FrmObject *object, MDscEl *descr);                 // FRM_Fro_AddEl, by name, not selected, not shown
void frm_show_in_row(MDscEl *source, FrmObject *object, const char *cls, int32_t row);      // FRM_MDscCopyClToRow by name
void frm_show_in_current_row(MDscEl *source, FrmObject *object, const char *cls);           // FRM_MDscCopyClToCurrRow by name
void frm_update_row(FrmObject *object, MDscEl *descr, const char *cls, int32_t row);        // FRM_Fro_UpdateEl by name
