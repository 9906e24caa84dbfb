// db/objdel.cpp - deleting stored objects of any class (see objdel.h).
//
// ETRN_DeleteObj: direct path (one DELETE by identity) when nothing else
// must be maintained; otherwise the stored record is read, the cascades run
// type by type, remaining references refuse, the mirror of a symmetric link
// goes, then the index rows and the row itself. All of it in one
// transaction (db/store_util.h): a refusal or failure rolls the cascades
// back with the rest whenever the end mode rolls back.
#include "db/objdel.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "db/linkref.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objref.h"
#include "db/stmtbuild.h"
#include "db/store_refs.h"
#include "db/store_util.h"

using store::kArea;

namespace {

// Process-wide switch. ETRN_DeleteGroup lowers it while it deletes its rows and then puts the
// earlier value back, so for that time it can differ from what store_set_delete_auth last stored.
short g_delete_auth = 1;
// Most attribute rows one reference group may have: a group of 21 makes
// delete_ref_from_other_class report and fail before it deletes anything.
constexpr size_t kMaxGroupRows = 20;

[[nodiscard]] Rc run_delete(const char *table, const MDscEl *where)
{
    display_notification("N-0003-COMM-DELETE", store::kNoteArea);
    return store::run_statement(SQL_KIND_DELETE, table, where, nullptr);
}

bool has_index_tables(const ClassIdentRec *ids, short count)
{
    for (short i = 0; i < count; ++i) {
        IdentRec *ident = nullptr;
        if (get_ident(ids[i].IDENTIFIER_ID, &ident) == RC_OK && !store::trimmed(ident->INDEX_TABLE).empty())
            return true;
    }
    return false;
}

// The stored mirror of a symmetric link: the record with its ends exchanged,
// looked up by the main identifier's keys.
[[nodiscard]] Rc read_mirror(const char *cls, const IdentRec *main_ident, const MDscEl *record, MDscEl **mirror)
{
    *mirror = nullptr;
    MDscOwner swapped, key, full;
    // The steps chain on rc: the record with swapped ends, an empty key descriptor for identifier
    // 0, the key values copied from the swapped record, then a template of the class's columns
    // with the identity. A failure skips the remaining steps.
    Rc rc = store_swap_references(cls, main_ident, record, &swapped.d);
    if (rc == RC_OK)
        rc = MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0);
    if (rc == RC_OK)
        rc = MDscCopyValues(key.d, swapped.d, 0);
    if (rc == RC_OK)
        rc = MDscCreateDBObj(&full.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls);
    if (rc != RC_OK)
        return rc;
    std::vector<MDscEl *> rows;
    rc = store::read_rows(SQL_KIND_SELECT, cls, key.d, full.d, &rows);
    if (rc == RC_OK && rows.empty())
        rc = RC_NOT_FOUND;
    if (rc == RC_OK) {
        *mirror = rows[0];
        // The first row now belongs to the caller, so its slot is cleared before free_rows
        // releases the rest. Otherwise the caller would hold a freed record.
        rows[0] = nullptr;
    }
    store::free_rows(&rows);
    return rc;
}

// With the log switch off this succeeds without doing anything, so callers can chain it on rc like
// the deletes before it.
[[nodiscard]] Rc log_if(short log_switch, const ObjectId &id, const char *cls)
{
    return log_switch ? store::log_entry(id, cls, 1) : RC_OK;
}

} // namespace

void store_set_delete_auth(short on)
{
    g_delete_auth = on;
}

short store_delete_auth()
{
    return g_delete_auth;
}

// Takes the identity out of the record and deletes by it in the index tables. The record may be a
// full row or just the two identity columns, as on the direct path of ETRN_DeleteObj.
Rc identifiers_delete(const MDscEl *record, const ClassIdentRec *idents, short count)
{
    TraceScope trace("identifiers_delete");
    ObjectId id{};
    store::identity_of(record, &id);
    MDscOwner where;
    Rc rc = store::identity_descr(&where.d, id);
    for (short i = 0; rc == RC_OK && i < count; ++i) {
        IdentRec *ident = nullptr;
        if (get_ident(idents[i].IDENTIFIER_ID, &ident) != RC_OK)
            continue;
        if (store::trimmed(ident->INDEX_TABLE).empty())
            continue;
        rc = store::run_statement(SQL_KIND_DELETE, ident->INDEX_TABLE, where.d, nullptr);
        // An index table without a row for this object is no failure; any other bad result ends
        // the loop and is returned.
        if (rc == RC_NOT_FOUND)
            rc = RC_OK;
    }
    return rc;
}

