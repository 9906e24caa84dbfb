// methods/obj/obj_update.cpp - InitDisplay, SingleUpdate, MassUpdate and FrmReg
// (see obj_update.h).
#include "methods/obj/obj_update.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "gui/frm_display.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/massupd.h"
#include "meta/objects/objsvc.h"
#include "methods/common/gen_key.h"
#include "methods/common/gen_util.h"
#include "methods/from_product.h"
#include "methods/obj/obj_add.h"
#include "core/mdsc_builder.h"

namespace {

// The delete area also carries the "already deleted row" messages of InitDisplay and SingleUpdate,
// not only those of a deletion.
constexpr const char *kUpdateArea = "Method UPDATE";
constexpr const char *kDeleteArea = "Method DELETE";
// The value of FRM_GetMode for a panel opened to copy an object. InitDisplay compares against it
// before it clears EO_ID or generates keys.
constexpr short kModeCopy = 5;

// Builds a descriptor of names only and looks at its first element; a descriptor ends at the
// element whose name is null, so a null first name means that the object shows nothing of the
// class. A null object answers false, so callers can pass the invoking object unchecked.
bool has_fields_of(FrmObject *object, const char *cls)
{
    if (object == nullptr)
        return false;
    MDscOwner probe;
    FrmLookupQuiet quiet;
    return FRM_MDscCreateClass(&probe.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, object, cls, 0) == RC_OK &&
        probe.d != nullptr && probe.d[0].name != nullptr;
}

// An absent name is left alone, so callers can drop names without knowing whether the class has
// them. A failed removal stays recorded in the builder, and the caller has to ask for it once at
// the end through ok() or result().
void drop(DescrBuilder &values, const char *name)
{
    if (gen::has_el(values.get(), name))
        values.remove(&name, 1);
}

// Whether a field of the object showing one of the identifier's attributes
// may be edited.
bool ident_editable(FrmObject *object, const char *cls)
{
    MDscOwner ident;
    // Without an identifier descriptor the answer is false, the cautious one: SingleUpdate then
    // drops the identifier from the new values.
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return false;
    FrmLookupQuiet quiet;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        FrmField *f = FRM_GetFldByName(ident.d[i].name, cls, "", object);
        // One editable identifier field is enough, and either of the two access marks makes a
        // field editable.
        if (f != nullptr && (f->access != 0 || f->method_access != 0))
            return true;
    }
    return false;
}

// The referenced object's key from the invoking row: the referencing
// attributes of cls that point at ref_cls, named by the referenced ones.
[[nodiscard]] Rc referenced_key(const char *cls, const std::string &ref_cls, const MDscEl *row, MDscEl **key)
{
    // Translates names through the reference records: if a record says that ATTR_NAME "A" of cls
    // points at ATTR_REFERENCE "B" of ref_cls, the row's value of "A" becomes the key element "B".
    // The caller owns the key, which is set only on success.
    ClassRefRec *refs = nullptr;
    int16_t count = 0;
    if (referenced_classes(cls, &refs, &count) != RC_OK || refs == nullptr)
        return RC_FAILED;
    MDscOwner out;
    for (int16_t i = 0; i < count; ++i) {
        if (str_rtrimmed(refs[i].CLASS_REFERENCE) != ref_cls)
            continue;
        // The index, not the returned pointer, tells whether the row has the attribute, because a
        // present attribute may hold a null value.
        short idx = -1;
        const void *v = MDscFindValue(row, str_rtrimmed(refs[i].ATTR_NAME).c_str(), &idx);
        if (idx < 0)
            continue;
        if (MDscAddEl(&out.d, 1, str_rtrimmed(refs[i].ATTR_REFERENCE).c_str(), row[idx].type, row[idx].length, 0, v) !=
            RC_OK)
            return RC_FAILED;
    }
    // No referencing attribute was found in the row. Failing here keeps a missing key from
    // reaching db_retrieve.
    if (out.d == nullptr)
        return RC_FAILED;
    *key = out.release();
    return RC_OK;
}

