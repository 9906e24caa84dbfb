// cadbridge/cad_types.cpp - texts of the add-ins translated to value ids of
// user-defined types and back (dataset formats, order statuses and types,
// lock and step types), the values of a type, system identifiers, and the
// facts of a class attribute (declared length, user-defined type).
#include <cstdlib>
#include <cstring>
#include <string>

#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

constexpr int kValueBuffer = 256;

// The value id of a text under a class attribute; false when the API library
// does not resolve it.
bool value_id_of(const char *class_name, const char *attribute, const char *text, std::string &out, int *rc = nullptr)
{
    // The text is resolved into a local buffer, so out changes only on success, while rc receives
    // the library's own code either way. Callers that must return that code pass rc; the others
    // need only the bool.
    char buf[kValueBuffer] = "";
    short needed = 0;
    const int r = PRL_GetUDtypeID(class_name, attribute, text, kValueBuffer, &needed, buf);
    if (rc != nullptr)
        *rc = r;
    if (r != 1)
        return false;
    out = buf;
    return true;
}

// Shared by the order, lock and step type exports. It returns 1 with the code filled in, 3 for an
// unusable or too short output buffer, and otherwise the library's own code for a text it does not
// resolve. The output is emptied first, so an unresolved text leaves an empty string.
Status type_code(const char *class_name, const char *attribute, const char *text, char *code, int size)
{
    if (code == nullptr || size <= 0)
        return 3;
    *code = '\0';
    std::string v;
    int rc = 3;
    if (!value_id_of(class_name, attribute, text, v, &rc)) {
        debug("%s.%s: the type (%s) could not be resolved\n", class_name, attribute, cstr(text));
        return rc;
    }
    if (!copy_out(v, code, size)) {
        debug("%s.%s: the output argument is too short for (%s)\n", class_name, attribute, v.c_str());
        return 3;
    }
    return 1;
}

// The attribute rows of a class, closed when the walk ends.
struct ClassAttributes {
    ApiQueryHandle query = nullptr;
    // Closing in the destructor covers each early return of attribute_fact, including those in the
    // middle of the row loop.
    ~ClassAttributes() { PRL_QueryClose(&query); }
};

// Finds the row of an attribute (case ignored or not) and reads one of its
// fields: 1 found, 3 not found or failed.
Status attribute_fact(const char *class_name, const char *attribute, const char *field, bool ignore_case,
                      std::string &value)
{
    ClassAttributes a;
    if (class_name == nullptr || attribute == nullptr || PRL_GetClassAttributes(class_name, &a.query) != 1)
        return 3;
    int32_t count = 0;
    if (PRL_QueryGetCount(a.query, &count) != 1)
        return 3;
    for (int32_t i = 0; i < count; ++i) {
        ApiDescrHandle row = PRL_GoNum(a.query, i);
        if (row == nullptr)
            return 3;
        // The list ends at the null name. CAD_GetFieldsValues fills in the values and
        // CAD_FreeFieldsValues releases them, so both are copied into strings before the release,
        // which is also made when the read failed.
        CadField f[] = {{"ATTR_NAME", nullptr}, {field, nullptr}, {nullptr, nullptr}};
        const Status read = CAD_GetFieldsValues(row, f);
        const std::string name = read == 1 ? rtrim(f[0].value) : std::string();
        // Written for each row read, before the name is compared. After a result of 3, value may
        // therefore hold the field of some other attribute; use it only when the result is 1.
        if (read == 1)
            value = rtrim(f[1].value);
        CAD_FreeFieldsValues(f);
        if (read != 1)
            return 3;
        if (ignore_case ? equal_nocase(name, attribute) : name == attribute)
            return 1;
    }
    return 3;
}

} // namespace

} // namespace cad

using cad::debug;

// Trims in place and returns the new length: "AB  " becomes "AB" and gives 2, and a text of blanks
// becomes empty and gives 0. Only spaces count, so a trailing tab stays.
CADBRIDGE_EXPORT int rem_trail_blanks(char *text)
{
    if (text == nullptr)
        return 0;
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    text[n] = '\0';
    return static_cast<int>(n);
}

// No output size is passed, so the caller must provide room for up to 60 bytes, the size of the
// local buffer, terminator included. On failure the output is an empty string, which the exit line
// can still print.
CADBRIDGE_EXPORT int SysIDGener(const char *class_name, const char *attribute, char *output)
{
    debug("SysIDGener Input: class=%s attribute=%s\n", cad::cstr(class_name), cad::cstr(attribute));
    if (output == nullptr)
        return 3;
    *output = '\0';
    char buf[60] = "";
    int32_t needed = 0;
    const int rc = PRL_SysIDGener(class_name, attribute, buf, sizeof buf, &needed);
    if (rc == 1)
        std::memcpy(output, buf, std::strlen(buf) + 1);
    debug("SysIDGener Exit: (%d) %s\n", rc, output);
    return rc;
}

// Failure is 0 here, not the 3 or library code of the type code functions, and no message is
// displayed. The caller's buffer must hold up to 256 bytes, as no size is passed.
CADBRIDGE_EXPORT Status CAD_ConvertFormatToValueid(const char *format, char *value_id)
{
    if (value_id == nullptr)
        return 0;
    *value_id = '\0';
    std::string v;
    if (format == nullptr || !cad::value_id_of("DATASET", "FORMAT", format, v))
        return 0;
    std::memcpy(value_id, v.c_str(), v.size() + 1);
    return 1;
}

