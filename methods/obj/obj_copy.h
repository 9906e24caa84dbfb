// methods/obj/obj_copy.h - a copy of an object with its links.
//
// Script name    routine (trace) name
// ObjCopyLinks   METH_Obj_CopyLinks
//
// The source is the first selected row of the nearest list up the chain of
// invoking contexts; the new object's values are the target frame object's
// fields of the class. A new key is inserted (COBJ_Aux_InsertDB, its options
// and transaction) and the source's links are copied to it; the key of
// another existing object asks Q-0011-COMM-COPY_LINKS and on yes copies the
// links onto that object; the source's own key is refused
// (S-0402-TRANS-DUPLICATEDKEY). The frame's values are put back afterwards.
//
// Results: 1, 2 (the frame closed with reply 0), 3. Area "Copy object".
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc METH_Obj_CopyLinks(MethCtx *ctx, uint16_t group);
