// asbuilt_dbtest.cpp - as-built trees built from the item structure of the
// tree fixture, re-keyed by serial numbers, and the faults the engine must
// not repeat (a unit's root found by chance, a walk carried across
// effectivity rows, a quantity expanded without a limit).
//
// C is serialised, so the three C of A become three unit nodes:
//   A (root)
//   +- B            +- D, E
//   +- C #0 #1 #2   each with D below
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "platform/esql/esql.h"
#include "product/asbuilt.h"
#include "product/asbuilt_methods.h"
#include "product/tests/asbuilt_fixture.h"
#include "testsupport/table_rows.h"

namespace {

using namespace treetest;

// One node as the tests read it.
struct Node {
    // One row of AS_BUILT. parent holds REF_TO_LINK, the id of the node above, and is 0 for a
    // root. alt_quantity tells the units of one serialised position apart, so the three C of A
    // carry 0, 1 and 2.
    long id = 0, parent = 0;
    std::string item, serial, find;
    int alt_quantity = 0;
    double quantity = 0;
    int end_item = 0;
};

class AsBuiltDb : public AsBuiltDbTest {
protected:
    // The guard is needed because a skip or a fatal failure in the base SetUp only returns from
    // that function; without it this code would go on with no database behind it.
    void SetUp() override
    {
        AsBuiltDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Drops the message codes gathered during the set-up, so a test that compares codes() with
        // an exact list sees just its own.
        codes();
    }

    // Reads the whole table afresh in id order. A test has to call it again after each change,
    // since the nodes it already holds are copies of the earlier state.
    static std::vector<Node> nodes()
    {
        std::vector<Node> out;
        for (const std::string &r :
             rows("SELECT ZZ_ID, REF_TO_LINK, CHILD_ITEM, SERIAL_NO, FIND_NO, ALT_QUANTITY, QUANTITY, END_ITEM FROM "
                  "AS_BUILT ORDER BY ZZ_ID",
                  8)) {
            std::vector<std::string> f;
            size_t at = 0;
            // Cuts the row text at each bar and keeps empty fields, so a node without a serial
            // still has its find number at index 4: "12|7|C||0020|1|1|0" gives eight fields with
            // f[3] empty.
            for (size_t bar; (bar = r.find('|', at)) != std::string::npos; at = bar + 1)
                f.push_back(r.substr(at, bar - at));
            // The last column has no bar after it, so the loop leaves it over; without this line
            // f[7] would not exist.
            f.push_back(r.substr(at));
            Node n;
            // The conversions follow the column order of the select, so the two must be changed
            // together. std::stol throws on empty text, so a numeric column has to come back with
            // digits.
            n.id = std::stol(f[0]);
            n.parent = std::stol(f[1]);
            n.item = f[2];
            n.serial = f[3];
            n.find = f[4];
            n.alt_quantity = std::stoi(f[5]);
            n.quantity = std::stod(f[6]);
            n.end_item = std::stoi(f[7]);
            out.push_back(n);
        }
        return out;
    }
    // Matches on the parent's id alone and returns copies in the order of all. With parent 0 it
    // would return the roots.
    static std::vector<Node> children(const std::vector<Node> &all, long parent)
    {
        std::vector<Node> out;
        for (const Node &n : all)
            if (n.parent == parent)
                out.push_back(n);
        return out;
    }
    // Returns the first match, which is the one with the lowest id when several nodes share item
    // and serial, as the unnamed D nodes do. The pointer points into all and dies when that vector
    // is assigned again, so tests look the node up anew after each nodes().
    static const Node *find(const std::vector<Node> &all, const std::string &item, const std::string &serial)
    {
        for (const Node &n : all)
            if (n.item == item && n.serial == serial)
                return &n;
        return nullptr;
    }
};

TEST_F(AsBuiltDb, ASerialisedItemBecomesOneNodePerUnitAndLevelsLimitTheCopy)
{
    // One level is the root alone. Two levels add B and the three units of C, which makes 5. Zero
    // sets no limit and adds D and E below B and one D below each C: 5 + 2 + 3 = 10.
    const struct {
        short levels;
        size_t nodes;
    } cases[] = {{1, 1}, {2, 5}, {0, 10}};
    for (const auto &c : cases) {
        // nodes() counts every row of the table, so a tree left by the case before would be added
        // to this count.
        exec("DELETE FROM AS_BUILT");
        ASSERT_EQ(fill("A", "A1", c.levels), RC_OK) << c.levels << ::testing::PrintToString(codes());
        EXPECT_EQ(nodes().size(), c.nodes) << c.levels;
    }
    // The last case ran without a level limit, so the full tree of ten nodes is what the checks
    // below look at.
    const std::vector<Node> all = nodes();
    const Node *root = find(all, "A", "A1");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, 0);
    // Collects the unit numbers and sorts them before the comparison, so the test does not depend
    // on the order in which the units were stored.
    std::vector<int> units;
    for (const Node &n : children(all, root->id)) {
        if (n.item != "C")
            continue;
        units.push_back(n.alt_quantity);
        // Each unit node stands for one piece, whatever quantity the structure row has, and keeps
        // the find number of the position it was expanded from.
        EXPECT_EQ(n.quantity, 1.0);
        EXPECT_EQ(n.find, "0020");
        const std::vector<Node> below = children(all, n.id);
        // D is not serialised, so its quantity of 5 stays on a single node below each C instead of
        // becoming five nodes.
        ASSERT_EQ(below.size(), 1u);
        EXPECT_EQ(below[0].item, "D");
        EXPECT_EQ(below[0].quantity, 5.0);
    }
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units, (std::vector<int>{0, 1, 2}));
}

