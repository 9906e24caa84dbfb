// product/options.h - options of generic items and the tags that choose
// them along a structure.
//
// A generic item stands in a structure for a choice among option items.
// Every position of an item in a structure carries a tag; the tag of a child
// follows from its parent's tag through the tag rows of the structure link
// (on this link, under PARENT_TAG, the child carries SON_TAG), and the option
// set of a generic item is stored per tag. "--" marks a node whose tag is not
// defined; "*" is the wildcard: a tag row under "*" applies under any parent
// tag, and the option set under "*" is offered where no tag is defined.
//
// The three classes are given by name (the option class, the tag class, the
// structure link class); their shapes are read from the class structure:
// the option class references the item class twice (first the generic item,
// then the option item), the tag class names the structure link (by
// references to it, else by attributes named like the link's key
// attributes), and the structure link references the item class twice
// (parent, child).
//
// A path runs from the selected node (element 0) up to the root (last); each
// node holds its item's values and its link's values, and its tag. The
// root's tag is not stored: it comes from a panel field.
//
// Invariants: keys and tags reach SQL only as bound values; class names are
// classes of the catalogue; the tag deletion keeps the chain of (item, tag)
// it is deleting below and stops where the chain would repeat
// (W-3097-OPTN-TAG_LOOP), so cyclic tag rows never recurse without end; the
// option rows it deletes are those of the configured option class.
// State: none between calls.
// Results: 1, 3 (reported), 5 (none), 2 (a tag still in use).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "product/copybom_db.h"

namespace optn {

inline const char *const kUndefined = "--";
inline const char *const kWildcard = "*";

struct Node {
    cbom::Row values; // the item's and the link's values of the node
    std::string tag;
};
using Path = std::vector<Node>;

// The classes the methods work with.
struct Classes {
    std::string option = "GENERIC_OPTION";
    std::string tag = "TAG_PS_DEF";
    std::string link = "ITEM_PS_DEF";
    std::string item = "ITEM";
};

// One option item available at a node.
struct Option {
    std::string key, description, revision;
};

// The identifier of the structure link from path[parent] to path[child]:
// (attribute, value) pairs in the identifier's order.
using LinkId = std::vector<std::pair<std::string, std::string>>;
[[nodiscard]] Rc link_id(const Classes &cls, const Path &path, size_t parent, size_t child, LinkId &out);

[[nodiscard]] Rc get_tag(const Classes &cls, const LinkId &link, const std::string &parent_tag, std::string &son_tag);
// Fills the path's tags from the root (whose tag is set) down; tag gets the
// effective tag of element 0 (possibly reached through "*", possibly "--").
[[nodiscard]] Rc fill_all_tags(const Classes &cls, Path &path, std::string &tag);
// The option items available at element 0 under root_tag. With a
// description attribute, each option's description and the revision in
// effect at date (released or under change) are given, and options without
// one are left out.
[[nodiscard]] Rc get_available_option(const Classes &cls, Path &path, const std::string &root_tag,
                                      const std::string &descr, int32_t date, std::vector<Option> &out);
// Stores the chosen option items of element 0's generic item under its tag
// (or under a new tag while some node of the path has none).
[[nodiscard]] Rc update_option(const Classes &cls, Path &path, const std::vector<std::string> &chosen);
// Writes the tag rows along the path up to the first tagged ancestor.
[[nodiscard]] Rc update_tag(const Classes &cls, Path &path);
// The tags used below an item (PARENT_TAG of its links' tag rows), the
// extra tags added. 1 with the list, 5 none.
[[nodiscard]] Rc possible_tags(const Classes &cls, const MDscEl *item, const std::vector<std::string> &extra,
                               std::vector<std::string> &tags);
// Deletes a tag of an item, the tag rows below it and the option sets where
// the walk ends. 2 (nothing deleted) when the tag is still a child tag of the item.
[[nodiscard]] Rc S_OPTN_RecursiveDelOpt(const Classes &cls, const std::string &tag, const std::string &item_key);

// What the deletion walks over; the database form below, another in tests.
struct TagRow {
    LinkId link; // the tag class's link attributes with values
    std::string parent_item, child_item, parent_tag, son_tag;
};
struct TagStore {
    virtual ~TagStore() = default;
    [[nodiscard]] virtual Rc used_as_child(const std::string &item, const std::string &tag, bool &used) = 0;
    [[nodiscard]] virtual Rc rows_below(const std::string &item, const std::string &tag, std::vector<TagRow> &rows) = 0;
    [[nodiscard]] virtual Rc delete_row(const TagRow &row) = 0;
    [[nodiscard]] virtual Rc delete_options(const std::string &item, const std::string &tag) = 0;
};
[[nodiscard]] Rc delete_tag(TagStore &store, const std::string &tag, const std::string &item_key);

// The tag class's attributes that name the structure link, each with the
// link attribute it stands for.
[[nodiscard]] Rc tag_link_refs(const Classes &cls, std::vector<std::pair<std::string, std::string>> &out);

// A new tag drawn from the option class's OPTION_TAG mask.
[[nodiscard]] Rc new_tag(const Classes &cls, std::string &tag);

// The option class's references to the item class: the generic item's and
// the option item's attribute.
[[nodiscard]] Rc option_refs(const Classes &cls, std::string &generic_attr, std::string &option_attr);

} // namespace optn
