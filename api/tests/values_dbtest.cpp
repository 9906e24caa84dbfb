// values_dbtest.cpp - value services and transaction control: type values,
// dates, password and configuration texts, commit and rollback, the
// authorisation switch, the last inserted row and the date template.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/tests/api_fixture.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/scramble.h"
#include "core/types.h"
#include "db/objins.h"
#include "meta/methods/meth_auth.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiDbTest;

// Results are checked twice over, by the return number of each call and by the codes it left.
// api_codes() hands the waiting codes out and empties the list, so an exact comparison covers just
// the calls since the previous read.
class ApiValues : public ApiDbTest {
protected:
    // A project inserted through the object store, left to the caller's transaction.
    [[nodiscard]] Rc insert_project(const char *id)
    {
        MDscOwner p;
        EXPECT_EQ(MDscAddEl(&p.d, 1, "PROJECT_ID", KDT_STR_TYPE, 15, 0, id), RC_OK);
        EXPECT_EQ(MDscAddEl(&p.d, 1, "PROJECT_NAME", KDT_STR_TYPE, 60, 0, "inserted"), RC_OK);
        return ETRN_InsertObj("PROJECT", p.d, 0, TRANS_END_CALLER, 1, 1, 0);
    }
};

TEST_F(ApiValues, TheFirstInsertedRowIsHandedOutOnce)
{
    log_in("admin", "secret1");
    ASSERT_EQ(insert_project("PA"), RC_OK) << join(api_codes());
    // Two rows are inserted before the first read, so the read shows which one is kept: PA, the
    // earlier one, although the call is named for the last.
    ASSERT_EQ(insert_project("PB"), RC_OK) << join(api_codes());
    ApiDescrHandle last = nullptr;
    ASSERT_EQ(PRL_GetLastInsert(&last), 1);
    char id[16] = {};
    EXPECT_EQ(PRL_DescrGetAttr(last, "PROJECT_ID", id, sizeof id, nullptr), 1);
    EXPECT_STREQ(id, "PA");
    // The row was handed out by the first call. With nothing left the result is 5, and the
    // caller's handle is set to null.
    EXPECT_EQ(PRL_GetLastInsert(&last), 5);
    EXPECT_EQ(last, nullptr);

    // Rolled back: neither project is stored.
    EXPECT_EQ(PRL_RollBackDB(), 1);
    // The commit lies between this insert and the second rollback, so that rollback must leave PC
    // in place.
    ASSERT_EQ(insert_project("PC"), RC_OK);
    EXPECT_EQ(PRL_CommitDB(), 1);
    EXPECT_EQ(PRL_RollBackDB(), 1);
    // Inserting again serves as the query: RC_OK means the key was free, RC_DUPLICATE means the
    // row is stored.
    EXPECT_EQ(insert_project("PA"), RC_OK) << "PA was never committed";
    EXPECT_EQ(insert_project("PC"), RC_DUPLICATE) << "PC was committed";
    // Drops the PA that the probe above has just inserted.
    PRL_RollBackDB();
    PRL_Logout(); // empties the slot
    EXPECT_EQ(PRL_GetLastInsert(&last), 5);
    api_codes();
}

// A disconnect from the logged-in state ends the log-in: the next
// connection hands out only what is inserted in it.
TEST_F(ApiValues, ARowInsertedBeforeADisconnectIsNotHandedOutAfterIt)
{
    log_in("admin", "secret1");
    ASSERT_EQ(insert_project("PA"), RC_OK) << join(api_codes());
    // The commit keeps PA in the database across the disconnect. The 5 below therefore comes from
    // the ended log-in and not from a row that was rolled back.
    EXPECT_EQ(PRL_CommitDB(), 1);
    PRL_Disconnect();
    log_in("admin", "secret1");
    ApiDescrHandle last = nullptr;
    EXPECT_EQ(PRL_GetLastInsert(&last), 5);
    ASSERT_EQ(insert_project("PB"), RC_OK) << join(api_codes());
    ASSERT_EQ(PRL_GetLastInsert(&last), 1);
    char id[16] = {};
    EXPECT_EQ(PRL_DescrGetAttr(last, "PROJECT_ID", id, sizeof id, nullptr), 1);
    EXPECT_STREQ(id, "PB");
    PRL_DescrFree(&last);
    PRL_RollBackDB();
}

