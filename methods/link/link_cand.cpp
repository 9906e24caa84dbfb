// methods/link/link_cand.cpp - LNKCandList (see link_cand.h).
#include "methods/link/link_cand.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "gui/frm_display.h"
#include "gui/frm_desc.h"
#include "gui/frm_table.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qbuild.h"
#include "meta/query/valuelist.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_list.h"
#include "methods/link/link_query.h"

namespace {

constexpr const char *kArea = "Add Link";

// ADD_COND of an option text: the method's own, else the opener's. The one
// in PARAM is LNKAddPrepare's copy of the condition built here again, or a
// panel's value: never SQL.
[[nodiscard]] Rc own_add_cond(MethCtx *ctx, std::string &cond)
{
    cond.clear();
    Rc rc = gen::opt_text(ctx, "ADD_COND", cond);
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (rc == RC_NOT_FOUND && inv != nullptr)
        rc = gen::opt_text(inv, "ADD_COND", cond);
    if (rc == RC_NOT_FOUND)
        cond.clear();
    return rc == RC_FAILED ? RC_FAILED : RC_OK;
}

} // namespace

Rc METH_Lnk_CandList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_CandList");
    FrmObject *list = ctx->target;
    if (!gen::is_list(list))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, list != nullptr ? list->id : "");
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    const std::string trg_text = str_rtrimmed(trg);
    const std::string target = str_uppered(trg_text.substr(0, trg_text.find(' ')));
    const std::string source = str_uppered(str_rtrimmed(src));
    MDscOwner aliases;
    if (DCOM_Link_GetExtAliases(ctx, 1, &aliases.d) != RC_OK)
        return RC_FAILED;
    std::string trg_al;
    if (linkm::ctx_or_invoking(ctx, "TRG_AL", trg_al) == RC_OK && !gen::blank(trg_al.c_str())) {
        const std::string ext = str_uppered(str_rtrimmed(trg_al.c_str()));
        if (MDscAddEl(&aliases.d, 1, target.c_str(), KDT_STR_TYPE, static_cast<short>(ext.size() + 1), 0,
                      ext.c_str()) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), aliases.d, target.c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char trg_cls[33] = "";
    const char *trg_ext = nullptr;
    if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, target.c_str(), trg_cls) != RC_OK ||
        DQUR_GetExtAliasByBasicAlias(ld.ld, ld.count, target.c_str(), &trg_ext) != RC_OK)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(trg_cls);
    const std::string alias = str_rtrimmed(trg_ext);

    std::string value, cond;
    if (linkm::ctx_or_invoking(ctx, "NO_ADD_COND", value) != RC_OK) {
        const bool linked = linkm::ctx_or_invoking(ctx, "LINK_COND", value) == RC_OK;
        if (linkq::create_add_cond(link_class, target, source, ld.ld, ld.count, !linked, true, cond) != RC_OK)
            return RC_FAILED;
        std::string own;
        if (own_add_cond(ctx, own) != RC_OK)
            return RC_FAILED;
        if (!gen::blank(own.c_str()))
            cond = "(" + str_rtrimmed(own.c_str()) + ") AND " + cond;
    }

    // The list's columns of the target class, under the target's alias.
    std::vector<SelColumn> sel;
    std::vector<short> columns;
    const short shift = list->kind == FRM_KIND_TABLE ? 3 : 1;
    for (short i = 0; i < list->field_count; ++i) {
        const FrmField &f = list->fields[i];
        if (str_uppered(str_rtrimmed(f.cls)) != cls || gen::blank(f.name))
            continue;
        SelColumn c{};
        std::snprintf(c.alias, sizeof c.alias, "%.32s", alias.c_str());
        std::snprintf(c.attribute, sizeof c.attribute, "%.32s", str_rtrimmed(f.name).c_str());
        sel.push_back(c);
        columns.push_back(static_cast<short>(i + shift));
    }
    if (sel.empty())
        return mess_report("S-0023-COMM-INV_QUERY", kArea, 2, cls.c_str(), list->id);
    sel.push_back(SelColumn{});

    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    Rc rc = DQUR_CreateSelectQBD(cls.c_str(), alias.c_str(), sel.data(), nullptr, nullptr,
                                 cond.empty() ? nullptr : cond.c_str(), nullptr, nullptr, nullptr, ctx, &statement,
                                 &values, &classes, 0, 0, 1);
    if (rc == RC_OK) {
        frm_remove_all_rows(list, 0);
        rc = linkq::run_into_table(list, statement, sel, columns, values, classes);
        frm_reload_table(list);
    }
    std::free(statement);
    DQUR_FreeQueryDescr(&values, 0);
    MDscFree(classes, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}
