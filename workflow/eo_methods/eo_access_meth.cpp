// workflow/eo_methods/eo_access_meth.cpp - guards and frame fills of the EO frames.
#include "workflow/eo_methods/eo_access_meth.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/mess_level.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/session.h"
#include "db/store_util.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/frmrec.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "meta/objects/massupd.h"
#include "methods/common/gen_util.h"
#include "methods/field/cld_meth.h"
#include "workflow/eo/eo_history.h"
#include "workflow/eo_methods/eo_meth_util.h"
#include "workflow/eo/paramlist.h"
#include "workflow/map/reject.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

using eo_meth::opt;

namespace {

// Decides who may change or delete an order and fills or updates the frames that show one. The
// guards gather user, user type, author and supervisor into one AuthValues and pass it to the two
// decision functions, which stay silent; the guards report a refusal. The mass update check and
// the parent restore work as a pair on the opener's selection: the first takes refused row ids out
// and leaves them in DESEL_RECS, the second puts them back. The fills and the field update turn
// options into descriptors, read or write with them, and show the result on a panel or list.
constexpr const char *kArea = "Workflow";

// The fields a mass update may not set on an active order, in this order.
const char *const kBarredWhileActive[] = {"EO_TYPE",  "DESCRIPTION",    "AUTHOR",         "CREATE_DATE",
                                          "ROUTE_ID", "EO_EFFECT_FROM", "EO_EFFECT_UNTIL"};

// The inputs of the two decision functions. A name that could not be read stays empty and then
// matches nobody, so a failed look-up can withhold a permission but not grant one.
struct AuthValues {
    std::string user, author, supervisor;
    short type = 0;
};

// User and type come from the session, the author from the argument or, when that is null, from
// the target object. Failed reads are not returned to the caller; they only leave the field empty.
AuthValues auth_values(const MethCtx *ctx, const std::string *author)
{
    AuthValues v;
    v.user = wf::trim(GetCurrentUser());
    const int16_t *t = GetCurrentUserType();
    // Without a user type the value is 0, which is none of the types 5, 6 and 7 that the decision
    // functions favour.
    v.type = t != nullptr ? *t : 0;
    if (author != nullptr) {
        v.author = *author;
    } else if (ctx != nullptr && ctx->target != nullptr) {
        MDscOwner row;
        if (FRM_MDscCopyClFromRow(row.out(), MDSC_NAMES_EACH, nullptr, ctx->target, "", 0, -1) == RC_OK)
            v.author = eo_meth::text(row.d, "AUTHOR");
    }
    // The supervisor is that of the session's current project, not of a project read from the
    // order. Without a current project nobody passes as supervisor.
    const std::string project = wf::trim(GetCurrentProject());
    MDscOwner p;
    if (!project.empty() && wf::read_first("PROJECT", {{"PROJECT_ID", project}}, p) == RC_OK)
        v.supervisor = eo_meth::text(p.d, "SUPERVISOR");
    return v;
}

bool same(const std::string &a, const std::string &b)
{
    // Without the test for empty, an unknown user and an unknown author would compare equal and be
    // let through.
    return !a.empty() && a == b;
}

// The class of the panel, and the opener's parameters and options taken
// over into the method's client data.
[[nodiscard]] Rc panel_class_and_parent(MethCtx *ctx, uint16_t group, const FrmObject *panel, std::string &cls)
{
    cls = wf::trim(panel->base_class);
    const Rc rc = METH_CD_ParToSon(ctx, group);
    return rc == RC_OK ? S_ParentOpt(ctx) : rc;
}

} // namespace

// One ground is enough: being the author, being the supervisor, or having user type 5, 6 or 7.
// Type 5 may thus update another author's order, though S_Get_EO_authorization_Del gives that type
// no such right.
Rc Get_EO_authorization_Upd(const char *user, short user_type, const char *author, const char *supervisor)
{
    const std::string u = wf::trim(user);
    if (same(u, wf::trim(author)) || user_type == 5 || user_type == 6 || user_type == 7 ||
        same(u, wf::trim(supervisor)))
        return RC_OK;
    return RC_FAILED;
}

// The order of the tests matters. Types 6 and 7 pass first, even when done is 1; done then stops
// all others, the author and the supervisor included; names are compared last. An author of type 0
// gets RC_OK with done 0 and RC_FAILED with done 1.
Rc S_Get_EO_authorization_Del(short done, const char *user, short user_type, const char *author, const char *supervisor)
{
    if (user_type == 6 || user_type == 7)
        return RC_OK;
    if (done == 1)
        return RC_FAILED;
    const std::string u = wf::trim(user);
    return same(u, wf::trim(author)) || same(u, wf::trim(supervisor)) ? RC_OK : RC_FAILED;
}

