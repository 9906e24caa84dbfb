// tools/tool_params.cpp - aliases, generated keys and active revisions of
// tool parameters (see tool_params.h).
#include "tools/tool_params.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objdesc.h"
#include "db/session.h"
#include "methods/from_tools.h"
#include "product/revactive.h"

namespace {

// Completes tool parameters held in a descriptor: aliases starting with "&" are resolved, blank
// mask keys get generated values and revisions are filled with the active one. Values are read
// through text_of and written through set_text. As set_text can rebuild an element, no index or
// pointer into the descriptor may be kept across it.
constexpr const char *kArea = "Tool";

// A null value and one of blanks both come back as empty text, and the callers rely on this to
// treat them alike. Other types are converted to text, and the buffer starts empty.
std::string text_of(const MDscEl &el)
{
    if (el.value == nullptr)
        return "";
    if (el.type == KDT_STR_TYPE)
        return str_rtrimmed(static_cast<const char *>(el.value));
    char buf[64] = "";
    short status = 0;
    (void)FBAS_Conv_Value(el.value, el.type, el.length, 0, buf, KDT_STR_TYPE, sizeof buf - 1, &status);
    return str_rtrimmed(buf);
}

// Adds the element when it is missing, rebuilds it when it is a text too short for the value, and
// otherwise sets it in place. A text element of length 4 given "ABCDE" is deleted and added anew
// with length 6.
Rc set_text(MDscEl **dsc, const char *name, const std::string &value)
{
    short idx = -1;
    MDscFindValue(*dsc, name, &idx);
    if (idx < 0)
        return MDscAddEl(dsc, 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str());
    if ((*dsc)[idx].type == KDT_STR_TYPE && (*dsc)[idx].length < static_cast<short>(value.size())) {
        // Too short for the value: the element is made again with room for it.
        if (MDscDeleteEl(*dsc, &name, 1) != RC_OK)
            return RC_FAILED;
        return MDscAddEl(dsc, 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str());
    }
    return MDscSetValueTypeN(*dsc, idx, KDT_STR_TYPE, 0, value.c_str());
}

// A new key of the class for key_name, drawn for the current project.
[[nodiscard]] Rc new_key(const char *cls, const char *key_name, std::string *key)
{
    char mask_id[16] = "", base[MASK_TEXT_LEN + 1] = "", out[MASK_TEXT_LEN + 1] = "";
    const char *project = GetCurrentProject();
    const Rc rc =
        SystemGenName(cls, key_name, mask_id, base, out, project != nullptr ? project : "", nullptr, 0, 0, 1, -1);
    // The key is handed over only on success; otherwise the caller's text stays as it was.
    if (rc == RC_OK)
        *key = str_rtrimmed(out);
    return rc;
}

// A list that cannot be built counts as no, so the alias code then reports that no mask is
// available.
bool is_mask_key(const char *cls, const char *name)
{
    ArrayOwner held;
    if (DCOM_MSK_BuildAttrList(cls, OPEN_FLEXIBLE, &held.a) != RC_OK || held.a == nullptr)
        return false;
    Array *list = held.a;
    bool found = false;
    for (int32_t r = 0; r < list->row_count && !found; ++r) {
        short f = -1;
        const char *k = static_cast<const char *>(ArrayFindValue(list, r, "KEY_NAME", &f));
        found = k != nullptr && str_rtrimmed(k) == name;
    }
    return found;
}

[[nodiscard]] Rc active_revision(const char *cls, const std::string &key, const char *area, std::string *rev)
{
    char *found = DVRS_REV_GetActiveRev(cls, key.c_str(), DATE_Current(), 255);
    if (found == nullptr)
        return mess_report("E-2008-NO-ACT-REVISION", area, 2, cls, key.c_str());
    *rev = found;
    // The text was allocated for this call and is released here after the copy.
    std::free(found);
    return RC_OK;
}

} // namespace

