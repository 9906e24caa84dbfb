// store_insert_dbtest.cpp - inserting objects: defaults, mandatory values,
// key characters, revision stamps, symmetric links and the transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "core/convert.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objins.h"
#include "db/objins_fill.h"
#include "db/store_kept_insert.h"
#include "platform/esql/esql.h"
#include "db/tests/store_fixture.h"

using storetest::StoreDbTest;

namespace {

class StoreInsert : public StoreDbTest {
protected:
    [[nodiscard]] Rc insert(const char *cls, MDscEl *obj, short end_mode = 1)
    {
        return ETRN_InsertObj(cls, obj, 0, end_mode, 1, 1, 0);
    }
    [[nodiscard]] Rc item(const char *no, const char *rev = "A")
    {
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", rev}, {"NOTE", "n"}}));
        return insert("ST_ITEM", o.d);
    }
    // Stores the items S1 and S2 and describes an "alt" link from S1 (a) to
    // S2 (b) on database 1.
    void link_two_items(MDscOwner &link, int32_t &a, int32_t &b)
    {
        ASSERT_EQ(item("S1"), RC_OK);
        ASSERT_EQ(item("S2"), RC_OK);
        std::vector<std::string> ids = rows("SELECT ZZ_ID FROM ST_ITEM ORDER BY ITEM_NO", 1);
        ASSERT_EQ(ids.size(), 2u);
        a = std::atoi(ids[0].c_str());
        b = std::atoi(ids[1].c_str());
        int16_t db = 1;
        ASSERT_EQ(MDscAddEl(&link.d, 1, "A_ID", KDT_OBJECT_ID_TYPE, 4, 0, &a), RC_OK);
        ASSERT_EQ(MDscAddEl(&link.d, 1, "DB_A_ID", KDT_DB_ID_TYPE, 2, 0, &db), RC_OK);
        ASSERT_EQ(MDscAddEl(&link.d, 1, "B_ID", KDT_OBJECT_ID_TYPE, 4, 0, &b), RC_OK);
        ASSERT_EQ(MDscAddEl(&link.d, 1, "DB_B_ID", KDT_DB_ID_TYPE, 2, 0, &db), RC_OK);
        ASSERT_EQ(MDscAddEl(&link.d, 1, "KIND", KDT_STR_TYPE, 8, 0, "alt"), RC_OK);
    }
    // Makes the class cls (table of the same name) of a key ITEM_NO and a
    // date attribute DUE, committed, with the caches reset.
    void dated_class(const std::string &cls)
    {
        for (const std::string &row :
             {"INSERT INTO ZZ_CLASS_CTLG VALUES ('" + cls + "', '" + cls + "', 0, 0)",
              storetest::attr(cls.c_str(), "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 1),
              storetest::attr(cls.c_str(), "ITEM_NO", KDT_STR_TYPE, 20, 2, 1),
              storetest::attr(cls.c_str(), "DUE", KDT_DATE_TYPE, 4, 3),
              "CREATE TABLE " + cls + " (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, "
                                      "ZZ_COUNTER DECIMAL(5,0) NOT NULL, ITEM_NO CHAR(20) NOT NULL, "
                                      "DUE DECIMAL(10,0) NOT NULL)"})
            ASSERT_EQ(esql_execute_immediate(row.c_str()), 0) << row << ": " << esql_ca()->sqlerrm;
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        reset_caches();
    }
};

TEST_F(StoreInsert, DefaultsFillTheRecordAndReachTheCallersElements)
{
    MDscOwner o(strings({{"ITEM_NO", "P1"}, {"REV", "A"}, {"NOTE", "x"}, {"UNIT", ""}}));
    short counter = 9;
    ASSERT_EQ(MDscAddEl(&o.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &counter), RC_OK);
    ASSERT_EQ(insert("ST_ITEM", o.d), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT ITEM_NO, REV, DESCR, UNIT, NOTE, ZZ_COUNTER FROM ST_ITEM", 6),
              std::vector<std::string>{"P1|A|fresh|pcs|x|0"});
    // The index row names the class and carries the same identity.
    EXPECT_EQ(rows("SELECT I.ITEM_NO, I.REV, I.ZZ_CLASS_ID FROM ST_ITEM_IX I, ST_ITEM T WHERE I.ZZ_ID = T.ZZ_ID "
                   "AND I.DB_ZZ_ID = T.DB_ZZ_ID",
                   3),
              std::vector<std::string>{"P1|A|ST_ITEM"});
    EXPECT_STREQ(static_cast<const char *>(store::el_value(o.d, "UNIT")), "pcs");
    EXPECT_FALSE(store::has_el(o.d, "DESCR"));
}

TEST_F(StoreInsert, RefusalsStoreNothing)
{
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> values;
        const char *code;
    } cases[] = {
        {"mandatory without value or default", {{"ITEM_NO", "P2"}, {"REV", "A"}}, "E-0013"},
        {"special character in a key", {{"ITEM_NO", "A&B"}, {"REV", "A"}, {"NOTE", "n"}}, "E-0018"},
        {"special character after the first one", {{"ITEM_NO", "A*B&C"}, {"REV", "A"}, {"NOTE", "n"}}, "E-0018"},
    };
    // "*" is allowed for the class, "&" is not.
    std::string dir = make_temp_folder("storeinv");
    std::ofstream(dir + "/inv_char.dat") << "CHAR='*',CLASS='ST_ITEM'\nCHAR='&',CLASS='ST_PART'\n";
    std::string saved = std::getenv("VPDM_DIR") ? std::getenv("VPDM_DIR") : "";
    setenv("VPDM_DIR", dir.c_str(), 1);
    for (const Case &c : cases) {
        MDscOwner o(strings(c.values));
        EXPECT_EQ(insert("ST_ITEM", o.d), RC_FAILED) << c.what;
        std::vector<std::string> got = codes();
        ASSERT_FALSE(got.empty()) << c.what;
        EXPECT_EQ(got[0].substr(0, 6), c.code) << c.what;
    }
    MDscOwner star(strings({{"ITEM_NO", "A*B"}, {"REV", "A"}, {"NOTE", "n"}}));
    EXPECT_EQ(insert("ST_ITEM", star.d), RC_OK);
    setenv("VPDM_DIR", saved.c_str(), 1);
    remove_folder(dir);
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM", 1), std::vector<std::string>{"A*B"});
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM_IX", 1), std::vector<std::string>{"A*B"});
}

TEST_F(StoreInsert, MissingCharacterFileRefusesSpecialCharacters)
{
    std::string dir = make_temp_folder("storeinv");
    std::string saved = std::getenv("VPDM_DIR") ? std::getenv("VPDM_DIR") : "";
    setenv("VPDM_DIR", dir.c_str(), 1);
    MDscOwner o(strings({{"ITEM_NO", "A%"}, {"REV", "A"}, {"NOTE", "n"}}));
    EXPECT_EQ(insert("ST_ITEM", o.d), RC_FAILED);
    setenv("VPDM_DIR", saved.c_str(), 1);
    remove_folder(dir);
    std::vector<std::string> got = codes();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].substr(0, 6), "E-9150");
    EXPECT_EQ(got[1].substr(0, 6), "E-0018");
}

