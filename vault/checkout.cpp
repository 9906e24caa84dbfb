// vault/checkout.cpp - check-out and check-in of the objects of one class.
#include "vault/checkout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_ddl.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/schema_catalog.h"
#include "db/store_refs.h"
#include "db/store_util.h"
#include "platform/esql/esql.h"
#include "core/rescache.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/methods/meth_auth.h"
#include "product/revmech.h"
#include "vault/cocommon.h"
#include "vault/cohist.h"
#include "vault/copylinks.h"
#include "vault/dsetfile.h"
#include "vault/vaultset.h"
#include "core/mdsc_builder.h"

namespace {

// Checks objects out and in by changing the status of the old revision and writing the new one.
// OBJECT_CheckOut and OBJECT_CheckIn enter run_class, which hands the Entity or each selected list
// row to process_one. That does the revision work, then registers the object in the set, copies
// its links and writes the history, each step needing the one before. Vault_AttrSubstitution
// supplies the values for both directions. For a list, old and new rows are gathered and put into
// the set given to VAULT_Set_NewSet, which must therefore be set beforehand.
Set *g_new_set = nullptr;
// Whether CheckOtherRevStatus may ask the user; asking is the initial state.
short g_question = 1;

// The action numbers passed to ECOM_AUTH_ObjChk; they have to match the ones it knows.
constexpr short kActionCheckOut = 6;
constexpr short kActionCheckIn = 7;

// The substitution lists by class: [mode 0 side 0, mode 1 side 0, mode 0 side 1, mode 1 side 1, mode 2].
const std::vector<const char *> *substitution_list(const std::string &cls, short mode, short side)
{
    // The lists are static because callers keep the returned pointer. Their order matters too:
    // Vault_AttrSubstitution works through them from front to back and cuts its result in that
    // order.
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
    // Other classes get null, which Vault_AttrSubstitution answers with the row unchanged apart
    // from the left out system identifiers.
    const bool known = cls == "DOC" || cls == "DATASET" || cls == "ITEM" || cls == "FOLDER";
    if (!known)
        return nullptr;
    // The old revision changes its status and nothing else, in either direction, and so does an
    // undone check-out.
    if (mode == VAULT_MODE_UNDO_OUT || side == VAULT_SIDE_OLD)
        return &status;
    if (cls == "DATASET")
        return mode == VAULT_MODE_CHECKOUT ? &ds_out : &status;
    // DOC and FOLDER share the check-in list; ITEM has TRANS_VESK in addition.
    if (mode == VAULT_MODE_CHECKIN)
        return cls == "ITEM" ? &item_in : &doc_in;
    if (cls == "DOC")
        return &doc_out;
    return cls == "ITEM" ? &item_out : &folder_out;
}

// Reads a date or number whichever of the two integer widths it has. A missing element or a null
// value gives the empty mark, which effective_from understands as no limit.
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
    // With days as plain numbers, today 100, from 90 and thru 120 give 100, and from 110 gives
    // 110. With thru 95 the result is 95, so the start never lies behind the end.
    int32_t d = (from == KDT_EMPTY_LONG || from < today) ? today : from;
    if (thru != KDT_EMPTY_LONG && d > thru)
        d = thru;
    return d;
}

// The first element of an identifier is taken as the object's key, here for messages. A missing
// identifier gives an empty text.
std::string key_text(const MDscEl *ident)
{
    return ident && ident[0].name ? co::text(ident, ident[0].name) : "";
}

// What the store's knowledge of objects present (db/store_refs.h) needs of
// a class for its updates here, kept while no metadata entry was
// discarded: the attributes by which other classes refer to it (by value;
// by identity: ZZ_ID and DB_ZZ_ID) and its main identifier's keys.
struct PresenceFacts {
    // Stays false when the metadata could not be read. keep_presence then does nothing, and the
    // store merely knows less.
    bool usable = false;
    std::vector<std::string> referenced; // trimmed
    std::vector<std::string> keys;       // trimmed, in the identifier's order
};

const PresenceFacts &presence_facts(const std::string &cls_key)
{
    static std::map<std::string, PresenceFacts> kept;
    static uint64_t kept_at = 0;
    // A discarded metadata entry may have changed references or identifiers of some class, so the
    // facts of every class are dropped.
    if (kept_at != RsrcDiscardCount()) {
        kept.clear();
        kept_at = RsrcDiscardCount();
    }
    if (const auto it = kept.find(cls_key); it != kept.end())
        return it->second;
    PresenceFacts facts;
    std::vector<ClassRefRec> rows;
    MDscOwner ident;
    // Both reads must succeed. A half filled answer could miss a referenced attribute, and an
    // update of it would then pass as harmless.
    if (store::referencing_rows(cls_key.c_str(), &rows) == RC_OK &&
        MDscCreateIdentObj(ident.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls_key.c_str(), 0) ==
            RC_OK &&
        ident.d != nullptr && ident.d[0].name != nullptr) {
        // References by identity go through these two, so they count as referenced even when no
        // row of the catalogue names them.
        facts.referenced = {"ZZ_ID", "DB_ZZ_ID"};
        for (const ClassRefRec &r : rows)
            if (r.ATTR_REFERENCE[0] != '\0')
                facts.referenced.push_back(str_rtrimmed(r.ATTR_REFERENCE));
        for (short i = 0; ident.d[i].name != nullptr; ++i)
            facts.keys.push_back(str_rtrimmed(ident.d[i].name));
        facts.usable = true;
    }
    // An unusable answer is kept as well and is not tried again until the next discard. The
    // returned reference stays valid when other classes are added, but not after kept is cleared.
    return kept.emplace(cls_key, std::move(facts)).first->second;
}

