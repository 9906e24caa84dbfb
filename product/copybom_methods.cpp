// product/copybom_methods.cpp - the script methods of the copy-BOM frames.
#include "product/copybom_methods.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc_builder.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/session.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_table.h"
#include "product/copybom.h"
#include "product/copybom_db.h"
#include "product/from_vault.h"

namespace {

constexpr const char *kArea = "Copy BOM";
// Id of the frame object whose slot_dsc holds the manual target keys, one element per source key:
// the element is named by the source key and its value is the target key. METH_CopyBomManualIDSet
// writes that descriptor, METH_CopyBomManualIDInitFrm reads it to prefill its list, and
// METH_CopyBom hands it to the copy.
constexpr const char *kManualObject = "CBOM_MNL_ID";

// The result still belongs to the panel's entity, so callers must not free it. Null stands for a
// panel without data, which the setup loops treat as no elements.
MDscEl *panel_values(FrmObject *panel)
{
    if (!panel || !panel->internal)
        return nullptr;
    return static_cast<Entity *>(panel->internal)->descr;
}

// The internal pointer is taken as a DataObj first and only then stepped down to Array, so that
// the second cast runs between related types and can adjust the pointer where needed.
Array *list_rows(FrmObject *list)
{
    if (!list || !list->internal)
        return nullptr;
    return static_cast<Array *>(static_cast<DataObj *>(list->internal));
}

// The frame object whose method context opened ctx's frame.
FrmObject *opener_target(const MethCtx *ctx)
{
    const FrmFrame *f = ctx ? ctx->frame : nullptr;
    return f && f->invocation_ctx ? f->invocation_ctx->target : nullptr;
}

// Follows the same path as opener_target, but yields the frame that the opening method ran in,
// where sibling objects can be looked up by id.
FrmFrame *opener_frame(const MethCtx *ctx)
{
    const FrmFrame *f = ctx ? ctx->frame : nullptr;
    return f && f->invocation_ctx ? f->invocation_ctx->frame : nullptr;
}

// The panel's field of that id, or null (a panel may leave a field out).
FrmField *field_of(FrmObject *panel, const char *field)
{
    // The panel is tested in the loop condition, so a null panel simply finds nothing. Only the
    // stored id is trimmed, so the id asked for must come without trailing blanks.
    for (short i = 0; panel && i < panel->field_count; ++i)
        if (cbom::rtrim(panel->fields[i].id) == field)
            return &panel->fields[i];
    return nullptr;
}

// A missing field, a null value and a failed conversion all give an empty string, so callers
// cannot tell them apart from a field left blank.
std::string panel_text(FrmObject *panel, const char *field)
{
    FrmField *f = field_of(panel, field);
    const void *v = f ? FRM_Pnl_GetValueByID(field, panel) : nullptr;
    if (!v)
        return std::string();
    if (f->data_type == DataType::Str)
        return cbom::rtrim(static_cast<const char *>(v));
    char buf[128] = "";
    short st = 0;
    // Non-string values are converted to text. The size passed is one less than the buffer, 127 of
    // 128 bytes, which leaves room for the terminating zero.
    if (FBAS_Conv_Value(v, to_stored(f->data_type), f->data_length, 0, buf, KDT_STR_TYPE, sizeof buf - 1, &st) != RC_OK)
        return std::string();
    return cbom::rtrim(buf);
}

// Reads four bytes as they are, without looking at the field's data type, so the id must name a
// date field. The unaligned load is needed because the value may start at any address.
int32_t panel_date(FrmObject *panel, const char *field)
{
    FrmField *f = field_of(panel, field);
    const void *v = f ? FRM_Pnl_GetValueByID(field, panel) : nullptr;
    return v ? unaligned_load<int32_t>(v) : KDT_EMPTY_DATE;
}

} // namespace

