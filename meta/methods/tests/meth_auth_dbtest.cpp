// meth_auth_dbtest.cpp - method and action rules over a small model: items
// linked to documents (ITEM_DOC, joined by ITEM_ID and by the document's
// two-column key), datasets in areas, and events that reach methods through
// widget client data.
#include "core/array.h"
#include "core/array_store.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "gui/frm_dispatch.h"
#include "gui/frm_kit.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/tests/meta_db.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_descr.h"
#include "meta/methods/meth_table.h"
#include "testsupport/descr_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace metatest;

namespace {

const char *const kModel[] = {
    // DOC keyed by (DOC_KEY, REVISION); ITEM_DOC links items to documents.
    "DELETE FROM ZZ_CLASS_ATTR WHERE CLASS_ID IN ('DOC', 'ITEM_DOC')",
    "DELETE FROM ZZ_KEYS_IN_ID WHERE IDENTIFIER_ID IN (2, 4)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DOC', 'DOC_KEY', ' ', ' ', 0, 0, 1, 32, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 1, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DOC', 'REVISION', ' ', ' ', 0, 0, 1, 6, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 2, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('DOC', 'STATUS', ' ', ' ', 0, 0, 1, 10, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 3, 0)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM_DOC', 'ITEM_ID', 'ITEM', 'ITEM_ID', 1, 1, 1, 20, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 1, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM_DOC', 'DOC_KEY', 'DOC', 'DOC_KEY', 2, 1, 1, 32, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 2, 1)",
    "INSERT INTO ZZ_CLASS_ATTR VALUES ('ITEM_DOC', 'REVISION', 'DOC', 'REVISION', 2, 1, 1, 6, 0, ' ', ' ', ' ', 0, 1, 0, 0, 0, 0, 3, 1)",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (2, 1, 'DOC_KEY')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (2, 2, 'REVISION')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (4, 1, 'ITEM_ID')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (4, 2, 'DOC_KEY')",
    "INSERT INTO ZZ_KEYS_IN_ID VALUES (4, 3, 'REVISION')",
    "CREATE TABLE ITEM (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_ID CHAR(20) NOT NULL, "
    "UNIT DECIMAL(5,0) NOT NULL, MATERIAL DECIMAL(5,0) NOT NULL, GRADE DECIMAL(5,0) NOT NULL, "
    "REV_DATE DECIMAL(10,0) NOT NULL)",
    "CREATE TABLE DOC (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, DOC_KEY CHAR(32) NOT NULL, "
    "REVISION CHAR(6) NOT NULL, STATUS CHAR(10) NOT NULL)",
    "CREATE TABLE ITEM_DOC (ZZ_ID DECIMAL(10,0) NOT NULL, DB_ZZ_ID DECIMAL(5,0) NOT NULL, ITEM_ID CHAR(20) NOT NULL, "
    "DOC_KEY CHAR(32) NOT NULL, REVISION CHAR(6) NOT NULL)",
    "INSERT INTO ITEM VALUES (1, 1, 'A1', 1, 1, 1, 20240101)",
    "INSERT INTO ITEM VALUES (2, 1, 'A2', 2, 1, 1, 20240101)",
    "INSERT INTO DOC VALUES (11, 1, 'D1', 'A', 'open')",
    "INSERT INTO DOC VALUES (12, 1, 'D1', 'B', 'closed')",
    "INSERT INTO DOC VALUES (13, 1, 'D2', 'A', 'open')",
    // D1 A has one item, D2 A two; D1 B none (the revision is part of the join).
    "INSERT INTO ITEM_DOC VALUES (21, 1, 'A1', 'D1', 'A')",
    "INSERT INTO ITEM_DOC VALUES (22, 1, 'A1', 'D2', 'A')",
    "INSERT INTO ITEM_DOC VALUES (23, 1, 'A2', 'D2', 'A')",
    // Datasets: DS1 in a pre-release area, documents D1 A and D1 B; DS2 in a work area.
    "INSERT INTO AREA VALUES (31, 1, 0, 'PRE', 'host', '/pre', 'pre-release', 2)",
    "INSERT INTO AREA VALUES (32, 1, 0, 'WORK', 'host', '/work', 'work', 0)",
    "INSERT INTO DOC_DATASET VALUES (41, 1, 0, 'D1', 'A', 'DS1', '1', ' ')",
    "INSERT INTO DOC_DATASET VALUES (42, 1, 0, 'D1', 'B', 'DS1', '1', ' ')",
    "INSERT INTO DOC_DATASET VALUES (43, 1, 0, 'D1', 'B', 'DS2', '1', ' ')",
};

class Auth : public MetaDb {
protected:
    void SetUp() override
    {
        MetaDb::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : {"ZZ_METHODS", "ZZ_SUBMETHODS", "ZZ_MTHD_FUNC", "ZZ_CONDITIONS", "ZZ_METHOD_AUTH",
                                  "ZZ_ACTION_AUTH", "AREA", "DOC_DATASET", "DATASET"}) {
            const SchemaTable *t = SCHEMA_FindTable(table);
            ASSERT_NE(nullptr, t) << table;
            ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*t).c_str())) << table;
        }
        for (const char *row : kModel)
            ASSERT_EQ(0, esql_execute_immediate(row)) << row;
        ASSERT_EQ(0, esql_commit_work());
        ASSERT_EQ(0, esql_begin_work());
        free_buffers();
        METH_FreeAll();
        CNDT_FreeAll();
        Set_Auth_Req(1);
        codes();
    }
    void TearDown() override
    {
        free_buffers();
        METH_FreeAll();
        CNDT_FreeAll();
        MetaDb::TearDown();
    }
    static void rule(const std::string &row)
    {
        ASSERT_EQ(0, esql_execute_immediate(row.c_str())) << row;
        ASSERT_EQ(0, esql_commit_work());
        ASSERT_EQ(0, esql_begin_work());
    }
    static long count_code(const char *code)
    {
        long n = 0;
        for (const std::string &c : codes())
            if (c.compare(0, 6, code, 6) == 0)
                ++n;
        return n;
    }
};

