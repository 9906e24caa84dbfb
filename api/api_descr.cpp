// api/api_descr.cpp - attribute descriptors of the API library: callers
// build, read, change, copy, reset and free them through ApiDescrHandle.
//
// Client descriptors are the caller's: every element's value is a buffer of
// its own, so a text can grow in place. Rows of registered results belong to
// their query and are refused by every export that would change or free
// them (S-0604-API-INV-HANDLE).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "core/mdsc_builder.h"

using api::bad_param;
using api::kAreaVpdm;

namespace {

constexpr std::size_t kMaxName = 32;
// One less than INT16_MAX, so the longest text plus its NUL, 32767, still fits the short that
// PRL_DescrGetAttr reports.
constexpr std::size_t kMaxText = 32766; // element lengths are 16-bit
constexpr int kMaxNames = 256;

Reported invalid_handle()
{
    return mess_report("S-0604-API-INV-HANDLE", kAreaVpdm);
}

bool usable_name(const char *name)
{
    if (name == nullptr)
        return false;
    // Trailing blanks do not count towards the limit, and a name of blanks only is refused.
    const std::string n = str_rtrimmed(name);
    return !n.empty() && n.size() <= kMaxName;
}

} // namespace

namespace api {

MDscEl *as_mdsc(ApiDescrHandle h)
{
    // The handle is the descriptor's own address: nothing is copied and ownership does not change.
    return reinterpret_cast<MDscEl *>(h);
}

ApiDescrHandle as_handle(MDscEl *d)
{
    return reinterpret_cast<ApiDescrHandle>(d);
}

std::string value_text(const MDscEl &el)
{
    if (el.value == nullptr)
        return "";
    // Tested before the other text types, because this type's value is read through varchar_text
    // and not as a plain NUL-terminated string.
    if (el.type == KDT_VARCHAR_TYPE)
        return varchar_text(static_cast<const void *>(el.value));
    if (type_is_text(el.type))
        return static_cast<const char *>(el.value);
    // One byte more than the 65 given to the conversion, and zeroed, so a text that fills all 65
    // still ends in a NUL.
    char text[66] = {};
    short status = 0;
    const short decimals = (el.type == KDT_FLOAT_TYPE || el.type == KDT_DOUBLE_TYPE || el.type == KDT_CURRENCY_TYPE)
        ? 4
        : static_cast<short>(mdsc_precision(el));
    // A failed conversion gives an empty text, which the caller cannot tell from a missing value.
    if (FBAS_Conv_Value(el.value, el.type, el.length, decimals, text, KDT_STR_TYPE, 65, &status) != RC_OK)
        return "";
    return str_rtrimmed(text);
}

Rc copy_descriptor(MDscEl **target, const MDscEl *source)
{
    // The copy grows in a local pointer and reaches *target only when complete; after a failure
    // the partial copy is freed and *target is as it was.
    MDscEl *made = nullptr;
    const short n = MDscCount(source);
    for (short i = 0; i < n; ++i) {
        const MDscEl &el = source[i];
        // A text element of length 0 becomes one of length 1.
        const short length = type_is_text(el.type) ? std::max<short>(el.length, 1) : el.length;
        const void *value = el.value;
        // Declared outside the branch because value points into it until MDscAddEl has run. A
        // missing text is passed on as an empty one.
        std::string text;
        if (type_is_text(el.type) && el.type != KDT_VARCHAR_TYPE) {
            text = value != nullptr ? static_cast<const char *>(value) : "";
            value = text.c_str();
        }
        if (MDscAddEl(&made, 1, el.name, el.type, length, 0, value) != RC_OK) {
            MDscFree(made, 1);
            return RC_FAILED;
        }
    }
    *target = made;
    return RC_OK;
}

} // namespace api

// Only sets the variable to null and frees nothing, so it is meant for a new handle, not for one
// that still holds a descriptor.
VPDMAPI_EXPORT void PRL_DescrInit(ApiDescrHandle *handle)
{
    if (handle != nullptr)
        *handle = nullptr;
}

VPDMAPI_EXPORT int PRL_DescrAddAttr(ApiDescrHandle *handle, const char *name, const char *value)
{
    const char *fn = "PRL_DescrAddAttr";
    if (handle == nullptr || !usable_name(name))
        return rc_number(bad_param(fn));
    // Checked before the length is narrowed to a short below.
    if (value != nullptr && std::strlen(value) > kMaxText)
        return rc_number(bad_param(fn));
    MDscEl *d = api::as_mdsc(*handle);
    // The registry compares the address with both the result rows and their display rows, so
    // either kind is refused before anything changes.
    if (d != nullptr && api::registry_knows_row(d))
        return rc_number(invalid_handle());
    const std::string upper = str_rtrimmed(name);
    // The value sets the room: "ABC" gives length 3, "" gives 1, and a null value gives an empty
    // text with room for 65 characters.
    const short length = value != nullptr ? static_cast<short>(std::max<std::size_t>(std::strlen(value), 1)) : 65;
    if (MDscAddEl(&d, 1, upper.c_str(), KDT_STR_TYPE, length, 0, value != nullptr ? value : "") != RC_OK)
        return 3;
    *handle = api::as_handle(d);
    return 1;
}