TEST_F(AsBuiltDb, AnAbsurdQuantityIsRefusedAndNothingIsKept)
{
    // C is serialised, so this quantity would ask for a thousand million unit nodes. The fill must
    // give up with a message and leave no part of the tree behind, not even the root.
    exec("UPDATE ITEM_PS_DEF SET QUANTITY=1000000000 WHERE PARENT_ITEM='A' AND CHILD_ITEM='C'");
    EXPECT_EQ(fill("A", "A1"), RC_FAILED);
    // The codes are taken once into a variable because reading them also empties the list, and
    // because both iterators of the search must come from the same vector.
    const std::vector<std::string> got = codes();
    EXPECT_NE(std::find(got.begin(), got.end(), "E-1040-BUILT-TOO_MANY_UNITS"), got.end());
    EXPECT_TRUE(nodes().empty());
}

TEST_F(AsBuiltDb, EachEffectivityRowIsWalkedFromTheParent)
{
    // Two rows for B -> D: one names an end item that is not above it (its
    // walk passes the root), the other names A, whose serial 3 is in range.
    for (const auto &[id, end] : {std::pair{"901", "X"}, std::pair{"902", "A"}})
        exec(insert_row("SRL_EFFCT_DEF",
                        {{"ZZ_ID", id},
                         {"DB_ZZ_ID", "1"},
                         {"PARENT_ITEM", "B"},
                         {"PARENT_REVISION", "A"},
                         {"CHILD_ITEM", "D"},
                         {"FIND_NO", "0010"},
                         {"SERIAL_FROM", "1"},
                         {"SERIAL_THRU", "5"},
                         {"END_ITEM", end}}));
    // Serial 3 lies within 1 to 5 on the row that names A. The row that names X finds no such item
    // above B, and its failed walk must not spoil the next row, which has to start from B again.
    ASSERT_EQ(fill("A", "3"), RC_OK) << ::testing::PrintToString(codes());
    const std::vector<Node> all = nodes();
    const Node *b = find(all, "B", "");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(children(all, b->id).size(), 2u); // D and E
    // The node the fill started from is the one marked as end item.
    EXPECT_EQ(find(all, "A", "3")->end_item, 1);

    // Out of range for unit 9: D is left out below B.
    exec("DELETE FROM AS_BUILT");
    // Serial 9 is above the upper limit 5 of both rows, so neither lets D in, and E, which has no
    // effectivity row, is the one child left below B.
    ASSERT_EQ(fill("A", "9"), RC_OK);
    const std::vector<Node> nine = nodes();
    EXPECT_EQ(children(nine, find(nine, "B", "")->id).size(), 1u);
}

