// cadbridge/cad_saverec.cpp - the save records of a structure save and its
// first phase: every file entry of the parsed report gets its dataset,
// document and item records, chained for the later phases; the first phase
// reads what the database already holds for each file, and a new dataset
// gets its area (the registered area of the file's folder or the user's
// default work area).
//
// Invariants:
//  (1) The document chain runs through parent_links, the item chain through
//      next_item, from the last file of the report to the first.
//  (2) A neutral-format entry owns no document or item record: it borrows
//      its source file's.
//  (3) The default work area is cached for one user and project of one
//      session only; a change of either, or the end of the session, fetches
//      it again.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "cadbridge/cad_attrlist.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_save.h"

namespace {

using cad::debug;

template <class T> T *zeroed() { return static_cast<T *>(std::calloc(1, sizeof(T))); }

// The default work area of one user and project.
struct DefaultArea {
    std::string user, project, key, path;
    bool known = false;
};

DefaultArea &default_area()
{
    static DefaultArea area;
    return area;
}

// The dataset of a file from its name and format, and its area when it
// exists: 1 (the key stays empty for a new file) or the failing status.
Status read_dataset(const char *vendor, StructFileEntry &e)
{
    CadDsetRecord &d = *e.dsetRec;
    Status rc = CAD_GetDsetFromFname(vendor, e.fileName, d.dset_key, d.dset_generation, e.format);
    if (rc == 5 || d.dset_key[0] == '\0') {
        d.dset_key[0] = d.dset_generation[0] = '\0';
        return 1;
    }
    return rc;
}

// What the database holds for a file of the CAD system's own or other formats.
Status read_entry(const char *vendor, StructFileEntry &e)
{
    cad::track_event(1, e.fileName, nullptr);
    Status rc = read_dataset(vendor, e);
    if (rc != 1 || !cad::has_dataset(e))
        return rc;
    CadDsetRecord &d = *e.dsetRec;
    if ((rc = CAD_GetDocByDset(d.dset_key, d.dset_generation, e.docRec)) != 1) {
        debug("CAD_ExtractDbData: no document for dataset (%s, %s)\n", d.dset_key, d.dset_generation);
        return rc;
    }
    if ((rc = CAD_GetDocByKey(e.docRec, 0)) != 1)
        return rc;
    if (e.itemize && e.itemRec != nullptr) {
        rc = CAD_GetDocItemKey(e.docRec, e.itemRec->item_key, e.itemRec->revision);
        if (rc == 1)
            rc = CAD_GetItemByKey(e.itemRec, 0);
        else if (rc == 5) {
            e.itemRec->item_key[0] = e.itemRec->revision[0] = '\0';
            rc = 1;
        }
        if (rc != 1) {
            debug("CAD_ExtractDbData: no item for document (%s, %s)\n", e.docRec->key, e.docRec->revision);
            return rc;
        }
    }
    return CAD_GetAreaByDset(d.dset_key, d.dset_generation, &d);
}

// A neutral-format file borrows the records of the file it was made from.
Status read_neutral(const char *vendor, StructFileEntry &e, ParsedStructRep &p)
{
    const StructRelation *source = nullptr;
    for (int32_t i = 0; i < p.relationCount && source == nullptr; ++i)
        if (std::strcmp(p.relations[i].child, e.name) == 0)
            source = &p.relations[i];
    if (source == nullptr) {
        debug("CAD_ExtractDbData: no relation names the source of (%s)\n", e.name);
        return 3;
    }
    const StructFileEntry *from = nullptr;
    for (int32_t i = 0; i < p.fileCount && from == nullptr; ++i)
        if (std::strcmp(p.files[i].name, source->parent) == 0)
            from = &p.files[i];
    if (from == nullptr) {
        debug("CAD_ExtractDbData: the source (%s) of (%s) is no file of the report\n", source->parent, e.name);
        return 1;
    }
    e.docRec = from->docRec;
    if (from->itemize)
        e.itemRec = from->itemRec;
    Status rc = read_dataset(vendor, e);
    if (rc == 1 && cad::has_dataset(e))
        rc = CAD_GetAreaByDset(e.dsetRec->dset_key, e.dsetRec->dset_generation, e.dsetRec);
    return rc;
}

} // namespace