VPDMAPI_EXPORT int PRL_DescrCreateByNullTerminatedArray(ApiDescrHandle *handle, const char *const *names)
{
    const char *fn = "PRL_DescrCreateByNullTerminatedArray";
    if (handle == nullptr || names == nullptr)
        return rc_number(bad_param(fn));
    if (*handle != nullptr && api::registry_knows_row(api::as_mdsc(*handle)))
        return rc_number(invalid_handle());
    int count = 0;
    // Counting stops at 257, so a list of 256 names passes and a longer one is refused without
    // looking for its end.
    while (names[count] != nullptr && count <= kMaxNames)
        ++count;
    if (count > kMaxNames)
        return rc_number(bad_param(fn));
    // All names are checked before the first is added, so a bad name leaves the descriptor
    // unchanged.
    for (int i = 0; i < count; ++i)
        if (!usable_name(names[i]))
            return rc_number(bad_param(fn));
    // Each attribute starts with the value "-". If an addition fails, those added before it stay.
    for (int i = 0; i < count; ++i) {
        const int rc = PRL_DescrAddAttr(handle, names[i], "-");
        if (rc != 1)
            return rc;
    }
    return 1;
}

VPDMAPI_EXPORT int PRL_DescrDelAttr(ApiDescrHandle *handle, const char *name)
{
    if (handle == nullptr || !usable_name(name))
        return rc_number(bad_param("PRL_DescrDelAttr"));
    MDscEl *d = api::as_mdsc(*handle);
    // Nothing to delete counts as success, here for an empty descriptor and below for an absent
    // name.
    if (d == nullptr)
        return 1;
    if (api::registry_knows_row(d))
        return rc_number(invalid_handle());
    // The position decides whether the attribute exists, since an existing one can have a null
    // value.
    short i = -1;
    MDscFindValue(d, name, &i);
    if (i < 0)
        return 1;
    const std::string upper = str_rtrimmed(name);
    const char *names[] = {upper.c_str()};
    // The elements are removed within the same descriptor, so the caller's handle needs no update.
    return MDscDeleteEl(d, names, 1) == RC_OK ? 1 : 3;
}

VPDMAPI_EXPORT int PRL_DescrGetAttr(ApiDescrHandle handle, const char *name, char *buffer, short length, short *needed)
{
    if (buffer == nullptr || length < 1)
        return rc_number(bad_param("PRL_DescrGetAttr"));
    // Both outputs are set before the look-up, so they are defined when the answer is 5.
    buffer[0] = '\0';
    if (needed != nullptr)
        *needed = 0;
    const MDscEl *d = api::as_mdsc(handle);
    // A null handle and a null or empty name give -1 as well, so they answer 5 without a report.
    const short i = api::registry_attr_index(d, name);
    if (i < 0)
        return 5;
    const MDscEl &el = d[i];
    // A missing text answers 1 with *needed left at 0, while an empty text gives 1, for its NUL.
    if (type_is_text(el.type) && el.value == nullptr)
        return 1;
    int32_t need = 0;
    if (type_is_text(el.type) && el.type != KDT_VARCHAR_TYPE) {
        api::copy_out(static_cast<const char *>(el.value), buffer, length, &need); // a walk's common case: no copy
    } else {
        const std::string text = api::value_text(el);
        api::copy_out(text.c_str(), buffer, length, &need);
    }
    // The size is counted in 32 bits and capped at 32767 rather than wrapping to a negative short.
    if (needed != nullptr)
        *needed = static_cast<short>(std::min<int32_t>(need, INT16_MAX));
    return 1;
}

VPDMAPI_EXPORT int PRL_DescrGetAttrLen(ApiDescrHandle handle, const char *name, short *needed)
{
    if (needed == nullptr)
        return rc_number(bad_param("PRL_DescrGetAttrLen"));
    // Room for the NUL only: the read copies no characters but still reports the full size, 4 for
    // "ABC". Its result codes pass through unchanged.
    char one[1];
    return PRL_DescrGetAttr(handle, name, one, 1, needed);
}

