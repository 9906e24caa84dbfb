// mbc/mbc_register.cpp - the mass change's script methods (see mbc_register.h).
#include "mbc/mbc_register.h"

#include "mbc/mbc_method.h"
#include "mbc/mbc_tool.h"
#include "meta/methods/meth_table.h"

namespace {

const MethTable kMbcMethods[] = {
    {"MBC_Perform", meth_address(&METH_MBC_Perform)},
    {"WkFl_TOP", meth_address(&METH_WkFl_TOP)},
};

} // namespace

Rc MBC_RegisterMethods()
{
    return meth_register_rows(kMbcMethods);
}
