// api/retrieve/api_rev.cpp - revisions of revisioned objects for outside programs:
// renaming a revision still in work, the list of an object's revisions and
// the revision in effect at a date.
//
// A key descriptor names one object without its revision: every attribute
// of the class's first identifier other than REVISION, never REVISION, and
// otherwise only stored attributes of the class (which then also restrict).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/retrieve/api_retrieve.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "db/objdesc.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "product/revactive.h"
#include "vault/relateddocs.h"

namespace {

// Serves the calls that rename a revision, list the revisions of an object and find the revision
// in effect at a date. Each exported call asks for a session first and then turns the class name
// into a known one in upper case. The list and the date calls also pass the caller's descriptor
// through check_key_mdsc before they read anything. The three date calls differ in how they come
// by the date and then share effective(). Internal results are Rc values, turned into plain
// numbers at the exported boundary, and nothing is kept between calls.
constexpr const char *kArea = "API";
constexpr std::size_t kMaxName = 32;
// Longest revision name in characters, without the terminating zero; the rename buffer adds one
// byte for that.
constexpr std::size_t kRevisionLen = 6;

// The class name in upper case when the class is known; else reported.
bool known_class(const char *cls, std::string *name)
{
    *name = str_upper_trimmed(cls);
    ClassCtlgRec *rec = nullptr;
    // The tests run left to right, so an empty or overlong name is refused without a catalogue
    // lookup. The record itself is not used, only the result code counts.
    if (name->empty() || name->size() > kMaxName || get_class(name->c_str(), &rec) != RC_OK) {
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", api::kAreaPirla, 1, name->c_str());
        return false;
    }
    return true;
}

// The comparison is exact, upper and lower case differ. A null descriptor holds nothing, and the
// element with a null name ends the list.
bool holds(const MDscEl *dsc, const char *name)
{
    for (short i = 0; dsc != nullptr && dsc[i].name != nullptr; ++i)
        if (std::strcmp(dsc[i].name, name) == 0)
            return true;
    return false;
}

// The key descriptor check. On success *key is the value of the first
// identifier's attribute other than REVISION. 1 or 3 (reported).
Rc check_key_mdsc(const std::string &cls, const MDscEl *keys, std::string *key)
{
    // Null and a descriptor without elements are refused alike, so the loops below may index keys
    // without testing it again.
    if (keys == nullptr || keys[0].name == nullptr)
        return mess_report("E-0400-API-EMPTY-ATTRIBUTE", kArea);
    // A revision among the keys would narrow the search to that one revision, while both callers
    // need all revisions of the object to choose from.
    if (holds(keys, "REVISION"))
        return mess_report("E-2110-API-REVISION_IN_MDSC", kArea);
    MDscOwner ident;
    void *block = nullptr;
    // Success without a descriptor counts as a failure too, because the loop below reads its first
    // element at once.
    if (MDscCreateIdentObj(ident.out(), 0, 0, &block, cls.c_str(), 0) != RC_OK || ident.d == nullptr)
        return RC_FAILED;
    key->clear();
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        if (std::strcmp(ident.d[i].name, "REVISION") == 0)
            continue;
        // With an identifier of ITEM, SITE and REVISION the caller must give ITEM and SITE; when
        // only ITEM is there, the report names SITE.
        if (!holds(keys, ident.d[i].name))
            return mess_report("E-0400-API-EMPTY-ATTRIBUTE", kArea, 1, ident.d[i].name);
        // Once the key has a value, later identifier attributes leave it alone: "A100  " followed
        // by "X" gives "A100".
        if (key->empty()) {
            for (short k = 0; keys[k].name != nullptr; ++k)
                if (std::strcmp(keys[k].name, ident.d[i].name) == 0)
                    *key = str_rtrimmed(api::value_text(keys[k]).c_str());
        }
    }
    // The opposite direction to the loop above: that one finds missing attributes, this one finds
    // foreign ones. ZZ_ID and DB_ZZ_ID pass without a catalogue lookup.
    for (short i = 0; keys[i].name != nullptr; ++i) {
        const char *n = keys[i].name;
        const bool identity = std::strcmp(n, "ZZ_ID") == 0 || std::strcmp(n, "DB_ZZ_ID") == 0;
        if (!identity && (std::strlen(n) > kMaxName || is_class_attribute(cls.c_str(), n) != RC_OK))
            return mess_report("E-0126-COMM-WRONG_FIELD_ID", kArea, 1, n);
    }
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_ChangeRevision(const char *cls, const char *key, const char *current_rev, const char *new_rev,
                                      short commit)
{
    if (api::need_session() != RC_OK)
        return 3;
    // The current revision may be empty, the new one may not. Six characters pass and seven are
    // refused, which is also what keeps the copy below inside its buffer.
    if (cls == nullptr || key == nullptr || current_rev == nullptr || new_rev == nullptr || *new_rev == '\0' ||
        std::strlen(new_rev) > kRevisionLen || std::strlen(current_rev) > kRevisionLen)
        return rc_number(api::bad_param("PRL_ChangeRevision"));
    std::string name;
    if (!known_class(cls, &name))
        return 3;
    // Filled with zeros beforehand, since the copy leaves the terminating zero out; a name of six
    // characters still ends in the seventh byte.
    char renamed[kRevisionLen + 1] = {};
    std::memcpy(renamed, new_rev, std::strlen(new_rev));
    const Rc rc = ChangeRevision(name.c_str(), key, current_rev, renamed);
    // Only the value 1 ends the transaction here. With any other value both success and failure
    // leave that to the caller.
    if (commit == 1) {
        if (rc == RC_OK)
            return PRL_CommitDB() == 1 ? 1 : 0;
        // The result of the rename is returned after the rollback, so the caller still learns why
        // it failed.
        PRL_RollBackDB();
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_GetRevisionHistory(const char *cls, ApiDescrHandle keys, ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || handle == nullptr)
        return rc_number(api::bad_param("PRL_GetRevisionHistory"));
    *handle = nullptr;
    std::string name, key;
    if (!known_class(cls, &name) || check_key_mdsc(name, api::as_mdsc(keys), &key) != RC_OK)
        return 3;
    Array *rows = nullptr;
    // Sorting by the predecessor first puts revisions made from the same predecessor next to each
    // other, ordered among themselves by their own name.
    const Rc rc = api::retrieve_rows(name, api::as_mdsc(keys), false, "TRG.PREV_REVISION, TRG.REVISION", &rows);
    if (rc != RC_OK)
        return rc_number(rc);
    *handle = reinterpret_cast<ApiQueryHandle>(rows);
    return 1;
}

namespace {

// The revision of the object in effect at the date, handed out by the text
// rule. 1 or 3 (reported).
Rc effective(const char *fn, const char *cls, ApiDescrHandle keys, int32_t date, char *buffer, int32_t length,
             int32_t *needed)
{
    if (cls == nullptr)
        return api::bad_param(fn);
    std::string name, key;
    if (!known_class(cls, &name) || check_key_mdsc(name, api::as_mdsc(keys), &key) != RC_OK)
        return RC_FAILED;
    // Without this attribute the class cannot have a revision in effect at a date, so this gets
    // its own report, apart from the case where no revision matches.
    if (is_class_attribute(name.c_str(), "DATE_EFF_FROM") != RC_OK)
        return mess_report("E-0415-API-NO_EFFECTIVE_REV", kArea, 1, name.c_str());
    // check_key_mdsc proves that the attribute is present, not that it has a value; a blank one
    // arrives here as an empty key.
    if (key.empty())
        return mess_report("E-0400-API-EMPTY-ATTRIBUTE", kArea);
    // The text belongs to this function and goes back through std::free on every return, so it has
    // to be copied out before the pointer ends.
    std::unique_ptr<char, decltype(&std::free)> rev(DVRS_REV_GetActiveRev(name.c_str(), key.c_str(), date, 255),
                                                    &std::free);
    if (rev == nullptr)
        return mess_report("E-2110-API-NO_CUR_REVISION", kArea, 2, name.c_str(), key.c_str());
    api::copy_out(rev.get(), buffer, length, needed);
    return RC_OK;
}

} // namespace

VPDMAPI_EXPORT int PRL_GetEffectiveRev_int(const char *cls, ApiDescrHandle keys, int32_t date, char *buffer,
                                           int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    return rc_number(effective("PRL_GetEffectiveRev_int", cls, keys, date, buffer, length, needed));
}

VPDMAPI_EXPORT int PRL_GetEffectiveRevision(const char *cls, ApiDescrHandle keys, char *buffer, int32_t length,
                                            int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    return rc_number(effective("PRL_GetEffectiveRevision", cls, keys, DATE_Current(), buffer, length, needed));
}

VPDMAPI_EXPORT int PRL_GetEffectiveRev(const char *cls, ApiDescrHandle keys, const char *date, char *buffer,
                                       int32_t length, int32_t *needed)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr)
        return rc_number(api::bad_param("PRL_GetEffectiveRev"));
    int32_t when = 0;
    // No date means today. A text is converted first, and a failed conversion ends the call before
    // any revision is looked up.
    if (date == nullptr || *date == '\0')
        when = DATE_Current();
    else if (const Rc rc = DATE_ToInternal(date, &when); rc != RC_OK) {
        // The conversion reports a text off the template's layout itself;
        // any other text it cannot read is reported here.
        if (DATE_CheckTemplate(date, settings_get()->date_template) == RC_OK)
            mess_report("E-0102-COMM-DATE_ERROR", kArea, 1, date);
        return rc_number(rc);
    }
    return rc_number(effective("PRL_GetEffectiveRev", cls, keys, when, buffer, length, needed));
}
