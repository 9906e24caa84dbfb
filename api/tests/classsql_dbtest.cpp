// classsql_dbtest.cpp - class descriptions, the value conversion, the
// object authorisation check, statements of the caller's own, selections by
// key and the values of user-defined types.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "api/tests/apimeta_fixture.h"
#include "core/result.h"
#include "core/strutil.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiMetaTest;

// Drives the class metadata, conversion, authorisation, SQL and type value calls of the C API and
// compares what comes back with expected texts, return values and message codes. Each test logs in
// first. Results arrive as a query handle, which is walked row by row or flattened by by_name into
// nested maps, then closed before the next call reuses the variable. Changes to the data go
// through PRL_CommandSQLExec and last only once PRL_CommitDB runs, so the tests pair them with a
// commit or a rollback.
class ApiClassSql : public ApiMetaTest {
protected:
    // The rows of a result by their first column: column -> value texts.
    static std::map<std::string, std::map<std::string, std::string>> by_name(ApiQueryHandle q, const char *key,
                                                                             std::vector<const char *> cols)
    {
        // Leaves the query open, so closing it stays with the caller. Two rows with the same key
        // share one entry, and the later row's values win.
        std::map<std::string, std::map<std::string, std::string>> out;
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            // Zeroed for each row, so a read that writes nothing gives an empty text and not the
            // previous row's value. Trailing blanks are trimmed below, which lets the tests look
            // up and compare bare names.
            char k[80] = {};
            PRL_DescrGetAttr(r, key, k, sizeof k, nullptr);
            const std::string name = str_rtrimmed(k);
            for (const char *c : cols) {
                char v[300] = {};
                PRL_DescrGetAttr(r, c, v, sizeof v, nullptr);
                out[name][c] = str_rtrimmed(v);
            }
        }
        return out;
    }
};

TEST_F(ApiClassSql, ClassAttributesTellKeysLengthsMasksAndTypes)
{
    log_in("admin", "secret1");
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_GetClassAttributes("ITEM", &q), 1) << join(api_codes());
    auto rows = by_name(q, "ATTR_NAME", {"IDENTIFIER_ID", "VALUE_LEN", "UDTP_REFERENCE", "MASK", "DICT_TITLE"});
    PRL_QueryClose(&q);
    // Indexing a name that is not in the map yields an empty text, so a non-empty expectation also
    // proves that the row and column came back.
    EXPECT_EQ(rows["ITEM_KEY"]["IDENTIFIER_ID"], "1");
    EXPECT_EQ(rows["REVISION"]["IDENTIFIER_ID"], "1");
    EXPECT_EQ(rows["ITEM_NAME"]["IDENTIFIER_ID"], "0");
    EXPECT_EQ(rows["DATE_APPROVAL"]["VALUE_LEN"], "10");
    EXPECT_EQ(rows["UNIT_SET"]["VALUE_LEN"], "5");
    EXPECT_EQ(rows["UNIT_SET"]["UDTP_REFERENCE"], "UNITS");
    EXPECT_EQ(rows["ITEM_KEY"]["MASK"], "");
    EXPECT_EQ(rows["ITEM_KEY"]["DICT_TITLE"], "ITEM_KEY");

    // Same class through the CFE call: MASK is "1" for ITEM_KEY here, where the plain call gave an
    // empty text.
    ASSERT_EQ(PRL_GetClassAttributesCFE("ITEM", &q), 1) << join(api_codes());
    rows = by_name(q, "ATTR_NAME", {"MASK", "CLASS_REFERENCE", "ATTR_REFERENCE"});
    PRL_QueryClose(&q);
    EXPECT_EQ(rows["ITEM_KEY"]["MASK"], "1");
    EXPECT_EQ(rows["REVISION"]["MASK"], "0");
    EXPECT_EQ(rows["UNIT_SET"]["CLASS_REFERENCE"], "ZZ_UDCDTYPE");
    EXPECT_EQ(rows["UNIT_SET"]["ATTR_REFERENCE"], "UNITS");
    EXPECT_EQ(rows["ITEM_NAME"]["CLASS_REFERENCE"], "");
}

