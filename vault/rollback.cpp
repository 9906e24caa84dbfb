// vault/rollback.cpp - the file-rollback journal and the removals after commit.
#include "vault/rollback.h"

#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "vault/dsetfile.h"
#include "vault/rbjournal.h"
#include "vault/vault_util.h"

namespace {

Set *g_current = nullptr;
std::vector<MDscEl *> g_removals;

void drop_removals()
{
    for (MDscEl *d : g_removals)
        MDscFree(d, 1);
    g_removals.clear();
}

Array *array_member(Set *set, const char *name)
{
    DataObj *o = SetGetAddressByName(set, name);
    return o && o->kind == OBJ_ARRAY ? static_cast<Array *>(o) : nullptr;
}

Entity *entity_member(Set *set, const char *name)
{
    DataObj *o = SetGetAddressByName(set, name);
    return o && o->kind == OBJ_ENTITY ? static_cast<Entity *>(o) : nullptr;
}

[[nodiscard]] Rc add_array(Set *set, const char *name, const MDscEl *layout)
{
    ArrayOwner made;
    if (ArrayCreateAdv(&made.a, const_cast<MDscEl *>(layout), 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    ObjSetName(made.a, name);
    if (SetAddEl(set, made.a, 1) != RC_OK)
        return RC_FAILED;
    made.release(); // the set holds its contents; its record is gone
    return RC_OK;
}

// Takes back the row just added, after a failure the caller reports (the
// row is there, so nothing is left to act on).
void drop_last_row(Array *a)
{
    (void)ArrayDeleteN(a, a->row_count - 1);
}

[[nodiscard]] Rc mode_descr(MDscEl **d, short mode)
{
    return MDscAddEl(d, 1, "VAULT_MODE", KDT_SHORT_TYPE, 2, 0, &mode);
}

Set *new_journal(const MDscEl *destination, const MDscEl *source, short mode)
{
    Set *set = SetCreate("FILE_RB");
    if (!set)
        return nullptr;
    MDscOwner layout_new, layout_old, modes, vault;
    bool ok = MDscCreateMDsc(layout_new.out(), 0, 0, nullptr, destination) == RC_OK &&
        MDscCreateMDsc(layout_old.out(), 0, 0, nullptr, source) == RC_OK && mode_descr(modes.out(), mode) == RC_OK &&
        mode_descr(vault.out(), mode) == RC_OK && add_array(set, "NEW", layout_new.d) == RC_OK &&
        add_array(set, "OLD", layout_old.d) == RC_OK && add_array(set, "MODE", modes.d) == RC_OK;
    if (ok) {
        MDscEl *v = vault.release();
        Entity *e = EntityCreate("VAULT", &v, 1);
        ok = e && SetAddEl(set, e, 1) == RC_OK;
        if (!e)
            MDscFree(v, 1);
    }
    if (!ok) {
        SetFree(set, 1);
        return nullptr;
    }
    return set;
}

} // namespace

Set *FRB_SetGet()
{
    return g_current;
}
void FRB_SetPut(Set *set)
{
    g_current = set;
}

void FRB_SetFree()
{
    if (g_current)
        SetFree(g_current, 1);
    g_current = nullptr;
}

Rc FRB_SetAdd(Set *set, const MDscEl *destination, const MDscEl *source, short mode)
{
    TraceScope trace("FRB_SetAdd");
    if (!destination || !source)
        return RC_FAILED;
    const bool moved = mode == FRB_MODE_MOVE || mode == FRB_MODE_MOVE_NEW;
    if (FRB_JournalNote(destination, 'P', moved ? source : nullptr) != RC_OK)
        return RC_FAILED;
    if (!set)
        set = g_current;
    if (!set) {
        set = new_journal(destination, source, mode);
        if (!set)
            return RC_FAILED;
        FRB_SetPut(set);
    }
    Array *added_new = array_member(set, "NEW");
    Array *added_old = array_member(set, "OLD");
    Array *modes = array_member(set, "MODE");
    Entity *vault = entity_member(set, "VAULT");
    if (!added_new || !added_old || !modes || !vault || !vaultutil::has(vault->descr, "VAULT_MODE"))
        return RC_FAILED;
    MDscOwner m;
    if (mode_descr(m.out(), mode) != RC_OK)
        return RC_FAILED;
    if (ArrayAddRow(added_new, const_cast<MDscEl *>(destination), 0) != RC_OK)
        return RC_FAILED;
    if (ArrayAddRow(added_old, const_cast<MDscEl *>(source), 0) != RC_OK || ArrayAddRow(modes, m.d, 0) != RC_OK) {
        // Keep the three in step.
        drop_last_row(added_new);
        if (added_old->row_count > added_new->row_count)
            drop_last_row(added_old);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc FRB_RollBack()
{
    TraceScope trace("FRB_RollBack");
    Set *set = g_current;
    if (!set)
        return RC_OK;
    Rc rc = RC_OK;
    Array *added_new = array_member(set, "NEW");
    Array *added_old = array_member(set, "OLD");
    Array *modes = array_member(set, "MODE");
    Entity *vault = entity_member(set, "VAULT");
    if (!vault || !vaultutil::has(vault->descr, "VAULT_MODE")) {
        rc = RC_FAILED;
    } else if (added_new && added_old && modes && added_new->row_count == added_old->row_count &&
               modes->row_count == added_new->row_count) {
        for (int32_t i = 0; i < added_new->row_count && rc == RC_OK; ++i) {
            MDscOwner dest, src;
            if (ArrayCopyFromRow(added_new, i, dest.out(), 0, 0) != RC_OK ||
                ArrayCopyFromRow(added_old, i, src.out(), 0, 0) != RC_OK) {
                rc = RC_FAILED;
                break;
            }
            if (!vaultutil::text(src.d, "STORAGE_ID").empty())
                continue;
            short mode = *static_cast<const int16_t *>(ArrayFindValue(modes, i, "VAULT_MODE", nullptr));
            if (mode == FRB_MODE_COPY)
                mode = FRB_MODE_REMOVE; // a copy is undone by removing its result
            if (mode == FRB_MODE_MOVE || mode == FRB_MODE_MOVE_NEW)
                rc = ECOM_MDscMoveFile(src.d, dest.d, 1, OPEN_FLEXIBLE, 0);
            else if (mode == FRB_MODE_REMOVE)
                rc = ECOM_MDscRemoveFile(dest.d, OPEN_FLEXIBLE, 0);
        }
    }
    FRB_SetFree();
    return rc;
}

Rc FRB_NotePlaced(const MDscEl *destination)
{
    if (!destination)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FRB_NotePlaced");
    return FRB_JournalNote(destination, 'P');
}

Rc FRB_RemoveAfterCommit(const MDscEl *dset)
{
    if (!dset)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "FRB_RemoveAfterCommit");
    if (FRB_JournalNote(dset, 'R') != RC_OK)
        return RC_FAILED;
    MDscEl *copy = nullptr;
    if (MDscCreateMDsc(&copy, 0, 0, nullptr, dset) != RC_OK || MDscCopyValues(copy, dset, 0) != RC_OK) {
        MDscFree(copy, 1);
        return RC_FAILED;
    }
    g_removals.push_back(copy);
    return RC_OK;
}

int FRB_PendingRemovals()
{
    return static_cast<int>(g_removals.size());
}

void frb_abandon_transaction()
{
    (void)FRB_EndTransaction(false); // a failed undo is reported there
}

Rc FRB_EndTransaction(bool success)
{
    TraceScope trace("FRB_EndTransaction");
    // The journal's notes are on the disk before the rows commit (a batch
    // may have left its last ones unsynced); when they cannot be, nothing
    // commits.
    const Rc synced = success ? FRB_JournalSync() : RC_OK;
    if (synced != RC_OK) {
        frb_abandon_transaction();
        return synced;
    }
    if (success) {
        // The journal is kept until the commit is known: a commit that fails
        // has rolled the rows back, so the files go back too.
        const Rc committed = trans_commit();
        if (committed == RC_OK) {
            FRB_SetFree();
            std::vector<MDscEl *> removals;
            removals.swap(g_removals);
            bool left = false;
            for (MDscEl *d : removals) {
                // The row is gone for good; a file that cannot go now is
                // reported, and its journal note stays for the recovery.
                left = ECOM_MDscRemoveFile(d, OPEN_FLEXIBLE, 0) != RC_OK || left;
                MDscFree(d, 1);
            }
            // The removals read their datasets' areas after the commit; those
            // reads end here, as the run does (on the embedded engine a read
            // left open keeps the rows as they were when it began, and the
            // next run would not see what other sessions commit meanwhile).
            if (!removals.empty())
                commit_reads();
            if (left)
                FRB_JournalKeep();
            FRB_JournalEnd();
            return RC_OK;
        }
        const bool undone = FRB_RollBack() == RC_OK;
        if (!undone)
            mess_report("E-1036-COMM-FILE_RB_FAILURE", "Vault Mechanism");
        drop_removals();
        // The journal on disk is settled against the rows, not dropped: it
        // also notes files whose operation failed here but may have been
        // placed by the server all the same.
        FRB_JournalKeep(undone);
        return committed;
    }
    const Rc undone = FRB_RollBack();
    if (undone != RC_OK)
        mess_report("E-1036-COMM-FILE_RB_FAILURE", "Vault Mechanism");
    drop_removals();
    rollback_after_failure();
    // The undo knows only the operations that reported success; one that
    // failed (its answer lost with the connection or the server) may still
    // have placed its file, and files the undo could not reach stay too. So
    // the journal on disk is kept, and the recovery settles every noted file
    // against the rows (once their server answers again) before the next
    // vault set opens or the next file operation is noted.
    FRB_JournalKeep(undone == RC_OK);
    return undone;
}
