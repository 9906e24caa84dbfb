// copybom_rows_test.cpp - a row refilled in its mold is the row a fresh copy
// makes of the same source: layout, values and the bytes of every value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/types.h"
#include "product/copybom_db.h"

namespace {

using cbom::Row;

// One source row's values, in the order KEY, NOTE, QTY, CODE, then the
// SQL text, VARCHAR and double ones (null: none).
struct Values {
    const char *key, *note;
    const int32_t *qty;
    const int16_t *code;
    const char *sql = nullptr, *name = nullptr;
    const double *rate = nullptr;
};

Row source(const Values &v, bool with_extra = false)
{
    std::vector<const char *> names = {"KEY", "NOTE", "QTY", "CODE", "REMARK", "NAME", "RATE"};
    std::vector<short> types = {KDT_STR_TYPE,  KDT_STR_TYPE,     KDT_LONG_TYPE,  KDT_SHORT_TYPE,
                                KDT_SQL_TYPE, KDT_VARCHAR_TYPE, KDT_DOUBLE_TYPE};
    std::vector<short> lengths = {10, 20, 4, 2, 12, 8, 8};
    if (with_extra) {
        names.push_back("EXTRA");
        types.push_back(KDT_STR_TYPE);
        lengths.push_back(5);
    }
    MDscEl *d = nullptr;
    EXPECT_EQ(MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                         names.data(), types.data(), lengths.data()),
              RC_OK);
    char name[2 + 8 + 1] = {};
    if (v.name)
        varchar_set(name, sizeof name, static_cast<int>(std::strlen(v.name)), v.name);
    const void *values[] = {v.key, v.note, v.qty, v.code, v.sql, v.name ? name : nullptr, v.rate};
    for (short i = 0; i < 7; ++i)
        EXPECT_EQ(values[i] ? MDscSetValueN(d, i, 0, values[i]) : MDscFreeValueN(d, i), RC_OK);
    return Row(d);
}

// Element for element the same names, types, lengths and value bytes.
void expect_same(const MDscEl *got, const MDscEl *want)
{
    ASSERT_NE(got, nullptr);
    ASSERT_NE(want, nullptr);
    short i = 0;
    for (; want[i].name; ++i) {
        ASSERT_NE(got[i].name, nullptr) << i;
        EXPECT_STREQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].type, want[i].type) << want[i].name;
        EXPECT_EQ(got[i].length, want[i].length) << want[i].name;
        ASSERT_EQ(got[i].value == nullptr, want[i].value == nullptr) << want[i].name;
        if (want[i].value) {
            EXPECT_EQ(std::memcmp(got[i].value, want[i].value, static_cast<size_t>(mdsc_value_capacity(want[i]))), 0)
                << want[i].name;
        }
    }
    EXPECT_EQ(got[i].name, nullptr);
}

TEST(CopyBomRowMold, EveryFillIsTheFreshCopyOfItsSource)
{
    const int32_t qty = 12;
    const int16_t code = 3;
    const double rate = 0.25, other_rate = -7.5;
    // Sources in turn through one mold: a long text after a short one and
    // back, values that go missing, and another layout between.
    struct Step {
        Values v;
        bool extra;
        std::initializer_list<const char *> drop;
    };
    // A local array: each drop list lives as long as its step.
    const Step steps[] = {
        {{"P-1", "a rather long note", &qty, &code, "long remark", "Gasket", &rate}, false, {"CODE"}},
        {{"P-22", "short", nullptr, &code, "r", "O", nullptr}, false, {"CODE"}},
        {{"", nullptr, &qty, nullptr, nullptr, nullptr, &other_rate}, false, {"CODE"}},
        {{"P-3", "note", &qty, &code, "x", "Nut", &rate}, true, {"CODE"}},
        {{"P-4", "x", &qty, &code}, false, {"CODE"}},
        // Multi-byte characters, filling the text's whole length.
        {{"P-\xc3\xa9\xc3\xa9", "\xe2\x82\xac note \xc3\xbc", &qty, &code, "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc",
          "Gr\xc3\xb6\xc3\x9f" "e", &rate},
         false,
         {}},
        {{"P-5", "another long note", &qty, &code, "remark", "Washer", &other_rate}, false, {}},
        {{"P-6", "n", nullptr, nullptr}, false, {"QTY", "ABSENT"}},
    };
    cbom::RowMold mold;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.v.key);
        const Row from = source(s.v, s.extra);
        MDscEl *row = mold.fill(from.get(), s.drop);
        const Row fresh = cbom::copy_row_without(from.get(), s.drop);
        expect_same(row, fresh.get());
        // What the caller then writes into the row is gone at the next fill.
        ASSERT_EQ(cbom::set_text(row, "NOTE", "written over by the caller"), RC_OK);
    }
}