TEST_F(ApiClassSql, ClassAttributesFollowTheMasksAndANewConnection)
{
    log_in("admin", "secret1");
    auto read = [this](bool cfe, const char *col) {
        ApiQueryHandle q = nullptr;
        // EXPECT and not ASSERT, because the gtest ASSERT macros return without a value and this
        // lambda has to return its map.
        EXPECT_EQ(cfe ? PRL_GetClassAttributesCFE("ITEM", &q) : PRL_GetClassAttributes("ITEM", &q), 1)
            << join(api_codes());
        auto rows = by_name(q, "ATTR_NAME", {col});
        PRL_QueryClose(&q);
        std::map<std::string, std::string> out;
        for (const auto &[name, cols] : rows)
            out[name] = cols.at(col);
        return out;
    };
    const auto lengths = read(false, "VALUE_LEN");
    EXPECT_EQ(read(false, "VALUE_LEN"), lengths); // a second read, each handle its own
    EXPECT_EQ(read(true, "MASK")["ITEM_KEY"], "1");

    // The masks of a later transaction are read again.
    ASSERT_EQ(PRL_CommandSQLExec("DELETE FROM ZZ_MASK_SERV WHERE CLASS_NAME = 'ITEM'"), 1);
    ASSERT_EQ(PRL_CommitDB(), 1);
    // Seen on the same connection, with no new login: the committed delete alone turns ITEM_KEY
    // from "1" to "0".
    EXPECT_EQ(read(true, "MASK")["ITEM_KEY"], "0");

    // Changed metadata shows from the next connection on.
    ASSERT_EQ(PRL_CommandSQLExec("UPDATE ZZ_CLASS_ATTR SET VALUE_LEN = 77 WHERE CLASS_ID = 'ITEM' AND "
                                 "ATTR_NAME = 'ITEM_NAME'"),
              1);
    ASSERT_EQ(PRL_CommitDB(), 1);
    // Unlike the masks, a changed length is only expected after a disconnect and a new login; the
    // commit must come before it, or the new connection would not find the 77.
    PRL_Disconnect();
    log_in("admin", "secret1");
    auto changed = read(false, "VALUE_LEN");
    EXPECT_EQ(changed["ITEM_NAME"], "77");
    // Puts the old length back into the copy, so that comparing the whole maps shows ITEM_NAME to
    // be the only attribute that changed.
    changed["ITEM_NAME"] = lengths.at("ITEM_NAME");
    EXPECT_EQ(changed, lengths);
}

TEST_F(ApiClassSql, ConversionAndObjectCheckPassTheSharedServicesThrough)
{
    log_in("admin", "secret1");
    short n = 0, len = 0;
    ASSERT_EQ(PRL_Convert("42", 1, 0, 0, &n, 3, 2, &len), 1);
    EXPECT_EQ(n, 42);
    ApiDescrHandle obj = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&obj, "ITEM_KEY", "K1"), 1);
    EXPECT_EQ(PRL_CheckObjAuthorization("ITEM", 2, obj, 1), 1) << join(api_codes());
    EXPECT_EQ(PRL_CheckObjAuthorization("NO_CLASS", 2, obj, 1), 3);
    EXPECT_TRUE(has(api_codes(), "S-0222-COMM-CLASS_IS_NOT_KNOWN"));
    PRL_DescrFree(&obj);
}

