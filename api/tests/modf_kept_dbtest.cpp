// modf_kept_dbtest.cpp - what the modifying exports keep of a class between
// calls (that it is known, its key attributes, its main identifier) goes
// when the metadata is read again; the descriptors kept from one insert to
// the next start each insert as new ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/modify/api_keptdescr.h"
#include "api/modify/api_modf.h"
#include "core/types.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "testsupport/table_rows.h"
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
    // The link row of the copy made both ways: the same result, messages
    // and row. The result of the way through the texts.
    Rc expect_same_link_row(const MDscEl *copy, const std::shared_ptr<const api::ClassPlan> &plan,
                            const std::string &project, const std::string &where);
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

// A text set into a borrowed descriptor's element gives the bytes, length
// and result MDscSetValueN gives in a new descriptor of the same shape:
// texts that fit, exact fits, texts cut (within a UTF-8 character too),
// empty and blank texts, no text, an element of another type; each after a
// longer text was set into the kept descriptor before.
TEST(ApiKeptDescr, ATextSetIntoABorrowedElementIsTheOneMDscSetValueNSets)
{
    struct Case {
        short type;
        short length;
        const char *text;
    } cases[] = {
        {KDT_STR_TYPE, 8, "ABC"},
        {KDT_STR_TYPE, 3, "ABC"},
        {KDT_STR_TYPE, 3, "ABCDEFG"},
        {KDT_STR_TYPE, 1, ""},
        {KDT_STR_TYPE, 4, "   "},
        {KDT_STR_TYPE, 3, "a\u00e9b"},
        {KDT_STR_TYPE, 2, "a\u00e9b"},
        {KDT_STR_TYPE, 4, "\u20ac!"},
        {KDT_STR_TYPE, 2, "\u20ac"},
        {KDT_STR_TYPE, 5, "PN-00"},
        {KDT_STR_TYPE, 6, nullptr},
        {KDT_LONG_TYPE, 4, "1234"},
        {KDT_STR_TYPE, 40, "a longer text that fits its own element"},
    };
    for (const Case &c : cases) {
        const std::string where = std::to_string(c.type) + "/" + std::to_string(c.length) + " '" +
            (c.text != nullptr ? c.text : "(none)") + "'";
        api::DescrShape shape(2);
        shape[0] = {"A", c.type, c.length, true};
        shape[1] = {"B", KDT_STR_TYPE, 2, true};
        const char *names[] = {"A", "B"};
        short types[] = {c.type, KDT_STR_TYPE};
        short lengths[] = {c.length, 2};
        MDscEl *plain = nullptr;
        ASSERT_EQ(MDscCreate(&plain, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 2, names, types, lengths), RC_OK);
        const Rc plain_rc = MDscSetValueN(plain, 0, 0, c.text);
        for (int round = 0; round < 2; ++round) {
            api::KeptDescr kept;
            ASSERT_EQ(kept.borrow(shape), RC_OK) << where;
            MDscEl *d = kept.get();
            if (round == 0) {
                // The kept descriptor's buffer holds a longer text first.
                ASSERT_EQ(MDscSetValueN(d, 0, 0, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"), RC_OK) << where;
                ASSERT_EQ(MDscSetValueN(d, 1, 0, "Y"), RC_OK) << where;
                continue;
            }
            EXPECT_EQ(api::set_text_value(d, 0, c.text), plain_rc) << where;
            EXPECT_EQ(api::set_text_value(d, 1, "QQQ"), MDscSetValueN(plain, 1, 0, "QQQ")) << where;
            for (short i = 0; i < 2; ++i) {
                ASSERT_EQ(d[i].value == nullptr, plain[i].value == nullptr) << where << " " << i;
                EXPECT_EQ(d[i].length, plain[i].length) << where << " " << i;
                if (plain[i].value != nullptr) {
                    EXPECT_EQ(std::memcmp(d[i].value, plain[i].value,
                                          static_cast<std::size_t>(mdsc_value_capacity(plain[i]))),
                              0)
                        << where << " " << i;
                }
            }
        }
        MDscFree(plain, 1);
    }
}

// One element of a working copy: a text (as the insert's copies hold) or a
// typed value; no value at all when neither is given.
struct CopyEl {
    const char *name;
    short type;
    const char *text;
    int32_t whole;
    double real;
};

// A working copy of the elements, values set by their own type.
MDscEl *working_copy(const std::vector<CopyEl> &els)
{
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const CopyEl &e : els) {
        names.push_back(e.name);
        types.push_back(e.type);
        lengths.push_back(e.type == KDT_STR_TYPE ? static_cast<short>(std::max<std::size_t>(
                                                       e.text != nullptr ? std::strlen(e.text) : 0, 1))
                          : e.type == KDT_DOUBLE_TYPE ? short{8}
                                                      : short{4});
    }
    MDscEl *d = nullptr;
    if (MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, static_cast<short>(els.size()), names.data(),
                   types.data(), lengths.data()) != RC_OK)
        return nullptr;
    for (std::size_t i = 0; i < els.size(); ++i) {
        const CopyEl &e = els[i];
        const short at = static_cast<short>(i);
        if (e.type == KDT_STR_TYPE && e.text != nullptr)
            (void)MDscSetValueN(d, at, 0, e.text);
        else if (e.type == KDT_LONG_TYPE || e.type == KDT_DATE_TYPE)
            (void)MDscSetValueN(d, at, 0, &e.whole);
        else if (e.type == KDT_DOUBLE_TYPE)
            (void)MDscSetValueN(d, at, 0, &e.real);
    }
    return d;
}

