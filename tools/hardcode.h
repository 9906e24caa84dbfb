// tools/hardcode.h - the functions built into the program that a tool runs
// on the rows of a frame object instead of an external command: checks and
// operations on the rows' dataset files (numbers 0 to 7) and on the rows'
// objects (8 to 16), named as options of the script method TOOLHardCode and
// run in this order:
//
//   0 FILEEXIST   1 FILECOPY   2 FILEMOVE   3 FILEDEL   4 FILEACC
//   5 POSTFILEACC 6 CHK_TMPNAME 7 TMPNAME   8 CHK_DEL   9 CHK_COPY
//   10 LOCK       11 LOCK_NL   12 UNLOCK    13 CHK_LOCK 14 OBJDEL
//   15 OBJUPD     16 OBJINS
//
// Rows: a panel's record; the method's own list: the selected rows (called
// once for all) or the row at the current position (called per row); a list
// named by FRM_OBJ: every row.
//
// Deferred mode (a tool run that hands its file operations to the task
// runner): FILEDEL and POSTFILEACC write their blocks into the run's own
// run-tool interface file, and refuse (S-0249-COMM-PROGRAM_ERROR) when the
// run has none open, rather than starting a file of their own.
//
// FILEMOVE: a row's source file is removed only once the row's relocation is
// committed; a row that fails leaves its source file and its row as they
// were and removes its copy.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;

// Script method. Result: 1, 5 (FILEEXIST: a file is missing; ALIAS names no
// class of the object), 3 failure (reported).
[[nodiscard]] Rc TOOLHardCode(MethCtx *ctx, uint16_t group);

// Functions 0 to 7; ctx only when fro is the method's own target.
[[nodiscard]] Rc DCOM_FilesFunction(short fn, const char *alias, const char *trg_al, const char *src_al,
                                    const char *perm_fld, MethCtx *ctx, uint16_t group, FrmObject *fro);
// Functions 8 to 16.
[[nodiscard]] Rc DCOM_ObjectsFunction(short fn, const char *alias, MethCtx *ctx, uint16_t group, FrmObject *fro);
// Sets the DATASET row the target's identifier names to the target's
// non-empty AREA_KEY and DSET_NAME; a duplicate counts as success.
[[nodiscard]] Rc S_DatasetFileRelocationUpdate(const MDscEl *source, const MDscEl *target, short trans_flags);

// The rows a built-in function works on (-1 for a panel's record).
std::vector<int32_t> TOOL_HardCodeRows(MethCtx *ctx, uint16_t group, FrmObject *fro);
