// gui/frm_config.cpp - choosing configurations and caching the ZZ_CONFIG rows.
#include "gui/frm_config.h"

#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "gui/frm_rows.h"
#include "meta/from_gui.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

// Chooses configurations by evaluating the conditions of ZZ_CONFIG rows through an installed hook.
// CNFG_SelectPrimary reads the rows of the empty frame id from the database each time and stores
// its choice in the process-wide g_primary. CNFG_SelectSecondary takes a frame's rows through
// CNFG_GetAccess, which fills the resource cache by CNFG_ReadDB on a miss, and hands its choice to
// the caller. In both, the first row whose condition holds wins, and an empty configuration means
// that none did.
char g_primary[CNFG_LEN + 1] = "";
CnfgConditionHook g_hook = nullptr;

// The key is the frame_id at offset 0 of the entry. CNFG_FreeInternal is registered along with it,
// since each entry owns a separate block of rows.
bool ensure_type()
{
    RsrcType *t = RsrcGetType(CNFG_RSRC_TYPE);
    if (t != nullptr && t->entry_size > 0)
        return true;
    return RsrcTypeRegistration(CNFG_RSRC_TYPE, sizeof(FrmConfig), alignof(FrmConfig), 0, sizeof(FrmConfig::frame_id),
                                CNFG_FreeInternal) == RC_OK;
}

// Zero-fills the whole target first, so equal names give equal bytes when the result is a cache
// key. A null text gives an empty one.
void squeezed(char *target, std::size_t size, const char *text)
{
    std::memset(target, 0, size);
    std::snprintf(target, size, "%s", text != nullptr ? text : "");
    str_remove_blanks(target);
}

// 1 with *holds; a condition that is not defined does not hold.
[[nodiscard]] Rc evaluate(const char *cond, MethCtx *ctx, short flag, short *holds)
{
    *holds = 0;
    if (g_hook == nullptr)
        return RC_NOT_FOUND;
    return g_hook(cond, ctx, flag, holds);
}

} // namespace

void CNFG_SetConditionHook(CnfgConditionHook hook)
{
    g_hook = hook;
}

const char *CNFG_GetPrimary()
{
    return g_primary;
}

void CNFG_SetPrimary(const char *configuration)
{
    squeezed(g_primary, sizeof g_primary, configuration);
}

Rc CNFG_SelectPrimary(MethCtx *ctx, short trans_flags)
{
    TraceScope trace("CNFG_SelectPrimary");
    // The caller's pending work is committed first: its failure is this call's.
    if ((trans_flags & 1) && trans_commit() != RC_OK)
        return RC_FAILED;
    // Cleared only after the commit has succeeded, so a failed commit leaves the former primary in
    // place. A failure further down leaves it empty.
    g_primary[0] = '\0';
    std::vector<FrmConfigRow> rows;
    Rc rc = frm_read_config_rows("", rows);
    if (rc == RC_OK) {
        for (const FrmConfigRow &row : rows) {
            char cond[10];
            squeezed(cond, sizeof cond, row.COND_NAME);
            short holds = 0;
            const Rc r = evaluate(cond, ctx, 2, &holds);
            // An undefined condition ends the search with RC_OK and an empty primary, whereas
            // CNFG_SelectSecondary goes on to its next row.
            if (r == RC_NOT_FOUND)
                break;
            if (r != RC_OK) {
                rc = r;
                break;
            }
            if (holds) {
                squeezed(g_primary, sizeof g_primary, row.CONFIGURATION);
                break;
            }
        }
    }
    if (trans_flags & 1)
        commit_reads(); // ends the reads above: a failure loses nothing
    return rc;
}

// Frees the rows but not the entry itself. Resetting the pointer makes a second call on the same
// entry harmless.
void CNFG_FreeInternal(void *entry)
{
    auto *e = static_cast<FrmConfig *>(entry);
    std::free(e->rows);
    e->rows = nullptr;
    e->count = 0;
}

