// api/vault/api_vault.cpp - check-in, check-out and undo of the objects of a
// result, the dataset file rows of a vault run, and how new revisions are
// named when objects are checked out through the library.
//
// Every call builds its own vault set and acts on every row of the result
// (ZZ_SEL_MARK is set to 1, or added with 1). End flags: bit 1 commits a
// success; bit 2 leaves a failure's transaction and recorded files to the
// caller (PRL_CommitDB / PRL_RollBackDB); without it both are undone here.
//
// The list of objects that need a revision named by hand is the library's
// own: it keeps the result, never the caller's variable, and hands it out
// through LPDM_Get_CheckOutStatus.
#include <cstdint>
#include <cstring>
#include <string>

#include "api/api_common.h"
#include "api/query/api_qtypes.h"
#include "api/api_query.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "product/revmech.h"
#include "vault/checkout.h"
#include "vault/rollback.h"
#include "vault/undo.h"
#include "vault/undolist.h"
#include "vault/vaultset.h"

namespace {

constexpr std::size_t kRevisionLen = 6;
constexpr short kEndCommit = 1;
constexpr short kEndLeaveFailure = 2;

enum class Mode { CheckIn = 0, CheckOut = 1, Undo = 2 };

// The revision list of the manual check-out: the library's holder (the
// revision engine writes into it) and whether the caller owns it now.
struct ManualList {
    Array *list = nullptr;
    bool caller_owns = false;
};

ManualList &manual()
{
    static ManualList m;
    return m;
}

// The held list when it may still be used: a list handed out counts only
// while the caller has not closed it (tested without reading it).
Array *manual_list()
{
    ManualList &m = manual();
    if (m.list != nullptr && m.caller_owns && !api::registry_knows_result(m.list, nullptr)) {
        m.list = nullptr;
        m.caller_owns = false;
    }
    return m.list;
}

void drop_manual_list()
{
    ManualList &m = manual();
    if (manual_list() != nullptr && !m.caller_owns) {
        const ArrayOwner dropped(m.list);
    }
    m.list = nullptr;
    m.caller_owns = false;
}

struct SetHold {
    Set *s = nullptr;
    ~SetHold()
    {
        if (s != nullptr)
            SetFree(s, 1);
    }
    Set *release()
    {
        Set *out = s;
        s = nullptr;
        return out;
    }
};

// The new revisions a run made; the engine needs the set while it runs.
struct NewSet {
    SetHold hold;
    ~NewSet() { VAULT_Set_NewSet(nullptr); }
};

[[nodiscard]] Rc make_vault_set(SetHold &set);

[[nodiscard]] Rc make_new_set(NewSet &ns)
{
    const Rc rc = make_vault_set(ns.hold);
    if (rc == RC_OK)
        VAULT_Set_NewSet(ns.hold.s);
    return rc;
}

// The vault set of a call: DOC, ITEM, FOLDER and DATASET as Arrays, EO as
// an Entity.
[[nodiscard]] Rc make_vault_set(SetHold &set)
{
    return VAULT_MakeDefaultSet("VAULT_SET", VaultSetMembers::WithDataset, &set.s);
}

bool has_mechanism(const std::string &cls)
{
    short has = 0;
    return DVRS_REV_IfRevMechClass(cls.c_str(), &has) == RC_OK && has != 0;
}

// Every row of the result selected; the column is added when missing and
// the result registered again with its flags word. 1 or 3.
[[nodiscard]] Rc mark_all(Array *a, const std::string &cls)
{
    const int16_t one = 1;
    short at = -1;
    for (short i = 0; a->descr != nullptr && a->descr[i].name != nullptr; ++i)
        if (std::strcmp(a->descr[i].name, "ZZ_SEL_MARK") == 0)
            at = i;
    if (at < 0) {
        uint32_t flags = 0;
        api::registry_knows_result(a, &flags);
        api::registry_forget(a->descr);
        const Rc added = ArrayAddEl(a, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, &one);
        const Rc again = DAPI_QueryHandleRegistr(a, cls.c_str(), flags);
        return added == RC_OK && again == RC_OK ? RC_OK : RC_FAILED;
    }
    for (int32_t r = 0; r < a->row_count; ++r)
        if (ArraySetValueN(a, r, at, &one) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// The layout of the undo lists: CLASS, KEY, VER and DESCR.
[[nodiscard]] Rc make_undo_list(Array **out)
{
    MDscOwner d;
    for (const char *name : {"ZZ_SEL_MARK", "CLASS", "KEY", "VER", "DESCR"}) {
        const bool mark = std::strcmp(name, "ZZ_SEL_MARK") == 0;
        if (MDscAddEl(d.out(), 1, name, mark ? KDT_SHORT_TYPE : KDT_STR_TYPE, mark ? 2 : 33, 0, nullptr) != RC_OK)
            return RC_FAILED;
    }
    return ArrayCreateAdv(out, d.d, 0, 1, nullptr, 0, 0);
}

// The undo list of the marked rows and the objects that cannot be undone.
// 1 with rows left in the undo list, 3 without (*removed when the links
// took them), or the engine's failure.
[[nodiscard]] Rc build_undo_lists(const std::string &cls, Array *a, ArrayOwner &undo, ArrayOwner &dont, bool *removed)
{
    *removed = false;
    int16_t stored = UNDO_SIMPLE_INT;
    int mode = UNDO_SIMPLE_INT;
    if (STUP_GetValue("UNDO_MODE", &stored, KDT_SHORT_TYPE, 2, "*") == RC_OK && stored >= UNDO_SIMPLE &&
        stored <= UNDO_COMPLETE_INT)
        mode = stored == UNDO_SIMPLE ? UNDO_SIMPLE_INT : stored == UNDO_COMPLETE ? UNDO_COMPLETE_INT : stored;
    if (make_undo_list(&undo.a) != RC_OK || make_undo_list(&dont.a) != RC_OK)
        return RC_FAILED;
    short ask = 0;
    Rc rc = OBJECT_UndoList(cls.c_str(), a, &mode, &ask, 1, undo.a, nullptr);
    if (rc != RC_OK)
        return rc;
    if (undo.a->row_count == 0)
        return RC_FAILED;
    short refresh_a = 0, refresh_b = 0;
    const int32_t before = undo.a->row_count;
    rc = OBJECT_UndoVerifyLinks(undo.a, dont.a, &refresh_a, &refresh_b);
    if (rc != RC_OK)
        return rc;
    *removed = undo.a->row_count < before;
    return undo.a->row_count > 0 ? RC_OK : RC_FAILED;
}

// Rolls the transaction and the recorded files back: 3 on a good rollback,
// else the rollback's code after E-1036-COMM-FILE_RB_FAILURE.
Rc roll_back()
{
    const Rc rb = FRB_EndTransaction(false);
    if (rb == RC_OK)
        return RC_FAILED;
    mess_report("E-1036-COMM-FILE_RB_FAILURE", "Api");
    return rb;
}

Rc checkio(QBLSelectSet *sel, ApiQueryHandle result, short end_flags, Mode mode, Set **out, const char *fn, short major)
{
    if (out != nullptr)
        *out = nullptr;
    if (api::need_session() != RC_OK)
        return RC_FAILED;
    Array *a = reinterpret_cast<Array *>(result);
    if (sel == nullptr || a == nullptr || sel->tableNameStr == nullptr || *sel->tableNameStr == '\0' ||
        !api::registry_knows_result(a, nullptr))
        return api::bad_param(fn);
    const std::string cls = str_uppered(str_rtrimmed(sel->tableNameStr));
    if (!has_mechanism(cls))
        return api::bad_param(fn);
    SetHold set;
    NewSet fresh;
    if (make_vault_set(set) != RC_OK || make_new_set(fresh) != RC_OK)
        return RC_FAILED;
    const int32_t bound_row = a->cur_index;
    if (bound_row >= 0)
        ArrayMDscToBase(a);
    if (mark_all(a, cls) != RC_OK) {
        if (bound_row >= 0)
            array_bind_row(a, bound_row);
        return RC_FAILED;
    }

    Rc rc = RC_OK;
    short not_filled = 0;
    switch (mode) {
    case Mode::CheckIn:
        rc = OBJECT_CheckIn(set.s, cls.c_str(), a, nullptr, &not_filled, 0, TRANS_END_NO_ROLLBACK);
        break;
    case Mode::CheckOut:
        rc = OBJECT_CheckOut(set.s, cls.c_str(), a, nullptr, &not_filled, major, 0, TRANS_END_NO_ROLLBACK);
        break;
    case Mode::Undo: {
        ArrayOwner undo, dont;
        bool removed = false;
        rc = build_undo_lists(cls, a, undo, dont, &removed);
        if (rc == RC_OK)
            rc = OBJECT_UndoCheckOut(undo.a, TRANS_END_NO_ROLLBACK);
        break;
    }
    }

    Rc result_code = rc;
    if (rc == RC_OK) {
        if (settings_get()->rev_placeholder_used) {
            // Objects met without a revision: nothing is stored.
            const Rc rb = FRB_EndTransaction(false);
            if (rb != RC_OK) {
                mess_report("E-1036-COMM-FILE_RB_FAILURE", "Api");
                result_code = rb;
            }
        } else if (end_flags & kEndCommit) {
            result_code = FRB_EndTransaction(true);
        }
    } else if (!(end_flags & kEndLeaveFailure)) {
        result_code = roll_back();
    }
    if (bound_row >= 0 && bound_row < a->row_count)
        array_bind_row(a, bound_row);
    if (out != nullptr && result_code == RC_OK)
        *out = set.release();
    return result_code;
}

} // namespace

namespace api {

void reset_manual_list()
{
    drop_manual_list();
}

void end_transaction_after_failure()
{
    frb_abandon_transaction();
}

} // namespace api

namespace {

// checkio for the exports that hand the posted set out: the set's out must be given.
Rc checkio_posted(QBLSelectSet *sel, ApiQueryHandle result, short end_flags, Mode mode, VaultSet **set,
                  const char *fn, short major)
{
    if (set == nullptr)
        return api::bad_param(fn);
    return checkio(sel, result, end_flags, mode, set, fn, major);
}

} // namespace

VPDMAPI_EXPORT int PRL_CheckIn(QBLSelectSet *sel, ApiQueryHandle result, short end_flags)
{
    return rc_number(checkio(sel, result, end_flags, Mode::CheckIn, nullptr, "PRL_CheckIn", 0));
}

VPDMAPI_EXPORT int PRL_CheckInWPost(QBLSelectSet *sel, ApiQueryHandle result, VaultSet **set, short end_flags)
{
    return rc_number(checkio_posted(sel, result, end_flags, Mode::CheckIn, set, "PRL_CheckInWPost", 0));
}

VPDMAPI_EXPORT int PRL_CheckOut(QBLSelectSet *sel, ApiQueryHandle result, short end_flags)
{
    return rc_number(checkio(sel, result, end_flags, Mode::CheckOut, nullptr, "PRL_CheckOut", 0));
}

VPDMAPI_EXPORT int PRL_CheckOutMajor(QBLSelectSet *sel, ApiQueryHandle result, short end_flags)
{
    return rc_number(checkio(sel, result, end_flags, Mode::CheckOut, nullptr, "PRL_CheckOutMajor", 1));
}

VPDMAPI_EXPORT int PRL_CheckOutWPost(QBLSelectSet *sel, ApiQueryHandle result, VaultSet **set, short end_flags)
{
    return rc_number(checkio_posted(sel, result, end_flags, Mode::CheckOut, set, "PRL_CheckOutWPost", 0));
}

VPDMAPI_EXPORT int PRL_CheckOutWPostMajor(QBLSelectSet *sel, ApiQueryHandle result, VaultSet **set, short end_flags)
{
    return rc_number(checkio_posted(sel, result, end_flags, Mode::CheckOut, set, "PRL_CheckOutWPostMajor", 1));
}

VPDMAPI_EXPORT int PRL_UndoCheckOut(QBLSelectSet *sel, ApiQueryHandle result, short end_flags)
{
    return rc_number(checkio(sel, result, end_flags, Mode::Undo, nullptr, "PRL_UndoCheckOut", 0));
}

VPDMAPI_EXPORT int PRL_UndoCheckOutPre(QBLSelectSet *sel, ApiQueryHandle result, ApiQueryHandle *undo_out,
                                       ApiQueryHandle *dont_out, short commit)
{
    if (api::need_session() != RC_OK)
        return 3;
    Array *a = reinterpret_cast<Array *>(result);
    if (sel == nullptr || a == nullptr || undo_out == nullptr || dont_out == nullptr || sel->tableNameStr == nullptr ||
        *sel->tableNameStr == '\0' || !api::registry_knows_result(a, nullptr))
        return rc_number(api::bad_param("PRL_UndoCheckOutPre"));
    *undo_out = nullptr;
    *dont_out = nullptr;
    const std::string cls = str_uppered(str_rtrimmed(sel->tableNameStr));
    if (!has_mechanism(cls))
        return rc_number(api::bad_param("PRL_UndoCheckOutPre"));
    SetHold set;
    if (make_vault_set(set) != RC_OK)
        return 3;
    if (a->cur_index >= 0)
        ArrayMDscToBase(a);
    if (mark_all(a, cls) != RC_OK)
        return 3;
    ArrayOwner undo, dont;
    bool removed = false;
    Rc rc = build_undo_lists(cls, a, undo, dont, &removed);
    if (rc == RC_FAILED && removed)
        mess_report("W-0112-AUTH-UNDO", api::kAreaPirla);
    if (rc == RC_OK) {
        if (DAPI_QueryHandleRegistr(undo.a, "UNDO_LIST", 0) != RC_OK) {
            mess_report("S-0216-COMM-TOO_MANY_RSRC", api::kAreaPirla);
            rc = RC_FAILED;
        } else if (DAPI_QueryHandleRegistr(dont.a, "DONT_UNDO_LIST", 0) != RC_OK) {
            api::registry_forget(undo.a->descr);
            mess_report("S-0216-COMM-TOO_MANY_RSRC", api::kAreaPirla);
            rc = RC_FAILED;
        } else {
            *undo_out = reinterpret_cast<ApiQueryHandle>(undo.a);
            *dont_out = reinterpret_cast<ApiQueryHandle>(dont.a);
            undo.a = nullptr;
            dont.a = nullptr;
        }
    }
    if (rc == RC_OK) {
        if (commit == 1)
            rc = FRB_EndTransaction(true);
        else
            FRB_SetFree();
    } else if (commit == 1) {
        (void)roll_back();
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int PRL_UndoCheckOutExec(QBLSelectSet * /*unused*/, ApiQueryHandle undo_list, short commit)
{
    if (api::need_session() != RC_OK)
        return 3;
    Array *a = reinterpret_cast<Array *>(undo_list);
    if (a != nullptr && !api::registry_knows_result(a, nullptr))
        return rc_number(api::bad_param("PRL_UndoCheckOutExec"));
    if (a == nullptr || a->row_count == 0)
        return 3;
    ArrayOwner dont;
    if (make_undo_list(&dont.a) != RC_OK)
        return 3;
    if (a->cur_index >= 0)
        ArrayMDscToBase(a);
    short refresh_a = 0, refresh_b = 0;
    const int32_t before = a->row_count;
    Rc rc = OBJECT_UndoVerifyLinks(a, dont.a, &refresh_a, &refresh_b);
    if (rc == RC_OK && a->row_count < before) {
        mess_report("W-0112-AUTH-UNDO", api::kAreaPirla);
        rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = OBJECT_UndoCheckOut(a, TRANS_END_NO_ROLLBACK);
    // The files the undo removes go only once the commit is known.
    if (commit == 1) {
        if (rc == RC_OK)
            return rc_number(FRB_EndTransaction(true));
        api::end_transaction_after_failure();
    }
    return rc_number(rc);
}

VPDMAPI_EXPORT int LPDM_UndoCheckIn(const char *cls, ApiDescrHandle object)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (cls == nullptr || object == nullptr)
        return 3;
    return rc_number(
        OBJECT_UndoCheckIn(str_uppered(str_rtrimmed(cls)).c_str(), reinterpret_cast<const MDscEl *>(object)));
}

VPDMAPI_EXPORT int PRL_GetVaultFiles_Post(ApiQueryHandle *out, VaultSet *set)
{
    SetHold hold;
    hold.s = set;
    if (api::need_session() != RC_OK)
        return 3;
    if (out == nullptr || set == nullptr)
        return rc_number(api::bad_param("PRL_GetVaultFiles_Post"));
    *out = nullptr;
    DataObj *member = SetGetAddressByName(set, "VAULT_DATASET");
    if (member == nullptr || member->kind != OBJ_ARRAY)
        return mess_report("E-0515-GUI-WRONG_OBJ_TYPE", api::kAreaPirla, 1, "VAULT_DATASET"), 3;
    Array *source = static_cast<Array *>(member);
    if (source->cur_index >= 0)
        ArrayMDscToBase(source);
    ArrayOwner copy(ArrayCopy(source, 0));
    if (copy.a == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "API"), 3;
    if (copy.a->row_count == 0)
        return 5;
    const Rc rc = DAPI_QueryHandleRegistr(copy.a, "DATASET", 0);
    if (rc != RC_OK)
        return rc_number(rc);
    *out = reinterpret_cast<ApiQueryHandle>(copy.release());
    return 1;
}

VPDMAPI_EXPORT int PRL_Set_NewRevision(const char *old_rev, const char *new_rev)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (old_rev == nullptr || new_rev == nullptr || *old_rev == '\0' || *new_rev == '\0' ||
        std::strlen(old_rev) > kRevisionLen || std::strlen(new_rev) > kRevisionLen)
        return rc_number(api::bad_param("PRL_Set_NewRevision", api::kAreaVpdm));
    ProcSettings *s = settings_get();
    if (s->new_rev_pending)
        return mess_report("E-2113-API-MULT_REVISION", api::kAreaVpdm), 3;
    std::snprintf(s->new_rev_old, sizeof s->new_rev_old, "%s", old_rev);
    std::snprintf(s->new_rev_new, sizeof s->new_rev_new, "%s", new_rev);
    s->new_rev_pending = 1;
    return 1;
}

VPDMAPI_EXPORT int LPDM_Set_ManualCheckOut(ApiQueryHandle *handle, short no_auto)
{
    if (handle == nullptr)
        return api::need_session() == RC_OK ? rc_number(api::bad_param("LPDM_Set_ManualCheckOut")) : 3;
    Array *given = reinterpret_cast<Array *>(*handle);
    if (given != nullptr && !api::registry_knows_result(given, nullptr))
        return rc_number(api::bad_param("LPDM_Set_ManualCheckOut"));
    ProcSettings *s = settings_get();
    ManualList &m = manual();
    if (given != manual_list())
        drop_manual_list();
    m.list = given;
    m.caller_owns = given != nullptr;
    s->rev_placeholder_used = 0;
    s->rev_manual_only = no_auto;
    s->rev_answers = &m.list;
    s->rev_answer_mode = given != nullptr ? 2 : 1;
    if (given != nullptr)
        ArrayMDscToBase(given);
    return api::need_session() == RC_OK ? 1 : 3;
}

VPDMAPI_EXPORT int LPDM_Get_CheckOutStatus(short *status, ApiQueryHandle *list)
{
    if (status == nullptr)
        return api::need_session() == RC_OK ? rc_number(api::bad_param("LPDM_Get_CheckOutStatus")) : 3;
    ProcSettings *s = settings_get();
    *status = s->rev_placeholder_used;
    if (api::need_session() != RC_OK)
        return 3;
    if (list == nullptr)
        return 1;
    Array *a = s->rev_answers == &manual().list ? manual_list() : nullptr;
    *list = reinterpret_cast<ApiQueryHandle>(a);
    if (a != nullptr && a->row_count > 0 && !manual().caller_owns) {
        const Rc rc = DAPI_QueryHandleRegistr(a, "", 0);
        if (rc != RC_OK)
            return rc_number(rc);
        manual().caller_owns = true;
    }
    return 1;
}
