// methods/admin/kw_edit_meth.cpp - keyword frames (see kw_edit_meth.h).
#include "methods/admin/kw_edit_meth.h"

#include <cstring>
#include <string>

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
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objupd.h"
#include "gui/frm_load.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/linksvc.h"
#include "meta/objects/objsvc.h"
#include "methods/admin/adm_choice.h"
#include "methods/common/gen_util.h"
#include "methods/obj/obj_add.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Keyword Methods";
constexpr const char *kClass = "KEY_GLOSS";

// The UDTP entity's descriptor with a short VALUE_ID, or null.
const MDscEl *chosen(Set *cld, bool *present)
{
    DataObj *u = cld != nullptr ? SetGetAddressByName(cld, "UDTP") : nullptr;
    *present = u != nullptr;
    const MDscEl *d = u != nullptr && u->kind == OBJ_ENTITY ? ObjGetMDsc(u) : nullptr;
    short idx = -1;
    if (d != nullptr)
        MDscFindValue(d, "VALUE_ID", &idx);
    // idx starts at -1, so without a descriptor the test stops before d[idx] is read.
    return idx >= 0 && d[idx].type == KDT_SHORT_TYPE ? d : nullptr;
}


} // namespace

// Returns a reference to the one static pointer, so an assignment through it replaces the dialog
// for later KWRD_SelectClass calls until it is set back.
KwUdtpDialog &kw_udtp_dialog()
{
    static KwUdtpDialog dialog = &DCOM_Uif_SlctUDTpFromList;
    return dialog;
}

