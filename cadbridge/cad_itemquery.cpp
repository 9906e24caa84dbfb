// cadbridge/cad_itemquery.cpp - read-only questions about items and their
// documents and datasets: the document of an item by name, whether a parent
// revision holds a child, an item's name, the part count of an assembly and
// the title block of a drawing dataset.
//
// The part count keeps the item revisions of its current path: a structure
// that holds its own parent ends the count with 3 and a message naming the
// item, count -1. A sub-assembly met again off the path is counted once and
// its count reused.
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

std::string text(const char *t) { return std::string(cad::cstr(t)); }

using ItemRev = std::pair<std::string, std::string>;

struct PartCount {
    std::vector<ItemRev> path;        // the item revisions above the one counted
    std::map<ItemRev, int32_t> done;  // counts of sub-trees already walked
};

bool on_path(const std::vector<ItemRev> &path, const ItemRev &item)
{
    for (const ItemRev &p : path)
        if (p == item)
            return true;
    return false;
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
        (void)cad::warn("Error ! The item (" + key + "," + revision +
                        ") contains itself in its product structure.\nThe operation is not allowed.\n");
        count = -1;
        return 3;
    }
    {
        cad::ObjectQuery item;
        PRL_MsgClearIntBuffer();
        const int rc = item.run("ITEM", {{"ITEM_KEY", key}, {"REVISION", revision}});
        if (rc == 5) {
            count = 0;
            return 5;
        }
        if (rc != 1) {
            count = -1;
            CAD_MsgDisplay();
            return rc;
        }
    }
    count = 1;
    cad::ObjectQuery lines;
    PRL_MsgClearIntBuffer();
    int rc = lines.run("ITEM_PS_DEF", {{"PARENT_ITEM", key}, {"PARENT_REVISION", revision}});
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
    const int32_t rows = lines.count();
    for (int32_t i = 0; i < rows && rc == 1; ++i) {
        ApiDescrHandle row = lines.row(i);
        std::string child, quantity, child_revision;
        rc = cad::read_attr(row, "CHILD_ITEM", child, 256);
        if (rc == 1)
            rc = cad::read_attr(row, "QUANTITY", quantity, 256);
        if (rc == 1) {
            PRL_MsgClearIntBuffer();
            rc = cad::effective_revision("ITEM", "ITEM_KEY", child.c_str(), child_revision);
            if (rc != 1)
                CAD_MsgDisplay();
        }
        int32_t child_count = 0;
        if (rc == 1)
            rc = count_parts(walk, child, child_revision, child_count);
        if (rc == 1)
            count += static_cast<int32_t>(std::strtol(quantity.c_str(), nullptr, 10)) * child_count;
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
        (void)cad::copy_out(key, doc_key, 257);
        (void)cad::copy_out(revision, doc_revision, 10);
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
        (void)cad::copy_out(name, item_name, 257);
    CAD_MsgDisplay();
    return read;
}

CADBRIDGE_EXPORT Status CAD_GetPartCount(const char *item_key, const char *revision, int32_t *count)
{
    if (count == nullptr)
        return 3;
    debug("CAD_GetPartCount Enter: item (%s,%s)\n", cad::cstr(item_key), cad::cstr(revision));
    PartCount walk;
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
        (void)cad::read_attr(q.first(), names[i], ids[i], 256);
    if (cad::read_attr(q.first(), "PAGE_NO", number, 20) == 1)
        (void)cad::copy_out(number, page_no, 20);
    for (int i = 0; i < 3; ++i) {
        short needed = 0;
        rc = PRL_ResolveUDtype("DATASET", names[i], ids[i].c_str(), 20, &needed, outs[i]);
        if (rc == 1)
            (void)cad::copy_out(cad::rtrim(outs[i]), outs[i], 20);
        else
            *outs[i] = '\0';
    }
    return rc;
}
