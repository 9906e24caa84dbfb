// tools/intrf_meth.h - the tool methods that append the objects of a run to
// the record interface file (see recintrf.h for the records): the rows of a
// frame object, a current object, and the shared step of both.
//
// File: the option given (INTRF, FILE), else the run-tool interface file.
// Results: 1, 3 (reported); 5 when the object holds nothing to write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct IntrfSwitches;

// Script methods.
[[nodiscard]] Rc TOOLFroToINTRF(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOLCurToINTRF(MethCtx *ctx, uint16_t group);

// The rows of fro as records: with tool_object 0 (fro is ctx's target) only
// the context's selected rows, or with handler 0 the row at its current
// position; with tool_object 1 every row. Title: the given one, else TITLE,
// else the base class. File: the given one, else FILE, else the run-tool
// interface file.
[[nodiscard]] Rc TOOL_UnloadFroToIntrf(FrmObject *fro, const char *tree_file, MethCtx *ctx, short handler,
                                       short tool_object, const char *title, const char *file, const IntrfSwitches &sw);

// The same writing only the chosen fields, in that order (null: all).
[[nodiscard]] Rc TOOL_UnloadFroFieldsToIntrf(FrmObject *fro, const char *tree_file, MethCtx *ctx, short handler,
                                             short tool_object, const char *title, const char *file,
                                             const IntrfSwitches &sw, const std::vector<short> *fields);

// The tree file recorded for a frame object in its frame's "TREES" entity, or "".
std::string TOOL_TreeFileOf(FrmObject *fro);
// Reads NOZZID, NOZZCNT, UNLD_EMP_FLDS and DATEFMT (option text only) into
// sw; the template text is kept in templ. 1, or 3 on a syntax error.
[[nodiscard]] Rc TOOL_ReadIntrfSwitches(const MethCtx *ctx, IntrfSwitches *sw, std::string *templ);