// After the store's update of the object (record: its whole row, values: what
// the update wrote; removals and undo: esql_removal_count and
// esql_undo_serial before it), inside the pending transaction (an end mode
// without commit). When the update wrote none of the attributes
// other classes refer to the object by, nor its identifier's keys, nor (the
// effectivity repair writes them on the object's other revisions) the
// effectivity dates when those are referred to, no object that a reference
// could find before it has gone: what the store knew present it knows still.
// And the object itself, whose row the transaction has just written, is
// known present by its keys.
void keep_presence(const char *cls, const MDscEl *record, const MDscEl *values, short end_mode, uint64_t removals,
                   uint64_t undo)
{
    // The knowledge holds inside one pending transaction. A commit, an undo since the snapshot or
    // a state without pending changes means that it cannot be carried across this update.
    if ((end_mode & TRANS_END_COMMIT) != 0 || esql_undo_serial() != undo || FSQL_GetTransState() != TRANS_CHANGES)
        return;
    const std::string cls_key = store::class_key(cls);
    const PresenceFacts &facts = presence_facts(cls_key);
    if (!facts.usable)
        return;
    auto touched = [&](const std::string &name) {
        return std::find(facts.referenced.begin(), facts.referenced.end(), name) != facts.referenced.end() ||
            std::find(facts.keys.begin(), facts.keys.end(), name) != facts.keys.end();
    };
    // The name alone decides, even when the value written equals the old one. That errs on the
    // side of forgetting.
    for (short i = 0; values[i].name != nullptr; ++i)
        if (touched(str_rtrimmed(values[i].name)))
            return;
    // These two are tested although values may not hold them, because the store can write them on
    // other revisions of the object.
    if (touched("DATE_EFF_FROM") || touched("DATE_EFF_THRU"))
        return;
    std::vector<short> places;
    for (const std::string &k : facts.keys)
        places.push_back(store::find_el(record, k.c_str()));
    // Uses the count from before the update and the one after it, so it has to run after the
    // update and before another statement moves the count.
    store::refs_known_across(removals, esql_removal_count());
    store::note_stored(cls_key, record, places);
}

// The store's update of the object the record designates. as_read: the
// record is the object's whole row as this transaction read it, nothing
// written since, so the store need not read it again.
[[nodiscard]] Rc update_object(const char *cls, const MDscEl *record, MDscEl *values, short end_mode,
                               bool as_read = false)
{
    // The update goes by the identifier taken from the record, so record must hold the key and
    // revision of the row to change.
    MDscOwner key;
    if (co::ident_of(cls, record, key) != RC_OK)
        return RC_FAILED;
    // Rights are checked by the callers where needed. With the checks on, the store could refuse
    // the status change that the check-in or check-out itself makes.
    AuthChecksOff unchecked;
    // Must be taken before the update, as keep_presence compares them with the state after it.
    const uint64_t removals = esql_removal_count(), undo = esql_undo_serial();
    const Rc rc = as_read ? ETRN_UpdateReadObj(cls, key.d, record, values, 0, end_mode, 1)
                          : ETRN_UpdateObj(cls, 1, key.d, values, 0, end_mode, 1);
    if (rc == RC_OK)
        keep_presence(cls, record, values, end_mode, removals, undo);
    return rc;
}

// The whole record of the object: copied from it (whole) or read by its key.
[[nodiscard]] Rc read_record(const char *cls, const MDscEl *ident, const MDscEl *object, short whole, short end_mode,
                             MDscOwner &record)
{
    if (co::full_record(cls, record) != RC_OK)
        return RC_FAILED;
    // With whole the caller vouches that object holds the complete row. Nothing is read, so an
    // object that is gone from the database is not noticed here.
    if (whole)
        return MDscCopyValues(record.d, object, 0) == RC_OK ? RC_OK : RC_FAILED;
    return db_retrieve(cls, 1, ident, record.d, nullptr, OPEN_FLEXIBLE, end_mode);
}

[[nodiscard]] Rc revisioned(const char *cls)
{
    short has = 0;
    if (DVRS_REV_IfRevMechClass(cls, &has) != RC_OK)
        return RC_FAILED;
    // A class without the revision mechanism counts as a failure, since it has no revisions to
    // check in or out.
    return has ? RC_OK : RC_FAILED;
}