CADBRIDGE_EXPORT Status format2valueid(const char *format, char *value_id)
{
    return CAD_ConvertFormatToValueid(format, value_id);
}

CADBRIDGE_EXPORT Status CAD_ConvertValueidToFormat(const char *value_id, char *format)
{
    if (format == nullptr)
        return 0;
    *format = '\0';
    char buf[cad::kValueBuffer] = "";
    short needed = 0;
    if (value_id == nullptr || PRL_ResolveUDtype("DATASET", "FORMAT", value_id, cad::kValueBuffer, &needed, buf) != 1)
        return 0;
    // Trailing blanks are removed before the copy, so the caller gets the bare format name.
    rem_trail_blanks(buf);
    std::memcpy(format, buf, std::strlen(buf) + 1);
    return 1;
}

CADBRIDGE_EXPORT Status get_dset_format_name_by_id(const char *value_id, char *format)
{
    return CAD_ConvertValueidToFormat(value_id, format);
}

// Unlike the dataset format conversion, this displays the library's messages on failure and
// returns its code. A null output gives 3 before anything is asked.
CADBRIDGE_EXPORT Status CAD_ConvertEoStatusToValueid(const char *status, char *value_id)
{
    if (value_id == nullptr)
        return 3;
    *value_id = '\0';
    std::string v;
    int rc = 3;
    if (!cad::value_id_of("EO", "STATUS", status, v, &rc)) {
        CAD_MsgDisplay();
        return rc;
    }
    std::memcpy(value_id, v.c_str(), v.size() + 1);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_GetEOTypeCode(const char *type, char *code, int size)
{
    return cad::type_code("EO", "EO_TYPE", type, code, size);
}

CADBRIDGE_EXPORT Status CAD_GetLockTypeCode(const char *type, char *code, int size)
{
    return cad::type_code("EO_DOC", "LOCK_TYPE", type, code, size);
}

CADBRIDGE_EXPORT Status CAD_GetStepTypeCode(const char *type, char *code, int size)
{
    return cad::type_code("EO_ROUTE_STEP", "STEP_TYPE", type, code, size);
}

// On success the query stays open and belongs to the caller, who closes it with PRL_QueryClose
// after walking the rows. The first row is handed out as well, so a caller needing just one value
// can skip the walk.
CADBRIDGE_EXPORT Status CAD_GetAllUDTypeValues(const char *class_name, const char *attribute, ApiQueryHandle *query,
                                               ApiDescrHandle *first)
{
    if (query == nullptr || first == nullptr)
        return 3;
    // Cleared before the call so that a failure displays this call's messages and not older ones.
    cad::clear_api_messages();
    const int rc = PRL_GetUDTPDescrAndValueId(class_name, attribute, query);
    if (rc != 1) {
        CAD_MsgDisplay();
        return rc;
    }
    *first = PRL_GoNum(*query, 0);
    return 1;
}

// The length is stored as text: "40" gives 40, and a blank value gives 0 with result 1. A 0
// therefore means an unknown attribute only when the result is 3.
CADBRIDGE_EXPORT Status CAD_GetAttributeLength(const char *class_name, const char *attribute, int *length)
{
    if (length == nullptr)
        return 3;
    *length = 0;
    std::string v;
    const Status rc = cad::attribute_fact(class_name, attribute, "VALUE_LEN", true, v);
    if (rc == 1)
        *length = std::atoi(v.c_str());
    return rc;
}

// An attribute counts as user-defined when its type reference is not blank. Result 1 with flag 0
// means the attribute exists without such a type; result 3 means it was not found or could not be
// read.
CADBRIDGE_EXPORT Status CAD_IsAttributeUDType(const char *class_name, const char *attribute, short *flag)
{
    if (flag == nullptr)
        return 3;
    *flag = 0;
    std::string v;
    const Status rc = cad::attribute_fact(class_name, attribute, "UDTP_REFERENCE", true, v);
    if (rc == 1)
        *flag = v.empty() ? 0 : 1;
    return rc;
}

CADBRIDGE_EXPORT Status CAD_SpecUDTPDescrAndValueId(const char *source_class, const char *target_class,
                                                    const char *source_attribute, const char *target_attribute,
                                                    const char *source_value_id, ApiQueryHandle *query)
{
    if (query == nullptr)
        return 3;
    // An attribute the source class does not have names no type: nothing is asked.
    std::string type;
    // The attribute name must match in case here, while the length and type lookups above ignore
    // case.
    if (cad::attribute_fact(source_class, source_attribute, "UDTP_REFERENCE", false, type) != 1)
        return 3;
    ApiDescrHandle d = nullptr;
    if (PRL_DescrAddAttr(&d, "TYPE_NAME", type.c_str()) != 1 ||
        PRL_DescrAddAttr(&d, "VALUE_ID", cad::cstr(source_value_id)) != 1) {
        // The first add may have created the descriptor before the second one failed, so it is
        // released here too.
        if (d != nullptr)
            PRL_DescrFree(&d);
        return 3;
    }
    cad::clear_api_messages();
    const int rc = PRL_GetSpecUDTPDescrAndValueId(source_class, d, target_class, target_attribute, query);
    if (rc != 1)
        CAD_MsgDisplay();
    // The descriptor only carries the input, so it is freed on success and failure alike, after
    // the messages are displayed. The query filled by the call is left to the caller.
    PRL_DescrFree(&d);
    return rc;
}
