// meta/query/from_gui.h - what the query services use of the frames layer
// above: the frame-object record (its fields with class, alias and attribute,
// and its BASE_CLASS), its internal Array and the rows' identifiers. Every include of gui/ from this folder goes through
// here, so the upward edge is visible in one place.
#pragma once

#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
