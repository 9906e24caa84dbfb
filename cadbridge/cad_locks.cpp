// cadbridge/cad_locks.cpp - dataset locks: rows of DATASET_LOCK naming the
// dataset revision, the holder and when it was locked.
//
// Identity comes from the API session: LOCKED_BY is always the session's
// user, and a user argument that names another user is refused with 3 (only
// a general administrator, type 7, may release all locks of another user).
// The unique index on (DSET_KEY, REVISION) decides between two sessions
// locking one revision at once: the one whose insert is refused as a
// duplicate reads the holder again and answers as for a held lock.
//
// A dataset key or revision holding the query's wildcards names no lock: it
// is read as unlocked and never locked, so that no other revision's holder
// is reported, kept or released for it.
#include <cstring>
#include <ctime>
#include <string>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace cad {

bool session_user(const char *who, const char *user, std::string &out)
{
    out = cad::state().user;
    const std::string given = cad::rtrim(cad::text_of(user));
    if (out.empty()) {
        debug("%s Error: no session is open\n", who);
        return false;
    }
    if (!given.empty() && given != out) {
        debug("%s Error: (%s) is not the session's user (%s)\n", who, given.c_str(), out.c_str());
        return false;
    }
    return true;
}

} // namespace cad

using cad::session_user;

namespace {

constexpr int kDuplicate = 4; // the API library's answer to a duplicate key

// The local time as the vault's lock rows hold it: hours and minutes, HHMM.
std::string lock_time()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_hour * 100 + local.tm_min);
}

int insert_lock(const char *key, const char *revision, const std::string &user, short commit)
{
    cad::OwnedDescr d;
    int rc = cad::add_values(d,
                             {{"DSET_KEY", key},
                              {"REVISION", revision},
                              {"LOCKED_BY", user},
                              {"LOCKED_DATE", GetSysDate()},
                              {"LOCKED_TIME", lock_time()}});
    cad::clear_api_messages();
    if (rc == 1)
        rc = PRL_InsertObj("DATASET_LOCK", d.h, commit);
    return rc;
}

