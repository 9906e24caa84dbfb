// cadbridge/cad_formats.cpp - the type and format sections of a CAD system's
// init file: document types ("[DOC APP FORMAT TYPES]" or "[DOC TYPES]",
// whichever comes first), neutral and other dataset formats, each line
// EXTENSION=NAME split at its last "=", the names checked against the
// database's user-defined types; and the look-ups by file name, extension
// and value id.
//
// A key (extension) longer than the record's 15 characters, like a line
// without "=", ends the filling with 3; the init file is opened and closed by
// every call.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cadbridge/cad_internal.h"
#include "core/noncopyable.h"

using cad::debug;

namespace {

constexpr std::size_t kKeyMax = sizeof(CadFormatRecord::key) - 1;
constexpr std::size_t kNameMax = sizeof(CadFormatRecord::name) - 1;

// The vendor of the formats being filled, for the messages of the steps.
std::string &filling_vendor()
{
    static std::string v;
    return v;
}

struct InitFile : NonCopyable {
    FILE *f;
    explicit InitFile(const char *vendor) : f(cad::open_init_file(vendor)) {}
    ~InitFile()
    {
        if (f != nullptr)
            std::fclose(f);
    }
};

bool is_doc_header(std::string_view line)
{
    for (const char *h : {"[DOC APP FORMAT TYPES]", "[DOC TYPES]"})
        if (line.size() >= std::strlen(h) && cad::equal_nocase(line.substr(0, std::strlen(h)), h))
            return true;
    return false;
}

bool is_header(std::string_view line, const char *header)
{
    return line.size() >= std::strlen(header) && cad::equal_nocase(line.substr(0, std::strlen(header)), header);
}

// Positions the file after the first line that opens the section.
bool find_section(FILE *f, bool (*matches)(std::string_view, const char *), const char *header)
{
    std::rewind(f);
    std::string line;
    bool long_line = false;
    while (cad::read_line(f, line, long_line))
        if (!long_line && matches(line, header))
            return true;
    return false;
}

bool doc_header(std::string_view line, const char *) { return is_doc_header(line); }

// The lines of a section up to the next section, an empty line or the end.
int32_t count_section(FILE *f, bool (*matches)(std::string_view, const char *), const char *header)
{
    if (!find_section(f, matches, header))
        return 0;
    int32_t n = 0;
    std::string line;
    bool long_line = false;
    while (cad::read_line(f, line, long_line) && line != "\n" && !cad::is_section_header(line))
        ++n;
    return n;
}

Status alloc_list(CadFormatList *list, int32_t count)
{
    list->count = count;
    list->records = static_cast<CadFormatRecord *>(
        std::calloc(count > 0 ? static_cast<std::size_t>(count) : 1, sizeof(CadFormatRecord)));
    if (list->records == nullptr) {
        list->count = 0;
        return 3;
    }
    return 1;
}

// Splits a line at its last "=": 1 split, 3 no "=" or a key too long.
Status split_line(std::string line, std::string &key, std::string &name)
{
    cad::trim_line_end(line);
    const std::size_t eq = line.rfind('=');
    if (eq == std::string::npos) {
        debug("init file line without \"=\": (%s)\n", line.c_str());
        return 3;
    }
    key = line.substr(0, eq);
    name = line.substr(eq + 1);
    if (key.size() > kKeyMax || name.size() > kNameMax) {
        debug("init file line with a key of more than %zu characters: (%s)\n", kKeyMax, line.c_str());
        return 3;
    }
    return 1;
}

void set_record(CadFormatRecord &r, const std::string &key, const std::string &name)
{
    std::memcpy(r.key, key.c_str(), key.size() + 1);
    std::memcpy(r.name, name.c_str(), name.size() + 1);
}

Status alloc_doc_types(const char *vendor, CadFormatList *list)
{
    if (list == nullptr)
        return 3;
    list->count = 0;
    list->records = nullptr;
    InitFile init(vendor);
    if (init.f == nullptr)
        return 3;
    return alloc_list(list, count_section(init.f, doc_header, nullptr));
}

Status get_doc_type_records(const char *vendor, CadFormatList list)
{
    if (list.count < 0 || (list.count > 0 && list.records == nullptr))
        return 3;
    InitFile init(vendor);
    if (init.f == nullptr || !find_section(init.f, doc_header, nullptr))
        return 3;
    std::vector<std::string> unknown;
    std::string line, key, name;
    bool long_line = false;
    for (int32_t i = 0; i < list.count; ++i) {
        if (!cad::read_line(init.f, line, long_line) || long_line || split_line(line, key, name) != 1)
            return 3;
        CadFormatRecord &r = list.records[i];
        set_record(r, key, name);
        short needed = 0;
        if (PRL_GetUDtypeID("DOC", "APP_FORMAT_TYPE", r.name, sizeof r.value_id, &needed, r.value_id) != 1 &&
            PRL_GetUDtypeID("DOC", "DOC_TYPE", r.name, sizeof r.value_id, &needed, r.value_id) != 1) {
            r.value_id[0] = '\0';
            unknown.push_back(name);
        }
    }
    if (unknown.empty())
        return 1;
    std::string names;
    for (const std::string &n : unknown)
        names += (names.empty() ? "" : ", ") + n;
    cad::warn(
        unknown.size() == 1
            ? "Error ! Document type (" + names + ") is not defined in the VeskZUV database.\nPlease contact DBA.\n"
            : "Error ! Document types (" + names + ") are not defined in the VeskZUV database.\nPlease contact DBA.\n");
    return 5;
}

Status type_from_value_id(int32_t value_id, int32_t count, const CadFormatRecord *records, char *name)
{
    if (records == nullptr || name == nullptr || count < 1)
        return 5;
    const std::string wanted = std::to_string(value_id);
    for (int32_t i = 0; i < count; ++i)
        if (wanted == records[i].value_id) {
            std::memcpy(name, records[i].name, std::strlen(records[i].name) + 1);
            return 1;
        }
    return 5;
}

// The record of an extension (case ignored), or NULL.
const CadFormatRecord *keyed(int32_t count, const CadFormatRecord *records, std::string_view key, bool ignore_case)
{
    for (int32_t i = 0; records != nullptr && i < count; ++i)
        if (ignore_case ? cad::equal_nocase(records[i].key, key) : key == records[i].key)
            return &records[i];
    return nullptr;
}

Status type_id_from_doc_name(char *name, int32_t count, const CadFormatRecord *records, char *value_id)
{
    if (name == nullptr || value_id == nullptr)
        return 3;
    cad::cut_version_num(name);
    const char *dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return 3;
    const CadFormatRecord *r = keyed(count, records, dot + 1, true);
    if (r == nullptr)
        r = keyed(count, records, "default", true);
    if (r != nullptr)
        std::memcpy(value_id, r->value_id, std::strlen(r->value_id) + 1);
    return 1;
}

// Fills a format list from its section: 1 done, 3 a malformed line.
Status fill_formats(FILE *f, const char *header, const CadFormatList &list, bool neutral)
{
    if (f == nullptr || list.count < 0 || (list.count > 0 && list.records == nullptr))
        return 3;
    if (!find_section(f, is_header, header))
        return list.count == 0 ? 1 : 3;
    std::string line, key, name;
    bool long_line = false;
    for (int32_t i = 0; i < list.count; ++i) {
        if (!cad::read_line(f, line, long_line))
            break;
        if (neutral && line.find('[') != std::string::npos)
            break;
        if (long_line || split_line(line, key, name) != 1)
            return 3;
        CadFormatRecord &r = list.records[i];
        set_record(r, key, name);
        if (format2valueid(r.name, r.value_id) != 1) {
            debug("dataset format (%s) is not defined in the database\n", r.name);
            if (neutral)
                std::strcpy(r.value_id, "UNDEFINED");
        }
    }
    return 1;
}

void dset_format_unknown(const char *name)
{
    cad::warn("Error ! Dset format (" + std::string(name) +
              ") is not defined in the VeskZUV database.\nPlease contact DBA.\n");
}

// The extension of a file name, or the message and false.
bool extension_of(char *file_name, std::string &extension)
{
    char ext[kNameMax + 1];
    if (CAD_GetFileExtension(file_name, ext, static_cast<int>(kNameMax)) != 1) {
        cad::warn("Error\t! The file name must have extension.\nUnable to determine file extension for (" +
                  std::string(cad::cstr(file_name)) + ").\n");
        return false;
    }
    extension = ext;
    return true;
}

// The record of the file's extension in list (null when none has it); false
// for a missing output or a name without an extension.
bool format_of_file(char *file_name, const char *value_id, const CadFormatList &list, bool ignore_case,
                    const CadFormatRecord *&record)
{
    std::string ext;
    if (value_id == nullptr || !extension_of(file_name, ext))
        return false;
    record = keyed(list.count, list.records, ext, ignore_case);
    return true;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_AllocDocAppFormatTypes(const char *vendor, CadFormatList *list)
{
    return alloc_doc_types(vendor, list);
}
CADBRIDGE_EXPORT Status CAD_AllocDocTypes(const char *vendor, CadFormatList *list) { return alloc_doc_types(vendor, list); }

CADBRIDGE_EXPORT Status CAD_GetDocAppFormatTypeRecords(const char *vendor, CadFormatList list)
{
    return get_doc_type_records(vendor, list);
}
CADBRIDGE_EXPORT Status CAD_GetDocTypeRecords(const char *vendor, CadFormatList list)
{
    return get_doc_type_records(vendor, list);
}

CADBRIDGE_EXPORT void CAD_FreeDocAppFormatTypes(CadFormatList list) { std::free(list.records); }
CADBRIDGE_EXPORT void CAD_FreeDocTypes(CadFormatList list) { std::free(list.records); }

CADBRIDGE_EXPORT Status CAD_GetDocAppFormatTypeFromValueId(int32_t value_id, int32_t count,
                                                           const CadFormatRecord *records, char *name)
{
    return type_from_value_id(value_id, count, records, name);
}
CADBRIDGE_EXPORT Status CAD_GetDocTypeFromValueId(int32_t value_id, int32_t count, const CadFormatRecord *records,
                                                  char *name)
{
    return type_from_value_id(value_id, count, records, name);
}

CADBRIDGE_EXPORT Status CAD_GetDocAppFormatTypeIDFromDocName(char *name, int32_t count, const CadFormatRecord *records,
                                                             char *value_id)
{
    return type_id_from_doc_name(name, count, records, value_id);
}
CADBRIDGE_EXPORT Status CAD_GetDocTypeIDFromDocName(char *name, int32_t count, const CadFormatRecord *records,
                                                    char *value_id)
{
    return type_id_from_doc_name(name, count, records, value_id);
}

CADBRIDGE_EXPORT Status CAD_AllocDsetFormats(const char *vendor, CadDsetFormats *formats)
{
    if (formats == nullptr)
        return 3;
    *formats = CadDsetFormats{};
    InitFile init(vendor);
    if (init.f == nullptr)
        return 3;
    formats->cad_format = static_cast<CadFormatRecord *>(std::calloc(1, sizeof(CadFormatRecord)));
    if (formats->cad_format == nullptr ||
        alloc_list(&formats->neutral, count_section(init.f, is_header, "[NEUTRAL FORMATS]")) != 1 ||
        alloc_list(&formats->other, count_section(init.f, is_header, "[OTHER FORMATS]")) != 1) {
        CAD_FreeDsetFormats(*formats);
        *formats = CadDsetFormats{};
        return 3;
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_FillCADFormat(FILE *init_file, CadDsetFormats formats)
{
    if (init_file == nullptr || formats.cad_format == nullptr)
        return 3;
    CadFormatRecord &r = *formats.cad_format;
    const Status found = cad::env_from_file(init_file, "CAD_FORMAT_NAME", r.name);
    if (found != 1) {
        cad::warn("Error ! CAD_FORMAT_NAME name is not defined in init file for CAD vendor (" + filling_vendor() +
                  "). Please contact DBA.\n");
        return found;
    }
    if (format2valueid(r.name, r.value_id) != 1) {
        dset_format_unknown(r.name);
        return 3;
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_FillNeutralFormats(FILE *init_file, CadDsetFormats formats)
{
    return fill_formats(init_file, "[NEUTRAL FORMATS]", formats.neutral, true);
}

CADBRIDGE_EXPORT Status CAD_FillOtherFormats(FILE *init_file, CadDsetFormats formats)
{
    return fill_formats(init_file, "[OTHER FORMATS]", formats.other, false);
}

CADBRIDGE_EXPORT Status CAD_GetDsetFormats(const char *vendor, CadDsetFormats formats)
{
    InitFile init(vendor);
    if (init.f == nullptr)
        return 3;
    filling_vendor() = cad::cstr(vendor);
    Status rc = CAD_FillCADFormat(init.f, formats);
    if (rc == 1)
        rc = CAD_FillNeutralFormats(init.f, formats);
    if (rc == 1 && formats.other.count > 0)
        rc = CAD_FillOtherFormats(init.f, formats);
    filling_vendor().clear();
    return rc;
}

CADBRIDGE_EXPORT void CAD_FreeDsetFormats(CadDsetFormats formats)
{
    std::free(formats.cad_format);
    std::free(formats.neutral.records);
    std::free(formats.other.records);
}

CADBRIDGE_EXPORT Status CAD_GetFileExtension(char *file_name, char *extension, int maximum)
{
    if (file_name == nullptr || extension == nullptr || maximum < 0)
        return 3;
    cad::cut_version_num(file_name);
    const char *dot = std::strrchr(file_name, '.');
    if (dot == nullptr || std::strlen(dot + 1) > static_cast<std::size_t>(maximum))
        return 3;
    std::memcpy(extension, dot + 1, std::strlen(dot + 1) + 1);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetNeutralFormat(char *file_name, CadDsetFormats formats, char *value_id)
{
    const CadFormatRecord *r = nullptr;
    if (!format_of_file(file_name, value_id, formats.neutral, false, r))
        return 3;
    if (r == nullptr) {
        cad::warn("Error ! Unable to determine DSET_FORMAT for the file (" + std::string(file_name) +
                  ").\nProblem with initialize file.\n");
        return 3;
    }
    std::memcpy(value_id, r->value_id, std::strlen(r->value_id) + 1);
    if (cad::equal_nocase(r->value_id, "UNDEFINED")) {
        dset_format_unknown(r->name);
        return 3;
    }
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetOtherFormat(char *file_name, CadDsetFormats formats, char *value_id)
{
    const CadFormatRecord *r = nullptr;
    if (!format_of_file(file_name, value_id, formats.other, true, r))
        return 3;
    if (r == nullptr)
        return 5;
    std::memcpy(value_id, r->value_id, std::strlen(r->value_id) + 1);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_IsNeutralFormat(const char *value_id, CadDsetFormats formats)
{
    if (value_id == nullptr)
        return 0;
    for (int32_t i = 0; formats.neutral.records != nullptr && i < formats.neutral.count; ++i)
        if (cad::equal_nocase(formats.neutral.records[i].value_id, value_id))
            return 1;
    return 0;
}
