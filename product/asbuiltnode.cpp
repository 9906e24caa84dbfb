// product/asbuiltnode.cpp - the node function of as-built structure browsers.
//
// An as-built node is a row of the link class (LNK_CL); its children are the
// link rows whose referencing columns of the link class's reference to
// itself (such as REF_TO_LINK, DB_REF_TO_LINK) hold the node's referenced
// values (ZZ_ID, DB_ZZ_ID). When the browser shows attributes of a second
// class (the first field whose class is not the link class), the children
// are joined to that class through the link's CHILD references.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/clsel.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "gui/frm_mdsc.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "product/children.h"
#include "product/nodetext.h"
#include "product/tree_query.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

constexpr const char *kArea = "Method QUERY";

// Columns of the link's reference to itself: referencing, referenced.
struct SelfReference {
    // The two lists run in parallel: referencing[i] is compared with the node's value of
    // referenced[i], so an entry must be added to both or to neither.
    std::vector<std::string> referencing, referenced;
};

// WHERE of the children: each referencing column bound to the node's value
// of its referenced column, then the join to the second table.
[[nodiscard]] Rc s_create_asblt_where(const char *link_class, const SelfReference &self, const MDscEl *node,
                                      const std::string &join, std::string &where, std::vector<QueryDescrEl> &values,
                                      std::vector<std::vector<char>> &storage)
{
    // Needs at least one pair: join begins with " AND " and would follow an empty text otherwise.
    // load_asbuilt_children checks this before the call.
    for (size_t i = 0; i < self.referencing.size(); ++i) {
        short idx = -1;
        MDscFindValue(node, self.referenced[i].c_str(), &idx);
        // A node without the referenced element can't name its children; dropping that column
        // instead would select the children of other nodes too.
        if (idx < 0)
            return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
        // The value is copied at its full capacity plus one zero byte, so a text that fills its
        // element still ends. A null value leaves the buffer all zero. Growing storage moves the
        // inner vectors without moving their bytes, so the pointers already put in values stay
        // good; storage itself must live until the SELECT has run.
        storage.emplace_back(static_cast<size_t>(mdsc_value_capacity(node[idx])) + 1, '\0');
        if (node[idx].value)
            std::memcpy(storage.back().data(), node[idx].value, storage.back().size() - 1);
        QueryDescrEl v{};
        std::snprintf(v.table, sizeof v.table, "%s", link_class);
        std::snprintf(v.column, sizeof v.column, "%s", self.referencing[i].c_str());
        v.value = storage.back().data();
        // The position in values is the number of the placeholder: the first pair is bound to &1,
        // the second to &2. Both are written in the same pass to keep them in step.
        values.push_back(v);
        where += std::string(where.empty() ? "" : " AND ") + link_class + "." + self.referencing[i] + "=&" +
            std::to_string(i + 1);
    }
    where += join;
    return RC_OK;
}

// SELECT of the node's elements: from the second class where the element is
// its attribute and not the link's, else from the link class.
void s_create_asblt_select(const char *link_class, const std::string &second, const MDscEl *layout, std::string &text,
                           std::vector<SelListEl> &sel, std::vector<short> &targets)
{
    // Elements that belong to neither class are skipped, so the columns selected can be fewer than
    // the layout's elements, and targets records where each column goes. With a layout of A
    // (link), X (neither) and B (second class), the text selects A and B and targets is {0, 2}. An
    // attribute that both classes have is read from the link.
    std::string cols;
    for (short i = 0; layout[i].name; ++i) {
        const char *name = layout[i].name;
        std::string table;
        if (!second.empty() && is_class_attribute(second.c_str(), name) == RC_OK &&
            is_class_attribute(link_class, name) != RC_OK)
            table = second;
        else if (is_class_attribute(link_class, name) == RC_OK)
            table = link_class;
        else
            continue;
        cols += (cols.empty() ? "" : ", ") + table + "." + name;
        SelListEl s{};
        std::snprintf(s.table, sizeof s.table, "%s", table.c_str());
        std::snprintf(s.column, sizeof s.column, "%s", name);
        sel.push_back(s);
        targets.push_back(i);
    }
    sel.push_back(SelListEl{});
    // Each class gets its own name as alias, which the WHERE text and the column list use as
    // prefix. The names after & have elements of the same name in the classes descriptor that
    // load_asbuilt_children builds.
    text = "SELECT " + cols + " FROM &" + link_class + " " + link_class +
        (second.empty() ? std::string() : ", &" + second + " " + second);
}