// Handles one reference group, the rows from start up to *end. *end is set before the first return
// because rfrnt_delete steps on to it whatever the outcome.
Rc delete_ref_from_other_class(const char *cls, const MDscEl *record, short reference_mode, const ClassRefRec *rows_in,
                               short count, short start, short *end)
{
    TraceScope trace("delete_ref_from_other_class");
    std::vector<ClassRefRec> rows(rows_in, rows_in + count);
    *end = static_cast<short>(store::group_end(rows, static_cast<size_t>(start)));
    const ClassRefRec &first = rows[static_cast<size_t>(start)];
    // Type 1 never cascades. ETRN_DeleteObj names it in its longer type list, but the group ends
    // here without a delete.
    if (first.ATTR_REF_TYPE == 1)
        return RC_OK;
    size_t size = static_cast<size_t>(*end - start);
    if (size > kMaxGroupRows)
        return mess_report("S-0422-TRANS-TOOMANYREFERENCES", kArea, 1, cls);
    MDscOwner cond;
    Rc rc = store::referencing_condition(rows, static_cast<size_t>(start), static_cast<size_t>(*end), record, &cond.d);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // A filled ATTR_REFERENCE means the reference goes by attribute values, not by object
    // identity. Stored objects can share such values; when one of them goes, the referencing
    // objects still have another to point at and must stay.
    if (first.ATTR_REFERENCE[0]) {
        // The referenced values must designate this object alone.
        MDscOwner referenced;
        for (size_t i = static_cast<size_t>(start); i < static_cast<size_t>(*end); ++i) {
            short j = store::find_el(record, rows[i].ATTR_REFERENCE);
            if (j < 0)
                return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
            rc = MDscAddEl(&referenced.d, 1, record[j].name, record[j].type, record[j].length, 0, record[j].value);
            if (rc != RC_OK)
                return rc;
        }
        // Values that match an identifier already single out one object, so the count is skipped.
        // Otherwise the count decides: if two objects share the values, n is not 1 and nothing is
        // deleted.
        short ident = 0, match = -1;
        rc = is_identifier(cls, referenced.d, &ident, &match);
        if (rc == RC_FAILED)
            return rc;
        if (!(ident != 0 && match >= 0)) {
            int32_t n = 0;
            rc = test_object(cls, 0, referenced.d, 2, &n, TRANS_END_CALLER);
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                return rc;
            if (n != 1)
                return RC_OK;
        }
    }
    // This recurses: the group delete may call ETRN_DeleteObj, which cascades further in the same
    // reference mode. The literals stand for this class alone, no question to the user, and
    // per_object 1; the end of the transaction stays with the outer delete.
    rc = ETRN_DeleteGroup(first.CLASS_ID, 1, cond.d, reference_mode, TRANS_END_CALLER, 0, 1);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc rfrnt_delete(const char *cls, const MDscEl *record, short reference_mode, short reference_type)
{
    TraceScope trace("rfrnt_delete");
    std::vector<ClassRefRec> all;
    Rc rc = store::referencing_rows(cls, &all);
    if (rc != RC_OK)
        return rc;
    std::vector<ClassRefRec> rows;
    for (const ClassRefRec &r : all)
        if (reference_type == -1 || r.ATTR_REF_TYPE == reference_type)
            rows.push_back(r);
    // Walks the filtered rows group by group. With groups of 2 rows and 1 row, s goes 0, 2, 3 and
    // the loop ends; a failing group ends it earlier.
    for (size_t s = 0; rc == RC_OK && s < rows.size();) {
        short end = 0;
        rc = delete_ref_from_other_class(cls, record, reference_mode, rows.data(), static_cast<short>(rows.size()),
                                         static_cast<short>(s), &end);
        s = static_cast<size_t>(end);
    }
    return rc;
}

Rc ETRN_DeleteObj(const char *cls_in, short this_class_only, const MDscEl *key, short reference_mode, short end_mode,
                  short ask)
{
    TraceScope trace("ETRN_DeleteObj");
    const short log_switch = FSQL_GetUpdTrnsLog();
    store::StoreTxn txn(end_mode);
    char cls[33];
    std::snprintf(cls, sizeof cls, "%s", store::class_key(cls_in).c_str());

    // The work sits in a lambda so that its many early returns all reach the one txn.finish call
    // below.
    auto body = [&]() -> Rc {
        ClassCtlgRec *row = nullptr;
        ObjectId id{};
        Rc rc = find_ident(cls, this_class_only, key, &row, &id);
        if (rc != RC_OK)
            return rc;
        if (!row)
            return mess_report("E-0011-TRANS-DELETENOTIDENTIFIE", kArea);
        // From here on the class of the row that was found replaces the one asked for;
        // authorisation, metadata and statements all use it.
        std::snprintf(cls, sizeof cls, "%s", store::class_key(row->CLASS_ID).c_str());
        if (g_delete_auth) {
            rc = store_authorised(cls, store::has_el(key, "REVISION") ? 4 : 3, 0, key);
            if (rc != RC_OK)
                return rc;
        }
        MDscOwner by_id;
        const MDscEl *where = key;
        // The identity comes from find_ident or, failing that, from the key. Without one the
        // caller's key stays the condition, and the direct path below is closed.
        if (id.ZZ_ID == 0)
            store::identity_of(key, &id);
        if (id.ZZ_ID != 0) {
            rc = store::identity_descr(&by_id.d, id);
            if (rc != RC_OK)
                return rc;
            where = by_id.d;
        }
        ClassIdentRec *ids = nullptr;
        short nids = 0;
        if (obj_class_identifiers(cls, &ids, &nids) != RC_OK)
            return RC_FAILED;
        std::vector<ClassRefRec> referencing;
        rc = store::referencing_rows(cls, &referencing);
        if (rc != RC_OK)
            return rc;
        const bool referenced = !referencing.empty();
        IdentRec *main_ident = nullptr;
        Rc m = get_main_ident(cls, &main_ident);
        if (m == RC_FAILED)
            return m;
        const bool symmetric = m == RC_OK && main_ident->LINK_TYPE == LINK_TYPE_SYMMETRIC;

        // Retry loop for locks. A continue in a do-while jumps to the test at the bottom, so
        // RC_LOCKED may start another attempt while any other result leaves the loop. With
        // TRANS_END_CALLER or a nested transaction there is a single attempt.
        int attempts = 0;
        do {
            ++attempts;
            rc = RC_OK;
            if (!referenced && id.ZZ_ID != 0 && !symmetric) {
                if (has_index_tables(ids, nids))
                    rc = identifiers_delete(where, ids, nids);
                if (rc == RC_OK)
                    rc = run_delete(cls, where);
                if (rc == RC_OK)
                    rc = log_if(log_switch, id, cls);
                continue;
            }
            MDscOwner full;
            rc = MDscCreateDBObj(&full.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls);
            if (rc != RC_OK)
                return rc;
            std::vector<MDscEl *> rows;
            rc = store::read_rows(SQL_KIND_SELECT, cls, where, full.d, &rows);
            // Frees the rows on every way out of this pass, continue included. record points into
            // them and must not be used beyond the pass.
            std::unique_ptr<std::vector<MDscEl *>, void (*)(std::vector<MDscEl *> *)> hold(&rows, store::free_rows);
            if (rc != RC_OK)
                continue;
            if (rows.empty())
                return RC_NOT_FOUND;
            const MDscEl *record = rows[0];
            // The identity is read anew from the stored row, because id is still 0 when neither
            // find_ident nor the key supplied one.
            ObjectId rid{};
            if (!store::identity_of(record, &rid))
                return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
            MDscOwner rwhere;
            rc = store::identity_descr(&rwhere.d, rid);
            if (rc != RC_OK)
                return rc;
            if (referenced && reference_mode == DEL_REF_CASCADE_ALL && ask) {
                // Lists the referencing objects and asks; no ends the delete.
                Rc answer = test_ref_from_other_obj(cls, record, 1, REF_MODE_QUESTION);
                if (answer != RC_OK && answer != RC_NOT_FOUND)
                    return answer;
            }
            // The cascades run before the check for remaining references, so that the check sees
            // what they left. Type 3 is in neither list and is not cascaded.
            if (referenced) {
                static const short kMode0[] = {4, 5};
                static const short kOthers[] = {0, 1, 2, 4, 5, 6};
                const short *types = reference_mode == DEL_REF_REFUSE ? kMode0 : kOthers;
                size_t n = reference_mode == DEL_REF_REFUSE ? 2 : 6;
                for (size_t t = 0; rc == RC_OK && t < n; ++t)
                    rc = rfrnt_delete(cls, record, reference_mode, types[t]);
                if (rc != RC_OK)
                    continue;
            }
            if (referenced && reference_mode != DEL_REF_CASCADE_ALL) {
                // Objects still referencing it refuse the delete (reported).
                Rc r = test_ref_from_other_obj(cls, record, 0, REF_MODE_REPORT);
                // The test answers RC_OK when it found a referencing object, so its success means
                // refusal here, and RC_NOT_FOUND lets the delete go on.
                rc = r == RC_OK ? RC_REFUSED : r == RC_NOT_FOUND ? RC_OK : r;
                if (rc != RC_OK)
                    continue;
            }
            // The mirror is a stored object with an identity of its own, so its index rows, row
            // and log entry are handled under mid, ahead of those of the object itself.
            if (symmetric) {
                MDscOwner mirror;
                rc = read_mirror(cls, main_ident, record, &mirror.d);
                if (rc != RC_OK)
                    continue;
                ObjectId mid{};
                store::identity_of(mirror.d, &mid);
                MDscOwner mwhere;
                rc = store::identity_descr(&mwhere.d, mid);
                if (rc == RC_OK)
                    rc = identifiers_delete(mirror.d, ids, nids);
                if (rc == RC_OK)
                    rc = run_delete(cls, mwhere.d);
                if (rc == RC_OK)
                    rc = log_if(log_switch, mid, cls);
                if (rc != RC_OK)
                    continue;
            }
            rc = identifiers_delete(record, ids, nids);
            if (rc == RC_OK)
                rc = run_delete(cls, rwhere.d);
            if (rc == RC_OK)
                rc = log_if(log_switch, rid, cls);
        } while (rc == RC_LOCKED && attempts < store::kMaxAttempts && end_mode != TRANS_END_CALLER && !txn.nested());
        if (rc == RC_LOCKED)
            mess_report("E-0001-TRANS-DEADLOCK", kArea);
        return rc;
    };
    Rc rc = body();
    // RC_REFUSED stays inside this function: finish and the caller see RC_FAILED.
    if (rc == RC_REFUSED)
        rc = RC_FAILED;
    return txn.finish(rc, nullptr, {RC_NOT_FOUND});
}

Rc ETRN_DeleteGroup(const char *cls_in, short this_class_only, const MDscEl *condition, short reference_mode,
                    short end_mode, short ask, short per_object)
{
    TraceScope trace("ETRN_DeleteGroup");
    const std::string cls = store::class_key(cls_in);
    const short action = store::has_el(condition, "REVISION") ? 4 : 3;
    const short log_switch = FSQL_GetUpdTrnsLog();
    // Read before any delete, since this call's own changes would otherwise look like the caller's
    // pending work. When set, the group neither retries after a lock nor commits.
    const bool nested = FSQL_GetTransState() == TRANS_CHANGES;

    ClassIdentRec *ids = nullptr;
    short nids = 0;
    Rc rc = obj_class_identifiers(cls.c_str(), &ids, &nids);
    std::vector<ClassRefRec> referencing;
    if (rc == RC_OK)
        rc = store::referencing_rows(cls.c_str(), &referencing);
    ObjectId id{};
    const bool by_identity = store::identity_of(condition, &id);
    const bool has_subs = test_class_hierarchy(cls.c_str(), 0) != 0;

    int attempts = 0;
    Rc failure = RC_OK;
    // A pass normally ends in a break; the one continue, near the bottom, is the retry after a
    // lock. rc and failure start afresh in each pass.
    while (rc == RC_OK || (rc == RC_LOCKED && attempts < store::kMaxAttempts && end_mode == TRANS_END_COMMIT && !nested)) {
        ++attempts;
        rc = RC_OK;
        failure = RC_OK;
        // this_class_only plays no part in this test: a class with subclasses takes the longer way
        // even when they are to be left alone. A lock on this path is reported without a retry.
        if (referencing.empty() && !has_subs && by_identity && !has_index_tables(ids, nids)) {
            rc = store_authorised(cls.c_str(), action, 0, condition);
            if (rc == RC_OK)
                rc = run_delete(cls.c_str(), condition);
            if (rc == RC_OK)
                rc = log_if(log_switch, id, cls.c_str());
            if (rc == RC_LOCKED)
                mess_report("E-0001-TRANS-DEADLOCK", kArea);
            break;
        }
        short ident = 0, match = -1;
        // A condition that matches an identifier names at most one object, so the delete is handed
        // over whole, with the caller's end mode and ask flag. ETRN_DeleteObj does its own
        // retries.
        if (is_identifier(cls.c_str(), condition, &ident, &match) == RC_OK && ident != 0 && match >= 0) {
            rc = ETRN_DeleteObj(cls.c_str(), this_class_only, condition, reference_mode, end_mode, ask);
            break;
        }
        std::vector<std::string> tables{cls};
        if (!this_class_only) {
            char(*subs)[33] = nullptr;
            int16_t ns = 0;
            if (get_class_hierarchy(cls.c_str(), &subs, &ns, 1, 0) == RC_OK) {
                std::unique_ptr<char[][33]> own(subs);
                for (int16_t i = 0; i < ns; ++i)
                    tables.emplace_back(store::class_key(subs[i]));
            }
        }
        // With per_object 1 the objects are deleted with end mode 0, and the commit waits for the
        // end of the group. Otherwise they get the caller's mode, so TRANS_END_COMMIT ends a
        // transaction per object.
        const short object_mode = per_object == 1 ? 0 : end_mode;
        for (const std::string &table : tables) {
            MDscOwner ident_cols;
            // The identities of a table are read in full before its first delete, so the loop
            // works from a fixed list. They suffice as keys, because ETRN_DeleteObj reads the
            // record itself when it needs more.
            rc = ETRN_MDscCreateObjID(&ident_cols.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, nullptr);
            std::vector<MDscEl *> found;
            if (rc == RC_OK)
                rc = store::read_rows(SQL_KIND_SELECT, table.c_str(), condition, ident_cols.d, &found);
            std::unique_ptr<std::vector<MDscEl *>, void (*)(std::vector<MDscEl *> *)> hold(&found, store::free_rows);
            const short saved_auth = g_delete_auth;
            for (MDscEl *one : found) {
                if (rc != RC_OK)
                    break;
                if (g_delete_auth) {
                    rc = store_authorised(table.c_str(), action, 0, one);
                    // Lowered so that ETRN_DeleteObj does not repeat the check just made. This
                    // happens before the result is tested, so the restore after the loop is needed
                    // on the refused path too.
                    g_delete_auth = 0;
                    if (rc != RC_OK)
                        break;
                }
                Rc r = ETRN_DeleteObj(table.c_str(), 1, one, reference_mode, object_mode, ask);
                if (end_mode == TRANS_END_COMMIT && per_object == 0) {
                    // The first bad result is remembered and the loop goes on. If the second of
                    // three objects fails, the first and third are still deleted and the second's
                    // result is returned. rc stays RC_OK, so no retry of the group follows.
                    if (r != RC_OK && failure == RC_OK)
                        failure = r;
                } else if (r != RC_OK && r != RC_NOT_FOUND) {
                    // Here a failure stops the group. RC_NOT_FOUND does not, because the cascade
                    // of an earlier object can have removed a row that is still on the list.
                    rc = r;
                }
            }
            g_delete_auth = saved_auth;
            if (rc != RC_OK)
                break;
        }
        if (rc == RC_LOCKED && attempts < store::kMaxAttempts && end_mode == TRANS_END_COMMIT && !nested)
            continue;
        if (rc == RC_LOCKED)
            mess_report("E-0001-TRANS-DEADLOCK", kArea);
        break;
    }
    // Matching nothing is a success for a group, unlike for ETRN_DeleteObj. The remembered failure
    // is merged after this step, so this line cannot turn it into RC_OK.
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    if (rc == RC_OK && failure != RC_OK)
        rc = failure;
    if (!nested) {
        if (rc == RC_OK && (end_mode == TRANS_END_COMMIT || end_mode == TRANS_END_COMMIT_NO_ROLLBACK)) {
            // A failed commit replaces the result. After a remembered failure this commit is
            // skipped; the objects that went through were already deleted with TRANS_END_COMMIT
            // themselves.
            Rc c = trans_commit();
            if (c != RC_OK)
                rc = c;
        } else if (rc != RC_OK && (end_mode == TRANS_END_NO_ROLLBACK || end_mode == TRANS_END_COMMIT_NO_ROLLBACK)) {
            rollback_after_failure();
        }
    }
    return rc;
}
