// workflow/eo_methods/eo_pkgrow_meth.h - the package row methods of the EO frames:
// rows of a package class (the links between an engineering order and the
// objects it changes) inserted from options (Insert_eo_doc) or for the
// marked rows of a list (FillDbClAcrdLB), tested (ChckDBObjExist), deleted
// as a group (DbDeleteGrp), and the linked objects loaded into a list
// (ToolGetEoObjs). The class comes from the options; a class without a table
// is refused (S-0222-COMM-CLASS_IS_NOT_KNOWN).
//
// Insert_eo_doc and DbDeleteGrp commit their own change. A Short attribute
// given as a whole number keeps that number; DbDeleteGrp refuses a group
// whose every value is empty (S-0208-COMM-INVPARAM), so that an empty
// reference never deletes the whole class.
#pragma once

#include "core/result.h"

[[nodiscard]] Rc EOPR_RegisterMethods();
