// methods/query/query_meth.h - the query frame's methods: the QUERY entity built
// from the options that opened the frame, queries by links, by data and by
// keywords run into the list the frame was opened from (replace, append,
// intersect), the count of what a query finds, and the helpers the query
// tool uses with a context of its own.
//
// Terms: the query frame is the calling frame of the context; its client
// data holds the Entities "QUERY" and "ALIASES"; the result list is the
// frame object the query frame was opened from; the condition list is the
// context's target frame object (none: no screen conditions, nothing saved).
//
// A query by links with SON loads the product tree of the link class below
// the parent its first conditions name (product/treefile.h), rows that do not
// fit going to the spill file kept in the TREES entity of the list's frame.
// When ADD_COND names the current row of the list the frame of the result
// list was opened from, the query runs once per row selected there, each run
// with that row current; the rows of all runs go into the list.
//
// Invariants:
// - ADD_COND, ADD_FROM and ORDER_BY enter QUERY only from the option text of
//   the opening context (metadata); the same names in the PARAM entity, which
//   panels can write, are refused (E-3131-COMM-SQL_NOT_FROM_OPTIONS);
// - values typed into the condition list reach SQL only as bound values;
// - the count runs the statement the execute methods run, over its distinct
//   rows, so it equals the number of rows a replace run loads.
//
// Results 1, 3 (reported), 5 (absent) as every handler.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc QUER_QBL_PrepareQuery(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_QBD_PrepareQuery(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_QBL_ExecQuery(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_QBD_ExecQuery(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_Count_ExecQuery(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_SetClass(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_StopOperation(MethCtx *ctx, uint16_t group);

// The query tool's operations.
[[nodiscard]] Rc QUER_GetPrntSonAliases(MethCtx *ctx, char *parent_cls, char *son_cls);
// *add_from, *add_cond: texts owned by the QUERY entity (null when absent).
[[nodiscard]] Rc QUER_GetAdditionalCond(MethCtx *ctx, const char **add_from, const char **add_cond);
// Appends each given text to QUERY's ADD_FROM / ADD_COND (internal builders only).
[[nodiscard]] Rc QUER_SetAdditionalCond(MethCtx *ctx, const char *from_text, const char *cond_text);

// Sets QUERY's SPEC_COND (a condition built from the class metadata).
[[nodiscard]] Rc QUER_SetSpecialCond(MethCtx *ctx, const char *cond_text);

// The count statement of a built select: the distinct rows it loads.
// "SELECT COUNT(*) FROM (SELECT DISTINCT ... ) QCNT", ORDER BY left out.
std::string QUER_CountStatement(const char *select_text);

// Registers the script names of the query methods and the saved queries.
[[nodiscard]] Rc QUER_RegisterMethods();
