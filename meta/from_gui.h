// meta/from_gui.h - what the metadata layer needs from the frames layer above.
//
// The method engine, the object services and the query services work on the
// frame records (meta/frmrec.h) and call back into the frames layer for a few
// things only it knows: current objects, the look-up of objects and fields of
// an open frame, the row identifiers and marks of table objects, descriptors
// built from and copied into an object's rows, the frame configuration's
// condition hook and the stop panel of long selects. Every call of meta/ up
// into gui/ is declared here; gui/ defines them. The declarations repeat the
// frames layer's own (gui/currobj.h, gui/frm_desc.h, gui/frm_obj.h,
// gui/frm_mdsc.h, gui/frm_load.h, gui/frm_config.h), which say more.
#pragma once

#include "core/result.h"

#include <cstdint>

struct Array;
struct DataObj;
struct Entity;
struct FrmField;
struct FrmFrame;
struct FrmObject;
struct MDscEl;
struct MethCtx;

// Current objects (gui/currobj.h): look-up from the frame upward, and a store
// of a copy under a name. Without a frame: the process-wide set.
DataObj *FRM_CurrObjGet(FrmFrame *frame, const char *name, short depth);
Rc FRM_CurrObjSet(FrmFrame *frame, const char *name, DataObj *obj);

// Look-ups in an open frame (gui/frm_desc.h); a failed look-up is reported
// only while the lookup-messages switch is on.
void FRM_SetLookupMsgSwitch(short on);
[[nodiscard]] short FRM_GetLookupMsgSwitch();
FrmObject *FRM_GetObjByID(const char *obj_id, FrmFrame *frame);
FrmField *FRM_GetFldByID(const char *field_id, FrmObject *object);
FrmField *FRM_GetFldByName(const char *attr, const char *cls, const char *alias, FrmObject *object);
void FRM_ConvFrmToObjID(const FrmFrame *frame, char *out);
FrmFrame *FRM_GetRootFrame();

// Switches lookup messages off for its lifetime and restores them after;
// code that only probes for an object or field holds one.
class FrmLookupQuiet {
public:
    FrmLookupQuiet() : saved_(FRM_GetLookupMsgSwitch()) { FRM_SetLookupMsgSwitch(0); }
    ~FrmLookupQuiet() { FRM_SetLookupMsgSwitch(saved_); }
    FrmLookupQuiet(const FrmLookupQuiet &) = delete;
    FrmLookupQuiet &operator=(const FrmLookupQuiet &) = delete;

private:
    short saved_;
};

// Rows of a table object (gui/frm_desc.h, gui/frm_obj.h): identifiers, the
// current row, marks; the object's internal Entity or Array.
Rc FRM_GetRowID(FrmObject *object, int32_t row, int32_t *id);
Rc FRM_SetCurrRowByRowID(FrmObject *object, int32_t id);
// The same where the caller goes on: a row id no longer in the object leaves
// the current row as it was.
void frm_go_to_row_id(FrmObject *object, int32_t id);
Rc FRM_GetRowNoByRowID(FrmObject *object, int32_t id, int32_t *row);
Rc FRM_SetRowIDsForArray(FrmObject *object, int32_t first, int32_t last);
// The same where the caller goes on: a failure (reported) leaves the rows
// after it without ids.
void frm_give_row_ids(FrmObject *object, int32_t first, int32_t last);
Rc FRM_SetRowMark(FrmObject *object, int32_t row, short mark, short value);
// The same for a row the caller knows lies in the object.
void frm_mark_row(FrmObject *object, int32_t row, short mark, short value);
[[nodiscard]] short FRM_GetRowMark(FrmObject *object, int32_t row, short mark);
Entity *frm_entity_of(FrmObject *object);
Array *frm_array_of(FrmObject *object);

// Descriptors of an object's rows (gui/frm_mdsc.h, gui/frm_obj.h).
[[nodiscard]] Rc FRM_MDscCreateClass(MDscEl **out, short name_mode, short value_mode, void **block, FrmObject *object,
                                     const char *cls, short naming);
Rc FRM_MDscCopyClFromCurrRow(MDscEl **out, short name_mode, void **block, FrmObject *object, const char *cls,
                             short naming);
Rc FRM_MDscCopyClToRow(MDscEl *source, FrmObject *object, const char *cls, short by_field_ids, int32_t row);
Rc FRM_Fro_UpdateEl(FrmObject *object, MDscEl *descr, short by_field_ids, const char *cls, int32_t row, short select);
// FRM_Fro_UpdateEl by name, for a caller that goes on whatever the display gives (gui/frm_display.h).
void frm_update_row(FrmObject *object, MDscEl *descr, const char *cls, int32_t row);
Rc FRM_Pnl_SetTitleByID(const char *field_id, FrmObject *object, const char *text, short show);

// The frame configuration's conditions are evaluated by the method engine,
// which installs its evaluator here (gui/frm_config.h): 1 with *holds set,
// 5 not defined, 3 failed (reported).
using CnfgConditionHook = Rc (*)(const char *cond_name, MethCtx *ctx, short load_flag, short *holds);
void CNFG_SetConditionHook(CnfgConditionHook hook);

// The stop panel of long selects (the dialog services' "STOP_OPER_FRAME"):
// open with a dictionary key as title, show a percentage, close, and the
// process-wide stop-query flag that its stop button sets. The dialog
// services fill these when they are linked; while a hook is null the select
// shows no panel and is never asked to stop. Defined in meta/query.
struct DqurStopPanel {
    Rc (*open)(const char *title_key);
    Rc (*show)(short percent);
    Rc (*close)();
    void (*set_stop)(short flag);
    short (*get_stop)();
};
extern DqurStopPanel dqur_stop_panel;