TEST_F(StoreInsert, TheShippedCharacterFileAllowsOnlyWhatItLists)
{
    const std::string saved = std::getenv("VPDM_DIR") ? std::getenv("VPDM_DIR") : "";
    setenv("VPDM_DIR", (std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data").c_str(), 1);
    const struct {
        char ch;
        const char *cls;
        short allowed;
    } cases[] = {{'&', "ITEM", 1}, {'&', "DOC", 1},  {'&', "PROJECT", 1}, {'&', "EO", 0},
                 {'%', "ITEM", 0}, {'\'', "DOC", 0}, {'*', "PROJECT", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(inv_char_allowed(c.ch, c.cls), c.allowed) << c.ch << " " << c.cls;
    setenv("VPDM_DIR", saved.c_str(), 1);
    EXPECT_TRUE(codes().empty());
}

TEST_F(StoreInsert, RevisionStampFollowsTheStatus)
{
    struct Case {
        const char *revision;
        short status;
        const char *stamp;
    } cases[] = {{"A", 7, "0-A"}, {"B", 8, "0-B"}, {"C", 3, "V-C"}};
    set_setup("CONSIST_MODE", 1);
    for (const Case &c : cases) {
        MDscOwner o(strings({{"ITEM_NO", "R1"}, {"REVISION", c.revision}}));
        ASSERT_EQ(MDscAddEl(&o.d, 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &c.status), RC_OK);
        ASSERT_EQ(insert("ST_REV", o.d), RC_OK) << c.revision;
        EXPECT_EQ(rows(std::string("SELECT ZZ_SYSTIME FROM ST_REV WHERE REVISION = '") + c.revision + "'", 1),
                  std::vector<std::string>{c.stamp});
    }
}

TEST_F(StoreInsert, RowsOfOneShapeEachStoreTheirOwnValues)
{
    // The same shape again and again: a long value, then a shorter one, then
    // a default in place of a value given before.
    MDscOwner first(strings({{"ITEM_NO", "K1"}, {"REV", "A"}, {"NOTE", "a rather long note"}, {"UNIT", "kg"}}));
    ASSERT_EQ(insert("ST_ITEM", first.d), RC_OK);
    MDscOwner second(strings({{"ITEM_NO", "K2"}, {"REV", "B"}, {"NOTE", "n"}, {"UNIT", ""}}));
    ASSERT_EQ(insert("ST_ITEM", second.d), RC_OK);
    // A row of the table in another shape (other lengths) beside them.
    MDscOwner other(strings({{"ITEM_NO", "K3"}, {"REV", "C"}, {"NOTE", "x"}, {"DESCR", "d"}, {"UNIT", "u"}}, 8));
    int32_t id = 9001;
    int16_t db = 1, counter = 0;
    ASSERT_EQ(MDscAddEl(&other.d, 1, "ZZ_COUNTER", KDT_SHORT_TYPE, 2, 0, &counter), RC_OK);
    ASSERT_EQ(MDscAddEl(&other.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id), RC_OK);
    ASSERT_EQ(MDscAddEl(&other.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db), RC_OK);
    ASSERT_EQ(store::run_kept_insert("ST_ITEM", other.d), RC_OK);
    MDscOwner third(strings({{"ITEM_NO", "K4"}, {"REV", "D"}, {"NOTE", "last"}, {"UNIT", "m"}}));
    ASSERT_EQ(insert("ST_ITEM", third.d), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_NO, REV, NOTE, UNIT FROM ST_ITEM ORDER BY ITEM_NO", 4),
              (std::vector<std::string>{"K1|A|a rather long note|kg", "K2|B|n|pcs", "K3|C|x|u", "K4|D|last|m"}));
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT ZZ_ID) FROM ST_ITEM", 1), std::vector<std::string>{"4"});
}

TEST_F(StoreInsert, ARowOfAKeptShapeIsStoredAfterItsPreparedStatementWasDropped)
{
    auto item_in = [&](const char *no, short end_mode) {
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", "A"}, {"NOTE", "n"}}));
        return insert("ST_ITEM", o.d, end_mode);
    };
    ASSERT_EQ(item_in("D1", 0), RC_OK);
    // More statements with values than are kept: the insert's goes first.
    for (int i = 0; i < 70; ++i) {
        const std::string text =
            "UPDATE ST_ITEM SET NOTE = &1 WHERE ITEM_NO = 'D1' AND ZZ_COUNTER <> " + std::to_string(100 + i);
        QueryDescrEl values[2] = {};
        sql_list_name(values[0], "CONST_NAME", "C8");
        values[0].value = const_cast<char *>("u");
        ASSERT_EQ(FSQL_exec_immediately(text.c_str(), values), RC_OK) << i;
    }
    ASSERT_EQ(item_in("D2", 0), RC_OK);
    // The commit frees the kept statements; a refused row's statement is
    // prepared anew.
    ASSERT_EQ(trans_commit(), RC_OK);
    ASSERT_EQ(item_in("D3", 1), RC_OK);
    EXPECT_NE(item_in("D3", 1), RC_OK);
    ASSERT_EQ(item_in("D4", 1), RC_OK);
    EXPECT_EQ(rows("SELECT ITEM_NO, NOTE FROM ST_ITEM ORDER BY ITEM_NO", 2),
              (std::vector<std::string>{"D1|u", "D2|n", "D3|n", "D4|n"}));
}

TEST_F(StoreInsert, AShapeStoredBeforeTakesDefaultsAndRefusalsAsTheFirstDid)
{
    // "&" is not allowed for the class; every object has the same shape (UNIT
    // empty), so the first stored fills the record for the others.
    std::string dir = make_temp_folder("storeinv");
    std::ofstream(dir + "/inv_char.dat") << "CHAR='*',CLASS='ST_ITEM'\n";
    std::string saved = std::getenv("VPDM_DIR") ? std::getenv("VPDM_DIR") : "";
    setenv("VPDM_DIR", dir.c_str(), 1);
    const struct {
        const char *key;
        const char *note;
        const char *code; // nullptr: stored
    } cases[] = {{"F1", "first", nullptr},    {"F2", "second", nullptr}, {"F&3", "refused", "E-0018"},
                 {"F*4", "starred", nullptr}, {"F5", "", "E-0013"},      {"F6", "last", nullptr}};
    for (const auto &c : cases) {
        MDscOwner o(strings({{"ITEM_NO", c.key}, {"REV", "A"}, {"NOTE", c.note}, {"UNIT", ""}}));
        codes();
        EXPECT_EQ(insert("ST_ITEM", o.d), c.code ? RC_FAILED : RC_OK) << c.key;
        std::vector<std::string> got = codes();
        if (c.code) {
            ASSERT_FALSE(got.empty()) << c.key;
            EXPECT_EQ(got[0].substr(0, 6), c.code) << c.key;
        } else {
            EXPECT_TRUE(got.empty()) << c.key << " " << testing::PrintToString(got);
            EXPECT_STREQ(static_cast<const char *>(store::el_value(o.d, "UNIT")), "pcs") << c.key;
        }
    }
    setenv("VPDM_DIR", saved.c_str(), 1);
    remove_folder(dir);
    EXPECT_EQ(rows("SELECT ITEM_NO, NOTE, DESCR, UNIT, ZZ_COUNTER FROM ST_ITEM ORDER BY ITEM_NO", 5),
              (std::vector<std::string>{"F*4|starred|fresh|pcs|0", "F1|first|fresh|pcs|0", "F2|second|fresh|pcs|0",
                                        "F6|last|fresh|pcs|0"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_ITEM_IX", 1), std::vector<std::string>{"4"});
}

// A record an insert is done with is filled again for the next object of
// its shape: what the insert changed in it (a default here) is gone.
TEST_F(StoreInsert, ARecordGivenBackStartsFromTheTemplate)
{
    auto fill = [](const char *no, MDscEl **record, InsertPlaces *layout) {
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", "A"}, {"NOTE", "n"}, {"UNIT", ""}}));
        return insert_fill_record("ST_ITEM", record, o.d, layout);
    };
    MDscEl *first = nullptr;
    InsertPlaces layout;
    ASSERT_EQ(fill("G1", &first, &layout), RC_OK); // makes the template
    insert_record_done(layout, first);
    MDscEl *second = nullptr;
    ASSERT_EQ(fill("G2", &second, &layout), RC_OK);
    const short descr = store::find_el(second, "DESCR");
    ASSERT_GE(descr, 0);
    EXPECT_STREQ(static_cast<const char *>(second[descr].value), "fresh");
    ASSERT_EQ(MDscSetValueN(second, descr, 0, "stale"), RC_OK);
    insert_record_done(layout, second);
    MDscEl *third = nullptr;
    ASSERT_EQ(fill("G3", &third, &layout), RC_OK);
    EXPECT_EQ(third, second); // the record given back
    EXPECT_STREQ(static_cast<const char *>(store::el_value(third, "DESCR")), "fresh");
    EXPECT_STREQ(static_cast<const char *>(store::el_value(third, "ITEM_NO")), "G3");
    // A record given back whose element no longer lies in its block is not
    // filled again but freed (with what it owns), and a new one is made.
    const short unit = store::find_el(third, "UNIT");
    ASSERT_GT(unit, 0);
    third[unit].value = std::calloc(1, static_cast<size_t>(mdsc_value_capacity(third[unit])));
    third[unit].flags |= MDSC_VALUE_OWNED;
    insert_record_done(layout, third);
    MDscEl *fourth = nullptr;
    ASSERT_EQ(fill("G4", &fourth, &layout), RC_OK);
    EXPECT_STREQ(static_cast<const char *>(store::el_value(fourth, "DESCR")), "fresh");
    EXPECT_STREQ(static_cast<const char *>(store::el_value(fourth, "ITEM_NO")), "G4");
    EXPECT_STREQ(static_cast<const char *>(store::el_value(fourth, "UNIT")), "pcs");
    insert_record_done(layout, fourth);
}

// More shapes than the templates found last are held, used in turn and
// again after others: each object stores its own values and takes the
// defaults of its own shape, whichever template made room for another.
TEST_F(StoreInsert, ShapesUsedInTurnBeyondTheRecentTemplatesStoreTheirOwnValues)
{
    std::vector<std::string> want;
    for (int round = 0; round < 3; ++round)
        for (int shape = 0; shape < 11; ++shape) {
            // The element length makes the shape; every third leaves UNIT
            // empty (another shape again), which takes the default.
            const std::string no = "H" + std::string(shape < 10 ? "0" : "") + std::to_string(shape) + "R" +
                std::to_string(round);
            const bool empty_unit = shape % 3 == 0;
            const std::string note = "n" + std::to_string(round * 100 + shape);
            MDscOwner o(strings({{"ITEM_NO", no}, {"REV", "A"}, {"NOTE", note}, {"UNIT", empty_unit ? "" : "u"}},
                                static_cast<short>(12 + shape)));
            ASSERT_EQ(insert("ST_ITEM", o.d), RC_OK) << no;
            EXPECT_STREQ(static_cast<const char *>(store::el_value(o.d, "UNIT")), empty_unit ? "pcs" : "u") << no;
            want.push_back(no + "|" + note + "|fresh|" + (empty_unit ? "pcs" : "u"));
        }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(rows("SELECT ITEM_NO, NOTE, DESCR, UNIT FROM ST_ITEM ORDER BY ITEM_NO", 4), want);
}

// A date attribute given as text is stored as its conversion gives it, by
// the first object of a shape (filled element by element) and by the next
// (a copy of the shape's template): the open end, other dates, and texts
// that are not dates (refused with the same messages).
TEST_F(StoreInsert, ADateGivenAsTextIsStoredAsItsConversionGivesIt)
{
    ASSERT_NO_FATAL_FAILURE(dated_class("ST_DATED"));
    int n = 0;
    for (const char *text : {"FOREVER", "forever", "FOREVER ", " FOREVER", "FOREVERMORE", "FOREVE", "31/12/2030",
                             "2030-12-31", "bad", "   "}) {
        // What the conversion of the text itself gives.
        int32_t converted = 0;
        const Rc conversion = FBAS_Conv_Value(text, KDT_STR_TYPE, 0, 6, &converted, KDT_DATE_TYPE, 4, nullptr);
        codes();
        std::vector<std::string> got;
        for (int twice = 0; twice < 2; ++twice) {
            const std::string no = "D" + std::to_string(++n);
            MDscOwner o(strings({{"ITEM_NO", no}, {"DUE", text}}));
            const Rc rc = insert("ST_DATED", o.d, 1);
            const std::vector<std::string> stored = rows("SELECT DUE FROM ST_DATED WHERE ITEM_NO = '" + no + "'", 1);
            got.push_back(std::to_string(static_cast<int>(rc)) + " " + testing::PrintToString(stored) + " " +
                          testing::PrintToString(codes()));
            if (conversion == RC_OK) {
                EXPECT_EQ(rc, RC_OK) << text;
                EXPECT_EQ(stored, std::vector<std::string>{std::to_string(converted)}) << text;
            } else {
                EXPECT_EQ(rc, RC_FAILED) << text;
                EXPECT_TRUE(stored.empty()) << text;
            }
        }
        EXPECT_EQ(got[0], got[1]) << text;
    }
}

// Date texts typed into the records of one shape in turn, repeated and
// under several date templates: each stored value, refusal and message is
// what the conversion of that text under the template in force gives, also
// where the same text reads as another date under the next template.
TEST_F(StoreInsert, DateTextsRepeatedUnderSeveralTemplatesStoreTheirConversions)
{
    ASSERT_NO_FATAL_FAILURE(dated_class("ST_TYPED"));
    const std::string before = settings_get()->date_template;
    struct Restore {
        std::string templ;
        ~Restore() { fsql_copy_name(settings_get()->date_template, SETTINGS_TEMPLATE_LEN + 1, templ.c_str()); }
    } restore{before};
    const char *texts[] = {"01.02.03", "01.02.03",   "2030-12-31", "2030-12-31", "31.12.30", "32.12.30",
                           "31.12.30", "29.02.24",   "29.02.23",   "29.02.23",   "1.2.03",   "01.02.03 ",
                           "01.02.03", "31.12.2030", "   ",        "01.02.03",   "ab.cd.ef", "01.02.03"};
    int n = 0;
    for (const char *templ : {"", "YY.MM.DD", "YYYY-MM-DD", "DD.MM.YYYY", "DD.MMM.YY", "MM.YY", "DD.MM.YY"}) {
        fsql_copy_name(settings_get()->date_template, SETTINGS_TEMPLATE_LEN + 1, templ);
        std::map<std::string, std::string> first; // text -> what it gave first under this template
        for (const char *text : texts) {
            int32_t converted = 0;
            const Rc conversion = FBAS_Conv_Value(text, KDT_STR_TYPE, 0, 6, &converted, KDT_DATE_TYPE, 4, nullptr);
            codes();
            const std::string no = "T" + std::to_string(++n);
            MDscOwner o(strings({{"ITEM_NO", no}, {"DUE", text}}));
            const Rc rc = insert("ST_TYPED", o.d, 1);
            const std::vector<std::string> stored = rows("SELECT DUE FROM ST_TYPED WHERE ITEM_NO = '" + no + "'", 1);
            const std::string got = std::to_string(static_cast<int>(rc)) + " " + testing::PrintToString(stored) + " " +
                testing::PrintToString(codes());
            if (conversion == RC_OK) {
                EXPECT_EQ(rc, RC_OK) << templ << " " << text;
                EXPECT_EQ(stored, std::vector<std::string>{std::to_string(converted)}) << templ << " " << text;
            } else {
                EXPECT_EQ(rc, RC_FAILED) << templ << " " << text;
                EXPECT_TRUE(stored.empty()) << templ << " " << text;
            }
            if (auto [at, added] = first.emplace(text, got); !added) {
                EXPECT_EQ(got, at->second) << templ << " " << text;
            }
        }
    }
}

// Texts given for text attributes are stored as the first object of a
// shape (filled element by element) stores them, by the next of the shape
// (a copy of its template): texts that fit, leading and trailing blanks,
// blanks only (empty: a default or a refusal), texts longer than the
// attribute (cut, also before a UTF-8 character that does not fit).
TEST_F(StoreInsert, TextsGivenForTextAttributesStoreAsTheElementWiseFillStoresThem)
{
    const std::string long_text(30, 'x');
    const std::string utf8 = std::string(19, 'u') + "\u00e9" + "v";
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{"NOTE", "n"}, {"DESCR", "d"}, {"UNIT", "kg"}},
        {{"NOTE", "  lead"}, {"DESCR", "trail  "}, {"UNIT", " m "}},
        {{"NOTE", "n"}, {"DESCR", "   "}, {"UNIT", "    "}},
        {{"NOTE", "   "}, {"DESCR", "d"}},
        {{"NOTE", long_text}, {"DESCR", long_text + long_text}, {"UNIT", "litre"}},
        {{"NOTE", utf8}, {"DESCR", utf8}, {"UNIT", "\u00e9\u00e9\u00e9"}},
        {{"NOTE", ""}, {"DESCR", "d"}, {"UNIT", ""}},
    };
    int n = 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // The shape's templates go: the first insert fills element by element.
        reset_caches();
        std::vector<std::string> got;
        for (int twice = 0; twice < 2; ++twice) {
            const std::string no = "X" + std::to_string(++n);
            auto values = cases[c];
            values.insert(values.begin(), {{"ITEM_NO", no}, {"REV", "A"}});
            MDscOwner o(strings(values, 70));
            const Rc rc = insert("ST_ITEM", o.d, 1);
            const std::vector<std::string> stored =
                rows("SELECT NOTE, DESCR, UNIT FROM ST_ITEM WHERE ITEM_NO = '" + no + "'", 3);
            std::string written_back;
            for (const char *name : {"NOTE", "DESCR", "UNIT"})
                if (const auto *v = static_cast<const char *>(store::el_value(o.d, name)))
                    written_back += std::string(v) + "|";
            got.push_back(std::to_string(static_cast<int>(rc)) + " " + testing::PrintToString(stored) + " " +
                          written_back + " " + testing::PrintToString(codes()));
        }
        EXPECT_EQ(got[0], got[1]) << c;
    }
}

// Whole numbers of each integer type and dates, given at their own type and
// length: the copy of a shape's template (the second insert of the shape,
// after an insert of another shape) stores, refuses and reports what the
// element-wise fill (the first, after the templates were dropped) does, at
// the ends of each range, beyond them and at the empty markers.
TEST_F(StoreInsert, WholeNumbersAndDatesGivenAtTheirOwnTypesStoreAsTheElementWiseFillStoresThem)
{
    const std::string cls = "ST_COUNTED";
    for (const std::string &row :
         {"INSERT INTO ZZ_CLASS_CTLG VALUES ('" + cls + "', '" + cls + "', 0, 0)",
          storetest::attr(cls.c_str(), "ITEM_NO", KDT_STR_TYPE, 20, 1, 1),
          storetest::attr(cls.c_str(), "QTY", KDT_SHORT_TYPE, 2, 2),
          storetest::attr(cls.c_str(), "AMOUNT", KDT_LONG_TYPE, 4, 3),
          storetest::attr(cls.c_str(), "OWNER_ID", KDT_OBJECT_ID_TYPE, 4, 4),
          storetest::attr(cls.c_str(), "DB_OWNER_ID", KDT_DB_ID_TYPE, 2, 5),
          storetest::attr(cls.c_str(), "DUE", KDT_DATE_TYPE, 4, 6),
          "CREATE TABLE " + cls + " (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, "
                                  "ITEM_NO CHAR(20) NOT NULL, QTY DECIMAL(5,0), AMOUNT DECIMAL(10,0), "
                                  "OWNER_ID DECIMAL(10,0), DB_OWNER_ID DECIMAL(5,0), DUE DECIMAL(10,0))"})
        ASSERT_EQ(esql_execute_immediate(row.c_str()), 0) << row << ": " << esql_ca()->sqlerrm;
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    struct Case {
        int16_t qty;
        int32_t amount;
        int32_t owner;
        int16_t db;
        int32_t due = 1;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, 1},
        {0, 0, 0, 0},
        {-1, -1, -1, -1},
        {32767, 2147483647, 2147483647, 32767},
        {-32766, -2147483646, -2147483646, -32766},
        {KDT_EMPTY_SHORT, KDT_EMPTY_LONG, KDT_EMPTY_LONG, KDT_EMPTY_SHORT},
        {-32768, INT32_MIN, 5, 5},
        {5, 5, INT32_MIN, -32768},
        {7, 7, kdt_empty_object_id, kdt_empty_db_id},
        {1, 1, 1, 1, KDT_DATE_FOREVER},
        {1, 1, 1, 1, KDT_EMPTY_DATE},
        {1, 1, 1, 1, INT32_MIN},
        {1, 1, 1, 1, 0},
    };
    int n = 0;
    const auto insert_numbers = [&](const Case &c, std::size_t elements) {
        const std::string no = "W" + std::to_string(++n);
        MDscOwner o;
        EXPECT_EQ(MDscAddEl(&o.d, 1, "ITEM_NO", KDT_STR_TYPE, 20, 0, no.c_str()), RC_OK);
        EXPECT_EQ(MDscAddEl(&o.d, 1, "QTY", KDT_SHORT_TYPE, 2, 0, &c.qty), RC_OK);
        if (elements > 2) {
            EXPECT_EQ(MDscAddEl(&o.d, 1, "AMOUNT", KDT_LONG_TYPE, 4, 0, &c.amount), RC_OK);
            EXPECT_EQ(MDscAddEl(&o.d, 1, "OWNER_ID", KDT_OBJECT_ID_TYPE, 4, 0, &c.owner), RC_OK);
            EXPECT_EQ(MDscAddEl(&o.d, 1, "DB_OWNER_ID", KDT_DB_ID_TYPE, 2, 0, &c.db), RC_OK);
            EXPECT_EQ(MDscAddEl(&o.d, 1, "DUE", KDT_DATE_TYPE, 4, 0, &c.due), RC_OK);
        }
        const Rc rc = insert(cls.c_str(), o.d, 1);
        const std::vector<std::string> stored =
            rows("SELECT QTY, AMOUNT, OWNER_ID, DB_OWNER_ID, DUE FROM " + cls + " WHERE ITEM_NO = '" + no + "'", 5);
        return std::to_string(static_cast<int>(rc)) + " " + testing::PrintToString(stored) + " " +
            testing::PrintToString(codes());
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        reset_caches();
        const std::string first = insert_numbers(cases[c], 5);
        (void)insert_numbers(Case{3, 3, 3, 3}, 2);
        EXPECT_EQ(insert_numbers(cases[c], 5), first) << c;
        if (c == 0) {
            EXPECT_EQ(first, "1 { \"1|1|1|1|1\" } {}");
        }
    }
}

TEST_F(StoreInsert, DuplicateKeyGives4AndLeavesTheFirst)
{
    ASSERT_EQ(item("D1"), RC_OK);
    EXPECT_EQ(item("D1"), RC_DUPLICATE);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_ITEM", 1), std::vector<std::string>{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_ITEM_IX", 1), std::vector<std::string>{"1"});
}

