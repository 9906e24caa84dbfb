// workflow/eo/eo_area.h - an engineering order's (EO) own vault area, the checks
// before an EO starts, and the locks of its package objects.
//
// The EO area is an AREA row keyed by the EO id, copied from the pre-release
// area's row, whose folder is the pre-release folder followed by the EO id
// (and one AREA_NETNODE copy per further host of the pre-release area). An EO
// id that could leave that folder (empty, ".", "..", or holding '/', '\' or
// NUL) is refused with E-0034-WF-BAD_EO_ID before any row or folder is made
// or removed; the folder is also checked to lie strictly inside the
// pre-release folder.
//
// Package rows (EO_ITEM, EO_DOC) with LOCK_TYPE 0 are the objects the EO
// locks: the lock is the EO id in the object's own EO_ID column.
//
// Nothing here commits: every write goes into the caller's transaction, which
// the caller ends (rolls back on any result but 1). Values reach SQL only as
// bound parameters. Results: 1, 3 (reported), other codes of the object store
// and the vault layer passed up.
#pragma once

#include "core/result.h"

#include <string>

struct MDscEl;

[[nodiscard]] Rc ValidationOnInitiateEO(const char *eo);
[[nodiscard]] Rc DCOM_WRKF_CreateEODir(const char *eo);
// keep_row 1: only the folder goes, the AREA row stays.
[[nodiscard]] Rc DCOM_WRKF_DeleteEODir(const char *eo, short keep_row);
// 1 when no LOCK_TYPE 0 object of the package class is locked by an EO;
// else W-0529-WFKF-LOCK-OBJ (the object and the locking EO) and 3.
[[nodiscard]] Rc DCOM_WRKF_CheckObjLock(const char *eo, const char *package_class, const char *object_class);
// The identifier descriptor of cls (when ident is given) and a descriptor of
// its EO_ID holding eo (when value is given; empty without eo). The caller
// frees both.
[[nodiscard]] Rc DCOM_WRKF_CreateUpdEoMDsc(MDscEl **ident, MDscEl **value, const char *cls, const char *eo);
// Every LOCK_TYPE 0 object of the package gets the values (EO_ID).
[[nodiscard]] Rc DCOM_WRKF_upd_eo_id_all(const char *package_class, const char *object_class, const char *eo,
                                         MDscEl *ident, MDscEl *value);

namespace wf {

// Whether an EO id may become one part of a path.
bool eo_id_path_safe(const std::string &eo);
// E-0034-WF-BAD_EO_ID and 3 unless eo_id_path_safe.
[[nodiscard]] Rc check_eo_id_path(const std::string &eo);
// The project's working area: BASE_CONFIG WORKING_AREA of (project, "*"),
// else ("*", "*"). 1 with the key (may be empty when the row is empty), 5
// when no row exists.
[[nodiscard]] Rc default_working_area(const char *project, std::string &area);

} // namespace wf
