// gui/frm_display.cpp - the display forms of gui/frm_display.h.

#include "gui/frm_display.h"

#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/from_gui.h" // frm_update_row

void frm_unselect_all(FrmObject *object, short mark)
{
    (void)FRM_Fro_UnSelectAll(object, mark);
}

void frm_unset_row_marks(FrmObject *object, short mark)
{
    (void)FRM_UnsetAllRowMarks(object, mark);
}

void frm_select_row(FrmObject *object, int32_t row)
{
    (void)FRM_Fro_SelectEl(object, row);
}

void frm_clear_value(const char *field_id, FrmObject *object, short show)
{
    (void)FRM_Pnl_ClrValueByID(field_id, object, show);
}

void frm_show_title(const char *field_id, FrmObject *object, const char *text, short show)
{
    (void)FRM_Pnl_SetTitleByID(field_id, object, text, show);
}

void frm_clear_panel(FrmObject *object, short show)
{
    (void)FRM_Pnl_ClearAll(object, show);
}

void frm_update_panel(FrmObject *object)
{
    (void)FRM_Pnl_Update(object);
}

void frm_show_field(FrmField *field, int32_t visibility, short redraw)
{
    (void)FRM_Fld_SetVisibility(field, visibility, redraw);
}

void frm_open_field(FrmField *field, int32_t access, short redraw)
{
    (void)FRM_Fld_SetAccess(field, access, redraw);
}

void frm_remove_element(FrmObject *object, int32_t row)
{
    (void)FRM_Fro_DeleteEl(object, row);
}

void frm_put_value(FrmObject *object, const char *field_id, const void *value, int32_t row, short show)
{
    (void)FRM_Fro_SetValueByID(object, field_id, value, row, show);
}

void frm_redraw_table(FrmObject *object)
{
    (void)FRM_Tbl_Update(object);
}

void frm_reload_table(FrmObject *object)
{
    (void)FRM_Tbl_LoadArray(object);
}

void frm_remove_row(FrmObject *object, int32_t row)
{
    (void)FRM_Tbl_DeleteRow(object, row);
}

void frm_remove_row_group(FrmObject *object, MDscEl *key, const char *cls)
{
    (void)FRM_Tbl_DeleteRowGroup(object, key, cls);
}

void frm_remove_all_rows(FrmObject *object, short show)
{
    (void)FRM_Tbl_DeleteAll(object, show);
}

void frm_append_row(FrmObject *object, MDscEl *descr)
{
    (void)FRM_Fro_AddEl(object, descr, 0, 0, 0);
}

void frm_show_in_row(MDscEl *source, FrmObject *object, const char *cls, int32_t row)
{
    (void)FRM_MDscCopyClToRow(source, object, cls, 0, row);
}

void frm_show_in_current_row(MDscEl *source, FrmObject *object, const char *cls)
{
    (void)FRM_MDscCopyClToCurrRow(source, object, cls, 0);
}

void frm_update_row(FrmObject *object, MDscEl *descr, const char *cls, int32_t row)
{
    (void)FRM_Fro_UpdateEl(object, descr, 0, cls, row, 0);
}
