// frm_load_dbtest.cpp - loading seeded frames: records, configurations, the
// session cache file, failures that leave nothing behind.
#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_dump.h"
#include "core/ltb.h"
#include "db/schema_create.h"
#include "db/tests/schema_run_program.h"
#include "core/mdsc_edit.h"
#include "gui/frm_fields.h"
#include "gui/frm_obj.h"
#include "gui/tests/frm_db.h"
#include "meta/methods/meth_ctx.h"
#include "meta/catalogue/grattr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace frmtest;

namespace {

// Loads seeded frames from the database, from the session cache file and from local table files,
// and compares the text dump or single members of the result. FrmLoad uses the MAIN frame of the
// shared fixture; FrmFields adds the frame GEN, whose fields are generated from class attributes,
// and loads it through FRM_FrameLoadDyn. Rows and cache entries outlive a load, so a test that
// changes tables and loads again has to switch the cache file off, empty the caches or ask for
// another configuration. Expected error codes are compared as whole lists, which is why codes() is
// called beforehand to drop older ones.
const char *const kMainDump =
    "FRAME MAIN title=\"Main frame\" templ=TMAIN modal=0\n"
    "  EVENT type=1 cond= method=OPEN_M activ= options=\"A=1\"\n"
    "OBJECT LIST kind=1 class=ITEM templ= vis=2 internal=Array\n"
    "  EVENT type=2 cond= method=OWN2 activ=PANEL options=\"\"\n"
    "  EVENT type=3 cond= method=GEN3 activ= options=\"\"\n"
    "  FIELD ZZ_ID name=ZZ_ID class=ITEM alias= kind=5 type=5 len=4 vis=0 access=0 ref=\n"
    "  FIELD DB_ZZ_ID name=DB_ZZ_ID class=ITEM alias= kind=5 type=4 len=2 vis=0 access=0 ref=\n";

using FrmLoad = FrmDb;

TEST_F(FrmLoad, SeededFrameLoadsObjectsFieldsAndEvents)
{
    // The lower-case name finds the frame too; the dump shows it as MAIN.
    FrmFrame *frame = load("main");
    ASSERT_NE(nullptr, frame) << ::testing::PrintToString(codes());
    const std::string dump = FRM_DumpFrame(frame);
    // The dump has to begin with the expected text; what follows LIST is checked piece by piece
    // below.
    EXPECT_EQ(0u, dump.find(kMainDump)) << dump;
    // The generic type-2 event of LIST gave way to the frame's own.
    EXPECT_EQ(std::string::npos, dump.find("GEN2")) << dump;
    // The seed row of ITEM_ID gives 0 as its data length, and the 20 seen here comes from the
    // attribute of ITEM. NOTE below has no class, so it keeps the 30 of its own row.
    EXPECT_NE(std::string::npos,
              dump.find("OBJECT PANEL kind=0 class=ITEM templ= vis=2 internal=Entity\n"
                        "  FIELD ITEM_ID name=ITEM_ID class=ITEM alias= kind=4 type=1 len=20"))
        << dump;
    EXPECT_NE(std::string::npos, dump.find("    EVENT type=5 cond= method=VAL")) << dump;
    EXPECT_NE(std::string::npos, dump.find("  FIELD NOTE name= class= alias= kind=4 type=1 len=30 vis=2")) << dump;
    // The menu belongs to configuration B only.
    EXPECT_EQ(std::string::npos, dump.find("OBJECT MENU")) << dump;
    // MAIN names no other starting object, so the default active object is the first one in the
    // array.
    EXPECT_EQ(frame->objects[0].id, std::string(frame->dflt_activ_obj->id));

    // Internal objects: service fields first, then one element per field.
    const FrmObject *list = FRM_GetObjByID("LIST", frame);
    ASSERT_NE(nullptr, list);
    // The cast relies on the kind: a list (kind 1) has an Array inside and a panel (kind 0) an
    // Entity, as the dump above shows.
    MDsc row = static_cast<Array *>(list->internal)->descr;
    EXPECT_STREQ("ZZ_UPDATE_ROW", row[0].name);
    EXPECT_STREQ("ZZ_SEL_MARK", row[1].name);
    EXPECT_STREQ("ZZ_ROW_ID", row[2].name);
    // A list row has three service elements in front, so field i of the object is element 3 + i of
    // the row.
    EXPECT_STREQ("ZZ_ID", row[3].name);
    MDsc panel = static_cast<Entity *>(FRM_GetInternalObj(frame, "PANEL"))->descr;
    EXPECT_STREQ("ZZ_UPDATE_ROW", panel[0].name);
    // A panel has one service element in front, so field i is element 1 + i.
    EXPECT_STREQ("ITEM_ID", panel[1].name);
    EXPECT_STREQ("NOTE", panel[2].name);
    FRM_Close(frame);
}

TEST_F(FrmLoad, SecondLoadComesFromTheCacheFileWithoutStatements)
{
    FrmFrame *first = load("MAIN");
    ASSERT_NE(nullptr, first);
    // Taken as text now, because the frame is gone after FRM_Close and the later loads are
    // compared with it.
    const std::string dump = FRM_DumpFrame(first);
    FRM_Close(first);
    // The counter runs on through the whole process, so the test compares it before and after
    // instead of expecting a fixed number.
    const long before = frm_rows_statements();
    FrmFrame *second = load("MAIN");
    ASSERT_NE(nullptr, second) << ::testing::PrintToString(codes());
    // An unchanged counter proves that the second load took its rows from somewhere other than the
    // tables.
    EXPECT_EQ(before, frm_rows_statements());
    EXPECT_EQ(dump, FRM_DumpFrame(second));
    FRM_Close(second);

    // With the sign off nothing is read from or written to the file.
    FRM_SetSaveInFileSign(0);
    FrmFrame *third = load("MAIN");
    ASSERT_NE(nullptr, third);
    // The file still holds an entry for MAIN from the first load, yet the counter must rise,
    // because the sign rules out reading it.
    EXPECT_GT(frm_rows_statements(), before);
    EXPECT_EQ(dump, FRM_DumpFrame(third));
    FRM_Close(third);
}

TEST_F(FrmLoad, ConfigurationsChooseObjectsAndKeepTheirOwnCacheEntries)
{
    FrmFrame *plain = load("MAIN");
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, FRM_GetObjByTmplID("none", plain));
    // The condition map is empty, so neither C_A nor C_B is known and no secondary configuration
    // applies: LIST and PANEL remain.
    EXPECT_EQ(2, plain->object_count);
    FRM_Close(plain);
    codes();

