// methods/link/link_form.cpp - shared pieces of the link forms (see link_form.h).
#include "methods/link/link_form.h"

#include <cstdio>
#include <cstring>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_query.h"
#include "methods/obj/obj_add.h"

namespace linkf {

// The result points into the ALIASES entity and is not a copy, so the caller must not free it or
// keep it longer than the entity lives. A missing set or a missing entry is a success with null;
// callers must not take null for an error.
Rc aliases_of(const MethCtx *ctx, const MDscEl **aliases)
{
    *aliases = nullptr;
    DataObj *a = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "ALIASES") : nullptr;
    if (a == nullptr)
        return RC_OK;
    if (a->kind != OBJ_ENTITY)
        return mess_report("S-0235-COMM-INV_ALIASES", "Method QUERY");
    *aliases = static_cast<Entity *>(a)->descr;
    return RC_OK;
}

Rc read_form_link(const MethCtx *ctx, Link &link)
{
    const MDscEl *aliases = nullptr;
    if (aliases_of(ctx, &aliases) != RC_OK)
        return RC_FAILED;
    return read_link(ctx, aliases, link);
}

// The link is read before the opener is looked up, so when only the opener is missing, link is
// already filled although the result is a failure.
Rc read_opened_form_link(MethCtx *ctx, Link &link, MethCtx *&inv)
{
    if (read_form_link(ctx, link) != RC_OK)
        return RC_FAILED;
    inv = gen::invoking_ctx(ctx);
    return inv != nullptr ? RC_OK : mess_report("E-0233-COMM-NO_CURR_ROW", "Link Methods");
}

Rc group_link_params(const MethCtx *ctx, uint16_t group, char *lnk, char *trg, char *src)
{
    if (DCOM_CheckGroupSign(ctx, group, 1) != RC_OK)
        return RC_FAILED;
    return DCOM_Link_GetParam(ctx, lnk, trg, src) == RC_OK ? RC_OK : RC_FAILED;
}

Rc read_link(const MethCtx *ctx, const MDscEl *aliases, Link &link)
{
    // DCOM_Link_GetParam is given no sizes, so each buffer must hold the longest name it writes:
    // 32 characters and the terminator.
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    link.cls = str_uppered(str_rtrimmed(lnk));
    link.targets = linkq::split_aliases(trg);
    link.src = str_uppered(str_rtrimmed(src));
    // This check has to come before targets[0] is used for the descriptor below.
    if (link.targets.empty())
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Link Methods", 1, "TRG");
    if (DQUR_CreateLinkDescriptor(link.cls.c_str(), aliases, link.targets[0].c_str(), &link.ld.ld, &link.ld.count) != RC_OK)
        return RC_FAILED;
    // One buffer serves each lookup; the name is copied out of it before the next call overwrites
    // it.
    char cls[33] = "";
    if (DQUR_GetClassByBasicAlias(link.cls.c_str(), link.ld.ld, link.ld.count, link.src.c_str(), cls) != RC_OK)
        return RC_FAILED;
    link.src_cls = str_rtrimmed(cls);
    for (const std::string &t : link.targets) {
        if (DQUR_GetClassByBasicAlias(link.cls.c_str(), link.ld.ld, link.ld.count, t.c_str(), cls) != RC_OK)
            return RC_FAILED;
        // The classes are appended in the order of the targets, so trg_cls[k] belongs to
        // targets[k], which target_refs relies on. The caller therefore passes a Link whose
        // trg_cls is still empty.
        link.trg_cls.push_back(str_rtrimmed(cls));
    }
    return RC_OK;
}

std::string ext_alias(const Link &link, const std::string &basic)
{
    // A failed lookup and a missing alias both come back as "", so the caller cannot tell them
    // apart.
    const char *a = nullptr;
    if (DQUR_GetExtAliasByBasicAlias(link.ld.ld, link.ld.count, basic.c_str(), &a) != RC_OK || a == nullptr)
        return {};
    return str_rtrimmed(a);
}