// Works out the title, the type name and an optional "all classes" row, lets the dialog choose,
// and stores the chosen descriptor in the client data as "UDTP", where KWRD_Display looks for it.
Rc KWRD_SelectClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_SelectClass");
    std::string title_key = gen::option_or(ctx, "TITLE", "");
    // The title key is the TITLE option, else the catalogue's name of the class, else the class id
    // itself, so it is not empty when it reaches the dictionary.
    if (title_key.empty()) {
        ClassCtlgRec *rec = nullptr;
        if (get_class(kClass, &rec) != RC_OK || rec == nullptr)
            return mess_report("S-0238-COMM-INV_CLASS_ID", kArea, 1, kClass);
        title_key = gen::blank(rec->CLASS_NAME) ? kClass : str_rtrimmed(rec->CLASS_NAME);
    }
    std::string title = adm::dict(title_key.c_str(), title_key);
    if (title.size() > 80)
        title.resize(80);
    ClassAttr *attr = nullptr;
    if (get_attr_descriptor(kClass, "KEYWORD_CLASS", &attr, 0) != RC_OK || attr == nullptr ||
        gen::blank(attr->UDTP_REFERENCE))
        return mess_report("S-0021-INV_KEYWORD_CLASS", "Method QUERY");
    // The type behind KEYWORD_CLASS is taken from the attribute's catalogue record, so the choice
    // list follows the catalogue and not a name fixed here.
    const std::string type = str_uppered(str_rtrimmed(attr->UDTP_REFERENCE));
    std::string full;
    // The extra row is offered unless FULL is given as blank or "0": an absent FULL or FULL=1
    // offers it, FULL=0 leaves it out.
    const bool with_all =
        gen::opt(ctx, "FULL", full) != RC_OK || (!gen::blank(full.c_str()) && str_rtrimmed(full.c_str()) != "0");

    // Stays null when the extra row is not wanted, and the dialog then gets no preset rows.
    ArrayOwner preset;
    if (with_all) {
        MDscOwner layout;
        if (DCOM_Uif_MDscCreateUDTp(&layout.d, 1, 1, nullptr) != RC_OK ||
            ArrayCreateAdv(&preset.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
            return RC_FAILED;
        std::string all = adm::dict("AllClasses", "AllClasses");
        // With the terminator added below, the text takes at most 124 bytes.
        if (all.size() > 123)
            all.resize(123);
        MDscOwner row;
        // A value below 0 is what the keyword list method takes as "no class filter".
        const int16_t minus_one = -1;
        if (MDscAddEl(&row.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &minus_one) != RC_OK ||
            MDscAddEl(&row.d, 1, "VALUE", KDT_STR_TYPE, static_cast<short>(all.size() + 1), 0, all.c_str()) != RC_OK ||
            ArrayAddRow(preset.a, row.d, 0) != RC_OK)
            return RC_FAILED;
    }
    MDscEl *value = nullptr;
    const Rc rc = kw_udtp_dialog()(gen::option_or(ctx, "FRAME", "GENERIC_SELECT_FRM").c_str(),
                                   gen::option_or(ctx, "LBOX", "GENERIC_SELECT_LBOX").c_str(), type.c_str(),
                                   gen::option_or(ctx, "TITLE_OBJ", "GEN_SELECT_TIT").c_str(), title.c_str(), preset.a,
                                   nullptr, 0, &value);
    // Success without a value counts as a failure, so nothing is stored under "UDTP"; a value that
    // came with a failure is freed here.
    if (rc != RC_OK || value == nullptr) {
        MDscFree(value, 1);
        return rc == RC_OK ? RC_FAILED : rc;
    }
    // The descriptor is handed to the client data when there is one; otherwise it has no taker and
    // is freed before failing.
    return ctx->cld != nullptr ? ECOM_AddEntToClientData(ctx->cld, value, "UDTP") : (MDscFree(value, 1), RC_FAILED);
}

// Works with two contexts: the invoking one supplies the list row and the chosen class, while this
// one supplies the panel, the frame and the mode. The values are then read back from the panel,
// registered, and in mode 1 kept as the frame's current object for KWRD_Update.
Rc KWRD_Display(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_Display");
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *panel = ctx->target;
    FrmObject *list = inv != nullptr ? inv->target : nullptr;
    if (panel == nullptr || list == nullptr || !gen::is_list(list))
        return RC_FAILED;
    frm_go_to_row_id(list, gen::current_row_id(inv)); // -1 is reported there; the display goes on
    MDscOwner row;
    if (FRM_MDscCopyClFromCurrRow(&row.d, MDSC_NAMES_EACH, nullptr, list, kClass, 0) != RC_OK ||
        FRM_Pnl_SetValueByMDsc(panel, row.d, 0, kClass, 0) != RC_OK)
        return RC_FAILED;
    bool present = false;
    const MDscEl *udtp = chosen(inv->cld, &present);
    if (udtp == nullptr)
        return mess_report("E-3122-COMM-INV_CLIENT_DATA", kArea, 1, "KWRDDisplay");
    MDscOwner cls;
    // Written after the row's values, so the class shown is the chosen one even where the row
    // brought its own.
    if (MDscAddEl(&cls.d, 1, "KEYWORD_CLASS", KDT_SHORT_TYPE, 2, 0, MDscFindValue(udtp, "VALUE_ID", nullptr)) != RC_OK ||
        FRM_Pnl_SetValueByMDsc(panel, cls.d, 0, kClass, panel->widget != nullptr) != RC_OK)
        return RC_FAILED;
    // Both access values are cleared because KWRD_Update sends KEYWORD only; a class typed here
    // would be lost without a word.
    for (short i = 0; i < panel->field_count; ++i)
        if (std::strcmp(panel->fields[i].name, "KEYWORD_CLASS") == 0) {
            panel->fields[i].access = 0;
            panel->fields[i].method_access = 0;
        }
    // Reading the panel back, instead of reusing the row, picks up the chosen class as well.
    MDscOwner shown;
    if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, 2, nullptr, panel, kClass, 0) != RC_OK)
        return RC_FAILED;
    const short mode = FRM_GetMode(ctx->cld);
    const Rc reg = GEN_RegisterObject(ctx->frame, mode, kClass, shown.d, 0);
    if (reg != RC_OK)
        return reg;
    // KWRD_Update takes the old keyword from the current object set below, and only mode 1 gets
    // that far.
    if (mode != 1)
        return RC_OK;
    // The entity needs a descriptor of its own, since shown frees the first one when the method
    // ends.
    MDscOwner copy;
    if (MDscCreateMDsc(&copy.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, shown.d) != RC_OK ||
        MDscCopyValues(copy.d, shown.d, 0) != RC_OK)
        return RC_FAILED;
    // From release() until the entity exists nobody owns d, hence the explicit MDscFree when
    // EntityCreate gives null.
    MDsc d = copy.release();
    Entity *e = EntityCreate(kClass, &d, 1);
    if (e == nullptr) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    const Rc rc = FRM_CurrObjSet(ctx->frame, kClass, reinterpret_cast<DataObj *>(e));
    EntityFree(e, 1);
    return rc;
}

