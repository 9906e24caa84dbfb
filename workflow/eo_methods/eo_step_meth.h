// workflow/eo_methods/eo_step_meth.h - the step-settings methods of the route map: the
// settings frame chosen for a step's type (GRAPHTypeSetng), its access mode
// (GRAPHGetMode), its fill (GRAPHInitStep) and save (GRAPHSetStep), the
// conditions GRAPHCheckType and GRAPHCheckName, and the checks before a
// step or a selection of steps is worked on (GRAPHB4Proc, GRAPHMassType,
// GRAPHMassProc, GraphChkOneSlct). With REJECT in the opener's options they
// work on the user step to which an order is sent back.
//
// Only GRAPHSetStep changes the database, and it ends its own transaction.
// A mass-change tool step is saved only when its settings frame holds the
// tool-parameter list (E-0133-COMM-UNDEF_DFLT_FRAME_OBJ otherwise), and in
// an order's map only when the change belongs to no other open order.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOST_RegisterMethods();
