// obj_get_dbtest.cpp - statements built from descriptors, objects read by key
// or identity through the index tables, counts over a class and its subclasses.
#include "db/objget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/stmtbuild.h"
#include "testsupport/obj_fixture.h"

namespace {

using namespace objtest;
using Names = std::vector<std::string>;

// Starts each test with four committed objects in three tables: one item, two revisions of part
// P-1 and one tool. OBJ_PART and OBJ_TOOL are subclasses of OBJ_ITEM, and the counts below rest on
// exactly these rows.
class ObjGet : public ObjDbTest {
protected:
    void SetUp() override
    {
        ObjDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp leaves only that function, so it has to be
        // asked for here. Otherwise the inserts would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        item_ = add_item("OBJ_ITEM", "I-1", "A", "plain item", 1);
        part_ = add_item("OBJ_PART", "P-1", "A", "a part", 2, 2.5, "n", "STEEL");
        part2_ = add_item("OBJ_PART", "P-1", "B", "next rev", 1);
        tool_ = add_item("OBJ_TOOL", "T-1", "A", "a tool", 1);
        // Committed, so that a rollback inside a test undoes that test's own work and leaves these
        // rows.
        commit();
    }
    int item_ = 0, part_ = 0, part2_ = 0, tool_ = 0;
};

TEST_F(ObjGet, StatementTextsCarryOnlyNamesAndPlaceholders)
{
    // The first value is itself SQL text, to show that values travel beside the statement and
    // never in it. The second name has a class prefix, which is dropped: OBJ_ITEM:B becomes column
    // B.
    Dsc rec(strings({{"A", "x'; DROP TABLE T; --"}, {"OBJ_ITEM:B", "y"}}));
    Dsc where(strings({{"K", "k"}}));
    struct Case {
        short kind;
        const MDscEl *where;
        const MDscEl *record;
        const char *text;
        int values;
    };
    // Which argument supplies the columns depends on the kind. INSERT takes them from the where
    // argument and leaves record null, SELECT takes them from record, and UPDATE needs both: two
    // SET values and one condition make three placeholders.
    const Case cases[] = {
        {SQL_KIND_INSERT, rec, nullptr, "INSERT INTO T (A, B) VALUES (?, ?)", 2},
        {SQL_KIND_UPDATE, where, rec, "UPDATE T SET A=?, B=? WHERE K=?", 3},
        {SQL_KIND_DELETE, where, nullptr, "DELETE FROM T WHERE K=?", 1},
        {SQL_KIND_DELETE_ALL, nullptr, nullptr, "DELETE FROM T", 0},
        {SQL_KIND_WHERE, rec, nullptr, " WHERE A=? AND B=?", 2},
        {SQL_KIND_SELECT, nullptr, rec, "SELECT A, B FROM T", 0},
        {SQL_KIND_SELECT_DISTINCT, where, rec, "SELECT DISTINCT A, B FROM T WHERE K=?", 1},
    };
    for (const Case &c : cases) {
        std::string text;
        SQLDA *in = nullptr;
        ASSERT_EQ(sql_create(c.kind, "T", &text, &in, c.where, c.record, nullptr, 0), RC_OK) << c.text;
        EXPECT_EQ(text, c.text);
        // A statement without placeholders may come with no value area at all, so null counts as
        // zero values.
        EXPECT_EQ(in ? in->sqld : 0, c.values) << c.text;
        FSQL_FreeSQLDA(in);
    }
    // UPDATE values: the record's, then the condition's
    std::string text;
    SQLDA *in = nullptr;
    ASSERT_EQ(sql_create(SQL_KIND_UPDATE, "T", &text, &in, where, rec, nullptr, 0), RC_OK);
    // The value is compared over its exact length of 20 characters, since the data area is not
    // relied on to end in a terminator.
    EXPECT_EQ(std::string(in->sqlvar[0].sqldata, 20), std::string("x'; DROP TABLE T; --"));
    // A and B fill places 0 and 1, so the condition's K is at 2. The order must follow the
    // question marks in the text, or values would land in the wrong columns.
    EXPECT_EQ(in->sqlvar[2].sqldata[0], 'k');
    FSQL_FreeSQLDA(in);

    // refused: a delete or a condition without elements, names that are not identifiers
    Dsc bad_name(strings({{"A=1 OR 1", "v"}}));
    // A delete without a condition is refused and does not fall back to the whole table; emptying
    // a table has a kind of its own. Table and column names go into the text as they are, so they
    // must be plain identifiers.
    const struct {
        short kind;
        const char *table;
        const MDscEl *where;
        const char *code;
    } refused[] = {
        {SQL_KIND_DELETE, "T", nullptr, "S-0424-TRANS-WHERE_IS_EMPTY"},
        {SQL_KIND_WHERE, "T", nullptr, "S-0424-TRANS-WHERE_IS_EMPTY"},
        {SQL_KIND_DELETE, "T; DROP", where, "S-0002-TRNS-DYNSYNTAX"},
        {SQL_KIND_DELETE, "T", bad_name, "S-0002-TRNS-DYNSYNTAX"},
    };
    for (const auto &r : refused) {
        std::string t;
        SQLDA *s = nullptr;
        EXPECT_EQ(sql_create(r.kind, r.table, &t, &s, r.where, nullptr, nullptr, 0), RC_FAILED) << r.code;
        // A refused call leaves no half-built text and no value area, so there is nothing to free
        // here.
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(codes(), Names{r.code});
    }
}

TEST_F(ObjGet, LongConditionValuesAreComparedInFull)
{
    // The two notes share their first 299 characters and differ in the last one. A comparison that
    // cut the value at any shorter length would find both rows.
    std::string a(300, 'a'), b = a;
    b[299] = 'b';
    add_item("OBJ_ITEM", "L-1", "A", "long a", 1, 1.0, a);
    add_item("OBJ_ITEM", "L-2", "A", "long b", 1, 1.0, b);
    commit();
    Dsc where(strings({{"NOTE", b}}, 300));
    Dsc sel(strings({{"ITEM_NO", ""}}));
    std::string text;
    SQLDA *in = nullptr;
    ASSERT_EQ(sql_create(SQL_KIND_SELECT, "OBJ_ITEM", &text, &in, where, sel, nullptr, 0), RC_OK);
    EXPECT_EQ(text, "SELECT ITEM_NO FROM OBJ_ITEM WHERE NOTE=?");
    SqlCursor *cur = nullptr;
    ASSERT_EQ(SelectTransaction(text.c_str(), in, sel, 1, OPEN_FLEXIBLE, &cur), RC_OK);
    MDscEl *row = nullptr;
    ASSERT_EQ(FetchDB(&row, cur), RC_OK);
    EXPECT_EQ(text_of(row, "ITEM_NO"), "L-2");
    // The second fetch proves that exactly one row matched; the first alone would also succeed if
    // both did.
    EXPECT_EQ(FetchDB(&row, cur), RC_NOT_FOUND);
    // The cursor is closed before the input values it was opened with are freed.
    close_cursor(&cur);
    FSQL_FreeSQLDA(in);
}

TEST_F(ObjGet, IdentifierMatching)
{
    struct Case {
        Names elements;
        short ident;
        short match;
    };
    // The match is 0 when the elements are exactly the identifier, 1 when there are more and -1
    // when some are missing. With no identifier at all the match is 0 as well, so it means
    // something only when ident is not 0. OBJ_PART answers 901, the identifier inherited from
    // OBJ_ITEM.
    const Case cases[] = {
        {{"ITEM_NO", "REV"}, 901, 0},
        {{"ITEM_NO", "REV", "DESCRIPTION"}, 901, 1},
        {{"REV"}, 901, -1},
        {{"DESCRIPTION"}, 0, 0},
    };
    for (const Case &c : cases) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const std::string &e : c.elements)
            pairs.emplace_back(e, "v");
        Dsc d(strings(pairs));
        // The starting values are none of the expected ones for ident or match together, so a call
        // that left its outputs alone would fail the checks.
        short ident = -1, match = -9;
        ASSERT_EQ(is_identifier("OBJ_PART", d, &ident, &match), RC_OK);
        EXPECT_EQ(ident, c.ident) << c.elements.size();
        EXPECT_EQ(match, c.match) << c.elements.size();
    }
}

