// methods/admin/udt_meth.cpp - the user-defined type frames (see udt_meth.h).
#include "methods/admin/udt_meth.h"

#include <algorithm>
#include <cstdint>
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
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"
#include "methods/admin/udt_meth_db.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

// The header and the list belong to the values frame, the title to the details frame. Methods of
// the details frame reach the list through the context that opened them.
constexpr const char *kHeader = "UD_MAINTENANCE_HEADER";
constexpr const char *kList = "UDTYPE_LIST_LBOX";
constexpr const char *kTitle = "UDTYPE_DTL_TIT";
constexpr const char *kArea = "Table Maintenance";

// Names of the fields that hold a value's id, code and description; the defaults apply where the
// frame's options name no others.
struct Columns {
    std::string id = "VALUE_ID", code = "TYPE_CODE", descr = "VALUE";
};

// The result depends on the context passed. Details methods use the opener's context for the list
// and their own for the panel, since the options of the two frames may name different columns.
Columns columns(const MethCtx *ctx)
{
    Columns c;
    std::string v;
    if (gen::opt(ctx, "UDVAL_ID", v) == RC_OK && !gen::blank(v.c_str()))
        c.id = str_uppered(str_rtrimmed(v.c_str()));
    if (gen::opt(ctx, "CODE", v) == RC_OK && !gen::blank(v.c_str()))
        c.code = str_uppered(str_rtrimmed(v.c_str()));
    if (gen::opt(ctx, "TRG_FLD", v) == RC_OK && !gen::blank(v.c_str()))
        c.descr = str_uppered(str_rtrimmed(v.c_str()));
    return c;
}

// Unloads the whole panel and picks one field. A null panel or a failed unload gives empty text,
// which callers treat as "no value".
std::string panel_text(FrmObject *panel, const char *field)
{
    MDscOwner d;
    if (panel == nullptr || FRM_MDscCreateFldNames(&d.d, MDSC_NAMES_EACH, 2, nullptr, panel) != RC_OK)
        return "";
    return gen::text_value(d.d, field);
}

// Accepts a null list and row -1, so the result of ctx_row can be passed on untested; both give
// empty text.
std::string row_text(FrmObject *list, int32_t row, const char *field)
{
    MDscOwner d;
    if (list == nullptr || row < 0 || FRM_Fro_UnloadEl(list, row, &d.d) != RC_OK)
        return "";
    return gen::text_value(d.d, field);
}

// The list row of the context's current selected row, or -1.
int32_t ctx_row(const MethCtx *ctx, FrmObject *list)
{
    // The context carries a row id, while the list functions used here take a position; the id has
    // to be translated before use.
    const int32_t id = gen::current_row_id(ctx);
    int32_t row = -1;
    if (id < 0 || list == nullptr || FRM_GetRowNoByRowID(list, id, &row) != RC_OK)
        return -1;
    return row;
}

// The type of the values frame: its header's DSGN_FLD.
std::string header_type(FrmFrame *frame)
{
    return frame != nullptr ? panel_text(FRM_GetObjByID(kHeader, frame), "DSGN_FLD") : "";
}

// The type of the details frame: its title's MAIN_TITLE.
std::string title_type(FrmFrame *frame)
{
    return frame != nullptr ? panel_text(FRM_GetObjByID(kTitle, frame), "MAIN_TITLE") : "";
}

// The code and description: the first two fields of the details panel.
bool panel_values(FrmObject *panel, std::string &code, std::string &descr)
{
    MDscOwner d;
    if (panel == nullptr || FRM_MDscCreateFldNames(&d.d, MDSC_NAMES_EACH, 2, nullptr, panel) != RC_OK)
        return false;
    // Fields count by position, not by name, so the order of the panel's fields decides which is
    // the code. With ZZ_A, TYPE_CODE and VALUE, the first is skipped, the second becomes the code
    // and the third the description.
    short n = 0;
    for (short i = 0; d.d[i].name != nullptr && n < 2; ++i) {
        const std::string name = d.d[i].name;
        if (name.rfind("ZZ_", 0) == 0)
            continue; // service elements
        (n == 0 ? code : descr) = gen::text_value(d.d, d.d[i].name);
        ++n;
    }
    // A panel with fewer than two such fields is refused, though code may already have been set.
    return n == 2;
}

