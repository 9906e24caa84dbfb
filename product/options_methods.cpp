// product/options_methods.cpp - the option and tag methods of the structure
// browser and of the option lists.
#include "product/options_methods.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objins.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_kit.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linksvc.h"
#include "methods/common/gen_util.h"
#include "product/classrefs.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Generic Options";

// Looks up a dialog title in the dictionary. A failed lookup or a blank text falls back to the key
// itself, so a dialog still gets a non-empty title.
std::string dict_text(const char *key)
{
    char text[256] = "";
    if (DICT_GetAccess(key, text, sizeof text, 0) == RC_OK && text[0])
        return str_rtrimmed(text);
    return key;
}

// A missing attribute and a blank one both come back as an empty string, so callers that test for
// empty() cover the two cases together.
std::string text_of(const MDscEl *values, const std::string &name)
{
    short idx = -1;
    MDscFindValue(values, name.c_str(), &idx);
    return idx >= 0 ? str_rtrimmed(gen::element_text(values[idx])) : std::string();
}

// The classes named by the method's options; class names are checked
// against the catalogue.
[[nodiscard]] Rc read_classes(const MethCtx *ctx, optn::Classes &cls, bool need_options)
{
    // With need_options, a missing ITEM_TREE or TAG_TREE ends in RC_NOT_FOUND without a message;
    // otherwise the defaults in optn::Classes fill the gaps. GEN_OPTION_CLASS is optional in both
    // modes, and cls.item is not configurable here.
    const std::string link = gen::option_value(ctx, "ITEM_TREE"), tag = gen::option_value(ctx, "TAG_TREE"),
                      option = gen::option_value(ctx, "GEN_OPTION_CLASS");
    if (need_options && (link.empty() || tag.empty()))
        return RC_NOT_FOUND;
    if (!link.empty())
        cls.link = link;
    if (!tag.empty())
        cls.tag = tag;
    if (!option.empty())
        cls.option = option;
    // These names are later concatenated into SQL text, where a bind variable cannot stand for a
    // table, so the catalogue check has to come before their use.
    for (const std::string *c : {&cls.link, &cls.tag, &cls.option})
        if (!classref::known_class(c->c_str()))
            return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, c->c_str()), RC_FAILED;
    return RC_OK;
}

// The root's tag: field TAG_FLD of the panel TAG_OBJ of the calling frame.
[[nodiscard]] Rc root_tag(const MethCtx *ctx, std::string &tag)
{
    const std::string obj = gen::option_value(ctx, "TAG_OBJ"), fld = gen::option_value(ctx, "TAG_FLD");
    // An unset option gives RC_NOT_FOUND silently, while a TAG_OBJ that yields no panel values is
    // reported and gives RC_FAILED.
    if (obj.empty() || fld.empty())
        return RC_NOT_FOUND;
    MDscEl *values = gen::entity_values(FRM_GetObjByID(obj.c_str(), ctx->frame));
    if (!values)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "TAG_OBJ"), RC_FAILED;
    tag = text_of(values, fld);
    // A blank tag field means the wildcard, so the walk down the path starts from "*" rather than
    // from an empty tag.
    if (tag.empty())
        tag = optn::kWildcard;
    return RC_OK;
}

// The standard check box dialog behind optn_ui(). labels and states run in parallel and must have
// the same length; states is both the preset and the result, and it stays unchanged unless the
// dialog returns RC_OK.
[[nodiscard]] Rc default_check_buttons(const std::vector<std::string> &labels, std::vector<short> &states,
                                       const std::string &title)
{
    MDscOwner values, titles;
    for (size_t j = 0; j < labels.size(); ++j) {
        char name[32];
        // The value and its title share one generated name, which pairs them: three labels give
        // FIELD-0, FIELD-1 and FIELD-2 in both descriptors.
        std::snprintf(name, sizeof name, "FIELD-%zu", j);
        const int16_t state = states[j];
        if (MDscAddEl(values.out(), 1, name, KDT_SHORT_TYPE, 2, 0, &state) != RC_OK ||
            MDscAddEl(titles.out(), 1, name, KDT_STR_TYPE, static_cast<short>(labels[j].size() + 1), 0,
                      labels[j].c_str()) != RC_OK)
            return RC_FAILED;
    }
    const Rc rc =
        DCOM_Uif_CheckButtonList("CHK_BUT_FRM", "CHK_BUT_DETAILS", values.d, titles.d, "CHK_BUT_TIT", title.c_str());
    if (rc != RC_OK)
        return rc;
    // Results are read back by position, which works because element j was added for label j. A
    // null value or a number other than 1 counts as unchecked.
    for (size_t j = 0; j < labels.size(); ++j) {
        int16_t v = 0;
        if (values.d[j].value)
            std::memcpy(&v, values.d[j].value, sizeof v);
        states[j] = v == 1 ? 1 : 0;
    }
    return RC_OK;
}

