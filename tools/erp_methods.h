// tools/erp_methods.h - the script methods of the ERP interface: the import
// of changed items and the synchronisation (OnLineImport, option SYNC) and
// the hand-over of selected items to the Java gateway (ExParamUpdateERP).
#pragma once

#include "core/result.h"

[[nodiscard]] Rc ERP_RegisterMethods();
