// cadbridge/cad_savetrees.cpp - the document and item trees of a saved
// structure: the links that earlier saves of the same CAD system made below
// each saved item and document are removed, and the links of the structure
// report are made again (document hierarchy and document links, item
// product structure with quantities, find numbers and reference
// designations). A removed product-structure link remembers its find number,
// and the link between the same parent revision and child gets it back.
//
// Invariants:
//  (1) Links to children that another CAD system or a user made stay.
//  (2) Items and documents in the vault keep their links.
//  (3) Links that keep their find numbers are all made before new numbers
//      are handed out.
//  (4) The walks go on past a failure and return the first one;
//      CAD_ReBuildTrees returns the first failure of its steps.
//  (5) Documents and items that this save created have no links to remove;
//      their parent tests are the walk's own.
//  (6) Each walk is one transaction, committed at its end: a save killed
//      in a walk leaves that walk undone, and the next save does it whole.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "cadbridge/cad_save.h"

namespace {

using cad::debug;

std::map<std::string, std::string> &find_numbers()
{
    static std::map<std::string, std::string> numbers;
    return numbers;
}

std::string padded(std::string_view text, std::size_t width)
{
    std::string out(text);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

std::string number_key(std::string_view parent, std::string_view revision, std::string_view child)
{
    std::string key = padded(parent, 38) + padded(revision, 6) + padded(child, 38);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

// The first failure of a walk is kept.
void keep_first(Status &first, Status rc)
{
    if (rc != 1 && rc != 5 && first == 1)
        first = rc;
}

// A walk's links are one transaction, committed at its end with what
// succeeded (a link that failed changed nothing); the first failure, or the
// commit's.
Status walk_end(Status first)
{
    const Status rc = CAD_Commit();
    if (rc != 1) {
        cad::rollback_after_failure();
        return first == 1 ? rc : first;
    }
    return first;
}

bool is_tag(const StructRelation &r, const char *tag) { return std::strcmp(r.tag, tag) == 0; }

// One product-structure link with its designations; the link's status.
Status link_item(const StructRelation &r, const char *find_no)
{
    const CadItemRecord &parent = *r.parentItem, &child = *r.childItem;
    const std::string quantity = std::to_string(r.quantity);
    Status rc = CAD_LinkItemPs(parent.item_key, parent.revision, child.item_key, quantity.c_str(), find_no, 2);
    if (rc != 1) {
        debug("error in CAD_LinkItemPs (%s) (%s) (%s) (%s)\n", parent.item_key, parent.revision, child.item_key,
              find_no);
        return rc;
    }
    if (r.refDes == nullptr || r.refDes->count <= 0)
        return rc;
    // The designations end their own transaction (a failure rolls it back):
    // the walk's links are committed first.
    if ((rc = CAD_Commit()) != 1)
        return rc;
    rc = CAD_CreateReferenceDesignation(parent.item_key, parent.revision, child.item_key, find_no, r.refDes->entries,
                                        r.refDes->count, 1);
    if (rc != 1)
        debug("error in CAD_CreateReferenceDesignation (%s) (%s) (%s) (%s%s)\n", parent.item_key, parent.revision,
              child.item_key, r.refDes->entries[0].designator, r.refDes->entries[0].number);
    return rc;
}

void track_items(const StructRelation &r)
{
    cad::track_event(6, r.parentItem->item_key, r.childItem->item_key);
}

void track_docs(const StructRelation &r) { cad::track_event(7, r.parentDoc->key, r.childDoc->key); }

} // namespace

CADBRIDGE_EXPORT Status CAD_DeleteCADItemChildren(const char *vendor, const char *parent_key,
                                                  const char *parent_revision, short mode)
{
    const cad::Scope scope("CAD_DeleteCADItemChildren");
    if (vendor == nullptr || parent_key == nullptr || parent_revision == nullptr)
        return scope.exit(3);
    cad::ObjectQuery q;
    Status rc = q.run("ITEM_PS_DEF", {{"PARENT_ITEM", parent_key}, {"PARENT_REVISION", parent_revision}});
    if (rc != 1) {
        if (rc != 5)
            CAD_MsgDisplay();
        return scope.exit(rc);
    }
    // The rows are read first: the deletions change what the query would show.
    struct Link {
        std::string child, find_no;
    };
    std::vector<Link> links;
    for (int32_t i = 0; i < q.count(); ++i) {
        ApiDescrHandle row = q.row(i);
        Link l;
        if (row != nullptr && cad::read_attr(row, "CHILD_ITEM", l.child) == 1) {
            l.find_no = cad::attr_text(row, "FIND_NO");
            links.push_back(std::move(l));
        }
    }
    Status first = 1;
    for (const Link &l : links) {
        char revision[cad::kField] = "", made_by[cad::kField + 1] = "";
        if (CAD_GetItemEffectiveRevision(l.child.c_str(), revision) != 1)
            continue;
        rc = CAD_GetItemAttr(l.child.c_str(), revision, "STRING5", sizeof made_by, made_by);
        if (rc != 1) {
            keep_first(first, rc);
            continue;
        }
        if (cad::rtrim(made_by) != vendor)
            continue;
        rc = cad::object_of_values(PRL_DeleteObj, "ITEM_PS_DEF",
                                   {{"PARENT_ITEM", parent_key}, {"PARENT_REVISION", parent_revision},
                                    {"CHILD_ITEM", l.child}, {"FIND_NO", l.find_no}},
                                   mode);
        if (rc != 1) {
            CAD_MsgDisplay();
            keep_first(first, rc);
            continue;
        }
        find_numbers()[number_key(parent_key, parent_revision, l.child)] = l.find_no;
    }
    return scope.exit(first);
}

CADBRIDGE_EXPORT Status CAD_DeleteItemTree(const char *vendor, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_DeleteItemTree");
    if (parsed == nullptr)
        return scope.exit(3);
    Status first = 1;
    for (CadItemRecord *it = parsed->itemChain; it != nullptr; it = it->next_item) {
        if (it->item_key[0] == '\0' || cad::created_in_save(*parsed, true, it->item_key) ||
            CAD_ItemInVault(*it) == 1)
            continue;
        cad::track_event(4, it->item_key, it->revision);
        const Status rc = CAD_DeleteCADItemChildren(vendor, it->item_key, it->revision, 2);
        if (rc != 1 && rc != 5)
            debug("CAD_DeleteItemTree Error: cannot delete children of item %s\n", it->item_key);
        keep_first(first, rc);
        std::free(it->child_list);
        it->child_list = nullptr;
        it->child_count = 0;
    }
    return scope.exit(walk_end(first));
}

CADBRIDGE_EXPORT Status CAD_DeleteDocTree(CadFormatList types, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_DeleteDocTree");
    if (parsed == nullptr)
        return scope.exit(3);
    for (CadDocRecord *d = parsed->docChain; d != nullptr; d = d->parent_links) {
        if (d->key[0] == '\0' || cad::created_in_save(*parsed, false, d->key) || CAD_DocInVault(*d) == 1)
            continue;
        cad::track_event(5, d->key, d->revision);
        Status rc = CAD_UnlinkCADDocChildren(d->key, d->revision, types, 2);
        if (rc != 1 && rc != 5)
            return scope.exit(walk_end(rc));
        CAD_FreeDocChildLinks(d);
        d->child_links = nullptr;
        if ((rc = CAD_UnlinkCADDocDocs(d->key, d->revision, types, 2)) != 1 && rc != 5)
            return scope.exit(walk_end(rc));
        CAD_FreeDocLogicalLinks(d);
        d->logical_links = nullptr;
    }
    return scope.exit(walk_end(1));
}

CADBRIDGE_EXPORT Status CAD_BuildItemTree(ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_BuildItemTree");
    if (parsed == nullptr)
        return scope.exit(3);
    Status first = 1;
    std::vector<const StructRelation *> queued;
    std::set<std::string> linked; // parent and child items of the walk's relations
    for (int32_t i = 0; i < parsed->relationCount; ++i) {
        const StructRelation &r = parsed->relations[i];
        if (!r.structural)
            continue;
        if (r.parentItem == nullptr || r.childItem == nullptr) {
            debug("no item for name (%s)\n", r.parentItem == nullptr ? r.parent : r.child);
            continue;
        }
        track_items(r);
        if (CAD_ItemInVault(*r.parentItem) == 1)
            continue;
        // A parent made by this save has only the links this walk made.
        const std::string pair = std::string(r.parentItem->item_key) + '\0' + r.childItem->item_key;
        const Status has = cad::created_in_save(*parsed, true, r.parentItem->item_key)
                               ? (linked.count(pair) != 0 ? 1 : 5)
                               : CAD_ParentOfItem(r.parentItem->item_key, r.parentItem->revision, r.childItem->item_key);
        linked.insert(pair);
        if (has != 5) {
            if (has != 1)
                keep_first(first, has);
            continue;
        }
        const auto kept = find_numbers().find(
            number_key(r.parentItem->item_key, r.parentItem->revision, r.childItem->item_key));
        if (kept == find_numbers().end()) {
            queued.push_back(&r);
            continue;
        }
        keep_first(first, link_item(r, kept->second.c_str()));
    }
    for (const StructRelation *r : queued) {
        track_items(*r);
        char find_no[257] = "";
        Status rc = CAD_GetFindNoGener(r->parentItem->item_key, r->parentItem->revision, r->childItem->item_key,
                                       find_no);
        if (rc == 1)
            rc = link_item(*r, find_no);
        keep_first(first, rc);
    }
    return scope.exit(walk_end(first));
}

CADBRIDGE_EXPORT Status CAD_BuildDocTree(ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_BuildDocTree");
    if (parsed == nullptr)
        return scope.exit(3);
    Status first = 1;
    for (int32_t pass = 0; pass < 2; ++pass) {
        // The document links of the second pass end their own transaction
        // on a failure: the hierarchy is committed first.
        if (pass == 1)
            first = walk_end(first);
        for (int32_t i = 0; i < parsed->relationCount; ++i) {
            const StructRelation &r = parsed->relations[i];
            if ((pass == 0) != (r.structural != 0) || (pass == 1 && is_tag(r, "SN")))
                continue;
            if (r.parentDoc == nullptr || r.childDoc == nullptr) {
                debug("no doc for name (%s)\n", r.parentDoc == nullptr ? r.parent : r.child);
                continue;
            }
            const CadDocRecord &parent = *r.parentDoc, &child = *r.childDoc;
            if (CAD_DocInVault(parent) == 1) {
                debug(pass == 0 ? "Document (%s) version (%s): status (%d) is not undefined or review\n"
                                : "Document (%s) version (%s): status (%d) is in vault\n",
                      parent.key, parent.revision, parent.status);
                continue;
            }
            if (parent.key[0] == '\0' || child.key[0] == '\0')
                continue;
            Status rc;
            if (pass == 0) {
                track_docs(r);
                rc = CAD_LinkHierarchy(parent.key, parent.revision, child.key, child.revision, 2);
                if (rc != 1 && rc != 4)
                    debug("cant link hierarchy (%s,%s) <--> (%s,%s)\n", parent.key, parent.revision, child.key,
                          child.revision);
            } else {
                rc = CAD_LinkTwoDocs(&parent, &child, r.tag);
                if (rc != 1 && rc != 4)
                    debug("cannot link two documents (%s,%s) <--> (%s,%s)\n", parent.key, parent.revision,
                          child.key, child.revision);
            }
            if (rc != 4)
                keep_first(first, rc);
        }
    }
    return scope.exit(walk_end(first));
}

CADBRIDGE_EXPORT Status CAD_ReBuildTrees(const char *vendor, CadFormatList types, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_ReBuildTrees");
    Status first = 1;
    keep_first(first, CAD_DeleteItemTree(vendor, parsed));
    keep_first(first, CAD_DeleteDocTree(types, parsed));
    keep_first(first, CAD_BuildItemTree(parsed));
    if (first != 1)
        debug("Exit CAD_ReBuildTrees(%d)\n", first);
    find_numbers().clear();
    keep_first(first, CAD_BuildDocTree(parsed));
    return scope.exit(first);
}