// The standard single choice list behind optn_ui(). It builds a one-column array of the choices
// and returns the picked text, or RC_NOT_FOUND when nothing or a blank entry was picked.
[[nodiscard]] Rc default_choose(const std::vector<std::string> &choices, const std::string &title, std::string &chosen)
{
    MDscOwner layout;
    if (MDscAddEl(layout.out(), 1, "PARENT_TAG", KDT_STR_TYPE, 16, 0, "") != RC_OK)
        return RC_FAILED;
    ArrayOwner preset;
    if (ArrayCreateAdv(&preset.a, layout.d, 0, 0, nullptr, static_cast<int32_t>(choices.size()) + 1, 0) != RC_OK)
        return RC_FAILED;
    for (const std::string &c : choices) {
        MDscOwner row;
        // Name, type and length repeat those of the layout element, since the rows go into an
        // array created from that layout.
        if (MDscAddEl(row.out(), 1, "PARENT_TAG", KDT_STR_TYPE, 16, 0, c.c_str()) != RC_OK ||
            ArrayAddRow(preset.a, row.d, 0) != RC_OK)
            return RC_FAILED;
    }
    short result = 3;
    // The array returned by the dialog goes straight into an ArrayOwner, so it is released on the
    // early return as well.
    ArrayOwner picked(DCOM_Uif_SlctFromList(nullptr, nullptr, 1, preset.a, layout.d, nullptr, nullptr, nullptr, 0,
                                            nullptr, title.c_str(), nullptr, nullptr, 0, &result));
    if (!picked.a || picked.a->row_count == 0)
        return RC_NOT_FOUND;
    short idx = -1;
    const void *v = ArrayFindValue(picked.a, 0, "PARENT_TAG", &idx);
    chosen = v ? str_rtrimmed(static_cast<const char *>(v)) : "";
    return chosen.empty() ? RC_NOT_FOUND : RC_OK;
}

// Offers the tags used below item plus the extra ones. Errors from possible_tags pass through, but
// a chooser result other than RC_OK becomes RC_NOT_FOUND, which callers treat as a cancelled
// choice.
[[nodiscard]] Rc choose_tag(const optn::Classes &cls, const MDscEl *item, const std::vector<std::string> &extra,
                            std::string &chosen)
{
    std::vector<std::string> tags;
    const Rc rc = optn::possible_tags(cls, item, extra, tags);
    if (rc != RC_OK)
        return rc;
    return optn_ui().choose(tags, dict_text("STitSlctTag"), chosen) == RC_OK ? RC_OK : RC_NOT_FOUND;
}

// The rows a list method works on: all selected rows of a group call, else
// the current one; ids of -1 and rows no longer there are passed over.
std::vector<int32_t> selected_rows(MethCtx *ctx, uint16_t group)
{
    std::vector<int32_t> out;
    if (!ctx->row_ids || ctx->row_count <= 0)
        return out;
    for (short i = 0; i < ctx->row_count; ++i) {
        // In a single call the loop still runs over the whole selection but keeps just the entry
        // at ctx->position: with three ids and position 1, the second id is the result.
        if (!group && i != ctx->position)
            continue;
        int32_t row = -1;
        if (ctx->row_ids[i] == -1 || FRM_GetRowNoByRowID(ctx->target, ctx->row_ids[i], &row) != RC_OK || row < 0)
            continue;
        // The id is returned, not the row number. Callers remove rows while they loop, which
        // shifts the numbers, so they translate the id again at the moment of use.
        out.push_back(ctx->row_ids[i]);
    }
    return out;
}

