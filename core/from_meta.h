// core/from_meta.h — what the core runtime needs from the metadata engine
// above it: user-defined type values (for the locale date template).
//
// The metadata engine sets these hooks when it starts; while they are NULL
// the core behaves as if the type or value did not exist.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

// UDTP_GetMDscById: type name, owner, switch (0), value identifier, out new
// descriptor of the value's row (the caller frees it), out position or NULL.
// 1 found; any other result when the type or value is missing.
extern Rc (*from_meta_udt_by_id)(const char *type, const char *owner, short flag, short id, MDscEl **value,
                                 short *position);
// UDTP_FrameFree: releases the type cache entries loaded under owner.
extern void (*from_meta_udt_free_owner)(const char *owner);

// UDTP_GetNoById_Simple: the order number of the value with the identifier
// id of the user-defined type type_name, or -1 when it cannot be found or
// read. NULL until the metadata engine sets it; the calculator's "UDTP" then
// gives -1.
extern short (*from_meta_udtp_no_by_id)(const char *type_name, short id);
