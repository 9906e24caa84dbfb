// mbc/mbc_method.cpp - the mass-change run method (see mbc_method.h).
#include "mbc/mbc_method.h"

#include <cctype>
#include <regex>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "tools/tool_frame.h"
#include "vault/cometh_util.h"
#include "vault/rollback.h"
#include "vault/vaultctx.h"
#include "vault/vaultset.h"
#include "mbc/mbc_perform.h"
#include "mbc/mbc_state.h"
#include "mbc/mbc_trans.h"

namespace {

// Runs a mass change from a method call: finds the change object on the frame, copies the chosen
// rows, performs the change on them and ends the transaction. METH_MBC_Perform drives the steps
// through one result code, each step running only while it is RC_OK, so that a failure still
// reaches the end of the transaction. The holders free the sets and the row copy on return. Frame
// rows are refreshed from the copy afterwards on request.
struct SetHold {
    Set *s = nullptr;
    ~SetHold()
    {
        if (s)
            SetFree(s, 1);
    }
};

// Clearing in the destructor covers every way out of the scope. It sets 0 rather than the former
// value, so an inner TransFlag would clear the mark for an outer one too.
struct TransFlag {
    TransFlag() { MBC_Set_Trns(1); }
    ~TransFlag() { MBC_Set_Trns(0); }
};

// MBC_SET and NEW_MBC_SET: DOC, ITEM and FOLDER as Arrays, EO as an Entity,
// full rows; the EO from the options and the workflow context.
[[nodiscard]] Rc make_set(MethCtx *ctx, const char *name, SetHold &out)
{
    Rc rc = VAULT_MakeDefaultSet(name, VaultSetMembers::WithoutDataset, &out.s);
    if (rc == RC_OK) {
        rc = VAULT_PrepareSet(ctx, "EO", out.s, 0, 2);
        // An absent EO is allowed: the set is then used without one. After any other error the
        // holder still frees the set that was made.
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    return rc;
}

} // namespace

// A current object of the class on the frame wins over the target object. In that case source
// stays null, and the caller has no frame object to refresh.
Rc MBC_GetMBCObject(MethCtx *ctx, const std::string &cls, DataObj **changes, FrmObject **source)
{
    *changes = nullptr;
    *source = nullptr;
    FrmFrame *frame = ctx->frame;
    if (frame == nullptr)
        return RC_FAILED;
    if (cometh::has_opt(ctx, "TOOL_FRAME")) {
        // The tool frame replaces only the frame searched. The target object stays the method's
        // own unless FRM_OBJ names another, which is then looked up in the new frame.
        frame = TOOL_LoadToolFrame(ctx, ctx->frame, ctx->target);
        if (frame == nullptr)
            return RC_FAILED;
    }
    FrmObject *fo = ctx->target;
    std::string frm_obj;
    if (cometh::opt(ctx, "FRM_OBJ", 2, frm_obj) == RC_OK)
        fo = FRM_GetObjByID(frm_obj.c_str(), frame);
    if (DataObj *named = FRM_CurrObjGet(frame, cls.c_str(), 0)) {
        *changes = named;
        return RC_OK;
    }
    if (fo == nullptr || str_rtrimmed(fo->base_class) != cls || fo->internal == nullptr)
        return RC_FAILED;
    *changes = fo->internal;
    *source = fo;
    return RC_OK;
}

short MBC_GetTrnsIntrSign(MethCtx *ctx)
{
    return cometh::has_opt(ctx, "MBC_INTERACTIVE") ? 1 : 0;
}

// Anything but an array leaves copy null, and the caller then performs on the original object.
Rc MBC_PrepareObject(MethCtx *ctx, DataObj *changes, Array **copy)
{
    *copy = nullptr;
    if (changes->kind != OBJ_ARRAY)
        return RC_OK;
    std::string selected;
    // Only the exact value "No" takes unmarked rows. Without the option, or with any other value,
    // a row needs its selection mark.
    const bool every_row = cometh::opt(ctx, "MBC_SELECTED_PAR", 2, selected) == RC_OK && selected == "No";
    Array *a = static_cast<Array *>(changes);
    mbc::Rows rows;
    if (mbc::rows_of(a, rows) != RC_OK)
        return RC_FAILED;
    MDscOwner layout;
    if (mbc::layout_of(ArrayGetMDsc(a), layout) != RC_OK)
        return RC_FAILED;
    const char *service[] = {"ZZ_UPDATE_ROW", "ZZ_SEL_MARK", "ZZ_ROW_ID"};
    if (MDscDeleteEl(layout.d, service, 3) != RC_OK || ArrayCreateAdv(copy, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    // The marks are read from the source rows because the copy's layout no longer has them. With
    // ZZ_SEL_MARK 1, 0, 1 and ZZ_UPDATE_ROW 0, 0, 3, the default copies the first row and "No" the
    // first two. With no matching row the copy is empty but not null.
    for (const mbc::Row &r : rows)
        if ((every_row || mbc::get_short(r.get(), "ZZ_SEL_MARK", 0) == 1) &&
            mbc::get_short(r.get(), "ZZ_UPDATE_ROW", 0) != 3 && ArrayAddRow(*copy, r.get(), 0) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

namespace {

// Writes the values into row r of the frame object (shown when it has a window).
[[nodiscard]] Rc write_row(FrmObject *list, MDscEl *values, const std::string &cls, int32_t row)
{
    if (list->widget != nullptr)
        return FRM_Fro_UpdateEl(list, values, 0, cls.c_str(), row, FRM_GetRowMark(list, row, 1) == 1 ? 1 : 0);
    const Rc rc = FRM_MDscCopyClToRow(values, list, cls.c_str(), 0, row);
    // Without a window nothing is redrawn, so pending is set on the object, whatever the copy
    // returned.
    list->pending = 1;
    return rc;
}

} // namespace

// An entity is written to row 0. Array rows are matched by object key instead of position, since
// the copy may hold fewer rows than the list.
Rc TOP_RefreshObject(FrmObject *list, const std::string &cls, DataObj *performed)
{
    if (performed->kind == OBJ_ENTITY)
        return write_row(list, static_cast<Entity *>(performed)->descr, cls, 0);
    mbc::Rows done, shown;
    Array *rows = frm_array_of(list);
    if (mbc::rows_of(static_cast<Array *>(performed), done) != RC_OK || rows == nullptr ||
        mbc::rows_of(rows, shown) != RC_OK)
        return RC_FAILED;
    for (const mbc::Row &d : done) {
        const std::string key = mbc_object_key(cls.c_str(), d.get());
        // The search goes on after a match, so each shown row with the same key is updated. A
        // performed row with no match in the list is passed over.
        for (size_t r = 0; r < shown.size(); ++r) {
            if (mbc_object_key(cls.c_str(), shown[r].get()) != key)
                continue;
            const Rc rc = write_row(list, d.get(), cls, static_cast<int32_t>(r));
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

Rc METH_MBC_Perform(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_MBC_Perform");
    // Declared before the sets, so it is destroyed after them: the mark stays on until the
    // transaction has ended and both sets are freed.
    TransFlag inside_run;
    std::string cls = "MBC";
    Rc rc = RC_OK;
    std::string option;
    const Rc orc = cometh::opt(ctx, "MBC_CLASS_NAME", 2, option);
    std::string cls_upper;
    if (orc == RC_OK) {
        // The name may have 1 to 32 characters and starts with a letter; "mbc_x" is accepted and
        // becomes "MBC_X". When the option is not found, cls keeps its default.
        if (!std::regex_match(option, std::regex("[A-Za-z][A-Za-z0-9_]{0,31}")))
            rc = mess_report("E-0129-COMM-WRONG_METH_OPTION", "MBC", 2, "MBC_Perform", "MBC_CLASS_NAME");
        else
            for (char c : option)
                cls_upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (orc == RC_FAILED) {
        rc = mess_report("E-0129-COMM-WRONG_METH_OPTION", "MBC", 2, "MBC_Perform", "MBC_CLASS_NAME");
    }
    if (!cls_upper.empty())
        cls = cls_upper;
    DataObj *changes = nullptr;
    FrmObject *source = nullptr;
    if (rc == RC_OK)
        rc = MBC_GetMBCObject(ctx, cls, &changes, &source);
    if (rc == RC_OK) {
        const DataObj *probe = changes;
        const MDscEl *layout = probe->kind == OBJ_ARRAY ? ArrayGetMDsc(static_cast<const Array *>(probe))
            : probe->kind == OBJ_ENTITY                 ? static_cast<const Entity *>(probe)->descr
                                                        : nullptr;
        // The identifier is checked before the sets are made, so an object that cannot name its
        // change is refused early.
        if (!co::holds_ident(cls.c_str(), layout))
            rc = mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method Mass Bom Change", 1, cls.c_str());
    }
    SetHold mbc_set, new_set;
    if (rc == RC_OK)
        rc = make_set(ctx, "MBC_SET", mbc_set);
    if (rc == RC_OK)
        rc = make_set(ctx, "NEW_MBC_SET", new_set);
    const short interactive = MBC_GetTrnsIntrSign(ctx);
    Array *copy = nullptr;
    if (rc == RC_OK)
        rc = MBC_PrepareObject(ctx, changes, &copy);
    // Taken over even when the preparation failed, because the array may already have been created
    // by then.
    co::ArrayHold copy_hold(copy);
    DataObj *performed = copy != nullptr ? static_cast<DataObj *>(copy) : changes;
    if (rc == RC_OK)
        rc = MBC_Perform(mbc_set.s, new_set.s, cls.c_str(), performed, interactive, 2);
    // Only an array that came from a frame object is refreshed. This runs before the transaction
    // ends, so a failed refresh makes it end as a failure too.
    if (rc == RC_OK && source != nullptr && cometh::has_opt(ctx, "REFRESH_OBJ") && copy != nullptr)
        rc = TOP_RefreshObject(source, cls, performed);
    if (rc == RC_OK) {
        rc = FRB_EndTransaction(true);
    } else {
        const Rc rb = FRB_EndTransaction(false);
        if (rc == RC_OK && rb != RC_OK)
            rc = rb;
    }
    return rc;
}
