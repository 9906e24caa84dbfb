// gui/frm_obj.h - frame-object operations: what methods use to read and write
// what a frame shows.
//
// FRM_Fro_* look at the object's kind and hand the work to the panel
// operations (FRM_Pnl_*, kinds 0, 8, 9), the table operations (FRM_Tbl_*,
// kind 1, gui/frm_table.h) or the empty-panel refresh (kind 7); a kind an
// operation does not serve does nothing and gives 1. The show argument 1
// shows a change at once (when a widget exists), 0 marks the object pending
// for the next refresh. Row marks: 0 ZZ_UPDATE_ROW, 1 ZZ_SEL_MARK, 2 ZZ_ROW_ID.
//
// Results: 1 done, 3 failed (reported, or a missing internal object or
// widget, which is not), 5 not found.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

struct MDscEl;
struct Array;
struct Entity;

Rc FRM_Fro_AddEl(FrmObject *object, MDscEl *descr, short by_order, short select, short show);
[[nodiscard]] Rc FRM_Fro_InsertEl(FrmObject *object, MDscEl *descr, short by_order, int32_t row, short select,
                                  short show);
Rc FRM_Fro_SetValueByID(FrmObject *object, const char *field_id, const void *value, int32_t row, short show);
[[nodiscard]] Rc FRM_Fro_SetValueByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                        const void *value, int32_t row, short show);
Rc FRM_Fro_ClrValueByID(FrmObject *object, const char *field_id, int32_t row, short show);
Rc FRM_Fro_DeleteEl(FrmObject *object, int32_t row);
[[nodiscard]] Rc FRM_Fro_DeleteSelected(FrmObject *object);
Rc FRM_Fro_ClearAll(FrmObject *object, short show);
[[nodiscard]] Rc FRM_Fro_Load(FrmObject *object);
Rc FRM_Fro_Refresh(FrmObject *object);
// The same where the caller goes on whatever the display does (a display
// that fails to refresh keeps what it showed).
void frm_refresh_shown(FrmObject *object);
[[nodiscard]] Rc FRM_Fro_Update(FrmObject *object);
Rc FRM_Fro_SelectAll(FrmObject *object, short mark);
Rc FRM_Fro_UnSelectAll(FrmObject *object, short mark);
[[nodiscard]] Rc FRM_Fro_GetCurPos(FrmObject *object, int32_t *row, short *field_index, short *column, short *selected);
void FRM_Fro_GetFldLocatPrms(short fld_locat_prm, FrmObjKind kind, short *first, short *second, float *scale);

Rc FRM_Fro_UpdateEl(FrmObject *object, MDscEl *descr, short by_field_ids, const char *cls, int32_t row, short select);
[[nodiscard]] Rc FRM_Fro_ClrValueByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                        int32_t row, short show);
Rc FRM_Fro_ShowElByID(FrmObject *object, const char *field_id, int32_t row, short select);
[[nodiscard]] Rc FRM_Fro_ShowElByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                      int32_t row, short select);
Rc FRM_Fro_SelectEl(FrmObject *object, int32_t row);
Rc FRM_Fro_UnSelectEl(FrmObject *object, int32_t row);
[[nodiscard]] Rc FRM_Fro_GoFocus(FrmObject *object, int32_t *row, short *field_index, short *column, short *selected);
Rc FRM_Fro_SetPos(FrmObject *object, int32_t row, short column);
[[nodiscard]] Rc FRM_Fro_GetFldInd(FrmObject *object, short *field_index, short column);
[[nodiscard]] Rc FRM_Fro_FldGainFocus(FrmField *field, FrmObject *object);
[[nodiscard]] Rc FRM_Fro_PopupOpen(void *menu);
// Mode 0: what is selected; mode 1 reads each selected object again from the
// database (a tree browser's panel: the browser's selected node, 3 without a
// browser widget). The caller owns *out.
Rc FRM_Fro_UnloadSelected(FrmObject *object, DataObj **out, short mode);
[[nodiscard]] Rc FRM_Fro_GetMDscByID(FrmObject *object, const char *field_id, int32_t row, MDscEl *out);
[[nodiscard]] Rc FRM_Fro_GetMDscByName(FrmObject *object, const char *attr, const char *cls, const char *alias,
                                       int32_t row, MDscEl *out);