// Reads the object of ref_cls with key into the panel's fields of that class.
[[nodiscard]] Rc read_into_panel(const std::string &ref_cls, const MDscEl *key, FrmObject *panel)
{
    MDscOwner fields;
    // The values are shared with the panel, so db_retrieve writes straight into the panel's fields
    // and nothing has to be copied back.
    if (FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, panel, ref_cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    const Rc rc = db_retrieve(ref_cls.c_str(), 0, key, fields.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    // Set whatever the read returned; the result is passed on separately.
    panel->pending = 1;
    return rc;
}

// Generated keys and defaults of a copy (step 10 of InitDisplay).
[[nodiscard]] Rc start_copy(MethCtx *ctx, bool no_default)
{
    const std::string cls = str_rtrimmed(ctx->class_name);
    MDscOwner fields;
    if (FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, ctx->target, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // Defaults go in before the masks run, because the mask step below is given these same fields.
    // A sign of -1 means that the class has no defaults to copy.
    if (DFLT_GetDefaultSign(cls.c_str()) != -1 && !no_default)
        copy_class_defaults(fields.d, cls.c_str());
    ArrayOwner list;
    Rc rc = DCOM_MSK_BuildAttrList(cls.c_str(), OPEN_FLEXIBLE, &list.a);
    // No attribute list with RC_OK means that there is nothing to generate, and the copy goes on
    // as a success.
    if (rc != RC_OK || list.a == nullptr)
        return rc;
    MDscOwner generated, previous;
    rc = DCOM_MSK_SetValuesByMask(cls.c_str(), fields.d, &generated.d, &previous.d, list.a);
    if (rc == RC_OK && list.a->row_count > 0) {
        // The generated and previous values are recorded in the client data. When the context has
        // none, it takes the frame's set, which is created on first need, so that context and
        // frame share one set.
        if (ctx->cld == nullptr && ctx->frame != nullptr) {
            if (ctx->frame->cld == nullptr)
                ctx->frame->cld = SetCreate("CLD");
            ctx->cld = ctx->frame->cld;
        }
        rc = add_msk_to_client_data(ctx->cld, &list.a, &generated.d, &previous.d, 1);
    }
    return rc;
}

} // namespace

// Works in a fixed order: find the class, collect the source values, register the object, read or
// copy it into the panel, then adapt it for a copy. Registration comes before the read, so a
// refusal leaves the panel unfilled.
Rc METH_Obj_InitDisplay(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_InitDisplay");
    display_notification("N-0001-COMM-LOAD", "TRNS");
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *inv_obj = gen::invoking_obj(ctx);
    std::string cls = inv != nullptr ? str_rtrimmed(inv->class_name) : "";
    if (cls.empty()) {
        cls = gen::opt_or_empty(inv, "CLASS");
        cls = str_rtrimmed(cls.c_str());
    }
    FrmObject *panel = ctx->target;
    if (cls.empty() || panel == nullptr)
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", "Method ADD");
    std::string alias, ref_cls, value;
    // CLASS_REF is tried first and TRG_CLS only in its absence. The difference matters later: with
    // CLASS_REF the key is derived through the reference records, with TRG_CLS the row's own
    // values are taken as the key.
    const bool by_alias = gen::opt(ctx, "FC_SRC_AL", alias) == RC_OK;
    bool trg_cls = false;
    if (gen::opt(ctx, "CLASS_REF", ref_cls) != RC_OK)
        trg_cls = gen::opt(ctx, "TRG_CLS", ref_cls) == RC_OK;
    ref_cls = str_uppered(str_rtrimmed(ref_cls.c_str()));
    const short mode = FRM_GetMode(ctx->cld);

    // The source values: the invoking row, else the key in the invoking options.
    MDscOwner row;
    // Stays -1 when no row is selected; otherwise only the first selected row counts. In a list
    // that row must be made current before its values are copied.
    int32_t row_id = -1;
    if (inv != nullptr && inv->row_ids != nullptr && inv->row_count > 0 && inv_obj != nullptr) {
        row_id = inv->row_ids[0];
        if (gen::is_list(inv_obj) && FRM_SetCurrRowByRowID(inv_obj, row_id) != RC_OK) {
            mess_report("W-0203-COMM-ALREADY_DEL_ROW", kDeleteArea);
            return RC_NOT_FOUND;
        }
        // The name under which the row's fields are looked up: the TRG_CLS class if given, else
        // the FC_SRC_AL alias, else the class itself.
        const std::string from = !ref_cls.empty() && trg_cls ? ref_cls : (by_alias ? str_rtrimmed(alias.c_str()) : cls);
        (void)FRM_MDscCopyClFromCurrRow(&row.d, MDSC_NAMES_EACH, nullptr, inv_obj, from.c_str(), 0);
    }
    // Also true when the copy from the row produced nothing, since its result is deliberately
    // ignored.
    bool from_options = row.d == nullptr;
    if (from_options) {
        MDscOwner ident;
        if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
            return RC_FAILED;
        // Options are text, so each identifier attribute found there is stored as a string,
        // whatever its type in the class. Attributes without an option keep their initial value.
        for (short i = 0; ident.d[i].name != nullptr; ++i)
            if (gen::opt(inv, ident.d[i].name, value) == RC_OK)
                DescrBuilder(ident.d).set_type_n(i, KDT_STR_TYPE, 0, str_rtrimmed(value.c_str()).c_str());
        row.reset(ident.release());
        // Naming the class as its own reference sends it through the read by key below. It also
        // means that the registration step, which runs only for an empty ref_cls, is skipped.
        if (ref_cls.empty())
            ref_cls = cls; // read the class itself by the key
    }

    Rc rc = RC_OK;
    if (ref_cls.empty()) {
        std::string no_reg;
        if (gen::opt(ctx, "NO_OBJECT_REG", no_reg) != RC_OK) {
            rc = GEN_RegisterObject(ctx->frame, mode, cls.c_str(), row.d, 0);
            if (rc == RC_REFUSED)
                return RC_REFUSED;
            if (rc != RC_OK)
                return rc;
        }
    }

    if (!ref_cls.empty()) {
        // The row's values serve as the key when they came from the options or belong to the
        // TRG_CLS class. For CLASS_REF the key is worked out from the referencing attributes.
        MDscOwner key;
        if (from_options)
            rc = MDscCreateMDsc(&key.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, row.d) == RC_OK &&
                    MDscCopyValues(key.d, row.d, 0) == RC_OK
                ? RC_OK
                : RC_FAILED;
        else
            rc = trg_cls ? MDscCreateMDsc(&key.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, row.d) == RC_OK &&
                        MDscCopyValues(key.d, row.d, 0) == RC_OK
                    ? RC_OK
                    : RC_FAILED
                         : referenced_key(cls.c_str(), ref_cls, row.d, &key.d);
        if (rc == RC_OK)
            rc = read_into_panel(ref_cls, key.d, panel);
        if (rc == RC_NOT_FOUND) {
            mess_report("W-0203-COMM-ALREADY_DEL_ROW", kDeleteArea);
            return RC_NOT_FOUND;
        }
    } else if (by_alias) {
        // With an alias and no reference class, the panel is filled from the invoking row alone,
        // without reading the database.
        rc = FRM_Pnl_SetValueByMDsc(panel, row.d, 0, cls.c_str(), 0);
    } else {
        rc = DCOM_Obj_RetrieveDB(cls.c_str(), inv_obj, row_id, panel);
        if (rc == RC_NOT_FOUND) {
            mess_report("W-0203-COMM-ALREADY_DEL_ROW", kDeleteArea);
            MDscOwner key;
            bool by_ids = false;
            // The object is gone from the database, so its rows are taken out of the invoking list
            // as well, provided a key can be formed from the row's values.
            if (gen::is_list(inv_obj) && gen::object_key(cls.c_str(), row.d, false, kDeleteArea, &key.d, &by_ids) == RC_OK)
                frm_remove_row_group(inv_obj, key.d, cls.c_str());
            return RC_NOT_FOUND;
        }
    }
    if (rc != RC_OK)
        return rc;

    bool no_mask = false, no_default = false;
    if (mode == kModeCopy) {
        std::string flds;
        if (gen::opt(ctx, "FLDS", flds) == RC_OK) {
            FrmLookupQuiet quiet;
            FrmField *f = FRM_GetFldByID(str_uppered(str_rtrimmed(flds.c_str())).c_str(), panel);
            const int16_t zero = 0;
            // The field named by FLDS starts the copy at a short zero instead of the source's
            // value.
            if (f != nullptr)
                frm_show_value(f->id, panel, &zero, 0);
        }
        // The copy must not keep the EO_ID value read from its source.
        FrmLookupQuiet quiet;
        (void)FRM_Pnl_ClrValueByName("EO_ID", cls.c_str(), "", panel, 0);
        no_mask = gen::opt(ctx, "NO_MASK", value) == RC_OK;
        no_default = gen::opt(ctx, "NO_DEFAULT", value) == RC_OK;
    }
    short revisioned = 0;
    if (DVRS_REV_IfRevMechClass(cls.c_str(), &revisioned) == RC_OK && revisioned)
        (void)DVRS_REV_SetDispRevFields(ctx->frame);
    // start_copy works with the context's own class, not with cls, which came from the invoking
    // context; hence the test for a blank name here.
    if (mode == kModeCopy && !no_mask && !gen::blank(ctx->class_name) && DCOM_MSK_GetSysGenSign(ctx->class_name) != 0)
        rc = start_copy(ctx, no_default);
    MESS_GetFocus();
    return rc;
}

// Builds the key and the new values from the panel, writes them to the database, then refreshes
// the invoking row and closes the frame. A failed write returns before those last two steps, so
// the frame stays open with what was entered.
Rc METH_Obj_SingleUpdate(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_SingleUpdate");
    const std::string cls =
        str_rtrimmed(!gen::blank(ctx->class_name) ? ctx->class_name : (ctx->target ? ctx->target->base_class : ""));
    std::string value;
    bool ask = false;
    short ref_mode = gen::reference_mode(cls.c_str(), &ask);
    // Any value but "1" overrides the reference mode of the class: "0", for example, gives mode 3
    // without asking. "1" or no option keeps the class's own setting.
    if (gen::opt(ctx, "UPD_WITH_REF", value) == RC_OK && str_rtrimmed(value.c_str()) != "1") {
        ref_mode = 3;
        ask = false;
    }
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *inv_obj = gen::invoking_obj(ctx);
    if (gen::is_list(inv_obj)) {
        const int32_t id = gen::current_row_id(inv);
        if (id < 0)
            return mess_report("E-0233-COMM-NO_CURR_ROW", kUpdateArea);
        if (FRM_SetCurrRowByRowID(inv_obj, id) != RC_OK)
            return mess_report("W-0203-COMM-ALREADY_DEL_ROW", kDeleteArea);
    }
    FrmObject *panel = ctx->target;
    if (panel == nullptr)
        return RC_FAILED;
    MDscOwner fields;
    Rc rc = FRM_MDscCopyClFromCurrRow(&fields.d, MDSC_NAMES_EACH, nullptr, panel, cls.c_str(), 0);
    if (rc != RC_OK)
        return rc;
    MDscOwner key;
    bool by_ids = false;
    rc = gen::object_key(cls.c_str(), fields.d, false, kUpdateArea, &key.d, &by_ids);
    if (rc != RC_OK)
        return rc;

    // New values: never the identity, the identifier only through editable
    // key fields of a panel that carries the identity, never PASSWORD.
    MDscOwner values;
    // A separate copy, so that dropping and trimming elements below changes neither the panel's
    // fields nor the key.
    if (MDscCreateMDsc(&values.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, fields.d) != RC_OK ||
        MDscCopyValues(values.d, fields.d, 0) != RC_OK)
        return RC_FAILED;
    DescrBuilder kept(values.d);
    drop(kept, "ZZ_ID");
    drop(kept, "DB_ZZ_ID");
    drop(kept, "PASSWORD");
    // The identifier may change only when the object is found by its identity, since the key then
    // still matches after the edit. In the other cases the identifier attributes are removed from
    // the values.
    if (!(by_ids && ident_editable(panel, cls.c_str()))) {
        MDscOwner ident;
        if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) == RC_OK)
            for (short i = 0; ident.d[i].name != nullptr; ++i)
                drop(kept, ident.d[i].name);
    }
    if (gen::opt(ctx, "OMMIT_FIELD", value) == RC_OK)
        drop(kept, str_uppered(str_rtrimmed(value.c_str())).c_str());
    // An element left in (the removal was refused for memory) is never written.
    if (!kept.ok())
        return RC_FAILED;

    std::string db_upd;
    // DB_UPD "0" skips only the database part; the invoking row is still refreshed and the frame
    // still closed.
    const bool to_db = !(gen::opt_text(ctx, "DB_UPD", db_upd) == RC_OK && str_rtrimmed(db_upd.c_str()) == "0");
    if (to_db) {
        for (short i = 0; values.d[i].name != nullptr; ++i)
            if (values.d[i].type == KDT_STR_TYPE && values.d[i].value != nullptr) {
                // Trailing blanks are cut in place: "AB  " becomes "AB", and a text of blanks
                // becomes empty. The trimmed values are also the ones shown in the invoking row.
                char *t = static_cast<char *>(values.d[i].value);
                for (std::size_t n = std::strlen(t); n > 0 && t[n - 1] == ' '; --n)
                    t[n - 1] = '\0';
            }
        rc = DCOM_RD_UpdateLink(cls.c_str(), 0, key.d, values.d, ref_mode, 1, 1); // a link's designators follow it
        // A refusal is settled by the reference check, which is told whether to ask the user. If
        // it succeeds, the commit is made here.
        if (rc == RC_REFUSED) {
            rc = DCOM_Obj_ExistReferences(cls.c_str(), key.d, values.d, ask ? 1 : 0);
            if (rc == RC_OK)
                rc = trans_commit();
        } else {
            // After a successful write the counter held in the values is shown in the panel, so
            // that the panel does not stay on the earlier one.
            short idx = -1;
            const void *counter = MDscFindValue(values.d, "ZZ_COUNTER", &idx);
            if (rc == RC_OK && idx >= 0 && counter != nullptr) {
                MDscOwner one;
                if (MDscAddEl(&one.d, 1, "ZZ_COUNTER", values.d[idx].type, values.d[idx].length, 0, counter) == RC_OK)
                    frm_show_values(panel, one.d, 0, cls.c_str(), 0);
            }
            if (rc != RC_OK)
                FSQL_ReportResult(rc);
        }
        if (rc != RC_OK)
            return rc == RC_DB_ERROR ? RC_FAILED : rc;
    }

    if (has_fields_of(inv_obj, cls.c_str()) && gen::on_unless_0(ctx, "UPD_PRNT")) {
        // An object that is not a list uses row 0. In a list, a row id that no longer has a row
        // gives -1 and the refresh is skipped without an error, as any database write has already
        // succeeded.
        int32_t row = 0;
        if (gen::is_list(inv_obj)) {
            const int32_t id = gen::current_row_id(inv);
            if (id < 0)
                return mess_report("E-0233-COMM-NO_CURR_ROW", kUpdateArea);
            if (FRM_GetRowNoByRowID(inv_obj, id, &row) != RC_OK)
                row = -1;
        }
        if (row >= 0) {
            std::string fld_al;
            const std::string under = gen::opt(ctx, "FLD_AL", fld_al) == RC_OK ? str_rtrimmed(fld_al.c_str()) : cls;
            // Without a window the row is written in place and shown at the next refresh.
            if (gen::is_list(inv_obj) && inv_obj->widget == nullptr) {
                frm_show_in_row(values.d, inv_obj, under.c_str(), row);
                inv_obj->pending = 1;
            } else {
                frm_update_row(inv_obj, values.d, under.c_str(), row);
            }
        }
    }
    if (gen::on_unless_0(ctx, "CLOSE"))
        gen_close_frame(ctx->frame, 1);
    MESS_GetFocus();
    return RC_OK;
}

