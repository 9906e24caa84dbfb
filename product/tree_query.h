// product/tree_query.h - the pieces the structure loaders put a query by
// links together from: select-list entries with their target positions,
// condition rows with private values, options of a browser's frame, and the
// run of the built statement into an Array.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

#include "meta/query/dqur_types.h"

struct Array;
struct MDscEl;
struct MethCtx;
struct Set;
struct FrmObject;

struct TreeQuery {
    std::vector<SelColumn> sel;      // ended by an empty entry in build()
    std::vector<short> targets;      // row position of each select entry
    std::vector<QueryCondRec> conds; // ended by an empty record in build()
    ~TreeQuery();
    TreeQuery() = default;
    TreeQuery(const TreeQuery &) = delete;
    TreeQuery &operator=(const TreeQuery &) = delete;

    void select(const char *alias, const char *attribute, short target);
    // A condition "alias.attribute = value" whose value is converted to the
    // attribute's type in cls. 1 or 3.
    [[nodiscard]] Rc equals(const char *alias, const char *cls, const char *attribute, const MDscEl &value);
    // Builds the query by links for target and runs it into *rows (created
    // over layout when null). bound: the values that the markers "&1".."&n"
    // of add_cond stand for (null: none). 1, 5 (no row) or 3.
    Rc run(const char *link_class, const MDscEl *aliases, const char *target, const char *add_from,
           const char *add_cond, MethCtx *ctx, const MDscEl *layout, Array **rows, const MDscEl *bound = nullptr);
};

// Options of the context: its option text, then its PARAM. 1, 5, 3.
[[nodiscard]] Rc tree_option(const MethCtx *ctx, const char *name, std::string &value);
// An element of the PARAM entity of a client-data Set. 1, 5, 3.
[[nodiscard]] Rc tree_param(Set *cld, const char *name, std::string &value);
// The named value of the options text or of the client data (mode as
// DCOM_Gen_GetParameter takes it) as text; emptied first.
[[nodiscard]] Rc tree_param_text(const char *text, Set *cld, const char *name, short mode, std::string &value);
// ADD_COND of the PARAM entity of a client-data Set and, when it is the text a
// method sealed with values, those values (else *bound is null). 1, 5, 3.
[[nodiscard]] Rc tree_add_cond(Set *cld, std::string &value, const MDscEl **bound);
// The method context that opened the browser's frame (null when none).
MethCtx *tree_opener(FrmObject *browser);
// The Set of the browser frame's own client data (null when none).
Set *tree_frame_cld(FrmObject *browser);
