// vault/checkout.cpp - check-out and check-in of the objects of one class.
#include "vault/checkout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_ddl.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/methods/meth_auth.h"
#include "product/revmech.h"
#include "vault/cocommon.h"
#include "vault/cohist.h"
#include "vault/copylinks.h"
#include "vault/dsetfile.h"
#include "vault/vaultset.h"

namespace {

Set *g_new_set = nullptr;
short g_question = 1;

constexpr short kActionCheckOut = 6;
constexpr short kActionCheckIn = 7;

// The substitution lists by class: [mode 0 side 0, mode 1 side 0, mode 0 side 1, mode 1 side 1, mode 2].
const std::vector<const char *> *substitution_list(const std::string &cls, short mode, short side)
{
    static const std::vector<const char *> status = {"STATUS"};
    static const std::vector<const char *> doc_in = {"STATUS", "ZZ_SYSTIME", "DATE_APPROVAL", "DATE_EFF_FROM"};
    static const std::vector<const char *> doc_out = {
        "STATUS",        "REVISION",   "PREV_REVISION", "CREATE_DATE", "DATE_EFF_FROM",
        "DATE_EFF_THRU", "ZZ_SYSTIME", "DATE_APPROVAL", "AUTHOR",      "UPDATE_DATE"};
    static const std::vector<const char *> ds_out = {"STATUS", "REVISION"};
    static const std::vector<const char *> item_in = {"STATUS", "ZZ_SYSTIME", "DATE_APPROVAL", "DATE_EFF_FROM",
                                                      "TRANS_VESK"};
    static const std::vector<const char *> item_out = {"STATUS",        "REVISION",      "PREV_REVISION", "CREATE_DATE",
                                                       "DATE_EFF_FROM", "DATE_EFF_THRU", "ZZ_SYSTIME",    "TRANS_VESK",
                                                       "DATE_APPROVAL", "AUTHOR"};
    static const std::vector<const char *> folder_out = {"STATUS",      "REVISION",      "PREV_REVISION",
                                                         "CREATE_DATE", "DATE_EFF_FROM", "DATE_EFF_THRU",
                                                         "ZZ_SYSTIME",  "DATE_APPROVAL", "AUTHOR"};
    const bool known = cls == "DOC" || cls == "DATASET" || cls == "ITEM" || cls == "FOLDER";
    if (!known)
        return nullptr;
    if (mode == VAULT_MODE_UNDO_OUT || side == VAULT_SIDE_OLD)
        return &status;
    if (cls == "DATASET")
        return mode == VAULT_MODE_CHECKOUT ? &ds_out : &status;
    if (mode == VAULT_MODE_CHECKIN)
        return cls == "ITEM" ? &item_in : &doc_in;
    if (cls == "DOC")
        return &doc_out;
    return cls == "ITEM" ? &item_out : &folder_out;
}

int32_t long_of(const MDscEl *d, const char *name)
{
    short at = -1;
    const void *v = MDscFindValue(d, name, &at);
    if (at < 0 || !v)
        return KDT_EMPTY_LONG;
    if (d[at].type == KDT_SHORT_TYPE)
        return *static_cast<const int16_t *>(v);
    return *static_cast<const int32_t *>(v);
}

// The later of today and from, but not later than thru.
int32_t effective_from(int32_t today, int32_t from, int32_t thru)
{
    int32_t d = (from == KDT_EMPTY_LONG || from < today) ? today : from;
    if (thru != KDT_EMPTY_LONG && d > thru)
        d = thru;
    return d;
}

std::string key_text(const MDscEl *ident)
{
    return ident && ident[0].name ? co::text(ident, ident[0].name) : "";
}

// The store's update of the object the record designates.
short update_object(const char *cls, const MDscEl *record, MDscEl *values, short end_mode)
{
    MDscOwner key;
    if (co::ident_of(cls, record, key) != 1)
        return 3;
    AuthChecksOff unchecked;
    return ETRN_UpdateObj(cls, 1, key.d, values, 0, end_mode, 1);
}

// The whole record of the object: copied from it (whole) or read by its key.
short read_record(const char *cls, const MDscEl *ident, const MDscEl *object, short whole, short end_mode,
                  MDscOwner &record)
{
    if (co::full_record(cls, record) != 1)
        return 3;
    if (whole)
        return MDscCopyValues(record.d, object, 0) == 1 ? 1 : 3;
    return db_retrieve(cls, 1, ident, record.d, nullptr, OPEN_FLEXIBLE, end_mode);
}

// Whether row i of the list is to be processed.
bool selected(Array *a, int32_t i)
{
    short field = -1;
    const void *mark = ArrayFindValue(a, i, "ZZ_SEL_MARK", &field);
    if (field < 0 || !mark || *static_cast<const int16_t *>(mark) != 1)
        return false;
    const void *upd = ArrayFindValue(a, i, "ZZ_UPDATE_ROW", &field);
    if (field >= 0 && upd) {
        const int16_t u = *static_cast<const int16_t *>(upd);
        if (u == 3)
            return false;
    }
    return true;
}

short revisioned(const char *cls)
{
    short has = 0;
    if (DVRS_REV_IfRevMechClass(cls, &has) != 1)
        return 3;
    return has ? 1 : 3;
}

// The pairs of a class go to the new set's member of the class.
short fill_new_set(const std::string &cls, Array *pairs, short *not_filled, const char *eo)
{
    Set *ns = VAULT_Get_NewSet();
    DataObj *member = ns ? SetGetAddressByName(ns, ("VAULT_" + cls).c_str()) : nullptr;
    if (!member || member->kind != OBJ_ARRAY)
        return 3;
    Array *target = static_cast<Array *>(member);
    if (!pairs || pairs->row_count == 0)
        co::progress(eo, "no entites of class:", " ", cls.c_str());
    for (int32_t i = 0; pairs && i < pairs->row_count; ++i) {
        MDscOwner row, into;
        if (co::row_copy(pairs, i, row) != 1 || MDscCreateMDsc(into.out(), 0, 1, nullptr, ArrayGetMDsc(target)) != 1) {
            *not_filled = 1;
            break;
        }
        MDscSetEmptyAll(into.d);
        MDscCopyValues(into.d, row.d, 0);
        if (ArrayAddRow(target, into.d, 0) != 1) {
            *not_filled = 1;
            break;
        }
    }
    return 1;
}

// The list row overwritten with values, appended to the pair list.
short add_pair(Array **pairs, const MDscEl *list_row, const MDscEl *values)
{
    if (!*pairs && co::array_like(list_row, pairs) != 1)
        return 3;
    MDscOwner row;
    if (MDscCreateMDsc(row.out(), 0, 1, nullptr, list_row) != 1 || MDscCopyValues(row.d, list_row, 0) != 1)
        return 3;
    if (values && MDscCopyValues(row.d, values, 0) != 1)
        return 3;
    return ArrayAddRow(*pairs, row.d, 0) == 1 ? 1 : 3;
}

enum class Direction { Out, In };

// One selected object of a list or the Entity: the steps 4.1 to 4.8.
short process_one(Set *set, const std::string &cls, const MDscEl *object, const char *eo, short major, short whole,
                  short end_mode, Direction dir, Array **pairs)
{
    short status = -1;
    short rc = VAULT_IsProcessedObject(set, cls.c_str(), object, &status);
    if (rc == 1 && (status == 0 || status == 1)) {
        co::progress(eo, "failed after registration");
        return 1; // already done in this run
    }
    MDscOwner first, second, third; // check-out: old record, old update, new record
    if (rc == 1) {
        if (dir == Direction::Out)
            rc = OBJECT_CheckOutInternal(cls.c_str(), object, first.out(), second.out(), third.out(), eo, major, whole,
                                         end_mode);
        else
            rc = OBJECT_CheckInInternal(cls.c_str(), object, first.out(), second.out(), third.out(), eo, whole,
                                        end_mode);
    }
    if (rc == 1)
        rc = VAULT_SET_Registration(set, cls.c_str(), first.d, 0);
    co::progress(eo, rc == 1 ? "Start copy links" : "failed after registration");
    if (rc == 1) {
        rc = Vault_CopyLinks(set, cls.c_str(), first.d, third.d, dir == Direction::Out ? 1 : 0, 0, eo,
                             dir == Direction::Out ? major : 0, end_mode);
        if (rc != 1 && dir == Direction::In && pairs)
            co::progress(eo, "Failed at Copy Links");
    }
    if (rc == 1) {
        if (dir == Direction::Out)
            rc = OBJECT_VaultHistoryRegistr(set, first.d, third.d, cls.c_str(), CHECK_TYPE_OUT, end_mode);
        else
            rc = OBJECT_VaultHistoryRegistr(set, third.d, third.d, cls.c_str(), CHECK_TYPE_IN, end_mode);
    }
    if (rc != 1) {
        co::progress(eo, "Failed at History Registration");
        return rc;
    }
    // The refresh pair: the list row with the old (check-out) or previous
    // (check-in; a plain copy without one) revision's values, then with the
    // new or checked-in revision's.
    if (pairs && (add_pair(pairs, object, second.d) != 1 || add_pair(pairs, object, third.d) != 1))
        return 3;
    return 1;
}

short run_class(Set *set, const char *cls_in, DataObj *list, const char *eo, short *not_filled, short major,
                short whole, short end_mode, Direction dir)
{
    const char *who = dir == Direction::Out ? "OBJECT_CheckOut:" : "OBJECT_CheckIn:";
    if (not_filled)
        *not_filled = 0;
    if (!cls_in || revisioned(cls_in) != 1)
        return 3;
    const std::string cls = str_rtrimmed(cls_in);
    if (!list || (list->kind != OBJ_ARRAY && list->kind != OBJ_ENTITY))
        return 3;
    const MDscEl *layout =
        list->kind == OBJ_ARRAY ? ArrayGetMDsc(static_cast<Array *>(list)) : static_cast<Entity *>(list)->descr;
    if (!co::holds_ident(cls.c_str(), layout)) {
        co::progress(eo, who, "Problem with object of class", cls.c_str());
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, "REVISION", cls.c_str());
    }
    co::progress(eo, who, "Object of class:", cls.c_str(), "exists");
    if (list->kind == OBJ_ENTITY)
        return process_one(set, cls, static_cast<Entity *>(list)->descr, eo, major, whole, end_mode, dir, nullptr);

