// cadbridge/cad_defaults.cpp - default descriptors of new documents, datasets
// and items from the class catalogue, and the class defaults of named
// attributes.
//
// Key and revision buffers hold 257 bytes: an empty one receives the
// generated key or the class's first revision; both come back without
// trailing blanks. The caller frees a descriptor only after a result of 1.
//
// State: while a DefaultsMemo lives, the attribute rows of each class (name
// and catalogue default) and its first revision, as read the first time.
#include "cadbridge/cad_defaults.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "api/vpdmapi.h"
#include "cadbridge/cad_internal.h"
#include "cadbridge/cad_lookup.h"

namespace {

using cad::debug;

constexpr int32_t kBuffer = 257;

enum class DefaultClass { Doc, Dset, Item };

struct ClassTexts {
    const char *class_name;
    const char *key_attr;
    const char *name_attr; // nullptr: the class has no name default
    const char *word;      // of the debug line
    const char *key_message;
    const char *revision_message;
};

const ClassTexts &texts(DefaultClass c)
{
    static const ClassTexts doc{"DOC", "DOC_KEY", "DOC_NAME", "document",
                                "Error ! Unable to generate document key.\n",
                                "Error ! Unable to generate document revision.\n"};
    static const ClassTexts dset{"DATASET", "DSET_KEY", nullptr, "dataset",
                                 "Error ! Unable to generate dataset key.\n",
                                 "Error ! Unable to generate dataset generation.\n"};
    static const ClassTexts item{"ITEM", "ITEM_KEY", "ITEM_NAME", "item", "Error ! Unable to generate item key.\n",
                                 "Error ! Unable to generate item version.\n"};
    return c == DefaultClass::Doc ? doc : c == DefaultClass::Item ? item : dset;
}

// The Ex operations' extra arguments, passed to LPDM_SysIDGenEx unchanged.
struct GenEx {
    char *mask_id;
    char *base_key;
    int32_t save;
};

void rtrim_in_place(char *text)
{
    if (text == nullptr)
        return;
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = '\0';
}

// The catalogue default of a row: VALUE when not empty, else "0" for a
// user-defined type; false when the row has neither.
bool general_default(ApiDescrHandle row, std::string &value, int &rc)
{
    std::string udtp;
    rc = cad::read_attr(row, "VALUE", value);
    if (rc == 1)
        rc = cad::read_attr(row, "UDTP_REFERENCE", udtp);
    if (rc != 1)
        return false;
    value = cad::rtrim(value);
    if (!value.empty())
        return true;
    if (!cad::rtrim(udtp).empty()) {
        value = "0";
        return true;
    }
    return false;
}

// The value the bridge decides for an attribute of the class, if any.
bool forced_value(DefaultClass c, const std::string &name, const char *key, const char *revision,
                  std::string &value)
{
    const ClassTexts &t = texts(c);
    if (name == t.key_attr)
        return value = key, true;
    if (name == "REVISION")
        return value = revision, true;
    if (c == DefaultClass::Dset)
        return false;
    if (name == t.name_attr)
        return value = key, true;
    if (name == "CREATE_DATE")
        return value = GetSysDate(), true;
    if (name == "STATUS")
        return value = "0", true;
    if (name == "AUTHOR")
        return value = cad::state().user, true;
    if (name == "DATE_EFF_THRU")
        return value = "FOREVER", true;
    if (c == DefaultClass::Item && name == "BOM_UNIT")
        return value = "1", true;
    if (c == DefaultClass::Item && name == "SEARCH_KEY2")
        return value = key, true;
    return false;
}

// An attribute row of a class: its name and its catalogue default, if any.
struct ClassAttrDefault {
    std::string name;
    bool has_default = false;
    std::string value;
};

struct Memo {
    std::map<std::string, std::vector<ClassAttrDefault>> attrs;
    std::map<std::string, std::string> first_revisions;
};

std::optional<Memo> &memo()
{
    static std::optional<Memo> m;
    return m;
}

// The attribute rows of a class: 1, or 3 when they cannot be read.
int class_attr_defaults(const char *class_name, std::vector<ClassAttrDefault> &out)
{
    if (memo()) {
        const auto hit = memo()->attrs.find(class_name);
        if (hit != memo()->attrs.end()) {
            out = hit->second;
            return 1;
        }
    }
    out.clear();
    ApiQueryHandle attrs = nullptr;
    int32_t count = 0;
    int rc = PRL_GetClassAttributes(class_name, &attrs);
    if (rc == 1)
        rc = PRL_QueryGetCount(attrs, &count);
    for (int32_t i = 0; rc == 1 && i < count; ++i) {
        ApiDescrHandle row = PRL_GoNum(attrs, i);
        ClassAttrDefault a;
        if (row == nullptr || cad::read_attr(row, "ATTR_NAME", a.name) != 1) {
            rc = 3;
            break;
        }
        a.name = cad::rtrim(a.name);
        a.has_default = general_default(row, a.value, rc);
        if (rc == 1)
            out.push_back(std::move(a));
    }
    PRL_QueryClose(&attrs);
    if (rc != 1)
        return 3;
    if (memo())
        memo()->attrs[class_name] = out;
    return 1;
}

int generate_key(DefaultClass c, char *key, const GenEx *ex)
{
    const ClassTexts &t = texts(c);
    int32_t needed = 0;
    const int rc = ex == nullptr ? PRL_SysIDGener(t.class_name, t.key_attr, key, kBuffer, &needed)
                                 : LPDM_SysIDGenEx(t.class_name, t.key_attr, key, ex->mask_id, ex->base_key, kBuffer,
                                                   &needed, static_cast<short>(ex->save));
    if (rc == 1 && *key != '\0')
        return 1;
    cad::warn(t.key_message);
    return c == DefaultClass::Dset && rc != 1 ? rc : 3;
}

int first_revision(DefaultClass c, char *revision)
{
    const ClassTexts &t = texts(c);
    std::string first;
    const int rc = cad::first_revision_of(t.class_name, first);
    if (rc == 1) {
        cad::put_field(revision, kBuffer, first);
        return 1;
    }
    cad::warn(t.revision_message);
    return c == DefaultClass::Dset ? rc : 3;
}

int build_default(const char *op, DefaultClass c, ApiDescrHandle *out, int32_t *count, char *key, char *revision,
                  const GenEx *ex)
{
    debug("%s Enter: key (%s), revision (%s)\n", op, cad::cstr(key), cad::cstr(revision));
    if (out == nullptr || count == nullptr || key == nullptr || revision == nullptr)
        return 3;
    *out = nullptr;
    int rc = *key == '\0' ? generate_key(c, key, ex) : 1;
    if (rc == 1 && *revision == '\0')
        rc = first_revision(c, revision);
    if (rc != 1)
        return rc;
    rtrim_in_place(key);
    rtrim_in_place(revision);
    if (ex != nullptr) {
        rtrim_in_place(ex->mask_id);
        rtrim_in_place(ex->base_key);
    }
    std::vector<ClassAttrDefault> attrs;
    if (class_attr_defaults(texts(c).class_name, attrs) != 1)
        return 3;
    *count = static_cast<int32_t>(attrs.size());
    ApiDescrHandle d = nullptr;
    PRL_DescrInit(&d);
    for (const ClassAttrDefault &a : attrs) {
        std::string value;
        if (!forced_value(c, a.name, key, revision, value)) {
            if (!a.has_default)
                continue;
            value = a.value;
        }
        rc = PRL_DescrAddAttr(&d, a.name.c_str(), value.c_str());
        if (rc != 1) {
            debug("%s Error: Unable to get default %s attributes.\n", op, texts(c).word);
            PRL_DescrFree(&d);
            return rc;
        }
    }
    *out = d;
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetDefaultDoc(ApiDescrHandle *out, int32_t *count, char *key, char *revision)
{
    return build_default("CAD_GetDefaultDoc", DefaultClass::Doc, out, count, key, revision, nullptr);
}

CADBRIDGE_EXPORT Status CAD_GetDefaultDset(ApiDescrHandle *out, int32_t *count, char *key, char *revision)
{
    return build_default("CAD_GetDefaultDset", DefaultClass::Dset, out, count, key, revision, nullptr);
}

CADBRIDGE_EXPORT Status CAD_GetDefaultItem(ApiDescrHandle *out, int32_t *count, char *key, char *revision)
{
    return build_default("CAD_GetDefaultItem", DefaultClass::Item, out, count, key, revision, nullptr);
}

CADBRIDGE_EXPORT Status CAD_GetDefaultDocEx(ApiDescrHandle *out, int32_t *count, char *key, char *revision,
                                            char *mask_id, char *base_key, int32_t save)
{
    const GenEx ex{mask_id, base_key, save};
    return build_default("CAD_GetDefaultDocEx", DefaultClass::Doc, out, count, key, revision, &ex);
}

CADBRIDGE_EXPORT Status CAD_GetDefaultDsetEx(ApiDescrHandle *out, int32_t *count, char *key, char *revision,
                                             char *mask_id, char *base_key, int32_t save)
{
    const GenEx ex{mask_id, base_key, save};
    return build_default("CAD_GetDefaultDsetEx", DefaultClass::Dset, out, count, key, revision, &ex);
}

CADBRIDGE_EXPORT Status CAD_GetDefaultItemEx(ApiDescrHandle *out, int32_t *count, char *key, char *revision,
                                             char *mask_id, char *base_key, int32_t save)
{
    const GenEx ex{mask_id, base_key, save};
    return build_default("CAD_GetDefaultItemEx", DefaultClass::Item, out, count, key, revision, &ex);
}

CADBRIDGE_EXPORT Status CAD_GetDefaultAttr(const char *class_name, CadAttrPair *pairs, short count)
{
    debug("CAD_GetDefaultAttr Enter: class (%s)\n", cad::cstr(class_name));
    if (class_name == nullptr || *class_name == '\0') {
        cad::warn("Error ! Table name was not suplied.\n");
        return 3;
    }
    ApiQueryHandle attrs = nullptr;
    int32_t rows = 0;
    if (PRL_GetClassAttributes(class_name, &attrs) != 1 || PRL_QueryGetCount(attrs, &rows) != 1) {
        PRL_QueryClose(&attrs);
        return 3;
    }
    for (short p = 0; pairs != nullptr && p < count; ++p) {
        if (pairs[p].name == nullptr || pairs[p].value == nullptr)
            continue;
        bool found = false;
        for (int32_t i = 0; i < rows && !found; ++i) {
            ApiDescrHandle row = PRL_GoNum(attrs, i);
            std::string name, length_text, value;
            if (row == nullptr || cad::read_attr(row, "ATTR_NAME", name) != 1 ||
                cad::read_attr(row, "VALUE_LEN", length_text) != 1) {
                PRL_QueryClose(&attrs);
                return 3;
            }
            if (cad::rtrim(name) != pairs[p].name)
                continue;
            found = true;
            int rc = 1;
            if (general_default(row, value, rc)) {
                // The buffer holds the attribute's length plus one.
                const std::size_t room = static_cast<std::size_t>(std::max(0, std::atoi(length_text.c_str())));
                value.resize(std::min(value.size(), room));
                std::memcpy(pairs[p].value, value.c_str(), value.size() + 1);
            } else if (rc != 1) {
                PRL_QueryClose(&attrs);
                return 3;
            }
        }
        if (!found) {
            pairs[p].name[0] = '\0';
            PRL_MsgClearIntBuffer();
        }
    }
    PRL_QueryClose(&attrs);
    return 1;
}

namespace cad {

DefaultsMemo::DefaultsMemo() : outermost_(!memo())
{
    if (outermost_)
        memo().emplace();
}

DefaultsMemo::~DefaultsMemo()
{
    if (outermost_)
        memo().reset();
}

int first_revision_of(const char *class_name, std::string &out)
{
    if (memo()) {
        const auto hit = memo()->first_revisions.find(class_name);
        if (hit != memo()->first_revisions.end()) {
            out = hit->second;
            return 1;
        }
    }
    char buf[kBuffer] = "";
    short needed = 0;
    const int rc = PRL_SysIDGetStartSec(class_name, "REVISION", buf, sizeof buf, &needed, nullptr);
    out = rtrim(buf);
    if (rc != 1)
        return rc;
    if (out.empty())
        return 3;
    if (memo())
        memo()->first_revisions[class_name] = out;
    return 1;
}

bool catalogue_default(ApiDescrHandle row, std::string &value, int &rc) { return general_default(row, value, rc); }

} // namespace cad
