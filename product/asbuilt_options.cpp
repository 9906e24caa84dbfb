// product/asbuilt_options.cpp - option choice and option tag of as-built trees.
#include "product/asbuilt_options.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "gui/frm_display.h"
#include "gui/frm_kit.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/objects/classadm.h"
#include "methods/common/gen_util.h"
#include "product/asbuilt.h"
#include "product/asbuilt_meth_util.h"
#include "product/asbuilt_rekey.h"
#include "product/copybom_db.h"
#include "product/options.h"
#include "product/options_methods.h"
#include "product/revactive.h"
#include "core/mdsc_builder.h"

namespace {

// Chooses items for the generic nodes of an as-built tree, for one selected node or for the whole
// tree when its option tag changes. The handlers get the classes from the method options and the
// date and mask from built_root_values; node_path supplies the way up to the root that the option
// search needs, and give_item finds the active revision and re-keys the node. The tag lives on the
// root row, where an empty one is read as the wildcard. The handlers end the transaction, while
// BUILT_UpdateOptions only returns a code and leaves that to its caller.
constexpr const char *kArea = "AS BUILT";

// Frees its descriptor when the scope ends, which the many early returns below rely on. It must
// not be copied, since both copies would free the same descriptor.
struct Owned {
    MDscEl *d = nullptr;
    ~Owned() { MDscFree(d, 1); }
};

// Options of the as-built methods: a missing required one is reported once.
Rc built_option(const MethCtx *ctx, const char *method, const char *name, std::string &value)
{
    if (gen::option(ctx, name, 2, value) == RC_OK && !str_rtrimmed(value).empty()) {
        value = str_rtrimmed(value);
        return RC_OK;
    }
    // A missing suffix gives 5 without a message, as it does in FillAsBuiltTbl; any other missing
    // or blank option is reported and gives 3.
    if (std::string(name) == "TYPE_SUFFIX")
        return RC_NOT_FOUND;
    return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, name), RC_FAILED;
}

// The classes named by BASE, TAG_TREE and GEN_OPTION_CLASS with TYPE_SUFFIX.
[[nodiscard]] Rc built_classes(const MethCtx *ctx, const char *method, optn::Classes &cls)
{
    std::string option, base, tag, suffix;
    Rc rc = built_option(ctx, method, "GEN_OPTION_CLASS", option);
    if (rc == RC_OK)
        rc = built_option(ctx, method, "BASE", base);
    if (rc == RC_OK)
        rc = built_option(ctx, method, "TAG_TREE", tag);
    if (rc == RC_OK)
        rc = built_option(ctx, method, "TYPE_SUFFIX", suffix);
    if (rc != RC_OK)
        return rc;
    suffix = str_uppered(suffix);
    std::string link, tags;
    // Only the link and tag classes carry the tree type's suffix; the option class is used as
    // named. cls is filled after both names are built, so a failure leaves it untouched.
    if (built_class(base, suffix, link) != RC_OK || built_class(tag, suffix, tags) != RC_OK)
        return RC_FAILED;
    cls.link = link;
    cls.tag = tags;
    cls.option = option;
    return RC_OK;
}

// A lock wait the user chose to skip (6) ends the unit as a success.
[[nodiscard]] Rc end_unit(Rc rc)
{
    return trans_end(rc == RC_LOCKED ? RC_OK : rc);
}

