// methods/link/link_list.cpp - LNKInitFrame, LNKInitTitle, LNKGetObjs,
// LNKMenuGrayOut (see link_list.h).
#include "methods/link/link_list.h"

#include <array>
#include <cstdio>
#include <cstdlib>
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
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "gui/frm_display.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_sealed.h"
#include "meta/methods/meth_title.h"
#include "meta/objects/linkmdsc.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qbuild.h"
#include "meta/query/valuelist.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_query.h"
#include "methods/link/link_form.h"
#include "methods/link/link_util.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Linked Objects";
constexpr const char *kGetArea = "Get Linked Objects";

// Puts back the class and attribute names of fields that were re-pointed.
struct FieldRestore {
    // Restoring in the destructor covers each return of the caller, failures included. A field
    // must be kept once and before it is changed: the copies go back in the order they were taken,
    // so a second one taken after the change would win. The fields must outlive this object.
    struct Saved {
        FrmField *f;
        char cls[33];
        char name[33];
    };
    std::vector<Saved> saved;
    void keep(FrmField *f)
    {
        Saved s{f, {}, {}};
        std::memcpy(s.cls, f->cls, sizeof s.cls);
        std::memcpy(s.name, f->name, sizeof s.name);
        saved.push_back(s);
    }
    ~FieldRestore()
    {
        for (Saved &s : saved) {
            std::memcpy(s.f->cls, s.cls, sizeof s.cls);
            std::memcpy(s.f->name, s.name, sizeof s.name);
        }
    }
};

// The keys of cls's main identifier, in order.
[[nodiscard]] Rc ident_keys(const char *cls, std::vector<std::string> &keys)
{
    MDscOwner key;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    // Names are added to what keys already holds, and their order matters: METH_Lnk_InitFrame
    // pairs them with form fields by position.
    for (short i = 0; key.d[i].name != nullptr; ++i)
        keys.push_back(key.d[i].name);
    return RC_OK;
}