    Array *a = static_cast<Array *>(list);
    co::ArrayHold pairs;
    const int32_t count = a->row_count;
    short rc = 1;
    for (int32_t i = 0; i < count && rc == 1; ++i) {
        if (!selected(a, i))
            continue;
        MDscOwner row;
        if (co::row_copy(a, i, row) != 1)
            return 3;
        rc = process_one(set, cls, row.d, eo, major, whole, end_mode, dir, &pairs.a);
    }
    if (rc != 1)
        return rc;
    short dummy = 0;
    return fill_new_set(cls, pairs.a, not_filled ? not_filled : &dummy, eo);
}

} // namespace

void VAULT_Set_NewSet(Set *set)
{
    g_new_set = set;
}
Set *VAULT_Get_NewSet()
{
    return g_new_set;
}
void VAULT_Set_Question(short ask)
{
    g_question = ask ? 1 : 0;
}
short VAULT_Chk_Question()
{
    return g_question;
}

short SetStatusOfObject(MDscEl *object, const short *status)
{
    int16_t v = *status;
    return MDscSetValueType(object, "STATUS", KDT_SHORT_TYPE, 0, &v);
}

short GetStatusOfObject(const MDscEl *object)
{
    return co::get_short(object, "STATUS", -1);
}

short Vault_FilesOperations(MDscEl *target, MDscEl *source, short operation, const char *, short end_mode, short,
                            short overwrite)
{
    switch (operation) {
    case 0:
    case 5:
        return ECOM_MDscMoveFile(target, source, overwrite, end_mode, 0);
    case 1:
        return ECOM_MDscCopyFile(target, source, overwrite, end_mode, 0);
    case 2:
        return ECOM_MDscRemoveFile(source, end_mode, 0);
    default:
        return 1;
    }
}

