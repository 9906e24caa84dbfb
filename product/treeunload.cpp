// product/treeunload.cpp - a product structure written to a tool interface
// file, breadth first (see treeunload.h for the file layout).
#include "product/treeunload.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/blockfile.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/privfile.h"
#include "core/recfile.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"
#include "meta/query/linkdescr.h"
#include "product/children.h"
#include "product/tree_query.h"
#include "product/tree_util.h"
#include "core/mdsc_builder.h"

namespace {

// Walks a product structure from one retrieved root and appends its nodes and links to a text
// file. The entry function checks its arguments, opens the file, switches the record layout and
// builds one combined node layout, in which the root class's attributes come first and the link's
// follow. unload_root then writes the root and makes it the first parent, and unload_children
// turns one list of parents into the next until a list is empty or the depth limit is reached.
// Unload does the formatting, while Context and TreeWalk carry the settings shared by the levels.
// The record layout is global state, so it has to be put back on the way out.
constexpr const char *kArea = "DCOM_Tools_UnloadTreeToIntrf";
// Owner name under which the type lookups of expansion() are made; the destructor of Unload frees
// them by the same name, so the two uses must agree.
constexpr const char *kUdtOwner = "TREE_UNLOAD";
constexpr const char *kDeleted = "*DEL*";

// The columns of a user-defined type value that the mask can add.
struct UdtColumn {
    // Mask bit that asks for this column. Bit 1 is not in the table because add_columns reads it
    // as a request for the whole table.
    short bit;
    const char *column;
    const char *suffix;
};
constexpr UdtColumn kUdtColumns[] = {{2, "TYPE_NAME", "_TPNM"},    {4, "VALUE_ID", "_VLID"},
                                     {8, "ORDER_NO", "_ORNO"},     {16, "TYPE_CODE", "_CODE"},
                                     {32, "SHORT_DESCR", "_SDSC"}, {64, "ZZ_COUNTER", "_ZZCN"}};

// One written column: a node element, or an expansion column of one.
struct OutColumn {
    std::string name;
    short type;
    short length;
    // Index into the combined node layout, not into the class's own attributes. An expansion
    // column carries the same index as the attribute it expands.
    short source;         // node element
    const char *udt_col;  // expansion column, or null
    std::string udt_type; // the type of the expanded attribute
};

struct FileCloser {
    void operator()(FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};

// A node of a level list: its values in the node layout, and the chain of
// keys above it (for the loop test).
struct Node {
    MDscOwner values;
    // Shared ownership keeps the ancestors alive after the walk has dropped their level list; the
    // loop test still needs their keys.
    std::shared_ptr<const Node> parent;
    // Built by node_key from the root class's main identifier, so keys of different nodes can be
    // compared as plain strings.
    std::string key;
};

// The class's attributes as a descriptor with values (identity per flag,
// ZZ_COUNTER dropped for the no-counter flag).
[[nodiscard]] Rc class_layout(const char *cls, short with_zz_id, short no_counter, MDscEl **out)
{
    // The caller owns *out through its MDscOwner, also when this fails, so nothing is freed here.
    if (MDscCreateDBObj(out, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, with_zz_id ? 1 : 0, cls) != RC_OK)
        return RC_FAILED;
    if (no_counter) {
        const char *names[] = {"ZZ_COUNTER"};
        DescrBuilder(*out).remove(names, 1);
    }
    return RC_OK;
}

// Finds the user-defined type of an attribute: the explicit type reference wins, and a class
// reference counts as one only for reference type 2. An empty result means the attribute gets no
// expansion columns.
std::string udt_of(const char *cls, const char *attr)
{
    ClassAttr *a = nullptr;
    if (get_attr_descriptor(cls, attr, &a, 0) != RC_OK || !a)
        return {};
    const std::string udt = str_rtrimmed(a->UDTP_REFERENCE);
    if (!udt.empty())
        return udt;
    return a->ATTR_REF_TYPE == 2 && a->CLASS_REFERENCE[0] ? str_rtrimmed(a->CLASS_REFERENCE) : std::string();
}

// Appends the output columns for one part of the node layout. The offset is the position of that
// part: with 5 root attributes the link part is added with offset 5, so its first column reads
// node element 5. A null part adds nothing.
void add_columns(std::vector<OutColumn> &out, const MDscEl *part, short offset, const char *cls, short mask)
{
    for (short i = 0; part && part[i].name; ++i) {
        out.push_back({part[i].name, part[i].type, part[i].length, static_cast<short>(offset + i), nullptr, {}});
        const std::string type = udt_of(cls, part[i].name);
        if (type.empty() || mask == 0)
            continue;
        for (const UdtColumn &c : kUdtColumns) {
            // Mask 6 (2 + 4) gives the _TPNM and _VLID columns, and mask 1 gives all six. The
            // order in the file is that of the table, whatever the mask.
            if (!(mask & 1) && !(mask & c.bit))
                continue;
            std::string name = std::string(part[i].name) + c.suffix;
            for (char &ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // The expansion is text of up to 80 characters whatever the attribute's own type, and
            // it sits directly behind the attribute it explains.
            out.push_back({name, KDT_STR_TYPE, 80, static_cast<short>(offset + i), c.column, type});
        }
    }
}

class Unload {
public:
    Unload(FILE *file, short empty_fields, const char *date_template)
        : file_(file), empty_fields_(empty_fields), date_template_(date_template)
    {
    }
    // Releases the type values that the expansions of this run looked up, on success and on
    // failure alike.
    ~Unload() { UDTP_FrameFree(kUdtOwner); }

    // Writes the node's columns (as the out layout says) as one record.
    [[nodiscard]] Rc write_record(const std::vector<OutColumn> &columns, const MDscEl *node)
    {
        // Builds a fresh descriptor shaped like the output columns, fills it from the node, checks
        // it, and hands it to put(). Nothing reaches the file until every value has passed the
        // check.
        std::vector<std::string> names;
        std::vector<const char *> name_ptrs;
        std::vector<short> types, lengths;
        for (const OutColumn &c : columns) {
            names.push_back(c.name);
            types.push_back(c.type);
            lengths.push_back(c.length);
        }
        // The pointers are taken in a second loop because names may reallocate while it grows,
        // which would leave earlier c_str() pointers dangling.
        for (const std::string &n : names)
            name_ptrs.push_back(n.c_str());
        MDscOwner out;
        if (MDscCreate(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(columns.size()),
                       name_ptrs.data(), types.data(), lengths.data()) != RC_OK)
            return RC_FAILED;
        for (size_t i = 0; i < columns.size(); ++i) {
            const OutColumn &c = columns[i];
            const MDscEl &src = node[c.source];
            if (!c.udt_col) {
                // A null source value is not copied, so the column stays as MDscCreate made it.
                if (src.value && MDscSetValueN(out.d, static_cast<short>(i), 0, src.value) != RC_OK)
                    return RC_FAILED;
                continue;
            }
            const std::string text = expansion(c, src);
            if (MDscSetValueTypeN(out.d, static_cast<short>(i), KDT_STR_TYPE, 0, text.c_str()) != RC_OK)
                return RC_FAILED;
        }
        // The check runs on the finished output values, so it covers the expansion texts as well
        // as the node's own attributes. Non-text types are skipped.
        for (const MDscEl *el = out.d; el->name; ++el) {
            if (!el->value || !type_is_text(el->type) || IfEmpty(el->type, el->value))
                continue;
            const std::string text = tree_value_text(*el);
            if (text.find_first_of("\r\n") != std::string::npos)
                return mess_report("S-0264-COMM-LINE_BREAK_IN_VALUE", kArea, 1, el->name);
        }
        return put(out.d, nullptr, nullptr);
    }
    // Writes the identifier of the parent so that a reader can attach the child that follows. The
    // names come from the root class; one that the parent's layout lacks is left out of the
    // record.
    [[nodiscard]] Rc write_parent_key(const std::vector<std::string> &ident, const MDscEl *parent)
    {
        MDscOwner key;
        for (const std::string &k : ident) {
            short idx = -1;
            MDscFindValue(parent, k.c_str(), &idx);
            if (idx < 0)
                continue;
            if (MDscAddEl(&key.d, 1, k.c_str(), parent[idx].type, parent[idx].length, 0, parent[idx].value) != RC_OK)
                return RC_FAILED;
        }
        for (const MDscEl *el = key.d; el && el->name; ++el) {
            if (tree_value_text(*el).find_first_of("\r\n") != std::string::npos)
                return mess_report("S-0264-COMM-LINE_BREAK_IN_VALUE", kArea, 1, el->name);
        }
        return put(key.d, nullptr, nullptr);
    }
    // Ends a record, and flushes so that a write error shows up here and not at some later call.
    [[nodiscard]] Rc empty_line()
    {
        if (std::fputs("\n", file_) < 0 || std::fflush(file_) != 0) {
            // errno is saved first, since reporting the message may itself change it.
            const int err = errno;
            mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, std::strerror(err));
            errno = 0;
            return RC_FAILED;
        }
        return RC_OK;
    }
    // Writes either a descriptor or a single name and value; callers pass null for the form they
    // do not use. Any result other than RC_OK becomes RC_FAILED.
    [[nodiscard]] Rc put(const MDscEl *d, const char *name, const char *value)
    {
        return FLST_Tools_PutString(file_, d, name, value, empty_fields_, date_template_) == RC_OK ? RC_OK : RC_FAILED;
    }

private:
    // Gives the text of one expansion column. An empty attribute gives an empty text, so the
    // deleted mark appears only where the node does hold a value id.
    std::string expansion(const OutColumn &c, const MDscEl &attr)
    {
        if (!attr.value || IfEmpty(attr.type, attr.value))
            return {};
        const short id = tree_value_short(attr);
        MDscOwner value;
        short position = UDTP_NO_POSITION;
        // A failed lookup and a value without a position are treated alike: both give the deleted
        // mark and the unload goes on.
        if (UDTP_GetMDscById(c.udt_type.c_str(), kUdtOwner, 2, id, &value.d, &position) != RC_OK ||
            position == UDTP_NO_POSITION)
            return kDeleted;
        short idx = -1;
        MDscFindValue(value.d, "ORDER_NO", &idx);
        // An ORDER_NO of -1 marks a deleted value. This test comes before the TYPE_NAME case, so a
        // deleted value shows the mark in its _TPNM column too.
        if (idx >= 0 && tree_value_short(value.d[idx]) == -1)
            return kDeleted;
        // The type name is already known from the column, so it is not looked up in the value.
        if (std::strcmp(c.udt_col, "TYPE_NAME") == 0)
            return c.udt_type;
        idx = -1;
        MDscFindValue(value.d, c.udt_col, &idx);
        return idx >= 0 ? tree_value_text(value.d[idx]) : std::string();
    }

    FILE *file_;
    short empty_fields_;
    const char *date_template_;
};

// Joins the identifier values into one comparable string. The separator after each part keeps
// ("1", "23") and ("12", "3") apart, and a missing attribute still contributes an empty part, so
// the positions stay aligned.
std::string node_key(const MDscEl *node, const std::vector<std::string> &ident)
{
    std::string key;
    for (const std::string &k : ident) {
        short idx = -1;
        MDscFindValue(node, k.c_str(), &idx);
        key += (idx >= 0 ? tree_value_key(node[idx]) : std::string()) + '\x1f';
    }
    return key;
}

// Looks upwards from the given node, that node included. Only ancestors count: an object used in
// two separate branches is no loop and is expanded in both.
bool on_chain(const Node *n, const std::string &key)
{
    for (; n; n = n->parent.get())
        if (n->key == key)
            return true;
    return false;
}

// What the child query needs for any parent. child_member fills the external aliases, the child
// class and its identifier names; the rest is set by the entry function.
struct Context {
    const char *root_class;
    const char *link_class;
    const MDscEl *aliases;
    const char *parent_alias;
    const char *child_alias;
    const char *add_from;
    const char *add_cond;
    // Boundary inside the layout: elements below this index are the root class's attributes, the
    // others the link's.
    short root_count;      // elements of the first part of the node layout
    const MDscEl *layout;  // node layout
    std::string child_ext; // the child member's external alias
    std::string link_ext;  // the link's external alias
    char child_class[33];
    std::vector<std::string> child_ident;
};

// Reads the direct children of one parent in a single query. Child attributes and link attributes
// land in one row shaped like the node layout, so each row can later serve as a parent itself.
[[nodiscard]] Rc DCOM_ToolsLoadChildrenIntoArray(const Context &cx, const MDscEl *parent, Array **rows)
{
    TreeQuery q;
    for (short i = 0; cx.layout[i].name; ++i) {
        const char *name = cx.layout[i].name;
        const bool root_part = i < cx.root_count;
        // A root class attribute that the child's class does not have is not selected, because the
        // query would name an unknown column.
        if (root_part && is_class_attribute(cx.child_class, name) == RC_OK) {
            q.select(cx.child_ext.c_str(), name, i);
            bool in_ident = false;
            for (const std::string &k : cx.child_ident)
                in_ident = in_ident || tree_same_name(k.c_str(), name);
            // An identifier attribute is also a condition on the parent's side. parent[i] is the
            // matching value because every node uses the same layout.
            if (in_ident && q.equals(cx.parent_alias, cx.child_class, name, parent[i]) != RC_OK)
                return RC_FAILED;
        } else if (!root_part) {
            q.select(cx.link_ext.c_str(), name, i);
        }
    }
    return q.run(cx.link_class, cx.aliases, cx.child_alias, cx.add_from, cx.add_cond, nullptr, cx.layout, rows);
}

// Every main ident attribute of the root class must be given.
Rc check_root_ident(const MDscEl *root_ident, const std::vector<std::string> &root_ident_keys)
{
    // Runs before the file is opened, so an incomplete identifier leaves the interface file
    // untouched. The message names the first attribute that is missing.
    for (const std::string &k : root_ident_keys) {
        short idx = -1;
        MDscFindValue(root_ident, k.c_str(), &idx);
        if (idx < 0)
            return mess_report("S-0259-COMM-IDENT_IS_ABSENT", kArea, 1, k.c_str());
    }
    return RC_OK;
}

// The root's and the link's values, the root retrieved; the node layout: the root's attributes,
// then the link's.
Rc node_layouts(const char *root_class, const char *link_class, const MDscEl *root_ident, short with_zz_id,
                short no_zz_counter, MDscOwner &root_values, MDscOwner &link_values, MDscOwner &layout)
{
    Rc rc = class_layout(root_class, with_zz_id, no_zz_counter, &root_values.d);
    if (rc == RC_OK)
        rc = class_layout(link_class, with_zz_id, no_zz_counter, &link_values.d);
    if (rc == RC_OK) {
        // A missing root gets its own message; other failures just become RC_FAILED.
        const Rc r = db_retrieve(root_class, 0, root_ident, root_values.d, nullptr, OPEN_FLEXIBLE, 0);
        if (r == RC_NOT_FOUND)
            rc = mess_report("E-0004-TRANS-RECORD_NOT_FOUND", kArea);
        else if (r != RC_OK)
            rc = RC_FAILED;
    }
    // The order matters: root_count and the source index of the columns assume the root's
    // attributes come before the link's.
    if (rc == RC_OK &&
        (MDscCreateMDsc(&layout.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, root_values.d) != RC_OK ||
         MDscMerge(&layout.d, 1, 0, link_values.d) != RC_OK))
        rc = RC_FAILED;
    // The layout only describes names and types; node values are held by the rows and the Node
    // objects.
    if (layout.d)
        mdsc_free_values(layout.d);
    return rc;
}

// The caller's aliases, with the basic ones (link, parent, child) added where missing.
Rc member_aliases(const MDscEl *aliases, const char *parent_alias, const char *child_alias, MDscOwner &out)
{
    Rc rc = RC_OK;
    if (MDscMerge(&out.d, 1, 0, aliases) != RC_OK)
        rc = RC_FAILED;
    // A basic alias the caller did not map is mapped to its own name. A mapping that is already
    // there is left alone.
    for (const char *basic : {"LNK", parent_alias, child_alias}) {
        short idx = -1;
        MDscFindValue(out.d, basic, &idx);
        if (rc == RC_OK && idx < 0 && MDscAddEl(&out.d, 1, basic, KDT_STR_TYPE, 32, 0, basic) != RC_OK)
            rc = RC_FAILED;
    }
    return rc;
}

// The child member's class and external alias, and the link's.
Rc child_member(Context &cx)
{
    LinkDescr *ld = nullptr;
    short count = 0;
    Rc r = DQUR_CreateLinkDescriptor(cx.link_class, cx.aliases, cx.child_alias, &ld, &count);
    // Takes ownership before r is looked at, so the descriptor is released on the failure path as
    // well.
    std::unique_ptr<LinkDescr[]> owner(ld);
    const char *child_ext = nullptr;
    const char *link_ext = nullptr;
    if (r != RC_OK || DQUR_GetExtAliasByBasicAlias(ld, count, cx.child_alias, &child_ext) != RC_OK ||
        DQUR_GetExtAliasByBasicAlias(ld, count, "LNK", &link_ext) != RC_OK ||
        DQUR_GetClassByBasicAlias(cx.link_class, ld, count, cx.child_alias, cx.child_class) != RC_OK)
        return RC_FAILED;
    // The aliases are copied into strings because the descriptor is released when this function
    // returns.
    cx.child_ext = str_rtrimmed(child_ext);
    cx.link_ext = str_rtrimmed(link_ext);
    cx.child_ident = tree_ident_names(cx.child_class);
    return RC_OK;
}

// What every level of the walk writes with.
struct TreeWalk {
    const Context &cx;
    Unload &out;
    const std::vector<OutColumn> &root_columns;
    const std::vector<OutColumn> &link_columns;
    const std::vector<std::string> &root_ident_keys;
    int32_t date;
    short status_mask;
    // Lives in the walk and not in a level, so that the warning appears once however many loops
    // are met.
    bool loop_reported = false;
};

// The root, pruned like every node; it becomes the first parent whatever the prune left.
Rc unload_root(TreeWalk &w, MDscEl *layout, const MDscEl *root_values, std::vector<std::shared_ptr<const Node>> &parents)
{
    // The root is put into an array of one row because the prune works on arrays.
    ArrayOwner root_rows;
    Rc rc = ArrayCreateAdv(&root_rows.a, layout, 0, 1, nullptr, 1, 0) == RC_OK ? RC_OK : RC_FAILED;
    MDscOwner root_node;
    // Copying by position works because the root's attributes lead the layout; the link elements
    // behind them have no source value.
    if (rc == RC_OK &&
        (MDscCreateMDsc(&root_node.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, layout) != RC_OK ||
         MDscCopyValuesByOrder(root_node.d, root_values, 0) != RC_OK ||
         ArrayAddRow(root_rows.a, root_node.d, 1) != RC_OK))
        rc = RC_FAILED;
    if (rc == RC_OK &&
        DCOM_PruneRev(w.cx.root_class, root_rows.a, w.date, w.status_mask, 0, nullptr, nullptr) != RC_OK)
        rc = RC_FAILED;
    // The row is gone when the prune rejected the root. The node itself is kept in root_node, so
    // its children can still be queried.
    if (rc == RC_OK && root_rows.a->row_count == 1) {
        rc = w.out.empty_line();
        if (rc == RC_OK)
            rc = w.out.write_record(w.root_columns, root_node.d);
        if (rc == RC_OK)
            rc = w.out.empty_line();
    }
    auto root = std::make_shared<Node>();
    root->key = node_key(root_node.d, w.root_ident_keys);
    root->values.reset(root_node.release());
    parents.push_back(root);
    return rc;
}

// One child row: the parent's key, the child's record and the link's record.
Rc write_child(TreeWalk &w, const Node &parent, const MDscEl *child)
{
    // The child and link records are cut from the same row: the two column lists point at
    // different parts of it.
    Rc rc = w.out.write_parent_key(w.root_ident_keys, parent.values.d);
    if (rc == RC_OK)
        rc = w.out.empty_line();
    if (rc == RC_OK)
        rc = w.out.write_record(w.root_columns, child);
    if (rc == RC_OK)
        rc = w.out.empty_line();
    if (rc == RC_OK)
        rc = w.out.write_record(w.link_columns, child);
    if (rc == RC_OK)
        rc = w.out.empty_line();
    return rc;
}

// The children of one parent, written; those not already on the parent's chain go to the next level.
Rc unload_children(TreeWalk &w, const std::shared_ptr<const Node> &parent,
                   std::vector<std::shared_ptr<const Node>> &next)
{
    ArrayOwner rows;
    Rc r = DCOM_ToolsLoadChildrenIntoArray(w.cx, parent->values.d, &rows.a);
    // A parent without children is a leaf, not an error.
    if (r == RC_NOT_FOUND || (r == RC_OK && rows.a->row_count == 0))
        return RC_OK;
    if (r != RC_OK)
        return RC_FAILED;
    // Pruning comes before the loop, so a rejected revision is neither written nor expanded.
    if (DCOM_PruneRev(w.cx.root_class, rows.a, w.date, w.status_mask, 0, nullptr, nullptr) != RC_OK)
        return RC_FAILED;
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        auto child = std::make_shared<Node>();
        // The node gets its own descriptor, since the array is freed at the end of this function
        // while the node may live on to the next level.
        if (ArrayCopyFromRow(rows.a, i, &child->values.d, 0, 1) != RC_OK)
            return RC_FAILED;
        const Rc rc = write_child(w, *parent, child->values.d);
        if (rc != RC_OK)
            return rc;
        child->key = node_key(child->values.d, w.root_ident_keys);
        // Tested after the child is written: with A above B above A, the second A appears in the
        // file but is not queued as a parent, which ends the walk on that branch.
        if (on_chain(parent.get(), child->key)) {
            if (!w.loop_reported) {
                w.loop_reported = true;
                // The message shows just the first identifier part, the text before the first
                // separator.
                std::string shown = child->key.substr(0, child->key.find('\x1f'));
                mess_report("W-3095-COMM-TREE_LOOP", kArea, 1, shown.c_str());
            }
            continue;
        }
        child->parent = parent;
        next.push_back(std::move(child));
    }
    return RC_OK;
}

} // namespace