// The pairs of a class go to the new set's member of the class.
[[nodiscard]] Rc fill_new_set(const std::string &cls, Array *pairs, short *not_filled, const char *eo)
{
    Set *ns = VAULT_Get_NewSet();
    // The member name is derived from the class: DOC goes to "VAULT_DOC". A set without such an
    // array is a failure.
    DataObj *member = ns ? SetGetAddressByName(ns, ("VAULT_" + cls).c_str()) : nullptr;
    if (!member || member->kind != OBJ_ARRAY)
        return RC_FAILED;
    Array *target = static_cast<Array *>(member);
    if (!pairs || pairs->row_count == 0)
        co::progress(eo, "no entites of class:", " ", cls.c_str());
    for (int32_t i = 0; pairs && i < pairs->row_count; ++i) {
        MDscOwner row, into;
        // The row is made in the layout of the target array, which may differ from that of the
        // list. Elements are emptied first, so those without a counterpart stay empty.
        if (co::row_copy(pairs, i, row) != RC_OK ||
            MDscCreateMDsc(into.out(), 0, 1, nullptr, ArrayGetMDsc(target)) != RC_OK) {
            *not_filled = 1;
            break;
        }
        MDscSetEmptyAll(into.d);
        DescrBuilder(into.d).copy(row.d, 0);
        // A row that cannot be added stops the filling and sets not_filled, but the result stays
        // 1: the objects themselves have been processed, only the list for display is incomplete.
        if (ArrayAddRow(target, into.d, 0) != RC_OK) {
            *not_filled = 1;
            break;
        }
    }
    return RC_OK;
}

// The list row overwritten with values, appended to the pair list.
[[nodiscard]] Rc add_pair(Array **pairs, const MDscEl *list_row, const MDscEl *values)
{
    // The array is made with the first pair, in the layout of the list row, so a run without
    // processed objects leaves it null.
    if (!*pairs && co::array_like(list_row, pairs) != RC_OK)
        return RC_FAILED;
    MDscOwner row;
    if (MDscCreateMDsc(row.out(), 0, 1, nullptr, list_row) != RC_OK || MDscCopyValues(row.d, list_row, 0) != RC_OK)
        return RC_FAILED;
    // Values overwrite a copy of the list row, so columns that the object does not have keep what
    // the list showed. Null values leave a plain copy.
    if (values && MDscCopyValues(row.d, values, 0) != RC_OK)
        return RC_FAILED;
    return ArrayAddRow(*pairs, row.d, 0) == RC_OK ? RC_OK : RC_FAILED;
}

enum class Direction { Out, In };

// One selected object of a list or the Entity: the steps 4.1 to 4.8.
[[nodiscard]] Rc process_one(Set *set, const std::string &cls, const MDscEl *object, const char *eo, short major,
                             short whole, short end_mode, Direction dir, Array **pairs)
{
    short status = -1;
    Rc rc = VAULT_IsProcessedObject(set, cls.c_str(), object, &status);
    // An object already registered in this run is passed over with success. A duplicate row of the
    // list therefore changes nothing and adds no pair.
    if (rc == RC_OK && (status == 0 || status == 1)) {
        co::progress(eo, "failed after registration");
        return RC_OK; // already done in this run
    }
    // For a check-in they are the record before the update, the previous revision or null, and the
    // checked-in record.
    MDscOwner first, second, third; // check-out: old record, old update, new record
    if (rc == RC_OK) {
        if (dir == Direction::Out)
            rc = OBJECT_CheckOutInternal(cls.c_str(), object, first.out(), second.out(), third.out(), eo, major, whole,
                                         end_mode);
        else
            rc = OBJECT_CheckInInternal(cls.c_str(), object, first.out(), second.out(), third.out(), eo, whole,
                                        end_mode);
    }
    // Registered before the links are copied, so that an object met again through them is found by
    // VAULT_IsProcessedObject.
    if (rc == RC_OK)
        rc = VAULT_SET_Registration(set, cls.c_str(), first.d, 0);
    co::progress(eo, rc == RC_OK ? "Start copy links" : "failed after registration");
    if (rc == RC_OK) {
        // The links go from the record before the change to the one after it. At check-out that is
        // from the old revision to the new; at check-in both are the same revision.
        rc = Vault_CopyLinks(set, cls.c_str(), first.d, third.d, dir == Direction::Out ? 1 : 0, 0, eo,
                             dir == Direction::Out ? major : 0, end_mode);
        if (rc != RC_OK && dir == Direction::In && pairs)
            co::progress(eo, "Failed at Copy Links");
    }
    if (rc == RC_OK) {
        // A check-out records the step from the old to the new revision. A check-in has one
        // revision to tell of, so it is given twice.
        if (dir == Direction::Out)
            rc = OBJECT_VaultHistoryRegistr(set, first.d, third.d, cls.c_str(), CHECK_TYPE_OUT, end_mode);
        else
            rc = OBJECT_VaultHistoryRegistr(set, third.d, third.d, cls.c_str(), CHECK_TYPE_IN, end_mode);
    }
    if (rc != RC_OK) {
        co::progress(eo, "Failed at History Registration");
        return rc;
    }
    // The refresh pair: the list row with the old (check-out) or previous
    // (check-in; a plain copy without one) revision's values, then with the
    // new or checked-in revision's.
    if (pairs && (add_pair(pairs, object, second.d) != RC_OK || add_pair(pairs, object, third.d) != RC_OK))
        return RC_FAILED;
    return RC_OK;
}