namespace {

Rc METH_RefreshFrame(MethCtx *ctx, uint16_t)
{
    if (ctx->target == nullptr)
        return RC_FAILED;
    return FRM_Fro_Refresh(ctx->target);
}

// The texts must match exactly, so "1" and "01" differ. RC_FAILED means unequal, while any failed
// look-up of either option becomes RC_NOT_FOUND.
Rc METH_CheckValue(MethCtx *ctx, uint16_t)
{
    std::string expected, actual;
    if (opt(ctx, "EXPECTED", expected) != RC_OK || opt(ctx, "ACTUAL", actual) != RC_OK)
        return RC_NOT_FOUND;
    return expected == actual ? RC_OK : RC_FAILED;
}

Rc METH_CheckEoUpdAccess(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckEoUpdAccess");
    const AuthValues v = auth_values(ctx, nullptr);
    if (Get_EO_authorization_Upd(v.user.c_str(), v.type, v.author.c_str(), v.supervisor.c_str()) == RC_OK)
        return RC_OK;
    mess_report("E-0033-AUTH-NOAUTH", "");
    return RC_FAILED;
}

Rc METH_CheckEoDelAccess(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckEoDelAccess");
    // DONE closes deletion to everyone but user types 6 and 7.
    const short done = gen::has_option(ctx, "DONE", 2) ? 1 : 0;
    const AuthValues v = auth_values(ctx, nullptr);
    if (S_Get_EO_authorization_Del(done, v.user.c_str(), v.type, v.author.c_str(), v.supervisor.c_str()) == RC_OK)
        return RC_OK;
    mess_report("E-0033-AUTH-NOAUTH", "");
    return RC_FAILED;
}

Rc METH_ErrorState(MethCtx *, uint16_t)
{
    return RC_FAILED;
}

// Runs with the update panel as target and the list's context as opener. Refused orders are
// removed from the opener's own row_ids, so later work on that selection sees only the rest. With
// nothing refused the result is RC_OK and no question is asked; otherwise the question's result is
// returned.
Rc METH_CheckEoMassUpd(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CheckEoMassUpd");
    FrmObject *panel = ctx->target;
    MethCtx *up = eo_meth::opener(ctx);
    if (panel == nullptr || up == nullptr || up->target == nullptr)
        return mess_report("E-0133-COMM-UNDEF_DFLT_FRAME_OBJ", kArea);
    const std::string cls = wf::trim(panel->base_class);
    MDscOwner set;
    Rc rc = DCOM_Obj_MDscForSetClause(set.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, panel, cls.c_str());
    if (rc != RC_OK)
        return rc;
    // The barred field named is the last of the panel's filled fields that is barred.
    std::string barred;
    // The outer loop follows the panel's fields, so with AUTHOR and then EO_TYPE filled the name
    // kept is EO_TYPE. If barred stays empty, an active order is not refused for its fields.
    for (short i = 0; set.d != nullptr && set.d[i].name != nullptr; ++i)
        for (const char *b : kBarredWhileActive)
            if (wf::trim(set.d[i].name) == b)
                barred = b;
    FrmObject *list = up->target;
    MessLevel collect("IWES", ""); // without it the messages show one by one
    std::vector<int32_t> refused;
    short i = 0;
    // The index advances only past a kept row; a refused id is closed up and the next one slides
    // into its place. With ids 10 20 30 and 20 refused at i = 1, the array becomes 10 30,
    // row_count drops to 2, and i stays 1 to examine 30.
    while (up->row_ids != nullptr && i < up->row_count) {
        const int32_t id = up->row_ids[i];
        const int32_t row = eo_meth::row_of(list, id);
        bool refuse = false;
        std::string eo;
        // An id that has no row in the list any more is not checked and stays selected.
        if (row >= 0) {
            frm_go_to_row_id(list, id); // only the current-row mark
            MDscOwner values;
            if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0, row) != RC_OK) {
                rc = RC_FAILED;
                break;
            }
            eo = eo_meth::text(values.d, "EO_ID");
            const EoStatus status = wf_eo_status(std::atoi(eo_meth::text(values.d, "STATUS").c_str()));
            const std::string author = eo_meth::text(values.d, "AUTHOR");
            // The author is taken from the list row. With a null here auth_values would read the
            // panel, which holds the new values and not the order's own.
            const AuthValues v = auth_values(ctx, &author);
            // Completed is tested before any right, so no user type gets past it. An active order
            // without a barred field goes on to the same authorization test as an order of any
            // other status.
            if (status == WF_EO_COMPLETED) {
                refuse = true;
                mess_report("W-0019-AUTH-NOAUTH-RECORD", "EO", 1, eo.c_str());
            } else if (status == WF_EO_ACTIVE && !barred.empty()) {
                refuse = true;
                mess_report("W-0018-AUTH-NOAUTH-FIELD", "EO", 2, barred.c_str(), eo.c_str());
            } else if (Get_EO_authorization_Upd(v.user.c_str(), v.type, v.author.c_str(), v.supervisor.c_str()) !=
                       RC_OK) {
                refuse = true;
                mess_report("W-0019-AUTH-NOAUTH-RECORD", "EO", 1, eo.c_str());
            }
        }
        if (!refuse) {
            ++i;
            continue;
        }
        refused.push_back(id);
        for (short j = i; j + 1 < up->row_count; ++j)
            up->row_ids[j] = up->row_ids[j + 1];
        --up->row_count;
    }
    collect.show_and_leave(); // the collected messages, also after a failure
    if (rc != RC_OK || refused.empty())
        return rc;
    std::string ids;
    for (int32_t id : refused)
        ids += (ids.empty() ? "" : " ") + std::to_string(id);
    // Stored before the question is asked, so METH_RestoreParent can find the ids whatever the
    // answer. Refused ids 20 and 40 are kept as "DESEL_RECS=20 40".
    rc = eo_meth::merge_param(ctx, "DESEL_RECS=" + ids);
    if (rc != RC_OK)
        return rc;
    // row_count has already shrunk here: three selected orders with one refused give 2 and 1.
    const std::string left = std::to_string(up->row_count), gone = std::to_string(refused.size());
    return display_question("Q-0200-WRKF_UPDATE_OTHERS", "EO", 2, left.c_str(), gone.c_str());
}