// Runs of blanks squeezed to one, none at either end.
std::string squeeze_blanks(const std::string &text)
{
    std::string out;
    for (char ch : text) {
        // A blank is dropped at the start and after another blank: "  A   B " becomes "A B " here,
        // and the loop below removes the last one. Only the space character counts, not tabs.
        if (ch == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

[[nodiscard]] Rc show_panel(FrmObject *panel)
{
    // Without a widget there is nothing to redraw, which counts as success.
    return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
}

// Fills the list with the live values of the type, in their order; the row
// of show_id (when given) is shown and selected.
Rc fill(FrmObject *list, const std::string &type, const Columns &c, int show_id = -1)
{
    if (list == nullptr)
        return RC_FAILED;
    // The values are read before the list is emptied, so a failed read leaves the old rows on
    // display.
    std::vector<UdtValueRow> rows;
    if (UDTA_ReadRows(type, rows) != RC_OK)
        return RC_FAILED;
    if (FRM_Fro_GetElNum(list) > 0 && FRM_Tbl_DeleteAll(list, 0) != RC_OK)
        return RC_FAILED;
    int32_t at = -1, n = 0;
    for (const UdtValueRow &r : rows) {
        // A negative order number marks a value that is not live. It is skipped before n is
        // raised, so n matches the position in the list.
        if (r.order_no < 0)
            continue;
        MDscOwner d;
        // The id is added as a two-byte short, so the int has to be narrowed into a variable of
        // that size first.
        const int16_t id = static_cast<int16_t>(r.value_id);
        if (MDscAddEl(&d.d, 1, c.id.c_str(), KDT_SHORT_TYPE, 2, 0, &id) != RC_OK ||
            MDscAddEl(&d.d, 1, c.code.c_str(), KDT_STR_TYPE, 7, 0, r.code.c_str()) != RC_OK ||
            MDscAddEl(&d.d, 1, c.descr.c_str(), KDT_STR_TYPE, 61, 0, r.descr.c_str()) != RC_OK ||
            FRM_Fro_AddEl(list, d.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
        // Remembers the position among the rows shown: with ids 4, 7, 9 and order numbers -1, 0,
        // 1, a show_id of 9 gives position 1.
        if (r.value_id == show_id)
            at = n;
        ++n;
    }
    // Failing to show the row is ignored, because the list itself has been filled correctly by
    // now.
    if (at >= 0 && list->widget != nullptr)
        (void)FRM_Tbl_ShowRow(list, 0, at, 1);
    return RC_OK;
}

// After a change in the details frame: the values list of the frame that
// opened it filled again, the details panel cleared and the frame closed.
[[nodiscard]] Rc after_change(MethCtx *ctx, const std::string &type, int show_id)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmFrame *values_frame = inv != nullptr ? inv->frame : nullptr;
    FrmObject *list = values_frame != nullptr ? FRM_GetObjByID(kList, values_frame) : nullptr;
    // The list is filled with the opener's column names. When there is no such list the refresh is
    // skipped and the frame still closes; when the refill fails, the details frame stays open
    // although the change is already stored.
    if (list != nullptr && fill(list, type, columns(inv), show_id) != RC_OK)
        return RC_FAILED;
    if (ctx->target != nullptr)
        frm_clear_panel(ctx->target, 0);
    return GEN_CloseFrame(ctx->frame, 1);
}

// The value id of the values list's row that the details frame works on.
int selected_value_id(MethCtx *ctx, bool *found)
{
    // The selection lives in the values frame, so the row, the list and the id column are all
    // taken from the context that opened the details frame.
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv != nullptr && inv->frame != nullptr ? FRM_GetObjByID(kList, inv->frame) : nullptr;
    const int32_t row = ctx_row(inv, list);
    const std::string id = row_text(list, row, columns(inv).id.c_str());
    *found = row >= 0 && !id.empty();
    return std::atoi(id.c_str());
}

} // namespace

// The type comes from the UDTP option when it is given and not blank, else from the header of this
// frame.
Rc UDTP_FillList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_FillList");
    std::string type;
    if (gen::opt(ctx, "UDTP", type) != RC_OK || gen::blank(type.c_str()))
        type = header_type(ctx->frame);
    type = str_rtrimmed(type.c_str());
    FrmObject *list = FRM_GetObjByID(kList, ctx->frame);
    return fill(list, type, columns(ctx));
}

// Copies the type from the opener's header into MAIN_TITLE of the details frame. The methods that
// display, insert, add, update and delete a value read the type back from that title, so it has to
// be set before they run.
Rc UDTP_InitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_InitTitle");
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv == nullptr || ctx->target == nullptr)
        return RC_FAILED;
    const std::string type = header_type(inv->frame);
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, "MAIN_TITLE", KDT_STR_TYPE, static_cast<short>(type.size() + 1), 0, type.c_str()) != RC_OK ||
        FRM_Pnl_SetValueByMDsc(ctx->target, one.d, 1, nullptr, 0) != RC_OK)
        return RC_FAILED;
    return show_panel(ctx->target);
}

