// obj_qtempl_test.cpp - a stored query's conditions rewritten into another select.
#include "db/qtempl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "testsupport/fsql_fixture.h"

namespace {

// An alias descriptor alias -> class.
MDscEl *aliases(std::vector<std::pair<std::string, std::string>> pairs)
{
    MDscEl *d = nullptr;
    for (auto &[a, c] : pairs)
        EXPECT_EQ(MDscAddEl(&d, 1, a.c_str(), KDT_STR_TYPE, 32, 0, c.c_str()), RC_OK);
    return d;
}

std::vector<QueryDescrEl> values(std::vector<std::pair<std::string, std::string>> cols)
{
    std::vector<QueryDescrEl> v(cols.size() + 1);
    for (size_t i = 0; i < cols.size(); ++i) {
        sql_list_name(v[i], cols[i].first.c_str(), cols[i].second.c_str());
    }
    return v;
}

class QueryTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        display_error_int = fsql_test_capture;
        fsql_test_codes().clear();
    }
    void TearDown() override
    {
        display_error_int = nullptr;
        for (MDscEl *d : owned_)
            MDscFree(d, 1);
        MSEL_FreeTemplate(&result_);
    }
    std::vector<std::string> codes()
    {
        (void)MESS_DisplayTransMessages();
        auto out = fsql_test_codes();
        fsql_test_codes().clear();
        return out;
    }
    MDscEl *keep(MDscEl *d)
    {
        owned_.push_back(d);
        return d;
    }
    std::vector<MDscEl *> owned_;
    QueryTemplate result_;
};

TEST_F(QueryTemplateTest, RenamedAliasAndRenumberedMarkersJoinTheWhereClause)
{
    auto new_vals = values({{"B", "X"}, {"B", "Z"}});
    std::string new_text = "SELECT B.Y FROM &B B WHERE B.x=&1 and B.z=&2 order by b.Name";
    QueryTemplate new_sel{new_text.data(), new_vals.data(), keep(aliases({{"B", "ITEM"}}))};
    auto stored_vals = values({{"A", "P"}, {"A", "Q"}});
    std::string stored_text = "&A.P=&1 OR &A.Q=&2";
    QueryTemplate stored{stored_text.data(), stored_vals.data(), keep(aliases({{"A", "ITEM"}}))};
    MDscEl *map = keep(aliases({{"A", "B"}}));

    ASSERT_EQ(MSEL_ChangeSelect(&new_sel, &stored, &result_, map, nullptr), RC_OK);
    // The tail keeps its case; the old condition and the stored one are both bracketed.
    EXPECT_STREQ(result_.text, "SELECT B.Y FROM &B B WHERE (B.x=&1 and B.z=&2) AND (B.P=&3 OR B.Q=&4) order by b.Name");
    ASSERT_EQ(msel_value_count(result_.values), 4);
    const char *tables[] = {"B", "B", "B", "B"};
    const char *cols[] = {"X", "Z", "P", "Q"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(result_.values[i].table, tables[i]) << i;
        EXPECT_STREQ(result_.values[i].column, cols[i]) << i;
    }
    ASSERT_EQ(MDscCount(result_.aliases), 1);
    EXPECT_STREQ(result_.aliases[0].name, "B");
    EXPECT_TRUE(codes().empty());
}

TEST_F(QueryTemplateTest, CarriedOverAliasJoinsTheFromListBeforeTheNewAliases)
{
    std::string new_text = "SELECT B.Y FROM &B B GROUP BY B.Y having count(*) > 1";
    QueryTemplate new_sel{new_text.data(), nullptr, keep(aliases({{"B", "ITEM"}}))};
    auto stored_vals = values({{"A", "P"}});
    std::string stored_text = "&A.P=&1";
    QueryTemplate stored{stored_text.data(), stored_vals.data(), keep(aliases({{"A", "PART"}}))};
    MDscEl *map = keep(aliases({{"A", ""}}));

    ASSERT_EQ(MSEL_ChangeSelect(&new_sel, &stored, &result_, map, nullptr), RC_OK);
    EXPECT_STREQ(result_.text, "SELECT B.Y FROM &B B,&A A WHERE A.P=&1 GROUP BY B.Y having count(*) > 1");
    ASSERT_EQ(MDscCount(result_.aliases), 2);
    EXPECT_STREQ(result_.aliases[0].name, "A");
    EXPECT_STREQ(static_cast<const char *>(result_.aliases[0].value), "PART");
    EXPECT_STREQ(result_.aliases[1].name, "B");
    EXPECT_EQ(msel_value_count(result_.values), 1);
}

TEST_F(QueryTemplateTest, PatternAndPlainSelectWithoutTail)
{
    std::string new_text = "SELECT B.Y FROM &B B WHERE B.K=&1";
    auto new_vals = values({{"B", "K"}});
    QueryTemplate new_sel{new_text.data(), new_vals.data(), keep(aliases({{"B", "ITEM"}}))};
    std::string stored_text = "&B.P IS NULL";
    QueryTemplate stored{stored_text.data(), nullptr, keep(aliases({{"B", "ITEM"}}))};
    ASSERT_EQ(MSEL_ChangeSelect(&new_sel, &stored, &result_, nullptr, "&new OR &old"), RC_OK);
    EXPECT_STREQ(result_.text, "SELECT B.Y FROM &B B WHERE B.P IS NULL OR B.K=&1");
}

TEST_F(QueryTemplateTest, UnknownAliasesAreRefusedAndLeaveNothing)
{
    std::string new_text = "SELECT B.Y FROM &B B";
    QueryTemplate new_sel{new_text.data(), nullptr, keep(aliases({{"B", "ITEM"}}))};
    std::string stored_text = "&A.P=&1";
    auto stored_vals = values({{"A", "P"}});
    QueryTemplate stored{stored_text.data(), stored_vals.data(), keep(aliases({{"A", "ITEM"}}))};

    // mapped onto an alias the new select lacks
    EXPECT_EQ(MSEL_ChangeSelect(&new_sel, &stored, &result_, keep(aliases({{"A", "Q"}})), nullptr), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0236-COMM-INV_ALIAS_RENAME"});
    EXPECT_EQ(result_.text, nullptr);
    EXPECT_EQ(result_.aliases, nullptr);
    EXPECT_EQ(result_.values, nullptr);

    // not mapped at all: its value names an alias the result does not have
    EXPECT_EQ(MSEL_ChangeSelect(&new_sel, &stored, &result_, nullptr, nullptr), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0235-COMM-INV_ALIAS"});
    EXPECT_EQ(result_.aliases, nullptr);
}

} // namespace
