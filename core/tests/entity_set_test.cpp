// entity_set_test.cpp - Entities, the generic data-object operations and Sets.
#include "core/entity.h"
#include "core/set.h"

#include "core/mdsc.h"
#include "testsupport/mess_capture.h"
#include "core/types.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One-element descriptor CODE String(8) holding the text.
MDsc code_descr(const char *text)
{
    const char *names[] = {"CODE"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {8};
    MDsc d = nullptr;
    EXPECT_EQ(MDscCreate(&d, 0, 0, nullptr, 1, const_cast<char **>(names), types, lengths), RC_OK);
    (void)MDscSetValueN(d, 0, 0, text);
    return d;
}

Entity *entity(const char *name, const char *code)
{
    // Mode 1 gives the descriptor to the Entity, so the caller has just the Entity to free.
    MDsc d = code_descr(code);
    return EntityCreate(name, &d, 1);
}

const char *code_of(DataObj *obj)
{
    // Needs an object that has a descriptor with at least one element. ObjGetMDsc gives null for a
    // Set, and indexing that would crash. The text belongs to the object and ends with it.
    return static_cast<const char *>(ObjGetMDsc(obj)[0].value);
}

class Objects : public ::testing::Test {
protected:
    void SetUp() override { reported_codes(); }
};

TEST_F(Objects, NamesAreCutSqueezedAndUpperCased)
{
    Entity *e = EntityAlloc();
    // Outer blanks go and inner runs shrink to one blank. The second name has 40 characters, of
    // which the first 32 stay: 26 letters and the digits 0 to 5.
    const struct {
        const char *in, *out;
    } cases[] = {
        {" my  obj ", "MY OBJ"},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {"", ""},
    };
    // One Entity takes the names in turn, so the empty name at the end also shows that nothing of
    // the long one stays behind.
    for (const auto &c : cases) {
        ObjSetName(e, c.in);
        EXPECT_STREQ(e->name, c.out);
    }
    EntityFree(e, 1);
}

TEST_F(Objects, EntityOwnershipModes)
{
    MDsc d = code_descr("X1");
    // Mode 1 takes the whole descriptor and sets the caller's pointer to null, which rules out a
    // second free by the caller.
    Entity *taken = EntityCreate("t", &d, 1);
    EXPECT_EQ(d, nullptr);
    EXPECT_STREQ(code_of(taken), "X1");
    EntityFree(taken, 1);

    MDsc mine = code_descr("X2");
    // Mode 2 moves the names and values but leaves the bare element array with the caller, who
    // releases it with a plain free.
    Entity *priv = EntityCreate("p", &mine, 2);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine[0].value, nullptr); // names and values given up, array kept
    EXPECT_EQ(mine[0].name, nullptr);
    std::free(mine);
    EXPECT_STREQ(code_of(priv), "X2");

    // A copy owns its values even when the source borrows them.
    char text[9] = "B";
    MDsc borrowed = code_descr("");
    (void)MDscSetValueN(borrowed, 0, 1, text);
    // The Entity now has a descriptor whose value points at the local text, so text must outlive
    // that use.
    ASSERT_EQ(EntityMDscChange(priv, borrowed, 1), RC_OK);
    Entity *copy = EntityCopy(priv);
    // A copy that shared the pointer would now read "Z".
    text[0] = 'Z';
    EXPECT_STREQ(code_of(copy), "B");
    EXPECT_EQ(copy->mode, 1);
    EXPECT_STREQ(copy->name, "P");
    EntityFree(copy, 1);
    EntityFree(priv, 1);
}

TEST_F(Objects, GenericOperationsDispatchOnKind)
{
    Set *s = SetCreate("s");
    // A Set has no descriptor of its own, so this gives null and reports S-0209. The reserved kind
    // below reports E-0226, and the codes are compared in that order.
    EXPECT_EQ(ObjGetMDsc(s), nullptr);
    DataObj reserved{};
    reserved.kind = OBJ_RESERVED2;
    ObjFree(&reserved, 0);
    EXPECT_EQ(reported_codes(), (std::vector<std::string>{"S-0209-COMM-UNSUIT_OBJ", "E-0226-COMM-IS_NOT_IMPLEMENTED"}));
    Set rec;
    // This reserved kind becomes a Set when initialised, so the kind read back differs from the
    // one passed in.
    ObjInit(&rec, OBJ_RESERVED4);
    EXPECT_EQ(rec.kind, OBJ_SET);
    SetFree(s, 1);
}