// The member groups of a link class in reference order ("M1", "M2" ...).
struct Member {
    // The class referenced by this member, with the pairs of link attribute and referenced
    // attribute that make up the reference.
    std::string cls;
    classref::Group group;
};
// Collects the reference attributes of a link class into members, in order of first appearance.
// Attributes with groups 1, 1, 2 give two members, the first with two pairs. Fewer than two
// members is a failure, as a link needs a source and a target.
[[nodiscard]] Rc link_members(const std::string &link, std::vector<Member> &out)
{
    out.clear();
    ClassStructure *st = nullptr;
    if (get_class_structure(link.c_str(), &st) != RC_OK || !st)
        return RC_FAILED;
    // Runs parallel to out: the group number at index i belongs to out[i]. Grouping goes by
    // number, not by class name, because one class may be referenced twice.
    std::vector<std::pair<short, std::string>> seen;
    for (int16_t i = 0; i < st->count; ++i) {
        const std::string ref = str_rtrimmed(st->attrs[i].CLASS_REFERENCE);
        if (ref.empty())
            continue;
        const short g = st->attrs[i].ATTR_REF_GROUP;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto &s) { return s.first == g; });
        if (it == seen.end()) {
            seen.emplace_back(g, ref);
            out.push_back({ref, {}});
            // emplace_back may have moved the vector's storage, so the iterator is taken afresh
            // before its offset is used as an index into out.
            it = seen.end() - 1;
        }
        out[static_cast<size_t>(it - seen.begin())].group.push_back(
            {str_rtrimmed(st->attrs[i].ATTR_NAME), str_rtrimmed(st->attrs[i].ATTR_REFERENCE)});
    }
    return out.size() >= 2 ? RC_OK : RC_FAILED;
}

// The result points into members and is valid as long as that vector is neither changed nor
// destroyed. It is null for an alias that names no member.
const Member *member_of(const std::vector<Member> &members, const char *alias)
{
    // Basic aliases "M1", "M2" ... in reference order.
    if (!alias || (alias[0] != 'M' && alias[0] != 'm'))
        return nullptr;
    // The number counts from one: "M2" gives index 1. Without digits strtol returns 0, which the
    // range test rejects along with numbers beyond the last member.
    const long n = std::strtol(alias + 1, nullptr, 10);
    return n >= 1 && static_cast<size_t>(n) <= members.size() ? &members[static_cast<size_t>(n - 1)] : nullptr;
}

// Sets the group's attributes of rec from the member object's values.
void put_member(cbom::Row &rec, const Member &m, const MDscEl *object)
{
    // Values are read under the referenced attribute's name and written under the link's own name.
    // A value the object lacks is written as empty text, replacing whatever rec held there.
    for (const auto &p : m.group)
        DescrBuilder(rec.get()).set_text(p.attr.c_str(), text_of(object, p.ref_attr));
}

// The current object of the member's class in the calling frame supplies the source side of the
// link. Null means there is none, which callers report.
MDscEl *source_object(MethCtx *ctx, const Member &src)
{
    DataObj *o = FRM_CurrObjGet(ctx->frame, src.cls.c_str(), 1);
    return o ? ObjGetMDsc(o) : nullptr;
}

} // namespace

// Returns a modifiable reference to one shared instance, so replacing its functions redirects the
// dialogs for the methods here that ask through it, for example in a run without a screen.
OptnUi &optn_ui()
{
    static OptnUi ui{default_check_buttons, default_choose};
    return ui;
}

// The key is padded and cut to 30 characters and the description cut to 60, so descriptions line
// up in the dialog. With the blank between them that is 91 characters, which fits the buffer; the
// padding goes when the description is empty.
std::string OPTN_ButtonLabel(const std::string &key, const std::string &description)
{
    char label[128];
    std::snprintf(label, sizeof label, "%-30.30s %60.60s", str_rtrimmed(key).c_str(), description.c_str());
    return str_rtrimmed(label);
}

// Fills path with copies of the rows from the browser's parent list, keeping their order. The tags
// stay empty for a later step to fill. On RC_OK the path has at least one node, so callers may
// read path[0] and path.back() directly.
Rc OPTN_BrowserPath(FrmObject *browser, optn::Path &path)
{
    path.clear();
    auto hook = frm_kit().brow_parent_list;
    ArrayOwner held;
    if (!hook || !browser)
        return RC_FAILED;
    Rc rc = hook(browser, &held.a);
    Array *list = held.a;
    if (rc != RC_OK || !list)
        return rc == RC_OK ? RC_FAILED : rc;
    // The row is freed on both ways out of the copy, since the node keeps its own copy. After a
    // failed copy path may hold the nodes read so far, but the result is RC_FAILED.
    for (int32_t r = 0; r < list->row_count; ++r) {
        MDscEl *row = nullptr;
        if (ArrayCopyFromRow(list, r, &row, 0, 0) != RC_OK) {
            MDscFree(row, 1);
            rc = RC_FAILED;
            break;
        }
        optn::Node node;
        node.values = cbom::copy_row(row);
        MDscFree(row, 1);
        path.push_back(std::move(node));
    }
    return path.empty() ? RC_FAILED : rc;
}