// The old text comes from the frame's current object and the new one from the panel. The database
// is changed first; only after success do the current object and the opening list follow, and then
// the frame closes.
Rc KWRD_Update(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_Update");
    FrmObject *panel = ctx->target;
    DataObj *current = ctx->frame != nullptr ? FRM_CurrObjGet(ctx->frame, kClass, 1) : nullptr;
    const MDscEl *old_values = current != nullptr && current->kind == OBJ_ENTITY ? ObjGetMDsc(current) : nullptr;
    if (old_values == nullptr || panel == nullptr)
        return mess_report("S-0022-KEYW_UPD_ERROR", "KeyWords");
    // Copied into a string because the current object's KEYWORD is overwritten further down.
    const std::string old_kw = gen::text_value(old_values, "KEYWORD");
    MDscOwner values;
    if (FRM_MDscCreateClass(&values.d, MDSC_NAMES_EACH, 2, nullptr, panel, kClass, 0) != RC_OK)
        return RC_FAILED;
    const std::string new_kw = gen::text_value(values.d, "KEYWORD");
    // The key is KEYWORD alone; only KEYWORD changes.
    MDscOwner key, change;
    // Changing "BOLT" to "SCREW" gives key KEYWORD = "BOLT" and change KEYWORD = "SCREW"; the key
    // must hold the stored text, or the row would not be found.
    if (MDscAddEl(&key.d, 1, "KEYWORD", KDT_STR_TYPE, static_cast<short>(old_kw.size() + 1), 0, old_kw.c_str()) != RC_OK ||
        MDscAddEl(&change.d, 1, "KEYWORD", KDT_STR_TYPE, static_cast<short>(new_kw.size() + 1), 0, new_kw.c_str()) !=
            RC_OK)
        return RC_FAILED;
    Rc rc = ETRN_UpdateObj(kClass, 1, key.d, change.d, UPD_REF_CARRY_OVER, 2, 1);
    // A refused update hands over to the reference check, whose result becomes the method's, and
    // the frame closes with the list and the current object untouched.
    if (rc == RC_REFUSED) {
        rc = DCOM_Obj_ExistReferences(kClass, key.d, change.d, 1);
        gen_close_frame(ctx->frame, 1);
        return rc;
    }
    if (rc != RC_OK) {
        rollback_after_failure();
        return RC_FAILED;
    }
    // The frame's current object and the list that opened it show the new text.
    MDscEl *cur = ObjGetMDsc(current);
    // Done only after the update succeeded: the current object is the source of the next update's
    // key, so it has to match the stored text.
    DescrBuilder(cur).set("KEYWORD", 0, new_kw.c_str());
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = inv != nullptr ? inv->target : nullptr;
    // Only a list of KEY_GLOSS rows is touched; a frame opened from elsewhere simply closes.
    if (list != nullptr && gen::is_list(list) && str_rtrimmed(list->base_class) == kClass) {
        const int32_t id = gen::current_row_id(inv);
        if (id < 0)
            return mess_report("E-0233-COMM-NO_CURR_ROW", "Method UPDATE");
        int32_t row = -1;
        // Turns the row id into a position, which the copy below needs. If no row has the id, row
        // stays -1 and the list is left as it is.
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            int32_t rid = 0;
            if (FRM_GetRowID(list, r, &rid) == RC_OK && rid == id)
                row = r;
        }
        if (row >= 0 && FRM_MDscCopyClToRow(change.d, list, kClass, 0, row) == RC_OK && list->widget != nullptr)
            frm_refresh_shown(list);
    }
    COBJ_Aux_CloseFrm(ctx);
    return RC_OK;
}

// Finds the link class between the context's class and KEY_GLOSS, then the alias of each end
// within it, and leaves all three in the client data as "PARAM" under LNK_CL, TRG and SRC.
Rc KWRD_SetClsAndAls(MethCtx *ctx, uint16_t)
{
    TraceScope trace("KWRD_SetClsAndAls");
    const std::string cls = ctx->class_name != nullptr ? str_rtrimmed(ctx->class_name) : "";
    // The calls below are given no buffer lengths, so a link class name may have at most 32
    // characters and an alias 7.
    char link[33] = "", trg[8] = "", src[8] = "";
    Rc rc = EMET_FindLinkClass(cls.c_str(), kClass, link);
    if (rc != RC_OK)
        return rc;
    // TRG is the alias on the keyword side, SRC the one of the context's class; swapping them
    // would turn the link round.
    rc = DCOM_Link_GetIntAlias(kClass, link, trg);
    if (rc == RC_OK)
        rc = DCOM_Link_GetIntAlias(cls.c_str(), link, src);
    if (rc != RC_OK)
        return rc;
    MDscOwner param;
    for (const auto &[name, value] : {std::pair<const char *, const char *>{"LNK_CL", link}, {"TRG", trg}, {"SRC", src}}) {
        const std::string v = str_rtrimmed(value);
        if (MDscAddEl(&param.d, 1, name, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return ctx->cld != nullptr ? ECOM_GEN_MDscToParam(param.d, ctx->cld, "PARAM") : RC_FAILED;
}