TEST_F(Auth, MethodRuleOfTheClassElseOfStarElseNone)
{
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('EDIT', '*', ' ', '1 == 0')");
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('EDIT', 'DOC', ' ', '2 > 1')");
    MethCtx ctx{};
    EXPECT_EQ(RC_OK, ECOM_AUTH_MethChk(&ctx, "EDIT", "DOC"));
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_MethChk(&ctx, "EDIT", "ITEM"));
    EXPECT_EQ(1, count_code("E-0033-AUTH-NOAUTH"));

    // No rule at all: allowed, and the empty answer is cached until the
    // metadata buffers are freed.
    EXPECT_EQ(RC_OK, ECOM_AUTH_MethChk(&ctx, "VIEW", "ITEM"));
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('VIEW', '*', ' ', '1 == 0')");
    EXPECT_EQ(RC_OK, ECOM_AUTH_MethChk(&ctx, "VIEW", "ITEM"));
    free_buffers();
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_MethChk(&ctx, "VIEW", "ITEM"));

    MethAuthRec rec{};
    std::strcpy(rec.METHOD_ID, "EDIT");
    std::strcpy(rec.CLASS_ID, "DOC");
    ASSERT_EQ(RC_OK, METH_AUTH_ReadDB(&rec));
    EXPECT_STREQ("2 > 1", rec.AUTH_COND);
    std::strcpy(rec.CLASS_ID, "NONE");
    EXPECT_EQ(RC_NOT_FOUND, METH_AUTH_ReadDB(&rec));
    EXPECT_STREQ("NONE", rec.CLASS_ID);
    EXPECT_STREQ("", rec.AUTH_COND);
}

TEST_F(Auth, BrokenConditionsAndUnresolvedNames)
{
    // A syntax error: its position within the condition, then the refusal.
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('BAD', '*', ' ', '1 == (2')");
    MethCtx ctx{};
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_MethChk(&ctx, "BAD", "DOC"));
    const std::vector<std::string> seen = codes();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0u, seen[0].find("E-0228"));
    EXPECT_EQ(0u, seen[1].find("E-0033"));

    // An alias whose object is missing refuses with 5 and no E-0033, even
    // when the condition is empty.
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('MISS', '*', 'U=&CLD.NOBODY.NAME', ' ')");
    EXPECT_EQ(RC_NOT_FOUND, ECOM_AUTH_MethChk(&ctx, "MISS", "DOC"));
    EXPECT_EQ(0, count_code("E-0033-AUTH-NOAUTH"));
    // A name the condition reads that nothing resolves.
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('NONAME', '*', ' ', 'GHOST.X == 1')");
    EXPECT_EQ(RC_NOT_FOUND, ECOM_AUTH_MethChk(&ctx, "NONAME", "DOC"));
    const std::vector<std::string> warned = codes();
    ASSERT_EQ(1u, warned.size());
    EXPECT_EQ(0u, warned[0].find("W-0020"));
    // A value that is neither a reference nor a path is a broken rule.
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('ODD', '*', 'X=Y', '1 == 1')");
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_MethChk(&ctx, "ODD", "DOC"));
    EXPECT_EQ(1, count_code("E-0109-COMM-INV_REFERENCE"));
}