// Lets the user check the option items of the selected generic item and stores the choice. It
// lists what the generic item offers, presets what its tag already allows, and saves only after a
// confirmed change. Its returns pass through trans_end, so the transaction ends with the method's
// result.
static Rc OPTN_GetOption(MethCtx *ctx, uint16_t)
{
    TraceScope trace("OPTN_GetOption");
    optn::Path path;
    Rc rc = OPTN_BrowserPath(ctx->target, path);
    if (rc != RC_OK)
        return trans_end(rc);
    if (cbom::number(path[0].values.get(), "GENERIC") != 1)
        return mess_report("E-0150-COMM-ITEM_NOT_GENERIC", kArea), trans_end(RC_FAILED);
    optn::Classes cls;
    std::string tag;
    if ((rc = read_classes(ctx, cls, true)) != RC_OK || (rc = root_tag(ctx, tag)) != RC_OK)
        return trans_end(rc);
    std::string g, o;
    // g names the option class's attribute for the generic item and o the one for the option item;
    // the query below joins and filters on them.
    if (optn::option_refs(cls, g, o) != RC_OK)
        return trans_end(RC_FAILED);
    char descr_name[33] = "";
    std::string descr = "DESCRIPTION";
    if (ETRN_DfltDescriptionName(cls.item.c_str(), descr_name) == RC_OK && descr_name[0])
        descr = str_rtrimmed(descr_name);
    const std::string generic = cbom::text(path[0].values.get(), o.c_str());
    std::vector<classref::Group> groups;
    if (classref::groups_to(cls.option.c_str(), cls.item.c_str(), groups) != RC_OK || groups.size() < 2)
        return trans_end(RC_FAILED);
    // groups[1] is the second reference to the item class, the option item; its ref_attr is the
    // item attribute that the option rows point to.
    const std::string item_key = groups[1][0].ref_attr;
    std::vector<cbom::Row> all;
    // Column 0 is the key and column 1 the description; the rows are read by these positions
    // below. The generic item's key is bound, while the class and attribute names are part of the
    // text.
    rc =
        cbom::select_rows("SELECT DISTINCT A." + item_key + ", A." + descr + " FROM " + cls.item + " A, " + cls.option +
                              " X WHERE A." + item_key + " = X." + o + " AND X." + g + " = &1 ORDER BY A." + item_key,
                          {cbom::text_bind(cls.option.c_str(), g.c_str(), generic)}, all);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0151-COMM-NO_GENERIC_OPTION", kArea, 1, generic.c_str()), trans_end(RC_FAILED);
    if (rc != RC_OK)
        return trans_end(rc);
    std::vector<std::string> keys, labels;
    for (const cbom::Row &r : all) {
        const std::string k = cbom::text_at(r.get(), 0);
        // DISTINCT works on key and description together, so an item with two descriptions comes
        // back twice. The ordering puts such rows side by side, and comparing with the last key is
        // enough: A/old, A/new, B/x give A and B.
        if (!keys.empty() && keys.back() == k)
            continue;
        keys.push_back(k);
        labels.push_back(OPTN_ButtonLabel(k, cbom::text_at(r.get(), 1)));
    }
    std::vector<optn::Option> available;
    // path is passed as modifiable because its tags are needed afterwards: the test before the
    // save reads path[0].tag, which this method does not set itself.
    if ((rc = optn::get_available_option(cls, path, tag, "", DATE_Current(), available)) != RC_OK)
        return trans_end(rc);
    std::vector<short> states(keys.size(), 0);
    for (size_t j = 0; j < keys.size(); ++j)
        for (const optn::Option &a : available)
            if (a.key == keys[j])
                states[j] = 1;
    // Kept to tell a real change from a dialog that was merely confirmed.
    const std::vector<short> kept = states;
    // A result other than RC_OK counts as cancelled: nothing is stored and the method itself
    // succeeds.
    if (optn_ui().check_buttons(labels, states, dict_text("STitSlctOptn")) != RC_OK)
        return trans_end(RC_OK);
    std::vector<std::string> chosen;
    for (size_t j = 0; j < keys.size(); ++j)
        if (states[j] == 1)
            chosen.push_back(keys[j]);
    if (chosen.empty()) {
        mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea);
        return trans_end(RC_OK);
    }
    // An unchanged choice needs no save when the node has a tag. With the tag "--" it is saved
    // even so, because the choice then still has to be put under a new tag.
    if (path[0].tag != optn::kUndefined && states == kept)
        return trans_end(RC_OK);
    // The options come first: update_option may give the path a new tag, and update_tag then
    // writes the tag rows from the path. Tag rows are not written when storing the options fails.
    rc = optn::update_option(cls, path, chosen);
    if (rc == RC_OK)
        rc = optn::update_tag(cls, path);
    return trans_end(rc);
}

