// cadbridge/cad_savemeta.cpp - the metadata update of a structure save: for
// every file still to be saved the missing document, item (itemised files)
// and dataset are created and linked, and the datasets of the CAD system's
// own format are locked for the saving user. Neutral-format files follow and
// get a dataset on their source file's document.
//
// Invariants:
//  (1) The first pass is one transaction: a failure rolls back everything it
//      did; only then are the files recorded in the revision map file, so
//      the map never names a dataset that a roll-back took back.
//  (2) A neutral file that fails only leaves the save itself; its own
//      transaction is rolled back.
#include <cstdlib>
#include <string>
#include <vector>

#include "cadbridge/cad_attrlist.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_save.h"

namespace {

using cad::debug;

// A record text field filled through a 257-byte buffer (the creating
// operations take that size).
struct Field {
    char text[257] = "";
    Field() = default;
    explicit Field(std::string_view value) { cad::put_field(text, sizeof text, value); }
};

// The area of a new dataset read again into its record; the phase reports
// no failure of the read (the record keeps the area the save chose).
void reread_area(CadDsetRecord &d)
{
    CAD_GetAreaByDset(d.dset_key, d.dset_generation, &d);
}

// The application format type of a document name (as text; the name keeps
// its version suffix).
std::string app_format_type(const char *name, const CadFormatList &types)
{
    Field n(name), id;
    return CAD_GetDocAppFormatTypeIDFromDocName(n.text, types.count, types.records, id.text) == 1 ? id.text : "";
}

// The map-file lines of the save, written once their datasets are committed.
struct MapLine {
    std::string name, key, generation;
};

bool map_file_on(const char *vendor)
{
    char value[cad::kField] = "";
    return CAD_GetEnvFromInitFile(vendor, "MAP_FILE_USAGE", value) == 1 && cad::equal_nocase(cad::rtrim(value), "Y");
}

// A new document for a file entry: 1 or the failing status (rolled back).
Status add_document(StructFileEntry &e, const CadFormatList &types)
{
    CadDocRecord &d = *e.docRec;
    Field key(cad::attr_value(e.docAttrs, "DOC_KEY")), revision, name(e.name);
    cad::put_field(d.name, sizeof d.name, e.name);
    Field type(app_format_type(e.name, types));
    d.app_format_type = static_cast<int16_t>(std::atoi(type.text));
    const Status rc = CAD_AddNewDoc(key.text, revision.text, name.text, type.text, e.docAttrs, 2);
    if (rc != 1) {
        debug("CAD_UpdateMetadata: can't AddDoc (%s)\n", key.text);
        cad::rollback_after_failure();
        return rc;
    }
    cad::put_field(d.key, sizeof d.key, key.text);
    cad::put_field(d.revision, sizeof d.revision, revision.text);
    return 1;
}

// A new item of an itemised file, linked to its document.
Status add_item(const char *vendor, StructFileEntry &e)
{
    CadItemRecord &it = *e.itemRec;
    const std::string type = std::to_string(e.docRec->app_format_type);
    if (cad::attr_list_set(&e.itemAttrs, "STRING5", vendor) != 1)
        debug("SetAppendAttribute: cannot set attribute STRING5 for item\n");
    if (cad::attr_list_set(&e.itemAttrs, "INTEGER1", type.c_str()) != 1)
        debug("SetAppendAttribute: cannot set attribute INTEGER1 for item\n");
    Field key(cad::attr_value(e.itemAttrs, "ITEM_KEY")), revision;
    cad::put_field(it.item_name, sizeof it.item_name, e.name);
    Status rc = CAD_AddDoc2NewItem(e.docRec, key.text, revision.text, e.itemAttrs, 2);
    if (rc == 1) {
        cad::put_field(it.item_key, sizeof it.item_key, key.text);
        cad::put_field(it.revision, sizeof it.revision, revision.text);
        rc = CAD_GetItemByKey(&it, 0);
    }
    if (rc != 1) {
        debug("CAD_UpdateMetadata: can't add item for document (%s)\n", e.docRec->key);
        cad::rollback_after_failure();
    }
    return rc;
}

// A new dataset of a file in the area chosen for it, linked to the document.
// 1, or the failing status with its step named (nothing rolled back here).
Status add_dataset(StructFileEntry &e, const char *project, std::vector<MapLine> &map, bool use_map, bool &linking)
{
    CadDsetRecord &d = *e.dsetRec;
    Field key(cad::attr_value(e.dsetAttrs, "DSET_KEY")), generation, name(e.name), area(d.area_key), format(e.format),
        prj(cad::cstr(project));
    cad::put_field(d.dset_name, sizeof d.dset_name, e.name);
    linking = false;
    Status rc = CAD_AddNewDset(key.text, generation.text, name.text, area.text, "", format.text, prj.text, e.dsetAttrs,
                               2);
    if (rc != 1) {
        debug("Error ! Unable to add dataset for file (%s).\n", e.name);
        return rc;
    }
    cad::put_field(d.dset_key, sizeof d.dset_key, key.text);
    cad::put_field(d.dset_generation, sizeof d.dset_generation, generation.text);
    linking = true;
    if ((rc = CAD_LinkDocToDset(e.docRec->key, e.docRec->revision, d.dset_key, d.dset_generation, 2)) != 1) {
        debug("CAD_UpdateMetadata: can't LinkDocDset (%s) (%s) (%s)\n", e.docRec->key, e.docRec->revision,
              d.dset_key);
        return rc;
    }
    reread_area(d);
    if (use_map)
        map.push_back({d.dset_name, d.dset_key, d.dset_generation});
    return 1;
}

// The files recorded in the revision map file; the phase reports no failure
// of the map's update (the update logs its own).
void record_map(const char *vendor, const std::vector<MapLine> &map)
{
    for (const MapLine &m : map)
        CAD_UpdateMapFile(vendor, m.name.c_str(), m.key.c_str(), m.generation.c_str());
}

// The dataset of the CAD system's own format locked for the saving user;
// the phase does not check the lock's result (the lock logs its own). A
// dataset made by this save holds no lock yet: its lock is inserted at once.
void lock_for_saver(const CadDsetRecord &d, const char *user, bool made_here)
{
    if (made_here)
        cad::lock_new_dataset(d.dset_key, d.dset_generation, user, 2);
    else
        CAD_LockDataset(nullptr, d.dset_key, d.dset_generation, user, 2);
}

// One file of the CAD system's own or other formats.
Status update_entry(const char *vendor, const CadFormatList &types, const CadDsetFormats &formats, const char *user,
                    const char *project, StructFileEntry &e, std::vector<MapLine> &map, bool use_map)
{
    cad::track_event(3, e.fileName, nullptr);
    Status rc = 1;
    if (!cad::has_document(e) && (rc = add_document(e, types)) != 1)
        return rc;
    if (e.itemize && e.itemRec != nullptr && e.itemRec->item_key[0] == '\0' && (rc = add_item(vendor, e)) != 1)
        return rc;
    const bool new_dataset = !cad::has_dataset(e);
    if (new_dataset) {
        bool linking = false;
        if ((rc = add_dataset(e, project, map, use_map, linking)) != 1) {
            cad::rollback_after_failure();
            return rc;
        }
    }
    if (cad::native_entry(e, formats))
        lock_for_saver(*e.dsetRec, user, new_dataset);
    return 1;
}

// One neutral file: its dataset on the source file's document, committed on
// its own; a failure only leaves the file out.
void update_neutral(const char *vendor, const char *project, StructFileEntry &e, bool use_map)
{
    if (e.docRec == nullptr)
        return;
    if (e.docRec->key[0] == '\0') {
        cad::exclude(e, "No doc is linked to file.");
        return;
    }
    cad::put_field(e.dsetRec->dset_name, sizeof e.dsetRec->dset_name, e.name);
    if (cad::has_dataset(e))
        return;
    std::vector<MapLine> map;
    bool linking = false;
    if (add_dataset(e, project, map, use_map, linking) != 1) {
        if (linking)
            cad::log_and_warn(cad::format_text("Error ! Unable to link dataset (%s) to document (%s,%s).\n",
                                               e.dsetRec->dset_key, e.docRec->key, e.docRec->revision));
        cad::rollback_after_failure();
        e.dsetRec->dset_key[0] = e.dsetRec->dset_generation[0] = '\0';
        cad::exclude(e, linking ? "Can't link dataset to doc." : "Can't generate dataset.");
        return;
    }
    if (CAD_Commit() == 1)
        record_map(vendor, map);
}

} // namespace

