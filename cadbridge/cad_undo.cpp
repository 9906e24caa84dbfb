// cadbridge/cad_undo.cpp - undo of a check-out through the vault: in two
// steps (the lists, then the undo), by document key with its local files,
// by item key with the linked documents of one CAD system.
//
// The undo mode and the five link settings are changed for the session only
// and set back on every path (cad::SessionSetting). A class name longer than
// 11 characters is refused before any setting changes; a dataset whose name
// is no plain file name refuses the undo before anything is undone, and a
// dataset file that another document still holds is not removed.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_setting.h"

using cad::debug;

namespace {

constexpr std::size_t kMaxClass = 11;

bool empty(const char *text) { return text == nullptr || *text == '\0'; }
bool fits(const char *text) { return std::strlen(cad::cstr(text)) < cad::kField; }

// The link settings switched off for an object-by-object undo, in order.
constexpr std::pair<const char *, const char *> kLinks[] = {
    {"RELATED_DOCS", "ITEM"}, {"CHILD_LINKS", "DOC"}, {"LOGICAL_LINK", "DOC"}, {"PARENT_LINKS", "DOC"},
    {"RELATED_ITEM", "DOC"}};

// The simple undo with every link handling off: the settings changed, set
// back when it goes. ok() tells whether every change was made.
class SimpleUndo {
public:
    SimpleUndo() : mode_("UNDO_MODE", "*", "*", 3)
    {
        ok_ = mode_.set("0", true) == 1;
        for (const auto &[name, cls] : kLinks) {
            if (!ok_)
                break;
            auto &s = links_.emplace_back(std::make_unique<cad::SessionSetting>(name, cls, cls, 2));
            ok_ = s->read() == 1 && s->set("0") == 1;
        }
    }
    bool ok() const { return ok_; }
    // Sets the values back (the links in reverse order, then the mode).
    int restore()
    {
        for (auto it = links_.rbegin(); it != links_.rend(); ++it)
            (void)(*it)->restore();
        return mode_.restore();
    }

private:
    cad::SessionSetting mode_;
    std::vector<std::unique_ptr<cad::SessionSetting>> links_;
    bool ok_ = false;
};

// A dataset file of a document revision on this node.
struct LocalFile {
    std::string key, revision, path;
};

// The local files of a document revision's datasets; false (shown) when a
// dataset's name is no plain file name. A dataset without a folder on this
// node (one in a release area) has no local file and is passed over.
bool dataset_files(const char *key, const char *revision, std::vector<LocalFile> &files)
{
    CadDocRecord doc{};
    CAD_InitiateDoc(&doc);
    cad::put_field(doc.key, sizeof doc.key, key);
    cad::put_field(doc.revision, sizeof doc.revision, revision);
    bool ok = true;
    if (CAD_GetDocDsets(&doc) == 1)
        for (int32_t i = 0; i < doc.dset_count && ok; ++i) {
            CadDsetRecord &d = doc.dset_links[i];
            CadDsetRecord stored{};
            cad::put_field(stored.dset_key, sizeof stored.dset_key, d.dset_key);
            cad::put_field(stored.dset_generation, sizeof stored.dset_generation, d.dset_generation);
            if (CAD_GetDsetByKey(&stored) == 1 && !cad::plain_file_name(stored.dset_name)) {
                cad::warn(std::string("Error ! The name of dataset (") + d.dset_key +
                          ") is no plain file name.\nThe operation is not allowed.\n");
                ok = false;
                break;
            }
            char path[cad::kMaxPath + 2] = "";
            if (CAD_GetDSetFullPathName(d.dset_key, d.dset_generation, path, sizeof path) == 1) {
                cad::put_field(d.dset_name, sizeof d.dset_name, path);
                files.push_back({d.dset_key, d.dset_generation, path});
            }
        }
    CAD_FreeDocDsetLinks(&doc);
    return ok;
}

// Removes the local files of an undone revision's datasets. A dataset that
// another document still holds keeps its file: the vault kept its row for
// that document.
void remove_files(const std::vector<LocalFile> &files)
{
    for (const LocalFile &f : files) {
        cad::ObjectQuery holders;
        const int held = holders.run("DOC_DATASET", {{"DSET_KEY", f.key}, {"DSET_REVISION", f.revision}});
        if (held != 5) {
            debug("CAD_UndoCheckOut_ByDocKey Info: the file (%s) stays (%d)\n", f.path.c_str(), held);
            continue;
        }
        if (CAD_OsFileExists(f.path.c_str()) == 1)
            CAD_OsDeleteFile(f.path.c_str()); // a file that stays is logged there
    }
}

// A key or revision holding the query's wildcards names no object: refused
// as the vault refuses an undo of a key that selects nothing (3, with its
// invalid-parameter message shown when shown is set), before anything is
// listed or undone.
bool pattern_refused(const char *call, const char *key, const char *revision, bool shown)
{
    if (cad::exact_key(key, revision))
        return false;
    debug("%s Error: the key (%s) or revision (%s) is a pattern\n", call, key, revision);
    if (shown) {
        PRL_MsgClearIntBuffer();
        PRL_MsgPutDefined("S-0208-COMM-INVPARAM", call, nullptr, nullptr, nullptr, nullptr);
        CAD_MsgDisplay();
    }
    return true;
}

Status undo_doc(const char *key, const char *revision, short mode)
{
    if (empty(key) || empty(revision) || !fits(key) || std::strlen(revision) >= sizeof(CadDocRecord{}.revision))
        return 3;
    if (pattern_refused("CAD_UndoCheckOut_ByDocKey", key, revision, true))
        return 3;
    std::vector<LocalFile> files;
    if (!dataset_files(key, revision, files))
        return 3;
    cad::KeyQuery q;
    int rc = q.run("DOC", {{"DOC_KEY", key}, {"REVISION", revision}});
    if (rc != 1 && rc != 5) {
        if (q.failed() == cad::QueryStep::Conditions || q.failed() == cad::QueryStep::Control)
            return 0;
        CAD_MsgDisplay();
        return rc;
    }
    if (mode != 0 && mode != 1)
        return 3; // no undo of that scope
    // The undo once its mode is set (ready 1), a failure shown before the
    // mode is set back.
    auto undo = [&](int ready) {
        int result = ready;
        if (result == 1) {
            debug("CAD_UndoCheckOut_ByDocKey Info: calling PRL_UndoCheckOut...\n");
            PRL_MsgClearIntBuffer();
            result = PRL_UndoCheckOut(q.select(), q.result(), 1);
        }
        if (result != 1)
            CAD_MsgDisplay();
        return result;
    };
    if (mode == 0) {
        cad::SessionSetting undo_mode("UNDO_MODE", "*", "*", 3);
        rc = undo(undo_mode.set("2", true));
        if (undo_mode.restore() != 1)
            CAD_MsgDisplay();
    } else {
        SimpleUndo simple;
        rc = undo(simple.ok() ? 1 : 3);
        if (simple.restore() != 1)
            CAD_MsgDisplay();
    }
    if (rc == 1)
        remove_files(files);
    return rc;
}

constexpr int kUnreadable = -1; // the document itself cannot be read

// The short description of a document's application format type: 1, or
// kUnreadable, or the failure of reading the type's values.
int format_description(const std::string &doc_key, const std::string &doc_revision, std::string &descr)
{
    cad::ObjectQuery doc;
    if (doc.run("DOC", {{"DOC_KEY", doc_key}, {"REVISION", doc_revision}}) != 1)
        return kUnreadable;
    std::string value_id;
    int rc;
    if ((rc = cad::read_attr(doc.first(), "APP_FORMAT_TYPE", value_id, 3)) != 1)
        return rc;
    ApiQueryHandle values = nullptr;
    ApiDescrHandle row = nullptr;
    descr.clear();
    if ((rc = CAD_GetAllUDTypeValues("DOC", "APP_FORMAT_TYPE", &values, &row)) != 1)
        return rc;
    // A value id that no value describes has no description: no match.
    for (ApiDescrHandle r = PRL_GoFirst(values); r != nullptr && rc == 1; r = PRL_GoNext(values)) {
        std::string id;
        if (cad::read_attr(r, "VALUE_ID", id) == 1 && id == value_id) {
            rc = cad::read_attr(r, "SHORT_DESCR", descr);
            break;
        }
    }
    PRL_QueryClose(&values);
    return rc;
}

// The linked documents of the item revision whose format type's short
// description begins as the prefix does, undone one by one.
int undo_item_docs(const char *prefix, const char *key, const char *revision)
{
    cad::ObjectQuery links;
    int rc = links.run("ITEM_DOC", {{"ITEM_KEY", key}, {"ITEM_REVISION", revision}});
    if (rc == 5)
        return 1;
    if (rc != 1)
        return rc;
    const std::string wanted = std::string(cad::cstr(prefix)).substr(0, 2);
    for (int32_t i = 0; i < links.count(); ++i) {
        ApiDescrHandle row = links.row(i);
        std::string doc_key, doc_revision, descr;
        if (row == nullptr || cad::read_attr(row, "DOC_KEY", doc_key) != 1 ||
            cad::read_attr(row, "DOC_REVISION", doc_revision) != 1)
            continue;
        rc = format_description(doc_key, doc_revision, descr);
        if (rc == kUnreadable)
            continue;
        if (rc != 1)
            return rc; // its format type cannot be read: the item stays
        if (descr.substr(0, 2) != wanted)
            continue;
        rc = CAD_UndoCheckOut_ByDocKey(doc_key.c_str(), doc_revision.c_str(), 1);
        if (rc != 1)
            return rc;
    }
    return 1;
}

Status undo_item(const char *prefix, const char *key, const char *revision, short mode)
{
    if (empty(key) || empty(revision) || !fits(key) || !fits(revision))
        return 3;
    // As for an item that the query does not find: the undo of mode 0 shows
    // nothing, that of mode 1 the refusal; another mode undoes nothing.
    if (pattern_refused("CAD_UndoCheckOut_ByItemKey", key, revision, mode == 1))
        return mode == 0 || mode == 1 ? 3 : 5;
    cad::KeyQuery q;
    int rc = q.run("ITEM", {{"ITEM_KEY", key}, {"REVISION", revision}});
    if (rc != 1 && rc != 5) {
        if (q.failed() == cad::QueryStep::Conditions || q.failed() == cad::QueryStep::Control)
            return 0;
        return rc;
    }
    if (mode == 0) {
        cad::SessionSetting undo_mode("UNDO_MODE", "*", "*", 3);
        rc = undo_mode.set("2", true);
        if (rc == 1)
            rc = PRL_UndoCheckOut(q.select(), q.result(), 1);
        return rc;
    }
    if (mode != 1)
        return rc;
    SimpleUndo simple;
    rc = undo_item_docs(prefix, key, revision);
    PRL_MsgClearIntBuffer();
    if (rc == 1) {
        rc = PRL_UndoCheckOut(q.select(), q.result(), 1);
        if (rc != 1)
            CAD_MsgDisplay();
    }
    (void)simple.restore();
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_UndoPre(const char *class_name, const char *key, const char *revision,
                                    ApiQueryHandle *undo_list, ApiQueryHandle *dont_undo_list, const char *undo_mode)
{
    const cad::Scope scope("CAD_UndoPre");
    // The key attribute is the class name and "_KEY": at most 15 characters.
    if (!cad::plain_query_name(class_name) || std::strlen(class_name) > kMaxClass ||
        empty(key) || !fits(key) || empty(revision) || !fits(revision) || empty(undo_mode) ||
        std::strlen(undo_mode) > 2)
        return scope.exit(3);
    cad::KeyQuery q;
    int rc = q.run(class_name, {{cad::key_attribute(class_name).c_str(), key}, {"STATUS", "0"}, {"REVISION", revision}});
    if (rc != 1)
        return scope.exit(rc);
    cad::SessionSetting mode("UNDO_MODE", "", "*", 3);
    rc = mode.set(undo_mode);
    if (rc == 1) {
        if (undo_list != nullptr && dont_undo_list != nullptr)
            rc = PRL_UndoCheckOutPre(q.select(), q.result(), undo_list, dont_undo_list, 1);
        else
            rc = PRL_UndoCheckOut(q.select(), q.result(), 1);
    }
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_UndoExec(ApiQueryHandle undo_list, const char *undo_mode)
{
    const cad::Scope scope("CAD_UndoExec");
    if (undo_list == nullptr)
        return scope.exit(3);
    if (empty(undo_mode) || std::strlen(undo_mode) > 2)
        return scope.exit(3);
    cad::SessionSetting mode("UNDO_MODE", "", "*", 3);
    int rc = mode.set(undo_mode);
    if (rc == 1)
        rc = PRL_UndoCheckOutExec(nullptr, undo_list, 1);
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_UndoCheckOut_ByDocKey(const char *key, const char *revision, short mode)
{
    debug("CAD_UndoCheckOut_ByDocKey Enter: doc_key=%s doc_revision=%s\n", cad::cstr(key), cad::cstr(revision));
    const Status rc = undo_doc(key, revision, mode);
    debug("CAD_UndoCheckOut_ByDocKey Exit: return code = %d\n", rc);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_UndoCheckOut_ByItemKey(const char *prefix, const char *key, const char *revision,
                                                   short mode)
{
    debug("CAD_UndoCheckOut_ByItemKey Enter: item_key=%s item_revision=%s\n", cad::cstr(key), cad::cstr(revision));
    const Status rc = undo_item(prefix, key, revision, mode);
    debug("CAD_UndoCheckOut_ByItemKey Exit: return code = %d\n", rc);
    return rc;
}