namespace {

// A name of up to three characters is tried as an alias first and then as a class; a longer one,
// such as the eight characters of DOCUMENT, is compared with the class only. The class match also
// wants an attribute name on the field, the alias match does not.
bool field_is(const FrmField &f, const std::string &cls_or_alias)
{
    if (cls_or_alias.size() <= 3 && str_rtrimmed(f.alias) == cls_or_alias)
        return true;
    return str_rtrimmed(f.cls) == cls_or_alias && !gen::blank(f.name);
}

} // namespace

bool shows(const FrmObject *form, const std::string &cls_or_alias)
{
    if (form == nullptr)
        return false;
    for (short i = 0; i < form->field_count; ++i)
        if (field_is(form->fields[i], cls_or_alias))
            return true;
    return false;
}

std::string shown_as(const FrmObject *form, const Link &link, const std::string &basic, const std::string &cls)
{
    const std::string alias = ext_alias(link, basic);
    return shows(form, alias) ? alias : cls;
}

Rc fields_of(FrmObject *form, const std::string &cls_or_alias, MDscEl **out)
{
    *out = nullptr;
    if (!shows(form, cls_or_alias))
        return RC_OK;
    return FRM_MDscCopyClFromCurrRow(out, MDSC_NAMES_EACH, nullptr, form, cls_or_alias.c_str(), 0) == RC_OK ? RC_OK : RC_FAILED;
}

