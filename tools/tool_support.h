// tools/tool_support.h - services of the tool methods on descriptors: the
// next generated keys of a class, a dataset file name checked free in its
// area, and a dataset's full file name as this host sees it.
#pragma once

#include "core/result.h"

struct MDscEl;

// Fills the class's mask-generated key fields of descr (the keys are taken in
// the caller's transaction). 1; 3 without a descriptor or value storage, or
// S-0254-COMM-NOMASK_AVAIL when the class has no generated keys.
[[nodiscard]] Rc DCOM_GetNextMaskID(MDscEl *descr, const char *cls);
// 1 when no dataset has descr's DSET_NAME in its AREA_KEY (names compare
// exactly, letter case included); 4 when one has (E-3020-DSET-DUPDEFIN with
// its key, the name and the area); 3 a field is missing or the query failed.
[[nodiscard]] Rc DCOM_CheckDbFileUniq(const MDscEl *descr);
// The full file name of the dataset of the identifier values: the area's
// path on this host (its AREA_NETNODE path when the area lies on another
// host) and DSET_NAME. Held in one process-wide buffer until the next call;
// null when the dataset, the area or the path is missing. *out is set to 0.
const char *DCOM_GetFullFileNameByDsetKey(const MDscEl *ident, short trans_flags, short *out);