short Vault_AttrSubstitution(const char *cls_in, const MDscEl *source, MDscEl **out, short full_row, short side,
                             short mode, short major, const char *, short end_mode)
{
    TraceScope trace("Vault_AttrSubstitution");
    *out = nullptr;
    const std::string cls = str_rtrimmed(cls_in ? cls_in : "");
    MDscOwner result;
    for (short i = 0; source[i].name; ++i) {
        if (!std::strcmp(source[i].name, "ZZ_ID") || !std::strcmp(source[i].name, "DB_ZZ_ID"))
            continue;
        if (MDscAddEl(result.out(), 1, source[i].name, source[i].type, source[i].length, 0, source[i].value) != 1)
            return 3;
    }
    const std::vector<const char *> *list = substitution_list(cls, mode, side);
    std::vector<const char *> found;
    int32_t today = 0;
    bool have_today = false;
    auto get_today = [&]() {
        if (!have_today)
            today = DATE_Current();
        have_today = true;
        return today;
    };
    for (std::size_t n = 0; list && n < list->size(); ++n) {
        const char *name = (*list)[n];
        if (!co::has(result.d, name))
            continue;
        found.push_back(name);
        const std::string attr = name;
        short rc = 1;
        if (attr == "STATUS") {
            short v = REV_RELEASED;
            if (mode == VAULT_MODE_CHECKOUT)
                v = side == VAULT_SIDE_OLD ? REV_UNDER_CHANGE : REV_IN_WORK;
            rc = co::set_short(result.d, name, v);
        } else if (attr == "REVISION") {
            MDscOwner next;
            rc = VRS_REV_GetFollowRevID(cls.c_str(), GetCurrentProject(), source, next.out(), major, end_mode);
            if (rc != 1)
                return rc;
            const std::string rev = co::text(next.d, "REVISION");
            if (!rev.empty())
                rc = co::set_text(result.d, name, rev.c_str());
        } else if (attr == "PREV_REVISION") {
            rc = co::set_text(result.d, name, co::text(source, "REVISION").c_str());
        } else if (attr == "CREATE_DATE") {
            short keep = 1;
            const short s = STUP_GetValue("NEW_DATE_CHKOUT", &keep, KDT_SHORT_TYPE, 2, "*");
            if (s != 1 && s != 5)
                return s;
            if (s == 5 || keep != 0)
                rc = co::set_long(result.d, name, get_today());
        } else if (attr == "DATE_APPROVAL") {
            rc = co::set_long(result.d, name, mode == VAULT_MODE_CHECKOUT ? KDT_EMPTY_LONG : get_today());
        } else if (attr == "ZZ_SYSTIME") {
            char *stamp = FSQL_COMM_Get_SysTime();
            if (!stamp)
                return 3;
            rc = co::set_text(result.d, name, stamp);
            std::free(stamp);
        } else if (attr == "DATE_EFF_FROM") {
            if (!co::has(source, "DATE_EFF_FROM"))
                return 3;
            rc = co::set_long(
                result.d, name,
                effective_from(get_today(), long_of(source, "DATE_EFF_FROM"),
                               co::has(source, "DATE_EFF_THRU") ? long_of(source, "DATE_EFF_THRU") : KDT_EMPTY_LONG));
        } else if (attr == "DATE_EFF_THRU") {
            const int32_t thru = long_of(source, "DATE_EFF_THRU");
            if (thru != KDT_EMPTY_LONG && thru <= get_today())
                rc = co::set_long(result.d, name, KDT_DATE_FOREVER);
        } else if (attr == "TRANS_VESK") {
            rc = co::set_short(result.d, name, mode == VAULT_MODE_CHECKOUT ? 0 : 1);
        } else if (attr == "AUTHOR") {
            const char *user = GetCurrentUser();
            rc = co::set_text(result.d, name, user ? user : "");
        } else if (attr == "UPDATE_DATE") {
            rc = co::set_long(result.d, name, get_today());
        }
        if (rc != 1)
            return 3;
    }
    if (!full_row && !found.empty()) {
        MDscOwner cut;
        for (const char *name : found) {
            short at = -1;
            MDscFindValue(result.d, name, &at);
            if (MDscAddEl(cut.out(), 1, name, result.d[at].type, result.d[at].length, 0, result.d[at].value) != 1)
                return 3;
        }
        *out = cut.release();
        return 1;
    }
    *out = result.release();
    return 1;
}

