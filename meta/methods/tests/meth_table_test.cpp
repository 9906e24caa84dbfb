// meth_table_test.cpp - the handler tables: rows registered, replaced,
// removed and found by name, against a name-keyed model of the same steps.
#include "core/result.h"
#include "core/strutil.h"
#include "meta/methods/meth_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The tests tell rows apart by the addresses of these three handlers and never call them.
Rc first(MethCtx *, uint16_t)
{
    return RC_OK;
}
Rc second(MethCtx *, uint16_t)
{
    return RC_OK;
}
Rc third(MethCtx *, uint16_t)
{
    return RC_OK;
}

// Lookups return a handler while rows and the model hold a plain pointer, so comparisons go
// through this one conversion. A failed lookup must still come out as nullptr here, since check
// compares it with the model's nullptr.
void *address(MethHandler h)
{
    return meth_address(h);
}

// The tables as plain maps of trimmed names: what each step must leave.
struct Model {
    // METH_TABLE_A and METH_TABLE_B index this array directly, so their values have to stay 0 and
    // 1.
    std::map<std::string, void *> rows[2];

    // The last put under a trimmed name wins: in kRowsA "TBL_First" starts as first and ends as
    // third.
    Rc put(const char *name, void *a, short table)
    {
        const std::string key = str_rtrimmed(name);
        // Refused rows return before operator[] runs, which would otherwise leave an entry with a
        // null address behind.
        if (key.empty() || a == nullptr)
            return RC_FAILED;
        rows[table][key] = a;
        return RC_OK;
    }
    // A refused row doesn't stop the rest. kRowsA yields RC_FAILED because of its blank name and
    // its null address, yet four names are stored.
    Rc put_rows(const MethTable *r, short count, short table)
    {
        Rc rc = RC_OK;
        for (short i = 0; i < count; ++i)
            if (put(r[i].name, r[i].address, table) != RC_OK)
                rc = RC_FAILED;
        return rc;
    }
    // Only trailing blanks are cut, so " TBL_First" is a different name and gives nullptr, as does
    // a name in another case.
    void *find(const char *name, short table) const
    {
        const auto it = rows[table].find(str_rtrimmed(name));
        return it == rows[table].end() ? nullptr : it->second;
    }
};

// Each row is a case of its own: padded name, blank name, null address, a duplicate that replaces,
// a name that table B holds too, and a name too long for in-place string storage.
const MethTable kRowsA[] = {
    {"TBL_First", address(first)},
    {"TBL_Second  ", address(second)},
    {"   ", address(third)},
    {"TBL_NoAddress", nullptr},
    {"TBL_First", address(third)},
    {"TBL_Shared", address(first)},
    {"TBL_AVeryLongHandlerNameThatNoShortStringHolds", address(second)},
};
// "TBL_Shared" has another handler here than in kRowsA, so a lookup that went to the wrong table
// would show.
const MethTable kRowsB[] = {
    {"TBL_Shared", address(second)},
    {"TBL_OnlyB ", address(third)},
};

