// gui/frm_dialogs.h - the generic dialogs methods ask the user with, and the
// windows the GUI programs keep open beside the work (on-line notifications,
// general information).
//
// Every dialog is a frame of the metadata, loaded, titled and run modally;
// its answer is the reply that ended the run (1 confirmed, anything else
// cancelled). A site may reshape the frames; the service needs only the
// objects and fields named here:
//
//   "GENERIC_SELECT_FRM"  list "GENERIC_SELECT_LBOX", title "GEN_SELECT_TIT",
//                         "GEN_SEL_ACTIVITY_PANEL" (field "CANCEL")
//   "CHK_BUT_FRM"         panel "CHK_BUT_DETAILS", title "CHK_BUT_TIT"
//   "CHOICE_BOX_FRM"      panel "CHOICE_BOX_DETAILS", title "CHOICE_BOX_TIT"
//   "GEN_GET_VALUE_FRM"   panel "GET_VALUE_ATTRIBUTES" (field
//                         "GET_VALUE_LEVEL"), title "GET_VALUE_TITLE"
//   "GENERIC_DIALOG_FRM"  "DIALOG_OK", "DIALOG_CANCEL", "DIALOG_HELP",
//                         "DIALOG_SAMPLE_PNL" (fields "OK", "CANCEL", "HELP",
//                         "SAMPLE")
//   "GENERIC_QUESTION_FRM", "YES_NO_CANCEL_QUESTION_FRM"  list "QUESTION_LBOX"
//   "MESS_ERRORS"         "ERR_DSCR" (field "ERR_DSCR")
//   "GENERIC_NOTIFICATION_FRM"  list "NOTIFIC_LBOX"
//   "GENERAL_INFO_FRM"    its first frame object
//
// A selection list takes every preset row: when the list holds fewer rows
// than it is given, its MAX_ROW_NO is raised first (also for user-defined
// type values, which are never cut to the list's free room).
//
// Process-wide: the on-line notification frame and the general-information
// frame, from their Init call to their Close call (a frame that closes is
// forgotten through the kit hook frame_gone). Results 1 done, 3 failed or
// cancelled (a cancel reports nothing).
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

struct Array;
struct MDscEl;
struct MethCtx;

Array *DCOM_Uif_SlctFromList(const char *frame_id, const char *list_id, int32_t select_mode, Array *preset,
                             MDscEl *layout, MDscEl *hide, MDscEl *titles, const char *class_name, short load,
                             const char *title_field, const char *title, const char *extra_condition, MethCtx *ctx,
                             short empty_row, short *result);
[[nodiscard]] Rc DCOM_Uif_PrepareSlctFrm(const char *frame_id, const char *list_id, const char *class_name,
                                         const char *title_field, const char *title, MDscEl *layout, FrmFrame **out,
                                         MethCtx *ctx);
[[nodiscard]] Rc DCOM_Uif_SlctUDTpFromList(const char *frame_id, const char *list_id, const char *type_name,
                                           const char *title_field, const char *title, Array *preset,
                                           const short *excluded, short excluded_count, MDscEl **out);
Rc DCOM_Uif_MDscCreateUDTp(MDscEl **out, short name_mode, short value_mode, void **block);
[[nodiscard]] Rc DCOM_Uif_CheckButtonList(const char *frame_id, const char *panel_id, MDscEl *values, MDscEl *titles,
                                          const char *title_field, const char *title);
[[nodiscard]] Rc DCOM_Uif_PrepareCheckButtonFrm(const char *frame_id, const char *panel_id, const char *title_field,
                                                const char *title, MDscEl *values, FrmFrame **out);
[[nodiscard]] Rc DCOM_Uif_CoiceBoxList(const char *frame_id, const char *panel_id, MDscEl *values, MDscEl *titles,
                                       MDscEl *type_names, MDscEl *visibility, const char *title_field,
                                       const char *title);
[[nodiscard]] Rc DCOM_Uif_PrepareChoiceBoxFrm(const char *frame_id, const char *panel_id, const char *title_field,
                                              const char *title, MDscEl *values, FrmFrame **out);
[[nodiscard]] Rc DCOM_Uif_EnterInt(const char *frame_id, const char *panel_id, void *reserved, const char *title_field,
                                   const char *title, short data_type, short data_length, void *value);
[[nodiscard]] Rc DCOM_Uif_PrepareEnterFrm(const char *frame_id, const char *panel_id, const char *title_field,
                                          const char *title, FrmFrame **out, short data_type, short data_length);
[[nodiscard]] Rc DCOM_Uif_PromptDialog(const char *prompt, char *value, short size, short editable,
                                       const char *ok_title, const char *cancel_title, const char *help_title,
                                       short *answer);

// Message display through frames (the GUI display set; see also
// gui/kit/kit_display.h for the message window and the stop panel).
[[nodiscard]] Rc DCOM_Uif_DisplayQuestion(const char (*lines)[80], int count);
[[nodiscard]] Rc DCOM_Uif_DisplayQstReply(const char *frame_id, int *reply, const char (*lines)[80], int count);
[[nodiscard]] Rc DCOM_Uif_DisplayMessErrors(const char *text);
[[nodiscard]] Rc DCOM_Uif_DisplayNotification(const char (*lines)[80], int count);
// One list row per line of 80 characters, the line in the row's first field.
[[nodiscard]] Rc S_Uif_LoadMessRows(const char (*lines)[80], int count, FrmObject *list);

// Windows kept open beside the work.
[[nodiscard]] Rc DCOM_Uif_InitOnLineInformation();
Rc DCOM_Uif_CloseOnLine(); // always 1
void uif_close_online();   // DCOM_Uif_CloseOnLine without its result
FrmFrame *DCOM_Uif_OnLineFrame();
[[nodiscard]] Rc DCOM_Uif_InitGeneralInfo();
Rc DCOM_Uif_CloseGeneral(); // always 1
void uif_close_general();   // DCOM_Uif_CloseGeneral without its result
void DCOM_Uif_UpdateGeneralFrm(FrmFrame *frame);
void DCOM_Uif_UpdateGenInfoFrm(FrmFrame *frame);
Rc DCOM_Uif_Update_GeneralInfo(const char *field_id, const void *value);
// DCOM_Uif_Update_GeneralInfo without its result: shows the value when the
// general-information frame is open and has the field.
void uif_show_general_info(const char *field_id, const void *value);
// Forgets any of the kept frames that is the given one (a frame closing).
void DCOM_Uif_FrameGone(FrmFrame *frame);