TEST_F(Objects, SetLookUpsByNameAndDottedName)
{
    Set *outer = SetCreate("OUTER");
    Entity *user = entity("CurrUser", "U1");
    // With 1 the Set takes over the object itself, which is then freed along with the Set.
    ASSERT_EQ(SetAddEl(outer, user, 1), RC_OK);
    // An element literally named A.B comes before a Set A holding B.
    Entity *dotted = entity("A.B", "LITERAL");
    ASSERT_EQ(SetAddEl(outer, dotted, 1), RC_OK);
    Set *a = SetCreate("A");
    ASSERT_EQ(SetAddEl(a, entity("B", "NESTED"), 1), RC_OK);
    Set *frm = SetCreate("FRM");
    Array *rows = nullptr;
    MDsc l = code_descr("");
    ASSERT_EQ(ArrayCreateAdv(&rows, l, 1, 1, nullptr, 0, 0), RC_OK);
    ObjSetName(rows, "ROWS");
    MDsc r = code_descr("R1");
    ASSERT_EQ(ArrayAddRow(rows, r, 1), RC_OK);
    // The row keeps its own value: "R1" is still read at the end of the test, long after this
    // descriptor is gone.
    MDscFree(r, 1);
    // With 0 the contents move into the Set, and the caller's object is left as an emptied shell.
    ASSERT_EQ(SetAddEl(frm, rows, 0), RC_OK);
    // The caller keeps an empty Array of the same name.
    EXPECT_EQ(rows->kind, OBJ_ARRAY);
    EXPECT_EQ(rows->row_count, 0);
    EXPECT_STREQ(rows->name, "ROWS");
    // The shell has no rows left, so a plain free is used for it.
    std::free(rows);
    ASSERT_EQ(SetAddEl(outer, a, 1), RC_OK);
    ASSERT_EQ(SetAddEl(outer, frm, 1), RC_OK);

    for (const char *n : {"curruser ", "CurrUser"})
        EXPECT_STREQ(code_of(SetGetAddressByName(outer, n)), "U1");
    EXPECT_STREQ(code_of(SetGetAddressByName(outer, "A.B")), "LITERAL");
    // No element is called FRM.ROWS, so the name is split at the dot, and ROWS is looked up in the
    // Set FRM.
    DataObj *found = SetGetAddressByName(outer, "FRM.ROWS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, OBJ_ARRAY);
    EXPECT_EQ(static_cast<Array *>(found)->row_count, 1);
    // After a dotted look-up the outer Set's current element is the nested Set, not the Array
    // found inside it.
    EXPECT_STREQ(SetGetAddressCurrentEl(outer)->name, "FRM");
    // These fail for three reasons: nothing after the dot, an element that is an Entity and cannot
    // hold others, and a name that is not there.
    for (const char *n : {"FRM.", "CURRUSER.X", "NONE"})
        EXPECT_EQ(SetGetAddressByName(outer, n), nullptr) << n;
    // A copy holds its own copies of nested Sets and their Arrays.
    Set *copy = SetCopy(outer);
    // The source goes first, so that any part the copy still shared with it would show in the
    // reads below.
    SetFree(outer, 1);
    ASSERT_NE(copy, nullptr);
    found = SetGetAddressByName(copy, "FRM.ROWS");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(static_cast<Array *>(found)->row_count, 1);
    EXPECT_STREQ(static_cast<char *>(ArrayGetValue(static_cast<Array *>(found), 0, 0)), "R1");
    EXPECT_STREQ(code_of(SetGetAddressByName(copy, "A.B")), "LITERAL");
    SetFree(copy, 1);
}

TEST_F(Objects, SetWalkDeleteUniteAndMerge)
{
    Set *s = SetCreate("S");
    (void)SetAddEl(s, entity("ONE", "1"), 1);
    (void)SetAddEl(s, entity("TWO", "2"), 1);
    // Numbers start at 0, so this makes TWO current, and the delete that follows removes it.
    SetGetAddressByNo(s, 1);
    (void)SetDelElCurrent(s);                 // no current element afterwards
    (void)SetAddEl(s, entity("TWO", "2"), 1); // the new element is current
    std::vector<std::string> walk;
    for (int i = 0; i < 4; ++i) {
        DataObj *o = SetGetAddressNextEl(s);
        walk.push_back(o ? o->name : "-");
    }
    // The walk starts on the new TWO, the last element, so the first step runs off the end. The
    // step after that starts again at ONE.
    EXPECT_EQ(walk, (std::vector<std::string>{"-", "ONE", "TWO", "-"}));
    EXPECT_EQ(SetDelElByNo(s, 5), 1);

    Set *other = SetCreate("O");
    (void)SetAddEl(other, entity("THREE", "3"), 1);
    Set *merged = SetMerge(s, other);
    ASSERT_NE(merged, nullptr);
    EXPECT_STREQ(merged->name, "S");
    // The two elements of s come first, so THREE has number 2.
    EXPECT_STREQ(code_of(SetGetAddressByNo(merged, 2)), "3");
    EXPECT_NE(SetGetAddressByName(other, "THREE"), nullptr); // inputs unchanged

    // Unlike SetMerge, this moves the elements: other ends up empty and without a current element,
    // yet it is still a Set to be freed.
    SetUnite(s, other);
    EXPECT_EQ(other->first, nullptr);
    EXPECT_EQ(SetGetAddressCurrentEl(other), nullptr);
    EXPECT_STREQ(code_of(SetGetAddressByName(s, "THREE")), "3");
    SetDelElByName(s, "two");
    EXPECT_EQ(SetGetAddressByName(s, "TWO"), nullptr);

    DataObj *copy = SetCopyElByName(merged, "ONE");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(code_of(copy), "1");
    ObjFree(copy, 1);

    Entity stray{};
    stray.kind = OBJ_ENTITY;
    EXPECT_EQ(SetAddEl(nullptr, &stray, 0), RC_FAILED);
    EXPECT_EQ(reported_codes(), std::vector<std::string>{"S-0204-COMM-SET_NOT_ALLOCATED"});
    SetFree(merged, 1);
    SetFree(other, 1);
    SetFree(s, 1);
}

} // namespace
