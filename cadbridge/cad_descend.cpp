// cadbridge/cad_descend.cpp - the descendant documents of a start document as
// a chain of records (linked through parent_links), level by level; the
// membership test, the removal of repeated documents and of documents
// without CAD data, and the release of a chain.
//
// A walk keeps, for every element of a level, the documents of its path from
// the start document: meeting one of them again is a cycle, which ends the
// walk with 3 and a message naming the document (no walk runs for ever).
// A repeated sub-tree that is no cycle is walked. The listing passes over
// every document it has met, so that a cycle ends there instead; it follows
// the logical links of each document as well as its children.
//
// The chain belongs to the caller from its first record on, also after a
// failure; its records are single zeroed allocations.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

enum class WalkOp { CheckIn = 0, CheckOut = 4, Lock = 6, Unlock = 7, List = 8 };

const char *op_name(int op)
{
    switch (static_cast<WalkOp>(op)) {
    case WalkOp::CheckIn: return "CHECK_IN";
    case WalkOp::CheckOut: return "CHECK_OUT";
    case WalkOp::Lock: return "LOCK";
    case WalkOp::Unlock: return "UNLOCK";
    case WalkOp::List: return "LIST";
    }
    return nullptr;
}

using Path = std::vector<std::string>; // keys from the start document down

struct Element {
    CadDocRecord rec{};
    std::shared_ptr<const Path> path; // the element's ancestors
};

void put(const char *text, char *out, std::size_t size)
{
    const std::size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void release_lists(CadDocRecord &r)
{
    CAD_FreeDocLogicalLinks(&r);
    CAD_FreeDocDsetLinks(&r);
    CAD_FreeDocChildLinks(&r);
    CAD_FreeDocItemLinks(&r);
}

void release_level(std::vector<Element> &level)
{
    for (Element &e : level)
        release_lists(e.rec);
    level.clear();
}

// The revision in work (status 0) that was checked out from the given one.
void take_work_revision(CadDocRecord &r)
{
    if (r.work_revision[0] == '\0') {
        cad::ObjectQuery q;
        if (q.run("DOC", {{"DOC_KEY", r.key}, {"PREV_REVISION", r.revision}}) == 1)
            for (int32_t i = 0; i < q.count(); ++i) {
                std::string status, revision;
                ApiDescrHandle row = q.row(i);
                if (row != nullptr && cad::read_attr(row, "STATUS", status, 10) == 1 && cad::leading_int(status) == 0 &&
                    cad::read_attr(row, "REVISION", revision, 10) == 1) {
                    put(revision.c_str(), r.work_revision, sizeof r.work_revision);
                    break;
                }
            }
    }
    if (r.work_revision[0] != '\0')
        put(r.work_revision, r.revision, sizeof r.revision);
    else
        debug("CAD_FindDescendantChildren Info: no revision in work of (%s %s)\n", r.key, r.revision);
}

void unlink_and_free(CadDocRecord *before, CadDocRecord *r)
{
    before->parent_links = r->parent_links;
    release_lists(*r);
    std::free(r);
}

// The document's project (DOC_PROJECT) when the record names none.
void take_project(CadDocRecord &r)
{
    if (r.project[0] != '\0')
        return;
    cad::ObjectQuery q;
    std::string project;
    if (q.run("DOC_PROJECT", {{"DOC_KEY", r.key}}) == 1 && cad::read_attr(q.first(), "PROJECT_ID", project) == 1)
        put(project.c_str(), r.project, sizeof r.project);
}

bool in_path(const Path &path, const char *key)
{
    const std::string k = cad::rtrim(key);
    for (const std::string &p : path)
        if (p == k)
            return true;
    return false;
}

} // namespace

CADBRIDGE_EXPORT Status doc_in_list(CadDocRecord *doc, CadDocRecord *chain)
{
    if (doc != nullptr && (!cad::doc_record_terminated(*doc) || !cad::doc_chain_terminated(chain))) {
        debug("doc_in_list Error: a record's text runs past its field\n");
        return 0;
    }
    if (doc == nullptr || doc->key[0] == '\0' || doc->revision[0] == '\0') {
        cad::warn("Error ! Document key was not supplied.\n");
        return 0;
    }
    if (chain == nullptr)
        return 0;
    rem_trail_blanks(doc->key);
    for (CadDocRecord *r = chain; r != nullptr; r = r->parent_links) {
        if (r->key[0] == '\0' || r->revision[0] == '\0') {
            cad::warn("Error ! Document key was not supplied for the last document.\n");
            return 0;
        }
        rem_trail_blanks(r->key);
        if (std::strcmp(r->key, doc->key) != 0)
            continue;
        if (std::strcmp(r->revision, doc->revision) != 0) {
            char effective[cad::kField] = "";
            if (CAD_GetDocEffectiveRevision(r->key, effective) == 1)
                put(effective, r->revision, sizeof r->revision);
        }
        return 1;
    }
    return 0;
}

CADBRIDGE_EXPORT Status rem_duplication(CadDocRecord *chain)
{
    if (!cad::doc_chain_terminated(chain)) {
        debug("rem_duplication Error: a record's text runs past its field\n");
        return 3;
    }
    for (CadDocRecord *r = chain; r != nullptr; r = r->parent_links)
        for (CadDocRecord *before = r; before->parent_links != nullptr;) {
            CadDocRecord *later = before->parent_links;
            if (std::strcmp(later->key, r->key) == 0)
                unlink_and_free(before, later);
            else
                before = later;
        }
    return 1;
}

