// platform/kit/from_core.h - what the window kit asks of the core runtime.
//
// The kit reports its own failures (a window or icon of the wrong kind)
// through the coded message reporter of core/mess.h: mess_report, and answers
// with the result codes of core/result.h.
#pragma once

#include "core/mess.h"
#include "core/result.h"
