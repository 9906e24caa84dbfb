// workflow/eo_methods/eo_package_meth.h - the script methods that keep an engineering
// order's (EO) package in step with its route and its objects:
// UpdateResponse, WRKFDeleteObj (detach), WRKFMassFillDB (attach to the steps
// selected on the route map, or to all steps), WRKFUpdateEoId (write the EO
// id into the package objects), WRKFChkObjLock and WRKFUpdateLock.
//
// Rows worked on: the selected rows of the target list, all of them when the
// method engine calls a method once for the whole selection, else the
// current one; a row id of -1 or one no longer in the list is passed over.
// Only WRKFUpdateEoId commits (unless NO_COMMIT); the others leave the end of
// the transaction to the method engine.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOPK_RegisterMethods();
