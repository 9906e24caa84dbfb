// refdes_dbtest.cpp - reference designators: range expansion into a list and
// the save of a link's designators with the quantity check, against the
// REF_DES_DEF and ITEM_PS_DEF tables of the small product.
#include "product/refdes.h"
#include "product/tests/tree_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/mess.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include <algorithm>

namespace {

using treetest::TreeDbTest;

std::vector<int> g_replies;
std::vector<std::string> g_questions;

int answer(void *, int *reply, const MessLine *lines, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(lines[i]) + "\n";
    g_questions.push_back(text);
    if (!g_replies.empty()) {
        *reply = g_replies.front();
        g_replies.erase(g_replies.begin());
    }
    return 1;
}

class RefDes : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string dir = std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/base/";
        for (const auto &row : read(dir + "zz_identifiers.dat"))
            if (row.at("CLASS_ID") == "REF_DES_DEF") {
                ident_ = row.at("IDENTIFIER_ID");
                exec(treetest::insert_row("ZZ_IDENTIFIERS", row));
            }
        for (const auto &row : read(dir + "zz_keys_in_id.dat"))
            if (row.at("IDENTIFIER_ID") == ident_) exec(treetest::insert_row("ZZ_KEYS_IN_ID", row));
        for (const auto &[file, table] : {std::pair{"zz_class_ctlg.dat", "ZZ_CLASS_CTLG"},
                                          std::pair{"zz_class_attr.dat", "ZZ_CLASS_ATTR"},
                                          std::pair{"zz_dflt_vals.dat", "ZZ_DFLT_VALS"}})
            for (const auto &row : read(dir + file))
                if (row.at("CLASS_ID") == "REF_DES_DEF") exec(treetest::insert_row(table, row));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), 1);
        reset_caches();
        codes();
        g_replies.clear();
        g_questions.clear();
        display_qst_reply_int1 = answer;
        settings_get()->interactive = 1;
    }
    void TearDown() override
    {
        display_qst_reply_int1 = nullptr;
        free_array(list_);
        TreeDbTest::TearDown();
    }

    // The link key of A/A -> B find 0010 (quantity 2).
    MDscEl *link_key(const char *child = "B", const char *find = "0010")
    {
        MDscOwner key;
        void *block = nullptr;
        EXPECT_EQ(MDscCreateIdentObj(key.out(), 0, 1, &block, "ITEM_PS_DEF", 0), 1);
        MDscSetValue(key.d, "PARENT_ITEM", 0, "A");
        MDscSetValue(key.d, "PARENT_REVISION", 0, "A");
        MDscSetValue(key.d, "CHILD_ITEM", 0, child);
        MDscSetValue(key.d, "FIND_NO", 0, find);
        return key.release();
    }
    // Designators of the list with the given load and quantity each.
    void designators(const char *key, int16_t from, int16_t thru, int16_t load, double qty)
    {
        MDscOwner rec;
        MDscAddEl(rec.out(), 1, "DESIGNATION_LOAD", KDT_SHORT_TYPE, 2, 0, &load);
        MDscAddEl(rec.out(), 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, &qty);
        ASSERT_EQ(DCOM_RD_addrange(rec.d, &list_, key, from, thru), 1);
    }
    double link_quantity()
    {
        MDscOwner key(link_key()), out;
        MDscAddEl(out.out(), 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr);
        EXPECT_EQ(db_retrieve("ITEM_PS_DEF", 0, key.d, out.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK), 1);
        const double q = *static_cast<double *>(out.d[0].value);
        trans_commit();
        return q;
    }
    // The stored designators of the link, in key order.
    std::vector<std::string> stored()
    {
        MDscOwner key(link_key()), sel;
        MDscAddEl(sel.out(), 1, "DESIGNATION_KEY", KDT_STR_TYPE, 16, 0, nullptr);
        Array *rows = nullptr;
        const short rc = ETRN_SelectFromClass("REF_DES_DEF", key.d, sel.d, OPEN_FLEXIBLE, &rows, nullptr, 0, 16, 0,
                                              nullptr, 16, nullptr, TRANS_END_NO_ROLLBACK);
        EXPECT_TRUE(rc == 1 || rc == 5);
        std::vector<std::string> keys = column(rows, "DESIGNATION_KEY");
        free_array(rows);
        trans_commit();
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    short save(short force = 0)
    {
        MDscOwner key(link_key());
        FSQL_SetTransState(TRANS_CHANGES);
        return DCOM_RD_SaveDb("ITEM_PS_DEF", "REF_DES_DEF", key.d, list_, force);
    }

    std::string ident_;
    Array *list_ = nullptr;
};