// Gives the selected node another tag under its parent. The old tag row goes first, then the old
// tag's own data if nothing else uses it, and finally the rows for the new tag are written.
static Rc OPTN_SetSubTag(MethCtx *ctx, uint16_t)
{
    TraceScope trace("OPTN_SetSubTag");
    optn::Path path;
    Rc rc = OPTN_BrowserPath(ctx->target, path);
    if (rc != RC_OK)
        return trans_end(rc);
    optn::Classes cls;
    std::string root;
    if ((rc = read_classes(ctx, cls, true)) != RC_OK || (rc = root_tag(ctx, root)) != RC_OK)
        return trans_end(rc);
    // The last element is the root. Its tag has to be set before fill_all_tags, which derives the
    // others from it downwards.
    path.back().tag = root;
    std::string old;
    if ((rc = optn::fill_all_tags(cls, path, old)) != RC_OK)
        return trans_end(rc);
    // Must be noted before path[0].tag is overwritten with the choice; it tells later whether
    // there is an old tag to clear away.
    const bool defined = path[0].tag != optn::kUndefined;
    std::string chosen;
    rc = choose_tag(cls, path[0].values.get(), {}, chosen);
    if (rc == RC_NOT_FOUND)
        return trans_end(RC_OK);
    if (rc != RC_OK)
        return trans_end(rc);
    // The node takes the chosen tag here, so the old one survives only in the variable old, which
    // the deletion below needs.
    path[0].tag = chosen;
    if (chosen == old)
        return trans_end(RC_OK);
    // An undefined tag has no row to remove, and a path of one node is the root itself, which has
    // no link to a parent.
    if (defined && path.size() > 1) {
        optn::LinkId link;
        if (optn::link_id(cls, path, 1, 0, link) != RC_OK)
            return trans_end(RC_FAILED);
        MDscOwner cond;
        // The condition names one link under one parent tag, so rows for the same link under other
        // parent tags stay. A name that link_id did not supply goes in as empty text.
        for (const char *name : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"}) {
            std::string value;
            for (const auto &[n, v] : link)
                if (n == name)
                    value = v;
            DescrBuilder(cond.out()).add(name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str());
        }
        DescrBuilder(cond.out())
            .add("PARENT_TAG", KDT_STR_TYPE, static_cast<short>(path[1].tag.size() + 1), 0, path[1].tag.c_str());
        rc = ETRN_DeleteGroup(cls.tag.c_str(), 0, cond.d, DEL_REF_CASCADE, TRANS_END_NO_ROLLBACK, 0, 1);
        // Finding no row is accepted: a tag reached through "*" has its row under the wildcard and
        // not under path[1].tag.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return trans_end(rc);
        // This has to follow the row deletion, because the old tag is refused while it is still a
        // child tag of the item, and the row just deleted was such a use. RC_REFUSED now means
        // another row uses it, so its options are kept.
        rc = optn::S_OPTN_RecursiveDelOpt(cls, old, cbom::text(path[0].values.get(), "ITEM_KEY"));
        if (rc != RC_OK && rc != RC_REFUSED)
            return trans_end(rc);
    }
    return trans_end(optn::update_tag(cls, path));
}

// Lets the user pick a tag for the field that called the method, from the tags used below the
// browser's root. It changes the panel field and stores nothing in the database itself.
static Rc OPTN_ChangeTag(MethCtx *ctx, uint16_t)
{
    TraceScope trace("OPTN_ChangeTag");
    auto hook = frm_kit().brow_root;
    MDscEl *root = nullptr;
    if (hook)
        hook(ctx->target, &root);
    FrmObject *panel = ctx->field ? ctx->field->owner : nullptr;
    MDscEl *values = gen::entity_values(panel);
    if (!root || !values || !ctx->field)
        return RC_FAILED;
    optn::Classes cls;
    Rc rc = read_classes(ctx, cls, true);
    if (rc != RC_OK)
        return rc;
    const std::string current = text_of(values, ctx->field->id);
    // The current value and the wildcard are offered even if no tag row uses them. A current value
    // of "*" is added once: "T1" gives T1 and "*", while "*" gives just "*".
    std::vector<std::string> extra = {current};
    if (current != optn::kWildcard)
        extra.push_back(optn::kWildcard);
    std::string chosen;
    rc = choose_tag(cls, root, extra, chosen);
    // A cancelled choice, or no tags to offer, leaves the field as it was and counts as success.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    rc = FRM_Fro_SetValueByID(panel, ctx->field->id, chosen.c_str(), -1, 1);
    frm_update_panel(panel);
    return rc;
}