// Each step runs only if the one before it succeeded, instead of returning early, so that the
// closing call at the end is reached on every path.
Rc METH_Obj_MassUpdate(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Obj_MassUpdate");
    Rc rc = DCOM_CheckGroupSign(ctx, 1, group);
    const std::string cls =
        str_rtrimmed(!gen::blank(ctx->class_name) ? ctx->class_name : (ctx->target ? ctx->target->base_class : ""));
    MDscOwner set_values, key;
    if (rc == RC_OK)
        rc = DCOM_Obj_MDscForSetClause(&set_values.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, ctx->target,
                                       cls.c_str());
    if (rc == RC_OK) {
        DescrBuilder kept(set_values.d);
        // Removed before the test for an empty set: a panel in which only PASSWORD was filled is
        // reported as having nothing to update.
        drop(kept, "PASSWORD");
        rc = kept.result();
    }
    if (rc == RC_OK) {
        if (set_values.d == nullptr || set_values.d[0].name == nullptr)
            rc = mess_report("E-0234-COMM-UPD_QUE_NOT_DEF", kUpdateArea);
    }
    if (rc == RC_OK) {
        FrmObject *inv_obj = gen::invoking_obj(ctx);
        MDscOwner fields;
        // Only the names are needed, since they decide which attributes form the key. Without an
        // invoking object there are no rows to update and the method fails.
        rc = inv_obj != nullptr
            ? FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, inv_obj, cls.c_str(), 0)
            : RC_FAILED;
        bool by_ids = false;
        if (rc == RC_OK)
            rc = gen::object_key(cls.c_str(), fields.d, false, kUpdateArea, &key.d, &by_ids);
    }
    if (rc == RC_OK) {
        std::string fld_al;
        const bool alias = gen::opt(ctx, "FLD_AL", fld_al) == RC_OK;
        rc = DCOM_Obj_MassUpdate(ctx, set_values.d, key.d, nullptr, 0,
                                 alias ? str_rtrimmed(fld_al.c_str()).c_str() : nullptr);
    }
    COBJ_Aux_CloseFrm(ctx);
    return rc;
}

