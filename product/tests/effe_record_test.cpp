// effe_record_test.cpp - the effectivity check's copies between a class's
// record and other descriptors give what MDscCopyValues gives: the same
// values in every element, the same result and the same messages, for
// records whose names the index serves and for those it does not (a name
// met twice), small and large, with values of other types, empty values,
// names met twice or not at all, and failed conversions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/store_util.h"
#include "product/effe_record.h"
#include "product/tests/descr_text.h"
#include "testsupport/mess_capture.h"

namespace {

// An element: its name, type and length, and its value as text (nullptr:
// empty), set through a conversion from text.
struct El {
    const char *name;
    short type;
    short length;
    const char *value;
};

MDscOwner make(const std::vector<El> &els)
{
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const El &e : els) {
        names.push_back(e.name);
        types.push_back(e.type);
        lengths.push_back(e.length);
    }
    MDscOwner d;
    if (els.empty())
        return d; // no descriptor
    EXPECT_EQ(MDscCreate(&d.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(els.size()),
                         names.data(), types.data(), lengths.data()),
              RC_OK);
    for (short i = 0; i < static_cast<short>(els.size()); ++i)
        if (els[static_cast<size_t>(i)].value) {
            EXPECT_EQ(MDscSetValueTypeN(d.d, i, KDT_STR_TYPE, 0, els[static_cast<size_t>(i)].value), RC_OK);
        }
    return d;
}

// A record of n elements E01 ... of three types in turn, each holding a
// value of its own; twice: E05 named a second time in place of E06.
std::vector<El> record_els(int n, const char *tag, bool twice = false)
{
    static std::deque<std::string> names, values; // held for the elements' texts
    std::vector<El> els;
    for (int i = 1; i <= n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "E%02d", twice && i == 6 ? 5 : i);
        names.emplace_back(name);
        values.push_back(std::to_string(i * 10) + tag);
        const short type = i % 3 == 0 ? KDT_STR_TYPE : (i % 3 == 1 ? KDT_LONG_TYPE : KDT_SHORT_TYPE);
        const short length = type == KDT_STR_TYPE ? 12 : (type == KDT_LONG_TYPE ? 4 : 2);
        els.push_back({names.back().c_str(), type, length, values.back().c_str()});
    }
    return els;
}

// The other descriptor of a copy, as a function of the record's size.
struct Other {
    const char *what;
    std::function<std::vector<El>(int n)> els;
};

const std::vector<Other> &others()
{
    static const std::vector<Other> list = {
        {"some names, in another order",
         [](int) {
             return std::vector<El>{{"E03", KDT_STR_TYPE, 12, "x3"}, {"E01", KDT_LONG_TYPE, 4, "11"}};
         }},
        {"a name twice",
         [](int) {
             return std::vector<El>{{"E02", KDT_SHORT_TYPE, 2, "7"}, {"E02", KDT_SHORT_TYPE, 2, "8"}};
         }},
        {"the name the record has twice",
         [](int) {
             return std::vector<El>{{"E05", KDT_SHORT_TYPE, 2, "9"}};
         }},
        {"other types and lengths",
         [](int) {
             return std::vector<El>{
                 {"E01", KDT_STR_TYPE, 20, "123"}, {"E03", KDT_LONG_TYPE, 4, "45"}, {"E02", KDT_LONG_TYPE, 4, "6"}};
         }},
        {"empty values",
         [](int) {
             return std::vector<El>{{"E01", KDT_LONG_TYPE, 4, nullptr}, {"E03", KDT_STR_TYPE, 12, nullptr}};
         }},
        {"names the record lacks",
         [](int) {
             return std::vector<El>{{"NONE", KDT_STR_TYPE, 8, "n"},
                                    {"E0", KDT_STR_TYPE, 8, "p"},
                                    {"E011", KDT_LONG_TYPE, 4, "1"},
                                    {"E04", KDT_LONG_TYPE, 4, "44"}};
         }},
        {"two conversions that fail",
         [](int) {
             return std::vector<El>{{"E04", KDT_STR_TYPE, 12, "not a number"},
                                    {"E02", KDT_STR_TYPE, 12, "no number either"},
                                    {"E03", KDT_STR_TYPE, 12, "t"}};
         }},
        {"a failed conversion named before a good one",
         [](int) {
             return std::vector<El>{{"E04", KDT_STR_TYPE, 12, "bad"}, {"E01", KDT_LONG_TYPE, 4, "77"}};
         }},
        {"every name, last first",
         [](int n) {
             std::vector<El> all = record_els(n, "9");
             return std::vector<El>(all.rbegin(), all.rend());
         }},
        {"nothing", [](int) { return std::vector<El>{}; }},
    };
    return list;
}

class EffeRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
    }
    struct Result {
        Rc rc;
        std::string target;
        std::vector<std::string> codes;
    };
    // The copy into a fresh target from a fresh source, by the given way.
    static Result run(const std::vector<El> &target, const std::vector<El> &source,
                      const std::function<Rc(MDscEl *, const MDscEl *)> &copy)
    {
        MDscOwner t = make(target), s = make(source);
        reported_codes();
        Result r;
        r.rc = copy(t.d, s.d);
        r.codes = reported_codes();
        r.target = descr_text(t.d);
        return r;
    }
    static void same(const Result &got, const Result &want, const std::string &what)
    {
        EXPECT_EQ(got.rc, want.rc) << what;
        EXPECT_EQ(got.codes, want.codes) << what;
        EXPECT_EQ(got.target, want.target) << what;
    }
};

const auto by_name = [](MDscEl *t, const MDscEl *s) { return MDscCopyValues(t, s, 0); };

TEST_F(EffeRecord, CopiesThroughTheRecordsNamesGiveWhatTheCopyByNameGives)
{
    for (const int n : {5, 20})
        for (const bool twice : {false, true})
            for (const Other &o : others()) {
                const std::string what =
                    std::string(o.what) + ", record of " + std::to_string(n) + (twice ? " with a name twice" : "");
                const std::string cls = "REC" + std::to_string(n) + (twice ? "T" : "");
                const std::vector<El> record = record_els(n, "", twice), other = o.els(n);
                same(run(record, other, [&](MDscEl *t, const MDscEl *s) { return effe::copy_into_record(cls, t, s); }),
                     run(record, other, by_name), "into the record: " + what);
                same(run(other, record, [&](MDscEl *t, const MDscEl *s) { return effe::copy_from_record(cls, t, s); }),
                     run(other, record, by_name), "from the record: " + what);
            }
}

TEST_F(EffeRecord, AStoredRowInTheRecordsLayoutIsCopiedAsByName)
{
    for (const int n : {5, 20})
        for (const bool twice : {false, true}) {
            const std::string what = "record of " + std::to_string(n) + (twice ? " with a name twice" : "");
            const std::string cls = "REC" + std::to_string(n) + (twice ? "T" : "");
            const std::vector<El> record = record_els(n, "", twice);
            std::vector<El> stored = record_els(n, "5", twice);
            stored[1].value = nullptr; // an empty value over a held one
            same(run(record, stored,
                     [&](MDscEl *t, const MDscEl *s) { return effe::copy_stored_into_record(cls, t, s, true); }),
                 run(record, stored, by_name), what);
            const std::vector<El> reversed(stored.rbegin(), stored.rend());
            same(run(record, reversed,
                     [&](MDscEl *t, const MDscEl *s) { return effe::copy_stored_into_record(cls, t, s, false); }),
                 run(record, reversed, by_name), what + ", stored in another order");
        }
}

} // namespace
