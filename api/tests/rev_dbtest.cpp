// rev_dbtest.cpp - revisions through the library: renaming a revision in
// work with its check-out history row, the ordered list of revisions, the
// revision in effect at a date and the key descriptor checks.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "api/api_sqlutil.h"
#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/schema_catalog.h"
#include "meta/objects/tests/base_rows.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;

class ApiRevisions : public ApiDbTest {
protected:
    void SetUp() override
    {
        ApiDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &r : objtest::base_class_rows({"DOC", "CHECK_DOC", "DOC_DATASET", "DOC_PS"}))
            exec(r);
        // D1: A (released, in effect during 2020), B (released, from 2021),
        // C (in work); D2: A.
        exec(doc_row("D1", "A", " ", 7, 20200101, 20210101));
        exec(doc_row("D1", "C", "B", 0, 29990101, KDT_DATE_FOREVER));
        exec(doc_row("D1", "B", "A", 7, 20210101, KDT_DATE_FOREVER));
        exec(doc_row("D2", "A", " ", 7, 20200101, KDT_DATE_FOREVER));
        exec("INSERT INTO CHECK_DOC (ZZ_ID, DB_ZZ_ID, DOC_KEY_FROM, REVISION_FROM, DOC_KEY_TO, REVISION_TO, "
             "CHECKED_BY, CHECKED_DATE, CHECKED_TIME, EO_ID, CHECK_TYPE) VALUES (9001, 1, 'D1', 'B', 'D1', 'C', "
             "'admin', 20240101, 0, ' ', 1)");
        commit_all();
        reset_caches();
        STUP_Free();
        (void)trans_disconnect();
    }
    std::string doc_row(const char *key, const char *rev, const char *prev, int status, int32_t from, int32_t thru)
    {
        const std::map<std::string, std::string> values = {
            {"ZZ_ID", std::to_string(++next_id_)},      {"DOC_KEY", std::string("'") + key + "'"},
            {"REVISION", std::string("'") + rev + "'"}, {"PREV_REVISION", std::string("'") + prev + "'"},
            {"STATUS", std::to_string(status)},         {"DATE_EFF_FROM", std::to_string(from)},
            {"DATE_EFF_THRU", std::to_string(thru)},
        };
        std::string cols, vals;
        for (const SchemaColumn &c : SCHEMA_FindTable("DOC")->columns) {
            const auto v = values.find(c.name);
            cols += (cols.empty() ? "" : ", ") + std::string(c.name);
            vals += (vals.empty() ? "" : ", ") +
                (v != values.end()                ? v->second
                     : c.type == SchemaType::Char ? std::string("' '")
                                                  : "0");
        }
        return "INSERT INTO DOC (" + cols + ") VALUES (" + vals + ")";
    }
    static std::vector<std::string> column(const std::string &text)
    {
        apisql::Rows rows;
        EXPECT_EQ(apisql::select(text, {}, rows), RC_OK);
        std::vector<std::string> out;
        for (const auto &r : rows)
            out.push_back(r.at(0));
        return out;
    }
    // A key descriptor of the document, freed at the end of the test.
    ApiDescrHandle &key(const char *doc)
    {
        ApiDescrHandle &k = keys_.emplace_back(nullptr);
        EXPECT_EQ(PRL_DescrAddAttr(&k, "DOC_KEY", doc), 1);
        return k;
    }
    void TearDown() override
    {
        for (ApiDescrHandle &k : keys_)
            PRL_DescrFree(&k);
        ApiDbTest::TearDown();
    }
    std::deque<ApiDescrHandle> keys_;
};

TEST_F(ApiRevisions, HistoryListsEveryRevisionByItsPredecessor)
{
    log_in("admin", "secret1");
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_GetRevisionHistory("doc", key("D1"), &q), 1) << join(api_codes());
    std::string revs;
    for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
        char rev[8] = {};
        ASSERT_EQ(PRL_DescrGetAttr(r, "REVISION", rev, sizeof rev, nullptr), 1);
        revs += str_rtrimmed(rev);
    }
    EXPECT_EQ(revs, "ABC");
    PRL_QueryClose(&q);
    ApiDescrHandle none = key("NOPE");
    EXPECT_EQ(PRL_GetRevisionHistory("DOC", none, &q), 5);
    EXPECT_EQ(q, nullptr);
}