TEST_F(StoreInsert, ALinkToTheObjectJustStoredFindsItOnlyWhileItIsThere)
{
    ASSERT_EQ(item("C"), RC_OK);
    const auto stored = [&](const char *no, short end_mode) {
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", "A"}, {"NOTE", "n"}}));
        return insert("ST_ITEM", o.d, end_mode);
    };
    const auto link = [&](const char *parent, short end_mode) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", "A"}, {"CHILD_NO", "C"}, {"CHILD_REV", "A"}}));
        return insert("ST_BOM", o.d, end_mode);
    };
    // The link is refused for a missing reference (and the transaction rolled back).
    const auto refused = [&](const char *parent) { EXPECT_EQ(link(parent, 0), RC_FAILED) << parent; };
    const auto removed = [&](const char *no) {
        for (const char *table : {"ST_ITEM", "ST_ITEM_IX"}) {
            const std::string sql = std::string("DELETE FROM ") + table + " WHERE ITEM_NO = '" + no + "'";
            ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << esql_ca()->sqlerrm;
        }
    };
    // Stored in the same transaction just before: the link finds it.
    ASSERT_EQ(stored("P1", 2), RC_OK);
    EXPECT_EQ(link("P1", 1), RC_OK) << testing::PrintToString(codes());
    // Removed in between by a statement of the caller's own, or by a
    // rollback to a savepoint: the link is refused.
    ASSERT_EQ(stored("P2", 2), RC_OK);
    removed("P2");
    refused("P2");
    ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_SET, "st_sp"), RC_OK);
    ASSERT_EQ(stored("P3", 2), RC_OK);
    ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, "st_sp"), RC_OK);
    ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, "st_sp"), RC_OK);
    refused("P3");
    // Stored and committed: the link asks the database, which another
    // session may have changed since.
    ASSERT_EQ(stored("P4", 1), RC_OK);
    removed("P4");
    refused("P4");
    // Another key than the one stored is looked for in the database.
    ASSERT_EQ(stored("P5", 2), RC_OK);
    refused("P6");
    EXPECT_EQ(rows("SELECT PARENT_NO FROM ST_BOM", 1), std::vector<std::string>{"P1"});
    // Stored earlier in the transaction, with other rows stored since: found
    // while it is there, refused once removed.
    ASSERT_EQ(stored("P7", 2), RC_OK);
    ASSERT_EQ(stored("P8", 2), RC_OK);
    EXPECT_EQ(link("P7", 1), RC_OK) << testing::PrintToString(codes());
    ASSERT_EQ(stored("P9", 2), RC_OK);
    ASSERT_EQ(stored("P10", 2), RC_OK);
    removed("P9");
    refused("P9");
    EXPECT_EQ(rows("SELECT PARENT_NO FROM ST_BOM ORDER BY 1", 1), (std::vector<std::string>{"P1", "P7"}));
}

