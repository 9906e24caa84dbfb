// api/retrieve/api_classattr.cpp - what a class looks like, for clients that build
// their own forms: one row per attribute with its type, display length,
// mandatory mark, references, key mask, identifier membership, default and
// dictionary title, as a result registered under "ZZ_CLASS_ATTR".
//
// A class's rows are built once and handed out as copies while the
// metadata they come from stays cached: a discarded entry of the resource
// cache (a reload, a class created or dropped, a log-out or new connection)
// drops them; the CFE form's masked attributes are read each call (once a
// transaction below) and other masks build the rows again.
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "api/api_common.h"
#include "api/api_query.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/keygen.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/dictionary.h"

using api::bad_param;

namespace {

constexpr short kDictTextLen = sizeof(DictEntry::TEXT);

// The display length of a type; -1 for a type that cannot be described.
[[nodiscard]] short display_length(const ClassAttr &a)
{
    switch (a.ATTR_TYPE) {
    case 1:
    case 2:
        return a.VALUE_LEN;
    case 3:
    case 4:
        return 5;
    case 5:
    case 6:
        return 10;
    case 7:
    case 8:
        return 126;
    case 10:
        return 254;
    case 11:
    case 12:
    case 13:
        return 10;
    default:
        return -1;
    }
}

[[nodiscard]] Rc add_short(MDscEl *&d, const char *name, short v)
{
    return MDscAddEl(&d, 1, name, KDT_SHORT_TYPE, 2, 0, &v);
}
Rc add_text(MDscEl *&d, const char *name, short length, const std::string &v)
{
    return MDscAddEl(&d, 1, name, KDT_STR_TYPE, length, 0, v.substr(0, static_cast<std::size_t>(length - 1)).c_str());
}

// The rows built for a class, with what they were built under.
struct Described {
    std::set<std::string> masked;
    std::shared_ptr<ArrayOwner> rows;
};

RsrcDerived<Described> &described()
{
    // Left at exit: freeing rows then could meet the core state already gone.
    static auto *kept = new RsrcDerived<Described>(256);
    return *kept;
}

// The masked attributes of a class (service keys of ZZ_MASK_SERV).
Rc masked_attributes(const std::string &cls, std::set<std::string> &masked)
{
    ArrayOwner masks;
    if (DCOM_MSK_BuildAttrList(cls.c_str(), 1, &masks.a) != RC_OK)
        return RC_FAILED;
    for (int32_t r = 0; masks.a != nullptr && r < masks.a->row_count; ++r) {
        const char *k = static_cast<const char *>(ArrayFindValue(masks.a, r, "KEY_NAME", nullptr));
        if (k != nullptr)
            masked.insert(str_rtrimmed(k));
    }
    return RC_OK;
}

Rc build(const char *fn, const std::string &cls, bool cfe, const std::set<std::string> &masked, ArrayOwner &result);

// A registered copy of the class's rows, built when none are kept.
Rc describe(const char *fn, const char *class_name, ApiQueryHandle *handle, bool cfe)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    if (class_name == nullptr || handle == nullptr || *class_name == '\0' || std::strlen(class_name) > 32)
        return bad_param(fn);
    const std::string cls = str_rtrimmed(class_name);
    std::set<std::string> masked;
    if (cfe && masked_attributes(cls, masked) != RC_OK)
        return RC_FAILED;
    const std::string key = (cfe ? "1" : "0") + cls;
    const Described *kept = described().find(key);
    if (kept == nullptr || kept->masked != masked) {
        auto rows = std::make_shared<ArrayOwner>();
        const Rc rc = build(fn, cls, cfe, masked, *rows);
        if (rc != RC_OK)
            return rc;
        kept = &described().keep(key, {std::move(masked), std::move(rows)});
    }
    // The copy stands where the built rows stood: on their last row.
    ArrayOwner copy(ArrayCopy(kept->rows->a, 0));
    if (copy.a == nullptr || (copy.a->row_count > 0 && ArraySetCurrent(copy.a, copy.a->row_count - 1) != RC_OK) ||
        DAPI_QueryHandleRegistr(copy.a, "ZZ_CLASS_ATTR", 0) != RC_OK)
        return RC_FAILED;
    *handle = reinterpret_cast<ApiQueryHandle>(copy.release());
    return RC_OK;
}

