// product/treefuncs.cpp - registration of the structure node functions.
#include "product/treefuncs.h"

#include "core/result.h"
#include "meta/methods/meth_table.h"
#include "product/children.h"
#include "product/whereused.h"

// Tries to register the three node functions, pairing names and functions by index; a failed
// registration does not stop the loop, so the rest are still tried before RC_FAILED is returned.
Rc DCOM_RegisterTreeFunctions()
{
    const TreeNodeFunction functions[] = {TREELoadChild, AsBuiltLoad, LoadImpact};
    const char *names[] = {"TREELoadChild", "AsBuiltLoad", "LoadImpact"};
    Rc rc = RC_OK;
    for (int i = 0; i < 3; ++i)
        if (METH_RegisterNotUnified(names[i], reinterpret_cast<void *>(functions[i])) != RC_OK)
            rc = RC_FAILED;
    return rc;
}
