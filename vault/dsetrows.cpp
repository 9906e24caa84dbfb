// vault/dsetrows.cpp - rows written with their dataset files, and the
// dataset question.
#include "vault/dsetrows.h"

#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_auth.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "vault/rbjournal.h"
#include "vault/rollback.h"
#include "vault/vault_util.h"

using vaultutil::text;

namespace {

bool blank_storage(const MDscEl *d)
{
    return text(d, "STORAGE_ID").empty();
}

[[nodiscard]] Rc row_copy(Array *a, int32_t i, MDscOwner &out)
{
    out.reset();
    return ArrayCopyFromRow(a, i, out.out(), 0, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The file operation of one dataset row: moved (0, 5) or copied (1) from its
// source row.
[[nodiscard]] Rc file_operation(MDscEl *row, MDscEl *source, short mode, short overwrite, short flags)
{
    if (mode == FRB_MODE_COPY)
        return ECOM_MDscCopyFile(row, source, overwrite, flags, 0);
    if (mode == FRB_MODE_MOVE || mode == FRB_MODE_MOVE_NEW)
        return ECOM_MDscMoveFile(row, source, overwrite, flags, 0);
    return RC_OK;
}

[[nodiscard]] Rc empty_names(MDscEl *d)
{
    for (const char *name : {"AREA_KEY", "DSET_NAME"})
        if (vaultutil::has(d, name) && MDscSetValue(d, name, 0, "") != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

} // namespace

Rc ArrayInsertToDBbyPos(Array *rows, Array *sources, const char *cls, short mode, MDscEl *update, const char *,
                        short flags, const short *marks, short invert)
{
    TraceScope trace("ArrayInsertToDBbyPos");
    if (!rows || rows->row_count < 1)
        return RC_OK;
    if (!cls)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ArrayInsertToDBbyPos");
    if (sources && sources->row_count != rows->row_count)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "ArrayInsertToDBbyPos");
    const bool dataset = str_rtrimmed(cls) == "DATASET";
    MDscOwner key, record, saved;
    void *kb = nullptr, *rb = nullptr;
    if (MDscCreateIdentObj(key.out(), 0, 1, &kb, cls, 0) != RC_OK || MDscCreateDBObj(record.out(), 0, 1, &rb, 1, cls) != RC_OK)
        return RC_FAILED;
    for (Array *a : {rows, sources}) {
        if (!a)
            continue;
        for (short i = 0; a->descr[i].name; ++i)
            if (!vaultutil::has(record.d, a->descr[i].name))
                return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, a->descr[i].name, cls);
    }
    if (update &&
        (MDscCreateMDsc(saved.out(), 0, 0, nullptr, update) != RC_OK || MDscCopyValues(saved.d, update, 0) != RC_OK))
        return RC_FAILED;

    Rc rc = RC_OK;
    for (int32_t i = 0; i < rows->row_count && rc == RC_OK; ++i) {
        const bool chosen = !marks || (invert ? marks[i] != 0 : marks[i] == 0);
        if (!chosen)
            continue;
        MDscOwner row, source;
        if (row_copy(rows, i, row) != RC_OK || (sources && row_copy(sources, i, source) != RC_OK))
            return RC_FAILED;
        if (dataset && mode == FRB_MODE_MOVE && source.d && vaultutil::has(source.d, "STORAGE_ID") &&
            blank_storage(source.d) && vaultutil::has(source.d, "AREA_KEY")) {
            AreaInfo area;
            if (vault_resolve_area(source.d, area, false, false, flags, 0) != RC_OK)
                return RC_FAILED;
            if (area.kind == AREA_KIND_RELEASE)
                continue; // released files stay where they are
        }
        MDscSetEmptyAll(key.d);
        MDscSetEmptyAll(record.d);
        if (MDscCopyValues(key.d, row.d, 0) != RC_OK || MDscCopyValues(record.d, row.d, 0) != RC_OK)
            return RC_FAILED;
        if (dataset && !blank_storage(record.d)) {
            if (mode != FRB_MODE_MOVE) {
                if (empty_names(record.d) != RC_OK)
                    return RC_FAILED;
            } else if (update && empty_names(update) != RC_OK) {
                return RC_FAILED;
            }
        }
        {
            AuthChecksOff unchecked;
            if (mode != FRB_MODE_MOVE)
                rc = ETRN_InsertObj(cls, record.d, 0, flags, 1, 1, 1);
            else if (update)
                rc = ETRN_UpdateObj(cls, 0, key.d, update, 0, flags, 1);
        }
        if (rc == RC_OK && dataset && mode != FRB_MODE_REMOVE && source.d && blank_storage(source.d)) {
            short overwrite = mode == FRB_MODE_MOVE ? 0 : 1;
            if (overwrite) {
                // A file that another row of the same key and area still
                // names is never overwritten.
                MDscOwner where;
                const std::string dkey = text(row.d, "DSET_KEY"), akey = text(row.d, "AREA_KEY");
                long same = 0;
                if (MDscAddEl(where.out(), 1, "DSET_KEY", KDT_STR_TYPE, 15, 0, dkey.c_str()) != RC_OK ||
                    MDscAddEl(where.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, akey.c_str()) != RC_OK ||
                    META_GetCount("DATASET", where.d, &same, 0, 0) != RC_OK)
                    return RC_FAILED;
                if (same > 1)
                    overwrite = 0;
            }
            // Noted on disk first, so a crash cannot leave it beyond the journal's reach.
            const bool moved = mode == FRB_MODE_MOVE || mode == FRB_MODE_MOVE_NEW;
            rc = FRB_JournalNote(row.d, 'P', moved ? source.d : nullptr);
            if (rc == RC_OK)
                rc = file_operation(row.d, source.d, mode, overwrite, flags);
            // The undo must know the file, or a rollback would leave it.
            if (rc == RC_OK)
                rc = FRB_SetAdd(nullptr, row.d, source.d, mode);
        }
        if (update && MDscCopyValues(update, saved.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return rc;
}

Rc VAULT_AskDatasets(Array *rows, const char *cls, short, short *marks)
{
    TraceScope trace("VAULT_AskDatasets");
    if (!rows || !marks)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "VAULT_AskDatasets");
    for (int32_t i = 0; i < rows->row_count; ++i)
        marks[i] = 0;
    if (settings_get()->unattended)
        return RC_OK;
    for (int32_t i = 0; i < rows->row_count; ++i) {
        MDscOwner row;
        if (row_copy(rows, i, row) != RC_OK)
            return RC_FAILED;
        const std::string key = text(row.d, "DSET_KEY"), rev = text(row.d, "REVISION"), name = text(row.d, "DSET_NAME");
        int reply = MESS_REPLY_YES;
        (void)display_question_reply(const_cast<char *>("YES_ALL_CANCEL_QUESTION_FRM"), &reply, "Q-1042-CHECKOUT-PROJ",
                                     "OBJECT_UndoList", 4, cls ? cls : "", key.c_str(), rev.c_str(), name.c_str());
        if (reply == MESS_REPLY_CANCEL)
            return RC_FAILED;
        if (reply == MESS_REPLY_ALL)
            break;
        if (reply == MESS_REPLY_NO)
            marks[i] = 1;
    }
    return RC_OK;
}