Rc UDTP_InitBar(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_InitBar");
    const int16_t *type = GetCurrentUserType();
    // User types from 6 up leave the field as it is. A lower type, or none known, goes on to set
    // the visibility of the field named by FRM_FLD.
    if (type != nullptr && *type >= 6)
        return RC_OK;
    std::string field;
    if (gen::opt(ctx, "FRM_FLD", field) != RC_OK || gen::blank(field.c_str()))
        return mess_report("S-0026-COMM-NOOPTIONS", kArea, 1, "FRM_FLD");
    FrmField *f = ctx->target != nullptr ? FRM_GetFldByID(str_uppered(str_rtrimmed(field.c_str())).c_str(), ctx->target)
                                         : nullptr;
    if (f == nullptr)
        return RC_FAILED;
    return FRM_Fld_SetVisibility(f, 1, 0);
}

// Loads the value selected in the opener's list into the details panel. It reads the stored rows
// again instead of copying the list row, so the panel shows what the database holds now.
Rc UDTP_InitDisplay(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_InitDisplay");
    bool found = false;
    const int id = selected_value_id(ctx, &found);
    if (!found || ctx->target == nullptr)
        return RC_FAILED;
    std::vector<UdtValueRow> rows;
    if (UDTA_ReadRows(title_type(ctx->frame), rows) != RC_OK)
        return RC_FAILED;
    const Columns c = columns(ctx);
    for (const UdtValueRow &r : rows) {
        if (r.value_id != id)
            continue;
        MDscOwner d;
        if (MDscAddEl(&d.d, 1, c.code.c_str(), KDT_STR_TYPE, 7, 0, r.code.c_str()) != RC_OK ||
            MDscAddEl(&d.d, 1, c.descr.c_str(), KDT_STR_TYPE, 61, 0, r.descr.c_str()) != RC_OK ||
            FRM_Pnl_SetValueByMDsc(ctx->target, d.d, 1, nullptr, 0) != RC_OK)
            return RC_FAILED;
        // The value is registered with the frame before the panel is redrawn; if that fails, its
        // result is returned and no redraw takes place.
        MDscOwner key;
        const int16_t v = static_cast<int16_t>(id);
        DescrBuilder(&key.d).add("VALUE_ID", KDT_SHORT_TYPE, 2, 0, &v);
        const Rc reg = GEN_RegisterObject(ctx->frame, 0, "ZZ_UDCDTYPE", key.d, FRM_GetMode(ctx->cld));
        if (reg != RC_OK)
            return reg;
        return show_panel(ctx->target);
    }
    // Reached when no stored row has the selected id, for instance because the value was removed
    // after the list was filled.
    return RC_FAILED;
}

// The insert hands back the new value's id, which after_change uses to show the new row in the
// refilled list.
Rc UDTP_InsertDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_InsertDB");
    std::string code, descr;
    if (!panel_values(ctx->target, code, descr))
        return RC_FAILED;
    const std::string type = title_type(ctx->frame);
    int id = 0;
    if (UDTA_InsertValue(type, code, descr, &id) != RC_OK)
        return RC_FAILED; // the frame stays open
    return after_change(ctx, type, id);
}

