// meth_params.h - named parameters of the client data (CLD): the PARAM
// entity and other entities that methods pass to one another.
//
// Every change builds the complete new descriptor before the old entity is
// removed, so a failure leaves the Set as it was. Entities made here own
// their whole descriptor (names and values copied). Element names are upper
// case, as in every descriptor. An empty entity name means "PARAM".
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct MDscEl;
struct Set;

// Merges the options of text (one leading comma skipped) into the entity:
// the new values first, then the old elements the text does not name. A
// blank text changes nothing. 1, or 3 (S-0201-COMM-SYNTAX_ERROR).
Rc DCOM_GEN_AnalizeParam(const char *text, Set *cld, const char *entity);
// The same from the elements of a descriptor (copied with their types).
Rc ECOM_GEN_MDscToParam(const MDscEl *descr, Set *cld, const char *entity);
// Removes one element (the entity goes when none is left), or with an empty
// element name the whole entity. An absent element or entity is no error. 1 or 3.
Rc DCOM_GEN_DeleteParam(const char *element, Set *cld, const char *entity);
// A new entity of every option of the context (text elements in option
// order) replaces the element of that name in the context's client data.
// 5 when the context has no options; 3 for a syntax error.
[[nodiscard]] Rc DCOM_Gen_LoadPrametersIntoCLD(MethCtx *ctx, const char *entity);
// Wraps descr in a new Entity named name, which replaces the Set's element
// of that name. The Entity takes descr whole, also when it fails. 1 or 3.
Rc ECOM_AddEntToClientData(Set *cld, MDscEl *descr, const char *name);
// The same for a note the caller goes on without when it cannot be kept
// (the failure is reported).
void ecom_note_in_client_data(Set *cld, MDscEl *descr, const char *name);

// A malloc'ed copy of the context record whose option text is options (not
// copied: the caller keeps it alive). The caller frees the copy with free().
// Null (S-0200-COMM-NOMEMORY reported) when memory is exhausted.
MethCtx *DCOM_Gen_MthdCopyWithOptions(const MethCtx *ctx, const char *options);
