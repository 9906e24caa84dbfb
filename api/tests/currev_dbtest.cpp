// currev_dbtest.cpp - retrievals restricted to the revisions effective at a
// date, the record file a QUERY_FILE key asks for, and the title of a link.
//
//   P (A)  -> C  through ITEM_PS_DEF
//   C (A)  effective 2000-01-01 to 2020-01-01
//   C (B)  effective 2020-01-01 on
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/tests/modf_fixture.h"
#include "core/strutil.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

// Holds one parent item and one link row to a child key that has two revisions. The link row names
// the child by key alone, so the date given to a retrieval decides which revision comes back.
// sons_at reaches the child through the link and objects_at asks for it directly; both return
// "KEY|REVISION" texts and leave their handles in results_ for TearDown.
class ApiCurrentRevision : public ApiModfTest {
protected:
    void SetUp() override
    {
        ApiModfTest::SetUp();
        // A fatal failure or skip in the base SetUp only leaves that function, so it has to be
        // checked here before rows are put.
        if (IsSkipped() || HasFatalFailure())
            return;
        item(801, "P", "A", "20000101", "2147483647", "2000010100001");
        item(802, "C", "A", "20000101", "20200101", "2000010100001");
        // B starts on the day A ends, so a date well inside either range matches one revision
        // only.
        item(803, "C", "B", "20200101", "2147483647", "2020010100001");
        put("ITEM_PS_DEF",
            {{"ZZ_ID", "810"},
             {"DB_ZZ_ID", "1"},
             {"PARENT_ITEM", "P"},
             {"PARENT_REVISION", "A"},
             {"CHILD_ITEM", "C"},
             {"FIND_NO", "0010"},
             {"DATE_EFF_FROM", "20000101"},
             {"DATE_EFF_THRU", "2147483647"}});
        // The tests pass dates such as "15/06/2010", while the rows above hold them as YYYYMMDD.
        ASSERT_EQ(PRL_SetDateFormat("DD/MM/YYYY"), 1);
    }
    void TearDown() override
    {
        // Taken by reference because PRL_QueryClose sets the handle to null. Null entries from
        // failed retrievals are accepted silently.
        for (ApiQueryHandle &q : results_)
            PRL_QueryClose(&q);
        ApiModfTest::TearDown();
    }
    void item(int id, const char *key, const char *rev, const char *from, const char *thru, const char *systime)
    {
        put("ITEM",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", rev},
             {"STATUS", "7"},
             {"DATE_EFF_FROM", from},
             {"DATE_EFF_THRU", thru},
             {"ZZ_SYSTIME", systime}});
    }
    // "KEY|REVISION" of every row of a result.
    std::vector<std::string> keys(ApiQueryHandle q)
    {
        std::vector<std::string> out;
        // Moves the result's own cursor and stops at the null that follows the last row.
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            // Zeroed so that a read that writes nothing still leaves a terminated, empty text.
            char k[40] = {}, v[8] = {};
            PRL_DescrGetAttr(r, "ITEM_KEY", k, sizeof k, nullptr);
            PRL_DescrGetAttr(r, "REVISION", v, sizeof v, nullptr);
            out.push_back(str_rtrimmed(k) + "|" + str_rtrimmed(v));
        }
        return out;
    }
    std::vector<std::string> sons_at(const char *date)
    {
        ApiQueryHandle q = nullptr;
        ApiDescrHandle first = nullptr;
        const int rc = PRL_get_link_objects_cur_rev(8, "ITEM", "ITEM", descr({{"ITEM_KEY", "P"}, {"REVISION", "A"}}),
                                                    date, &q, &first);
        // Stored before the return code is looked at, so a handle set by a failing call is closed
        // too.
        results_.push_back(q);
        // A failure becomes a one-element list such as "rc 3", which no row text equals, so the
        // caller's comparison shows the code.
        if (rc != 1)
            return {"rc " + std::to_string(rc)};
        return keys(q);
    }
    std::vector<std::string> objects_at(const char *date)
    {
        ApiQueryHandle q = nullptr;
        ApiDescrHandle first = nullptr;
        const int rc = PRL_get_objects_cur_rev("ITEM", descr({{"ITEM_KEY", "C"}}), date, &q, &first);
        results_.push_back(q);
        if (rc != 1)
            return {"rc " + std::to_string(rc)};
        return keys(q);
    }
    static std::string read(const std::string &path)
    {
        // A file that can't be opened gives an empty text, which then fails the caller's search
        // for the title.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<ApiQueryHandle> results_;
};

