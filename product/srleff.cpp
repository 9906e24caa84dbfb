// product/srleff.cpp - serial-effectivity ranges: save, update, delete, the
// expansion of a part list by its ranges, the end-item list and its choice.
#include "product/srleff.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/sqllists.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/objdel.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/records.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "product/effe_cond.h"
#include "product/effe_ctx.h"
#include "product/srleff_util.h"
#include "product/tree_util.h"

using namespace srl;

namespace {

// SERIAL_FROM .. SERIAL_THRU of a record checked (E-0604 on a reversed range).
[[nodiscard]] Rc check_range(const MDscEl *record)
{
    const std::string from = value_text(record, "SERIAL_FROM");
    const std::string thru = value_text(record, "SERIAL_THRU");
    const bool from_num = EFFE_CheckNumeric(from.c_str());
    const bool thru_num = EFFE_CheckNumeric(thru.c_str());
    // Two numeric ends are compared as numbers, since text order would refuse a valid range: 9 to
    // 10 passes here, while as text "9" sorts after "10". Equal ends pass, so a range may hold a
    // single serial. Two non-numeric ends are compared as text. One numeric and one non-numeric
    // end have no common order and are not compared.
    if (from_num && thru_num) {
        const long long f = EFFE_Numeric(from.c_str()), t = EFFE_Numeric(thru.c_str());
        if (t < f)
            return mess_report("E-0604-FRM-INVALID_SER_RNG", kArea, 2, std::to_string(f).c_str(),
                               std::to_string(t).c_str());
    } else if (!from_num && !thru_num && std::strcmp(from.c_str(), thru.c_str()) > 0) {
        return mess_report("E-0604-FRM-INVALID_SER_RNG", kArea, 2, from.c_str(), thru.c_str());
    }
    return RC_OK;
}

// The end item of the record: 1 when it is a serialised item, else 3 after
// E-1022 (also for a missing end item: a range needs one).
[[nodiscard]] Rc check_end_item(const MDscEl *record)
{
    const std::string end_item = value_text(record, "END_ITEM");
    // The empty test comes first, so no select runs without a key. Of the results of
    // EFFE_CheckSerialized only 1 passes; an item that is not serialised, one that is not found
    // and a failed select all end in the same message.
    if (!end_item.empty() && EFFE_CheckSerialized(end_item.c_str()) == 1)
        return RC_OK;
    return mess_report("E-1022-COMM-NOTSERIALIZED_ENDITM", kArea, 1, end_item.c_str());
}

// The source panel of a range: FRM_OBJ of the given option text in the
// calling frame, else the target. Null after E-0127 for an unknown id.
FrmObject *source_panel(const MethCtx *ctx, const MethCtx *from)
{
    std::string id;
    // The option text comes from the context that serial_class settled on, but its value is looked
    // up in this method's own cld. An empty id that yields no object returns null without a
    // message; callers must test for null.
    id = effe::opt_in_value(from->options, ctx->cld, "FRM_OBJ");
    id = effe::rtrim(id);
    FrmObject *panel = effe::object_of(ctx, id, true);
    if (!panel && !id.empty())
        mess_report("E-0127-COMM-WRONG_FRM_OBJ_ID", kArea, 2, id.c_str(), ctx->frame ? ctx->frame->FRM_ID : "");
    return panel;
}

// The reference handling of the serial class (DELETE_SIGN); without a setup
// value the most careful one: referencing objects refuse the change.
[[nodiscard]] Rc delete_sign(const std::string &cls, short *sign)
{
    *sign = 0;
    // A failed read and an empty setup value are not errors here: both give 0. The function
    // therefore returns RC_OK in every case, and the sign goes unchanged into the update or
    // delete.
    if (STUP_GetValue("DELETE_SIGN", sign, KDT_SHORT_TYPE, 2, cls.c_str()) != RC_OK || *sign == KDT_EMPTY_SHORT)
        *sign = 0;
    return RC_OK;
}

// A record of the serial class (with its service values when with_service is
// 1) holding the values of the method's source panel.
struct PanelRecord {
    std::string cls;
    FrmObject *panel = nullptr;
    // Borrowed from the panel and not released here. EFFE_SerSaveEffe also compares this pointer
    // to see whether other values were given in place of the panel's.
    Entity *values = nullptr;
    MDscOwner record;
};

// The order matters: serial_class gives both the class, which shapes the record, and the context
// whose options name the panel. On failure out may be partly filled, so callers return at once and
// use none of it.
[[nodiscard]] Rc panel_record(MethCtx *ctx, short with_service, PanelRecord &out)
{
    const MethCtx *from = nullptr;
    if (serial_class(ctx, out.cls, &from) != RC_OK)
        return RC_FAILED;
    if (MDscCreateDBObj(out.record.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, with_service,
                        out.cls.c_str()) != RC_OK)
        return RC_FAILED;
    out.panel = source_panel(ctx, from);
    if (!out.panel)
        return RC_FAILED;
    out.values = frm_entity_of(out.panel);
    if (!out.values || MDscCopyValues(out.record.d, out.values->descr, 0) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// The range's open thru end (and its from end, when asked) filled, then the
// range and its end item checked.
[[nodiscard]] Rc filled_range(MDscEl *record, bool fill_from)
{
    // The defaults must be in place before the check, so that an open end is compared as a real
    // bound: a range from 100 with no end is checked, and later stored, as 100 to 99999999.
    if (fill_from)
        default_end(record, "SERIAL_FROM", "00000000");
    default_end(record, "SERIAL_THRU", "99999999");
    // The range is checked first. When it is reversed the end item is not looked up, so the user
    // gets one message at a time.
    return check_range(record) == RC_OK && check_end_item(record) == RC_OK ? RC_OK : RC_FAILED;
}

// The identifier 0 of cls with the values of source.
Rc ident_of(const std::string &cls, const MDscEl *source, MDscOwner &ident)
{
    void *block = nullptr;
    // The descriptor is made with the attributes of the identifier first, then filled from source.
    // The resulting key therefore names the row as source holds it, which is why the choice of
    // source matters to update and delete.
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    return MDscCopyValues(ident.d, source, 0);
}

} // namespace

// Returns 1 for a serialised item, 3 for one that is not or when the select fails, and 5 when the
// item does not exist. The key is bound to &1, not written into the SQL text.
short EFFE_CheckSerialized(const char *end_item)
{
    TraceScope trace("EFFE_CheckSerialized");
    ArrayOwner held;
    const Rc rc =
        bound_select("SELECT SERIALIZED FROM ITEM WHERE ITEM_KEY = &1", {{"ITEM", "ITEM_KEY", end_item}}, &held.a);
    Array *rows = held.a;
    short result = rc == RC_OK ? 3 : rc == RC_NOT_FOUND ? 5 : 3;
    if (rc == RC_OK && rows && rows->row_count > 0) {
        // A local copy of the column's description is pointed at the cell in row 0, column 0, so
        // the value can be read by its type without changing the array's own description.
        MDscEl el = ArrayGetMDsc(rows)[0];
        el.value = ArrayGetValue(rows, 0, 0);
        result = tree_value_short(el) == 1 ? 1 : 3;
    }
    return result;
}

// Builds the record in layers: the panel's values, then the range columns of ATTR_VALUES if there
// are any, then the defaults for open ends. The checks run on the final mix, and nothing is
// inserted unless they pass.
Rc EFFE_SerSaveEffe(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_SerSaveEffe");
    PanelRecord made;
    if (panel_record(ctx, 1, made) != RC_OK)
        return RC_FAILED;
    const std::string &cls = made.cls;
    MDscOwner &record = made.record;
    Entity *values = made.values;
    // ATTR_VALUES is looked for in this method's cld, then in the invoking method's, and last
    // replaced by the panel's own values. In that last case the record already holds them and the
    // copy below is skipped.
    DataObj *attr = ctx->cld ? SetGetAddressByName(ctx->cld, "ATTR_VALUES") : nullptr;
    MethCtx *inv = effe::invoking(ctx);
    if (!attr && inv && inv->cld)
        attr = SetGetAddressByName(inv->cld, "ATTR_VALUES");
    if (!attr)
        attr = values;
    // An object found by name may be of another kind, so this test must stay ahead of the cast to
    // Entity.
    if (attr->kind != OBJ_ENTITY)
        return mess_report("S-0209-COMM-UNSUIT_OBJ", kArea, 2, "ENTITY", made.panel->id);
    if (attr != values) {
        // Only the columns of a range: a link attribute of the same name
        // (QUANTITY, DATE_EFF_FROM ...) is not the range's.
        if (copy_range_values(record.d, static_cast<Entity *>(attr)->descr) != RC_OK)
            return RC_FAILED;
    }
    if (filled_range(record.d, true) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_InsertObj(cls.c_str(), record.d, 0, TRANS_END_CALLER, 1, 1, 1);
    // A duplicate is turned into a plain failure; other insert results reach the caller unchanged.
    if (rc != RC_OK)
        return rc == RC_DUPLICATE ? RC_FAILED : rc;
    // The invoking method gets the record as it was inserted, with the filled ends, under
    // SERIAL_CLASS. Without an invoking cld the save still succeeds.
    if (inv && inv->cld)
        return ECOM_GEN_MDscToParam(record.d, inv->cld, "SERIAL_CLASS");
    return RC_OK;
}

// Works with two sets of values: the panel holds the new ones, and the entity named by CLD_OBJ
// holds the old ones that identify the row to change.
Rc EFFE_SerUpdtEffe(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_SerUpdtEffe");
    PanelRecord made;
    if (panel_record(ctx, 0, made) != RC_OK)
        return RC_FAILED;
    const std::string &cls = made.cls;
    MDscOwner &record = made.record;
    // Just the open thru end is filled here; SERIAL_FROM stays as the panel gives it.
    if (filled_range(record.d, false) != RC_OK)
        return RC_FAILED;
    short sign = 0;
    if (delete_sign(cls, &sign) != RC_OK)
        return RC_FAILED;
    std::string old_name;
    if (effe::opt2(ctx, "CLD_OBJ", old_name) != RC_OK)
        return RC_NOT_FOUND;
    DataObj *old = ctx->cld ? SetGetAddressByName(ctx->cld, effe::rtrim(old_name).c_str()) : nullptr;
    // An entity without values is refused, because a key made from it would not identify a row.
    if (!old || old->kind != OBJ_ENTITY || !static_cast<Entity *>(old)->descr ||
        MDscIfEmpty(static_cast<Entity *>(old)->descr) == 1)
        return RC_FAILED;
    MDscOwner key;
    // The key comes from the old values, not from the panel: if the user changed a value that
    // belongs to the identifier, a key made from the panel would miss the stored row.
    if (ident_of(cls, static_cast<Entity *>(old)->descr, key) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_UpdateObj(cls.c_str(), 0, key.d, record.d, sign, TRANS_END_CALLER, 1);
    // Not found stays distinct for the caller; other errors are reduced to RC_FAILED.
    return rc == RC_OK ? RC_OK : rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
}

Rc EFFE_SerDeleEffe(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_SerDeleEffe");
    std::string cls;
    const MethCtx *from = nullptr;
    if (serial_class(ctx, cls, &from) != RC_OK)
        return RC_FAILED;
    FrmObject *panel = source_panel(ctx, from);
    if (!panel)
        return RC_FAILED;
    Entity *values = frm_entity_of(panel);
    MDscOwner key;
    // The panel's values serve directly as the key, so the panel must show the range as stored.
    // Neither the range nor the end item is checked, since nothing is written from them.
    if (!values || ident_of(cls, values->descr, key) != RC_OK)
        return RC_FAILED;
    short sign = 0;
    if (delete_sign(cls, &sign) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_DeleteObj(cls.c_str(), 0, key.d, sign, TRANS_END_CALLER, 0);
    return rc == RC_OK ? RC_OK : rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
}

// For each link row of the list, selects its ranges, writes the first accepted one into the row
// itself and adds a row below for each further one. A row with no accepted range stays in the list
// unchanged.
Rc EFFE_DispalySerialLbox(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_DispalySerialLbox");
    effe::UpScope up(ctx, effe::has(ctx, "UP"));
    if (up.failed())
        return RC_FAILED;
    std::string panel_id, lbox, suffix, link_class;
    panel_id = effe::opt_value(ctx, "FRM_OBJ_ID");
    FrmObject *panel = effe::object_of(ctx, effe::rtrim(panel_id), false);
    if (!effe::is_panel(panel))
        return RC_FAILED;
    if (effe::opt(ctx, "LBOX", lbox) != RC_OK)
        return RC_NOT_FOUND;
    FrmObject *list = effe::object_of(ctx, effe::rtrim(lbox), false);
    if (!effe::is_list(list) || effe::rtrim(lbox).empty())
        return RC_FAILED;
    if (effe::opt2(ctx, "TYPE_SUFFIX", suffix) != RC_OK || effe::opt2(ctx, "LNK_CL", link_class) != RC_OK)
        return RC_NOT_FOUND;
    suffix = effe::rtrim(suffix);
    link_class = effe::rtrim(link_class);
    if (check_suffix(suffix) != RC_OK)
        return RC_FAILED;
    const std::string cls = "SRL_EFFCT_" + suffix;
    const std::string end_item = effe::panel_text(panel, "END_ITEM");
    const std::string for_serial = effe::panel_text(panel, "FOR_SERIAL");

    // Made once as an empty pattern of the link's identifier and handed to link_pattern for every
    // row.
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, link_class.c_str(), 0) != RC_OK)
        return RC_FAILED;
    MDscOwner range;
    if (MDscCreateDBObj(range.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;

    Array *rows = frm_array_of(list);
    // The count is taken before the loop. Inserted rows raise row_count, and counting them would
    // expand them again as if they were links.
    const int32_t original = rows->row_count;
    int32_t row = 0;
    for (int32_t done = 0; done < original; ++done) {
        // The key of this row's link, completed from the panel.
        MDscOwner key;
        if (link_pattern(list, row, panel, link_class, ident.d, end_item, key) != RC_OK)
            return RC_FAILED;
        ArrayOwner held;
        Rc rc = ETRN_SelectFromClassSimple(cls.c_str(), key.d, range.d, OPEN_FLEXIBLE, &held.a, nullptr, 0, 8, 0,
                                           nullptr, 8, nullptr, 1, TRANS_END_NO_ROLLBACK);
        // Not found is normal: the link has no ranges, the loop below does nothing and the row is
        // kept.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
        Array *ranges = held.a;
        // An own copy: the row changes, and insertions may move the rows.
        MDscEl *before = nullptr;
        if (ArrayCopyFromRow(frm_array_of(list), row, &before, 0, 1) != RC_OK)
            return RC_FAILED;
        MDscOwner before_owner(before);
        int32_t inserted = 0;
        bool first = true;
        for (int32_t r = 0; ranges && r < ranges->row_count; ++r) {
            MDscOwner one;
            if (ArrayCopyFromRow(ranges, r, one.out(), 1, 1) != RC_OK)
                continue;
            // With an empty FOR_SERIAL all ranges are listed; otherwise just those that cover that
            // serial.
            if (!for_serial.empty() && !covers(one.d, for_serial))
                continue;
            if (first) {
                write_range(list, row, one.d);
                first = false;
                continue;
            }
            MDscOwner copy;
            // The copy takes the row's present shape, then the values from before the first range
            // was written, so a new row does not inherit that range's values. The array is fetched
            // again because an insertion may have moved it.
            if (ArrayCopyFromRow(frm_array_of(list), row, copy.out(), 0, 1) != RC_OK ||
                MDscCopyValues(copy.d, before, 0) != RC_OK)
                continue;
            // Each new row goes below those already added, keeping the select's order: for row 4
            // with one row inserted, the next goes to 6. A failed insertion leaves the count
            // alone, so the next range takes that place.
            if (FRM_Tbl_InsertRow(list, copy.d, 0, row + inserted + 1, 0, 0) != RC_OK)
                continue;
            ++inserted;
            write_range(list, row + inserted, one.d);
        }
        // Steps over the added rows to the next original one: row 0 with three ranges has two
        // insertions, so the next link is at row 3.
        row += inserted + 1;
    }
    // Uses the final row count, so the inserted rows get ids too; EFFE_EndItemOk shows how a list
    // row is found by its id.
    frm_give_row_ids(list, 0, frm_array_of(list)->row_count - 1);
    list->pending = 1;
    return RC_OK;
}

Rc EFFE_InitEndItemFrm(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_InitEndItemFrm");
    FrmObject *list = ctx->target;
    if (!effe::is_list(list))
        return RC_FAILED;
    std::string value;
    enum { Serialized, EndItem, WhereUsed, Default } mode = Default;
    // The first option that applies wins, in the order SERIALIZED, END_ITEM, WHERE_USED. With none
    // of them, the list shows the end items of the ranges under one parent revision.
    if (effe::opt3(ctx, "SERIALIZED", value) == RC_OK)
        mode = Serialized;
    else if (end_item_option(ctx, "END_ITEM"))
        mode = EndItem;
    else if (end_item_option(ctx, "WHERE_USED"))
        mode = WhereUsed;
    std::string sql;
    std::vector<Bind> binds;
    if (mode == Serialized) {
        sql = "SELECT * FROM ITEM WHERE SERIALIZED = 1";
    } else if (mode == EndItem) {
        sql = "SELECT * FROM ITEM WHERE END_ITEM_FLG = 1";
    } else {
        std::string suffix, key, revision;
        if (effe::opt3(ctx, "TYPE_SUFFIX", suffix) != RC_OK || effe::opt3(ctx, "ITEM_KEY", key) != RC_OK)
            return RC_FAILED;
        suffix = effe::rtrim(suffix);
        // A table name cannot be bound, so the suffix becomes part of the SQL text and must be
        // checked first. The item key and revision are bound.
        if (check_suffix(suffix) != RC_OK)
            return RC_FAILED;
        const std::string cls = "SRL_EFFCT_" + suffix;
        if (mode == WhereUsed) {
            // The join returns an item once for each matching range, so an end item with two
            // ranges for this child is selected twice.
            sql = "SELECT ITEM.* FROM ITEM, " + cls + " SER WHERE ITEM.ITEM_KEY = SER.END_ITEM AND SER.CHILD_ITEM = &1";
            binds.push_back({cls, "CHILD_ITEM", effe::rtrim(key)});
        } else {
            if (effe::opt3(ctx, "REVISION", revision) != RC_OK)
                return RC_FAILED;
            revision = effe::rtrim(revision);
            sql = "SELECT ITEM.* FROM ITEM, " + cls +
                  " SER WHERE ITEM.ITEM_KEY = SER.END_ITEM AND SER.PARENT_ITEM = &1 AND SER.PARENT_REVISION = &2";
            binds.push_back({cls, "PARENT_ITEM", effe::rtrim(key)});
            // An empty revision is searched for as a single blank, not as an empty text.
            binds.push_back({cls, "PARENT_REVISION", revision.empty() ? std::string(" ") : revision});
        }
    }
    return fill_list(list, sql, binds);
}

// Carries one value from the chosen row to a panel of the invoking method's frame. Exactly one row
// must be selected, and there must be an invoking frame.
Rc EFFE_EndItemOk(MethCtx *ctx, uint16_t)
{
    TraceScope trace("EFFE_EndItemOk");
    FrmObject *list = ctx->target;
    if (!effe::is_list(list) || ctx->row_count != 1 || !ctx->row_ids)
        return RC_FAILED;
    std::string panel_id, from_field, to_field;
    if (effe::opt2(ctx, "FRM_OBJ_ID", panel_id) != RC_OK)
        return RC_NOT_FOUND;
    MethCtx *inv = effe::invoking(ctx);
    if (!inv || !inv->frame)
        return RC_FAILED;
    FrmObject *panel = FRM_GetObjByID(effe::rtrim(panel_id).c_str(), inv->frame);
    if (!effe::is_panel(panel))
        return RC_FAILED;
    if (effe::opt(ctx, "FROM", from_field) != RC_OK || effe::opt(ctx, "TO", to_field) != RC_OK)
        return RC_NOT_FOUND;
    // The chosen row by its id (ids are not positions once a list was refilled).
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, ctx->row_ids[0], &row) != RC_OK || row < 0)
        return RC_FAILED;
    bool found = false;
    // The found flag tells a missing column from an empty value: the first is a failure, the
    // second is written to the panel and clears the field.
    const std::string value = effe::row_text(list, row, effe::rtrim(from_field).c_str(), &found);
    if (!found)
        return RC_FAILED;
    if (effe::panel_set_text(panel, effe::rtrim(to_field).c_str(), value) != RC_OK)
        return RC_FAILED;
    panel->pending = 1;
    frm_refresh_shown(panel); // shows it where the panel has a widget
    return RC_OK;
}
