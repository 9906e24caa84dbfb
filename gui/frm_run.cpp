// gui/frm_run.cpp - open, processing and close of frames, and the field
// settings that methods change at run time.
//
// A modal run that ended with the frame's closed flag set terminates the
// window (the run's caller does, here), whichever road opened the frame, and
// closing a modal frame that is not running ends its window at once, so no
// closed modal window is left behind. A frame whose window cannot be built
// is taken out again (deregistered, freed), so the tree never holds a frame
// that failed to open.
#include "gui/frm_run.h"

#include "core/entity.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_objreg.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_exec.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *kArea = "Frames_Control";

// Only trailing blanks go: "ORD 1  " gives "ORD 1", and leading blanks stay as part of the name.
std::string rtrim(const char *text)
{
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Used on the paths where a frame has no window, just before FRM_Close frees the records. A frame
// with a window loses its records through terminate_window instead.
void detach(FrmFrame *frame)
{
    if (frame && frm_kit().frm_detach_res)
        frm_kit().frm_detach_res(frame);
}

// The frame must not be null. Callers set the closed flag first where the cancel event must not
// run, and must not touch the frame after a call that worked, since the window's end frees the
// records.
Rc terminate_window(FrmFrame *frame)
{
    if (!frame->window || !frm_kit().frm_terminate)
        return RC_FAILED;
    return frm_kit().frm_terminate(frame->window);
}

// A frame that did not open: out of the registry, and freed (through its
// window's end when it has one).
void discard(FrmFrame *frame)
{
    // FRM_Frm_Open comes here with a null frame when the load itself failed, so null is an
    // ordinary case.
    if (!frame)
        return;
    frm_unregister(frame);
    if (frame->window) {
        // The flag has to be up before the window ends: the destroy notification runs the cancel
        // event when it finds it down, and a frame that did not open has nothing to cancel.
        frame->closed = 1;
        (void)terminate_window(frame);
    } else {
        detach(frame);
        FRM_Close(frame);
    }
}

// The type-6 rows of the frame, its objects and their fields, in order.
[[nodiscard]] Rc run_open_events(FrmFrame *frame)
{
    // Three passes keep the order: with objects A and B holding fields a1 and b1, the calls go
    // frame, A, B, a1, b1. The first method that fails stops the rest, and the caller then takes
    // the frame down.
    short position = -1;
    if (FRM_GetMethod(frame->events, frame->event_count, FRM_EV_OPEN, &position) == 1 && position >= 0) {
        const Rc rc = GUI_Meth_CallMethod(frame->events, frame->event_count, position, frame, nullptr);
        if (rc != RC_OK)
            return rc;
    }
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        if (FRM_GetMethod(o.events, o.event_count, FRM_EV_OPEN, &position) == 1 && position >= 0) {
            const Rc rc = GUI_Meth_CallMethod(o.events, o.event_count, position, frame, &o);
            if (rc != RC_OK)
                return rc;
        }
    }
    for (short i = 0; i < frame->object_count; ++i) {
        FrmObject &o = frame->objects[i];
        for (short j = 0; j < o.field_count; ++j) {
            FrmField &f = o.fields[j];
            if (FRM_GetMethod(f.events, f.event_count, FRM_EV_OPEN, &position) == 1 && position >= 0) {
                // The method gets the object that owns the field; the field itself is known only
                // through the event rows passed in.
                const Rc rc = GUI_Meth_CallMethod(f.events, f.event_count, position, frame, &o);
                if (rc != RC_OK)
                    return rc;
            }
        }
    }
    return RC_OK;
}

