// gui/frm_cap.h - the cut-and-paste buffer of frame rows.
//
// A buffer is an Entity or an Array of copied rows: the process-wide one is
// the settings' cut_buffer, a frame's own one its local_buffer. A new copy
// replaces (and frees) the old buffer. Pasting matches elements by name.
#pragma once

#include "core/result.h"
#include "gui/frame.h"

#include <cstdint>

// Paste modes: after row n, in place of row n, any other: before row n.
constexpr short CAP_PASTE_AFTER = 1;
constexpr short CAP_PASTE_REPLACE = 2;

// Copies the selected rows of the object into a new buffer (mode as
// FRM_Fro_UnloadSelected); on success the old *buffer is freed and replaced:
// the new buffer, else null (the old one stays).
DataObj *CAP_Fro_CopySelectedToCAP(DataObj **buffer, FrmObject *object, short mode);
// Pastes the buffer at Array row n (from 0). No buffer: 1. A buffer sharing
// no element name with the object: 3, nothing changed.
[[nodiscard]] Rc CAP_Fro_Paste(DataObj *buffer, FrmObject *object, int32_t row, short mode, short select);
