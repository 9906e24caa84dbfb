// api/vault/api_vaultfiles.cpp - the dataset files that a check-in or check-out of
// a result would move, without moving anything.
//
// The result's objects are walked as the engine would walk them: an object of
// the right status (in work for a check-in, released for a check-out) is
// registered in a vault set of the call and its copy links of setup values 3
// to 6 are followed; every dataset reached becomes one dataset file row (from
// where it is to the target area, and on check-out its following revision).
// An object or dataset already in the set is not taken again, so several
// links to one dataset give one row and cyclic links end.
#include <cstdint>
#include <string>
#include <vector>

#include "api/api_common.h"
#include "api/query/api_qtypes.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "db/setup.h"
#include "product/revmech.h"
#include "vault/cocommon.h"
#include "vault/copylinks.h"
#include "vault/vaultset.h"

namespace {

constexpr short kAreaKeyLen = 31;

enum class Walk : short { CheckIn = 0, CheckOut = 1 };

struct SetHold {
    Set *s = nullptr;
    ~SetHold()
    {
        if (s != nullptr)
            SetFree(s, 1);
    }
};

struct Walker {
    Set *set = nullptr;
    Walk mode = Walk::CheckIn;
    std::string area;
};

[[nodiscard]] Rc walk_rows(Walker &w, const std::string &cls, Array *rows);

// The stored row of an object named by the identifier in row, over an empty
// full record (the row's own values when it is not stored).
[[nodiscard]] Rc stored_row(const std::string &cls, const MDscEl *row, MDscOwner &out)
{
    if (co::full_record(cls.c_str(), out) != RC_OK)
        return RC_FAILED;
    MDscOwner key;
    if (!co::holds_ident(cls.c_str(), row))
        return co::ident_of(cls.c_str(), row, key); // reports the missing attribute
    if (co::ident_of(cls.c_str(), row, key) != RC_OK)
        return RC_FAILED;
    co::ArrayHold found;
    const Rc rc = co::select_equal(cls.c_str(), key.d, nullptr, &found.a, 0);
    if (rc == RC_NOT_FOUND || found.rows() == 0)
        return MDscCopyValues(out.d, row, 0) == RC_OK ? RC_OK : RC_FAILED;
    if (rc != RC_OK)
        return rc;
    MDscOwner first;
    if (co::row_copy(found.a, 0, first) != RC_OK || MDscCopyValues(out.d, first.d, 0) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

// One dataset file row: from where the dataset is to the target area, on
// check-out with its following revision.
[[nodiscard]] Rc register_dataset(Walker &w, const MDscEl *row)
{
    MDscOwner source;
    Rc rc = stored_row("DATASET", row, source);
    if (rc != RC_OK)
        return rc;
    MDscOwner target;
    if (co::union_of(source.d, nullptr, target) != RC_OK || co::set_text(target.d, "AREA_KEY", w.area.c_str()) != RC_OK)
        return RC_FAILED;
    if (w.mode == Walk::CheckOut) {
        MDscOwner next;
        rc = VRS_REV_GetFollowRevID("DATASET", GetCurrentProject(), source.d, next.out(), 0, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK)
            return rc;
        const std::string rev = co::text(next.d, "REVISION");
        if (!rev.empty() && co::set_text(target.d, "REVISION", rev.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return DAPI_VAULT_SET_Resister_File(w.set, source.d, target.d, OPEN_FLEXIBLE);
}

// Whether the object is in the set's member of its class already.
[[nodiscard]] Rc in_set(Walker &w, const std::string &cls, const MDscEl *object, bool *dup)
{
    *dup = false;
    DataObj *member = SetGetAddressByName(w.set, ("VAULT_" + cls).c_str());
    if (member == nullptr || member->kind != OBJ_ARRAY)
        return mess_report("S-0203-COMM-INV_SET_STRUCTURE", "API"), RC_FAILED;
    short status = -1;
    const Rc rc = VAULT_IsProcessedObject(w.set, cls.c_str(), object, &status);
    if (rc != RC_OK)
        return rc;
    *dup = status == 0 || status == 1;
    return RC_OK;
}

// The one alias of a link's ALIAS_IN_LINK text (blanks and commas part
// several); E-3112 when there is not exactly one.
[[nodiscard]] Rc one_alias(const std::string &text, std::string *alias)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == ',') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.size() != 1)
        return mess_report("E-3112-COMM-CLASS_NOT_DEFINED", "PIRLA_API"), RC_FAILED;
    *alias = str_uppered(words.front());
    return RC_OK;
}

// The objects at the other end of one copy link of the object, walked in
// turn.
[[nodiscard]] Rc follow_link(Walker &w, const std::string &cls, const MDscEl *object, const MDscEl *setup)
{
    const std::string link_class = co::text(setup, "LINK_CLASS");
    std::string own;
    Rc rc = one_alias(co::text(setup, "ALIAS_IN_LINK"), &own);
    if (rc != RC_OK)
        return rc;
    if (own != "M1" && own != "M2")
        return mess_report("S-0235-COMM-INV_ALIAS", "API", 1, own.c_str()), RC_FAILED;
    const std::string other_alias = own == "M1" ? "M2" : "M1";
    co::MemberRef mine, other;
    if (co::link_member(link_class.c_str(), own.c_str(), mine) != RC_OK ||
        co::link_member(link_class.c_str(), other_alias.c_str(), other) != RC_OK)
        return RC_FAILED;
    if (mine.cls != cls)
        return RC_OK; // the setup row of a subclass's link: not this object's
    MDscOwner where;
    if (co::ref_values(link_class.c_str(), mine, object, where) != RC_OK)
        return RC_FAILED;
    co::ArrayHold links;
    rc = co::select_equal(link_class.c_str(), where.d, nullptr, &links.a, 0);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < links.rows(); ++i) {
        MDscOwner link, key;
        if (co::row_copy(links.a, i, link) != RC_OK || co::member_key(link_class.c_str(), other, link.d, key) != RC_OK)
            return RC_FAILED;
        co::ArrayHold targets;
        rc = co::select_equal(other.cls.c_str(), key.d, nullptr, &targets.a, 0);
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        rc = walk_rows(w, other.cls, targets.a);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Registers an object of the walk's status and follows its copy links.
[[nodiscard]] Rc register_object(Walker &w, const std::string &cls, const MDscEl *row)
{
    MDscOwner object;
    Rc rc = stored_row(cls, row, object);
    if (rc != RC_OK)
        return rc;
    bool dup = false;
    rc = in_set(w, cls, object.d, &dup);
    if (rc != RC_OK || dup)
        return rc;
    const short wanted = w.mode == Walk::CheckIn ? 0 : 7;
    if (co::get_short(object.d, "STATUS", -1) != wanted)
        return RC_OK;
    rc = VAULT_SET_Registration(w.set, cls.c_str(), object.d, static_cast<short>(w.mode), TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    co::ArrayHold setup;
    rc = Vault_SetUp_ObjectCopyLinks(cls.c_str(), 0, static_cast<short>(w.mode), &setup.a, 0);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < setup.rows(); ++i) {
        MDscOwner s;
        if (co::row_copy(setup.a, i, s) != RC_OK)
            return RC_FAILED;
        const short value = co::get_short(s.d, "SETUP_VALUE", 0);
        if (value < 3 || value > 6)
            continue;
        rc = follow_link(w, cls, object.d, s.d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] Rc walk_rows(Walker &w, const std::string &cls, Array *rows)
{
    if (rows->cur_index >= 0)
        ArrayMDscToBase(rows);
    for (int32_t i = 0; i < rows->row_count; ++i) {
        MDscOwner row;
        if (co::row_copy(rows, i, row) != RC_OK)
            return RC_FAILED;
        const Rc rc = cls == "DATASET" ? register_dataset(w, row.d) : register_object(w, cls, row.d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] Rc make_vault_set(SetHold &set)
{
    return VAULT_MakeDefaultSet("VAULT_SET", VaultSetMembers::WithDataset, &set.s);
}

Rc vault_files(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *out, Walk mode, const char *fn)
{
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    Array *a = reinterpret_cast<Array *>(result);
    if (sel == nullptr || a == nullptr || out == nullptr || sel->tableNameStr == nullptr ||
        *sel->tableNameStr == '\0' || !api::registry_knows_result(a, nullptr))
        return api::bad_param(fn);
    *out = nullptr;
    char area[kAreaKeyLen + 1] = "";
    Rc rc = STUP_GetValue(mode == Walk::CheckIn ? "RELEASE_AREA" : "WORKING_AREA", area, KDT_STR_TYPE, kAreaKeyLen,
                          "DATASET");
    if (rc != RC_OK)
        return rc;
    SetHold set;
    rc = make_vault_set(set);
    if (rc != RC_OK)
        return rc;
    Walker w{set.s, mode, str_rtrimmed(area)};
    const int32_t bound_row = a->cur_index;
    rc = walk_rows(w, str_uppered(str_rtrimmed(sel->tableNameStr)), a);
    if (bound_row >= 0 && bound_row < a->row_count)
        array_bind_row(a, bound_row);
    if (rc != RC_OK)
        return rc;
    Set *handed = set.s;
    set.s = nullptr;
    return rc_from_number(PRL_GetVaultFiles_Post(out, reinterpret_cast<VaultSet *>(handed)));
}

} // namespace

VPDMAPI_EXPORT int PRL_GetCheckinFiles(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *out)
{
    return rc_number(vault_files(sel, result, out, Walk::CheckIn, "PRL_GetCheckinFiles"));
}

VPDMAPI_EXPORT int PRL_GetCheckoutFiles(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *out)
{
    return rc_number(vault_files(sel, result, out, Walk::CheckOut, "PRL_GetCheckoutFiles"));
}