// Runs the frame's window modally; reply gets what ended the run. A run that
// ended with the closed flag set ends the window, and a modal parent that was
// asked to close too gets its cancel event and its run ended with reply 1.
[[nodiscard]] Rc run_modal(FrmFrame *frame, short *reply)
{
    if (!frm_kit().frm_modal_process)
        return RC_FAILED;
    short got = 0;
    Rc rc = RC_OK;
    {
        // The scope covers just the modal run and is left before the reply is handed over and
        // before a parent's cancel event is called.
        const MethChainScope own_chain;
        rc = frm_kit().frm_modal_process(frame->window, &got);
    }
    if (reply)
        *reply = got;
    // The window ended during its run (Escape, the close box): its frame went
    // with it, as a cancelled run.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    // With the flag down, the run was ended by FRM_Frm_ModalReturn or the like, and the window and
    // the frame stay for the caller.
    if (rc != RC_OK || !frame->closed)
        return rc;
    // The parent is read now because the frame may be freed by terminate_window below.
    FrmFrame *parent = frame->parent;
    if (!(parent && parent->modal == 1 && parent->closed))
        parent = nullptr;
    frm_unregister(frame);
    (void)terminate_window(frame);
    if (parent) {
        // The flag is down while the cancel event runs and up again before the parent's run is
        // ended. The run_modal call that is running the parent then finds it set and ends that
        // window too, so a chain of closed modal windows unwinds from the inside out.
        parent->closed = 0;
        gui_cancel_event(parent);
        parent->closed = 1;
        // The hook is called directly because FRM_Frm_ModalReturn would clear the closed flag that
        // was just set, and the parent's window would stay.
        if (parent->window && frm_kit().frm_modal_return)
            (void)frm_kit().frm_modal_return(parent->window, 1);
    }
    return rc;
}

[[nodiscard]] Rc show_window(FrmFrame *frame)
{
    if (frm_kit().event_update)
        frm_kit().event_update();
    return frame->window && frm_kit().frm_show ? frm_kit().frm_show(frame->window) : RC_FAILED;
}

} // namespace

// Loads only: no window is built and no open event is run from here. The caller passes the result
// to FRM_Frm_Processing for that, as FRM_RefreshConfig does. Every load failure comes back as
// null, so the exact code is lost.
FrmFrame *FRM_Frm_ReadDB(const char *frame_id, MethCtx *ctx, short add_to_tree, FrmFrame *parent,
                         FrmObject *invoking_obj, const char *class_name, short default_display)
{
    FrmFrame *frame = nullptr;
    if (FRM_FrameLoadDyn(frame_id, ctx, add_to_tree, parent, &frame, invoking_obj, nullptr,
                         class_name ? class_name : "", nullptr, default_display, nullptr, 0) != RC_OK)
        return nullptr;
    return frame;
}

// Null covers both a kit without the loading hook and a load that failed. No message is given
// here; FRM_Frm_Open reports it.
FrmFrame *FRM_Frm_LoadDAT(const char *resource, const char *window, short add_to_tree, FrmFrame *parent,
                          FrmObject *invoking_obj)
{
    FrmFrame *frame = nullptr;
    auto hook = frm_kit().fix_frame_ld_set;
    if (!hook || hook(resource, window, add_to_tree, parent, invoking_obj, &frame) != RC_OK)
        return nullptr;
    return frame;
}

Rc FRM_Frm_LoadGUI(FrmFrame *frame)
{
    if (!frame)
        return RC_FAILED;
    // A hook that gives RC_OK is taken at its word here; whether frame->window was really set is
    // checked in FRM_Frm_Processing.
    auto hook = frm_kit().frame_ld_set;
    if (!hook)
        return RC_FAILED; // no kit: no windows, nothing to report
    if (hook(frame) != RC_OK)
        return mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", kArea, 1, frame->FRM_ID);
    return RC_OK;
}

Rc FRM_Frm_Open(const char *frame_text, MethCtx *ctx, short add_to_tree, FrmFrame *parent, FrmObject *invoking_obj,
                short *reply, short source)
{
    if (!frame_text)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    const std::string text = rtrim(frame_text);
    FrmFrame *frame = nullptr;
    Rc rc = RC_OK;
    if (source == FRM_SRC_DICTIONARY) {
        rc = FRM_FrameLoad(text.c_str(), ctx, add_to_tree, parent, &frame, invoking_obj, 0, nullptr);
        // Without the hook this step is skipped and rc stays RC_OK. The window test further down
        // then turns a frame without a window into a failure, with no message.
        if (rc == RC_OK && frm_kit().frame_ld_set && frm_kit().frame_ld_set(frame) != RC_OK)
            rc = RC_FAILED;
        if (rc != RC_OK)
            mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", kArea, 1, text.c_str());
    } else {
        // The first colon splits the text: "forms:main:2" gives resource "forms" and window
        // "main:2". Without a colon the whole text is the resource.
        const std::size_t colon = text.find(':');
        const std::string resource = text.substr(0, colon);
        const std::string window = colon == std::string::npos ? std::string() : text.substr(colon + 1);
        frame = FRM_Frm_LoadDAT(resource.c_str(), window.c_str(), add_to_tree, parent, invoking_obj);
        if (!frame) {
            rc = RC_FAILED;
            mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", kArea, 1, text.c_str());
        }
    }
    // Both sources meet here. The test on rc comes first because the frame can be null after a
    // failed load.
    if (rc == RC_OK && !frame->window)
        rc = RC_FAILED;
    if (rc != RC_OK) {
        discard(frame);
    } else if (frame->modal == 1) {
        rc = run_modal(frame, reply);
    } else {
        // The reply is stored before the window is shown, so it is 1 even when showing fails.
        if (reply)
            *reply = 1;
        rc = show_window(frame);
    }
    // These two calls follow every outcome, a failed load included. For a modal frame they come
    // after its run has ended.
    display_notification("", "");
    MESS_GetFocus();
    return rc;
}

