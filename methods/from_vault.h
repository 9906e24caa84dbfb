// methods/from_vault.h - what the generic methods need from the vault folder
// above them: the dataset files of new and copied links, moved into a
// pre-release area under the file rollback (vault/dsetmeth.h,
// vault/rbjournal.h, vault/rollback.h, vault/areas.h), and the database
// version check of the information frame (vault/common.h).
#pragma once

#include "core/result.h"
#include "vault/areas.h"    // AREA_KIND_PRERELEASE
#include "vault/rollback.h" // FRB_MODE_COPY and the transaction's end

struct Array;
struct MDscEl;

// The dataset's file moved into the pre-release area eo_id (the dataset row
// noted in *deleted as it stood). 1, 3, 5 when the dataset is missing.
[[nodiscard]] Rc DSET_FileMoveToPreRel(const MDscEl *dataset_id, const char *eo_id, Array **deleted);
// Notes a file of the dataset row before the operation that places it (P) or
// owes its removal (R); a moved file also names its source row (from, else
// null). 1, or 3 when the note could not be made durable.
[[nodiscard]] Rc FRB_JournalNote(const MDscEl *dset, char kind, const MDscEl *from);
// 1 when the database's VERSION and BUILD match the program's; else 3 after
// the warning.
Rc ECOM_GenCheckDBver();
