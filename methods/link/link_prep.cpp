// methods/link/link_prep.cpp - LNKAddPrepare, LNKAddTitInit (see link_prep.h).
#include "methods/link/link_prep.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_title.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_list.h"
#include "methods/link/link_query.h"
#include "methods/link/link_form.h"

namespace {

// Prepares the frame in which candidates for a link are picked. METH_Lnk_AddPrepare turns the link
// class, target and source into a condition text and stores it with the link options in PARAM;
// METH_Lnk_AddTitInit shows the source's designation and sets the title. Both cut the target down
// to its first alias and resolve it through a link descriptor. For options that either context may
// give, the method's own context comes before the invoking one.
MethCtx *inv_or(MethCtx *ctx)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    return inv != nullptr ? inv : ctx;
}

} // namespace

Rc METH_Lnk_AddPrepare(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_AddPrepare");
    if (DCOM_CheckGroupSign(ctx, group, 1) != RC_OK)
        return RC_FAILED;
    MethCtx *inv = gen::invoking_ctx(ctx);
    // Comes before the link options are read, so that options only the opener gives are already in
    // PARAM by then. A null or blank option text is skipped.
    if (inv != nullptr && inv->options != nullptr && !gen::blank(inv->options) &&
        DCOM_GEN_AnalizeParam(inv->options, ctx->cld, "PARAM") != RC_OK)
        return RC_FAILED;
    MDscOwner aliases;
    if (DCOM_Link_GetExtAliases(ctx, 0, &aliases.d) != RC_OK)
        return RC_FAILED;
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    // TRG may list several aliases parted by blanks, and only the first counts here: "m1 m2" gives
    // "M1". Without a blank, find returns npos and substr keeps the whole text.
    const std::string target = str_uppered(str_rtrimmed(trg)).substr(0, str_rtrimmed(trg).find(' '));
    const std::string source = str_uppered(str_rtrimmed(src));
    std::string value;
    // Only the presence of LINK_COND matters; its value is not looked at.
    const bool linked = gen::opt(ctx, "LINK_COND", value) == RC_OK;
    std::string trg_al;
    // The alias must be in the list before the descriptor is created from it, because
    // create_add_cond reads the target's external alias from that descriptor.
    if (gen::opt(ctx, "TRG_AL", trg_al) == RC_OK && !gen::blank(trg_al.c_str()) &&
        linkf::add_text(&aliases.d, target.c_str(), str_uppered(str_rtrimmed(trg_al.c_str()))) != RC_OK)
        return RC_FAILED;
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), aliases.d, target.c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    MDscOwner param;
    if (gen::opt(ctx, "NO_ADD_COND", value) != RC_OK) {
        std::string cond, own;
        // sub_query is always true here, so the text is a closed sub-query: NOT EXISTS without
        // LINK_COND, EXISTS with it.
        if (linkq::create_add_cond(link_class, target, source, ld.ld, ld.count, !linked, true, cond) != RC_OK)
            return RC_FAILED;
        const Rc rc = gen::opt_text(ctx, "ADD_COND", own);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc == RC_NOT_FOUND && inv != nullptr && gen::opt_text(inv, "ADD_COND", own) == RC_OK) {
            // taken over from the opener's option text
        } else if (rc == RC_NOT_FOUND) {
            own.clear();
        }
        // The brackets keep an OR in the added condition from reaching past the AND: A=1 OR B=2
        // becomes (A=1 OR B=2) AND NOT EXISTS (...).
        if (!gen::blank(own.c_str()))
            cond = "(" + str_rtrimmed(own.c_str()) + ") AND " + cond;
        if (linkf::add_text(&param.d, "ADD_COND", cond) != RC_OK)
            return RC_FAILED;
    }
    // TRG is passed on with its full alias list and its letter case, not as the single upper-case
    // alias used for the condition.
    if (linkf::add_text(&param.d, "LNK_CL", link_class) != RC_OK || linkf::add_text(&param.d, "TRG", str_rtrimmed(trg)) != RC_OK ||
        linkf::add_text(&param.d, "SRC", source) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(param.d, ctx->cld, "PARAM") == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_Lnk_AddTitInit(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_AddTitInit");
    char lnk[33] = "", trg[33] = "";
    if (linkf::group_link_params(ctx, group, lnk, trg, nullptr) != RC_OK)
        return RC_FAILED;
    const std::string target = str_uppered(str_rtrimmed(trg)).substr(0, str_rtrimmed(trg).find(' '));
    LinkDescrOwner ld;
    char trg_cls[33] = "";
    if (DQUR_CreateLinkDescriptor(lnk, nullptr, target.c_str(), &ld.ld, &ld.count) != RC_OK ||
        DQUR_GetClassByBasicAlias(lnk, ld.ld, ld.count, target.c_str(), trg_cls) != RC_OK)
        return RC_FAILED;
    std::string dsgn, fld;
    if (linkm::ctx_or_invoking(ctx, "OBJ_DSGN", dsgn) != RC_OK)
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", "Add Link", 1, "OBJ_DSGN");
    // Unlike OBJ_DSGN, this option may be missing or blank: the field id then defaults to
    // DSGN_FLD.
    if (linkm::ctx_or_invoking(ctx, "DSGN_FLD", fld) != RC_OK || gen::blank(fld.c_str()))
        fld = "DSGN_FLD";
    fld = str_uppered(str_rtrimmed(fld.c_str()));
    dsgn = str_rtrimmed(dsgn.c_str());
    FrmField *field = ctx->target != nullptr ? FRM_GetFldByID(fld.c_str(), ctx->target) : nullptr;
    if (field == nullptr)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Add Link", 2, "LNKAddTitInit", "DSGN_FLD");
    std::snprintf(field->title, sizeof field->title, "%.80s", dsgn.c_str());
    // A field that holds data also gets the designation as its value, cut to data_length - 1
    // characters: a length of 41 leaves at most 40. The title has its own limit of 80.
    if (field->data_length > 0) {
        MDscOwner one;
        if (linkf::add_text(&one.d, field->id, dsgn.substr(0, static_cast<std::size_t>(field->data_length - 1))) == RC_OK)
            frm_show_values(ctx->target, one.d, 1, nullptr, 0);
    }
    const Rc rc = DCOM_Gen_TitleFromOptions(ctx, inv_or(ctx), str_rtrimmed(trg_cls).c_str(), nullptr, true);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