VPDMAPI_EXPORT int PRL_DescrSetAttr(ApiDescrHandle handle, const char *name, const char *value)
{
    const char *fn = "PRL_DescrSetAttr";
    MDscEl *d = api::as_mdsc(handle);
    if (d == nullptr || name == nullptr || value == nullptr || std::strlen(value) > kMaxText)
        return rc_number(bad_param(fn));
    if (api::registry_knows_row(d))
        return rc_number(invalid_handle());
    short i = -1;
    MDscFindValue(d, name, &i);
    if (i < 0)
        return 5;
    MDscEl &el = d[i];
    // Other types are not written directly; MDscSetValueTypeN is told that the new value is a
    // text.
    if (el.type != KDT_STR_TYPE)
        return MDscSetValueTypeN(d, i, KDT_STR_TYPE, 0, value) == RC_OK ? 1 : 3;
    const std::size_t n = std::strlen(value);
    const bool in_block = i == 0 && (d[0].flags & MDSC_VALUES_BLOCK);
    // The length leaves out the NUL. An element of length 3 takes "XYZ" in place, while "WXYZ"
    // needs a new buffer of 5 bytes.
    if (static_cast<std::size_t>(el.length) < n || el.value == nullptr) {
        // Only growth is refused; a text that fits is still written into the block.
        if (in_block)
            return rc_number(bad_param(fn)); // the first value of a shared block cannot move
        // Allocated before the old value is freed, so the element keeps its value when memory runs
        // out.
        char *grown = static_cast<char *>(std::calloc(n + 1, 1));
        if (grown == nullptr) {
            mess_report("S-0200-COMM-NOMEMORY", kAreaVpdm);
            return 3;
        }
        // A value without this flag is not a separate allocation of the element and must not be
        // freed here.
        if (el.flags & MDSC_VALUE_OWNED)
            std::free(el.value);
        el.value = grown;
        // The flag makes the next growth free this buffer.
        el.flags |= MDSC_VALUE_OWNED;
        el.length = static_cast<int16_t>(std::max<std::size_t>(n, 1));
    }
    // The NUL is copied too. A shorter text leaves the length as it is, so the room stays
    // available for later values.
    std::memcpy(el.value, value, n + 1);
    return 1;
}

// The source may be a row of a registered result: the copy is the caller's, can be changed, and
// must be freed with PRL_DescrFree. *target is overwritten without being freed, so a descriptor it
// holds must be released first.
VPDMAPI_EXPORT int PRL_DescrCopy(ApiDescrHandle *target, ApiDescrHandle source)
{
    if (target == nullptr || source == nullptr)
        return rc_number(bad_param("PRL_DescrCopy"));
    if (*target != nullptr && api::registry_knows_row(api::as_mdsc(*target)))
        return rc_number(invalid_handle());
    MDscEl *copy = nullptr;
    if (api::copy_descriptor(&copy, api::as_mdsc(source)) != RC_OK)
        return 3;
    *target = api::as_handle(copy);
    return 1;
}

// Prepares a descriptor for a new record: identifiers removed, three flags set to "0", the
// creation date set to today and two values freed. Attributes the descriptor lacks are skipped,
// not added.
VPDMAPI_EXPORT int PRL_DescrReset(ApiDescrHandle handle)
{
    MDscEl *d = api::as_mdsc(handle);
    if (d == nullptr)
        return rc_number(bad_param("PRL_DescrReset"));
    if (api::registry_knows_row(d))
        return rc_number(invalid_handle());
    const char *ids[] = {"ZZ_ID", "DB_ZZ_ID"};
    // From here rc guards each step: after the first failure nothing more is changed, but earlier
    // changes are not undone.
    int rc = MDscDeleteEl(d, ids, 2) == RC_OK ? 1 : 3;
    for (const char *flag : {"STATUS", "TRANS_VESK", "IN_HOUSE"}) {
        short i = -1;
        MDscFindValue(d, flag, &i);
        if (rc == 1 && i >= 0)
            rc = MDscSetValueTypeN(d, i, KDT_STR_TYPE, 0, "0") == RC_OK ? 1 : 3;
    }
    short i = -1;
    MDscFindValue(d, "CREATE_DATE", &i);
    if (rc == 1 && i >= 0) {
        const int32_t today = DATE_Current();
        rc = MDscSetValueTypeN(d, i, KDT_DATE_TYPE, 0, &today) == RC_OK ? 1 : 3;
    }
    // These steps give no result code, so rc still tells how the earlier ones ended.
    for (const char *cleared : {"PREV_REVISION", "DATE_APPROVAL"}) {
        short j = -1;
        MDscFindValue(d, cleared, &j);
        if (rc == 1 && j >= 0)
            DescrBuilder(d).free_value_n(j);
    }
    return rc;
}

VPDMAPI_EXPORT void PRL_DescrFree(ApiDescrHandle *handle)
{
    // A null handle is reported here, so a second free of the same variable is too, the first
    // having set it to null. A result's row is left for PRL_QueryClose.
    if (handle == nullptr || *handle == nullptr || api::registry_knows_row(api::as_mdsc(*handle))) {
        invalid_handle();
        return;
    }
    MDscFree(api::as_mdsc(*handle), 1);
    *handle = nullptr;
}

VPDMAPI_EXPORT void PRL_FreePrlStr(char **text)
{
    // Unlike PRL_DescrFree, a null text is accepted silently. The text must come from malloc or
    // calloc, as it is released with free.
    if (text == nullptr || *text == nullptr)
        return;
    std::free(*text);
    *text = nullptr;
}