// Works from the metadata to the query: the node gives the layout, LNK_CL the link class, the
// link's references the WHERE text and the join, and the rows found become the array handed to the
// caller. *children is set only on success.
[[nodiscard]] Rc load_asbuilt_children(FrmObject *browser, MDscEl *node, Array **children)
{
    MethCtx *ctx = tree_opener(browser);
    MDscOwner layout;
    if (FRM_MDscCreateWithoutServ(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, node) != RC_OK)
        return RC_FAILED;
    std::string link;
    if (tree_option(ctx, "LNK_CL", link) != RC_OK)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "AsBuiltLoad", "LNK_CL");
    link = str_rtrimmed(link);
    // The class name is written into the SQL text itself and not bound, so anything but an
    // identifier is refused. Trailing blanks are cut first, as they would fail the check.
    if (!fsql::valid_identifier(link))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);

    ClassRefRec *refs = nullptr;
    short count = 0;
    // Only RC_FAILED stops here. With any other result refs may be null, which the loop below
    // allows for, and the missing self-reference is then reported.
    if (referenced_classes(link.c_str(), &refs, &count) == RC_FAILED)
        return RC_FAILED;
    char *second_class = nullptr, *second_attr = nullptr;
    DCOM_get_add_tab(browser, link.c_str(), &second_class, &second_attr);
    std::string second = second_class ? second_class : "";
    // Both strings are the caller's to free; the class name has been copied just before, and the
    // attribute name isn't used.
    std::free(second_class);
    std::free(second_attr);
    // An unusable second class is dropped without an error, and the children are then read from
    // the link class alone.
    if (!second.empty() && !fsql::valid_identifier(second))
        second.clear();

    SelfReference self;
    std::string join;
    for (short i = 0; refs && i < count; ++i) {
        const ClassRefRec &r = refs[i];
        const std::string attr = str_rtrimmed(r.ATTR_NAME), target = str_rtrimmed(r.ATTR_REFERENCE);
        if (tree_same_name(r.CLASS_REFERENCE, link.c_str())) {
            // A reference without a target attribute points to the row's identity, which takes two
            // columns. REF_TO_LINK thus gives the pairs REF_TO_LINK = ZZ_ID and DB_REF_TO_LINK =
            // DB_ZZ_ID; with a target there is just the one pair.
            if (target.empty()) {
                self.referencing.push_back(attr);
                self.referencing.push_back("DB_" + attr);
                self.referenced.push_back("ZZ_ID");
                self.referenced.push_back("DB_ZZ_ID");
            } else {
                self.referencing.push_back(attr);
                self.referenced.push_back(target);
            }
        } else if (!second.empty() && tree_same_name(r.CLASS_REFERENCE, second.c_str()) &&
                   attr.find("CHILD") != std::string::npos && !target.empty()) {
            join += " AND " + link + "." + attr + "=" + second + "." + target;
        }
    }
    if (self.referencing.empty())
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);

    std::string where;
    std::vector<QueryDescrEl> values;
    std::vector<std::vector<char>> storage;
    if (s_create_asblt_where(link.c_str(), self, node, second.empty() ? std::string() : join, where, values, storage) !=
        RC_OK)
        return RC_FAILED;
    // An empty element ends the list of bound values, so it has to come after the last real one.
    values.push_back(QueryDescrEl{});

    ProcSettings *s = settings_get();
    // Notifications are off while the children are read. From here to the line that restores the
    // setting, failures are carried in rc and not returned, as an early return would leave them
    // off for the whole process.
    const short notifications = s->notifications_on;
    s->notifications_on = 0;
    ArrayOwner rows;
    Rc rc = ArrayCreateAdv(&rows.a, layout.d, 0, 1, nullptr, 16, 0) == RC_OK ? RC_OK : RC_FAILED;
    if (rc == RC_OK) {
        std::string text;
        std::vector<SelListEl> sel;
        std::vector<short> targets;
        s_create_asblt_select(link.c_str(), second, layout.d, text, sel, targets);
        text += " WHERE " + where;
        MDscOwner classes;
        DescrBuilder(&classes.d).add(link.c_str(), KDT_STR_TYPE, 32, 0, link.c_str());
        if (!second.empty())
            DescrBuilder(&classes.d).add(second.c_str(), KDT_STR_TYPE, 32, 0, second.c_str());
        rc = SelectToArray(text.c_str(), sel.data(), values.data(), classes.d, OPEN_FLEXIBLE, &rows.a, nullptr, 0, 16,
                           0, nullptr, 16, targets.data());
        // A node without children is no error: the caller gets an array with no rows.
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    s->notifications_on = notifications;
    if (rc != RC_OK)
        return RC_FAILED;
    *children = rows.a;
    // The array now belongs to the caller; clearing the owner's pointer keeps its destructor from
    // freeing it.
    rows.a = nullptr;
    return RC_OK;
}

} // namespace

// Children are read only for depth_flag 0 and a non-null children pointer; other calls just fill
// in the node's text and icon. The text is made even when reading the children failed, and the
// result returned is that of the children, not of the text.
Rc AsBuiltLoad(FrmObject *browser, MDscEl *node, char *text, short *count, char *second, char *icon, short depth_flag,
               Array **children)
{
    TraceScope trace("DCOM_load_asbuilt");
    Rc rc = RC_OK;
    if (depth_flag == 0 && children) {
        *children = nullptr;
        rc = load_asbuilt_children(browser, node, children);
    }
    (void)DCOM_NodeText(browser, node, nullptr, nullptr, text, count, nullptr, icon);
    if (second)
        second[0] = '\0';
    return rc;
}
