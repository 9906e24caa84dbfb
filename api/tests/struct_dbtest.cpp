// struct_dbtest.cpp - structure and ERP calls of the library: the next find
// number and the change of one structure link, reference designators edited
// in memory and stored, the integrity check's result, and the ERP transfer's
// target list and connection switch.
//
//   P (A) -> C1 (0030), C2 (0040)     structure links, find-number mask ????
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "api/api_query.h"
#include "api/tests/modf_fixture.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "meta/objects/tests/base_rows.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiModfTest;

// Runs the structure calls on a small stored part list and compares the answers, the message codes
// and the rows left in ITEM_PS_DEF and REF_DES_DEF. SetUp stores the items and both links, and the
// helpers below add designators or the find-number mask where a test needs them. Calls answer 1
// for success, 3 for a refusal and 5 when nothing matches. Query handles a test receives go into
// results_, which TearDown closes while the base fixture is still up.
class ApiStructure : public ApiModfTest {
protected:
    void SetUp() override
    {
        ApiModfTest::SetUp();
        // A skip or fatal failure in the base SetUp merely returns to here, so it has to be asked
        // for before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const std::string &r : objtest::base_class_rows({"REF_DES_DEF"}))
            exec(r);
        // The class rows are committed before the caches are dropped, so that what is loaded next
        // already knows REF_DES_DEF.
        commit_all();
        reset_caches();
        for (const char *k : {"P", "C1", "C2"})
            put("ITEM",
                {{"ZZ_ID", std::to_string(next_id_++)},
                 {"DB_ZZ_ID", "1"},
                 {"ITEM_KEY", k},
                 {"REVISION", "A"},
                 {"ITEM_NAME", "part"},
                 {"STATUS", "7"},
                 {"DATE_EFF_FROM", "20000101"},
                 {"DATE_EFF_THRU", "2147483647"}});
        link("C1", "0030");
        link("C2", "0040");
    }
    void TearDown() override
    {
        // Taken by reference because closing works on the handle's address. A handle must be
        // listed once only, or it would be closed twice.
        for (ApiQueryHandle &q : results_)
            PRL_QueryClose(&q);
        ApiModfTest::TearDown();
    }
    // A row of P/A's link to child at find_no (a link, or one of its designators).
    void position_row(const char *table, const char *child, const char *find_no,
                      std::map<std::string, std::string> values)
    {
        // Map insertion keeps keys that are already there, so a value passed by the caller wins
        // over the one given here.
        values.insert({{"ZZ_ID", std::to_string(next_id_++)},
                       {"DB_ZZ_ID", "1"},
                       {"PARENT_ITEM", "P"},
                       {"PARENT_REVISION", "A"},
                       {"CHILD_ITEM", child},
                       {"FIND_NO", find_no}});
        put(table, values);
    }
    void link(const char *child, const char *find_no)
    {
        position_row("ITEM_PS_DEF", child, find_no,
                     {{"QUANTITY", "3"}, {"DATE_EFF_FROM", "20000101"}, {"DATE_EFF_THRU", "2147483647"}});
    }
    void find_no_mask()
    {
        // The mask has the fixed id 990, clear of the counter that starts at 700. The caches are
        // dropped afterwards because a test may already have asked for the mask and found none.
        put("ZZ_MASK", [] {
            auto r = testrows::find_no_mask_row();
            r["ZZ_ID"] = "990";
            return r;
        }());
        reset_caches();
    }
    std::vector<std::string> links()
    {
        return rows("SELECT CHILD_ITEM, FIND_NO, QUANTITY FROM ITEM_PS_DEF ORDER BY CHILD_ITEM, FIND_NO");
    }
    // Gives each stored row its own ZZ_ID: SetUp uses 700 to 702 for the items and 703 and 704 for
    // the links.
    int next_id_ = 700;
    std::vector<ApiQueryHandle> results_;
};

