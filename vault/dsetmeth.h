// vault/dsetmeth.h - the script methods of the dataset frames: the current
// host into a field, file names typed or generated, validation of a file
// entry, the moves of a dataset's file into and out of the pre-release area
// of its document's engineering order, and copies to the working area, to a
// chosen area and back into the controlled area.
//
// Script name      routine (trace) name
// GetCurrNetnode   METH_DSET_GetCurrNetnode
// RefreshDsetDtls  METH_DSET_RefreshDatasetDetails
// SetFileName      METH_DSET_SetFileName
// DsetValidate     METH_DSET_FileEntryValidate
// DsetFileToPre    METH_DSET_FileMoveToPreRel
// DsetFileFromPre  METH_DSET_FileMoveFromPreRel
// CopyFileWork     METH_DSET_FileCopyToWork
// CopyFile         METH_DSET_FileCopy
// CopyFileControl  METH_DSET_FileCopyToControlled
//
// Invariants: a DSET_NAME that a user enters or a method composes is a
// plain file name (no '/', '\', NUL, not "." or ".."; E-4017-DSET-BAD_NAME);
// every file operation goes through the vault file layer, which checks the
// name again. A move never loses the original: the file is copied, the row
// re-pointed, and the file left behind is listed in the client data's
// DELETED_FILES for the engineering-order method that removes it.
// State: none of their own; DELETED_FILES in the client data describes the
// last move method run there. The source of generated file names can be
// replaced (tests).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

#include "meta/methods/meth_table.h"

struct Array;
struct MDscEl;
// The workflow's move of one dataset's file into the pre-release area of the
// engineering order eo_id (whose AREA_KEY is the order's id): for a dataset
// without STORAGE_ID whose area is not a pre-release area, the file is
// copied there (overwriting) and made read-only; a dataset of an ordinary
// area is also appended to *deleted (created over the DATASET row when null)
// as it stood, and its row gets AREA_KEY = eo_id, ORIG_AREA_KEY = the former
// area. A dataset already in a pre-release area: W-1036-DSET-ALREADY_LOCKED
// and 3. An empty eo_id does nothing. 1, 3, 5 when the dataset is missing.
[[nodiscard]] Rc DSET_FileMoveToPreRel(const MDscEl *dataset_id, const char *eo_id, Array **deleted);

// Refuses a file name that is not a plain name of an area (reported). 1 or 3.
[[nodiscard]] Rc DSET_CheckEnteredName(const std::string &name);

// Where generated file names come from: a short name that no file has, new
// on every call; empty when none is left.
using DsetNameSource = std::string (*)();
extern DsetNameSource dset_name_source;
std::string dset_default_name_source();

[[nodiscard]] Rc DSET_RegisterMethods();