// The stored object of cls that values designate, as a whole; 5 when gone.
[[nodiscard]] Rc read_whole(const char *cls, const MDscEl *values, MDscEl **out)
{
    MDscOwner key;
    Rc rc = objsvc_key_of(cls, values, &key.d);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    if (MDscCreateDBObj(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, cls) != RC_OK)
        return RC_FAILED;
    // *out is already allocated here, so the caller has to free it even when the retrieve fails.
    // RC_NOT_FOUND can come from this call or from building the key above.
    rc = db_retrieve(cls, 0, key.d, *out, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    return rc;
}

bool holds_all(const MDscEl *values, const std::vector<std::string> &keys)
{
    for (const std::string &k : keys) {
        // The index stays -1 when the descriptor has no such element, which counts the same as an
        // empty value.
        short idx = -1;
        MDscFindValue(values, k.c_str(), &idx);
        if (idx < 0 || MDscIfEmptyEl(values, idx))
            return false;
    }
    return true;
}

Rc set_current(FrmFrame *frame, const std::string &cls, MDscEl **values)
{
    Entity *e = EntityCreate(cls.c_str(), values, 1);
    if (e == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    // The entity is freed whether or not the frame accepted it. After a failure the caller looks
    // at its own pointer and frees only what is still there.
    const Rc rc = FRM_CurrObjSet(frame, cls.c_str(), e);
    EntityFree(e, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// The alias list of TRG as text split into names.
std::vector<std::string> targets_of(const char *trg)
{
    return linkq::split_aliases(trg);
}

// The alias (M1, M2 ...) of the first member of the link, past its two ends,
// whose class is cls; left empty when no member is of that class.
[[nodiscard]] Rc member_alias(const std::string &link_class, const LinkDescrOwner &ld, const std::string &cls,
                              std::string &alias)
{
    // Elements 0 and 1 are the two ends of the link, so the search starts at 2. The alias counts
    // from one: member_no 0 gives "M1". When two members have the same class, the first one is
    // taken.
    for (short e = 2; e < ld.count; ++e) {
        char c[33] = "";
        if (DQUR_GetClassByLinkDescrEl(link_class.c_str(), ld.ld, e, c) != RC_OK)
            return RC_FAILED;
        if (str_rtrimmed(c) == cls) {
            alias = "M" + std::to_string(ld.ld[e].member_no + 1);
            return RC_OK;
        }
    }
    return RC_OK;
}

} // namespace

namespace linkm {

Rc ctx_or_invoking(const MethCtx *ctx, const char *name, std::string &value)
{
    // Only RC_NOT_FOUND leads on to the invoking context; a failure in the method's own context is
    // returned at once. Callers test for RC_FAILED, since an option that is absent is normal.
    Rc rc = gen::opt(ctx, name, value);
    if (rc != RC_NOT_FOUND)
        return rc;
    const MethCtx *inv = gen::invoking_ctx(ctx);
    return inv != nullptr ? gen::opt(inv, name, value) : RC_NOT_FOUND;
}

// Looks in three passes, each over the method's own context and then the invoking one: the options
// as text, then a sealed PARAM value, then an unsealed one, which is refused. sealed_in is set
// only by the second pass, and that tells the caller that bound values may belong to the text.
Rc sql_option(const MethCtx *ctx, const char *name, std::string &value, Set **sealed_in)
{
    if (sealed_in != nullptr)
        *sealed_in = nullptr;
    const MethCtx *inv = gen::invoking_ctx(ctx);
    for (const MethCtx *c : {ctx, inv}) {
        if (c == nullptr)
            continue;
        const Rc rc = gen::opt_text(c, name, value);
        if (rc != RC_NOT_FOUND)
            return rc;
    }
    // Present only in PARAM, which panel values can reach: never SQL text,
    // unless a method built it from no typed value and sealed it.
    std::string ignored;
    // The seal is checked against the very text just read, in the set of the same context, so a
    // seal found in one context does not cover a value from the other.
    for (const MethCtx *c : {ctx, inv})
        if (c != nullptr && gen::opt(c, name, ignored) == RC_OK && METH_ParamIsSealed(c->cld, name, ignored.c_str())) {
            value = ignored;
            if (sealed_in != nullptr)
                *sealed_in = c->cld;
            return RC_OK;
        }
    // An unsealed value is reported and not passed over, because otherwise the query would run
    // without a condition that somebody had supplied.
    for (const MethCtx *c : {ctx, inv})
        if (c != nullptr && gen::opt(c, name, ignored) == RC_OK)
            return mess_report("E-3131-COMM-SQL_NOT_FROM_OPTIONS", "Methods", 1, name);
    // Cleared so that text the caller had in value before the call is not taken for an option.
    value.clear();
    return RC_NOT_FOUND;
}

} // namespace linkm

// Works out which member of the link the opening form shows, stores that choice in PARAM and makes
// the source object current in the new frame. It has to run before METH_Lnk_InitTitle and
// METH_Lnk_GetObjs, which read the link parameters, and the title needs the current object as
// well.
Rc METH_Lnk_InitFrame(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_InitFrame");
    if (DCOM_CheckGroupSign(ctx, group, 1) != RC_OK)
        return RC_FAILED;
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string src_ext, must;
    if (linkm::ctx_or_invoking(ctx, "SRC_EXT", src_ext) == RC_FAILED)
        return RC_FAILED;
    src_ext = str_uppered(str_rtrimmed(src_ext.substr(0, 32).c_str()));
    // SRC_EXT_MUST counts by being present, whatever its value, and it is refused without a
    // SRC_EXT to go with it.
    const bool ext_must = linkm::ctx_or_invoking(ctx, "SRC_EXT_MUST", must) == RC_OK;
    if (ext_must && src_ext.empty())
        return RC_FAILED;

    char lnk[33] = "", trg[33] = "";
    if (DCOM_Link_GetParam(ctx, lnk, trg, nullptr) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    const std::vector<std::string> targets = targets_of(trg);
    if (targets.empty())
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kArea, 1, "TRG");
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, targets[0].c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char trg_buf[33] = "";
    // Element 0 of the descriptor is the target end, here the first alias of TRG.
    if (DQUR_GetClassByLinkDescrEl(link_class.c_str(), ld.ld, 0, trg_buf) != RC_OK)
        return RC_FAILED;
    const std::string trg_cls = str_rtrimmed(trg_buf);

    FrmObject *from = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    FieldRestore restore;
    std::string src_cls, src_alias;
    if (from != nullptr && !ext_must) {
        // The first field, in form order, whose class is a member of the link decides the source.
        // If the form starts with fields of a class the link does not have, they leave src_alias
        // empty and the loop goes on to the next field.
        for (short i = 0; i < from->field_count && src_alias.empty(); ++i) {
            const FrmField &f = from->fields[i];
            const std::string cls = str_rtrimmed(f.cls);
            if (cls.empty() || gen::blank(f.name))
                continue;
            // A given SRC_EXT narrows the search to the fields that carry this alias.
            if (!src_ext.empty() && str_rtrimmed(f.alias) != src_ext)
                continue;
            if (member_alias(link_class, ld, cls, src_alias) != RC_OK)
                return RC_FAILED;
            if (!src_alias.empty())
                src_cls = cls;
        }
    } else if (from != nullptr) {
        // Links between two objects of one class: the fields of the usage show the source's key.
        if (member_alias(link_class, ld, trg_cls, src_alias) != RC_OK)
            return RC_FAILED;
        if (!src_alias.empty())
            src_cls = trg_cls;
        std::vector<std::string> keys;
        if (ident_keys(trg_cls.c_str(), keys) != RC_OK)
            return RC_FAILED;
        std::vector<FrmField *> used;
        // Here SRC_EXT is compared with the usage of the fields, not with their alias.
        for (short i = 0; i < from->field_count; ++i)
            if (str_rtrimmed(from->fields[i].usage) == src_ext)
                used.push_back(&from->fields[i]);
        // Fields and identifier keys are paired by position, so their numbers must agree. With two
        // keys the first field found gets keys[0] and the second keys[1]; the form has to hold
        // them in that order.
        if (used.size() != keys.size())
            return RC_FAILED;
        for (std::size_t k = 0; k < used.size(); ++k) {
            // The field is saved before it is renamed. It carries the key's class and name only
            // until this method returns, so that the row copy further down finds it as an
            // attribute of the source.
            restore.keep(used[k]);
            std::snprintf(used[k]->cls, sizeof used[k]->cls, "%s", trg_cls.c_str());
            std::snprintf(used[k]->name, sizeof used[k]->name, "%s", keys[k].c_str());
        }
    }
    // This also ends the case without an opening form, since the alias is still empty then.
    if (src_alias.empty())
        return mess_report("S-0020-COMM-CLASS_IS_NOT_RFRNCD", kArea, 1, link_class.c_str());
    {
        MDscOwner param;
        if (linkf::add_text(&param.d, "SRC_CL", src_cls) != RC_OK || linkf::add_text(&param.d, "LNK_CL", link_class) != RC_OK ||
            linkf::add_text(&param.d, "TRG", str_rtrimmed(trg)) != RC_OK || linkf::add_text(&param.d, "SRC", src_alias) != RC_OK ||
            ECOM_GEN_MDscToParam(param.d, ctx->cld, "PARAM") != RC_OK)
            return RC_FAILED;
    }
    // Filled in only now, because an empty src_ext meant "no filter" in the search above. From
    // here it names what to copy from the opening form.
    if (src_ext.empty())
        src_ext = src_cls;

    // The source object's values.
    MDscOwner values;
    // An object handed over in LNKD_OBJ goes before the row of the opening form. It is copied
    // first and then removed from the invoking set, so that the next frame opened from there does
    // not pick it up again.
    DataObj *handed = inv != nullptr && inv->cld != nullptr ? SetGetAddressByName(inv->cld, "LNKD_OBJ") : nullptr;
    if (handed != nullptr && handed->kind == OBJ_ENTITY && static_cast<Entity *>(handed)->descr != nullptr) {
        if (MDscCreateMDsc(&values.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr,
                           static_cast<Entity *>(handed)->descr) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        SetDelElByName(inv->cld, "LNKD_OBJ");
    } else if (from != nullptr) {
        // A table has many rows, so the invoking context must be put on its current one before the
        // values are copied.
        if (from->kind == FRM_KIND_TABLE) {
            short previous = -1;
            if (inv == nullptr || linkq::set_curr_row(inv, &previous) != RC_OK)
                return RC_FAILED;
        }
        if (FRM_MDscCopyClFromCurrRow(&values.d, MDSC_NAMES_EACH, nullptr, from, src_ext.c_str(), ext_must ? 2 : 0) !=
            RC_OK)
            return RC_FAILED;
        Set *opener_cld = inv != nullptr && inv->frame != nullptr ? inv->frame->cld : nullptr;
        if (opener_cld != nullptr && SetGetAddressByName(opener_cld, "EFFE_MODE") != nullptr &&
            FRM_GetFldByID("REVISION", from) != nullptr) {
            short idx = -1;
            MDscFindValue(values.d, "REVISION", &idx);
            const void *rev = FRM_Fro_GetValueByID(from, "REVISION", -1);
            const FrmField *rf = FRM_GetFldByID("REVISION", from);
            // The revision shown on the form is used only when the copied values have none; a
            // filled one is left alone.
            if ((idx < 0 || MDscIfEmptyEl(values.d, idx)) && rev != nullptr && rf != nullptr) {
                // The empty element is taken out first, otherwise REVISION would stand in the
                // descriptor twice.
                if (idx >= 0)
                    DescrBuilder(values.d).remove(std::array<const char *, 1>{"REVISION"}.data(), 1);
                if (MDscAddEl(&values.d, 1, "REVISION", to_stored(rf->data_type), rf->data_length, 0, rev) != RC_OK)
                    return RC_FAILED;
            }
        }
    }
    if (values.d == nullptr)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, src_cls.c_str());
    // Must come before the block below, which may release values to the current object.
    if (LINK_List_CreateRefMDsc(link_class.c_str(), ld.ld, ld.count, src_alias.c_str(), values.d, nullptr,
                                ctx->frame) != RC_OK)
        return RC_FAILED;
    // A current object of the source class that is already there is kept, and nothing is read.
    if (FRM_CurrObjGet(ctx->frame, src_cls.c_str(), 1) == nullptr) {
        std::vector<std::string> keys;
        if (ident_keys(src_cls.c_str(), keys) != RC_OK)
            return RC_FAILED;
        MDscEl *whole = nullptr;
        // Values holding the whole identifier become the current object as they stand, without a
        // database read. If a key is missing or empty, the stored object is read instead, which
        // also shows whether it still exists.
        if (!holds_all(values.d, keys)) {
            const Rc rc = read_whole(src_cls.c_str(), values.d, &whole);
            if (rc != RC_OK) {
                // A failed read can still leave an allocated descriptor behind.
                if (whole != nullptr)
                    MDscFree(whole, 1);
                return rc == RC_NOT_FOUND ? mess_report("E-2119-OBJ_ALRDY_IS_DELETED", kGetArea, 1, src_cls.c_str())
                                          : RC_FAILED;
            }
        } else {
            // Ownership moves to whole; otherwise values would free the same descriptor at the end
            // of the method.
            whole = values.release();
        }
        if (set_current(ctx->frame, src_cls, &whole) != RC_OK) {
            if (whole != nullptr)
                MDscFree(whole, 1);
            return RC_FAILED;
        }
    }
    return RC_OK;
}

// Builds the designation of the current source object and uses it three times: as the title of the
// design field, as that field's value and as OBJ_DSGN in PARAM. The text comes from a template if
// one is found, else from the attribute in DESCR_NAME, else from the class's default.
Rc METH_Lnk_InitTitle(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_InitTitle");
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (linkf::group_link_params(ctx, group, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::vector<std::string> targets = targets_of(trg);
    LinkDescrOwner ld;
    // An empty TRG is accepted here: the descriptor is built without a target, and trg_buf stays
    // "" for the title.
    if (DQUR_CreateLinkDescriptor(lnk, nullptr, targets.empty() ? nullptr : targets[0].c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char src_buf[33] = "", trg_buf[33] = "";
    if (DQUR_GetClassByBasicAlias(lnk, ld.ld, ld.count, src, src_buf) != RC_OK ||
        (!targets.empty() && DQUR_GetClassByBasicAlias(lnk, ld.ld, ld.count, targets[0].c_str(), trg_buf) != RC_OK))
        return RC_FAILED;
    const std::string src_cls = str_uppered(str_rtrimmed(src_buf));

    std::string tmpl_key, dsgn_fld, descr_name;
    if (linkm::ctx_or_invoking(ctx, "TMPL", tmpl_key) == RC_FAILED || linkm::ctx_or_invoking(ctx, "DSGN_FLD", dsgn_fld) == RC_FAILED)
        return RC_FAILED;
    std::string tmpl;
    if (!gen::blank(tmpl_key.c_str())) {
        char text[256] = "";
        // A key the dictionary does not know is no error; tmpl stays empty and DESCR_NAME gets its
        // turn.
        if (DICT_GetAccess(str_rtrimmed(tmpl_key.c_str()).c_str(), text, sizeof text, 2) == RC_OK)
            tmpl = str_rtrimmed(text);
    }
    if (tmpl.empty()) {
        if (linkm::ctx_or_invoking(ctx, "DESCR_NAME", descr_name) == RC_FAILED)
            return RC_FAILED;
        descr_name = str_uppered(str_rtrimmed(descr_name.c_str()));
        ClassAttr *attr = nullptr;
        // An attribute the source class does not have is dropped, so the designation is built with
        // neither template nor attribute.
        if (!descr_name.empty() && get_attr_descriptor(src_cls.c_str(), descr_name.c_str(), &attr, 0) != RC_OK)
            descr_name.clear();
    }
    dsgn_fld = gen::blank(dsgn_fld.c_str()) ? "DSGN_FLD" : str_uppered(str_rtrimmed(dsgn_fld.c_str()));
    FrmField *field = ctx->target != nullptr ? FRM_GetFldByID(dsgn_fld.c_str(), ctx->target) : nullptr;
    if (field == nullptr)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "LNKInitTitle", "DSGN_FLD");
    // This is the object METH_Lnk_InitFrame made current; the lookup uses the class of the SRC
    // member stored in PARAM.
    DataObj *cur = FRM_CurrObjGet(ctx->frame, src_cls.c_str(), 1);
    if (cur == nullptr || cur->kind != OBJ_ENTITY)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, src_cls.c_str());
    const MDscEl *object = static_cast<Entity *>(cur)->descr;
    char *designation = nullptr;
    Rc rc = ETRN_ObjectDesignation(src_cls.c_str(), tmpl.empty() ? nullptr : tmpl.c_str(),
                                   descr_name.empty() ? nullptr : descr_name.c_str(), object, 1, &designation);
    // The second try differs only in the flag before the result, 0 in place of 1. Whatever the
    // first call left is freed before the pointer is used again.
    if (rc == RC_NOT_FOUND) {
        std::free(designation);
        designation = nullptr;
        rc = ETRN_ObjectDesignation(src_cls.c_str(), tmpl.empty() ? nullptr : tmpl.c_str(),
                                    descr_name.empty() ? nullptr : descr_name.c_str(), object, 0, &designation);
    }
    if (rc != RC_OK) {
        std::free(designation);
        return RC_FAILED;
    }
    // Copied into a string so that the C buffer can be freed at once; a null result counts as
    // empty text.
    const std::string text = designation != nullptr ? designation : "";
    std::free(designation);
    std::snprintf(field->title, sizeof field->title, "%.80s", text.c_str());
    // data_length includes the terminator, so a field of length 41 shows 40 characters. Length 0
    // must be left out: 0 - 1 turned into size_t would be a huge limit and cut nothing.
    if (field->data_length > 0) {
        MDscOwner one;
        const std::string shown = text.substr(0, static_cast<std::size_t>(field->data_length - 1));
        if (linkf::add_text(&one.d, field->id, shown) == RC_OK)
            frm_show_values(ctx->target, one.d, 1, nullptr, 0);
    }
    {
        MDscOwner param;
        // The full text goes in here, not the version cut for the field, and it goes in before the
        // title is built below.
        if (linkf::add_text(&param.d, "OBJ_DSGN", text) != RC_OK || ECOM_GEN_MDscToParam(param.d, ctx->cld, "PARAM") != RC_OK)
            return RC_FAILED;
    }
    MethCtx *inv = gen::invoking_ctx(ctx);
    // The options are taken from the invoking context; a frame that was not opened from another
    // uses its own.
    const Rc title =
        DCOM_Gen_TitleFromOptions(ctx, inv != nullptr ? inv : ctx, str_rtrimmed(trg_buf).c_str(), nullptr, true);
    return title == RC_OK ? RC_OK : RC_FAILED;
}

namespace {

// One statement over the link class for the target alias k (k 0: the first
// query, the whole select list and the special condition).
[[nodiscard]] Rc run_one(MethCtx *ctx, const std::string &link_class, const std::vector<std::string> &targets,
                         std::size_t k, const std::string &add_cond, const MDscEl *bound, const std::string &add_from,
                         const std::string &special, bool no_auth)
{
    linkq::SelList sl;
    Rc rc = linkq::create_sel_list(ctx, link_class, k == 0 ? targets : std::vector<std::string>{targets[k]}, sl);
    if (rc != RC_OK)
        return rc;
    const std::string &alias = targets[k];
    char src[33] = "";
    if (DCOM_Link_GetParam(ctx, nullptr, nullptr, src) != RC_OK)
        return RC_FAILED;
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), sl.aliases.d, alias.c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    std::string cond;
    if (linkq::create_add_cond(link_class, alias, str_uppered(str_rtrimmed(src)), ld.ld, ld.count, false, false,
                               cond) != RC_OK)
        return RC_FAILED;
    // The brackets hold an added "A OR B" together; without them AND would bind to A alone and B
    // would let in links outside the first condition.
    if (!add_cond.empty())
        cond = cond.empty() ? add_cond : cond + " AND (" + add_cond + ")";
    if (k > 0) {
        // Only the links in which no other target member is filled.
        const char *lnk = nullptr;
        if (DQUR_GetExtAliasByBasicAlias(ld.ld, ld.count, "LNK", &lnk) != RC_OK)
            return RC_FAILED;
        // For targets A, B, C and k = 1 the link's columns that refer to A and C must hold ' '. A
        // link that has A filled as well is thus left to the first statement and not added a
        // second time for B.
        for (std::size_t j = 0; j < targets.size(); ++j) {
            if (j == k)
                continue;
            MDscOwner f;
            if (DCOM_MDscCreateRefFromTo(&f.d, nullptr, 0, ld.ld, ld.count, link_class.c_str(), targets[j].c_str()) !=
                RC_OK)
                return RC_FAILED;
            for (short i = 0; f.d[i].name != nullptr; ++i)
                cond += std::string(" AND ") + str_rtrimmed(lnk) + "." + f.d[i].name + "=' '";
        }
    }
    // All pointers start as null because the releases at the end run for each outcome; from here
    // on a failure is carried in rc and does not return early.
    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    // The values the sealed condition binds, a fresh copy for each statement.
    QueryDescrEl *preset = nullptr;
    // The bound values go along only with a condition; without one no text would refer to them.
    rc = DQUR_ValuesFromMDsc(add_cond.empty() ? nullptr : bound, &preset);
    if (rc == RC_OK)
        rc = DQUR_CreateSelectQBL(link_class.c_str(), sl.aliases.d, alias.c_str(), sl.sel.data(), nullptr,
                                  add_from.empty() ? nullptr : add_from.c_str(), cond.c_str(), preset,
                                  k == 0 && !special.empty() ? special.c_str() : nullptr, nullptr, ctx, &statement,
                                  &values, &classes, no_auth && k == 0 ? DQUR_QBL_NO_AUTH : 0, 0);
    DQUR_FreeQueryDescr(&preset, 0);
    // Adds the rows of this statement to the target table, after those of the statements before
    // it.
    if (rc == RC_OK)
        rc = linkq::run_into_table(ctx->target, statement, sl.sel, sl.columns, values, classes);
    std::free(statement);
    DQUR_FreeQueryDescr(&values, 0);
    if (classes != nullptr)
        MDscFree(classes, 1);
    return rc;
}

// With UP the method works on the invoking context, with the method's own options.
struct UpContext {
    // The copy is shallow: its set, frame and target are those of the invoking context, so work
    // done through them shows there, while a change to a plain field stays in the copy.
    MethCtx copy{};
    MethCtx *use = nullptr;
    explicit UpContext(MethCtx *ctx)
    {
        use = ctx;
        std::string v;
        MethCtx *inv = gen::invoking_ctx(ctx);
        if (gen::opt_text(ctx, "UP", v) == RC_OK && inv != nullptr) {
            copy = *inv;
            copy.options = ctx->options;
            // use points into this very object, so an UpContext must not be copied and has to
            // outlive each use of the pointer.
            use = &copy;
        }
    }
};

} // namespace

// Refills the target list: it clears the rows, runs one statement for each alias in TRG and
// reloads the table. With UP the list and the set are those of the invoking context, while the
// options remain the method's own.
Rc METH_Lnk_GetObjs(MethCtx *ctx_in, uint16_t group)
{
    TraceScope trace("METH_Lnk_GetObjs");
    UpContext up(ctx_in);
    MethCtx *ctx = up.use;
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (linkf::group_link_params(ctx, group, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    const std::vector<std::string> targets = targets_of(trg);
    if (targets.empty())
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kGetArea, 1, "TRG");
    if (!gen::is_list(ctx->target))
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kGetArea, 1, ctx->target ? ctx->target->id : "");
    MethCtx *inv = gen::invoking_ctx(ctx);
    short previous = -1;
    // The opening list is put on its current row so that values taken from it belong to the chosen
    // source. moved records that the old position has to be put back.
    const bool moved = inv != nullptr && gen::is_list(inv->target) && linkq::set_curr_row(inv, &previous) == RC_OK;

    std::string value, add_cond, add_from, special;
    const bool no_add_cond = linkm::ctx_or_invoking(ctx, "NO_ADD_COND", value) == RC_OK;
    const bool from_browser =
        inv != nullptr && inv->frame != nullptr && std::strcmp(inv->frame->FRM_ID, "BROWSER") == 0;
    Set *sealed_in = nullptr;
    // NO_ADD_COND works by its presence. A frame opened from the browser also leaves ADD_COND
    // unread, so an unsealed one is not reported in that case.
    if (!no_add_cond && !from_browser) {
        const Rc rc = linkm::sql_option(ctx, "ADD_COND", add_cond, &sealed_in);
        if (rc == RC_FAILED)
            return RC_FAILED;
        add_cond = str_rtrimmed(add_cond.c_str());
    }
    {
        const Rc rc = linkm::sql_option(ctx, "ADD_FROM", add_from);
        if (rc == RC_FAILED)
            return RC_FAILED;
        add_from = str_rtrimmed(add_from.c_str());
    }
    // The option only switches the special condition on; its text comes from SPEC_COND in the
    // QUERY entity, and run_one uses it for the first target alone.
    if (gen::opt_text(ctx, "SPEC_ADD_COND", value) == RC_OK) {
        DataObj *q = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, "QUERY") : nullptr;
        if (q != nullptr && q->kind == OBJ_ENTITY)
            special = gen::text_value(static_cast<Entity *>(q)->descr, "SPEC_COND");
    }

    // A sealed condition may bind values (an end item, a serial number).
    const MDscEl *bound = sealed_in != nullptr && !add_cond.empty() ? METH_SealedValues(sealed_in, "ADD_COND") : nullptr;
    // Cleared once before the loop, since each statement adds to the same table.
    frm_remove_all_rows(ctx->target, 0);
    Rc rc = RC_OK;
    // The first failure stops the loop, and the rows found so far stay in the table. The last
    // argument lets only DOC_DATASET ask for the flag that run_one sets on its first statement.
    for (std::size_t k = 0; k < targets.size() && rc == RC_OK; ++k)
        rc = run_one(ctx, link_class, targets, k, add_cond, bound, add_from, special, link_class == "DOC_DATASET");
    // Reached after a failed query too, because the loop keeps its result in rc; the opening list
    // must not stay on another row.
    if (moved)
        inv->position = previous;
    frm_reload_table(ctx->target);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc METH_Lnk_MenuGrayOut(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_Lnk_MenuGrayOut");
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (linkf::group_link_params(ctx, group, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    std::string flds;
    // Without FLDS there is nothing to change, so any result but RC_OK ends the method as a
    // success.
    if (gen::opt(ctx, "FLDS", flds) != RC_OK)
        return RC_OK;
    bool has = false;
    if (linkm::has_added_attributes(lnk, trg, src, &has) != RC_OK)
        return RC_FAILED;
    // Fields are touched only when the link class adds no attributes for these members.
    if (has || ctx->target == nullptr)
        return RC_OK;
    // FLDS is split the same way as the alias list in TRG, and an id the target does not have is
    // skipped.
    for (const std::string &id : linkq::split_aliases(flds))
        if (FrmField *f = FRM_GetFldByID(id.c_str(), ctx->target))
            f->visibility = 1;
    return RC_OK;
}