// The first record stays (the caller holds it); the others without a dataset
// of the format go.
CADBRIDGE_EXPORT Status rem_noncad_docs(CadDocRecord *chain, const char *format)
{
    if (format == nullptr || !cad::doc_chain_terminated(chain)) {
        debug("rem_noncad_docs Error: no format, or a record's text runs past its field\n");
        return 3;
    }
    for (CadDocRecord *before = chain; before != nullptr && before->parent_links != nullptr;) {
        CadDocRecord *r = before->parent_links;
        char key[257] = "", revision[257] = "";
        if (CAD_GetDocCadDset(r, format, key, revision) != 1) {
            debug("rem_noncad_docs Info: remove non cad document (%s,%s)\n", r->key, r->revision);
            unlink_and_free(before, r);
        } else {
            before = r;
        }
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_FreeDescendantChildren(CadDocRecord *chain)
{
    if (chain == nullptr) {
        debug("CAD_FreeDescendantChildren Error : Docments list was not supplied !\n");
        return 0;
    }
    while (chain != nullptr) {
        CadDocRecord *next = chain->parent_links;
        release_lists(*chain);
        std::free(chain);
        chain = next;
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_FindDescendantChildren(CadDocRecord *start, CadDocRecord **chain, int op)
{
    const cad::Scope scope("CAD_FindDescendantChildren");
    const char *name = op_name(op);
    if (name == nullptr) {
        debug("CAD_FindDescendantChildren Error: Unknown operation (%d)\n", op);
        return scope.exit(3);
    }
    if (start == nullptr || chain == nullptr)
        return scope.exit(3);
    if (!cad::doc_record_terminated(*start)) {
        debug("CAD_FindDescendantChildren Error: a text of the start record runs past its field\n");
        return scope.exit(3);
    }
    debug("CAD_FindDescendantChildren Input: (%s %s) operation (%s)\n", start->key, start->revision, name);
    const bool listing = static_cast<WalkOp>(op) == WalkOp::List;
    const bool checkout = static_cast<WalkOp>(op) == WalkOp::CheckOut;
    *chain = nullptr;
    std::vector<Element> level(1);
    level[0].rec = *start;
    for (CadDocRecord **list : {&level[0].rec.child_links, &level[0].rec.parent_links, &level[0].rec.logical_links})
        *list = nullptr;
    level[0].rec.dset_links = nullptr;
    level[0].rec.item_links = nullptr;
    level[0].rec.child_count = level[0].rec.parent_count = level[0].rec.logical_count = level[0].rec.dset_count = 0;
    level[0].path = std::make_shared<const Path>();
    while (!level.empty()) {
        std::vector<Element> next;
        for (Element &e : level) {
            CadDocRecord &r = e.rec;
            // A listing passes over what it has met (below), and every
            // document of the path is in the chain: a logical link back up
            // the path is no cycle for it.
            if (!listing && in_path(*e.path, r.key)) {
                debug("CAD_FindDescendantChildren Error: cycle at (%s)\n", r.key);
                cad::warn("Error ! The document (" + cad::rtrim(r.key) +
                          ") contains itself in its document structure.\nThe operation is not allowed.\n");
                release_level(level);
                release_level(next);
                return scope.exit(3);
            }
            const int rc = CAD_GetDocByKey(&r, static_cast<short>(checkout ? 1 : 0));
            if (rc != 1) {
                release_level(level);
                release_level(next);
                return scope.exit(rc);
            }
            if (checkout && r.status == 8)
                take_work_revision(r);
            take_project(r);
            if (doc_in_list(&r, *chain) == 1 && listing)
                continue;
            auto *record = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
            if (record == nullptr) {
                release_level(level);
                release_level(next);
                return scope.exit(3);
            }
            std::memcpy(record->key, r.key, sizeof r.key);
            std::memcpy(record->name, r.name, sizeof r.name);
            std::memcpy(record->revision, r.revision, sizeof r.revision);
            std::memcpy(record->project, r.project, sizeof r.project);
            record->status = r.status;
            record->parent_links = *chain;
            *chain = record;
            auto path = std::make_shared<Path>(*e.path);
            path->push_back(cad::rtrim(r.key));
            // Each list that cannot be filled (a leaf has no children)
            // contributes nothing; the other is still taken.
            const bool children = CAD_GetChildLinks(&r) == 1;
            for (int32_t i = 0; children && r.child_links != nullptr && i < r.child_count; ++i)
                next.push_back({r.child_links[i], path});
            if (listing && CAD_GetLogicalLinks(&r) == 1)
                for (int32_t i = 0; r.logical_links != nullptr && i < r.logical_count; ++i)
                    next.push_back({r.logical_links[i], path});
            release_lists(r);
        }
        for (Element &e : next) { // the copies own no lists of their own
            e.rec.child_links = e.rec.parent_links = e.rec.logical_links = nullptr;
            e.rec.dset_links = nullptr;
            e.rec.item_links = nullptr;
            e.rec.child_count = e.rec.parent_count = e.rec.logical_count = e.rec.dset_count = 0;
        }
        release_level(level);
        level = std::move(next);
    }
    rem_duplication(*chain); // the chain stays whole when nothing is removed
    for (const CadDocRecord *r = *chain; r != nullptr; r = r->parent_links)
        debug("CAD_FindDescendantChildren Info: (%s %s) %s\n", r->key, r->revision, r->name);
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status find_descendant_sons(CadDocRecord *start, CadDocRecord **chain, int op)
{
    return CAD_FindDescendantChildren(start, chain, op);
}
