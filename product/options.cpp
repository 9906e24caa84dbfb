// product/options.cpp - tag propagation along a structure path, the options
// available at a node, and the storage of option sets and tag rows.
#include "product/options.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <cstdlib>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/setup.h"
#include "product/classrefs.h"
#include "product/revactive.h"

namespace optn {

namespace {

// Finds and stores the option items that apply at a node of a structure path, where path[0] is the
// chosen node and the last element the root. A tag row maps a link and its parent's tag to a son
// tag; fill_all_tags follows these rows from the root down, and get_available_option reads the
// options under the tag it reaches. update_option stores a chosen set and leaves its tag in
// path[0], which update_tag then ties to the levels above, so it runs second. Deletion recurses
// through a TagStore and stops at tags still in use.
constexpr const char *kArea = "Generic Options";

std::string rtrim(const std::string &s)
{
    return cbom::rtrim(s);
}

// The first entry with the name wins, and an unknown name gives an empty string, which callers
// cannot tell from an empty value.
std::string value_of(const LinkId &link, const std::string &name)
{
    for (const auto &[n, v] : link)
        if (n == name)
            return v;
    return {};
}

// A descriptor of text elements (the widths of the class's columns).
[[nodiscard]] Rc text_dsc(const std::string &cls, const LinkId &values, MDscOwner &out)
{
    for (const auto &[name, value] : values) {
        // A width of 0 means no column width is known, so the value's own length is used, with at
        // least 1 for an empty value. Where a width is known, a longer value is refused with a
        // message, not cut, since a shortened key would address another row.
        size_t width = cbom::column_width(cls.c_str(), name.c_str());
        if (width == 0)
            width = std::max<size_t>(value.size(), 1);
        if (value.size() > width)
            return mess_report("E-0221-COMM-INVCONVERSION", kArea, 1, name.c_str()), RC_FAILED;
        if (MDscAddEl(out.out(), 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(width + 1), 0, value.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

[[nodiscard]] Rc delete_where(const std::string &cls, const LinkId &cond, short mode)
{
    MDscOwner d;
    if (text_dsc(cls, cond, d) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_DeleteGroup(cls.c_str(), 0, d.d, mode, TRANS_END_NO_ROLLBACK, 0, 1);
    // Having nothing to delete is a success, so callers can clear a set before rewriting it
    // without knowing whether it exists.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

[[nodiscard]] Rc insert_row(const std::string &cls, const LinkId &values)
{
    MDscOwner d;
    if (text_dsc(cls, values, d) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_InsertObj(cls.c_str(), d.d, 1, TRANS_END_NO_ROLLBACK, 0, 1, 1);
    // A row that is already there counts as stored, so an item chosen twice does not make the
    // update fail.
    return rc == RC_DUPLICATE ? RC_OK : rc;
}

// The setup value DELETE_SIGN can choose the mode per class. A missing value or one outside 0 to 2
// falls back to DEL_REF_CASCADE.
[[nodiscard]] short delete_mode(const std::string &cls)
{
    int16_t mode = DEL_REF_CASCADE;
    int16_t v = 0;
    if (STUP_GetValue("DELETE_SIGN", &v, KDT_SHORT_TYPE, 2, cls.c_str()) == RC_OK && v >= 0 && v <= 2)
        mode = v;
    return mode;
}

// Declared ahead because tag_link_refs uses it before its body appears.
bool has_attr(const std::string &cls, const std::string &attr);

} // namespace

// The tag class's attributes that name the structure link: its references to
// the link class, else its attributes named like the link's key attributes.
Rc tag_link_refs(const Classes &cls, std::vector<std::pair<std::string, std::string>> &out)
{
    out.clear();
    classref::Group refs;
    // Only RC_FAILED ends the search. Any other result with an empty group leads on to the
    // comparison by attribute names.
    Rc rc = classref::refs_to(cls.tag.c_str(), cls.link.c_str(), refs);
    if (rc == RC_FAILED)
        return RC_FAILED;
    for (const auto &p : refs)
        out.emplace_back(p.attr, p.ref_attr);
    if (!out.empty())
        return RC_OK;
    MDscOwner ident;
    void *b = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &b, cls.link.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // The descriptor has no count; an element with a null name ends it.
    for (short i = 0; ident.d[i].name; ++i)
        if (has_attr(cls.tag, ident.d[i].name))
            out.emplace_back(ident.d[i].name, ident.d[i].name);
    // An empty mapping must not reach the callers: a delete built from it would have PARENT_TAG as
    // its only condition and hit rows of other links.
    if (out.empty())
        return mess_report("S-0037-TRANS-IS_NOT_REFERENCE", kArea, 2, cls.tag.c_str(), cls.link.c_str()), RC_FAILED;
    return RC_OK;
}

namespace {

// The tag class's attributes that name the structure link, with values.
[[nodiscard]] Rc tag_link_values(const Classes &cls, const LinkId &link, LinkId &out)
{
    std::vector<std::pair<std::string, std::string>> refs;
    if (tag_link_refs(cls, refs) != RC_OK)
        return RC_FAILED;
    out.clear();
    // The pair is turned round here: the value is looked up under the link's attribute name but
    // stored under the tag class's name, ready to serve as a condition or as a new row.
    for (const auto &[attr, ref_attr] : refs)
        out.emplace_back(attr, value_of(link, ref_attr));
    return RC_OK;
}

// False also when the class's descriptor cannot be created, so callers treat an unreadable class
// like one without the attribute.
bool has_attr(const std::string &cls, const std::string &attr)
{
    MDscOwner d;
    void *b = nullptr;
    if (MDscCreateDBObj(d.out(), 0, 1, &b, 0, cls.c_str()) != RC_OK)
        return false;
    short idx = -1;
    MDscFindValue(d.d, attr.c_str(), &idx);
    return idx >= 0;
}

} // namespace

// The option class must refer to the item class twice. The order of the groups decides the roles:
// the first names the item that owns the options, the second the option item itself. Only the
// first attribute pair of each group is used, so an item is identified here by a single attribute.
Rc option_refs(const Classes &cls, std::string &generic_attr, std::string &option_attr)
{
    std::vector<classref::Group> groups;
    if (classref::groups_to(cls.option.c_str(), cls.item.c_str(), groups) != RC_OK || groups.size() < 2)
        return mess_report("S-0037-TRANS-IS_NOT_REFERENCE", kArea, 2, cls.option.c_str(), cls.item.c_str()), RC_FAILED;
    generic_attr = groups[0][0].attr;
    option_attr = groups[1][0].attr;
    return RC_OK;
}

// Builds the link's key from two path nodes. Attributes in the parent group are read from
// path[parent] under the item's attribute name, those in the child group likewise from
// path[child], and the remaining key attributes from path[child] under their own name. Both
// indexes must lie inside the path.
Rc link_id(const Classes &cls, const Path &path, size_t parent, size_t child, LinkId &out)
{
    out.clear();
    classref::Group pg, cg;
    if (classref::parent_child(cls.link.c_str(), cls.item.c_str(), pg, cg) != RC_OK)
        return RC_FAILED;
    MDscOwner ident;
    void *b = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &b, cls.link.c_str(), 0) != RC_OK)
        return RC_FAILED;
    for (short i = 0; ident.d[i].name; ++i) {
        const std::string name = ident.d[i].name;
        auto in = [&](const classref::Group &g) {
            return std::find_if(g.begin(), g.end(), [&](const classref::Pair &p) { return p.attr == name; });
        };
        std::string value;
        if (auto it = in(pg); it != pg.end())
            value = cbom::text(path[parent].values.get(), it->ref_attr.c_str());
        else if (auto jt = in(cg); jt != cg.end())
            value = cbom::text(path[child].values.get(), jt->ref_attr.c_str());
        else
            value = cbom::text(path[child].values.get(), name.c_str());
        out.emplace_back(name, value);
    }
    return RC_OK;
}

Rc get_tag(const Classes &cls, const LinkId &link, const std::string &parent_tag, std::string &son_tag)
{
    LinkId refs;
    if (tag_link_values(cls, link, refs) != RC_OK)
        return RC_FAILED;
    std::string sql = "SELECT SON_TAG FROM " + cls.tag + " WHERE ";
    std::vector<cbom::Bind> binds;
    for (const auto &[name, value] : refs) {
        binds.push_back(cbom::text_bind(cls.tag.c_str(), name.c_str(), value));
        // The placeholder number is the size of binds after the push, which keeps text and values
        // in step: two references A and B give "A = &1 AND B = &2 AND PARENT_TAG = &3".
        sql += name + " = &" + std::to_string(binds.size()) + " AND ";
    }
    binds.push_back(cbom::text_bind(cls.tag.c_str(), "PARENT_TAG", parent_tag));
    sql += "PARENT_TAG = &" + std::to_string(binds.size());
    cbom::Row row;
    const Rc rc = cbom::select_row(sql, binds, row);
    // RC_NOT_FOUND goes back to the caller with son_tag unchanged; fill_all_tags depends on
    // telling it from a real failure.
    if (rc != RC_OK)
        return rc;
    son_tag = cbom::text(row.get(), "SON_TAG");
    return RC_OK;
}

// Expects the root's tag in path.back() and returns in tag the one that takes effect at path[0].
// It also marks in the path the levels that have no tag row of their own for the tag above them.
Rc fill_all_tags(const Classes &cls, Path &path, std::string &tag)
{
    TraceScope trace("fill_all_tags");
    if (path.empty())
        return RC_FAILED;
    std::string current = path.back().tag;
    bool defined = true;
    // The decrement sits in the test, so three nodes visit i = 1 and then 0, and a single node
    // skips the loop and returns the root's tag.
    for (size_t i = path.size() - 1; i-- > 0;) {
        LinkId link;
        if (link_id(cls, path, i + 1, i, link) != RC_OK)
            return RC_FAILED;
        std::string son;
        Rc rc = get_tag(cls, link, current, son);
        if (rc == RC_OK) {
            // After the first level without its own row, later matches only move current on and no
            // longer write to the path.
            if (defined)
                path[i].tag = son;
            current = son;
        } else if (rc == RC_NOT_FOUND) {
            defined = false;
            path[i].tag = kUndefined;
            // The level stays marked as undefined, but a row stored under the wildcard parent tag
            // may still supply the tag with which the walk goes on. If there is none either,
            // current becomes kUndefined for the next level.
            rc = get_tag(cls, link, kWildcard, son);
            if (rc == RC_OK)
                current = son;
            else if (rc == RC_NOT_FOUND)
                current = kUndefined;
            else
                return rc;
        } else
            return rc;
    }
    tag = current;
    return RC_OK;
}

Rc get_available_option(const Classes &cls, Path &path, const std::string &root_tag, const std::string &descr,
                        int32_t date, std::vector<Option> &out)
{
    TraceScope trace("get_available_option");
    out.clear();
    if (path.empty())
        return RC_FAILED;
    path.back().tag = root_tag;
    std::string tag;
    Rc rc = fill_all_tags(cls, path, tag);
    if (rc != RC_OK)
        return rc;
    if (path.size() == 1)
        tag = root_tag;
    path[0].tag = tag;
    std::string g, o;
    if (option_refs(cls, g, o) != RC_OK)
        return RC_FAILED;
    const std::string key = cbom::text(path[0].values.get(), o.c_str());
    // Where no tag could be found, the options stored under the wildcard tag apply.
    const std::string under = tag == kUndefined ? kWildcard : tag;
    // Both queries below use these two values: &1 is the owning item and &2 the tag.
    std::vector<cbom::Bind> binds = {cbom::text_bind(cls.option.c_str(), g.c_str(), key),
                                     cbom::text_bind(cls.option.c_str(), "OPTION_TAG", under)};
    std::vector<cbom::Row> rows;
    if (descr.empty()) {
        rc = cbom::select_rows("SELECT DISTINCT " + o + " FROM " + cls.option + " WHERE " + g +
                                   " = &1 AND OPTION_TAG = &2 ORDER BY " + o,
                               binds, rows);
        // No options is a valid answer: out stays empty and the result is RC_OK.
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        for (const cbom::Row &r : rows)
            out.push_back({cbom::text(r.get(), o.c_str()), "", ""});
        return RC_OK;
    }
    // With a description: the option items joined with the item class, each
    // kept in its revision in effect at the date.
    if (!has_attr(cls.item, descr))
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, descr.c_str()), RC_FAILED;
    std::vector<classref::Group> groups;
    if (classref::groups_to(cls.option.c_str(), cls.item.c_str(), groups) != RC_OK || groups.size() < 2)
        return RC_FAILED;
    const std::string item_key = groups[1][0].ref_attr;
    rc = cbom::select_rows("SELECT DISTINCT A." + item_key + ", A." + descr + ", A.REVISION FROM " + cls.option +
                               " X, " + cls.item + " A WHERE A." + item_key + " = X." + o + " AND X." + g +
                               " = &1 AND X.OPTION_TAG = &2 ORDER BY A." + item_key,
                           binds, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    std::map<std::string, std::string> active;
    for (const cbom::Row &r : rows) {
        const std::string k = cbom::text_at(r.get(), 0);
        // The join returns one row per revision, so the active revision is looked up once per item
        // and kept. With revisions A and B and B active, only the row for B goes out.
        if (!active.count(k)) {
            char *rev = DVRS_REV_GetActiveRev(cls.item.c_str(), k.c_str(), date, 9);
            // An item without an active revision gets a marker that differs from an empty string,
            // so a row with a blank revision is not taken as active.
            active[k] = rev ? rtrim(rev) : std::string("\x01");
            std::free(rev);
        }
        if (cbom::text_at(r.get(), 2) == active[k])
            out.push_back({k, cbom::text_at(r.get(), 1), cbom::text_at(r.get(), 2)});
    }
    return RC_OK;
}

// Generates a tag from the naming mask of the option class's OPTION_TAG. A missing mask is
// reported and becomes RC_FAILED, and a blank name is refused as well, since rows stored under it
// could not be told apart by tag.
Rc new_tag(const Classes &cls, std::string &tag)
{
    char mask_id[16] = "";
    char base[MASK_TEXT_LEN + 1] = "";
    char made[MASK_TEXT_LEN + 1] = "";
    const Rc rc = SystemGenName(cls.option.c_str(), "OPTION_TAG", mask_id, base, made, "", nullptr, 0, 0, 1, -1);
    if (rc == RC_NOT_FOUND)
        return mess_report("W-1013-COMM-FINDNOMASK", kArea, 1, cls.option.c_str()), RC_FAILED;
    if (rc != RC_OK)
        return rc;
    tag = rtrim(made);
    return tag.empty() ? RC_FAILED : RC_OK;
}

// Replaces the set under path[0]'s tag when the whole path is defined. If any level is undefined,
// that tag may belong to a more general set, so nothing is deleted and the choice is stored under
// a new tag. An empty choice therefore clears a defined set.
Rc update_option(const Classes &cls, Path &path, const std::vector<std::string> &chosen)
{
    TraceScope trace("update_option");
    if (path.empty())
        return RC_FAILED;
    std::string g, o;
    if (option_refs(cls, g, o) != RC_OK)
        return RC_FAILED;
    const std::string key = cbom::text(path[0].values.get(), o.c_str());
    std::string tag = path[0].tag;
    const bool undefined = std::any_of(path.begin(), path.end(), [](const Node &n) { return n.tag == kUndefined; });
    Rc rc = RC_OK;
    if (!undefined)
        rc = delete_where(cls.option, {{g, key}, {"OPTION_TAG", tag}}, DEL_REF_CASCADE);
    else
        rc = new_tag(cls, tag);
    if (rc != RC_OK)
        return rc;
    for (const std::string &item : chosen) {
        rc = insert_row(cls.option, {{g, key}, {"OPTION_TAG", tag}, {o, item}});
        if (rc != RC_OK)
            return rc;
    }
    // The path takes the tag only after all rows are stored; update_tag uses it as the son tag of
    // its first row.
    path[0].tag = tag;
    return RC_OK;
}

// Works upwards from path[0], giving new tags to the undefined levels, until it meets a parent
// whose tag already exists; there it replaces one row and stops. With no undefined level it only
// replaces the row between path[0] and path[1], and a single node needs no row at all.
Rc update_tag(const Classes &cls, Path &path)
{
    TraceScope trace("update_tag");
    long u = -1;
    // The loop does not stop at the first hit, so u ends as the undefined level nearest the root,
    // or -1 if there is none.
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i].tag == kUndefined)
            u = static_cast<long>(i);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        LinkId link, refs;
        if (link_id(cls, path, i + 1, i, link) != RC_OK || tag_link_values(cls, link, refs) != RC_OK)
            return RC_FAILED;
        LinkId rec = refs;
        rec.emplace_back("SON_TAG", path[i].tag);
        Rc rc = RC_OK;
        // With u = 1 in a path of four, i = 0 gives path[1] a new tag and inserts a row; i = 1
        // then links path[1] to the existing tag of path[2] and returns.
        if (static_cast<long>(i) < u) {
            std::string fresh;
            if ((rc = new_tag(cls, fresh)) != RC_OK)
                return rc;
            // Stored in the path because the next round reads it as its SON_TAG.
            path[i + 1].tag = fresh;
            rec.emplace_back("PARENT_TAG", fresh);
            if ((rc = insert_row(cls.tag, rec)) != RC_OK)
                return rc;
            continue;
        }
        rec.emplace_back("PARENT_TAG", path[i + 1].tag);
        // SON_TAG is left out of the condition, so the old row for this link and parent tag goes
        // whatever son it named, and the insert below leaves a single mapping.
        LinkId cond = refs;
        cond.emplace_back("PARENT_TAG", path[i + 1].tag);
        if ((rc = delete_where(cls.tag, cond, delete_mode(cls.tag))) != RC_OK)
            return rc;
        return insert_row(cls.tag, rec);
    }
    return RC_OK;
}

// Collects the parent tags used on links whose parent is the given item, then adds those of extra
// that are not yet present. RC_NOT_FOUND means that both sources were empty.
Rc possible_tags(const Classes &cls, const MDscEl *item, const std::vector<std::string> &extra,
                 std::vector<std::string> &tags)
{
    TraceScope trace("get_possible_tag");
    tags.clear();
    classref::Group pg, cg;
    std::vector<std::pair<std::string, std::string>> refs;
    if (classref::parent_child(cls.link.c_str(), cls.item.c_str(), pg, cg) != RC_OK || tag_link_refs(cls, refs) != RC_OK)
        return RC_FAILED;
    std::string sql = "SELECT DISTINCT T.PARENT_TAG FROM " + cls.tag + " T, " + cls.link + " I WHERE";
    // tag_link_refs succeeds only with at least one pair, so the WHERE clause has a first
    // condition and the parts added below can begin with AND.
    for (size_t i = 0; i < refs.size(); ++i)
        sql += (i ? " AND T." : " T.") + refs[i].first + " = I." + refs[i].second;
    std::vector<cbom::Bind> binds;
    for (const auto &p : pg) {
        binds.push_back(cbom::text_bind(cls.link.c_str(), p.attr.c_str(), cbom::text(item, p.ref_attr.c_str())));
        sql += " AND I." + p.attr + " = &" + std::to_string(binds.size());
    }
    sql += " ORDER BY T.PARENT_TAG";
    std::vector<cbom::Row> rows;
    const Rc rc = cbom::select_rows(sql, binds, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (const cbom::Row &r : rows)
        tags.push_back(cbom::text_at(r.get(), 0));
    for (const std::string &t : extra)
        if (std::find(tags.begin(), tags.end(), t) == tags.end())
            tags.push_back(t);
    return tags.empty() ? RC_NOT_FOUND : RC_OK;
}

// ---------------------------------------------------------------- deletion

namespace {

// The database side of the deletion walk. It keeps only a reference to the Classes object, which
// must outlive the store.
struct DbTagStore : TagStore {
    const Classes &cls;
    explicit DbTagStore(const Classes &c) : cls(c) {}

    [[nodiscard]] Rc used_as_child(const std::string &item, const std::string &tag, bool &used) override
    {
        int32_t n = 0;
        const Rc rc = cbom::select_count(
            "SELECT COUNT(*) FROM " + cls.tag + " WHERE CHILD_ITEM = &1 AND SON_TAG = &2",
            {cbom::text_bind(cls.tag.c_str(), "CHILD_ITEM", item), cbom::text_bind(cls.tag.c_str(), "SON_TAG", tag)},
            n);
        // A failed count leaves n at 0 and so used at false; callers must look at rc first.
        used = n > 0;
        return rc;
    }
    [[nodiscard]] Rc rows_below(const std::string &item, const std::string &tag, std::vector<TagRow> &out) override
    {
        out.clear();
        std::vector<std::pair<std::string, std::string>> refs;
        if (tag_link_refs(cls, refs) != RC_OK)
            return RC_FAILED;
        std::string sql = "SELECT SON_TAG";
        // The reference attributes are selected so that delete_row can later address exactly this
        // link. CHILD_ITEM is read from the same columns, so it has to be among them.
        for (const auto &p : refs)
            sql += ", " + p.first;
        sql += " FROM " + cls.tag + " WHERE PARENT_ITEM = &1 AND PARENT_TAG = &2";
        std::vector<cbom::Row> rows;
        const Rc rc = cbom::select_rows(sql,
                                        {cbom::text_bind(cls.tag.c_str(), "PARENT_ITEM", item),
                                         cbom::text_bind(cls.tag.c_str(), "PARENT_TAG", tag)},
                                        rows);
        // No rows is reported as RC_OK with an empty list, which delete_below takes as the end of
        // a branch.
        if (rc == RC_NOT_FOUND)
            return RC_OK;
        if (rc != RC_OK)
            return rc;
        for (const cbom::Row &r : rows) {
            TagRow t;
            for (const auto &p : refs)
                t.link.emplace_back(p.first, cbom::text(r.get(), p.first.c_str()));
            t.parent_item = item;
            t.child_item = cbom::text(r.get(), "CHILD_ITEM");
            t.parent_tag = tag;
            t.son_tag = cbom::text(r.get(), "SON_TAG");
            out.push_back(std::move(t));
        }
        return RC_OK;
    }
    [[nodiscard]] Rc delete_row(const TagRow &row) override
    {
        LinkId cond = row.link;
        cond.emplace_back("PARENT_TAG", row.parent_tag);
        return delete_where(cls.tag, cond, delete_mode(cls.tag));
    }
    [[nodiscard]] Rc delete_options(const std::string &item, const std::string &tag) override
    {
        std::string g, o;
        if (option_refs(cls, g, o) != RC_OK)
            return RC_FAILED;
        return delete_where(cls.option, {{g, item}, {"OPTION_TAG", tag}}, DEL_REF_CASCADE);
    }
};

using Chain = std::vector<std::pair<std::string, std::string>>;

// Removes the rows below an item and tag, descending into each child. A pair still used as a child
// is left alone with RC_REFUSED; options are deleted only at pairs that have no rows below them.
[[nodiscard]] Rc delete_below(TagStore &store, const std::string &tag, const std::string &item, Chain &chain)
{
    const std::pair<std::string, std::string> here{item, tag};
    // chain holds just the pairs on the current way down, so a pair reached again through another
    // branch is not taken for a loop. A real loop is reported and ends that branch without failing
    // the rest.
    if (std::find(chain.begin(), chain.end(), here) != chain.end()) {
        mess_report("W-3097-OPTN-TAG_LOOP", kArea, 2, item.c_str(), tag.c_str());
        return RC_OK;
    }
    bool used = false;
    Rc rc = store.used_as_child(item, tag, used);
    if (rc != RC_OK)
        return rc;
    if (used)
        return RC_REFUSED;
    std::vector<TagRow> rows;
    if ((rc = store.rows_below(item, tag, rows)) != RC_OK)
        return rc;
    // The rfind from position 0 is a prefix test: options under a tag that begins with the
    // wildcard are kept.
    if (rows.empty())
        return tag.rfind(kWildcard, 0) == 0 ? RC_OK : store.delete_options(item, tag);
    chain.push_back(here);
    for (const TagRow &row : rows) {
        // The row has to go before the descent, because used_as_child would otherwise count it and
        // refuse each child. A child with two parent rows still counts 1 and is kept; with one row
        // it counts 0 and is cleared.
        if ((rc = store.delete_row(row)) != RC_OK)
            break;
        // A child tag still used elsewhere keeps what hangs below it; the
        // other rows of this tag are deleted all the same.
        rc = delete_below(store, row.son_tag, row.child_item, chain);
        if (rc == RC_REFUSED)
            rc = RC_OK;
        if (rc != RC_OK)
            break;
    }
    // Reached after an error too, so the chain goes back to the caller as it came. Rows deleted
    // before the error are not restored here.
    chain.pop_back();
    return rc;
}

} // namespace

// Starts with an empty chain. Unlike for the children, RC_REFUSED for the starting tag reaches the
// caller, so a tag in use can be told from one that was deleted.
Rc delete_tag(TagStore &store, const std::string &tag, const std::string &item_key)
{
    Chain chain;
    return delete_below(store, tag, item_key, chain);
}

Rc S_OPTN_RecursiveDelOpt(const Classes &cls, const std::string &tag, const std::string &item_key)
{
    TraceScope trace("S_OPTN_RecursiveDelOpt");
    DbTagStore store(cls);
    return delete_tag(store, tag, item_key);
}

} // namespace optn
