// methods/query/savedq.h - the user's last query of each kind, kept in the user
// folder ("VPDM_USER_DIR"): "qblquery.sav", "qbdquery.sav", "qbkwquer.sav".
//
// A file holds one query as text records: the QUERY_CASE panel (key
// OBJECT_NAME "QUERY_CASE-<class>"), for a query by links the EXIST_RADIO_PNL
// panel ("EXIST_RADIO_PNL-<link class>"), then one record per condition row
// without its service fields, keyed and ended by the query's TITLE. Saving
// removes the old file first; a file cut short is restored as far as it goes.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// kind: 0 query by links, 1 by data, 2 by keywords. 1 or 3 (reported).
Rc savedq_save(MethCtx *ctx, int kind);
// The file of a kind in the user folder.
std::string savedq_path(int kind);

// Restores the last query of QTYPE into the query frame.
[[nodiscard]] Rc QUER_MainLboxInit(MethCtx *ctx, uint16_t group);
// Saves the current query by links as the last query.
[[nodiscard]] Rc METH_InsertToFile(MethCtx *ctx, uint16_t group);

// A query saved under a file of the user's choice (the FILE entity of the
// client data, else the selected row of the target list): the same records,
// condition rows keyed "<condition list>-<class>"; the file is listed for
// the class in the user's defaults list. QTYPE as above.
[[nodiscard]] Rc QUER_SaveQuery(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc QUER_GetQuery(MethCtx *ctx, uint16_t group);
