// workflow/eo_methods/eo_instance_meth.h - the methods that make and renew an
// engineering order's (EO) copy of its route: CopyMap, MakeInstance,
// MassUpdateEo; the question whether links and attachments go with a copy
// (EoCopyOpt); a parameter somewhere up the frame chain (CheckParam); the
// start of the workflow daemon command (WkFl_SpawnDmn); the exception EO of a
// rejection (NameExceptionEO, InsertExcptionEO).
//
// CopyMap, MakeInstance and InsertExcptionEO end their own transaction; the
// others leave it to the method engine. Without TABLES, MakeInstance and
// MassUpdateEo copy every table of an order's copy of its route (EO_ROUTE,
// EO_ROUTE_LINE, EO_ROUTE_STEP and the step tables) from its template table.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOIN_RegisterMethods();