TEST_F(ApiClassSql, StatementsAreAnAdministratorsOneAtATimeInTheOpenTransaction)
{
    log_in("admin", "secret1");
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    // No matching row gives 5, yet the query handle is still set, with a count of 0, and has to be
    // closed. Only the first row's handle is null.
    EXPECT_EQ(PRL_CommandSQL("SELECT USER_NAME FROM USERS WHERE USER_NAME = 'nobody'", &q, &first), 5);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(first, nullptr);
    // Starts at -1 so that the 0 below must have been written by the call.
    int32_t count = -1;
    EXPECT_EQ(PRL_QueryGetCount(q, &count), 1);
    EXPECT_EQ(count, 0);
    PRL_QueryClose(&q);
    EXPECT_EQ(q, nullptr);

    ASSERT_EQ(PRL_CommandSQL("SELECT USER_NAME, MAX_TYPE FROM USERS WHERE USER_NAME = 'ann'", &q, &first), 1);
    char name[32] = {};
    EXPECT_EQ(PRL_DescrGetAttr(first, "USER_NAME", name, sizeof name, nullptr), 1);
    // Compares three characters only, so blanks padding the column do not matter.
    EXPECT_EQ(std::string(name).substr(0, 3), "ann");
    PRL_QueryClose(&q);

    // Run, not committed: a rollback undoes it.
    EXPECT_EQ(PRL_CommandSQLExec("UPDATE USERS SET FULL_NAME = 'Changed' WHERE USER_NAME = 'ann'"), 1);
    // The change is visible before any commit; after the rollback the old name is back.
    EXPECT_EQ(rows_of("SELECT FULL_NAME FROM USERS WHERE USER_NAME = 'ann'"), (apisql::Rows{{"Changed"}}));
    EXPECT_EQ(PRL_CommandSQLExec("UPDATE USERS SET FULL_NAME = 'x' WHERE USER_NAME = 'nobody'"), 5);
    PRL_RollBackDB();
    EXPECT_EQ(rows_of("SELECT FULL_NAME FROM USERS WHERE USER_NAME = 'ann'"), (apisql::Rows{{"Full Name"}}));

    // A second statement is refused whatever the engine would do with it.
    for (const char *text : {"UPDATE USERS SET FULL_NAME = 'y'; DELETE FROM USERS",
                             "UPDATE USERS SET FULL_NAME = 'a;b' WHERE USER_NAME = 'ann' ; ; "}) {
        EXPECT_EQ(PRL_CommandSQLExec(text), 3) << text;
        EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM")) << text;
    }
    // Semicolons within a quoted text or after a -- comment do not end a statement, so this counts
    // as one and runs.
    EXPECT_EQ(PRL_CommandSQLExec("UPDATE USERS SET FULL_NAME = 'a;b' WHERE USER_NAME = 'ann' -- done;"), 1);
    PRL_RollBackDB();
    EXPECT_EQ(rows_of("SELECT FULL_NAME FROM USERS WHERE USER_NAME = 'ann'"), (apisql::Rows{{"Full Name"}}));
    PRL_Logout();

    // Below type 7 nothing runs.
    ASSERT_EQ(PRL_Login("ann", "annpw", "P1"), RC_OK);
    // Discards the codes gathered so far, so the exact comparison below holds one code for each of
    // the two refused calls.
    api_codes();
    EXPECT_EQ(PRL_CommandSQL("SELECT USER_NAME FROM USERS", &q, &first), 3);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(PRL_CommandSQLExec("UPDATE USERS SET FULL_NAME = 'z'"), 3);
    const std::vector<std::string> got = api_codes();
    EXPECT_EQ(got, (std::vector<std::string>{"E-0033-AUTH-NOAUTH", "E-0033-AUTH-NOAUTH"}));
    EXPECT_EQ(rows_of("SELECT FULL_NAME FROM USERS WHERE USER_NAME = 'ann'"), (apisql::Rows{{"Full Name"}}));
}

TEST_F(ApiClassSql, SelectionsByKeyAndTypeValues)
{
    log_in("admin", "secret1");
    ApiDescrHandle key = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&key, "USER_NAME", "ann"), 1);
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_GetSelectedRecords("USERS", key, &q), 1) << join(api_codes());
    char type[8] = {};
    EXPECT_EQ(PRL_DescrGetAttr(PRL_GoFirst(q), "MAX_TYPE", type, sizeof type, nullptr), 1);
    EXPECT_STREQ(type, "3");
    PRL_QueryClose(&q);
    // Reuses the same key descriptor with its value replaced. Here a selection without rows gives
    // 5 and a null handle, so there is nothing to close, unlike PRL_CommandSQL.
    PRL_DescrSetAttr(key, "USER_NAME", "nobody");
    EXPECT_EQ(PRL_GetSelectedRecords("USERS", key, &q), 5);
    EXPECT_EQ(q, nullptr);
    PRL_DescrFree(&key);

    // Three ids, two rows expected: an id may yield no row without failing the call.
    const short ids[] = {2, 9, 1};
    ASSERT_EQ(PRL_UDTP_SelectiveArrayByValueIds("API_STAT", ids, 3, &q), 1) << join(api_codes());
    std::string seen;
    for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
        char d[64] = {};
        PRL_DescrGetAttr(r, "SHORT_DESCR", d, sizeof d, nullptr);
        // Joining the descriptions checks the number of rows and their order in one comparison.
        seen += str_rtrimmed(d) + ";";
    }
    EXPECT_EQ(seen, "Released;Open;");
    PRL_QueryClose(&q);

    ASSERT_EQ(PRL_GetUDTPRecords("ITEM", "UNIT_SET", &q), 1) << join(api_codes());
    auto rows = by_name(q, "SHORT_DESCR", {"VALUE_ID", "TYPE_NAME"});
    PRL_QueryClose(&q);
    EXPECT_EQ(rows["general unit set"]["VALUE_ID"], "3");
    EXPECT_EQ(rows["KG"]["TYPE_NAME"], "UNITS");
    // An unknown type name is no error: the call gives 1 and an open, empty query that still needs
    // closing.
    ASSERT_EQ(PRL_GetUDTPRecordsByTypeName("NO_TYPE", &q), 1);
    int32_t count = -1;
    EXPECT_EQ(PRL_QueryGetCount(q, &count), 1);
    EXPECT_EQ(count, 0);
    PRL_QueryClose(&q);
}

} // namespace