// The highest find number under P/A is 0040, so the next is 0041. The needed size is 5, four
// characters and the terminating null. C3 is only described, never linked, so there are still two
// links afterwards.
TEST_F(ApiStructure, NextFindNumberFollowsTheHighestAndStoresNothing)
{
    ApiDescrHandle fresh = descr({{"PARENT_ITEM", "P"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "C3"}});
    char buf[16] = "";
    int32_t needed = 0;
    // Without a mask no number can be formed, and the call is refused with a warning code.
    EXPECT_EQ(PRL_FindNoGener("ITEM_PS_DEF", "FIND_NO", fresh, buf, sizeof buf, &needed), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"W-1013-COMM-FINDNOMASK"});

    find_no_mask();
    ASSERT_EQ(PRL_FindNoGener("ITEM_PS_DEF", "FIND_NO", fresh, buf, sizeof buf, &needed), 1) << join(api_codes());
    EXPECT_EQ(std::string(buf), "0041");
    EXPECT_EQ(needed, 5);
    EXPECT_EQ(links().size(), 2u);

    // An empty column name and a null descriptor are refused alike; both codes are collected by
    // the single read below.
    EXPECT_EQ(PRL_FindNoGener("ITEM_PS_DEF", "", fresh, buf, sizeof buf, &needed), 3);
    EXPECT_EQ(PRL_FindNoGener("ITEM_PS_DEF", "FIND_NO", nullptr, buf, sizeof buf, &needed), 3);
    EXPECT_EQ(api_codes(), (std::vector<std::string>{"S-0208-COMM-INVPARAM", "S-0208-COMM-INVPARAM"}));
}

