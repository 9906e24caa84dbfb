// db/objdesig.h - the text that designates an object to a user.
//
// Titles and messages name an object by its key values and its description
// ("Number:A-1 Description:Bracket"), or, for a class without identifier and
// description attribute, by its attributes shown by default in a titled form
// ("Number=Number:A-1,..."). A name pattern from the metadata ("&ITEM_NO/&REV")
// replaces both. Titles are dictionary texts of the attributes' external names.
//
// Results: 1, 5, 3 (reported).
#pragma once

#include "core/result.h"

struct MDscEl;

// The class's description attribute: "<CLASS>_NAME" when the class has it,
// else "DESCRIPTION" when it has that; otherwise 5 and an empty buffer
// (33 bytes).
Rc ETRN_DfltDescriptionName(const char *cls, char *result);

// *result is malloc'ed; the caller frees it.
Rc ETRN_ObjectDesignation(const char *cls, const char *pattern, const char *description_attr, const MDscEl *object,
                          short retrieve, char **result);
