// methods/admin/setup_meth.cpp - the setup frame's methods (see setup_meth.h).
#include "methods/admin/setup_meth.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "db/objdesc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"
#include "methods/admin/setup_meth_db.h"

namespace {

constexpr const char *kArea = "Setup";
constexpr const char *kListSuffix = "_LBOX";
constexpr std::size_t kValueWidth = 32; // PREF_VALUE

// An option of this context, else of the one that opened the frame.
std::string option(const MethCtx *ctx, const char *name)
{
    // An option that is given but empty counts as absent here, so the value of the frame that
    // opened this one takes its place.
    const std::string v = gen::option_value(ctx, name, 2);
    return v.empty() ? gen::option_value(gen::invoking_ctx(ctx), name, 2) : v;
}

// Turns a null session value into empty text and cuts trailing blanks, so setup_target can test
// the result with empty() and the save can compare it with a user name.
std::string current(const char *value)
{
    return value != nullptr ? str_rtrimmed(value) : "";
}

// The length handed over is one more than the text's, to count the terminating null: "*" goes in
// with length 2.
Rc add_text(MDscOwner &d, const char *name, const std::string &v)
{
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str());
}

// The save uses this to drop panel fields that are not stored. Only a prefix at the very start
// counts: "ZZ_ID" is dropped, while "MY_ZZ_ID" would be kept.
bool is_preference(const std::string &name)
{
    return name.rfind("TIT_", 0) != 0 && name.rfind("ZZ_", 0) != 0 && name != "DB_ZZ_ID";
}

// The id must be longer than the suffix, because the save takes the preference name from what
// stands before it: "ABC_LBOX" belongs to preference ABC, and a bare "_LBOX" is refused.
bool ends_with_suffix(const std::string &id)
{
    const std::size_t n = std::strlen(kListSuffix);
    return id.size() > n && id.compare(id.size() - n, n, kListSuffix) == 0;
}

// Whether a per-class list shows the class's title beside its id (a
// CLASS_NAME column, for display only: the save reads CLASS_ID).
bool shows_class_title(const FrmObject *list)
{
    for (short i = 0; i < list->field_count; ++i)
        if (str_rtrimmed(list->fields[i].id) == "CLASS_NAME")
            return true;
    return false;
}

// The project, user and table of the setup values a method works on: its
// options, else the current project and user, and BASE_CONFIG.
void setup_target(const MethCtx *ctx, std::string &project, std::string &user, std::string &table)
{
    project = option(ctx, "PROJECT_ID");
    if (project.empty())
        project = current(GetCurrentProject());
    user = option(ctx, "USER_NAME");
    if (user.empty())
        user = current(GetCurrentUser());
    table = option(ctx, "BASE_CLASS");
    if (table.empty())
        table = "BASE_CONFIG";
    // Upper case matters beyond the statement text: the save compares the table with "BASE_CONFIG"
    // letter by letter to decide whether to refresh the session.
    table = str_uppered(table);
}

} // namespace