[[nodiscard]] Rc run_class(Set *set, const char *cls_in, DataObj *list, const char *eo, short *not_filled, short major,
                           short whole, short end_mode, Direction dir)
{
    const char *who = dir == Direction::Out ? "OBJECT_CheckOut:" : "OBJECT_CheckIn:";
    // Cleared before the first possible return, so the caller never reads an old value after a
    // failure.
    if (not_filled)
        *not_filled = 0;
    if (!cls_in || revisioned(cls_in) != RC_OK)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(cls_in);
    if (!list || (list->kind != OBJ_ARRAY && list->kind != OBJ_ENTITY))
        return RC_FAILED;
    const MDscEl *layout =
        list->kind == OBJ_ARRAY ? ArrayGetMDsc(static_cast<Array *>(list)) : static_cast<Entity *>(list)->descr;
    // Tested once on the layout, before any object is touched, because without the identifier's
    // attributes no row could be found in the database.
    if (!co::holds_ident(cls.c_str(), layout)) {
        co::progress(eo, who, "Problem with object of class", cls.c_str());
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, "REVISION", cls.c_str());
    }
    co::progress(eo, who, "Object of class:", cls.c_str(), "exists");
    // An Entity takes no pairs, so the new set is neither needed nor filled.
    if (list->kind == OBJ_ENTITY)
        return process_one(set, cls, static_cast<Entity *>(list)->descr, eo, major, whole, end_mode, dir, nullptr);

    Array *a = static_cast<Array *>(list);
    co::ArrayHold pairs;
    // Fixed before the loop, so rows added to the list meanwhile are not processed.
    const int32_t count = a->row_count;
    Rc rc = RC_OK;
    for (int32_t i = 0; i < count && rc == RC_OK; ++i) {
        if (!co::row_selected(a, i))
            continue;
        MDscOwner row;
        if (co::row_copy(a, i, row) != RC_OK)
            return RC_FAILED;
        // The first failure ends the loop. Objects already done are not taken back here; that is
        // left to the owner of the transaction.
        rc = process_one(set, cls, row.d, eo, major, whole, end_mode, dir, &pairs.a);
    }
    // After a failure the gathered pairs are dropped and the new set stays as it was.
    if (rc != RC_OK)
        return rc;
    short dummy = 0;
    return fill_new_set(cls, pairs.a, not_filled ? not_filled : &dummy, eo);
}

// Whether stored, a whole row in the record's layout, is the row of the
// key: then it stands for the row the key would read.
bool takes_stored_row(const MDscEl *record, const MDscEl *key, const MDscEl *stored)
{
    if (stored == nullptr)
        return false;
    // Names and types must agree place by place, as the stored row is to replace a read into this
    // very layout.
    for (short i = 0; record[i].name; ++i)
        if (stored[i].name == nullptr || std::strcmp(stored[i].name, record[i].name) != 0 ||
            stored[i].type != record[i].type)
            return false;
    // The key must agree as well. If the key asks for revision "01" and the stored row is "02",
    // the answer is false and the caller reads the row.
    for (short i = 0; key[i].name; ++i)
        if (!co::has(stored, key[i].name) || co::text(stored, key[i].name) != co::text(key, key[i].name))
            return false;
    return true;
}

