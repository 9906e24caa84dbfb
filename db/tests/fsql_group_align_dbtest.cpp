// fsql_group_align_dbtest.cpp - the record layout of joined selects: a
// table's group of columns ends padded to its widest column while the
// group-alignment switch is on, so the next group starts where a record
// image of that table would end.
#include "testsupport/fsql_fixture.h"

#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"

#include <cstring>

namespace {

class FsqlGroupAlign : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A record image of G: C[4] at 0, N at 4, D[3] at 6, ends at 9, size 10.
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE G (C CHAR(3) NOT NULL, N DECIMAL(5,0) NOT NULL, "
                                        "D CHAR(2) NOT NULL)",
                                        nullptr),
                  RC_OK);
        ASSERT_EQ(FSQL_exec_immediately("INSERT INTO G VALUES ('abc', 7, 'xy')", nullptr), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
};

TEST_F(FsqlGroupAlign, AWholeTableGroupEndsPaddedOnlyWhileTheSwitchIsOn)
{
    struct Case {
        short sign;
        long next_group;
        short record_length;
    } const cases[] = {{1, 10, 14}, {0, 9, 12}};
    for (const Case &c : cases) {
        SelListEl sel[3] = {};
        sql_list_name(sel[0], "G", "*");
        sql_list_name(sel[1], "G", "D");
        FSQL_SetGroupAlignSign(c.sign);
        SqlCursor *cursor = nullptr;
        ASSERT_EQ(open_cursor("SELECT G.*, G.D FROM G", sel, nullptr, 1, &cursor), RC_OK);
        FSQL_SetGroupAlignSign(0);
        EXPECT_EQ(cursor->out->sqlvar[3].sqldata - cursor->row_buffer, c.next_group) << c.sign;
        EXPECT_EQ(cursor->record_length, c.record_length) << c.sign;
        char record[16] = {};
        ASSERT_EQ(exec_fetch(record, cursor->record_length, cursor), RC_OK);
        EXPECT_STREQ(record + c.next_group, "xy") << c.sign;
        int16_t n = 0;
        std::memcpy(&n, record + 4, sizeof n);
        EXPECT_EQ(n, 7) << c.sign;
        close_cursor(&cursor);
    }
}

} // namespace
