// cadbridge/cad_names.cpp - renaming documents, items and datasets, whether
// a record's object is in the vault, the dataset file-name form with the
// initial revision, the full path of a dataset's file in its area, and the
// CAD side's name patterns.
//
// A dataset name joined to an area path must be a plain file name (not
// empty, no "/", not "." or "..", no control character): any other refuses
// the path with 3 and a message naming the dataset, and a rename of a
// dataset to such a name is refused the same way.
#include <cstring>
#include <fnmatch.h>
#include <string>

#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

struct RenameTexts {
    const char *who, *key_attr, *name_attr, *entry, *not_found, *failed, *exit;
    int (*update)(ApiDescrHandle);
    bool file_name; // the new name is the file name of the object's file
};

int rename_object(const RenameTexts &t, const char *key, const char *revision, const char *name)
{
    debug(t.entry, cad::cstr(key), cad::cstr(revision), cad::cstr(name));
    debug("\n");
    // A dataset's name is joined to area folders later: one that is no plain
    // file name is refused before anything is written (the API library
    // answers an empty one itself).
    if (t.file_name && *cad::cstr(name) != '\0' && !cad::plain_file_name(cad::cstr(name))) {
        cad::warn("Error ! The name of dataset (" + std::string(cad::cstr(key)) +
                  ") is no plain file name.\nThe operation is not allowed.\n");
        debug("%s\n", t.failed);
        debug(t.exit, 3);
        debug("\n");
        return 3;
    }
    ApiDescrHandle d = nullptr;
    int rc = PRL_DescrAddAttr(&d, t.key_attr, cad::cstr(key));
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", cad::cstr(revision));
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, t.name_attr, cad::cstr(name));
    PRL_MsgClearIntBuffer();
    if (rc == 1)
        rc = t.update(d);
    if (d != nullptr)
        PRL_DescrFree(&d);
    if (rc != 1) {
        debug("%s\n", rc == 5 ? t.not_found : t.failed);
        CAD_MsgDisplay();
    }
    debug(t.exit, rc);
    debug("\n");
    return rc;
}

int in_vault(const char *who, const char *key, const char *revision, int16_t status)
{
    debug("%s Entry: %s (%s %s)\n", who, std::strcmp(who, "CAD_DocInVault") == 0 ? "Document" : "Item", key, revision);
    const int rc = key[0] != '\0' && (status == 7 || status == 8) ? 1 : 5;
    debug("%s Exit: return code (%d)\n", who, rc);
    return rc;
}

} // namespace