// Expects entry->frame_id to be filled in already. *size receives the bytes of the separate row
// block: three rows of 20 bytes give 60.
Rc CNFG_ReadDB(FrmConfig *entry, short, int32_t *size)
{
    TraceScope trace("CNFG_ReadDB");
    *size = 0;
    entry->count = 0;
    entry->rows = nullptr;
    std::vector<FrmConfigRow> rows;
    if (frm_read_config_rows(entry->frame_id, rows) != RC_OK)
        return RC_FAILED;
    // Having no rows is a success with a null pointer and count 0. CNFG_GetAccess stores that
    // result too, so a frame without configurations is not looked up in the database again while
    // its entry lasts.
    if (rows.empty())
        return RC_OK;
    // The block must come from the malloc family, because CNFG_FreeInternal releases it with free.
    auto *out = static_cast<FrmConfigEntryRow *>(std::calloc(rows.size(), sizeof(FrmConfigEntryRow)));
    if (out == nullptr)
        return mess_report("S-0200-COMM-NOMEMORY", "Frame Configurations");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        squeezed(out[i].cond_name, sizeof out[i].cond_name, rows[i].COND_NAME);
        squeezed(out[i].configuration, sizeof out[i].configuration, rows[i].CONFIGURATION);
    }
    entry->rows = out;
    entry->count = static_cast<short>(rows.size());
    *size = static_cast<int32_t>(rows.size() * sizeof(FrmConfigEntryRow));
    return RC_OK;
}

// The entry handed out belongs to the cache: callers must not free it, and should copy what they
// need before calling anything that may change the cache.
Rc CNFG_GetAccess(const char *frame_id, FrmConfig **entry, short trans_mode)
{
    *entry = nullptr;
    if (!ensure_type())
        return RC_FAILED;
    FrmConfig key;
    std::memset(&key, 0, sizeof key);
    squeezed(key.frame_id, sizeof key.frame_id, frame_id);
    void *found = nullptr;
    if (RsrcGetAccess(CNFG_RSRC_TYPE, key.frame_id, nullptr, &found) == RC_OK && found != nullptr) {
        *entry = static_cast<FrmConfig *>(found);
        return RC_OK;
    }
    int32_t size = 0;
    if (CNFG_ReadDB(&key, trans_mode, &size) != RC_OK)
        return RC_FAILED;
    void *stored = nullptr;
    if (RsrcInput(CNFG_RSRC_TYPE, &key, size, nullptr, &stored) != RC_OK || stored == nullptr) {
        // An entry that was not stored is still owned here, so its rows are released before
        // returning.
        CNFG_FreeInternal(&key);
        return RC_FAILED;
    }
    *entry = static_cast<FrmConfig *>(stored);
    return RC_OK;
}

// configuration needs room for CNFG_LEN + 1 = 10 bytes. It is emptied first, so it is also empty
// after a failure, and callers need the result to tell that from no row holding.
Rc CNFG_SelectSecondary(const char *frame_id, MethCtx *ctx, char *configuration, short trans_mode)
{
    TraceScope trace("CNFG_SelectSecondary");
    configuration[0] = '\0';
    FrmConfig *entry = nullptr;
    if (CNFG_GetAccess(frame_id, &entry, trans_mode) != RC_OK)
        return RC_FAILED;
    // Copy the rows out: evaluating a condition may touch the resource cache.
    std::vector<FrmConfigEntryRow> rows(entry->rows, entry->rows + entry->count);
    for (const FrmConfigEntryRow &row : rows) {
        short holds = 0;
        const Rc r = evaluate(row.cond_name, ctx, trans_mode, &holds);
        if (r == RC_NOT_FOUND)
            continue;
        // A failed evaluation ends the selection at once; later rows are not tried, since an
        // earlier one might have been the right choice.
        if (r != RC_OK)
            return r;
        if (holds) {
            std::snprintf(configuration, CNFG_LEN + 1, "%s", row.configuration);
            return RC_OK;
        }
    }
    return RC_OK;
}

// Squeezes the id as CNFG_GetAccess does, so the same key is found. The next access then reads the
// rows from the database again.
Rc CNFG_Free(const char *frame_id)
{
    if (!ensure_type())
        return RC_FAILED;
    char key[33];
    squeezed(key, sizeof key, frame_id);
    return RsrcDelete(CNFG_RSRC_TYPE, key, nullptr) == RC_OK ? RC_OK : RC_NOT_FOUND;
}

// Succeeds also when the type was never registered, as there is nothing to drop then. The primary
// configuration is not touched.
Rc CNFG_FreeAll()
{
    RsrcType *t = RsrcGetType(CNFG_RSRC_TYPE);
    if (t != nullptr && t->entry_size > 0)
        rsrc_discard_type(CNFG_RSRC_TYPE);
    return RC_OK;
}
