// workflow/eo/eo_attach.h - an engineering order's package (EO_ITEM, EO_DOC)
// attached to the steps of its route that work on it: the user steps, the
// check-out and check-in tool steps and, for items only, the ERP extract
// tool steps.
//
// Each attachment row is committed as it is inserted; a row that exists
// already counts as attached, so a second run adds nothing.
#pragma once

#include "core/result.h"

// kind: a text beginning with "ITEM" means items, anything else documents.
// keys and revisions: an object list, each ended by a null entry, used when
// both are given and the first key is not blank; else the package is read.
// Refused by the EO status and the logged-in user's type with
// W-2014-COMM-USER-NO-AUTH; E-0040-WF-PROGRESS when the EO or its steps are
// missing, E-0041-WF-PROGRESS when the package is empty (3 each). 1, or the
// failure of an insert (rows inserted before it stay).
[[nodiscard]] Rc AttachAllObjectsToAllSteps(const char *eo, const char *kind, const char *const *keys,
                                            const char *const *revisions);
