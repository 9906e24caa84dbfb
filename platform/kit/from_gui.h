// platform/kit/from_gui.h - what the window kit asks of the frames runtime.
//
// A widget's notify handler is the frames runtime's GuiNfyHandler
// (gui/frm_nfy.h); the kit stores it per widget and calls it on Qt events.
#pragma once

#include "gui/frm_nfy.h"