// Takes a frame that is loaded but has no window yet. When an open event or the window build
// fails, the frame is taken down here, so the caller must drop its pointer; when only the showing
// fails, it is left in place.
Rc FRM_Frm_Processing(FrmFrame *frame, short *reply, short show, short run_open)
{
    if (!frame)
        return RC_FAILED;
    // A frame with a template id becomes modal when the frame it was called from is: its parent
    // or, without one, the frame of its invocation context. It is settled first because the choice
    // between run_modal and show_window below depends on it. A frame that is already modal stays
    // so.
    if (frame->templ_id[0] != '\0') {
        FrmFrame *from = frame->parent;
        if (!from && frame->invocation_ctx)
            from = frame->invocation_ctx->frame;
        if (from && from->modal == 1)
            frame->modal = 1;
    }
    if (run_open) {
        const Rc rc = run_open_events(frame);
        if (rc != RC_OK) {
            frm_unregister(frame);
            detach(frame);
            FRM_Close(frame);
            return rc;
        }
    }
    // The frame is then loaded with its open events done (if asked for), has no window from here,
    // and reply is left as it was.
    if (show != 1)
        return RC_OK;
    Rc rc = FRM_Frm_LoadGUI(frame);
    if (rc == RC_OK && !frame->window)
        rc = RC_FAILED;
    if (rc != RC_OK) {
        discard(frame);
        return rc;
    }
    if (frame->modal != 1) {
        if (reply)
            *reply = 1;
        return show_window(frame);
    }
    return run_modal(frame, reply);
}

// Unlike show_window, this does not call event_update first; it is for a window that already
// exists.
Rc FRM_Frm_ShowNormal(FrmFrame *frame)
{
    if (!frame || !frame->window || !frm_kit().frm_show)
        return RC_FAILED;
    return frm_kit().frm_show(frame->window);
}

Rc FRM_Frm_ModalReturn(FrmFrame *frame, short reply)
{
    if (!frame || !frame->window || !frm_kit().frm_modal_return)
        return RC_FAILED;
    const Rc rc = frm_kit().frm_modal_return(frame->window, reply);
    // run_modal looks at this flag once the run is over. Clearing it keeps the window and the
    // frame, where FRM_Frm_Close sets it at the same point to have them ended.
    frame->closed = 0;
    return rc;
}

Rc FRM_Frm_WinTerminate(FrmFrame *frame)
{
    if (!frame)
        return RC_FAILED;
    frm_unregister(frame);
    // A 1 means that the window is already on its way out, so it must not be ended a second time.
    if (frm_kit().frame_ending && frm_kit().frame_ending(frame) == 1)
        return RC_OK;
    // Without a window the frame is only taken out of the registry; its records are not freed
    // here, as FRM_Frm_Close would do.
    if (!frame->window)
        return RC_OK;
    frame->closed = 1;
    return terminate_window(frame);
}

void frm_end_window(FrmFrame *frame)
{
    (void)FRM_Frm_WinTerminate(frame);
}

void frm_close_window(FrmFrame *frame, short reply)
{
    (void)FRM_Frm_Close(frame, reply); // a frame that will not close stays open
}