// Settles the target, leaves the project and user for the save, reads the stored rows, then splits
// them: rows of class "*" go to the panel, rows of a named class go to that preference's list.
Rc METH_FillSetup(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FillSetup");
    std::string project, user, table;
    setup_target(ctx, project, user, table);
    if (project.empty())
        project = "*";

    // The pair travels to the save as values of the PARAM entity.
    {
        MDscOwner pair;
        if (add_text(pair, "PROJECT_ID", project) != RC_OK || add_text(pair, "USER_NAME", user) != RC_OK)
            return RC_FAILED;
        // Done before the read, so the pair is in place even when no row is found and the method
        // returns early.
        if (ctx->cld != nullptr && ECOM_GEN_MDscToParam(pair.d, ctx->cld, "PARAM") != RC_OK)
            return RC_FAILED;
    }
    // The optional object named by USR_OBJ displays the same pair. Naming an object that the frame
    // does not have fails the load.
    const std::string usr_obj = option(ctx, "USR_OBJ");
    if (!usr_obj.empty()) {
        FrmObject *shown = FRM_GetObjByID(usr_obj.c_str(), ctx->frame);
        if (shown == nullptr)
            return RC_FAILED;
        MDscOwner pair;
        if (add_text(pair, "PROJECT_ID", project) != RC_OK || add_text(pair, "USER_NAME", user) != RC_OK)
            return RC_FAILED;
        FrmLookupQuiet quiet;
        frm_show_values(shown, pair.d, 1, nullptr, 0);
    }

    std::vector<SetupPref> rows;
    // The rows may come from a fallback pair such as ("*", "*"), yet PARAM keeps the pair asked
    // for. A save after such a load therefore stores under the requested project and user and
    // leaves the shared defaults alone.
    const Rc rc = STPM_Read(table, project, user, rows);
    if (rc == RC_NOT_FOUND) {
        // A frame filling itself on open shows its own defaults without a
        // warning in front of it; a load the user asked for says so.
        std::string quiet;
        // Only whether QUIET can be read matters; its text is not looked at.
        if (gen::opt_text(ctx, "QUIET", quiet) != RC_OK)
            mess_report("W-0104-COMM-DB_DEFAULT_NOT_FOUND", kArea);
        // This comes before any list is cleared, so the lists and the panel keep what they show.
        return RC_OK;
    }
    if (rc != RC_OK)
        return rc;
    // The per-class lists show the rows of this load only (a second load
    // would otherwise repeat them).
    for (int32_t k = 0; ctx->frame != nullptr && k < ctx->frame->object_count; ++k) {
        FrmObject *list = &ctx->frame->objects[k];
        if (ends_with_suffix(list->id) && gen::is_list(list) && FRM_Fro_GetElNum(list) > 0 &&
            FRM_Fro_ClearAll(list, 0) != RC_OK)
            return RC_FAILED;
    }
    // General values are collected first and put on the panel in one call after the loop, so a row
    // that fails along the way leaves the panel unchanged.
    MDscOwner general;
    for (const SetupPref &r : rows) {
        if (r.cls != "*") {
            // Preference ABC with class X goes to the list "ABC_LBOX". A class row whose list does
            // not exist in the frame stops the load.
            const std::string list_id = r.name + kListSuffix;
            FrmObject *list = FRM_GetObjByID(list_id.c_str(), ctx->frame);
            if (list == nullptr)
                return RC_FAILED;
            MDscOwner row;
            if (add_text(row, "CLASS_ID", r.cls) != RC_OK || add_text(row, "VALUE_ID", r.value) != RC_OK ||
                (shows_class_title(list) && add_text(row, "CLASS_NAME", gen::class_title(r.cls.c_str())) != RC_OK) ||
                FRM_Fro_AddEl(list, row.d, 0, 0, 0) != RC_OK)
                return RC_FAILED;
        } else if (add_text(general, r.name.c_str(), r.value) != RC_OK) {
            return RC_FAILED;
        }
    }
    // The descriptor stays null when every row read belonged to a class; then there is nothing for
    // the panel.
    if (general.d == nullptr || ctx->target == nullptr)
        return RC_OK;
    if (FRM_Pnl_SetValueByMDsc(ctx->target, general.d, 1, nullptr, 0) != RC_OK)
        return RC_FAILED;
    return ctx->target->widget != nullptr ? FRM_Pnl_Update(ctx->target) : RC_OK;
}

// Collects one row per panel preference and one per list row, then hands them all to STPM_Replace.
// Everything is gathered before the database is touched, so a list row that cannot be unloaded
// leaves the stored preferences as they were.
Rc METH_SETUP_SaveContenpInfo(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SETUP_SaveContenpInfo");
    std::string project, user, table;
    setup_target(ctx, project, user, table);

    FrmObject *panel = ctx->target;
    if (panel == nullptr || gen::is_list(panel))
        return mess_report("E-2117-COMM-UNDEF_FRAME", kArea, 1, panel != nullptr ? panel->id : "");
    MDscOwner values;
    if (FRM_MDscCreateFldNames(&values.d, MDSC_NAMES_EACH, 2, nullptr, panel) != RC_OK || values.d == nullptr)
        return mess_report("S-0025-COMM-NULL_MDSC", kArea, 2, ctx->frame != nullptr ? ctx->frame->FRM_ID : "",
                           panel->id);

    std::vector<SetupPref> rows;
    // The descriptor array ends at the element with a null name.
    for (short i = 0; values.d[i].name != nullptr; ++i) {
        const std::string name = values.d[i].name;
        if (!is_preference(name))
            continue;
        std::string v = gen::text_value(values.d, values.d[i].name);
        // Longer text is cut to what the column holds: of 40 bytes the first 32 are kept.
        if (v.size() > kValueWidth)
            v.resize(kValueWidth);
        // An emptied field still yields a row. STPM_Replace stores its value as one blank, which
        // the next read trims back to empty.
        rows.push_back({"*", name, v});
    }
    for (int32_t k = 0; ctx->frame != nullptr && k < ctx->frame->object_count; ++k) {
        FrmObject *list = &ctx->frame->objects[k];
        const std::string id = list->id;
        if (!ends_with_suffix(id) || !gen::is_list(list))
            continue;
        const std::string name = id.substr(0, id.size() - std::strlen(kListSuffix));
        // All rows of the list are saved, whatever is selected, because the replace deletes the
        // old ones first: a row left out here would be lost.
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            MDscOwner row;
            if (FRM_Fro_UnloadEl(list, r, &row.d) != RC_OK || row.d == nullptr)
                return mess_report("S-0025-COMM-NULL_MDSC", kArea, 2, ctx->frame->FRM_ID, list->id);
            std::string v = gen::text_value(row.d, "VALUE_ID");
            if (v.size() > kValueWidth)
                v.resize(kValueWidth);
            rows.push_back({str_uppered(gen::text_value(row.d, "CLASS_ID")), name, v});
        }
    }
    const Rc rc = STPM_Replace(table, project, user, rows);
    if (rc != RC_OK)
        return rc;
    // The session's own setup is reloaded unless the save cannot concern it, which is when
    // BASE_CONFIG was saved for some other named user. Saving for "*" counts as concerning it.
    if (table != "BASE_CONFIG" || user == "*" || user == current(GetCurrentUser())) {
        STUP_Free();
        refresh_date_mask();
    }
    return RC_OK;
}

