// methods/admin/mask_srv_meth.h - the identifier mask administration frames: the
// class and key attribute whose masks are kept, the masks of that pair, a
// new mask's details, and the projects that use a mask.
//
// The chosen ZZ_MASK_SERV row travels as the Entity MASK_SERV of the mask
// frame's client data. GENSlctCls leaves ADD_COND (the masks of the pair) in
// PARAM and fills the target list with those masks; GENProject, the open
// event of the projects frame, leaves MASK_ID and ADD_COND (the projects of
// the mask selected in the mask list) in PARAM and fills its list with them.
// Those conditions are built here, values written as text literals with
// quotes doubled; the lists are filled with the values bound.
//
// A project has at most one mask per class and key: attaching a second is
// reported (E-0002-TRANS-DUPLICATED_KEY) and skipped. Attaching and
// detaching commit all or nothing; the project list changes only after the
// commit.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// A text as an SQL literal: quoted, any quote doubled.
std::string MASK_SqlLiteral(const std::string &text);
// 1 when the class has an attribute outside its first identifier, else 3.
[[nodiscard]] Rc AttrInIDent(const char *cls);

// Script methods "GENSlctCls", "GENProject", "MskProjAdd", "MskProjDel",
// "MskSetPrmVal".
[[nodiscard]] Rc DES_GEN_SelectClass(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc DES_GEN_LoadProject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc DES_GEN_AddProject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc DES_GEN_DelProject(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc DES_GEN_SetPrimaryVals(MethCtx *ctx, uint16_t group);