Rc FRM_Frm_Close(FrmFrame *frame, short reply)
{
    if (!frame)
        return RC_FAILED;
    // The kit is told and the registry entry removed before any branch, while the frame is certain
    // to exist.
    if (frm_kit().frame_gone)
        frm_kit().frame_gone(frame);
    frm_unregister(frame);
    if (frm_kit().frame_ending && frm_kit().frame_ending(frame) == 1) {
        frame->closed = 1;
        return RC_OK; // its window is ending and takes the records with it
    }
    // Worked out now because the frame may be freed below; afterwards only this flag is used, not
    // the pointer.
    const bool root = frame == FRM_GetRootFrame();
    Rc rc;
    if (frame->window) {
        // A modal frame whose run is over (or not begun) has no run to end:
        // its window ends as a modeless one does.
        const bool running = frm_kit().frm_in_modal_run && frm_kit().frm_in_modal_run(frame->window) == 1;
        if (frame->modal == 1 && running) {
            rc = frm_kit().frm_modal_return ? frm_kit().frm_modal_return(frame->window, reply) : RC_FAILED;
            // The window is not ended here: run_modal sees the flag when the run returns and does
            // it. Until then the frame still exists.
            frame->closed = 1;
        } else {
            frame->closed = 1;
            rc = terminate_window(frame); // the frame may be gone now
        }
    } else {
        detach(frame);
        FRM_Close(frame);
        // The records are freed although the result is RC_FAILED, so a failure from here does not
        // mean that the caller still has a frame.
        rc = RC_FAILED;
    }
    if (!root)
        MESS_GetFocus();
    return rc;
}

Rc FRM_RefreshConfig(FrmFrame **pframe)
{
    FrmFrame *old = pframe ? *pframe : nullptr;
    if (!old)
        return RC_FAILED;
    FrmFrame *parent = old->parent;
    // The root place is emptied so that the new frame can take it. If the rebuild fails and nobody
    // took it, the old frame is put back below.
    if (!parent && FRM_GetRootFrame() == old)
        FRM_SetRootFrame(nullptr);
    FrmFrame *fresh = nullptr;
    short reply = 1;
    Rc rc;
    if (old->invocation_ctx) {
        // The method is called again with a copy that carries no rows, so the old frame's own
        // context keeps its row ids.
        MethCtx ctx = *old->invocation_ctx;
        ctx.row_ids = nullptr;
        ctx.row_count = 0;
        rc = METH_CallBuiltIn(&ctx);
        if (rc == RC_OK && parent) {
            // The call hands back no frame, so the new one is taken to be the parent's last child:
            // with children old, X, new the walk stops at new. If it stops at the old frame,
            // nothing was opened and the rebuild counts as failed.
            fresh = parent->first_child;
            while (fresh && fresh->next_sibling)
                fresh = fresh->next_sibling;
        }
        if (rc == RC_OK && (!fresh || fresh == old))
            rc = RC_FAILED;
    } else {
        fresh = FRM_Frm_ReadDB(old->FRM_ID, nullptr, 1, parent, old->invoking_obj, nullptr, 1);
        rc = fresh ? FRM_Frm_Processing(fresh, &reply, 1, 1) : RC_FAILED;
    }
    // On failure the old frame stays open and *pframe still points to it.
    if (rc != RC_OK) {
        if (!parent && !FRM_GetRootFrame())
            FRM_SetRootFrame(old);
        return rc;
    }
    // The old frame's children move to the new frame.
    FrmFrame **tail = &fresh->first_child;
    // The new frame may have children of its own by now; the moved ones go after them: F1 plus C1
    // and C2 gives F1, C1, C2.
    while (*tail)
        tail = &(*tail)->next_sibling;
    for (FrmFrame *child = old->first_child; child; child = child->next_sibling) {
        child->parent = fresh;
        // Each child's stored context still points into the old frame, which is about to be
        // closed, so frame, target and cld are moved to the new one.
        if (MethCtx *ctx = child->invocation_ctx) {
            ctx->frame = fresh;
            ctx->target = fresh->dflt_activ_obj;
            ctx->cld = fresh->cld;
        }
    }
    *tail = old->first_child;
    // The old frame must let go of the list before it is closed, since the children now belong to
    // the new frame.
    old->first_child = nullptr;
    // Needs both windows, so it comes before the old one is closed.
    if (frm_kit().replace_frame && old->window && fresh->window)
        frm_kit().replace_frame(old, fresh);
    frm_close_window(old, reply);
    *pframe = fresh;
    return RC_OK;
}