// Inserts the lock row and answers as CAD_LockDataset does: a duplicate key
// means the dataset is held (its holder logged), any other failure shows
// the API library's messages.
int insert_lock_answered(const char *key, const char *revision, const std::string &user, short commit)
{
    const int rc = insert_lock(key, revision, user, commit);
    if (rc == kDuplicate) {
        const std::string holder = cad::lock_holder(key, revision);
        debug("CAD_LockDataset  Error: Lock not performed, dataset (%s) is locked by (%s)\n", key, holder.c_str());
        cad::clear_api_messages();
        return 1;
    }
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

int delete_lock(const char *key, const char *revision, short commit)
{
    cad::OwnedDescr d;
    int rc = PRL_DescrAddAttr(&d.h, "DSET_KEY", key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d.h, "REVISION", revision);
    cad::clear_api_messages();
    if (rc == 1)
        rc = PRL_DeleteObj("DATASET_LOCK", d.h, commit);
    return rc;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetLockUser(const char *key, const char *revision, char *user)
{
    if (user == nullptr)
        return 3;
    *user = '\0';
    if (key == nullptr || *key == '\0')
        return 1;
    if (!cad::exact_key(key, cad::text_of(revision)))
        return 5;
    std::string holder;
    const int rc = cad::first_row_attr("dataset_lock", {{"dset_key", key}, {"revision", cad::cstr(revision)}},
                                       "locked_by", holder);
    if (rc != 1)
        return rc;
    cad::copy_when_fits(holder, user, 257);
    return 1;
}
CADBRIDGE_EXPORT Status get_lock_user(const char *key, const char *revision, char *user)
{
    return CAD_GetLockUser(key, revision, user);
}

CADBRIDGE_EXPORT Status CAD_LockDataset(const CadDocRecord *doc, const char *key, const char *revision,
                                        const char *user, short commit)
{
    const cad::Scope scope("CAD_LockDataset");
    std::string me;
    if (key == nullptr || *key == '\0' || revision == nullptr || !cad::exact_key(key, revision) ||
        (doc != nullptr && !cad::doc_record_terminated(*doc)) || !session_user("CAD_LockDataset", user, me))
        return scope.exit(3);
    std::string holder = cad::lock_holder(key, revision);
    if (!holder.empty()) {
        debug("CAD_LockDataset  Error: Lock not performed, dataset (%s) is locked by (%s)\n", key, holder.c_str());
        return scope.exit(1);
    }
    if (doc != nullptr && (doc->status == 7 || doc->status == 8)) {
        debug("CAD_LockDataset  Error: Lock of dataset (%s) is not allowed, related doc (%s) is RELEASED or "
              "UNDER_CHANGED\n",
              key, doc->key);
        return scope.exit(1);
    }
    // A duplicate here means another session took the lock meanwhile.
    return scope.exit(insert_lock_answered(key, revision, me, commit));
}

namespace cad {

Status lock_new_dataset(const char *key, const char *revision, const char *user, short commit)
{
    const cad::Scope scope("CAD_LockDataset");
    std::string me;
    if (key == nullptr || *key == '\0' || revision == nullptr || !session_user("CAD_LockDataset", user, me))
        return scope.exit(3);
    // A duplicate here is a lock row left over from an earlier dataset of that key.
    return scope.exit(insert_lock_answered(key, revision, me, commit));
}

} // namespace cad

CADBRIDGE_EXPORT Status lock_dataset(const CadDocRecord *doc, const char *key, const char *revision,
                                     const char *user, short commit)
{
    return CAD_LockDataset(doc, key, revision, user, commit);
}

CADBRIDGE_EXPORT Status CAD_CheckLockStatus(const char *key, const char *revision, char *status)
{
    if (status == nullptr)
        return 3;
    if (key == nullptr || *key == '\0') {
        std::strcpy(status, "UNLOCKED");
        return 3;
    }
    std::strcpy(status, "UNKNOWN");
    cad::ObjectQuery q;
    int rc = cad::exact_key(key, cad::text_of(revision))
        ? q.run("dataset_lock", {{"dset_key", key}, {"revision", cad::cstr(revision)}})
        : 5;
    if (rc == 5) {
        std::strcpy(status, "UNLOCKED");
        return 1;
    }
    if (rc != 1)
        return rc;
    std::string holder;
    rc = cad::read_attr(q.first(), "locked_by", holder, 32);
    if (rc != 1) {
        debug("CAD_CheckLockStatus  Error: can't get locking user\n");
        return rc;
    }
    cad::copy_when_fits(holder, status, 32);
    return 1;
}
CADBRIDGE_EXPORT Status check_lock_status(const char *key, const char *revision, char *status)
{
    return CAD_CheckLockStatus(key, revision, status);
}

CADBRIDGE_EXPORT Status CAD_UnlockDataset(const char *key, const char *revision, char *user, short commit)
{
    const cad::Scope scope("CAD_UnlockDataset");
    if (key == nullptr)
        return scope.exit(3);
    if (user != nullptr)
        rem_trail_blanks(user);
    std::string me;
    if (!session_user("CAD_UnlockDataset", user, me))
        return scope.exit(3);
    // An empty key names no lock: there is nothing to release.
    char holder[257] = "";
    if (CAD_GetLockUser(key, revision, holder) != 1 || holder[0] == '\0')
        return scope.exit(1);
    if (me != holder) {
        debug("CAD_UnlockDataset  Error: Unlock not performed, dataset (%s) is locked by (%s)\n", key, holder);
        return scope.exit(1);
    }
    const int rc = delete_lock(key, revision, commit);
    if (rc != 1)
        CAD_MsgDisplay();
    return scope.exit(rc);
}
CADBRIDGE_EXPORT Status unlock_dataset(const char *key, const char *revision, char *user, short commit)
{
    return CAD_UnlockDataset(key, revision, user, commit);
}

// Walks every lock of the user; the first failed delete is the result.
CADBRIDGE_EXPORT Status CAD_UnlockUserDatasets(const char *user, short commit)
{
    const cad::Scope scope("CAD_UnlockUserDatasets");
    std::string me;
    const std::string given = cad::rtrim(cad::text_of(user));
    if (!session_user("CAD_UnlockUserDatasets", user, me) && !(PRL_GetCurrentUserType() == 7 && !given.empty()))
        return scope.exit(3);
    const std::string whose = given.empty() ? me : given;
    cad::ObjectQuery q;
    int rc = q.run("DATASET_LOCK", {{"LOCKED_BY", whose}});
    if (rc != 1)
        return scope.exit(rc);
    int result = 1;
    for (int32_t i = 0; i < q.count(); ++i) {
        std::string key, revision;
        ApiDescrHandle row = q.row(i);
        rc = row == nullptr ? 3 : cad::read_attr(row, "DSET_KEY", key);
        if (rc == 1)
            rc = cad::read_attr(row, "REVISION", revision);
        if (rc == 1)
            rc = delete_lock(key.c_str(), revision.c_str(), commit);
        if (rc != 1 && result == 1)
            result = rc;
    }
    return scope.exit(result);
}
CADBRIDGE_EXPORT Status unlock_user_datasets(const char *user, short commit)
{
    return CAD_UnlockUserDatasets(user, commit);
}
