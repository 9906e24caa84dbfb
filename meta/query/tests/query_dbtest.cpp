// query_dbtest.cpp - link descriptors, generated query statements and their
// rows on a seeded database.
//
// OBJ_LINK of the object fixture is made a link class: member M1 is the
// parent item (PARENT_NO + PARENT_REV, one reference group), member M2 the
// child item (CHILD_ID by identity).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/unaligned.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "testsupport/obj_fixture.h"
#include "meta/query/clsquery.h"
#include "meta/query/kwquery.h"
#include "meta/query/linkdescr.h"
#include "meta/query/listfill.h"
#include "db/qtempl.h"
#include "meta/query/listorder.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/query/qauth.h"
#include "meta/query/qbuild.h"
#include "meta/query/qframe.h"
#include "meta/query/usercond.h"
#include "meta/query/valuelist.h"
#include "meta/methods/meth_ctx.h"

namespace {

using namespace objtest;

// The vector holds one record more than the given columns. It stays zeroed, and its empty alias
// ends the list for the builders; run() counts on this extra record too, because it stops one
// short of the vector's size.
std::vector<SelColumn> columns(std::vector<std::pair<std::string, std::string>> cols)
{
    std::vector<SelColumn> s(cols.size() + 1);
    std::memset(s.data(), 0, sizeof(SelColumn) * s.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        std::snprintf(s[i].alias, sizeof s[i].alias, "%s", cols[i].first.c_str());
        std::snprintf(s[i].attribute, sizeof s[i].attribute, "%s", cols[i].second.c_str());
    }
    return s;
}

// One condition row with a text value.
QueryCondRec cond(const char *name, const char *attr, const char *op, const char *value, const char *divider = "")
{
    // Value-initialising the record matters: divider, element and the rest start out empty, so a
    // record without a set element table can serve as the end mark of a condition list.
    QueryCondRec r{};
    std::snprintf(r.op, sizeof r.op, "%s", op);
    std::snprintf(r.divider, sizeof r.divider, "%s", divider);
    sql_list_name(r.element, name, attr);
    // As the query frame's reader does: room for the widest text column.
    char *v = static_cast<char *>(std::calloc(301, 1));
    // The value block is plain calloc memory owned by the record. Whoever drops the record has to
    // free it, which is what free_conds does, and cond_double relies on it when it swaps the block
    // for another one.
    std::snprintf(v, 301, "%s", value);
    r.element.value = v;
    return r;
}

// Builds the text record first, to get names, operator and divider filled in one place, and then
// exchanges the empty text block for one of eight bytes that holds the binary double. The column's
// type decides how the block is read, so a double belongs to a numeric attribute such as WEIGHT.
QueryCondRec cond_double(const char *name, const char *attr, const char *op, double value, const char *divider)
{
    QueryCondRec r = cond(name, attr, op, "", divider);
    std::free(r.element.value);
    r.element.value = std::malloc(sizeof(double));
    // The value block is an untyped pointer, so the number is stored through the helper and not
    // through a cast double pointer.
    unaligned_store(r.element.value, value);
    return r;
}

// Releases the values but leaves the pointers in place, so it may run once per vector. End records
// carry a null value, which free accepts. The builders' value lists must not be needed through
// these blocks any more at that point.
void free_conds(std::vector<QueryCondRec> &conds)
{
    for (QueryCondRec &c : conds)
        std::free(c.element.value);
}

// Statement, value list and class aliases of one build, freed together.
struct Built {
    // The three pointers are out-parameters of the builders and start as null, so the destructor
    // also works when a build fails before it has set them, or when an ASSERT leaves the test
    // early.
    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    // The struct owns its pointers but has the default copy operations, so a copy would free the
    // same blocks a second time. The tests declare one Built per statement and hand it to run() by
    // reference.
    ~Built()
    {
        std::free(statement);
        DQUR_FreeQueryDescr(&values, 0);
        if (classes)
            MDscFree(classes, 1);
    }
    // Constructing a std::string from a null pointer is undefined, so a missing statement is shown
    // as a marker text, which then simply fails the comparison with a readable message.
    std::string text() const { return statement ? statement : "<null>"; }
};

// Fixture for the database tests. It starts from the seeded objects of ObjDbTest, turns OBJ_LINK
// into a link class, and empties the query cache before and after each test so that no test sees
// entries that another one left.
class QueryDb : public ObjDbTest {
protected:
    void SetUp() override
    {
        ObjDbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function only. Without
        // this check the statements below would still run, on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate("UPDATE ZZ_IDENTIFIERS SET LINK_TYPE=2 WHERE IDENTIFIER_ID=903"), 0);
        commit();
        // The UPDATE went straight to the table, past any metadata the program has buffered. The
        // buffers are dropped after the commit, so that the next read of OBJ_LINK sees it as a
        // link class.
        free_buffers();
        DQUR_FreeQueryRsrcAll();
    }
    void TearDown() override
    {
        // Authorisation entries live in process memory and outlast the test, and that includes
        // negative ones. An entry saying that OBJ_PART has no condition would otherwise hide a row
        // that a later test inserts.
        DQUR_FreeQueryRsrcAll();
        ObjDbTest::TearDown();
    }

    // Links a parent, named by number and revision, to a child, named by the identity that
    // add_item returned. Both ways of reference are thus covered by one row. It does not commit,
    // so the caller does that after the last link. The texts go into the statement as they are, so
    // they must not contain quotes.
    void link(const char *parent_no, const char *parent_rev, int child)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        char buf[256];
        std::snprintf(buf, sizeof buf, "INSERT INTO OBJ_LINK VALUES (%d, 1, 0, '%s', '%s', %d, 1, 1)", ++next_id_,
                      parent_no, parent_rev, child);
        EXPECT_EQ(esql_execute_immediate(buf), 0) << buf;
    }

    // ITEM_NO of every row the statement selects.
    std::vector<std::string> run(const Built &b, const std::vector<SelColumn> &sel)
    {
        // Translates the builder's select list into the one SelectToArray takes, field by field.
        // Both vectors have the same size, and the last element stays zeroed as the end of the
        // list, which is why the loop below stops at i + 1 < size.
        std::vector<SelListEl> list(sel.size());
        std::memset(list.data(), 0, sizeof(SelListEl) * list.size());
        for (size_t i = 0; i + 1 < sel.size(); ++i) {
            std::snprintf(list[i].table, sizeof list[i].table, "%s", sel[i].alias);
            std::snprintf(list[i].column, sizeof list[i].column, "%.32s", sel[i].attribute);
        }
        Array *arr = nullptr;
        std::vector<std::string> out;
        // An empty result is a normal outcome for several callers, so RC_NOT_FOUND is accepted
        // next to RC_OK. The Array pointer may still be null after a failure, hence the tests of
        // arr in the loop and before the release.
        Rc rc = SelectToArray(b.statement, list.data(), b.values, b.classes, OPEN_FLEXIBLE, &arr, nullptr, 0, 10, 1,
                              nullptr, 10, nullptr);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND) << rc_number(rc) << " " << b.text();
        for (int32_t r = 0; arr && r < arr->row_count; ++r) {
            // ITEM_NO is a fixed-width column and can come back padded with blanks, so it is
            // trimmed before it is compared. The rows are kept in the order in which they were
            // delivered; callers that check an ORDER BY depend on that.
            std::string s = static_cast<const char *>(ArrayFindValue(arr, r, "ITEM_NO", nullptr));
            str_rtrim(s);
            out.push_back(s);
        }
        if (arr)
            ArrayFree(arr, 1);
        return out;
    }
};