Rc add_text(MDscEl **dsc, const char *name, const std::string &text)
{
    // The stored length counts the terminator: "DOC" goes in with length 4.
    return MDscAddEl(dsc, 1, name, KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0, text.c_str()) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

Rc insert_shown(MethCtx *ctx, FrmObject *form, const MDscEl *values, const std::string &cls)
{
    // IN_FRM has to be in PARAM before the insert runs, because the insert reads it from there.
    MDscOwner p;
    if (add_text(&p.d, "IN_FRM", "0") != RC_OK || ECOM_GEN_MDscToParam(p.d, ctx->cld, "PARAM") != RC_OK)
        return RC_FAILED;
    // The result is kept and not tested, so the values go back into the form after a failed insert
    // as well.
    const Rc rc = COBJ_Aux_InsertDB(ctx);
    put(form, values, cls);
    return rc;
}

void put(FrmObject *form, const MDscEl *values, const std::string &cls)
{
    if (form == nullptr || values == nullptr || !shows(form, cls))
        return;
    for (short i = 0; values[i].name != nullptr; ++i) {
        // An element without a value leaves the field showing what it showed before.
        if (values[i].value == nullptr)
            continue;
        // The search goes on after a match, so an attribute shown in two fields is updated in
        // both. The value is shown under the field's id, which may differ from the attribute name
        // it was matched by.
        for (short k = 0; k < form->field_count; ++k) {
            const FrmField &f = form->fields[k];
            if (field_is(f, cls) && str_rtrimmed(f.name) == values[i].name) {
                MDscOwner one;
                if (MDscAddEl(&one.d, 1, f.id, values[i].type, values[i].length, 0, values[i].value) == RC_OK)
                    frm_show_values(form, one.d, 1, nullptr, 0);
            }
        }
    }
}

void lock(FrmObject *form, const std::string &cls_or_alias, const MDscEl *names, bool hide)
{
    if (form == nullptr)
        return;
    for (short k = 0; k < form->field_count; ++k) {
        FrmField &f = form->fields[k];
        if (!field_is(f, cls_or_alias))
            continue;
        // With null names every field counts as listed, and the loop below ends before it would
        // read names.
        bool listed = names == nullptr;
        for (short i = 0; !listed && names[i].name != nullptr; ++i)
            listed = str_rtrimmed(f.name) == names[i].name;
        if (!listed)
            continue;
        if (hide)
            f.visibility = 0;
        else
            f.access = 0;
    }
    // Set even when no field matched. The flags of the fields are only ever cleared here; nothing
    // in this function gives access or visibility back.
    form->pending = 1;
}

Rc source_refs(FrmFrame *frame, const Link &link, MDscEl **refs)
{
    return DCOM_MDscCreateRefToSource(refs, nullptr, 1, link.ld.ld, link.ld.count, link.cls.c_str(), frame,
                                      link.src.c_str()) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

Rc parent_node_refs(const MethCtx *ctx, const Link &link, MDscEl **refs, MDscEl **parent)
{
    FrmFrame *browser = ctx != nullptr ? ctx->frame : nullptr;
    // Climbs from the calling frame through the frames that opened it. The limit of 64 steps ends
    // the walk should the chain of contexts lead back to itself.
    for (int i = 0; browser != nullptr && i < 64; ++i) {
        if (str_uppered(str_rtrimmed(browser->FRM_ID)) == "BROWSER")
            break;
        browser = browser->invocation_ctx != nullptr ? browser->invocation_ctx->frame : nullptr;
    }
    // The id is compared again because the loop can also end by its limit, with browser on a frame
    // that is not the one sought.
    if (browser == nullptr || str_uppered(str_rtrimmed(browser->FRM_ID)) != "BROWSER" ||
        browser->dflt_activ_obj == nullptr || frm_kit().brow_parent_of_selected == nullptr)
        return mess_report("E-0524-GUI-BROW_PARENT_NODE", "GUI");
    MDscEl *values = nullptr;
    const Rc rc = frm_kit().brow_parent_of_selected(browser->dflt_activ_obj, &values);
    // The call may leave values behind on failure, so they are freed on this path too. Only
    // RC_NOT_FOUND is reported as a missing parent node.
    if (rc != RC_OK || values == nullptr) {
        MDscFree(values, 1);
        return rc == RC_NOT_FOUND ? mess_report("E-0524-GUI-BROW_PARENT_NODE", "GUI") : RC_FAILED;
    }
    // node owns the values from here on, so the failure return below releases them.
    MDscOwner node(values), member;
    if (DCOM_MDscCreateRefFromTo(refs, &member.d, 1, link.ld.ld, link.ld.count, link.cls.c_str(), link.src.c_str()) !=
            RC_OK ||
        MDscCopyValues(member.d, node.d, 0) != RC_OK)
        return RC_FAILED;
    *parent = node.d;
    // Ownership has passed to *parent; without this reset node would free the descriptor the
    // caller has just received.
    node.d = nullptr;
    return RC_OK;
}

Rc target_refs(const MethCtx *ctx, const Link &link, std::size_t k, MDscEl **refs, std::string *find_no)
{
    MDscOwner to;
    if (DCOM_MDscCreateRefFromTo(refs, &to.d, 1, link.ld.ld, link.ld.count, link.cls.c_str(),
                                 link.targets[k].c_str()) != RC_OK)
        return RC_FAILED;
    // The class goes in through a writable copy because the call can overwrite it: with
    // LINK_FROM_SELECTED_NODE the buffer comes back holding the find number instead of the class.
    char cls[33] = "";
    std::snprintf(cls, sizeof cls, "%s", link.trg_cls[k].c_str());
    const Rc rc = DCOM_Link_GetRefToTrg(ctx, cls, to.d, nullptr);
    if (rc == LINK_FROM_SELECTED_NODE && find_no != nullptr)
        *find_no = str_rtrimmed(cls);
    return rc;
}

Rc link_key(const Link &link, std::initializer_list<const MDscEl *> parts, MDscEl **key)
{
    if (MDscCreateIdentObj(key, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, link.cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // Emptied first, so that an identifier attribute which no part supplies stays empty. The parts
    // are then laid over it in order, and null parts are skipped.
    MDscSetEmptyAll(*key);
    for (const MDscEl *p : parts)
        if (p != nullptr && MDscCopyValues(*key, p, 0) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

} // namespace linkf