TEST_F(ObjGet, RetrieveFindsTheRealSubclassThroughTheIndexTable)
{
    Dsc key(strings({{"ITEM_NO", "P-1"}, {"REV", "A"}}));
    // Result names come in several forms: plain, with a class prefix, and with a dot for a field
    // of the attribute's user type. An element whose prefix is not the real class keeps what it
    // held, which is why OTHER:X starts with a text of its own.
    Dsc result(strings({{"DESCRIPTION", ""},
                        {"OBJ_PART:MATERIAL", ""},
                        {"OBJ_ITEM:REV", ""},
                        {"OTHER:X", "kept"},
                        {"STATUS.SHORT_DESCR", ""}}));
    // Filled beforehand to show that the call replaces it with the class found.
    char real[33] = "junk";
    // The search starts at the parent class, while MATERIAL belongs to the part. The index table
    // tells the real class first, and the row is then read from that class's table.
    ASSERT_EQ(db_retrieve("obj_item", 0, key, result, real, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_OK);
    EXPECT_STREQ(real, "OBJ_PART");
    EXPECT_EQ(text_of(result, "DESCRIPTION"), "a part");
    EXPECT_EQ(text_of(result, "OBJ_PART:MATERIAL"), "STEEL");
    EXPECT_EQ(text_of(result, "OBJ_ITEM:REV"), ""); // the class part names another class than the real one
    EXPECT_EQ(text_of(result, "OTHER:X"), "kept");
    EXPECT_EQ(text_of(result, "STATUS.SHORT_DESCR"), "Released");

    // by identity, and its class found the same way
    ObjectId id{};
    ASSERT_EQ(ETRN_Rtrv_GetObjectID("OBJ_ITEM", 0, key, &id, real, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(id.ZZ_ID, part_);
    EXPECT_EQ(id.DB_ZZ_ID, 1);
    Dsc by_id;
    ASSERT_EQ(ETRN_MDscCreateObjID(&by_id, 1, 1, nullptr, nullptr), RC_OK);
    (void)MDscSetValueN(by_id, 0, 0, &tool_);
    // The database id element is two bytes wide, so its value is passed from an int16_t and not
    // from an int.
    int16_t one = 1;
    (void)MDscSetValueN(by_id, 1, 0, &one);
    Dsc descr(strings({{"DESCRIPTION", ""}}));
    ASSERT_EQ(db_retrieve("OBJ_ITEM", 0, by_id, descr, real, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_OK);
    EXPECT_STREQ(real, "OBJ_TOOL");
    EXPECT_EQ(text_of(descr, "DESCRIPTION"), "a tool");

    // this class only: no index table, the given class's own table
    EXPECT_EQ(db_retrieve("OBJ_ITEM", 1, key, descr, real, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_NOT_FOUND);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ObjGet, RetrieveFailuresAndTheCallersTransaction)
{
    Dsc result(strings({{"DESCRIPTION", ""}}));
    Dsc no_ident(strings({{"DESCRIPTION", "a part"}}));
    // A condition that contains no complete identifier is a failure with a message, unlike a key
    // that matches no row. The real class is not wanted here, so null is passed for it.
    EXPECT_EQ(db_retrieve("OBJ_ITEM", 0, no_ident, result, nullptr, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0419-TRANS-RETRIEVENOTIDENTIFIER"});

    // A read that finds nothing keeps the caller's uncommitted work.
    add_item("OBJ_ITEM", "NEW", "A", "pending", 1);
    // The insert above is left uncommitted on purpose. Were the failed search to roll back, the
    // pending row would be gone when it is read next.
    Dsc missing(strings({{"ITEM_NO", "NONE"}, {"REV", "A"}}));
    EXPECT_EQ(db_retrieve("OBJ_ITEM", 0, missing, result, nullptr, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_NOT_FOUND);
    Dsc pending(strings({{"ITEM_NO", "NEW"}, {"REV", "A"}}));
    ASSERT_EQ(db_retrieve("OBJ_ITEM", 0, pending, result, nullptr, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(text_of(result, "DESCRIPTION"), "pending");
    (void)trans_rollback();
    // After the rollback the same key finds nothing, so the row seen before did come from the open
    // transaction.
    EXPECT_EQ(db_retrieve("OBJ_ITEM", 0, pending, result, nullptr, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_NOT_FOUND);

    // a user-type field of an attribute that is no type reference
    Dsc wrong(strings({{"WEIGHT.SHORT_DESCR", ""}}));
    // The key names a stored object, so the failure below comes from the requested field and not
    // from the search.
    Dsc key(strings({{"ITEM_NO", "I-1"}, {"REV", "A"}}));
    EXPECT_EQ(db_retrieve("OBJ_ITEM", 0, key, wrong, nullptr, OPEN_FLEXIBLE, TRANS_END_CALLER), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0426-TRANS-INVALIDENUMREFERENCE"});
}

TEST_F(ObjGet, CountsOverTheClassAndItsSubclasses)
{
    // Starts at -1, a number no count can give. Revision A then matches I-1, T-1 and the first
    // P-1, which makes three; the other P-1 has revision B.
    int32_t n = -1;
    Dsc rev_a(strings({{"REV", "A"}}));
    // a partial key: one count in the index table over the class and its subclasses
    ASSERT_EQ(test_object("OBJ_ITEM", 0, rev_a, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 3);
    // DESCRIPTION is not part of the identifier, so the index table cannot answer and the tables
    // of the class and its subclasses are counted and added up.
    Dsc descr(strings({{"DESCRIPTION", "next rev"}}));
    ASSERT_EQ(test_object("OBJ_ITEM", 0, descr, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 1);
    // conditions of one shape, each counted with its own value
    Dsc other(strings({{"DESCRIPTION", "no such"}}));
    ASSERT_EQ(test_object("OBJ_ITEM", 0, other, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(test_object("OBJ_ITEM", 0, descr, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 1);
    Dsc weight;
    // 1.5 has an exact binary form, so testing the column for equality is reliable. The first part
    // was stored with 2.5 and stays out of the count.
    double w = 1.5;
    ASSERT_EQ(MDscAddEl(&weight, 1, "WEIGHT", KDT_DOUBLE_TYPE, 8, 0, &w), RC_OK);
    ASSERT_EQ(test_object("OBJ_ITEM", 0, weight, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 3); // item, second part, tool
    ASSERT_EQ(test_object("OBJ_ITEM", 0, weight, 1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 1); // the class's own table already reaches the limit
    ASSERT_EQ(test_object("OBJ_ITEM", 1, weight, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 1);
    Dsc full(strings({{"ITEM_NO", "P-1"}, {"REV", "B"}}));
    ASSERT_EQ(test_object("OBJ_ITEM", 0, full, -1, &n, TRANS_END_CALLER), RC_OK);
    EXPECT_EQ(n, 1);
    // No condition does not mean every object: the call reports that nothing was found and sets
    // the count to 0.
    EXPECT_EQ(test_object("OBJ_ITEM", 0, nullptr, -1, &n, TRANS_END_CALLER), RC_NOT_FOUND);
    EXPECT_EQ(n, 0);

    // key-column utilities
    int32_t c = 0;
    // The index table has one row for each object of the class and its subclasses, here four. Zero
    // pairs are accepted by this function and count the whole table.
    ASSERT_EQ(count_records("OBJ_ITEM_IX", &c, 0), RC_OK);
    EXPECT_EQ(c, 4);
    const char *rev = "A";
    const char *cls = "OBJ_PART";
    // The number before the names says how many column and value pairs follow. The arguments are
    // variadic, so the compiler cannot check it, and a wrong number would read arguments that are
    // not there.
    ASSERT_EQ(count_records("OBJ_ITEM_IX", &c, 2, "REV", rev, "ZZ_CLASS_ID", cls), RC_OK);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(record_exists("OBJ_ITEM_IX", 1, "ITEM_NO", "NONE"), RC_NOT_FOUND);
    EXPECT_EQ(record_exists("OBJ_ITEM_IX", 1, "ITEM_NO", "T-1"), RC_OK);
    EXPECT_EQ(record_exists("OBJ_ITEM_IX; DROP", 0), RC_FAILED);
    EXPECT_EQ(codes(), Names{"S-0002-TRNS-DYNSYNTAX"});
    // the statements of earlier calls stand only for the same table, kind and columns
    EXPECT_EQ(record_exists("OBJ_ITEM_IX", 1, "REV", "T-1"), RC_NOT_FOUND);
    char rows[4096] = {};
    EXPECT_EQ(get_records("OBJ_ITEM_IX", rows, 1, 1, "ITEM_NO", "T-1"), RC_OK);
    EXPECT_EQ(get_records("OBJ_ITEM_IX", rows, 1, 1, "ITEM_NO", "NONE"), RC_NOT_FOUND);
    // The first pair is valid and the second name is not, so every name has to be checked before
    // the statement runs.
    EXPECT_EQ(record_exists("OBJ_ITEM_IX", 2, "ITEM_NO", "T-1", "REV;", "A"), RC_FAILED);
    EXPECT_EQ(get_records("OBJ_ITEM_IX", rows, 1, 0), RC_FAILED);
    // Asked twice so that a refusal is seen to repeat: the list below must hold the
    // empty-condition code two times.
    EXPECT_EQ(get_records("OBJ_ITEM_IX", rows, 1, 0), RC_FAILED);
    EXPECT_EQ(codes(), (Names{"S-0002-TRNS-DYNSYNTAX", "S-0424-TRANS-WHERE_IS_EMPTY", "S-0424-TRANS-WHERE_IS_EMPTY"}));
}

// What a count with limit 1 and the existence test answer for a class and a
// condition: the result, whether an object was found, the codes reported.
struct Answer {
    // The result and the found flag are kept apart because they can disagree: RC_OK with nothing
    // found is a regular answer.
    Rc rc;
    bool found;
    Names codes;
    // Compares the three members in order, so two answers are equal only if their messages match
    // too.
    bool operator==(const Answer &) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it when a comparison
// fails. Without it the struct would be printed as raw bytes.
void PrintTo(const Answer &a, std::ostream *os)
{
    *os << "{rc " << static_cast<int>(a.rc) << ", found " << a.found << ", " << ::testing::PrintToString(a.codes)
        << "}";
}

class ObjExists : public ObjGet {
protected:
    Answer counted(const char *cls, const MDscEl *cond)
    {
        // Starts at -1, which counts as found. A call that fails without setting the count to 0
        // would therefore show up as a wrong answer.
        int32_t n = -1;
        const Rc rc = test_object(cls, 0, cond, 1, &n, TRANS_END_CALLER);
        return {rc, n != 0, codes()};
    }
    Answer probed(const char *cls, const MDscEl *cond)
    {
        // Starts as true for the same purpose: a refusal has to clear it.
        bool found = true;
        const Rc rc = test_object_exists(cls, cond, &found, TRANS_END_CALLER);
        return {rc, found, codes()};
    }
    // A link row of OBJ_LINK (identifier PARENT_NO, PARENT_REV, CHILD_ID).
    void add_link(const char *no, const char *rev, int child)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        // Takes a fresh identity number for the row and leaves it uncommitted, so the caller
        // decides between commit and rollback. The values follow the column order of OBJ_LINK.
        const std::string row = "INSERT INTO OBJ_LINK VALUES (" + std::to_string(++next_id_) + ", 1, 0, '" + no +
            "', '" + rev + "', " + std::to_string(child) + ", 1, 1.0)";
        ASSERT_EQ(esql_execute_immediate(row.c_str()), 0) << row << esql_ca()->sqlerrm;
    }
    void run(const char *statement)
    {
        // Unlike add_link this commits at once, so a later rollback does not touch the change.
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(esql_execute_immediate(statement), 0) << statement << esql_ca()->sqlerrm;
        commit();
    }
    // The link's identifier with the values given.
    static MDscEl *link_key(const char *no, const char *rev, int32_t child)
    {
        MDscEl *d = strings({{"PARENT_NO", no}, {"PARENT_REV", rev}}, 20);
        // EXPECT is used because a fatal ASSERT contains a plain return, which does not compile in
        // a function that returns a value.
        EXPECT_EQ(MDscAddEl(&d, 1, "CHILD_ID", KDT_LONG_TYPE, 4, 0, &child), RC_OK);
        return d;
    }
    static MDscEl *by_id(int32_t id)
    {
        // Builds the plain identity pair, with 1 as the database id that the fixture's rows have.
        // The caller takes the result over into a Dsc.
        MDscEl *d = nullptr;
        EXPECT_EQ(ETRN_MDscCreateObjID(&d, 1, 1, nullptr, nullptr), RC_OK);
        EXPECT_EQ(MDscSetValueN(d, 0, 0, &id), RC_OK);
        int16_t one = 1;
        EXPECT_EQ(MDscSetValueN(d, 1, 0, &one), RC_OK);
        return d;
    }
};

// Every way the count finds its tables, with objects there and not there
// and the refusals: the existence test says what the count says, on its
// first call of a condition's shape and on the calls after it.
TEST_F(ObjExists, AnswersAsTheCountOnEveryCallOfAShape)
{
    add_link("I-1", "A", item_);
    commit();
    // Both keys share the parent and differ in the child alone, so the second is answered no only
    // if the last key column is compared as well.
    Dsc stored(link_key("I-1", "A", item_)), other_child(link_key("I-1", "A", tool_));
    Dsc part(by_id(part_)), tool(by_id(tool_));
    Dsc full(strings({{"ITEM_NO", "P-1"}, {"REV", "B"}})), missing(strings({{"ITEM_NO", "P-9"}, {"REV", "B"}}));
    Dsc rev_a(strings({{"REV", "A"}})), descr(strings({{"DESCRIPTION", "no such"}}));
    Dsc parent_only(strings({{"PARENT_NO", "I-1"}}, 20)), bad_name(strings({{"A=1 OR 1", "v"}}));
    // The answers are written out so that the two functions cannot agree on something wrong. An
    // absent key gives RC_NOT_FOUND where the index table is used, but RC_OK with found false
    // where the class's own table is read, so callers must look at the flag.
    const struct {
        const char *what;
        const char *cls;
        const MDscEl *cond;
        Answer answer;
    } cases[] = {
        {"the identifier of a class without index table: stored", "OBJ_LINK", stored, {RC_OK, true, {}}},
        {"... not stored", "OBJ_LINK", other_child, {RC_OK, false, {}}},
        {"no identifier complete, no subclasses", "OBJ_LINK", parent_only, {RC_OK, true, {}}},
        {"by identity in a class without subclasses", "OBJ_PART", part, {RC_OK, true, {}}},
        {"... of an object of another class", "OBJ_PART", tool, {RC_OK, false, {}}},
        {"by identity over subclasses (index table)", "OBJ_ITEM", tool, {RC_OK, true, {}}},
        {"the key through the index table", "OBJ_ITEM", full, {RC_OK, true, {}}},
        {"... not there", "OBJ_ITEM", missing, {RC_NOT_FOUND, false, {}}},
        {"a partial key: one count in the index table", "OBJ_ITEM", rev_a, {RC_OK, true, {}}},
        {"no identifier: every table of the class", "OBJ_ITEM", descr, {RC_OK, false, {}}},
        {"no condition: no object located", "OBJ_LINK", nullptr, {RC_NOT_FOUND, false, {}}},
        {"a name that is no identifier", "OBJ_LINK", bad_name, {RC_FAILED, false, {"S-0002-TRNS-DYNSYNTAX"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(counted(c.cls, c.cond), c.answer);
        // The first call may have to build the statement for the shape and the later ones can use
        // it again, so a fault in the kept form would show from the second call on.
        for (int call = 1; call <= 3; ++call)
            EXPECT_EQ(probed(c.cls, c.cond), c.answer) << "call " << call;
    }
}

// A shape kept from an earlier call answers for the values and rows of each
// later call: other values, a row added and rolled back, the table dropped
// and made again, the class catalogue changed and read again.
TEST_F(ObjExists, AKeptShapeFollowsValuesRowsTablesAndTheCatalogue)
{
    add_link("I-1", "A", item_);
    commit();
    Dsc stored(link_key("I-1", "A", item_)), pending(link_key("I-2", "A", item_));
    const Answer yes{RC_OK, true, {}}, no{RC_OK, false, {}};
    // Makes the shape known before anything changes; the checks that follow are about calls that
    // can reuse it. The lower-case class name next must lead to the same table.
    ASSERT_EQ(probed("OBJ_LINK", stored), yes);
    EXPECT_EQ(probed("obj_link", pending), no);
    EXPECT_EQ(probed("OBJ_LINK", stored), yes);

    // A row of the caller's open work is found; rolled back, it is gone.
    add_link("I-2", "A", item_);
    bool found = false;
    ASSERT_EQ(test_object_exists("OBJ_LINK", pending, &found, TRANS_END_CALLER), RC_OK);
    EXPECT_TRUE(found);
    (void)trans_rollback();
    // The earlier yes for this key must not be remembered: what is kept is the shape of the
    // question, not its answer.
    EXPECT_EQ(probed("OBJ_LINK", pending), no);
    EXPECT_EQ(counted("OBJ_LINK", pending), no);

    // The table dropped: the engine's failure, as the count meets it; made
    // again, its rows.
    run("DROP TABLE OBJ_LINK");
    // The count's answer is taken as the measure and compared whole, so the probe must report the
    // same codes as well as the same result.
    const Answer dropped = counted("OBJ_LINK", stored);
    EXPECT_EQ(dropped.rc, RC_DB_ERROR);
    EXPECT_EQ(probed("OBJ_LINK", stored), dropped);
    run("CREATE TABLE OBJ_LINK (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ZZ_COUNTER "
        "DECIMAL(10,0) NOT NULL, PARENT_NO CHAR(20) NOT NULL, PARENT_REV CHAR(4) NOT NULL, CHILD_ID DECIMAL(10,0) "
        "NOT NULL, DB_CHILD_ID DECIMAL(5,0) NOT NULL, QTY DOUBLE PRECISION NOT NULL)");
    // Drops the description held for the old table before the new one is used under the same name.
    FSQL_FreeDescription("OBJ_LINK");
    // The committed row went with the old table. A yes here could come only from something
    // remembered.
    EXPECT_EQ(probed("OBJ_LINK", stored), no);
    add_link("I-2", "A", item_);
    commit();
    EXPECT_EQ(probed("OBJ_LINK", pending), yes);

    // A subclass of the link class, read from the catalogue anew: its
    // identifier without index table no longer locates an object.
    run("INSERT INTO ZZ_CLASS_HRC VALUES ('OBJ_LINK', 'OBJ_PAIR')");
    // The new subclass takes effect once the class metadata is read again. The kept shape has to
    // be dropped with it, since it was built for a class without subclasses.
    free_buffers();
    // The row is still in the table, but with a subclass the key has to be located through an
    // index table, and OBJ_LINK has none. The call therefore fails instead of searching the one
    // table it knows.
    const Answer inconsistent = counted("OBJ_LINK", pending);
    EXPECT_EQ(inconsistent, (Answer{RC_FAILED, false, {"S-0413-TRANS-NOTCONSISTENTDB"}}));
    EXPECT_EQ(probed("OBJ_LINK", pending), inconsistent);
    run("DELETE FROM ZZ_CLASS_HRC WHERE SON_CLASS_ID = 'OBJ_PAIR'");
    free_buffers();
    // Asked twice after the subclass is removed: the first call works from the catalogue read
    // anew, the second can use what that call kept.
    EXPECT_EQ(probed("OBJ_LINK", pending), yes);
    EXPECT_EQ(probed("OBJ_LINK", pending), yes);
}

} // namespace
