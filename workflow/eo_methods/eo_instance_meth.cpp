// workflow/eo_methods/eo_instance_meth.cpp - map instance and exception-EO methods.
#include "workflow/eo_methods/eo_instance_meth.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/process.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objupd.h"
#include "meta/methods/meth_auth.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "db/setup.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_table.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/massupd.h"
#include "methods/common/gen_util.h"
#include "methods/list/list_meth.h"
#include "methods/obj/obj_update.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/map/instance.h"
#include "workflow/eo/paramlist.h"
#include "workflow/map/reject.h"
#include "workflow/wf_db.h"

using eo_meth::opt;

namespace {

// The names of a list option with their option values appended to d.
[[nodiscard]] Rc list_with_values(MethCtx *ctx, const char *option, MDscOwner &d)
{
    return BuildParamaterListMdsc(ctx, option, d.out(), 0, nullptr);
}

// TABLES, else every table of an order's copy of its route with the
// template table it comes from.
[[nodiscard]] Rc route_tables(MethCtx *ctx, MDscOwner &d)
{
    const Rc rc = list_with_values(ctx, "TABLES", d);
    // The built-in table list applies only if the option gives RC_NOT_FOUND and no element was
    // built. A list that was begun but not completed is returned with its code, so defaults are
    // not mixed into it.
    if (rc != RC_NOT_FOUND || (d.d != nullptr && d.d[0].name != nullptr))
        return rc;
    // Each pair is the order's table, then its template table. The template name cannot be derived
    // by cutting off EO_: EO_RT_SYST_STP comes from RT_SYS_STP. A new step table therefore needs
    // its own full pair here.
    const char *pairs[][2] = {{"EO_ROUTE", "ROUTE"},
                              {"EO_ROUTE_LINE", "ROUTE_LINE"},
                              {"EO_ROUTE_STEP", "ROUTE_STEP"},
                              {"EO_RT_USR_STP", "RT_USR_STP"},
                              {"EO_RT_SYST_STP", "RT_SYS_STP"},
                              {"EO_RT_TRNS_STP", "RT_TRNS_STP"},
                              {"EO_RT_TOOL_STP", "RT_TOOL_STP"},
                              {"EO_RT_TOOL_PRM", "RT_TOOL_PRM"}};
    // The element's name is the table to fill and its value the table to read; METH_MassUpdateEo
    // reads the pairs back that way. The length includes the closing zero, so ROUTE is stored with
    // 6.
    for (const auto &p : pairs)
        if (MDscAddEl(d.out(), 1, p[0], KDT_STR_TYPE, static_cast<short>(std::strlen(p[1]) + 1), 0, p[1]) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// Differs from list_with_values only in passing 1 instead of 0 as the fourth argument. Its callers
// add table names to d, and elements already there are kept when several options are collected
// into one list.
[[nodiscard]] Rc list_names(MethCtx *ctx, const char *option, MDscOwner &d)
{
    return BuildParamaterListMdsc(ctx, option, d.out(), 1, nullptr);
}

// Copies rows within each table of TABLES: the fields say which rows to read and which values the
// copies get. A field value is written as old~new, so ROUTE_ID with R1~R2 selects the rows of R1
// and gives their copies R2.
Rc METH_CopyMap(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_CopyMap");
    MDscOwner fields, tables, where, set;
    Rc rc = eo_meth::fields(ctx, nullptr, fields);
    if (rc == RC_OK)
        rc = list_names(ctx, "TABLES", tables);
    for (short i = 0; rc == RC_OK && fields.d != nullptr && fields.d[i].name != nullptr; ++i) {
        const std::string v = eo_meth::text(fields.d, fields.d[i].name);
        const std::size_t tilde = v.find('~');
        const std::string before = v.substr(0, tilde);
        // Without a tilde the whole value goes into the condition and the new value is empty. Only
        // the part after the tilde is trimmed on both sides, so R1~ R2 still gives R2.
        const std::string after = tilde == std::string::npos ? std::string() : wf::trim(v.substr(tilde + 1).c_str());
        if (MDscAddEl(where.out(), 1, fields.d[i].name, KDT_STR_TYPE, static_cast<short>(before.size() + 1), 0,
                      before.c_str()) != RC_OK ||
            MDscAddEl(set.out(), 1, fields.d[i].name, KDT_STR_TYPE, static_cast<short>(after.size() + 1), 0,
                      after.c_str()) != RC_OK)
            rc = RC_FAILED;
    }
    for (short i = 0; rc == RC_OK && tables.d != nullptr && tables.d[i].name != nullptr; ++i)
        rc = DCOM_WRKF_CopyMapTable(tables.d[i].name, tables.d[i].name, where.d, set.d);
    // The transaction ends before the list or the frame is touched, so a failed commit also takes
    // the branch below.
    rc = eo_meth::end_trans(rc);
    if (rc != RC_OK) {
        MethCtx *up = eo_meth::opener(ctx);
        if (up != nullptr)
            (void)METH_Fro_DeleteSelected(up, group); // the copy failed already; the selection only goes
    }
    eo_meth::close_unless_0(ctx);
    return rc;
}

// Collects the options, builds the list of tables, removes the order's old copy where needed,
// saves the order's row for UPDATE and then has DCOM_WRKF_Make_Instance write the new copy.
// Options come from ctx first and then from work, which is the opener's context with PRN_TAKE.
// Every exit passes through end_trans.
Rc METH_MakeInstance(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_MakeInstance");
    MethCtx *work = CWRKF_Check_Parent_Take(ctx);
    std::string mode, eo, route;
    // Without a mode or an order there is nothing to make. This counts as success, and end_trans
    // commits what the transaction holds so far.
    if (eo_meth::two_step(ctx, work, "MODE", mode) != RC_OK || eo_meth::two_step(ctx, work, "EO_ID", eo) != RC_OK ||
        eo.empty())
        return eo_meth::end_trans(RC_OK);
    const bool copy = mode == "COPY";
    const bool have_route = eo_meth::two_step(ctx, work, "ROUTE_ID", route) == RC_OK;
    if (!copy && route.empty())
        return eo_meth::end_trans(RC_OK);
    // COPY needs the ROUTE_ID option to be present, though it may be blank and is then passed on
    // as a null pointer. The other modes have already left above with RC_OK when the route is
    // empty.
    if (copy && !have_route)
        return eo_meth::end_trans(RC_NOT_FOUND);
    const std::string old_fc = eo_meth::two_step_value(ctx, work, "OLD_FC");
    const std::string old_eo = eo_meth::two_step_value(ctx, work, "OLD_EO");
    // With OLD_FC and ROUTE_ID both R1 the route has not changed, so an UPDATE ends before the
    // existing copy would be deleted and built again. REFRESH is not stopped here, since it
    // rebuilds the same route.
    if (mode == "UPDATE" && !old_fc.empty() && old_fc == route)
        return eo_meth::end_trans(RC_OK);
    MDscOwner tables, links;
    Rc rc = route_tables(ctx, tables);
    std::string attach;
    // Attachment tables join the list when COPY_ATTACH is found with a value other than 0; an
    // absent option adds none. Once it is found, an ATTACH_TAB that cannot be read fails the whole
    // method.
    if (rc == RC_OK && gen::option(work, "COPY_ATTACH", 1, attach) == RC_OK && str_rtrimmed(attach.c_str()) != "0")
        rc = list_with_values(ctx, "ATTACH_TAB", tables);
    std::string copy_link;
    const bool with_links = opt(ctx, "COPY_LINK", copy_link) == RC_OK && copy_link == "1";
    // LINK_TAB extends the list of tables to copy, while LINK_TAB1 stays in a list of its own
    // because DCOM_WRKF_Make_Instance takes it as a separate argument.
    if (rc == RC_OK && with_links) {
        rc = list_names(ctx, "LINK_TAB", tables);
        if (rc == RC_OK)
            rc = list_names(ctx, "LINK_TAB1", links);
    }
    // The old copy must go before the new one is written. Both old values have to be known: an
    // order that had no route yet has no copy to remove.
    if (rc == RC_OK && (mode == "UPDATE" || mode == "REFRESH") && !old_fc.empty() && !old_eo.empty())
        rc = DCOM_WRKF_del_eo_map(old_eo.c_str());
    if (rc == RC_OK && mode == "UPDATE") {
        // The order's row from the frame, without closing it.
        MethCtx upd = *ctx;
        // The options are replaced in a copy of the context, so the CLOSE option of ctx itself
        // still decides at the end. The frame has to stay open because ctx is used again below.
        upd.options = "CLOSE=0";
        rc = METH_Obj_SingleUpdate(&upd, group);
    }
    if (rc == RC_OK) {
        const std::string project = eo_meth::two_step_value(ctx, work, "PROJECT_ID"); // none: none checked
        // Empty texts become null pointers for the route and the two old values, but the project
        // is handed over as an empty string. The last argument is 1 for COPY only.
        rc = DCOM_WRKF_Make_Instance(eo.c_str(), route.empty() ? nullptr : route.c_str(),
                                     old_eo.empty() ? nullptr : old_eo.c_str(),
                                     old_fc.empty() ? nullptr : old_fc.c_str(), project.c_str(), tables.d,
                                     with_links ? links.d : nullptr, copy ? 1 : 0);
    }
    rc = eo_meth::end_trans(rc);
    eo_meth::close_unless_0(ctx);
    return rc;
}

// Applies the panel's values to the orders selected in the opener's list. Without ROUTE_ID among
// the values one mass update is enough; with it, each row is handled alone, because its old copy
// of the route may have to be deleted and a new one made. The transaction is left open.
Rc METH_MassUpdateEo(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_MassUpdateEo");
    MDscOwner tables;
    Rc rc = route_tables(ctx, tables);
    // Unlike in METH_MakeInstance, the presence of ATTACH_TAB alone decides, so a call without it
    // is no error.
    if (rc == RC_OK && gen::has_option(ctx, "ATTACH_TAB", 2))
        rc = list_with_values(ctx, "ATTACH_TAB", tables);
    if (rc != RC_OK)
        return rc;
    FrmObject *panel = ctx->target;
    MethCtx *up = eo_meth::opener(ctx);
    if (panel == nullptr || up == nullptr || up->target == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", "EO");
    const std::string cls = wf::trim(panel->base_class);
    MDscOwner set, key;
    void *block = nullptr;
    rc = DCOM_Obj_MDscForSetClause(set.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, panel, cls.c_str());
    if (rc == RC_OK &&
        MDscCreateIdentObj(key.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) != RC_OK)
        rc = RC_FAILED;
    if (rc != RC_OK)
        return rc;
    short at = -1;
    // The index, not the text, tells whether ROUTE_ID is there: it stays at -1 when the element is
    // missing, while an element with an empty value still gets an index.
    MDscFindValue(set.d, "ROUTE_ID", &at);
    if (at < 0) {
        rc = DCOM_Obj_MassUpdate(up, set.d, key.d, nullptr, 0, nullptr);
    } else {
        const std::string route = eo_meth::text(set.d, "ROUTE_ID");
        MDscOwner others;
        const char *drop[] = {"ROUTE_ID"};
        if (MDscMerge(others.out(), 1, 0, set.d) != RC_OK)
            return RC_FAILED;
        // Rows already on the chosen route are updated from this list, which holds the panel's
        // values without ROUTE_ID.
        DescrBuilder(others.d).remove(drop, 1); // present: found above
        FrmObject *list = up->target;
        // The selection is held as row ids, so each is turned into a row number just before use.
        // The first failure ends the loop, leaving the remaining rows unprocessed.
        for (short i = 0; rc == RC_OK && up->row_ids != nullptr && i < up->row_count; ++i) {
            const int32_t row = eo_meth::row_of(list, up->row_ids[i]);
            if (row < 0)
                continue; // a row removed from the list meanwhile
            (void)FRM_SetCurrRowByRowID(list, up->row_ids[i]);
            MDscOwner values;
            if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0, row) != RC_OK)
                return RC_FAILED;
            // A key left with the previous row's values would update that row again.
            if (DescrBuilder(key.d).copy(values.d, 0).result() != RC_OK)
                return RC_FAILED;
            const std::string eo = eo_meth::text(values.d, "EO_ID");
            const std::string old_route = eo_meth::text(values.d, "ROUTE_ID");
            // Three cases, with R2 chosen in the panel: a row on R1 loses its old copy, is updated
            // and gets a new one; a row without a route skips the deletion; a row on R2 gets only
            // the other values and keeps its copy.
            const bool same = old_route == route;
            if (!old_route.empty() && !same)
                rc = DCOM_WRKF_del_eo_map(eo.c_str());
            MDscEl *what = same ? others.d : set.d;
            // If ROUTE_ID is the panel's only value, the list for an unchanged row is empty and no
            // update is sent.
            if (rc == RC_OK && what != nullptr && what[0].name != nullptr) {
                // The object lives until the end of this block, so its effect covers this one
                // update and not the copying below.
                AuthChecksOff off;
                rc = ETRN_UpdateObj(cls.c_str(), 0, key.d, what, UPD_REF_REFUSE, TRANS_END_NO_ROLLBACK, 1);
            }
            if (rc == RC_OK)
                rc = eo_meth::show_row(list, set.d, cls.c_str(), row);
            // The order's row is updated before its tables are copied. The two records select the
            // source by ROUTE_ID and the target by EO_ID.
            if (rc == RC_OK && !same) {
                MDscOwner from, to;
                rc = wf::record("EO_ROUTE", {{"ROUTE_ID", route}}, from);
                if (rc == RC_OK)
                    rc = wf::record("EO_ROUTE", {{"EO_ID", eo}}, to);
                for (short t = 0; rc == RC_OK && tables.d[t].name != nullptr; ++t) {
                    // A table listed without a value has no separate template, so it is copied
                    // from itself.
                    const std::string source = eo_meth::text(tables.d, tables.d[t].name);
                    rc = DCOM_WRKF_CopyMapTable(source.empty() ? tables.d[t].name : source.c_str(), tables.d[t].name,
                                                from.d, to.d);
                }
            }
        }
    }
    eo_meth::close_unless_0(ctx);
    MESS_GetFocus();
    return rc;
}

// One question settles both settings: RC_OK writes 1 for links and attachments, any other answer
// writes 0 for both. They go into PARAM under the names that METH_MakeInstance asks for.
Rc METH_EoCopyOpt(MethCtx *ctx, uint16_t)
{
    const Rc answer = display_question("Q-0201-WRKF_COPY_LINKS", "EO");
    return eo_meth::merge_param(ctx, answer == RC_OK ? "COPY_LINK=1, COPY_ATTACH=1" : "COPY_LINK=0, COPY_ATTACH=0");
}

// OLD_PARAM holds the name of another parameter. With OLD_PARAM set to OLD_FC the method succeeds
// if this context or one further up the chain has OLD_FC; the value found is not looked at.
Rc METH_CheckParam(MethCtx *ctx, uint16_t)
{
    std::string name, value;
    if (opt(ctx, "OLD_PARAM", name) != RC_OK || name.empty())
        return RC_FAILED;
    return eo_meth::chain(ctx, name.c_str(), value) == RC_OK ? RC_OK : RC_FAILED;
}

// Runs the command named by the environment variable. With INIT it does so only on the host that
// the setup names, so the same start script can run on several hosts; elsewhere it returns
// RC_FAILED without a message.
Rc METH_WkFl_SpawnDmn(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_WkFl_SpawnDmn");
    constexpr const char *kDaemon = "WKFL Daemon";
    const char *command = std::getenv("VPDM_DMN_NAME");
    if (command == nullptr || *command == '\0')
        return mess_report("E-0203-COMM-SETENVVAR", kDaemon, 1, "VPDM_DMN_NAME");
    const std::string host = wf::trim(GetCurrentHost());
    if (host.empty())
        return mess_report("W-0128-COMM-WKFLDMN-FAIL", kDaemon);
    if (ctx != nullptr && gen::has_option(ctx, "INIT", 2)) {
        char wfd[16] = {};
        // The specific entry is tried first, then the general one stored under *. The buffer is
        // zeroed and one byte longer than the length passed, so the text stays terminated.
        if (STUP_GetValue("DEFAULT_WFD_HOST", wfd, KDT_STR_TYPE, 15, "DEFAULT_WFD_HOST") != RC_OK &&
            STUP_GetValue("DEFAULT_WFD_HOST", wfd, KDT_STR_TYPE, 15, "*") != RC_OK)
            return RC_FAILED;
        // Blanks around the setup value and differences in case do not matter: " HostA" matches
        // hosta.
        if (str_uppered(wf::trim(wfd).c_str()) != str_uppered(host.c_str()))
            return RC_FAILED;
    }
    return call_system(command, 1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_NameExceptionEO(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_NameExceptionEO");
    char *key = nullptr, *mask = nullptr;
    const Rc rc = generate_new_id_mask("EO", "EXCEPTION_EO", &key, &mask, 1);
    const std::string id = wf::trim(key);
    // Both strings belong to this method and are released before rc is checked, so the failure
    // path frees them too.
    std::free(key);
    std::free(mask);
    if (rc != RC_OK)
        return rc;
    // For a new id X1 the PARAM text is EOX=X1,ROUTEX=REJECT,STEPX=USER. METH_InsertExcptionEO
    // later asks for EOX.
    return eo_meth::merge_param(ctx, "EOX=" + id + ",ROUTEX=REJECT,STEPX=USER");
}

// Inserts the exception order for the order described by FIELDS. Each failure goes through
// end_trans and is rolled back, including a missing option, for which eo_meth::missing reports the
// name and gives RC_FAILED.
Rc METH_InsertExcptionEO(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_InsertExcptionEO");
    MethCtx *work = CWRKF_Check_Parent_Take(ctx);
    MDscOwner key;
    Rc rc = eo_meth::fields(ctx, "EO", key);
    if (rc != RC_OK)
        return eo_meth::end_trans(rc);
    std::string eox, project;
    if (eo_meth::two_step(ctx, work, "EOX", eox) != RC_OK || eox.empty())
        return eo_meth::end_trans(eo_meth::missing(ctx, "EOX", ""));
    // PROJECT_ID must be present but may be blank, whereas a blank EOX is refused above.
    if (eo_meth::two_step(ctx, work, "PROJECT_ID", project) != RC_OK)
        return eo_meth::end_trans(eo_meth::missing(ctx, "PROJECT_ID", ""));
    return eo_meth::end_trans(DCOM_WRKF_InsertExcptionEO(eox.c_str(), project.c_str(), key.d));
}

const MethTable eo_instance_methods[] = {
    {"CopyMap", meth_address(&METH_CopyMap)},
    {"MakeInstance", meth_address(&METH_MakeInstance)},
    {"MassUpdateEo", meth_address(&METH_MassUpdateEo)},
    {"EoCopyOpt", meth_address(&METH_EoCopyOpt)},
    {"CheckParam", meth_address(&METH_CheckParam)},
    {"WkFl_SpawnDmn", meth_address(&METH_WkFl_SpawnDmn)},
    {"NameExceptionEO", meth_address(&METH_NameExceptionEO)},
    {"InsertExcptionEO", meth_address(&METH_InsertExcptionEO)},
};

} // namespace

Rc EOIN_RegisterMethods()
{
    return meth_register_rows(eo_instance_methods);
}