    // C_A false, C_B true: secondary B places the menu too.
    conditions()["C_A"] = 0;
    // The ZZ_CONFIG rows are tried by number: row 1 (C_A) does not hold, row 2 (C_B) does and
    // gives B.
    conditions()["C_B"] = 1;
    FrmFrame *b = load("MAIN");
    ASSERT_NE(nullptr, b);
    // The objects placed under UNCONFIG stay and MENU joins them, 2 + 1 = 3. The plain entry
    // already in the cache file would give 2.
    EXPECT_EQ(3, b->object_count);
    ASSERT_NE(nullptr, FRM_GetObjByID("MENU", b));
    EXPECT_EQ(1, FRM_GetObjByID("MENU", b)->field_count);
    FRM_Close(b);

    // A changed primary configuration is not served from the entry of the old one.
    CNFG_SetPrimary("OTHER");
    conditions().clear();
    // The seeded placements belong to the primary DEFAULT. This row is the one placement for
    // OTHER, so a load that answers with more than PANEL has used the wrong entry.
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('MAIN', 'OTHER', 'UNCONFIG', 'PANEL', 0, 0, 2, 0, 0, 0)");
    FrmFrame *other = load("MAIN");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(1, other->object_count);
    EXPECT_STREQ("PANEL", other->objects[0].id);
    FRM_Close(other);
}

TEST_F(FrmLoad, TemplatesKeepOnePlaceholderOrFailTheLoad)
{
    // Three objects share the template T, and a frame may show one object for a template. Their
    // placement rows below differ in the primary configuration: X, Y and DEFAULT.
    exec("INSERT INTO ZZ_FRAME VALUES ('TPL', ' ', ' ', 0, 0, 0, 0, 0, ' ', 0, ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRM_OBJECT VALUES ('A1', 'T', ' ', 2, 0, ' ', 0, 0, ' ', ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRM_OBJECT VALUES ('A2', 'T', ' ', 2, 0, ' ', 0, 0, ' ', ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRM_OBJECT VALUES ('A3', 'T', ' ', 2, 0, ' ', 0, 0, ' ', ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('TPL', 'X', 'UNCONFIG', 'A1', 0, 0, 1, 0, 0, 0)");
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('TPL', 'Y', 'UNCONFIG', 'A2', 0, 0, 1, 0, 0, 0)");
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('TPL', 'DEFAULT', 'UNCONFIG', 'A3', 0, 0, 1, 0, 0, 0)");
    // The rows change between the loads of this test; an entry in the cache file would hide those
    // changes.
    FRM_SetSaveInFileSign(0);
    // A3 is configured and replaces the placeholder A1 in its place.
    FrmFrame *frame = load("TPL");
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(1, frame->object_count);
    EXPECT_STREQ("A3", frame->objects[0].id);
    // A configured object keeps the visibility of its placement row, here 1.
    EXPECT_EQ(1, frame->objects[0].visibility);
    FRM_Close(frame);
    // Nothing configured: the first of the template stays as a placeholder.
    CNFG_SetPrimary("Z");
    // With the DEFAULT row gone, the rows for X and Y are left, and neither matches the primary Z.
    exec("DELETE FROM ZZ_FRO_LINK WHERE FRM_OBJ_ID='A3'");
    frame = load("TPL");
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(1, frame->object_count);
    EXPECT_STREQ("A1", frame->objects[0].id);
    // The placement row of A1 says 1, but an object kept as a mere placeholder comes out with 2.
    EXPECT_EQ(2, frame->objects[0].visibility);
    FRM_Close(frame);
    // Two configured objects with one template fail the load.
    CNFG_SetPrimary("");
    // A1 and A2 now both have a row for DEFAULT, the primary used when the name is empty, so two
    // objects claim T at once.
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('TPL', 'DEFAULT', 'UNCONFIG', 'A1', 0, 0, 1, 0, 0, 0)");
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('TPL', 'DEFAULT', 'UNCONFIG', 'A2', 0, 0, 1, 0, 0, 0)");
    // Drops what the earlier loads may have reported, since the next list is compared exactly.
    codes();
    EXPECT_EQ(nullptr, load("TPL"));
    EXPECT_EQ(std::vector<std::string>{"E-0130-COMM-SAME_TMPL_REF"}, codes());
}

