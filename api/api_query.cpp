// api/api_query.cpp - query handles and result sets: the registry of live
// results and the exports that walk, count, extend and close them.
#include "api/api_query.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "api/api_descr.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/texthelp.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/prl_session.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/udtp.h"

using api::bad_param;
using api::kAreaVpdm;

namespace {

constexpr short kDisplayTextLen = 125;

struct QueryRec {
    uint32_t flags = 0;
    Array *result = nullptr;
    MDscEl *display = nullptr;   // with kQueryResolveTypes
    MDscEl *type_refs = nullptr; // attribute name -> its user-defined type
    // The user-defined type of each attribute by its position in the row
    // ("" for the others), so that a walk finds them without a look-up.
    std::vector<std::string> types_by_position;
    char key[32] = {}; // "%031lx" of the row descriptor, owner of cached type values
    // Display texts already made, by attribute position and value id.
    std::shared_ptr<std::unordered_map<uint64_t, std::string>> texts =
        std::make_shared<std::unordered_map<uint64_t, std::string>>();
};

struct Registry {
    std::unordered_map<const MDscEl *, QueryRec> by_row;
    std::unordered_map<const MDscEl *, const MDscEl *> by_display;
    std::unordered_map<const Array *, const MDscEl *> by_result;
    // Results registered before the last disconnect: no longer walked, still
    // freed by PRL_QueryClose.
    std::unordered_set<const Array *> orphans;
    // The result last looked up and its record (a walk asks for the same one
    // row after row); dropped whenever a record goes.
    const Array *last_result = nullptr;
    const QueryRec *last_record = nullptr;
    // The row last read by attribute name, when it is a registered row whose
    // names all differ, and the position tried first for the next name; the
    // last descriptor found not to be such a row (its names are scanned).
    const MDscEl *hint_row = nullptr;
    const MDscEl *plain_row = nullptr;
    short hint_next = 0;
    // Every name of the hinted row is in its normal form (no lower-case
    // letter, no trailing blank): a name equal to one of them is too.
    bool hint_normal = false;
    // The first position of each name of the hinted row and of the last
    // registered row found not to be such a row (plain_registered), made at
    // the first read out of the row's order: a name in its normal form is
    // compared as it is, so the scan finds the first element of that name.
    std::unordered_map<std::string_view, short> hint_names;
    std::unordered_map<std::string_view, short> plain_names;
    bool plain_registered = false;
    void forget_last()
    {
        last_result = nullptr;
        last_record = nullptr;
        hint_row = nullptr;
        plain_row = nullptr;
        hint_names.clear();
        plain_names.clear();
        plain_registered = false;
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

void free_record(QueryRec &rec)
{
    if (rec.type_refs != nullptr)
        UDTP_FrameFree(rec.key);
    MDscFree(rec.display, 1);
    MDscFree(rec.type_refs, 1);
    rec.display = nullptr;
    rec.type_refs = nullptr;
}

// The display row and the type references of a result with resolved types.
[[nodiscard]] Rc build_display(QueryRec &rec, const MDscEl *row, const char *class_name)
{
    const short n = MDscCount(row);
    for (short i = 0; i < n; ++i) {
        const MDscEl &el = row[i];
        ClassAttr *attr = nullptr;
        Rc rc = RC_NOT_FOUND;
        if (class_name != nullptr && *class_name != '\0')
            rc = get_attr_descriptor(class_name, el.name, &attr, 0);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        const std::string type = rc == RC_OK && attr != nullptr ? str_rtrimmed(attr->UDTP_REFERENCE) : "";
        if (!type.empty()) {
            rc = MDscAddEl(&rec.display, 1, el.name, KDT_STR_TYPE, kDisplayTextLen, 0, "");
            if (rc == RC_OK)
                rc = MDscAddEl(&rec.type_refs, 1, el.name, KDT_STR_TYPE, static_cast<short>(type.size()), 0,
                               type.c_str());
        } else {
            rc = MDscAddEl(&rec.display, 1, el.name, el.type, el.length, 0, nullptr);
        }
        if (rc != RC_OK)
            return rc;
    }
    // Each element reads the type its name finds among the references.
    for (short i = 0; i < n; ++i) {
        const char *type = static_cast<const char *>(MDscFindValue(rec.type_refs, row[i].name, nullptr));
        rec.types_by_position.emplace_back(type != nullptr ? type : "");
    }
    return RC_OK;
}

} // namespace

std::string api::type_value_text(const char *type_name, const char *owner, short id)
{
    if (id == KDT_EMPTY_SHORT)
        return "";
    MDscEl *dsc = nullptr;
    short position = 0;
    const Rc rc = UDTP_GetMDscById(type_name, owner, 0, id, &dsc, &position);
    std::string text;
    if (rc == RC_NOT_FOUND) {
        text = "**DELETED**";
    } else if (rc == RC_OK) {
        char templ[256] = {};
        UDTP_GetDfltTemplate(templ, sizeof templ);
        char *made = mgen_MDsc(templ, dsc, 0);
        if (made != nullptr) {
            text = str_rtrimmed(made);
            std::free(made);
        }
    }
    MDscFree(dsc, 1);
    if (text.size() > static_cast<std::size_t>(kDisplayTextLen))
        text.resize(static_cast<std::size_t>(utf8_fit(text.c_str(), kDisplayTextLen)));
    return text;
}

namespace {

// Fills the display row from the bound row; false when an element failed.
bool fill_display(const QueryRec &rec, const MDscEl *row)
{
    const short n = MDscCount(row);
    for (short i = 0; i < n; ++i) {
        const std::string *type =
            static_cast<std::size_t>(i) < rec.types_by_position.size() ? &rec.types_by_position[i] : nullptr;
        Rc rc = RC_OK;
        if (type != nullptr && !type->empty()) {
            short id = KDT_EMPTY_SHORT;
            if (row[i].value != nullptr && (row[i].type == KDT_LONG_TYPE || row[i].type == KDT_OBJECT_ID_TYPE)) {
                int32_t wide = KDT_EMPTY_LONG;
                std::memcpy(&wide, row[i].value, sizeof wide);
                if (wide != KDT_EMPTY_LONG)
                    id = static_cast<short>(wide);
            } else if (row[i].value != nullptr && row[i].type == KDT_SHORT_TYPE) {
                std::memcpy(&id, row[i].value, sizeof id);
            }
            const uint64_t slot = (static_cast<uint64_t>(static_cast<uint16_t>(i)) << 16) | static_cast<uint16_t>(id);
            auto cached = rec.texts->find(slot);
            if (cached == rec.texts->end())
                cached = rec.texts->emplace(slot, api::type_value_text(type->c_str(), rec.key, id)).first;
            rc = MDscSetValueN(rec.display, i, 0, cached->second.c_str());
        } else {
            rc = MDscSetValueN(rec.display, i, 0, row[i].value);
        }
        if (rc != RC_OK)
            return false;
    }
    return true;
}

Array *as_array(ApiQueryHandle q)
{
    return reinterpret_cast<Array *>(q);
}

const QueryRec *record_of(const Array *result)
{
    Registry &r = registry();
    if (result != nullptr && result == r.last_result)
        return r.last_record;
    auto it = r.by_result.find(result);
    if (it == r.by_result.end())
        return nullptr;
    auto rec = r.by_row.find(it->second);
    if (rec == r.by_row.end())
        return nullptr;
    r.last_result = result;
    r.last_record = &rec->second;
    return &rec->second;
}

// A name as MDscFindValue compares it without normalising: not empty, no
// lower-case letter, no trailing blank.
bool normal_name(const char *name)
{
    bool normal = name[0] != '\0';
    for (const char *c = name; normal && *c; ++c)
        normal = !(*c >= 'a' && *c <= 'z') && !(*c == ' ' && c[1] == '\0');
    return normal;
}

int current_row(const Array *result)
{
    int32_t index = -1;
    ArrayRow row = nullptr;
    if (ArrayGetCurrent(result, &index, &row) != 1)
        return -1;
    return index;
}

} // namespace

namespace api {

bool registry_knows_row(const MDscEl *row)
{
    return DAPI_IsThisQueryHandle(row) == 1;
}

bool registry_knows_result(const Array *result, uint32_t *flags)
{
    const Registry &r = registry();
    const auto at = r.by_result.find(result);
    if (at == r.by_result.end())
        return false;
    if (flags != nullptr)
        *flags = r.by_row.at(at->second).flags;
    return true;
}

short registry_attr_index(const MDscEl *d, const char *name)
{
    if (d == nullptr || name == nullptr || *name == '\0')
        return -1;
    Registry &r = registry();
    const ProcSettings *st = settings_get();
    const bool plain_names = st->complex_names_exact == 0 && st->complex_names_loose == 0;
    if (plain_names && d == r.hint_row) {
        const short i = r.hint_next;
        // A name equal to an element's name and free of lower-case letters
        // and a trailing blank is the one the scan would find (the names of
        // the row all differ).
        bool hit = d[i].name != nullptr && std::strcmp(d[i].name, name) == 0;
        for (const char *c = name; hit && !r.hint_normal && *c; ++c)
            hit = !(*c >= 'a' && *c <= 'z') && !(*c == ' ' && c[1] == '\0');
        if (hit) {
            r.hint_next = d[i + 1].name != nullptr ? static_cast<short>(i + 1) : 0;
            return i;
        }
    }
    if (plain_names && (d == r.hint_row || (d == r.plain_row && r.plain_registered)) && normal_name(name)) {
        auto &names = d == r.hint_row ? r.hint_names : r.plain_names;
        if (names.empty())
            for (short a = 0; d[a].name != nullptr; ++a)
                names.emplace(std::string_view(d[a].name), a); // the first of equal names stays
        const auto at = names.find(std::string_view(name));
        if (at != names.end()) {
            const short k = at->second;
            if (d == r.hint_row)
                r.hint_next = d[k + 1].name != nullptr ? static_cast<short>(k + 1) : 0;
            return k;
        }
    }
    short i = -1;
    MDscFindValue(d, name, &i);
    if (i < 0 || !plain_names)
        return i;
    if (d != r.hint_row && d != r.plain_row) {
        const bool registered = r.by_row.count(d) != 0 || r.by_display.count(d) != 0;
        bool fixed = registered;
        for (short a = 0; fixed && d[a].name != nullptr; ++a)
            for (short b = static_cast<short>(a + 1); fixed && d[b].name != nullptr; ++b)
                fixed = std::strcmp(d[a].name, d[b].name) != 0;
        if (fixed) {
            r.hint_row = d;
            r.hint_normal = true;
            for (short a = 0; r.hint_normal && d[a].name != nullptr; ++a)
                r.hint_normal = normal_name(d[a].name);
            r.hint_names.clear();
        } else {
            r.plain_row = d;
            r.plain_registered = registered;
            r.plain_names.clear();
        }
    }
    if (d == r.hint_row)
        r.hint_next = d[i + 1].name != nullptr ? static_cast<short>(i + 1) : 0;
    return i;
}

void registry_clear()
{
    Registry &r = registry();
    for (auto &entry : r.by_row) {
        r.orphans.insert(entry.second.result);
        free_record(entry.second);
    }
    r.forget_last();
    r.by_row.clear();
    r.by_display.clear();
    r.by_result.clear();
}

} // namespace api

Rc DAPI_QueryHandleRegistr(Array *result, const char *class_name, uint32_t flags)
{
    if (result == nullptr || result->descr == nullptr)
        return bad_param("DAPI_QueryHandleRegistr", api::kAreaQuery);
    Registry &r = registry();
    const MDscEl *row = result->descr;
    if (r.by_row.count(row) != 0 || r.by_result.count(result) != 0) {
        mess_report("S-0215-COMM-RSRC_ALRDY_PRESENT", kAreaVpdm);
        return RC_FAILED;
    }
    QueryRec rec;
    rec.flags = flags;
    rec.result = result;
    std::snprintf(rec.key, sizeof rec.key, "%031lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(row)));
    if (flags & api::kQueryResolveTypes) {
        const Rc rc = build_display(rec, row, class_name);
        if (rc != RC_OK) {
            free_record(rec);
            return rc;
        }
    }
    if (rec.display != nullptr)
        r.by_display.emplace(rec.display, row);
    r.forget_last();
    r.by_result.emplace(result, row);
    r.by_row.emplace(row, rec);
    r.orphans.erase(result);
    return RC_OK;
}

Rc DAPI_QueryHandleUnRegistr(const MDscEl *row)
{
    if (row == nullptr)
        return RC_FAILED;
    Registry &r = registry();
    auto it = r.by_row.find(row);
    if (it == r.by_row.end())
        return RC_OK;
    if (it->second.display != nullptr)
        r.by_display.erase(it->second.display);
    r.forget_last();
    r.by_result.erase(it->second.result);
    free_record(it->second);
    r.by_row.erase(it);
    return RC_OK;
}

void api::registry_forget(const MDscEl *row)
{
    (void)DAPI_QueryHandleUnRegistr(row); // 3 only for a null descriptor
}

short DAPI_IsThisQueryHandle(const MDscEl *descriptor)
{
    if (descriptor == nullptr)
        return 0;
    const Registry &r = registry();
    return r.by_row.count(descriptor) != 0 || r.by_display.count(descriptor) != 0 ? 1 : 0;
}

std::size_t DAPI_QueryHandleCount()
{
    return registry().by_row.size();
}

namespace {

// Row n of a registered result made current: the row, its display row with
// resolved types, or null (out of range, or reported).
ApiDescrHandle go_to(Array *result, const QueryRec *found, int32_t n)
{
    const int32_t count = result->row_count;
    if (count < 0) {
        mess_report("E-0102-TOOL-QUERY_NOT_PERFORMED", kAreaVpdm);
        return nullptr;
    }
    if (n < 0 || n >= count)
        return nullptr;
    ArrayMDscToBase(result);
    if (ArraySetCurrent(result, n) != RC_OK || ArrayMDscToCurRow(result) != RC_OK)
        return nullptr;
    if (found->display == nullptr)
        return api::as_handle(result->descr);
    return fill_display(*found, result->descr) ? api::as_handle(found->display) : api::as_handle(result->descr);
}

// The registered result behind a handle; S-0604 and null for one that is not.
const QueryRec *registered(ApiQueryHandle handle, Array **result)
{
    *result = as_array(handle);
    const QueryRec *found = record_of(*result);
    if (found == nullptr)
        mess_report("S-0604-API-INV-HANDLE", kAreaVpdm);
    return found;
}

} // namespace

VPDMAPI_EXPORT ApiDescrHandle PRL_GoNum(ApiQueryHandle handle, int32_t n)
{
    if (prl_sess_logged_in(1) != 1 || handle == nullptr)
        return nullptr;
    Array *result = nullptr;
    const QueryRec *found = registered(handle, &result);
    return found != nullptr ? go_to(result, found, n) : nullptr;
}

namespace {

ApiDescrHandle go_relative(ApiQueryHandle handle, const char *fn, int step, bool from_end)
{
    if (handle == nullptr) {
        bad_param(fn);
        return nullptr;
    }
    if (prl_sess_logged_in(1) != 1)
        return nullptr;
    Array *result = nullptr;
    const QueryRec *found = registered(handle, &result);
    if (found == nullptr)
        return nullptr;
    int32_t target = 0;
    if (from_end)
        target = result->row_count - 1;
    else if (step != 0)
        target = current_row(result) + step;
    if (step < 0 && current_row(result) < 0)
        return nullptr;
    return go_to(result, found, target);
}

} // namespace

VPDMAPI_EXPORT ApiDescrHandle PRL_GoFirst(ApiQueryHandle handle)
{
    return go_relative(handle, "PRL_GoFirst", 0, false);
}

VPDMAPI_EXPORT ApiDescrHandle PRL_GoLast(ApiQueryHandle handle)
{
    return go_relative(handle, "PRL_GoLast", 0, true);
}

VPDMAPI_EXPORT ApiDescrHandle PRL_GoNext(ApiQueryHandle handle)
{
    return go_relative(handle, "PRL_GoNext", 1, false);
}

VPDMAPI_EXPORT ApiDescrHandle PRL_GoPrev(ApiQueryHandle handle)
{
    return go_relative(handle, "PRL_GoPrev", -1, false);
}

namespace {

// 1 when the handle and the answer's place are given, the session is open and
// the handle names a registered result; else the code to return (reported).
Rc readable(ApiQueryHandle handle, const int32_t *answer, const char *export_name)
{
    if (handle == nullptr || answer == nullptr)
        return bad_param(export_name);
    if (prl_sess_logged_in(1) != 1)
        return RC_FAILED;
    if (record_of(as_array(handle)) == nullptr) {
        mess_report("S-0604-API-INV-HANDLE", kAreaVpdm);
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_QueryGetCount(ApiQueryHandle handle, int32_t *count)
{
    const Rc rc = readable(handle, count, "PRL_QueryGetCount");
    if (rc != RC_OK)
        return rc_number(rc);
    *count = as_array(handle)->row_count;
    return 1;
}

VPDMAPI_EXPORT int PRL_GetCurrRow(ApiQueryHandle handle, int32_t *row)
{
    const Rc rc = readable(handle, row, "PRL_GetCurrRow");
    if (rc != RC_OK)
        return rc_number(rc);
    *row = current_row(as_array(handle));
    return 1;
}

namespace {

// Every name of the result's layout in the row and every name of the row in
// the layout.
bool same_names(const MDscEl *layout, const MDscEl *row)
{
    const short n = MDscCount(layout), m = MDscCount(row);
    for (short i = 0; i < n; ++i) {
        short j = -1;
        MDscFindValue(row, layout[i].name, &j);
        if (j < 0)
            return false;
    }
    for (short j = 0; j < m; ++j) {
        short i = -1;
        MDscFindValue(layout, row[j].name, &i);
        if (i < 0)
            return false;
    }
    return true;
}

// A result whose columns are as wide as the row's where the row's element of
// the same type is longer; the old result is unregistered and freed.
Rc widen(Array **result, const MDscEl *row)
{
    Array *old = *result;
    const MDscEl *layout = old->descr;
    const short n = MDscCount(layout);
    bool wider = false;
    MDscEl *grown = nullptr;
    for (short i = 0; i < n; ++i) {
        short j = -1;
        MDscFindValue(row, layout[i].name, &j);
        short length = layout[i].length;
        if (j >= 0 && row[j].type == layout[i].type && row[j].length > length) {
            length = row[j].length;
            wider = true;
        }
        if (MDscAddEl(&grown, 1, layout[i].name, layout[i].type, length, 0, nullptr) != RC_OK) {
            MDscFree(grown, 1);
            return RC_FAILED;
        }
    }
    if (!wider) {
        MDscFree(grown, 1);
        return RC_OK;
    }
    ArrayOwner made;
    if (ArrayCreateAdv(&made.a, grown, 1, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    ArrayMDscToBase(old);
    const int32_t rows = old->row_count;
    for (int32_t k = 0; k < rows; ++k) {
        if (ArrayMDscToRow(old, k) != RC_OK || ArrayAddRow(made.a, old->descr, 1) != RC_OK) {
            ArrayMDscToBase(old);
            return RC_FAILED;
        }
        ArrayMDscToBase(old);
    }
    ArrayMDscToBase(made.a);
    api::registry_forget(old->descr);
    const ArrayOwner replaced(old);
    *result = made.release();
    return DAPI_QueryHandleRegistr(*result, nullptr, 0);
}

} // namespace

VPDMAPI_EXPORT int PRL_QueryAddRow(ApiQueryHandle *handle, ApiDescrHandle descriptor)
{
    if (handle == nullptr || descriptor == nullptr)
        return rc_number(bad_param("PRL_QueryAddRow", kAreaVpdm));
    const MDscEl *row = api::as_mdsc(descriptor);
    Array *result = as_array(*handle);
    if (result == nullptr) {
        ArrayOwner made;
        if (ArrayCreateAdv(&made.a, const_cast<MDscEl *>(row), 0, 0, nullptr, 0, 0) != RC_OK ||
            DAPI_QueryHandleRegistr(made.a, nullptr, 0) != RC_OK)
            return 3;
        result = made.release();
    } else {
        if (record_of(result) == nullptr) {
            mess_report("S-0604-API-INV-HANDLE", kAreaVpdm);
            return 3;
        }
        if (!same_names(result->descr, row)) {
            mess_report("E-2111-API-INCONSISTANT_DESCR", kAreaVpdm);
            return 3;
        }
        const Rc rc = widen(&result, row);
        *handle = reinterpret_cast<ApiQueryHandle>(result);
        if (rc != RC_OK)
            return rc_number(rc);
    }
    *handle = reinterpret_cast<ApiQueryHandle>(result);
    ArrayMDscToBase(result);
    const int32_t rows = result->row_count;
    if (ArrayAddRow(result, const_cast<MDscEl *>(row), 0) != RC_OK) {
        // A row refused half-way (a value its column cannot take) is not kept.
        ArrayMDscToBase(result);
        if (result->row_count > rows)
            (void)ArrayDeleteN(result, rows);
        return 3;
    }
    return ArrayMDscToCurRow(result) == RC_OK ? 1 : 3;
}

VPDMAPI_EXPORT void PRL_QueryClose(ApiQueryHandle *handle)
{
    if (handle == nullptr) {
        bad_param("PRL_QueryClose");
        return;
    }
    if (*handle == nullptr)
        return;
    if (prl_sess_logged_in(1) != 1)
        return;
    Array *result = as_array(*handle);
    Registry &r = registry();
    if (record_of(result) != nullptr) {
        if (DAPI_QueryHandleUnRegistr(result->descr) != RC_OK)
            mess_report("S-0216-COMM-TOO_MANY_RSRC", kAreaVpdm);
    } else if (r.orphans.erase(result) == 0) {
        // Closed already through another variable, or never a result.
        mess_report("S-0604-API-INV-HANDLE", kAreaVpdm);
        return;
    }
    const ArrayOwner closed(result);
    *handle = nullptr;
}