std::shared_ptr<const api::ClassPlan> link_plan(short text_type, short text_length, short owner_type = KDT_SHORT_TYPE,
                                                short owner_length = 2)
{
    auto plan = std::make_shared<api::ClassPlan>();
    plan->attrs = {{"K_TEXT", text_type, text_length, "", ""},  {"K_SHORT", KDT_SHORT_TYPE, 2, "", ""},
                   {"K_LONG", KDT_LONG_TYPE, 4, "", ""},        {"K_DBL", KDT_DOUBLE_TYPE, 8, "", ""},
                   {"K_DATE", KDT_DATE_TYPE, 4, "", ""},        {"PROJECT_ID", KDT_STR_TYPE, 10, "", ""},
                   {"ZZ_OWNER", owner_type, owner_length, "", ""}};
    return plan;
}

void expect_same_descr(const MDscEl *plain, const MDscEl *kept, const std::string &where)
{
    ASSERT_EQ(MDscCount(plain), MDscCount(kept)) << where;
    for (short i = 0; i < MDscCount(plain); ++i) {
        const MDscEl &a = plain[i], &b = kept[i];
        const std::string at = where + " element " + std::to_string(i);
        EXPECT_STREQ(a.name, b.name) << at;
        EXPECT_EQ(a.type, b.type) << at;
        EXPECT_EQ(a.length, b.length) << at;
        EXPECT_EQ(MDscIfEmptyEl(plain, i), MDscIfEmptyEl(kept, i)) << at;
        ASSERT_EQ(a.value == nullptr, b.value == nullptr) << at;
        if (a.value == nullptr)
            continue;
        EXPECT_EQ(api::value_text(a), api::value_text(b)) << at;
        if (!type_is_text(a.type)) {
            EXPECT_EQ(std::memcmp(a.value, b.value, static_cast<std::size_t>(a.length)), 0) << at;
        }
    }
}

Rc ApiKept::expect_same_link_row(const MDscEl *copy, const std::shared_ptr<const api::ClassPlan> &plan,
                                 const std::string &project, const std::string &where)
{
    api_codes();
    api::KeptDescr plain, kept;
    const Rc plain_rc =
        api::typed_descr_kept("LINKED_PROJECT", *plan, api::link_row_texts(copy, *plan, project), &plain);
    const std::vector<std::string> plain_codes = api_codes();
    const Rc kept_rc = api::link_row_kept("LINKED_PROJECT", plan, copy, project, &kept);
    EXPECT_EQ(kept_rc, plain_rc) << where;
    EXPECT_EQ(api_codes(), plain_codes) << where;
    if (plain_rc == RC_OK && kept_rc == RC_OK)
        expect_same_descr(plain.get(), kept.get(), where);
    return plain_rc;
}

