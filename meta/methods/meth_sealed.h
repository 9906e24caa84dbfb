// meta/methods/meth_sealed.h - conditions a method built itself, handed to
// the list queries of the same client data.
//
// PARAM can be reached by typed values, so the list loaders never take SQL
// text from it. A method that builds a condition from nothing a user typed
// (numbers and fixed text) seals it: it keeps a copy in the client data
// beside PARAM, under the entity "SEALED_PARAM". A PARAM value counts as
// built by a method only while it equals its sealed copy.
//
// A condition that compares with typed values carries them apart from its
// text: the text names them by the markers "&1", "&2", ... (each used once),
// and the values are sealed with it, in marker order, under the entity
// "SEALED_" + name. The list loaders bind them; the text holds none of them.
#pragma once

#include "core/result.h"
#include "core/set.h"

struct MDscEl;

// Keeps a copy of text as the sealed value of name (and drops values sealed
// with an earlier text of name). 1, or 3 (nothing kept).
[[nodiscard]] Rc METH_SealParam(Set *cld, const char *name, const char *text);
// Keeps text as the sealed value of name with the values its markers bind
// (element k-1 for "&k"; a copy is kept). 1, or 3 (nothing kept).
[[nodiscard]] Rc METH_SealParamBound(Set *cld, const char *name, const char *text, const MDscEl *values);
// Drops the sealed value of name and its values (nothing when there is none).
void METH_UnsealParam(Set *cld, const char *name);
// The values sealed with name's text, or null when it has none. Owned by the
// client data: valid until the next seal or unseal of name.
[[nodiscard]] const MDscEl *METH_SealedValues(Set *cld, const char *name);
// Whether text (trailing blanks aside) is the sealed value of name.
[[nodiscard]] bool METH_ParamIsSealed(Set *cld, const char *name, const char *text);
