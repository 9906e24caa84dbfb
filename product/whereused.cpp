// product/whereused.cpp - the node function of where-used browsers.
#include "product/whereused.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/clsel.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_kit.h"
#include "gui/frm_mdsc.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"
#include "meta/query/linkdescr.h"
#include "product/nodetext.h"
#include "product/tree_query.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

// Supplies the text and the children of a node in a where-used browser, whose levels alternate
// between objects and link classes. LoadImpact tells the two apart by the node's TRG value. Below
// an object, object_children lists the link classes through which it is used; below a link class,
// link_class_children lists the objects that use the object above it. Both resolve the configured
// link class with DCOM_TreeTypeLinkClass, query through TreeQuery, and hand the child array to the
// caller only on success. The link class branch also depends on the browser's current selection,
// from which it takes the object above.
constexpr const char *kArea = "Method QUERY";

// A missing element and an empty value both come back as an empty string, so callers cannot tell
// them apart.
std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0 ? tree_value_text(d[idx]) : std::string();
}

// Compares with tree_same_name rather than ==, as the other name tests here do.
bool contains(const std::vector<std::string> &v, const char *s)
{
    for (const std::string &x : v)
        if (tree_same_name(x.c_str(), s))
            return true;
    return false;
}

// The attribute and class an element stands for: its browser field's, else
// the element's own name (class empty).
void element_column(FrmObject *browser, const char *element, std::string &attr, std::string &cls)
{
    FrmField *f = browser ? FRM_GetFldByID(element, browser) : nullptr;
    // Without a browser, or without a field of that id, the element is taken to be named after its
    // attribute.
    attr = f && f->name[0] ? str_rtrimmed(f->name) : std::string(element);
    cls = f ? str_rtrimmed(f->cls) : std::string();
}

// A class keeps revisions when its main identifier holds REVISION and the
// class has the ZZ_SYSTIME of the newest-first rule.
bool keeps_revisions(const char *cls)
{
    return contains(tree_ident_names(cls), "REVISION") && is_class_attribute(cls, "ZZ_SYSTIME") == RC_OK;
}

// Fetches the node above the selected one through the GUI hook. On RC_OK the caller owns *out;
// otherwise whatever the hook left there is freed, *out is null and the failure has been reported.
[[nodiscard]] Rc parent_of_selected(FrmObject *browser, MDscEl **out)
{
    auto hook = frm_kit().brow_get_parent_selected_node;
    *out = nullptr;
    if (browser && browser->widget && hook && hook(browser->widget, out) == RC_OK && *out)
        return RC_OK;
    MDscFree(*out, 1);
    *out = nullptr;
    return mess_report("E-0524-GUI-BROW_PARENT_NODE", "GUI");
}

// Sets a text column if the rows have it; a layout without the column is accepted silently.
Rc set_text(Array *rows, int32_t r, const char *name, const std::string &value)
{
    short idx = -1;
    ArrayFindValue(rows, r, name, &idx);
    if (idx < 0)
        return RC_OK;
    // The value is cut to the column's declared length: "ABCDEF" in a column of 4 is stored as
    // "ABCD".
    std::string cut = value.substr(0, static_cast<size_t>(ArrayGetMDsc(rows)[idx].length));
    return ArraySetValueType(rows, r, name, KDT_STR_TYPE, cut.c_str()) == RC_OK ? RC_OK : RC_FAILED;
}

// Maps the two configured member aliases to the fixed names TRG and SRC, so that the queries and
// the SQL rule below can use TRG whatever the configuration calls it. The caller owns the result.
MDscEl *member_aliases(const std::string &trg, const std::string &src, const std::string &link_class)
{
    MDscEl *d = nullptr;
    DescrBuilder(&d).add(trg.c_str(), KDT_STR_TYPE, 32, 0, "TRG").add(src.c_str(), KDT_STR_TYPE, 32, 0, "SRC");
    (void)link_class;
    return d;
}