Rc FRM_Fld_SetVisibility(FrmField *field, int32_t visibility, short redraw)
{
    if (!field)
        return RC_FAILED;
    field->visibility = visibility;
    // Visibility 2 also forces access 1. Going back to another visibility does not restore the
    // earlier access.
    if (visibility == 2)
        field->access = 1;
    if (redraw && field->data_widget && frm_kit().set_fld_visibility)
        frm_kit().set_fld_visibility(field);
    return RC_OK;
}

Rc FRM_Fld_SetAccess(FrmField *field, int32_t access, short redraw)
{
    if (!field)
        return RC_FAILED;
    field->access = access;
    // Any access value is stored, but only 0 and 1 reach the kit. A missing widget or hook is no
    // failure: the record is set and the result is RC_OK.
    if (redraw && field->data_widget && (access == 0 || access == 1) && frm_kit().set_fld_unc_edit)
        frm_kit().set_fld_unc_edit(field, access);
    return RC_OK;
}

Rc FRM_Fld_CBoxLoad(FrmField *field)
{
    // A field that is not on screen has no list to fill, which counts as done.
    if (!field || !field->data_widget)
        return RC_OK;
    return frm_kit().cbox_load ? frm_kit().cbox_load(field) : RC_FAILED;
}

Rc FRM_Fld_FileWinLoad(FrmObject *object, FrmField *field, const char *title, char *dir_element,
                       std::size_t dir_element_size, short mode, short full_path, short case_mode)
{
    if (!object || !field)
        return RC_FAILED;
    Entity *entity = frm_entity_of(object);
    if (!entity || !entity->descr)
        return RC_FAILED;
    // Mode 0 starts from the field's own value: the field id replaces whatever element name the
    // caller left in the buffer. The other modes use the caller's name and fall back to the field
    // id when there is none.
    if (mode == 0 && dir_element && dir_element_size > 0)
        std::snprintf(dir_element, dir_element_size, "%s", field->id);
    const char *element = dir_element && dir_element[0] ? dir_element : field->id;
    char directory[512] = "";
    short index = -1;
    const void *start = MDscFindValue(entity->descr, element, &index);
    // The element's presence decides, not its value: a known element without a value leaves the
    // directory empty, and only an unknown element brings in the product directory.
    const bool from_element = index >= 0;
    if (from_element) {
        if (start)
            std::snprintf(directory, sizeof directory, "%s", rtrim(static_cast<const char *>(start)).c_str());
    } else {
        char product[256] = "";
        (void)get_fdir(product);
        std::snprintf(directory, sizeof directory, "%s", product);
    }
    struct stat st {};
    // Only mode 0 insists on a directory that exists and falls back to the current one; the other
    // modes pass on what they found.
    if (mode == 0 && (directory[0] == '\0' || stat(directory, &st) != 0 || !S_ISDIR(st.st_mode)))
        std::snprintf(directory, sizeof directory, ".");
    if (!field->data_widget)
        return RC_OK;
    if (!frm_kit().file_win_load)
        return RC_FAILED;
    char file[256] = "";
    char path[768] = "";
    Rc rc = frm_kit().file_win_load(directory, sizeof directory, file, sizeof file, path, sizeof path,
                                    title ? title : "", mode);
    if (rc != RC_OK)
        return rc;
    auto recase = [case_mode](char *s) {
        // The cast to unsigned char is required: toupper and tolower are undefined for the
        // negative values that a plain char can hold.
        for (; *s; ++s)
            *s = static_cast<char>(case_mode == 1 ? std::toupper(static_cast<unsigned char>(*s))
                                                  : std::tolower(static_cast<unsigned char>(*s)));
    };
    if (case_mode == 1 || case_mode == 2) {
        recase(directory);
        recase(file);
    }
    // Mode 0 writes no value to the object. Otherwise the field gets the file name or the full
    // path, and the directory goes back only to an element it was read from.
    if (mode != 0) {
        rc = FRM_Pnl_SetValueByID(field->id, object, full_path == 1 ? path : file, 1);
        if (rc == RC_OK && from_element)
            rc = FRM_Pnl_SetValueByID(element, object, directory, 1);
    }
    return rc;
}