[[nodiscard]] Rc FRM_Fro_UnloadEl(FrmObject *object, int32_t row, MDscEl **out);

int32_t FRM_Fro_GetCurElNum(FrmObject *object);
int32_t FRM_Fro_GetElNum(FrmObject *object);
int32_t FRM_Fro_GetFirstSelectedElNum(FrmObject *object);
int32_t FRM_Fro_GetLastSelectedElNum(FrmObject *object);
void *FRM_Fro_GetValueByID(FrmObject *object, const char *field_id, int32_t row);
void *FRM_Fro_GetValueByName(FrmObject *object, const char *attr, const char *cls, const char *alias, int32_t row);
[[nodiscard]] Rc FRM_Fro_UnloadAll(FrmObject *object, DataObj **out);

Rc FRM_Pnl_SetValueByID(const char *field_id, FrmObject *object, const void *value, short show);
// The same where a field that cannot show the value keeps what it showed
// (a display value, not one the caller stores from).
void frm_show_value(const char *field_id, FrmObject *object, const void *value, short show);
[[nodiscard]] Rc FRM_Pnl_SetValueByName(const char *attr, const char *cls, const char *alias, FrmObject *object,
                                        const void *value, short show);
Rc FRM_Pnl_ClrValueByID(const char *field_id, FrmObject *object, short show);
Rc FRM_Pnl_ClrValueByName(const char *attr, const char *cls, const char *alias, FrmObject *object, short show);
Rc FRM_Pnl_SetTitleByID(const char *field_id, FrmObject *object, const char *text, short show);
[[nodiscard]] Rc FRM_Pnl_ShowValueByName(const char *attr, const char *cls, const char *alias, FrmObject *object);
[[nodiscard]] Rc FRM_Pnl_GetMDscByID(const char *field_id, FrmObject *object, MDscEl *out);
[[nodiscard]] Rc FRM_Pnl_GetMDscByName(const char *attr, const char *cls, const char *alias, FrmObject *object,
                                       MDscEl *out);
void *FRM_Pnl_GetValueByName(const char *attr, const char *cls, const char *alias, FrmObject *object);
Rc FRM_Pnl_ClearAll(FrmObject *object, short show);
Rc FRM_Pnl_SetValueByMDsc(FrmObject *object, MDscEl *descr, short by_field_ids, const char *cls, short show);
// The same where fields that cannot show their values keep what they showed.
void frm_show_values(FrmObject *object, MDscEl *descr, short by_field_ids, const char *cls, short show);
[[nodiscard]] Rc FRM_Pnl_ShowValueByID(const char *field_id, FrmObject *object);
Rc FRM_Pnl_Update(FrmObject *object);
Rc FRM_Pnl_CheckMDsc(FrmObject *object);
[[nodiscard]] Rc FRM_EmptyPnl_Update(FrmFrame *frame, FrmObject *object);
[[nodiscard]] Rc FRM_Pnl_GetMDscByIndex(short index, FrmObject *object, MDscEl *out);
void *FRM_Pnl_GetValueByID(const char *field_id, FrmObject *object);
Entity *FRM_Pnl_UnloadEntity(FrmObject *object);

Rc FRM_RBut_CheckField(FrmObject *object, const char *field_id, short *state);
[[nodiscard]] Rc FRM_RBut_GetSelectedFld(FrmObject *object, FrmField **field);

Rc FRM_SetRowMark(FrmObject *object, int32_t row, short mark, short value);
// The same for a row the caller knows lies in the object.
void frm_mark_row(FrmObject *object, int32_t row, short mark, short value);
[[nodiscard]] short FRM_GetRowMark(FrmObject *object, int32_t row, short mark);
Rc FRM_UnsetAllRowMarks(FrmObject *object, short mark);

// The object's internal Entity / Array, or null.
Entity *frm_entity_of(FrmObject *object);
Array *frm_array_of(FrmObject *object);