// Deletes the tag shown in a panel field, with what hangs below it, for the browser's root item.
// The panel defaults to the target object and the field to TAG_VALUE.
static Rc OPTN_DelTag(MethCtx *ctx, uint16_t)
{
    TraceScope trace("OPTN_DelTag");
    const std::string obj = gen::option_value(ctx, "FRM_OBJ");
    std::string fld = gen::option_value(ctx, "FRM_FLD");
    if (fld.empty())
        fld = "TAG_VALUE";
    FrmObject *panel = obj.empty() ? ctx->target : FRM_GetObjByID(obj.c_str(), ctx->frame);
    MDscEl *values = gen::entity_values(panel);
    if (!values)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "FRM_OBJ"), RC_FAILED;
    const std::string tag = text_of(values, fld);
    optn::Classes cls;
    // ITEM_TREE and TAG_TREE may be missing here; the default class names then apply.
    Rc rc = read_classes(ctx, cls, false);
    if (rc != RC_OK)
        return rc;
    const std::string brows = gen::option_value(ctx, "BROWS_OBJ");
    FrmObject *browser = brows.empty() ? nullptr : FRM_GetObjByID(brows.c_str(), ctx->frame);
    MDscEl *root = nullptr;
    if (auto hook = frm_kit().brow_root; hook && browser)
        hook(browser, &root);
    // Without a root item or a tag the deletion has no starting point, so the method stops before
    // asking the user.
    if (!root || tag.empty())
        return RC_FAILED;
    if (display_question("Q-0009-COMM-DELETE_OPTION", kArea, 2, "", tag.c_str()) != RC_OK)
        return RC_OK;
    rc = optn::S_OPTN_RecursiveDelOpt(cls, tag, text_of(root, "ITEM_KEY"));
    // A refusal means the tag is still in use and nothing was deleted, which is passed on as
    // success. The transaction is ended here because the deletion is the first step that writes.
    return trans_end(rc == RC_REFUSED ? RC_OK : rc);
}

// Deletes the link rows between the current source object and the selected list rows, then takes
// those rows off the list. For each selected row it builds a key, counts the matches, asks where
// needed and deletes.
static Rc OPTN_Delete(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("OPTN_Delete");
    Array *rows = gen::array_of(ctx->target);
    if (!rows)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea), trans_end(RC_FAILED);
    if (rows->row_count == 0 || ctx->row_count <= 0)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea), trans_end(RC_FAILED);
    char link[33] = "", trg[33] = "", src[33] = "";
    Rc rc = DCOM_Link_GetParam(ctx, link, trg, src);
    if (rc != RC_OK)
        return trans_end(rc);
    std::vector<Member> members;
    if (!classref::known_class(link) || link_members(link, members) != RC_OK)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "LNK_CL"), trans_end(RC_FAILED);
    const Member *t = member_of(members, trg), *s = member_of(members, src);
    if (!t || !s)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "TRG"), trans_end(RC_FAILED);
    MDscEl *source = source_object(ctx, *s);
    if (!source)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, s->cls.c_str()), trans_end(RC_FAILED);
    // The key: the link's main identifier less IDENT_EXCEPTION.
    MDscOwner ident;
    // ident becomes an empty row of the link's identifier attributes and serves as the template
    // that is copied for each selected row.
    void *ib = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &ib, link, 0) != RC_OK)
        return trans_end(RC_FAILED);
    std::vector<std::string> except;
    // Both widen what a delete removes or asks: from the method's own options only.
    std::istringstream words(gen::option_value(ctx, "IDENT_EXCEPTION"));
    for (std::string w; words >> w;)
        except.push_back(w);
    const bool noquest = gen::has_option(ctx, "NOQUEST", 0);
    for (int32_t id : selected_rows(ctx, group)) {
        int32_t row = -1;
        // The id is resolved again on each pass, since removing a row earlier in the loop may have
        // moved the later ones.
        if (FRM_GetRowNoByRowID(ctx->target, id, &row) != RC_OK || row < 0)
            continue;
        MDscEl *values = nullptr;
        if (ArrayCopyFromRow(rows, row, &values, 0, 0) != RC_OK) {
            MDscFree(values, 1);
            return trans_end(RC_FAILED);
        }
        cbom::Row key = cbom::copy_row(ident.d);
        MDscSetEmptyAll(key.get());
        // Equally named values are copied first and the two members afterwards, so that the
        // references win over a list column that merely shares a link attribute's name.
        DescrBuilder(key.get()).copy(values, 0);
        put_member(key, *s, source);
        put_member(key, *t, values);
        // Dropped names no longer limit the condition. With a key of A, B and C, dropping C makes
        // the count and the deletion cover the rows that match A and B.
        for (const std::string &e : except)
            cbom::drop(key.get(), {e.c_str()});
        MDscFree(values, 1);
        std::string sql = "SELECT COUNT(*) FROM " + std::string(link) + " WHERE ";
        std::vector<cbom::Bind> binds;
        for (short i = 0; key.get()[i].name; ++i) {
            binds.push_back(cbom::text_bind(link, key.get()[i].name, cbom::text(key.get(), key.get()[i].name)));
            // The bind is added before its number is written, so size() is already its position:
            // two attributes give "X = &1 AND Y = &2".
            sql += (i ? " AND " : "") + std::string(key.get()[i].name) + " = &" + std::to_string(binds.size());
        }
        int32_t count = 0;
        if ((rc = cbom::select_count(sql, binds, count)) != RC_OK)
            return trans_end(rc);
        const std::string a = text_of(source, s->group[0].ref_attr),
                          b = cbom::text(key.get(), t->group[0].attr.c_str());
        Rc answer = RC_OK;
        // More than one match asks the stronger question even under NOQUEST, which silences just
        // the ordinary confirmation.
        if (count > 1)
            answer = display_question("Q-0010-COMM-DELETE_USED_OPTION", kArea, 2, a.c_str(), b.c_str());
        else if (!noquest)
            answer = display_question("Q-0009-COMM-DELETE_OPTION", kArea, 2, a.c_str(), b.c_str());
        // Declining skips this row and goes on with the next; rows deleted before it stay deleted.
        if (answer != RC_OK)
            continue;
        rc = ETRN_DeleteGroup(link, 0, key.get(), DEL_REF_CASCADE, TRANS_END_NO_ROLLBACK, 0, 1);
        // A link that was not found is treated like a deleted one, and its row leaves the list
        // too.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return trans_end(rc);
        if (FRM_GetRowNoByRowID(ctx->target, id, &row) == RC_OK && row >= 0)
            frm_remove_element(ctx->target, row);
    }
    return trans_end(RC_OK);
}