// Objects stored one after another in the transaction are known by their
// keys, however many there are and however many share their number: a link
// to any of them is stored; one to a key never stored (another revision of a
// stored number, another number, a number in other case) is refused; once
// one of them is removed a link to it is refused while the others are still
// found, as the plain select answers.
TEST_F(StoreInsert, ManyObjectsStoredInTheTransactionAreFoundByEveryKeyValue)
{
    ASSERT_EQ(item("C"), RC_OK);
    const auto stored = [&](const std::string &no, const char *rev) {
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", rev}, {"NOTE", "n"}}));
        return insert("ST_ITEM", o.d, 2);
    };
    const auto link = [&](const std::string &parent, const char *rev) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", rev}, {"CHILD_NO", "C"}, {"CHILD_REV", "A"}}));
        return insert("ST_BOM", o.d, 2);
    };
    const auto run = [](const std::string &sql) {
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql << ": " << esql_ca()->sqlerrm;
    };
    // Revision B of every third number as well.
    for (int i = 0; i < 300; ++i) {
        const std::string no = "P" + std::to_string(i);
        ASSERT_EQ(stored(no, "A"), RC_OK) << no;
        if (i % 3 == 0) {
            ASSERT_EQ(stored(no, "B"), RC_OK) << no;
        }
    }
    // And 120 revisions of one number.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(stored("M", ("R" + std::to_string(i)).c_str()), RC_OK) << i;
    const struct {
        const char *parent, *rev;
        Rc rc;
    } before[] = {{"P7", "A", RC_OK},  {"P7", "B", RC_FAILED},   {"P9", "B", RC_OK},  {"P0", "A", RC_OK},
                  {"P299 ", "A ", RC_OK}, {"Q1", "A", RC_FAILED}, {"p5", "A", RC_FAILED}, {"P5", "A", RC_OK},
                  {"P150", "B", RC_OK}, {"P150", "C", RC_FAILED}, {"M", "R0", RC_OK}, {"M", "R119", RC_OK},
                  {"M", "R120", RC_FAILED}, {"M", "R57", RC_OK}},
      after[] = {{"P6", "A", RC_FAILED}, {"P8", "A", RC_OK}, {"P6", "B", RC_OK}, {"R1", "A", RC_OK},
                 {"P3", "B", RC_OK}};
    for (const auto &c : before)
        EXPECT_EQ(link(c.parent, c.rev), c.rc) << c.parent << "/" << c.rev;
    // P6/A removed; R1 stored after the removal.
    run("DELETE FROM ST_ITEM WHERE ITEM_NO = 'P6' AND REV = 'A'");
    run("DELETE FROM ST_ITEM_IX WHERE ITEM_NO = 'P6' AND REV = 'A'");
    ASSERT_EQ(stored("R1", "A"), RC_OK);
    ASSERT_EQ(stored("R2", "A"), RC_OK);
    for (const auto &c : after)
        EXPECT_EQ(link(c.parent, c.rev), c.rc) << c.parent << "/" << c.rev;
    EXPECT_EQ(rows("SELECT PARENT_NO, PARENT_REV FROM ST_BOM ORDER BY 1, 2", 2),
              (std::vector<std::string>{"M|R0", "M|R119", "M|R57", "P0|A", "P150|B", "P299|A", "P3|B", "P5|A",
                                        "P6|B", "P7|A", "P8|A", "P9|B", "R1|A"}));
    ASSERT_EQ(trans_rollback(), RC_OK);
}

