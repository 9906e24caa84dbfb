// obj_clsel_dbtest.cpp - selects over classes and their subclass tables,
// selects into Arrays, and the simple class selects by key.
#include "db/clsel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "db/fsql_describe.h"
#include "db/fsql_trans.h"
#include "db/objget.h"
#include "testsupport/obj_fixture.h"

namespace {

using namespace objtest;
using Names = std::vector<std::string>;

std::vector<SelListEl> sel_list(std::vector<std::pair<std::string, std::string>> cols)
{
    std::vector<SelListEl> s(cols.size() + 1);
    for (size_t i = 0; i < cols.size(); ++i) {
        sql_list_name(s[i], cols[i].first.c_str(), cols[i].second.c_str());
    }
    return s;
}

class ObjClassSelect : public ObjDbTest {
protected:
    void SetUp() override
    {
        ObjDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add_item("OBJ_ITEM", "B", "1", "item b", 1, 1.0);
        add_item("OBJ_ITEM", "D", "1", "item d", 1, 2.0);
        add_item("OBJ_PART", "A", "1", "part a", 1, 1.0);
        add_item("OBJ_PART", "D", "2", "part d", 1, 2.0);
        add_item("OBJ_TOOL", "C", "1", "tool c", 1, 1.0);
        ASSERT_EQ(esql_execute_immediate("INSERT INTO OBJ_LINK VALUES (1, 1, 0, 'A', '1', 101, 1, 2.0)"), 0);
        ASSERT_EQ(esql_execute_immediate("INSERT INTO OBJ_LINK VALUES (2, 1, 0, 'C', '1', 101, 1, 3.0)"), 0);
        commit();
    }