Rc DCOM_Tools_UnloadTreeToIntrf(const MDscEl *root_ident, const char *root_class, const char *link_class,
                                const MDscEl *aliases, const char *parent_alias, const char *child_alias,
                                const char *add_from, const char *add_cond, short status_mask, short via_temp,
                                int32_t date, short depth_limit, const TreeRelation *relation, const char *intrf_name,
                                short with_zz_id, short udt_mask, short no_zz_counter, short empty_fields,
                                const char *date_template)
{
    TraceScope trace("DCOM_Tools_UnloadTreeToIntrf");
    // A limit of 0 succeeds without touching the file. A limit of 1 gives the root and its direct
    // children, and -1 means no limit.
    if (depth_limit == 0)
        return RC_OK;
    if (depth_limit < -1 || !root_ident || !link_class || !*link_class || !root_class || !*root_class)
        return RC_FAILED;

    const std::vector<std::string> root_ident_keys = tree_ident_names(root_class);
    if (root_ident_keys.empty())
        return RC_FAILED;
    if (const Rc rc = check_root_ident(root_ident, root_ident_keys); rc != RC_OK)
        return rc;

    // The file: the named one, else the run-tool interface file; with the
    // temporary-file flag a private file that is appended to it at the end.
    char chosen[TMPNAME_MAX + 1] = "";
    if (intrf_name && *intrf_name)
        std::snprintf(chosen, sizeof chosen, "%s", intrf_name);
    else
        get_intrf_name(chosen);
    // With the temporary file, the records are collected there first and the chosen file is
    // touched only at the end.
    char temp[TMPNAME_MAX] = "";
    if (via_temp && !FBAS_tmpnamProcUnique(temp))
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    const char *path = via_temp ? temp : chosen;
    // The interface file is private to its user and never reached through a link.
    std::unique_ptr<FILE, FileCloser> file(private_fopen(path, "a"));
    if (!file) {
        const int err = errno;
        mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 2, path, std::strerror(err));
        errno = 0;
        if (via_temp)
            std::remove(temp);
        return RC_FAILED;
    }
    // Every early return lies above this point. Code added between here and the restore at the end
    // must set rc and fall through, or the changed layout would stay in force.
    const short saved_layout = FLST_GetFileFormat();
    FLST_SwitchFileFormat(2);

    Rc rc = RC_OK;
    {
        // The block ends before the file is closed because Unload keeps the bare file pointer.
        Unload out(file.get(), empty_fields, date_template);
        if (relation && relation->name && relation->title && *relation->name && *relation->title)
            rc = out.put(nullptr, relation->name, relation->title);

        MDscOwner root_values, link_values, layout;
        if (rc == RC_OK)
            rc = node_layouts(root_class, link_class, root_ident, with_zz_id, no_zz_counter, root_values, link_values,
                              layout);
        std::vector<OutColumn> root_columns, link_columns;
        // Doubles as the offset of the link columns, so it must be the count of the very
        // descriptor that opens the layout.
        const short root_count = MDscCount(root_values.d);
        add_columns(root_columns, root_values.d, 0, root_class, udt_mask);
        add_columns(link_columns, link_values.d, root_count, link_class, udt_mask);

        // The aliases stay null until member_aliases has filled aliases_used, which is declared in
        // this block so that it outlives the walk.
        Context cx{root_class, link_class, nullptr, parent_alias, child_alias, add_from, add_cond,
                   root_count, layout.d,   {},      {},           "",          {}};
        MDscOwner aliases_used;
        if (rc == RC_OK) {
            rc = member_aliases(aliases, parent_alias, child_alias, aliases_used);
            cx.aliases = aliases_used.d;
        }
        if (rc == RC_OK)
            rc = child_member(cx);

        TreeWalk walk{cx, out, root_columns, link_columns, root_ident_keys, date, status_mask};
        std::vector<std::shared_ptr<const Node>> parents;
        if (rc == RC_OK)
            rc = unload_root(walk, layout.d, root_values.d, parents);
        // One pass handles one level. The next list is filled completely before it replaces the
        // parents, which gives the breadth-first order of the file.
        for (short level = 1; rc == RC_OK && !parents.empty() && (depth_limit == -1 || level <= depth_limit); ++level) {
            std::vector<std::shared_ptr<const Node>> next;
            for (const std::shared_ptr<const Node> &parent : parents) {
                rc = unload_children(walk, parent, next);
                if (rc != RC_OK)
                    break;
            }
            parents.swap(next);
        }
    }

    // release() stops the owner from closing the file a second time. Closing writes out buffered
    // data, so its failure counts as an I/O error, and it must precede the append, which reads the
    // temporary file by name.
    if (std::fclose(file.release()) != 0 && rc == RC_OK)
        rc = mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, path);
    if (via_temp) {
        const Rc added = PRL_addfile(chosen, temp);
        // An earlier failure keeps its own code; a failed append only turns a success into
        // RC_FAILED.
        if (rc == RC_OK && added != RC_OK)
            rc = RC_FAILED;
        std::remove(temp);
    }
    FLST_SwitchFileFormat(saved_layout);
    return rc;
}
