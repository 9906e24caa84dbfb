// meta/methods/meth_copy.h - deep copies of method contexts.
//
// A method context is borrowed by everything the engine calls; a frame that
// must remember the context that opened it (to run it again, to find the
// calling frame's values, to hand back the row it ended on) keeps a copy made
// here. The copy owns its option text, its class name and, when the context
// holds collected rows, its row ids; the frame and object pointers are the
// original's. Free it only with METH_FreeMethDescr.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// Allocates a deep copy of ctx into *copy; a null context gives a null copy
// and 1. When memory runs out nothing is kept: S-0200-COMM-NOMEMORY, 3, and
// *copy is null.
Rc METH_CopyMethDescr(const MethCtx *ctx, MethCtx **copy);
// Frees a copy with what it owns and sets *copy to null; nothing for null.
void METH_FreeMethDescr(MethCtx **copy);