    // Every row of a select as "ITEM_NO/REV" (or the first two columns).
    std::vector<std::string> rows(const char *templ, std::vector<SelListEl> sel, QueryDescrEl *values = nullptr,
                                  MDscEl *classes = nullptr, Rc expect_open = RC_OK)
    {
        std::vector<std::string> out;
        Dsc own_classes;
        if (!classes) {
            own_classes.d = strings({{"I", "OBJ_ITEM"}}, 32);
            classes = own_classes;
        }
        DynSelect *ds = nullptr;
        Rc rc = OpenCursor(templ, sel.data(), values, classes, 1, OPEN_FLEXIBLE, &ds);
        EXPECT_EQ(rc, expect_open) << templ;
        if (rc != RC_OK) {
            EXPECT_EQ(ds, nullptr);
            return out;
        }
        Dsc dest(strings({{"A", ""}, {"B", ""}}));
        while ((rc = ExecFetch(dest, 0, 1, nullptr, &ds)) == RC_OK)
            out.push_back(text_of(dest, "A") + "/" + text_of(dest, "B"));
        EXPECT_EQ(rc, RC_NOT_FOUND);
        ExecCloseCursor(&ds);
        EXPECT_EQ(ds, nullptr);
        return out;
    }
};

TEST_F(ObjClassSelect, SubclassTablesFollowTheClassInHierarchyOrder)
{
    auto r = rows("SELECT I.ITEM_NO, I.REV FROM &I I", sel_list({{"I", "ITEM_NO"}, {"I", "REV"}}));
    EXPECT_EQ(r, (Names{"B/1", "D/1", "A/1", "D/2", "C/1"}));
    // a class without subclasses: one cursor, the database sorts
    Dsc link(strings({{"L", "OBJ_LINK"}}, 32));
    r = rows("SELECT L.PARENT_NO, L.PARENT_REV FROM &L L ORDER BY L.PARENT_NO DESC",
             sel_list({{"L", "PARENT_NO"}, {"L", "PARENT_REV"}}), nullptr, link);
    EXPECT_EQ(r, (Names{"C/1", "A/1"}));
}

TEST_F(ObjClassSelect, OrderByMergesEveryTableIntoOneStream)
{
    // descending number, then ascending revision; ties keep the class's own rows first
    auto r = rows("SELECT I.ITEM_NO, I.REV FROM &I I ORDER BY I.ITEM_NO DESC, REV",
                  sel_list({{"I", "ITEM_NO"}, {"I", "REV"}}));
    EXPECT_EQ(r, (Names{"D/1", "D/2", "C/1", "B/1", "A/1"}));

    // a bound value in every table's select, and a column found inside a "*" entry
    double w = 1.0;
    Dsc wd;
    ASSERT_EQ(MDscAddEl(&wd, 1, "WEIGHT", KDT_DOUBLE_TYPE, 8, 0, &w), RC_OK);
    QueryDescrEl v[2] = {};
    sql_list_name(v[0], "i", "weight");
    v[0].typed = 1;
    v[0].value = &wd.d[0];
    DynSelect *ds = nullptr;
    Dsc classes(strings({{"I", "OBJ_ITEM"}}, 32));
    auto sel = sel_list({{"i", "*"}});
    ASSERT_EQ(OpenCursor("SELECT I.ZZ_ID, I.DB_ZZ_ID, I.ITEM_NO, I.REV, I.DESCRIPTION, I.STATUS, I.WEIGHT, I.NOTE "
                         "FROM &I I WHERE I.WEIGHT=&1 ORDER BY I.DESCRIPTION DESC",
                         sel.data(), v, classes, 1, OPEN_FLEXIBLE, &ds),
              RC_OK);
    Dsc dest(strings({{"DESCRIPTION", ""}, {"ITEM_NO", ""}}));
    Names got;
    while (ExecFetch(dest, 0, 0, nullptr, &ds) == RC_OK)
        got.push_back(text_of(dest, "DESCRIPTION"));
    ExecCloseCursor(&ds);
    EXPECT_EQ(got, (Names{"tool c", "part a", "item b"}));

    // an ORDER BY column the select does not carry
    rows("SELECT I.ITEM_NO, I.REV FROM &I I ORDER BY I.WEIGHT", sel_list({{"I", "ITEM_NO"}, {"I", "REV"}}), nullptr,
         nullptr, RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0428-TRANS-SYNTAXERRORINORDERBY"});
}

// A kept select binds each open's own values, and a value list of another
// form (a value missing) binds anew.
TEST_F(ObjClassSelect, AKeptSelectBindsTheValuesOfEveryOpen)
{
    const char *templ = "SELECT L.PARENT_NO, L.PARENT_REV FROM &L L WHERE L.PARENT_NO = &1";
    Dsc link(strings({{"L", "OBJ_LINK"}}, 32));
    char key[21] = "";
    QueryDescrEl v[2] = {};
    sql_list_name(v[0], "OBJ_LINK", "PARENT_NO");
    const auto open = [&](const char *k, DynSelect **ds) {
        std::snprintf(key, sizeof key, "%s", k != nullptr ? k : "");
        v[0].value = k != nullptr ? key : nullptr;
        auto sel = sel_list({{"L", "PARENT_NO"}, {"L", "PARENT_REV"}});
        EXPECT_EQ(OpenCursor(templ, sel.data(), v, link, 1, OPEN_FLEXIBLE, ds), RC_OK) << k;
    };
    const auto fetch_all = [](DynSelect **ds) {
        Names out;
        Dsc dest(strings({{"A", ""}, {"B", ""}}));
        while (ExecFetch(dest, 0, 1, nullptr, ds) == RC_OK)
            out.push_back(text_of(dest, "A") + "/" + text_of(dest, "B"));
        ExecCloseCursor(ds);
        return out;
    };
    for (const char *k : {"A", "C", "A", "B"}) {
        DynSelect *ds = nullptr;
        open(k, &ds);
        EXPECT_EQ(fetch_all(&ds), std::string(k) == "B" ? Names{} : Names{std::string(k) + "/1"}) << k;
    }
    for (const char *k : {static_cast<const char *>(nullptr), "C"}) {
        DynSelect *ds = nullptr;
        open(k, &ds);
        EXPECT_EQ(fetch_all(&ds), k == nullptr ? Names{} : Names{"C/1"});
    }
}

TEST_F(ObjClassSelect, TwoAliasesRunEveryCombination)
{
    Dsc classes(strings({{"I", "OBJ_ITEM"}, {"L", "OBJ_LINK"}}, 32));
    auto r = rows("SELECT I.DESCRIPTION, L.PARENT_NO FROM &I I, &L L WHERE L.PARENT_NO=I.ITEM_NO",
                  sel_list({{"I", "DESCRIPTION"}, {"L", "PARENT_NO"}}), nullptr, classes);
    EXPECT_EQ(r, (Names{"part a/A", "tool c/C"}));
    r = rows(
        "SELECT I.DESCRIPTION, L.PARENT_NO FROM &I I, &L L WHERE L.PARENT_NO=I.ITEM_NO ORDER BY I.DESCRIPTION DESC",
        sel_list({{"I", "DESCRIPTION"}, {"L", "PARENT_NO"}}), nullptr, classes);
    EXPECT_EQ(r, (Names{"tool c/C", "part a/A"}));
    // refusals at open leave the handle empty
    rows("SELECT I.NOPE FROM &I I", sel_list({{"I", "NOPE"}}), nullptr, nullptr, RC_FAILED);
    rows("SELECT 1 FROM &I I", sel_list({{"CONST_NAME", "X9"}}), nullptr, nullptr, RC_FAILED);
    EXPECT_EQ(codes(), (Names{"S-0003-TRANS-ATTNOTFOUND", "S-0430-TRANS-SYNTAXERRORINSELECT"}));
    DynSelect *ds = reinterpret_cast<DynSelect *>(1);
    auto sel = sel_list({{"I", "ITEM_NO"}});
    EXPECT_EQ(OpenCursor("SELECT I.ITEM_NO FROM &I I", sel.data(), nullptr, classes, 1, OPEN_FLEXIBLE, &ds), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0005-TRANS-CURSORNOCLOSED"});
}

TEST_F(ObjClassSelect, SelectIntoAnArrayWithLimitAndDistinctKey)
{
    Dsc classes(strings({{"I", "OBJ_ITEM"}}, 32));
    struct Case {
        int32_t limit;
        bool distinct;
        int rows;
        Names codes;
    };
    const Case cases[] = {
        {0, false, 5, {}},
        {5, false, 5, {}},
        {4, false, 4, {"E-0700-TRANS-ARRAY_SIZE"}},
        {0, true, 4, {}}, // D appears twice
    };
    for (const Case &c : cases) {
        auto sel = sel_list({{"I", "ITEM_NO"}, {"I", "DESCRIPTION"}});
        Array *arr = nullptr;
        Dsc key(strings({{"ITEM_NO", ""}}));
        Rc rc =
            SelectToArray("SELECT I.ITEM_NO, I.DESCRIPTION FROM &I I ORDER BY I.ITEM_NO", sel.data(), nullptr, classes,
                          OPEN_FLEXIBLE, &arr, c.distinct ? key.d : nullptr, c.limit, 10, 1, nullptr, 10, nullptr);
        EXPECT_EQ(rc, RC_OK) << c.limit;
        ASSERT_NE(arr, nullptr);
        EXPECT_EQ(arr->row_count, c.rows) << c.limit << c.distinct;
        EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(arr, 0, "ITEM_NO", nullptr))), "A");
        ArrayMDscToBase(arr);
        ArrayFree(arr, 1);
        EXPECT_EQ(codes(), c.codes) << c.limit;
    }
}

