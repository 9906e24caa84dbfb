// gui/frm_dispatch.cpp - event rows to method runs.
//
// Window-less frames (services, workers, tests) run the same way: without a
// window nothing records a focused list or field, and the row marks of the
// list tables are the selection.
#include "gui/frm_dispatch.h"

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_exec.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr short kSelMark = 1; // ZZ_SEL_MARK among the row marks

void *client_data_of(void *widget)
{
    auto hook = frm_kit().wgt_client_data;
    return widget && hook ? hook(widget) : nullptr;
}

MethCtx context_of(FrmFrame *frame)
{
    MethCtx ctx{};
    ctx.frame = frame;
    if (frame) {
        if (auto *win = static_cast<GuiWinClientData *>(client_data_of(frame->window))) {
            ctx.list_obj = win->list_obj;
            ctx.field = win->field;
        }
    }
    ctx.cld = frame ? frame->cld : nullptr;
    return ctx;
}

void set_target(MethCtx &ctx, FrmObject *target)
{
    ctx.target = target;
    ctx.class_name = target && target->base_class[0] ? target->base_class : nullptr;
}

// Whether owner (a field, object or frame, may be null) has a method bound to
// event_type: found says so, position is its event row.
template <class Owner>
bool bound_method(const Owner *owner, int32_t event_type, short *found, short *position)
{
    *found = 0;
    if (!owner || FRM_GetMethod(owner->events, owner->event_count, event_type, position) != 1 || *position < 0)
        return false;
    *found = 1;
    return true;
}

// Runs, for object in frame, the method that owner (may be null) has bound to
// event_type; found says whether it has one.
template <class Owner>
[[nodiscard]] Rc perform_bound(const Owner *owner, FrmFrame *frame, FrmObject *object, int32_t event_type, short *found)
{
    short position = -1;
    if (!bound_method(owner, event_type, found, &position))
        return RC_OK;
    return GUI_Meth_PerformMethod(frame, object, owner->events, owner->event_count, position);
}

} // namespace

Rc GUI_Meth_CallMethod(FrmEvent *events, short count, short index, FrmFrame *frame, FrmObject *object)
{
    if (!events || index < 0 || index >= count)
        return RC_OK;
    MethCtx ctx = context_of(frame);
    const int32_t type = events[index].event_type;
    for (short i = index; i < count && events[i].event_type == type; ++i) {
        FrmEvent &row = events[i];
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", row.method_id);
        ctx.options = row.options;
        FrmObject *target = row.activ_obj;
        if (!target && frame)
            target = frame->dflt_activ_obj;
        if (!target)
            target = ctx.list_obj;
        if (!target)
            target = object;
        if (target)
            set_target(ctx, target);
        if (row.cond_name[0]) {
            short truth = 0;
            const Rc rc = CNDT_Compute(&ctx, row.cond_name, &truth, 2);
            if (rc == RC_NOT_FOUND || (rc == RC_OK && !truth))
                continue;
            if (rc != RC_OK)
                return rc;
        }
        const Rc rc = row.built_in == 1 ? METH_CallBuiltIn(&ctx) : METH_Execute(&ctx);
        // What the run reported after its transaction ended (where the
        // checked-out files went ...) shows now, before the next input is
        // read, not when some later transaction ends.
        mess_show_trans_messages();
        return rc;
    }
    return RC_OK;
}

Rc GUI_Meth_PerformMethod(FrmFrame *frame, FrmObject *object, FrmEvent *events, short count, short index)
{
    const Rc rc = GUI_Frm_MarkAllSelected(frame);
    if (rc != RC_OK)
        return rc;
    return GUI_Meth_CallMethod(events, count, index, frame, object);
}

Rc GUI_Meth_CallByField(FrmField *field, int32_t event_type, short *found)
{
    FrmObject *object = field ? field->owner : nullptr;
    return perform_bound(field, object ? object->frame : nullptr, object, event_type, found);
}

Rc GUI_Meth_CallByObject(FrmObject *object, int32_t event_type, short *found)
{
    return perform_bound(object, object ? object->frame : nullptr, object, event_type, found);
}

Rc GUI_Meth_CallByFldCD(GuiWgtClientData *data, int32_t event_type, short *found)
{
    *found = 0;
    if (!data)
        return RC_OK;
    return perform_bound(data->field, data->frame, data->object, event_type, found);
}

Rc GUI_Meth_CallByObjCD(GuiObjPair *data, int32_t event_type, short *found)
{
    *found = 0;
    if (!data)
        return RC_OK;
    return perform_bound(data->object, data->frame, data->object, event_type, found);
}