// The node's place: its stored rows up to the root, as path nodes standing
// for their items. The first row's item is the given one.
[[nodiscard]] Rc node_path(const char *cls, const ObjectId &node, const std::string &first_item, optn::Path &path,
                           ObjectId &root)
{
    path.clear();
    std::set<std::pair<int32_t, int16_t>> seen;
    ObjectId at = node;
    while (!built_id_empty(at)) {
        // Both parts of the id go into the set, since rows from different databases may share a
        // ZZ_ID.
        if (!seen.insert({at.ZZ_ID, at.DB_ZZ_ID}).second)
            break; // rows pointing back at each other: the chain ends here
        Owned row;
        Rc rc = built_read_node(cls, at, &row.d);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? mess_report("E-6016-TOP-OBJECT_NOT_EXIST", kArea), RC_FAILED : rc;
        MDscEl *values = nullptr;
        // The path starts with the item the caller prescribes and not the stored CHILD_ITEM,
        // because after an earlier choice CHILD_ITEM holds the chosen option and no longer the
        // generic item. The nodes above it stand with their stored items.
        DescrBuilder(&values)
            .add("ITEM_KEY", KDT_STR_TYPE, 39, 0,
                 path.empty() ? first_item.c_str() : built_text(row.d, "CHILD_ITEM").c_str())
            .add("REVISION", KDT_STR_TYPE, 7, 0, built_text(row.d, "CHILD_REVISION").c_str())
            .add("FIND_NO", KDT_STR_TYPE, 5, 0, built_text(row.d, "FIND_NO").c_str());
        path.push_back({cbom::Row(values), ""});
        // root is overwritten at each step and so ends as the last row read. For node 12 below 7
        // below root 3, the path is 12, 7, 3; the link 0 / 0 of row 3 ends the loop and root is 3.
        root = at;
        at.ZZ_ID = static_cast<int32_t>(built_number(row.d, "REF_TO_LINK"));
        at.DB_ZZ_ID = static_cast<int16_t>(built_number(row.d, "DB_REF_TO_LINK"));
    }
    return path.empty() ? RC_FAILED : RC_OK;
}