// Link classes of an object node through which it is used at least once.
[[nodiscard]] Rc object_children(FrmObject *browser, MDscEl *node, MDscEl *layout, Array **children)
{
    // Works in two steps: copy the link classes configured for the object's class into rows of the
    // node layout, then remove those whose query counts no use.
    const std::string cls = text_of(node, "CLASS_ID");
    ArrayOwner rows;
    MDscOwner key;
    DescrBuilder(&key.d).add("BASE_CLASS", KDT_STR_TYPE, 32, 0, cls.c_str());
    if (ArrayCreateAdv(&rows.a, layout, 0, 1, nullptr, 16, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner imp_layout;
    if (MDscCreateDBObj(&imp_layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 0, "IMP_LNK_CL") != RC_OK)
        return RC_FAILED;
    Array *imp = nullptr;
    Rc rc = ETRN_SelectFromClass("IMP_LNK_CL", key.d, imp_layout.d, OPEN_FLEXIBLE, &imp, nullptr, 0, 16, 0, nullptr, 16,
                                 nullptr, 0);
    ArrayOwner imp_owner{imp};
    // No configured link class is a normal case: the row array stays empty and the loop below does
    // not run.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (imp && ArrayCopyToExisted(rows.a, imp, 0) != RC_OK)
        return RC_FAILED;

    // The used object's key, by the main identifier of its class.
    const std::vector<std::string> ident = tree_ident_names(cls.c_str());
    struct Cond {
        std::string attr;
        // Points into the node, not at a copy, so the conditions are valid only while the node is.
        const MDscEl *value;
    };
    std::vector<Cond> conds;
    {
        FrmLookupQuiet quiet;
        for (short i = 0; node[i].name; ++i) {
            std::string attr, field_cls;
            element_column(browser, node[i].name, attr, field_cls);
            // A field tied to another class is skipped even when its attribute name matches, since
            // its value does not identify this object.
            if (!field_cls.empty() && !tree_same_name(field_cls.c_str(), cls.c_str()))
                continue;
            if (contains(ident, attr.c_str()))
                conds.push_back({attr, &node[i]});
        }
    }
    std::string add_from, add_cond;
    const MDscEl *bound = nullptr;
    Set *own_cld = tree_frame_cld(browser);
    // Only RC_FAILED stops the load; with any other result the two texts are used as they stand.
    if (tree_param(own_cld, "ADD_FROM", add_from) == RC_FAILED || tree_add_cond(own_cld, add_cond, &bound) == RC_FAILED)
        return RC_FAILED;

    int32_t r = 0;
    Rc result = RC_OK;
    while (r < rows.a->row_count) {
        std::string configured, trg, src;
        {
            short idx = -1;
            ArrayFindValue(rows.a, r, "LNK_CL", &idx);
            if (idx < 0)
                return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
            // Binds the shared row descriptor to row r so that text_of can read it. The texts are
            // copied into strings before ArrayMDscToBase undoes the binding.
            array_bind_row(rows.a, r);
            const MDscEl *row = ArrayGetMDsc(rows.a);
            configured = text_of(row, "LNK_CL");
            trg = text_of(row, "TRG");
            src = text_of(row, "SRC");
            ArrayMDscToBase(rows.a);
        }
        char link_class[40] = "";
        rc = DCOM_TreeTypeLinkClass(configured.c_str(), link_class, sizeof link_class);
        // A link class that cannot be resolved ends the whole list with that result code, and no
        // array is handed over.
        if (rc != RC_OK) {
            result = rc;
            break;
        }
        MDscOwner aliases(member_aliases(trg, src, link_class));
        char src_class[33] = "";
        {
            LinkDescr *ld = nullptr;
            short count = 0;
            rc = DQUR_CreateLinkDescriptor(link_class, aliases.d, trg.c_str(), &ld, &count);
            // Owns the descriptor until the end of the block; the source class has been copied
            // into src_class by then.
            std::unique_ptr<LinkDescr[]> owner(ld);
            if (rc != RC_OK || DQUR_GetClassByBasicAlias(link_class, ld, count, src.c_str(), src_class) != RC_OK) {
                result = RC_FAILED;
                break;
            }
        }
        TreeQuery q;
        // select names the external alias TRG, while equals below takes the basic alias of the
        // source member.
        q.select("TRG", "COUNT", 0);
        for (const Cond &c : conds)
            if (q.equals(src.c_str(), src_class, c.attr.c_str(), *c.value) != RC_OK)
                return RC_FAILED;
        MDscOwner count_layout;
        DescrBuilder(&count_layout.d).add("COUNT", KDT_LONG_TYPE, 4, 0, nullptr);
        ArrayOwner counted;
        rc = q.run(link_class, aliases.d, trg.c_str(), add_from.c_str(), add_cond.c_str(), tree_opener(browser),
                   count_layout.d, &counted.a, bound);
        if (rc != RC_OK && rc != RC_NOT_FOUND) {
            result = RC_FAILED;
            break;
        }
        // Adds up the COUNT values of all returned rows. With no array or no rows the total stays
        // 0, which removes the link class.
        int64_t total = 0;
        for (int32_t k = 0; counted.a && k < counted.a->row_count; ++k) {
            const void *v = ArrayFindValue(counted.a, k, "COUNT", nullptr);
            if (v)
                total += *static_cast<const int32_t *>(v);
        }
        if (total == 0) {
            // r is not advanced after a deletion, because the next row takes the freed index. With
            // rows 0, 1 and 2, deleting row 1 makes the old row 2 the next row 1.
            if (ArrayDeleteN(rows.a, r) != RC_OK)
                return RC_FAILED;
        } else {
            ++r;
        }
    }
    if (result == RC_OK)
        *children = rows.release();
    return result;
}

// Objects that use the object above the node through its link class.
[[nodiscard]] Rc link_class_children(FrmObject *browser, MDscEl *node, MDscEl *layout, Array **children)
{
    // The configured name is kept beside the resolved one: the query uses the resolved class,
    // while the children carry the configured name so that later loads can resolve it again.
    const std::string configured = text_of(node, "LNK_CL");
    const std::string trg = text_of(node, "TRG"), src = text_of(node, "SRC");
    char link_class[40] = "";
    Rc rc = DCOM_TreeTypeLinkClass(configured.c_str(), link_class, sizeof link_class);
    if (rc != RC_OK)
        return rc;
    MDscOwner aliases(member_aliases(trg, src, link_class));
    LinkDescr *ld = nullptr;
    short count = 0;
    rc = DQUR_CreateLinkDescriptor(link_class, aliases.d, trg.c_str(), &ld, &count);
    std::unique_ptr<LinkDescr[]> owner(ld);
    if (rc != RC_OK)
        return RC_FAILED;
    char user_class[33] = "";
    const char *lnk_alias = nullptr;
    short trg_el = -1;
    if (DQUR_GetClassByBasicAlias(link_class, ld, count, trg.c_str(), user_class) != RC_OK ||
        DQUR_GetExtAliasByBasicAlias(ld, count, "LNK", &lnk_alias) != RC_OK ||
        DQUR_GetElNoByBasicAlias(ld, count, trg.c_str(), &trg_el) != RC_OK)
        return RC_FAILED;

    // Must stay alive until the query has run, as the conditions are built from its values.
    MDscOwner above;
    if (parent_of_selected(browser, &above.d) != RC_OK)
        return RC_FAILED;
    const std::string object_class = text_of(above.d, "CLASS_ID");
    const std::vector<std::string> ident = tree_ident_names(object_class.c_str());

    TreeQuery q;
    {
        FrmLookupQuiet quiet;
        for (short i = 0; layout[i].name; ++i) {
            std::string attr, field_cls;
            element_column(browser, layout[i].name, attr, field_cls);
            // A field with a class must match that class; one without is placed by looking the
            // attribute up in the catalogue. The user's class is tried first, so an attribute that
            // both classes have is read from the user and not from the link.
            const bool user_field = field_cls.empty() ? is_class_attribute(user_class, attr.c_str()) == RC_OK
                                                      : tree_same_name(field_cls.c_str(), user_class);
            // A field may name the link class in its configured or in its resolved form, so both
            // are compared.
            const bool link_field = !user_field &&
                (field_cls.empty() ? is_class_attribute(link_class, attr.c_str()) == RC_OK
                                   : tree_same_name(field_cls.c_str(), configured.c_str()) ||
                         tree_same_name(field_cls.c_str(), link_class));
            if (user_field)
                q.select("TRG", attr.c_str(), i);
            else if (link_field)
                q.select(lnk_alias, attr.c_str(), i);
            const bool object_field =
                field_cls.empty() ? true : tree_same_name(field_cls.c_str(), object_class.c_str());
            // Separate from the selection above: the same element can be read from the user and
            // also, with the upper object's value, restrict the source side.
            if (object_field && contains(ident, attr.c_str())) {
                short idx = -1;
                MDscFindValue(above.d, layout[i].name, &idx);
                if (idx >= 0 && q.equals(src.c_str(), object_class.c_str(), attr.c_str(), above.d[idx]) != RC_OK)
                    return RC_FAILED;
            }
        }
    }
    std::string add_from, add_cond;
    const MDscEl *bound = nullptr;
    Set *own_cld = tree_frame_cld(browser);
    if (tree_param(own_cld, "ADD_FROM", add_from) == RC_FAILED || tree_add_cond(own_cld, add_cond, &bound) == RC_FAILED)
        return RC_FAILED;

    // Only the newest revision of each user, unless the link names the revision.
    if (keeps_revisions(user_class)) {
        ClassStructure *cs = nullptr;
        if (get_class_structure(link_class, &cs) != RC_OK || !cs)
            return RC_FAILED;
        // First link attribute that refers to the user's side; the attributes that belong to the
        // same reference are read on from there.
        const short first = ld[trg_el].attr_index;
        bool names_revision = false;
        std::string key_attr, link_attr;
        if (first >= 0 && first < cs->count) {
            const short group = cs->attrs[first].ATTR_REF_GROUP;
            for (short k = first; k < cs->count; ++k) {
                // Walks one reference: a group number of 0 means a single attribute, otherwise the
                // run of attributes sharing the number. With groups 3, 3, 0 from the first
                // attribute on, two are read and the third ends the loop.
                const ClassAttr &a = cs->attrs[k];
                if (k > first && (group == 0 || a.ATTR_REF_GROUP != group))
                    break;
                if (!tree_same_name(a.CLASS_REFERENCE, user_class))
                    break;
                // A link that stores the revision already points at one exact user, so the
                // newest-revision rule would wrongly drop links to older ones.
                if (tree_same_name(a.ATTR_REFERENCE, "REVISION"))
                    names_revision = true;
                key_attr = str_rtrimmed(a.ATTR_REFERENCE);
                if (group == 0)
                    break;
            }
        }
        // Both names are pasted into SQL text, so the rule is added only when they are valid
        // identifiers.
        if (!names_revision && !key_attr.empty() && fsql::valid_identifier(key_attr) &&
            fsql::valid_identifier(str_rtrimmed(user_class))) {
            // For a user class DOC with the key attribute NAME this keeps a row only if its
            // ZZ_SYSTIME equals the largest one among the DOC rows of the same NAME. The alias
            // NEWEST separates the inner rows from TRG.
            const std::string rule = "TRG.ZZ_SYSTIME=(SELECT MAX(NEWEST.ZZ_SYSTIME) FROM " + str_rtrimmed(user_class) +
                " NEWEST WHERE NEWEST." + key_attr + "=TRG." + key_attr + ")";
            add_cond = add_cond.empty() ? rule : add_cond + " AND " + rule;
        }
    }

    ArrayOwner rows;
    if (ArrayCreateAdv(&rows.a, layout, 0, 1, nullptr, 16, 0) != RC_OK)
        return RC_FAILED;
    rc = q.run(link_class, aliases.d, trg.c_str(), add_from.c_str(), add_cond.c_str(), tree_opener(browser), layout,
               &rows.a, bound);
    // An object without users is not an error, so RC_NOT_FOUND goes on to hand over the array.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    // The query does not supply these two columns as the browser needs them: CLASS_ID tells the
    // next load which class the child has, and LNK_CL how it was reached.
    for (int32_t r = 0; r < rows.a->row_count; ++r)
        if (set_text(rows.a, r, "CLASS_ID", user_class) != RC_OK || set_text(rows.a, r, "LNK_CL", configured) != RC_OK)
            return RC_FAILED;
    *children = rows.release();
    return RC_OK;
}

// The node text of a link-class node: the shown fields without a class, each
// value as its dictionary text when there is one.
void link_node_text(FrmObject *browser, const MDscEl *node, char *text, short *count, char *second, char *icon)
{
    std::string out;
    short n = 0;
    for (short i = 0; browser && i < browser->field_count; ++i) {
        const FrmField &f = browser->fields[i];
        if (f.visibility != 2 || f.cls[0])
            continue;
        std::string value = text_of(node, f.id);
        char dict[65] = "";
        // The dictionary text replaces the value only when the lookup succeeds and is not empty;
        // otherwise the raw value is shown.
        if (!value.empty() && DICT_GetAccess(value.c_str(), dict, sizeof dict, 0) == RC_OK && dict[0])
            value = str_rtrimmed(dict);
        // A value that would not fit together with its line end is left out whole instead of being
        // cut. The strict comparison leaves room for the terminating null.
        if (out.size() + value.size() + 1 < TREE_NODE_TEXT_MAX)
            out += value + "\n";
        // Counts the shown fields, including those with an empty value, which still take a line.
        ++n;
    }
    if (text)
        std::snprintf(text, TREE_NODE_TEXT_MAX, "%s", out.c_str());
    if (count)
        *count = n;
    // Link class nodes have neither a second text nor an icon, so both are set to empty strings.
    if (second)
        second[0] = '\0';
    if (icon)
        icon[0] = '\0';
}

} // namespace

// Replaces the first _DEF in a configured name by the installation's base suffix. With the suffix
// AB, LNK_DEF becomes LNK_AB and X_DEF_Y becomes X_AB_Y; a name without _DEF passes through with
// trailing blanks removed.
Rc DCOM_TreeTypeLinkClass(const char *configured, char *out, int size)
{
    std::string name = str_rtrimmed(configured ? configured : "");
    const size_t def = name.find("_DEF");
    if (def != std::string::npos) {
        char suffix[7] = "";
        // A missing or blank suffix gives RC_NOT_FOUND and leaves out unchanged, so callers must
        // check the result before using the name.
        if (STUP_GetValue("BASE_TYPE_SUFFIX", suffix, KDT_STR_TYPE, 6, nullptr) != RC_OK || !str_rtrimmed(suffix)[0])
            return RC_NOT_FOUND;
        // def + 1 keeps the underscore, and def + 4 skips all of _DEF, so anything behind it is
        // preserved.
        name = name.substr(0, def + 1) + str_rtrimmed(suffix) + name.substr(def + 4);
    }
    std::snprintf(out, static_cast<size_t>(size), "%s", name.c_str());
    return RC_OK;
}

Rc LoadImpact(FrmObject *browser, MDscEl *node, char *text, short *count, char *second, char *icon, short depth_flag,
              Array **children)
{
    TraceScope trace("DCOM_load_impact");
    // The rows object_children takes from the configuration carry TRG, which is what makes them
    // link class nodes on the next load.
    const bool link_node = !text_of(node, "TRG").empty();
    Rc rc = RC_OK;
    // Children are read only for a depth flag of 0 and a caller that wants them. *children is set
    // to null first, so it stays null when loading fails.
    if (depth_flag == 0 && children) {
        *children = nullptr;
        MDscOwner layout;
        // The children's layout is derived from the node itself, without the service elements, so
        // parent and child rows share their element names.
        if (FRM_MDscCreateWithoutServ(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, node) != RC_OK)
            return RC_FAILED;
        rc = link_node ? link_class_children(browser, node, layout.d, children)
                       : object_children(browser, node, layout.d, children);
    }
    // The text is filled in even when loading the children failed; the result code reports the
    // children alone, and that of DCOM_NodeText is dropped on purpose.
    if (link_node) {
        link_node_text(browser, node, text, count, second, icon);
    } else {
        const std::string cls = text_of(node, "CLASS_ID"), lnk = text_of(node, "LNK_CL");
        (void)DCOM_NodeText(browser, node, cls.c_str(), lnk.empty() ? nullptr : lnk.c_str(), text, count, second, icon);
    }
    return rc;
}