// Runs the copy, ends the transaction, then updates the list it was started from, reports the
// outcome and marks the frame closed on success. The order matters: the list is touched only once
// the transaction has ended well.
Rc METH_CopyBom(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyBom");
    FrmObject *panel = ctx->target;
    const MDscEl *params = panel_values(panel);
    FrmObject *manual = ctx->frame ? FRM_GetObjByID(kManualObject, ctx->frame) : nullptr;
    char *key = nullptr, *rev = nullptr, *log = nullptr;
    Rc rc = DCBOM_CopyBom(params, nullptr, manual ? manual->slot_dsc : nullptr, &key, &rev, &log);
    // Files and rows of the copy stand or go together.
    const Rc ended = FRB_EndTransaction(rc == RC_OK);
    // The first error wins. A transaction that fails to end turns a good copy into a failure, but
    // it never hides the copy's own error code.
    if (rc == RC_OK && ended != RC_OK)
        rc = ended;

    // The new item joins the list it was copied from when it belongs to the
    // session's project (whole project ids compared).
    const std::string target = cbom::text(params, "TRG_PROJECT_ID");
    // The null test is needed because building a std::string from a null pointer is undefined.
    const std::string current = cbom::rtrim(GetCurrentProject() ? GetCurrentProject() : "");
    FrmObject *list = opener_target(ctx);
    // The empty test keeps a missing target project from matching a session without a project.
    // Nothing that fails inside this block changes rc: the copy already stands, and only the list
    // goes without the new row.
    if (rc == RC_OK && !target.empty() && target == current && list && key && rev) {
        MDscEl *row = nullptr;
        if (FRM_MDscCreateClass(&row, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, list, list->base_class, 0) == RC_OK) {
            MDscEl *ident = nullptr;
            DescrBuilder where(&ident);
            where.add("ITEM_KEY", KDT_STR_TYPE, 38, 0, key).add("REVISION", KDT_STR_TYPE, 6, 0, rev);
            // The builder collects errors from the chained adds, so one ok() test covers both key
            // parts. The row is then read by item key and revision into the descriptor made from
            // the list's base class.
            if (where.ok() && db_retrieve("ITEM", 1, ident, row, nullptr, OPEN_FLEXIBLE, 0) == RC_OK) {
                // The selection must be read before it is cleared in the next step. If row 4 was
                // selected last, the new row is inserted at 5; with nothing selected the value is
                // negative and it goes in at 0.
                const int32_t last = FRM_Fro_GetLastSelectedElNum(list);
                FRM_Tbl_UnSelectAll(list, 1);
                (void)FRM_Tbl_InsertRow(list, row, 0, last >= 0 ? last + 1 : 0, 1, 1);
            }
            MDscFree(ident, 1);
        }
        MDscFree(row, 1);
    }
    mess_report("W-9046-COPY-BOM-END", kArea, 2, rc == RC_OK ? "Succeeded" : "Failed", log ? log : "");
    if (rc == RC_OK && ctx->frame)
        ctx->frame->closed = 1;
    // These three strings come back from DCBOM_CopyBom and are owned here. Freeing null is
    // harmless, so a copy that failed early needs no special case.
    std::free(key);
    std::free(rev);
    std::free(log);
    return rc;
}

// Proposes a target key and writes it to the panel field named by the TRG option. The key comes
// from the generator or from a mask and an id, depending on the setup.
Rc METH_CopyBomMask(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyBomMask");
    std::string up, mask_field, id_field, trg_field;
    // Only the presence of SV_UP counts, its text is not used. With it the method works on the
    // panel that opened this frame, otherwise on its own target.
    const bool sv_up = METH_GetOption(ctx, "SV_UP", up) == RC_OK;
    FrmObject *panel = sv_up ? opener_target(ctx) : ctx->target;
    if (!panel)
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", "Methods");
    short by_generator = 0;
    Rc rc = cbom_setup("CB_TRG_ITM_ID", by_generator);
    if (rc != RC_OK)
        return rc;
    std::string proposal;
    if (by_generator) {
        rc = cbom_generate("ITEM", "ITEM_KEY", false, proposal);
        if (rc != RC_OK)
            return rc;
    } else {
        // MASK and ID hold the ids of panel fields, not the values themselves. They are required
        // only on this branch, so a missing one is an error here but goes unnoticed when the
        // generator is in use.
        if ((rc = METH_GetOption(ctx, "MASK", mask_field)) != RC_OK)
            return rc;
        if ((rc = METH_GetOption(ctx, "ID", id_field)) != RC_OK)
            return rc;
        char *made = nullptr;
        (void)DCBOM_CopyBomMask(panel_text(panel, mask_field.c_str()).c_str(),
                                panel_text(panel, id_field.c_str()).c_str(), &made);
        // The outcome is judged by the returned string alone. Null leaves the proposal empty, and
        // the method then ends with RC_OK and the field unchanged.
        if (made)
            proposal = made;
        std::free(made);
    }
    if (proposal.empty() || METH_GetOption(ctx, "TRG", trg_field) != RC_OK)
        return RC_OK;
    proposal = str_uppered(proposal);
    FrmField *field = FRM_GetFldByID(trg_field.c_str(), panel);
    if (!field)
        return mess_report("E-0126-COMM-WRONG_FIELD_ID", "Methods", 1, trg_field.c_str());
    // A length of zero or less means no limit is checked, and the test also keeps the cast to an
    // unsigned type valid. A proposal of 12 characters for a field of 10 is refused rather than
    // cut, and the field keeps its old value.
    if (field->data_length > 0 && proposal.size() > static_cast<size_t>(field->data_length))
        return mess_report("E-9047-COPY-BOM-MASK_TOO_LONG", kArea, 3, "Item", proposal.c_str(),
                           std::to_string(field->data_length).c_str());
    return FRM_Pnl_SetValueByID(trg_field.c_str(), panel, proposal.c_str(), 1);
}

