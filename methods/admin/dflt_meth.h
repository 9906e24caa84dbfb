// methods/admin/dflt_meth.h - the default-values frames: a class's current
// defaults shown in a panel, taken from the system defaults, from the row
// of the frame that opened the panel (as shown, or read again from the
// database) or from a defaults file, made the class's current defaults, and
// kept in named defaults files of the user folder or in the class's
// last-used file of the work folder ("last_<class>.zuv", loaded at log-in).
//
// The file a read or write uses is the Entity FILE (DIRECTORY, FILE) of the
// calling frame's client data, left there by the file-selection frame
// (DfltSelFile) or by DfltPutToCld; the read or write that uses it removes
// it. Its DIRECTORY may be longer than the defaults services' 50 characters:
// a path they cannot hold is refused there (E-0121-COMM-TOO_LONG_PATH).
//
// The class of a method is its context's class, else the base class of its
// target panel. Every failure leaves the current defaults as they were.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Script methods "DfltDisplay", "DfltSetToFrame", "DfltGetSys",
// "DfltGetPrCurr", "DfltGetPrCurrDB", "DfltSetCurr", "DfltListOfFiles",
// "DfltSelFile", "DfltGetFile", "DfltWriteToFile", "DfltPutToCld".
[[nodiscard]] Rc METH_DFLT_Display(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_SetToFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_GetSystem(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_GetPraCurrent(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_GetPraCurrent_DB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_SetCurrent(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_FilesList(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_SelectFile(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_GetFromFile(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_WriteToFile(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_DFLT_PutFileToCld(MethCtx *ctx, uint16_t group);
