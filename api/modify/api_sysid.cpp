// api/modify/api_sysid.cpp - keys from the key masks: the next key of a class
// attribute (saved in the caller's transaction, or only computed), the first
// key of a sequence, the last key issued, giving a key back, and trying out a
// mask definition. The end of an API operation's transaction lives here too.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/query/api_qengine.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/mask.h"
#include "db/session.h"
#include "meta/catalogue/classattr.h"

using api::bad_param;
using api::kAreaPirla;
using api::kAreaVpdm;

namespace api {

namespace {

std::string text_of(const char *buf)
{
    return trimmed(buf);
}

// The class attribute that passed last, held as long as kept below holds it.
struct LastChecked {
    bool held = false;
    // The cache's discard count at the time the entry was made. Any difference from the current
    // count means metadata may have changed, so the entry no longer counts.
    uint64_t discards = 0;
    std::string c, a;
    int width = 0;
};

// key_attr_checked with both names trimmed.
Rc trimmed_key_attr_checked(const std::string &c, const std::string &a, int *width)
{
    // A class attribute that passed holds while the metadata cache discards
    // nothing; a failing one is checked (and reported) again.
    static RsrcDerived<int> kept(256);
    static LastChecked last;
    // Shortcut for a run of calls on the same class attribute, such as a loop drawing many keys:
    // it avoids building the lookup key and searching kept. The discard count has to be compared
    // too, otherwise a width from dropped metadata would be returned.
    if (last.held && last.discards == RsrcDiscardCount() && last.c == c && last.a == a) {
        *width = last.width;
        return RC_OK;
    }
    // The line break keeps the two names apart. Joined directly, "AB" with "C" and "A" with "BC"
    // would share one entry and one width.
    std::string key = c;
    key += '\n';
    key += a;
    if (const int *w = kept.find(key)) {
        *width = *w;
    } else {
        if (known_class(c, "API MODF") != RC_OK)
            return RC_FAILED;
        const ClassAttr *ca = class_attr(c, a);
        if (ca == nullptr)
            return mess_report("E-0125-COMM-WRONG_ATTR_NAME", kAreaQuery, 1, a.c_str());
        *width = ca->VALUE_LEN;
        // Reached only after both checks passed, so failures are never remembered. The key is
        // moved away here and must not be used below.
        kept.keep(std::move(key), *width);
    }
    // Set after a hit in kept as well as after a full check, so the next identical call takes the
    // shortcut.
    last = {true, RsrcDiscardCount(), c, a, *width};
    return RC_OK;
}

// The session's current project as the key masks take it.
std::string project_of(const std::string *given)
{
    // A given project wins even when it is an empty string; only a null pointer falls back to the
    // session. A session without a project yields "", so the mask functions never receive null.
    if (given != nullptr)
        return *given;
    const char *project = GetCurrentProject();
    return project != nullptr ? project : "";
}

} // namespace

bool valid_mode(short mode)
{
    return mode >= 0 && mode <= 4;
}

Rc modify_start(bool given, short mode, const char *fn)
{
    if (need_session() != RC_OK)
        return RC_FAILED;
    // The caller folds its own argument checks into given; the mode is judged here. The session
    // comes first, so its failure takes precedence over a bad parameter.
    return given && valid_mode(mode) ? RC_OK : bad_param(fn);
}

// Modes 1 and 3 commit after success, modes 0 and 1 roll back after failure. Mode 2 therefore
// leaves the transaction alone in both cases, and mode 3 keeps the work open after a failure. If
// the commit itself fails, its code replaces rc.
Rc end_call(Rc rc, short mode, bool five_ok)
{
    // With five_ok a "not found" counts as success and can lead to a commit, yet the caller still
    // receives RC_NOT_FOUND.
    const bool ok = rc == RC_OK || (five_ok && rc == RC_NOT_FOUND);
    if (ok) {
        if (mode == 1 || mode == 3) {
            const Rc c = trans_commit();
            if (c != RC_OK)
                return c;
        }
    } else if (mode == 0 || mode == 1) {
        rollback_after_failure();
    }
    return rc;
}

// The class and attribute checks of the key exports; *width gets the key
// column's width. 1 or 3 (reported).
Rc key_attr_checked(const char *cls, const char *attr, int *width)
{
    return trimmed_key_attr_checked(str_rtrimmed(cls), str_rtrimmed(attr), width);
}

// The key that follows the mask's stored CURRENT_KEY (the mask's first key
// when it is empty), neither locked nor saved.
Rc first_key(const char *cls, const char *attr, std::string *key, const std::string *current_project)
{
    MaskRow row{};
    const std::string project = project_of(current_project);
    Rc rc = get_mask(project.c_str(), cls, attr, &row);
    if (rc != RC_OK)
        return rc;
    // A blank first character marks the stored key as empty. It is cut to "" in the row itself
    // because the same row is passed on to SystemGenName below.
    if (row.CURRENT_KEY[0] == ' ')
        row.CURRENT_KEY[0] = '\0';
    // A revision mask keeps the first revision of a new object as its
    // CURRENT_KEY (revision keys are never saved): that is the first key.
    if (row.PRIMARY_SIGN != 1 && !text_of(row.CURRENT_KEY).empty()) {
        *key = text_of(row.CURRENT_KEY);
        return RC_OK;
    }
    char mask_id[16] = "", base[MASK_TEXT_LEN + 1] = "", out[MASK_TEXT_LEN + 1] = "";
    // The row already read is passed in, with the save argument 0, so the key is computed and not
    // recorded. Two calls in a row can thus return the same key.
    rc = SystemGenName(cls, attr, mask_id, base, out, project.c_str(), &row, 0, 1, 0, -1);
    if (rc != RC_OK)
        return rc;
    *key = text_of(out);
    return RC_OK;
}

Rc generate_key(const char *name, const char *area, const char *cls, const char *attr, short save, std::string *key,
                std::string *mask_id, std::string *previous, const std::string *current_project)
{
    // Cleared before any check, so that an early return cannot leave values from a previous call
    // in the caller's strings.
    if (mask_id != nullptr)
        mask_id->clear();
    if (previous != nullptr)
        previous->clear();
    if (need_session() != RC_OK)
        return RC_FAILED;
    if (cls == nullptr || attr == nullptr)
        return bad_param(name, area);
    int width = 0;
    const std::string c = trimmed(cls), a = trimmed(attr);
    if (trimmed_key_attr_checked(c, a, &width) != RC_OK)
        return RC_FAILED;
    // Revisions take the first key of their mask and leave early: save has no effect on them,
    // mask_id and previous stay empty, and the width test below is not applied.
    if (a == "REVISION")
        return first_key(c.c_str(), a.c_str(), key, current_project);
    const std::string project = project_of(current_project);
    char id[16] = "", base[MASK_TEXT_LEN + 1] = "", out[MASK_TEXT_LEN + 1] = "";
    const Rc rc =
        SystemGenName(c.c_str(), a.c_str(), id, base, out, project.c_str(), nullptr, 0, 1, save == 1 ? 1 : 0, -1);
    if (mask_id != nullptr)
        *mask_id = text_of(id);
    if (previous != nullptr)
        *previous = text_of(base);
    if (rc != RC_OK) {
        if (mask_id != nullptr)
            mask_id->clear();
        if (previous != nullptr)
            previous->clear();
        return rc;
    }
    *key = text_of(out);
    // The mask can yield more text than the column holds: a 10-character key for a column of width
    // 8 is refused with E-0404. This is known only after generation, so a save has already been
    // made in the open transaction. Unlike the failure above, mask_id and previous stay filled.
    if (key->size() > static_cast<std::size_t>(width)) {
        mess_report("E-0404-COMM-INV_ATTR_VALUE", kAreaPirla, 2, a.c_str(), "");
        return RC_FAILED;
    }
    return RC_OK;
}

} // namespace api