TEST_F(AsBuiltDb, AUnitIsARootWhenAnyOfItsRowsIsOne)
{
    // The unit C/S9 inside a tree and as a root of its own, in both orders.
    for (const bool root_first : {true, false}) {
        exec("DELETE FROM AS_BUILT");
        // The row with the lower id is the root in the first pass and the inner node in the
        // second, so an answer taken from just the first row found would be wrong in one of the
        // two.
        const std::string inner = root_first ? "802" : "801", outer = root_first ? "801" : "802";
        exec(insert_row(
            "AS_BUILT",
            {{"ZZ_ID", outer}, {"DB_ZZ_ID", "1"}, {"CHILD_ITEM", "C"}, {"CHILD_REVISION", "A"}, {"SERIAL_NO", "S9"}}));
        // A link other than 0 is what makes this row an inner node. No row with id 77 is inserted,
        // as the check concerns the unit's own rows.
        exec(insert_row("AS_BUILT",
                        {{"ZZ_ID", inner},
                         {"DB_ZZ_ID", "1"},
                         {"CHILD_ITEM", "C"},
                         {"CHILD_REVISION", "A"},
                         {"SERIAL_NO", "S9"},
                         {"REF_TO_LINK", "77"},
                         {"DB_REF_TO_LINK", "1"}}));
        MDscEl *key = nullptr;
        (void)MDscAddEl(&key, 1, "CHILD_ITEM", KDT_STR_TYPE, 38, 0, "C");
        (void)MDscAddEl(&key, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, "S9");
        // The last argument picks the question. With 1 the unit passes because one of its rows is
        // a root; with 0 it fails because the unit is already there at all.
        EXPECT_EQ(BUILT_CheckSerExist(key, "AS_BUILT", 1), RC_OK) << root_first;
        EXPECT_EQ(BUILT_CheckSerExist(key, "AS_BUILT", 0), RC_FAILED) << root_first;
        MDscFree(key, 1);
        reset_caches();
    }
}

