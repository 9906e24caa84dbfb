// product/asbuilt_replace.cpp - deviation, alternative and free-unit choice
// of the as-built browser.
#include "core/result.h"
#include "product/asbuilt_meth_util.h"
#include "product/asbuilt_replace.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_kit.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_services.h"
#include "meta/objects/classadm.h"
#include "product/asbuilt.h"
#include "product/asbuilt_rekey.h"
#include "product/revactive.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

// Every element of into that row also has takes row's value.
[[nodiscard]] Rc take_row_values(MDscEl *into, const MDscEl *row)
{
    for (MDscEl *e = into; e && e->name; ++e) {
        short at = -1;
        MDscFindValue(row, e->name, &at);
        if (at >= 0 && tree_copy_element(into, static_cast<short>(e - into), row[at]) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

constexpr const char *kArea = "AS BUILT";
const char *const kServiceFields[] = {"ZZ_UPDATE_ROW", "ZZ_SEL_MARK", "ZZ_ROW_ID"};

// An owned Array that also tells its row count (0 for none).
struct ArrayHold : ArrayOwner {
    using ArrayOwner::ArrayOwner;
    int32_t count() const { return a ? a->row_count : 0; }
};

std::string dictionary_text(const char *key)
{
    char text[128] = {};
    if (DICT_GetAccess(key, text, sizeof text, 0) != RC_OK)
        return "";
    return str_rtrimmed(text);
}

// The values of the browser's selected node (of the panel's record when the
// target has no browser window).
[[nodiscard]] Rc selected_node(FrmObject *browser, MDscOwner &out)
{
    if (browser == nullptr)
        return RC_FAILED;
    auto hook = frm_kit().brow_get_selected_node;
    if (ECOM_GEN_FrmBrow(browser) == RC_OK || (browser->widget != nullptr && frm_entity_of(browser) == nullptr)) {
        if (browser->widget == nullptr || hook == nullptr)
            return RC_FAILED;
        return hook(browser->widget, out.out()) == RC_OK && out.d != nullptr ? RC_OK : RC_FAILED;
    }
    Entity *e = frm_entity_of(browser);
    if (e == nullptr || e->descr == nullptr)
        return RC_FAILED;
    if (MDscCreateMDsc(out.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, e->descr) != RC_OK ||
        MDscCopyValues(out.d, e->descr, 0) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

[[nodiscard]] Rc text_element(MDscOwner &d, const char *name, const std::string &value)
{
    return MDscAddEl(d.out(), 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) == RC_OK ? RC_OK
                                                                                                                  : RC_FAILED;
}

// The node a replacement works on: the stored row of the selected node.
struct Node {
    std::string cls;
    ObjectId id{};
    MDscOwner row;
    int32_t date = 0;
};

[[nodiscard]] Rc load_node(MethCtx *ctx, Node &node, bool report_missing)
{
    node.cls = str_uppered(built_object_class(ctx->target, ctx));
    MDscOwner values;
    if (node.cls.empty() || selected_node(ctx->target, values) != RC_OK)
        return RC_FAILED;
    node.id = built_id_of(values.d);
    // A node frame that does not show the identity names the node by its
    // first identifier.
    if (built_id_empty(node.id) && built_id_by_ident(node.cls.c_str(), values.d, node.id) != RC_OK)
        node.id = ObjectId{};
    const Rc rc = built_id_empty(node.id) ? RC_NOT_FOUND : built_read_node(node.cls.c_str(), node.id, node.row.out());
    if (rc == RC_NOT_FOUND && report_missing)
        return mess_report("E-6016-TOP-OBJECT_NOT_EXIST", kArea, 2, "", node.cls.c_str());
    if (rc != RC_OK)
        return RC_FAILED;
    char mask[16] = "";
    return built_root_values(node.cls.c_str(), node.id, &node.date, mask);
}

// The prescribed item: ALTERNATE_ITEM, else CHILD_ITEM, which is then kept
// in ALTERNATE_ITEM at once.
[[nodiscard]] Rc prescribed_item(Node &node, std::string &item)
{
    item = built_text(node.row.d, "ALTERNATE_ITEM");
    if (!item.empty())
        return RC_OK;
    item = built_text(node.row.d, "CHILD_ITEM");
    if (!built_has(node.row.d, "ALTERNATE_ITEM"))
        return RC_OK;
    MDscOwner write;
    if (text_element(write, "ALTERNATE_ITEM", item) != RC_OK)
        return RC_FAILED;
    const Rc rc = built_update_node(node.cls.c_str(), node.id, write.d);
    return rc == RC_OK ? built_set_text(node.row.d, "ALTERNATE_ITEM", item) : rc;
}

// Puts the chosen item into the node through the re-keying and writes the
// re-keyed values back.
[[nodiscard]] Rc replace_item(MethCtx *ctx, Node &node, const std::string &item, const std::string &revision)
{
    MDscOwner values;
    if (BUILT_get_secondary_key(values.out(), node.cls.c_str()) != RC_OK)
        return RC_FAILED;
    if (take_row_values(values.d, node.row.d) != RC_OK)
        return RC_FAILED;
    if (built_set_text(values.d, "CHILD_ITEM", item) != RC_OK || built_set_text(values.d, "CHILD_REVISION", revision) != RC_OK)
        return RC_FAILED;
    const Rc rc = built_rekey_and_write(values.d, node.id, node.cls.c_str(), ctx, node.date, nullptr, 1);
    return rc == RC_LOCKED ? RC_OK : rc;
}

// The chooser's answer: its first chosen row's values by name, or 3.
[[nodiscard]] Rc choose(Array *preset, MDscEl *layout, const char *cls, short load, const std::string &title,
                        MethCtx *ctx, const std::vector<const char *> &names, std::vector<std::string> &chosen)
{
    short result = 3;
    ArrayHold answer(built_chooser()(nullptr, nullptr, 7, preset, layout, nullptr, nullptr, cls, load, nullptr,
                                     title.empty() ? nullptr : title.c_str(), nullptr, ctx, 0, &result));
    if (answer.count() == 0)
        return RC_FAILED;
    chosen.clear();
    for (const char *name : names)
        chosen.push_back(tree_cell_text(answer.a, 0, name));
    return RC_OK;
}

// The alternatives of the prescribed item: ALTERNATE_ITEM of the rows of cls
// matching key (bound), added to keys in order without repeats.
[[nodiscard]] Rc collect_alternatives(const char *cls, MDscEl *key, std::vector<std::string> &keys)
{
    MDscOwner layout;
    if (MDscAddEl(layout.out(), 1, "ALTERNATE_ITEM", KDT_STR_TYPE, 38, 0, "") != RC_OK)
        return RC_FAILED;
    ArrayHold rows;
    const Rc rc = ETRN_SelectFromClass(cls, key, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr, 0,
                                       nullptr, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
    for (int32_t r = 0; r < rows.count(); ++r) {
        const std::string alt = tree_cell_text(rows.a, r, "ALTERNATE_ITEM");
        bool known = alt.empty();
        for (const std::string &k : keys)
            known = known || k == alt;
        if (!known)
            keys.push_back(alt);
    }
    return RC_OK;
}

std::string item_name(const std::string &key, const std::string &revision)
{
    MDscOwner where, layout;
    if (text_element(where, "ITEM_KEY", key) != RC_OK || text_element(where, "REVISION", revision) != RC_OK ||
        MDscAddEl(layout.out(), 1, "ITEM_NAME", KDT_STR_TYPE, 80, 0, "") != RC_OK)
        return "";
    ArrayHold rows;
    if (ETRN_SelectFromClass("ITEM", where.d, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr, 0, nullptr,
                             TRANS_END_NO_ROLLBACK) != RC_OK)
        return "";
    return rows.count() > 0 ? tree_cell_text(rows.a, 0, "ITEM_NAME") : "";
}

std::string active_revision(const std::string &item, int32_t date)
{
    char *rev = DVRS_REV_GetActiveRev("ITEM", item.c_str(), date, 1);
    if (rev == nullptr)
        return "";
    std::string out = str_rtrimmed(rev);
    std::free(rev);
    return out;
}

// The list of items the dialogs offer: ITEM_KEY, ITEM_NAME, REVISION.
[[nodiscard]] Rc item_layout(MDscOwner &layout)
{
    if (MDscAddEl(layout.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "") != RC_OK ||
        MDscAddEl(layout.out(), 1, "ITEM_NAME", KDT_STR_TYPE, 80, 0, "") != RC_OK ||
        MDscAddEl(layout.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "") != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

[[nodiscard]] Rc add_item_row(Array *rows, MDscEl *layout, const std::string &key, const std::string &name,
                              const std::string &revision)
{
    if (MDscSetValueN(layout, 0, 0, key.c_str()) != RC_OK || MDscSetValueN(layout, 1, 0, name.c_str()) != RC_OK ||
        MDscSetValueN(layout, 2, 0, revision.c_str()) != RC_OK)
        return RC_FAILED;
    return ArrayAddRow(rows, layout, 0) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc deviation(MethCtx *ctx)
{
    Node node;
    Rc rc = load_node(ctx, node, true);
    std::string prescribed;
    if (rc == RC_OK)
        rc = prescribed_item(node, prescribed);
    if (rc != RC_OK)
        return rc;
    MDscOwner layout;
    if (item_layout(layout) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> chosen;
    if (choose(nullptr, layout.d, "ITEM", 1, dictionary_text("STitSlctItem"), ctx, {"ITEM_KEY", "REVISION"}, chosen) !=
            RC_OK ||
        chosen[0].empty())
        return RC_FAILED;
    MDscOwner item;
    if (text_element(item, "ITEM_KEY", chosen[0]) != RC_OK || text_element(item, "REVISION", chosen[1]) != RC_OK)
        return RC_FAILED;
    if (BUILT_CheckStatus(item.d, "ITEM", 0) == RC_OK)
        return mess_report("E-1041-BUILT-ITEM_UNDEFINED", "");
    if (built_has(node.row.d, "DEV")) {
        MDscOwner dev;
        const int16_t flag = chosen[0] == prescribed ? 0 : 1;
        if (MDscAddEl(dev.out(), 1, "DEV", KDT_SHORT_TYPE, 2, 0, &flag) != RC_OK)
            return RC_FAILED;
        rc = built_update_node(node.cls.c_str(), node.id, dev.d);
        if (rc != RC_OK)
            return rc;
    }
    return replace_item(ctx, node, chosen[0], chosen[1]);
}

[[nodiscard]] Rc alternate(MethCtx *ctx)
{
    const char *method = "BuiltAlternate";
    Node node;
    Rc rc = load_node(ctx, node, true);
    if (rc != RC_OK)
        return rc;
    std::string glob, local, base, suffix;
    if ((rc = built_required(ctx, method, "ALT_GLOB", glob)) != RC_OK ||
        (rc = built_required(ctx, method, "LOCAL_BASE", local)) != RC_OK ||
        (rc = built_required(ctx, method, "BASE", base)) != RC_OK)
        return rc;
    if (built_option(ctx, "TYPE_SUFFIX", suffix) != RC_OK || suffix.empty())
        return RC_NOT_FOUND;
    suffix = str_uppered(suffix);
    std::string link, local_cls;
    if (built_class(base, suffix, link) != RC_OK || built_class(local, suffix, local_cls) != RC_OK)
        return RC_FAILED;
    std::string prescribed;
    if ((rc = prescribed_item(node, prescribed)) != RC_OK)
        return rc;

    std::vector<std::string> keys;
    MDscOwner global_key, local_key;
    if (text_element(global_key, "ITEM_KEY", prescribed) != RC_OK ||
        collect_alternatives(str_uppered(glob).c_str(), global_key.d, keys) != RC_OK)
        return RC_FAILED;
    if (MDscCreateIdentObj(local_key.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, link.c_str(), 0) != RC_OK)
        return RC_FAILED;
    if (take_row_values(local_key.d, node.row.d) != RC_OK)
        return RC_FAILED;
    if (built_set_text(local_key.d, "CHILD_ITEM", prescribed) != RC_OK ||
        collect_alternatives(local_cls.c_str(), local_key.d, keys) != RC_OK)
        return RC_FAILED;

    // Each alternative at its active revision; one without any is left out.
    MDscOwner layout;
    ArrayHold offer;
    if (item_layout(layout) != RC_OK || ArrayCreateAdv(&offer.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    for (const std::string &key : keys) {
        const std::string revision = active_revision(key, node.date);
        if (!revision.empty() && add_item_row(offer.a, layout.d, key, item_name(key, revision), revision) != RC_OK)
            return RC_FAILED;
    }
    if (offer.count() == 0)
        return mess_report("E-1026-ALTERNATE-NOT-FOUND", kArea);
    // The prescribed item itself, so that the user can go back to it.
    if (add_item_row(offer.a, layout.d, prescribed, "", "") != RC_OK)
        return RC_FAILED;
    std::vector<std::string> chosen;
    if (choose(offer.a, layout.d, str_uppered(glob).c_str(), 0, "", ctx, {"ITEM_KEY", "REVISION"}, chosen) != RC_OK ||
        chosen[0].empty())
        return RC_FAILED;
    const std::string revision = active_revision(chosen[0], node.date);
    if (revision.empty())
        return mess_report("E-1031-COMM-NO-REVISION", kArea, 1, chosen[1].c_str());
    return replace_item(ctx, node, chosen[0], revision);
}

} // namespace

BuiltChooser &built_chooser()
{
    static BuiltChooser chooser = &DCOM_Uif_SlctFromList;
    return chooser;
}

Rc BUILT_Deviation(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_Deviation");
    return trans_end(deviation(ctx));
}

Rc BUILT_Alternate(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_Alternate");
    return trans_end(alternate(ctx));
}

Rc BUILT_SelectFreeSer(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BUILT_SelectFreeSer");
    FrmObject *target = ctx->target;
    if (target == nullptr)
        return RC_FAILED;
    std::string cls, root_opt;
    if (built_option(ctx, "CLASS", cls) != RC_OK || cls.empty())
        cls = built_object_class(target, ctx);
    cls = str_uppered(cls);
    const bool root_only = built_option(ctx, "ROOT", root_opt) == RC_OK;

    // The unit's item and revision: the first two values of the target's
    // current object (service fields left out).
    MDscOwner current;
    int32_t row = -1;
    if (Array *rows = frm_array_of(target)) {
        row = rows->cur_index;
        void *block = nullptr;
        if (row < 0 ||
            MDscCreateMDsc(current.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, &block, ArrayGetMDsc(rows)) !=
                RC_OK ||
            ArrayCopyFromRow(rows, row, &current.d, 0, 1) != RC_OK)
            return RC_FAILED;
    } else if (Entity *e = frm_entity_of(target); e != nullptr && e->descr != nullptr) {
        if (MDscCreateMDsc(current.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, e->descr) != RC_OK ||
            MDscCopyValues(current.d, e->descr, 0) != RC_OK)
            return RC_FAILED;
    } else {
        return RC_FAILED;
    }
    DescrBuilder(current.d).remove(kServiceFields, 3);
    if (MDscCount(current.d) < 2)
        return RC_FAILED;
    MDscOwner key;
    if (text_element(key, "CHILD_ITEM", tree_value_text(current.d[0])) != RC_OK ||
        text_element(key, "CHILD_REVISION", tree_value_text(current.d[1])) != RC_OK)
        return RC_FAILED;
    if (root_only && built_add_parent_ref(key.out(), ObjectId{0, 0}) != RC_OK)
        return RC_FAILED;
    MDscOwner layout;
    if (MDscAddEl(layout.out(), 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, "") != RC_OK)
        return RC_FAILED;
    ArrayHold rows;
    if (ETRN_SelectFromClass(cls.c_str(), key.d, layout.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 25, 0, nullptr, 0,
                             nullptr, TRANS_END_NO_ROLLBACK) != RC_OK)
        return RC_FAILED;
    ArrayHold offer;
    if (ArrayCreateAdv(&offer.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    std::set<std::string> seen;
    for (int32_t r = 0; r < rows.count(); ++r) {
        const std::string serial = tree_cell_text(rows.a, r, "SERIAL_NO");
        if (serial.empty() || !seen.insert(serial).second)
            continue;
        if (MDscSetValueN(layout.d, 0, 0, serial.c_str()) != RC_OK || ArrayAddRow(offer.a, layout.d, 0) != RC_OK)
            return RC_FAILED;
    }
    if (offer.count() == 0)
        return RC_FAILED;
    std::vector<std::string> chosen;
    if (choose(offer.a, layout.d, cls.c_str(), 0, dictionary_text("STitFreeSer"), ctx, {"SERIAL_NO"}, chosen) != RC_OK ||
        chosen[0].empty())
        return RC_FAILED;
    return FRM_Fro_SetValueByID(target, "SERIAL_NO", chosen[0].c_str(), row, 1) == RC_OK ? RC_OK : RC_FAILED;
}

const MethTable asbuilt_replace_method_table[] = {
    {"BuiltDeviation", meth_address(&BUILT_Deviation)},
    {"BuiltAlternate", meth_address(&BUILT_Alternate)},
    {"SelectFreeSer", meth_address(&BUILT_SelectFreeSer)},
};

Rc BUILT_RegisterReplaceMethods()
{
    return meth_register_rows(asbuilt_replace_method_table);
}
