// cadbridge/cad_classify.cpp - the role of a CAD file (part, assembly,
// drawing, generic or instance of a family table) from its extension, the
// CAD's document application format types and the parsed structure report;
// checks of type value ids; the dataset of a CAD file.
#include <cstring>
#include <string>
#include <string_view>

#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_keyquery.h"

namespace {

// The type name of a file ("Part", "Assembly", ...): the type text of the
// first record of the file's extension (case kept) that belongs to the
// vendor, after the vendor code and one separating character; "" for none.
std::string type_name(const char *vendor, const char *file_name, int32_t count, const CadFormatRecord *types)
{
    // The length limit guards the memcpy into the fixed buffer below. A null name, a null table or
    // an over-long name gives the empty text, which every role test treats as no match.
    if (file_name == nullptr || types == nullptr || std::strlen(file_name) > cad::kMaxLine)
        return {};
    char name[cad::kField], ext[cad::kField];
    std::memcpy(name, file_name, std::strlen(file_name) + 1);
    if (CAD_GetFileExtension(name, ext, static_cast<int>(cad::kMaxLine)) != 1)
        return {};
    const std::string_view code = cad::text_of(vendor);
    for (int32_t i = 0; i < count; ++i) {
        // The comparison is case-sensitive, so a record keyed "prt" does not serve a file whose
        // extension comes back as "PRT".
        if (std::strcmp(types[i].key, ext) != 0)
            continue;
        const std::string_view text = types[i].name;
        if (text.substr(0, code.size()) != code) {
            cad::debug("CAD file type: the type (%s) of the extension (%s) is not one of the vendor code (%s)\n",
                       types[i].name, ext, cad::cstr(vendor));
            // An extension may be listed for several vendors, so a record of another vendor is
            // passed over and the search goes on.
            continue;
        }
        // With vendor "PE" and the text "PE Part", the code is 2 characters long and the text is
        // cut at position 3, leaving "Part". A text of 3 characters or fewer has nothing after the
        // separator and gives the empty name; later records are not tried.
        return text.size() > code.size() + 1 ? std::string(text.substr(code.size() + 1)) : std::string();
    }
    return {};
}

// Sheet metal files count as parts in each test built on this one. The match is on the whole text
// with its case.
bool is_part(const std::string &t) { return t == "Part" || t == "Sheet Metal"; }

} // namespace

