// gui/frm_dump.h - a loaded frame as text: its objects, fields and events,
// one line each, in record order (for tests and the frame dump program).
#pragma once

#include "gui/frame.h"

#include <string>

std::string FRM_DumpFrame(const FrmFrame *frame);