TEST(MethTable, RowsAreFoundAsANameKeyedMapHoldsThem)
{
    Model model;
    const auto check = [&model](const char *step) {
        static const char *const names[] = {"TBL_First",     "TBL_First  ",
                                            "TBL_Second",    "TBL_Second  ",
                                            "TBL_Shared",    "TBL_OnlyB",
                                            "TBL_NoAddress", "",
                                            "   ",           "tbl_first",
                                            " TBL_First",    "TBL_Alone",
                                            "TBL_Alone   ",  "TBL_Gone",
                                            "TBL_Temp",      "TBL_Fir",
                                            "TBL_FirstX",    "TBL_AVeryLongHandlerNameThatNoShortStringHolds"};
        for (const char *n : names) {
            EXPECT_EQ(address(METH_FindFunctionAddress(n)), model.find(n, METH_TABLE_A)) << step << " A [" << n << "]";
            // Table B is compared only for names the model holds there; what
            // METH_GetNotUnifFunction gives for other names is left unasserted.
            if (void *b = model.find(n, METH_TABLE_B)) {
                EXPECT_EQ(METH_GetNotUnifFunction(n), b) << step << " B [" << n << "]";
            }
        }
        EXPECT_EQ(address(METH_FindFunctionAddress(nullptr)), nullptr) << step;
    };

    const short count_a = static_cast<short>(std::size(kRowsA));
    EXPECT_EQ(METH_RegisterTable(kRowsA, count_a, METH_TABLE_A), model.put_rows(kRowsA, count_a, METH_TABLE_A));
    // meth_register_rows is given the array without a count, while the model needs the 2 spelled
    // out; adding a row to kRowsB means changing it.
    EXPECT_EQ(meth_register_rows(kRowsB, METH_TABLE_B), model.put_rows(kRowsB, 2, METH_TABLE_B));
    check("tables");

    // Names given alone may live in a caller's buffer, reused afterwards.
    char buffer[64];
    std::strcpy(buffer, "TBL_Alone   ");
    EXPECT_EQ(METH_RegisterHandler(buffer, second), model.put(buffer, address(second), METH_TABLE_A));
    std::strcpy(buffer, "TBL_Gone");
    meth_register(buffer, third);
    (void)model.put(buffer, address(third), METH_TABLE_A);
    std::strcpy(buffer, "TBL_Temp");
    EXPECT_EQ(METH_RegisterNotUnified(buffer, address(first)), model.put(buffer, address(first), METH_TABLE_B));
    // This replaces second with third in table B only; table A must go on giving first for the
    // same name.
    EXPECT_EQ(METH_RegisterHandler("TBL_Shared", third, METH_TABLE_B),
              model.put("TBL_Shared", address(third), METH_TABLE_B));
    EXPECT_EQ(METH_RegisterHandler("  ", first), RC_FAILED);
    EXPECT_EQ(METH_RegisterHandler("TBL_Null", nullptr), RC_FAILED);
    // All 63 characters are overwritten, so a row that still pointed into the buffer would lose
    // its name and fail the next check.
    std::memset(buffer, 'x', sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    check("alone");

    // Removed, then registered again, from a table row and from a buffer.
    METH_UnregisterHandler("TBL_Gone  ");
    // The model's keys are trimmed, so the plain name is erased although the call above passed two
    // trailing blanks.
    model.rows[METH_TABLE_A].erase("TBL_Gone");
    METH_UnregisterHandler("TBL_First");
    model.rows[METH_TABLE_A].erase("TBL_First");
    check("removed");
    std::strcpy(buffer, "TBL_Gone");
    EXPECT_EQ(METH_RegisterHandler(buffer, first), model.put(buffer, address(first), METH_TABLE_A));
    // "TBL_First" came from a static row before its removal and now comes back from the buffer,
    // which is overwritten again before the check.
    std::strcpy(buffer, "TBL_First");
    EXPECT_EQ(METH_RegisterHandler(buffer, second), model.put(buffer, address(second), METH_TABLE_A));
    std::memset(buffer, 'y', sizeof buffer - 1);
    check("again");
    // Rows from kRowsA take over again, so "TBL_First" goes from second back to third, while
    // "TBL_Alone" and "TBL_Gone" stay as they are.
    EXPECT_EQ(METH_RegisterTable(kRowsA, count_a, METH_TABLE_A), model.put_rows(kRowsA, count_a, METH_TABLE_A));
    check("tables again");
}

// Enough rows to make the tables grow, with removals inside runs of rows
// that share slots: every name is found as the model holds it, at each step.
TEST(MethTable, ManyRowsGrowAndRemoveAsANameKeyedMapHoldsThem)
{
    // A deque doesn't move its elements when it grows at the end, so the c_str pointers in rows
    // stay valid; a growing vector would move short strings and their text with them.
    static std::deque<std::string> kept; // registration tables outlive the tables
    std::vector<MethTable> rows;
    // The number at the end keeps names unique and the run of x varies their length: 25 gives
    // "TBL_Many_xx25".
    for (int i = 0; i < 5000; ++i)
        rows.push_back({kept.emplace_back("TBL_Many_" + std::string(static_cast<std::size_t>(i % 23), 'x') +
                                          std::to_string(i))
                            .c_str(),
                        address(i % 3 == 0 ? first : i % 3 == 1 ? second : third)});
    Model model;
    const auto check = [&](const char *step) {
        for (const MethTable &r : rows) {
            // ASSERT leaves only this lambda, at the first mismatch, so one broken table doesn't
            // report thousands of rows; the test itself goes on.
            ASSERT_EQ(address(METH_FindFunctionAddress(r.name)), model.find(r.name, METH_TABLE_A))
                << step << " A [" << r.name << "]";
            if (void *b = model.find(r.name, METH_TABLE_B)) {
                ASSERT_EQ(METH_GetNotUnifFunction(r.name), b) << step << " B [" << r.name << "]";
            }
        }
        // This is the prefix of every registered name but not itself a name, so a match on the
        // beginning alone would show.
        EXPECT_EQ(address(METH_FindFunctionAddress("TBL_Many_")), nullptr) << step;
    };
    const short half = static_cast<short>(rows.size() / 2);
    EXPECT_EQ(METH_RegisterTable(rows.data(), half, METH_TABLE_A), model.put_rows(rows.data(), half, METH_TABLE_A));
    EXPECT_EQ(METH_RegisterTable(rows.data() + half, half, METH_TABLE_A),
              model.put_rows(rows.data() + half, half, METH_TABLE_A));
    EXPECT_EQ(METH_RegisterTable(rows.data(), 700, METH_TABLE_B), model.put_rows(rows.data(), 700, METH_TABLE_B));
    check("registered");

    // The step depends on the index, giving 0, 1, 3, 7, 8, 10, 14 and so on: neighbours and gaps
    // are both removed.
    for (std::size_t i = 0; i < rows.size(); i += (i % 7) + 1) {
        METH_UnregisterHandler(rows[i].name);
        model.rows[METH_TABLE_A].erase(rows[i].name);
    }
    // Removing an unknown name must change nothing, so the model isn't touched.
    METH_UnregisterHandler("TBL_Many_never");
    check("removed");

    // Back again, some alone from a reused buffer, some replaced.
    char buffer[64];
    // Every third row started with first and now gets third, whether it was removed before or is
    // still there to be replaced.
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        std::snprintf(buffer, sizeof buffer, "%s  ", rows[i].name);
        EXPECT_EQ(METH_RegisterHandler(buffer, third), model.put(buffer, address(third), METH_TABLE_A));
    }
    std::memset(buffer, 'z', sizeof buffer - 1);
    // The first 1000 rows return to their original handlers, so index 3 goes from third back to
    // first, while index 1002 keeps third.
    EXPECT_EQ(METH_RegisterTable(rows.data(), 1000, METH_TABLE_A), model.put_rows(rows.data(), 1000, METH_TABLE_A));
    check("again");
}

} // namespace