// A link stored just after its parent finds the parent as the object stored
// last only by the values a look-up would ask for: the same key (trailing
// blanks aside) is found; another revision, a key in other case, another
// number or a parent whose key was changed since is looked for, and refused
// as the plain select answers.
TEST_F(StoreInsert, ALinkStoredAfterItsParentFindsItByTheValuesLookedUpOnly)
{
    ASSERT_EQ(item("C"), RC_OK);
    const auto stored = [&](const char *no) {
        MDscOwner o(strings({{"ITEM_NO", no}, {"REV", "A"}, {"NOTE", "n"}}));
        return insert("ST_ITEM", o.d, 2);
    };
    const auto link = [&](const char *parent, const char *rev) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", rev}, {"CHILD_NO", "C"}, {"CHILD_REV", "A"}}));
        return insert("ST_BOM", o.d, 2);
    };
    const auto run = [](const std::string &sql) {
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql << ": " << esql_ca()->sqlerrm;
    };
    const struct {
        const char *stored, *parent, *rev;
        bool renamed; // the stored item's key changed before the link
        Rc rc;
    } cases[] = {
        {"P1", "P1", "A", false, RC_OK},    {"P2", "P2", "B", false, RC_FAILED}, {"P3", "P3  ", "A ", false, RC_OK},
        {"P4", "p4", "A", false, RC_FAILED}, {"P5", "P5", "A", true, RC_FAILED}, {"P6", "P6", "A", false, RC_OK},
        {"P7", "P2", "A", false, RC_OK},    {"P8", "Q8", "A", false, RC_FAILED}, {"P9", "P9", "A", false, RC_OK},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(stored(c.stored), RC_OK) << c.stored;
        if (c.renamed) {
            for (const char *table : {"ST_ITEM", "ST_ITEM_IX"})
                run(std::string("UPDATE ") + table + " SET ITEM_NO = 'Z' WHERE ITEM_NO = '" + c.stored + "'");
        }
        EXPECT_EQ(link(c.parent, c.rev), c.rc) << c.stored << ": " << c.parent << "/" << c.rev;
    }
    EXPECT_EQ(rows("SELECT PARENT_NO, PARENT_REV FROM ST_BOM ORDER BY 1, 2", 2),
              (std::vector<std::string>{"P1|A", "P2|A", "P3|A", "P6|A", "P9|A"}));
    ASSERT_EQ(trans_rollback(), RC_OK);
}

