// product/effe_methods.h - the field methods of the date-effectivity frames:
// an empty end date that becomes FOREVER, and the check of the date
// separator of the date-template setup.
//
// Script name       routine (trace) name
// DateEffNullever   METH_DATEEFFC_NullToForever
// CheckSep          METH_DATEEFFC_CheckSep
//
// Both work on the method context's target frame object and on no row; they
// keep no state. EFFE_RegisterMethods puts them into the method table under
// their script names, with the table of the effectivity conditions and
// serial effectivity (product/effe_reg.h); a program calls it at start-up.
#pragma once

#include "core/result.h"

#include <cstdint>

#include "meta/methods/meth_table.h"

// The field named by the option NOTNULL_DATE_FLD (option text only), when it
// is a date field of the target panel holding the empty date, becomes
// FOREVER; a filled date or a field of another type is left alone. 1; 5
// without the option; 3 without a class (E-0101-COMM-CLASS_NOT_SPECIFIED),
// when the target is no panel (E-0226-COMM-IS_NOT_IMPLEMENTED) or the field
// is not found (reported).
[[nodiscard]] Rc METH_DATEEFFC_NullToForever(MethCtx *ctx, uint16_t group);

// The target panel's field SEPERATOR must not begin with a letter or a digit:
// such a value is emptied, E-3055-COMM-OBLIG_ATTR reported and the panel
// shown again; the result is still 1. 3 when the panel has no such field.
[[nodiscard]] Rc METH_DATEEFFC_CheckSep(MethCtx *ctx, uint16_t group);

// Registers the two methods and the effectivity condition methods (table A).
[[nodiscard]] Rc EFFE_RegisterMethods();