TEST_F(RefDes, RangesExpandSkipDuplicatesAndStopWhenTooLong)
{
    struct Case {
        const char *name;
        const char *key;
        int16_t from, thru;
        short rc;
        std::vector<std::string> keys;
        std::vector<std::string> codes;
    };
    const int16_t E = KDT_EMPTY_SHORT;
    const std::vector<Case> cases = {
        {"range", "R", 1, 10, 1, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10"}, {}},
        {"key alone", "R  ", E, E, 1, {"R"}, {}},
        {"one end", "R", 5, E, 1, {"R5"}, {}},
        {"reversed", "R", 10, 1, 6, {}, {"E-1033-ATTR-NEGATIVE"}},
        {"negative", "R", -2, 3, 6, {}, {"E-1033-ATTR-NEGATIVE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        free_array(list_);
        EXPECT_EQ(DCOM_RD_addrange(nullptr, &list_, c.key, c.from, c.thru), c.rc);
        EXPECT_EQ(column(list_, "DESIGNATION_KEY"), c.keys);
        EXPECT_EQ(codes(), c.codes);
    }

    // R3 already listed: reported once, the other nine are added after it.
    free_array(list_);
    ASSERT_EQ(DCOM_RD_addrange(nullptr, &list_, "R", 3, 3), 1);
    EXPECT_EQ(DCOM_RD_addrange(nullptr, &list_, "R", 1, 10), 1);
    EXPECT_EQ(list_->row_count, 10);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9006-TRANS-DUPLICATEDKEY"});

    // 14 characters leave room for two digits: 1 to 99 stay, 100 stops the range.
    free_array(list_);
    EXPECT_EQ(DCOM_RD_addrange(nullptr, &list_, "ABCDEFGHIJKLMN", 1, 200), 3);
    ASSERT_EQ(list_->row_count, 99);
    EXPECT_EQ(column(list_, "DESIGNATION_KEY").back(), "ABCDEFGHIJKLMN99");
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1034-ATTR-LONG"});
}

TEST_F(RefDes, SaveAsksAboutTheQuantityAndActsOnTheReply)
{
    designators("R", 1, 3, 1, 1.0);
    struct Case {
        const char *name;
        int reply;
        short rc;
        double quantity;
        size_t rows;
    };
    for (const Case &c : {Case{"no keeps", MESS_REPLY_NO, 1, 2, 3}, Case{"cancel saves nothing", MESS_REPLY_CANCEL, 3, 2, 3},
                          Case{"yes takes the total", MESS_REPLY_YES, 1, 3, 3}}) {
        SCOPED_TRACE(c.name);
        g_replies = {c.reply};
        g_questions.clear();
        EXPECT_EQ(save(), c.rc);
        ASSERT_EQ(g_questions.size(), 1u);
        EXPECT_NE(g_questions[0].find("quantity is 2 but"), std::string::npos) << g_questions[0];
        EXPECT_NE(g_questions[0].find("add up to 3"), std::string::npos) << g_questions[0];
        EXPECT_DOUBLE_EQ(link_quantity(), c.quantity);
        EXPECT_EQ(stored().size(), c.rows);
    }
    // Now the quantity agrees: nothing is asked.
    g_questions.clear();
    EXPECT_EQ(save(), 1);
    EXPECT_TRUE(g_questions.empty());
    codes();
}

TEST_F(RefDes, SaveWithoutLoadAsRequiredAndEmptyLists)
{
    // Nothing carries load: a warning, the quantity stays.
    designators("C", 1, 2, 0, 1.0);
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-1034-NO-LOAD"});
    EXPECT_TRUE(g_questions.empty());
    EXPECT_DOUBLE_EQ(link_quantity(), 2);

    // As required: never asked, kept unless forced.
    exec("UPDATE ITEM_PS_DEF SET AS_REQUIRED = 1 WHERE CHILD_ITEM = 'B' AND PARENT_ITEM = 'A'");
    trans_commit();
    free_array(list_);
    designators("R", 1, 5, 1, 1.0);
    EXPECT_EQ(save(), 1);
    EXPECT_TRUE(g_questions.empty());
    EXPECT_DOUBLE_EQ(link_quantity(), 2);
    EXPECT_EQ(save(1), 1);
    EXPECT_DOUBLE_EQ(link_quantity(), 5);

    // An empty list removes the link's designators and asks nothing.
    free_array(list_);
    EXPECT_EQ(save(), 1);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(g_questions.empty());

    // A link that does not exist: 5, nothing stored.
    designators("R", 1, 1, 1, 1.0);
    MDscOwner missing(link_key("Z", "9999"));
    FSQL_SetTransState(TRANS_CHANGES);
    EXPECT_EQ(DCOM_RD_SaveDb("ITEM_PS_DEF", "REF_DES_DEF", missing.d, list_, 0), 5);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0112-COMM-NOT_FOUND"});
}

TEST_F(RefDes, LoadTotalsAboveAShortStayWhole)
{
    // Two placements of 20000 each: 40000, which a 16-bit total would wrap.
    designators("R", 1, 2, 1, 20000.0);
    g_replies = {MESS_REPLY_YES};
    EXPECT_EQ(save(), 1);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("add up to 40000"), std::string::npos) << g_questions[0];
    EXPECT_DOUBLE_EQ(link_quantity(), 40000);
    EXPECT_EQ(stored(), (std::vector<std::string>{"R1", "R2"}));
    codes();
}

TEST_F(RefDes, ADesignatorRowNeverMovesToAnotherLink)
{
    // The row names another link; the save stores it under the saved link.
    designators("R", 1, 1, 1, 2.0);
    ASSERT_EQ(ArraySetValue(list_, 0, "CHILD_ITEM", "C"), 1);
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(stored(), std::vector<std::string>{"R1"});
}

} // namespace
