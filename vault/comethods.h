// vault/comethods.h - the script methods that check objects out and in from
// the client's frames and from workflow tool steps.
//
// Script name     routine (trace) name
// CheckOutObj     METH_CheckOut
// CheckInObj      METH_CheckIn
// CheckDsetExist  METH_Chk_CheckDsetExist
// CopyDsets       METH_Chk_CopyDsets
//
// CheckOutObj and CheckInObj take the classes of BASE_CLASS in order, their
// objects from a current object of the class or from the frame object that
// shows them (the target, or in tool mode the FRM_OBJ of the tool frame),
// run the engine (vault/checkout.h) once per class with a vault set and a
// new set of their own, and with REFRESH_OBJ show the result in the lists:
// after a check-out each old revision row is replaced by the revision under
// change and stays selected, with the new revision inserted right below it;
// after a check-in the rows are replaced in place.
//
// Invariants: one run is one transaction that the method ends itself: a
// success commits before the journal is dropped and the queued removals
// run; a failure undoes the recorded file operations first and rolls the
// database back after (FRB_EndTransaction). The new set is current only
// during the run. A list too small for the inserted revisions is reported
// (W-3029) and not refreshed further; the run still commits.
// State: none of their own beyond the run; the engine's question flag stays
// off after a run in a process that may not ask.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

// Registers the check-out, check-in, undo and copy-links panel methods.
[[nodiscard]] Rc CO_RegisterMethods();