TEST_F(ApiRevisions, KeyDescriptorsAreChecked)
{
    log_in("admin", "secret1");
    ApiDescrHandle &with_rev = key("D1");
    ApiDescrHandle &foreign = key("D1");
    ApiDescrHandle &no_key = keys_.emplace_back(nullptr);
    ASSERT_EQ(PRL_DescrAddAttr(&with_rev, "REVISION", "A"), 1);
    ASSERT_EQ(PRL_DescrAddAttr(&foreign, "ITEM_KEY", "X"), 1);
    ASSERT_EQ(PRL_DescrAddAttr(&no_key, "DOC_NAME", "x"), 1);
    struct Case {
        ApiDescrHandle keys;
        const char *code;
    } cases[] = {
        {nullptr, "E-0400-API-EMPTY-ATTRIBUTE"},
        {with_rev, "E-2110-API-REVISION_IN_MDSC"},
        {no_key, "E-0400-API-EMPTY-ATTRIBUTE"},
        {foreign, "E-0126-COMM-WRONG_FIELD_ID"},
    };
    for (const Case &c : cases) {
        ApiQueryHandle q = nullptr;
        EXPECT_EQ(PRL_GetRevisionHistory("DOC", c.keys, &q), 3) << c.code;
        EXPECT_EQ(q, nullptr);
        EXPECT_EQ(api_codes(), std::vector<std::string>{c.code});
        char buf[8] = "x";
        EXPECT_EQ(PRL_GetEffectiveRev("DOC", c.keys, nullptr, buf, sizeof buf, nullptr), 3) << c.code;
        EXPECT_EQ(api_codes(), std::vector<std::string>{c.code});
        EXPECT_STREQ(buf, "x");
    }
}

TEST_F(ApiRevisions, EffectiveRevisionAtADate)
{
    log_in("admin", "secret1");
    struct Case {
        const char *date;
        int rc;
        const char *rev;
    } cases[] = {
        {"", 1, "B"},          {nullptr, 1, "B"},     {"15/06/2020", 1, "A"}, {"01/01/2021", 1, "B"},
        {"01/06/2019", 3, ""}, {"xx/yy/zzzz", 0, ""}, {"31/02/2020", 0, ""},  {"2020", 0, ""},
    };
    ASSERT_EQ(PRL_SetDateFormat("DD/MM/YYYY"), 1);
    char today[8] = {};
    ASSERT_EQ(PRL_GetEffectiveRevision("DOC", key("D1"), today, sizeof today, nullptr), 1);
    EXPECT_STREQ(today, "B");
    for (const Case &c : cases) {
        char buf[8] = {};
        int32_t need = 0;
        const int rc = PRL_GetEffectiveRev("DOC", key("D1"), c.date, buf, sizeof buf, &need);
        if (c.rc == 0) {
            EXPECT_NE(rc, 1) << c.date;
            EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0102-COMM-DATE_ERROR"});
            continue;
        }
        EXPECT_EQ(rc, c.rc) << (c.date ? c.date : "NULL");
        EXPECT_STREQ(buf, c.rev);
        if (c.rc == 3) {
            EXPECT_EQ(api_codes(), std::vector<std::string>{"E-2110-API-NO_CUR_REVISION"});
        }
    }
    // A short buffer gets what fits and the full needed size.
    char one[1] = {'x'};
    int32_t need = 0;
    EXPECT_EQ(PRL_GetEffectiveRev_int("DOC", key("D1"), 20200615, one, sizeof one, &need), 1);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(need, 2);
}

TEST_F(ApiRevisions, ChangeRenamesOnlyARevisionInWork)
{
    log_in("admin", "secret1");
    EXPECT_EQ(PRL_ChangeRevision("DOC", "D1", "B", "X", 1), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"W-0007-AUTH-NOT_UNDEFINED"});
    EXPECT_EQ(PRL_ChangeRevision("DOC", "D1", "C", "toolong", 1), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
    ASSERT_EQ(PRL_ChangeRevision("DOC", "D1", "C", "c2", 1), 1) << join(api_codes());
    EXPECT_EQ(column("SELECT REVISION FROM DOC WHERE DOC_KEY = 'D1' ORDER BY REVISION"),
              (std::vector<std::string>{"A", "B", "C2"}));
    EXPECT_EQ(column("SELECT REVISION_TO FROM CHECK_DOC"), std::vector<std::string>{"C2"});
    PRL_RollBackDB();
    EXPECT_EQ(column("SELECT REVISION FROM DOC WHERE DOC_KEY = 'D1' AND STATUS = 0"), std::vector<std::string>{"C2"});
    // Without the commit flag the caller ends the transaction.
    ASSERT_EQ(PRL_ChangeRevision("DOC", "D1", "C2", "C3", 0), 1) << join(api_codes());
    EXPECT_EQ(PRL_RollBackDB(), 1);
    EXPECT_EQ(column("SELECT REVISION_TO FROM CHECK_DOC"), std::vector<std::string>{"C2"});
    EXPECT_EQ(PRL_ChangeRevision("DOC", "D1", "Q", "R", 1), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0112-COMM-NOT_FOUND"});
}

} // namespace
