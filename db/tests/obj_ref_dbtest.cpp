// obj_ref_dbtest.cpp - designation of objects and the reference tests between classes.
#include "db/objref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "testsupport/obj_fixture.h"

namespace {

using namespace objtest;
using Names = std::vector<std::string>;

std::vector<std::string> &questions()
{
    static std::vector<std::string> q;
    return q;
}

Rc answer_no(const MessLine *lines, int count)
{
    std::string text;
    for (int i = 1; i < count; ++i)
        text += std::string(lines[i]) + "|";
    questions().push_back(text);
    return RC_FAILED;
}

class ObjRef : public ObjDbTest {
protected:
    void SetUp() override
    {
        ObjDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        part_ = add_item("OBJ_PART", "A", "1", "part a");
        item_ = add_item("OBJ_ITEM", "B", "1", "item b");
        char buf[256];
        std::snprintf(buf, sizeof buf, "INSERT INTO OBJ_LINK VALUES (1, 1, 0, 'A', '1', %d, 1, 2.0)", item_);
        EXPECT_EQ(esql_execute_immediate(buf), 0);
        commit();
        questions().clear();
        display_qst_int = answer_no;
    }
    void TearDown() override
    {
        display_qst_int = nullptr;
        ObjDbTest::TearDown();
    }
    // A link descriptor with its values.
    MDscEl *link(const char *no, const char *rev, int32_t child)
    {
        MDscEl *d = strings({{"PARENT_NO", no}, {"PARENT_REV", rev}}, 20);
        int16_t one = 1;
        (void)MDscAddEl(&d, 1, "CHILD_ID", KDT_OBJECT_ID_TYPE, 4, 0, &child);
        (void)MDscAddEl(&d, 1, "DB_CHILD_ID", KDT_DB_ID_TYPE, 2, 0, &one);
        return d;
    }
    int part_ = 0, item_ = 0;
};

TEST_F(ObjRef, DesignationByKeyDescriptionPatternOrIdentity)
{
    char descr[33];
    EXPECT_EQ(ETRN_DfltDescriptionName("OBJ_ITEM", descr), RC_OK);
    EXPECT_STREQ(descr, "DESCRIPTION");
    EXPECT_EQ(ETRN_DfltDescriptionName("OBJ_LINK", descr), RC_NOT_FOUND);
    EXPECT_STREQ(descr, "");

    struct Case {
        const char *cls;
        const char *pattern;
        MDscEl *object;
        short retrieve;
        const char *want;
    };
    Dsc item(strings({{"ITEM_NO", "A"}, {"REV", "1"}, {"DESCRIPTION", "given"}}));
    Dsc only_no(strings({{"ITEM_NO", "A"}, {"NOTE", "x"}}));
    Dsc by_id;
    ASSERT_EQ(ETRN_MDscCreateObjID(&by_id, 1, 1, nullptr, nullptr), RC_OK);
    int16_t one = 1;
    (void)MDscSetValueN(by_id, 0, 0, &part_);
    (void)MDscSetValueN(by_id, 1, 0, &one);
    Dsc lk(link("A", "1", 7));
    const Case cases[] = {
        {"OBJ_ITEM", nullptr, item, 0, "Number:A REV:1 DESCRIPTION:given"},
        {"OBJ_ITEM", nullptr, only_no, 0, "Number:A"},                                  // only what it holds
        {"OBJ_ITEM", nullptr, by_id, 1, "Number:A REV:1 DESCRIPTION:part a"},           // read by identity
        {"OBJ_ITEM", "&ITEM_NO(1)/&REV(1) (&DESCRIPTION(6))", item, 0, "A/1 (part a)"}, // over the stored record
        {"OBJ_LINK", nullptr, lk, 0, "PARENT_NO:A PARENT_REV:1 CHILD_ID:7"},
    };
    for (const Case &c : cases) {
        char *text = nullptr;
        ASSERT_EQ(ETRN_ObjectDesignation(c.cls, c.pattern, nullptr, c.object, c.retrieve, &text), RC_OK) << c.want;
        EXPECT_STREQ(text, c.want);
        std::free(text);
    }
}

TEST_F(ObjRef, ReferencedObjectsMustExist)
{
    Dsc good(link("A", "1", item_));
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", good, 1), RC_OK);
    Dsc no_parent(link("Z", "1", item_));
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", no_parent, 1), RC_FAILED);
    Dsc no_child(link("A", "1", 9999));
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", no_child, 1), RC_FAILED);
    EXPECT_EQ(codes(), (Names{"E-0016-TRANS-REFERENCE_NOT_FOUND", "E-0016-TRANS-REFERENCE_NOT_FOUND"}));
    // identity references are tested only on request; an empty identity is not tested
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", no_child, 0), RC_OK);
    Dsc empty_child(link("A", "1", 0));
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", empty_child, 1), RC_OK);
    // a class whose user-defined type reference is no class
    Dsc item(strings({{"ITEM_NO", "B"}, {"REV", "1"}}));
    EXPECT_EQ(test_ref_to_other_obj("OBJ_ITEM", item, 1), RC_OK);
    ObjectId id{item_, 1};
    EXPECT_EQ(db_test_ObjID("OBJ_ITEM", &id), RC_OK);
    id.ZZ_ID = 9999;
    EXPECT_EQ(db_test_ObjID("OBJ_ITEM", &id), RC_NOT_FOUND);
}

// A reference descriptor is made once per shape and used again: what one
// check put in it must not reach the next, whose object lacks an element.
TEST_F(ObjRef, ReferenceCheckStartsFromEmptyValues)
{
    add_item("OBJ_PART", "C", "2", "part c");
    commit();
    // No PARENT_NO; an empty child identity is not tested.
    Dsc only_rev(strings({{"PARENT_REV", "2"}}, 20));
    int32_t no_child = 0;
    int16_t one = 1;
    ASSERT_EQ(MDscAddEl(&only_rev, 1, "CHILD_ID", KDT_OBJECT_ID_TYPE, 4, 0, &no_child), RC_OK);
    ASSERT_EQ(MDscAddEl(&only_rev, 1, "DB_CHILD_ID", KDT_DB_ID_TYPE, 2, 0, &one), RC_OK);
    const Rc alone = test_ref_to_other_obj("OBJ_LINK", only_rev, 1);
    EXPECT_EQ(alone, RC_FAILED);
    Dsc c2(link("C", "2", item_));
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", c2, 1), RC_OK);
    EXPECT_EQ(test_ref_to_other_obj("OBJ_LINK", only_rev, 1), alone);
}

TEST_F(ObjRef, ReferencingObjectsAreReportedOrAskedAbout)
{
    Dsc part(strings({{"ITEM_NO", "A"}, {"REV", "1"}}));
    EXPECT_EQ(test_referencing("OBJ_PART"), 1); // through its parent class
    EXPECT_EQ(test_ref_from_other_obj("OBJ_PART", part, 0, REF_MODE_REPORT), RC_OK);
    EXPECT_EQ(codes(), Names{"E-0007-TRANS-REFERENCED_OBJ"});
    Dsc free_item(strings({{"ITEM_NO", "Q"}, {"REV", "1"}}));
    EXPECT_EQ(test_ref_from_other_obj("OBJ_ITEM", free_item, 0, REF_MODE_REPORT), RC_NOT_FOUND);

    // referenced by identity: the item the link's CHILD_ID holds
    Dsc item(strings({{"ITEM_NO", "B"}, {"REV", "1"}}));
    int16_t one = 1;
    (void)MDscAddEl(&item, 1, "ZZ_ID", KDT_OBJECT_ID_TYPE, 4, 0, &item_);
    (void)MDscAddEl(&item, 1, "DB_ZZ_ID", KDT_DB_ID_TYPE, 2, 0, &one);
    EXPECT_EQ(test_ref_from_other_obj("OBJ_ITEM", item, 0, REF_MODE_QUESTION), RC_FAILED); // the user said no
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_NE(questions()[0].find("OBJ_LINK"), std::string::npos) << questions()[0];
    EXPECT_STREQ(obj_ref_question_text(), "");
}

TEST_F(ObjRef, IdentifierReferencesAndSwappedPairs)
{
    ClassRefRec *rows = nullptr;
    short n = 0;
    ASSERT_EQ(references_from_identifier("OBJ_LINK", 903, &rows, &n), RC_OK);
    Names got;
    for (short i = 0; i < n; ++i)
        got.emplace_back(rows[i].ATTR_NAME);
    delete[] rows;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Names{"CHILD_ID", "PARENT_NO", "PARENT_REV"}));

    Dsc pair;
    int32_t left = 11, right = 22;
    int16_t dl = 1, dr = 2;
    (void)MDscAddEl(&pair, 1, "LEFT_ID", KDT_OBJECT_ID_TYPE, 4, 0, &left);
    (void)MDscAddEl(&pair, 1, "DB_LEFT_ID", KDT_DB_ID_TYPE, 2, 0, &dl);
    (void)MDscAddEl(&pair, 1, "RIGHT_ID", KDT_OBJECT_ID_TYPE, 4, 0, &right);
    (void)MDscAddEl(&pair, 1, "DB_RIGHT_ID", KDT_DB_ID_TYPE, 2, 0, &dr);
    ASSERT_EQ(ETRN_SwapReferences(pair, "OBJ_PAIR"), RC_OK);
    ObjectId l{}, r{};
    (void)ETRN_FindObjectID(pair, &l, "LEFT_ID");
    (void)ETRN_FindObjectID(pair, &r, "RIGHT_ID");
    EXPECT_EQ(l.ZZ_ID, 22);
    EXPECT_EQ(l.DB_ZZ_ID, 2);
    EXPECT_EQ(r.ZZ_ID, 11);
    EXPECT_EQ(r.DB_ZZ_ID, 1);
    Dsc lk(link("A", "1", 1));
    EXPECT_EQ(ETRN_SwapReferences(lk, "OBJ_LINK"), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0422-TRANS-TOOMANYREFERENCES"});
}

} // namespace
