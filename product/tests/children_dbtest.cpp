// children_dbtest.cpp - children of a browser node (revision pruning, find
// number order, unit effectivity), linked objects, pruning of a list, and
// the change of a part-list quantity from a date.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_arraysel.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "product/children.h"
#include "product/treefuncs.h"
#include "product/whereused.h"
#include "product/tests/tree_fixture.h"
#include "testsupport/table_rows.h"

namespace {

using namespace treetest;

// A browser frame object in a frame opened with the given options.
struct Browser {
    // ctx, frame and object point at one another, and ctx.options points into the string below, so
    // a Browser has to stay where it was built. A copy would still lead to the members of the
    // first one.
    MethCtx ctx{};
    FrmFrame frame{};
    FrmObject object{};
    std::string options;
    explicit Browser(std::string opts) : options(std::move(opts))
    {
        // The loader reads the options through this pointer, so the string is kept as a member
        // that lives as long as ctx, and it must not be changed after construction.
        ctx.options = options.c_str();
        // There are two client data sets: the opener's, which value_level fills, and the frame's
        // own, into which these tests put nothing. Both are given back in the destructor.
        ctx.cld = SetCreate("CLD");
        frame.invocation_ctx = &ctx;
        frame.cld = SetCreate("CLD");
        object.frame = &frame;
        std::snprintf(object.id, sizeof object.id, "TREE");
    }
    ~Browser()
    {
        SetFree(ctx.cld, 1);
        SetFree(frame.cld, 1);
    }
    // VALUE_LEVEL of the opener's client data.
    void value_level(MDscEl *d)
    {
        // EntityCreate takes an array of descriptors, here an array of one, hence the address of
        // d. The tests hand d over with this call and do not free it themselves.
        Entity *e = EntityCreate("VALUE_LEVEL", &d, 1);
        (void)SetAddEl(ctx.cld, e, 1);
    }
};

// The node layout of a part structure browser, with one node's values.
MDscEl *node(const char *key, const char *rev)
{
    // MDscAddEl works through the address of d, so the list grows from null. The caller receives
    // the list and puts it in an MDscOwner.
    MDscEl *d = nullptr;
    (void)MDscAddEl(&d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, key);
    (void)MDscAddEl(&d, 1, "REVISION", KDT_STR_TYPE, 6, 0, rev);
    (void)MDscAddEl(&d, 1, "ITEM_NAME", KDT_STR_TYPE, 60, 0, "");
    (void)MDscAddEl(&d, 1, "FIND_NO", KDT_STR_TYPE, 10, 0, "");
    (void)MDscAddEl(&d, 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr);
    return d;
}

// Makes one string per row, in row order, so that a whole result compares in one step. Revision
// B/A at find number 0010 with quantity 2 reads "B/A 0010 x2"; a find number that carries position
// and sequence shows them in the same place, as in "0010/002".
std::vector<std::string> keyed(Array *a)
{
    std::vector<std::string> out;
    // The loop below runs over the keys and indexes the other three columns with the same number,
    // so the array must have all four of these columns.
    auto k = TreeDbTest::column(a, "ITEM_KEY"), r = TreeDbTest::column(a, "REVISION"),
         f = TreeDbTest::column(a, "FIND_NO"), q = TreeDbTest::column(a, "QUANTITY");
    for (size_t i = 0; i < k.size(); ++i)
        out.push_back(k[i] + "/" + r[i] + " " + f[i] + " x" + q[i]);
    return out;
}

class ChildrenDb : public TreeDbTest {};

// A structure row names its child by item key alone, so the one link from A to B yields a row for
// B/A and another for B/B until REV_PRUNE leaves one revision. Which one stays depends on
// UD_STATUS: 0 keeps B/A, while 1 or no value level keeps B/B. C has revision A alone and shows
// the same row in each of these cases.
TEST_F(ChildrenDb, ChildrenArePrunedToActiveRevisionsAndOrderedByFindNumber)
{
    struct Case {
        const char *what;
        const char *options;
        // 0 and above is put into the value level as UD_STATUS; at -1 the opener passes no
        // VALUE_LEVEL at all, which is a case of its own and not the same as status 0.
        short ud_status; // -1: no VALUE_LEVEL
        // Written as yyyymmdd. 0 stands for today and is replaced before the value level is built;
        // without a value level the date is not used.
        int32_t date;
        const char *parent;
        // A parent without children ends differently by option: with SORT_BY_FN the result is
        // RC_NOT_FOUND, without it RC_OK. A parent whose children were all pruned away also gives
        // RC_OK.
        Rc result;
        std::vector<std::string> rows;
    } cases[] = {
        {"every revision of a child",
         "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,SORT_BY_FN",
         -1,
         0,
         "A",
         RC_OK,
         {"B/A 0010 x2", "B/B 0010 x2", "C/A 0020 x3"}},
        {"today, any status",
         "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,REV_PRUNE,SORT_BY_FN",
         -1,
         0,
         "A",
         RC_OK,
         {"B/B 0010 x2", "C/A 0020 x3"}},
        {"released only",
         "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,REV_PRUNE,SORT_BY_FN",
         0,
         0,
         "A",
         RC_OK,
         {"B/A 0010 x2", "C/A 0020 x3"}},
        {"released or in work",
         "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,REV_PRUNE,SORT_BY_FN",
         1,
         0,
         "A",
         RC_OK,
         {"B/B 0010 x2", "C/A 0020 x3"}},
        {"before any revision was effective",
         "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,REV_PRUNE",
         3,
         19990101,
         "A",
         RC_OK,
         {}},
        {"a leaf sorted", "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,SORT_BY_FN", -1, 0, "E", RC_NOT_FOUND, {}},
        {"a leaf", "LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1", -1, 0, "E", RC_OK, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Browser b(c.options);
        // The value level has to be in the client data before the load, which finds it through the
        // frame's invocation context.
        if (c.ud_status >= 0) {
            MDscEl *vl = nullptr;
            (void)MDscAddEl(&vl, 1, "UD_STATUS", KDT_SHORT_TYPE, 2, 0, &c.ud_status);
            int32_t date = c.date ? c.date : DATE_Current();
            (void)MDscAddEl(&vl, 1, "EFF_DATE", KDT_DATE_TYPE, 4, 0, &date);
            b.value_level(vl);
        }
        MDscOwner n(node(c.parent, "A"));
        Array *children = nullptr;
        EXPECT_EQ(DCOM_load_children(&b.object, n.d, &children), c.result);
        EXPECT_EQ(codes(), std::vector<std::string>{});
        // An empty result is still an array, also with RC_NOT_FOUND. The check must stop the test
        // here, as the next line reads the columns.
        ASSERT_NE(children, nullptr);
        EXPECT_EQ(keyed(children), c.rows);
        free_array(children);
    }
    EXPECT_TRUE(codes().empty());

    // Without the link class the load fails with the option named.
    Browser bad("TRG=M2");
    // The node is the valid parent of the cases above, so the failure can come from the options
    // alone.
    MDscOwner n(node("A", "A"));
    Array *children = nullptr;
    EXPECT_EQ(DCOM_load_children(&bad.object, n.d, &children), RC_FAILED);
    free_array(children);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"}));
}

// The value level names one unit, and an effectivity row applies when that unit lies between its
// UNIT_FROM and UNIT_THRU. For unit 25 and a row 20 to 30, rule 3 replaces the link's quantity, so
// B goes from x2 to x7, and rule 1 drops B. A rule 1 row for 40 to 50 leaves B at x2. C has no
// effectivity row and stays in every case.
TEST_F(ChildrenDb, UnitEffectivityReplacesOrDropsChildren)
{
    // Writes one effectivity row for a child of A/A. The find number follows from the child, 0010
    // for B and 0020 for anything else, and has to match the structure row it belongs to.
    auto effe = [&](const char *table, const char *child, int32_t from, int32_t thru, short rule, double qty,
                    const char *position = "", const char *sequence = "") {
        // The project, end item, program and series are fixed here and repeated in the value level
        // below. The two places must agree, or the row would not concern the unit asked for.
        std::map<std::string, std::string> v = {{"ZZ_ID", std::to_string(++next_id_)},
                                                {"DB_ZZ_ID", "1"},
                                                {"PARENT_ITEM", "A"},
                                                {"PARENT_REVISION", "A"},
                                                {"CHILD_ITEM", child},
                                                {"FIND_NO", std::string(child) == "B" ? "0010" : "0020"},
                                                {"TPPROJECT_ID", "P1"},
                                                {"END_ITEM", "TRUCK"},
                                                {"PROGRAM_ID", "PR"},
                                                {"UNIT_SERIES", "S"},
                                                {"UNIT_FROM", std::to_string(from)},
                                                {"UNIT_THRU", std::to_string(thru)},
                                                {"EFFECT_RULE", std::to_string(rule)},
                                                {"QUANTITY", std::to_string(qty)}};
        // Position and sequence are named in the insert only when given, so the rows for
        // UNIT_EFFE_DEF are written without these columns.
        if (*position)
            v["POSITION"] = position;
        if (*sequence)
            v["SEQUENCE"] = sequence;
        exec(insert_row(table, v));
    };
    struct Case {
        const char *what;
        // Stored as EFFE_MODE. The cases with mode 2 put their rows in UNIT_EFFE_DEF, the one with
        // mode 3 that has a row uses UNIT_EFFE_AD, and mode 3 also adds position and sequence to
        // the find number.
        short mode;
        // A function rather than a list of rows, because the insert must run inside the loop,
        // after the tables have been emptied, and not while the cases are being built.
        std::function<void()> seed;
        // 0 means that no unit was given. The exclusion of units 20 to 30 then has no effect and B
        // stays with its own quantity.
        int32_t unit;
        std::vector<std::string> rows;
    } cases[] = {
        {"used for these units with this quantity",
         2,
         [&] { effe("UNIT_EFFE_DEF", "B", 20, 30, 3, 7); },
         25,
         {"B/A 0010 x7", "C/A 0020 x3"}},
        {"used except for these units", 2, [&] { effe("UNIT_EFFE_DEF", "B", 20, 30, 1, 7); }, 25, {"C/A 0020 x3"}},
        {"not excepted for this unit",
         2,
         [&] { effe("UNIT_EFFE_DEF", "B", 40, 50, 1, 7); },
         25,
         {"B/A 0010 x2", "C/A 0020 x3"}},
        {"no unit given", 2, [&] { effe("UNIT_EFFE_DEF", "B", 20, 30, 1, 7); }, 0, {"B/A 0010 x2", "C/A 0020 x3"}},
        {"positions without effectivity", 3, [] {}, 25, {"B/A 0010/1 x2", "C/A 0020/1 x3"}},
        {"position and sequence of the qualifying row",
         3,
         [&] { effe("UNIT_EFFE_AD", "B", 20, 30, 3, 9, "0010", "002"); },
         25,
         {"B/A 0010/002 x9", "C/A 0020/1 x3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rows of a case are committed below, so the next case has to clear them away itself.
        exec("DELETE FROM UNIT_EFFE_DEF");
        exec("DELETE FROM UNIT_EFFE_AD");
        // Mode 3 shows the position of the structure row, so the rows get one equal to their find
        // number. Without a qualifying effectivity row the sequence comes out as 1, as in
        // "0010/1"; with one it is the row's own, "0010/002".
        exec("UPDATE ITEM_PS_DEF SET POSITION=FIND_NO");
        c.seed();
        ASSERT_EQ(trans_commit(), RC_OK);
        ASSERT_EQ(STUP_SetValue("EFFE_MODE", &c.mode, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        Browser b("LNK_CL=ITEM_PS_DEF,TRG=M2,PRN=M1,REV_PRUNE");
        MDscEl *vl = nullptr;
        // Status 0 as in the released-only case of the first test, which is why B appears with
        // revision A here and not with B.
        const short status = 0;
        (void)MDscAddEl(&vl, 1, "UD_STATUS", KDT_SHORT_TYPE, 2, 0, &status);
        // The first pair is spelled out so that the element type of the list is known; the others
        // follow it. The value level uses its own names for the columns that effe fills:
        // TPPROJECT, BUILD_ITEM, PROGRAM and UNIT_SER.
        for (auto [n, v] :
             {std::pair{"TPPROJECT", "P1"}, {"BUILD_ITEM", "TRUCK"}, {"PROGRAM", "PR"}, {"UNIT_SER", "S"}})
            (void)MDscAddEl(&vl, 1, n, KDT_STR_TYPE, 38, 0, v);
        (void)MDscAddEl(&vl, 1, "UNIT_NUM", KDT_LONG_TYPE, 4, 0, &c.unit);
        b.value_level(vl);
        MDscOwner n(node("A", "A"));
        Array *children = nullptr;
        EXPECT_EQ(DCOM_load_children(&b.object, n.d, &children), RC_OK);
        EXPECT_EQ(keyed(children), c.rows);
        free_array(children);
    }
    EXPECT_TRUE(codes().empty());
}

// The list holds B/A, X/A, B/B, C/A, B/B. What stays is B/B, C/A, B/B in the same order: pruning
// compares revisions and does not remove repeated rows.
TEST_F(ChildrenDb, PruningKeepsEveryRowOfTheActiveRevision)
{
    MDscOwner layout;
    (void)MDscAddEl(&layout.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
    (void)MDscAddEl(&layout.d, 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
    Array *rows = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&rows, layout.d, 0, 1, nullptr, 8, 0), RC_OK);
    MDscOwner row;
    (void)MDscCreateMDsc(&row.d, 0, 1, nullptr, layout.d);
    // The rows are not sorted by item, and B comes three times with others between, so pruning
    // cannot rely on equal keys lying together.
    for (auto [k, r] : {std::pair{"B", "A"}, {"X", "A"}, {"B", "B"}, {"C", "A"}, {"B", "B"}}) {
        (void)MDscSetValue(row.d, "ITEM_KEY", 0, k);
        (void)MDscSetValue(row.d, "REVISION", 0, r);
        (void)ArrayAddRow(rows, row.d, 1);
    }
    short deleted = 0;
    ASSERT_EQ(DCOM_PruneRev("ITEM", rows, DATE_Current(), 255, 0, nullptr, &deleted), RC_OK);
    // Two of the five rows go, B/A and X/A, and the value is 1: it tells that rows were deleted,
    // not how many.
    EXPECT_EQ(deleted, 1);
    // X has no revision in effect: it goes, also behind a deleted row of B.
    EXPECT_EQ(column(rows, "ITEM_KEY"), (std::vector<std::string>{"B", "C", "B"}));
    EXPECT_EQ(column(rows, "REVISION"), (std::vector<std::string>{"B", "A", "B"}));
    // An identifier without REVISION cannot prune.
    MDscOwner ident;
    (void)MDscAddEl(&ident.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
    // The identifier says which columns hold key and revision. The call fails, but the array stays
    // with the caller and is freed below.
    EXPECT_EQ(DCOM_PruneRev("ITEM", rows, DATE_Current(), 255, 1, ident.d, nullptr), RC_FAILED);
    free_array(rows);
}

// Reads the children of B/A through the link class without a frame or a node: the key gives the
// source, cols gives the layout of the result, and the condition on TRG applies to the linked
// items.
TEST_F(ChildrenDb, LinkedObjectsOfASourceKey)
{
    MDscOwner key;
    (void)MDscAddEl(&key.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "B");
    (void)MDscAddEl(&key.d, 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
    // The element of dashes divides the layout: the columns before it belong to the linked item,
    // those behind it to the row of ITEM_PS_DEF.
    MDscOwner cols;
    (void)MDscAddEl(&cols.d, 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, nullptr);
    (void)MDscAddEl(&cols.d, 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr);
    (void)MDscAddEl(&cols.d, 1, "------", KDT_STR_TYPE, 1, 0, nullptr);
    (void)MDscAddEl(&cols.d, 1, "FIND_NO", KDT_STR_TYPE, 4, 0, nullptr);
    (void)MDscAddEl(&cols.d, 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr);
    Array *rows = nullptr;
    ASSERT_EQ(DCOM_Get_linked("M2", "M1", "ITEM_PS_DEF", key.d, cols.d, nullptr, "TRG.STATUS=7", &rows), RC_OK);
    EXPECT_EQ(keyed(rows), (std::vector<std::string>{"D/A 0010 x4", "E/A 0020 x1"}));
    free_array(rows);
    EXPECT_TRUE(codes().empty());
}

// The rows form a tree by REF_TO_LINK: 500 is the top, 501 and 502 lie under it, and 503 lies
// under 501. Loading node 500 has to give S1 and S2 but not S3, as one call loads one level.
TEST_F(ChildrenDb, AsBuiltChildrenFollowTheLinkToTheirParentRow)
{
    // The as-built rows point at their parent row; their items are joined by
    // the CHILD references.
    exec("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE='AS_BUILT' WHERE CLASS_ID='AS_BUILT' AND ATTR_NAME='REF_TO_LINK'");
    // Item key and revision are put in the same reference group, so together they point at one row
    // of ITEM. ITEM_NAME in the result comes over this reference.
    exec("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE='ITEM', ATTR_REFERENCE='ITEM_KEY', ATTR_REF_GROUP=1 WHERE "
         "CLASS_ID='AS_BUILT' AND ATTR_NAME='CHILD_ITEM'");
    exec("UPDATE ZZ_CLASS_ATTR SET CLASS_REFERENCE='ITEM', ATTR_REFERENCE='REVISION', ATTR_REF_GROUP=1 WHERE "
         "CLASS_ID='AS_BUILT' AND ATTR_NAME='CHILD_REVISION'");
    // A parent of 0 also writes 0 as the database part of the reference, so the top row points at
    // nothing.
    auto built = [&](int id, const char *item, const char *serial, int parent) {
        exec(insert_row("AS_BUILT",
                        {{"ZZ_ID", std::to_string(id)},
                         {"DB_ZZ_ID", "1"},
                         {"CHILD_ITEM", item},
                         {"CHILD_REVISION", "A"},
                         {"SERIAL_NO", serial},
                         {"REF_TO_LINK", std::to_string(parent)},
                         {"DB_REF_TO_LINK", parent ? "1" : "0"}}));
    };
    built(500, "A", "S0", 0);
    built(501, "B", "S1", 500);
    built(502, "C", "S2", 500);
    built(503, "D", "S3", 501);
    ASSERT_EQ(trans_commit(), RC_OK);
    // The class attributes were changed by SQL after the fixture had set up its data, so what is
    // cached of them has to go before the load.
    reset_caches();

    // Neither TRG nor PRN is given, unlike for the part structure: the as-built rows refer to rows
    // of their own class.
    Browser b("LNK_CL=AS_BUILT");
    // One field from the link class and one from the item class, so the load has to collect its
    // columns from both.
    FrmField fields[2] = {};
    std::snprintf(fields[0].id, sizeof fields[0].id, "SERIAL_NO");
    std::snprintf(fields[0].name, sizeof fields[0].name, "SERIAL_NO");
    std::snprintf(fields[0].cls, sizeof fields[0].cls, "AS_BUILT");
    std::snprintf(fields[1].id, sizeof fields[1].id, "ITEM_NAME");
    std::snprintf(fields[1].name, sizeof fields[1].name, "ITEM_NAME");
    std::snprintf(fields[1].cls, sizeof fields[1].cls, "ITEM");
    fields[0].visibility = fields[1].visibility = 2;
    b.object.fields = fields;
    b.object.field_count = 2;
    // The node carries the row identity, by which its children are found, and the two field values
    // that make up its text.
    MDscOwner n;
    const int32_t id = 500;
    const int16_t db = 1;
    (void)MDscAddEl(&n.d, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &id);
    (void)MDscAddEl(&n.d, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &db);
    (void)MDscAddEl(&n.d, 1, "CHILD_ITEM", KDT_STR_TYPE, 38, 0, "A");
    (void)MDscAddEl(&n.d, 1, "SERIAL_NO", KDT_STR_TYPE, 30, 0, "S0");
    (void)MDscAddEl(&n.d, 1, "ITEM_NAME", KDT_STR_TYPE, 60, 0, "Item A");

    // Called by name, as a browser finds it.
    ASSERT_EQ(DCOM_RegisterTreeFunctions(), RC_OK);
    // The lookup returns a general function pointer. The cast has to name the type the function
    // really has, and the comparison shows that the registered name leads to AsBuiltLoad.
    auto load = reinterpret_cast<TreeNodeFunction>(METH_GetNotUnifFunction("AsBuiltLoad"));
    ASSERT_EQ(load, &AsBuiltLoad);
    EXPECT_EQ(reinterpret_cast<TreeNodeFunction>(METH_GetNotUnifFunction("LoadImpact")), &LoadImpact);
    char text[200], second[200], icon[33];
    short count = 0;
    Array *children = nullptr;
    ASSERT_EQ(load(&b.object, n.d, text, &count, second, icon, 0, &children), RC_OK);
    EXPECT_EQ(column(children, "SERIAL_NO"), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(column(children, "ITEM_NAME"), (std::vector<std::string>{"Item B", "Item C"}));
    // The text describes the node itself and not its children: one line per field, in the order of
    // the object's fields.
    EXPECT_STREQ(text, "S0\nItem A\n");
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(second, "");
    free_array(children);
    EXPECT_TRUE(codes().empty());
}

// Changing a quantity makes a new link, which needs a find number, so the mask for find numbers is
// added to the tree's data.
class QuantityDb : public TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function. Without this test
        // the code below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(insert_row("ZZ_MASK", testrows::find_no_mask_row()));
        ASSERT_EQ(trans_commit(), RC_OK);
    }
    // The four columns that name the link from A/A to B at 0010. The caller owns the list.
    MDscEl *link_key()
    {
        MDscEl *d = nullptr;
        for (auto [n, v] :
             {std::pair{"PARENT_ITEM", "A"}, {"PARENT_REVISION", "A"}, {"CHILD_ITEM", "B"}, {"FIND_NO", "0010"}})
            (void)MDscAddEl(&d, 1, n, KDT_STR_TYPE, 38, 0, v);
        return d;
    }
    // Shows the links to B as "0010 x2 from-thru", earliest start first, so a link that was split
    // reads as the old part followed by the new one.
    std::vector<std::string> links_to_b()
    {
        std::vector<std::string> out;
        Array *a = nullptr;
        // A fatal assertion cannot be used in a function that returns a value, hence EXPECT here.
        EXPECT_EQ(ArraySelect("SELECT FIND_NO, QUANTITY, DATE_EFF_FROM, DATE_EFF_THRU FROM ITEM_PS_DEF WHERE "
                              "CHILD_ITEM='B' ORDER BY DATE_EFF_FROM",
                              nullptr, OPEN_FLEXIBLE, &a, 0, 8, 0, nullptr, 8),
                  RC_OK);
        auto f = column(a, "FIND_NO"), q = column(a, "QUANTITY"), from = column(a, "DATE_EFF_FROM"),
             thru = column(a, "DATE_EFF_THRU");
        for (size_t i = 0; i < f.size(); ++i)
            out.push_back(f[i] + " x" + q[i] + " " + from[i] + "-" + thru[i]);
        free_array(a);
        return out;
    }
};

// The old link keeps quantity 2 and ends on the day of the change; the new one starts that same
// day with quantity 6, so there is no gap between them. It gets find number 0021, one above the
// 0020 that C holds under A.
TEST_F(QuantityDb, AChangeFromADateLeavesTwoAdjoiningLinks)
{
    const int32_t today = DATE_Current();
    // The day is lowered by one and mktime brings month and year into line: on 20240301 the day
    // becomes 0, which is 20240229. Noon keeps an hour's clock change from moving the result to
    // another date.
    const int32_t yesterday = [today] {
        std::tm t{};
        t.tm_year = today / 10000 - 1900;
        t.tm_mon = today / 100 % 100 - 1;
        t.tm_mday = today % 100 - 1;
        t.tm_hour = 12;
        std::mktime(&t);
        return static_cast<int32_t>((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
    }();
    struct Case {
        const char *what;
        double qty;
        int32_t date;
        // The full list of messages in order: a missing date first gives a warning and then the
        // same error as a date in the past.
        std::vector<std::string> codes;
    } refused[] = {
        {"yesterday", 5, yesterday, {"E-6002-DATE-NOT_VALID"}},
        {"no date", 5, KDT_EMPTY_DATE, {"W-9110-MISSING_DATA", "E-6002-DATE-NOT_VALID"}},
        {"the same quantity", 2, today, {"W-9120-QUANTITY_EQUAL"}},
    };
    // Read once before the loop, so that a change made by one refused call would also show in the
    // cases after it.
    const std::vector<std::string> before = links_to_b();
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        MDscOwner key(link_key());
        EXPECT_EQ(DCOM_ChangePartQuatity(c.qty, c.date, key.d), RC_FAILED);
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(links_to_b(), before);
    }
    MDscOwner key(link_key());
    // Today is the earliest date accepted, the day before having been refused above.
    ASSERT_EQ(DCOM_ChangePartQuatity(6, today, key.d), RC_OK);
    ASSERT_EQ(trans_commit(), RC_OK);
    EXPECT_EQ(links_to_b(),
              (std::vector<std::string>{"0010 x2 20000101-" + std::to_string(today),
                                        "0021 x6 " + std::to_string(today) + "-2147483647"}));
    EXPECT_TRUE(codes().empty());
}

// The same call as the one that succeeds above, with the mask rows deleted. The old link must not
// be ended when no number can be made for the new one.
TEST_F(QuantityDb, WithoutAFindNumberMaskNothingChanges)
{
    exec("DELETE FROM ZZ_MASK");
    ASSERT_EQ(trans_commit(), RC_OK);
    const std::vector<std::string> before = links_to_b();
    MDscOwner key(link_key());
    EXPECT_EQ(DCOM_ChangePartQuatity(6, DATE_Current(), key.d), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"W-1013-COMM-FINDNOMASK"}));
    EXPECT_EQ(links_to_b(), before);
}

} // namespace
