// api/masschange/api_top_logical.cpp - one logical object of a mass change made for a
// real object's key values and handed out as its MBC_OBJECTS row (a client
// descriptor the caller frees with PRL_DescrFree).
//
// The change's own transaction rules apply: a failed insert rolls the open
// transaction back; commit 1 commits a success (a failure shows
// N-0204-TRANS-NO_ADD and rolls back), commit 0 leaves the transaction to
// the caller (PRL_CommitDB, PRL_RollBackDB).
#include "api/api_common.h"
#include "api/api_descr.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "mbc/mbc_logical.h"

VPDMAPI_EXPORT int TOP_CreateNewLogical(const char *change_id, ApiDescrHandle keys, const char *real_class,
                                        short skip_check, ApiDescrHandle *out_row, int32_t with_row_ids, short commit)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (out_row == nullptr)
        return rc_number(mess_report("S-0249-COMM-PROGRAM_ERROR", "TOP_CreateNewLogical"));
    *out_row = nullptr;
    mbc::Row row;
    Rc rc = TOP_CreateNewLogical(change_id, api::as_mdsc(keys), real_class, skip_check, row, with_row_ids, commit);
    if (rc != RC_OK)
        return rc_number(rc);
    MDscEl *copy = nullptr;
    if ((rc = api::copy_descriptor(&copy, row.get())) != RC_OK)
        return rc_number(rc);
    *out_row = api::as_handle(copy);
    return 1;
}
