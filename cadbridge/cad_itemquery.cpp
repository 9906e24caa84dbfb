// cadbridge/cad_itemquery.cpp - read-only questions about items and their
// documents and datasets: the document of an item by name, whether a parent
// revision holds a child, an item's name, the part count of an assembly and
// the title block of a drawing dataset.
//
// The part count keeps the item revisions of its current path: a structure
// that holds its own parent ends the count with 3 and a message naming the
// item, count -1. A sub-assembly met again off the path is counted once and
// its count reused. The structure is read level by level, many keys a query,
// before the count walks it.
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

std::string text(const char *t) { return std::string(cad::cstr(t)); }

using ItemRev = std::pair<std::string, std::string>;

struct ItemRevHash {
    std::size_t operator()(const ItemRev &i) const
    {
        return std::hash<std::string>()(i.first) * 31 + std::hash<std::string>()(i.second);
    }
};
template <class T> using ItemRevMap = std::unordered_map<ItemRev, T, ItemRevHash>;

struct Line {
    std::string child, quantity;
};

// Keys a query of the structure reads: PostgreSQL plans a query of many
// more OR-ed keys of the item and structure tables as a scan of the table.
constexpr std::size_t kKeysPerRead = 20;

// What the count needs of the structure below an item revision, read level
// by level with a few queries of many keys each instead of a few queries per
// item and line. Whatever is not known here (a read that failed, a child
// without a revision in force) the count asks for itself, one query at a
// time, as it would without these facts, and so reports it the same way.
struct Facts {
    ItemRevMap<bool> exists;               // item revisions looked up
    ItemRevMap<std::vector<Line>> lines;   // structure lines of the existing ones, in order
    std::unordered_map<std::string, std::string> effective; // child keys -> revision in force today
};

std::vector<std::string> distinct_keys(const std::vector<ItemRev> &items)
{
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const ItemRev &i : items)
        if (seen.insert(i.first).second)
            keys.push_back(i.first);
    return keys;
}

// The facts of the structure below top; empty when a read failed.
Facts read_facts(const ItemRev &top)
{
    Facts f;
    std::set<std::string> looked_up; // child keys whose revision in force was read
    std::vector<ItemRev> level{top};
    bool ok = true;
    bool top_level = true;
    while (ok && !level.empty()) {
        // Which of the level's item revisions exist: below the top, each is
        // the row a revision in force was read from.
        std::unordered_set<ItemRev, ItemRevHash> found;
        cad::clear_api_messages();
        if (top_level)
            ok = cad::rows_of_keys("ITEM", "ITEM_KEY", distinct_keys(level), {}, {"ITEM_KEY", "REVISION"}, {},
                                   [&found](const std::vector<std::string> &r) { found.insert({r[0], r[1]}); },
                                   kKeysPerRead) == 1;
        else
            found.insert(level.begin(), level.end());
        top_level = false;
        std::vector<ItemRev> existing;
        for (const ItemRev &i : level) {
            f.exists[i] = found.count(i) != 0;
            if (f.exists[i]) {
                existing.push_back(i);
                f.lines[i];
            }
        }
        // Their structure lines, and the children's revisions in force.
        std::vector<std::string> children;
        if (ok)
            ok = cad::rows_of_keys("ITEM_PS_DEF", "PARENT_ITEM", distinct_keys(existing), {},
                                   {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "QUANTITY"}, {},
                                   [&](const std::vector<std::string> &r) {
                                       const auto at = f.lines.find({r[0], r[1]});
                                       if (at == f.lines.end() || !found.count(at->first))
                                           return;
                                       at->second.push_back({r[2], r[3]});
                                       if (looked_up.insert(r[2]).second)
                                           children.push_back(r[2]);
                                   },
                                   kKeysPerRead) == 1;
        if (ok && !children.empty())
            ok = cad::effective_revisions("ITEM", "ITEM_KEY", children, GetSysDate(), f.effective, kKeysPerRead) == 1;
        std::vector<ItemRev> next;
        std::unordered_set<ItemRev, ItemRevHash> queued;
        for (const ItemRev &i : existing)
            for (const Line &l : f.lines[i])
                if (const auto e = f.effective.find(l.child); e != f.effective.end()) {
                    const ItemRev child{l.child, e->second};
                    if (f.exists.count(child) == 0 && queued.insert(child).second)
                        next.push_back(child);
                }
        level = std::move(next);
    }
    if (!ok)
        return Facts{};
    return f;
}