VPDMAPI_EXPORT int PRL_SysIDGener(const char *cls, const char *attr, char *buffer, int32_t length, int32_t *needed)
{
    std::string key;
    const Rc rc = api::generate_key("PRL_SysIDGener", kAreaPirla, cls, attr, 1, &key, nullptr, nullptr);
    if (rc == RC_OK)
        api::copy_out(key.c_str(), buffer, length, needed);
    return rc_number(rc);
}

VPDMAPI_EXPORT int LPDM_SysIDGenEx(const char *cls, const char *attr, char *buffer, char *mask_id, char *previous,
                                   int32_t length, int32_t *needed, short save)
{
    std::string key, id, prev;
    const Rc rc = api::generate_key("LPDM_SysIDGenEx", kAreaVpdm, cls, attr, save, &key, &id, &prev);
    // The caller's buffer must hold 16 bytes including the terminator. It is written after a
    // failure too, usually with an empty string.
    if (mask_id != nullptr)
        std::snprintf(mask_id, 16, "%s", id.c_str());
    if (previous != nullptr) {
        int width = 0;
        // generate_key refuses null names but control still comes through here, hence the null
        // test before trimming.
        const ClassAttr *ca =
            cls != nullptr && attr != nullptr ? api::class_attr(str_rtrimmed(cls), str_rtrimmed(attr)) : nullptr;
        width = ca != nullptr ? ca->VALUE_LEN : 0;
        // The buffer for previous must hold the column width plus one: a VALUE_LEN of 12 writes at
        // most 13 bytes. For an unknown attribute the width is 0 and only the terminator is
        // written. The length argument applies to buffer alone.
        std::snprintf(previous, static_cast<std::size_t>(width) + 1, "%s", prev.c_str());
    }
    if (rc == RC_OK)
        api::copy_out(key.c_str(), buffer, length, needed);
    return rc_number(rc);
}

