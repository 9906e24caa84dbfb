// methods/link/link_query.h - the pieces of a link frame's query that the link
// methods share: the alias descriptor and select list of a list (which
// external alias each member and the link row have, which columns fill which
// row positions), the link condition that ties the link rows to the frame's
// source object, and the first still-listed selected row of a context.
//
// The link condition names the source object only through references
// "&CLASS:ATTR" to the current object of the source class, which the query
// builder binds as values: no value of an object or a panel is pasted into
// statement text.
//
// Results: 1, 3 (reported).
#pragma once

#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "meta/methods/meth_ctx.h"
#include "meta/query/dqur_types.h"

namespace linkq {

// A link frame list's query shape.
struct SelList {
    MDscOwner aliases;            // String elements named by basic alias ("M1" ..., "LNK"): external aliases
    std::vector<SelColumn> sel;   // ends with an empty entry
    std::vector<short> columns;   // row position of each entry (field index + 3 in a table, + 1 in a panel)
    std::vector<std::string> ext; // external alias of each target alias, in order ("" when no field shows it)
};

// The target aliases of TRG (blank separated, each cut to 32 characters).
std::vector<std::string> split_aliases(const std::string &text);

// Builds the alias descriptor and select list for the context's target frame
// object over the link class and its target aliases. No column for the
// list: S-0023-QUERY_IS_IMPOSSIBLE and 3.
[[nodiscard]] Rc create_sel_list(const MethCtx *ctx, const std::string &link_class,
                                 const std::vector<std::string> &targets, SelList &out);

// The condition that ties the link rows to the source object (see the file
// header). negate: "NOT EXISTS"; sub_query: an EXISTS sub-query on the link
// class that also ties the link's target references to the target's table.
[[nodiscard]] Rc create_add_cond(const std::string &link_class, const std::string &target, const std::string &source,
                                 const LinkDescr *ld, short count, bool negate, bool sub_query, std::string &text);

// Makes the first selected row of the context that is still in its target
// table the current row and sets the context's position to it; *previous
// gets the earlier position. None: the position is put back, *previous -1,
// and 3 (no message).
[[nodiscard]] Rc set_curr_row(MethCtx *ctx, short *previous);

// The row layout and values of a table-kind frame object filled by one
// statement: every fetched row is added (with its own row id) up to the
// table's capacity. 1, 3.
[[nodiscard]] Rc run_into_table(FrmObject *list, const char *statement, const std::vector<SelColumn> &sel,
                                const std::vector<short> &columns, QueryDescrEl *values, const MDscEl *classes);

} // namespace linkq