// Checks the descriptor's order, names and visibility for three alias lists, then resolves names
// back through it. The link class itself is member -1 in the descriptor, M1 is member 0 and M2 is
// member 1.
TEST_F(QueryDb, LinkDescriptorOrdersMembersAndHonoursAliases)
{
    struct Case {
        const char *target;
        std::vector<std::pair<std::string, std::string>> aliases;
        std::vector<std::string> alias_of; // element aliases in order
        std::vector<int> members;          // member numbers in order
        std::vector<int> shown;
    };
    // Without a target the link comes first and the members follow: -1, 0, 1. With target M2 that
    // member moves to the front: 1, -1, 0. An external alias that begins with "-" clears the shown
    // flag; a bare "-" leaves the class name as alias, while "-KID" yields the alias KID.
    const std::vector<Case> cases = {
        {"", {}, {"OBJ_LINK", "OBJ_ITEM", "OBJ_ITEM"}, {-1, 0, 1}, {1, 1, 1}},
        {"M2", {{"LNK", "L"}, {"M1", "P"}, {"M2", "C"}}, {"C", "L", "P"}, {1, -1, 0}, {1, 1, 1}},
        {"", {{"M1", "-"}, {"M2", "-KID"}}, {"OBJ_LINK", "OBJ_ITEM", "KID"}, {-1, 0, 1}, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        // An empty alias list is passed as a null descriptor, which stands for "no aliases"; the
        // elements are then named by their classes.
        Dsc aliases(c.aliases.empty() ? nullptr : strings(c.aliases));
        LinkDescr *ld = nullptr;
        short n = 0;
        ASSERT_EQ(DQUR_CreateLinkDescriptor("OBJ_LINK", aliases, c.target, &ld, &n), RC_OK) << c.target;
        ASSERT_EQ(n, 3) << "the two parent keys of one reference group make one member";
        for (short i = 0; i < n; ++i) {
            EXPECT_EQ(ld[i].alias, c.alias_of[i]) << c.target << i;
            EXPECT_EQ(ld[i].member_no, c.members[i]) << c.target << i;
            EXPECT_EQ(static_cast<int>(ld[i].flags & DQUR_EL_SHOWN), c.shown[i]) << c.target << i;
        }
        // The start value -1 is no valid index, so a lookup that returned RC_OK without setting
        // the element number would show up. M2 has to lead to member number 1, wherever the
        // ordering has put it.
        short el = -1;
        EXPECT_EQ(DQUR_GetElNoByBasicAlias(ld, n, "M2", &el), RC_OK);
        EXPECT_EQ(ld[el].member_no, 1);
        char cls[33] = "", basic[33] = "";
        // The link's own element is at index 0 without a target and at index 1 when the target has
        // taken the front place. Its basic alias is M0, one above its member number -1, in the
        // same way as M1 belongs to member 0.
        EXPECT_EQ(DQUR_GetClassByExtAlias(ld[c.target[0] ? 1 : 0].alias, "OBJ_LINK", nullptr, ld, n, cls, basic), RC_OK);
        EXPECT_STREQ(basic, "M0");
        EXPECT_STREQ(cls, "OBJ_LINK");
        // The descriptor comes from the call as an array made with new, and so it needs delete[],
        // unlike the statements and select lists in this file, which are released with free.
        delete[] ld;
    }
    // codes() hands over the messages recorded since its previous call. Checking it for emptiness
    // here shows that the good cases reported nothing, and it lets the check further down see the
    // two failures alone.
    EXPECT_EQ(codes(), std::vector<std::string>{});

    LinkDescr *ld = nullptr;
    short n = 0;
    // The link has two members, so M3 is no basic alias of it. In the second call OBJ_ITEM exists
    // but is no link class. The descriptor has to stay null after the failure, because nothing
    // here would release it.
    EXPECT_EQ(DQUR_CreateLinkDescriptor("OBJ_LINK", nullptr, "M3", &ld, &n), RC_FAILED);
    EXPECT_EQ(ld, nullptr);
    EXPECT_EQ(DQUR_CreateLinkDescriptor("OBJ_ITEM", nullptr, nullptr, &ld, &n), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0031-COMM-INV_INTERNAL_ALIAS", "S-0029-INV_LINK_CLASS"}));
}

TEST_F(QueryDb, QueryByLinksBuildsJoinsAndFindsLinkedObjects)
{
    // The identities of the children are kept because link() refers to a child by number. C1 is an
    // OBJ_PART, yet the queries over OBJ_ITEM are expected to find it as well: a class placeholder
    // covers the subclasses.
    const int b1 = add_item("OBJ_ITEM", "B1", "R1", "child one");
    const int c1 = add_item("OBJ_PART", "C1", "R1", "child two");
    add_item("OBJ_ITEM", "A1", "R1", "parent");
    add_item("OBJ_ITEM", "A2", "R1", "other parent");
    // A1 has the children B1 and C1, and A2 has C1 alone. C1 thus has two parents, and a join of
    // children with links yields it twice; DISTINCT brings the three joined rows down to B1 and
    // C1.
    link("A1", "R1", b1);
    link("A1", "R1", c1);
    link("A2", "R1", c1);
    commit();

    Dsc aliases(strings({{"LNK", "L"}, {"M1", "P"}, {"M2", "C"}}));
    auto sel = columns({{"C", "ITEM_NO"}, {"C", "REV"}});
    {
        // Without conditions only the selected member is joined.
        Built b;
        ASSERT_EQ(DQUR_CreateSelectQBL("OBJ_LINK", aliases, "M2", sel.data(), nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &b.statement, &b.values, &b.classes, 0, 1),
                  RC_OK);
        // In the FROM clause "&C C" is a class placeholder followed by the table alias; the class
        // behind it comes from b.classes, which is checked next. M1 is neither selected nor
        // restricted, so P appears in no part of the statement.
        EXPECT_EQ(b.text(),
                  "SELECT DISTINCT C.ITEM_NO,C.REV FROM &C C,&L L WHERE "
                  "(L.CHILD_ID=C.ZZ_ID AND L.DB_CHILD_ID=C.DB_ZZ_ID)");
        EXPECT_EQ(text_of(b.classes, "C"), "OBJ_ITEM");
        EXPECT_EQ(text_of(b.classes, "L"), "OBJ_LINK");
        EXPECT_EQ(run(b, sel), (std::vector<std::string>{"B1", "C1"}));
    }
    {
        // A condition on the parent joins it too; the typed value is bound.
        std::vector<QueryCondRec> conds = {cond("M1", "ITEM_NO", "=", "A1"), QueryCondRec{}};
        // The record names the member by its basic alias M1, and the builder writes the external
        // alias P. The value descriptor in turn names the class OBJ_ITEM, since that is what tells
        // the column's type and width when &1 is bound.
        Built b;
        ASSERT_EQ(DQUR_CreateSelectQBL("OBJ_LINK", aliases, "M2", sel.data(), conds.data(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &b.statement, &b.values, &b.classes, 0, 1),
                  RC_OK);
        EXPECT_EQ(b.text(),
                  "SELECT DISTINCT C.ITEM_NO,C.REV FROM &P P,&L L,&C C WHERE ((P.ITEM_NO)=&1) AND "
                  "(L.CHILD_ID=C.ZZ_ID AND L.DB_CHILD_ID=C.DB_ZZ_ID AND L.PARENT_NO=P.ITEM_NO AND "
                  "L.PARENT_REV=P.REV)");
        ASSERT_EQ(dqur_value_count(b.values), 1);
        EXPECT_STREQ(b.values[0].table, "OBJ_ITEM");
        EXPECT_STREQ(static_cast<const char *>(b.values[0].value), "A1");
        EXPECT_EQ(run(b, sel), (std::vector<std::string>{"B1", "C1"}));
        free_conds(conds);
    }
    {
        // Not linked to A2: B1 only (A1 and A2 themselves are not children of A2 either).
        std::vector<QueryCondRec> conds = {cond("M1", "ITEM_NO", "=", "A2"), QueryCondRec{}};
        Built b;
        // The negated query starts from all objects of the member's class and takes away those
        // that have a matching link. C1 is a child of A2 and drops out, while A1, A2 and B1
        // remain. The explicit order by C.ITEM_NO makes the comparison by position valid.
        ASSERT_EQ(DQUR_CreateSelectQBLNotExist("OBJ_LINK", aliases, "M2", sel.data(), conds.data(), nullptr, nullptr,
                                               nullptr, nullptr, "C.ITEM_NO", nullptr, &b.statement, &b.values,
                                               &b.classes, 0, 1),
                  RC_OK);
        EXPECT_EQ(run(b, sel), (std::vector<std::string>{"A1", "A2", "B1"})) << b.text();
        free_conds(conds);
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(QueryDb, QueryByDataBindsValuesAndOrdersByDefault)
{
    // The four objects are chosen to tell the cases apart: "_" and "%" inside numbers test the
    // escaping, equal weights test the second order key, and Z differs from the others in both
    // description and status.
    add_item("OBJ_ITEM", "b_2", "R1", "x", 1, 2.0);
    add_item("OBJ_ITEM", "B%1", "R1", "x", 1, 1.0);
    add_item("OBJ_ITEM", "a", "R1", "x", 1, 1.0);
    add_item("OBJ_ITEM", "Z", "R1", "y", 2, 1.0);
    commit();
    // Weight first, then number: the class's default order.
    auto sel = columns({{"I", "ITEM_NO"}, {"I", "WEIGHT"}});
    // where is the text expected between the FROM clause and the ORDER BY, and special is a ready
    // condition that is joined with AND. conds owns its values, which is why the loop takes the
    // cases by non-const reference and frees them.
    struct Case {
        std::vector<QueryCondRec> conds;
        const char *special;
        std::string where;
        std::vector<std::string> rows;
    };
    std::vector<Case> cases;
    // The three objects with description x come back by weight: B%1 and a at 1.0, then b_2 at 2.0.
    // The tie is settled by number, where "B" sorts before "a" in byte order.
    cases.push_back({{cond("OBJ_ITEM", "DESCRIPTION", "=", "x"), QueryCondRec{}},
                     nullptr,
                     " WHERE ((I.DESCRIPTION)=&1)",
                     {"B%1", "a", "b_2"}});
    // "*" becomes "%", a literal "_" is escaped: only b_2 matches.
    cases.push_back({{cond("OBJ_ITEM", "ITEM_NO", "=", "b_*"), QueryCondRec{}},
                     nullptr,
                     " WHERE ((I.ITEM_NO) LIKE &1 escape '/')",
                     {"b_2"}});
    // A value with SQL in it stays a value.
    cases.push_back(
        {{cond("OBJ_ITEM", "ITEM_NO", "=", "x' OR '1'='1"), QueryCondRec{}}, nullptr, " WHERE ((I.ITEM_NO)=&1)", {}});
    // Each divider is written before the condition of its own row, so "(" and "OR" open and
    // continue the group. The whole list gets one more pair of parentheses, which keeps the OR
    // together when the special condition follows with AND. Z passes WEIGHT = 1.0 but has status
    // 2, so it is the special condition that removes it.
    cases.push_back({{cond("OBJ_ITEM", "ITEM_NO", "<>", "Z", "("), cond_double("OBJ_ITEM", "WEIGHT", "=", 1.0, "OR"),
                      [] {
                          // The closing parenthesis comes after the last condition and has no
                          // condition of its own. It travels in the end record: the empty element
                          // table stops the list, and the divider of that record is still written.
                          QueryCondRec r{};
                          std::strcpy(r.divider, ")");
                          return r;
                      }()},
                     "I.STATUS=1",
                     " WHERE (((I.ITEM_NO)<>&1 OR (I.WEIGHT)=&2)) AND I.STATUS=1",
                     {"B%1", "a", "b_2"}});
    for (Case &c : cases) {
        Built b;
        ASSERT_EQ(DQUR_CreateSelectQBD("OBJ_ITEM", "I", sel.data(), c.conds.data(), nullptr, nullptr, nullptr,
                                       c.special, nullptr, nullptr, &b.statement, &b.values, &b.classes, 0, 1, 1),
                  RC_OK);
        // No order was passed, so the class's default order is appended. Both of its attributes
        // are in the select list, which SELECT DISTINCT requires of the columns it is ordered by.
        EXPECT_EQ(b.text(), "SELECT DISTINCT I.ITEM_NO,I.WEIGHT FROM &I I" + c.where + " ORDER BY I.WEIGHT, I.ITEM_NO");
        EXPECT_EQ(run(b, sel), c.rows) << b.text();
        free_conds(c.conds);
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// Checks that a class without an authorisation row is remembered as such, and that a condition
// with references cannot be built when there is no method context to resolve them.
TEST_F(QueryDb, AuthorisationConditionIsCachedAndBound)
{
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_QUERY_AUTH VALUES ('OBJ_ITEM', 'OBJ_TOOL T', "
                                     "'&TRG.STATUS=&USER_STATUS AND &TRGX=&TRG.REV')"),
              0);
    commit();
    // OBJ_PART has no row at this point. The read still returns RC_OK, with empty clauses, so
    // callers can treat "no condition" as an ordinary answer. It also leaves the negative entry
    // that the second read finds.
    QueryAuthRec rec{};
    EXPECT_EQ(DQUR_GetAccessQueryRsrc("OBJ_PART", &rec, 0), RC_OK);
    EXPECT_STREQ(rec.FROM_CLAUSE, "");
    // The negative entry answers without a read even after the row appears.
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_QUERY_AUTH VALUES ('OBJ_PART', 'X', 'Y')"), 0);
    commit();
    EXPECT_EQ(DQUR_GetAccessQueryRsrc("OBJ_PART", &rec, 0), RC_OK);
    EXPECT_STREQ(rec.WHERE_CLAUSE, "");

    // Without a method context these references name nothing.
    char *from = nullptr, *where = nullptr;
    QueryDescrEl *values = nullptr;
    EXPECT_EQ(DQUR_CreateAuthConditions("OBJ_ITEM", "I", nullptr, &from, &where, &values, 0), RC_FAILED);
    std::free(from);
    std::free(where);
    DQUR_FreeQueryDescr(&values, 0);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0109-COMM-INV_REFERENCE"});
}

// Runs the same query under three option strings, with an authorisation condition that refers to
// the option D. It shows where the value goes and that NO_QAUTH takes the condition out of the
// statement.
TEST_F(QueryDb, MethodContextResolvesAuthorisationReferencesAndNoQauthSwitchesThemOff)
{
    add_item("OBJ_ITEM", "A", "R1", "x");
    add_item("OBJ_PART", "B", "R1", "y");
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_QUERY_AUTH VALUES ('OBJ_ITEM', ' ', 'DESCRIPTION=&OPT.D')"), 0);
    commit();
    auto sel = columns({{"I", "ITEM_NO"}});
    struct Case {
        const char *options;
        std::string text;
        std::vector<std::string> rows;
    };
    // In the first case the whole text "y OR 1=1" is the value of &1, and no description equals
    // it, so no row is found. With "y" object B matches. With NO_QAUTH there is neither a WHERE
    // clause nor a value, and both objects come back.
    const std::vector<Case> cases = {
        // The option's value is bound, never written into the text.
        {"D=y OR 1=1", "SELECT DISTINCT I.ITEM_NO FROM &I I WHERE (DESCRIPTION=&1)", {}},
        {"D=y", "SELECT DISTINCT I.ITEM_NO FROM &I I WHERE (DESCRIPTION=&1)", {"B"}},
        {"D=y,NO_QAUTH", "SELECT DISTINCT I.ITEM_NO FROM &I I", {"A", "B"}},
    };
    for (const Case &c : cases) {
        // The context is zeroed and gets nothing but its options, which is all that an &OPT
        // reference needs. A new one for each case keeps the option strings apart.
        MethCtx ctx{};
        ctx.options = c.options;
        Built b;
        ASSERT_EQ(DQUR_CreateSelectQBD("OBJ_ITEM", "I", sel.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, &ctx, &b.statement, &b.values, &b.classes, 0, 1, 1),
                  RC_OK)
            << c.options << " " << ::testing::PrintToString(codes());
        EXPECT_EQ(b.text(), c.text);
        EXPECT_EQ(run(b, sel), c.rows) << c.options;
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(QueryDb, StarSelectFillsEveryElementFromItsOwnColumn)
{
    // The table holds ZZ_COUNTER, which the class metadata does not name, and
    // a subclass table has more columns: "I.*" must still put each column's
    // value into the element of that name, the user-defined type included.
    add_item("OBJ_ITEM", "S1", "R1", "first", 2, 2.5, "note one");
    add_item("OBJ_PART", "S2", "R2", "second", 1, 4.0, "note two", "steel");
    commit();
    auto sel = columns({{"I", "*"}});
    Built b;
    ASSERT_EQ(DQUR_CreateSelectQBD("OBJ_ITEM", "I", sel.data(), nullptr, nullptr, nullptr, nullptr, nullptr, "-",
                                   nullptr, &b.statement, &b.values, &b.classes, 0, 1, 0),
              RC_OK);
    std::vector<SelListEl> list(2);
    std::memset(list.data(), 0, sizeof(SelListEl) * list.size());
    // The select list for the fetch repeats the star under the same alias as the statement. run()
    // is not used here because it reads ITEM_NO alone, while this test has to look at columns of
    // several types.
    sql_list_name(list[0], "I", "*");
    Array *arr = nullptr;
    ASSERT_EQ(SelectToArray(b.statement, list.data(), b.values, b.classes, OPEN_FLEXIBLE, &arr, nullptr, 0, 10, 1,
                            nullptr, 10, nullptr),
              RC_OK)
        << b.text();
    // The row count is asserted before any value is read, as the loop below goes by the Array's
    // own count and a wrong number of rows should end the test with a plain message.
    ASSERT_EQ(arr->row_count, 2);
    std::vector<std::string> got;
    for (int32_t r = 0; r < arr->row_count; ++r) {
        std::string no = static_cast<const char *>(ArrayFindValue(arr, r, "ITEM_NO", nullptr));
        std::string descr = static_cast<const char *>(ArrayFindValue(arr, r, "DESCRIPTION", nullptr));
        // Values lie in the row in their native form: STATUS as a 16-bit integer, WEIGHT as a
        // double. A column shifted by one place would therefore give visibly wrong numbers here
        // and not just wrong texts.
        const short status = *static_cast<const int16_t *>(ArrayFindValue(arr, r, "STATUS", nullptr));
        const double weight = *static_cast<const double *>(ArrayFindValue(arr, r, "WEIGHT", nullptr));
        // Texts are cut at the first blank to drop the padding. std::to_string writes six
        // decimals, so 2.5 becomes "2.500000" and its first three characters give "2.5"; this
        // holds for weights below ten.
        got.push_back(no.substr(0, no.find(' ')) + "/" + descr.substr(0, descr.find(' ')) + "/" +
                      std::to_string(status) + "/" + std::to_string(weight).substr(0, 3));
    }
    // The two rows are compared as a set, independent of the order in which the class and its
    // subclass are read.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"S1/first/2/2.5", "S2/second/1/4.0"}));
    ArrayFree(arr, 1);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(QueryDb, ClassStatementReadsTheClassInByteOrder)
{
    // The numbers mix upper case, lower case and an underscore, so that byte order and a language
    // collation give different sequences. Z gets status 2 and has to be removed by the extra
    // condition.
    for (const char *no : {"b", "B", "a", "A_", "Z"})
        add_item("OBJ_ITEM", no, "R1", "x", no[0] == 'Z' ? 2 : 1);
    commit();
    struct Case {
        std::vector<std::pair<std::string, std::string>> attrs;
        const char *extra;
        std::string text;
    };
    // The class is always selected under the alias TRG here. Of the default order WEIGHT, ITEM_NO
    // the first case selects ITEM_NO alone, and only that appears in ORDER BY. Without attributes
    // the statement selects "*" and has no ORDER BY at all.
    const std::vector<Case> cases = {
        {{{"DESCRIPTION", ""}, {"ITEM_NO", ""}},
         "TRG.STATUS=1",
         "SELECT DISTINCT TRG.DESCRIPTION, TRG.ITEM_NO FROM &TRG TRG WHERE TRG.STATUS=1 ORDER BY TRG.ITEM_NO"},
        {{}, nullptr, "SELECT DISTINCT * FROM &TRG TRG"},
    };
    for (const Case &c : cases) {
        Dsc attrs(c.attrs.empty() ? nullptr : strings(c.attrs));
        Built b;
        // The call allocates the select list and gives it to the caller, who frees it. It is not
        // part of Built, so it needs its own release in the loop and again below.
        SelColumn *sel = nullptr;
        ASSERT_EQ(DCOM_Build_Query_Statement("OBJ_ITEM", c.extra, attrs, &b.statement, &b.values, &sel), RC_OK);
        EXPECT_EQ(b.text(), c.text);
        std::free(sel);
    }
    // Keys come back in byte order on both engines, as halving searches need.
    Built b;
    SelColumn *sel = nullptr;
    Dsc attrs(strings({{"ITEM_NO", ""}}));
    ASSERT_EQ(DCOM_Build_Query_Statement("OBJ_ITEM", "TRG.STATUS=1", attrs, &b.statement, &b.values, &sel), RC_OK);
    // Two records are copied: the one for ITEM_NO and the end record behind it, which run()
    // expects to find as the last element. After the copy the allocated list can go.
    std::vector<SelColumn> cols(sel, sel + 2);
    std::free(sel);
    // DCOM_Build_Query_Statement returns no class list, so the test supplies what &TRG stands for.
    // The descriptor then moves into b, and classes.d is nulled because both destructors would
    // otherwise release it.
    Dsc classes(strings({{"TRG", "OBJ_ITEM"}}));
    b.classes = classes.d;
    classes.d = nullptr;
    // In bytes "A" is 0x41, "B" 0x42, "a" 0x61 and "b" 0x62. A case-insensitive collation would
    // place "a" next to "A_", and a halving search that compares bytes would then miss keys.
    EXPECT_EQ(run(b, cols), (std::vector<std::string>{"A_", "B", "a", "b"}));
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(QueryDb, KeywordQueryBindsKeywordsAndCombinesRows)
{
    FSQL_SetTransState(TRANS_CHANGES);
    // The keyword link class is created entirely from here: a catalogue row, three attribute rows
    // and the table itself. ITEM_ID refers to OBJ_ITEM, and KEYWORD refers to KEY_GLOSS, which
    // marks the class as one that ties keywords to objects.
    const std::vector<std::string> seed = {
        "INSERT INTO ZZ_CLASS_CTLG VALUES ('OBJ_KW', '', 0, 0)",
        attr_row("OBJ_KW", "ITEM_ID", "OBJ_ITEM", " ", 0, 0, 5, 4, 0, " ", 0, 0, 1),
        attr_row("OBJ_KW", "DB_ITEM_ID", " ", " ", 0, 0, 4, 2, 0, " ", 0, 0, 2),
        attr_row("OBJ_KW", "KEYWORD", "KEY_GLOSS", "KEYWORD", 0, 0, 1, 30, 0, " ", 0, 0, 3),
        "CREATE TABLE OBJ_KW (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_ID DECIMAL(10,0) "
        "NOT NULL, DB_ITEM_ID DECIMAL(5,0) NOT NULL, KEYWORD CHAR(30) NOT NULL)",
    };
    for (const std::string &r : seed)
        ASSERT_EQ(esql_execute_immediate(r.c_str()), 0) << r;
    commit();
    free_buffers();
    // An item of 0 means "same owner as the entry before". Braced initialisers are evaluated from
    // left to right, so the objects are created in the order written. The result is K1 with RED
    // and BIG, K2 with RED, and K3 with BLUE.
    const std::vector<std::pair<int, const char *>> keywords = {{add_item("OBJ_ITEM", "K1", "R1", "x"), "RED"},
                                                                {0, "BIG"},
                                                                {add_item("OBJ_PART", "K2", "R1", "x"), "RED"},
                                                                {add_item("OBJ_ITEM", "K3", "R1", "x"), "BLUE"}};
    int owner = 0, id = 900;
    for (const auto &[item, word] : keywords) {
        owner = item ? item : owner;
        char buf[200];
        std::snprintf(buf, sizeof buf, "INSERT INTO OBJ_KW VALUES (%d, 1, %d, 1, '%s')", ++id, owner, word);
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate(buf), 0) << buf;
    }
    commit();

    // Has RED, or lacks every keyword that begins with "B".
    Array *conds = nullptr;
    Dsc layout(strings({{"OPERATION", ""}, {"KEYWORD", ""}, {"SPEC_DIVIDERS", ""}}));
    ASSERT_EQ(ArrayCreateAdv(&conds, layout, 0, 0, nullptr, 0, 0), RC_OK);
    // K1 and K2 have RED and pass the first row. K3 lacks RED, and its BLUE begins with "B", so
    // the second row rejects it as well. The result is K1 and K2; the lower-case divider "or" is
    // accepted and written as OR.
    for (const auto &row : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"OPERATION", "KWExist"}, {"KEYWORD", "RED"}, {"SPEC_DIVIDERS", ""}},
             {{"OPERATION", "KWNotExist"}, {"KEYWORD", "B*"}, {"SPEC_DIVIDERS", "or"}}}) {
        Dsc src(strings(row));
        ASSERT_EQ(ArrayAddRow(conds, src, 0), RC_OK);
    }
    auto sel = columns({{"X", "ITEM_NO"}});
    Built b;
    ASSERT_EQ(DQUR_CreateSelectQBKW("OBJ_ITEM", sel.data(), nullptr, nullptr, nullptr, nullptr, nullptr, &b.statement,
                                    &b.values, &b.classes, conds, 0),
              RC_OK);
    // Both rows use the same correlated subquery, which differs only in the comparison at its end.
    // The keyword and the pattern are bound as &1 and &2, and "B*" turns the comparison into a
    // LIKE.
    const std::string exists = "EXISTS (SELECT 1 FROM OBJ_KW L WHERE (L.ITEM_ID=TRG.ZZ_ID AND "
                               "L.DB_ITEM_ID=TRG.DB_ZZ_ID) AND L.KEYWORD ";
    EXPECT_EQ(b.text(),
              "SELECT DISTINCT TRG.ITEM_NO FROM &TRG TRG WHERE (" + exists + "= &1) OR NOT " + exists +
                  " LIKE  &2 escape '/'))");
    EXPECT_EQ(run(b, sel), (std::vector<std::string>{"K1", "K2"}));
    ArrayMDscToBase(conds);
    ArrayFree(conds, 1);

    // Grouped runs: each OR group selects on its own, the results are united.
    struct Group {
        std::vector<std::vector<std::pair<std::string, std::string>>> rows;
        std::vector<std::string> items;
    };
    // AND binds the rows of a group and OR starts a new one. The first set reads (RED and BIG) or
    // BLUE: K1 alone has both words and K3 has BLUE. In the second set K1 and K2 satisfy both
    // groups but have to appear once each.
    const std::vector<Group> groups = {
        {{{{"OPERATION", ""}, {"KEYWORD", "RED"}, {"SPEC_DIVIDERS", ""}},
          {{"OPERATION", ""}, {"KEYWORD", "BIG"}, {"SPEC_DIVIDERS", "AND"}},
          {{"OPERATION", ""}, {"KEYWORD", "BLUE"}, {"SPEC_DIVIDERS", "OR"}}},
         {"K1", "K3"}},
        {{{{"OPERATION", ""}, {"KEYWORD", "RED"}, {"SPEC_DIVIDERS", ""}},
          {{"OPERATION", ""}, {"KEYWORD", "R*"}, {"SPEC_DIVIDERS", "or"}}},
         {"K1", "K2"}},
    };
    std::vector<SelListEl> list(2);
    std::memset(list.data(), 0, sizeof(SelListEl) * list.size());
    sql_list_name(list[0], "TRG", "ITEM_NO");
    Dsc classes(strings({{"TRG", "OBJ_ITEM"}}));
    for (const Group &g : groups) {
        Array *rows = nullptr;
        ASSERT_EQ(ArrayCreateAdv(&rows, layout, 0, 0, nullptr, 0, 0), RC_OK);
        for (const auto &row : g.rows) {
            Dsc src(strings(row));
            ASSERT_EQ(ArrayAddRow(rows, src, 0), RC_OK);
        }
        // The result Array is made by the call and may remain null when nothing was found, so both
        // the loop and the release test it.
        Array *result = nullptr;
        EXPECT_EQ(DQUR_PerformKeywQuery("SELECT DISTINCT TRG.ITEM_NO FROM &TRG TRG", list.data(), nullptr, classes,
                                        "OBJ_ITEM", rows, &result, nullptr, 0),
                  RC_OK);
        std::vector<std::string> got;
        for (int32_t r = 0; result && r < result->row_count; ++r) {
            std::string v = static_cast<const char *>(ArrayFindValue(result, r, "ITEM_NO", nullptr));
            got.push_back(v.substr(0, v.find(' ')));
        }
        // The united result carries no order of its own across the groups, so the numbers are
        // sorted before the comparison.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, g.items);
        if (result) {
            ArrayMDscToBase(result);
            ArrayFree(result, 1);
        }
        ArrayMDscToBase(rows);
        ArrayFree(rows, 1);
    }

    char link_class[33], attr[33];
    // OBJ_LINK has no keyword link class, and that is reported as RC_NOT_FOUND without a message.
    // The three null arguments are outputs that this caller does not want.
    EXPECT_EQ(DQUR_KwrdGetLinkClass("OBJ_LINK", link_class, attr, nullptr, nullptr, nullptr), RC_NOT_FOUND);

    // The first object that carries a keyword, read whole; the keyword is bound.
    MDscEl *object = nullptr;
    ASSERT_EQ(DQUR_CheckKeywLink("OBJ_ITEM", &object, "BLUE"), RC_OK);
    EXPECT_EQ(text_of(object, "ITEM_NO"), "K3");
    EXPECT_EQ(text_of(object, "DESCRIPTION"), "x");
    MDscFree(object, 1);
    object = nullptr;
    EXPECT_EQ(DQUR_CheckKeywLink("OBJ_ITEM", &object, "BLUE' OR 'a'='a"), RC_NOT_FOUND);
    EXPECT_EQ(object, nullptr) << "a descriptor made by the call goes with a failed read";
    // Here the caller brings the descriptor and stays its owner. A failed search may empty its
    // values but must neither free nor replace it; otherwise the destructor of given would release
    // memory that is already gone.
    Dsc given;
    ASSERT_EQ(MDscCreateDBObj(&given, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, "OBJ_ITEM"), RC_OK);
    ASSERT_EQ(DQUR_CheckKeywLink("OBJ_ITEM", &given.d, "BIG"), RC_OK);
    EXPECT_EQ(text_of(given, "ITEM_NO"), "K1");
    EXPECT_EQ(DQUR_CheckKeywLink("OBJ_ITEM", &given.d, "GREEN"), RC_NOT_FOUND);
    EXPECT_NE(given.d, nullptr) << "a given descriptor is only emptied";
    EXPECT_EQ(text_of(given, "ITEM_NO"), "");
    EXPECT_EQ(DQUR_CheckKeywLink("OBJ_LINK", &object, "RED"), RC_NOT_FOUND);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(QueryDb, ListOrderByNamesOnlyFieldsOfTheList)
{
    std::vector<FrmField> fields(3);
    // The first two fields are known under the alias I. The third has an empty alias and can be
    // addressed through its class name alone, which is what the cases below play on.
    const char *const wanted[3][3] = {
        {"ITEM_NO", "OBJ_ITEM", "I"}, {"WEIGHT", "OBJ_ITEM", "I"}, {"DESCRIPTION", "OBJ_ITEM", ""}};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(fields[i].name, sizeof fields[i].name, "%s", wanted[i][0]);
        std::snprintf(fields[i].cls, sizeof fields[i].cls, "%s", wanted[i][1]);
        std::snprintf(fields[i].alias, sizeof fields[i].alias, "%s", wanted[i][2]);
    }
    FrmObject fo{};
    std::snprintf(fo.id, sizeof fo.id, "LIST");
    std::snprintf(fo.base_class, sizeof fo.base_class, "OBJ_ITEM");
    fo.fields = fields.data();
    fo.field_count = 3;
    struct Case {
        const char *base;
        const char *order_text;
        Rc rc;
        std::string text;
        std::vector<std::string> codes;
    };
    // A bare name restricts the default order to the fields under that alias. In the third case
    // I.DESCRIPTION is left out, as the DESCRIPTION field has no alias I, while
    // obj_item.DESCRIPTION matches regardless of case and is written in upper case. An unknown
    // alias, or a base class that no field has, is an error.
    const std::vector<Case> cases = {
        {"OBJ_ITEM", nullptr, RC_OK, " ORDER BY I.WEIGHT, I.ITEM_NO", {}},
        {"OBJ_ITEM", "OBJ_ITEM", RC_OK, "<none>", {}}, // its default order has no field without alias
        {"OBJ_ITEM",
         "I.DESCRIPTION, obj_item.DESCRIPTION,I.ITEM_NO",
         RC_OK,
         " ORDER BY OBJ_ITEM.DESCRIPTION, I.ITEM_NO",
         {}},
        {"OBJ_ITEM", "X", RC_FAILED, "<none>", {"S-0235-COMM-INV_ALIAS"}},
        {"OBJ_PART", "", RC_FAILED, "<none>", {"S-0237-COMM-INV_BASE_CLASS"}},
    };
    for (const Case &c : cases) {
        std::snprintf(fo.base_class, sizeof fo.base_class, "%s", c.base);
        char *text = nullptr;
        EXPECT_EQ(DCOM_Quer_CreateOrderBy(&fo, c.order_text, &text), c.rc) << (c.order_text ? c.order_text : "-");
        // A missing order text is a valid result, for instance when the default order names no
        // field of the chosen alias, so null is mapped to a marker before the string is built.
        EXPECT_EQ(text ? std::string(text) : "<none>", c.text);
        std::free(text);
        EXPECT_EQ(codes(), c.codes);
    }
}

// The service columns every list table's rows begin with.
MDscEl *list_row_layout()
{
    MDscEl *layout = nullptr;
    const short zero = 0;
    const int32_t none = 0;
    // These columns come before the fields' own ones, so the first field of a list sits in column
    // 3. The column numbers expected from DQUR_CreateSelList follow from this count.
    EXPECT_EQ(MDscAddEl(&layout, 1, "ZZ_UPDATE_ROW", KDT_SHORT_TYPE, 2, 0, &zero), RC_OK);
    EXPECT_EQ(MDscAddEl(&layout, 1, "ZZ_SEL_MARK", KDT_SHORT_TYPE, 2, 0, &zero), RC_OK);
    EXPECT_EQ(MDscAddEl(&layout, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &none), RC_OK);
    return layout;
}

// A query frame's condition table: the target frame object of a method run,
// its rows with the service columns a list table carries.
struct QueryTable {
    // fields is the storage behind list.fields, and ids the storage behind ctx.row_ids. The
    // constructor also points members at each other, so an object of this type must stay where it
    // was built: a copy would still point into the original.
    std::vector<FrmField> fields;
    FrmObject list{};  // the list the query fills (invoking object of the query frame)
    FrmFrame frame{};  // the query frame
    FrmObject table{}; // its condition table
    Array *rows = nullptr;
    MethCtx ctx{};
    int32_t ids[8]{};

    explicit QueryTable(bool with_value_id = true)
    {
        MDscEl *layout = list_row_layout();
        const short zero = 0;
        for (const char *c : {"ALIAS", "ATTR_NAME", "OPERATION", "SPEC_DIVIDERS", "VALUE"})
            EXPECT_EQ(MDscAddEl(&layout, 1, c, KDT_STR_TYPE, 40, 0, ""), RC_OK);
        if (with_value_id) {
            EXPECT_EQ(MDscAddEl(&layout, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &zero), RC_OK);
        }
        EXPECT_EQ(ArrayCreateAdv(&rows, layout, 1, 1, nullptr, 0, 0), RC_OK);
        // The methods reach everything from ctx: target leads to the condition table, whose
        // internal pointer holds the rows, and frame leads through invoking_obj to the list that
        // the query fills. Both sides have to be wired, since one method reads conditions and
        // another the list's fields.
        std::snprintf(table.id, sizeof table.id, "CONDS");
        table.kind = FRM_KIND_TABLE;
        table.internal = rows;
        table.frame = &frame;
        std::snprintf(frame.FRM_ID, sizeof frame.FRM_ID, "QUERY_FRM");
        frame.invoking_obj = &list;
        std::snprintf(list.id, sizeof list.id, "RESULTS");
        list.kind = FRM_KIND_TABLE;
        ctx.frame = &frame;
        ctx.target = &table;
    }
    ~QueryTable()
    {
        ArrayMDscToBase(rows);
        ArrayFree(rows, 1);
    }
    // alias, attribute, operator, divider, value (VALUE_ID for a number).
    void add(const char *alias, const char *attr, const char *op, const char *divider, const char *value,
             short value_id = 0)
    {
        MDscEl *row = nullptr;
        // Row ids count from 1 while row positions count from 0, so the row at position n gets the
        // id n + 1. select_row uses the same rule to name a row.
        const int32_t id = rows->row_count + 1;
        EXPECT_EQ(MDscAddEl(&row, 1, "ZZ_ROW_ID", KDT_LONG_TYPE, 4, 0, &id), RC_OK);
        const std::pair<const char *, const char *> texts[] = {
            {"ALIAS", alias}, {"ATTR_NAME", attr}, {"OPERATION", op}, {"SPEC_DIVIDERS", divider}, {"VALUE", value}};
        for (const auto &[n, v] : texts)
            EXPECT_EQ(MDscAddEl(&row, 1, n, KDT_STR_TYPE, 40, 0, v), RC_OK);
        EXPECT_EQ(MDscAddEl(&row, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &value_id), RC_OK);
        EXPECT_EQ(ArrayAddRow(rows, row, 0), RC_OK);
        // The Array keeps its own copy of the row, so the descriptor is released as soon as the
        // row has been added.
        MDscFree(row, 1);
    }
    // Replaces the fields of the list as a whole. The assignment may move the vector's storage, so
    // the pointer and the count in list are set again afterwards.
    void list_fields(std::vector<std::array<const char *, 3>> defs)
    {
        fields.assign(defs.size(), FrmField{});
        for (size_t i = 0; i < defs.size(); ++i) {
            std::snprintf(fields[i].name, sizeof fields[i].name, "%s", defs[i][0]);
            std::snprintf(fields[i].cls, sizeof fields[i].cls, "%s", defs[i][1]);
            std::snprintf(fields[i].alias, sizeof fields[i].alias, "%s", defs[i][2]);
        }
        list.fields = fields.data();
        list.field_count = static_cast<short>(fields.size());
    }
    // Makes one row the method's selection, as if the user had marked it. The argument is the
    // zero-based position; the id stored for it is one higher. Setting ctx.row_count to 0
    // afterwards takes the selection away again.
    void select_row(int32_t row)
    {
        ids[0] = row + 1;
        ctx.row_ids = ids;
        ctx.row_count = 1;
        ctx.position = 0;
    }
};

TEST_F(QueryDb, QueryFrameRowsBecomeBoundConditions)
{
    // STATUS is bound to the user-defined type OBJ_STAT (1 Open, 2 Released).
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE='OBJ_STAT' WHERE ATTR_NAME='STATUS'"), 0);
    commit();
    free_buffers();
    add_item("OBJ_ITEM", "b_1", "R1", "x", 1, 1.0);
    add_item("OBJ_ITEM", "bx", "R1", "x", 2, 3.0);
    add_item("OBJ_PART", "c", "R1", "x", 1, 2.5);
    add_item("OBJ_ITEM", "d", "R1", "x", 2, 0.5);
    commit();

    // ( ITEM_NO = "b_*" OR WEIGHT > 2 ) AND STATUS < Released
    QueryTable q;
    // The dividers stand before their rows, so ")AND" in the third row closes the group that "("
    // opened. The STATUS row has no text: a user-defined value is given by its number in VALUE_ID,
    // here 2 for Released. The attribute "weight" is typed in lower case and has to come back as
    // WEIGHT.
    q.add("", "ITEM_NO", "=", "(", "b_*");
    q.add("", "weight", ">", "OR", "2");
    q.add("", "STATUS", "<", ")AND", "", 2);
    q.add("", "", "", "", "");
    QueryCondRec *conds = nullptr;
    ASSERT_EQ(DQUR_ReadQueryFromScreen(&q.ctx, nullptr, nullptr, "OBJ_ITEM", &conds), RC_OK);
    ASSERT_STREQ(conds[1].element.column, "WEIGHT");
    EXPECT_EQ(*static_cast<const double *>(conds[1].element.value), 2.0) << "typed values are converted";
    EXPECT_STREQ(conds[3].element.table, "") << "the row without attribute ends the records";
    auto sel = columns({{"I", "ITEM_NO"}});
    Built b;
    ASSERT_EQ(DQUR_CreateSelectQBD("OBJ_ITEM", "I", sel.data(), conds, nullptr, nullptr, nullptr, nullptr, "I.ITEM_NO",
                                   nullptr, &b.statement, &b.values, &b.classes, 0, 1, 0),
              RC_OK);
    // The records are released before the statement is run, so the build must have made its own
    // copies of the values that it binds.
    dqur_free_conditions(&conds);
    // Values of a user-defined type are compared by their place in the type's order and not by the
    // stored number, hence the subquery on ORDER_NO. The type name comes from the metadata, while
    // the chosen value is bound as &3.
    EXPECT_EQ(b.text(),
              "SELECT DISTINCT I.ITEM_NO FROM &I I WHERE (((I.ITEM_NO) LIKE &1 escape '/' OR (I.WEIGHT)>&2)AND "
              "I.STATUS in (select VALUE_ID             from ZZ_UDCDTYPE where TYPE_NAME = 'OBJ_STAT' "
              "and ORDER_NO < &3)) ORDER BY I.ITEM_NO");
    // b_1 matches the pattern and is Open. c has weight 2.5 and is Open. bx passes the group with
    // weight 3.0 but is Released, which is not below Released. d, with number d and weight 0.5,
    // fails the group.
    EXPECT_EQ(run(b, sel), (std::vector<std::string>{"b_1", "c"}));

    // A member's basic alias stays the record's name when the aliases name it.
    QueryTable links;
    links.add("M1", "ITEM_NO", "=", "", "A1");
    links.add("LNK", "QTY", "=", "", "2");
    Dsc aliases(strings({{"LNK", "L"}, {"M1", "P"}, {"M2", "C"}}));
    ASSERT_EQ(DQUR_ReadQueryFromScreen(&links.ctx, "OBJ_LINK", aliases, "M2", &conds), RC_OK);
    EXPECT_STREQ(conds[0].element.table, "M1");
    EXPECT_STREQ(conds[1].element.table, "LNK");
    EXPECT_STREQ(conds[2].element.table, "");
    dqur_free_conditions(&conds);
    // Without an alias list there is no external name that M1 could be translated to later, so the
    // record carries the member's class instead.
    ASSERT_EQ(DQUR_ReadQueryFromScreen(&links.ctx, "OBJ_LINK", nullptr, "M2", &conds), RC_OK);
    EXPECT_STREQ(conds[0].element.table, "OBJ_ITEM");
    dqur_free_conditions(&conds);
    EXPECT_EQ(codes(), std::vector<std::string>{});

    struct Bad {
        std::vector<std::array<const char *, 4>> rows; // attribute, operator, divider, value
        bool value_id;
        const char *code;
    };
    // The cases are a gap before a filled row, a missing operator, text in a numeric attribute, a
    // user-defined attribute in a table without VALUE_ID, and an unknown attribute. The third one
    // fails after the first record already owns a value.
    const std::vector<Bad> bad = {
        {{{"", "=", "", "x"}, {"ITEM_NO", "=", "", "x"}}, true, "S-0035-COMM-INV_QUERY_FRAME"},
        {{{"ITEM_NO", "", "", "x"}}, true, "S-0035-COMM-INV_QUERY_FRAME"},
        {{{"ITEM_NO", "=", "", "x"}, {"WEIGHT", "=", "AND", "heavy"}}, true, "E-0404-COMM-INV_ATTR_VALUE"},
        {{{"STATUS", "=", "", ""}}, false, "S-0035-COMM-INV_QUERY_FRAME"},
        {{{"COLOUR", "=", "", "x"}}, true, "S-0009-TRANS-ATTRIBUTENOTFOUND"},
    };
    for (const Bad &c : bad) {
        QueryTable t(c.value_id);
        for (const auto &r : c.rows)
            t.add("", r[0], r[1], r[2], r[3]);
        if (!c.value_id) {
            // a table without VALUE_ID: rebuild its rows without the column
            ArrayMDscToBase(t.rows);
            ArrayFree(t.rows, 1);
            t.rows = nullptr;
            Dsc layout(strings({{"ATTR_NAME", ""}, {"OPERATION", ""}, {"SPEC_DIVIDERS", ""}, {"VALUE", ""}}));
            ASSERT_EQ(ArrayCreateAdv(&t.rows, layout, 0, 0, nullptr, 0, 0), RC_OK);
            Dsc row(strings({{"ATTR_NAME", "STATUS"}, {"OPERATION", "="}, {"SPEC_DIVIDERS", ""}, {"VALUE", ""}}));
            ASSERT_EQ(ArrayAddRow(t.rows, row, 0), RC_OK);
            // The reader takes the rows from the frame object's internal pointer and not from
            // t.rows. It has to follow the exchange, or it would lead to the Array that was freed
            // above.
            t.table.internal = t.rows;
        }
        EXPECT_EQ(DQUR_ReadQueryFromScreen(&t.ctx, nullptr, nullptr, "OBJ_ITEM", &conds), RC_FAILED) << c.code;
        // The record array is returned after a failure as well, with the values read so far, so it
        // is released on this path too. The call also nulls conds for the next case.
        dqur_free_conditions(&conds);
        const std::vector<std::string> got = codes();
        // A failure may leave more than one message, from the place where it arose up to the
        // reader. The last one is compared, and an empty list is caught first because back() on it
        // is undefined.
        EXPECT_EQ(got.empty() ? "" : got.back(), c.code);
    }
    QueryTable panel;
    // A frame object that has no Array behind it is no table to read conditions from. The
    // fixture's own rows pointer is untouched, so its destructor still releases the Array.
    panel.table.internal = nullptr;
    EXPECT_EQ(DQUR_ReadQueryFromScreen(&panel.ctx, nullptr, nullptr, "OBJ_ITEM", &conds), RC_FAILED);
    dqur_free_conditions(&conds);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0230-COMM-OBJ_IS_NOT_ARRAY"});
}

TEST_F(QueryDb, QueryFrameSelectListAndValueSources)
{
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE='OBJ_STAT' WHERE ATTR_NAME='STATUS'"), 0);
    commit();
    free_buffers();
    QueryTable q;
    // A field's column is 3 plus its index: ITEM_NO of C is 3, REV is 5, DESCRIPTION is 8. TITLE
    // has no class and takes part in no select list, but it keeps column 4, so the numbers have a
    // gap there.
    q.list_fields({{"ITEM_NO", "OBJ_ITEM", "C"},
                   {"TITLE", "", ""},
                   {"REV", "OBJ_ITEM", "C"},
                   {"QTY", "OBJ_LINK", "L"},
                   {"ITEM_NO", "OBJ_ITEM", "P"},
                   {"DESCRIPTION", "OBJ_ITEM", ""}});
    Dsc aliases(strings({{"LNK", "L"}, {"M1", "P"}, {"M2", "C"}}));
    struct SelCase {
        const char *cls;
        const char *alias;
        bool with_aliases;
        std::string entries; // alias.attribute@column ...
    };
    // The class alone takes the fields of both aliases and the one without alias, which then goes
    // under its class name. Adding the alias C narrows that to two. Without a class every field
    // that has one is taken.
    const std::vector<SelCase> sel_cases = {
        // DESCRIPTION's class OBJ_ITEM is no external alias of the link
        {"OBJ_LINK", nullptr, true, "C.ITEM_NO@3 C.REV@5 L.QTY@6 P.ITEM_NO@7"},
        {"OBJ_ITEM", "C", false, "C.ITEM_NO@3 C.REV@5"},
        {"OBJ_ITEM", nullptr, false, "C.ITEM_NO@3 C.REV@5 P.ITEM_NO@7 OBJ_ITEM.DESCRIPTION@8"},
        {nullptr, nullptr, false, "C.ITEM_NO@3 C.REV@5 L.QTY@6 P.ITEM_NO@7 OBJ_ITEM.DESCRIPTION@8"},
    };
    for (const SelCase &c : sel_cases) {
        SelColumn *sel = nullptr;
        short *cols = nullptr;
        ASSERT_EQ(DQUR_CreateSelList(&q.ctx, c.cls, c.alias, c.with_aliases ? aliases.d : nullptr, &sel, &cols), RC_OK);
        std::string got;
        // The select list ends at an empty alias, and the column array runs parallel to it without
        // an end mark of its own, so the loop must be driven by sel.
        for (int i = 0; sel[i].alias[0]; ++i)
            got += (i ? " " : "") + std::string(sel[i].alias) + "." + sel[i].attribute + "@" + std::to_string(cols[i]);
        EXPECT_EQ(got, c.entries) << (c.cls ? c.cls : "-");
        std::free(sel);
        std::free(cols);
    }
    SelColumn *sel = nullptr;
    short *cols = nullptr;
    // No field belongs to OBJ_PART, and an empty select list is an error. Both pointers are
    // released all the same, as the call may have allocated them before it failed.
    EXPECT_EQ(DQUR_CreateSelList(&q.ctx, "OBJ_PART", nullptr, nullptr, &sel, &cols), RC_FAILED);
    std::free(sel);
    std::free(cols);
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0023-COMM-INV_QUERY"});

    q.add("M2", "STATUS", "=", "", "");
    q.add("LNK", "PARENT_NO", "=", "", "");
    q.add("M1", "ITEM_NO", "=", "", "");
    q.add("", "", "=", "", "");
    struct SourceCase {
        int32_t row;
        short mode_in;
        std::string source; // class.attribute/mode out
    };
    // STATUS has a user-defined type, which comes first. PARENT_NO refers to OBJ_ITEM.ITEM_NO, but
    // that is followed only when the mode comes in as 1; with 0 the attribute itself is the
    // source. ITEM_NO of M1 has no reference, so the mode is set back from 1 to 0.
    const std::vector<SourceCase> sources = {
        {0, 1, "ZZ_UDCDTYPE.OBJ_STAT/1"},
        {1, 1, "OBJ_ITEM.ITEM_NO/1"},
        {1, 0, "OBJ_LINK.PARENT_NO/0"},
        {2, 1, "OBJ_ITEM.ITEM_NO/0"},
    };
    for (const SourceCase &c : sources) {
        q.select_row(c.row);
        char cls[33], attr[33];
        short mode = c.mode_in;
        ASSERT_EQ(DQUR_GetClassRefOrUDT(&q.ctx, "OBJ_LINK", aliases, 1, cls, attr, &mode), RC_OK) << c.row;
        EXPECT_EQ(std::string(cls) + "." + attr + "/" + std::to_string(mode), c.source);
    }
    char cls[33], attr[33];
    short mode = 1;
    // Two different failures: the selected row has no attribute, which makes the query frame
    // invalid, and then no row is selected at all. The codes are compared in this order.
    q.select_row(3);
    EXPECT_EQ(DQUR_GetClassRefOrUDT(&q.ctx, "OBJ_LINK", aliases, 1, cls, attr, &mode), RC_FAILED);
    q.ctx.row_count = 0;
    EXPECT_EQ(DQUR_GetClassRefOrUDT(&q.ctx, "OBJ_LINK", aliases, 1, cls, attr, &mode), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"S-0035-COMM-INV_QUERY_FRAME", "E-0602-FRM-FRO-NO_SELECTED_EL"}));
}

TEST_F(QueryDb, ParentFrameObjectReferencesAreFoundDirectlyOrThroughTheGlossary)
{
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_GLOSSARY VALUES ('MYPARENT', '*', 'PFO.ITEM_NO')"), 0);
    ASSERT_EQ(esql_execute_immediate("INSERT INTO ZZ_GLOSSARY VALUES ('MYFIELD', '*', 'FRO.ITEM_NO')"), 0);
    commit();
    // Each reference begins with an unescaped "&", and the name is compared without regard to
    // case. MYPARENT expands to PFO.ITEM_NO and counts, MYFIELD expands to FRO.ITEM_NO and does
    // not. "\&" is a literal ampersand, and a missing text holds no reference.
    const std::vector<std::pair<const char *, short>> cases = {
        {"L.PARENT_NO=&PFO.ITEM_NO", 1},
        {"L.QTY>&pfo.QTY", 1},
        {"L.PARENT_NO=&FRO.ITEM_NO", 0},
        {"L.PARENT_NO=&MYPARENT", 1},
        {"L.PARENT_NO=&MYFIELD", 0},
        {"L.PARENT_NO=\\&PFO.ITEM_NO", 0},
        {nullptr, 0},
    };
    FrmFrame frame{};
    std::snprintf(frame.FRM_ID, sizeof frame.FRM_ID, "QUERY_FRM");
    for (const auto &[text, expected] : cases) {
        // The start value 7 is neither answer, so the test also notices when the method returns
        // without setting the flag.
        short found = 7;
        EXPECT_EQ(DQUR_TestToGPReferences(&frame, text, &found), RC_OK);
        EXPECT_EQ(found, expected) << (text ? text : "(none)");
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

// A list frame object with fields F_NO (ITEM_NO), F_DESCR (DESCRIPTION) and
// F_WEIGHT (WEIGHT) of OBJ_ITEM under alias, and a field without class.
struct ItemList {
    std::vector<FrmField> fields;
    FrmObject fo{};
    Array *rows = nullptr;

    explicit ItemList(const char *alias = "")
    {
        // Each row gives a field's id, its attribute and its class. The Array's columns are named
        // by the ids and the statements by the attributes, and the two differ on purpose, so that
        // a mix-up cannot go unnoticed.
        const char *const defs[4][3] = {{"F_NO", "ITEM_NO", "OBJ_ITEM"},
                                        {"F_NOTE", "TITLE", ""},
                                        {"F_DESCR", "DESCRIPTION", "OBJ_ITEM"},
                                        {"F_WEIGHT", "WEIGHT", "OBJ_ITEM"}};
        fields.assign(4, FrmField{});
        for (int i = 0; i < 4; ++i) {
            std::snprintf(fields[i].id, sizeof fields[i].id, "%s", defs[i][0]);
            std::snprintf(fields[i].name, sizeof fields[i].name, "%s", defs[i][1]);
            std::snprintf(fields[i].cls, sizeof fields[i].cls, "%s", defs[i][2]);
            // The field without a class gets no alias either, as there is nothing that a query
            // could fill it from.
            std::snprintf(fields[i].alias, sizeof fields[i].alias, "%s", defs[i][2][0] ? alias : "");
        }
        MDscEl *layout = list_row_layout();
        // The columns have to follow the service columns in the same order as the fields, because
        // a field's place in the list determines its column in the rows.
        EXPECT_EQ(MDscAddEl(&layout, 1, "F_NO", KDT_STR_TYPE, 21, 0, ""), RC_OK);
        EXPECT_EQ(MDscAddEl(&layout, 1, "F_NOTE", KDT_STR_TYPE, 11, 0, ""), RC_OK);
        EXPECT_EQ(MDscAddEl(&layout, 1, "F_DESCR", KDT_STR_TYPE, 41, 0, ""), RC_OK);
        const double w = 0;
        EXPECT_EQ(MDscAddEl(&layout, 1, "F_WEIGHT", KDT_DOUBLE_TYPE, 8, 0, &w), RC_OK);
        EXPECT_EQ(ArrayCreateAdv(&rows, layout, 1, 1, nullptr, 0, 0), RC_OK);
        std::snprintf(fo.id, sizeof fo.id, "ITEMS");
        std::snprintf(fo.base_class, sizeof fo.base_class, "OBJ_ITEM");
        fo.kind = FRM_KIND_TABLE;
        fo.fields = fields.data();
        fo.field_count = 4;
        fo.internal = rows;
    }
    ~ItemList()
    {
        ArrayMDscToBase(rows);
        ArrayFree(rows, 1);
    }
    // "number:row id" per row, number trimmed.
    std::string shown() const
    {
        // A row without a number, such as a combo list's empty choice, appears as just ":" and its
        // id, for example ":7". The ids are shown because they tell whether rows were kept,
        // replaced or added.
        std::string out;
        for (int32_t r = 0; r < rows->row_count; ++r) {
            std::string no = static_cast<const char *>(ArrayFindValue(rows, r, "F_NO", nullptr));
            const int32_t id = *static_cast<const int32_t *>(ArrayFindValue(rows, r, "ZZ_ROW_ID", nullptr));
            out += (r ? " " : "") + no.substr(0, no.find(' ')) + ":" + std::to_string(id);
        }
        return out;
    }
};

TEST_F(QueryDb, ListsFillWithTheObjectsOfTheirClass)
{
    add_item("OBJ_ITEM", "b", "R1", "second", 1, 2.0);
    add_item("OBJ_PART", "a", "R1", "first", 2, 1.0);
    add_item("OBJ_ITEM", "c", "R1", "third", 2, 3.0);
    commit();
    ItemList list;
    MDscEl *row = nullptr, *part = nullptr;
    // part holds what is read from the database, the three fields that have a class. row is the
    // full list row: three service columns and four fields, seven in all.
    ASSERT_EQ(DCOM_Quer_GetBaseMDsc(&list.fo, "OBJ_ITEM", &row, &part), RC_OK);
    ASSERT_EQ(MDscCount(part), 3);
    EXPECT_STREQ(part[1].name, "DESCRIPTION") << "part elements carry the attributes' names";
    EXPECT_EQ(MDscCount(row), 7);
    MDscFree(part, 1);
    MDscFree(row, 1);

    // Rows of the class and its subclasses, in the order of the chosen default-order attributes.
    ASSERT_EQ(DCOM_Quer_BaseClassFullList(&list.fo, "OBJ_ITEM", 0, nullptr, 0), RC_OK);
    EXPECT_EQ(list.shown(), "a:1 b:2 c:3");
    EXPECT_EQ(std::string(static_cast<const char *>(ArrayFindValue(list.rows, 0, "F_DESCR", nullptr))).substr(0, 6),
              "first ");
    EXPECT_EQ(*static_cast<const double *>(ArrayFindValue(list.rows, 2, "F_WEIGHT", nullptr)), 3.0);
    // Kept rows stay; new ones follow with the next row ids.
    ASSERT_EQ(DCOM_Quer_BaseClassFullList(&list.fo, "OBJ_ITEM", 1, "TRG.STATUS=2", 0), RC_OK);
    EXPECT_EQ(list.shown(), "a:1 b:2 c:3 a:4 c:5");
    // A combo list's empty choice comes first.
    ASSERT_EQ(DCOM_Quer_BaseClassFullList(&list.fo, "OBJ_ITEM", 0, "TRG.STATUS=1", 1), RC_OK);
    EXPECT_EQ(list.shown(), ":7 b:6");
    EXPECT_EQ(DCOM_Quer_BaseClassFullList(&list.fo, "OBJ_ITEM", 0, "TRG.STATUS=9", 0), RC_NOT_FOUND);
    EXPECT_EQ(list.rows->row_count, 0);

    // From a stored query over the fields' classes, ordered by a field alias.
    ItemList aliased("I");
    // The second element stays zeroed and ends the value list. The first one points at the local
    // variable two, which must live as long as the stored query is in use.
    std::vector<QueryDescrEl> stored_values(2);
    std::memset(stored_values.data(), 0, sizeof(QueryDescrEl) * 2);
    sql_list_name(stored_values[0], "A", "STATUS");
    short two = 2;
    stored_values[0].value = &two;
    std::string stored_text = "&A.STATUS=&1";
    Dsc stored_aliases(strings({{"A", "OBJ_ITEM"}}));
    QueryTemplate stored{stored_text.data(), stored_values.data(), stored_aliases};
    // The stored query speaks of A, the list's fields of I. The mapping renames the alias, so that
    // the stored condition and the fields' select list refer to the same table.
    Dsc mapping(strings({{"A", "I"}}));
    ASSERT_EQ(DCOM_Quer_FullList(&aliased.fo, &stored, mapping, "I.WEIGHT", 0), RC_OK);
    // a and c have status 2. By weight a (1.0) comes before c (3.0), and by description "first"
    // comes before "third". The second run replaces the rows, yet their ids continue with 3 and 4.
    EXPECT_EQ(aliased.shown(), "a:1 c:2");
    ASSERT_EQ(DCOM_Quer_FullList(&aliased.fo, &stored, mapping, "I.DESCRIPTION", 0), RC_OK);
    EXPECT_EQ(aliased.shown(), "a:3 c:4");
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST_F(QueryDb, StoppableSelectCountsFirstAndStopsWhenAsked)
{
    // Sixty objects: N00 to N29 have revision R1 and status 1, the others R2 and status 2. Classes
    // alternate, so each half holds both the class and its subclass.
    for (int i = 0; i < 60; ++i) {
        char no[8];
        std::snprintf(no, sizeof no, "N%02d", i);
        add_item(i % 2 ? "OBJ_ITEM" : "OBJ_PART", no, i < 30 ? "R1" : "R2", "x", i < 30 ? 1 : 2);
    }
    commit();
    // The panel's hooks are lambdas without captures. They can still reach variables of static
    // duration, which is why the counters are static. These keep their values, so the loop resets
    // them before each case.
    static std::vector<int> shown;
    static int opened = 0, closed = 0, stop_after = -1;
    static short stop_flag = 0;
    dqur_stop_panel.open = [](const char *title) -> Rc {
        EXPECT_STREQ(title, "STitQryPrg");
        ++opened;
        return RC_OK;
    };
    dqur_stop_panel.show = [](short percent) -> Rc {
        shown.push_back(percent);
        return RC_OK;
    };
    dqur_stop_panel.close = []() -> Rc {
        ++closed;
        return RC_OK;
    };
    dqur_stop_panel.set_stop = [](short flag) { stop_flag = flag; };
    dqur_stop_panel.get_stop = []() -> short {
        // Counts the questions down and raises the flag when the count reaches 0: with 25, the
        // first 25 questions are answered with "go on" and the next one with "stop". A negative
        // count never raises it. The flag itself is not reset by the test, so the select has to
        // clear it through set_stop before the next run.
        if (stop_after >= 0 && stop_after-- == 0)
            stop_flag = 1;
        return stop_flag;
    };
    std::vector<SelListEl> sel(3);
    std::memset(sel.data(), 0, sizeof(SelListEl) * sel.size());
    sql_list_name(sel[0], "I", "ITEM_NO");
    sql_list_name(sel[1], "I", "REV");
    Dsc classes(strings({{"I", "OBJ_ITEM"}}));
    struct Case {
        const char *text;
        int32_t limit;
        int stop_after;
        int32_t rows;
        int opened;
        std::string first_progress;
    };
    // The panel opens for 60 counted rows and not for 30. The figures after 10 and 20 fit 20 + 80
    // * rows / 60, taken every ten rows and cut to whole numbers: 33 at 10 rows, 46 at 20. The run
    // stopped at 25 rows ends there. The limit of 10 shortens the fetch but not the count, so the
    // panel still opens.
    const std::vector<Case> cases = {
        {"SELECT I.ITEM_NO, I.REV FROM &I I WHERE I.STATUS=1", 0, -1, 30, 0, ""},
        {"SELECT I.ITEM_NO, I.REV FROM &I I ORDER BY I.ITEM_NO", 0, -1, 60, 1, "10 20 33 46 60 73 86"},
        {"SELECT I.ITEM_NO, I.REV FROM &I I ORDER BY I.ITEM_NO", 0, 25, 25, 1, "10 20 33 46"},
        {"SELECT I.ITEM_NO, I.REV FROM &I I", 10, -1, 10, 1, "10 20"},
        {"SELECT I.ITEM_NO, I.REV FROM &I I WHERE I.STATUS=3", 0, -1, 0, 0, ""},
    };
    for (const Case &c : cases) {
        shown.clear();
        opened = closed = 0;
        stop_after = c.stop_after;
        Array *arr = nullptr;
        const Rc rc = SelectToArrayWithStop(c.text, sel.data(), nullptr, classes, OPEN_FLEXIBLE, &arr, nullptr, c.limit,
                                            25, 1, nullptr, 20, 0);
        EXPECT_EQ(rc, c.rows ? RC_OK : RC_NOT_FOUND) << c.text;
        // The marker -1 tells a missing Array from an empty one. The case without rows expects 0,
        // so the Array has to exist even though the result is RC_NOT_FOUND.
        EXPECT_EQ(arr ? arr->row_count : -1, c.rows) << c.text;
        EXPECT_EQ(opened, c.opened) << c.text;
        // Each opened panel has to be closed again, also when the run was stopped or hit its
        // limit.
        EXPECT_EQ(closed, c.opened) << c.text;
        std::string progress;
        for (int p : shown)
            progress += (progress.empty() ? "" : " ") + std::to_string(p);
        EXPECT_EQ(progress, c.first_progress) << c.text;
        if (c.rows == 60) {
            std::string first = static_cast<const char *>(ArrayFindValue(arr, 0, "ITEM_NO", nullptr));
            EXPECT_EQ(first.substr(0, 3), "N00") << "rows come in ORDER BY order";
        }
        if (arr)
            ArrayFree(arr, 1);
    }
    // Rows whose key is already in the Array are skipped.
    Dsc key(strings({{"REV", ""}}));
    Array *arr = nullptr;
    EXPECT_EQ(SelectToArrayWithStop("SELECT I.ITEM_NO, I.REV FROM &I I", sel.data(), nullptr, classes, OPEN_FLEXIBLE,
                                    &arr, key, 0, 25, 1, nullptr, 20, 0),
              RC_OK);
    EXPECT_EQ(arr ? arr->row_count : -1, 2);
    if (arr)
        ArrayFree(arr, 1);
    // The panel is a global variable. Putting the default back keeps this test's hooks, which
    // contain its expectations and counters, out of later tests.
    dqur_stop_panel = DqurStopPanel{};
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

TEST(QueryText, DividersAcceptOnlyTheVocabulary)
{
    // before and after are the number of open parentheses going in and coming out. The texts are
    // typed by the user and go into the statement as they are, so anything outside AND, OR, NOT
    // and parentheses has to be refused.
    struct Case {
        const char *text;
        short row, first;
        short before, after;
        Rc rc;
    };
    // "or ( not" after an earlier condition opens one parenthesis: 0 becomes 1. ")" with one open
    // takes it back to 0, while ")" with none open fails. AND cannot stand before the first
    // condition, but NOT can. "1=1" and ") x" contain words that are not dividers.
    const Case cases[] = {
        {"(", 1, 1, 0, 1, RC_OK},        {"NOT", 1, 1, 0, 0, RC_OK},     {"AND", 1, 1, 0, 0, RC_FAILED},
        {"or ( not", 1, 0, 0, 1, RC_OK}, {")", 0, 0, 1, 0, RC_OK},       {"(", 0, 0, 0, 1, RC_OK},
        {")", 1, 0, 0, 0, RC_FAILED},    {") x", 0, 0, 1, 0, RC_FAILED}, {"1=1", 1, 0, 0, 0, RC_FAILED},
    };
    for (const Case &c : cases) {
        short p = c.before;
        EXPECT_EQ(DQUR_CheckDividers(c.text, c.row, c.first, &p), c.rc) << c.text;
        // After a refusal the count is not compared, since the caller gives up the whole query at
        // that point.
        if (c.rc == RC_OK) {
            EXPECT_EQ(p, c.after) << c.text;
        }
    }
}

} // namespace
