// vault/dsetrows.h - rows of a new revision's objects written together with
// their dataset files, and the per-dataset question that picks which
// datasets such a write skips.
//
// ArrayInsertToDBbyPos writes each chosen row (a new object, or in mode 0 an
// update of the named object), then, for DATASET rows with source rows, the
// row's file operation: mode 0 and 5 move the file from the source, mode 1
// copies it, mode 2 writes rows only. Every file operation that succeeds is
// recorded in the current file-rollback journal, so the caller's failure
// path undoes it (see vault/rollback.h). A source row with a non-blank
// STORAGE_ID has no file here.
//
// Results: 1, or the first failing code.
#pragma once

#include "core/result.h"

struct Array;

// marks: one per row, 0 process, 1 skip (read the other way round with
// invert 1); null processes every row. The run EO id is handed on to the
// file operation, which does not read it.
[[nodiscard]] Rc ArrayInsertToDBbyPos(Array *rows, Array *sources, const char *cls, short mode, struct MDscEl *update,
                                      const char *eo_id, short flags, const short *marks, short invert);
// Asks per dataset row ("Q-1042-CHECKOUT-PROJ": class, DSET_KEY, REVISION,
// DSET_NAME) until the user answers ALL: NO marks the row 1 (skip). 1, or 3
// when the user cancels. In an unattended process nothing is asked.
[[nodiscard]] Rc VAULT_AskDatasets(Array *rows, const char *cls, short unused, short *marks);
