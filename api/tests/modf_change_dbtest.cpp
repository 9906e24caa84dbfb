// modf_change_dbtest.cpp - stored objects changed and deleted through the
// library: the key an update or delete needs, the guards of areas holding
// datasets and of changes still in use, deletes by attributes, and document
// revisions and links.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/modify/api_modf.h"
#include "api/tests/modf_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

// Runs updates, deletes and unlinks against stored rows and checks both the answer and what the
// tables hold afterwards. Tests store their rows with the fixture's put, directly or through the
// two helpers here, call the library with a descriptor of attribute values, then read the messages
// through api_codes and the rows through one or rows. The library calls answer 1 for done, 3 for
// refused and, in PRL_DeleteObj, 5 for no such object. After a refusal the tables are read again,
// since a refused call must leave them as they were.
class ApiChange : public ApiModfTest {
protected:
    void item(int id, const char *key, const char *rev, const char *name = "part")
    {
        put("ITEM",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", key},
             {"REVISION", rev},
             {"ITEM_NAME", name},
             {"DATE_EFF_THRU", "2147483647"}});
    }
    void doc(int id, const char *key, const char *rev, const char *from, const char *thru, const char *prev = " ")
    {
        put("DOC",
            {{"ZZ_ID", std::to_string(id)},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", key},
             {"REVISION", rev},
             {"PREV_REVISION", prev},
             {"DATE_EFF_FROM", from},
             {"DATE_EFF_THRU", thru}});
    }
};

