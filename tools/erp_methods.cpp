// tools/erp_methods.cpp - the script methods of the ERP interface.
#include "tools/erp_methods.h"

#include "meta/methods/meth_table.h"
#include "tools/erp_gateway.h"
#include "tools/erp_import.h"

namespace {
const MethTable erp_method_table[] = {
    {"OnLineImport", meth_address(&OnLineImport)},
    // Method ids hold 15 characters.
    {"ExParamUpdERP", meth_address(&ExParamUpdateERP)},
};
} // namespace

Rc ERP_RegisterMethods()
{
    return meth_register_rows(erp_method_table);
}
