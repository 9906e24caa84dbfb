// meta/objects/dsetareas.h - the area columns of a dataset list and the list
// of the areas those datasets use, as the tool frames show them.
#pragma once

#include "core/result.h"

struct FrmObject;

// Fills the area columns of a dataset list (up to three pairs: AREA_NAME of
// class AREA with AREA_KEY of class DATASET, without alias, "AF"/"DF",
// "AT"/"DT"; the aliased pairs only when the list shows class AREA under
// more than one alias) and appends each used area's rows to the areas list
// once. An area the current host cannot reach shows "<Not Defined>", unless
// it is a release area (IS_REL_AREA 1), which keeps its own name.
[[nodiscard]] Rc DCOM_PrepareDsetAreas(FrmObject *areas_list, FrmObject *dsets_list, short mode);
