// vault/relateddocs.h - revisions and documents beyond the object being
// checked out: renaming a revision still in work, the dataset files of
// related documents (the document structure DOC_PS), and document rights of a
// dataset.
//
// The walk over related documents keeps the documents it has visited: a
// DOC_PS row that leads back to one of them is passed over with the warning
// "W-0101-VAULT-RELATED_CYCLE", so cyclic structures end.
//
// Local copies of related documents' files go to "TempZUV" under the work
// directory, read-only. Results: 1, 3 (reported), 5 where said, or the
// failing service's code.
#pragma once

#include "core/result.h"
#include "gui/frm_auth.h" // CheckDocAuth, the document rule of a dataset

struct MDscEl;

// new_rev is upper-cased in place.
[[nodiscard]] Rc ChangeRevision(const char *cls, const char *key, const char *current_rev, char *new_rev);
// local 0: copy the related files into the vault destination (journalled for
// rollback); 1: fetch local copies. 5 when a related document's type has no
// RELATED_FILE value.
[[nodiscard]] Rc FindRelatedDocs(const MDscEl *doc, const char *alias, const char *eo, short flags, short local);
[[nodiscard]] Rc CopyRelatedDocFiles(const MDscEl *doc, const char *alias, short related_file, const char *eo,
                                     short flags, short local);
[[nodiscard]] Rc GetDatasetLocalCopy(MDscEl *dataset);
