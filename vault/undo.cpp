// vault/undo.cpp - undo of a check-out (an undo list) and of a check-in (one
// revision). See undo.h for the invariants.
#include "vault/undo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_auth.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/cohist.h"
#include "vault/dsetfile.h"
#include "vault/rbjournal.h"
#include "vault/rollback.h"
#include "vault/vaultset.h"
#include "core/mdsc_builder.h"

namespace {

// Records kept in a list (MDscOwner itself does not move).
using Owned = std::unique_ptr<MDscOwner>;

// These columns belong to the list itself. OBJECT_ListColumnNames leaves them out, so they are
// taken neither for a value nor for the class column.
bool service_column(const char *name)
{
    return !std::strcmp(name, "ZZ_UPDATE_ROW") || !std::strcmp(name, "ZZ_SEL_MARK") || !std::strcmp(name, "ZZ_ROW_ID");
}

[[nodiscard]] short element_index(const MDscEl *d, const char *name)
{
    // Descriptors end at an element without a name. A null descriptor gives -1 like a missing
    // name, so callers must test the index before using it.
    for (short i = 0; d && d[i].name; ++i)
        if (!std::strcmp(d[i].name, name))
            return i;
    return -1;
}

// Copies element s of src into element t of dst, converting its type; an
// absent value empties the target.
[[nodiscard]] Rc copy_element(MDscEl *dst, short t, const MDscEl *src, short s)
{
    // The index is tested before src is touched, so -1 from element_index may be passed for s. The
    // target index t is not tested and must be valid.
    if (s < 0 || !src[s].value) {
        DescrBuilder(dst).free_value_n(t);
        return RC_OK;
    }
    return MDscSetValueTypeN(dst, t, src[s].type, 0, src[s].value) == RC_OK ? RC_OK : RC_FAILED;
}

// The undo's own vault set for the history rows, freed at scope end.
struct VaultSetHold {
    // Null until make() has run. undo_one tests this to create the set at the first row that needs
    // it and to share it with the rows after.
    Set *set = nullptr;
    ~VaultSetHold()
    {
        if (set)
            SetFree(set, 1);
    }
    // To be called once per holder: a second call would overwrite the pointer to the first set.
    [[nodiscard]] Rc make()
    {
        return VAULT_MakeDefaultSet("VAULT_SET", VaultSetMembers::WithoutDataset, &set);
    }
};

// The whole record of cls with the identifier ident (5 when absent).
// A data set's key (DSET_KEY and its revision under to_rev) from a row
// that holds the revision under from_rev.
[[nodiscard]] Rc dset_key_of(const MDscEl *row, const char *from_rev, const char *to_rev, MDscOwner &out)
{
    // The revision is called REVISION in DATASET but DSET_REVISION in DOC_DATASET, so the name is
    // translated on the way. doc_datasets goes from link to record and clean_datasets the other
    // way. Elements are appended, so out must start empty.
    if (MDscAddEl(out.out(), 1, "DSET_KEY", KDT_STR_TYPE, 64, 0, nullptr) != RC_OK ||
        MDscAddEl(out.out(), 1, to_rev, KDT_STR_TYPE, 16, 0, nullptr) != RC_OK ||
        co::set_text(out.d, "DSET_KEY", co::text(row, "DSET_KEY").c_str()) != RC_OK ||
        co::set_text(out.d, to_rev, co::text(row, from_rev).c_str()) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

[[nodiscard]] Rc read_full(const char *cls, const MDscEl *ident, short end_mode, MDscOwner &out)
{
    if (co::full_record(cls, out) != RC_OK)
        return RC_FAILED;
    // RC_NOT_FOUND is passed on as it is, since callers treat it differently: doc_datasets skips
    // the link, s_UndoCheckInRevisions goes on without a predecessor, and undo_one gives up.
    return db_retrieve(cls, 1, ident, out.d, nullptr, OPEN_FLEXIBLE, end_mode);
}

// ident with REVISION replaced.
[[nodiscard]] Rc with_revision(const MDscEl *ident, const std::string &rev, MDscOwner &out)
{
    // Works on a copy, because callers still need the original identifier for the revision being
    // undone.
    if (MDscCreateMDsc(out.out(), 0, 1, nullptr, ident) != RC_OK || MDscCopyValues(out.d, ident, 0) != RC_OK)
        return RC_FAILED;
    return co::set_text(out.d, "REVISION", rev.c_str());
}

// The DATASET rows linked to document revision doc (none is no failure).
[[nodiscard]] Rc doc_datasets(const MDscEl *doc, short end_mode, std::vector<Owned> &out)
{
    MDscOwner where;
    if (MDscAddEl(where.out(), 1, "DOC_KEY", KDT_STR_TYPE, 64, 0, nullptr) != RC_OK ||
        MDscAddEl(where.out(), 1, "REVISION", KDT_STR_TYPE, 16, 0, nullptr) != RC_OK ||
        co::set_text(where.d, "DOC_KEY", co::text(doc, "DOC_KEY").c_str()) != RC_OK ||
        co::set_text(where.d, "REVISION", co::text(doc, "REVISION").c_str()) != RC_OK)
        return RC_FAILED;
    co::ArrayHold links;
    Rc rc = co::select_equal_if_any("DOC_DATASET", where.d, nullptr, &links.a, 0);
    // No links means RC_OK with zero rows, so out stays empty and the caller goes on.
    if (rc != RC_OK || links.rows() == 0)
        return rc;
    for (int32_t i = 0; i < links.rows(); ++i) {
        MDscOwner link, key;
        Owned dset = std::make_unique<MDscOwner>();
        if (co::row_copy(links.a, i, link) != RC_OK)
            return RC_FAILED;
        if (dset_key_of(link.d, "DSET_REVISION", "REVISION", key) != RC_OK)
            return RC_FAILED;
        rc = read_full("DATASET", key.d, end_mode, *dset);
        // A link whose data set row is gone is passed over.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        out.push_back(std::move(dset));
    }
    return RC_OK;
}

// Key and revision together identify a data set. undo_one uses this to collect a data set once
// even when several documents in the list link to it.
bool same_dataset(const MDscEl *a, const MDscEl *b)
{
    return co::text(a, "DSET_KEY") == co::text(b, "DSET_KEY") && co::text(a, "REVISION") == co::text(b, "REVISION");
}

// Deletes the collected datasets no document uses and that have other
// revisions; queues their files for removal after the commit.
[[nodiscard]] Rc clean_datasets(std::vector<Owned> &dsets, short end_mode)
{
    for (Owned &dp : dsets) {
        MDscOwner &d = *dp;
        MDscOwner where;
        if (dset_key_of(d.d, "REVISION", "DSET_REVISION", where) != RC_OK)
            return RC_FAILED;
        // Starts at 0 because RC_NOT_FOUND is accepted below and then stands for no use at all.
        // The links of the undone documents are already deleted, so what is counted here is use by
        // other documents.
        long used = 0;
        Rc rc = META_GetCount("DOC_DATASET", where.d, &used, OPEN_FLEXIBLE, end_mode);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        if (used > 0)
            continue;
        // The guard lasts to the end of this loop pass, so it covers the revision count and the
        // delete, but not the link count above.
        AuthChecksOff unchecked;
        MDscOwner all;
        if (MDscAddEl(all.out(), 1, "DSET_KEY", KDT_STR_TYPE, 64, 0, nullptr) != RC_OK ||
            co::set_text(all.d, "DSET_KEY", co::text(d.d, "DSET_KEY").c_str()) != RC_OK)
            return RC_FAILED;
        long revisions = 0;
        rc = META_GetCount("DATASET", all.d, &revisions, OPEN_FLEXIBLE, end_mode);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        // The count includes the revision at hand. If revisions 1 and 2 of D1 are both collected
        // and unused, the first sees 2 and is deleted, and the second then sees 1 and stays.
        if (revisions <= 1)
            continue; // the only revision: row and file stay
        MDscOwner key;
        if (co::ident_of("DATASET", d.d, key) != RC_OK)
            return RC_FAILED;
        // Deletes with DEL_REF_REFUSE, unlike the cascade in undo_one: rows that still refer to
        // this data set are not to be swept away with it.
        rc = ETRN_DeleteObj("DATASET", 0, key.d, DEL_REF_REFUSE, end_mode, 0);
        if (rc != RC_OK)
            return rc;
        // A file kept in a storage place is not the vault's to remove.
        if (!co::text(d.d, "STORAGE_ID").empty())
            continue;
        // Queued after the row is deleted and carried out after the commit, so a rollback brings
        // back a row whose file still exists.
        if (FRB_RemoveAfterCommit(d.d) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// A Date, Time or number element's value (0 when absent).
long number(const MDscEl *d, const char *name)
{
    const short i = element_index(d, name);
    if (i < 0 || !d[i].value)
        return 0;
    // The stored type decides the width of the read, because reading a 16-bit value as 32 bits
    // would run past it. Text and other types give 0, the same as an absent value.
    switch (d[i].type) {
    case KDT_SHORT_TYPE:
    case KDT_DB_ID_TYPE:
    case KDT_TIME_TYPE:
        return *static_cast<const int16_t *>(d[i].value);
    case KDT_OBJECT_ID_TYPE:
    case KDT_LONG_TYPE:
    case KDT_DATE_TYPE:
    case KDT_TIME_STAMP_TYPE:
        return *static_cast<const int32_t *>(d[i].value);
    default:
        return 0;
    }
}

// Describes where a class keeps its history: the table, the key's name in the object, and the
// key's name in the history row. The pointers refer to literals and need no freeing.
struct HistoryOf {
    const char *table, *key, *key_column;
};

// The names are compared exactly, so cls must come without trailing blanks. For any other class
// the result is false and out is unchanged.
bool history_of(const std::string &cls, HistoryOf &out)
{
    if (cls == "DOC")
        out = {"CHECK_DOC", "DOC_KEY", "DOC_KEY_TO"};
    else if (cls == "ITEM")
        out = {"CHECK_ITEM", "ITEM_KEY", "ITEM_KEY_TO"};
    else if (cls == "FOLDER")
        out = {"CHECK_FOLDER", "FOLDER_KEY", "FOLDER_KEY_TO"};
    else
        return false;
    return true;
}

// The history rows that name revision rec of cls as from- or to-revision,
// in identity order (none for classes without history).
[[nodiscard]] Rc history_rows(const std::string &cls, const MDscEl *rec, std::vector<Owned> &out)
{
    HistoryOf h{};
    if (!history_of(cls, h))
        return RC_OK;
    // The last three characters, "_TO", are replaced: DOC_KEY_TO becomes DOC_KEY and then
    // DOC_KEY_FROM.
    const std::string to_key = h.key_column, from_key = to_key.substr(0, to_key.size() - 3) + "_FROM";
    // A row can name the revision on both sides and would then be found twice.
    // s_UndoCheckInHistory, for one, passes the same revision for both. The ids seen so far keep
    // such a row single.
    std::vector<long> seen;
    // Side 0 searches the TO columns and side 1 the FROM columns.
    for (int side = 0; side < 2; ++side) {
        const std::string kcol = side ? from_key : to_key, rcol = side ? "REVISION_FROM" : "REVISION_TO";
        MDscOwner where;
        if (MDscAddEl(where.out(), 1, kcol.c_str(), KDT_STR_TYPE, 64, 0, nullptr) != RC_OK ||
            MDscAddEl(where.out(), 1, rcol.c_str(), KDT_STR_TYPE, 16, 0, nullptr) != RC_OK ||
            co::set_text(where.d, kcol.c_str(), co::text(rec, h.key).c_str()) != RC_OK ||
            co::set_text(where.d, rcol.c_str(), co::text(rec, "REVISION").c_str()) != RC_OK)
            return RC_FAILED;
        co::ArrayHold rows;
        const Rc rc = co::select_equal(h.table, where.d, nullptr, &rows.a, 0);
        // Finding nothing on one side is normal, and the other side is still searched.
        if (rc == RC_NOT_FOUND)
            continue;
        if (rc != RC_OK)
            return rc;
        for (int32_t i = 0; i < rows.rows(); ++i) {
            Owned row = std::make_unique<MDscOwner>();
            if (co::row_copy(rows.a, i, *row) != RC_OK)
                return RC_FAILED;
            // The rows must carry ZZ_ID. Without it number() gives 0 for each of them and all but
            // the first would count as duplicates.
            const long id = number(row->d, "ZZ_ID");
            bool dup = false;
            for (long s : seen)
                dup = dup || s == id;
            if (dup)
                continue;
            seen.push_back(id);
            out.push_back(std::move(row));
        }
    }
    // restore_history writes the rows in this order. The order matters because s_CheckLastCheckIn
    // uses ZZ_ID to choose between rows of the same date and time.
    std::sort(out.begin(), out.end(),
              [](const Owned &a, const Owned &b) { return number(a->d, "ZZ_ID") < number(b->d, "ZZ_ID"); });
    return RC_OK;
}

// Writes the kept history rows again after their revision was deleted: the
// history is the record of what happened to the key and outlives the
// revision it names.
[[nodiscard]] Rc restore_history(const std::string &cls, std::vector<Owned> &rows, short end_mode)
{
    HistoryOf h{};
    if (!history_of(cls, h))
        return RC_OK;
    AuthChecksOff unchecked;
    for (Owned &r : rows) {
        MDscOwner values;
        // Copies every column but the row's own identity, so the row is inserted as a new one and
        // does not claim the deleted row's id.
        for (short i = 0; r->d[i].name; ++i) {
            if (!std::strcmp(r->d[i].name, "ZZ_ID") || !std::strcmp(r->d[i].name, "DB_ZZ_ID"))
                continue;
            if (MDscAddEl(values.out(), 1, r->d[i].name, r->d[i].type, r->d[i].length, 0, r->d[i].value) != RC_OK)
                return RC_FAILED;
        }
        const Rc rc = ETRN_InsertObj(h.table, values.d, 0, end_mode, 1, 0, 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// One row of the undo list.
[[nodiscard]] Rc undo_one(Array *list, int32_t i, const std::string &class_column, VaultSetHold &vset, short end_mode,
                          std::vector<Owned> &dsets)
{
    MDscOwner row;
    if (co::row_copy(list, i, row) != RC_OK)
        return RC_FAILED;
    // The class column is found by OBJECT_UndoCheckOut once for the whole list; the class itself
    // may differ from row to row.
    const std::string cls = co::text(row.d, class_column.c_str());
    if (cls.empty())
        return RC_FAILED;
    MDscOwner ident;
    void *block = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // Fills the identifier by position: the first value column goes to the first identifier
    // element, and so on.
    if (OBJECT_ListRowMap(cls.c_str(), ident.d, row.d, 0) != RC_OK)
        return RC_FAILED;
    // Columns named like an identifier element override the value mapped by position. Elements
    // without such a column keep the positional value.
    for (short f = 0; ident.d[f].name; ++f) {
        const short c = element_index(row.d, ident.d[f].name);
        if (c >= 0 && copy_element(ident.d, f, row.d, c) != RC_OK)
            return RC_FAILED;
    }
    MDscOwner n_rec;
    Rc rc = read_full(cls.c_str(), ident.d, end_mode, n_rec);
    if (rc != RC_OK)
        return rc;
    // Checked against the full record, before this row changes anything in the database.
    rc = ECOM_AUTH_ObjChk(cls.c_str(), AUTH_ACTION_UNDO_CHECKOUT, 1, n_rec.d, 0);
    if (rc != RC_OK)
        return rc;
    if (!vset.set && (rc = vset.make()) != RC_OK)
        return rc;
    MDscOwner p_ident, p_rec;
    // P is the revision that N was checked out from, found through N's PREV_REVISION. If it cannot
    // be read the undo of this row ends here, because P has to take N's place again.
    if (with_revision(ident.d, co::text(n_rec.d, "PREV_REVISION"), p_ident) != RC_OK)
        return RC_FAILED;
    rc = read_full(cls.c_str(), p_ident.d, end_mode, p_rec);
    if (rc != RC_OK)
        return rc;
    std::vector<Owned> linked;
    // Collected while N still exists, because its links to data sets disappear with the delete
    // below.
    if (cls == "DOC" && (rc = doc_datasets(n_rec.d, end_mode, linked)) != RC_OK)
        return rc;
    MDscOwner upd;
    // Fills upd with the values that P gets back in the update further down.
    rc = Vault_AttrSubstitution(cls.c_str(), p_rec.d, upd.out(), 0, VAULT_SIDE_OLD, VAULT_MODE_UNDO_OUT, 0, nullptr,
                                end_mode);
    if (rc != RC_OK)
        return rc;
    // Must come before history_rows is called. The new event names N too, so the cascade would
    // take it along; registered now, it is among the rows that are kept and written again.
    // s_CheckLastCheckIn depends on finding it.
    rc = OBJECT_VaultHistoryRegistr(vset.set, p_rec.d, n_rec.d, cls.c_str(), CHECK_TYPE_UNDO_OUT, end_mode);
    if (rc != RC_OK)
        return rc;
    // The delete takes every row that references N with it, the history rows
    // naming N among them; those are kept and written again, since a later
    // undo of a check-in reads them.
    std::vector<Owned> history;
    if ((rc = history_rows(cls, n_rec.d, history)) != RC_OK)
        return rc;
    {
        // The guard covers the update and the delete and ends with this block. restore_history
        // sets up its own.
        AuthChecksOff unchecked;
        rc = ETRN_UpdateObj(cls.c_str(), 1, p_ident.d, upd.d, 0, end_mode, 1);
        if (rc != RC_OK)
            return rc;
        rc = ETRN_DeleteObj(cls.c_str(), 0, ident.d, DEL_REF_CASCADE_ALL, end_mode, 0);
        if (rc != RC_OK)
            return rc;
    }
    // Has to follow the delete, or the cascade would remove the restored rows as well.
    if ((rc = restore_history(cls, history, end_mode)) != RC_OK)
        return rc;
    // The data sets are collected here and judged later by clean_datasets, since another row of
    // the list may still release the last link to one of them.
    for (Owned &d : linked) {
        bool seen = false;
        for (const Owned &e : dsets)
            seen = seen || same_dataset(e->d, d->d);
        if (!seen)
            dsets.push_back(std::move(d));
    }
    return RC_OK;
}

// R must have taken part in its key's latest check-in, and that event must
// not have been an undo of a check-out. The key's history rows are read with
// the key as a bound value and weighed here.
[[nodiscard]] Rc s_CheckLastCheckIn(const std::string &cls, const MDscEl *rev)
{
    HistoryOf h{};
    if (!history_of(cls, h) || !co::has(rev, h.key) || !co::has(rev, "REVISION"))
        return RC_FAILED;
    const std::string key = co::text(rev, h.key), r = co::text(rev, "REVISION");
    MDscOwner where;
    // Searches by key alone and not by revision, because the latest event of the whole key has to
    // be known before it can be compared with this revision.
    if (MDscAddEl(where.out(), 1, h.key_column, KDT_STR_TYPE, 64, 0, nullptr) != RC_OK ||
        co::set_text(where.d, h.key_column, key.c_str()) != RC_OK)
        return RC_FAILED;
    co::ArrayHold rows;
    Rc rc = co::select_equal(h.table, where.d, nullptr, &rows.a, 0);
    if (rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;
    std::vector<Owned> events;
    // Starting at -1 lets an event with date 0 and time 0 still count as the latest.
    long best_date = -1, best_time = -1;
    for (int32_t i = 0; i < rows.rows(); ++i) {
        Owned ep = std::make_unique<MDscOwner>();
        MDscOwner &e = *ep;
        if (co::row_copy(rows.a, i, e) != RC_OK)
            return RC_FAILED;
        const short type = co::get_short(e.d, "CHECK_TYPE", -1);
        // Check-ins and undone check-outs are weighed. Rows of other types, such as an undone
        // check-in, do not count as the latest event.
        if (type != CHECK_TYPE_IN && type != CHECK_TYPE_UNDO_OUT)
            continue;
        const long dt = number(e.d, "CHECKED_DATE"), tm = number(e.d, "CHECKED_TIME");
        // The date decides, and the time decides between events of the same date. Date 10 time 5
        // loses to date 10 time 9, and both lose to date 11 time 1.
        if (dt > best_date || (dt == best_date && tm > best_time)) {
            best_date = dt;
            best_time = tm;
        }
        events.push_back(std::move(ep));
    }
    if (events.empty())
        return RC_NOT_FOUND;
    // A second pass is needed because the latest moment is known only after all rows were read. If
    // the latest event went from B to C, both B and C have taken part, while A is left without a
    // match and gets E-9172. Among several matching rows the highest ZZ_ID wins.
    const MDscEl *part = nullptr;
    long part_id = -1;
    for (const Owned &ep : events) {
        const MDscOwner &e = *ep;
        if (number(e.d, "CHECKED_DATE") != best_date || number(e.d, "CHECKED_TIME") != best_time)
            continue;
        if (co::text(e.d, "REVISION_TO") != r && co::text(e.d, "REVISION_FROM") != r)
            continue;
        const long id = number(e.d, "ZZ_ID");
        if (id > part_id) {
            part_id = id;
            // Points into a record owned by events, so it is valid as long as that list is.
            part = e.d;
        }
    }
    if (!part)
        return mess_report("E-9172-AUTH-LAST_RELEASED", "Not Last Checked In Revision", 2, key.c_str(), r.c_str());
    // Undoing a check-out also leaves an event, and when that is the latest one there is no
    // check-in to take back.
    if (co::get_short(part, "CHECK_TYPE", -1) == CHECK_TYPE_UNDO_OUT)
        return mess_report("E-9173-AUTH-WAS_UNDER_CHANGE", "Last Action Was Undo Check Out", 2, key.c_str(), r.c_str());
    return RC_OK;
}

[[nodiscard]] Rc s_CheckUndoCheckIn(const std::string &cls, const MDscEl *ident, MDscOwner &rec)
{
    // These checks run in order and stop at the first failure, before OBJECT_UndoCheckIn has
    // changed anything. On success rec holds the full record for the steps that follow.
    Rc rc = CheckOtherRevStatus(cls.c_str(), ident);
    if (rc != RC_OK)
        return rc;
    rc = read_full(cls.c_str(), ident, OPEN_FLEXIBLE, rec);
    if (rc != RC_OK)
        return rc;
    rc = ECOM_AUTH_ObjChk(cls.c_str(), AUTH_ACTION_UNDO_CHECKIN, 1, rec.d, 1);
    if (rc != RC_OK)
        return rc;
    return s_CheckLastCheckIn(cls, rec.d);
}

[[nodiscard]] Rc s_GetDocDatasets(std::vector<Owned> &out, const MDscEl *rev)
{
    // A record without a document key or revision has no data sets to look for, which is not a
    // failure.
    if (!co::has(rev, "DOC_KEY") || !co::has(rev, "REVISION"))
        return RC_OK;
    return doc_datasets(rev, OPEN_FLEXIBLE, out);
}

// Brings the document's dataset files back to the working area: the file is
// copied there (journalled) and the released copy removed after the commit.
[[nodiscard]] Rc s_MoveDsetsToWorkArea(const MDscEl *rev)
{
    char area[40] = "";
    // Without a working area in the setup the files stay where they are, and the undo goes on.
    if (STUP_GetValue("WORKING_AREA", area, KDT_STR_TYPE, 33, "*") != RC_OK)
        return RC_OK;
    const std::string work = str_rtrimmed(area);
    if (work.empty())
        return RC_OK;
    std::vector<Owned> dsets;
    if (s_GetDocDatasets(dsets, rev) != RC_OK || dsets.empty())
        return RC_OK;
    for (Owned &dp : dsets) {
        MDscOwner &d = *dp;
        // The file is already in the working area, so neither the file nor the row needs a change.
        if (co::text(d.d, "AREA_KEY") == work)
            continue;
        MDscOwner target, key, update;
        // The target is the same data set with another area. The record d keeps the old area,
        // which is needed to copy from the released file and to remove it later.
        if (MDscCreateMDsc(target.out(), 0, 1, nullptr, d.d) != RC_OK || MDscCopyValues(target.d, d.d, 0) != RC_OK ||
            co::set_text(target.d, "AREA_KEY", work.c_str()) != RC_OK)
            return RC_FAILED;
        // Noted before the copy begins, so the journal already knows the target if the copy is
        // interrupted halfway.
        Rc rc = FRB_JournalNote(target.d, 'P');
        if (rc != RC_OK)
            return rc;
        rc = ECOM_MDscCopyFile(target.d, d.d, 0, OPEN_FLEXIBLE, 0);
        if (rc != RC_OK)
            return rc == RC_NOT_FOUND ? RC_OK : rc;
        // The copy is registered for rollback and the released file is queued for removal after
        // the commit. If the transaction is abandoned, the released file is therefore still in its
        // place.
        if (FRB_SetAdd(nullptr, target.d, d.d, FRB_MODE_COPY) != RC_OK || FRB_RemoveAfterCommit(d.d) != RC_OK)
            return RC_FAILED;
        // The row is pointed to the working area after the copy has succeeded. The update leaves
        // the transaction open, because OBJECT_UndoCheckIn ends it for all steps together.
        if (co::ident_of("DATASET", d.d, key) != RC_OK ||
            MDscAddEl(update.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, nullptr) != RC_OK ||
            co::set_text(update.d, "AREA_KEY", work.c_str()) != RC_OK)
            return RC_FAILED;
        rc = ETRN_UpdateObj("DATASET", 0, key.d, update.d, 0, TRANS_END_NO_ROLLBACK, 1);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] Rc s_CheckObjStatusReleased(const std::string &cls, const MDscEl *ident, MDscOwner &rec)
{
    // An absent revision comes back as RC_NOT_FOUND without the E-2000 message, so the caller can
    // tell it from one with the wrong status.
    const Rc rc = read_full(cls.c_str(), ident, OPEN_FLEXIBLE, rec);
    if (rc != RC_OK)
        return rc;
    if (GetStatusOfObject(rec.d) != REV_RELEASED)
        return mess_report("E-2000-AUTH-PREV-RELEASED", "s_CheckObjStatusReleased", 1,
                           co::text(rec.d, "REVISION").c_str());
    return RC_OK;
}

[[nodiscard]] Rc s_UndoCheckInHistory(const std::string &cls, const MDscEl *rev)
{
    VaultSetHold vset;
    Rc rc = vset.make();
    if (rc == RC_OK)
        rc = OBJECT_VaultHistoryRegistr(vset.set, rev, rev, cls.c_str(), CHECK_TYPE_UNDO_IN, 0);
    return rc;
}

[[nodiscard]] Rc s_UndoCheckInRevisions(const std::string &cls, const MDscEl *rev)
{
    MDscOwner ident, status;
    // The revision goes back to in work, its predecessor to under change, and then the event is
    // recorded. The steps share one open transaction.
    if (co::ident_of(cls.c_str(), rev, ident) != RC_OK)
        return RC_FAILED;
    if (MDscAddEl(status.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
        co::set_short(status.d, "STATUS", REV_IN_WORK) != RC_OK)
        return RC_FAILED;
    Rc rc = ETRN_UpdateObj(cls.c_str(), 1, ident.d, status.d, 0, TRANS_END_NO_ROLLBACK, 1);
    if (rc != RC_OK)
        return rc;
    MDscOwner again;
    // Read again after the update, so that the history call below gets the record with its new
    // status.
    if ((rc = read_full(cls.c_str(), ident.d, OPEN_FLEXIBLE, again)) != RC_OK)
        return rc;
    const std::string prev = co::text(again.d, "PREV_REVISION");
    // A first revision has no predecessor, so there is nothing to reopen and just the history
    // remains to be written.
    if (!prev.empty()) {
        MDscOwner p_ident, p_rec;
        if (with_revision(ident.d, prev, p_ident) != RC_OK)
            return RC_FAILED;
        rc = s_CheckObjStatusReleased(cls, p_ident.d, p_rec);
        // A predecessor that no longer exists is accepted. One that exists but is not released
        // stops the undo.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
        if (rc == RC_OK) {
            MDscOwner upd;
            const short s = REV_UNDER_CHANGE;
            // The predecessor also takes over the end of validity from the undone revision.
            // Classes without DATE_EFF_THRU give -1 here and get the status alone.
            const short thru = element_index(again.d, "DATE_EFF_THRU");
            if (MDscAddEl(upd.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &s) != RC_OK)
                return RC_FAILED;
            if (thru >= 0 &&
                MDscAddEl(upd.out(), 1, "DATE_EFF_THRU", again.d[thru].type, again.d[thru].length, 0,
                          again.d[thru].value) != RC_OK)
                return RC_FAILED;
            rc = ETRN_UpdateObj(cls.c_str(), 1, p_ident.d, upd.d, 0, TRANS_END_NO_ROLLBACK, 1);
            if (rc != RC_OK)
                return rc;
        }
    }
    rc = s_UndoCheckInHistory(cls, again.d);
    // RC_NOT_FOUND from the history step does not make the undo fail.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

} // namespace

Rc OBJECT_ListColumnNames(const MDscEl *row, std::vector<std::string> &out)
{
    out.clear();
    if (!row)
        return RC_FAILED;
    for (short i = 0; row[i].name; ++i)
        if (!service_column(row[i].name))
            out.push_back(row[i].name);
    if (out.empty())
        return RC_FAILED;
    // The first column, which holds the class, is moved to the end. Columns CLS, F1, F2 come out
    // as F1, F2, CLS, so callers take the class column from back() and the value columns from the
    // front.
    std::string first = out.front();
    out.erase(out.begin());
    out.push_back(first);
    return RC_OK;
}

Rc OBJECT_ListIdentNames(const char *cls, short n, std::vector<std::string> &out)
{
    out.clear();
    MDscOwner ident;
    void *block = nullptr;
    if (!cls || MDscCreateIdentObj(ident.out(), 0, 0, &block, cls, 0) != RC_OK)
        return RC_FAILED;
    // Leaves the last of the n places for the description. With n = 3, DOC_KEY and REVISION are
    // followed by the description's name; with n = 2, REVISION is dropped. A class with a shorter
    // identifier gives fewer than n names.
    for (short i = 0; ident.d[i].name && static_cast<short>(out.size()) < n - 1; ++i)
        out.push_back(ident.d[i].name);
    char descr[40] = "";
    if (ETRN_DfltDescriptionName(cls, descr) != RC_OK)
        return RC_FAILED;
    out.push_back(descr);
    return RC_OK;
}

Rc OBJECT_ListRowMap(const char *cls, MDscEl *object, MDscEl *row, short direction)
{
    std::vector<std::string> columns, fields;
    if (OBJECT_ListColumnNames(row, columns) != RC_OK)
        return RC_FAILED;
    // The class column at the end does not count as a value, so a row needs at least one column
    // besides it.
    const short n = static_cast<short>(columns.size()) - 1;
    if (n < 1)
        return RC_FAILED;
    if (OBJECT_ListIdentNames(cls, n, fields) != RC_OK)
        return RC_FAILED;
    // Columns and fields are paired by position up to the shorter of the two lists.
    for (short i = 0; i < n && i < static_cast<short>(fields.size()); ++i) {
        const short c = element_index(row, columns[i].c_str());
        const short f = element_index(object, fields[i].c_str());
        // Direction 1 fills the row from the object, and a field the object lacks empties its
        // column. Any other direction fills the object, and a field it lacks is skipped. In
        // undo_one that applies to the description, unless the identifier has an element of that
        // name.
        if (direction == 1) {
            if (copy_element(row, c, object, f) != RC_OK)
                return RC_FAILED;
        } else if (f >= 0 && copy_element(object, f, row, c) != RC_OK) {
            return RC_FAILED;
        }
    }
    // The class name is written into the row when the row is filled. In the other direction the
    // object does not receive it.
    if (direction == 1 && co::set_text(row, columns.back().c_str(), cls) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

Rc OBJECT_UndoCheckOut(Array *list, short end_mode)
{
    TraceScope trace("OBJECT_UndoCheckOut");
    if (!list)
        return RC_FAILED;
    // An empty list is a success with nothing to do, unlike a null list.
    if (list->row_count == 0)
        return RC_OK;
    std::vector<std::string> columns;
    // At least one value column and the class column are needed to identify a record.
    if (OBJECT_ListColumnNames(ArrayGetMDsc(list), columns) != RC_OK || columns.size() < 2)
        return RC_FAILED;
    VaultSetHold vset;
    std::vector<Owned> dsets;
    // The first failing row ends the loop. Rows undone before it are not taken back here, and the
    // data sets are then not cleaned up.
    for (int32_t i = 0; i < list->row_count; ++i) {
        const Rc rc = undo_one(list, i, columns.back(), vset, end_mode, dsets);
        if (rc != RC_OK)
            return rc;
    }
    // Runs after the last row, because a data set shared by two documents in the list becomes
    // unused only when both revisions are gone.
    return clean_datasets(dsets, end_mode);
}

Rc OBJECT_UndoCheckIn(const char *cls_in, const MDscEl *ident)
{
    TraceScope trace("OBJECT_UndoCheckIn");
    // Trailing blanks are cut so that the comparisons with "DOC" and the other class names match.
    // A null class becomes an empty name.
    const std::string cls = str_rtrimmed(cls_in ? cls_in : "");
    Rc rc = ident ? RC_OK : RC_FAILED;
    MDscOwner rec;
    if (rc == RC_OK)
        rc = s_CheckUndoCheckIn(cls, ident, rec);
    if (rc == RC_OK) {
        AuthChecksOff unchecked;
        // The files are dealt with before the revisions change, so a failed copy stops the undo
        // before any status is touched.
        if (cls == "DOC")
            rc = s_MoveDsetsToWorkArea(rec.d);
        if (rc == RC_OK)
            rc = s_UndoCheckInRevisions(cls, rec.d);
    }
    // Success ends the transaction here, unlike in OBJECT_UndoCheckOut, which leaves that to
    // end_mode. The result of ending it becomes the result of the undo.
    if (rc == RC_OK)
        return FRB_EndTransaction(true);
    // Reached after any failure, a refused check included. The transaction is abandoned and the
    // code of the step that failed is returned.
    frb_abandon_transaction();
    return rc;
}
