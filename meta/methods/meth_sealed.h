// meta/methods/meth_sealed.h - conditions a method built itself, handed to
// the list queries of the same client data.
//
// PARAM can be reached by typed values, so the list loaders never take SQL
// text from it. A method that builds a condition from nothing a user typed
// (numbers and fixed text) seals it: it keeps a copy in the client data
// beside PARAM, under the entity "SEALED_PARAM". A PARAM value counts as
// built by a method only while it equals its sealed copy.
#pragma once

#include "core/set.h"

// Keeps a copy of text as the sealed value of name. 1, or 3 (nothing kept).
[[nodiscard]] short METH_SealParam(Set *cld, const char *name, const char *text);
// Drops the sealed value of name (nothing when there is none).
void METH_UnsealParam(Set *cld, const char *name);
// Whether text (trailing blanks aside) is the sealed value of name.
[[nodiscard]] bool METH_ParamIsSealed(Set *cld, const char *name, const char *text);
