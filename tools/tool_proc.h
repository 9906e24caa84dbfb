// tools/tool_proc.h - tool procedures: texts that chain TOOL_PROC names, each
// followed by "-" (or the end: go on when the step finds nothing) or "!" (the
// step must find something), and their runner over the method engine.
#pragma once

#include "core/result.h"

struct MethCtx;

// Runs each named procedure's METHOD_ID on ctx. RC_OK; RC_NOT_FOUND after
// E-0311-TOOL-PROC-DATA-NOT-FOUND (a "!" step found nothing); RC_FAILED
// (E-1038-TOOL_WRONG_PROC_SYNTAX, E-1037-TOOL_NAME_NOT_FOUND, or the
// failing method's result). The context's method id is restored in every case.
[[nodiscard]] Rc S_TaskRunProcedure(MethCtx *ctx, const char *text);
// Checks a procedure text: *valid 1 when every name is non-empty and has its
// TOOL_PROC row (the first bad name is reported). RC_OK, or RC_FAILED for a
// missing or empty text.
[[nodiscard]] Rc S_ChckToolProcName(const char *text, short *valid);
