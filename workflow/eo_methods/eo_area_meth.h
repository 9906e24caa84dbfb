// workflow/eo_methods/eo_area_meth.h - the script methods that make and remove an
// engineering order's (EO) area and move its package and comment files in
// and out of it: WRKFCreateEODir, WRKFDeleteEODir, WRKFPackToPre,
// WRKFPackFromPre, WRKFAllCmntTo, WRKFAllCmntFrom, WRKFAllFromPre and
// WRKFDelAllOrg.
//
// Run as a workflow tool step, a method takes the EO (and the project) from
// the client data's WKFL_CTXT entity; otherwise from its options (text, then
// PARAM). WRKFDelAllOrg looks a missing EO_ID up the frames that opened the
// calling frame. A missing option ends a method with 5 before anything is
// done. Only WRKFDeleteEODir ends the transaction itself.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOAR_RegisterMethods();