TEST_F(StoreInsert, AReferenceFoundBeforeIsTrustedOnlyUntilSomethingMayHaveRemovedIt)
{
    ASSERT_EQ(item("C"), RC_OK);
    ASSERT_EQ(item("D"), RC_OK);
    const auto link = [&](const char *parent, const char *child) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", "A"}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        return insert("ST_BOM", o.d, 2);
    };
    const auto run = [&](const std::string &sql) {
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql << ": " << esql_ca()->sqlerrm;
    };
    for (const char *p : {"P1", "P2", "P3"}) {
        ASSERT_EQ(item(p), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    // Found once, then again with only inserts in between.
    EXPECT_EQ(link("P1", "C"), RC_OK);
    EXPECT_EQ(link("P2", "C"), RC_OK);
    // The child removed, or its key changed, by the caller's own statement.
    run("DELETE FROM ST_ITEM WHERE ITEM_NO = 'C'");
    run("DELETE FROM ST_ITEM_IX WHERE ITEM_NO = 'C'");
    EXPECT_EQ(link("P3", "C"), RC_FAILED);
    EXPECT_EQ(link("P3", "D"), RC_OK);
    run("UPDATE ST_ITEM SET ITEM_NO = 'E' WHERE ITEM_NO = 'D'");
    run("UPDATE ST_ITEM_IX SET ITEM_NO = 'E' WHERE ITEM_NO = 'D'");
    EXPECT_EQ(link("P1", "D"), RC_FAILED);
    EXPECT_EQ(rows("SELECT PARENT_NO, CHILD_NO FROM ST_BOM ORDER BY 1, 2", 2),
              (std::vector<std::string>{"P1|C", "P2|C", "P3|D"}));
    // What a rolled back transaction had is looked for again.
    ASSERT_EQ(trans_rollback(), RC_OK);
    EXPECT_EQ(link("P1", "C"), RC_OK);
    ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_SET, "st_sp"), RC_OK);
    MDscOwner f(strings({{"ITEM_NO", "F"}, {"REV", "A"}, {"NOTE", "n"}}));
    ASSERT_EQ(insert("ST_ITEM", f.d, 2), RC_OK);
    EXPECT_EQ(link("P2", "F"), RC_OK);
    ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, "st_sp"), RC_OK);
    ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, "st_sp"), RC_OK);
    EXPECT_EQ(link("P3", "F"), RC_FAILED);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(rows("SELECT PARENT_NO, CHILD_NO FROM ST_BOM ORDER BY 1, 2", 2), std::vector<std::string>{"P1|C"});
}