// The answer is 1 or 0 with no separate error code: a missing name, an unknown extension and a
// file of another role are all 0.
CADBRIDGE_EXPORT Status CAD_IsPrt(const char *vendor, const char *file_name, int32_t type_count,
                                  const CadFormatRecord *types)
{
    return is_part(type_name(vendor, file_name, type_count, types)) ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_IsAsm(const char *vendor, const char *file_name, int32_t type_count,
                                  const CadFormatRecord *types)
{
    return type_name(vendor, file_name, type_count, types) == "Assembly" ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_IsDrw(const char *vendor, const char *file_name, int32_t type_count,
                                  const CadFormatRecord *types)
{
    // The whole type name must equal "Drawing" here, while CAD_IsDrawingType accepts the word
    // anywhere in the type text.
    return type_name(vendor, file_name, type_count, types) == "Drawing" ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_IsPrtorAsm(const char *vendor, const char *file_name, int32_t type_count,
                                       const CadFormatRecord *types)
{
    const std::string t = type_name(vendor, file_name, type_count, types);
    return is_part(t) || t == "Assembly" ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_IsItemize(const char *vendor, const char *file_name, const ParsedStructRep *parsed,
                                      int32_t type_count, const CadFormatRecord *types)
{
    // Without a parsed report CAD_IsGeneric answers 0, so the result then depends on the file type
    // alone.
    return CAD_IsPrtorAsm(vendor, file_name, type_count, types) == 1 && CAD_IsGeneric(file_name, parsed) != 1 ? 1
                                                                                                              : 0;
}

// A file is generic when it stands on the child side of at least one "SF" relation; the parent
// side holds the instance, which CAD_IsFamTblPrt looks for. For a relation with parent
// "bolt_m6.prt" and child "bolt.prt", "bolt.prt" is the generic.
CADBRIDGE_EXPORT Status CAD_IsGeneric(const char *file_name, const ParsedStructRep *parsed)
{
    if (file_name != nullptr && parsed != nullptr && parsed->relations != nullptr) {
        for (int32_t i = 0; i < parsed->relationCount; ++i) {
            const StructRelation &r = parsed->relations[i];
            if (std::strcmp(r.tag, "SF") == 0 && cad::equal_nocase(r.child, file_name)) {
                cad::debug("CAD_IsGeneric Exit: filename is generic\n");
                return 1;
            }
        }
    }
    cad::debug("CAD_IsGeneric Exit: filename is not generic\n");
    return 0;
}

CADBRIDGE_EXPORT Status CAD_IsFamTblPrt(const char *vendor, const char *file_name, const ParsedStructRep *parsed)
{
    // Family table instances are recognised for vendor code "PE" only, in either case.
    if (!cad::equal_nocase(cad::text_of(vendor), "PE") || file_name == nullptr || parsed == nullptr)
        return 0;
    // A name listed among the report's files is refused before the relations are read, so an
    // instance counts only when it appears in a relation without a file entry of its own.
    for (int32_t i = 0; parsed->files != nullptr && i < parsed->fileCount; ++i)
        if (cad::equal_nocase(parsed->files[i].name, file_name))
            return 0;
    for (int32_t i = 0; parsed->relations != nullptr && i < parsed->relationCount; ++i) {
        const StructRelation &r = parsed->relations[i];
        if (std::strcmp(r.tag, "SF") == 0 && cad::equal_nocase(r.parent, file_name))
            return 1;
    }
    return 0;
}

CADBRIDGE_EXPORT long CAD_IsPrtTableDescr(const char *vendor, const char *file_name)
{
    if (!cad::equal_nocase(cad::text_of(vendor), "PE") || file_name == nullptr)
        return 0;
    // The text is searched for anywhere in the name, so "bolt.ptd.3" matches too. Only the
    // all-lower and all-upper spellings are recognised.
    return std::strstr(file_name, ".ptd") != nullptr || std::strstr(file_name, ".PTD") != nullptr ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_IsDrawingType(int32_t value_id, int32_t type_count, const CadFormatRecord *types)
{
    char name[cad::kField + 1] = {};
    // A value id that yields no type text is reported as not a drawing, not as an error.
    if (CAD_GetDocAppFormatTypeFromValueId(value_id, type_count, types, name) != 1)
        return 0;
    return std::strstr(name, "Drawing") != nullptr ? 1 : 0;
}

CADBRIDGE_EXPORT Status CAD_CheckDocAppFormatType(const char *value_id, int32_t type_count,
                                                  const CadFormatRecord *types)
{
    // A null id or table skips the loop and ends like an id that is not found.
    for (int32_t i = 0; value_id != nullptr && types != nullptr && i < type_count; ++i)
        if (std::strcmp(types[i].value_id, value_id) == 0)
            return 1;
    // Not found is 3, not 0, so callers must compare the result with 1 and not test it for truth.
    return 3;
}

CADBRIDGE_EXPORT Status CAD_CheckDocType(const char *value_id, int32_t type_count, const CadFormatRecord *types)
{
    return CAD_CheckDocAppFormatType(value_id, type_count, types);
}

CADBRIDGE_EXPORT Status CAD_GetDocTypeId(const char *vendor, CadFormatList list)
{
    return CAD_GetDocTypeRecords(vendor, list);
}

CADBRIDGE_EXPORT Status CAD_GetDsetFromFname(const char *vendor, const char *file_name, char *key, char *revision,
                                             const char *format)
{
    const cad::Scope scope("CAD_GetDsetFromFname");
    if (file_name == nullptr || key == nullptr || revision == nullptr || std::strlen(file_name) > cad::kMaxLine)
        return scope.exit(3);
    char name[cad::kField];
    std::memcpy(name, file_name, std::strlen(file_name) + 1);
    // The name is cut before the pattern test and both look-ups, so all of them work on the same
    // text.
    cad::cut_version_num(name);
    // The database look-up takes "*" and "?" as wildcards: such a name, or a
    // map line that gives such a key or revision, would lead to the dataset
    // of another file.
    if (!cad::exact_value(name)) {
        cad::debug("CAD_GetDsetFromFname: the file name (%s) is a pattern, no dataset is looked up by it\n", name);
        return scope.exit(3);
    }
    // The map file has precedence: the database is asked only when this call returns something
    // other than 1.
    Status rc = CAD_QueryMapFile(vendor, name, key, revision);
    // A map line with an unusable key or revision ends the search with 3; it does not fall through
    // to the database.
    if (rc == 1 && !cad::exact_key(key, revision)) {
        cad::debug("CAD_GetDsetFromFname: the map line of (%s) names no dataset (%s, %s)\n", name, key, revision);
        return scope.exit(3);
    }
    // Any failure of the map query leads here, and the database's code then replaces the map's.
    // The format is used by this second look-up only.
    if (rc != 1)
        rc = CAD_GetDsetFromFnameDbex(name, key, revision, format);
    if (rc == 1)
        cad::debug("CAD_GetDsetFromFname: dataset key (%s), generation (%s)\n", key, revision);
    return scope.exit(rc);
}
