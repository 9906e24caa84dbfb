// methods/link/link_form.h - what the link forms share (the form that shows or
// edits one link, a mass update of links, a link typed in whole, a new link
// with its attributes): the link options with their descriptor, the form's
// fields of a class, the references of the source and target members.
//
// Results: 1, 3 (reported).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "meta/methods/meth_ctx.h"
#include "meta/query/dqur_types.h"

namespace linkf {

// Adds a text element of the text's own length to *dsc. 1 or 3.
[[nodiscard]] Rc add_text(MDscEl **dsc, const char *name, const std::string &text);

// Inserts the link the form shows through the object insert (parameter
// IN_FRM "0": the values are taken from the form), then writes values back
// into the form's fields of the class. The insert's result.
[[nodiscard]] Rc insert_shown(MethCtx *ctx, FrmObject *form, const MDscEl *values, const std::string &cls);

// The form's ALIASES entity (null when absent). One that is no Entity:
// S-0235-COMM-INV_ALIASES and 3.
[[nodiscard]] Rc aliases_of(const MethCtx *ctx, const MDscEl **aliases);

// LNK_CL, TRG, SRC read and the link descriptor built (first target alias first).
struct Link {
    std::string cls;
    std::vector<std::string> targets;
    std::string src;
    std::string src_cls;
    std::vector<std::string> trg_cls;
    LinkDescrOwner ld;
};
[[nodiscard]] Rc read_link(const MethCtx *ctx, const MDscEl *aliases, Link &link);
// The same over the form's own ALIASES entity (aliases_of, then read_link).
[[nodiscard]] Rc read_form_link(const MethCtx *ctx, Link &link);
// The same for a form opened from another, with the context that opened it
// (E-0233 reported when there is none).
[[nodiscard]] Rc read_opened_form_link(MethCtx *ctx, Link &link, MethCtx *&inv);
// LNK_CL, TRG and SRC of a link method (DCOM_Link_GetParam; src may be
// null) once the method's group may run.
[[nodiscard]] Rc group_link_params(const MethCtx *ctx, uint16_t group, char *lnk, char *trg, char *src);

// The external alias of a basic alias ("" when none).
std::string ext_alias(const Link &link, const std::string &basic);

// Whether the frame object shows a field of the class or alias.
bool shows(const FrmObject *form, const std::string &cls_or_alias);
// What the form shows a member of the link under: the external alias of its
// basic alias when the form has fields of it, else its class.
std::string shown_as(const FrmObject *form, const Link &link, const std::string &basic, const std::string &cls);

// The form's fields of the class or alias by attribute name with their values (null when it shows none).
[[nodiscard]] Rc fields_of(FrmObject *form, const std::string &cls_or_alias, MDscEl **out);

// Writes values into the form's fields of the class (by attribute name).
void put(FrmObject *form, const MDscEl *values, const std::string &cls);

// Makes the form's fields of the class (alias) whose attribute names are in
// names read-only (or, with hide, invisible); null names: every field of it.
void lock(FrmObject *form, const std::string &cls_or_alias, const MDscEl *names, bool hide = false);

// The link's references to the source member with the values of the source
// object current in the frame or the frames it was opened from.
[[nodiscard]] Rc source_refs(FrmFrame *frame, const Link &link, MDscEl **refs);

// Find-number mode: the link's references to the source member from the
// parent of the selected node of the browser (the calling frame or the first
// of its invoking frames whose id is "BROWSER"); *parent gets that node's
// values. At the root, or without a browser: reported, 3.
[[nodiscard]] Rc parent_node_refs(const MethCtx *ctx, const Link &link, MDscEl **refs, MDscEl **parent);

// The link's references to target member k filled from the current row (or
// node) of the context (the candidate list, or the link frame's list). A
// browser node chosen for a link update gives LINK_FROM_SELECTED_NODE (8,
// its FIND_NO in find_no).
[[nodiscard]] Rc target_refs(const MethCtx *ctx, const Link &link, std::size_t k, MDscEl **refs,
                             std::string *find_no = nullptr);

// The values of cls's main identifier from the references (later ones win).
[[nodiscard]] Rc link_key(const Link &link, std::initializer_list<const MDscEl *> parts, MDscEl **key);

} // namespace linkf