// Fills the list with one row for each distinct direct child of the panel's item that is not a
// standard item, with a target key the user can change. METH_CopyBomManualIDSet later reads the
// same columns back.
Rc METH_CopyBomManualIDInitFrm(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyBomManualIDInitFrm");
    FrmObject *panel = opener_target(ctx);
    FrmObject *list = ctx->target;
    if (!panel || !list)
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", "Methods");
    const std::string key = panel_text(panel, "ITEM_KEY"), rev = panel_text(panel, "REVISION");
    const int32_t src_date = panel_date(panel, "SRC_EFFEC_DATE");
    std::vector<cbom::Row> rows;
    cbom::Row item;
    Rc rc =
        cbom::select_row("SELECT DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM WHERE ITEM_KEY = &1 AND REVISION = &2",
                         {cbom::text_bind("ITEM", "ITEM_KEY", key), cbom::text_bind("ITEM", "REVISION", rev)}, item);
    if (rc != RC_OK)
        return rc;
    // The period starts at the later of the item's own start and the date on the panel. With a
    // start of 100 and a panel date of 250 it is 250; an empty panel date counts as 0, so the
    // start of 100 stays.
    const int32_t from = std::max(cbom::number_at(item.get(), 0), src_date == KDT_EMPTY_DATE ? 0 : src_date);
    const int32_t thru = cbom::number_at(item.get(), 1);
    // DISTINCT matters because manual keys are stored by child key: a child used in several
    // positions must give one row, not several competing ones.
    rc = cbom::select_rows(
        "SELECT DISTINCT CHILD_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM = &1 AND PARENT_REVISION = &2 "
        "ORDER BY CHILD_ITEM",
        {cbom::text_bind("ITEM_PS_DEF", "PARENT_ITEM", key), cbom::text_bind("ITEM_PS_DEF", "PARENT_REVISION", rev)},
        rows);
    if (rc != RC_OK)
        return rc;
    FrmFrame *copy_frame = opener_frame(ctx);
    FrmObject *manual = copy_frame ? FRM_GetObjByID(kManualObject, copy_frame) : nullptr;
    for (const cbom::Row &r : rows) {
        const std::string child = cbom::text_at(r.get(), 0);
        char *active = nullptr;
        // One child without an active revision in the period ends the whole fill, and rows added
        // before it stay in the list.
        if (DCBOM_GetActiveRev(child.c_str(), from, thru, &active) != RC_OK)
            return RC_NOT_FOUND;
        // Copied so that the returned buffer can be freed at once, ahead of the early returns
        // below.
        const std::string active_rev = active;
        std::free(active);
        cbom::Row child_row;
        rc = cbom::select_row(
            "SELECT * FROM ITEM WHERE ITEM_KEY = &1 AND REVISION = &2",
            {cbom::text_bind("ITEM", "ITEM_KEY", child), cbom::text_bind("ITEM", "REVISION", active_rev)}, child_row);
        if (rc != RC_OK)
            return rc;
        short standard = 0;
        if ((rc = DCBOM_CopyBomIsStandard("ITEM", "ITEM_PROJECT", child_row.get(), &standard)) != RC_OK)
            return rc;
        if (standard)
            continue;
        std::string target = manual ? cbom::text(manual->slot_dsc, child.c_str()) : "";
        // A key entered earlier is shown again; otherwise the child's own key is the default.
        // METH_CopyBomManualIDSet skips rows whose target equals the source, so an untouched
        // default counts as no manual key.
        if (target.empty())
            target = child;
        MDscEl *line = nullptr;
        DescrBuilder fill(&line);
        fill.add("SRC_ITEM_KEY", KDT_STR_TYPE, 38, 0, child.c_str());
        fill.add("SRC_ITEM_REV", KDT_STR_TYPE, 6, 0, active_rev.c_str());
        fill.add("TRG_ITEM_KEY", KDT_STR_TYPE, 38, 0, target.c_str());
        fill.add("TRG_ITEM_DESC", KDT_STR_TYPE, 60, 0, cbom::text(child_row.get(), "ITEM_NAME").c_str());
        rc = fill.ok() ? FRM_Tbl_AddRow(list, line, 0, 0, 0) : fill.result();
        // Freed before rc is tested, so the error return does not leak the line.
        MDscFree(line, 1);
        if (rc != RC_OK)
            return rc;
    }
    return FRM_SetRowIDsForArray(list, -1, -1);
}