// The prescribed item: ALTERNATE_ITEM, else CHILD_ITEM (then written as
// the node's ALTERNATE_ITEM).
[[nodiscard]] Rc prescribed_item(const char *cls, const ObjectId &node, const MDscEl *row, std::string &item)
{
    item = built_text(row, "ALTERNATE_ITEM");
    if (!item.empty())
        return RC_OK;
    // The first time, the item is still the prescribed one. It is saved as ALTERNATE_ITEM before a
    // choice replaces CHILD_ITEM, so later searches can start from the generic item again.
    item = built_text(row, "CHILD_ITEM");
    MDscOwner change;
    if (MDscAddEl(change.out(), 1, "ALTERNATE_ITEM", KDT_STR_TYPE, 39, 0, item.c_str()) != RC_OK)
        return RC_FAILED;
    const Rc rc = built_update_node(cls, node, change.d);
    // 5 means the node is no longer stored, and there is then nothing to remember; it does not
    // stop the caller.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

[[nodiscard]] Rc write_root_tag(const char *cls, const ObjectId &root, const std::string &tag)
{
    MDscOwner change;
    if (MDscAddEl(change.out(), 1, "OPTION_TAG", KDT_STR_TYPE, 16, 0, tag.c_str()) != RC_OK)
        return RC_FAILED;
    const Rc rc = built_update_node(cls, root, change.d);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The node's secondary key with a new item and revision, re-keyed in place.
[[nodiscard]] Rc give_item(const char *cls, ObjectId node, const MDscEl *row, const std::string &item, int32_t date,
                           const char *mask, MethCtx *ctx, bool with_key)
{
    // The revision has to be active at the tree's date, not today's, to fit the rest of the
    // structure. The text returned is copied and freed before anything else can fail.
    char *rev = DVRS_REV_GetActiveRev("ITEM", item.c_str(), date, 1);
    if (!rev)
        return mess_report("E-1031-COMM-NO-REVISION", kArea, 1, item.c_str()), RC_FAILED;
    const std::string revision = str_rtrimmed(rev);
    std::free(rev);
    Owned values;
    // With the key, the serial number and the other key values of the stored row go along with the
    // new item. Without it, only the item and its revision are handed to the re-keying.
    if (with_key) {
        if (BUILT_get_secondary_key(&values.d, cls) != RC_OK)
            return RC_FAILED;
        DescrBuilder(values.d).copy(row, 0);
    } else {
        DescrBuilder(&values.d)
            .add("CHILD_ITEM", KDT_STR_TYPE, 39, 0, "")
            .add("CHILD_REVISION", KDT_STR_TYPE, 7, 0, "");
    }
    if (built_set_text(values.d, "CHILD_ITEM", item) != RC_OK || built_set_text(values.d, "CHILD_REVISION", revision) != RC_OK)
        return RC_FAILED;
    return BUILT_check_update(values.d, node, cls, ctx, date, mask, 1);
}

std::string browser_class(const MethCtx *ctx)
{
    return ctx->target ? str_rtrimmed(ctx->target->base_class) : std::string();
}

} // namespace

Rc BUILT_Option(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_Option");
    const std::string cls = browser_class(ctx);
    optn::Classes classes;
    Rc rc = built_classes(ctx, "BuiltOption", classes);
    if (rc != RC_OK)
        return end_unit(rc);
    // The selected node of the browser.
    auto selected = frm_kit().brow_get_selected_node;
    Owned node_values;
    // The browser call is a hook that may not be set, so it is tested before use. A missing
    // selection ends the unit with 3 and no message.
    if (!selected || selected(ctx->target ? ctx->target->widget : nullptr, &node_values.d) != RC_OK || !node_values.d)
        return end_unit(RC_FAILED);
    const ObjectId node = built_id_of(node_values.d);
    Owned row;
    rc = built_read_node(cls.c_str(), node, &row.d);
    if (rc != RC_OK)
        return end_unit(rc == RC_NOT_FOUND ? (mess_report("E-6016-TOP-OBJECT_NOT_EXIST", kArea), RC_FAILED) : rc);
    std::string generic;
    // This comes before the path is built, because the path must begin with the generic item, and
    // it may already write ALTERNATE_ITEM. From here on, every return has to go through end_unit.
    if ((rc = prescribed_item(cls.c_str(), node, row.d, generic)) != RC_OK)
        return end_unit(rc);
    optn::Path path;
    ObjectId root{};
    if ((rc = node_path(cls.c_str(), node, generic, path, root)) != RC_OK)
        return end_unit(rc);
    Owned root_row;
    if ((rc = built_read_node(cls.c_str(), root, &root_row.d)) != RC_OK)
        return end_unit(RC_FAILED);
    std::string tag = built_text(root_row.d, "OPTION_TAG");
    // A tree without a tag is given the wildcard on its root row, so the tag used in this search
    // is also the one stored for the next.
    if (tag.empty()) {
        tag = optn::kWildcard;
        if ((rc = write_root_tag(cls.c_str(), root, tag)) != RC_OK)
            return end_unit(rc);
    }
    int32_t date = 0;
    char mask[16] = "";
    if ((rc = built_root_values(cls.c_str(), node, &date, mask)) != RC_OK)
        return end_unit(rc);
    std::vector<optn::Option> options;
    rc = optn::get_available_option(classes, path, tag, "ITEM_NAME", date, options);
    // An empty list stops the choice whatever the code; the code only selects the message, no
    // option for this tag or an item that is not generic.
    if (options.empty()) {
        mess_report(rc == RC_OK ? "E-0153-COMM-NO_GENERIC_OPTION" : "E-0150-COMM-ITEM_NOT_GENERIC", kArea, 1,
                    generic.c_str());
        return end_unit(RC_FAILED);
    }
    std::vector<std::string> keys;
    for (const optn::Option &o : options)
        keys.push_back(o.key);
    std::string chosen;
    // Closing the choice without picking anything is a failure for end_unit, so the ALTERNATE_ITEM
    // and tag written above are not kept either.
    if (optn_ui().choose(keys, "", chosen) != RC_OK || chosen.empty())
        return end_unit(RC_FAILED);
    rc = give_item(cls.c_str(), node, row.d, chosen, date, mask[0] ? mask : nullptr, ctx, true);
    return end_unit(rc);
}

Rc BUILT_UpdateOptions(const ObjectId &root, const char *cls, const std::string &tag, int32_t date,
                       const char *link_cls, const char *tag_cls, const char *option_cls, const char *mask_id,
                       MethCtx *ctx)
{
    TraceScope trace("BUILT_UpdateOptions");
    optn::Classes classes;
    classes.link = link_cls;
    classes.tag = tag_cls;
    classes.option = option_cls;
    // The generic nodes of the tree, depth first from the root.
    std::vector<ObjectId> generic_nodes;
    // The nodes are collected completely before any is changed, because re-keying a node can
    // rebuild the structure below it and would pull rows away from under the walk.
    std::vector<ObjectId> stack = {root};
    std::set<std::pair<int32_t, int16_t>> seen;
    while (!stack.empty()) {
        const ObjectId at = stack.back();
        stack.pop_back();
        // A node reached a second time is skipped, so looping data ends the walk and a node is
        // listed at most once.
        if (!seen.insert({at.ZZ_ID, at.DB_ZZ_ID}).second)
            continue;
        std::vector<cbom::Row> rows;
        Rc rc = cbom::select_rows(
            std::string("SELECT ZZ_ID, DB_ZZ_ID, GENERIC FROM ") + cls +
                " WHERE REF_TO_LINK = &1 AND DB_REF_TO_LINK = &2 ORDER BY ZZ_ID DESC",
            {cbom::number_bind(cls, "REF_TO_LINK", at.ZZ_ID), cbom::number_bind(cls, "DB_REF_TO_LINK", at.DB_ZZ_ID)},
            rows);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        for (const cbom::Row &r : rows) {
            const ObjectId child{cbom::number(r.get(), "ZZ_ID"),
                                 static_cast<int16_t>(cbom::number(r.get(), "DB_ZZ_ID"))};
            // Rows arrive by descending ZZ_ID and the stack reverses them: children 12, 11, 10 are
            // pushed in that order and 10 is visited first. A parent is listed before its
            // descendants, so by the time a lower node's turn comes, the changes above it are
            // done.
            stack.push_back(child);
        }
        Owned row;
        // The root is left out even when it is generic: its item was entered by the user and is
        // not chosen by the tag.
        if (!(at.ZZ_ID == root.ZZ_ID && at.DB_ZZ_ID == root.DB_ZZ_ID) && built_read_node(cls, at, &row.d) == RC_OK &&
            built_number(row.d, "GENERIC") == 1)
            generic_nodes.push_back(at);
    }
    Rc rc = RC_OK;
    for (const ObjectId &node : generic_nodes) {
        // The row is read again, since a change to an earlier node may have altered or removed it
        // after the list was made.
        Owned row;
        rc = built_read_node(cls, node, &row.d);
        if (rc == RC_NOT_FOUND) { // gone with a structure rebuilt above it
            rc = RC_OK;
            continue;
        }
        std::string generic;
        if (rc != RC_OK || (rc = prescribed_item(cls, node, row.d, generic)) != RC_OK)
            break;
        optn::Path path;
        ObjectId top{};
        if ((rc = node_path(cls, node, generic, path, top)) != RC_OK)
            break;
        std::vector<optn::Option> options;
        if ((rc = optn::get_available_option(classes, path, tag, "", date, options)) != RC_OK)
            break;
        const std::string current = built_text(row.d, "CHILD_ITEM");
        // Exactly one option is taken as it is. With several, the current item stays if it is
        // among them, otherwise the node falls back to the generic item. With options A and B, a
        // node holding B keeps B, and one holding C becomes generic again; so does a node for
        // which the list is empty.
        std::string choice = generic;
        if (options.size() == 1)
            choice = options[0].key;
        else if (std::any_of(options.begin(), options.end(), [&](const optn::Option &o) { return o.key == current; }))
            choice = current;
        if ((rc = give_item(cls, node, row.d, choice, date, mask_id, ctx, false)) != RC_OK)
            break;
    }
    return rc;
}

Rc BUILT_ChangeTag(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_ChangeTag");
    const std::string cls = browser_class(ctx);
    // The panel is the owner of the field that called the method, while ctx->target is the browser
    // showing the tree; both are needed.
    FrmObject *panel = ctx->field ? ctx->field->owner : nullptr;
    auto root_hook = frm_kit().brow_root;
    MDscEl *root_values = nullptr;
    if (root_hook)
        root_hook(ctx->target, &root_values);
    if (!panel || !root_values)
        return end_unit(RC_FAILED);
    const ObjectId root = built_id_of(root_values);
    Owned root_row;
    if (built_read_node(cls.c_str(), root, &root_row.d) != RC_OK)
        return mess_report("E-6016-TOP-OBJECT_NOT_EXIST", kArea), end_unit(RC_FAILED);
    std::string old_tag = built_text(root_row.d, "OPTION_TAG");
    // An empty tag is compared as the wildcard, but its emptiness is remembered: choosing "*" then
    // changes nothing, and choosing another tag raises no question, because no earlier choice is
    // overridden.
    const bool was_empty = old_tag.empty();
    if (was_empty)
        old_tag = optn::kWildcard;
    optn::Classes classes;
    Rc rc = built_classes(ctx, "BuiltChangeTag", classes);
    if (rc != RC_OK)
        return end_unit(rc);
    int32_t date = 0;
    char mask[16] = "";
    if ((rc = built_root_values(cls.c_str(), root, &date, mask)) != RC_OK)
        return end_unit(rc);
    // The tags used below the root's item, and "*".
    MDscOwner item;
    // The root's stored item and revision are the starting point for collecting tags; the wildcard
    // is passed along so that it is offered as well.
    DescrBuilder(item.out())
        .add("ITEM_KEY", KDT_STR_TYPE, 39, 0, built_text(root_row.d, "CHILD_ITEM").c_str())
        .add("REVISION", KDT_STR_TYPE, 7, 0, built_text(root_row.d, "CHILD_REVISION").c_str());
    std::vector<std::string> tags;
    if ((rc = optn::possible_tags(classes, item.d, {optn::kWildcard}, tags)) != RC_OK)
        return end_unit(rc);
    std::string chosen;
    if (optn_ui().choose(tags, "", chosen) != RC_OK || chosen.empty())
        return end_unit(RC_NOT_FOUND);
    frm_put_value(panel, ctx->field->id, chosen.c_str(), -1, 0);
    if (chosen != old_tag) {
        // The question is asked before the first write, so an answer other than 1 leaves the
        // stored tag and the nodes as they were.
        if (!was_empty) {
            const Rc answer = display_question("Q-1033-TAG-CONFLICT", kArea, 2, old_tag.c_str(), chosen.c_str());
            if (answer != RC_OK)
                return end_unit(answer);
        }
        // The tag is stored first and then passed on by value, so the update below works with the
        // new tag without reading the root again. Both belong to one transaction: if the update
        // fails, the tag goes back with the nodes.
        if ((rc = write_root_tag(cls.c_str(), root, chosen)) != RC_OK)
            return end_unit(rc);
        rc = BUILT_UpdateOptions(root, cls.c_str(), chosen, date, classes.link.c_str(), classes.tag.c_str(),
                                 classes.option.c_str(), mask[0] ? mask : nullptr, ctx);
        if (rc != RC_OK) { // a structure copy's 6 undoes the change as well
            rollback_after_failure();
            // end_unit is bypassed here because it would turn 6 into a success; after the rollback
            // the caller must see a failure, so 6 becomes 3.
            return rc == RC_LOCKED ? RC_FAILED : rc;
        }
    }
    frm_refresh_shown(panel);
    return end_unit(RC_OK);
}