// A row of the named elements (text of 12 unless the name ends in a date or
// STATUS, which are longs), each text valued by its name in lower case.
Row object_source(std::initializer_list<const char *> names)
{
    std::vector<const char *> n(names);
    std::vector<short> types, lengths;
    for (const char *name : n) {
        const std::string s = name;
        const bool number = s == "STATUS" || s.find("DATE") != std::string::npos;
        types.push_back(number ? KDT_LONG_TYPE : KDT_STR_TYPE);
        lengths.push_back(number ? 4 : 12);
    }
    MDscEl *d = nullptr;
    EXPECT_EQ(MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(n.size()), n.data(),
                         types.data(), lengths.data()),
              RC_OK);
    for (short i = 0; i < static_cast<short>(n.size()); ++i) {
        std::string v = n[static_cast<size_t>(i)];
        for (char &c : v)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const int32_t number = 20240000 + i;
        EXPECT_EQ(types[static_cast<size_t>(i)] == KDT_LONG_TYPE ? MDscSetValueN(d, i, 0, &number)
                                                                 : MDscSetValueN(d, i, 0, v.substr(0, 12).c_str()),
                  RC_OK);
    }
    return Row(d);
}

// A view of a row whose element names are those of names_of (the same
// texts at the same places), as the rows read ahead share their select's.
std::vector<MDscEl> view_of(const MDscEl *row, const MDscEl *names_of)
{
    std::vector<MDscEl> view;
    for (short i = 0; row[i].name; ++i) {
        MDscEl el = row[i];
        el.name = names_of[i].name;
        el.flags = static_cast<short>(row[i].flags & MDSC_PRECISION_MASK);
        view.push_back(el);
    }
    view.push_back(MDscEl{});
    return view;
}

// Held sources, views sharing their names, through one mold with passing
// sources and other layouts between, other elements dropped, and names
// changed in place once the mold was told to forget them: each fill is the
// fresh copy of its source.
TEST(CopyBomRowMold, HeldSourcesSharingTheirNamesAreEachTheFreshCopy)
{
    const int32_t qty = 12;
    const int16_t code = 3;
    const double rate = 0.25;
    const Row names_a = source({"A", "a", &qty, &code});
    const Row names_b = source({"B", "b", &qty, &code}, true);
    struct Step {
        Values v;
        bool extra, held;
        std::initializer_list<const char *> drop;
    };
    const Step steps[] = {
        {{"P-1", "a rather long note", &qty, &code, "long remark", "Gasket", &rate}, false, true, {"CODE"}},
        {{"P-22", "short", nullptr, &code, "r", "O", nullptr}, false, true, {"CODE"}},
        {{"", nullptr, &qty, nullptr, nullptr, nullptr, &rate}, false, true, {"CODE"}},
        // Other elements dropped from the same names.
        {{"P-3", "note", &qty, &code, "x", "Nut", &rate}, false, true, {"QTY"}},
        {{"P-4", "x", &qty, &code}, false, true, {}},
        // A passing source of the same layout, then the held ones again.
        {{"P-5", "passing", &qty, &code}, false, false, {}},
        {{"P-6", "held again", &qty, &code, "r"}, false, true, {}},
        // Another layout held, and back.
        {{"P-7", "extra", &qty, &code, "x", "Bolt"}, true, true, {}},
        {{"P-8", "back", &qty, &code, "y", "Pin", &rate}, false, true, {}},
        {{"P-9", "and again", nullptr, &code}, false, true, {}},
    };
    cbom::RowMold mold;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.v.key);
        const Row values = source(s.v, s.extra);
        std::vector<MDscEl> view = view_of(values.get(), (s.extra ? names_b : names_a).get());
        MDscEl *row = s.held ? mold.fill_held(view.data(), s.drop) : mold.fill(view.data(), s.drop);
        const Row fresh = cbom::copy_row_without(view.data(), s.drop);
        expect_same(row, fresh.get());
        ASSERT_EQ(cbom::set_text(row, "NOTE", "written over by the caller"), RC_OK);
    }
    // The held rows go, and a name at the same place reads otherwise (as a
    // freed name's place comes back with another): after forget_held the
    // mold compares the names again.
    mold.forget_held();
    std::strcpy(const_cast<char *>(names_a.get()[1].name), "NOTA");
    const Row values = source({"P-10", "renamed", &qty, &code});
    std::vector<MDscEl> view = view_of(values.get(), names_a.get());
    const Row fresh = cbom::copy_row_without(view.data(), {});
    expect_same(mold.fill_held(view.data()), fresh.get());
    EXPECT_EQ(mold.place("NOTE"), -1);
    EXPECT_EQ(mold.place("NOTA"), 1);
}