// Reverses the removal made by METH_CheckEoMassUpd. The ids return at the end of the selection,
// not at their old places: 10 30 with "20" becomes 10 30 20. When DESEL_RECS is missing, the
// look-up's result is returned, but the closing call still runs.
Rc METH_RestoreParent(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_RestoreParent");
    std::string ids;
    Rc rc = opt(ctx, "DESEL_RECS", ids);
    MethCtx *up = eo_meth::opener(ctx);
    if (rc == RC_OK && up != nullptr) {
        std::vector<int32_t> add;
        std::size_t at = 0;
        while (at < ids.size()) {
            const std::size_t end = ids.find(' ', at);
            const std::string part = ids.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!part.empty())
                add.push_back(static_cast<int32_t>(std::atol(part.c_str())));
            at = end == std::string::npos ? ids.size() : end + 1;
        }
        // The parent's selection is a malloc'ed block the method engine owns.
        auto *grown = static_cast<int32_t *>(
            std::realloc(up->row_ids, sizeof(int32_t) * static_cast<std::size_t>(up->row_count + add.size())));
        // A failed realloc leaves the old block valid, so row_ids is replaced only after this
        // test.
        if (grown == nullptr) {
            rc = mess_report("S-0200-COMM-NOMEMORY", kArea);
        } else {
            up->row_ids = grown;
            for (int32_t id : add)
                up->row_ids[up->row_count++] = id;
        }
    }
    eo_meth::close_unless_0(ctx);
    return rc;
}

Rc METH_ParentOpt(MethCtx *ctx, uint16_t)
{
    return S_ParentOpt(ctx);
}