TEST_F(Auth, ConditionReadsTheObjectUnderItsNames)
{
    rule("INSERT INTO ZZ_ACTION_AUTH VALUES (2, 'DOC', ' ', 'DOC.STATUS == \"open\"')");
    rule(
        "INSERT INTO ZZ_ACTION_AUTH VALUES (3, 'DOC', 'D=DOC,OTHER', 'D.STATUS == \"open\" && OTHER.DOC_KEY == \"D1\"')");
    const struct {
        short action;
        short complete;
        std::vector<std::pair<const char *, const char *>> object;
        Rc expected;
    } cases[] = {
        {2, 1, {{"DOC_KEY", "D1"}, {"REVISION", "B"}, {"STATUS", "open"}}, RC_OK},     // as passed
        {2, 0, {{"DOC_KEY", "D1"}, {"REVISION", "B"}, {"STATUS", "open"}}, RC_FAILED}, // the stored row is closed
        {2, 0, {{"DOC_KEY", "D1"}, {"REVISION", "A"}}, RC_OK},                         // read again by its key
        {3, 1, {{"DOC_KEY", "D1"}, {"STATUS", "open"}}, RC_OK},                        // alias D and bare OTHER
        {3, 1, {{"DOC_KEY", "D2"}, {"STATUS", "open"}}, RC_FAILED},
    };
    for (const auto &c : cases) {
        MDscEl *object = nullptr;
        std::vector<const char *> names;
        std::vector<short> types, lengths;
        for (const auto &v : c.object) {
            names.push_back(v.first);
            types.push_back(KDT_STR_TYPE);
            lengths.push_back(32);
        }
        (void)MDscCreate(&object, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                         names.data(), types.data(), lengths.data());
        for (const auto &v : c.object)
            (void)MDscSetValue(object, v.first, 0, v.second);
        EXPECT_EQ(c.expected, ECOM_AUTH_ObjChk("DOC", c.action, c.complete, object, 1))
            << c.action << " " << c.complete << " " << c.object[0].second;
        MDscFree(object, 1);
    }
    // A key that is not stored any more.
    TestDescr gone({{"DOC_KEY", "D9"}, {"REVISION", "A"}}, {}, 32);
    EXPECT_EQ(RC_NOT_FOUND, ECOM_AUTH_ObjChk("DOC", 2, 0, gone.d, 1));
    // No key at all.
    TestDescr keyless({{"STATUS", "open"}}, {}, 32);
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_ObjChk("DOC", 2, 0, keyless.d, 1));
    EXPECT_EQ(1, count_code("S-0259-COMM-IDENT_IS_ABSENT"));
    // Switched off, nothing is asked.
    {
        AuthChecksOff off;
        EXPECT_EQ(RC_OK, ECOM_AUTH_ObjChk("DOC", 2, 0, keyless.d, 1));
    }
}

