// workflow/eo/paramlist.h - a list of keys named by a method option, turned into
// a descriptor of named values.
//
// The option list_option (e.g. FIELDS with "EO_ID ROUTE_ID STEP_ID") names
// words; in value mode each word's value is the option of that name (option
// text, then PARAM of the client data). Elements are appended to *descr in
// the words' order, named by the word upper-cased; an empty value, and every
// word in names-only mode, gives a one-blank text. With a class name an
// element has the type and length of the class's attribute (a longer text is
// cut to it); a word that names no attribute of the class is refused.
//
// Results: 1 every word added; the lookup's result when the list option is
// missing (5) or malformed (3), the descriptor unchanged; 5 when the option
// of a word is missing, the earlier words kept; 3 reported. The caller frees
// *descr in every case.
#pragma once

#include "core/result.h"

struct MDscEl;
struct MethCtx;

[[nodiscard]] Rc BuildParamaterListMdsc(MethCtx *ctx, const char *list_option, MDscEl **descr, short names_only,
                                        const char *class_name);
