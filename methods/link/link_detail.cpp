// methods/link/link_detail.cpp - FillIdentField, PassDetails and the catalogue
// number checks (see link_detail.h).
#include "methods/link/link_detail.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "db/store_util.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_form.h"

namespace {

// Serves the forms around links in three ways: it turns a panel into a key-entry form for a class,
// hands the key of a shown object to the invoking context, and checks item-firm links for
// duplicates. The first two meet in the panel's base_class, which FillIdentField sets and
// PassDetails reads to know whose key to build. The checks share one path: FormValues takes a
// snapshot of the form, other_links selects stored links with equal values and drops the one being
// edited, and any item left over means a duplicate.
constexpr const char *kArea = "Linked Objects";
constexpr const char *kFirmClass = "ITM_VND_MNF";

// The form's values: its class fields by attribute name, other fields by id.
struct FormValues {
    // Either descriptor is null when its copy failed; text() copes with that, so a form that
    // cannot be read looks like a form with empty fields.
    MDscOwner by_attr, by_id;
    explicit FormValues(FrmObject *form)
    {
        if (FRM_MDscCopyClFromCurrRow(&by_attr.d, MDSC_NAMES_EACH, nullptr, form, "", 0) != RC_OK)
            by_attr.d = nullptr;
        if (FRM_MDscCreateFldNames(&by_id.d, MDSC_NAMES_EACH, 2, nullptr, form) != RC_OK)
            by_id.d = nullptr;
    }
    std::string text(const char *name) const
    {
        short idx = -1;
        if (by_attr.d != nullptr)
            MDscFindValue(by_attr.d, name, &idx);
        // A name found among the class fields wins even when its value is empty; the field ids are
        // tried only for names that are no class attribute on the form.
        if (idx >= 0)
            return gen::text_value(by_attr.d, name);
        return by_id.d != nullptr ? gen::text_value(by_id.d, name) : std::string();
    }
};

// The ITEM_KEY values of the item-firm links whose attributes equal the
// given values, leaving out the link the form shows (its ZZ_ID, DB_ZZ_ID).
[[nodiscard]] Rc other_links(const FormValues &form, const std::vector<std::pair<const char *, std::string>> &equal,
                             std::vector<std::string> *items)
{
    MDscOwner where, layout;
    // Each pair adds one condition to the same descriptor, and a link has to meet all of them.
    for (const auto &[name, value] : equal)
        if (linkf::add_text(&where.d, name, value) != RC_OK)
            return RC_FAILED;
    if (MDscCreateDBObj(&layout.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, kFirmClass) != RC_OK)
        return RC_FAILED;
    std::vector<MDscEl *> rows;
    const Rc rc = store::read_rows(SQL_KIND_SELECT, kFirmClass, where.d, layout.d, &rows);
    const std::string own_id = form.text("ZZ_ID"), own_db = form.text("DB_ZZ_ID");
    // A new link has no ZZ_ID yet, or "0", so nothing is left out for it.
    const bool editing = !own_id.empty() && own_id != "0";
    for (const MDscEl *r : rows) {
        // ZZ_ID is compared together with DB_ZZ_ID when the form has one. Example: the form shows
        // ZZ_ID 57 and DB_ZZ_ID 1; the row 57/1 is skipped, while 57/2 is another link and counts.
        // Without DB_ZZ_ID on the form both are skipped.
        if (editing && gen::text_value(r, "ZZ_ID") == own_id &&
            (own_db.empty() || gen::text_value(r, "DB_ZZ_ID") == own_db))
            continue; // the link being edited
        items->push_back(gen::text_value(r, "ITEM_KEY"));
    }
    // The rows are freed before the result is examined, so a failed read releases them too.
    store::free_rows(&rows);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// Shared by the vendor and the manufacturer check, which differ only in the two attribute names.
// The item is not part of the condition, so a number used by a different item also counts.
[[nodiscard]] Rc check_cat_num(MethCtx *ctx, const char *firm_attr, const char *cat_attr)
{
    if (ctx->target == nullptr)
        return RC_NOT_FOUND;
    const FormValues form(ctx->target);
    const std::string firm = form.text(firm_attr), cat = form.text(cat_attr);
    // A catalogue number can clash only within a firm, so with either value empty there is nothing
    // to compare.
    if (firm.empty() || cat.empty())
        return RC_OK;
    std::vector<std::string> items;
    if (other_links(form, {{firm_attr, firm}, {cat_attr, cat}}, &items) != RC_OK)
        return RC_FAILED;
    if (items.empty())
        return RC_OK;
    // Several links may clash; the message names the item of the first. Example: firm M1 and
    // number 4711 already linked to item A7 gives a message with M1, 4711 and A7.
    return mess_report("E-9012-DUPLICATE_CATALOG", "", 3, firm.c_str(), cat.c_str(), items[0].c_str());
}

} // namespace

Rc METH_Lnk_FillIdentField(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_FillIdentField");
    std::string cls;
    MethCtx *inv = gen::invoking_ctx(ctx);
    // The class is looked for in three places, each tried only when the one before gave nothing:
    // the own option, the invoking context's option, the invoking context's class_name. A blank
    // option counts as not given.
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str())) {
        cls.clear();
        if (inv != nullptr && gen::opt(inv, "CLASS", cls) != RC_OK)
            cls.clear();
    }
    if (gen::blank(cls.c_str()))
        cls = inv != nullptr && inv->class_name != nullptr ? inv->class_name : "";
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    FrmObject *o = ctx->target;
    if (o == nullptr || cls.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Manual Fields", 2, "FillIdentField", "CLASS");
    MDscOwner key;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    short n = 0;
    // The identifier descriptor ends with an element whose name is null; the count decides how
    // many panel fields are needed.
    while (key.d[n].name != nullptr)
        ++n;
    // Checked before any field is changed, and also against the panel's real field count, because
    // the loop below writes fields[0] to fields[n-1]. Example: four keys on a panel of three
    // fields are refused.
    if (n > 5 || n > o->field_count)
        return mess_report("S-0262-COMM-IDENT_BIG", "Manual Fields", 1, cls.c_str());
    for (short i = 0; i < n; ++i) {
        ClassAttr *attr = nullptr;
        if (get_attr_descriptor(cls.c_str(), key.d[i].name, &attr, 1) != RC_OK || attr == nullptr)
            return RC_FAILED;
        // Key i goes into field i, so the order on the form follows the order of the identifier.
        // Type and length come from the class attribute, not from what the field had before.
        FrmField &f = o->fields[i];
        f.visibility = 2;
        std::snprintf(f.cls, sizeof f.cls, "%s", cls.c_str());
        std::snprintf(f.id, sizeof f.id, "%s", key.d[i].name);
        std::snprintf(f.name, sizeof f.name, "%s", key.d[i].name);
        f.data_type = data_type_of(attr->ATTR_TYPE);
        f.data_length = attr->VALUE_LEN;
        char title[81] = "";
        const std::string ext = str_rtrimmed(attr->ATTR_EXT_NAME);
        // The title is the dictionary text for the attribute's external name; without such a name,
        // or when the text is missing or blank, the attribute name itself is shown.
        if (ext.empty() || DICT_GetAccess(ext.c_str(), title, sizeof title, 2) != RC_OK || gen::blank(title))
            std::snprintf(title, sizeof title, "%s", key.d[i].name);
        std::snprintf(f.title, sizeof f.title, "%s", str_rtrimmed(title).c_str());
    }
    std::snprintf(o->base_class, sizeof o->base_class, "%s", cls.c_str());
    // Comes last because the internal object is created from a panel whose fields and base_class
    // must already describe the new class.
    return FRM_CreateInternObject(o->frame, o) == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_Lnk_PassDetails(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_PassDetails");
    FrmObject *o = ctx->target;
    // The key is read from the panel's current row, which needs an internal object of entity kind
    // with a descriptor. A null target is reported with an empty id.
    if (o == nullptr || o->internal == nullptr || o->internal->kind != OBJ_ENTITY ||
        static_cast<Entity *>(o->internal)->descr == nullptr)
        return mess_report("S-0258-COMM-INV_INTER_OBJ", kArea, 1, o != nullptr ? o->id : "");
    const std::string cls = str_uppered(str_rtrimmed(o->base_class));
    MDscOwner key, values;
    if (cls.empty() ||
        MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK)
        return mess_report("S-0326-GUI-TED-WRONG_CLASS", kArea, 1, cls.c_str());
    // Key members the panel does not show stay empty instead of undefined.
    MDscSetEmptyAll(key.d);
    if (FRM_MDscCopyClFromCurrRow(&values.d, MDSC_NAMES_EACH, nullptr, o, cls.c_str(), 0) != RC_OK ||
        MDscCopyValues(key.d, values.d, 0) != RC_OK)
        return RC_FAILED;
    MethCtx *inv = gen::invoking_ctx(ctx);
    // The result is stored in the invoking context's client data, so without it there is nowhere
    // to put the key.
    if (inv == nullptr || inv->cld == nullptr)
        return mess_report("S-0258-COMM-INV_INTER_OBJ", kArea, 1, o->id);
    return ECOM_GEN_MDscToParam(key.d, inv->cld, "LNKD_OBJ") == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_Lnk_CheckFirmId(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Lnk_CheckFirmId");
    const char *id = ctx->frame != nullptr ? ctx->frame->FRM_ID : "";
    // Only the start of the frame id is compared, 13 and 18 characters, so ids with a suffix match
    // too. Any other frame, or none, gives RC_NOT_FOUND without a message.
    const char *form_id = std::strncmp(id, "LNK_DTLS_UPDT", 13) == 0 ? "GEN_LINK_ATTR"
        : std::strncmp(id, "LNK_DTLS_ITEM_FIRM", 18) == 0            ? "LINK_ATTR_ITEM_FIRM"
                                                                     : nullptr;
    FrmObject *form_obj = form_id != nullptr ? FRM_GetObjByID(form_id, ctx->frame) : nullptr;
    if (form_obj == nullptr)
        return RC_NOT_FOUND;
    const FormValues form(form_obj);
    const std::string vendor = form.text("VENDOR_ID"), manuf = form.text("MANUF_ID");
    if (vendor.empty() && manuf.empty()) {
        mess_report("E-0316-FIRM-ID-NULL", kArea);
        return RC_NOT_FOUND;
    }
    // A link with just a manufacturer passes here, since the duplicate search below is by vendor.
    if (vendor.empty())
        return RC_OK;
    const std::string item = form.text("ITEM_KEY");
    std::vector<std::string> items;
    // Unlike the catalogue number checks this one includes the item: the same vendor number on
    // another item is no duplicate here.
    if (other_links(form, {{"ITEM_KEY", item}, {"VENDOR_ID", vendor}, {"VENDOR_CAT_NO", form.text("VENDOR_CAT_NO")}},
                    &items) != RC_OK)
        return RC_FAILED;
    if (items.empty())
        return RC_OK;
    return mess_report("S-0402-TRANS-DUPLICATEDKEY", "Link_Item_Firm", 4, "ITEM ID", item.c_str(), "SUPPLIER NAME",
                       vendor.c_str());
}

Rc METH_Lnk_CheckVendCatNum(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Lnk_CheckVendCatNum", check_cat_num, ctx, "VENDOR_ID", "VENDOR_CAT_NO");
}

Rc METH_Lnk_CheckMnfCatNum(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_Lnk_CheckMnfCatNum", check_cat_num, ctx, "MANUF_ID", "MANUF_CAT_NO");
}