// Links the selected list rows to the current source object and shows them in the object that
// opened this frame. Depending on CLOSE, the frame then closes or stays open for more choices.
static Rc OPTN_Add(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("OPTN_Add");
    Array *rows = gen::array_of(ctx->target);
    if (!rows || ctx->row_count <= 0)
        return RC_OK;
    // The frame closes unless CLOSE is exactly "0", so leaving the option out means closing.
    const bool closing = gen::option_value(ctx, "CLOSE", 2) != "0";
    char link[33] = "", trg[33] = "", src[33] = "";
    Rc rc = DCOM_Link_GetParam(ctx, link, trg, src);
    if (rc != RC_OK)
        return rc;
    std::vector<Member> members;
    if (!classref::known_class(link) || link_members(link, members) != RC_OK)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "LNK_CL"), RC_FAILED;
    const Member *t = member_of(members, trg), *s = member_of(members, src);
    if (!t || !s)
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "TRG"), RC_FAILED;
    MDscEl *source = source_object(ctx, *s);
    if (!source)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, s->cls.c_str()), RC_FAILED;
    // A template with the link class's attributes; each record starts as an emptied copy, so no
    // value carries over from the row before.
    MDscOwner full;
    void *fb = nullptr;
    if (MDscCreateDBObj(full.out(), 0, 1, &fb, 0, link) != RC_OK)
        return RC_FAILED;
    // SET_FLD: NAME=VALUE pairs separated by blanks.
    std::vector<std::pair<std::string, std::string>> sets;
    std::istringstream words(gen::option_value(ctx, "SET_FLD", 2));
    for (std::string w; words >> w;)
        if (auto eq = w.find('='); eq != std::string::npos)
            sets.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    FrmObject *invoking = ctx->frame ? ctx->frame->invoking_obj : nullptr;
    bool first_shown = false;
    for (int32_t id : selected_rows(ctx, group)) {
        int32_t row = -1;
        if (FRM_GetRowNoByRowID(ctx->target, id, &row) != RC_OK || row < 0)
            continue;
        MDscEl *values = nullptr;
        if (ArrayCopyFromRow(rows, row, &values, 0, 0) != RC_OK) {
            MDscFree(values, 1);
            return RC_FAILED;
        }
        cbom::Row rec = cbom::copy_row(full.d);
        MDscSetEmptyAll(rec.get());
        DescrBuilder(rec.get()).copy(values, 0);
        // Later steps override earlier ones: row values, source reference, SET_FLD, then target
        // reference. SET_FLD can thus replace a copied value or a source attribute, but not the
        // reference to the chosen row.
        put_member(rec, *s, source);
        for (const auto &[n, v] : sets)
            DescrBuilder(rec.get()).set_text(n.c_str(), v);
        put_member(rec, *t, values);
        rc = cbom::insert(link, rec.get());
        // A link that already exists is no error: its row is still handed to the invoking object
        // and the loop goes on. Other failures stop the loop, with the frame left open.
        if (rc != RC_OK && rc != RC_DUPLICATE && rc != RC_NOT_FOUND) {
            MDscFree(values, 1);
            return rc;
        }
        if (invoking && FRM_Fro_AddEl(invoking, values, 0, 0, 0) == RC_OK && !first_shown)
            first_shown = true;
        MDscFree(values, 1);
        // While the frame stays open, a handled row leaves the list so that it is not offered
        // again. When closing, this is not needed.
        if (!closing && FRM_GetRowNoByRowID(ctx->target, id, &row) == RC_OK && row >= 0)
            frm_remove_element(ctx->target, row);
    }
    // Refreshed once after the loop rather than after each added row.
    if (invoking)
        frm_refresh_shown(invoking);
    if (closing && ctx->frame)
        ctx->frame->closed = 1;
    return RC_OK;
}

