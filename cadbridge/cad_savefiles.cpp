// cadbridge/cad_savefiles.cpp - the file copy of a structure save and the
// documents and items that its relations point at: every saved file is
// copied into the area of its dataset under the dataset's name (the file of
// a document held by an engineering order goes to the order instead); each
// relation is bound to the records of its parent and child, and a child
// without a file of its own gets a document (and for a structure relation an
// item) found or made by its name.
//
// Invariants:
//  (1) Every copy is checked: a file that did not reach its area is shown
//      with its target and the phase returns 3 after trying all files. An
//      area file is replaced only by a complete, synced copy.
//  (2) Records made for children without a file belong to no entry; they are
//      kept per parsed report and released with it (free_relation_records).
//  (3) A creation that fails rolls back its own open transaction; what was
//      committed for earlier relations stays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cadbridge/cad_attrlist.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_save.h"

namespace {

using cad::debug;

// The records made for one parsed report, released together.
struct RelationRecords {
    std::vector<CadDocRecord *> docs;
    std::vector<CadItemRecord *> items;
    std::set<std::string> created_docs, created_items;
};

std::map<const ParsedStructRep *, RelationRecords> &relation_records()
{
    static std::map<const ParsedStructRep *, RelationRecords> records;
    return records;
}

// Whether the target is a plain file that already holds the source's bytes
// under the permission bits a copy would give it: copying it again would
// change nothing but its time stamps.
bool holds_copy(const std::string &source, const std::string &target)
{
    struct stat s {}, t {};
    if (::stat(source.c_str(), &s) != 0 || ::lstat(target.c_str(), &t) != 0 || !S_ISREG(s.st_mode) ||
        !S_ISREG(t.st_mode) || s.st_size != t.st_size || (s.st_mode & 0777) != (t.st_mode & 0777) ||
        (s.st_dev == t.st_dev && s.st_ino == t.st_ino))
        return false;
    const int a = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int b = a >= 0 ? ::open(target.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    bool same = a >= 0 && b >= 0;
    static char x[65536], y[65536];
    for (off_t left = s.st_size; same && left > 0;) {
        const ssize_t got = ::read(a, x, sizeof x);
        same = got > 0 && ::read(b, y, static_cast<std::size_t>(got)) == got &&
            std::memcmp(x, y, static_cast<std::size_t>(got)) == 0;
        left -= got > 0 ? got : 0;
    }
    if (a >= 0)
        ::close(a);
    if (b >= 0)
        ::close(b);
    return same;
}

std::string joined(const char *folder, const char *name)
{
    char out[cad::kMaxPath + 2] = "";
    return CAD_ConcatPathParts(out, folder, name, sizeof out) != nullptr ? out : "";
}

// The last entry of a name, or none.
StructFileEntry *last_entry(ParsedStructRep &p, const char *name)
{
    StructFileEntry *found = nullptr;
    for (int32_t i = 0; i < p.fileCount; ++i)
        if (std::strcmp(p.files[i].name, name) == 0)
            found = &p.files[i];
    return found;
}

CadDocRecord *doc_in_chain(CadDocRecord *chain, const char *name, bool with_key)
{
    for (CadDocRecord *d = chain; d != nullptr; d = d->parent_links)
        if (std::strcmp(d->name, name) == 0 && (!with_key || d->key[0] != '\0'))
            return d;
    return nullptr;
}

CadItemRecord *item_in_chain(CadItemRecord *chain, const char *name)
{
    for (CadItemRecord *it = chain; it != nullptr; it = it->next_item)
        if (std::strcmp(it->item_name, name) == 0)
            return it;
    return nullptr;
}

// An existing document of the child's name, unless it has datasets already
// (a new document of the same name is then made): 1 or the failing status.
Status find_named_doc(CadDocRecord &d)
{
    if (CAD_GetDockeyByDocname(&d) != 1 || d.key[0] == '\0') {
        d.key[0] = d.revision[0] = '\0';
        return 1;
    }
    Status rc = CAD_GetDocByKey(&d, 1);
    if (rc == 1 && d.status == 8 && d.work_revision[0] != '\0') {
        cad::put_field(d.revision, sizeof d.revision, cad::field_text(d.work_revision));
        rc = CAD_GetDocByKey(&d, 0);
    }
    if (rc != 1) {
        debug("Can't get doc for doc name (%s)\n", d.name);
        return rc;
    }
    int32_t count = 0;
    if (CAD_GetDocDsetCount(&d, &count) == 1 && count > 0) {
        cad::log_and_warn(cad::format_text("Document name (%s) is used already! A new document is created.\n", d.name));
        d.key[0] = d.revision[0] = '\0';
    }
    return 1;
}

// The key and revision an add made, into the record's fields; the object
// noted as made by this save.
template <std::size_t K, std::size_t R>
void take_created(const ParsedStructRep &p, bool item, char (&record_key)[K], char (&record_revision)[R],
                  const char *key, const char *revision)
{
    cad::put_field(record_key, K, key);
    cad::put_field(record_revision, R, revision);
    cad::note_created(p, item, record_key);
}

Status add_child_doc(const StructRelation &r, CadDocRecord &d, const CadFormatList &types, const ParsedStructRep &p)
{
    char key[257] = "", revision[257] = "", name[257] = "", type[257] = "";
    cad::put_field(key, sizeof key, cad::attr_value(r.docAttrs, "DOC_KEY"));
    cad::put_field(name, sizeof name, d.name);
    if (CAD_GetDocAppFormatTypeIDFromDocName(name, types.count, types.records, type) != 1)
        type[0] = '\0'; // a name without an extension has no type
    d.app_format_type = static_cast<int16_t>(std::atoi(type));
    cad::put_field(name, sizeof name, d.name);
    const Status rc = CAD_AddNewDoc(key, revision, name, type, r.docAttrs, 2);
    if (rc != 1) {
        debug("CAD_AddRelMetadata: cannot add Doc for (%s)\n", d.name);
        cad::rollback_after_failure();
        return rc;
    }
    take_created(p, false, d.key, d.revision, key, revision);
    return 1;
}

// The item of a child document, made when it has none: 1 or the failing
// status (rolled back).
Status child_item(const char *vendor, StructRelation &r, ParsedStructRep &p)
{
    CadDocRecord &d = *r.childDoc;
    CadItemRecord &it = *r.childItem;
    cad::put_field(it.item_name, sizeof it.item_name, d.name);
    char key[257] = "", revision[257] = "";
    if (CAD_GetDocItemKey(&d, it.item_key, it.revision) == 1 && it.item_key[0] != '\0') {
        CAD_GetItemByKey(&it, 0); // a record that cannot be read keeps its key
        return 1;
    }
    cad::put_field(key, sizeof key, cad::attr_value(r.itemAttrs, "ITEM_KEY"));
    Status rc = CAD_AddDoc2NewItem(&d, key, revision, r.itemAttrs, 2);
    if (rc != 1) {
        debug("CAD_AddRelMetadata: can't CAD_AddDoc2NewItem for (%s)\n", d.name);
        cad::rollback_after_failure();
        return rc;
    }
    take_created(p, true, it.item_key, it.revision, key, revision);
    if (CAD_SetItemAttr(it.item_key, it.revision, "STRING5", vendor, 2) != 1)
        debug("CAD_AddRelMetadata: cannot set attribute STRING5 for item (%s, %s)\n", it.item_key, it.revision);
    if (CAD_SetItemAttr(it.item_key, it.revision, "INTEGER1", std::to_string(d.app_format_type).c_str(), 2) != 1)
        debug("CAD_UpdateMetadata: cannot set attribute INTEGER1 for item (%s, %s)\n", it.item_key, it.revision);
    if ((rc = CAD_GetItemByKey(&it, 0)) != 1) {
        debug("Can't get item by key for (%s)\n", it.item_key);
        cad::rollback_after_failure();
        return rc;
    }
    if ((rc = CAD_Commit()) != 1)
        return rc;
    it.next_item = p.itemChain;
    p.itemChain = &it;
    return 1;
}

// A child that has no file of its own.
Status settle_child(const char *vendor, const CadFormatList &types, StructRelation &r, ParsedStructRep &p)
{
    r.childDoc = doc_in_chain(p.docChain, r.child, false);
    if (r.structural)
        r.childItem = item_in_chain(p.itemChain, r.child);
    if (r.childDoc != nullptr && (!r.structural || r.childItem != nullptr))
        return 1;
    r.childDoc = cad::new_relation_doc(p);
    r.childItem = r.structural ? cad::new_relation_item(p) : nullptr;
    if (r.childDoc == nullptr || (r.structural && r.childItem == nullptr))
        return 3;
    CadDocRecord &d = *r.childDoc;
    cad::put_field(d.name, sizeof d.name, r.child);
    Status rc = find_named_doc(d);
    if (rc == 1 && d.key[0] == '\0')
        rc = add_child_doc(r, d, types, p);
    if (rc == 1 && r.structural)
        rc = child_item(vendor, r, p);
    if (rc != 1)
        return rc;
    d.parent_links = p.docChain;
    p.docChain = &d;
    return 1;
}

} // namespace

namespace cad {

CadDocRecord *new_relation_doc(const ParsedStructRep &parsed)
{
    auto *d = static_cast<CadDocRecord *>(std::calloc(1, sizeof(CadDocRecord)));
    if (d == nullptr)
        return nullptr;
    CAD_InitiateDoc(d);
    relation_records()[&parsed].docs.push_back(d);
    return d;
}

CadItemRecord *new_relation_item(const ParsedStructRep &parsed)
{
    auto *it = static_cast<CadItemRecord *>(std::calloc(1, sizeof(CadItemRecord)));
    if (it != nullptr)
        relation_records()[&parsed].items.push_back(it);
    return it;
}

void free_relation_records(const ParsedStructRep &parsed)
{
    auto found = relation_records().find(&parsed);
    if (found == relation_records().end())
        return;
    for (CadDocRecord *d : found->second.docs) {
        CAD_FreeDocChildLinks(d);
        CAD_FreeDocLogicalLinks(d);
        std::free(d);
    }
    for (CadItemRecord *it : found->second.items) {
        std::free(it->child_list);
        std::free(it);
    }
    relation_records().erase(found);
}

void note_created(const ParsedStructRep &parsed, bool item, const char *key)
{
    RelationRecords &r = relation_records()[&parsed];
    (item ? r.created_items : r.created_docs).insert(key);
}

void forget_created(const ParsedStructRep &parsed)
{
    const auto found = relation_records().find(&parsed);
    if (found == relation_records().end())
        return;
    found->second.created_docs.clear();
    found->second.created_items.clear();
}

bool created_in_save(const ParsedStructRep &parsed, bool item, const char *key)
{
    const auto found = relation_records().find(&parsed);
    return found != relation_records().end() &&
           (item ? found->second.created_items : found->second.created_docs).count(key) != 0;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_UpdateFileSystem(const char *vendor, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_UpdateFileSystem");
    if (parsed == nullptr)
        return scope.exit(3);
    char session[261] = "";
    Status rc = CAD_GetSessionDir(vendor, session, sizeof session - 1);
    if (rc != 1)
        return scope.exit(rc);
    Status result = 1;
    auto failed = [&result](const std::string &source, const char *target) {
        cad::log_and_warn(cad::format_text("Error ! Unable to copy file (%s) to (%s).\n", source.c_str(), target));
        result = 3;
    };
    // The area copies are written beside their targets first, made durable
    // together and then renamed into place.
    struct Pending {
        std::string source, tmp, target;
    };
    std::vector<Pending> pending, kept;
    cad::FileBatch batch;
    for (int32_t i = 0; i < parsed->fileCount; ++i) {
        StructFileEntry &e = parsed->files[i];
        if (!e.toSave || e.docRec == nullptr || e.dsetRec == nullptr)
            continue;
        const CadDsetRecord &d = *e.dsetRec;
        const std::string source = joined(e.inSessionDir ? session : e.dir, e.fileName);
        if (!cad::plain_file_name(d.dset_name)) { // a folder part would leave the area
            failed(source, d.dset_name);
            continue;
        }
        const std::string target = joined(d.area_path, d.dset_name);
        if (!source.empty() && !target.empty() && CAD_ComparePaths(source.c_str(), target.c_str()) == 1)
            continue;
        if (e.docRec->eo_mark != 0) {
            if (source.empty() || CAD_UpdateEOFile(source.c_str(), d.dset_key, d.dset_generation) != 1)
                failed(source, "the engineering order");
            continue;
        }
        // A target that holds the file already (a re-save of an unchanged
        // file) is only made durable with the others.
        if (!source.empty() && !target.empty() && holds_copy(source, target) && batch.add(target)) {
            kept.push_back({source, "", target});
            continue;
        }
        std::string tmp;
        if (source.empty() || target.empty() || !cad::copy_to_temp(source.c_str(), target.c_str(), tmp, false)) {
            failed(source, target.c_str());
            continue;
        }
        if (!batch.add(tmp)) {
            cad::remove_work_file(tmp);
            failed(source, target.c_str());
            continue;
        }
        pending.push_back({source, tmp, target});
    }
    const bool synced = batch.sync();
    for (const Pending &f : kept) {
        debug("CAD_UpdateFileSystem (%s) -> (%s): %s\n", f.source.c_str(), f.target.c_str(),
              synced ? "already there" : "not synced");
        if (!synced)
            failed(f.source, f.target.c_str());
    }
    for (const Pending &f : pending) {
        const bool ok = synced && ::rename(f.tmp.c_str(), f.target.c_str()) == 0;
        debug("CAD_UpdateFileSystem (%s) -> (%s): %s\n", f.source.c_str(), f.target.c_str(),
              ok ? "copied" : std::strerror(errno));
        if (!ok) {
            ::unlink(f.tmp.c_str());
            failed(f.source, f.target.c_str());
        }
    }
    return scope.exit(result);
}

CADBRIDGE_EXPORT Status CAD_AddRelMetadata(const char *vendor, CadFormatList types, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_AddRelMetadata");
    if (parsed == nullptr)
        return scope.exit(3);
    ParsedStructRep &p = *parsed;
    for (int32_t i = 0; i < p.relationCount; ++i) {
        StructRelation &r = p.relations[i];
        const StructFileEntry *parent = last_entry(p, r.parent), *child = last_entry(p, r.child);
        r.parentDoc = parent != nullptr ? parent->docRec : nullptr;
        r.parentItem = parent != nullptr ? parent->itemRec : nullptr;
        r.childDoc = child != nullptr ? child->docRec : nullptr;
        r.childItem = child != nullptr ? child->itemRec : nullptr;
    }
    for (int32_t i = 0; i < p.relationCount; ++i) {
        StructRelation &r = p.relations[i];
        if (r.childDoc != nullptr || std::strcmp(r.tag, "SN") == 0 || std::strcmp(r.tag, "SU") == 0)
            continue;
        const Status rc = settle_child(vendor, types, r, p);
        if (rc != 1)
            return scope.exit(rc);
    }
    for (int32_t i = 0; i < p.relationCount; ++i) {
        StructRelation &r = p.relations[i];
        if (std::strcmp(r.tag, "SN") == 0 && r.childDoc == nullptr)
            r.childDoc = doc_in_chain(p.docChain, r.parent, false);
    }
    for (int32_t i = 0; i < p.relationCount; ++i) {
        StructRelation &r = p.relations[i];
        CadDocRecord *d = doc_in_chain(p.docChain, r.parent, true);
        if (d == nullptr) {
            cad::log_and_warn(cad::format_text("Warning ! While extracting document for file (%s).\n", r.parent));
            continue;
        }
        r.parentDoc = d;
        if (std::strcmp(r.tag, "SN") == 0)
            r.childDoc = d;
    }
    return scope.exit(1);
}