TEST_F(ApiKept, TheLinkRowFromTheWorkingCopyIsTheOneItsTextsGive)
{
    const auto s = [](const char *name, const char *text) { return CopyEl{name, KDT_STR_TYPE, text, 0, 0}; };
    const std::vector<std::vector<CopyEl>> copies = {
        // Texts that fit, numbers and a date as texts.
        {s("K_TEXT", "ABC"), s("K_SHORT", "12"), s("K_LONG", "123456"), s("K_DBL", "1.5"), s("K_DATE", "20240229")},
        // A text wider than its column, negative and big numbers.
        {s("K_TEXT", "ABCDEFGHIJKLMN"), s("K_SHORT", "-32768"), s("K_LONG", "2147483647"), s("K_DBL", "-0.125")},
        // Blank and empty values, an element without a value.
        {s("K_TEXT", "   "), s("K_SHORT", ""), s("K_LONG", nullptr), s("K_DATE", "")},
        // Values that do not convert.
        {s("K_TEXT", "A"), s("K_SHORT", "12x")},
        {s("K_SHORT", "70000")},
        {s("K_DATE", "not a date")},
        {s("K_DBL", "1.5.5")},
        // The same names with values, without, and one that does not convert.
        {s("K_TEXT", "ABC"), s("K_SHORT", "1"), s("K_DBL", "3")},
        {s("K_TEXT", ""), s("K_SHORT", ""), s("K_DBL", " ")},
        {s("K_TEXT", "AB"), s("K_SHORT", "x"), s("K_DBL", "4")},
        // Typed values: a whole number, a real, a date, the zero date.
        {CopyEl{"K_LONG", KDT_LONG_TYPE, nullptr, -7, 0}, CopyEl{"K_DBL", KDT_DOUBLE_TYPE, nullptr, 0, 2.25},
         CopyEl{"K_DATE", KDT_DATE_TYPE, nullptr, 20231231, 0}},
        {CopyEl{"K_DATE", KDT_DATE_TYPE, nullptr, 0, 0}, CopyEl{"K_TEXT", KDT_LONG_TYPE, nullptr, 99, 0}},
        // Names in lower case and with blanks, names the link lacks, and
        // the ones the row sets itself.
        {s("k_text ", "low"), s("OTHER", "x"), s("ZZ_ID", "5"), s("PROJECT_ID", "PX"), s("ZZ_OWNER", "9"),
         s("DB_ZZ_ID", "1"), s("K_LONG", "8")},
        {},
    };
    const std::vector<std::shared_ptr<const api::ClassPlan>> plans = {
        link_plan(KDT_STR_TYPE, 8), link_plan(KDT_STR_TYPE, 3), link_plan(KDT_LONG_TYPE, 4)};
    int refused = 0;
    for (const std::string project : {"P1", "  P2  ", ""}) {
        // Each copy under each plan twice running, so that the kept choice
        // of elements is met again, after another plan of the same names
        // and after copies of the same names with other values.
        for (int round = 0; round < 2; ++round)
            for (std::size_t c = 0; c < copies.size(); ++c)
                for (std::size_t p = 0; p < plans.size(); ++p)
                    for (int twice = 0; twice < 2; ++twice) {
                        const std::string where =
                            "plan " + std::to_string(p) + " copy " + std::to_string(c) + " project '" + project + "'";
                        MDscEl *copy = working_copy(copies[c]);
                        ASSERT_TRUE(copies[c].empty() || copy != nullptr) << where;
                        const Rc plain_rc = expect_same_link_row(copy, plans[p], project, where);
                        refused += plain_rc != RC_OK;
                        MDscFree(copy, 1);
                    }
    }
    // The values that do not convert are refused on both paths.
    EXPECT_GT(refused, 0);
}

// The owner's value set into rows that take turns between owner types
// whose values take as many bytes (a short and a one-character text, a
// whole number and a three-character text, a date): each row has its own
// type's value, not the one the row before it was given.
TEST_F(ApiKept, TheLinkRowsOwnerIsConvertedForEachOwnerType)
{
    const std::vector<CopyEl> values = {{"K_TEXT", KDT_STR_TYPE, "ABC", 0, 0}, {"K_LONG", KDT_STR_TYPE, "12", 0, 0}};
    const std::vector<std::vector<std::shared_ptr<const api::ClassPlan>>> turns = {
        {link_plan(KDT_STR_TYPE, 8, KDT_SHORT_TYPE, 2), link_plan(KDT_STR_TYPE, 8, KDT_STR_TYPE, 1)},
        {link_plan(KDT_STR_TYPE, 8, KDT_LONG_TYPE, 4), link_plan(KDT_STR_TYPE, 8, KDT_STR_TYPE, 3)},
        {link_plan(KDT_STR_TYPE, 8, KDT_LONG_TYPE, 4), link_plan(KDT_STR_TYPE, 8, KDT_DATE_TYPE, 4)},
    };
    for (std::size_t t = 0; t < turns.size(); ++t)
        for (int round = 0; round < 4; ++round)
            for (std::size_t p = 0; p < turns[t].size(); ++p) {
                const std::string where =
                    "turn " + std::to_string(t) + " round " + std::to_string(round) + " plan " + std::to_string(p);
                MDscEl *copy = working_copy(values);
                ASSERT_NE(copy, nullptr) << where;
                (void)expect_same_link_row(copy, turns[t][p], "P1", where);
                MDscFree(copy, 1);
            }
}