short CheckOtherRevStatus(const char *cls, const MDscEl *ident)
{
    TraceScope trace("CheckOtherRevStatus");
    if (!ident || !ident[0].name)
        return 3;
    const std::string key = co::text(ident, ident[0].name), rev = co::text(ident, "REVISION");
    MDscOwner where, select;
    if (MDscAddEl(where.out(), 1, ident[0].name, ident[0].type, ident[0].length, 0, ident[0].value) != 1 ||
        MDscAddEl(where.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr) != 1 ||
        co::set_short(where.d, "STATUS", REV_UNDER_CHANGE) != 1 ||
        MDscAddEl(select.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr) != 1)
        return 3;
    co::ArrayHold rows;
    short rc = co::select_equal(cls, where.d, select.d, &rows.a, TRANS_END_NO_ROLLBACK);
    if (rc == 5)
        return 1;
    if (rc != 1)
        return rc;
    bool other = false;
    for (int32_t i = 0; i < rows.rows() && !other; ++i) {
        MDscOwner r;
        if (co::row_copy(rows.a, i, r) != 1)
            return 3;
        other = co::text(r.d, "REVISION") != rev;
    }
    if (!other)
        return 1;
    short allow = 0;
    rc = STUP_GetValue("ALLOW_MULTI_CHK_OUT", &allow, KDT_SHORT_TYPE, 2, "*");
    if (rc != 1 || allow == 0)
        return mess_report("W-14-CHECKOUT-OTHER_REVISION", "CheckOut", 2, cls, key.c_str());
    if (VAULT_Chk_Question() != 1 || settings_get()->unattended)
        return 1;
    int reply = MESS_REPLY_YES;
    if (display_question_reply(nullptr, &reply, "Q-1073-CHECKOUT-OTHER_REV", "Check Out", 2, cls, key.c_str()) != 1)
        return 3;
    return (reply == MESS_REPLY_NO || reply == MESS_REPLY_CANCEL) ? 3 : 1;
}