TEST_F(FrmLoad, FailedLoadsReportAndLeaveNoFrameInTheTree)
{
    struct Case {
        const char *sql;
        const char *frame;
        const char *code;
    } cases[] = {
        {nullptr, "NOPE", "S-0227-COMM-FRAME_NOT_FOUND"},
        {"INSERT INTO ZZ_FRAME_EVENT VALUES (' ', 'MAIN', ' ', 0, 4, ' ', 1, 0, 'X', 'GHOST', ' ')", "MAIN",
         "E-0127-COMM-WRONG_FRM_OBJ_ID"},
    };
    // The row added by the second case stays in the table and makes MAIN unloadable, so a case
    // that needs a working MAIN would have to come before it.
    for (const Case &c : cases) {
        if (c.sql != nullptr)
            exec(c.sql);
        codes();
        FrmFrame *frame = nullptr;
        // The third argument 1 asks for a place in the tree of open frames, which makes the check
        // for a null root below meaningful.
        EXPECT_EQ(RC_FAILED, FRM_FrameLoad(c.frame, nullptr, 1, nullptr, &frame, nullptr, 0, nullptr)) << c.frame;
        EXPECT_EQ(nullptr, frame);
        EXPECT_EQ(nullptr, FRM_GetRootFrame());
        EXPECT_EQ(std::vector<std::string>{c.code}, codes()) << c.frame;
    }
}

TEST_F(FrmLoad, TreeOfOpenFrames)
{
    FrmFrame *root = nullptr, *child = nullptr, *second = nullptr;
    ASSERT_EQ(RC_OK, FRM_FrameLoad("MAIN", nullptr, 1, nullptr, &root, nullptr, 0, nullptr));
    // The fourth argument is the parent. The same frame name may be open twice as long as the
    // second one hangs below the first.
    ASSERT_EQ(RC_OK, FRM_FrameLoad("MAIN", nullptr, 1, root, &child, nullptr, 0, nullptr));
    EXPECT_EQ(root, FRM_GetRootFrame());
    // A second root is refused and the failed load leaves nothing behind.
    EXPECT_EQ(RC_FAILED, FRM_FrameLoad("MAIN", nullptr, 1, nullptr, &second, nullptr, 0, nullptr));
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(std::vector<std::string>{"S-0228-COMM-FRAME_TREE_ERROR"}, codes());
    short found = 0;
    FRM_TreeContains(root, child, &found);
    EXPECT_EQ(1, found);
    FrmFrame *by_name = nullptr;
    found = 0;
    // The look-up by name ignores case and trailing blanks, so "main " finds MAIN.
    FRM_TreeFindByName(root, &by_name, "main ", &found);
    EXPECT_EQ(root, by_name);
    // A frame with children stays whole and linked.
    EXPECT_EQ(RC_FAILED, FRM_Free(1, root, 1));
    EXPECT_EQ(std::vector<std::string>{"S-0226-COMM-FRAME_HAS_CHLDRN"}, codes());
    EXPECT_EQ(root, FRM_GetRootFrame());
    // The refusal must come before anything is taken apart, so the objects and their internal
    // records are checked as well as the link in the tree.
    EXPECT_EQ(2, root->object_count);
    EXPECT_NE(nullptr, root->objects[0].internal);
    // Closing the child unlinks it from its parent; until that is done the root cannot be freed.
    FRM_Close(child);
    EXPECT_EQ(nullptr, root->first_child);
    // Freed without releasing: the record is cleared, nothing dangles.
    EXPECT_EQ(RC_OK, FRM_Free(1, root, 0));
    // With 0 as its last argument FRM_Free empties the frame and unlinks it but leaves the record
    // itself to the caller, who can then look at the null members.
    EXPECT_EQ(nullptr, root->objects);
    EXPECT_EQ(nullptr, root->internal_objects);
    EXPECT_EQ(nullptr, FRM_GetRootFrame());
    // The record is still allocated at this point, so the test gives it back itself.
    std::free(root);
}

} // namespace

namespace {

TEST_F(FrmLoad, SecondaryConfigurationFromConditionsOnCachedRows)
{
    // The rows for MAIN are C_A giving A, then C_B giving B. The first condition that holds
    // decides, so the last case yields A although both hold.
    struct Case {
        std::map<std::string, short> conditions;
        const char *expected;
    } cases[] = {
        {{{"C_A", 0}, {"C_B", 1}}, "B"},
        {{{"C_A", 0}, {"C_B", 0}}, ""},
        {{{"C_B", 1}}, "B"}, // C_A not defined: passed over
        {{{"C_A", 1}, {"C_B", 1}}, "A"},
    };
    // A value of -1 marks the first round, in which the rows are read and there is nothing to
    // compare with.
    long reads = -1;
    for (const Case &c : cases) {
        conditions() = c.conditions;
        // Filled with "x" so that the empty result of the second case is seen to be written, not
        // just left over.
        char configuration[10] = "x";
        ASSERT_EQ(RC_OK, CNFG_SelectSecondary("MAIN", nullptr, configuration, 0));
        EXPECT_STREQ(c.expected, configuration);
        // Only the first selection reads ZZ_CONFIG.
        if (reads >= 0) {
            EXPECT_EQ(reads, frm_rows_statements());
        }
        reads = frm_rows_statements();
    }
    // Frees the rows kept for MAIN, trailing blanks in the name ignored, so the next selection
    // costs exactly one statement again.
    ASSERT_EQ(RC_OK, CNFG_Free("MAIN   "));
    char configuration[10];
    ASSERT_EQ(RC_OK, CNFG_SelectSecondary("MAIN", nullptr, configuration, 0));
    EXPECT_EQ(reads + 1, frm_rows_statements());
}

TEST_F(FrmLoad, AFrameWithoutFieldsWritesNoAliasList)
{
    exec("INSERT INTO ZZ_FRAME VALUES ('BARE', ' ', ' ', 0, 0, 0, 0, 0, ' ', 0, ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRM_OBJECT VALUES ('X', ' ', ' ', 2, 0, ' ', 0, 0, ' ', ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('BARE', 'DEFAULT', 'UNCONFIG', 'X', 0, 0, 1, 0, 0, 0)");
    // The file size expected below is 504 bytes: 4 + 220 for the frame row, 4 + 260 for the
    // placement and four empty lists of 4 bytes. An alias list would add at least another 4-byte
    // header, even with no records.
    FrmFrame *frame = load("BARE");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(nullptr, frame->objects[0].internal); // kind 2 has none
    FRM_Close(frame);
    // frame row, one placement, no fields, then the three event lists.
    EXPECT_EQ(static_cast<std::uintmax_t>(4 + 220 + 4 + 260 + 4 + 4 + 4 + 4),
              std::filesystem::file_size(FRM_RSRC_FileName()));
}

} // namespace