TEST_F(ObjClassSelect, SelectIntoACallersLayoutByTargetPositions)
{
    // Values go to their target positions in the caller's layout, cut to its
    // lengths; elements no value goes to stay empty. Every row is checked.
    Dsc classes(strings({{"I", "OBJ_ITEM"}}, 32));
    struct Case {
        std::vector<std::pair<std::string, short>> layout; // name and text length
        std::vector<short> targets;
        Names rows; // the layout's values of each row, "|"-joined
    };
    const Case cases[] = {
        {{{"ITEM_NO", 20}, {"DESCRIPTION", 40}}, {0, 1}, {"A|part a", "B|item b", "C|tool c", "D|item d", "D|part d"}},
        {{{"ITEM_NO", 20}, {"DESCRIPTION", 3}}, {0, 1}, {"A|par", "B|ite", "C|too", "D|ite", "D|par"}},
        {{{"DESCRIPTION", 40}, {"ITEM_NO", 20}}, {1, 0}, {"part a|A", "item b|B", "tool c|C", "item d|D", "part d|D"}},
        {{{"ITEM_NO", 20}, {"DESCRIPTION", 40}, {"EXTRA", 5}},
         {0, 1},
         {"A|part a|", "B|item b|", "C|tool c|", "D|item d|", "D|part d|"}},
    };
    for (const Case &c : cases) {
        MDscEl *layout = nullptr;
        for (const auto &[name, length] : c.layout)
            ASSERT_EQ(MDscAddEl(&layout, 1, name.c_str(), KDT_STR_TYPE, length, 0, nullptr), RC_OK);
        Array *arr = nullptr;
        ASSERT_EQ(ArrayCreateAdv(&arr, layout, 1, 1, nullptr, 2, 0), RC_OK);
        auto sel = sel_list({{"I", "ITEM_NO"}, {"I", "DESCRIPTION"}});
        EXPECT_EQ(SelectToArray("SELECT I.ITEM_NO, I.DESCRIPTION FROM &I I ORDER BY I.ITEM_NO, I.DESCRIPTION",
                                sel.data(), nullptr, classes, OPEN_FLEXIBLE, &arr, nullptr, 0, 2, 0, nullptr, 2,
                                c.targets.data()),
                  RC_OK);
        Names got;
        for (int32_t r = 0; r < arr->row_count; ++r) {
            std::string row;
            for (const auto &[name, length] : c.layout) {
                const void *v = ArrayFindValue(arr, r, name.c_str(), nullptr);
                row += (row.empty() && &name == &c.layout[0].first ? "" : "|") +
                    str_rtrimmed(v ? static_cast<const char *>(v) : "<none>");
            }
            got.push_back(row);
        }
        EXPECT_EQ(got, c.rows) << c.layout.size() << " " << c.targets[0];
        ArrayMDscToBase(arr);
        ArrayFree(arr, 1);
    }
    EXPECT_EQ(codes(), Names{});
}