// The check-in of one object. as_stored: object is the object's whole row
// as this transaction stored it, nothing written to it since (whole), so
// the update of the new revision starts from it instead of reading it again;
// previous_stored, when given, is the previous revision's row as this
// transaction stored it, taken instead of reading it.
[[nodiscard]] Rc check_in(const char *cls, const MDscEl *object, MDscEl **record_out, MDscEl **previous_out,
                          MDscEl **checked_in_out, const char *eo, short whole, bool as_stored,
                          const MDscEl *previous_stored, short end_mode)
{
    *record_out = *previous_out = *checked_in_out = nullptr;
    MDscOwner ident, record, prev, upd, full;
    Rc rc = co::ident_of(cls, object, ident);
    const std::string key = key_text(ident.d);
    if (rc != RC_OK) {
        co::progress(eo, "fail Checking In", cls, "   ");
        return rc;
    }
    co::progress(eo, "Checking In", cls, "   ", key.c_str(), co::text(ident.d, "REVISION").c_str());
    rc = read_record(cls, ident.d, object, whole, end_mode, record);
    if (rc != RC_OK)
        return rc;
    // Either status means that there is no work to check in: the revision is finished already, or
    // a newer one is being worked on.
    const short status = GetStatusOfObject(record.d);
    if (status == REV_RELEASED || status == REV_UNDER_CHANGE) {
        co::progress(eo, "Object is not Undefine:", cls, "   ", key.c_str());
        return mess_report("E-2004-AUTH-RELEASED", "CheckIn", 1, key.c_str());
    }
    // A caller that passes the whole row has to have checked the rights itself; the check is made
    // for rows read here.
    if (!whole) {
        rc = ECOM_AUTH_ObjChk(cls, kActionCheckIn, 1, record.d, 1);
        co::progress(eo, rc == RC_OK ? "OBJECT_CheckInInternal" : "FAILED", "Checked authorization", cls);
        if (rc != RC_OK)
            return RC_FAILED;
    }
    if (!co::has(record.d, "REVISION") || !co::has(record.d, "PREV_REVISION"))
        return RC_FAILED;
    const std::string prev_rev = co::text(record.d, "PREV_REVISION");
    // Skipped when both revisions are empty, as there is nothing to look for. With REVISION "02"
    // and PREV_REVISION "01" the key is copied and its revision set to "01".
    if (!prev_rev.empty() || !co::text(record.d, "REVISION").empty()) {
        MDscOwner pkey;
        if (MDscCreateMDsc(pkey.out(), 0, 1, nullptr, ident.d) != RC_OK ||
            MDscCopyValues(pkey.d, ident.d, 0) != RC_OK ||
            co::set_text(pkey.d, "REVISION", prev_rev.c_str()) != RC_OK || co::full_record(cls, prev) != RC_OK)
            return RC_FAILED;
        // An empty previous revision, the case of a first revision, is treated as not found
        // without asking the database.
        if (prev_rev.empty())
            rc = RC_NOT_FOUND;
        else if (takes_stored_row(prev.d, pkey.d, previous_stored))
            rc = MDscCopyValues(prev.d, previous_stored, 0) == RC_OK ? RC_OK : RC_FAILED;
        else
            rc = db_retrieve(cls, 1, pkey.d, prev.d, nullptr, OPEN_FLEXIBLE, end_mode);
        // A missing previous revision is no error. The empty prev makes the later steps skip it,
        // and previous_out becomes null.
        if (rc == RC_NOT_FOUND) {
            prev.reset();
            rc = RC_OK;
        }
        if (rc != RC_OK)
            return rc;
        // The previous revision must be the one this object was checked out from, which the
        // check-out marked as under change. Another status means that the two no longer belong
        // together.
        if (prev.d && GetStatusOfObject(prev.d) != REV_UNDER_CHANGE)
            return mess_report("E-2005-AUTH-UNDER_CHANGE", "CheckIn", 1, key.c_str());
    }
    if (prev.d) {
        MDscOwner pupd;
        rc = Vault_AttrSubstitution(cls, prev.d, pupd.out(), 0, VAULT_SIDE_OLD, VAULT_MODE_CHECKIN, 0, eo, end_mode);
        // prev was read or taken as stored just above and not written since, so the store may use
        // it as the old row.
        if (rc == RC_OK)
            rc = update_object(cls, prev.d, pupd.d, end_mode, true);
        if (rc == RC_OK)
            co::progress(eo, "update old version", key.c_str(), "   ", "Version:", prev_rev.c_str());
        else
            co::progress(eo, "faild update old version", "   ", key.c_str(), ("   Version:" + prev_rev).c_str());
        if (rc != RC_OK)
            return rc;
        // Brings the released status into prev, so the caller gets the row as it now stands in the
        // database.
        DescrBuilder(prev.d).copy(pupd.d, 0);
    }
    rc = Vault_AttrSubstitution(cls, record.d, upd.out(), 0, VAULT_SIDE_NEW, VAULT_MODE_CHECKIN, 0, eo, end_mode);
    if (rc == RC_OK)
        rc = update_object(cls, record.d, upd.d, end_mode, as_stored && whole);
    if (rc != RC_OK)
        return rc;
    co::progress(eo, "update new version", key.c_str());
    // record stays as it was before the update, for links and registration. full is the same row
    // with the written values laid over it.
    if (co::full_record(cls, full) != RC_OK || MDscCopyValues(full.d, record.d, 0) != RC_OK ||
        MDscCopyValues(full.d, upd.d, 0) != RC_OK)
        return RC_FAILED;
    *record_out = record.release();
    *previous_out = prev.release();
    *checked_in_out = full.release();
    return RC_OK;
}

} // namespace

void VAULT_Set_NewSet(Set *set)
{
    // Only the pointer is kept. The set must live until the run is over, and null takes it away
    // again.
    g_new_set = set;
}
Set *VAULT_Get_NewSet()
{
    return g_new_set;
}
void VAULT_Set_Question(short ask)
{
    // Any value but 0 is stored as 1, because CheckOtherRevStatus compares with 1.
    g_question = ask ? 1 : 0;
}
short VAULT_Chk_Question()
{
    return g_question;
}

Rc SetStatusOfObject(MDscEl *object, const short *status)
{
    int16_t v = *status;
    return MDscSetValueType(object, "STATUS", KDT_SHORT_TYPE, 0, &v);
}

short GetStatusOfObject(const MDscEl *object)
{
    // A record without STATUS gives -1.
    return co::get_short(object, "STATUS", -1);
}

Rc Vault_FilesOperations(MDscEl *target, MDscEl *source, short operation, const char *, short end_mode, short,
                         short overwrite)
{
    // 0 and 5 move the source to the target, 1 copies it, and 2 removes the source without using
    // the target. Any other operation does nothing and succeeds.
    switch (operation) {
    case 0:
    case 5:
        return ECOM_MDscMoveFile(target, source, overwrite, end_mode, 0);
    case 1:
        return ECOM_MDscCopyFile(target, source, overwrite, end_mode, 0);
    case 2:
        return ECOM_MDscRemoveFile(source, end_mode, 0);
    default:
        return RC_OK;
    }
}

