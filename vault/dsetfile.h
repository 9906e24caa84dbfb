// vault/dsetfile.h - the file operations on dataset files and area folders.
//
// Every move, copy, removal, test or protection of a dataset file goes
// through these operations. A work area (IS_REL_AREA 0) is reached with the
// local file functions (the linked path when the area lies on another host);
// a release or pre-release area through one vault request per step to the
// server of the area's host. Dataset descriptors may hold the whole DATASET
// row or only its identifier.
//
// Invariants:
//  1. Replacing never removes the old file before the new one is complete:
//     local targets are written under a temporary name in the target's
//     folder and renamed over the old file; vault targets are sent with the
//     replacing request, which the server completes the same way.
//  2. A removal is a success only when the file is gone afterwards.
//  3. A move removes its source only after the target is complete; when
//     that removal fails the new target is removed again.
//  4. Temporary files of this process are made exclusively in the work
//     folder, never under a fixed name, and removed on every path.
//  5. File names are used as stored: no case folding.
//
// Arguments end with flags (handed to the database reads) and quiet (1:
// failures of this layer return 3 without a message). Results: 1, 3.
#pragma once

#include "core/result.h"

struct MDscEl;
struct DsetFile;

[[nodiscard]] Rc ECOM_MDscFileExistCheck(MDscEl *dset, short *exists, short flags, short quiet);
// The same, handing back the dataset's file as it resolved and checked it,
// for the steps below that a run makes on the same dataset next: a copy into
// a new file tests its target, copies, then sets its mode, and resolves the
// target's file name once for the three.
[[nodiscard]] Rc ECOM_MDscFileExistCheck(MDscEl *dset, short *exists, short flags, short quiet, DsetFile &resolved);
// ECOM_MDscCopyFile and ECOM_MDscChangeFileModeOwner of a dataset whose file
// the form above resolved (the same descriptor, flags and quiet; the
// source's file is resolved as ECOM_MDscCopyFile resolves it).
[[nodiscard]] Rc vault_copy_file(MDscEl *target, const DsetFile &resolved, MDscEl *source, short replace, short flags,
                                 short quiet);
// The same, where a new file (replace 0) copied from a work area into a work
// area is made with the mode vault_change_file_mode(mode) would give it next:
// *mode_set tells whether it was, so the caller changes the mode only when
// it was not.
[[nodiscard]] Rc vault_copy_file(MDscEl *target, const DsetFile &resolved, MDscEl *source, short replace, int mode,
                                 bool *mode_set, short flags, short quiet);
[[nodiscard]] Rc vault_change_file_mode(MDscEl *dset, const DsetFile &resolved, int mode, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscCheckFileAccess(MDscEl *dset, int access_mode, short *flag, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscGetFileModeOwner(MDscEl *dset, int unused1, int unused2, int *mode, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscChangeFileModeOwner(MDscEl *dset, int owner, int group, int mode, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscGetLocalFile(const char *local_path, MDscEl *dset, short overwrite, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscPutFromLocalFile(const char *local_path, MDscEl *dset, short replace, short flags,
                                           short quiet);
[[nodiscard]] Rc ECOM_MDscCopyFile(MDscEl *target, MDscEl *source, short replace, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscMoveFile(MDscEl *target, MDscEl *source, short replace, short flags, short quiet);
Rc ECOM_MDscRemoveFile(MDscEl *dset, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscCopyFile2Dir(const char *folder, MDscEl *dset, short overwrite, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscCopyDir2File(const char *folder, MDscEl *dset, int unused, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscCreateDir(const MDscEl *area, short *existed, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscDeleteDir(const MDscEl *area, int value, short recursive, short flags, short quiet);
[[nodiscard]] Rc ECOM_MDscAreaCheckExist(const MDscEl *area, short *exists, short security_check, short flags,
                                         short quiet);
