// methods/link/link_files.cpp - dataset files of new links moved into the
// pre-release area (see link_files.h).
#include "methods/link/link_files.h"

#include <cstdlib>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "meta/objects/objsvc.h"
#include "methods/common/gen_util.h"
#include "methods/from_vault.h"

namespace linkm {

namespace {

// Moves the files of datasets into the area of an engineering order and keeps file and database
// changes in step. A caller can use locking_order to find the order and order_open_for_comments to
// test its status, then call PreRelMoves::move per dataset and finally end, which commits or rolls
// back. Each move notes the coming copy in a journal before the file is touched, and an original
// is removed only after the commit. The object also collects the originals over all moves, so it
// has to live until the moves are finished.
long number_of(const MDscEl &el)
{
    if (el.value == nullptr)
        return -1;
    switch (el.type) {
    case KDT_SHORT_TYPE:
        return *static_cast<const int16_t *>(el.value);
    case KDT_LONG_TYPE:
        return *static_cast<const int32_t *>(el.value);
    case KDT_DOUBLE_TYPE:
        return static_cast<long>(*static_cast<const double *>(el.value));
    default:
        return -1;
    }
}

// Absent, null and non-text values all come back as an empty string, so callers need a single
// test.
std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    return idx >= 0 && v != nullptr && d[idx].type == KDT_STR_TYPE ? str_rtrimmed(static_cast<const char *>(v)) : "";
}

// An area that cannot be read counts as not pre-release. The move then still writes its journal
// entry, which is the cautious side.
bool in_prerelease_area(const std::string &area)
{
    MDscOwner key, kind;
    const char *names[] = {"IS_REL_AREA"};
    if (MDscAddEl(key.out(), 1, "AREA_KEY", KDT_STR_TYPE, static_cast<short>(area.size() + 1), 0, area.c_str()) !=
            RC_OK ||
        MDscCreateDBObj_Part(kind.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, "AREA", 1, names) !=
            RC_OK ||
        db_retrieve("AREA", 0, key.d, kind.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) != RC_OK)
        return false;
    return number_of(kind.d[0]) == AREA_KIND_PRERELEASE;
}

} // namespace

Rc member_key(const char *cls, const MDscEl *record, MDscEl **key)
{
    if (MDscCreateIdentObj(key, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls, 0) != RC_OK)
        return RC_FAILED;
    // Key members missing from the record stay empty. The descriptor is already in *key when a
    // later step fails, so the caller has to release it in that case too.
    MDscSetEmptyAll(*key);
    if (MDscCopyValues(*key, record, 0) != RC_OK)
        return RC_FAILED;
    if (std::string(cls) == "DATASET") {
        // A record may carry the dataset's revision as DSET_REVISION, and that value wins.
        // Example: REVISION "A" and DSET_REVISION "B" give a key with REVISION "B".
        const std::string rev = text_of(record, "DSET_REVISION");
        if (!rev.empty() && MDscSetValue(*key, "REVISION", 0, rev.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc locking_order(const MDscEl *doc_key, std::string &eo)
{
    eo.clear();
    char buf[64] = {};
    // The call gets the address of the pointer and may replace it. A changed pointer means
    // allocated text, which is freed below after it has been copied.
    char *text = buf;
    const Rc rc = DCOM_CheckLockObj("DOC", doc_key, &text);
    // No lock is a normal result: RC_OK with an empty order, which move() takes as nothing to do.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    eo = str_rtrimmed(text);
    if (text != buf)
        std::free(text);
    return RC_OK;
}

bool order_open_for_comments(const std::string &eo)
{
    MDscOwner key, status;
    const char *names[] = {"STATUS"};
    if (MDscAddEl(key.out(), 1, "EO_ID", KDT_STR_TYPE, static_cast<short>(eo.size() + 1), 0, eo.c_str()) != RC_OK ||
        MDscCreateDBObj_Part(status.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, "EO", 1, names) !=
            RC_OK ||
        db_retrieve("EO", 0, key.d, status.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) != RC_OK)
        return false;
    const long value = number_of(status.d[0]);
    // Any other status is refused, and so are an order that cannot be read and a status without a
    // value, which number_of turns into -1.
    return value == 1 || value == 3 || value == 4 || value == 5;
}

PreRelMoves::~PreRelMoves()
{
    // The array is built up by the moves and belongs to this object.
    if (originals_ != nullptr)
        ArrayFree(originals_, 1);
}

Rc PreRelMoves::move(const MDscEl *dataset_key, const std::string &eo)
{
    TraceScope trace("linkm::PreRelMoves::move");
    if (eo.empty())
        return RC_OK;
    MDscOwner row;
    if (MDscCreateDBObj(row.out(), MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 0, "DATASET") != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(row.d);
    Rc rc = db_retrieve("DATASET", 0, dataset_key, row.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND)
        return RC_OK; // no such dataset: nothing to move
    if (rc != RC_OK)
        return rc;
    if (!text_of(row.d, "STORAGE_ID").empty())
        return RC_OK; // a stored medium, no file
    // Where the copy will be, noted before it is made.
    MDscOwner placed;
    // placed is the dataset's row with AREA_KEY replaced by the order, so it describes the new
    // location while row keeps the old one. Both are needed below.
    if (MDscCreateMDsc(placed.out(), 0, 1, nullptr, row.d) != RC_OK || MDscCopyValues(placed.d, row.d, 0) != RC_OK ||
        MDscSetValue(placed.d, "AREA_KEY", 0, eo.c_str()) != RC_OK)
        return RC_FAILED;
    // A file already in a pre-release area is refused before anything is
    // copied; any other file may have been copied even when the move fails
    // later, so its copy is in the journal before the move starts.
    if (!in_prerelease_area(text_of(row.d, "AREA_KEY"))) {
        if (FRB_JournalNote(placed.d, 'P', nullptr) != RC_OK || FRB_SetAdd(nullptr, placed.d, row.d, FRB_MODE_COPY) != RC_OK)
            return RC_FAILED;
    }
    // The array grows only when the move reports another original. Comparing counts tells whether
    // this call added one: 2 before and 3 after means yes. It is null before the first entry,
    // hence 0.
    const int32_t before = originals_ != nullptr ? originals_->row_count : 0;
    rc = DSET_FileMoveToPreRel(dataset_key, eo.c_str(), &originals_);
    if (rc != RC_OK)
        return rc;
    ++moved_;
    // A work-area original goes once the commit has succeeded.
    if (originals_ != nullptr && originals_->row_count > before && FRB_RemoveAfterCommit(row.d) != RC_OK)
        return RC_FAILED;
    return RC_OK;
}

Rc PreRelMoves::end(bool success)
{
    TraceScope trace("linkm::PreRelMoves::end");
    if (success)
        return FRB_EndTransaction(true);
    const Rc undone = FRB_EndTransaction(false);
    // A rollback that succeeds still returns RC_FAILED, so a caller can pass the result on without
    // a failed run looking like success.
    return undone == RC_OK ? RC_FAILED : undone;
}

} // namespace linkm
