// meta/objects/linksvc.h - what the link methods share: their link options,
// the target object of a link method, the member aliases of a link class and
// alias lists.
//
// Link options of a method: LNK_CL (the link class), TRG and SRC (basic
// aliases of the target and source members), SRC_CL (the source class), LNK
// and M1 to M20 (external aliases). They are read from the method's option
// text, then from the PARAM entity of its client data; where said, a missing
// one is read in the same way from the method context that opened the
// calling frame. Values are cut to 32 characters.
//
// Results: 1, 3 (reported), 5 (not found, where said).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"
#include "meta/query/dqur_types.h"

#include <string>

struct MDscEl;

// LNK_CL, TRG and SRC into the given outputs (each at least 33 bytes; a
// leading run may be given, the rest null). A missing one is taken from the
// method that opened the calling frame; missing there too:
// E-3116-OBLIG_PRM_IS_ABSENT and 3.
[[nodiscard]] Rc DCOM_Link_GetParam(const MethCtx *ctx, char *link_class, char *target, char *source);

// *flag 1 when the link class has an attribute (other than ZZ_* and DB_ZZ_ID)
// that is no reference to one of the members named (aliases and one_more).
[[nodiscard]] Rc DCOM_Link_IsAddAttr(const char *link_class, const char *const *aliases, short alias_count,
                                     const char *one_more, const LinkDescr *ld, short ld_count, short *flag);

// The target object of a link method: the row at the context's current
// position of its list, or in a tree-browser frame the dragged node ("DRAG"
// of the frame's current objects; with the option UPD_LNK the selected node
// "NODE_SLCT"). Outputs (either may be null) are filled from it when it holds
// all their fields, else from the stored object its main identifier
// designates, an empty REVISION taking the revision active today (else at
// any date; no active revision: 1, outputs untouched). Gone:
// E-2119-OBJ_ALRDY_IS_DELETED. From "NODE_SLCT" the node's FIND_NO is
// written into cls and the result is LINK_FROM_SELECTED_NODE (8).
inline constexpr Rc LINK_FROM_SELECTED_NODE = rc_from_number(8);
[[nodiscard]] Rc DCOM_Link_GetRefToTrg(const MethCtx *ctx, char *cls, MDscEl *member_side, MDscEl *displayed);

// The basic alias ("M1" ...) of the member of link_class that is cls; 5 when
// link_class is no link class or has no such member.
[[nodiscard]] Rc DCOM_Link_GetIntAlias(const char *cls, const char *link_class, char *alias);

// Appends LNK and M1 to M20, those present, to *aliases (String elements
// named by the option). fallback: a missing one is taken from the method
// that opened the calling frame.
[[nodiscard]] Rc DCOM_Link_GetExtAliases(const MethCtx *ctx, short fallback, MDscEl **aliases);

// Splits an alias list at blanks into one malloc'ed block: *count name
// pointers followed by a 33-byte slot per name (names cut to 32 characters).
// The caller frees *names with free(). A blank list gives null and 0.
[[nodiscard]] Rc DCOM_MakeAliasList(const char *text, char ***names, short *count);

// The text of an option element: a text value as it stands (up to its
// length), any other type converted; "" without a value.
std::string objsvc_element_text(const MDscEl &el);
// The option's value as text (option text, then PARAM), and when absent from
// the method that opened the calling frame. 1, 5 absent, 3 syntax error.
[[nodiscard]] Rc objsvc_ctx_option_or_opener(const MethCtx *ctx, const char *name, std::string &value);
