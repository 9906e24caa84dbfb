// product/treecheck_methods.h - the tree integrity check and the document
// validity report run from the item and document lists.
//
// Script name      routine (trace) name
// IntegrityCheck   IntgChk_ListCheck   the findings for the invoking list's selected object into the list
// DocValidityRep   DCHK_ValidityMethod the validity report of the selected document; its file is named
//
// The object is the selected row (else the current row) of the list the
// frame was opened from (IntegrityCheck) or of the method's target list
// (DocValidityRep); its class is that list's base class (ITEM or DOC).
// The checks and relations of the integrity check are the site's setup.
// State: none.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

[[nodiscard]] Rc IntgChk_RegisterMethods();
