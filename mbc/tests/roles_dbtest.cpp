// roles_dbtest.cpp - how the mass change finds the classes that play a role
// for another class through the metadata: the class of a link type (with the
// first referencing class when none has it), whether a link class references
// the rule class, and the object rows of one rule read by the values of its
// identifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "meta/catalogue/catalogue.h"
#include "mbc/mbc_meta.h"
#include "mbc/mbc_refs.h"
#include "mbc/mbc_rulelinks.h"
#include "mbc/tests/mbc_fixture.h"

namespace {

using namespace mbctest;

using Roles = MbcDb;

TEST_F(Roles, TheClassOfALinkTypeFallsBackToTheFirstReferencingClass)
{
    // The classes that reference MBC, in metadata order: the fallback's answer.
    std::unique_ptr<ClassRefRec[]> refs;
    int16_t count = 0;
    ASSERT_EQ(mbc::referencing_rows("MBC", refs, count), RC_OK);
    const std::string first_of_mbc = str_rtrimmed(refs[0].CLASS_ID);
    struct Case {
        const char *cls;
        short link_type;
        Rc rc;
        std::string role;   // with the fallback
        Rc strict_rc;       // without it
    };
    const Case cases[] = {
        {"MBC", 4, RC_OK, "MBC_RULES", RC_OK},
        {"MBC", 5, RC_OK, "MBC_OBJECTS", RC_OK},
        {"MBC_RULES", 4, RC_OK, "MBC_RULES_OBJS", RC_OK},
        {"MBC_RULES", 6, RC_OK, "RULE_AFFC_OBJS", RC_OK},
        // no class referencing MBC has an identifier of link type 6
        {"MBC", 6, RC_OK, first_of_mbc, RC_FAILED},
        // nothing references the key rows
        {"OBJECTS_KEYS", 4, RC_FAILED, "", RC_FAILED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.link_type));
        RoleRef role;
        EXPECT_EQ(MBC_GetRefrClassByLinkType(c.cls, c.link_type, role), c.rc);
        if (c.rc == RC_OK) {
            EXPECT_EQ(role.cls, c.role);
            EXPECT_FALSE(role.attrs.empty());
        }
        std::string name = "stale";
        EXPECT_EQ(TOP_GetReferencingClassByType(c.cls, c.link_type, name), c.rc);
        EXPECT_EQ(name, c.role);
        RoleRef strict;
        EXPECT_EQ(MBC_RoleByLinkType(c.cls, c.link_type, strict), c.strict_rc);
    }
    // The fallback's reference is that of the first class, attribute by attribute.
    RoleRef fallback;
    ASSERT_EQ(MBC_GetRefrClassByLinkType("MBC", 6, fallback), RC_OK);
    RoleRef expected;
    ASSERT_EQ(MBC_GetReferenceTo(first_of_mbc.c_str(), "MBC", expected), RC_OK);
    EXPECT_EQ(fallback.attrs, expected.attrs);
}

TEST_F(Roles, ALinkClassCountsForARuleClassOnlyWhenItReferencesIt)
{
    struct Case {
        const char *rule_class, *link_class;
        short found;
    };
    const Case cases[] = {
        {"ITEM", "ITEM_PS_DEF", 1},
        {"ITEM", "ITEM_PS_DEF   ", 1}, // trailing blanks cut
        {"ITEM", "MBC_RULES", 0},
        {"MBC_RULES", "MBC_RULES_OBJS", 1},
        {"OBJECTS_KEYS", "MBC_OBJECTS", 0}, // nothing references the class
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule_class) + " / " + c.link_class);
        short found = 7;
        EXPECT_EQ(MBC_GetRuleReferncingClass(c.rule_class, c.link_class, &found), RC_OK);
        EXPECT_EQ(found, c.found);
    }
}

// The rows of a class by those of its identifier's attributes that a
// descriptor holds: a rule's objects by the rule's identity.
TEST_F(Roles, RuleObjectRowsAreSelectedByTheIdentifierValuesGiven)
{
    change("C");
    rule("C", {"1", 10, 2, 4, 0, {{"OBJ-Y", 1, 0}, {"OBJ-X", 1, 1}}, {"OBJ-P"}});
    rule("C", {"2", 20, 1, 4, 0, {{"OBJ-Z", 1, 0}}, {"OBJ-P"}});
    rule("C", {"3", 30, 1, 4, 0, {}, {"OBJ-P"}});
    const auto objects_of = [](const std::vector<std::pair<const char *, std::string>> &values, Rc &rc) {
        MDscOwner ref;
        for (const auto &[name, value] : values)
            if (std::string(name) == "RULE_LINK_TYPE")
                (void)mbc::add_short(ref, name, static_cast<short>(std::stoi(value)));
            else
                (void)mbc::add_text(ref, name, value, 31);
        mbc::Rows rows;
        rc = TOP_GetRuleNonAffcObjs("MBC_RULES_OBJS", ref.d, rows);
        std::vector<std::string> ids;
        for (const mbc::Row &r : rows)
            ids.push_back(mbc::text(r.get(), "POSITION_NUMBER") + ":" + mbc::text(r.get(), "OBJECT_ID"));
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    struct Case {
        std::vector<std::pair<const char *, std::string>> values;
        Rc rc;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        // the rule's identity; RULE_CLASS is no identifier attribute and is ignored
        {{{"MBC_ID", "C"}, {"POSITION_NUMBER", "1"}, {"RULE_LINK_TYPE", "101"}, {"RULE_CLASS", "DOC"}},
         RC_OK,
         {"1:OBJ-X", "1:OBJ-Y"}},
        {{{"MBC_ID", "C"}, {"POSITION_NUMBER", "1"}, {"OBJECT_ID", "OBJ-X"}}, RC_OK, {"1:OBJ-X"}},
        {{{"MBC_ID", "C"}}, RC_OK, {"1:OBJ-X", "1:OBJ-Y", "2:OBJ-Z"}},
        // a rule without objects
        {{{"MBC_ID", "C"}, {"POSITION_NUMBER", "3"}, {"RULE_LINK_TYPE", "101"}}, RC_FAILED, {}},
        // no identifier value at all: never every row of the class
        {{{"RULE_CLASS", "ITEM"}}, RC_FAILED, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        Rc rc = RC_OK;
        EXPECT_EQ(objects_of(c.values, rc), c.ids);
        EXPECT_EQ(rc, c.rc);
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