TEST_F(Auth, PathAliasesJoinAlongLinkClasses)
{
    // Items linked to the document under check; one row fills I.ITEM_ID,
    // several leave it empty, and the rows reach the condition as well.
    rule("INSERT INTO ZZ_ACTION_AUTH VALUES (2, 'DOC', 'I=ITEM-ITEM_DOC-DOC', 'I.ITEM_ID == \"A1\"')");
    rule("INSERT INTO ZZ_ACTION_AUTH VALUES (3, 'DOC', 'I=ITEM-ITEM_DOC-DOC+I.UNIT = 2', 'I.ITEM_ID == \"A2\"')");
    rule("INSERT INTO ZZ_ACTION_AUTH VALUES (4, 'DOC', 'I=ITEM-ITEM_DOC-NOPE', 'I.ITEM_ID == \"A1\"')");
    const struct {
        short action;
        const char *key;
        const char *revision;
        Rc expected;
    } cases[] = {
        {2, "D1", "A", RC_OK},     // one linked item
        {2, "D2", "A", RC_FAILED}, // two: the dotted field stays empty
        {2, "D1", "B", RC_FAILED}, // none (the revision is part of the join)
        {3, "D2", "A", RC_OK},     // the extra condition keeps one of the two
    };
    for (const auto &c : cases) {
        TestDescr doc({{"DOC_KEY", c.key}, {"REVISION", c.revision}}, {}, 32);
        EXPECT_EQ(c.expected, ECOM_AUTH_ObjChk("DOC", c.action, 1, doc.d, 1)) << c.action << c.key << c.revision;
    }
    codes();
    // A target that was never named: the class under check, which has no
    // fields under that name.
    TestDescr doc({{"DOC_KEY", "D1"}, {"REVISION", "A"}}, {}, 32);
    EXPECT_EQ(RC_NOT_FOUND, ECOM_AUTH_ObjChk("DOC", 4, 1, doc.d, 1));

    AuthLinkSrc src;
    ASSERT_TRUE(get_link_src("ITEM-2-ITEM_DOC-X-3-DOC", src));
    EXPECT_EQ("ITEM", src.cls);
    ASSERT_EQ(2u, src.chain.size());
    EXPECT_EQ("ITEM_DOC", src.chain[0].name);
    EXPECT_EQ(2, src.chain[0].number);
    EXPECT_EQ("X", src.chain[1].name);
    EXPECT_EQ(1, src.chain[1].number);
    EXPECT_EQ("DOC", src.target.name);
    EXPECT_EQ(3, src.target.number);
    EXPECT_FALSE(get_link_src("ITEM", src));

    // The document's key is one reference of two columns, either way round.
    MDscEl *left = nullptr, *right = nullptr;
    ASSERT_EQ(RC_OK, get_join_mdsc("DOC", 1, "ITEM_DOC", &left, &right));
    ASSERT_EQ(2, MDscCount(left));
    EXPECT_STREQ("DOC_KEY", left[0].name);
    EXPECT_STREQ("REVISION", right[1].name);
    MDscFree(left, 1);
    MDscFree(right, 1);
    EXPECT_EQ(RC_FAILED, get_join_mdsc("DOC", 2, "ITEM_DOC", &left, &right));
    MDscFree(left, 1);
    MDscFree(right, 1);
}

// The rows of a path alias are copied into an Array that takes its layout;
// each allocation of the Array layer failing in turn gives a reported 3 (or
// the check passes when the failure hit nothing it needed), and the layout is
// freed once (the sanitizer run would see a double free or a leak).
TEST_F(Auth, AFailingArrayOfAPathAliasFreesItsLayoutOnce)
{
    rule("INSERT INTO ZZ_ACTION_AUTH VALUES (2, 'DOC', 'I=ITEM-ITEM_DOC-DOC', 'I.ITEM_ID == \"A1\"')");
    TestDescr doc({{"DOC_KEY", "D2"}, {"REVISION", "A"}}, {}, 32); // two linked items: their rows are copied
    bool failed = false;
    for (int allocations = 0; allocations < 8; ++allocations) {
        array_store::fail_allocation_after(allocations);
        const Rc rc = ECOM_AUTH_ObjChk("DOC", 2, 1, doc.d, 1);
        array_store::fail_allocation_after(-1);
        EXPECT_EQ(RC_FAILED, rc) << allocations; // refused (the dotted field stays empty) or failed
        failed = failed || !codes().empty();
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_ObjChk("DOC", 2, 1, doc.d, 1));
}

TEST_F(Auth, ReferenceAliasesReadTheMethodContext)
{
    rule("INSERT INTO ZZ_METHOD_AUTH VALUES ('OWN', '*', 'U=&CLD.USR.NAME', 'U.NAME == \"bob\"')");
    Set *cld = SetCreate("CLD");
    const char *name = "NAME";
    const short type = KDT_STR_TYPE, length = 10;
    MDscEl *values = nullptr;
    (void)MDscCreate(&values, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 1, &name, &type, &length);
    (void)MDscSetValue(values, "NAME", 0, "bob");
    Entity *user = EntityCreate("USR", &values, 1);
    ASSERT_EQ(RC_OK, SetAddEl(cld, user, 1));
    MethCtx ctx{};
    ctx.cld = cld;
    EXPECT_EQ(RC_OK, ECOM_AUTH_MethChk(&ctx, "OWN", "DOC"));
    Entity *stored = static_cast<Entity *>(SetGetAddressByName(cld, "USR"));
    (void)MDscSetValue(stored->descr, "NAME", 0, "eve");
    EXPECT_EQ(RC_FAILED, ECOM_AUTH_MethChk(&ctx, "OWN", "DOC"));
    SetFree(cld, 1);
}

