// methods/select/sel_meth.cpp - fields filled from stored objects (see sel_meth.h).
#include "methods/select/sel_meth.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "methods/common/gen_object.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"

namespace {

// Blank-separated items, upper-cased.
std::vector<std::string> items(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    // The stream skips runs of blanks, so an empty or blank text gives an empty list and never an
    // empty item.
    for (std::string w; in >> w;)
        out.push_back(str_uppered(w));
    return out;
}

// "ATTR" or "ATTR=FIELD" items: (attribute, field).
std::vector<std::pair<std::string, std::string>> attr_list(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Has to happen before the split: items cuts at every blank, and attr_and_field needs the
    // whole pair in one word.
    const std::string spaced = gen::close_up_equals(text);
    for (const std::string &w : items(spaced)) {
        out.push_back(gen::attr_and_field(w));
    }
    return out;
}

// The field of that id, or null (unreported: the methods report their own code).
FrmField *field_of(FrmObject *o, const std::string &id)
{
    // The panel's ids are upper-cased and trimmed for the comparison, but the id passed in is not:
    // it must be upper case already, as items delivers it. A null object has no fields and gives
    // null.
    for (short i = 0; o && i < o->field_count; ++i)
        if (str_uppered(str_rtrimmed(o->fields[i].id)) == id)
            return &o->fields[i];
    return nullptr;
}

// Sets one panel field (by id) from an element of a descriptor, converting
// the value to the field's type.
[[nodiscard]] Rc set_field(FrmObject *panel, const char *field_id, const MDscEl &el, short show)
{
    // The one-element descriptor carries the type and length of the source value under the panel
    // field's id, so the setter knows what it converts from.
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, field_id, el.type, el.length, 0, el.value) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    return FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, show);
}

