// frm_refresh_dbtest.cpp - the lists of a frame read again: a changed object
// shows its stored values, a deleted one leaves the list, the others stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_trans.h"
#include "methods/frame/frm_refresh.h"
#include "methods/tests/frames_db.h"

namespace {

class FrmRefresh : public gentest::FramesDb {};

TEST_F(FrmRefresh, ChangedRowsAreReadAgainAndDeletedOnesLeave)
{
    item(1, "AX1", "A");
    item(2, "AX2", "A");
    item(3, "AX3", "A");
    EXPECT_EQ(trans_commit(), RC_OK);
    FrmFrame *f = frame("ITEM_LIST");
    FrmObject *list = object(f, "ITEMS", 1, "ITEM", {"ITEM_KEY", "REVISION", "STATUS"});
    for (const char *key : {"AX1", "AX2", "AX3"})
        add_row(list, {{"ITEM_KEY", key}, {"REVISION", "A"}, {"STATUS", "0"}});
    exec("UPDATE ITEM SET STATUS = 2 WHERE ITEM_KEY = 'AX1'");
    exec("DELETE FROM ITEM WHERE ITEM_KEY = 'AX2'");
    MethCtx ctx = context(f, list, "ITEM");
    ASSERT_EQ(RC_OK, METH_RefreshFrmLBOX(&ctx, 1));
    std::vector<std::string> rows;
    for (int32_t r = 0; r < frm_array_of(list)->row_count; ++r)
        rows.push_back(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(list, "ITEM_KEY", r))) + "/" +
                       std::to_string(*static_cast<const short *>(FRM_Fro_GetValueByID(list, "STATUS", r))));
    EXPECT_EQ((std::vector<std::string>{"AX1/2", "AX3/0"}), rows);
    EXPECT_EQ(codes(), std::vector<std::string>{});

    // No frame above the calling one: nothing to refresh.
    MethCtx up = context(f, list, "ITEM", "INVK_FRM");
    EXPECT_EQ(RC_FAILED, METH_RefreshFrmLBOX(&up, 1));
}

} // namespace