TEST_F(Auth, DatasetInPreReleaseAreaFollowsItsDocuments)
{
    rule("INSERT INTO DATASET (ZZ_ID, DB_ZZ_ID, ZZ_COUNTER, DSET_KEY, REVISION, DSET_NAME, AREA_KEY, FORMAT, "
         "TITLE_TYPE, PROJECT_ID, DESCRIPTION, STORAGE_ID, ORIG_AREA_KEY, CLASSIFICATION, PAGE_SIZE, PAGE_NO, SCALE, "
         "INTEGER1, INTEGER2, INTEGER3, INTEGER4, INTEGER5, STRING1, STRING2, STRING3, STRING4, STRING5) VALUES "
         "(51, 1, 0, 'DS1', '1', 'a.dwg', 'PRE', 0, 0, ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', "
         "' ', ' ')");
    // Documents may be updated only while open: D1 B is closed.
    rule("INSERT INTO ZZ_ACTION_AUTH VALUES (2, 'DOC', ' ', 'DOC.STATUS == \"open\"')");
    TestDescr in_pre({{"DSET_KEY", "DS1"}, {"REVISION", "1"}}, {}, 32);
    TestDescr in_work({{"DSET_KEY", "DS2"}, {"REVISION", "1"}, {"AREA_KEY", "WORK"}}, {}, 32);
    EXPECT_EQ(RC_FAILED, DCOM_AUTH_ObjChk("dataset ", 2, 1, in_pre.d, 1));
    EXPECT_EQ(1, count_code("E-0033-AUTH-NOAUTH"));
    EXPECT_EQ(RC_OK, DCOM_AUTH_ObjChk("DATASET", 3, 1, in_pre.d, 1));  // other actions: no documents
    EXPECT_EQ(RC_OK, DCOM_AUTH_ObjChk("DATASET", 2, 1, in_work.d, 1)); // not a pre-release area
    rule("UPDATE DOC SET STATUS = 'open'");
    EXPECT_EQ(RC_OK, DCOM_AUTH_ObjChk("DATASET", 2, 1, in_pre.d, 1));
    EXPECT_EQ(RC_FAILED, DCOM_AUTH_ObjChk(nullptr, 2, 1, in_pre.d, 1));
    EXPECT_EQ(1, count_code("S-0249-COMM-PROGRAM_ERROR"));
}

} // namespace

namespace {

// A kit stand-in: client data per widget and one list box's selection.
struct FakeKit {
    std::map<void *, void *> client;
    std::vector<short> selected; // per list row, 1-based rows
    int32_t cursor = 1;
    short column = 1;
};
FakeKit g_kit;

FrmKitHooks fake_hooks()
{
    FrmKitHooks k;
    k.wgt_client_data = [](void *widget) -> void * {
        const auto it = g_kit.client.find(widget);
        return it == g_kit.client.end() ? nullptr : it->second;
    };
    k.lbox_rows_num = [](void *) -> int32_t { return static_cast<int32_t>(g_kit.selected.size()); };
    k.lbox_go_col_row = [](void *, short column, int32_t row) -> Rc {
        g_kit.cursor = row;
        g_kit.column = column;
        return RC_OK;
    };
    k.lbox_get_pos = [](void *, int32_t *row, short *column, short *selected) -> Rc {
        *row = g_kit.cursor;
        *column = g_kit.column;
        *selected = g_kit.selected[g_kit.cursor - 1];
        return RC_OK;
    };
    return k;
}

// What the last run of the built-in "SeenBy" saw.
struct Seen {
    int runs = 0;
    MethCtx ctx{};
    // The context's class name is the run's own text, gone when the run ends:
    // kept as a copy.
    std::string class_name;
    std::vector<short> marks;
};
Seen g_seen;

[[nodiscard]] Rc seen_by(MethCtx *ctx, uint16_t)
{
    ++g_seen.runs;
    g_seen.ctx = *ctx;
    g_seen.class_name = ctx->class_name != nullptr ? ctx->class_name : "";
    g_seen.marks.clear();
    for (int32_t row = 0; row < FRM_Fro_GetElNum(ctx->target); ++row)
        g_seen.marks.push_back(FRM_GetRowMark(ctx->target, row, 1));
    return RC_OK;
}

FrmEvent *one_event(int32_t type)
{
    auto *event = static_cast<FrmEvent *>(std::calloc(1, sizeof(FrmEvent)));
    event->event_type = type;
    event->built_in = 1;
    std::strcpy(event->method_id, "SeenBy");
    return event;
}

} // namespace