TEST_F(ApiCurrentRevision, OnlyTheRevisionEffectiveAtTheDate)
{
    // 2010-06-15 lies in A's range of 2000 to 2020, and 2021-06-15 lies only in B's.
    EXPECT_EQ(sons_at("15/06/2010"), std::vector<std::string>{"C|A"});
    EXPECT_EQ(sons_at("15/06/2021"), std::vector<std::string>{"C|B"});
    // Without a date, null here and empty below, the revision with the open end is expected.
    EXPECT_EQ(sons_at(nullptr), std::vector<std::string>{"C|B"});
    EXPECT_EQ(objects_at("15/06/2010"), std::vector<std::string>{"C|A"});
    EXPECT_EQ(objects_at(""), std::vector<std::string>{"C|B"});
    // Every revision without the date.
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    ASSERT_EQ(PRL_get_item_sons(descr({{"ITEM_KEY", "P"}, {"REVISION", "A"}}), &q, &first), 1) << join(api_codes());
    results_.push_back(q);
    // The vectors are compared in order, so A must also come before B.
    EXPECT_EQ(keys(q), (std::vector<std::string>{"C|A", "C|B"}));

    // Bad input: a date, a link index, classes that are not the link's, a
    // handle already holding a result.
    EXPECT_EQ(objects_at("31/02/2010"), std::vector<std::string>{"rc 3"});
    // February has no 31st day, although the text fits the format. Reading the codes also empties
    // the list: this one is not among the three expected below.
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0102-COMM-DATE_ERROR"});
    ApiQueryHandle none = nullptr;
    EXPECT_EQ(PRL_get_link_objects_cur_rev(27, "ITEM", "ITEM", descr({{"ITEM_KEY", "P"}}), nullptr, &none, &first), 3);
    EXPECT_EQ(PRL_get_link_objects_cur_rev(8, "DOC", "ITEM", descr({{"DOC_KEY", "P"}}), nullptr, &none, &first), 3);
    // q still holds the sons from above. The call must refuse it instead of replacing the only
    // handle to an open result.
    EXPECT_EQ(PRL_get_objects_cur_rev("ITEM", descr({{"ITEM_KEY", "C"}}), nullptr, &q, &first), 3);
    // One code for each call, in call order: the link index 27, the class DOC, the handle in use.
    EXPECT_EQ(
        api_codes(),
        (std::vector<std::string>{"S-0208-COMM-INVPARAM", "E-0005-TRANS-REFERENCE_NOT_FOUND", "S-0208-COMM-INVPARAM"}));
    // The refused calls must leave the caller's handle as it was.
    EXPECT_EQ(none, nullptr);
}

TEST_F(ApiCurrentRevision, AQueryFileKeyWritesTheRowsUnderTheTitle)
{
    char *title = nullptr;
    ASSERT_EQ(DAPI_GetLinkTitle("ITEM", "ITEM", &title), 1);
    // Copied because the buffer is freed below, while the title is needed for the comparison with
    // the file.
    const std::string link_title = title;
    // title is still set from the first call, so this one is refused and the pointer stays valid
    // for free.
    EXPECT_EQ(DAPI_GetLinkTitle("ITEM", "ITEM", &title), 3);
    std::free(title);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
    // The second half of the test relies on " to " to tell a link's title from that of a single
    // class.
    EXPECT_NE(link_title.find(" to "), std::string::npos);

    const std::string file = work_ + "/rows.txt";
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    // QUERY_FILE travels in the same descriptor as the search values, but names the output file.
    ASSERT_EQ(
        PRL_get_item_sons(descr({{"ITEM_KEY", "P"}, {"REVISION", "A"}, {"QUERY_FILE", file.c_str()}}), &q, &first), 1)
        << join(api_codes());
    results_.push_back(q);
    std::string text = read(file);
    // rfind with position 0 matches only at the start, so the title must be the first line.
    EXPECT_EQ(text.rfind("RELATION=" + link_title + "\n", 0), 0u) << text;
    EXPECT_NE(text.find("REVISION=A\n"), std::string::npos);
    EXPECT_NE(text.find("REVISION=B\n"), std::string::npos);

    // Without this, rows left by the first retrieval could pass for output of the second.
    std::remove(file.c_str());
    ApiQueryHandle r = nullptr;
    ASSERT_EQ(
        PRL_get_objects(descr({{"QUERY_CLASS", "ITEM"}, {"ITEM_KEY", "P"}, {"QUERY_FILE", file.c_str()}}), &r, &first),
        1)
        << join(api_codes());
    results_.push_back(r);
    text = read(file);
    EXPECT_EQ(text.rfind("RELATION=", 0), 0u) << text;
    EXPECT_EQ(text.find(" to "), std::string::npos);
    EXPECT_NE(text.find("ITEM_KEY=P\n"), std::string::npos);
    // The child is in the same table, so its absence shows that the key restricted what was
    // written.
    EXPECT_EQ(text.find("ITEM_KEY=C\n"), std::string::npos);
}

} // namespace
