// db/from_meta_default.cpp - answers of a database without class metadata.
//
// Stand-ins for the metadata engine's calls declared in db/from_meta.h: no
// table is a class and no class has attributes. The metadata engine replaces
// this file with its real definitions.
#include "db/from_meta.h"

short get_class(const char *, ClassCtlgRec **rec)
{
    if (rec != nullptr) *rec = nullptr;
    return 5;
}

short get_attr_descriptor(const char *, const char *, ClassAttr **out, short)
{
    if (out != nullptr) *out = nullptr;
    return 5;
}