TEST_F(Auth, WidgetEventsRunWithTheListSelectionMarked)
{
    (void)METH_RegisterHandler("SeenBy", seen_by);
    const FrmKitHooks saved = frm_kit();
    frm_kit() = fake_hooks();
    g_seen = Seen{};

    FrmFrame *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(frame->FRM_ID, "EVENTS");
    frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &list = frame->objects[frame->object_count++];
    std::strcpy(list.id, "LIST");
    std::strcpy(list.base_class, "ITEM");
    list.kind = FRM_KIND_TABLE;
    list.frame = frame;
    list.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    FrmField &field = list.fields[list.field_count++];
    std::strcpy(field.id, "NAME");
    std::strcpy(field.name, "NAME");
    field.data_type = DataType::Str;
    field.data_length = 10;
    field.visibility = 2;
    field.owner = &list;
    field.events = one_event(FRM_EV_SELECT);
    field.event_count = 1;
    list.events = one_event(FRM_EV_SELECTION);
    list.event_count = 1;
    ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame, &list));
    for (const char *name : {"a", "b", "c"}) {
        TestDescr row({{"NAME", name}}, {}, 32);
        ASSERT_EQ(RC_OK, FRM_Fro_AddEl(&list, row.d, 0, 0, 0));
    }
    (void)FRM_SetRowMark(&list, 0, 1, 1); // a stale mark the kit no longer shows

    int window = 0, list_widget = 0, field_widget = 0, stranger = 0;
    GuiWinClientData window_data{frame, &list, &field};
    GuiWgtClientData field_data{&field, &list, frame, nullptr};
    GuiObjPair pair{&list, frame};
    GuiObjClientData list_data{&pair};
    g_kit.client = {{&window, &window_data}, {&field_widget, &field_data}, {&list_widget, &list_data}};
    g_kit.selected = {0, 1, 1};
    g_kit.cursor = 1;
    frame->window = &window;
    list.widget = &list_widget;

    short found = 0;
    EXPECT_EQ(RC_OK, GUI_Meth_CallByFldHandle(&field_widget, FRM_EV_SELECT, &found));
    EXPECT_EQ(1, found);
    ASSERT_EQ(1, g_seen.runs);
    EXPECT_EQ((std::vector<short>{0, 1, 1}), g_seen.marks);
    EXPECT_EQ(&list, g_seen.ctx.target); // the focused list, from the window's record
    EXPECT_EQ(&list, g_seen.ctx.list_obj);
    EXPECT_EQ(&field, g_seen.ctx.field);
    EXPECT_EQ("ITEM", g_seen.class_name);
    EXPECT_EQ(1, g_kit.cursor); // the list's cursor is put back

    // Nothing bound, or nothing to call: found 0 and 1; no widget: 3.
    const struct {
        void *widget;
        int32_t kind; // -1: a field widget
        int32_t type;
        Rc result;
        short found;
    } cases[] = {
        {&field_widget, -1, FRM_EV_VALIDATE, RC_OK, 0}, {&stranger, -1, FRM_EV_SELECT, RC_OK, 0},
        {nullptr, -1, FRM_EV_SELECT, RC_FAILED, 0},     {&list_widget, 2, FRM_EV_SELECTION, RC_OK, 0},
        {&list_widget, 1, FRM_EV_SELECTION, RC_OK, 1},  {nullptr, 1, FRM_EV_SELECTION, RC_FAILED, 0},
    };
    for (const auto &c : cases) {
        found = 7;
        const Rc rc = c.kind < 0 ? GUI_Meth_CallByFldHandle(c.widget, c.type, &found)
                                 : GUI_Meth_CallByObjHandle(c.widget, frm_obj_kind(c.kind), c.type, &found);
        EXPECT_EQ(c.result, rc) << c.kind << " " << c.type;
        EXPECT_EQ(c.found, found) << c.kind << " " << c.type;
    }
    EXPECT_EQ(2, g_seen.runs);

    // A list of a shown frame whose widget is gone: nothing runs.
    list.widget = nullptr;
    EXPECT_EQ(RC_FAILED, GUI_Meth_CallByFldCD(&field_data, FRM_EV_SELECT, &found));
    EXPECT_EQ(1, count_code("E-0500-GUI-HANDLE_NULL"));
    EXPECT_EQ(2, g_seen.runs);

    frame->window = nullptr;
    frm_kit() = saved;
    g_kit = FakeKit{};
    (void)FRM_Free(0, frame, 1);
}