namespace cad {

bool neutral_entry(const StructFileEntry &e, const CadDsetFormats &formats)
{
    return CAD_IsNeutralFormat(e.format, formats) == 1;
}

bool native_entry(const StructFileEntry &e, const CadDsetFormats &formats)
{
    return formats.cad_format != nullptr && equal_nocase(e.format, formats.cad_format->value_id);
}

void exclude(StructFileEntry &e, const char *reason)
{
    e.toSave = 0;
    put_field(e.skipReason, sizeof e.skipReason, reason);
}

void log_and_warn(const std::string &text)
{
    debug("%s", text.c_str());
    warn(text);
}

std::string attr_value(AttrNode *list, const char *name)
{
    char value[kField] = "";
    return list != nullptr && attr_list_get(list, name, value) == 1 ? value : "";
}

std::string format_text(const char *format, ...)
{
    char line[1400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

void forget_default_area() { default_area() = DefaultArea{}; }

} // namespace cad

CADBRIDGE_EXPORT Status CAD_AllocateMetaData(ParsedStructRep *parsed, CadDsetFormats formats, int32_t mode)
{
    const cad::Scope scope("CAD_AllocateMetaData");
    if (parsed == nullptr)
        return scope.exit(3);
    CadDocRecord *last_doc = nullptr;
    CadItemRecord *last_item = nullptr;
    for (int32_t i = 0; i < parsed->fileCount; ++i) {
        StructFileEntry &e = parsed->files[i];
        if (e.dsetRec == nullptr && (e.dsetRec = zeroed<CadDsetRecord>()) == nullptr) {
            debug("CAD_AllocateMetaData: out of memory for AREA\n");
            return scope.exit(3);
        }
        if (cad::neutral_entry(e, formats))
            continue;
        if (e.docRec == nullptr && (e.docRec = zeroed<CadDocRecord>()) == nullptr) {
            debug("CAD_AllocateMetaData: out of memory for DOC\n");
            return scope.exit(3);
        }
        if (mode != 9)
            continue;
        e.docRec->parent_links = last_doc;
        last_doc = e.docRec;
        if (e.itemize) {
            if (e.itemRec == nullptr && (e.itemRec = zeroed<CadItemRecord>()) == nullptr) {
                debug("CAD_AllocateMetaData: out of memory for ITEM\n");
                return scope.exit(3);
            }
            e.itemRec->next_item = last_item;
            last_item = e.itemRec;
        }
    }
    if (mode == 9) {
        parsed->docChain = last_doc;
        parsed->itemChain = last_item;
    }
    return scope.exit(1);
}

namespace {

// The registered areas of the folders one save has looked up (key and
// path; an empty key: the folder is no area).
using FolderAreas = std::map<std::string, std::pair<std::string, std::string>>;

// The area of an entry's new dataset; folders looked up once per memo.
Status set_area(StructFileEntry &e, const char *user, const char *project, FolderAreas *memo)
{
    CadDsetRecord &d = *e.dsetRec;
    char key[257] = "", path[257] = "";
    const auto known = memo != nullptr ? memo->find(e.dir) : FolderAreas::iterator{};
    if (memo != nullptr && known != memo->end()) {
        cad::put_field(key, sizeof key, known->second.first);
        cad::put_field(path, sizeof path, known->second.second);
    } else {
        cad::put_field(path, sizeof path - 1, e.dir); // room for the "/" the look-up adds
        if (GetAreaKeyByName(key, path) != 1)
            key[0] = '\0';
        if (memo != nullptr)
            (*memo)[e.dir] = {key, path};
    }
    if (key[0] != '\0') {
        cad::put_field(d.area_key, sizeof d.area_key, key);
        cad::put_field(d.area_path, sizeof d.area_path, path);
        return 1;
    }
    const std::string who = cad::cstr(user), where = cad::cstr(project);
    DefaultArea &area = default_area();
    if (!area.known || area.user != who || area.project != where) {
        cad::forget_default_area();
        Status rc = CAD_GetWorkArea(who.c_str(), where.c_str(), key, sizeof key);
        if (rc != 1) {
            cad::log_and_warn(
                cad::format_text("Error ! Unable to get default AREA for user (%s). \nSaving refused.\n", who.c_str()));
            return rc;
        }
        if ((rc = CAD_GetAreaNameByKey(key, path)) != 1) {
            cad::log_and_warn(cad::format_text(
                "Error ! Unable to get full path for default AREA for user (%s). \nSaving refused.\n", who.c_str()));
            return rc;
        }
        area = DefaultArea{who, where, key, path, true};
    }
    cad::put_field(d.area_key, sizeof d.area_key, area.key);
    cad::put_field(d.area_path, sizeof d.area_path, area.path);
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_SetRegisteredArea(int32_t index, ParsedStructRep *parsed, const char *user,
                                              const char *project)
{
    const cad::Scope scope("CAD_SetRegisteredArea");
    if (parsed == nullptr || index < 0 || index >= parsed->fileCount || parsed->files[index].dsetRec == nullptr)
        return scope.exit(3);
    return scope.exit(set_area(parsed->files[index], user, project, nullptr));
}

CADBRIDGE_EXPORT Status CAD_ExtractDbData(const char *vendor, ParsedStructRep *parsed, CadDsetFormats formats,
                                          const char *user, const char *project)
{
    const cad::Scope scope("CAD_ExtractDbData");
    if (parsed != nullptr)
        cad::forget_created(*parsed);
    Status rc = CAD_AllocateMetaData(parsed, formats, 9);
    if (rc != 1)
        return scope.exit(rc);
    for (int32_t i = 0; i < parsed->fileCount; ++i)
        if (!cad::neutral_entry(parsed->files[i], formats) && (rc = read_entry(vendor, parsed->files[i])) != 1)
            return scope.exit(rc);
    for (int32_t i = 0; i < parsed->fileCount; ++i)
        if (cad::neutral_entry(parsed->files[i], formats) &&
            (rc = read_neutral(vendor, parsed->files[i], *parsed)) != 1)
            return scope.exit(rc);
    FolderAreas folders;
    for (int32_t i = 0; i < parsed->fileCount; ++i)
        if (parsed->files[i].toSave && !cad::has_dataset(parsed->files[i]) &&
            set_area(parsed->files[i], user, project, &folders) != 1)
            return scope.exit(3);
    return scope.exit(1);
}