namespace {

// GEN: a list with a "*" row on ITEM, a panel with an "@" row on DOC, and a
// panel on ITEM_DOC whose editable ITEM_ID field refers to ITEM.
const char *const kGenSeed[] = {
    "INSERT INTO ZZ_FRAME VALUES ('GEN', ' ', ' ', 0, 0, 300, 200, 0, ' ', 0, ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('GL', ' ', 'ITEM', 1, 20, ' ', 300, 100, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('GP', ' ', 'DOC', 0, 0, ' ', 300, 100, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRM_OBJECT VALUES ('GD', ' ', 'ITEM_DOC', 0, 0, ' ', 300, 100, ' ', ' ', 0, ' ', 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GEN', 'UNCONFIG', 'UNCONFIG', 'GL', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GEN', 'UNCONFIG', 'UNCONFIG', 'GP', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRO_LINK VALUES ('GEN', 'UNCONFIG', 'UNCONFIG', 'GD', 0, 0, 2, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('GL', 1, ' ', '*', 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('GP', 1, ' ', '@', 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRF_LINK VALUES ('GD', 1, 'G', 'ITEM_ID', 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0)",
    "INSERT INTO ZZ_FRAME_FIELD VALUES (' ', '@', ' ', ' ', ' ', ' ', ' ', ' ', 4, ' ', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, "
    "0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_FIELD VALUES ('G', 'ITEM_ID', ' ', 'ITEM_ID', ' ', ' ', ' ', ' ', 4, ' ', 0, 0, 0, 0, 1, "
    "0, 20, 0, 0, 0, 0, ' ', 0, ' ')",
    "INSERT INTO ZZ_FRAME_EVENT VALUES ('G', 'ITEM_ID', 'GEN', 2, 7, ' ', 1, 0, 'CHANGED', ' ', ' ')",
};

// Adds the rows of GEN to the database that already holds MAIN, for tests about generated fields,
// their events and their access.
class FrmFields : public FrmDb {
protected:
    void SetUp() override
    {
        FrmDb::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *row : kGenSeed)
            exec(row);
    }
    // Loads through the dynamic loader, with null as the result on failure. With 0 as the third
    // argument the frame stays out of the tree, so a test can have two frames without a parent
    // open at once. default_display set to 1 limits generated fields to those displayed by
    // default.
    FrmFrame *load_dyn(const char *id, short default_display, FrmFrame *parent = nullptr)
    {
        FrmFrame *frame = nullptr;
        (void)FRM_FrameLoadDyn(id, nullptr, 0, parent, &frame, nullptr, nullptr, "", nullptr, default_display, nullptr,
                               1);
        return frame;
    }
    // Turns each field into id/alias/kind/visibility, in the order of the array. A hidden ZZ_ID
    // without an alias in a list reads "ZZ_ID//5/0", and a shown DOC_ID with alias TRG in a panel
    // "DOC_ID/TRG/4/2".
    static std::vector<std::string> fields_of(const FrmObject *o)
    {
        std::vector<std::string> out;
        for (short i = 0; i < o->field_count; ++i)
            out.push_back(std::string(o->fields[i].id) + "/" + o->fields[i].alias + "/" +
                          std::to_string(to_stored(o->fields[i].kind)) + "/" + std::to_string(o->fields[i].visibility));
        return out;
    }
};

TEST_F(FrmFields, GeneratedFieldsDefaultEventsAndDisplayByDefault)
{
    FrmFrame *frame = load_dyn("GEN", 0);
    ASSERT_NE(nullptr, frame) << ::testing::PrintToString(codes());
    // The "*" row becomes two hidden service fields followed by the attributes of ITEM. Their kind
    // 5 is that of the seeded "*" field; the "@" field has kind 4, which the fields of GP show.
    EXPECT_EQ((std::vector<std::string>{"ZZ_ID//5/0", "DB_ZZ_ID//5/0", "ITEM_ID//5/2", "UNIT//5/2", "MATERIAL//5/2",
                                        "GRADE//5/2", "REV_DATE//5/2"}),
              fields_of(FRM_GetObjByID("GL", frame)));
    EXPECT_EQ((std::vector<std::string>{"ZZ_ID/TRG/4/0", "DB_ZZ_ID/TRG/4/0", "DOC_ID/TRG/4/2"}),
              fields_of(FRM_GetObjByID("GP", frame)));
    // The editable ITEM_ID of ITEM_DOC refers to ITEM: it gets ITEM's select
    // and validation methods, after its own event row.
    const FrmField *f = FRM_GetFldByID("ITEM_ID", FRM_GetObjByID("GD", frame));
    ASSERT_NE(nullptr, f);
    // The seed holds one event for this field, type 7. The other two are added by the loader, and
    // the array ends up in order of type: 2, 5, 7.
    ASSERT_EQ(3, f->event_count);
    EXPECT_EQ(2, f->events[0].event_type);
    EXPECT_STREQ("SEL", f->events[0].method_id);
    // The activated object is a pointer into the loaded frame, here to the very panel that holds
    // the field.
    EXPECT_STREQ("GD", f->events[0].activ_obj->id);
    EXPECT_EQ(5, f->events[1].event_type);
    EXPECT_STREQ("VALITEM", f->events[1].method_id);
    EXPECT_EQ(7, f->events[2].event_type);
    EXPECT_EQ(0, f->access); // without a parent frame no generated frame's field stays editable
    // The method access is kept apart from the access: the field may not be edited here, yet its
    // select method stays available and it still shows the icon.
    EXPECT_EQ(1, f->method_access);
    EXPECT_STREQ("prlicon.SELECT", f->icon);
    FRM_Close(frame);

    // Display by default: the list keeps the attributes with bit 2.
    FRM_SetSaveInFileSign(0);
    // The cache file was switched off just before, so that the changed display argument acts on
    // freshly read rows. ITEM_ID is the one attribute left; the hidden service fields do not
    // depend on the argument.
    frame = load_dyn("GEN", 1);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ((std::vector<std::string>{"ZZ_ID//5/0", "DB_ZZ_ID//5/0", "ITEM_ID//5/2"}),
              fields_of(FRM_GetObjByID("GL", frame)));
    FRM_Close(frame);
}

