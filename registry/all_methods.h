// registry/all_methods.h - every handler table of the suite, registered once.
//
// A program that runs frames (the desktop client, the workflow service)
// calls METH_RegisterAllMethods at start-up, before the first frame loads, so
// that every method row of the base data and the frames package finds its
// handler: the generic methods, the client's log-in and frame methods, the
// structure, as-built, tree-type, reference-designator, life-cycle and
// BOM-copy methods, the storage and dataset file methods, the date-effectivity
// field methods and the structure node functions.
#pragma once

#include "core/result.h"

// 1 when every table is registered; else the first failing result (each
// registration reports its own failure).
Rc METH_RegisterAllMethods();
// The same at a program's start, where a table that fails to register
// (reported) only leaves its methods without a handler.
void register_all_methods();