// Answers whether an object is generic: RC_OK when its stored GENERIC is 1, otherwise RC_FAILED. A
// failed lookup gives the same RC_FAILED, so callers cannot tell it from an item that is not
// generic.
static Rc OPTN_CheckGeneric(MethCtx *ctx, uint16_t)
{
    TraceScope trace("OPTN_CheckGeneric");
    std::string cls = gen::option_value(ctx, "CLASS_ID", 2);
    // The method's own CLASS_ID takes precedence over the class of the call. The name goes into
    // the SQL text, hence the catalogue check that follows.
    if (cls.empty())
        cls = str_rtrimmed(ctx->class_name ? ctx->class_name : "");
    if (!classref::known_class(cls.c_str()))
        return RC_FAILED;
    cbom::Row object;
    // A linked object handed over by the caller comes first. Otherwise the first selected row is
    // used, whatever the current position is.
    DataObj *linked = ctx->cld ? SetGetAddressByName(ctx->cld, "LNKD_OBJ") : nullptr;
    if (linked)
        object = cbom::copy_row(ObjGetMDsc(linked));
    else if (Array *rows = gen::array_of(ctx->target); rows && ctx->row_ids && ctx->row_count > 0) {
        int32_t row = -1;
        MDscEl *values = nullptr;
        if (FRM_GetRowNoByRowID(ctx->target, ctx->row_ids[0], &row) == RC_OK && row >= 0 &&
            ArrayCopyFromRow(rows, row, &values, 0, 0) == RC_OK)
            object = cbom::copy_row(values);
        MDscFree(values, 1);
    }
    if (!object)
        return RC_FAILED;
    MDscOwner ident;
    void *ib = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &ib, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // The object supplies just the identifier; GENERIC is read from the database, so it need not
    // be among the object's or the list's columns.
    std::string sql = "SELECT GENERIC FROM " + cls + " WHERE ";
    std::vector<cbom::Bind> binds;
    for (short i = 0; ident.d[i].name; ++i) {
        binds.push_back(cbom::text_bind(cls.c_str(), ident.d[i].name, cbom::text(object.get(), ident.d[i].name)));
        sql += (i ? " AND " : "") + std::string(ident.d[i].name) + " = &" + std::to_string(binds.size());
    }
    cbom::Row found;
    if (cbom::select_row(sql, binds, found) != RC_OK)
        return RC_FAILED;
    return cbom::number(found.get(), "GENERIC") == 1 ? RC_OK : RC_FAILED;
}

// Binds method names to functions. The name is what counts for a call and may differ from the
// function's: "OPTNChkGen" runs OPTN_CheckGeneric.
const MethTable options_method_table[] = {
    {"GetOption", meth_address(&OPTN_GetOption)},
    {"SetSubTag", meth_address(&OPTN_SetSubTag)},
    {"ChangeTag", meth_address(&OPTN_ChangeTag)},
    {"OPTNDelTag", meth_address(&OPTN_DelTag)},
    {"OPTNDelete", meth_address(&OPTN_Delete)},
    {"OPTNAdd", meth_address(&OPTN_Add)},
    {"OPTNChkGen", meth_address(&OPTN_CheckGeneric)},
};

// The methods can be found by name only after this has run. A new method needs just a row in the
// table.
Rc OPTN_RegisterMethods()
{
    return meth_register_rows(options_method_table);
}
