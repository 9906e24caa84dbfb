// product/asbuilt_methods.h - the script methods of the as-built screens.
//
// Script name      routine
// CheckSer         BUILT_CheckSer
// CheckSerExist    BUILT_CheckSerExistMethod
// FillAsBuiltTbl   BUILT_FillAsBuiltTbl
// BuiltSnglUpd     BUILT_SnglUpd
// DelAsBuiltObj    BUILT_DelAsBuiltObj
// BuiltSetTag      BUILT_SetTag
//
// The end-item panel's values reach the methods as the AS_BUILT_PRNT entity
// of the client data (the frame that opened the calling frame's with the
// option UP). Each method that writes is one unit of work: it commits on 1
// and rolls back otherwise.
//
// Invariants: a node is written only after the re-keying has prepared the
// values; a unit is looked up by all its matching rows, never by whichever
// row the database returned last.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

#include "meta/methods/meth_table.h"

[[nodiscard]] Rc BUILT_CheckSer(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_CheckSerExistMethod(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_FillAsBuiltTbl(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_SnglUpd(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_DelAsBuiltObj(MethCtx *ctx, uint16_t group);
// Shows the option tag of the tree named on the end-item panel ("*" when
// it has none or there is no tree) in the panel element TRGT_FLD.
[[nodiscard]] Rc BUILT_SetTag(MethCtx *ctx, uint16_t group);

// The OPTION_TAG of the unit named by AS_BUILT_PRNT (of the opener's client
// data, else the method's): its root row's. 1; 3 no row; 5 no entity.
[[nodiscard]] Rc BUILT_LoadRootTag(MethCtx *ctx, std::string &tag, const char *cls);

[[nodiscard]] Rc BUILT_RegisterMethods();