short OBJECT_CheckOutInternal(const char *cls, const MDscEl *object, MDscEl **old_record, MDscEl **old_update,
                              MDscEl **new_record, const char *eo, short major, short whole, short end_mode)
{
    TraceScope trace("OBJECT_CheckOutInternal");
    *old_record = *old_update = *new_record = nullptr;
    MDscOwner ident, record, upd, fresh;
    short rc = co::ident_of(cls, object, ident);
    const std::string key = key_text(ident.d), rev = co::text(ident.d, "REVISION");
    if (rc == 1)
        co::progress(eo, "Checking out", cls, "   ", key.c_str());
    if (rc == 1)
        rc = CheckOtherRevStatus(cls, ident.d);
    if (rc == 1)
        rc = read_record(cls, ident.d, object, whole, end_mode, record);
    if (rc == 1 && GetStatusOfObject(record.d) != REV_RELEASED) {
        co::progress(eo, "Object is not released:", cls, "   ", key.c_str());
        rc = mess_report("E-2000-AUTH-RELEASED", "CheckOut", 1, key.c_str());
    }
    if (rc == 1 && !whole) {
        rc = ECOM_AUTH_ObjChk(cls, kActionCheckOut, 1, record.d, 1);
        co::progress(eo, "OBJECT_CheckOutInternal:", "Checked authorization", cls);
        if (rc != 1)
            rc = 3;
    }
    if (rc == 1)
        rc = Vault_AttrSubstitution(cls, record.d, upd.out(), 0, VAULT_SIDE_OLD, VAULT_MODE_CHECKOUT, major, eo,
                                    end_mode);
    if (rc == 1) {
        rc = update_object(cls, record.d, upd.d, end_mode);
        if (rc == 1)
            co::progress(eo, "update old version", key.c_str(), "   ", "Version:", rev.c_str());
        else
            co::progress(eo, "faild update old version", "   ", key.c_str(), ("   Version:" + rev).c_str());
    }
    if (rc == 1)
        rc = Vault_AttrSubstitution(cls, record.d, fresh.out(), 1, VAULT_SIDE_NEW, VAULT_MODE_CHECKOUT, major, eo,
                                    end_mode);
    if (rc == 1) {
        MDscOwner insert;
        if (co::full_record(cls, insert) != 1 || MDscCopyValues(insert.d, fresh.d, 0) != 1)
            return 3;
        {
            AuthChecksOff unchecked;
            rc = ETRN_InsertObj(cls, insert.d, 0, end_mode, 1, 1, 1);
        }
        if (rc == 1)
            co::progress(eo, "insert new version", key.c_str());
        else
            co::progress(eo, "failed insert new version", "   ", key.c_str());
    }
    if (rc != 1)
        return rc;
    *old_record = record.release();
    *old_update = upd.release();
    *new_record = fresh.release();
    return 1;
}

