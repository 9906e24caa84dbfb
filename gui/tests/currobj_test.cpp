// currobj_test.cpp - current objects of frames and of the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "gui/currobj.h"

namespace {

// An Entity holding one Long element N with the given value.
Entity *make_entity(const char *name, int32_t value)
{
    const char *names[] = {"N"};
    short types[] = {KDT_LONG_TYPE};
    // Four bytes, the size of the int32_t whose address is handed over as the value.
    short lengths[] = {4};
    MDscEl *d = nullptr;
    (void)MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, 1, names, types, lengths);
    (void)MDscSetValueN(d, 0, 0, &value);
    return EntityCreate(name, &d, 1);
}

// Gives -1 for a missing object, one that is no Entity, or one without an element N. The tests
// therefore store positive values, so that a failed look-up cannot pass for a stored one.
int32_t value_of(DataObj *obj)
{
    if (obj == nullptr || obj->kind != OBJ_ENTITY)
        return -1;
    auto *v = static_cast<int32_t *>(MDscFindValue(static_cast<Entity *>(obj)->descr, "N", nullptr));
    return v != nullptr ? *v : -1;
}

// All other members start zeroed, so a new frame has no current objects. The parent pointer is
// what look-ups climb and what a transfer moves objects to.
FrmFrame make_frame(const char *id, FrmFrame *parent, short modal = 0)
{
    FrmFrame f{};
    std::snprintf(f.FRM_ID, sizeof f.FRM_ID, "%s", id);
    f.parent = parent;
    f.modal = modal;
    return f;
}

class CurrObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // Drops codes captured before the test, so the comparisons see only what the test itself
        // causes.
        reported_codes();
    }
    void TearDown() override
    {
        // The frames are members and go away with the fixture, but the objects stored for them
        // have to be released explicitly.
        for (FrmFrame *f : {&child_, &grandchild_, &root_})
            FRM_CurrObjFreeAll(f);
        // Objects stored without a frame belong to the process and would otherwise be visible to
        // the next test.
        FRM_CurrObjFreeGlobal();
    }
    // Stores a fresh Entity with value v under name and frees the caller's copy.
    [[nodiscard]] Rc store(FrmFrame *frame, const char *name, int32_t v)
    {
        Entity *e = make_entity("E", v);
        Rc rc = FRM_CurrObjSet(frame, name, e);
        // Freed whether or not the store succeeded; the result is taken beforehand and returned
        // afterwards.
        EntityFree(e, 1);
        return rc;
    }
    // The three frames form a chain from GRAND over CHILD to ROOT, so a look-up from grandchild_
    // needs a depth of 3 to reach root_.
    FrmFrame root_ = make_frame("ROOT", nullptr);
    FrmFrame child_ = make_frame("CHILD", &root_);
    FrmFrame grandchild_ = make_frame("GRAND", &child_);
};

TEST_F(CurrObjTest, StoreCopiesAndReplaces)
{
    Entity *mine = make_entity("E", 1);
    ASSERT_EQ(FRM_CurrObjSet(&root_, "x", mine), RC_OK);
    int32_t changed = 99;
    (void)MDscSetValueN(mine->descr, 0, 0, &changed);
    EXPECT_EQ(value_of(FRM_CurrObjGet(&root_, "X", 0)), 1) << "the stored copy must not follow the caller's object";
    EntityFree(mine, 1);
    // Stored as x with blanks around it and read back as X: neither case nor outer blanks make a
    // different name, so this replaces the first object.
    ASSERT_EQ(store(&root_, " x ", 2), RC_OK);
    EXPECT_EQ(value_of(FRM_CurrObjGet(&root_, "X", 0)), 2);
    // A null name asks for the frame's whole set, which comes back through the same return type
    // and therefore needs the cast.
    Set *set = reinterpret_cast<Set *>(FRM_CurrObjGet(&root_, nullptr, 0));
    ASSERT_NE(set, nullptr);
    // Entries are numbered from 0, so nothing at number 1 means the set holds at most one object.
    EXPECT_EQ(SetGetAddressByNo(set, 1), nullptr) << "only the second object is kept";
    // re-storing an entry from its own set is safe
    ASSERT_EQ(FRM_CurrObjSet(&root_, "X", FRM_CurrObjGet(&root_, "X", 0)), RC_OK);
    // Would fail if storing released the old entry before taking over the new one, as both are the
    // same object here.
    EXPECT_EQ(value_of(FRM_CurrObjGet(&root_, "X", 0)), 2);
}

