// gui/frm_table.h - table operations: a list-table object's internal Array
// kept in step with its list box.
//
// Array rows count from 0, list-box rows from 1 (list row n + 1 shows Array
// row n). A change made with show 0 records itself in the row's ZZ_UPDATE_ROW
// (1 redraw, 2 insert, 3 remove) and marks the object pending; FRM_Tbl_Update
// replays the marks, FRM_Tbl_Refresh and FRM_Tbl_LoadArray redraw everything.
// New rows get their ZZ_ROW_ID from the object's counter, which only grows.
// Without the Array (or the list box, where one is needed) the result is 3
// and nothing is reported.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

struct MDscEl;

[[nodiscard]] Rc FRM_Tbl_AddRow(FrmObject *object, MDscEl *descr, short by_order, short select, short show);
Rc FRM_Tbl_InsertRow(FrmObject *object, MDscEl *descr, short by_order, int32_t row, short select, short show);
[[nodiscard]] Rc FRM_Tbl_AddArray(FrmObject *object, Array *source, short select);
[[nodiscard]] Rc FRM_Tbl_InsertArray(FrmObject *object, Array *source, int32_t row, short select);
Rc FRM_Tbl_LoadArray(FrmObject *object);
Rc FRM_Tbl_Refresh(FrmObject *object);
// The same where the caller goes on whatever the display does.
void frm_table_refresh_shown(FrmObject *object);
Rc FRM_Tbl_Update(FrmObject *object);
Rc FRM_Tbl_SetValueByID(FrmObject *object, const char *field_id, int32_t row, const void *value, short show);
[[nodiscard]] Rc FRM_Tbl_SetValueByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                        int32_t row, const void *value, short show);
[[nodiscard]] Rc FRM_Tbl_ClrValueByID(FrmObject *object, const char *field_id, int32_t row, short show);
Rc FRM_Tbl_DeleteAll(FrmObject *object, short show);
Rc FRM_Tbl_DeleteRow(FrmObject *object, int32_t row);
[[nodiscard]] Rc FRM_Tbl_DeleteSelected(FrmObject *object);
Rc FRM_Tbl_DeleteRowGroup(FrmObject *object, MDscEl *key, const char *cls);
Rc FRM_Tbl_ShowRow(FrmObject *object, short column, int32_t row, short select);
Rc FRM_Tbl_SelectRow(FrmObject *object, short column, int32_t row);
[[nodiscard]] Rc FRM_Tbl_UnSelectRow(FrmObject *object, short column, int32_t row);
void FRM_Tbl_SelectAll(FrmObject *object, short mark);
void FRM_Tbl_UnSelectAll(FrmObject *object, short mark);
int32_t FRM_Tbl_RowsByHandle(void *lbox);
[[nodiscard]] Rc FRM_Tbl_GetMDscByID(const char *field_id, FrmObject *object, int32_t row, MDscEl *out);
[[nodiscard]] Rc FRM_Tbl_GetMDscByName(const char *attr, const char *cls, const char *alias, FrmObject *object,
                                       int32_t row, MDscEl *out);
[[nodiscard]] Rc FRM_Tbl_UpdateRow(FrmObject *object, MDscEl *descr, short by_field_ids, const char *cls, int32_t row,
                                   short select);
[[nodiscard]] Rc FRM_Tbl_ClrValueByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                        int32_t row, short show);
[[nodiscard]] Rc FRM_Tbl_DeleteByFocus(FrmObject *object);
[[nodiscard]] Rc FRM_Tbl_ShowRowByID(FrmObject *object, const char *field_id, int32_t row, short select);
[[nodiscard]] Rc FRM_Tbl_ShowRowByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                       int32_t row, short select);
[[nodiscard]] Rc FRM_Tbl_GoFocus(FrmObject *object);
// Starts in-place editing of the cursor cell (max_length 0: no limit); 3 without a widget or kit.
[[nodiscard]] Rc FRM_Tbl_CurEdit(FrmObject *object, short max_length);
