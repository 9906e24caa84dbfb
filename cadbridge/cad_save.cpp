// cadbridge/cad_save.cpp - the structure save: CAD_IntgSave checks that the
// user may save in the project, reads the structure report and runs the
// phases in order (first look-ups, validity check, metadata, file copy,
// relation documents, trees).
//
// Invariants:
//  (1) Each phase ends its own transactions; the driver never rolls back
//      what a finished phase committed, so a repeated save of the same
//      report completes an interrupted one.
//  (2) Whatever happened after the user check, the report, its records and
//      the format sets are released and the track event "Save" is reported.
#include <string>

#include "cadbridge/cad_defaults.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_revmap.h"
#include "core/noncopyable.h"
#include "cadbridge/cad_save.h"

namespace {

using cad::debug;

// The format sets and the parsed report of one save, released when it goes.
struct SaveWork : NonCopyable {
    CadFormatList types{0, nullptr};
    CadDsetFormats formats{nullptr, {0, nullptr}, {0, nullptr}};
    ParsedStructRep parsed{};
    bool types_allocated = false, formats_allocated = false, parsed_allocated = false;
    SaveWork() = default;
    ~SaveWork()
    {
        if (parsed_allocated)
            CAD_FreeParseStruct(&parsed, formats);
        if (types_allocated)
            CAD_FreeDocAppFormatTypes(types);
        if (formats_allocated)
            CAD_FreeDsetFormats(formats);
    }
};

Status run_save(const char *vendor, const char *top_name, const std::string &user, const std::string &project)
{
    SaveWork w;
    Status rc = CAD_AllocDocAppFormatTypes(vendor, &w.types);
    w.types_allocated = rc == 1;
    if (rc == 1) {
        rc = CAD_AllocDsetFormats(vendor, &w.formats);
        w.formats_allocated = rc == 1;
    }
    if (rc == 1) {
        rc = CAD_AllocateParseStruct(vendor, &w.parsed);
        w.parsed_allocated = rc == 1;
    }
    if (rc == 1)
        rc = CAD_GetDocAppFormatTypeRecords(vendor, w.types);
    if (rc == 1)
        rc = CAD_GetDsetFormats(vendor, w.formats);
    if (rc == 1)
        rc = CAD_ParseStructFile(vendor, &w.parsed, w.formats, w.types.count, w.types.records);
    ParsedStructRep *p = &w.parsed;
    if (rc == 1)
        rc = CAD_ExtractDbData(vendor, p, w.formats, user.c_str(), project.c_str());
    if (rc == 1)
        rc = CAD_CheckValidity(user.c_str(), project.c_str(), top_name, p, w.formats);
    if (rc == 1)
        rc = CAD_UpdateMetadata(vendor, w.types, w.formats, user.c_str(), project.c_str(), p);
    if (rc == 1)
        rc = CAD_UpdateFileSystem(vendor, p);
    if (rc == 1)
        rc = CAD_AddRelMetadata(vendor, w.types, p);
    if (rc == 1)
        rc = CAD_ReBuildTrees(vendor, w.types, p);
    debug(rc == 1 ? "Save Operation has been completed SUCCESSFULLY\n" : "Save Operation has FAILED\n");
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_IntgSave(const char *vendor, const char *top_name)
{
    const cad::Scope scope("CAD_IntgSave");
    if (vendor == nullptr || vendor[0] == '\0')
        return scope.exit(3);
    debug("CAD_IntgSave Input: vendor (%s), top file (%s)\n", vendor, cad::cstr(top_name));
    const std::string user = cad::state().user, project = cad::state().project;
    int32_t type = 0;
    if (CAD_GetUserType(user.c_str(), project.c_str(), &type) != 1 || type < 3) {
        cad::log_and_warn(cad::format_text("Error ! User (%s) is not authorized to perform save on project (%s).\n",
                                           user.c_str(), project.c_str()));
        return scope.exit(3);
    }
    const cad::DefaultsMemo defaults;
    const cad::MapFileMemo map_file;
    const cad::AreaMemo areas;
    const Status rc = run_save(vendor, top_name, user, project);
    cad::track_event(14, "Save", nullptr);
    return scope.exit(rc);
}
