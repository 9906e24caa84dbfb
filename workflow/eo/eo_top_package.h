// workflow/eo/eo_top_package.h - the parents a mass structure change affects,
// put into an engineering order's (EO) package and onto the step that
// transfers the change.
//
// mbc_id is the caller's mass-change id (in/out): null, empty or blank does
// nothing; on a refusal its first character becomes the terminator. Rows
// already there count as added, so a second run adds nothing. Nothing here
// commits. Results: 1; 3 after W-9101-EO-TOP_VESK or a store failure.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc TOP_AffectedParentsToEO_Package(const char *eo, const char *route, const char *step, char *mbc_id);
