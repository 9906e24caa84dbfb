// modf_kept_dbtest.cpp - what the modifying exports keep of a class between
// calls (that it is known, its key attributes, its main identifier) goes
// when the metadata is read again; the descriptors kept from one insert to
// the next start each insert as new ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/modify/api_keptdescr.h"
#include "core/mdsc.h"
#include "api/tests/modf_fixture.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

class ApiKept : public ApiModfTest {
protected:
    // Metadata rows changed, then read again.
    void change(const std::string &sql)
    {
        exec(sql);
        commit_all();
        reset_caches();
    }
};

TEST_F(ApiKept, InsertsAndKeysReadTheClassAgainAfterAMetadataChange)
{
    // A placeholder on a key of the main identifier without a mask.
    EXPECT_EQ(PRL_InsertObj("AREA", descr({{"AREA_KEY", "&7"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "W-1013-COMM-FINDNOMASK"));
    change("DELETE FROM ZZ_KEYS_IN_ID WHERE IDENTIFIER_ID IN "
           "(SELECT IDENTIFIER_ID FROM ZZ_IDENTIFIERS WHERE CLASS_ID = 'AREA')");
    (void)PRL_InsertObj("AREA", descr({{"AREA_KEY", "&7"}}), 1);
    EXPECT_FALSE(has(api_codes(), "W-1013-COMM-FINDNOMASK"));

    change("DELETE FROM ZZ_CLASS_CTLG WHERE CLASS_ID = 'AREA'");
    EXPECT_EQ(PRL_InsertObj("AREA", descr({{"AREA_KEY", "A1"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "S-0222-COMM-CLASS_IS_NOT_KNOWN"));

    char buf[64] = "";
    int32_t need = 0;
    ASSERT_EQ(PRL_SysIDGener("ITEM", "ITEM_KEY", buf, sizeof buf, &need), 1) << join(api_codes());
    change("DELETE FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'ITEM_KEY'");
    EXPECT_EQ(PRL_SysIDGener("ITEM", "ITEM_KEY", buf, sizeof buf, &need), 3);
    EXPECT_TRUE(has(api_codes(), "E-0125-COMM-WRONG_ATTR_NAME"));
}

TEST_F(ApiKept, AnItemGetsNoProjectLinkOnceItsLinkClassIsGone)
{
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "L1"}, {"REVISION", "A"}}), 1), 1) << join(api_codes());
    change("DELETE FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'ITEM_PROJECT'");
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "L2"}, {"REVISION", "A"}}), 1), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT ITEM_KEY FROM ITEM ORDER BY ITEM_KEY"), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY FROM ITEM_PROJECT"), std::vector<std::string>{"L1"});
}

TEST_F(ApiKept, InsertsOfOneShapeStoreEachTheirOwnValuesARefusedOneBetweenThem)
{
    // Keys, revisions and names of one length: one working copy and one
    // link row shape for the first three.
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "K1"}, {"REVISION", "A"}, {"ITEM_NAME", "n1"}}), 1), 1)
        << join(api_codes());
    EXPECT_NE(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "K1"}, {"REVISION", "A"}, {"ITEM_NAME", "n2"}}), 1), 1);
    api_codes();
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "k2"}, {"REVISION", "b"}, {"ITEM_NAME", "n3"}}), 1), 1)
        << join(api_codes());
    ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "&1"}, {"REVISION", "A"}, {"ITEM_NAME", "n4"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(rows("SELECT ITEM_KEY, REVISION, ITEM_NAME, DATE_EFF_THRU FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"K1|A|n1|2147483647", "K2|B|n3|2147483647", "PN-000000|A|n4|2147483647"}));
    EXPECT_EQ(rows("SELECT ITEM_KEY, PROJECT_ID, ZZ_OWNER FROM ITEM_PROJECT ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"K1|P1|1", "K2|P1|1", "PN-000000|P1|1"}));
}

// A borrowed descriptor's values are as a new one has them before they are
// set: none, or a zeroed buffer where the shape sets a value.
void expect_unset(const MDscEl *d, const api::DescrShape &shape)
{
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const MDscEl &el = d[i];
        if (!shape.data()[i].has_value || el.value == nullptr) {
            EXPECT_EQ(el.value, nullptr) << i;
            continue;
        }
        const auto *bytes = static_cast<const unsigned char *>(el.value);
        for (int b = 0; b < mdsc_value_capacity(el); ++b)
            EXPECT_EQ(bytes[b], 0) << i << " " << b;
    }
}

TEST(ApiKeptDescr, ABorrowStartsUnsetIsNeverLentTwiceAndDropsAChangedLayout)
{
    api::DescrShape shape(2);
    shape[0] = {"A", KDT_STR_TYPE, 4, true};
    shape[1] = {"B", KDT_STR_TYPE, 4, false};
    {
        api::KeptDescr outer;
        ASSERT_EQ(outer.borrow(shape), RC_OK);
        expect_unset(outer.get(), shape);
        // Values as an insert and the store's write-back leave them.
        ASSERT_EQ(MDscSetValueN(outer.get(), 0, 0, "abcd"), RC_OK);
        ASSERT_EQ(MDscSetValueN(outer.get(), 1, 0, "wxyz"), RC_OK);
        api::KeptDescr nested;
        ASSERT_EQ(nested.borrow(shape), RC_OK);
        EXPECT_NE(nested.get(), outer.get());
    }
    char outside[8] = "keep";
    {
        api::KeptDescr k;
        ASSERT_EQ(k.borrow(shape), RC_OK);
        expect_unset(k.get(), shape);
        EXPECT_STREQ(static_cast<const char *>(k.get()[0].name), "A");
        // A value borrowed from outside: this descriptor is not kept.
        ASSERT_EQ(MDscSetValueN(k.get(), 0, 1, outside), RC_OK);
    }
    for (int round = 0; round < 3; ++round) {
        api::KeptDescr k;
        ASSERT_EQ(k.borrow(shape), RC_OK);
        expect_unset(k.get(), shape);
        EXPECT_NE(k.get()[0].value, static_cast<void *>(outside));
    }
    EXPECT_STREQ(outside, "keep");
}

} // namespace