struct PartCount {
    Facts facts;
    std::vector<ItemRev> path;        // the item revisions above the one counted
    ItemRevMap<int32_t> done;         // counts of sub-trees already walked
};

bool on_path(const std::vector<ItemRev> &path, const ItemRev &item)
{
    for (const ItemRev &p : path)
        if (p == item)
            return true;
    return false;
}

// Whether the item revision exists: 1, 5, or the query's failure.
int item_exists(PartCount &walk, const ItemRev &self)
{
    if (const auto known = walk.facts.exists.find(self); known != walk.facts.exists.end())
        return known->second ? 1 : 5;
    cad::ObjectQuery item;
    PRL_MsgClearIntBuffer();
    return item.run("ITEM", {{"ITEM_KEY", self.first}, {"REVISION", self.second}});
}

// The structure lines of an existing item revision (out points to them):
// 1, 5 without lines, or the query's failure.
int item_lines(PartCount &walk, const ItemRev &self, std::vector<Line> &read, const std::vector<Line> *&out)
{
    if (const auto known = walk.facts.lines.find(self); known != walk.facts.lines.end()) {
        out = &known->second;
        return out->empty() ? 5 : 1;
    }
    out = &read;
    cad::ObjectQuery lines;
    PRL_MsgClearIntBuffer();
    int rc = lines.run("ITEM_PS_DEF", {{"PARENT_ITEM", self.first}, {"PARENT_REVISION", self.second}});
    const int32_t rows = rc == 1 ? lines.count() : 0;
    for (int32_t i = 0; i < rows && rc == 1; ++i) {
        ApiDescrHandle row = lines.row(i);
        Line l;
        rc = cad::read_attr(row, "CHILD_ITEM", l.child, 256);
        if (rc == 1)
            rc = cad::read_attr(row, "QUANTITY", l.quantity, 256);
        read.push_back(std::move(l));
    }
    return rc;
}