// A parent that link after link references is found again while it is
// there; whatever may have removed it, changed its key, or undone the
// transaction or savepoint it was stored in makes the next link refused,
// as the plain select answers.
TEST_F(StoreInsert, AParentReferencedLinkAfterLinkIsRefusedOnceItMayBeGone)
{
    for (const char *c : {"C1", "C2", "C3", "C4"})
        ASSERT_EQ(item(c), RC_OK);
    const auto link = [&](const char *parent, const char *child) {
        MDscOwner o(strings({{"PARENT_NO", parent}, {"PARENT_REV", "A"}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        return insert("ST_BOM", o.d, 2);
    };
    const auto run = [](const std::string &sql) {
        ASSERT_EQ(esql_execute_immediate(sql.c_str()), 0) << sql << ": " << esql_ca()->sqlerrm;
    };
    const auto stored = [&](const std::string &p, short end_mode) {
        MDscOwner o(strings({{"ITEM_NO", p}, {"REV", "A"}, {"NOTE", "n"}}));
        return insert("ST_ITEM", o.d, end_mode);
    };
    const struct {
        const char *what;
        bool committed; // the parent stored and committed before, else stored in the transaction
        bool savepoint; // a savepoint set before the parent and the links
        std::function<void(const std::string &)> change;
        Rc then;
    } cases[] = {
        {"another column of the parent updated", true, false,
         [&](const std::string &p) { run("UPDATE ST_ITEM SET DESCR = 'x' WHERE ITEM_NO = '" + p + "'"); }, RC_OK},
        {"another item stored", true, false, [&](const std::string &) { ASSERT_EQ(stored("N1", 2), RC_OK); },
         RC_OK},
        {"the parent deleted", true, false,
         [&](const std::string &p) {
             run("DELETE FROM ST_ITEM WHERE ITEM_NO = '" + p + "'");
             run("DELETE FROM ST_ITEM_IX WHERE ITEM_NO = '" + p + "'");
         },
         RC_FAILED},
        {"the parent's key changed", true, false,
         [&](const std::string &p) {
             run("UPDATE ST_ITEM SET ITEM_NO = 'Q' WHERE ITEM_NO = '" + p + "'");
             run("UPDATE ST_ITEM_IX SET ITEM_NO = 'Q' WHERE ITEM_NO = '" + p + "'");
         },
         RC_FAILED},
        {"the savepoint of the parent rolled back", false, true,
         [&](const std::string &) {
             ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, "st_sp"), RC_OK);
             ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, "st_sp"), RC_OK);
         },
         RC_FAILED},
        {"the transaction of the parent rolled back", false, false,
         [&](const std::string &) { ASSERT_EQ(trans_rollback(), RC_OK); }, RC_FAILED},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string p = "P" + std::to_string(++n);
        if (c.committed) {
            ASSERT_EQ(stored(p, 1), RC_OK);
        }
        if (c.savepoint) {
            ASSERT_EQ(FSQL_Savepoint(ESQL_SAVEPOINT_SET, "st_sp"), RC_OK);
        }
        if (!c.committed) {
            ASSERT_EQ(stored(p, 2), RC_OK);
        }
        // Asked for by each link: found once, then known.
        for (const char *child : {"C1", "C2", "C3"})
            EXPECT_EQ(link(p.c_str(), child), RC_OK) << c.what << " " << child;
        c.change(p);
        EXPECT_EQ(link(p.c_str(), "C4"), c.then) << c.what;
        ASSERT_EQ(trans_rollback(), RC_OK);
    }
}