// Fills the panel from a row of its class that matches the FIELDS values. A missing panel, option
// or row ends as RC_OK with the panel left unfilled; other failures are returned.
Rc METH_FillFromParam(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_FillFromParam");
    std::string id;
    FrmObject *panel = opt(ctx, "FRM_OBJ", id) == RC_OK ? FRM_GetObjByID(id.c_str(), ctx->frame) : ctx->target;
    if (panel == nullptr)
        return RC_OK;
    std::string cls;
    // Must come before the descriptor is built, because the values of the FIELDS words may be
    // among what the opener passes on.
    Rc rc = panel_class_and_parent(ctx, group, panel, cls);
    MDscOwner key, row;
    if (rc == RC_OK)
        rc = BuildParamaterListMdsc(ctx, "FIELDS", key.out(), 0, cls.c_str());
    if (rc == RC_OK) {
        ArrayOwner rows;
        rc = wf::read_rows_where(cls.c_str(), key.d, rows);
        // Only row 0 is used; further matches are ignored.
        if (rc == RC_OK && ArrayCopyFromRow(rows.a, 0, row.out(), 0, 0) == RC_OK)
            rc = FRM_Pnl_SetValueByMDsc(panel, row.d, 0, cls.c_str(), gen::has_option(ctx, "REFRESH", 2) ? 1 : 0);
    }
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc METH_FillFromReject(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_FillFromReject");
    FrmObject *panel = ctx->target;
    if (panel == nullptr)
        return RC_OK;
    std::string cls;
    Rc rc = panel_class_and_parent(ctx, group, panel, cls);
    MDscOwner key, rej, details;
    // The key is typed by class EO even when the panel has another class, since the reject is
    // looked up by order.
    if (rc == RC_OK)
        rc = BuildParamaterListMdsc(ctx, "FIELDS", key.out(), 0, "EO");
    if (rc == RC_OK)
        rc = DCOM_GRPH_get_rej_eo(key.d, rej.out());
    // Filled as the frame opens, the panel shows the values with its window.
    const short shown = panel->widget != nullptr ? 1 : 0;
    if (rc == RC_OK) {
        // A panel of class EO gets the single field EXCEPTION_EO; for any other class the reject
        // is first expanded into details of that class.
        if (cls == "EO") {
            const std::string x = eo_meth::text(rej.d, "EXCEPTION_EO");
            rc = FRM_Pnl_SetValueByName("EXCEPTION_EO", nullptr, nullptr, panel, x.c_str(), shown);
        } else {
            rc = DCOM_RejectDetails(cls.c_str(), rej.d, details.out());
            if (rc == RC_OK)
                rc = FRM_Pnl_SetValueByMDsc(panel, details.d, 0, cls.c_str(), shown);
        }
    }
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// Writes one field, with the date and time fields, to each selected row of a list, or to the one
// object of another target. The first failure ends the method; rows before it have been updated
// already and are not rolled back here.
Rc METH_UpdateField(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_UpdateField");
    std::string cls, field, value;
    Rc rc = opt(ctx, "CLASS", cls);
    if (rc == RC_OK)
        rc = opt(ctx, "UPD_FIELD", field);
    // The field's name is itself the option that holds the value: with UPD_FIELD as DESCRIPTION,
    // the new text comes from the option DESCRIPTION.
    if (rc == RC_OK)
        rc = opt(ctx, field.c_str(), value);
    if (rc != RC_OK)
        return rc;
    MDscOwner key, set;
    void *block = nullptr;
    if (MDscCreateIdentObj(key.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) != RC_OK ||
        wf::record(cls.c_str(), {{field.c_str(), value}}, set) != RC_OK)
        return RC_FAILED;
    rc = DCOM_WRKF_Fill_DateTime(ctx, "DATE_FIELD", "TIME_FIELD", set.out());
    if (rc != RC_OK)
        return rc;
    FrmObject *list = ctx->target;
    const bool is_list = gen::is_list(list);
    std::vector<int32_t> rows;
    if (is_list) {
        for (short i = 0; ctx->row_ids != nullptr && i < ctx->row_count; ++i)
            rows.push_back(eo_meth::row_of(list, ctx->row_ids[i]));
    } else {
        // One pass for a target that is no list. The is_list test in the loop keeps this -1 from
        // being skipped like a vanished row.
        rows.push_back(-1);
    }
    for (int32_t row : rows) {
        if (is_list && row < 0)
            continue; // a row removed from the list meanwhile
        MDscOwner values;
        if (FRM_MDscCopyClFromRow(values.out(), MDSC_NAMES_EACH, nullptr, list, cls.c_str(), 0, row) != RC_OK)
            return RC_FAILED;
        // key.d is reused from row to row, so an identifier field absent from these values could
        // otherwise keep the previous row's value and address the wrong object.
        for (short k = 0; key.d[k].name != nullptr; ++k) {
            short idx = -1;
            MDscFindValue(values.d, key.d[k].name, &idx);
            if (idx < 0)
                return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea);
        }
        DescrBuilder(key.d).copy(values.d, 0);
        {
            // The inner block ends the life of this object right after the update, so it does not
            // cover the display of the row.
            AuthChecksOff off;
            rc = ETRN_UpdateObj(cls.c_str(), 0, key.d, set.d, 2, TRANS_END_NO_ROLLBACK, 1);
        }
        if (rc != RC_OK)
            return rc;
        rc = eo_meth::show_row(list, set.d, cls.c_str(), row);
        // The object is already updated at this point, so RC_NOT_FOUND from the display does not
        // count as a failure.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_OK;
}

// The functions have internal linkage, so other source files reach them only through the addresses
// registered from this table.
const MethTable eo_access_methods[] = {
    {"RefreshFrame", meth_address(&METH_RefreshFrame)},
    {"CheckValue", meth_address(&METH_CheckValue)},
    {"CheckEoUpdAccess", meth_address(&METH_CheckEoUpdAccess)},
    {"CheckEoDelAccess", meth_address(&METH_CheckEoDelAccess)},
    {"ErrorState", meth_address(&METH_ErrorState)},
    {"CheckEoMassUpd", meth_address(&METH_CheckEoMassUpd)},
    {"RestoreParent", meth_address(&METH_RestoreParent)},
    {"FillFromParam", meth_address(&METH_FillFromParam)},
    {"FillFromReject", meth_address(&METH_FillFromReject)},
    {"UpdateField", meth_address(&METH_UpdateField)},
    {"ParentOpt", meth_address(&METH_ParentOpt)},
};

} // namespace

Rc EOAC_RegisterMethods()
{
    return meth_register_rows(eo_access_methods);
}
