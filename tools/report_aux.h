// tools/report_aux.h - the steps of a report tool around the record interface
// file: its process header ("PID"), the start of the reports program on it
// ("RUNRW"), its removal ("DELINTRF"), and two values put into the client data
// for later steps ("CLDOBJ": the level count of a tree unload, "RWINTRF2CLD":
// an interface file's full name).
//
// RUNRW starts RWEXECNAME (its words as arguments; default: the program named
// by VPDM_RW_PROGRAM, else "PIRLARW.EXE") with FILE as one more argument,
// never through a shell. A program started without WAIT is remembered, and
// the next DELINTRF waits for it to end (at most VPDM_RW_WAIT_SECONDS, default
// 60) before it removes the file, so the program never loses its input.
//
// Result: 1 done; 5 no ACTION; 3 failure (reported).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc ToolAuxToIntrf(MethCtx *ctx, uint16_t group);
