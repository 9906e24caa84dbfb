// cadbridge/cad_dsetfile.cpp - datasets by file name (with or without their
// format), a dataset's format as value id or text, the document of a
// dataset, the update or addition of a dataset from its record, and the
// approval date of a document record.
//
// The dataset record's format holds the format's value id: the update takes
// it as it is, once it names a value of the formats.
#include <cctype>
#include <ctime>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"
#include "cadbridge/cad_reflists.h"
#include "core/noncopyable.h"

using cad::debug;

namespace {

// The "dset_key" of datasets of a file name (and format when given).
struct DsetQuery : NonCopyable {
    // The null pair ends the list for the calls that walk it. The value in the first entry is
    // filled by key_of and freed by the destructor.
    CadField fields[2] = {{"dset_key", nullptr}, {nullptr, nullptr}};
    ApiQueryHandle q = nullptr;
    DsetQuery() = default;
    ~DsetQuery()
    {
        // Runs on each way out of the callers, including the one where run refused the name, so q
        // can still be null here.
        CAD_FreeFieldsValues(fields);
        PRL_QueryClose(&q);
    }
    // Returns 5 without running a query when the name or the format is a pattern. Callers have to
    // handle that code themselves: CAD_GetDsetFromFileName lets it join the "no rows" case,
    // CAD_GetDsetFromFnameDb turns it into 3.
    Status run(const char *file_name, const char *format)
    {
        // The query takes "*" and "?" as wildcards: a pattern is no file name.
        if (!cad::exact_value(file_name) || !cad::exact_value(cad::text_of(format)))
            return 5;
        // Each row carries the word that joins it to the row before, and the all-null row ends the
        // list.
        const CadCondition conditions[] = {{"", "dset_name", "=", file_name},
                                           {"AND ", "format", "=", cad::cstr(format)},
                                           {nullptr, nullptr, nullptr, nullptr}};
        // The same list without its format row, used when format is null, so that the name alone
        // decides.
        CadCondition by_name[] = {conditions[0], conditions[2]};
        return CAD_ExecuteQueryByData(fields, "DATASET", nullptr, format != nullptr ? conditions : by_name, nullptr,
                                      nullptr, &q);
    }
    // The key of a row, trailing blanks removed, into a 257-byte output.
    bool key_of(int32_t row, char *key)
    {
        // Rows count from 0. A row can be fetched and still hold no key, so the value is tested as
        // well as the two calls.
        ApiDescrHandle r = PRL_GoNum(q, row);
        if (r == nullptr || CAD_GetFieldsValues(r, fields) != 1 || fields[0].value == nullptr)
            return false;
        cad::put_field(key, cad::kField + 1, cad::rtrim(fields[0].value));
        return true;
    }
};

// Today's date of the session as YYYYMMDD: the session's date text read
// through the site's date template, the local clock when it cannot be.
std::string approval_date()
{
    // The template is laid over the date position by position: "DD/MM/YYYY" over "05/03/2024"
    // collects day "05", month "03" and year "2024", which gives "20240305".
    const std::string date = GetSysDate();
    char templ[64] = "";
    int32_t needed = 0;
    std::string year, month, day;
    // Letters and digits are paired by index, so a template of another length than the date says
    // nothing about it and is not used.
    if (PRL_GetDateFormat(templ, sizeof templ, &needed) == 1 && std::string(templ).size() == date.size())
        for (std::size_t i = 0; i < date.size(); ++i) {
            // The cast matters: isdigit and toupper are undefined for negative char values.
            // Separators and month names are skipped here, so "05-MAR-2024" leaves the month empty
            // and ends at the local clock.
            if (!std::isdigit(static_cast<unsigned char>(date[i])))
                continue;
            switch (std::toupper(static_cast<unsigned char>(templ[i]))) {
            case 'Y': year += date[i]; break;
            case 'M': month += date[i]; break;
            case 'D': day += date[i]; break;
            default: break;
            }
        }
    // Accepts only a full set of parts. A two-digit year such as "24" fails the test, and the
    // clock decides instead of a guessed century.
    if (year.size() == 4 && month.size() == 2 && day.size() == 2)
        return year + month + day;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into the caller's struct, not into a buffer shared between threads. Years
    // count from 1900 and months from 0, so 5 March 2024 arrives as 124, 2 and 5.
    localtime_r(&now, &local);
    // Three ints print at most 11 characters each, so 33 and the terminator fit whatever the
    // struct holds.
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

} // namespace

// Succeeds only when exactly one dataset has the name: no dataset or a pattern gives 0, several
// give 3. Both outputs need 257 bytes, since no size is passed.
CADBRIDGE_EXPORT Status CAD_GetDsetFromFileName(const char *file_name, char *key, char *revision)
{
    const cad::Scope scope("CAD_GetDsetFromFileName");
    if (file_name == nullptr || key == nullptr || revision == nullptr)
        return scope.exit(0);
    DsetQuery d;
    const Status rc = d.run(file_name, nullptr);
    // Code 5 is let through on purpose: rows then stays 0 and the call ends with the "no datasets"
    // message.
    if (rc != 1 && rc != 5)
        return scope.exit(rc);
    int32_t rows = 0;
    if (rc == 1 && PRL_QueryGetCount(d.q, &rows) != 1)
        return scope.exit(0);
    if (rows == 0) {
        debug("CAD_GetDsetFromFileName Error: No datasets corresponding to the name (%s) were found.\n", file_name);
        debug("CAD_GetDsetFromFileName Exit: return code (DbError)\n");
        return scope.exit(0);
    }
    if (rows > 1) {
        debug("CAD_GetDsetFromFileName Error: More than one datasets corresponding to the name (%s) were found.\n",
              file_name);
        debug("CAD_GetDsetFromFileName Exit: return code (Refuse)\n");
        return scope.exit(3);
    }
    if (!d.key_of(0, key))
        return scope.exit(0);
    // The key is already written at this point, so a return of 3 from here leaves key filled,
    // unlike the 3 for several datasets.
    if (CAD_GetDsetLatestRevision(key, revision, static_cast<int>(cad::kField + 1)) != 1) {
        debug("CAD_GetDsetFromFileName Error: in CAD_GetDsetLatestRevision of dataset key (%s)\n", key);
        return scope.exit(3);
    }
    return scope.exit(1);
}
CADBRIDGE_EXPORT Status get_dset_from_file_name(const char *file_name, char *key, char *revision)
{
    return CAD_GetDsetFromFileName(file_name, key, revision);
}

// Differs from CAD_GetDsetFromFileName in that it does not count the rows: the first one is taken
// even when several match. Null arguments and patterns give 3 here, not 0.
CADBRIDGE_EXPORT Status CAD_GetDsetFromFnameDb(const char *file_name, char *key, char *revision, const char *format)
{
    const cad::Scope scope("CAD_GetDsetFromFnameDb");
    if (file_name == nullptr || key == nullptr || revision == nullptr)
        return scope.exit(3);
    DsetQuery d;
    const Status rc = d.run(file_name, cad::cstr(format));
    if (rc == 5)
        return scope.exit(3);
    if (rc != 1) {
        debug("CAD_GetDsetFromFnameDb  Error:dset_name (%s) not found\n", file_name);
        return scope.exit(rc);
    }
    if (!d.key_of(0, key))
        return scope.exit(3);
    // The dataset is found by its key; a revision that cannot be read does
    // not change that.
    CAD_GetDsetLatestRevision(key, revision, static_cast<int>(cad::kField + 1));
    return scope.exit(1);
}
CADBRIDGE_EXPORT Status get_dset_from_fname_db(const char *file_name, char *key, char *revision, const char *format)
{
    return CAD_GetDsetFromFnameDb(file_name, key, revision, format);
}

// The output is emptied before anything can fail, so a caller that ignores the status, as
// CAD_GetDsetFormat does, reads an empty id and not old content. value_id needs kField bytes.
CADBRIDGE_EXPORT Status CAD_GetValueIdByDsetkey(const char *dset_key, char *value_id)
{
    if (value_id == nullptr)
        return 3;
    *value_id = '\0';
    ApiDescrHandle d = nullptr;
    ApiQueryHandle q = nullptr;
    ApiDescrHandle row = nullptr;
    // A key holding the query's wildcards names no dataset.
    int rc = cad::exact_value(cad::text_of(dset_key)) ? PRL_DescrAddAttr(&d, "DSET_KEY", cad::cstr(dset_key)) : 5;
    if (rc == 1)
        rc = PRL_get_dset(d, &q, &row);
    // The descriptor only carried the search key and can go once the query has run. The query has
    // to stay open longer, because row is read from its result below.
    if (d != nullptr)
        PRL_DescrFree(&d);
    std::string format;
    if (rc == 1)
        rc = cad::read_attr(row, "FORMAT", format, static_cast<short>(cad::kField));
    if (rc == 1)
        cad::put_field(value_id, cad::kField, format);
    PRL_QueryClose(&q);
    return rc;
}
CADBRIDGE_EXPORT Status get_value_id_by_dsetkey(const char *dset_key, char *value_id)
{
    return CAD_GetValueIdByDsetkey(dset_key, value_id);
}

CADBRIDGE_EXPORT Status CAD_GetDsetFormat(const char *dset_key, char *format)
{
    char value_id[cad::kField] = "";
    CAD_GetValueIdByDsetkey(dset_key, value_id); // empty unless read: the conversion then fails
    return CAD_ConvertValueidToFormat(value_id, format);
}
CADBRIDGE_EXPORT Status get_dset_format(const char *dset_key, char *format)
{
    return CAD_GetDsetFormat(dset_key, format);
}

CADBRIDGE_EXPORT Status valueid2format(const char *value_id, char *format)
{
    return CAD_ConvertValueidToFormat(value_id, format);
}

// Passes a fixed size of 257, so doc_key must be at least that large.
CADBRIDGE_EXPORT Status get_dockey_by_dset(const char *dset_key, const char *dset_revision, char *doc_key)
{
    return CAD_GetDocKeyByDsetKey(dset_key, dset_revision, doc_key, static_cast<int>(cad::kField + 1));
}

// The command "PRL_add_dset" adds a dataset and any other text updates one. The format is checked
// before that choice, so neither path runs with a blank or unknown format.
CADBRIDGE_EXPORT Status CAD_UpdateDset(CadDsetRecord *dset, const char *command, short mode)
{
    const cad::Scope scope("CAD_UpdateDset");
    if (dset == nullptr || command == nullptr)
        return scope.exit(3);
    // The trimmed id is what gets checked and also what both paths store, so the two cannot differ
    // by trailing blanks.
    const std::string value_id = cad::rtrim(cad::field_text(dset->format));
    std::string format_text;
    if (value_id.empty() || !cad::value_of_type("DATASET", "FORMAT", value_id.c_str(), format_text)) {
        debug("CAD_UpdateDset  Error: CAD_UpdateDset unknown format\n");
        return scope.exit(3);
    }
    cad::State &s = cad::state();
    if (std::string_view(command) == "PRL_add_dset") {
        char name[cad::kField + 1], area[cad::kField + 1], orig[cad::kField + 1], format[cad::kField + 1],
            project[cad::kField + 1];
        // The add call gets these two record fields themselves, not copies. Ending them at their
        // last byte keeps them valid strings even when the record came in filled to the brim.
        dset->dset_key[cad::kField] = dset->dset_generation[cad::kField] = '\0';
        cad::put_field(orig, sizeof orig, cad::field_text(dset->orig_area_key));
        cad::put_field(name, sizeof name, cad::field_text(dset->dset_name));
        cad::put_field(area, sizeof area, cad::field_text(dset->area_key));
        cad::put_field(format, sizeof format, value_id);
        cad::put_field(project, sizeof project, s.project);
        return scope.exit(CAD_AddDefaultDset(dset->dset_key, dset->dset_generation, name, area, orig,
                                             format, project, mode));
    }
    // A record without an (original) area leaves the dataset's as it is.
    cad::Values values{{"DSET_KEY", cad::field_text(dset->dset_key)},
                       {"REVISION", cad::field_text(dset->dset_generation)},
                       {"DSET_NAME", cad::field_text(dset->dset_name)}};
    // An area of blanks only counts as absent because it is trimmed before the test. The value
    // itself is passed on untrimmed.
    for (auto [name, area] : {std::pair{"AREA_KEY", cad::field_text(dset->area_key)},
                              std::pair{"ORIG_AREA_KEY", cad::field_text(dset->orig_area_key)}})
        if (!cad::rtrim(area).empty())
            values.push_back({name, area});
    // The checked id is used here, not the record's raw field. The project comes from the bridge's
    // state, as in the add path, because the record is not asked for one.
    values.push_back({"FORMAT", value_id});
    values.push_back({"PROJECT_ID", s.project});
    // Cleared before the update, so that messages left by earlier calls are not shown as the
    // reason when this one fails.
    PRL_MsgClearIntBuffer();
    // The lambda fits PRL_upd_dset, which needs just the descriptor, to the callback's three
    // parameters.
    const Status rc = cad::object_of_values([](const char *, ApiDescrHandle d, short) { return PRL_upd_dset(d); },
                                            "DATASET", values, mode);
    if (rc != 1)
        CAD_MsgDisplay();
    return scope.exit(rc);
}
CADBRIDGE_EXPORT Status UpdDSet(CadDsetRecord *dset, const char *command, short mode)
{
    return CAD_UpdateDset(dset, command, mode);
}
CADBRIDGE_EXPORT Status CAD_UpdateDSet(CadDsetRecord *dset, const char *command, short mode)
{
    return CAD_UpdateDset(dset, command, mode);
}

// Overwrites whatever date the record holds with today's. A null record is ignored.
CADBRIDGE_EXPORT void CAD_SetApproveDate(CadDocRecord *doc)
{
    if (doc != nullptr)
        cad::put_field(doc->approve_date, sizeof doc->approve_date, approval_date());
}
CADBRIDGE_EXPORT void set_approve_date(CadDocRecord *doc) { CAD_SetApproveDate(doc); }
