// frm_rows_dbtest.cpp - the frame dictionary rows as their record images.
#include "gui/tests/frm_db.h"

#include "core/result.h"
#include "db/fsql_cursor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using frmtest::FrmDb;

class FrmRows : public FrmDb {};

// A field event row is the 278-byte event image, padded to an even size, then
// the placing object's id; reading it leaves the SQL layer's alignment switch
// as the caller had it.
TEST_F(FrmRows, FieldEventsCarryThePlacingObjectAfterThePaddedEvent)
{
    exec("UPDATE ZZ_FRAME_EVENT SET OPTIONS='K=1234567890123456789012345678901234567890' WHERE FRM_PART='ITEM_ID'");
    for (short before : {0, 1}) {
        FSQL_SetGroupAlignSign(before);
        std::vector<FrmFieldEventRow> rows;
        ASSERT_EQ(RC_OK, frm_read_field_events("MAIN", "DEFAULT", "", rows));
        EXPECT_EQ(before, FSQL_GetGroupAlignSign());
        FSQL_SetGroupAlignSign(0);
        ASSERT_EQ(1u, rows.size());
        EXPECT_STREQ("PANEL", std::string(rows[0].FRM_OBJ_ID).substr(0, 5).c_str());
        EXPECT_EQ(' ', rows[0].FRM_OBJ_ID[5] == '\0' ? ' ' : rows[0].FRM_OBJ_ID[5]);
        EXPECT_STREQ("ITEM_ID", std::string(rows[0].event.FRM_PART).substr(0, 7).c_str());
        EXPECT_EQ(0, std::strncmp("K=1234567890", rows[0].event.OPTIONS, 12));
        EXPECT_EQ(5, rows[0].event.EVENT_TYPE);
    }
}

} // namespace