TEST_F(CurrObjTest, LookupFollowsTheChainByDepth)
{
    ASSERT_EQ(store(&root_, "R", 7), RC_OK);
    ASSERT_EQ(store(nullptr, "G", 8), RC_OK);
    struct Case {
        short depth;
        bool root_found;
        bool global_found;
    };
    // Seen from grandchild_, depth 1 covers the frame itself, 2 adds child_ and 3 reaches root_.
    // Depth 0 climbs the whole chain but stops short of the global objects; -1 climbs it and then
    // looks there as well.
    const Case cases[] = {{0, true, false}, {-1, true, true}, {3, true, false}, {2, false, false}, {1, false, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(FRM_CurrObjGet(&grandchild_, "R", c.depth) != nullptr, c.root_found) << c.depth;
        EXPECT_EQ(FRM_CurrObjGet(&grandchild_, "G", c.depth) != nullptr, c.global_found) << c.depth;
    }
    EXPECT_EQ(value_of(FRM_CurrObjGet(nullptr, "G", -1)), 8);
    // An object stored at a frame stays out of reach when the look-up starts without one, even at
    // depth -1.
    EXPECT_EQ(FRM_CurrObjGet(nullptr, "R", -1), nullptr);
    FRM_CurrObjFree(nullptr, "G");
    EXPECT_EQ(FRM_CurrObjGet(nullptr, "G", -1), nullptr);
}

TEST_F(CurrObjTest, DottedNamesReachIntoStoredSets)
{
    Set *inner = SetCreate("BOX");
    Entity *e = make_entity("ITEM", 5);
    (void)SetAddEl(inner, e, 1);
    ASSERT_EQ(FRM_CurrObjSet(nullptr, "BOX", inner), RC_OK);
    // The caller's set is gone before the look-up, so BOX.ITEM has to be resolved in what was
    // stored: first the set BOX, then its element ITEM.
    SetFree(inner, 1);
    EXPECT_EQ(value_of(FRM_CurrObjGet(nullptr, "BOX.ITEM", -1)), 5);
}

TEST_F(CurrObjTest, TransfersNeedAModalFrame)
{
    ASSERT_EQ(store(&child_, "A", 1), RC_OK);
    // The refusal leaves A where it was; the transfer further down still finds it with its value
    // 1.
    EXPECT_EQ(FRM_CurrObjTransfer(&child_, "A"), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"E-0114-COMM-NOT_MODAL_FRAME"});
    EXPECT_EQ(FRM_CurrObjTransferAll(&child_), RC_FAILED);
    reported_codes();

    child_.modal = 1;
    ASSERT_EQ(store(&child_, "B", 2), RC_OK);
    ASSERT_EQ(FRM_CurrObjTransfer(&child_, "A"), RC_OK);
    // Depth 1 limits the look-up to root_ itself, which proves where the object now is. The next
    // check needs the same limit, because a deeper look-up from child_ would find A at its parent.
    EXPECT_EQ(value_of(FRM_CurrObjGet(&root_, "A", 1)), 1);
    EXPECT_EQ(FRM_CurrObjGet(&child_, "A", 1), nullptr);
    ASSERT_EQ(FRM_CurrObjTransferAll(&child_), RC_OK);
    EXPECT_EQ(value_of(FRM_CurrObjGet(&root_, "B", 1)), 2);
    // Transferring everything also leaves the frame without a set, not just with an empty one.
    EXPECT_EQ(child_.curr_objects, nullptr);

    FrmFrame lone = make_frame("LONE", nullptr, 1);
    Entity *e = make_entity("E", 3);
    ASSERT_EQ(FRM_CurrObjSet(&lone, "C", e), RC_OK);
    EntityFree(e, 1);
    ASSERT_EQ(FRM_CurrObjTransfer(&lone, "C"), RC_OK);
    EXPECT_EQ(value_of(FRM_CurrObjGet(nullptr, "C", -1)), 3) << "without a parent the object goes global";
    // This frame is local to the test and not in TearDown's list, so its objects are released
    // here.
    FRM_CurrObjFreeAll(&lone);
    EXPECT_TRUE(reported_codes().empty());
}

} // namespace