CADBRIDGE_EXPORT Status CAD_UpdateMetadata(const char *vendor, CadFormatList types, CadDsetFormats formats,
                                           const char *user, const char *project, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_UpdateMetadata");
    if (parsed == nullptr)
        return scope.exit(3);
    char session[261] = "";
    Status rc = CAD_GetSessionDir(vendor, session, sizeof session - 1);
    if (rc != 1)
        return scope.exit(rc);
    const bool use_map = map_file_on(vendor);
    std::vector<MapLine> map;
    for (int32_t i = 0; i < parsed->fileCount; ++i) {
        StructFileEntry &e = parsed->files[i];
        if (!e.toSave || cad::neutral_entry(e, formats) || e.docRec == nullptr || e.dsetRec == nullptr)
            continue;
        const bool new_doc = !cad::has_document(e), new_item = e.itemRec != nullptr && e.itemRec->item_key[0] == '\0';
        if ((rc = update_entry(vendor, types, formats, user, project, e, map, use_map)) != 1)
            return scope.exit(rc);
        if (new_doc)
            cad::note_created(*parsed, false, e.docRec->key);
        if (new_item && e.itemize)
            cad::note_created(*parsed, true, e.itemRec->item_key);
    }
    if ((rc = CAD_Commit()) != 1) {
        debug("CAD_UpdateMetadata: the commit failed (%d)\n", rc);
        cad::rollback_after_failure();
        return scope.exit(rc);
    }
    record_map(vendor, map);
    for (int32_t i = 0; i < parsed->fileCount; ++i)
        if (parsed->files[i].toSave && cad::neutral_entry(parsed->files[i], formats))
            update_neutral(vendor, project, parsed->files[i], use_map);
    return scope.exit(1);
}