// The same reference asked again is found again (trailing blanks aside);
// one that differs from the last found in any key value is looked for.
TEST_F(StoreInsert, AReferenceAskedAgainMatchesOnEveryKeyValue)
{
    for (const char *p : {"P1", "C", "D"}) {
        ASSERT_EQ(item(p), RC_OK);
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    const auto link = [&](const char *parent, const char *parent_rev, const char *child) {
        MDscOwner o(
            strings({{"PARENT_NO", parent}, {"PARENT_REV", parent_rev}, {"CHILD_NO", child}, {"CHILD_REV", "A"}}));
        return insert("ST_BOM", o.d, 2);
    };
    // Each link asks for its parent, then its child.
    const struct {
        const char *parent, *rev, *child;
        Rc rc;
    } cases[] = {{"P1", "A", "C", RC_OK},      // the child C/A found last
                 {"C", "B", "P1", RC_FAILED},  // C of another revision
                 {"P2", "A", "C", RC_FAILED},  // another item of the same revision
                 {"C", "A ", "D", RC_OK}};     // C/A again
    for (const auto &c : cases)
        EXPECT_EQ(link(c.parent, c.rev, c.child), c.rc) << c.parent << "/" << c.rev << " " << c.child;
    EXPECT_EQ(rows("SELECT PARENT_NO, CHILD_NO FROM ST_BOM ORDER BY 1, 2", 2),
              (std::vector<std::string>{"C|D", "P1|C"}));
}

TEST_F(StoreInsert, SymmetricLinkStoresBothDirectionsInOneTransaction)
{
    int32_t a = 0, b = 0;
    MDscOwner link;
    ASSERT_NO_FATAL_FAILURE(link_two_items(link, a, b));

    // End mode 2: nothing is committed; a rollback takes both rows.
    ASSERT_EQ(insert("ST_REL", link.d, 2), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_REL", 1), std::vector<std::string>{"2"});
    (void)trans_rollback();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_REL", 1), std::vector<std::string>{"0"});

    ASSERT_EQ(insert("ST_REL", link.d), RC_OK);
    (void)trans_rollback();
    std::string sa = std::to_string(a), sb = std::to_string(b);
    EXPECT_EQ(rows("SELECT A_ID, B_ID, KIND FROM ST_REL ORDER BY A_ID", 3),
              (std::vector<std::string>{sa + "|" + sb + "|alt", sb + "|" + sa + "|alt"}));
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT ZZ_ID) FROM ST_REL", 1), std::vector<std::string>{"2"});
}

TEST_F(StoreInsert, SavingTheOtherDirectionOfAStoredSymmetricLinkAddsNoRow)
{
    int32_t a = 0, b = 0;
    MDscOwner link;
    ASSERT_NO_FATAL_FAILURE(link_two_items(link, a, b));
    ASSERT_EQ(insert("ST_REL", link.d), RC_OK);

    EXPECT_EQ(ETRN_SaveSymmetric("ST_REL", link.d, 0, TRANS_END_COMMIT), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_REL", 1), std::vector<std::string>{"2"});

    // A class whose identifier is no pair of references has no other direction.
    MDscOwner plain(strings({{"ITEM_NO", "S3"}, {"REV", "A"}, {"NOTE", "n"}}));
    EXPECT_EQ(ETRN_SaveSymmetric("ST_ITEM", plain.d, 0, TRANS_END_COMMIT), RC_FAILED);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_ITEM", 1), std::vector<std::string>{"2"});
}

TEST_F(StoreInsert, LibraryModeKeepsTheFirstInsertedObjectAndTheLogHasItsRows)
{
    set_setup("UPD_TRNS_LOG", 1);
    ProcSettings *s = settings_get();
    s->interactive = 0;
    s->library_mode = 1;
    ASSERT_EQ(item("L1"), RC_OK);
    ASSERT_EQ(item("L2"), RC_OK);
    s->interactive = 1;
    s->library_mode = 0;
    MDscEl *last = static_cast<MDscEl *>(s->last_inserted);
    s->last_inserted = nullptr;
    ASSERT_NE(last, nullptr);
    MDscOwner held(last);
    EXPECT_STREQ(static_cast<const char *>(store::el_value(last, "ITEM_NO")), "L1");
    std::string id = std::to_string(store::el_long(last, "ZZ_ID", 0));
    EXPECT_EQ(rows("SELECT ZZ_ID FROM ST_ITEM WHERE ITEM_NO = 'L1'", 1), std::vector<std::string>{id});
    EXPECT_EQ(rows("SELECT OPERATION, CLASS_ID FROM ZZ_TRANS_LOG ORDER BY ZZ_ID", 2),
              (std::vector<std::string>{"0|ST_ITEM", "0|ST_ITEM"}));
}

TEST_F(StoreInsert, CommitModeLeavesTheCallersPendingWorkToTheCaller)
{
    ASSERT_EQ(item("N0"), RC_OK);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_DICTIONARY VALUES ('PENDING', 'x')"), 0);
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(item("N1"), RC_OK);
    (void)trans_rollback();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ZZ_DICTIONARY WHERE DICT_ENTRY = 'PENDING'", 1),
              std::vector<std::string>{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ST_ITEM", 1), std::vector<std::string>{"1"});
    // Without pending work the same call commits.
    ASSERT_EQ(item("N2"), RC_OK);
    (void)trans_rollback();
    EXPECT_EQ(rows("SELECT ITEM_NO FROM ST_ITEM ORDER BY ITEM_NO", 1), (std::vector<std::string>{"N0", "N2"}));
}

TEST_F(StoreInsert, FailureWithEndMode2KeepsTheTransactionQuiet)
{
    MDscOwner o(strings({{"ITEM_NO", "Q1"}, {"REV", "A"}}));
    EXPECT_EQ(insert("ST_ITEM", o.d, 2), RC_FAILED);
    std::vector<std::string> got = codes();
    for (const std::string &c : got)
        EXPECT_NE(c.substr(0, 6), "N-0204");
}

// A failed operation rolls back before it shows its notification: a message
// that waits for its reader never holds the write lock of a dead transaction.
TEST_F(StoreInsert, AFailureIsRolledBackBeforeItIsShown)
{
    ASSERT_EQ(item("R1"), RC_OK);
    static std::vector<short> states;
    states.clear();
    auto *saved = display_not_int;
    display_not_int = [](const MessLine *, int) -> Rc {
        states.push_back(FSQL_GetTransState());
        return RC_OK;
    };
    settings_get()->notifications_on = 1;
    EXPECT_EQ(item("R1"), RC_DUPLICATE);
    display_not_int = saved;
    EXPECT_EQ(states, std::vector<short>{TRANS_IDLE});
}

} // namespace