// Replaces the manual keys of the copy frame with those in the list. The old descriptor is held in
// kept until the outcome is known, and each exit below must either put it back or free it.
Rc METH_CopyBomManualIDSet(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyBomManualIDSet");
    FrmFrame *copy_frame = opener_frame(ctx);
    FrmObject *manual = copy_frame ? FRM_GetObjByID(kManualObject, copy_frame) : nullptr;
    Array *rows = list_rows(ctx->target);
    if (!manual || !rows)
        return mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", "Methods");
    MDscEl *kept = manual->slot_dsc;
    manual->slot_dsc = nullptr;
    MDscEl *fresh = nullptr;
    DescrBuilder ids(&fresh);
    short added = 0;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        short idx = -1;
        const void *src = ArrayFindValue(rows, r, "SRC_ITEM_KEY", &idx);
        const void *trg = ArrayFindValue(rows, r, "TRG_ITEM_KEY", &idx);
        const std::string source = src ? cbom::rtrim(static_cast<const char *>(src)) : "";
        // The upper-case form is also written back to the list, even for rows that are then
        // skipped, so the user sees the key as it will be used.
        const std::string target = trg ? str_uppered(cbom::rtrim(static_cast<const char *>(trg))) : "";
        (void)ArraySetValueType(rows, r, "TRG_ITEM_KEY", KDT_STR_TYPE, target.c_str());
        // With source A100, a target of a100 becomes A100 and is skipped as unchanged, while b200
        // adds an element named A100 with the value B200.
        if (source.empty() || target.empty() || source == target)
            continue;
        ids.add(source.c_str(), KDT_STR_TYPE, 38, 0, target.c_str());
        ++added;
    }
    if (!ids.ok()) {
        MDscFree(fresh, 1);
        manual->slot_dsc = kept;
        return ids.result();
    }
    // No row has a key of its own, so the earlier manual keys are dropped too and slot_dsc stays
    // null.
    if (added == 0) {
        MDscFree(kept, 1);
        MDscFree(fresh, 1);
        return mess_report("E-9040-COPY-BOM-NO_MNL_ID", "Copy BOM Manual ID");
    }
    // Some rows would go without a manual key, so the user is asked first: 3 of 5 rows raises the
    // question, 5 of 5 does not. Any answer but RC_OK restores the old keys and becomes the
    // method's result.
    if (added < rows->row_count) {
        const Rc answer = display_question("Q-0016-COPY-BOM-MANUAL_IDS", kArea);
        if (answer != RC_OK) {
            MDscFree(fresh, 1);
            manual->slot_dsc = kept;
            return answer;
        }
    }
    manual->slot_dsc = fresh;
    MDscFree(kept, 1);
    return RC_OK;
}