// A list that names an attribute before its "*" row shows it first, as wide
// as a generated column, and does not generate it again.
TEST_F(FrmFields, AnAttributeNamedBeforeTheGeneratedOnesLeadsAndIsNotRepeated)
{
    // The field rows are numbered: MATERIAL is 1 and "*" is 2, so the named attribute is in place
    // before the rest are generated. Its own sizes are 0, to be filled in by the loader.
    for (const char *row : {
             "INSERT INTO ZZ_FRAME VALUES ('GEN2', ' ', ' ', 0, 0, 300, 200, 0, ' ', 0, ' ', 0, ' ', 0)",
             "INSERT INTO ZZ_FRM_OBJECT VALUES ('GL2', ' ', 'ITEM', 1, 20, ' ', 300, 100, ' ', ' ', 0, ' ', 0)",
             "INSERT INTO ZZ_FRO_LINK VALUES ('GEN2', 'UNCONFIG', 'UNCONFIG', 'GL2', 0, 0, 2, 0, 0, 0)",
             "INSERT INTO ZZ_FRF_LINK VALUES ('GL2', 1, 'GL2', 'MATERIAL', 0, 0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0)",
             "INSERT INTO ZZ_FRF_LINK VALUES ('GL2', 2, ' ', '*', 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0)",
             "INSERT INTO ZZ_FRAME_FIELD VALUES ('GL2', 'MATERIAL', ' ', 'MATERIAL', ' ', ' ', ' ', ' ', 5, ' ', 0, 0, "
             "0, 0, 0, 0, 0, 0, 0, 0, 0, ' ', 0, ' ')",
         })
        exec(row);
    // GEN names no attribute of ITEM in its list, so its MATERIAL serves as the generated column
    // to compare with.
    FrmFrame *plain = load_dyn("GEN", 0);
    FrmFrame *frame = load_dyn("GEN2", 0);
    ASSERT_NE(nullptr, plain) << ::testing::PrintToString(codes());
    ASSERT_NE(nullptr, frame) << ::testing::PrintToString(codes());
    FrmObject *list = FRM_GetObjByID("GL2", frame);
    // Seven fields, as many as in GEN: MATERIAL has moved to the front and is left out of its
    // usual place between UNIT and GRADE.
    EXPECT_EQ((std::vector<std::string>{"MATERIAL//5/2", "ZZ_ID//5/0", "DB_ZZ_ID//5/0", "ITEM_ID//5/2", "UNIT//5/2",
                                        "GRADE//5/2", "REV_DATE//5/2"}),
              fields_of(list));
    const FrmField *named = FRM_GetFldByID("MATERIAL", list);
    const FrmField *generated = FRM_GetFldByID("MATERIAL", FRM_GetObjByID("GL", plain));
    ASSERT_NE(nullptr, named);
    ASSERT_NE(nullptr, generated);
    EXPECT_EQ(generated->vis_length, named->vis_length);
    EXPECT_EQ(generated->data_length, named->data_length);
    FRM_Close(frame);
    FRM_Close(plain);
}

TEST_F(FrmFields, ParentModeSetsTheAccessOfGeneratedFields)
{
    FrmFrame *parent = load("MAIN");
    ASSERT_NE(nullptr, parent);
    // ITEM_ID is a key attribute of ITEM, UNIT is not.
    struct Case {
        short mode;
        // The expected access of the key attribute and of the other one. Modes 0 and 3 close both,
        // 2 and 5 open both, and 1 and 4 open UNIT but not the key.
        int32_t item_id, unit;
    } cases[] = {{3, 0, 0}, {0, 0, 0}, {2, 1, 1}, {5, 1, 1}, {1, 0, 1}, {4, 0, 1}};
    for (const Case &c : cases) {
        // Takes out the entity of the round before, so that the set holds one ACCESS_MODE, with
        // the current value. In the first round there is nothing of that name to delete.
        SetDelElByName(parent->cld, "ACCESS_MODE");
        const char *names[] = {"ACCESS_MODE"};
        short types[] = {KDT_SHORT_TYPE};
        short lengths[] = {2};
        // The mode reaches the loader as client data of the parent: an entity named ACCESS_MODE
        // with one short element of the same name.
        MDscEl *d = nullptr;
        void *block = nullptr;
        (void)MDscCreate(&d, 0, 1, &block, 1, names, types, lengths);
        (void)MDscSetValueN(d, 0, 0, &c.mode);
        (void)SetAddEl(parent->cld, EntityCreate("ACCESS_MODE", &d, 1), 1);
        // The cache file is in use and the mode changes from round to round, so the access has to
        // follow the parent at each load and not a result kept from an earlier one.
        FrmFrame *frame = load_dyn("GEN", 0, parent);
        ASSERT_NE(nullptr, frame) << c.mode;
        EXPECT_EQ(c.item_id, FRM_GetFldByID("ITEM_ID", FRM_GetObjByID("GL", frame))->access) << c.mode;
        EXPECT_EQ(c.unit, FRM_GetFldByID("UNIT", FRM_GetObjByID("GL", frame))->access) << c.mode;
        FRM_Close(frame);
    }
    FRM_Close(parent);
}