// Fills the target fields from the object (step shared by the resolvers):
// each field must exist (E-0354) and the object must hold its attribute
// (else 3 without a message); the first failure stops.
[[nodiscard]] Rc fill_targets(FrmObject *panel, const std::vector<std::string> &targets, const MDscEl *object,
                              short show, const char *area)
{
    for (const std::string &t : targets) {
        FrmField *f = field_of(panel, t);
        if (!f)
            return mess_report("E-0354-COMM-UNKN_FIELD", area, 1, t.c_str());
        short idx = -1;
        // The target is named by its field id, but the object is searched by the field's name,
        // which is the attribute it shows.
        MDscFindValue(object, str_rtrimmed(f->name).c_str(), &idx);
        if (idx < 0)
            return RC_FAILED;
        // Targets set before a failing one keep their new values; nothing is rolled back.
        if (set_field(panel, f->id, object[idx], show) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// An element for a panel field's current value under the attribute name.
[[nodiscard]] Rc key_from_field(MDscEl **key, const char *name, FrmObject *panel, const FrmField &f)
{
    // The value comes from the panel, while its type, length and emptiness come from the element
    // of the same id in the panel's entity. Both must be there.
    const void *v = FRM_Pnl_GetValueByID(f.id, panel);
    Entity *e = frm_entity_of(panel);
    short idx = -1;
    if (!v || !e)
        return RC_NOT_FOUND;
    MDscFindValue(e->descr, f.id, &idx);
    // An empty field gives RC_NOT_FOUND and adds nothing, so the select never runs with a key part
    // that has no value.
    if (idx < 0 || MDscIfEmptyEl(e->descr, idx))
        return RC_NOT_FOUND;
    // The element is appended to *key, so repeated calls with the same descriptor build a key of
    // several parts.
    return MDscAddEl(key, 1, name, e->descr[idx].type, e->descr[idx].length, 0, v) == RC_OK
        ? RC_OK
        : mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
}

// DISP: 1 on, 0 off or absent; another value is reported and reads as off.
[[nodiscard]] short display_flag(const MethCtx *ctx, const char *area)
{
    std::string disp;
    if (gen::opt(ctx, "DISP", disp) != RC_OK)
        return 0;
    disp = str_uppered(str_rtrimmed(disp.c_str()));
    if (disp == "ON")
        return 1;
    if (disp != "OFF")
        mess_report("E-0353-COMM-INVLD_OPTN", area, 1, disp.c_str());
    return 0;
}

// Source or key fields: the option's ids (at most max), else the method's field.
[[nodiscard]] Rc source_fields(const MethCtx *ctx, const char *option, std::size_t max, const char *too_many,
                               const char *area, std::vector<FrmField *> &out)
{
    out.clear();
    std::string text;
    // The method's field stands in only when the option is absent. An option that is given but
    // blank leaves the list empty and ends in E-0351.
    if (gen::opt(ctx, option, text) == RC_OK) {
        const std::vector<std::string> ids = items(text);
        if (ids.size() > max)
            return mess_report(too_many, area);
        for (const std::string &id : ids) {
            FrmField *f = field_of(ctx->target, id);
            if (!f)
                return mess_report("E-0354-COMM-UNKN_FIELD", area, 1, id.c_str());
            out.push_back(f);
        }
    } else if (ctx->field) {
        out.push_back(ctx->field);
    }
    if (out.empty())
        return mess_report("E-0351-COMM-NO_SRC_FIELD", area);
    return RC_OK;
}

// What a resolve method reads from its options: the fields it starts from,
// the targets it fills (TRGT_FLD) and whether it shows them (DISP).
struct ResolveOptions {
    std::vector<FrmField *> sources;
    std::vector<std::string> targets;
    short show = 0;
};

// Reads them in that order: RC_FAILED for the sources (as source_fields),
// RC_NOT_FOUND without targets (E-0352), both reported.
[[nodiscard]] Rc resolve_options(const MethCtx *ctx, const char *option, std::size_t max, const char *too_many,
                                 const char *area, ResolveOptions &out)
{
    // The sources are checked before the targets, so with both missing only the source error is
    // reported. After RC_OK neither list is empty, and the callers rely on that when they use the
    // first source.
    if (source_fields(ctx, option, max, too_many, area, out.sources) != RC_OK)
        return RC_FAILED;
    std::string target_text;
    if (gen::opt(ctx, "TRGT_FLD", target_text) == RC_OK)
        out.targets = items(target_text);
    if (out.targets.empty()) {
        mess_report("E-0352-COMM-NO_TGT_FIELD", area);
        return RC_NOT_FOUND;
    }
    out.show = display_flag(ctx, area);
    return RC_OK;
}

} // namespace

// Reads one object of CLASS by the key fields and puts one of its attributes into a panel field.
// With KEY_FLD "CODE=P_CODE" the value of the field P_CODE becomes the key part CODE; TRGT_FLD is
// written in the same way, attribute first.
Rc METH_FieldFromLookUpTbl(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FieldFromLookUpTbl");
    std::string cls, key_text, target_text;
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::opt(ctx, "KEY_FLD", key_text) != RC_OK ||
        gen::opt(ctx, "TRGT_FLD", target_text) != RC_OK)
        return RC_NOT_FOUND;
    const auto keys = attr_list(key_text);
    const auto targets = attr_list(target_text);
    FrmObject *panel = ctx->target;
    Entity *e = panel ? frm_entity_of(panel) : nullptr;
    if (keys.empty() || targets.empty() || !e)
        return RC_FAILED;
    MDscOwner key;
    for (const auto &[attr, field] : keys) {
        FrmField *f = field_of(panel, field);
        // Every key field must exist and hold a value; a partial key could find the wrong object.
        if (!f || key_from_field(&key.d, attr.c_str(), panel, *f) != RC_OK)
            return RC_FAILED;
    }
    // Checked before the object is read, so a wrong target costs no database access.
    if (!field_of(panel, targets[0].second))
        return RC_FAILED;
    MDscOwner row;
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    if (const Rc rc = gen::read_object(cls.c_str(), key.d, MDSC_NAMES_IN_BLOCK, row); rc != RC_OK)
        return rc;
    // Only the first target counts.
    short idx = -1;
    MDscFindValue(row.d, targets[0].first.c_str(), &idx);
    // The object was found but its class has no such attribute, which is a failure and not "not
    // found".
    if (idx < 0)
        return RC_FAILED;
    // The field is redrawn only when the panel has a window; DISP is not read by this method.
    return set_field(panel, targets[0].second.c_str(), row.d[idx], panel->widget != nullptr);
}

// Follows the reference stored in the catalogue: the first source field's attribute names the
// class to read, the source fields give the key, and the object read fills the targets. At most 3
// source fields are taken.
Rc METH_ReferenceFromClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ReferenceFromClass");
    constexpr const char *AREA = "Resolve Reference";
    ResolveOptions options;
    if (const Rc rc = resolve_options(ctx, "REFR_FLD", 3, "E-0355-COMM-TOO_MANY_RFR_FLDS", AREA, options); rc != RC_OK)
        return rc;
    const std::vector<FrmField *> &sources = options.sources;
    // Each source field fills the referenced attribute its own reference names
    // (the fields of one reference group give the key of several attributes).
    ClassAttr *first = nullptr;
    // The first source decides for the whole group. Without a referenced class there is nothing to
    // read, hence E-0350.
    if (get_attr_descriptor(str_rtrimmed(sources[0]->cls).c_str(), str_rtrimmed(sources[0]->name).c_str(), &first, 0) !=
            RC_OK ||
        !first || gen::blank(first->CLASS_REFERENCE))
        return mess_report("E-0350-COMM-NO_REF_FIELD", AREA, 1, sources[0]->name);
    const std::string ref_cls = str_rtrimmed(first->CLASS_REFERENCE);
    MDscOwner key;
    for (FrmField *f : sources) {
        ClassAttr *a = nullptr;
        // The first source's referenced attribute is the starting value; a later source replaces
        // it with the one from its own catalogue entry.
        std::string ref_attr = str_rtrimmed(first->ATTR_REFERENCE);
        if (f != sources[0] &&
            get_attr_descriptor(str_rtrimmed(f->cls).c_str(), str_rtrimmed(f->name).c_str(), &a, 0) == RC_OK && a &&
            !gen::blank(a->ATTR_REFERENCE))
            ref_attr = str_rtrimmed(a->ATTR_REFERENCE);
        if (key_from_field(&key.d, ref_attr.c_str(), ctx->target, *f) != RC_OK)
            return mess_report("E-0356-COMM-REF_FLD_NO_VAL", AREA, 1, f->id);
    }
    MDscOwner object;
    // The code of the read is passed on, so a script can tell a missing object from a failure.
    if (const Rc rc = gen::read_object(ref_cls.c_str(), key.d, MDSC_NAMES_IN_BLOCK, object); rc != RC_OK)
        return rc;
    std::string dset;
    if (gen::opt(ctx, "DSET", dset) == RC_OK) {
        short node_idx = -1, area_idx = -1, name_idx = -1;
        MDscFindValue(object.d, "NETNODE_KEY", &node_idx);
        MDscFindValue(object.d, "AREA_KEY", &area_idx);
        MDscFindValue(object.d, "AREA_NAME", &name_idx);
        const std::string host = str_rtrimmed(GetCurrentHost() ? GetCurrentHost() : "");
        const std::string node = node_idx >= 0 ? gen::text_value(object.d, "NETNODE_KEY") : std::string();
        // The area name is replaced only if the object lies on another node than the current host.
        // Upper and lower case do not matter in the comparison, and an object without a node keeps
        // its name.
        if (node_idx >= 0 && name_idx >= 0 && !node.empty() && str_icmp_trimmed(node.c_str(), host.c_str()) != 0) {
            MDscOwner akey, arow;
            DescrBuilder(&akey.d).add("NETNODE_KEY", KDT_STR_TYPE, static_cast<short>(host.size() + 1), 0,
                                      host.c_str());
            // The key is the current host plus the object's own AREA_KEY, which asks for the name
            // of the same area as seen from this host.
            if (area_idx >= 0)
                DescrBuilder(&akey.d).add("AREA_KEY", object.d[area_idx].type, object.d[area_idx].length, 0,
                                          object.d[area_idx].value);
            const char *names[] = {"AREA_NAME"};
            // Starts as not found, so a failure to build the result descriptor ends in the same
            // branch as an area unknown on this host.
            Rc found = RC_NOT_FOUND;
            if (MDscCreateDBObj_Part(&arow.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, "AREA_NETNODE", 1,
                                     names) == RC_OK)
                found = db_retrieve("AREA_NETNODE", 0, akey.d, arow.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
            if (found == RC_OK) {
                DescrBuilder(object.d).set_type("AREA_NAME", arow.d[0].type, 0, arow.d[0].value);
            } else {
                char text[64] = "";
                // If the dictionary has no text either, AREA_NAME becomes empty; the name from the
                // other node is not kept in any case.
                if (DICT_GetAccess("GenUndefined", text, sizeof text, 0) != RC_OK)
                    text[0] = '\0';
                DescrBuilder(object.d).set_type("AREA_NAME", KDT_STR_TYPE, 0, text);
            }
        }
    }
    // Comes last because the targets are filled from object, whose AREA_NAME may have been
    // exchanged above.
    return fill_targets(ctx->target, options.targets, object.d, options.show, AREA);
}

// Selects objects of a class by the values of the key fields and fills the targets from one of
// them. If several are found the user may choose; otherwise the first row is taken.
Rc METH_FieldsFromClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FieldsFromClass");
    constexpr const char *AREA = "Resolve Field";
    ResolveOptions options;
    // Both failures of the options end as RC_FAILED here, so RC_NOT_FOUND from this method means
    // that the options were complete.
    if (resolve_options(ctx, "KEY_FLD", 64, "E-0355-COMM-TOO_MANY_KEY_FLDS", AREA, options) != RC_OK)
        return RC_FAILED;
    const std::vector<FrmField *> &keys = options.sources;
    const std::vector<std::string> &targets = options.targets;
    const short show = options.show;
    std::string dset;
    // On when DSET is absent or "ON", off for any other value. It decides on the select that
    // ignores case and on the second try in AREA_NETNODE.
    const bool dataset = gen::opt(ctx, "DSET", dset) != RC_OK || str_uppered(str_rtrimmed(dset.c_str())) == "ON";
    std::string cls;
    // Without a CLASS option the class of the first key field is searched.
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str()))
        cls = str_rtrimmed(keys[0]->cls);
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    MDscOwner key;
    for (FrmField *f : keys) {
        // A key field may belong to another frame object than the target; its value has to be read
        // from its owner.
        FrmObject *owner = f->owner ? f->owner : ctx->target;
        if (key_from_field(&key.d, str_rtrimmed(f->name).c_str(), owner, *f) != RC_OK)
            return mess_report("E-0356-COMM-KEY_FLD_NO_VAL", "Resolve Fields", 1, f->id);
    }
    MDscOwner all;
    // Describes the attributes to select and holds no values; the rows go into the array.
    if (MDscCreateDBObj(&all.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, cls.c_str()) != RC_OK)
        return RC_FAILED;
    ArrayOwner found_owner;
    // A reference to the owner's pointer, not a copy: when the owner is reset or takes over
    // another array below, found follows.
    Array *&found = found_owner.a;
    Rc rc = dataset ? ETRN_SelectFromClassNoCase(cls.c_str(), key.d, all.d, OPEN_FLEXIBLE, &found, nullptr, 0, 10, 1,
                                                 nullptr, 10, nullptr, TRANS_END_NO_ROLLBACK)
                    : ETRN_SelectFromClass(cls.c_str(), key.d, all.d, OPEN_FLEXIBLE, &found, nullptr, 0, 10, 1, nullptr,
                                           10, nullptr, TRANS_END_NO_ROLLBACK);
    // Only a real failure ends here. A select without hits goes on, so that the second try can
    // run.
    if (rc == RC_FAILED)
        return RC_FAILED;
    // With dataset on, the same key is tried on AREA_NETNODE when the class itself has no match.
    if ((!found || found->row_count == 0) && dataset) {
        MDscOwner area_all;
        if (MDscCreateDBObj(&area_all.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 0, "AREA_NETNODE") != RC_OK)
            return RC_FAILED;
        // Frees the empty first result before the select stores a new array in the same pointer.
        found_owner.reset();
        rc = ETRN_SelectFromClassNoCase("AREA_NETNODE", key.d, area_all.d, OPEN_FLEXIBLE, &found, nullptr, 1, 10, 1,
                                        nullptr, 10, nullptr, TRANS_END_NO_ROLLBACK);
        if (rc == RC_FAILED)
            return RC_FAILED;
    }
    if (!found || found->row_count == 0)
        return RC_NOT_FOUND;
    int32_t use = 0;
    std::string frm_obj;
    // The list is offered only if there is a choice, the fields are to be shown and SLCT_FRM_OBJ
    // is given. In all other cases several hits lead to row 0 without a question.
    if (found->row_count > 1 && show && gen::opt(ctx, "SLCT_FRM_OBJ", frm_obj) == RC_OK) {
        bool too_long = false;
        MDscOwner columns;
        for (const std::string &t : targets) {
            if (t.size() >= 129)
                too_long = true;
            // The target ids become the columns of the selection list.
            DescrBuilder(&columns.d).add(t.c_str(), KDT_STR_TYPE, 2, 0, "");
        }
        if (too_long) {
            mess_report("S-0211-COMM-SERIOUS_ERROR", "Resolve Fields");
        } else {
            std::string frame_id, title;
            // SLCT_FRAME may name another frame for the list; the default is the frame the method
            // runs in.
            if (gen::opt(ctx, "SLCT_FRAME", frame_id) != RC_OK)
                frame_id = ctx->frame ? ctx->frame->FRM_ID : "";
            title = gen::opt_or_empty(ctx, "SLCT_TITLE");
            short result = 3;
            ArrayOwner chosen(DCOM_Uif_SlctFromList(
                frame_id.empty() ? nullptr : frame_id.c_str(), frm_obj.empty() ? nullptr : frm_obj.c_str(), 7, found,
                columns.d, nullptr, nullptr, cls.c_str(), 1, nullptr, title.c_str(), nullptr, ctx, 0, &result));
            // Leaving the list without a choice ends the method before any target has been
            // touched.
            if (!chosen.a || chosen.a->row_count == 0)
                return RC_FAILED;
            // The chosen rows replace the full result, so row 0 below is the user's choice.
            // release hands the array over, which leaves it with one owner.
            found_owner.reset(chosen.release());
        }
    }
    // Points the array's descriptor at the row, so that ArrayGetMDsc below delivers that row's
    // values.
    if (ArrayMDscToRow(found, use) != RC_OK)
        return RC_FAILED;
    rc = fill_targets(ctx->target, targets, ArrayGetMDsc(found), show, AREA);
    // Undoes the move to the row before the owner frees the array. The result is kept in rc so
    // that this also happens when a target could not be filled.
    ArrayMDscToBase(found);
    return rc;
}
