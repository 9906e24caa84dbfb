// tools/erp_methods.cpp - the script methods of the ERP interface.
#include "tools/erp_methods.h"

#include "meta/methods/meth_table.h"
#include "tools/erp_gateway.h"
#include "tools/erp_import.h"

namespace {
const MethTable erp_method_table[] = {
    {"OnLineImport", reinterpret_cast<void *>(&OnLineImport)},
    // Method ids hold 15 characters.
    {"ExParamUpdERP", reinterpret_cast<void *>(&ExParamUpdateERP)},
};
} // namespace

Rc ERP_RegisterMethods()
{
    return METH_RegisterTable(erp_method_table,
                              static_cast<short>(sizeof erp_method_table / sizeof erp_method_table[0]), METH_TABLE_A);
}