// A node frame over one as-built node, as the single update edits it.
class AsBuiltUpdate : public AsBuiltDb {
protected:
    FrmFrame *frame_ = nullptr;
    // Builds the frame by hand, without a form definition: one object NODE with the six fields
    // that give_serial fills. The fields must be in place before FRM_CreateInternObject is called
    // on the object.
    void SetUp() override
    {
        AsBuiltDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // calloc leaves counts at 0 and pointers null, which the code below relies on when it uses
        // object_count and field_count as the next free index.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "AS_BUILT_NODE");
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::strcpy(o.id, "NODE");
        o.frame = frame_;
        // SERIAL_NO is the one field with access 1, as it is the one the user types into. The
        // lengths are those of the values stored: 4 bytes for the object id and 2 for the database
        // id.
        const struct {
            const char *name;
            short type, length, access;
        } fields[] = {{"ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0}, {"DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0},
                      {"CHILD_ITEM", KDT_STR_TYPE, 38, 0}, {"CHILD_REVISION", KDT_STR_TYPE, 6, 0},
                      {"SERIAL_NO", KDT_STR_TYPE, 30, 1},  {"LOT_NO", KDT_STR_TYPE, 30, 0}};
        // Allocated for exactly the entries of the list above, so a field added there gets its
        // room without another change.
        o.fields = static_cast<FrmField *>(std::calloc(std::size(fields), sizeof(FrmField)));
        for (const auto &s : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::strcpy(f.id, s.name);
            std::strcpy(f.name, s.name);
            std::strcpy(f.cls, "AS_BUILT");
            f.data_type = data_type_of(s.type);
            f.data_length = s.length;
            f.access = s.access;
            f.visibility = 2;
            f.owner = &o;
        }
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    // frame_ is still null when SetUp returned early, so it is tested first. The frame goes before
    // the base fixture is torn down.
    void TearDown() override
    {
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        AsBuiltDb::TearDown();
    }
    // The node frame shows the node and the user types the serial number.
    [[nodiscard]] Rc give_serial(const Node &n, const std::string &serial)
    {
        // The panel gets the id of the node and the new serial, but not n.serial, so the old
        // serial is to be found only in the stored row.
        FrmObject *o = &frame_->objects[0];
        // The values are passed by address, so their types must have the width of the fields: 32
        // bits for ZZ_ID and 16 for DB_ZZ_ID. The long in Node may be wider.
        const int32_t id = static_cast<int32_t>(n.id);
        const int16_t db = 1;
        (void)FRM_Pnl_SetValueByID("ZZ_ID", o, &id, 0);
        (void)FRM_Pnl_SetValueByID("DB_ZZ_ID", o, &db, 0);
        (void)FRM_Pnl_SetValueByID("CHILD_ITEM", o, n.item.c_str(), 0);
        (void)FRM_Pnl_SetValueByID("CHILD_REVISION", o, "A", 0);
        (void)FRM_Pnl_SetValueByID("SERIAL_NO", o, serial.c_str(), 0);
        (void)FRM_Pnl_SetValueByID("LOT_NO", o, "", 0);
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = o;
        ctx.options = "BASE=ITEM_PS,SER_BASE=SRL_EFFCT,ALT_GLOB=ALTR_GLOBAL,LOCAL_BASE=ALTR_LCL,TYPE_SUFFIX=DEF";
        ctx.position = -1;
        const Rc rc = BUILT_SnglUpd(&ctx, 0);
        reset_caches();
        return rc;
    }
};

TEST_F(AsBuiltUpdate, ABuiltUnitGivenToANodeSwapsTheTrees)
{
    // Gives ten rows for A and two for C/S2 with its D, twelve in all. The later counts compare
    // with this number.
    ASSERT_EQ(fill("A", "A1"), RC_OK);
    ASSERT_EQ(fill("C", "S2"), RC_OK); // C/S2 built before, a root with its own D
    std::vector<Node> all = nodes();
    const long a = find(all, "A", "A1")->id, s2 = find(all, "C", "S2")->id;
    // Ids are remembered before the swap, because they show afterwards whether a subtree was moved
    // or was deleted and built again. at(0) throws when there is no child, so a missing subtree
    // fails the test here.
    const long s2_d = children(all, s2).at(0).id;
    Node first{};
    for (const Node &n : children(all, a))
        if (n.item == "C" && n.alt_quantity == 0)
            first = n;
    const long s1_d = children(all, first.id).at(0).id;

    // A placeholder given a new serial keeps its place and its structure.
    ASSERT_EQ(give_serial(first, "S1"), RC_OK) << ::testing::PrintToString(codes());
    all = nodes();
    EXPECT_EQ(find(all, "C", "S1")->parent, a);
    EXPECT_EQ(children(all, first.id).at(0).id, s1_d);

    // S2 takes S1's place with its tree; S1 leaves with its own.
    ASSERT_EQ(give_serial(*find(all, "C", "S1"), "S2"), RC_OK) << ::testing::PrintToString(codes());
    all = nodes();
    // Both units must exist after the swap: the one put in and the one put out.
    const Node *now_s2 = find(all, "C", "S2"), *now_s1 = find(all, "C", "S1");
    ASSERT_NE(now_s2, nullptr);
    ASSERT_NE(now_s1, nullptr);
    // S2 keeps its own row and takes over what belongs to the place: the parent A, find number
    // 0020 and unit number 0. Its D comes along unchanged.
    EXPECT_EQ(now_s2->id, s2);
    EXPECT_EQ(now_s2->parent, a);
    EXPECT_EQ(now_s2->find, "0020");
    EXPECT_EQ(now_s2->alt_quantity, 0);
    EXPECT_EQ(children(all, s2).at(0).id, s2_d);
    // S1 keeps the row of the former placeholder and its D, but is now a root with parent 0. No
    // row was added or removed, so the total stays 12.
    EXPECT_EQ(now_s1->id, first.id);
    EXPECT_EQ(now_s1->parent, 0);
    EXPECT_EQ(children(all, first.id).at(0).id, s1_d);
    EXPECT_EQ(all.size(), 12u);

    // S2 is now built into A: another position cannot have it too.
    Node second{};
    for (const Node &n : children(all, a))
        if (n.item == "C" && n.alt_quantity == 1)
            second = n;
    // Clears the codes of the earlier steps, so the comparison below shows that the refusal gives
    // just this one message.
    codes();
    EXPECT_EQ(give_serial(second, "S2"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1027-SERIAL-USED"});
    EXPECT_EQ(nodes().size(), 12u);
}

TEST_F(AsBuiltUpdate, AUnitTakenFromItsPlaceKeepsItsTreeAndThePlaceGetsAFreshOne)
{
    ASSERT_EQ(fill("A", "A1"), RC_OK);
    std::vector<Node> all = nodes();
    const long a = find(all, "A", "A1")->id;
    Node first{};
    for (const Node &n : children(all, a))
        if (n.item == "C" && n.alt_quantity == 0)
            first = n;
    // The id of the D below the first C is kept to prove later that the unit left with this very
    // row and not with a new one.
    const long d = children(all, first.id).at(0).id;
    ASSERT_EQ(give_serial(first, "S1"), RC_OK);
    // An empty serial takes the unit out of its place. The vector from nodes() is a temporary, but
    // it lives until the whole statement ends, so the reference passed on stays valid during the
    // call.
    ASSERT_EQ(give_serial(*find(nodes(), "C", "S1"), ""), RC_OK) << ::testing::PrintToString(codes());
    all = nodes();
    const Node *s1 = find(all, "C", "S1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->parent, 0);
    EXPECT_EQ(children(all, s1->id).at(0).id, d);
    Node fresh{};
    for (const Node &n : children(all, a))
        if (n.item == "C" && n.alt_quantity == 0)
            fresh = n;
    // If the place had been left empty, fresh.id would be 0 and would pass here too. The next size
    // check catches that: children of 0 are the roots A and C/S1, two instead of one.
    EXPECT_NE(fresh.id, first.id);
    EXPECT_EQ(fresh.serial, "");
    ASSERT_EQ(children(all, fresh.id).size(), 1u);
    EXPECT_EQ(children(all, fresh.id)[0].item, "D");
    // The ten rows of A's tree are complete again with the new C and its D, and C/S1 with the old
    // D adds two.
    EXPECT_EQ(all.size(), 12u);
}

TEST_F(AsBuiltDb, DeletingAUnitTakesItsSubtreeAndUnderRootOnlyARoot)
{
    ASSERT_EQ(fill("A", "A1"), RC_OK);
    exec("UPDATE AS_BUILT SET SERIAL_NO='S5' WHERE CHILD_ITEM='C' AND ALT_QUANTITY=1");
    // The update is marked as a change and committed, so a rollback during the refused delete
    // below cannot take the serial S5 away again.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    // Runs the delete as the end-item panel would: the unit travels in the client data under
    // AS_BUILT_PRNT, and the option ROOT limits the delete to units that are roots.
    auto del = [&](const char *item, const char *serial, const char *options) {
        Set *cld = SetCreate("CLD");
        MDscEl *panel = nullptr;
        (void)MDscAddEl(&panel, 1, "PROJECT_ID", KDT_STR_TYPE, 15, 0, "");
        (void)MDscAddEl(&panel, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, item);
        (void)MDscAddEl(&panel, 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
        (void)MDscAddEl(&panel, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, serial);
        (void)MDscAddEl(&panel, 1, "LOT_NO", KDT_STR_TYPE, 30, 0, "");
        (void)MDscAddEl(&panel, 1, "ITEM_NAME", KDT_STR_TYPE, 40, 0, "Item");
        (void)ECOM_AddEntToClientData(cld, panel, "AS_BUILT_PRNT");
        MethCtx ctx{};
        ctx.options = options;
        ctx.cld = cld;
        ctx.class_name = "AS_BUILT";
        ctx.position = -1;
        const Rc rc = BUILT_DelAsBuiltObj(&ctx, 0);
        SetFree(cld, 1);
        reset_caches();
        return rc;
    };
    // C/S5 sits inside A's tree: not a root.
    EXPECT_EQ(del("C", "S5", "ROOT"), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-1024-COMM-NOT_ENDITM", "N-0204-TRANS-NO_DELETE"}));
    // The refused delete leaves the tree whole. Without ROOT the same unit goes with its D, 10 - 2
    // = 8, and deleting A then takes the remaining eight.
    EXPECT_EQ(nodes().size(), 10u);
    EXPECT_EQ(del("C", "S5", ""), RC_OK);
    EXPECT_EQ(nodes().size(), 8u);
    EXPECT_EQ(find(nodes(), "C", "S5"), nullptr);
    EXPECT_EQ(del("A", "A1", "ROOT"), RC_OK);
    EXPECT_TRUE(nodes().empty());
}

TEST_F(AsBuiltDb, AUnitIsFreeUntilBuiltAndAnotherRevisionIsNamed)
{
    ASSERT_EQ(fill("A", "A1"), RC_OK);
    // Asks whether a unit may still be used: RC_OK means it is free, RC_FAILED that it is already
    // built. Each call makes and frees its own client data.
    auto check = [&](const char *rev, const char *serial) {
        Set *cld = SetCreate("CLD");
        MDscEl *panel = nullptr;
        (void)MDscAddEl(&panel, 1, "PROJECT_ID", KDT_STR_TYPE, 15, 0, "");
        (void)MDscAddEl(&panel, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
        (void)MDscAddEl(&panel, 1, "REVISION", KDT_STR_TYPE, 6, 0, rev);
        (void)MDscAddEl(&panel, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, serial);
        (void)MDscAddEl(&panel, 1, "LOT_NO", KDT_STR_TYPE, 30, 0, "");
        (void)ECOM_AddEntToClientData(cld, panel, "AS_BUILT_PRNT");
        MethCtx ctx{};
        ctx.options = "CLASS=AS_BUILT";
        ctx.cld = cld;
        ctx.position = -1;
        const Rc rc = BUILT_CheckSerExistMethod(&ctx, 0);
        SetFree(cld, 1);
        // A check may leave a transaction open. It is rolled back here so that each case starts
        // from an idle state.
        if (FSQL_GetTransState() != TRANS_IDLE)
            (void)trans_rollback();
        reset_caches();
        return rc;
    };
    const struct {
        const char *rev, *serial;
        Rc rc;
        std::vector<std::string> codes;
    } cases[] = {
        {"A", "A2", RC_OK, {}},
        {"A", "A1", RC_FAILED, {}},
        // Recorded under revision A, asked for B: used, with a warning.
        {"B", "A1", RC_FAILED, {"W-4002-MISS-MATCH"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(check(c.rev, c.serial), c.rc) << c.rev << c.serial;
        // Also compared for the cases without a message: a unit simply in use fails silently, and
        // just the differing revision is reported.
        EXPECT_EQ(codes(), c.codes) << c.rev << c.serial;
    }
}

TEST_F(AsBuiltDb, TheTagShownIsTheRootsOrAStar)
{
    // A frame with one object and one field, TAG, is enough, as the method writes the tag to the
    // field that TRGT_FLD names.
    FrmFrame *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame->FRM_ID, "AS_BUILT_LEVEL");
    frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &o = frame->objects[frame->object_count++];
    std::strcpy(o.id, "LEVEL");
    o.frame = frame;
    o.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    FrmField &f = o.fields[o.field_count++];
    std::strcpy(f.id, "TAG");
    std::strcpy(f.name, "TAG");
    f.data_type = DataType::Str;
    f.data_length = 15;
    f.visibility = 2;
    f.owner = &o;
    ASSERT_EQ(FRM_CreateInternObject(frame, &o), RC_OK);
    frame->cld = SetCreate("CLD");
    MDscEl *panel = nullptr;
    (void)MDscAddEl(&panel, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "A");
    (void)MDscAddEl(&panel, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, "A1");
    (void)ECOM_AddEntToClientData(frame->cld, panel, "AS_BUILT_PRNT");

    auto shown = [&] {
        MethCtx ctx{};
        ctx.frame = frame;
        ctx.target = &o;
        ctx.cld = frame->cld;
        ctx.options = "CLASS=AS_BUILT,TRGT_FLD=TAG,BROWSER=LEVEL";
        ctx.position = -1;
        EXPECT_EQ(BUILT_SetTag(&ctx, 0), RC_OK);
        reset_caches();
        const char *v = static_cast<const char *>(FRM_Pnl_GetValueByID("TAG", &o));
        return v ? str_rtrimmed(v) : std::string("<none>");
    };
    // The unit A/A1 is not built yet. The method still succeeds and shows the star; after the fill
    // it shows the tag stored on the root.
    EXPECT_EQ(shown(), "*");
    ASSERT_EQ(fill("A", "A1"), RC_OK);
    exec("UPDATE AS_BUILT SET OPTION_TAG='T1' WHERE CHILD_ITEM='A'");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(shown(), "T1");
    EXPECT_EQ(codes(), std::vector<std::string>{});
    (void)FRM_Free(0, frame, 1);
}

// Without the metadata of the serial-effectivity and alternates classes the
// walk cannot find children: the fill is refused before anything is stored.
class AsBuiltNoMetadata : public AsBuiltDb {
protected:
    // Leaves out the three classes that the as-built fixture adds to the seeded ones. The set is
    // static because a reference to it is returned.
    const std::set<std::string> &metadata_classes() const override
    {
        static const std::set<std::string> c = seeded_classes();
        return c;
    }
};

TEST_F(AsBuiltNoMetadata, TheFillIsRefusedAndNothingIsStored)
{
    EXPECT_EQ(fill("A", "A1"), RC_FAILED);
    const std::vector<std::string> got = codes();
    // Searches for the code instead of comparing the whole list, so further messages of the
    // refused fill do not matter.
    EXPECT_NE(std::find(got.begin(), got.end(), "S-0238-COMM-INV_CLASS_ID"), got.end())
        << ::testing::PrintToString(got);
    EXPECT_EQ(nodes().size(), 0u);
}

} // namespace