TEST_F(ObjClassSelect, SimpleClassSelectsByKey)
{
    Dsc select(strings({{"DESCRIPTION", ""}, {"REV", ""}}));
    Dsc key(strings({{"ITEM_NO", "d"}}, 20));
    Array *arr = nullptr;
    // exact: nothing for "d"; a select that finds nothing keeps the caller's open work
    add_item("OBJ_ITEM", "PENDING", "1", "pending", 1);
    EXPECT_EQ(ETRN_SelectFromClass("OBJ_ITEM", key, select, OPEN_FLEXIBLE, &arr, nullptr, 0, 10, 0, nullptr, 10,
                                   nullptr, TRANS_END_CALLER),
              RC_NOT_FOUND);
    Dsc pending(strings({{"ITEM_NO", "PENDING"}, {"REV", "1"}}));
    Dsc out(strings({{"DESCRIPTION", ""}}));
    EXPECT_EQ(db_retrieve("OBJ_ITEM", 1, pending, out, nullptr, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_OK);
    if (arr) {
        ArrayMDscToBase(arr);
        ArrayFree(arr, 1);
        arr = nullptr;
    }
    // without case: the key is upper-cased in the caller's descriptor; subclass tables too
    ASSERT_EQ(ETRN_SelectFromClassNoCase("OBJ_ITEM", key, select, OPEN_FLEXIBLE, &arr, nullptr, 0, 10, 0, nullptr, 10,
                                         nullptr, TRANS_END_CALLER),
              RC_OK);
    EXPECT_EQ(text_of(key, "ITEM_NO"), "D");
    ASSERT_EQ(arr->row_count, 2);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(arr, 0, "DESCRIPTION", nullptr))), "item d");
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(arr, 1, "DESCRIPTION", nullptr))), "part d");
    ArrayMDscToBase(arr);
    ArrayFree(arr, 1);
    arr = nullptr;

    // with a condition from metadata; a condition that could do more is refused
    ASSERT_EQ(ETRN_SelectFromClassWithCond("OBJ_ITEM", key, select, OPEN_FLEXIBLE, &arr, nullptr, 0, 10, 0, nullptr, 10,
                                           nullptr, " AND OBJ_ITEM.REV='2'", TRANS_END_CALLER),
              RC_OK);
    ASSERT_EQ(arr->row_count, 1);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(ArrayFindValue(arr, 0, "DESCRIPTION", nullptr))), "part d");
    ArrayMDscToBase(arr);
    ArrayFree(arr, 1);
    arr = nullptr;
    EXPECT_EQ(ETRN_SelectFromClassWithCond("OBJ_ITEM", nullptr, select, OPEN_FLEXIBLE, &arr, nullptr, 0, 10, 0, nullptr,
                                           10, nullptr, " WHERE 1=1; DELETE FROM OBJ_ITEM", TRANS_END_CALLER),
              RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0002-TRNS-DYNSYNTAX"});
    if (arr) {
        ArrayMDscToBase(arr);
        ArrayFree(arr, 1);
    }
}