// The revision of a child in force today; the look-up's result.
int child_revision(PartCount &walk, const std::string &child, std::string &revision)
{
    if (const auto known = walk.facts.effective.find(child); known != walk.facts.effective.end()) {
        revision = known->second;
        return 1;
    }
    PRL_MsgClearIntBuffer();
    const int rc = cad::effective_revision("ITEM", "ITEM_KEY", child.c_str(), revision);
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

int count_parts(PartCount &walk, const std::string &key, const std::string &revision, int32_t &count)
{
    const ItemRev self{key, revision};
    if (const auto it = walk.done.find(self); it != walk.done.end()) {
        count = it->second;
        return 1;
    }
    if (on_path(walk.path, self)) {
        debug("CAD_GetPartCount Error: cycle at item (%s,%s)\n", key.c_str(), revision.c_str());
        cad::warn("Error ! The item (" + key + "," + revision +
                  ") contains itself in its product structure.\nThe operation is not allowed.\n");
        count = -1;
        return 3;
    }
    int rc = item_exists(walk, self);
    if (rc == 5) {
        count = 0;
        return 5;
    }
    if (rc != 1) {
        count = -1;
        CAD_MsgDisplay();
        return rc;
    }
    count = 1;
    std::vector<Line> read;
    const std::vector<Line> *lines = nullptr;
    rc = item_lines(walk, self, read, lines);
    if (rc == 5) {
        walk.done[self] = count;
        return 1;
    }
    if (rc != 1) {
        count = -1;
        CAD_MsgDisplay();
        return rc;
    }
    walk.path.push_back(self);
    for (std::size_t i = 0; i < lines->size() && rc == 1; ++i) {
        const Line &line = (*lines)[i];
        std::string child_rev;
        rc = child_revision(walk, line.child, child_rev);
        int32_t child_count = 0;
        if (rc == 1)
            rc = count_parts(walk, line.child, child_rev, child_count);
        if (rc == 1)
            count += static_cast<int32_t>(std::strtol(line.quantity.c_str(), nullptr, 10)) * child_count;
    }
    walk.path.pop_back();
    if (rc != 1) {
        count = -1;
        return rc;
    }
    walk.done[self] = count;
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetItemDocWithName(const char *item_key, const char *item_revision,
                                               const char *doc_name, char *doc_key, char *doc_revision)
{
    if (doc_key == nullptr || doc_revision == nullptr)
        return 3;
    *doc_key = *doc_revision = '\0';
    cad::ObjectQuery links;
    PRL_MsgClearIntBuffer();
    const int rc = links.run("ITEM_DOC", {{"ITEM_KEY", text(item_key)}, {"ITEM_REVISION", text(item_revision)}});
    if (rc != 1) {
        CAD_MsgDisplay();
        return rc;
    }
    const int32_t rows = links.count();
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = links.row(i);
        std::string key, revision, name;
        int step = cad::read_attr(row, "DOC_KEY", key, 257);
        if (step == 1)
            step = cad::read_attr(row, "DOC_REVISION", revision, 10);
        if (step != 1)
            return step;
        cad::copy_when_fits(key, doc_key, 257);
        cad::copy_when_fits(revision, doc_revision, 10);
        cad::ObjectQuery doc;
        PRL_MsgClearIntBuffer();
        step = doc.run("DOC", {{"DOC_KEY", key}, {"REVISION", revision}});
        if (step != 1) {
            CAD_MsgDisplay();
            return step;
        }
        step = cad::read_attr(doc.first(), "DOC_NAME", name, 257);
        if (step == 1 && name == text(doc_name))
            return 1;
    }
    return 5;
}

CADBRIDGE_EXPORT Status CAD_ParentOfItem(const char *parent_key, const char *parent_revision, const char *child_key)
{
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    const int rc = q.run("ITEM_PS_DEF", {{"PARENT_ITEM", text(parent_key)},
                                         {"PARENT_REVISION", text(parent_revision)},
                                         {"CHILD_ITEM", text(child_key)}});
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

CADBRIDGE_EXPORT Status CAD_GetItemName(const char *item_key, const char *revision, char *item_name)
{
    if (item_name == nullptr)
        return 3;
    *item_name = '\0';
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    const int rc = q.run("ITEM", {{"ITEM_KEY", text(item_key)}, {"REVISION", text(revision)}});
    if (rc != 1)
        return rc;
    std::string name;
    const int read = cad::read_attr(q.first(), "ITEM_NAME", name, 257);
    if (read == 1)
        cad::copy_when_fits(name, item_name, 257);
    CAD_MsgDisplay();
    return read;
}

CADBRIDGE_EXPORT Status CAD_GetPartCount(const char *item_key, const char *revision, int32_t *count)
{
    if (count == nullptr)
        return 3;
    debug("CAD_GetPartCount Enter: item (%s,%s)\n", cad::cstr(item_key), cad::cstr(revision));
    PartCount walk;
    walk.facts = read_facts({text(item_key), text(revision)});
    const int rc = count_parts(walk, text(item_key), text(revision), *count);
    debug("CAD_GetPartCount Exit: count (%d), return code (%d)\n", static_cast<int>(*count), rc);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_GetDsetTitleBlock(const char *dset_key, const char *revision, char *title_type,
                                              char *scale, char *page_size, char *page_no)
{
    if (title_type == nullptr || scale == nullptr || page_size == nullptr || page_no == nullptr)
        return 3;
    *title_type = *scale = *page_size = *page_no = '\0';
    cad::ObjectQuery q;
    PRL_MsgClearIntBuffer();
    int rc = q.run("DATASET", {{"DSET_KEY", text(dset_key)}, {"REVISION", text(revision)}});
    if (rc != 1) {
        CAD_MsgDisplay();
        return rc;
    }
    std::string ids[3], number;
    const char *names[3] = {"TITLE_TYPE", "SCALE", "PAGE_SIZE"};
    char *outs[3] = {title_type, scale, page_size};
    for (int i = 0; i < 3; ++i)
        ids[i] = cad::attr_text(q.first(), names[i], 256);
    if (cad::read_attr(q.first(), "PAGE_NO", number, 20) == 1)
        cad::copy_when_fits(number, page_no, 20);
    for (int i = 0; i < 3; ++i) {
        short needed = 0;
        rc = PRL_ResolveUDtype("DATASET", names[i], ids[i].c_str(), 20, &needed, outs[i]);
        if (rc == 1)
            cad::copy_when_fits(cad::rtrim(outs[i]), outs[i], 20);
        else
            *outs[i] = '\0';
    }
    return rc;
}
