// methods/link/link_add.h - the candidate frame of a link frame: links inserted
// from the link frame's source object to the selected candidates.
//
// Script name      routine (trace) name
// LNKInsAllToDB    METH_Lnk_InsAllToDB
// LNKIsAddAttr     METH_Lnk_IsAddAttr
// ExcludeSelfEnt   METH_Lnk_ExcludeSelfEnt
//
// LNKInsAllToDB inserts one link per selected candidate (group flag: from
// the current position to the last selected row; else the current position
// only) with the values of the client-data entity ATTR_VALUES (it also gets
// BEG_ROW, the first position of the run), ZZ_OWNER 1 with COPY_PROJ (the
// source's earlier owning links of the class become non-owning, with
// DEL_FROM deleted), the symmetric copy with SYMMETRIC=1, a copy in the
// invoking context's LINK2 class, and the object of the FROM class with the
// link's key deleted. A candidate already linked is skipped. The new links
// join the receiving list (the link frame's list); with CLOSE=0 the linked
// candidates leave the candidate list. EOD_ADD needs a ROUTE_ID up the
// chain of contexts (else nothing is inserted, 5). With LNK_DSET the file of
// a linked dataset follows into the pre-release area of the order locking
// the document (methods/link/link_files.h); the run then ends its transaction.
// In the frame "BROWSER" (browser mode) one link joins the object dropped on
// a node (DROP of the client data, made the frame's current object of the
// source class; none: E-3116, 3) and the dragged node; a duplicate ends the
// method with 4, and no list changes.
//
// Invariants: the lists change only after every insert of the run has
// succeeded (and, with files moved, after the commit); any failure, whatever
// its code, rolls the whole run back, removes the files it placed in a
// pre-release area and leaves both lists as they were. The method engine
// commits a success.
//
// LNKIsAddAttr: 1 when the link class has attributes of its own, else 3
// (no message). ExcludeSelfEnt removes the method class's current object,
// every revision, from the target list (not from the database).
//
// Results: 1, 3 (reported), 4 and 5 where said.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Lnk_InsAllToDB(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_IsAddAttr(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_Lnk_ExcludeSelfEnt(MethCtx *ctx, uint16_t group);