// Registers the object of a row without reading it into the panel. The class comes from the option
// CLASS, else from the invoking context.
Rc METH_Obj_InitReg(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Obj_InitReg");
    std::string cls;
    if (gen::opt(ctx, "CLASS", cls) != RC_OK) {
        MethCtx *inv = gen::invoking_ctx(ctx);
        cls = inv != nullptr ? str_rtrimmed(inv->class_name) : "";
    }
    cls = str_rtrimmed(cls.c_str());
    FrmObject *object = gen::invoking_obj(ctx);
    std::string frm_obj;
    // FRM_OBJ is looked up in the parent frame; if it is not found there, the invoking object
    // remains the source.
    if (gen::opt(ctx, "FRM_OBJ", frm_obj) == RC_OK && ctx->frame != nullptr && ctx->frame->parent != nullptr) {
        FrmLookupQuiet quiet;
        FrmObject *named = FRM_GetObjByID(str_rtrimmed(frm_obj.c_str()).c_str(), ctx->frame->parent);
        if (named != nullptr)
            object = named;
    }
    MDscOwner values;
    // The result is ignored: without a usable row the registration is still called, with whatever
    // values there are, possibly none.
    if (object != nullptr)
        (void)FRM_MDscCopyClFromCurrRow(&values.d, MDSC_NAMES_EACH, nullptr, object, cls.c_str(), 0);
    return GEN_RegisterObject(ctx->frame, FRM_GetMode(ctx->cld), cls.c_str(), values.d, 0);
}
