// gui/frm_run.h - a frame's life on screen: open, open events, window,
// modeless show or modal run, reply, close, and rebuild under a new
// configuration; and the field settings methods change at run time.
//
// The window work goes through the kit hooks (gui/frm_kit.h): without a kit
// (services, workers, console programs) no frame gets a window, so showing,
// modal runs and window ends give 3, while loading, open events and closing
// (which then frees the frame at once) still work.
//
// A frame's window goes: none, built, shown or running modally, closed flag
// set (its end asked), destroyed by the kit, whose destroy notification runs
// the cancel event (unless the closed flag is set) and frees the records.
// A modal run ends with FRM_Frm_ModalReturn (the frame stays) or FRM_Frm_Close
// (the frame is terminated after the run). Messages in "Frames_Control".
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstddef>
#include <cstdint>

// Sources of FRM_Frm_Open.
constexpr short FRM_SRC_DICTIONARY = 1;

// Opens a frame: source 1 loads frame id text from the dictionary, other
// sources load "resource:window" from a resource file; then runs it (modal:
// the reply that ended the run goes to reply; modeless: reply 1, shown).
[[nodiscard]] Rc FRM_Frm_Open(const char *frame_text, MethCtx *ctx, short add_to_tree, FrmFrame *parent,
                              FrmObject *invoking_obj, short *reply, short source);
FrmFrame *FRM_Frm_ReadDB(const char *frame_id, MethCtx *ctx, short add_to_tree, FrmFrame *parent,
                         FrmObject *invoking_obj, const char *class_name, short default_display);
FrmFrame *FRM_Frm_LoadDAT(const char *resource, const char *window, short add_to_tree, FrmFrame *parent,
                          FrmObject *invoking_obj);
// Builds the kit window: "E-0511-GUI-FRAME_LOAD_FAILURE" with the frame id on failure.
[[nodiscard]] Rc FRM_Frm_LoadGUI(FrmFrame *frame);
[[nodiscard]] Rc FRM_Frm_Processing(FrmFrame *frame, short *reply, short show, short run_open_events);
Rc FRM_Frm_ShowNormal(FrmFrame *frame);
Rc FRM_Frm_ModalReturn(FrmFrame *frame, short reply);
Rc FRM_Frm_WinTerminate(FrmFrame *frame);
Rc FRM_Frm_Close(FrmFrame *frame, short reply);
// The same where the caller is done with the frame whatever the closing
// gives (a frame that will not close stays open).
void frm_close_window(FrmFrame *frame, short reply);
// The same as FRM_Frm_WinTerminate where the caller is done with the frame
// whatever ending its window gives.
void frm_end_window(FrmFrame *frame);
// Rebuilds *frame under its configuration; *frame becomes the new frame.
Rc FRM_RefreshConfig(FrmFrame **frame);

Rc FRM_Fld_SetVisibility(FrmField *field, int32_t visibility, short redraw);
Rc FRM_Fld_SetAccess(FrmField *field, int32_t access, short redraw);
[[nodiscard]] Rc FRM_Fld_CBoxLoad(FrmField *field);
// The file window for a field; see the mode rules in frm_run.cpp.
[[nodiscard]] Rc FRM_Fld_FileWinLoad(FrmObject *object, FrmField *field, const char *title, char *dir_element,
                                     std::size_t dir_element_size, short mode, short full_path, short case_mode);