// A new object made in a mold sets its values where a new row made afresh
// sets them by name, through layouts that move, lack or add elements.
TEST(CopyBomRowMold, ANewObjectInTheMoldIsTheFreshNewObject)
{
    // The run's parameters: the author as a text with trailing blanks, the
    // start as a long; either missing; none at all.
    const auto run_params = [](const char *author, const int32_t *from) {
        MDscEl *d = nullptr;
        if (author) {
            EXPECT_EQ(MDscAddEl(&d, 1, "AUTHOR", KDT_STR_TYPE, 12, 0, author), RC_OK);
        }
        EXPECT_EQ(MDscAddEl(&d, 1, "NOTE", KDT_STR_TYPE, 12, 0, "note"), RC_OK);
        if (from) {
            EXPECT_EQ(MDscAddEl(&d, 1, "TRG_EFFEC_FROM", KDT_LONG_TYPE, 4, 0, from), RC_OK);
        }
        return Row(d);
    };
    const int32_t start = 20250301;
    std::vector<Row> all_params;
    all_params.push_back(object_source({"AUTHOR", "TRG_EFFEC_FROM"}));
    all_params.push_back(run_params("someone  ", &start));
    all_params.push_back(run_params(nullptr, &start));
    all_params.push_back(run_params("someone", nullptr));
    all_params.push_back(Row());
    for (const Row &params : all_params) {
        SCOPED_TRACE(MDscCount(params.get()));
        const cbom::NewObjectValues values = cbom::new_object_values(params.get());
        const std::vector<Row> sources = [] {
            std::vector<Row> v;
            v.push_back(object_source({"ITEM_KEY", "REVISION", "AUTHOR", "STATUS", "CREATE_DATE", "DATE_EFF_FROM",
                                       "DATE_EFF_THRU", "PREV_REVISION", "NOTE"}));
            v.push_back(object_source({"ITEM_KEY", "REVISION", "AUTHOR", "STATUS", "CREATE_DATE", "DATE_EFF_FROM",
                                       "DATE_EFF_THRU", "PREV_REVISION", "NOTE"}));
            // AUTHOR and STATUS missing, the rest moved up.
            v.push_back(
                object_source({"ITEM_KEY", "REVISION", "CREATE_DATE", "DATE_EFF_FROM", "DATE_EFF_THRU", "NOTE"}));
            // Another order, and the dropped elements in the middle.
            v.push_back(object_source({"NOTE", "DATE_APPROVAL", "DATE_EFF_THRU", "EO_ID", "ITEM_KEY", "STATUS",
                                       "REVISION", "AUTHOR", "DATE_EFF_FROM", "CREATE_DATE"}));
            v.push_back(object_source({"ITEM_KEY", "REVISION", "AUTHOR", "STATUS", "CREATE_DATE", "DATE_EFF_FROM",
                                       "DATE_EFF_THRU", "PREV_REVISION", "NOTE"}));
            return v;
        }();
        cbom::RowMold mold;
        int n = 0;
        for (const Row &from : sources) {
            SCOPED_TRACE(n++);
            // The key's name changes between rows of one layout too.
            for (const bool drop_eo : {true, false}) {
                for (const char *key_name : {"ITEM_KEY", "NOTE", "ABSENT", "ITEM_KEY"}) {
                    SCOPED_TRACE(key_name);
                    const std::string key = "NEW-" + std::to_string(n);
                    const Row fresh = cbom::new_object_row(from.get(), key_name, key, "B", params.get(), drop_eo);
                    // Through the values read once for the run, the same row.
                    expect_same(cbom::new_object_row(mold, from.get(), key_name, key, "B", values, drop_eo),
                                fresh.get());
                    MDscEl *row = cbom::new_object_row(mold, from.get(), key_name, key, "B", params.get(), drop_eo);
                    expect_same(row, fresh.get());
                    for (const char *name : {"ITEM_KEY", "NOTE", "EO_ID", "ABSENT"}) {
                        short at = -1;
                        MDscFindValue(row, name, &at);
                        EXPECT_EQ(mold.place(name), at) << name;
                    }
                }
            }
        }
    }
}

// Sources whose kept elements have one layout while the dropped ones move,
// come and go, or the list of names to drop changes: each fill is the fresh
// copy without them, whatever the fill before it dropped where.
TEST(CopyBomRowMold, DroppedElementsAreFoundAgainWhereverTheyMove)
{
    struct Step {
        std::initializer_list<const char *> layout, drop;
    };
    const Step steps[] = {
        {{"A", "X", "B", "Y"}, {"X"}}, {{"A", "X", "B", "Y"}, {"X"}},      {{"A", "X", "B", "Y"}, {"Y"}},
        {{"A", "B", "X", "Y"}, {"X"}}, {{"X", "A", "B", "Y"}, {"X"}},      {{"A", "B", "Y"}, {"X"}},
        {{"A", "X", "B", "Y"}, {"X"}}, {{"A", "X", "B", "Y"}, {"X", "Y"}}, {{"A", "X", "B", "Y"}, {"Y", "X"}},
    };
    cbom::RowMold mold;
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n++);
        const Row from = object_source(step.layout);
        MDscEl *row = mold.fill(from.get(), step.drop);
        const Row fresh = cbom::copy_row_without(from.get(), step.drop);
        expect_same(row, fresh.get());
    }
}

} // namespace

