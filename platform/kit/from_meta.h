// platform/kit/from_meta.h - what the window kit asks of the metadata caches.
//
// Graphic attributes (colours, fonts) by identifier: GrAttrRec and
// GrAttr_GetDescription of meta/catalogue/grattr.h.
#pragma once

#include "meta/catalogue/grattr.h"
