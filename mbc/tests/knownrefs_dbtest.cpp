// knownrefs_dbtest.cpp - the references a call has seen to exist
// (mbc/mbc_knownrefs.h): inside a scope a row referring to a logical object
// stored or checked in it needs no checks, a row referring to anything else
// is still checked and refused when the reference is missing, and a failed
// insert, an update or a delete forgets what was known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/result.h"
#include "mbc/mbc_knownrefs.h"
#include "mbc/mbc_util.h"
#include "mbc/tests/mbc_fixture.h"

namespace {

using namespace mbctest;

class KnownRefs : public MbcDb {
protected:
    void SetUp() override
    {
        MbcDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        change("C");
        commit();
        codes();
    }
    // A full record of cls with the values (texts and shorts by name).
    static mbc::Row record(const char *cls, const std::vector<std::pair<const char *, std::string>> &texts,
                           const std::vector<std::pair<const char *, short>> &shorts = {})
    {
        MDscOwner row;
        void *block = nullptr;
        EXPECT_EQ(MDscCreateDBObj(row.out(), 0, 1, &block, 0, cls), RC_OK);
        MDscSetEmptyAll(row.d);
        for (const auto &[n, v] : texts)
            EXPECT_EQ(mbc::set_text(row.d, n, v.c_str()), RC_OK) << n;
        for (const auto &[n, v] : shorts)
            EXPECT_EQ(mbc::set_short(row.d, n, v), RC_OK) << n;
        return mbc::Row(row.release());
    }
    static mbc::Row logical_row(const std::string &id)
    {
        return record("MBC_OBJECTS", {{"MBC_ID", "C"}, {"OBJECT_CLASS", "ITEM"}, {"OBJECT_ID", id}});
    }
    static mbc::Row key_of(const std::string &id, short order)
    {
        return record("OBJECTS_KEYS", {{"OBJECT_ID", id}, {"CLASS_KEY", "P"}}, {{"ORDER_NO", order}});
    }
    bool has_code(const std::string &code)
    {
        const std::vector<std::string> c = codes();
        return std::find(c.begin(), c.end(), code) != c.end();
    }
};

TEST_F(KnownRefs, WithoutAScopeNothingIsKnown)
{
    mbc::Row row = key_of("OBJ-1", 1);
    EXPECT_FALSE(mbc::known_refs::active());
    EXPECT_FALSE(mbc::known_refs::answers("OBJECTS_KEYS", row.get()));
}

TEST_F(KnownRefs, ARowReferringToALogicalObjectStoredInTheScopeIsAnswered)
{
    mbc::KnownRefsScope scope;
    mbc::Row logical = logical_row("OBJ-1");
    // The change was never seen: the logical object is checked.
    EXPECT_FALSE(mbc::known_refs::answers("MBC_OBJECTS", logical.get()));
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    // Its check found the change: a second logical object of it is answered.
    mbc::Row second = logical_row("OBJ-2");
    EXPECT_TRUE(mbc::known_refs::answers("MBC_OBJECTS", second.get()));
    mbc::Row first_key = key_of("OBJ-1", 1), other_key = key_of("OBJ-9", 1);
    EXPECT_TRUE(mbc::known_refs::answers("OBJECTS_KEYS", first_key.get()));
    EXPECT_FALSE(mbc::known_refs::answers("OBJECTS_KEYS", other_key.get()));
    ASSERT_EQ(mbc::insert_row("OBJECTS_KEYS", first_key.get(), 2), RC_OK);
    commit();
    EXPECT_EQ(mbc::count_rows("OBJECTS_KEYS", nullptr), 1);
}

TEST_F(KnownRefs, AMissingReferenceIsStillRefusedAndAFailureForgetsWhatWasKnown)
{
    mbc::KnownRefsScope scope;
    mbc::Row logical = logical_row("OBJ-1");
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    mbc::Row known_key = key_of("OBJ-1", 1);
    EXPECT_TRUE(mbc::known_refs::answers("OBJECTS_KEYS", known_key.get()));
    mbc::Row missing = key_of("OBJ-9", 1);
    EXPECT_EQ(mbc::insert_row("OBJECTS_KEYS", missing.get(), 2), RC_FAILED);
    EXPECT_TRUE(has_code("E-0016-TRANS-REFERENCE_NOT_FOUND"));
    EXPECT_FALSE(mbc::known_refs::answers("OBJECTS_KEYS", known_key.get()));
    // Checked again, the stored logical object is found and known again.
    ASSERT_EQ(mbc::insert_row("OBJECTS_KEYS", known_key.get(), 2), RC_OK);
    mbc::Row next_key = key_of("OBJ-1", 2);
    EXPECT_TRUE(mbc::known_refs::answers("OBJECTS_KEYS", next_key.get()));
}

TEST_F(KnownRefs, ADeleteForgetsWhatWasKnown)
{
    mbc::KnownRefsScope scope;
    mbc::Row logical = logical_row("OBJ-1");
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    MDscOwner where;
    ASSERT_EQ(mbc::add_text(where, "MBC_ID", "C", 31), RC_OK);
    ASSERT_EQ(mbc::add_text(where, "OBJECT_CLASS", "ITEM", 33), RC_OK);
    ASSERT_EQ(mbc::add_text(where, "OBJECT_ID", "OBJ-1", 31), RC_OK);
    ASSERT_EQ(mbc::delete_row("MBC_OBJECTS", where.d, 2), RC_OK);
    mbc::Row key = key_of("OBJ-1", 1);
    EXPECT_FALSE(mbc::known_refs::answers("OBJECTS_KEYS", key.get()));
    EXPECT_EQ(mbc::insert_row("OBJECTS_KEYS", key.get(), 2), RC_FAILED);
    EXPECT_TRUE(has_code("E-0016-TRANS-REFERENCE_NOT_FOUND"));
}

TEST_F(KnownRefs, ARowIsAnsweredOnlyForTheValuesItsGroupsWereSeenWith)
{
    rule("C", {"1", 1, 1, 0, 1, {}, {}});
    commit();
    const auto affected = [](const char *cls, const std::string &id, short link) {
        return record("RULE_AFFC_OBJS",
                      {{"MBC_ID", "C"}, {"POSITION_NUMBER", "1"}, {"OBJECT_CLASS", cls}, {"OBJECT_ID", id}},
                      {{"RULE_LINK_TYPE", link}});
    };
    mbc::KnownRefsScope scope;
    mbc::Row logical = logical_row("OBJ-1");
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    // The rule is learnt from the first row's checks.
    mbc::Row first = affected("ITEM", "OBJ-1", 101);
    EXPECT_FALSE(mbc::known_refs::answers("RULE_AFFC_OBJS", first.get()));
    ASSERT_EQ(mbc::insert_row("RULE_AFFC_OBJS", first.get(), 2), RC_OK);
    // Each value of each group counts, one after the other.
    const struct {
        const char *cls;
        const char *id;
        short link;
        bool known;
    } cases[] = {{"ITEM", "OBJ-1", 101, true}, {"ITEM", "OBJ-2", 101, false},    {"ITEM", "OBJ-1", 102, false},
                 {"ITEM", "OBJ-1", 101, true}, {"PROJECT", "OBJ-1", 101, false}, {"ITEM", "OBJ-1", 101, true}};
    for (const auto &c : cases) {
        mbc::Row row = affected(c.cls, c.id, c.link);
        EXPECT_EQ(mbc::known_refs::answers("RULE_AFFC_OBJS", row.get()), c.known)
            << c.cls << ' ' << c.id << ' ' << c.link;
    }
}

TEST_F(KnownRefs, ARowOfOtherElementsIsReadByItsOwnNames)
{
    mbc::KnownRefsScope scope;
    mbc::Row logical = logical_row("OBJ-1");
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    mbc::Row full = key_of("OBJ-1", 1);
    EXPECT_TRUE(mbc::known_refs::answers("OBJECTS_KEYS", full.get()));
    // OBJECT_ID first here, and another object's: the known one's id sits
    // where the full record had OBJECT_ID.
    MDscOwner other;
    ASSERT_EQ(mbc::add_text(other, "OBJECT_ID", "OBJ-9", 31), RC_OK);
    ASSERT_EQ(mbc::add_text(other, "CLASS_KEY", "OBJ-1", 31), RC_OK);
    EXPECT_FALSE(mbc::known_refs::answers("OBJECTS_KEYS", other.d));
    EXPECT_TRUE(mbc::known_refs::answers("OBJECTS_KEYS", full.get()));
}

TEST_F(KnownRefs, AStoredRowOfOtherElementsIsLearntByItsOwnNames)
{
    mbc::KnownRefsScope scope;
    mbc::Row logical = logical_row("OBJ-1");
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    // The next logical object's elements in another order, OBJECT_ID first.
    MDscOwner other;
    ASSERT_EQ(mbc::add_text(other, "OBJECT_ID", "OBJ-2", 31), RC_OK);
    ASSERT_EQ(mbc::add_text(other, "MBC_ID", "C", 31), RC_OK);
    ASSERT_EQ(mbc::add_text(other, "OBJECT_CLASS", "ITEM", 33), RC_OK);
    ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", other.d, 2), RC_OK);
    for (const auto &[id, known] : {std::pair{"OBJ-1", true}, std::pair{"OBJ-2", true}, std::pair{"C", false}}) {
        mbc::Row key = key_of(id, 1);
        EXPECT_EQ(mbc::known_refs::answers("OBJECTS_KEYS", key.get()), known) << id;
    }
}

TEST_F(KnownRefs, AClassIsFoundByTheTextOfItsNameWhereverItLies)
{
    // Callers pass a class name from their own buffers: one buffer given
    // one spelling after another, and the literals, answer alike.
    mbc::KnownRefsScope scope;
    char buffer[40];
    const auto in_buffer = [&buffer](const char *cls) {
        std::snprintf(buffer, sizeof buffer, "%s", cls);
        return static_cast<const char *>(buffer);
    };
    mbc::Row logical = logical_row("OBJ-1");
    ASSERT_EQ(mbc::insert_row(in_buffer("mbc_objects"), logical.get(), 2), RC_OK);
    const struct {
        const char *cls;
        bool logical; // a logical object's row, else a key row
        const char *id;
        bool known;
    } cases[] = {{"OBJECTS_KEYS", false, "OBJ-1", true}, {"objects_keys ", false, "OBJ-1", true},
                 {"MBC_OBJECTS", true, "OBJ-2", true},   {"OBJECTS_KEYS", false, "OBJ-2", false},
                 {"Objects_Keys", false, "OBJ-1", true}, {"mbc_objects", true, "OBJ-3", true}};
    const auto check = [&](bool known_too) {
        for (const auto &c : cases) {
            mbc::Row row = c.logical ? logical_row(c.id) : key_of(c.id, 1);
            const bool known = c.known && known_too;
            EXPECT_EQ(mbc::known_refs::answers(in_buffer(c.cls), row.get()), known) << c.cls << ' ' << c.id;
            EXPECT_EQ(mbc::known_refs::answers(c.cls, row.get()), known) << c.cls << ' ' << c.id;
        }
    };
    check(true);
    // The same logical object's key stored through the buffer under another
    // spelling; then a missing reference fails and everything is forgotten.
    mbc::Row key = key_of("OBJ-1", 1), missing = key_of("OBJ-9", 1);
    ASSERT_EQ(mbc::insert_row(in_buffer("objects_keys"), key.get(), 2), RC_OK);
    check(true);
    EXPECT_EQ(mbc::insert_row(in_buffer("OBJECTS_KEYS"), missing.get(), 2), RC_FAILED);
    check(false);
}

TEST_F(KnownRefs, AnInnerScopeJoinsTheOuterOne)
{
    mbc::KnownRefsScope outer;
    mbc::Row logical = logical_row("OBJ-1");
    {
        mbc::KnownRefsScope inner;
        ASSERT_EQ(mbc::insert_row("MBC_OBJECTS", logical.get(), 2), RC_OK);
    }
    EXPECT_TRUE(mbc::known_refs::active());
    mbc::Row key = key_of("OBJ-1", 1);
    EXPECT_TRUE(mbc::known_refs::answers("OBJECTS_KEYS", key.get()));
}

} // namespace