// The rows of a class, one per attribute, into result.
Rc build(const char *fn, const std::string &cls, bool cfe, const std::set<std::string> &masked, ArrayOwner &result)
{
    ClassStructure *structure = nullptr;
    ClassCtlgRec *known = nullptr;
    if (get_class(cls.c_str(), &known) != RC_OK || get_class_structure(cls.c_str(), &structure) != RC_OK ||
        structure == nullptr || structure->count == 0) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", api::kAreaPirla, 1, cls.c_str());
        return RC_FAILED;
    }
    // Copy what is needed: the structure is borrowed until the next load.
    std::vector<ClassAttr> attrs(structure->attrs, structure->attrs + structure->count);

    std::set<std::string> keys;
    ClassIdentRec *idents = nullptr;
    int16_t ident_count = 0;
    if (get_identifiers(cls.c_str(), &idents, &ident_count) == RC_OK && idents != nullptr && ident_count > 0) {
        KeyInIdRec *k = nullptr;
        int16_t n = 0;
        if (get_keys_in_id(idents[0].IDENTIFIER_ID, &k, &n) == RC_OK)
            for (int16_t i = 0; i < n; ++i)
                keys.insert(str_rtrimmed(k[i].ATTR_NAME));
    }

    MDscOwner layout;
    bool ok = add_text(layout.d, "ATTR_NAME", 33, "") == RC_OK && add_short(layout.d, "ATTR_TYPE", 0) == RC_OK &&
        add_short(layout.d, "VALUE_LEN", 0) == RC_OK && add_short(layout.d, "MANDATORY", 0) == RC_OK &&
        add_text(layout.d, cfe ? "CLASS_REFERENCE" : "UDTP_REFERENCE", 33, "") == RC_OK &&
        add_text(layout.d, "ATTR_REFERENCE", 70, "") == RC_OK &&
        (cfe ? add_short(layout.d, "MASK", 0) : add_text(layout.d, "MASK", 61, "")) == RC_OK &&
        add_short(layout.d, "IDENTIFIER_ID", 0) == RC_OK && add_text(layout.d, "VALUE", 256, "") == RC_OK &&
        add_text(layout.d, "DICT_TITLE", kDictTextLen, "") == RC_OK;
    if (!ok || ArrayCreateAdv(&result.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    for (const ClassAttr &a : attrs) {
        const short len = display_length(a);
        if (len < 0) {
            bad_param(fn);
            return RC_FAILED;
        }
        const std::string name = str_rtrimmed(a.ATTR_NAME);
        const std::string udtp = str_rtrimmed(a.UDTP_REFERENCE);
        const std::string ref_class = str_rtrimmed(a.CLASS_REFERENCE);
        std::string value;
        {
            char text[257] = {};
            short inherited = 0;
            if (get_default(cls.c_str(), name.c_str(), KDT_STR_TYPE, sizeof text - 1, 1, &inherited, text) == RC_OK)
                value = str_rtrimmed(text);
        }
        std::string title = name;
        const std::string ext = str_rtrimmed(a.ATTR_EXT_NAME);
        if (!ext.empty()) {
            char text[kDictTextLen + 1] = {};
            if (DICT_GetAccess(ext.c_str(), text, sizeof text, 0) == RC_OK && std::strcmp(text, META_NOT_FOUND) != 0 &&
                !str_rtrimmed(text).empty())
                title = str_rtrimmed(text);
        }
        MDscOwner row;
        std::string class_ref, attr_ref;
        if (cfe) {
            class_ref = !ref_class.empty() ? ref_class : !udtp.empty() ? "ZZ_UDCDTYPE" : "";
            attr_ref = !ref_class.empty() ? str_rtrimmed(a.ATTR_REFERENCE) : udtp;
        } else {
            class_ref = udtp;
            attr_ref = ref_class;
        }
        ok = add_text(row.d, "ATTR_NAME", 33, name) == RC_OK && add_short(row.d, "ATTR_TYPE", a.ATTR_TYPE) == RC_OK &&
            add_short(row.d, "VALUE_LEN", len) == RC_OK && add_short(row.d, "MANDATORY", a.MANDATORY) == RC_OK &&
            add_text(row.d, cfe ? "CLASS_REFERENCE" : "UDTP_REFERENCE", 33, class_ref) == RC_OK &&
            add_text(row.d, "ATTR_REFERENCE", 70, attr_ref) == RC_OK &&
            (cfe ? add_short(row.d, "MASK", masked.count(name) ? 1 : 0) : add_text(row.d, "MASK", 61, "")) == RC_OK &&
            add_short(row.d, "IDENTIFIER_ID", keys.count(name) ? 1 : 0) == RC_OK &&
            add_text(row.d, "VALUE", 256, value) == RC_OK &&
            add_text(row.d, "DICT_TITLE", kDictTextLen, title) == RC_OK;
        if (!ok || ArrayAddRow(result.a, row.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetClassAttributes(const char *class_name, ApiQueryHandle *handle)
{
    return rc_number(describe("PRL_GetClassAttributes", class_name, handle, false));
}

VPDMAPI_EXPORT int PRL_GetClassAttributesCFE(const char *class_name, ApiQueryHandle *handle)
{
    return rc_number(describe("PRL_GetClassAttributesCFE", class_name, handle, true));
}
