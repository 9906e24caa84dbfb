// udtp_dbtest.cpp - the values a dependent user-defined type allows for a
// source value (combination table), and the update of a type's values from
// a result, ended by the commit mode.
//
//   UNITS (of ITEM.UNIT_SET): 0 KG "KG", 3 GEN "general unit set"
//   MATS: 1 STL "steel", 2 ALU "aluminium"; COMB_UNITS allows KG and GEN
//   for STL (and a code UNITS lacks), nothing for ALU
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_query.h"
#include "api/tests/apimeta_fixture.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "testsupport/table_rows.h"
#include "testsupport/api_numbers.h"

namespace {

using apitest::ApiMetaTest;

// Tests two library calls on user-defined types: one narrows a type's values by a source value,
// the other rewrites a type's stored values from a result. SetUp writes the types and the
// combination rows over a direct connection, commits and disconnects, and only then logs in
// through the library. The helpers build the input handles and turn results or table rows into
// "a|b" strings for comparison. Handles collected along the way are released in TearDown, before
// the base fixture shuts down.
class ApiUdtp : public ApiMetaTest {
protected:
    void SetUp() override
    {
        ApiMetaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'MATS', 1, 1, 'STL', 'steel')");
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'MATS', 2, 2, 'ALU', 'aluminium')");
        exec("CREATE TABLE COMB_UNITS (MAT CHAR(6), UNIT CHAR(6))");
        for (const char *unit : {"KG", "GEN", "LB"})
            exec(std::string("INSERT INTO COMB_UNITS VALUES ('STL', '") + unit + "')");
        // Ties UNITS to its source: a row of COMB_UNITS allows the code in UNIT when MAT holds the
        // source code.
        exec(testrows::insert_row("ZZ_UDTYPE_COMB",
                                  {{"ZZ_ID", "1"},
                                   {"DB_ZZ_ID", "1"},
                                   {"UDTYPE_NAME", "UNITS"},
                                   {"SOURCE_NAME", "MAT"},
                                   {"TARGET_NAME", "UNIT"},
                                   {"COMB_TABLE_NAME", "COMB_UNITS"}}));
        commit_all();
        // Type data cached before these inserts must not be what the login and the tests work
        // with.
        reset_caches();
        (void)trans_disconnect();
        log_in("admin", "secret1");
    }
    void TearDown() override
    {
        for (ApiQueryHandle &q : results_)
            PRL_QueryClose(&q);
        for (ApiDescrHandle &d : descrs_)
            PRL_DescrFree(&d);
        ApiMetaTest::TearDown();
    }
    // Describes a source value by type name and value id, not by code: id "1" stands for STL,
    // which is what COMB_UNITS holds. The fixture keeps the handle, so callers can pass the call
    // inline and must not free it.
    ApiDescrHandle source(const char *id)
    {
        ApiDescrHandle d = nullptr;
        EXPECT_EQ(PRL_DescrAddAttr(&d, "TYPE_NAME", "MATS"), 1);
        EXPECT_EQ(PRL_DescrAddAttr(&d, "VALUE_ID", id), 1);
        descrs_.push_back(d);
        return d;
    }
    static std::vector<std::string> values(ApiQueryHandle q)
    {
        std::vector<std::string> out;
        for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
            // Fresh zeroed buffers for each row keep one row's text from showing up in the next.
            char id[8] = {}, d[64] = {};
            PRL_DescrGetAttr(r, "VALUE_ID", id, sizeof id, nullptr);
            PRL_DescrGetAttr(r, "SHORT_DESCR", d, sizeof d, nullptr);
            out.push_back(str_rtrimmed(id) + "|" + str_rtrimmed(d));
        }
        return out;
    }
    // A registered result of (TYPE_CODE, SHORT_DESCR) rows, or (VALUE_ID,
    // SHORT_DESCR) rows when by_id.
    ApiQueryHandle rows(const std::vector<std::pair<const char *, const char *>> &values, bool by_id)
    {
        // This descriptor serves twice: it gives the array its columns, so both must be added
        // before the array is created, and it then carries the values of each row.
        MDscEl *d = nullptr;
        EXPECT_EQ(MDscAddEl(&d, 1, by_id ? "VALUE_ID" : "TYPE_CODE", KDT_STR_TYPE, 7, 0, nullptr), RC_OK);
        EXPECT_EQ(MDscAddEl(&d, 1, "SHORT_DESCR", KDT_STR_TYPE, 61, 0, nullptr), RC_OK);
        Array *a = nullptr;
        EXPECT_EQ(ArrayCreateAdv(&a, d, 0, 1, nullptr, 0, 0), RC_OK);
        // Rows are appended in the order given, and the update by id turns that order into
        // ORDER_NO.
        for (const auto &[first, descr] : values) {
            EXPECT_EQ(MDscSetValue(d, by_id ? "VALUE_ID" : "TYPE_CODE", 0, first), RC_OK);
            EXPECT_EQ(MDscSetValue(d, "SHORT_DESCR", 0, descr), RC_OK);
            EXPECT_EQ(ArrayAddRow(a, d, 0), RC_OK);
        }
        // Freed only after the last row, since each append reads its values from it.
        MDscFree(d, 1);
        // The array must be registered before the library can take it as a query handle; the cast
        // below relies on that.
        EXPECT_EQ(DAPI_QueryHandleRegistr(a, "ZZ_UDCDTYPE", 0), RC_OK);
        results_.push_back(reinterpret_cast<ApiQueryHandle>(a));
        return results_.back();
    }
    // Reads the table directly, past the call under test. Sorting by VALUE_ID keeps the rows in
    // place, so a new order shows only in the second field.
    std::vector<std::string> stored()
    {
        EXPECT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        return testrows::select_rows("SELECT VALUE_ID, ORDER_NO, TYPE_CODE, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE "
                                     "TYPE_NAME = 'UNITS' ORDER BY VALUE_ID");
    }
    // Kept in the fixture so that handles are released even when an ASSERT ends a test early.
    std::vector<ApiQueryHandle> results_;
    std::vector<ApiDescrHandle> descrs_;
};

