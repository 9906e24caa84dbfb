// gui/frm_dispatch.cpp - event rows to method runs.
#include "gui/frm_dispatch.h"

#include "gui/frm_desc.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_exec.h"

#include <cstdio>
#include <cstring>

void (*frm_dispatch_focus)(FrmFrame *frame, FrmFocus *focus) = nullptr;

namespace {

MethCtx context_of(FrmFrame *frame)
{
    MethCtx ctx{};
    ctx.frame = frame;
    if (frame && frame->window && frm_dispatch_focus) {
        FrmFocus focus{};
        frm_dispatch_focus(frame, &focus);
        ctx.list_obj = focus.list_obj;
        ctx.field = focus.field;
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
template <class Owner> bool bound_method(const Owner *owner, int32_t event_type, short *found, short *position)
{
    *found = 0;
    if (!owner || FRM_GetMethod(owner->events, owner->event_count, event_type, position) != 1 || *position < 0)
        return false;
    *found = 1;
    return true;
}

} // namespace

short GUI_Meth_CallMethod(FrmEvent *events, short count, short index, FrmFrame *frame, FrmObject *object)
{
    if (!events || index < 0 || index >= count)
        return 1;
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
            const short rc = CNDT_Compute(&ctx, row.cond_name, &truth, 2);
            if (rc == 5 || (rc == 1 && !truth))
                continue;
            if (rc != 1)
                return rc;
        }
        return row.built_in == 1 ? METH_CallBuiltIn(&ctx) : METH_Execute(&ctx);
    }
    return 1;
}

short GUI_Meth_PerformMethod(FrmFrame *frame, FrmObject *object, FrmEvent *events, short count, short index)
{
    // Row marks of the list tables live in their internal Arrays already.
    return GUI_Meth_CallMethod(events, count, index, frame, object);
}

short GUI_Meth_CallByField(FrmField *field, int32_t event_type, short *found)
{
    short position = -1;
    if (!bound_method(field, event_type, found, &position))
        return 1;
    FrmObject *object = field->owner;
    return GUI_Meth_PerformMethod(object ? object->frame : nullptr, object, field->events, field->event_count,
                                  position);
}

short GUI_Meth_CallByObject(FrmObject *object, int32_t event_type, short *found)
{
    short position = -1;
    if (!bound_method(object, event_type, found, &position))
        return 1;
    return GUI_Meth_PerformMethod(object->frame, object, object->events, object->event_count, position);
}

short GUI_Meth_CallByFrame(FrmFrame *frame, int32_t event_type, short *found)
{
    short position = -1;
    if (!bound_method(frame, event_type, found, &position))
        return 1;
    return GUI_Meth_CallMethod(frame->events, frame->event_count, position, frame, nullptr);
}

short GUI_Meth_CallCancelEvent(FrmFrame *frame)
{
    if (!frame || frame->closed)
        return 3;
    void *window = frame->window;
    frame->window = nullptr;
    short found = 0;
    GUI_Meth_CallByFrame(frame, FRM_EV_CANCEL, &found);
    frame->window = window;
    return found ? 1 : 3;
}

short GUI_CallMethod(const char *method, FrmFrame *frame, short built_in)
{
    MethCtx ctx = context_of(frame);
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "%.15s", method ? method : "");
    FrmObject *target = frame ? frame->dflt_activ_obj : nullptr;
    if (!target)
        target = ctx.list_obj;
    if (target)
        set_target(ctx, target);
    return built_in == 1 ? METH_CallBuiltIn(&ctx) : METH_Execute(&ctx);
}
