// mbc/mbc_register.cpp - the mass change's script methods (see mbc_register.h).
#include "mbc/mbc_register.h"

#include "mbc/mbc_method.h"
#include "mbc/mbc_tool.h"
#include "meta/methods/meth_table.h"

namespace {

const MethTable kMbcMethods[] = {
    {"MBC_Perform", reinterpret_cast<void *>(&METH_MBC_Perform)},
    {"WkFl_TOP", reinterpret_cast<void *>(&METH_WkFl_TOP)},
};

} // namespace

Rc MBC_RegisterMethods()
{
    return METH_RegisterTable(kMbcMethods, sizeof kMbcMethods / sizeof kMbcMethods[0], METH_TABLE_A);
}
