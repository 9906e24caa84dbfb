// cadbridge/cad_dsets.cpp - datasets found by file name (and format) or by
// key and revision, with the directory of their area.
#include <cstring>
#include <string>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

} // namespace

// Unlike the lookups by exact name, this one does not refuse "*" and "?", so "bolt*" reaches the
// query as a pattern. Of several matches only the first row is used, and the caller is not told
// that there were more.
CADBRIDGE_EXPORT Status CAD_GetDSetKeyByPartialName(const char *name, char *key, int size)
{
    if (name == nullptr || key == nullptr || size <= 0)
        return 0;
    CadField fields[] = {{"dset_key", nullptr}, {nullptr, nullptr}};
    const CadCondition conditions[] = {{"", "dset_name", "=", name}, {nullptr, nullptr, nullptr, nullptr}};
    ApiQueryHandle q = nullptr;
    const Status rc = CAD_ExecuteQueryByData(fields, "DATASET", nullptr, conditions, nullptr, nullptr, &q);
    // No field values have been read yet, so only the query has to be closed on this path.
    if (rc != 1) {
        PRL_QueryClose(&q);
        return rc;
    }
    ApiDescrHandle row = PRL_GoNum(q, 0);
    Status result = 0;
    if (row != nullptr && CAD_GetFieldsValues(row, fields) == 1) {
        const std::string value = cad::rtrim(fields[0].value);
        // A key that does not fit into size gives 0.
        result = cad::copy_out(value, key, size) ? 1 : 0;
    }
    CAD_FreeFieldsValues(fields);
    PRL_QueryClose(&q);
    debug("CAD_GetDSetKeyByPartialName (%s): (%d)\n", name, result);
    return result;
}

// Takes the first match, with or without a format. In contrast to CAD_GetDsetFromFnameDb, the
// result of the revision lookup is returned, so a status other than 1 can come with a key that is
// already filled.
CADBRIDGE_EXPORT Status CAD_GetDsetFromFnameDbex(const char *file_name, char *key, char *revision,
                                                 const char *format)
{
    if (file_name == nullptr || key == nullptr || revision == nullptr)
        return 3;
    *key = '\0';
    cad::Values values{{"DSET_NAME", file_name}};
    if (format != nullptr)
        values.push_back({"FORMAT", format});
    cad::ObjectQuery q;
    int rc = q.run("DATASET", values);
    if (rc != 1)
        return rc;
    std::string k;
    rc = cad::read_attr(q.first(), "DSET_KEY", k, 257);
    if (rc != 1)
        return rc;
    // No size is passed in, so key and revision must each hold 257 bytes.
    cad::put_field(key, cad::kField + 1, k);
    rc = CAD_GetDsetLatestRevision(key, revision, 257);
    debug("CAD_GetDsetFromFnameDbex (%s): key (%s) (%d)\n", file_name, key, rc);
    return rc;
}

CADBRIDGE_EXPORT Status get_dset_from_fname_dbex(const char *file_name, char *key, char *revision, const char *format)
{
    return CAD_GetDsetFromFnameDbex(file_name, key, revision, format);
}

// The record is both input and output: its key and generation select the dataset, and
// dset_record_of fills the rest. A failed query of any kind is reported as 3.
CADBRIDGE_EXPORT Status CAD_GetDsetByKey(CadDsetRecord *dset)
{
    if (dset == nullptr)
        return 3;
    // The query takes "*" and "?" as wildcards: a pattern names no dataset.
    if (!cad::exact_key(cad::field_text(dset->dset_key), cad::field_text(dset->dset_generation)))
        return 3;
    cad::ObjectQuery q;
    if (q.run("DATASET", {{"DSET_KEY", dset->dset_key}, {"REVISION", dset->dset_generation}}) != 1)
        return 3;
    return cad::dset_record_of(q.first(), *dset);
}

namespace cad {

// Stops at the first attribute that cannot be read. The fields before it are then already
// overwritten: a failure at AREA_KEY leaves the new name and format beside the old areas.
int dset_record_of(ApiDescrHandle row, CadDsetRecord &dset)
{
    std::string v;
    // std::pair turns each array into a pointer to the record's own field, so put_field writes
    // straight into dset. The array size is lost that way, which is why it is given explicitly.
    for (auto [name, field] : {std::pair{"DSET_NAME", dset.dset_name}, std::pair{"FORMAT", dset.format},
                               std::pair{"AREA_KEY", dset.area_key}, std::pair{"ORIG_AREA_KEY", dset.orig_area_key}}) {
        if (read_attr(row, name, v, 257) != 1)
            return 3;
        put_field(field, kField + 1, v);
    }
    return 1;
}

} // namespace cad
CADBRIDGE_EXPORT Status GetDSetByKey(CadDsetRecord *dset) { return CAD_GetDsetByKey(dset); }
CADBRIDGE_EXPORT Status CAD_GetDSetByKey(CadDsetRecord *dset) { return CAD_GetDsetByKey(dset); }

// The original area's key only decides whether a second path is looked up. That path is the one of
// the current user's work area in the current project, not the one of orig_area_key.
CADBRIDGE_EXPORT Status GetAreaNameByKey(CadDsetRecord *dset)
{
    if (dset == nullptr)
        return 3;
    Status rc = CAD_GetAreaNameByKey(dset->area_key, dset->area_path);
    if (rc == 1 && dset->orig_area_key[0] != '\0') {
        char work[257] = "";
        rc = CAD_GetWorkArea(CAD_GetUser(), CAD_GetProject_ID(), work, sizeof work);
        if (rc == 1)
            rc = CAD_GetAreaNameByKey(work, dset->orig_area_path);
    }
    return rc;
}

// Fills the record from key and revision and leaves area_path ending in one separator, ready for a
// file name to be appended.
CADBRIDGE_EXPORT Status CAD_GetAreaByDset(const char *dset_key, const char *dset_revision, CadDsetRecord *dset)
{
    if (dset == nullptr || dset_key == nullptr || dset_revision == nullptr)
        return 0;
    cad::put_field(dset->dset_key, cad::kField + 1, dset_key);
    cad::put_field(dset->dset_generation, cad::kField + 1, dset_revision);
    if (CAD_GetDsetByKey(dset) != 1 || dset->area_key[0] == '\0')
        return 0;
    // Emptied so that GetAreaNameByKey skips the work area, whose failure would otherwise fail
    // this call too. The caller gets the record back without its original area key.
    dset->orig_area_key[0] = '\0';
    if (GetAreaNameByKey(dset) != 1) {
        debug("no area name for (%s)\n", dset_key);
        return 0;
    }
    // One separator at the end, however many the stored path has.
    std::string path = dset->area_path;
    while (!path.empty() && path.back() == cad::kSep)
        path.pop_back();
    // Tests the stored path, not the stripped copy: a path made of separators alone is stripped to
    // nothing but is still a path, and becomes a single separator.
    if (!dset->area_path[0])
        return 1; // a release area has no path
    path.push_back(cad::kSep);
    // 256 characters and the terminator fill the 257-byte field exactly. A longer path gives 0 and
    // area_path stays as it was stored.
    if (path.size() > 256)
        return 0;
    cad::put_field(dset->area_path, cad::kField + 1, path);
    return 1;
}
CADBRIDGE_EXPORT Status get_area_by_dset(const char *dset_key, const char *dset_revision, CadDsetRecord *dset)
{
    return CAD_GetAreaByDset(dset_key, dset_revision, dset);
}