TEST_F(ApiUdtp, TheDependentTypeOffersWhatTheCombinationTableAllows)
{
    ApiQueryHandle q = nullptr;
    ASSERT_EQ(PRL_GetSpecUDTPDescrAndValueId("ITEM", source("1"), "ITEM", "UNIT_SET", &q), 1) << join(api_codes());
    results_.push_back(q);
    // STL has three combination rows, but LB has no value in UNITS and drops out, which leaves
    // two.
    EXPECT_EQ(values(q), (std::vector<std::string>{"0|KG", "3|general unit set"}));
    // A source value the table does not know.
    ApiQueryHandle none = nullptr;
    // Id 2 is ALU, a real MATS value without a combination row. That gives code 5 and leaves the
    // handle null, not an empty result.
    EXPECT_EQ(PRL_GetSpecUDTPDescrAndValueId("ITEM", source("2"), "ITEM", "UNIT_SET", &none), 5);
    EXPECT_EQ(none, nullptr);
    // Bad input.
    ApiDescrHandle no_id = nullptr;
    ASSERT_EQ(PRL_DescrAddAttr(&no_id, "TYPE_NAME", "MATS"), 1);
    descrs_.push_back(no_id);
    // Takes off the codes left by earlier calls, so the comparison below sees only those of the
    // bad calls.
    api_codes();
    EXPECT_EQ(PRL_GetSpecUDTPDescrAndValueId("ITEM", no_id, "ITEM", "UNIT_SET", &none), 3);
    EXPECT_EQ(PRL_GetSpecUDTPDescrAndValueId("NO_TABLE", source("1"), "ITEM", "UNIT_SET", &none), 3);
    EXPECT_EQ(PRL_GetSpecUDTPDescrAndValueId("ITEM", source("1"), "ITEM", "ITEM_NAME", &none), 3);
    EXPECT_EQ(PRL_GetSpecUDTPDescrAndValueId("ITEM", source("1"), "ITEM", "UNIT_SET", nullptr), 3);
    // One code per bad call, in call order: missing VALUE_ID, unknown table, column without a
    // user-defined type, null output pointer.
    EXPECT_EQ(api_codes(),
              (std::vector<std::string>{"E-0301-COMM", "S-0222-COMM-CLASS_IS_NOT_KNOWN", "E-0229-COMM-UDTYPE_IS_ABSENT",
                                        "S-0208-COMM-INVPARAM"}));
}

TEST_F(ApiUdtp, TheTypesValuesAreUpdatedFromAResultByTheCommitMode)
{
    const std::vector<std::string> before = stored();
    // An id the type lacks: refused, rolled back under mode 1.
    EXPECT_EQ(PRL_UpdateUDtypeTable("UNITS", rows({{"0", "kilogram"}, {"9", "nine"}}, true), 1), 3);
    EXPECT_EQ(api_codes(), std::vector<std::string>{"S-0513-TRANS-UDTP_TYPE_NOT_FOUND"});
    // Id 0 is valid and came first, so unchanged rows show that its new text was undone together
    // with the refused id 9.
    EXPECT_EQ(stored(), before);
    // By id: the order follows the rows.
    ASSERT_EQ(PRL_UpdateUDtypeTable("UNITS", rows({{"3", "general"}, {"0", "kilogram"}}, true), 1), 1)
        << join(api_codes());
    // Order counts from 0 by row: id 3 came first and gets 0, id 0 gets 1. The type codes stay as
    // they were.
    EXPECT_EQ(stored(), (std::vector<std::string>{"0|1|KG|kilogram", "3|0|GEN|general"}));
    // By code: KG kept, T new, GEN no longer offered (order -1).
    ASSERT_EQ(PRL_UpdateUDtypeTable("UNITS", rows({{"KG", "kilogram"}, {"T", "tonne"}}, false), 1), 1)
        << join(api_codes());
    // T gets id 4, the next after the highest id 3, and order 2 after KG's 1. GEN keeps its id and
    // its text from the previous update.
    EXPECT_EQ(stored(), (std::vector<std::string>{"0|1|KG|kilogram", "3|-1|GEN|general", "4|2|T|tonne"}));
    // A null result with mode 7 and a null type name with mode 1 are both answered with 3.
    EXPECT_EQ(PRL_UpdateUDtypeTable("UNITS", nullptr, 7), 3);
    EXPECT_EQ(PRL_UpdateUDtypeTable(nullptr, nullptr, 1), 3);
}

} // namespace