TEST_F(FrmFields, AnAmbiguousClassFailsAndRightToLeftMirrors)
{
    // The object GP gets the class DOC twice, under the aliases D1 and D2. A field that names the
    // class alone could mean either, and the whole load fails.
    exec("INSERT INTO ZZ_FRMOBJ_CLS VALUES ('GEN', 'GP', 'DOC', 'D1')");
    exec("INSERT INTO ZZ_FRMOBJ_CLS VALUES ('GEN', 'GP', 'DOC', 'D2')");
    codes();
    EXPECT_EQ(nullptr, load_dyn("GEN", 0));
    EXPECT_EQ(std::vector<std::string>{"S-0253-COMM-ALIAS_MUST_BE_DEF"}, codes());

    // A process-wide setting, so it is put back to 0 further down, once the frame is loaded and
    // the later field added.
    settings_get()->rtl_frames = 1;
    FrmFrame *frame = load("MAIN");
    ASSERT_NE(nullptr, frame);
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);
    // Mirroring takes the position and the size from the width of 300: data at 10 with size 50
    // moves to 300 - 10 - 50 = 240.
    EXPECT_EQ(240, FRM_GetFldByID("NOTE", panel)->data_x);
    EXPECT_EQ(280, FRM_GetFldByID("NOTE", panel)->tit_x);
    // A field added later is mirrored once; the others stay as they are.
    FrmFieldRow extra{};
    std::snprintf(extra.FRM_OBJ_ID, sizeof extra.FRM_OBJ_ID, "PANEL");
    std::snprintf(extra.FRM_FLD_ID, sizeof extra.FRM_FLD_ID, "LATE");
    extra.FRM_FLD_TYPE = 4;
    extra.DATA_TYPE = KDT_SHORT_TYPE;
    extra.DATA_LENGTH = 2;
    extra.DATA_X_LOCATION = 20;
    extra.DATA_X_SIZE = 50;
    // The setting is still on here, so the new field is mirrored as it is added.
    ASSERT_EQ(RC_OK, FRM_FieldsAdd(frame, nullptr, "", nullptr, 0, {extra}, 0));
    settings_get()->rtl_frames = 0;
    panel = FRM_GetObjByID("PANEL", frame);
    // 300 - 20 - 50 = 230.
    EXPECT_EQ(230, FRM_GetFldByID("LATE", panel)->data_x);
    // Mirroring NOTE a second time would bring it back to 300 - 240 - 50 = 10.
    EXPECT_EQ(240, FRM_GetFldByID("NOTE", panel)->data_x);
    FRM_Close(frame);
}

} // namespace

namespace {

TEST_F(FrmFields, ThePlaceholderGraphicAttributeBecomesTheKindsDefault)
{
    // Row 50 is the placeholder, recognised by its name. Rows 51 and 52 are the defaults that
    // should take its place for the data and for the title.
    exec("INSERT INTO ZZ_GR_ATTR VALUES (50, 'DEFAULT_GR_ATTR', ' ', ' ', ' ', ' ', ' ', ' ')");
    exec("INSERT INTO ZZ_GR_ATTR VALUES (51, 'EDIT_FLD_1', ' ', ' ', ' ', ' ', ' ', ' ')");
    exec("INSERT INTO ZZ_GR_ATTR VALUES (52, 'FLD_TIT_1', ' ', ' ', ' ', ' ', ' ', ' ')");
    // NOTE gets the placeholder for both its title and its data, to show that the two are replaced
    // by different rows.
    exec("UPDATE ZZ_FRF_LINK SET TIT_GR_ATTR_ID=50, DATA_GR_ATTR_ID=50 WHERE FRM_FLD_ID='NOTE'");
    // An id other than the placeholder's must come through unchanged.
    exec("UPDATE ZZ_FRF_LINK SET DATA_GR_ATTR_ID=7 WHERE FRM_FLD_ID='ITEM_ID'");
    // The description of the graphic attributes is kept in memory, so it is dropped after the
    // inserts to have the new rows seen.
    GrAttr_FreeDescription();
    FrmFrame *frame = load("MAIN");
    ASSERT_NE(nullptr, frame);
    FrmObject *panel = FRM_GetObjByID("PANEL", frame);
    EXPECT_EQ(52, FRM_GetFldByID("NOTE", panel)->tit_gr_attr);
    EXPECT_EQ(51, FRM_GetFldByID("NOTE", panel)->data_gr_attr);
    EXPECT_EQ(7, FRM_GetFldByID("ITEM_ID", panel)->data_gr_attr);
    FRM_Close(frame);
    // Dropped again, because these rows belong to this test's database and should not reach the
    // next test.
    GrAttr_FreeDescription();
}

} // namespace

