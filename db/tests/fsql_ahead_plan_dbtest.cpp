// fsql_ahead_plan_dbtest.cpp - a select read ahead made from the plan kept
// for its shape (its text and input area refilled with the new values) is
// the select made afresh: the same rewritten text and, column for column,
// the same types, lengths, NULL-ness and data bytes, over a table of
// shapes each made with several values in turn; a DATETIME text that fails
// its check fails and is reported alike.
#include "testsupport/fsql_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_ahead_made.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"

namespace {

// One value of a select: untyped (the column's described type) or typed
// by a descriptor element; nullptr text for no value.
struct Value {
    const char *table;
    const char *column;
    bool typed;
    int8_t type;
    int16_t length;
};

struct Shape {
    const char *name;
    const char *text;
    std::vector<Value> values;
    // The values given in turn (texts; numbers as their text), one list a
    // making: nullptr for no value.
    std::vector<std::vector<const char *>> turns;
};

class FsqlAheadPlan : public FsqlDbTest {
protected:
    void SetUp() override
    {
        FsqlDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE T (CODE CHAR(10) NOT NULL, QTY DECIMAL(5,0), "
                                        "N DECIMAL(10,0), PRICE FLOAT, AT DATETIME YEAR TO SECOND)",
                                        nullptr),
                  RC_OK);
        ASSERT_NE(FSQL_GetDescription("T"), nullptr);
    }

    // The select of the shape with the turn's values, made from plans or afresh.
    std::string made(const Shape &s, const std::vector<const char *> &turn, bool from_plans)
    {
        std::vector<MDscEl> els(s.values.size());
        std::vector<std::string> texts(s.values.size());
        std::vector<int16_t> shorts(s.values.size());
        std::vector<int32_t> longs(s.values.size());
        std::vector<double> doubles(s.values.size());
        std::vector<QueryDescrEl> list;
        for (size_t i = 0; i < s.values.size(); ++i) {
            const Value &v = s.values[i];
            QueryDescrEl q{};
            sql_list_name(q, v.table, v.column);
            const void *value = nullptr;
            if (turn[i] != nullptr) {
                texts[i] = turn[i];
                value = texts[i].c_str();
                if (v.typed && v.type == KDT_SHORT_TYPE) {
                    shorts[i] = static_cast<int16_t>(std::stoi(texts[i]));
                    value = &shorts[i];
                } else if (v.typed && v.type == KDT_LONG_TYPE) {
                    longs[i] = std::stoi(texts[i]);
                    value = &longs[i];
                } else if (v.typed && v.type == KDT_DOUBLE_TYPE) {
                    doubles[i] = std::stod(texts[i]);
                    value = &doubles[i];
                }
            }
            if (v.typed) {
                els[i] = MDscEl{nullptr, v.type, 0, v.length, const_cast<void *>(value)};
                q.typed = 1;
                q.value = value != nullptr ? &els[i] : nullptr;
            } else {
                q.value = const_cast<void *>(value);
            }
            list.push_back(q);
        }
        list.push_back(QueryDescrEl{});
        std::string shown = fsql_ahead_made({s.text, list.data()}, from_plans);
        for (const std::string &c : codes())
            shown += " " + c;
        return shown;
    }
};

TEST_F(FsqlAheadPlan, ASelectMadeFromItsKeptPlanIsTheOneMadeAfresh)
{
    const Value code{"T", "CODE", false, 0, 0};
    const Shape shapes[] = {
        {"one untyped text", "SELECT * FROM T WHERE CODE >= &1 ORDER BY CODE", {code},
         {{"A"}, {"B"}, {"LONGERCODE"}, {""}, {"A"}}},
        {"typed texts and numbers of the counts' kind",
         "SELECT count(*) FROM T WHERE CODE=&1 AND QTY=&2 AND N=&3",
         {{"T", "CODE", true, KDT_STR_TYPE, 11}, {"CONST_NAME", "QTY", true, KDT_SHORT_TYPE, 2},
          {"CONST_NAME", "N", true, KDT_LONG_TYPE, 4}},
         {{"A", "1", "10"}, {"B", "2", "-20"}, {"B", "2", "-20"}, {"ZZZZ", "0", "2147483647"}}},
        {"a float and a marker twice",
         "SELECT CODE FROM T WHERE PRICE > &1 AND (CODE = &2 OR N = &3) AND PRICE < &1 + 10",
         {{"T", "PRICE", true, KDT_DOUBLE_TYPE, 8}, code, {"T", "N", true, KDT_LONG_TYPE, 4}},
         {{"1.5", "A", "3"}, {"-2.25", "BB", "4"}, {"1e10", "", "0"}}},
        {"an optional section with and without its value",
         "SELECT CODE FROM T WHERE CODE = &1 [AND N = &2]", {code, {"T", "N", true, KDT_LONG_TYPE, 4}},
         {{"A", "1"}, {"B", nullptr}, {"C", "3"}, {"D", nullptr}}},
        {"a DATETIME text, one failing its check",
         "SELECT CODE FROM T WHERE AT >= &1", {{"T", "AT", false, 0, 0}},
         {{"2026-01-02 03:04:05"}, {"2026-13-02 03:04:05"}, {"2027-02-28 23:59:59"}}},
    };
    for (const Shape &s : shapes) {
        SCOPED_TRACE(s.name);
        for (const std::vector<const char *> &turn : s.turns) {
            codes();
            const std::string fresh = made(s, turn, false);
            EXPECT_EQ(made(s, turn, true), fresh) << (turn[0] != nullptr ? turn[0] : "(none)");
        }
    }
}

TEST_F(FsqlAheadPlan, AShapeGoneFromTheDescriptionsIsMadeAgain)
{
    const Shape s{"", "SELECT * FROM T WHERE CODE >= &1", {{"T", "CODE", false, 0, 0}}, {{"A"}}};
    const std::string before = made(s, s.turns[0], true);
    ASSERT_EQ(FSQL_exec_immediately("DROP TABLE T", nullptr), RC_OK);
    ASSERT_EQ(FSQL_exec_immediately("CREATE TABLE T (N DECIMAL(10,0), CODE CHAR(4))", nullptr), RC_OK);
    FSQL_FreeAllDescriptions();
    ASSERT_NE(FSQL_GetDescription("T"), nullptr);
    const std::string fresh = made(s, s.turns[0], false);
    EXPECT_NE(fresh, before);
    EXPECT_EQ(made(s, s.turns[0], true), fresh);
}

} // namespace