// The first descriptor is the key and the second the new values; the last argument commits when 1
// and leaves the transaction open when 0. The key may be any set of columns as long as it matches
// exactly one link.
TEST_F(ApiStructure, OneLinkIsChangedOnlyWhenTheKeyNamesOne)
{
    const std::vector<std::string> before = links();
    // Both links of P match: nothing changes.
    EXPECT_EQ(PRL_UpdateFindNo(descr({{"PARENT_ITEM", "P"}, {"PARENT_REVISION", "A"}}), descr({{"QUANTITY", "9"}}), 1),
              3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-2112-API-NOT_UNIQUE"});
    EXPECT_EQ(links(), before);
    // None matches: 5.
    EXPECT_EQ(PRL_UpdateFindNo(descr({{"PARENT_ITEM", "Q"}}), descr({{"QUANTITY", "9"}}), 1), 5);
    // One matches: its find number and quantity change, committed.
    ASSERT_EQ(PRL_UpdateFindNo(descr({{"PARENT_ITEM", "P"}, {"CHILD_ITEM", "C1"}}),
                               descr({{"FIND_NO", "0035"}, {"QUANTITY", "7"}}), 1),
              1)
        << join(api_codes());
    EXPECT_EQ(links(), (std::vector<std::string>{"C1|0035|7", "C2|0040|3"}));
    // By the identity pair; a value too long for its column changes nothing.
    const std::string id = one("SELECT ZZ_ID FROM ITEM_PS_DEF WHERE CHILD_ITEM = 'C2'");
    EXPECT_EQ(PRL_UpdateFindNo(descr({{"ZZ_ID", id.c_str()}, {"DB_ZZ_ID", "1"}}), descr({{"FIND_NO", "004400"}}), 1),
              3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0218-COMM-TOO_LONG_STRING"});
    ASSERT_EQ(PRL_UpdateFindNo(descr({{"ZZ_ID", id.c_str()}, {"DB_ZZ_ID", "1"}}), descr({{"FIND_NO", "0045"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(links(), (std::vector<std::string>{"C1|0035|7", "C2|0045|3"}));
    // Bad input.
    EXPECT_EQ(PRL_UpdateFindNo(nullptr, descr({{"FIND_NO", "1"}}), 1), 3);
    EXPECT_EQ(PRL_UpdateFindNo(descr({{"CHILD_ITEM", "C1"}}), descr({{"NO_SUCH", "1"}}), 1), 3);
    // The commit switch takes 0 or 1, so 9 is refused as a bad parameter even though key and
    // values are good.
    EXPECT_EQ(PRL_UpdateFindNo(descr({{"CHILD_ITEM", "C1"}}), descr({{"QUANTITY", "1"}}), 9), 3);
    EXPECT_EQ(
        api_codes(),
        (std::vector<std::string>{"S-0208-COMM-INVPARAM", "E-0125-COMM-WRONG_ATTR_NAME", "S-0208-COMM-INVPARAM"}));
}

// A link's reference designators move with its find number; the other
// link's stay, and a change of other values moves none.
TEST_F(ApiStructure, DesignatorsFollowTheirLinksNewFindNumber)
{
    // R1 and R2 belong to C1 at 0030 and X1 to C2 at 0040. Only the first element names the tuple
    // type; the braced ones after it take that type.
    for (const auto &[child, find_no, key] :
         {std::tuple{"C1", "0030", "R1"}, {"C1", "0030", "R2"}, {"C2", "0040", "X1"}})
        position_row("REF_DES_DEF", child, find_no,
                     {{"DESIGNATION_KEY", key}, {"DESIGNATION_LOAD", "1"}, {"QUANTITY", "1"}});
    const auto designators = [&] {
        return rows("SELECT CHILD_ITEM, FIND_NO, DESIGNATION_KEY FROM REF_DES_DEF ORDER BY DESIGNATION_KEY");
    };
    ASSERT_EQ(PRL_UpdateFindNo(descr({{"PARENT_ITEM", "P"}, {"CHILD_ITEM", "C1"}}),
                               descr({{"FIND_NO", "0035"}, {"QUANTITY", "2"}}), 1),
              1)
        << join(api_codes());
    EXPECT_EQ(links(), (std::vector<std::string>{"C1|0035|2", "C2|0040|3"}));
    EXPECT_EQ(designators(), (std::vector<std::string>{"C1|0035|R1", "C1|0035|R2", "C2|0040|X1"}));

    const std::string id = one("SELECT ZZ_ID FROM ITEM_PS_DEF WHERE CHILD_ITEM = 'C2'");
    ASSERT_EQ(PRL_UpdateFindNo(descr({{"ZZ_ID", id.c_str()}, {"DB_ZZ_ID", "1"}}), descr({{"QUANTITY", "4"}}), 1), 1)
        << join(api_codes());
    EXPECT_EQ(designators(), (std::vector<std::string>{"C1|0035|R1", "C1|0035|R2", "C2|0040|X1"}));

    // Uncommitted and rolled back: the link and its designators go back together.
    ASSERT_EQ(PRL_UpdateFindNo(descr({{"ZZ_ID", id.c_str()}, {"DB_ZZ_ID", "1"}}), descr({{"FIND_NO", "0050"}}), 0), 1)
        << join(api_codes());
    EXPECT_EQ(PRL_RollBackDB(), 1);
    EXPECT_EQ(links(), (std::vector<std::string>{"C1|0035|2", "C2|0040|4"}));
    EXPECT_EQ(designators(), (std::vector<std::string>{"C1|0035|R1", "C1|0035|R2", "C2|0040|X1"}));
}

// The set is a list of rows counted from 0, in the order they were added: R1, R2 and R3 are rows 0
// to 2 and C5 is row 3. The edits work on these row numbers and reach the database only through
// PRL_rd_update.
TEST_F(ApiStructure, DesignatorsAreEditedInMemoryAndStoredTogether)
{
    ApiDescrHandle link =
        descr({{"PARENT_ITEM", "P"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "C1"}, {"FIND_NO", "0030"}});
    ApiQueryHandle set = nullptr;
    // A null handle makes the call create the set; the range 1 to 3 with the prefix R gives three
    // rows.
    ASSERT_EQ(PRL_rd_add(link, &set, "R", 1, 3, 0, 1, 1.0), 1) << join(api_codes());
    ASSERT_NE(set, nullptr);
    results_.push_back(set);
    // Passing the existing set appends to it and must leave the handle as it was. The copy is not
    // put into results_, as it names the same set.
    ApiQueryHandle same = set;
    ASSERT_EQ(PRL_rd_add(link, &same, "C", 5, 5, 1, 1, 1.0), 1) << join(api_codes());
    EXPECT_EQ(same, set);
    int32_t count = 0;
    ASSERT_EQ(PRL_QueryGetCount(set, &count), 1);
    EXPECT_EQ(count, 4);
    // Nothing is stored before the update.
    EXPECT_EQ(one("SELECT COUNT(*) FROM REF_DES_DEF"), "0");
    EXPECT_EQ(PRL_rd_set_in_use(set, 3, 0), 1);
    EXPECT_EQ(PRL_rd_set_up_down(set, 0, 1), 1);
    EXPECT_EQ(PRL_rd_set_quantity(set, 1, 2.0), 1);
    EXPECT_EQ(PRL_rd_delete(set, 2), 1);
    // Row 7 lies beyond the rows of the set, so it is refused just as a null set is.
    EXPECT_EQ(PRL_rd_delete(set, 7), 3);
    EXPECT_EQ(PRL_rd_set_in_use(nullptr, 0, 0), 3);
    EXPECT_EQ(api_codes(), (std::vector<std::string>{"S-0208-COMM-INVPARAM", "S-0208-COMM-INVPARAM"}));
    ASSERT_EQ(PRL_rd_update(link, set, 1), 1) << join(api_codes());
    // R3 is gone, as row 2 was deleted. C5 has load 0 from the in-use call and side 1 from its
    // creation; R1 got side 1 by the up-down call, and R2 kept load 1 and side 0. Child and find
    // number come from the link descriptor.
    EXPECT_EQ(rows("SELECT CHILD_ITEM, FIND_NO, DESIGNATION_KEY, DESIGNATION_LOAD, DESIGNATION_SIDE FROM REF_DES_DEF "
                   "ORDER BY DESIGNATION_KEY"),
              (std::vector<std::string>{"C1|0030|C5|0|1", "C1|0030|R1|1|1", "C1|0030|R2|1|0"}));
    EXPECT_EQ(PRL_rd_add(nullptr, &same, "R", 1, 1, 0, 1, 1.0), 3);
    EXPECT_EQ(PRL_rd_add(link, nullptr, "R", 1, 1, 0, 1, 1.0), 3);
}

TEST_F(ApiStructure, IntegrityCheckRegistersItsResult)
{
    ApiQueryHandle result = nullptr;
    ASSERT_EQ(LPDM_CheckIntegrity(descr({{"ITEM_KEY", "P"}, {"REVISION", "A"}}), "ITEM", 0xff, 8, &result), 1)
        << join(api_codes());
    ASSERT_NE(result, nullptr);
    results_.push_back(result);
    // The query handle is the address of an Array, so the test can look at its columns directly.
    const Array *a = reinterpret_cast<const Array *>(result);
    EXPECT_EQ(DAPI_IsThisQueryHandle(a->descr), 1);
    std::vector<std::string> names;
    // The column list has no count; an entry with a null name ends it.
    for (short i = 0; a->descr[i].name != nullptr; ++i)
        names.push_back(a->descr[i].name);
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "ERROR_CODE");
    EXPECT_EQ(names.back(), "FOUND_CHILD_EFFECTIVE_FROM");
    EXPECT_EQ(LPDM_CheckIntegrity(nullptr, "ITEM", 0, 0, &result), 3);
}

TEST_F(ApiStructure, ImportNeedsTheConnection)
{
    // Without an on-line connection the import fails with its own code. The obsolete call below is
    // refused earlier, for its empty revision.
    EXPECT_EQ(PRL_ImportFromVesk(0), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0001-CONNECTIVITY-NOT_SUPPORTED"});
    EXPECT_EQ(PRL_ObsoleteItem("P", ""), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

} // namespace

namespace {

// The ERP transfer over the interface tables of this database.
class ApiErp : public ApiStructure {
protected:
    void SetUp() override
    {
        ApiStructure::SetUp();
        // The parent SetUp may have returned early, so the skip is asked for again before the
        // interface tables are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const std::string &r : objtest::base_class_rows(
                 {"BOM_HISTORY", "ZXDPR410", "ZXDPR520", "ZXDPR620", "ZXDPR761", "ZXLST761", "UNIT_EFFE_DEF"}))
            exec(r);
        put("PROJ_CONFIG",
            {{"ZZ_ID", "901"},
             {"DB_ZZ_ID", "1"},
             {"PROJECT_ID", "*"},
             {"PREF_NAME", "EFFE_MODE"},
             {"PREF_VALUE", "0"}});
        reset_caches();
        // The variable could be set in the shell that runs the tests, so it is cleared to give a
        // known start.
        unsetenv("VPDM_OLC");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left here would reach tests
        // that run later.
        unsetenv("VPDM_OLC");
        ApiStructure::TearDown();
    }
    // A registered result of the item P (key and revision).
    ApiQueryHandle items()
    {
        MDscEl *d = nullptr;
        EXPECT_EQ(MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 39, 0, "P"), RC_OK);
        EXPECT_EQ(MDscAddEl(&d, 1, "REVISION", KDT_STR_TYPE, 7, 0, "A"), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d, 0, 1, nullptr, 0, 0), RC_OK);
        EXPECT_EQ(ArrayAddRow(a, d, 0), RC_OK);
        MDscFree(d, 1);
        EXPECT_EQ(DAPI_QueryHandleRegistr(a, "ITEM", 0), RC_OK);
        results_.push_back(reinterpret_cast<ApiQueryHandle>(a));
        return results_.back();
    }
};

TEST_F(ApiErp, TheTargetListIsTheClassDescriptorsNamesAndOlcYesSwitchesTheConnectionOn)
{
    // Set first, because the effective date in the options is text and is read in this format.
    ASSERT_EQ(PRL_SetDateFormat("DD/MM/YYYY"), 1);
    ApiDescrHandle options = descr({{"EFFECTIVE_DATE", "01/01/2020"}, {"MAX_LEVELS", "0"}});
    // Only the attribute names count as targets; the blank values are fillers. The export must
    // then write rows for both DOC and ITEM.
    ApiDescrHandle targets = descr({{"ITEM", " "}, {"DOC", " "}});
    // "yes" in any case asks for the on-line connection, which this site lacks.
    setenv("VPDM_OLC", "yes", 1);
    EXPECT_NE(PRL_ExtractToVesk(items(), options, targets), 1);
    EXPECT_EQ(api_codes().at(0), "E-8006-COMM-DLL_LOAD_FAIL");
    // The connection fails before anything is written to the interface table.
    EXPECT_EQ(one("SELECT COUNT(*) FROM ZXDPR410"), "0");
    setenv("VPDM_OLC", "no", 1);
    ASSERT_EQ(PRL_ExtractToVesk(items(), options, targets), 1) << join(api_codes());
    EXPECT_EQ(rows("SELECT DISTINCT PROJECT FROM ZXDPR410 ORDER BY PROJECT"),
              (std::vector<std::string>{"DOC", "ITEM"}));
    // The effective date is mandatory: options with MAX_LEVELS alone are refused.
    EXPECT_EQ(PRL_ExtractToVesk(items(), descr({{"MAX_LEVELS", "0"}}), nullptr), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"E-0314-DESC-FLD"});
    EXPECT_EQ(PRL_ExtractToVesk(nullptr, options, nullptr), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0208-COMM-INVPARAM"});
}

} // namespace
