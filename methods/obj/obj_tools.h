// methods/obj/obj_tools.h - the object maintenance tools: add, update and delete
// objects and links of the main classes from a descriptor of named values,
// without windows.
//
// Each tool builds a scratch frame in memory (one data panel "CMND_FRO" of the
// class, opened from the tool's own context), fills it from the parameters
// and runs the generic methods on it, so that defaults, generated keys,
// revision fields, references, the link to the current project and the
// reference checks apply as for a user; it then commits what succeeded (a
// failure has rolled back). Parameters: CLASS, LNK_CL, ALL_REV, REVISION and
// attribute values; a value "&NAME" is an alias of the interface descriptor
// shared by the tools of one run (add tools create a new key for an unknown
// alias and publish it there). Read-only fields of the scratch frame keep
// their initialised values.
//
// The tools have their own table (TOOL_Table, 51 rows), which the method
// engine never searches; callers find a tool by name (TOOL_Find).
//
// Results: 1 or 3 (reported). Messages in the areas "Tool",
// "S_Tools_CmndDummyMeth", "DCOM_Tools_get_act_rev".
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;

using ToolFunction = Rc (*)(MethCtx *ctx, MDscEl **params, MDscEl **intrf);

struct ToolRow {
    const char *name;
    ToolFunction function;
};
extern const ToolRow TOOL_Table[];
extern const short TOOL_Count;
// The tool of that name (exact), or null.
ToolFunction TOOL_Find(const char *name);

// The general tools.
[[nodiscard]] Rc DCOM_Tools_insert_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf);
[[nodiscard]] Rc DCOM_Tools_update_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf);
[[nodiscard]] Rc DCOM_Tools_delete_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf);
[[nodiscard]] Rc DCOM_Tools_get_act_rev(MethCtx *ctx, MDscEl **params, MDscEl **intrf);

// The general routines, with a class or a link class of the caller's own
// (null: from the parameters).
[[nodiscard]] Rc S_Tools_add_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf, const char *cls, const char *link_cls);
[[nodiscard]] Rc S_Tools_update_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf, const char *cls,
                                   const char *link_cls);
[[nodiscard]] Rc S_Tools_delete_db(MethCtx *ctx, MDscEl **params, MDscEl **intrf, const char *cls, const char *link_cls,
                                   short all_rev);