// Like UDTP_InsertDB, but the new value gets a place beside an existing one, which is named by its
// id.
Rc UDTP_AddDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_AddDB");
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string cond;
    // The condition is set on the opener, not on this frame. Only "0" means before the reference
    // row; a missing option or any other text means after it.
    const bool before = gen::opt(inv, "ADD_COND", cond) == RC_OK && str_rtrimmed(cond.c_str()) == "0";
    std::string code, descr;
    // With both fields blank there is nothing to add, so the frame closes without a change and
    // this counts as success. One filled field is enough to go on.
    if (!panel_values(ctx->target, code, descr) || (gen::blank(code.c_str()) && gen::blank(descr.c_str())))
        return GEN_CloseFrame(ctx->frame, 0) == RC_OK ? RC_OK : RC_FAILED;
    FrmObject *list = inv != nullptr && inv->frame != nullptr ? FRM_GetObjByID(kList, inv->frame) : nullptr;
    if (list == nullptr)
        return RC_FAILED;
    // The place: the row the values frame's event came with, else the first
    // selected row of the list, else its last row.
    int32_t row = ctx_row(inv, list);
    if (row < 0)
        row = FRM_Fro_GetFirstSelectedElNum(list);
    if (row < 0)
        row = FRM_Fro_GetElNum(list) - 1;
    // An empty list gives row 0 - 1 = -1 and so an empty id; without a value to refer to, the add
    // fails.
    const std::string ref = row_text(list, row, columns(inv).id.c_str());
    if (row < 0 || ref.empty())
        return RC_FAILED;
    const std::string type = title_type(ctx->frame);
    int id = 0;
    if (UDTA_AddValue(type, code, descr, std::atoi(ref.c_str()), before, &id) != RC_OK)
        return RC_FAILED;
    return after_change(ctx, type, id);
}

// Saves the panel's code and description under the id selected in the opener's list. That
// selection must still be there when the user confirms.
Rc UDTP_UpdateDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_UpdateDB");
    std::string code, descr;
    bool found = false;
    const int id = selected_value_id(ctx, &found);
    if (!found || !panel_values(ctx->target, code, descr))
        return RC_FAILED;
    const std::string type = title_type(ctx->frame);
    // Only the code has its blanks squeezed, so "A   B" is stored as "A B"; the description goes
    // in as typed.
    if (UDTA_UpdateValue(type, id, squeeze_blanks(code), descr) != RC_OK)
        return RC_FAILED;
    return after_change(ctx, type, id);
}

Rc UDTP_DeleteDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_DeleteDB");
    bool found = false;
    const int id = selected_value_id(ctx, &found);
    const std::string type = title_type(ctx->frame);
    // The list is filled again only after a successful delete, and with no row to show since the
    // selected one is gone. The frame closes in either case.
    if (found && UDTA_DeleteValue(type, id) == RC_OK) {
        MethCtx *inv = gen::invoking_ctx(ctx);
        FrmObject *list = inv != nullptr && inv->frame != nullptr ? FRM_GetObjByID(kList, inv->frame) : nullptr;
        if (list != nullptr)
            (void)fill(list, type, columns(inv));
    }
    return GEN_CloseFrame(ctx->frame, 1);
}

// Works in the values frame itself: the list is the target and the type comes from this frame's
// header, where the details methods go through the opener and the title.
Rc UDTP_MoveDB(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_MoveDB");
    FrmObject *list = ctx->target;
    const int32_t row = ctx_row(ctx, list);
    const Columns c = columns(ctx);
    const std::string id = row_text(list, row, c.id.c_str());
    if (row < 0 || id.empty())
        return RC_FAILED;
    std::string swap;
    swap = gen::opt_or_empty(ctx, "SWAP");
    // Only "0" moves the value up; a missing option or any other text moves it down.
    const bool up = str_rtrimmed(swap.c_str()) == "0";
    const std::string type = header_type(ctx->frame);
    if (UDTA_MoveValue(type, std::atoi(id.c_str()), up) != RC_OK)
        return RC_FAILED;
    // The whole list is read again, because the move changes the stored order and not the rows on
    // display.
    if (fill(list, type, c, std::atoi(id.c_str())) != RC_OK)
        return RC_FAILED;
    // The new position is held within the list. With five rows, moving row 4 down gives min(5, 4)
    // = 4 and moving row 0 up gives max(-1, 0) = 0, so a value at the edge stays selected.
    const int32_t to = up ? std::max<int32_t>(row - 1, 0) : std::min<int32_t>(row + 1, FRM_Fro_GetElNum(list) - 1);
    return list->widget != nullptr ? FRM_Tbl_SelectRow(list, 0, to) : RC_OK;
}

// Selects the first row whose id is 0. A list without such a row is left as it is, and that counts
// as success.
Rc UDTP_Default(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_Default");
    FrmObject *list = ctx->target;
    if (list == nullptr)
        return RC_FAILED;
    std::string col = "VALUE_ID";
    if (gen::opt(ctx, "VALUE_ID", col) != RC_OK || gen::blank(col.c_str()))
        col = "VALUE_ID";
    col = str_uppered(str_rtrimmed(col.c_str()));
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
        // The comparison is on text, so an empty cell is not mistaken for 0 as it would be after
        // atoi.
        if (row_text(list, r, col.c_str()) != "0")
            continue;
        // A list on screen is scrolled to the row; one without a widget only has the row marked as
        // selected.
        if (list->widget != nullptr)
            return FRM_Tbl_ShowRow(list, 0, r, 1);
        return FRM_Fro_SelectEl(list, r);
    }
    return RC_OK;
}

