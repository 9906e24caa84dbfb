// tools/qbl_tool.h - a query-based tool: a query by links of a query frame
// run invisibly under the tool frame and tied to the rows of an active frame
// object, its results moved into the tool frame's list of the same id (each
// object once) or left in a target frame.
//
// Tie: the active object's object id (ZZ_ID, DB_ZZ_ID) when the query has no
// parent and son aliases, else the class's key attributes, else every field
// of the class; each tie is "column = &PFO.<field>", a reference the query
// builder binds per row of the active object; no value enters the text.
//
// Results: 1; 5 nothing found or no FRM_OBJ; 3 failure (reported).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc TOOLExecQBL(MethCtx *ctx, uint16_t group);
// kind 0: a single-class query, 1: a query by links.
[[nodiscard]] Rc S_ExecToolQuery(MethCtx *ctx, uint16_t group, short kind);
// Adds the tie to the active object's rows to the query of qctx. 5 when
// cls_or_alias names no class or alias of the active object (nothing added).
[[nodiscard]] Rc S_Tool_CreateSpecCondition(MethCtx *qctx, FrmObject *active, const char *cls_or_alias,
                                            const char *qualifier, short aliases);
// Moves the result rows into the tool frame's object of the same id; rows
// already there are not added again. The result object is emptied.
[[nodiscard]] Rc S_Tool_MoveObject(FrmFrame *tool, FrmFrame *query, FrmObject *result, short aliases);
