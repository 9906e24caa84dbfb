// gui/frm_desc.h - looking up frame objects and fields, and the row
// identifiers of table rows.
//
// Look-ups compare ids ignoring trailing blanks and respecting case, scan in
// order and take the first match. A failed look-up is reported only while the
// lookup-messages switch is on; code that only probes holds a FrmLookupQuiet
// for the duration of the probe.
//
// Row identifiers: ZZ_ROW_ID of a table row comes from its object's counter,
// which only grows; ids are positive. For panels the row-id operations succeed
// at once.
#pragma once

#include "core/result.h"
#include "gui/frame.h"
#include "meta/from_gui.h" // FrmLookupQuiet

#include <cstdint>
#include <vector>

void FRM_SetLookupMsgSwitch(short on);
[[nodiscard]] short FRM_GetLookupMsgSwitch();

FrmObject *FRM_GetObjByID(const char *obj_id, FrmFrame *frame);
FrmObject *FRM_GetObjByTmplID(const char *templ_id, FrmFrame *frame);
void *FRM_GetObjHandle(const char *obj_id, FrmFrame *frame);
DataObj *FRM_GetInternalObj(FrmFrame *frame, const char *obj_id);
FrmField *FRM_GetFldByID(const char *field_id, FrmObject *object);
void *FRM_GetFldHandle(const char *field_id, FrmObject *object);
// Field index among all fields; column among the visible fields up to it, minus one.
[[nodiscard]] Rc FRM_GetFldIndex(const char *field_id, FrmObject *object, short *index, short *column);
FrmField *FRM_GetFldByName(const char *attr, const char *cls, const char *alias, FrmObject *object);
// The positions of the object's shown fields (VISIBILITY 2), in field order:
// the columns of a list, the values of a tree node.
std::vector<short> frm_shown_fields(const FrmObject *object);
[[nodiscard]] Rc FRM_GetFldIndexByName(const char *attr, const char *cls, const char *alias, FrmObject *object,
                                       short *index, short *column);
// 1 and the position of the first event of the type, else 0.
[[nodiscard]] short FRM_GetMethod(const FrmEvent *events, short count, int32_t event_type, short *position);
// The frame record's address as "%08lx" (names the frame in the caches).
void FRM_ConvFrmToObjID(const FrmFrame *frame, char *out);

// Number of service elements of an object's internal object (1 or 3), 0 without one.
short frm_service_count(const FrmObject *object);

Rc FRM_GetRowID(FrmObject *object, int32_t row, int32_t *id);
Rc FRM_SetCurrRowByRowID(FrmObject *object, int32_t id);
// The same where the caller goes on: a row id no longer in the object leaves
// the current row as it was.
void frm_go_to_row_id(FrmObject *object, int32_t id);
Rc FRM_GetRowNoByRowID(FrmObject *object, int32_t id, int32_t *row);
Rc FRM_SetRowID(FrmObject *object, int32_t row);
Rc FRM_SetRowIDsForArray(FrmObject *object, int32_t first, int32_t last);
// The same where the caller goes on: a failure (reported) leaves the rows
// after it without ids.
void frm_give_row_ids(FrmObject *object, int32_t first, int32_t last);