// One caller's object for the working copy's test: a class and its
// elements (as working_copy makes them), under a user (null: as before).
struct CopyCase {
    const char *cls;
    std::vector<CopyEl> els;
    const char *user;
};

// Each object inserted by the kept path (whose copy goes by the plan of its
// names, kept from the object before) and, after a rollback, by the copy
// path: the same result, messages, working copy and stored rows.
TEST_F(ApiKept, AKeptInsertsWorkingCopyIsTheOneTheCopyPathMakes)
{
    const auto s = [](const char *name, const char *text) { return CopyEl{name, KDT_STR_TYPE, text, 0, 0}; };
    const std::string long_name(70, 'n');
    const std::vector<CopyCase> cases = {
        // A run of one shape: placeholders, a literal key in lower case,
        // a name too long after good ones, a blank key, empty values.
        {"ITEM", {s("ITEM_KEY", "&1"), s("REVISION", "a"), s("ITEM_NAME", "n1")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&2"), s("REVISION", "B"), s("ITEM_NAME", "name two")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "k3"), s("REVISION", "c"), s("ITEM_NAME", "x")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&3"), s("REVISION", "A"), s("ITEM_NAME", long_name.c_str())}, nullptr},
        {"ITEM", {s("ITEM_KEY", " "), s("REVISION", "A"), s("ITEM_NAME", "blank key")}, nullptr},
        {"ITEM", {s("ITEM_KEY", ""), s("REVISION", ""), s("ITEM_NAME", "")}, nullptr},
        // Values missing and back, a value typed as a number.
        {"ITEM", {s("ITEM_KEY", "&4"), s("REVISION", nullptr), s("ITEM_NAME", nullptr)}, nullptr},
        {"ITEM",
         {s("ITEM_KEY", "&5"), s("REVISION", "A"), CopyEl{"ITEM_NAME", KDT_LONG_TYPE, nullptr, 42, 0}},
         nullptr},
        {"ITEM", {s("ITEM_KEY", "&6"), s("REVISION", "A"), s("ITEM_NAME", "back")}, nullptr},
        // Other shapes: an effectivity given blank and given, the server's
        // date over a given one, a name twice, names in lower case with
        // blanks, a name the class lacks.
        {"ITEM", {s("ITEM_KEY", "&7"), s("REVISION", "A"), s("DATE_EFF_THRU", " ")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&8"), s("REVISION", "A"), s("DATE_EFF_THRU", "31.12.2030")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&9"), s("REVISION", "A"), s("CREATE_DATE", "01.01.2001")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&10"), s("ITEM_KEY", "K11"), s("REVISION", "A")}, nullptr},
        {"ITEM", {s("item_key ", "&12"), s("revision", "a")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&13"), s("NO_SUCH_ATTR", "1")}, nullptr},
        // Another class between, one whose key has no mask, one that
        // takes the current project.
        {"AREA", {s("AREA_KEY", "&14")}, nullptr},
        {"ITEM_PROJECT", {s("ITEM_KEY", "K1")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&15"), s("REVISION", "a"), s("ITEM_NAME", "n15")}, nullptr},
        // Another user.
        {"ITEM", {s("ITEM_KEY", "&16"), s("REVISION", "a"), s("ITEM_NAME", "n16")}, "ann"},
        {"ITEM_PROJECT", {s("ITEM_KEY", "K1")}, nullptr},
        {"ITEM", {s("ITEM_KEY", "&17"), s("REVISION", "a"), s("ITEM_NAME", "n17")}, nullptr},
    };
    put("ITEM", {{"ZZ_ID", "900"}, {"DB_ZZ_ID", "1"}, {"ITEM_KEY", "K1"}, {"REVISION", "A"}});
    const auto stored = [] {
        std::vector<std::string> out;
        for (const char *table : {"ITEM", "AREA", "ITEM_PROJECT"}) {
            std::string columns;
            for (const SchemaColumn &c : SCHEMA_FindTable(table)->columns)
                if (std::strcmp(c.name, "ZZ_ID") != 0 && std::strcmp(c.name, "DB_ZZ_ID") != 0)
                    columns += (columns.empty() ? "" : ", ") + std::string(c.name);
            const std::string select = "SELECT " + columns + " FROM " + table + " ORDER BY " + columns;
            for (const std::string &r : testrows::select_rows(select))
                out.push_back(std::string(table) + ": " + r);
        }
        return out;
    };
    int refused = 0, stored_ok = 0;
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::string where = "case " + std::to_string(c);
        const CopyCase &k = cases[c];
        if (k.user != nullptr) {
            ASSERT_EQ(PRL_Logout(), RC_OK) << join(api_codes());
            ASSERT_EQ(PRL_Login(k.user, "annpw", "P1"), RC_OK) << join(api_codes());
            api_codes();
        }
        const char *first = k.els.front().text;
        const std::string placeholder = first != nullptr && first[0] == '&' ? first : "&1";
        MDscOwner object;
        object.d = working_copy(k.els);
        ASSERT_NE(object.d, nullptr) << where;
        // Twice by the kept path: the first makes the plan where the
        // object before had other names.
        for (int round = 0; round < 2; ++round) {
            const std::string at = where + " round " + std::to_string(round);
            DAPI_Modf_ReleaseInternalSysID();
            api_codes();
            api::KeptDescr kept;
            const Rc kept_rc = api::insert_resolve_kept(k.cls, object.d, 2, 1, &kept);
            const std::vector<std::string> kept_codes = api_codes();
            const std::vector<std::string> kept_rows = stored();
            const std::string kept_sysid = sysid(placeholder.c_str());
            ASSERT_EQ(trans_rollback(), RC_OK) << at;
            MDscEl *plain = nullptr;
            const Rc plain_rc = api::insert_resolve(k.cls, object.d, 2, 1, &plain);
            MDscOwner plain_owner;
            plain_owner.d = plain;
            EXPECT_EQ(kept_rc, plain_rc) << at;
            EXPECT_EQ(kept_codes, api_codes()) << at;
            EXPECT_EQ(kept_rows, stored()) << at;
            EXPECT_EQ(kept_sysid, sysid(placeholder.c_str())) << at;
            ASSERT_EQ(kept.get() == nullptr, plain == nullptr) << at;
            if (plain != nullptr && kept_rc == RC_OK)
                expect_same_descr(plain, kept.get(), at);
            ASSERT_EQ(trans_rollback(), RC_OK) << at;
            refused += round == 0 && plain_rc != RC_OK;
            stored_ok += round == 0 && plain_rc == RC_OK;
        }
    }
    // Both refusals and stored objects are among the cases.
    EXPECT_GT(refused, 2);
    EXPECT_GT(stored_ok, 8);
}

// The plan of a kept insert's names goes with the class's metadata: a name
// the class no longer has is refused as before.
TEST_F(ApiKept, AKeptInsertsPlanGoesWithTheClassMetadata)
{
    for (const char *key : {"M1", "M2"})
        ASSERT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", key}, {"REVISION", "A"}, {"ITEM_NAME", "n"}}), 1), 1)
            << join(api_codes());
    change("DELETE FROM ZZ_CLASS_ATTR WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'ITEM_NAME'");
    EXPECT_EQ(PRL_InsertObj("ITEM", descr({{"ITEM_KEY", "M3"}, {"REVISION", "A"}, {"ITEM_NAME", "n"}}), 1), 3);
    EXPECT_TRUE(has(api_codes(), "E-0125-COMM-WRONG_ATTR_NAME"));
    EXPECT_EQ(rows("SELECT ITEM_KEY, ITEM_NAME FROM ITEM ORDER BY ITEM_KEY"),
              (std::vector<std::string>{"M1|n", "M2|n"}));
}

} // namespace
