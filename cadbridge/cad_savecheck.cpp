// cadbridge/cad_savecheck.cpp - the validity check of a structure save:
// which files may be saved. Files locked by another user refuse the save;
// files whose document is in the vault or held by an engineering order the
// user may not work on are left out once the user agrees; files outside the
// area of their dataset refuse the save unless their document was created
// today in its first revision.
//
// Invariants:
//  (1) The database is only read; the check changes the entries' toSave
//      flags and skip reasons and the documents' eo_mark.
//  (2) Questions start at No: with questions off a continue question
//      refuses the save.
//  (3) The listings reach the debug log even when debug output is off.
//  (4) A file whose name in its area would not be a plain file name
//      refuses the save.
#include <string>

#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"
#include "cadbridge/cad_save.h"

namespace {

using cad::debug;

bool is_top(int32_t index, int32_t top) { return index == top; }

// The names a file may get in its area (its own, and its dataset's where
// the dataset exists) must be plain file names: a folder part would put the
// copy outside the area. Checked before anything is written.
Status check_names(ParsedStructRep &p)
{
    for (int32_t i = 0; i < p.fileCount; ++i) {
        const StructFileEntry &e = p.files[i];
        if (!e.toSave)
            continue;
        const char *name = !cad::plain_file_name(e.name) ? e.name
                           : cad::has_dataset(e)         ? e.dsetRec->dset_name
                                                         : nullptr;
        if (name != nullptr && !cad::plain_file_name(name)) {
            cad::log_and_warn(cad::format_text("Error ! The name of file (%s) is no plain file name.\nSaving is not "
                                               "allowed.\n",
                                               name));
            return 3;
        }
    }
    return 1;
}

// Files locked by another user: listed, left out, and the save refused.
Status check_locks(const char *user, ParsedStructRep &p, const CadDsetFormats &formats)
{
    bool listed = false;
    for (int32_t i = 0; i < p.fileCount; ++i) {
        StructFileEntry &e = p.files[i];
        if (!e.toSave || !cad::has_dataset(e) || cad::neutral_entry(e, formats))
            continue;
        cad::track_event(2, e.fileName, nullptr);
        char holder[257] = "";
        if (CAD_GetLockUser(e.dsetRec->dset_key, e.dsetRec->dset_generation, holder) != 1)
            continue; // a lock that cannot be read counts as none
        if (holder[0] == '\0' || std::strcmp(holder, cad::cstr(user)) == 0)
            continue;
        const cad::DebugListing listing;
        if (!listed) {
            debug("\nFiles locked by user, listed bellow\n");
            debug("%-20s%-20s%-20s\n", "File Name", "Dataset Key", "Locked by");
            listed = true;
        }
        debug("%-20s%-20s%-20s\n", e.dsetRec->dset_name[0] != '\0' ? e.dsetRec->dset_name : e.name,
              e.dsetRec->dset_key, holder);
        cad::exclude(e, "File locked by other user.");
    }
    if (!listed)
        return 1;
    cad::warn("Error ! Saving is not allowed.\nSome of the files are locked by another user.\nPlease refer "
              "to VPDMCAD.log file for more details.");
    return 3;
}

// Files whose document is in the vault: the top file refuses the save, the
// others are left out after one question.
Status check_vault(ParsedStructRep &p, int32_t top)
{
    bool asked = false;
    for (int32_t i = 0; i < p.fileCount; ++i) {
        StructFileEntry &e = p.files[i];
        if (!e.toSave || !cad::has_document(e) || CAD_DocInVault(*e.docRec) != 1)
            continue;
        if (is_top(i, top)) {
            cad::log_and_warn(cad::format_text(
                "Error ! File (%s) is linked to document in vault.\nSaving is not allowed.\n", e.name));
            return 3;
        }
        cad::exclude(e, "File is linked to doc in vault.");
        if (asked)
            continue;
        asked = true;
        if (cad::ask_user("Some of the files are in vault. Saving is not performed on these files!\nDo you want to "
                          "continue?\n") != CAD_ANSWER_YES) {
            debug("User chose to abort because File is linked to doc in vault.\n");
            return 3;
        }
        debug("User chose to continue although File is linked to doc in vault.\n");
    }
    return 1;
}

// Files whose document is held by an engineering order the user may not
// work on: the top file refuses the save, the others are listed and left
// out after one question.
Status check_orders(const char *user, ParsedStructRep &p, int32_t top)
{
    bool listed = false;
    for (int32_t i = 0; i < p.fileCount; ++i) {
        StructFileEntry &e = p.files[i];
        if (!e.toSave || !cad::has_document(e))
            continue;
        CadDocRecord &d = *e.docRec;
        short permission = 0;
        int32_t held = 0;
        const Status rc = CAD_GetDocEOPermission(d.key, d.revision, user, &permission, &held);
        if (held != 0)
            d.eo_mark = held;
        if (rc == 1 && permission != 0)
            continue;
        if (is_top(i, top)) {
            cad::warn(cad::format_text("Error ! You do not have Read/Write permission for (%s).\n", d.key).c_str());
            return 3;
        }
        const cad::DebugListing listing;
        if (!listed) {
            debug("\nFiles locked by EO, listed bellow\n");
            debug("%-32s%-12s%-5s%-32s\n", "Doc Name", "Doc ID", "Ver", "File Name");
            listed = true;
        }
        char revision[sizeof d.revision];
        cad::put_field(revision, sizeof revision, cad::field_text(d.revision));
        debug("%-32s%-12s%-5s%-32s\n", d.name, d.key, revname(revision), e.fileName);
        cad::exclude(e, "File is linked to EO.");
    }
    if (!listed)
        return 1;
    const std::string question = "Some of the files (Listed in VPDMCAD.log) are linked to EO. Saving is not "
                                 "performed on these files!\nDo you want to continue?\n";
    debug("%s", question.c_str());
    if (cad::ask_user(question) != CAD_ANSWER_YES) {
        debug("User chose to abort because File is linked to EO.\n");
        return 3;
    }
    debug("User chose to continue although File is linked to EO.\n");
    return 1;
}

// A document created today in its first revision may lie outside its area.
bool created_today(const CadDocRecord &d)
{
    cad::ObjectQuery q;
    std::string created, previous;
    if (q.run("DOC", {{"DOC_KEY", d.key}, {"REVISION", d.revision}}) != 1 ||
        cad::read_attr(q.first(), "CREATE_DATE", created) != 1)
        return false; // unknown: not accepted
    previous = cad::attr_text(q.first(), "PREV_REVISION");
    return previous.empty() && created == cad::rtrim(cad::cstr(GetSysDate()));
}

// The areas of existing datasets: accessible, and the file where its area is.
Status check_areas(ParsedStructRep &p)
{
    bool listed = false;
    for (int32_t i = 0; i < p.fileCount; ++i) {
        StructFileEntry &e = p.files[i];
        if (!e.toSave || !cad::has_dataset(e))
            continue;
        const CadDsetRecord &d = *e.dsetRec;
        if (CAD_OsFileRWPermision(d.area_path) != 1) {
            cad::log_and_warn(
                cad::format_text("Warning ! Please check read-write permission for retrieved area:\n%s", d.area_path));
            return 3;
        }
        if (e.inSessionDir || CAD_ComparePaths(e.dir, d.area_path) == 1)
            continue;
        if (e.docRec != nullptr && created_today(*e.docRec))
            continue;
        const cad::DebugListing listing;
        debug("Error ! Retrieved area (%s) for %s differs from DB area (%s).\n", e.dir, e.fileName, d.area_path);
        listed = true;
    }
    if (!listed)
        return 1;
    cad::warn("Error ! Saving is not allowed.\nRetrieved area for some of the files (Listed in VPDMCAD.log) "
              "differs from DB area.\n");
    return 3;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_CheckValidity(const char *user, const char *project, const char *top_name,
                                          ParsedStructRep *parsed, CadDsetFormats formats)
{
    const cad::Scope scope("CAD_CheckValidity");
    if (parsed == nullptr)
        return scope.exit(3);
    debug("CAD_CheckValidity Input: user (%s), project (%s), top file (%s)\n", cad::cstr(user), cad::cstr(project),
          cad::cstr(top_name));
    int32_t top = -1;
    for (int32_t i = 0; i < parsed->fileCount && top < 0; ++i)
        if (std::strcmp(parsed->files[i].name, cad::cstr(top_name)) == 0)
            top = i;
    Status rc = check_names(*parsed);
    if (rc == 1)
        rc = check_locks(user, *parsed, formats);
    if (rc == 1)
        rc = check_vault(*parsed, top);
    if (rc == 1)
        rc = check_orders(user, *parsed, top);
    if (rc == 1)
        rc = check_areas(*parsed);
    if (rc != 1)
        return scope.exit(rc);
    for (int32_t i = 0; i < parsed->fileCount; ++i)
        if (parsed->files[i].toSave)
            return scope.exit(1);
    cad::log_and_warn("Error ! No datasets to save.\n");
    return scope.exit(3);
}
