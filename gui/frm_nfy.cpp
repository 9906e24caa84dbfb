// gui/frm_nfy.cpp - the frames' notify arrays.
#include "gui/frm_nfy.h"

#include "core/mess.h"
#include "core/result.h"

#include <cstdlib>

// Holds one handler template for the process and hands frames their own copies of it; the lookups
// read the frame's copy and give null when it is missing.
FrmNfyArray &frm_nfy_defaults()
{
    static FrmNfyArray defaults{};
    return defaults;
}

Rc PRL_FillNfyArray(FrmFrame *frame)
{
    if (!frame)
        return RC_FAILED;
    // FRM_Free releases the array with free().
    auto *array = static_cast<FrmNfyArray *>(std::calloc(1, sizeof(FrmNfyArray)));
    if (!array)
        return mess_report("S-0200-COMM-NOMEMORY", "Frames_Control");
    *array = frm_nfy_defaults();
    // Freed after the new array exists, so running out of memory leaves the frame its old
    // handlers.
    std::free(frame->nfy_table);
    frame->nfy_table = array;
    return RC_OK;
}

FrmNfyArray *frm_nfy_array(const FrmFrame *frame)
{
    return frame ? static_cast<FrmNfyArray *>(frame->nfy_table) : nullptr;
}

GuiNfyHandler frm_nfy_handler(const FrmFrame *frame, int slot)
{
    FrmNfyArray *array = frm_nfy_array(frame);
    return array && slot >= 0 && slot < FRM_NFY_COUNT ? array->entry[slot] : nullptr;
}
