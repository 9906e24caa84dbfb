// workflow/eo/eo_prerel.h - the moves of dataset and comment files into an
// engineering order's (EO) area and back out of it.
//
// A move copies a dataset's file into the target area (protecting it,
// read-only, when the target is a pre-release or EO area) and then switches
// the DATASET row there (remembering the former area in ORIG_AREA_KEY on the
// way in). The file copy comes first: a row never names a file that is not
// there. The copy left behind is surplus; the moves that keep a list append
// the row as it stood before its switch, and the caller removes those files
// with DCOM_WRKF_FilesDelete once the switch is committed
// (DCOM_WRKF_FilesDelFromOrg after a package move). A dataset kept in a
// storage (STORAGE_ID set) is never moved, except by the move of all files
// to the working area.
//
// Lists are Arrays with the DATASET row layout, created here when the
// caller passes none (*list null); the caller frees them. A dataset row that
// is not found is passed over; a dataset whose area has no AREA row fails
// with E-4014-UNKNOWN_DEST_AREA. Nothing here commits. Results: 1, 3
// (reported), other codes of the object store and the vault layer.
#pragma once

#include "core/result.h"

struct Array;
struct MDscEl;

[[nodiscard]] Rc DCOM_WRKF_PackMoveToPreRel(const char *eo, const char *package_class, const char *link_class);
// The datasets of the package documents (STATUS 0) back from a pre-release
// or EO area to their former areas; the EO-area copies stay.
[[nodiscard]] Rc DCOM_WRKF_PackMoveFromPreRel(const char *eo, const char *package_class, const char *link_class);
[[nodiscard]] Rc DCOM_WRKF_FileMoveToPreRel(const MDscEl *doc_key, const char *eo, const char *link_class,
                                            short no_switch, Array **list);
[[nodiscard]] Rc DCOM_WRKF_CmntMoveToPreRel(const MDscEl *dset_id, const char *eo, short *kind, Array **list);
[[nodiscard]] Rc DCOM_WRKF_AllCmntMoveToPreRel(const char *eo, const char *eo_class, const char *link_class);
[[nodiscard]] Rc DCOM_WRKF_FileMoveFromPreRel(const MDscEl *doc_key, const char *eo, const char *link_class,
                                              Array **list);
[[nodiscard]] Rc DCOM_WRKF_CmntMoveFromPreRel(const MDscEl *dset_id, Array **list);
[[nodiscard]] Rc DCOM_GRPH_AllCmntMoveFromPreRel(const char *eo, const char *eo_class, const char *link_class);
[[nodiscard]] Rc DCOM_WRKF_MoveAllFromPreRel(const char *eo, const char *project, const char *dset_class);
// 1 with *area a malloc'ed copy of the key (the caller frees it); 5 with an
// empty text when no setting exists.
[[nodiscard]] Rc DCOM_WRKF_GetDefaultWorkingArea(const char *project, char **area);
Rc DCOM_WRKF_FilesDelete(Array *list);
[[nodiscard]] Rc DCOM_WRKF_FilesDelFromOrg(const char *eo);
