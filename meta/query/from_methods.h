// meta/query/from_methods.h - what the query builder needs from the method
// engine: resolving a reference of a condition text, and asking whether the
// running method has an option.
//
// The method engine (meta/methods/meth_query_hooks.cpp) installs both hooks:
// the builders call dqur_hooks_ready() before their first use, which installs
// them once per process (a hook set by a caller beforehand is kept). Without
// a resolver every reference of a condition is unresolved
// ("E-0109-COMM-INV_REFERENCE"); without the option probe no option is seen.
#pragma once

#include "core/result.h"

struct MDscEl;
struct MethCtx;

// Resolves ref (the name after "&") against ctx, or, with ctx null, against
// the process's context frame (none in the non-interactive mode). On 1 out
// holds name, type, length and value; *owned set means the caller frees
// out->value with free(). The value buffer holds at least length bytes (+1
// for text types). 1 resolved, 5 not resolved (nothing reported), 3 reported.
using DqurRefResolver = Rc (*)(const char *ref, MethCtx *ctx, short flags, MDscEl *out, short *owned);

// 1 when the option name is in the method's option text or in the PARAM
// entity of its client data, else 5.
using DqurOptionProbe = Rc (*)(MethCtx *ctx, const char *name);

extern DqurRefResolver dqur_ref_resolver;
extern DqurOptionProbe dqur_option_probe;

// Defined by the method engine: points the hooks that are still null at its
// reference resolution and option reader.
void METH_InstallQueryHooks();

// Installs the method engine's hooks on the first call of the process.
void dqur_hooks_ready();