namespace {

// A row of the given names, every one a text holding its own position.
Row row_of(std::initializer_list<const char *> names)
{
    std::vector<const char *> n(names);
    std::vector<short> types(n.size(), KDT_STR_TYPE), lengths(n.size(), 6);
    MDscEl *d = nullptr;
    EXPECT_EQ(MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(n.size()),
                         n.data(), types.data(), lengths.data()),
              RC_OK);
    for (short i = 0; i < static_cast<short>(n.size()); ++i)
        EXPECT_EQ(MDscSetValueN(d, i, 0, std::to_string(i).c_str()), RC_OK);
    return Row(d);
}

// A view of a row: its names borrowed, its values its own copies.
Row view_of(const MDscEl *row)
{
    MDscEl *d = nullptr;
    EXPECT_EQ(MDscCreateMDsc(&d, MDSC_NAMES_BORROWED, MDSC_VALUES_IN_BLOCK, nullptr, row), RC_OK);
    EXPECT_EQ(MDscCopyValuesByOrder(d, row, 0), RC_OK);
    return Row(d);
}

} // namespace

// Rows met in turn, views of one row among rows of other layouts (the same
// names made again, another order, without the name, the name twice): the
// place and text found once per layout are those of the look-up of each row.
TEST(CopyBomColumnPlace, EachRowsPlaceIsTheLookUpsWhateverTheRowBefore)
{
    Row base = row_of({"A", "KEY", "B"});
    Row same_texts = row_of({"A", "KEY", "B"});
    Row reordered = row_of({"KEY", "A", "B"});
    Row without = row_of({"A", "B"});
    Row twice = row_of({"A", "B", "KEY", "KEY"});
    Row shorter = row_of({"A"});
    Row v1 = view_of(base.get()), v2 = view_of(base.get()), v3 = view_of(without.get()), v4 = view_of(without.get());
    const std::vector<const MDscEl *> rows = {base.get(),  v1.get(),      same_texts.get(), reordered.get(),
                                              v2.get(),    without.get(), v3.get(),         v4.get(),
                                              twice.get(), v1.get(),      shorter.get(),    v3.get()};
    for (const char *name : {"KEY", "B", "NONE"}) {
        cbom::ColumnPlace place(name);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(place.in(rows[i]), cbom::place_of(rows[i], name)) << name << " row " << i;
            EXPECT_EQ(place.text(rows[i]), cbom::text(rows[i], name)) << name << " row " << i;
        }
        EXPECT_EQ(place.text(nullptr), "");
    }
}

// A text element's text is its value without the trailing blanks alone:
// leading and inner blanks stay, a text of blanks is empty, and a value of
// another type is its text.
TEST(CopyBomRowText, ATextIsItsValueWithoutTrailingBlanks)
{
    struct Case {
        short type;
        const char *value, *want;
    };
    const Case cases[] = {
        {KDT_STR_TYPE, "KEY-1      ", "KEY-1"},
        {KDT_STR_TYPE, "  LEAD", "  LEAD"},
        {KDT_STR_TYPE, "A B  C   ", "A B  C"},
        {KDT_STR_TYPE, "       ", ""},
        {KDT_STR_TYPE, "", ""},
        {KDT_STR_TYPE, "a padded key longer than any short text         ", "a padded key longer than any short text"},
        {KDT_SQL_TYPE, "SQL TEXT  ", "SQL TEXT"},
        {KDT_STR_TYPE, "TAB\t ", "TAB\t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const char *names[] = {"V"};
        const short types[] = {c.type}, lengths[] = {48};
        MDscEl *d = nullptr;
        ASSERT_EQ(MDscCreate(&d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, names, types, lengths), RC_OK);
        const Row row(d);
        ASSERT_EQ(MDscSetValueN(d, 0, 0, c.value), RC_OK);
        EXPECT_EQ(cbom::text(d, "V"), c.want);
        EXPECT_EQ(cbom::text_at(d, 0), c.want);
    }
    const Row number = object_source({"STATUS"});
    EXPECT_EQ(cbom::text(number.get(), "STATUS"), "20240000");
    EXPECT_EQ(cbom::text(number.get(), "ABSENT"), "");
}