// Finds the source object in the list it was selected in and the target object on the panel,
// reduces both to the identifiers of the opener's class, and lets STPM_Copy replace the target's
// rows.
Rc METH_CopySetup(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopySetup");
    display_notification("N-0001-COMM-LOAD", "TRNS");
    std::string table;
    if (gen::opt_text(ctx, "DB_CL", table) != RC_OK || gen::blank(table.c_str()))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "Copy Setup", 1, "DB_CL");
    table = str_uppered(str_rtrimmed(table.c_str()));
    MethCtx *opener = gen::invoking_ctx(ctx);
    const std::string cls = opener != nullptr && opener->class_name != nullptr ? str_rtrimmed(opener->class_name) : "";
    if (cls.empty() || ctx->target == nullptr)
        return RC_FAILED;
    // The list the object to copy from is selected in: the first list met
    // going up through the frames that opened this one.
    MethCtx *at = ctx;
    FrmObject *list = nullptr;
    MethCtx *list_ctx = nullptr;
    // The limit of 32 steps ends the walk even if the chain of contexts should lead back to
    // itself.
    for (int depth = 0; at != nullptr && depth < 32; ++depth) {
        FrmObject *o = gen::invoking_obj(at);
        MethCtx *inv = gen::invoking_ctx(at);
        if (o != nullptr && gen::is_list(o)) {
            list = o;
            // The selected row ids belong to the context that owns the list, not to the one being
            // examined, so both are kept together.
            list_ctx = inv;
            break;
        }
        at = inv;
    }
    if (list == nullptr || list_ctx == nullptr || list_ctx->row_ids == nullptr || list_ctx->row_count < 1)
        return RC_FAILED;
    // FRM_MDscCopyClFromCurrRow below reads the current row, so the first selected row must be
    // made current before it. Further selected rows are ignored.
    if (FRM_SetCurrRowByRowID(list, list_ctx->row_ids[0]) != RC_OK)
        return RC_FAILED;
    MDscOwner from, to, ident;
    if (FRM_MDscCopyClFromCurrRow(&from.d, MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0) != RC_OK ||
        FRM_MDscCreateClass(&to.d, MDSC_NAMES_EACH, 2, nullptr, ctx->target, cls.c_str(), 0) != RC_OK ||
        MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) != RC_OK || !ident.d)
        return RC_FAILED;
    SetupKey source, target;
    // One pass over the identifier names fills both keys, so they have the same columns in the
    // same order. STPM_Copy compares them by position and refuses keys that differ in this.
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        source.emplace_back(ident.d[i].name, gen::text_value(from.d, ident.d[i].name));
        target.emplace_back(ident.d[i].name, gen::text_value(to.d, ident.d[i].name));
    }
    const Rc rc = STPM_Copy(table, target, source);
    // Runs whether or not the copy succeeded; the pointer may be null and is tested first.
    get_focus_int != nullptr ? get_focus_int() : void();
    return rc;
}