Rc GUI_Meth_CallByFldHandle(void *widget, int32_t event_type, short *found)
{
    *found = 0;
    if (!widget)
        return RC_FAILED;
    return GUI_Meth_CallByFldCD(static_cast<GuiWgtClientData *>(client_data_of(widget)), event_type, found);
}

Rc GUI_Meth_CallByObjHandle(void *widget, FrmObjKind object_kind, int32_t event_type, short *found)
{
    *found = 0;
    if (!widget)
        return RC_FAILED;
    if (!frm_kind_is_data_object(object_kind))
        return RC_OK;
    auto *holder = static_cast<GuiObjClientData *>(client_data_of(widget));
    return GUI_Meth_CallByObjCD(holder ? holder->pair : nullptr, event_type, found);
}

Rc GUI_Meth_CallByFrame(FrmFrame *frame, int32_t event_type, short *found)
{
    short position = -1;
    if (!bound_method(frame, event_type, found, &position))
        return RC_OK;
    return GUI_Meth_CallMethod(frame->events, frame->event_count, position, frame, nullptr);
}

Rc GUI_Meth_CallCancelEvent(FrmFrame *frame)
{
    if (!frame || frame->closed)
        return RC_FAILED;
    void *window = frame->window;
    frame->window = nullptr;
    short found = 0;
    (void)GUI_Meth_CallByFrame(frame, FRM_EV_CANCEL, &found);
    frame->window = window;
    return found ? RC_OK : RC_FAILED;
}

Rc GUI_CallMethod(const char *method, FrmFrame *frame, short built_in)
{
    MethCtx ctx = context_of(frame);
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%.15s", method ? method : "");
    FrmObject *target = frame ? frame->dflt_activ_obj : nullptr;
    if (!target)
        target = ctx.list_obj;
    if (target)
        set_target(ctx, target);
    const Rc rc = built_in == 1 ? METH_CallBuiltIn(&ctx) : METH_Execute(&ctx);
    mess_show_trans_messages(); // as for an event's method
    return rc;
}

short gui_field_events(GuiWgtClientData *data, int32_t event_type)
{
    short found = 0;
    (void)GUI_Meth_CallByFldCD(data, event_type, &found);
    return found;
}

void gui_cancel_event(FrmFrame *frame)
{
    (void)GUI_Meth_CallCancelEvent(frame);
}

void gui_command(const char *method, FrmFrame *frame)
{
    (void)GUI_CallMethod(method, frame, 0);
}

Rc GUI_LBox_MarkAllSelected(FrmObject *object)
{
    if (!object)
        return RC_FAILED;
    if (!object->widget)
        return mess_report("E-0500-GUI-HANDLE_NULL", "", 1, object->id);
    const FrmKitHooks &kit = frm_kit();
    if (!kit.lbox_rows_num || !kit.lbox_go_col_row || !kit.lbox_get_pos)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "GUI_LBox_MarkAllSelected");
    Array *rows = frm_array_of(object);
    if (!rows)
        return RC_OK;
    // An empty list has no cursor to read or put back: nothing is selected.
    if (rows->row_count == 0 || kit.lbox_rows_num(object->widget) <= 0)
        return FRM_UnsetAllRowMarks(object, kSelMark) == RC_OK ? RC_OK : RC_FAILED;
    int32_t cursor_row = 0;
    short cursor_column = 0, selected = 0;
    if (kit.lbox_get_pos(object->widget, &cursor_row, &cursor_column, &selected) != RC_OK)
        return RC_FAILED;
    if (FRM_UnsetAllRowMarks(object, kSelMark) != RC_OK)
        return RC_FAILED;
    const int32_t count = kit.lbox_rows_num(object->widget);
    Rc rc = RC_OK;
    for (int32_t row = 1; rc == RC_OK && row <= count && row <= rows->row_count; ++row) {
        int32_t at = 0;
        short column = 0;
        selected = 0;
        if (kit.lbox_go_col_row(object->widget, cursor_column, row) != RC_OK ||
            kit.lbox_get_pos(object->widget, &at, &column, &selected) != RC_OK)
            rc = RC_FAILED;
        else if (selected)
            rc = FRM_SetRowMark(object, row - 1, kSelMark, 1);
    }
    if (cursor_row > 0)
        (void)kit.lbox_go_col_row(object->widget, cursor_column, cursor_row);
    return rc;
}

Rc GUI_Frm_MarkAllSelected(FrmFrame *frame)
{
    if (!frame || !frame->window)
        return RC_OK;
    for (short i = 0; i < frame->object_count; ++i) {
        if (frame->objects[i].kind != FRM_KIND_TABLE)
            continue;
        const Rc rc = GUI_LBox_MarkAllSelected(&frame->objects[i]);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