// Leaves two entities in the client data, MOVE_COND and VALUE_ID, each holding one short under its
// own name.
Rc UDTP_CheckSelRow(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_CheckSelRow");
    if (ctx->cld == nullptr)
        return RC_FAILED;
    std::string cond;
    // Reduced to two values: the option text "0" gives 0, and everything else, a missing option
    // included, gives 1.
    const int16_t move = gen::opt(ctx, "MOVE_COND", cond) == RC_OK && str_rtrimmed(cond.c_str()) == "0" ? 0 : 1;
    MDscOwner m;
    // release() gives up ownership of the descriptor with the call, so the owner does not free it
    // at the end of the method.
    if (MDscAddEl(&m.d, 1, "MOVE_COND", KDT_SHORT_TYPE, 2, 0, &move) != RC_OK ||
        ECOM_AddEntToClientData(ctx->cld, m.release(), "MOVE_COND") != RC_OK)
        return RC_FAILED;
    const std::string id = row_text(ctx->target, ctx_row(ctx, ctx->target), columns(ctx).id.c_str());
    const int16_t v = static_cast<int16_t>(std::atoi(id.c_str()));
    MDscOwner d;
    if (MDscAddEl(&d.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &v) != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(ctx->cld, d.release(), "VALUE_ID");
}

// Adds the type named on the panel to the database first, and only then to the list of the frame
// that opened this one.
Rc UDTP_AddUdtp(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_AddUdtp");
    const std::string type = str_rtrimmed(panel_text(ctx->target, "TYPE_NAME").c_str());
    if (UDTA_AddType(type) != RC_OK)
        return RC_FAILED; // the frame stays open
    // The new type is appended to the list without reading it again. When no object opened the
    // frame, only the stored type changes.
    FrmObject *types = gen::invoking_obj(ctx);
    if (types != nullptr) {
        MDscOwner d;
        if (MDscAddEl(&d.d, 1, "TYPE_NAME", KDT_STR_TYPE, static_cast<short>(type.size() + 1), 0, type.c_str()) != RC_OK ||
            FRM_Fro_AddEl(types, d.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    return GEN_CloseFrame(ctx->frame, 1);
}

// Deletes the selected type after two hurdles: it must not be the one the opener is working on,
// and the user has to confirm.
Rc UDTP_DelUdtp(MethCtx *ctx, uint16_t)
{
    TraceScope trace("UDTP_DelUdtp");
    FrmObject *types = ctx->target;
    // Exactly one row must be selected, since the check, the question and the delete all deal with
    // a single type.
    if (types == nullptr || ctx->row_count != 1 || ctx->row_ids == nullptr)
        return RC_FAILED;
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(types, ctx->row_ids[0], &row) != RC_OK)
        return RC_FAILED;
    const std::string type = str_rtrimmed(row_text(types, row, "TYPE_NAME").c_str());
    if (type.empty())
        return RC_FAILED;
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string in_use;
    // The type in use is found much as UDTP_FillList finds it: the opener's UDTP option, else the
    // DSGN_FLD of its target panel.
    if (gen::opt(inv, "UDTP", in_use) != RC_OK || gen::blank(in_use.c_str()))
        in_use = inv != nullptr && inv->target != nullptr ? panel_text(inv->target, "DSGN_FLD") : "";
    if (str_rtrimmed(in_use.c_str()) == type)
        return mess_report("E-1035-COMM-NODEL_USED", kArea, 2, type.c_str(), "");
    // An answer other than yes ends the method with RC_OK, because declining is not a failure;
    // nothing has been changed by then.
    if (display_question("Q-0030-COMM-DEL_ATTR", kArea, 2, type.c_str(), "ZZ_UDCDTYPE") != RC_OK)
        return RC_OK;
    if (UDTA_DeleteType(type) != RC_OK)
        return RC_FAILED;
    // The row leaves the list only once the type is gone from the database, so a failed delete
    // keeps it visible.
    return FRM_Fro_DeleteEl(types, row);
}