namespace cad {

bool plain_file_name(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool name_matches(std::string_view pattern, const char *name)
{
    std::string shell;
    for (const char c : pattern)
        shell += c == '[' ? std::string_view("[[]") : std::string_view(&c, 1);
    return ::fnmatch(shell.c_str(), name, FNM_PERIOD | FNM_NOESCAPE) == 0;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_RenameDoc(const char *key, const char *revision, const char *name)
{
    static const RenameTexts t{"CAD_RenameDoc", "DOC_KEY", "DOC_NAME", "CAD_RenameDoc Entry: Document (%s %s %s)",
                               "CAD_RenameDoc Exit: Document not found", "CAD_RenameDoc Exit: Unable to rename document",
                               "CAD_RenameDoc Exit: return code (%d)", PRL_upd_doc, false};
    return rename_object(t, key, revision, name);
}

CADBRIDGE_EXPORT Status CAD_RenameItem(const char *key, const char *revision, const char *name)
{
    static const RenameTexts t{"CAD_RenameItem", "ITEM_KEY", "ITEM_NAME", "CAD_RenameItem Entry: Item (%s %s %s)",
                               "CAD_RenameItem Error: Item not found", "CAD_RenameItem Error: Unable to rename item",
                               "CAD_RenameItem Exit: return code (%d)", PRL_upd_item, false};
    return rename_object(t, key, revision, name);
}

CADBRIDGE_EXPORT Status CAD_RenameDset(const char *key, const char *revision, const char *name)
{
    static const RenameTexts t{"CAD_RenameDSet", "DSET_KEY", "DSET_NAME", "CAD_RenameDSet Entry: dataset (%s %s %s)",
                               "CAD_RenameDSet Exit: data set not found",
                               "CAD_RenameDSet Exit: Unable to rename data set",
                               "CAD_RenameDSet Exit: return code (%d)", PRL_upd_dset, true};
    return rename_object(t, key, revision, name);
}
CADBRIDGE_EXPORT Status CAD_RenameDSet(const char *key, const char *revision, const char *name)
{
    return CAD_RenameDset(key, revision, name);
}

CADBRIDGE_EXPORT Status CAD_DocInVault(CadDocRecord doc)
{
    doc.key[sizeof doc.key - 1] = '\0';
    doc.revision[sizeof doc.revision - 1] = '\0';
    return in_vault("CAD_DocInVault", doc.key, doc.revision, doc.status);
}

CADBRIDGE_EXPORT Status CAD_ItemInVault(CadItemRecord item)
{
    item.item_key[sizeof item.item_key - 1] = '\0';
    item.revision[sizeof item.revision - 1] = '\0';
    return in_vault("CAD_ItemInVault", item.item_key, item.revision, item.status);
}

CADBRIDGE_EXPORT Status CAD_CheckDsetName(const char *name)
{
    debug("CAD_CheckDsetName Entry: Dataset (%s)\n", cad::cstr(name));
    auto done = [](int rc) {
        debug("CAD_CheckDsetName Exit: return code (%d)\n", rc);
        return rc;
    };
    char initial[256] = "";
    short needed = 0;
    if (PRL_SysIDGetStartSec("DOC", "REVISION", initial, sizeof initial, &needed, nullptr) != 1) {
        debug("CAD_CheckDsetName Error: Unable to retrieve initial document revision.\n");
        return done(3);
    }
    std::string base(cad::text_of(name).substr(0, cad::kMaxLine));
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos)
        base.resize(dot);
    const std::size_t under = base.rfind('_');
    if (under == std::string::npos) {
        debug("CAD_CheckDsetName Error: Name doesn't contain an under line.\n");
        return done(3);
    }
    if (base.compare(under + 1, std::string::npos, cad::rtrim(initial)) != 0) {
        debug("CAD_CheckDsetName Error: String following under line dosen't match initial revision\n");
        return done(3);
    }
    return done(1);
}

CADBRIDGE_EXPORT Status CAD_GetDSetFullPathName(const char *key, const char *revision, char *out, int32_t size)
{
    debug("CAD_GetDSetFullPathName Entry: Dataset (%s %s)\n", cad::cstr(key), cad::cstr(revision));
    auto done = [](int rc) {
        debug("CAD_GetDSetFullPathName Exit: return code (%d)\n", rc);
        return rc;
    };
    if (out == nullptr || size <= 0)
        return done(3);
    CadDsetRecord dset{};
    std::strncpy(dset.dset_key, cad::cstr(key), 256);
    std::strncpy(dset.dset_generation, cad::cstr(revision), 256);
    const int rc = GetDSetByKey(&dset);
    if (rc != 1) {
        debug("CAD_GetDSetFullPathName Error: Unable to get dataset's area key.\n");
        return done(rc);
    }
    return done(cad::dset_full_path(dset, out, size));
}

namespace cad {

int dset_full_path(CadDsetRecord &dset, char *out, int32_t size)
{
    // A release area has no folder on this node (its files are reached
    // through the vault): the dataset has no path here.
    const int rc = CAD_GetAreaNameByKey(dset.area_key, dset.area_path);
    if (rc != 1 || dset.area_path[0] == '\0') {
        debug("CAD_GetDSetFullPathName Error: Unable to get dataset's area name.\n");
        return rc != 1 ? rc : 3;
    }
    if (!plain_file_name(dset.dset_name)) {
        warn(std::string("Error ! The name of dataset (") + dset.dset_key +
             ") is no plain file name.\nThe operation is not allowed.\n");
        return 3;
    }
    if (CAD_ConcatPathParts(out, dset.area_path, dset.dset_name, size) == nullptr) {
        debug("CAD_GetDSetFullPathName Error: Dataset name is not long enough.\n");
        return 3;
    }
    return 1;
}

} // namespace cad