VPDMAPI_EXPORT int LPDM_UnSaveGenID(const char *mask_id, const char *previous, const char *generated, short mode)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (mask_id == nullptr || previous == nullptr || generated == nullptr || !api::valid_mode(mode))
        return rc_number(bad_param("LPDM_UnSaveGenID", kAreaVpdm));
    return rc_number(unsave_gen_name(mask_id, previous, generated, mode));
}

VPDMAPI_EXPORT int PRL_SysIDGetStartSec(const char *cls, const char *attr, char *buffer, int32_t length, short *needed,
                                        void *)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || attr == nullptr)
        return rc_number(bad_param("PRL_SysIDGetStartSec"));
    int width = 0;
    // The failure has already been reported by the check, so only the number 3 is returned. The
    // width is not used; the call serves as validation.
    if (api::key_attr_checked(cls, attr, &width) != RC_OK)
        return 3;
    std::string key;
    const Rc rc = api::first_key(str_rtrimmed(cls).c_str(), str_rtrimmed(attr).c_str(), &key);
    if (rc != RC_OK)
        return rc_number(rc);
    // copy_out reports the size as int32_t while this export hands out a short, hence the local
    // variable. needed may be null here.
    int32_t need = 0;
    api::copy_out(key.c_str(), buffer, length, &need);
    if (needed != nullptr)
        *needed = static_cast<short>(need);
    return 1;
}

VPDMAPI_EXPORT int DAPI_Modf_GetLastGeneratedSysID(const char *cls, const char *attr, short length, short *needed,
                                                   char *buffer)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || attr == nullptr || length < 0 || needed == nullptr || buffer == nullptr)
        return rc_number(bad_param("DAPI_Modf_GetLastGeneratedSysID"));
    int width = 0;
    if (api::key_attr_checked(cls, attr, &width) != RC_OK)
        return 3;
    MaskRow row{};
    const char *project = GetCurrentProject();
    // Reads the mask row and nothing else, so asking does not advance the sequence. If no key has
    // been issued yet, the stored text is blank and the caller gets an empty string.
    const Rc rc =
        get_mask(project != nullptr ? project : "", str_rtrimmed(cls).c_str(), str_rtrimmed(attr).c_str(), &row);
    if (rc != RC_OK)
        return rc_number(rc);
    int32_t need = 0;
    api::copy_out(str_rtrimmed(row.CURRENT_KEY).c_str(), buffer, length, &need);
    *needed = static_cast<short>(need);
    return 1;
}

// Tries a mask from the arguments alone: the definition is checked first, then one key is
// generated from it and returned in a new descriptor under the name TEST_MASK.
VPDMAPI_EXPORT int PRL_TestMask(const char *cls, const char *attr, const char *mask, const char *alphabet,
                                const char *min_mask, const char *max_mask, const char *current, const char *user_max,
                                const char *start, ApiDescrHandle *out)
{
    if (api::need_session() != RC_OK)
        return 3;
    const auto blank = [](const char *t) { return t == nullptr || str_rtrimmed(t).empty(); };
    // Class, attribute, mask and alphabet are required and may not be blank. The remaining texts
    // are optional; null becomes "" further down.
    if (blank(cls) || blank(attr) || blank(mask) || blank(alphabet) || out == nullptr)
        return rc_number(bad_param("PRL_CheckMask", kAreaVpdm));
    int width = 0;
    if (api::key_attr_checked(cls, attr, &width) != RC_OK)
        return 3;
    const char *mn = min_mask != nullptr ? min_mask : "";
    const char *mx = max_mask != nullptr ? max_mask : "";
    const char *cur = current != nullptr ? current : "";
    const char *um = user_max != nullptr ? user_max : "";
    const std::string c = str_rtrimmed(cls), a = str_rtrimmed(attr);
    if (check_mask(c.c_str(), a.c_str(), mask, alphabet, mn, mx, cur) != RC_OK)
        return 3;
    // A start value takes precedence; a null or blank one falls back to the current key, which may
    // itself be empty.
    const char *from = start != nullptr && !str_rtrimmed(start).empty() ? start : cur;
    // Sized for the column width plus a full mask text and filled with zeros, so the text read
    // back below is terminated even if the generator writes no terminator.
    std::string buf(static_cast<std::size_t>(width) + MASK_TEXT_LEN + 2, '\0');
    if (gen_mask_inst(static_cast<short>(width + 1), mask, alphabet, mn, mx, from, um, buf.data(), 0) != RC_OK)
        return 3;
    const std::string key = buf.c_str();
    MDscEl *d = nullptr;
    // An element length of at least 1 is kept even for a column width of 0. On failure whatever
    // was built so far is freed, and *out is left unchanged.
    if (MDscAddEl(&d, 1, "TEST_MASK", KDT_STR_TYPE, static_cast<short>(std::max(width, 1)), 0, key.c_str()) != RC_OK) {
        MDscFree(d, 1);
        return 3;
    }
    *out = api::as_handle(d);
    return 1;
}