namespace {

TEST_F(FrmLoad, LocalTableFilesGiveTheSameFrame)
{
    // With the cache file in use, the last load could be answered from it and would prove nothing
    // about the local table files.
    FRM_SetSaveInFileSign(0);
    FrmFrame *frame = load("MAIN");
    ASSERT_NE(nullptr, frame);
    const std::string from_db = FRM_DumpFrame(frame);
    FRM_Close(frame);

    for (const char *table : {"ZZ_QUERY_AUTH", "ZZ_METHOD_AUTH", "ZZ_ACTION_AUTH", "ZZ_METHODS", "ZZ_SUBMETHODS",
                              "ZZ_MTHD_FUNC", "ZZ_CONDITIONS"})
        ASSERT_EQ(RC_OK, SCHEMA_CreateTable(table)) << table;
    // The program below is a separate process and sees committed data only.
    ASSERT_EQ(RC_OK, trans_commit());
    const std::string folder = make_temp_folder("frmltb");
    const RunResult made = runProgram("ltbmake", {"@" + db_->name()}, folder, "", {{"VPDM_WRK_DIR", work_}});
    // A good run of ltbmake ends with exit code 1, not 0.
    ASSERT_EQ(1, made.exitCode) << made.output;
    // From here on only the files hold the frame.
    for (const char *table : kFrameTables) {
        const std::string sql = std::string("DELETE FROM ") + table;
        const int status = esql_execute_immediate(sql.c_str());
        // A status of 100 means that no row was found, which is fine for a table without seed rows
        // such as ZZ_FRMOBJ_CLS.
        ASSERT_TRUE(status == 0 || status == 100) << sql;
    }
    ASSERT_EQ(RC_OK, trans_commit());
    // Rows still in memory from the first load would hide a table that did not make it into the
    // files.
    reset_caches();
    // The folder is passed with its closing slash.
    ASSERT_EQ(RC_OK, LTB_connect((folder + "/").c_str()));
    settings_get()->ltb_mode = 1;
    frame = load("MAIN");
    // The codes are fetched and the mode and connection undone before the frame is checked,
    // because a failed ASSERT leaves the test at once and would carry local mode into later tests.
    const std::string codes_seen = ::testing::PrintToString(codes());
    settings_get()->ltb_mode = 0;
    (void)LTB_disconnect();
    remove_folder(folder);
    ASSERT_NE(nullptr, frame) << codes_seen;
    EXPECT_EQ(from_db, FRM_DumpFrame(frame));
    FRM_Close(frame);
}

} // namespace

namespace {

TEST_F(FrmFields, DialogFieldsFromADescriptorAndFieldsAddedLater)
{
    exec("INSERT INTO ZZ_FRAME VALUES ('DLG', ' ', ' ', 0, 0, 0, 0, 0, ' ', 0, ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRM_OBJECT VALUES ('DP', ' ', ' ', 0, 0, ' ', 0, 0, ' ', ' ', 0, ' ', 0)");
    exec("INSERT INTO ZZ_FRO_LINK VALUES ('DLG', 'UNCONFIG', 'UNCONFIG', 'DP', 0, 0, 2, 0, 0, 0)");
    exec("INSERT INTO ZZ_FRF_LINK VALUES ('DP', 1, ' ', '*', 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0)");
    // A plain name gives a field without a class, while "ITEM:ITEM_ID" is split into the class
    // ITEM and the field ITEM_ID.
    const char *names[] = {"NOTE", "ITEM:ITEM_ID"};
    short types[] = {KDT_STR_TYPE, KDT_STR_TYPE};
    // A length of 0 leaves the size to the attribute, and ITEM_ID comes out with 20; NOTE has no
    // class to ask and brings its own 25.
    short lengths[] = {25, 0};
    MDscEl *descr = nullptr;
    ASSERT_EQ(RC_OK, MDscCreate(&descr, 0, 0, nullptr, 2, names, types, lengths));
    FrmFrame *frame = nullptr;
    // The descriptor belongs to the object named beside it, DP, whose "*" row is replaced by one
    // field for each element.
    ASSERT_EQ(RC_OK, FRM_FrameLoadDyn("DLG", nullptr, 0, nullptr, &frame, nullptr, "DP", "", descr, 0, nullptr, 1))
        << ::testing::PrintToString(codes());
    FrmObject *dp = FRM_GetObjByID("DP", frame);
    ASSERT_EQ(2, dp->field_count);
    EXPECT_STREQ("NOTE", dp->fields[0].id);
    EXPECT_EQ(25, dp->fields[0].data_length);
    EXPECT_STREQ("", dp->fields[0].cls);
    EXPECT_STREQ("ITEM_ID", dp->fields[1].id);
    EXPECT_STREQ("ITEM", dp->fields[1].cls);
    EXPECT_EQ(20, dp->fields[1].data_length);

    // A field added later follows the others; the panel keeps its values.
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("NOTE", dp, "kept", 0));
    // NOTE was given a value just before, because adding a field changes the panel's record and
    // the old values have to be carried over.
    FrmFieldRow extra{};
    std::snprintf(extra.FRM_OBJ_ID, sizeof extra.FRM_OBJ_ID, "DP");
    std::snprintf(extra.FRM_FLD_ID, sizeof extra.FRM_FLD_ID, "EXTRA");
    extra.FRM_FLD_TYPE = 4;
    extra.DATA_TYPE = KDT_SHORT_TYPE;
    extra.DATA_LENGTH = 2;
    extra.VISIBILITY = 2;
    ASSERT_EQ(RC_OK, FRM_FieldsAdd(frame, nullptr, "", nullptr, 0, {extra}, 0));
    // The object pointer fetched before the call is used on; adding a field changes the object in
    // place.
    ASSERT_EQ(3, dp->field_count);
    EXPECT_STREQ("EXTRA", dp->fields[2].id);
    EXPECT_STREQ("kept", static_cast<const char *>(FRM_Fro_GetValueByID(dp, "NOTE", 0)));
    const short seven = 7;
    // Setting a value shows that the internal record, and not just the field array, has gained an
    // element for EXTRA.
    EXPECT_EQ(RC_OK, FRM_Fro_SetValueByID(dp, "EXTRA", &seven, 0, 0));
    FRM_Close(frame);