// A class select's read-ahead text kept by its class and names is the one
// made afresh, its values those of the key given each time: a table of
// shapes made fresh, then kept, then from the kept texts with other values.
TEST_F(ObjClassSelect, AReadAheadTextKeptByItsShapeIsTheOneMadeAfresh)
{
    struct Shape {
        const char *name;
        const char *cls;
        Names select;
        Names key; // the key's names, each given the values below
    };
    const Shape shapes[] = {
        {"one key element", "OBJ_PART", {"DESCRIPTION", "REV"}, {"ITEM_NO"}},
        {"two key elements", "OBJ_PART", {"DESCRIPTION", "REV"}, {"ITEM_NO", "REV"}},
        {"the key in the other order", "OBJ_PART", {"DESCRIPTION", "REV"}, {"REV", "ITEM_NO"}},
        {"the columns in the other order", "OBJ_PART", {"REV", "DESCRIPTION"}, {"ITEM_NO"}},
        {"one column more", "OBJ_PART", {"DESCRIPTION", "REV", "MATERIAL"}, {"ITEM_NO"}},
        {"no key", "OBJ_PART", {"DESCRIPTION", "REV"}, {}},
        {"another class", "OBJ_TOOL", {"DESCRIPTION", "REV"}, {"ITEM_NO"}},
        {"a class with subclasses", "OBJ_ITEM", {"DESCRIPTION", "REV"}, {"ITEM_NO"}},
        {"a name that is no column name", "OBJ_PART", {"DESCRIPTION", "REV"}, {"ITEM NO"}},
    };
    // What the read-ahead gives: its text and each value's entry.
    auto made = [](const Shape &shape, const std::string &value) {
        Dsc select(strings({}));
        for (const std::string &n : shape.select)
            EXPECT_EQ(MDscAddEl(&select, 1, n.c_str(), KDT_STR_TYPE, 40, 0, ""), RC_OK);
        Dsc key(strings({}));
        for (const std::string &n : shape.key)
            EXPECT_EQ(MDscAddEl(&key, 1, n.c_str(), KDT_STR_TYPE, 20, 0, (value + n).c_str()), RC_OK);
        FsqlReadAheadSelect out;
        if (!ETRN_ClassSelectAhead(shape.cls, key, select, out))
            return std::string("none");
        std::string seen = out.text;
        for (const QueryDescrEl *v = out.values; v != nullptr && v->table[0] != '\0'; ++v) {
            const MDscEl *el = static_cast<const MDscEl *>(v->value);
            seen += std::string(" | ") + v->table + "." + v->column + " " + std::to_string(v->typed) + " " +
                    (el != nullptr && el->name != nullptr ? el->name : "-") + "=" +
                    (el != nullptr && el->value != nullptr ? static_cast<const char *>(el->value) : "-");
        }
        return seen;
    };
    std::vector<std::string> fresh_a, fresh_b;
    ETRN_SetKeepsClassSelectTexts(false);
    for (const Shape &shape : shapes) {
        fresh_a.push_back(made(shape, "a"));
        fresh_b.push_back(made(shape, "b"));
    }
    EXPECT_EQ(fresh_a[0], "SELECT TRG.DESCRIPTION,TRG.REV FROM OBJ_PART TRG WHERE TRG.ITEM_NO=&1 | "
                          "CONST_NAME.ITEM_NO 1 ITEM_NO=aITEM_NO");
    ETRN_SetKeepsClassSelectTexts(true);
    for (const std::string pass : {"a", "b"})
        for (std::size_t i = 0; i < std::size(shapes); ++i) {
            SCOPED_TRACE(std::string(shapes[i].name) + ", values " + pass);
            EXPECT_EQ(made(shapes[i], pass), pass == "a" ? fresh_a[i] : fresh_b[i]);
        }
    EXPECT_TRUE(codes().empty());
}