Rc Vault_AttrSubstitution(const char *cls_in, const MDscEl *source, MDscEl **out, short full_row, short side,
                          short mode, short major, const char *, short end_mode)
{
    TraceScope trace("Vault_AttrSubstitution");
    *out = nullptr;
    const std::string cls = str_rtrimmed(cls_in ? cls_in : "");
    MDscOwner result;
    // The row without its system identifiers: the first element added, the
    // others appended in one step (the same descriptor as adding each).
    std::vector<MDscEl> rest;
    for (short i = 0; source[i].name; ++i) {
        // The system identifiers belong to the stored row. A new revision made from this result
        // must not carry those of the old one.
        if (!std::strcmp(source[i].name, "ZZ_ID") || !std::strcmp(source[i].name, "DB_ZZ_ID"))
            continue;
        if (result.d == nullptr) {
            if (MDscAddEl(result.out(), 1, source[i].name, source[i].type, source[i].length, 0, source[i].value) !=
                RC_OK)
                return RC_FAILED;
            continue;
        }
        // Copies the element but not its value: rest points into source, which must stay unchanged
        // until the merge.
        MDscEl e = source[i];
        e.flags = 0;
        rest.push_back(e);
    }
    const std::vector<const char *> *list = substitution_list(cls, mode, side);
    if (!rest.empty()) {
        // The closing empty element is what the search and the merge stop at. The loops below
        // leave it out by running to size - 1.
        rest.push_back(MDscEl{});
        // A part row takes only the substituted attributes from the row, so
        // of the other elements only the first that each name of the list
        // finds is appended: each name still finds the element it finds in
        // the whole row. When no name of the list is found the whole row is
        // the answer, so then all of them are appended.
        bool whole = full_row || !list;
        std::vector<MDscEl> named;
        if (!whole) {
            // Marks by place, so the picked elements keep the order of the row and one found twice
            // is still appended once.
            std::vector<bool> wanted(rest.size(), false);
            for (const char *name : *list) {
                short at = -1;
                MDscFindValue(rest.data(), name, &at);
                if (at >= 0)
                    wanted[static_cast<std::size_t>(at)] = true;
            }
            for (std::size_t k = 0; k + 1 < rest.size(); ++k)
                if (wanted[k])
                    named.push_back(rest[k]);
            // The first element of the row is already in result and not in rest. If it is the one
            // listed name present, nothing need be appended, yet the row must not count as having
            // none.
            bool any = !named.empty();
            for (std::size_t n = 0; !any && n < list->size(); ++n)
                any = co::has(result.d, (*list)[n]);
            whole = !any;
        }
        if (!whole && !named.empty()) {
            named.push_back(MDscEl{});
            if (MDscMerge(result.out(), 1, 0, named.data()) != RC_OK)
                return RC_FAILED;
        } else if (whole && MDscMerge(result.out(), 1, 0, rest.data()) != RC_OK) {
            return RC_FAILED;
        }
    }
    std::vector<const char *> found;
    int32_t today = 0;
    bool have_today = false;
    // The date is fetched at the first need and then reused, so the dates set in one call agree
    // even across midnight.
    auto get_today = [&]() {
        if (!have_today)
            today = DATE_Current();
        have_today = true;
        return today;
    };
    for (std::size_t n = 0; list && n < list->size(); ++n) {
        const char *name = (*list)[n];
        // A listed attribute that the object does not have is passed over without an error.
        if (!co::has(result.d, name))
            continue;
        found.push_back(name);
        const std::string attr = name;
        Rc rc = RC_OK;
        if (attr == "STATUS") {
            // Check-out sets the old revision under change and the new one in work. Check-in and
            // undo set released on either side.
            short v = REV_RELEASED;
            if (mode == VAULT_MODE_CHECKOUT)
                v = side == VAULT_SIDE_OLD ? REV_UNDER_CHANGE : REV_IN_WORK;
            rc = co::set_short(result.d, name, v);
        } else if (attr == "REVISION") {
            MDscOwner next;
            // Asks with source, which still holds the old revision. An empty answer leaves
            // REVISION as it was.
            rc = VRS_REV_GetFollowRevID(cls.c_str(), GetCurrentProject(), source, next.out(), major, end_mode);
            if (rc != RC_OK)
                return rc;
            const std::string rev = co::text(next.d, "REVISION");
            if (!rev.empty())
                rc = co::set_text(result.d, name, rev.c_str());
        } else if (attr == "PREV_REVISION") {
            // Taken from source and not from result, where REVISION, being earlier in the list,
            // has been replaced already.
            rc = co::set_text(result.d, name, co::text(source, "REVISION").c_str());
        } else if (attr == "CREATE_DATE") {
            short keep = 1;
            const Rc s = STUP_GetValue("NEW_DATE_CHKOUT", &keep, KDT_SHORT_TYPE, 2, "*");
            if (s != RC_OK && s != RC_NOT_FOUND)
                return s;
            // A value of 0 leaves the old creation date in place. Any other value or a missing
            // setting puts today there.
            if (s == RC_NOT_FOUND || keep != 0)
                rc = co::set_long(result.d, name, get_today());
        } else if (attr == "DATE_APPROVAL") {
            rc = co::set_long(result.d, name, mode == VAULT_MODE_CHECKOUT ? KDT_EMPTY_LONG : get_today());
        } else if (attr == "ZZ_SYSTIME") {
            char *stamp = FSQL_COMM_Get_SysTime();
            if (!stamp)
                return RC_FAILED;
            rc = co::set_text(result.d, name, stamp);
            std::free(stamp);
        } else if (attr == "DATE_EFF_FROM") {
            // The start of effectivity needs the old value. Its end is optional and counts as no
            // limit when absent.
            if (!co::has(source, "DATE_EFF_FROM"))
                return RC_FAILED;
            rc = co::set_long(
                result.d, name,
                effective_from(get_today(), long_of(source, "DATE_EFF_FROM"),
                               co::has(source, "DATE_EFF_THRU") ? long_of(source, "DATE_EFF_THRU") : KDT_EMPTY_LONG));
        } else if (attr == "DATE_EFF_THRU") {
            const int32_t thru = long_of(source, "DATE_EFF_THRU");
            // An end that has been reached is lifted: with today 100, an end of 100 becomes
            // unlimited and one of 101 stays. An empty end stays empty.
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
        if (rc != RC_OK)
            return RC_FAILED;
    }
    // A part row is reduced to the substituted attributes, so an update with it leaves the other
    // columns alone. When none was found the whole row goes out.
    if (!full_row && !found.empty()) {
        MDscOwner cut;
        for (const char *name : found) {
            short at = -1;
            MDscFindValue(result.d, name, &at);
            if (MDscAddEl(cut.out(), 1, name, result.d[at].type, result.d[at].length, 0, result.d[at].value) != RC_OK)
                return RC_FAILED;
        }
        *out = cut.release();
        return RC_OK;
    }
    *out = result.release();
    return RC_OK;
}

Rc CheckOtherRevStatus(const char *cls, const MDscEl *ident)
{
    TraceScope trace("CheckOtherRevStatus");
    if (!ident || !ident[0].name)
        return RC_FAILED;
    const std::string key = co::text(ident, ident[0].name), rev = co::text(ident, "REVISION");
    MDscOwner where, select;
    // Looks for revisions with the same key that are under change. The key is taken from the first
    // element of the identifier alone, so REVISION does not narrow the search.
    if (MDscAddEl(where.out(), 1, ident[0].name, ident[0].type, ident[0].length, 0, ident[0].value) != RC_OK ||
        MDscAddEl(where.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
        co::set_short(where.d, "STATUS", REV_UNDER_CHANGE) != RC_OK ||
        MDscAddEl(select.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK)
        return RC_FAILED;
    co::ArrayHold rows;
    Rc rc = co::select_equal_if_any(cls, where.d, select.d, &rows.a, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK || rows.rows() == 0)
        return rc;
    bool other = false;
    for (int32_t i = 0; i < rows.rows() && !other; ++i) {
        MDscOwner r;
        if (co::row_copy(rows.a, i, r) != RC_OK)
            return RC_FAILED;
        // The revision being checked out does not count as another one; its own status is tested
        // later.
        other = co::text(r.d, "REVISION") != rev;
    }
    if (!other)
        return RC_OK;
    short allow = 0;
    rc = STUP_GetValue("ALLOW_MULTI_CHK_OUT", &allow, KDT_SHORT_TYPE, 2, "*");
    // A setting that is missing or cannot be read refuses like 0, so several check-outs at once
    // must be allowed expressly.
    if (rc != RC_OK || allow == 0)
        return mess_report("W-14-CHECKOUT-OTHER_REVISION", "CheckOut", 2, cls, key.c_str());
    // With nobody to ask, or asking switched off, the allowing setting is enough.
    if (VAULT_Chk_Question() != 1 || settings_get()->unattended)
        return RC_OK;
    int reply = MESS_REPLY_YES;
    if (display_question_reply(nullptr, &reply, "Q-1073-CHECKOUT-OTHER_REV", "Check Out", 2, cls, key.c_str()) != RC_OK)
        return RC_FAILED;
    return (reply == MESS_REPLY_NO || reply == MESS_REPLY_CANCEL) ? RC_FAILED : RC_OK;
}

Rc OBJECT_CheckOutInternal(const char *cls, const MDscEl *object, MDscEl **old_record, MDscEl **old_update,
                           MDscEl **new_record, const char *eo, short major, short whole, short end_mode)
{
    TraceScope trace("OBJECT_CheckOutInternal");
    *old_record = *old_update = *new_record = nullptr;
    MDscOwner ident, record, upd, fresh;
    // The steps hang on rc: after a failure the rest are skipped and the outputs stay null, while
    // the owners free what was made.
    Rc rc = co::ident_of(cls, object, ident);
    const std::string key = key_text(ident.d), rev = co::text(ident.d, "REVISION");
    if (rc == RC_OK)
        co::progress(eo, "Checking out", cls, "   ", key.c_str());
    if (rc == RC_OK)
        rc = CheckOtherRevStatus(cls, ident.d);
    if (rc == RC_OK)
        rc = read_record(cls, ident.d, object, whole, end_mode, record);
    // Just a released revision can be checked out. This comes before any write, so a refusal
    // leaves the object unchanged.
    if (rc == RC_OK && GetStatusOfObject(record.d) != REV_RELEASED) {
        co::progress(eo, "Object is not released:", cls, "   ", key.c_str());
        rc = mess_report("E-2000-AUTH-RELEASED", "CheckOut", 1, key.c_str());
    }
    if (rc == RC_OK && !whole) {
        rc = ECOM_AUTH_ObjChk(cls, kActionCheckOut, 1, record.d, 1);
        co::progress(eo, "OBJECT_CheckOutInternal:", "Checked authorization", cls);
        if (rc != RC_OK)
            rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = Vault_AttrSubstitution(cls, record.d, upd.out(), 0, VAULT_SIDE_OLD, VAULT_MODE_CHECKOUT, major, eo,
                                    end_mode);
    if (rc == RC_OK) {
        // A record read above is passed as the row the store need not read again. One supplied by
        // the caller with whole may be out of date, so then it is read.
        rc = update_object(cls, record.d, upd.d, end_mode, !whole);
        if (rc == RC_OK)
            co::progress(eo, "update old version", key.c_str(), "   ", "Version:", rev.c_str());
        else
            co::progress(eo, "faild update old version", "   ", key.c_str(), ("   Version:" + rev).c_str());
    }
    if (rc == RC_OK)
        rc = Vault_AttrSubstitution(cls, record.d, fresh.out(), 1, VAULT_SIDE_NEW, VAULT_MODE_CHECKOUT, major, eo,
                                    end_mode);
    if (rc == RC_OK) {
        MDscOwner insert;
        // The insert works on a row in the class's full layout. fresh, which lacks the system
        // identifiers, is the one returned as new_record.
        if (co::full_record(cls, insert) != RC_OK || MDscCopyValues(insert.d, fresh.d, 0) != RC_OK)
            return RC_FAILED;
        {
            // The block ends the suspension of the rights checks right after the insert.
            AuthChecksOff unchecked;
            rc = ETRN_InsertObj(cls, insert.d, 0, end_mode, 1, 1, 1);
        }
        if (rc == RC_OK)
            co::progress(eo, "insert new version", key.c_str());
        else
            co::progress(eo, "failed insert new version", "   ", key.c_str());
    }
    if (rc != RC_OK)
        return rc;
    *old_record = record.release();
    *old_update = upd.release();
    *new_record = fresh.release();
    return RC_OK;
}

Rc OBJECT_CheckInInternal(const char *cls, const MDscEl *object, MDscEl **record_out, MDscEl **previous_out,
                          MDscEl **checked_in_out, const char *eo, short whole, short end_mode)
{
    TraceScope trace("OBJECT_CheckInInternal");
    // Makes no claim about where object came from, so the store reads the row again before the
    // update.
    return check_in(cls, object, record_out, previous_out, checked_in_out, eo, whole, false, nullptr, end_mode);
}

Rc OBJECT_CheckInStoredInternal(const char *cls, const MDscEl *object, const MDscEl *previous, MDscEl **record_out,
                                MDscEl **previous_out, MDscEl **checked_in_out, const char *eo, short end_mode)
{
    TraceScope trace("OBJECT_CheckInInternal");
    // For a row that this transaction has just stored. It counts as whole, so there is no read of
    // it and no rights check; the caller must not have written to it in between.
    return check_in(cls, object, record_out, previous_out, checked_in_out, eo, 1, true, previous, end_mode);
}

Rc OBJECT_CheckOut(Set *set, const char *cls, DataObj *list, const char *eo, short *not_filled, short major,
                   short whole, short end_mode)
{
    TraceScope trace("OBJECT_CheckOut");
    return run_class(set, cls, list, eo, not_filled, major, whole, end_mode, Direction::Out);
}

Rc OBJECT_CheckIn(Set *set, const char *cls, DataObj *list, const char *eo, short *not_filled, short whole,
                  short end_mode)
{
    TraceScope trace("OBJECT_CheckIn");
    return run_class(set, cls, list, eo, not_filled, 0, whole, end_mode, Direction::In);
}

namespace {

// The column of the table named name: the one at the element's own place
// when it is that one (a class's record lays its attributes out as the
// table does), else found by name.
const SchemaColumn *column_named(const SchemaTable &table, std::size_t place, std::string_view name)
{
    // The usual case, found with one comparison. The test of the place also covers a record with
    // more elements than the table has columns.
    if (place < table.columns.size() && str_rtrim_view(table.columns[place].name) == name)
        return &table.columns[place];
    for (const SchemaColumn &c : table.columns)
        if (str_rtrim_view(c.name) == name)
            return &c;
    return nullptr;
}

} // namespace

bool OBJECT_WrittenAsRead(const char *cls, MDscEl *row)
{
    // Without a catalogue entry nothing can be said about the stored form, so the answer is false.
    const SchemaTable *table = SCHEMA_FindTable(store::class_key(cls));
    if (table == nullptr)
        return false;
    for (short i = 0; row[i].name != nullptr; ++i) {
        MDscEl &el = row[i];
        const SchemaColumn *column = column_named(*table, static_cast<std::size_t>(i), str_rtrim_view(el.name));
        if (column == nullptr)
            return false;
        // For a value that is not plain text it is enough that neither side is a text type, as
        // padding matters for character columns alone.
        if (el.type != KDT_STR_TYPE) {
            if (type_is_text(el.type) || column->type == SchemaType::Char)
                return false;
            continue;
        }
        // The lengths must be equal, since the column's width decides how many blanks a read would
        // give back.
        if (column->type != SchemaType::Char || column->length != el.length || el.value == nullptr)
            return false;
        char *text = static_cast<char *>(el.value);
        // Pads in place to the column's width: length 6 and "01" give "01" and four blanks, with
        // the terminator in the seventh byte. The buffer must hold length + 1 bytes. After a false
        // answer earlier elements may be padded already.
        const std::size_t n = strnlen(text, static_cast<std::size_t>(el.length));
        std::memset(text + n, ' ', static_cast<std::size_t>(el.length) - n);
        text[el.length] = '\0';
    }
    return true;
}