namespace {

// The value ids of the user-defined type DOC_TYPE, in its order.
std::vector<short> doc_type_ids()
{
    std::vector<short> ids;
    const void *rows = nullptr;
    short count = 0;
    // Only the count is used from this call. On failure the list is empty, so loading shows no
    // document types and unloading deletes none.
    if (UDTP_GetAccess("DOC_TYPE", "dummy", 0, &rows, &count) != RC_OK)
        return ids;
    for (short pos = 0; pos < count; ++pos) {
        short id = 0;
        if (UDTP_GetIdByNo("DOC_TYPE", "dummy", 0, pos, &id) == RC_OK)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

// Loads the general setup values, stored under class "*", into the panel, then lists the document
// types whose own value differs from the general one.
Rc METH_CopyBomLoadSetup(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyBomLoadSetup");
    MDscEl *values = panel_values(ctx->target);
    // The element names double as the setup keys, and an element without a name ends the array.
    for (short i = 0; values && values[i].name; ++i) {
        // The store lends its own element: its value is converted into the panel's.
        MDscEl stored{};
        const Rc rc = STUP_GetMDsc(values[i].name, &stored, "*");
        // A setting that is not stored, or has no value, leaves what the panel already holds.
        if (rc == RC_NOT_FOUND || (rc == RC_OK && !stored.value))
            continue;
        if (rc != RC_OK)
            return rc;
        if (MDscSetValueTypeN(values, i, stored.type, 0, stored.value) != RC_OK)
            return RC_FAILED;
    }
    ctx->target->pending = 1;
    char dflt[33] = "";
    Rc rc = STUP_GetValue("DOC_TYPE", dflt, KDT_STR_TYPE, 32, "*");
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    FrmObject *types = ctx->frame ? FRM_GetObjByID("DOC_TYPE_LBOX", ctx->frame) : nullptr;
    if (!types)
        return RC_OK;
    for (short id : doc_type_ids()) {
        const std::string cls = std::to_string(id);
        // Declared inside the loop so that a type with no stored value starts from an empty text
        // and not from the value of the type before it.
        char value[33] = "";
        rc = STUP_GetValue("DOC_TYPE", value, KDT_STR_TYPE, 32, cls.c_str());
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        // Both sides are trimmed, so padding alone does not count as a difference. With a default
        // of 1, a type holding 1 is left out and a type holding 2 gets a row.
        if (cbom::rtrim(value) == cbom::rtrim(dflt))
            continue;
        MDscEl *line = nullptr;
        DescrBuilder fill(&line);
        fill.add("CLASS_ID", KDT_STR_TYPE, 32, 0, cls.c_str())
            .add("VALUE_ID", KDT_STR_TYPE, 32, 0, cbom::rtrim(value).c_str());
        rc = fill.ok() ? FRM_Tbl_AddRow(types, line, 0, 0, 0) : fill.result();
        MDscFree(line, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Writes the panel values back under class "*", then rebuilds the document type values from the
// list. It does not end the transaction itself, and an error stops it at the first value that
// fails.
Rc METH_CopyBomUnloadSetup(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CopyBomUnloadSetup");
    const MDscEl *values = panel_values(ctx->target);
    for (short i = 0; values && values[i].name; ++i) {
        const Rc rc = STUP_SetValue(values[i].name, values[i].value, values[i].type, values[i].length, "*");
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    // All the single-type values are deleted before the list is written. That is how a type the
    // user removed from the list loses its value; deleting afterwards would wipe the new ones. A
    // type with nothing stored is no error.
    for (short id : doc_type_ids()) {
        const Rc rc = STUP_DelValue("DOC_TYPE", std::to_string(id).c_str());
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    FrmObject *types = ctx->frame ? FRM_GetObjByID("DOC_TYPE_LBOX", ctx->frame) : nullptr;
    Array *rows = list_rows(types);
    for (int32_t r = 0; rows && r < rows->row_count; ++r) {
        short idx = -1;
        const void *cls = ArrayFindValue(rows, r, "CLASS_ID", &idx);
        // This lookup must stay the second one: both write idx, and the code below uses it as the
        // position of VALUE_ID to find that column's type and length.
        const void *mode = ArrayFindValue(rows, r, "VALUE_ID", &idx);
        if (!cls || !mode || idx < 0)
            continue;
        const MDscEl &el = ArrayGetMDsc(rows)[idx];
        int16_t v = 0;
        short st = 0;
        if (FBAS_Conv_Value(mode, el.type, el.length, 0, &v, KDT_SHORT_TYPE, 2, &st) != RC_OK)
            v = 0; // a mode that does not convert is stored as none
        // The class is trimmed so that it matches the plain number text under which values are
        // loaded and deleted.
        const Rc rc =
            STUP_SetValue("DOC_TYPE", &v, KDT_SHORT_TYPE, 2, cbom::rtrim(static_cast<const char *>(cls)).c_str());
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    return RC_OK;
}

namespace {
// The casts to void pointers remove type checking, so each entry must be a function taking
// MethCtx* and uint16_t and returning Rc; the compiler will not report a mismatch. The texts are
// the names under which the methods are registered.
const MethTable cbom_method_table[] = {
    {"CopyBom", reinterpret_cast<void *>(&METH_CopyBom)},
    {"CopyBomMask", reinterpret_cast<void *>(&METH_CopyBomMask)},
    {"CBomManulIdInit", reinterpret_cast<void *>(&METH_CopyBomManualIDInitFrm)},
    {"CBomManulIdSet", reinterpret_cast<void *>(&METH_CopyBomManualIDSet)},
    {"CBomLoadSetup", reinterpret_cast<void *>(&METH_CopyBomLoadSetup)},
    {"CBomUnloadSetup", reinterpret_cast<void *>(&METH_CopyBomUnloadSetup)},
};
} // namespace

Rc CBOM_RegisterMethods()
{
    // The count is worked out from the array, so a new entry in the table is registered without a
    // change here.
    return METH_RegisterTable(cbom_method_table,
                              static_cast<short>(sizeof cbom_method_table / sizeof cbom_method_table[0]), METH_TABLE_A);
}