TEST_F(ObjClassSelect, WorkFilesAndRowsSplitIntoParts)
{
    // a temporary work file read back row by row
    Dsc layout(strings({{"ITEM_NO", ""}, {"REV", ""}}, 20));
    layout.d[1].length = 4;
    WorkFileReader *reader = nullptr;
    Names got;
    Rc rc;
    while ((rc = fetch_file("SELECT ITEM_NO, REV FROM OBJ_PART ORDER BY ITEM_NO", nullptr, layout, &reader,
                            OPEN_FLEXIBLE, 0, 1, nullptr)) == RC_OK)
        got.push_back(text_of(layout, "ITEM_NO") + "/" + text_of(layout, "REV"));
    EXPECT_EQ(rc, RC_NOT_FOUND);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(got, (Names{"A/1", "D/2"}));
    // a named file: written whole, then closed
    std::string path = work_ + "/rows.bin";
    ASSERT_EQ(
        fetch_file("SELECT ITEM_NO, REV FROM OBJ_ITEM", nullptr, layout, &reader, OPEN_FLEXIBLE, 0, 1, path.c_str()),
        RC_OK);
    EXPECT_EQ(reader, nullptr);
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    EXPECT_EQ(size % 2, 0);
    EXPECT_GT(size, 0);

    // one row split over two descriptors
    Dsc classes(strings({{"I", "OBJ_ITEM"}}, 32));
    auto sel = sel_list({{"I", "ITEM_NO"}, {"I", "REV"}, {"I", "DESCRIPTION"}});
    DynSelect *ds = nullptr;
    ASSERT_EQ(OpenCursor("SELECT I.ITEM_NO, I.REV, I.DESCRIPTION FROM &I I ORDER BY I.DESCRIPTION", sel.data(), nullptr,
                         classes, 1, OPEN_FLEXIBLE, &ds),
              RC_OK);
    Dsc first(strings({{"X", ""}, {"Y", ""}}));
    Dsc second(strings({{"Z", ""}}));
    MDscEl *parts[] = {first, second};
    ASSERT_EQ(ExecFetchPart(0, &ds, 2, parts), RC_OK);
    EXPECT_EQ(text_of(first, "X") + text_of(first, "Y") + text_of(second, "Z"), "B1item b");
    ExecCloseCursor(&ds);
}

} // namespace
