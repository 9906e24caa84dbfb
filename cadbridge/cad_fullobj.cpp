// cadbridge/cad_fullobj.cpp - full-object records: every attribute of a
// class, in catalogue order, with a value buffer as long as the attribute;
// filled from NAME=VALUE lines, read by name, inserted or updated whole.
//
// The capacity of every value buffer the bridge hands out is kept here, so
// that a value longer than its attribute is refused (3, nothing stored)
// instead of overrunning the buffer; a record the bridge did not shape has
// no known capacity and takes no values.
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

constexpr std::size_t kNameBytes = 257;
constexpr std::size_t kMaxFillLine = 999;

// Value buffer -> its capacity in characters (without the terminator).
std::map<const char *, std::size_t> &capacities()
{
    static std::map<const char *, std::size_t> c;
    return c;
}

CadObjAttr *entry_named(const CadFullObj *record, std::string_view name)
{
    if (record == nullptr || record->attrs == nullptr)
        return nullptr;
    for (int32_t i = 0; i < record->count; ++i) {
        CadObjAttr &e = record->attrs[i];
        if (e.name != nullptr && e.value != nullptr && name == e.name)
            return &e;
    }
    return nullptr;
}

// Stores a value when its entry exists and the value fits.
Status store(CadFullObj *record, std::string_view name, std::string_view value)
{
    CadObjAttr *e = entry_named(record, name);
    if (e == nullptr) {
        debug("CAD_AddObjAttribute Error: invalid attribute %.*s\n", static_cast<int>(name.size()), name.data());
        return 3;
    }
    const auto cap = capacities().find(e->value);
    if (cap == capacities().end() || value.size() > cap->second) {
        debug("CAD_AddObjAttribute Error: value of %s longer than the attribute\n", e->name);
        return 3;
    }
    cad::put_field(e->value, cap->second + 1, value);
    return 1;
}

// Name and value of a NAME=VALUE line: leading "=" skipped, the value the
// rest after the first "=" as it stands, empty without one.
Status fill(std::string_view line, CadFullObj *record)
{
    const std::size_t start = std::min(line.find_first_not_of('='), line.size());
    line.remove_prefix(start);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return store(record, line, {});
    return store(record, line.substr(0, eq), line.substr(eq + 1));
}

Status whole_object(const char *op, int (*call)(const char *, ApiDescrHandle, short), const char *class_name,
                    const CadFullObj &record, short mode)
{
    debug("%s Input: class name = (%s)\n", op, cad::cstr(class_name));
    if (class_name == nullptr || (record.attrs == nullptr && record.count > 0))
        return 3;
    ApiDescrHandle d = nullptr;
    PRL_DescrInit(&d);
    int rc = 1;
    for (int32_t i = 0; i < record.count && rc == 1; ++i) {
        CadObjAttr &e = record.attrs[i];
        if (e.name == nullptr || e.value == nullptr)
            continue;
        const std::string_view name = e.name;
        if (name == "ZZ_COUNTER" || name == "ZZ_SYSTIME")
            continue;
        if (name == "PREV_REVISION")
            e.value[0] = '\0';
        rc = PRL_DescrAddAttr(&d, e.name, e.value);
    }
    if (rc == 1)
        rc = call(class_name, d, mode);
    PRL_DescrFree(&d);
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

} // namespace

CADBRIDGE_EXPORT void CAD_FreeFullObj(CadFullObj *record)
{
    if (record == nullptr || record->attrs == nullptr)
        return;
    for (int32_t i = 0; i < record->count; ++i) {
        CadObjAttr &e = record->attrs[i];
        if (e.value != nullptr)
            capacities().erase(e.value);
        std::free(e.name);
        std::free(e.value);
    }
    std::free(record->attrs);
}

CADBRIDGE_EXPORT Status CAD_AllocFullObj(const char *class_name, CadFullObj *record)
{
    debug("CAD_AllocFullObj Input: class name = (%s)\n", cad::cstr(class_name));
    if (class_name == nullptr || record == nullptr)
        return 3;
    record->attrs = nullptr;
    record->count = 0;
    ApiQueryHandle attrs = nullptr;
    int32_t rows = 0;
    if (PRL_GetClassAttributes(class_name, &attrs) != 1 || PRL_QueryGetCount(attrs, &rows) != 1 || rows < 0) {
        PRL_QueryClose(&attrs);
        return 3;
    }
    record->attrs = static_cast<CadObjAttr *>(std::calloc(static_cast<std::size_t>(rows > 0 ? rows : 1),
                                                          sizeof(CadObjAttr)));
    if (record->attrs == nullptr) {
        PRL_QueryClose(&attrs);
        return 3;
    }
    record->count = rows;
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = PRL_GoNum(attrs, i);
        std::string name, length;
        if (row == nullptr || cad::read_attr(row, "ATTR_NAME", name) != 1 ||
            cad::read_attr(row, "VALUE_LEN", length) != 1) {
            PRL_QueryClose(&attrs);
            return 3;
        }
        const std::size_t capacity = static_cast<std::size_t>(std::max(0, std::atoi(length.c_str())));
        CadObjAttr &e = record->attrs[i];
        e.value = static_cast<char *>(std::calloc(capacity + 1, 1));
        e.name = static_cast<char *>(std::calloc(kNameBytes, 1));
        if (e.value == nullptr || e.name == nullptr) {
            PRL_QueryClose(&attrs);
            return 3;
        }
        capacities()[e.value] = capacity;
        cad::put_field(e.name, kNameBytes, name);
    }
    PRL_QueryClose(&attrs);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_AddObjAttribute(char *line, CadFullObj *record)
{
    if (line == nullptr)
        return 3;
    return fill(line, record);
}

CADBRIDGE_EXPORT Status CAD_FillFullObj(const char *line, CadFullObj *record)
{
    if (line == nullptr)
        return 3;
    const std::string_view text = line;
    if (text.size() > kMaxFillLine) {
        debug("CAD_FillFullObj Error: line of %zu characters refused\n", text.size());
        return 3;
    }
    return fill(text, record);
}

CADBRIDGE_EXPORT Status CAD_GetObjAttribute(const char *name, const CadFullObj *record, char *value)
{
    if (value == nullptr)
        return 3;
    *value = '\0';
    const CadObjAttr *e = entry_named(record, cad::text_of(name));
    if (e == nullptr)
        return 3;
    std::strcpy(value, e->value);
    return 1;
}

CADBRIDGE_EXPORT Status CAD_AddFullObj(const char *class_name, CadFullObj record, short mode)
{
    return whole_object("CAD_AddFullObj", PRL_InsertObj, class_name, record, mode);
}

CADBRIDGE_EXPORT Status CAD_UpdateFullObj(const char *class_name, CadFullObj record, short mode)
{
    return whole_object("CAD_UpdateFullObj", PRL_UpdateObj, class_name, record, mode);
}