    // An element naming a class that lacks the attribute fails the load quietly.
    (void)MDscChangeNameN(descr, "ITEM:NOPE", 0, 1);
    codes();
    frame = nullptr;
    // Here the result is RC_NOT_FOUND with no code reported, unlike the RC_FAILED of a frame that
    // does not exist.
    EXPECT_EQ(RC_NOT_FOUND,
              FRM_FrameLoadDyn("DLG", nullptr, 0, nullptr, &frame, nullptr, "DP", "", descr, 0, nullptr, 1));
    EXPECT_EQ(nullptr, frame);
    EXPECT_TRUE(codes().empty());
    // The descriptor served two loads and is still the caller's, so it is freed here.
    MDscFree(descr, 1);
}

} // namespace

namespace {

TEST_F(FrmLoad, TitleReferencesAreSubstitutedOrKept)
{
    exec("UPDATE ZZ_DICTIONARY SET TEXT='Main &PRJ' WHERE DICT_ENTRY='MAIN_T'");
    // The title has to be worked out at each load instead of being taken from the cache file.
    FRM_SetSaveInFileSign(0);
    struct Case {
        // A hook that fills out and returns RC_OK sets the title, one that fails leaves the text
        // as stored, and a null hook hands the work to the built-in substitution.
        FrmTitleSubstHook hook;
        const char *title;
    } cases[] = {
        {[](const char *, MethCtx *, const char *, char *out, std::size_t size) -> Rc {
             std::snprintf(out, size, "Main P1");
             return RC_OK;
         },
         "Main P1"},
        {[](const char *, MethCtx *, const char *, char *, std::size_t) -> Rc { return RC_FAILED; }, "Main &PRJ"},
        // The engine's substitution: PRJ is the glossary's GLB.PROJECT:PROJECT_ID.
        {nullptr, "Main P7"},
    };
    const char *names[] = {"PROJECT_ID"};
    short types[] = {KDT_STR_TYPE};
    short lengths[] = {10};
    MDscEl *project = nullptr;
    void *block = nullptr;
    // Builds the current object PROJECT with PROJECT_ID "P7", the value behind &PRJ in the third
    // case.
    ASSERT_EQ(RC_OK, MDscCreate(&project, 0, 1, &block, 1, names, types, lengths));
    (void)MDscSetValueN(project, 0, 0, "P7");
    Entity *entity = EntityCreate("PROJECT", &project, 1);
    ASSERT_NE(nullptr, entity);
    ASSERT_EQ(RC_OK, FRM_CurrObjSet(nullptr, "PROJECT", entity));
    // The test gives up its own reference at once; the loads below still find the value, so the
    // current object does not depend on it.
    ObjFree(entity, 1);
    for (const Case &c : cases) {
        // Empties the rows kept in memory, so that each case starts from the stored title and not
        // from what the case before left.
        RsrcDeleteAll();
        FRM_SetTitleSubstHook(c.hook);
        FrmFrame *frame = load("MAIN");
        // Removed before the checks, so that a failed ASSERT does not leave the hook set for other
        // tests.
        FRM_SetTitleSubstHook(nullptr);
        ASSERT_NE(nullptr, frame);
        EXPECT_STREQ(c.title, frame->title);
        FRM_Close(frame);
    }
    // Without the project the reference has no value: the title stays, the frame loads.
    FRM_CurrObjFreeGlobal();
    RsrcDeleteAll();
    FrmFrame *frame = load("MAIN");
    ASSERT_NE(nullptr, frame);
    EXPECT_STREQ("Main &PRJ", frame->title);
    FRM_Close(frame);
}

} // namespace

namespace {

// A frame keeps its own copy of the context that opened it; a modal frame
// hands the row it ended on back to its caller when it closes.
TEST_F(FrmLoad, TheInvocationContextIsCopiedAndAModalFrameReturnsItsPosition)
{
    // The same steps run for a modal frame (1) and one that is not (0); they differ in what
    // closing does to the caller.
    for (short modal : {1, 0}) {
        int32_t ids[] = {3, 5};
        char options[] = "FRAME=MAIN";
        MethCtx caller{};
        std::strcpy(caller.method_id, "OPEN");
        caller.options = options;
        caller.row_ids = ids;
        caller.row_count = 2;
        caller.position = 0;
        FrmFrame *frame = nullptr;
        ASSERT_EQ(RC_OK, FRM_FrameLoad("MAIN", &caller, 0, nullptr, &frame, nullptr, 0, nullptr));
        ASSERT_NE(nullptr, frame->invocation_ctx);
        EXPECT_NE(&caller, frame->invocation_ctx);
        // Comparing addresses as well as contents proves that options and row ids are copied in
        // full; the originals are local arrays of the caller.
        EXPECT_NE(caller.options, frame->invocation_ctx->options);
        EXPECT_STREQ("FRAME=MAIN", frame->invocation_ctx->options);
        EXPECT_NE(caller.row_ids, frame->invocation_ctx->row_ids);
        EXPECT_EQ(5, frame->invocation_ctx->row_ids[1]);
        // The address of the caller's context is kept beside the copy, so the caller's context has
        // to live until the frame is closed.
        EXPECT_EQ(&caller, frame->caller_ctx);
        // The seeded MAIN is not modal, so the flag is set by hand after the load.
        frame->modal = modal;
        // The move to row 1 is made on the frame's copy, and the caller still stands at 0 until
        // the close.
        frame->invocation_ctx->position = 1;
        FRM_Close(frame);
        // Position 1 reaches the caller from the modal frame; from the other one the caller keeps
        // its 0.
        EXPECT_EQ(modal == 1 ? 1 : 0, caller.position) << "modal " << modal;
    }
    // Without a context there is nothing to copy.
    FrmFrame *frame = load("MAIN");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(nullptr, frame->invocation_ctx);
    FRM_Close(frame);
}

} // namespace