short OBJECT_CheckInInternal(const char *cls, const MDscEl *object, MDscEl **record_out, MDscEl **previous_out,
                             MDscEl **checked_in_out, const char *eo, short whole, short end_mode)
{
    TraceScope trace("OBJECT_CheckInInternal");
    *record_out = *previous_out = *checked_in_out = nullptr;
    MDscOwner ident, record, prev, upd, full;
    short rc = co::ident_of(cls, object, ident);
    const std::string key = key_text(ident.d);
    if (rc != 1) {
        co::progress(eo, "fail Checking In", cls, "   ");
        return rc;
    }
    co::progress(eo, "Checking In", cls, "   ", key.c_str(), co::text(ident.d, "REVISION").c_str());
    rc = read_record(cls, ident.d, object, whole, end_mode, record);
    if (rc != 1)
        return rc;
    const short status = GetStatusOfObject(record.d);
    if (status == REV_RELEASED || status == REV_UNDER_CHANGE) {
        co::progress(eo, "Object is not Undefine:", cls, "   ", key.c_str());
        return mess_report("E-2004-AUTH-RELEASED", "CheckIn", 1, key.c_str());
    }
    if (!whole) {
        rc = ECOM_AUTH_ObjChk(cls, kActionCheckIn, 1, record.d, 1);
        co::progress(eo, rc == 1 ? "OBJECT_CheckInInternal" : "FAILED", "Checked authorization", cls);
        if (rc != 1)
            return 3;
    }
    if (!co::has(record.d, "REVISION") || !co::has(record.d, "PREV_REVISION"))
        return 3;
    const std::string prev_rev = co::text(record.d, "PREV_REVISION");
    if (!prev_rev.empty() || !co::text(record.d, "REVISION").empty()) {
        MDscOwner pkey;
        if (MDscCreateMDsc(pkey.out(), 0, 1, nullptr, ident.d) != 1 || MDscCopyValues(pkey.d, ident.d, 0) != 1 ||
            co::set_text(pkey.d, "REVISION", prev_rev.c_str()) != 1 || co::full_record(cls, prev) != 1)
            return 3;
        rc = prev_rev.empty() ? 5 : db_retrieve(cls, 1, pkey.d, prev.d, nullptr, OPEN_FLEXIBLE, end_mode);
        if (rc == 5) {
            prev.reset();
            rc = 1;
        }
        if (rc != 1)
            return rc;
        if (prev.d && GetStatusOfObject(prev.d) != REV_UNDER_CHANGE)
            return mess_report("E-2005-AUTH-UNDER_CHANGE", "CheckIn", 1, key.c_str());
    }
    if (prev.d) {
        MDscOwner pupd;
        rc = Vault_AttrSubstitution(cls, prev.d, pupd.out(), 0, VAULT_SIDE_OLD, VAULT_MODE_CHECKIN, 0, eo, end_mode);
        if (rc == 1)
            rc = update_object(cls, prev.d, pupd.d, end_mode);
        if (rc == 1)
            co::progress(eo, "update old version", key.c_str(), "   ", "Version:", prev_rev.c_str());
        else
            co::progress(eo, "faild update old version", "   ", key.c_str(), ("   Version:" + prev_rev).c_str());
        if (rc != 1)
            return rc;
        MDscCopyValues(prev.d, pupd.d, 0);
    }
    rc = Vault_AttrSubstitution(cls, record.d, upd.out(), 0, VAULT_SIDE_NEW, VAULT_MODE_CHECKIN, 0, eo, end_mode);
    if (rc == 1)
        rc = update_object(cls, record.d, upd.d, end_mode);
    if (rc != 1)
        return rc;
    co::progress(eo, "update new version", key.c_str());
    if (co::full_record(cls, full) != 1 || MDscCopyValues(full.d, record.d, 0) != 1 ||
        MDscCopyValues(full.d, upd.d, 0) != 1)
        return 3;
    *record_out = record.release();
    *previous_out = prev.release();
    *checked_in_out = full.release();
    return 1;
}

short OBJECT_CheckOut(Set *set, const char *cls, DataObj *list, const char *eo, short *not_filled, short major,
                      short whole, short end_mode)
{
    TraceScope trace("OBJECT_CheckOut");
    return run_class(set, cls, list, eo, not_filled, major, whole, end_mode, Direction::Out);
}

short OBJECT_CheckIn(Set *set, const char *cls, DataObj *list, const char *eo, short *not_filled, short whole,
                     short end_mode)
{
    TraceScope trace("OBJECT_CheckIn");
    return run_class(set, cls, list, eo, not_filled, 0, whole, end_mode, Direction::In);
}