TEST_F(ApiValues, PasswordFormsNeedAConnectionAndABufferThatFits)
{
    char buf[32];
    int32_t needed = 0;
    // Before a connection both calls return 0 but still set needed. The -3 is not a length with a
    // sign: the 13-character password further down gives the same value.
    EXPECT_EQ(PRL_PswdEncode("pw1", buf, sizeof buf, &needed), 0);
    EXPECT_EQ(needed, -3);
    EXPECT_EQ(PRL_PswdDecode("whatever", buf, sizeof buf, &needed), 0);
    EXPECT_EQ(needed, 3);

    ASSERT_EQ(connect(), 1);
    char stored[32] = {};
    ASSERT_EQ(PRL_PswdEncode("pw1", stored, sizeof stored, &needed), 1);
    // Sizes count the NUL: the stored form is 12 characters whatever the password's length, so 13,
    // while decoding "pw1" needs 3 + 1 = 4.
    EXPECT_EQ(needed, 13);
    EXPECT_STRNE(stored, "pw1");
    ASSERT_EQ(PRL_PswdDecode(stored, buf, sizeof buf, &needed), 1);
    EXPECT_STREQ(buf, "pw1");
    EXPECT_EQ(needed, 4);
    // Exactly as long as the password: no room for the NUL.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(PRL_PswdDecode(stored, buf, 3, &needed), 3);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0414-API-BUFFER_TOO_SMALL"});
    // Longer than a stored password can be: refused, not cut.
    EXPECT_EQ(PRL_PswdEncode("thirteen-char", buf, sizeof buf, &needed), 3);
    EXPECT_EQ(needed, -3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});

    // The hexadecimal form of the saved connection; the caller's text stays.
    char hex[2 * 20 + 1] = "ann/@somewhere";
    // Scrambles in place: hex goes in as readable text and comes out as two digits per character.
    // The 14 characters of the text fit the room for 20, and decoding reports 14 + 1 = 15.
    ASSERT_NE(pswd_scramble(hex, sizeof hex), nullptr);
    const std::string given = hex;
    char text[64];
    EXPECT_EQ(PRL_Decode(hex, sizeof text, &needed, text), 1);
    EXPECT_STREQ(text, "ann/@somewhere");
    EXPECT_EQ(needed, 15);
    EXPECT_EQ(given, hex);
    EXPECT_EQ(PRL_Decode("XYZ", sizeof text, &needed, text), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

TEST_F(ApiValues, AUsersStoredPasswordDecodesOnlyUnderItsOwnName)
{
    ASSERT_EQ(connect(), 1);
    // The password is filled with blanks to the full 12 characters before it is encrypted.
    // Decoding drops them again, which is why needed is 6 below: five characters and the NUL.
    char padded[13] = "annpw       ";
    char *form = str_revers_encrypt(padded, 12, PSWD_ALPHABET, 1, "ann");
    ASSERT_NE(form, nullptr);
    // The encrypted form is heap memory owned by the caller. It is copied and freed at once, so an
    // assertion that ends the test later leaks nothing.
    const std::string stored = form;
    std::free(form);
    char buf[32];
    int32_t needed = 0;
    // Trailing blanks in the user name do not change the key, so a name read from a fixed-width
    // column works as it is.
    ASSERT_EQ(PRL_PswdDecodeUser("ann  ", stored.c_str(), buf, sizeof buf, &needed), 1);
    EXPECT_STREQ(buf, "annpw");
    EXPECT_EQ(needed, 6);
    // A wrong name still returns 1 and yields some other text. The return value cannot tell a
    // caller that the key was wrong.
    ASSERT_EQ(PRL_PswdDecodeUser("bob", stored.c_str(), buf, sizeof buf, &needed), 1);
    EXPECT_STRNE(buf, "annpw") << "another user's name is another key";
    EXPECT_EQ(PRL_PswdDecodeUser(nullptr, stored.c_str(), buf, sizeof buf, &needed), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

TEST_F(ApiValues, OnlyAnAdministratorSwitchesTheAuthorisationChecksOff)
{
    log_in("ann", "annpw", "P1");
    ASSERT_EQ(PRL_GetAuthReqFlag(), 1);
    // The setter gives no result to check. A refusal shows in the unchanged flag and in the
    // reported code.
    PRL_SetAuthReqFlag(0);
    EXPECT_EQ(PRL_GetAuthReqFlag(), 1);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0033-AUTH-NOAUTH"});
    PRL_Logout();
    ASSERT_EQ(PRL_Login("admin", "secret1", nullptr), RC_OK);
    PRL_SetAuthReqFlag(0);
    EXPECT_EQ(PRL_GetAuthReqFlag(), 0);
    PRL_SetAuthReqFlag(1);
    EXPECT_EQ(PRL_GetAuthReqFlag(), 1);
    EXPECT_EQ(api_codes(), std::vector<std::string>{});
}

TEST_F(ApiValues, TypeValuesTranslateBothWays)
{
    log_in();
    char buf[64];
    short needed = 0;
    EXPECT_EQ(PRL_GetUDtypeID("PROJECT", "INTEGER1", "Released", sizeof buf, &needed, buf), 1);
    EXPECT_STREQ(buf, "2");
    EXPECT_EQ(needed, 2);
    // A known text makes the two failures distinguishable: a value that is not found gives 5 and
    // leaves the buffer alone, while the errors in the table below give 3 and empty it.
    std::strcpy(buf, "unchanged");
    EXPECT_EQ(PRL_GetUDtypeID("PROJECT", "INTEGER1", "Nope", sizeof buf, &needed, buf), 5);
    EXPECT_STREQ(buf, "unchanged");
    // The number is taken from the leading digits, so "1abc" resolves as 1. "x1" in the table
    // below starts with no digit and is an error.
    EXPECT_EQ(PRL_ResolveUDtype("PROJECT", "INTEGER1", "1abc", sizeof buf, &needed, buf), 1);
    EXPECT_STREQ(buf, "Open");
    EXPECT_EQ(needed, 5);
    EXPECT_EQ(api_codes(), std::vector<std::string>{});
    struct Case {
        const char *cls, *attr, *value, *code;
    } cases[] = {
        {"PROJECT", "INTEGER1", "x1", "E-0015-WRONG-VALUE_ENTERED"},
        {"PROJECT", "STRING1", "1", "E-0229-COMM-UDTYPE_IS_ABSENT"},
        {"PROJECT", "NO_SUCH", "1", "E-0125-COMM-WRONG_ATTR_NAME"},
        {"NO_CLASS", "INTEGER1", "1", "S-0222-COMM-CLASS_IS_NOT_KNOWN"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PRL_ResolveUDtype(c.cls, c.attr, c.value, sizeof buf, &needed, buf), 3) << c.code;
        EXPECT_STREQ(buf, "");
        EXPECT_TRUE(has(api_codes(), c.code)) << c.code;
    }
}

TEST_F(ApiValues, TheDateTemplateReadsAndWritesDates)
{
    EXPECT_EQ(PRL_SetDateFormat("YYYYMMDD"), 3); // not logged in
    EXPECT_EQ(std::string(PRL_APIVersionGet()), "1a");
    EXPECT_EQ(std::string(PRL_DBMSNameGet()), "Informix");
    // Discards what the refused call before the log-in reported, so that the later checks start
    // from an empty list.
    api_codes();
    log_in();
    EXPECT_EQ(PRL_ValidateDate("18.12.26", 0), 1);
    EXPECT_EQ(PRL_ValidateDate("31.02.26x", 1), 3);
    EXPECT_TRUE(has(api_codes(), "E-0222-COMM-INVCONVERSION"));
    // The second argument takes 0 or 1 here; 2 is refused as a parameter error before the date
    // matters.
    EXPECT_EQ(PRL_ValidateDate("18.12.26", 2), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});

    ASSERT_EQ(PRL_SetDateFormat("YYYYMMDD"), 1);
    MDscOwner row;
    // A date is held as a number with the digits YYYYMMDD, whatever template is set. The template
    // shapes the text that PRL_DescrGetAttr returns.
    const int32_t date = 20261218;
    ASSERT_EQ(MDscAddEl(&row.d, 1, "WHEN", KDT_DATE_TYPE, 4, 0, &date), RC_OK);
    ApiDescrHandle copy = nullptr;
    ASSERT_EQ(PRL_DescrCopy(&copy, reinterpret_cast<ApiDescrHandle>(row.d)), 1);
    char buf[32];
    EXPECT_EQ(PRL_DescrGetAttr(copy, "WHEN", buf, sizeof buf, nullptr), 1);
    EXPECT_STREQ(buf, "20261218");
    PRL_DescrFree(&copy);
    EXPECT_EQ(PRL_ValidateDate("20261218", 1), 1);

    EXPECT_EQ(PRL_SetDateFormat(""), 3);
    // The template is cut after 20 characters: ten of "DD.MM.YYYY" and ten of the eleven dashes,
    // hence needed 21 with the NUL. The cut is not reported; the one code read at the end belongs
    // to the empty template.
    EXPECT_EQ(PRL_SetDateFormat("DD.MM.YYYY-----------tail"), 1);
    int32_t needed = 0;
    EXPECT_EQ(PRL_GetDateFormat(buf, sizeof buf, &needed), 1);
    EXPECT_STREQ(buf, "DD.MM.YYYY----------");
    EXPECT_EQ(needed, 21);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

} // namespace