Rc DCOM_Tools_ReplIntrfAliasByGenID(MDscEl **params, MDscEl **intrf, const char *cls, short may_create)
{
    TraceScope trace("DCOM_Tools_ReplIntrfAliasByGenID");
    // Names first: an element that must grow is made again at the end.
    std::vector<std::string> names;
    // The descriptor ends at the element without a name, and a null descriptor gives an empty
    // list.
    for (short i = 0; *params != nullptr && (*params)[i].name != nullptr; ++i)
        names.emplace_back((*params)[i].name);
    for (const std::string &name : names) {
        short i = -1;
        // The position is looked up again for each name, because an earlier replacement may have
        // moved the elements.
        MDscFindValue(*params, name.c_str(), &i);
        if (i < 0)
            continue;
        const std::string value = text_of((*params)[i]);
        // Plain values are left alone; only a leading "&" makes an alias.
        if (value.empty() || value[0] != '&')
            continue;
        const std::string alias = value.substr(1);
        short idx = -1;
        MDscFindValue(*intrf, alias.c_str(), &idx);
        std::string resolved;
        if (idx >= 0) {
            resolved = text_of((*intrf)[idx]);
        } else if (may_create) {
            if (cls == nullptr || !is_mask_key(cls, name.c_str()) || new_key(cls, name.c_str(), &resolved) != RC_OK)
                return mess_report("S-0254-COMM-NOMASK_AVAIL", kArea, 2, name.c_str(), cls != nullptr ? cls : "");
            // The new key is also kept under the alias. When two parameters both hold "&P1", the
            // first draws a key and the second finds it, so they end up with the same one.
            if (set_text(intrf, alias.c_str(), resolved) != RC_OK)
                return RC_FAILED;
        } else {
            return mess_report("S-0235-COMM-INV_ALIAS", kArea, 1, value.c_str());
        }
        // Parameters are replaced one at a time, so after a failure the earlier ones already hold
        // their resolved values.
        if (set_text(params, name.c_str(), resolved) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc DCOM_FillMDscByMaskID(MDscEl **params, const char *cls)
{
    TraceScope trace("DCOM_FillMDscByMaskID");
    ArrayOwner held;
    if (DCOM_MSK_BuildAttrList(cls, OPEN_FLEXIBLE, &held.a) != RC_OK || held.a == nullptr)
        return mess_report("S-0254-COMM-NOMASK_AVAIL", "tool", 2, "", cls);
    Array *list = held.a;
    Rc rc = RC_OK;
    for (int32_t r = 0; r < list->row_count && rc == RC_OK; ++r) {
        short f = -1;
        const char *k = static_cast<const char *>(ArrayFindValue(list, r, "KEY_NAME", &f));
        const std::string name = k != nullptr ? str_rtrimmed(k) : "";
        short idx = -1;
        MDscFindValue(*params, name.c_str(), &idx);
        // Only parameters that are present but blank get a key: a missing one is not added and a
        // filled one is not overwritten. The test comes before new_key, so no key is drawn for
        // nothing.
        if (name.empty() || idx < 0 || !text_of((*params)[idx]).empty())
            continue;
        std::string key;
        // The first failure ends the loop; keys set in earlier rounds stay in the descriptor.
        rc = new_key(cls, name.c_str(), &key);
        if (rc == RC_OK)
            rc = set_text(params, name.c_str(), key);
    }
    return rc;
}

Rc DCOM_Tools_AddActRevToMDsc(MDscEl **params, const char *cls)
{
    TraceScope trace("DCOM_Tools_AddActRevToMDsc");
    short idx = -1;
    MDscFindValue(*params, "REVISION", &idx);
    // The presence of REVISION is enough here, even with a blank value.
    // DCOM_Tools_AddActRevsToMDsc differs in that it fills a blank one.
    if (idx >= 0)
        return RC_OK;
    MDscOwner ident;
    if (MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    std::string key_attr;
    // The key attribute is taken from the identifying attributes of the class; if several are not
    // REVISION, the last one counts.
    for (short i = 0; ident.d[i].name != nullptr; ++i)
        if (std::strcmp(ident.d[i].name, "REVISION") != 0)
            key_attr = ident.d[i].name;
    MDscFindValue(*params, key_attr.c_str(), &idx);
    // Without a key value there is nothing to look up a revision for, so this stops before the
    // search.
    if (key_attr.empty() || idx < 0 || text_of((*params)[idx]).empty())
        return mess_report("E-1032-ATTR-EMPTY", kArea, 1, key_attr.c_str());
    std::string rev;
    Rc rc = active_revision(cls, text_of((*params)[idx]), kArea, &rev);
    if (rc == RC_OK)
        rc = set_text(params, "REVISION", rev);
    return rc;
}

// Takes the names of the key and revision elements from the caller, so one descriptor can hold
// several such pairs.
Rc DCOM_Tools_AddActRevsToMDsc(MDscEl **params, const char *cls, const char *key_el, const char *rev_el)
{
    TraceScope trace("DCOM_Tools_AddActRevsToMDsc");
    constexpr const char *area = "DCOM_Tools_AddActRevsToMDsc";
    short idx = -1;
    MDscFindValue(*params, rev_el, &idx);
    // A revision given by the caller stands, and the key is then not even checked.
    if (idx >= 0 && !text_of((*params)[idx]).empty())
        return RC_OK;
    MDscFindValue(*params, key_el, &idx);
    if (idx < 0 || text_of((*params)[idx]).empty())
        return mess_report("E-1032-ATTR-EMPTY", area, 1, key_el);
    std::string rev;
    Rc rc = active_revision(cls, text_of((*params)[idx]), area, &rev);
    if (rc == RC_OK)
        rc = set_text(params, rev_el, rev);
    return rc;
}