TEST_F(ApiChange, UpdatesNeedAKeyAndSomethingToChange)
{
    item(11, "I1", "A");
    ASSERT_EQ(PRL_UpdateObj("ITEM", descr({{"ITEM_KEY", "I1"}, {"REVISION", "A"}, {"ITEM_NAME", "bolt"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(one("SELECT ITEM_NAME FROM ITEM"), "bolt");
    // ZZ_ID and DB_ZZ_ID together identify an object as well as its key attributes do, so ITEM_KEY
    // and REVISION can be left out.
    ASSERT_EQ(PRL_upd_item(descr({{"ZZ_ID", "11"}, {"DB_ZZ_ID", "1"}, {"ITEM_NAME", "nut"}})), 1) << join(api_codes());
    EXPECT_EQ(one("SELECT ITEM_NAME FROM ITEM"), "nut");

    // The cases below keep only a pointer to this text, so it must outlive them.
    const std::string long_name(300, 'n');
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> values;
        const char *code;
    } cases[] = {
        {"keys only", {{"ITEM_KEY", "I1"}, {"REVISION", "A"}}, "E-0413-API-EMPTY_UPDATE"},
        {"empty value", {{"ITEM_KEY", "I1"}, {"REVISION", "A"}, {"ITEM_NAME", ""}}, "E-0404-COMM-INV_ATTR_VALUE"},
        {"incomplete key", {{"ITEM_KEY", "I1"}, {"ITEM_NAME", "x"}}, "S-0427-TRANS-NO_COMPLETE_OBJ_ID"},
        {"too long",
         {{"ITEM_KEY", "I1"}, {"REVISION", "A"}, {"ITEM_NAME", long_name.c_str()}},
         "S-0218-COMM-TOO_LONG_STRING"},
    };
    // Every case is refused for its own reason, and the name must still be "nut" after each one,
    // so nothing was written before the refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PRL_UpdateObj("ITEM", descr(c.values), 1), 3);
        EXPECT_TRUE(has(api_codes(), c.code));
        EXPECT_EQ(one("SELECT ITEM_NAME FROM ITEM"), "nut");
    }
    EXPECT_EQ(PRL_DeleteObj("ITEM", descr({{"ITEM_KEY", "I1"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "S-0427-TRANS-NO_COMPLETE_OBJ_ID"));
    // This key is complete but matches no row, which is answered with 5, while the incomplete key
    // above is refused with 3.
    EXPECT_EQ(PRL_DeleteObj("ITEM", descr({{"ITEM_KEY", "I9"}, {"REVISION", "A"}}), 1), 5);
    EXPECT_EQ(one("SELECT COUNT(*) FROM ITEM"), "1");
}

// The collected messages as one text, lines joined by blanks; the level is emptied.
std::string collected_text()
{
    // The buffer is a run of entries of equal width: with an entry of 80 and a total of 240, texts
    // start at 0, 80 and 160. Each is read up to its first null byte, which drops the padding
    // after it. The test for entry > 0 ends the loop when the width is 0, where the step would
    // never advance.
    short entry = 0;
    int32_t total = 0;
    PRL_MsgGetBufferLength(&entry, &total);
    std::string lines(static_cast<std::size_t>(total), '\0');
    PRL_MsgGetBuffer(lines.data(), total, &entry, &total);
    std::string text;
    for (int32_t at = 0; entry > 0 && at + entry <= total; at += entry)
        text += std::string(lines.c_str() + at) + " ";
    PRL_MsgClearIntBuffer();
    return text;
}

TEST_F(ApiChange, AValueTooLongForItsColumnIsRefusedNamingTheAttributeAndItsLength)
{
    item(11, "I1", "A");
    api_codes();
    // The limit is read from the class metadata, so the expected message follows the schema
    // instead of a number fixed here.
    const std::string width =
        one("SELECT VALUE_LEN FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'ITEM_NAME'");
    const std::string named = "ITEM_NAME takes at most " + width + " characters";
    const std::string long_name(300, 'n');
    EXPECT_EQ(PRL_UpdateObj("ITEM", descr({{"ITEM_KEY", "I1"}, {"REVISION", "A"}, {"ITEM_NAME", long_name.c_str()}}), 1),
              3);
    std::string text = collected_text();
    EXPECT_NE(text.find("S-0218-COMM-TOO_LONG_STRING"), std::string::npos) << text;
    EXPECT_NE(text.find(named), std::string::npos) << text;
    EXPECT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "I2"}, {"REVISION", "A"}, {"ITEM_NAME", long_name.c_str()}}), 1),
              3);
    text = collected_text();
    EXPECT_NE(text.find(named), std::string::npos) << text;
    // One unchanged row shows that the long value was not cut to fit: the update left "part" in
    // place and the insert stored no I2.
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_NAME FROM ITEM"), std::vector<std::string>{"I1|part"});
}

TEST_F(ApiChange, AnAreaHoldingDatasetsIsNotChanged)
{
    put("AREA", {{"ZZ_ID", "21"}, {"DB_ZZ_ID", "1"}, {"AREA_KEY", "AR1"}, {"DESCRIPTION", "old"}});
    put("AREA", {{"ZZ_ID", "22"}, {"DB_ZZ_ID", "1"}, {"AREA_KEY", "AR2"}, {"DESCRIPTION", "old"}});
    // The dataset names AR1 as its area, so AR1 is the guarded one and AR2 stays free to change.
    put("DATASET", {{"ZZ_ID", "23"}, {"DB_ZZ_ID", "1"}, {"DSET_KEY", "DS1"}, {"REVISION", "001"}, {"AREA_KEY", "AR1"}});
    EXPECT_EQ(PRL_upd_area(descr({{"AREA_KEY", "AR1"}, {"DESCRIPTION", "new"}})), 3);
    EXPECT_TRUE(has(api_codes(), "W-0021-AUTH-NOAUTH-AREA"));
    EXPECT_EQ(PRL_upd_area(descr({{"AREA_KEY", "AR2"}, {"DESCRIPTION", "new"}})), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT AREA_KEY, DESCRIPTION FROM AREA ORDER BY AREA_KEY"),
              (std::vector<std::string>{"AR1|old", "AR2|new"}));
    // Named by its identity pair alone, the area is guarded the same way.
    EXPECT_EQ(PRL_UpdateObj("AREA", descr({{"ZZ_ID", "21"}, {"DB_ZZ_ID", "1"}, {"DESCRIPTION", "newer"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "W-0021-AUTH-NOAUTH-AREA"));
    EXPECT_EQ(PRL_UpdateObj("AREA", descr({{"ZZ_ID", "22"}, {"DB_ZZ_ID", "1"}, {"DESCRIPTION", "newer"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(rows("SELECT AREA_KEY, DESCRIPTION FROM AREA ORDER BY AREA_KEY"),
              (std::vector<std::string>{"AR1|old", "AR2|newer"}));
}

TEST_F(ApiChange, DeletesByAttributesTakeAnOnlyRevisionAsTheWholeItem)
{
    item(11, "I1", "A");
    item(12, "I2", "A");
    item(13, "I2", "B");
    // Attributes that match nothing count as success here, unlike PRL_DeleteObj, which answers 5
    // for a missing object.
    EXPECT_EQ(PRL_DelObjByAttrib("ITEM", descr({{"ITEM_KEY", "NONE"}}), 1, 1), 1);
    EXPECT_EQ(PRL_DelObjByAttrib("ITEM", descr({{"ITEM_KEY", "I1"}, {"REVISION", "A"}}), 1, 1), 1) << join(api_codes());
    // I2 has two revisions, so only the named one goes and I2|A remains; I1 had just the one, and
    // no row of it is left.
    EXPECT_EQ(PRL_DelObjByAttrib("ITEM", descr({{"ITEM_KEY", "I2"}, {"REVISION", "B"}}), 1, 1), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION FROM ITEM"), std::vector<std::string>{"I2|A"});
}

TEST_F(ApiChange, AChangeInUseIsNotDeleted)
{
    // The two changes are held in different ways: C1 by a row in MBC_RULES, C2 by a tool parameter
    // of EO-1 whose value is its MBC_ID.
    put("MBC", {{"ZZ_ID", "31"}, {"DB_ZZ_ID", "1"}, {"MBC_ID", "C1"}});
    put("MBC", {{"ZZ_ID", "32"}, {"DB_ZZ_ID", "1"}, {"MBC_ID", "C2"}});
    put("MBC_RULES", {{"ZZ_ID", "33"}, {"DB_ZZ_ID", "1"}, {"MBC_ID", "C1"}, {"POSITION_NUMBER", "1"}});
    put("EO", {{"ZZ_ID", "34"}, {"DB_ZZ_ID", "1"}, {"EO_ID", "EO-1"}, {"STATUS", "1"}});
    put("EO_RT_TOOL_PRM",
        {{"ZZ_ID", "35"},
         {"DB_ZZ_ID", "1"},
         {"EO_ID", "EO-1"},
         {"TOOL_KEY", "WkFl_TOP"},
         {"PRM_IDX", "1"},
         {"PRM_VALUE", "C2"}});
    EXPECT_EQ(PRL_DeleteObj("MBC", descr({{"MBC_ID", "C1"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "E-9192-RULES-ATTACHED"));
    // The parameter row knows the change only as "C2", yet a delete that gives just the identity
    // pair must still find that use.
    EXPECT_EQ(PRL_DeleteObj("MBC", descr({{"ZZ_ID", "32"}, {"DB_ZZ_ID", "1"}}), 1), 3) << join(api_codes());
    // Copies the message text by its reported length, then hands the buffer back on either path,
    // so the returned string does not depend on it.
    const std::string text = [] {
        char *buf = nullptr;
        long length = 0;
        std::string t;
        if (MESS_GetBuffer(&buf, 0, &length) == RC_OK)
            t.assign(buf, static_cast<std::size_t>(length));
        S_MESS_FreeBuffer(&buf);
        return t;
    }();
    EXPECT_NE(text.find("EO-1"), std::string::npos) << text;
    EXPECT_TRUE(has(api_codes(), "E-9193-BP-ATTACHED"));
    EXPECT_EQ(one("SELECT COUNT(*) FROM MBC"), "2");

    // The parameter row naming C2 stays; only the status of EO-1 changes from 1 to 2. That alone
    // lets the delete through, so it is the status that decides whether the use counts. C1 is
    // still held by its rule.
    exec("UPDATE EO SET STATUS = 2");
    commit_all();
    EXPECT_EQ(PRL_DeleteObj("MBC", descr({{"MBC_ID", "C2"}}), 1), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT MBC_ID FROM MBC"), std::vector<std::string>{"C1"});
}

TEST_F(ApiChange, DocumentsGoByRevisionOrWholeAndLinksByTheRevisionActiveToday)
{
    // In D1 and D2 revision A ends on 20000101 and B runs from the next day to 2147483647, the
    // largest 32-bit signed value, so only B is active today. In D3 both revisions have the same
    // open range.
    doc(41, "D1", "A", "0", "20000101");
    doc(42, "D1", "B", "20000102", "2147483647", "A");
    doc(43, "D2", "A", "0", "20000101");
    doc(44, "D2", "B", "20000102", "2147483647", "A");
    doc(45, "D3", "A", "0", "2147483647");
    doc(46, "D3", "B", "0", "2147483647", "A");
    for (const char *r : {"A", "B"})
        put("DOC_DOC",
            {{"ZZ_ID", std::string("5") + (r[0] == 'A' ? "1" : "2")},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", "D1"},
             {"REVISION", r},
             {"DOC_KEY1", "D2"},
             {"REVISION1", r}});
    // No revisions are given, so the active one of each document is taken: the link B to B goes
    // and A to A stays.
    ASSERT_EQ(PRL_unl_doc_doc(descr({{"DOC_KEY", "D1"}, {"DOC_KEY1", "D2"}})), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT REVISION, REVISION1 FROM DOC_DOC"), std::vector<std::string>{"A|A"});

    ASSERT_EQ(PRL_del_revision(descr({{"DOC_KEY", "D3"}, {"REVISION", "A"}})), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT REVISION FROM DOC WHERE DOC_KEY = 'D3'"), std::vector<std::string>{"B"});
    // Without a revision the whole document goes, both D2 rows, whereas PRL_del_revision above
    // took only the revision it was given.
    ASSERT_EQ(PRL_del_doc(descr({{"DOC_KEY", "D2"}})), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT DOC_KEY, REVISION FROM DOC ORDER BY DOC_KEY, REVISION"),
              (std::vector<std::string>{"D1|A", "D1|B", "D3|B"}));
}

} // namespace

// This test stands outside the unnamed namespace but can still use ApiChange, whose name is
// visible throughout this source file.
TEST_F(ApiChange, TheExistenceCheckOfAKeyAnswersOneFiveOrThree)
{
    item(11, "I1", "A");
    api::OwnedDescr key, missing;
    ASSERT_EQ(api::DAPI_Modf_GetIdMDsc("ITEM", api::as_mdsc(descr({{"ITEM_KEY", "I1"}, {"REVISION", "A"}})), &key.d),
              RC_OK);
    // I2 is not stored, yet its key descriptor is made without error; whether the object exists is
    // left to the check below.
    ASSERT_EQ(
        api::DAPI_Modf_GetIdMDsc("ITEM", api::as_mdsc(descr({{"ITEM_KEY", "I2"}, {"REVISION", "A"}})), &missing.d),
        RC_OK);
    // Only the class, key and commit mode vary. The "item " case has a trailing blank as well as
    // lower case, and both must be tolerated.
    const struct {
        const char *what, *cls;
        const MDscEl *key;
        short mode;
        Rc rc;
    } cases[] = {
        {"stored", "ITEM", key.d, 1, RC_OK},
        {"class in lower case", "item ", key.d, 2, RC_OK},
        {"not stored", "ITEM", missing.d, 1, RC_NOT_FOUND},
        {"no class", nullptr, key.d, 1, RC_FAILED},
        {"no key", "ITEM", nullptr, 1, RC_FAILED},
        {"commit mode out of range", "ITEM", key.d, 5, RC_FAILED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(api::DAPI_Modf_ValidateDBObjUniq(c.cls, c.key, c.mode), c.rc);
    }
    // Looked up once after the loop, so it shows that at least one of the calls reported the code,
    // not which one.
    EXPECT_TRUE(has(api_codes(), "S-0208-COMM-INVPARAM"));
}
