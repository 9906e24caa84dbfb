// storage_dbtest.cpp - the storage tree walked level by level in a frame built
// in memory (the children condition carries the parent as a bound value), the
// chain of places down to a given one, and the composed location identifier.
//
//   TOP1            TOP2
//   +- A            L1 <-> L2 (a stored cycle)
//   |  +- B
//   +- O'X,Y=1
//      +- C
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/query/from_methods.h"
#include "meta/query/qauth.h"
#include "meta/query/valuelist.h"
#include "vault/storage.h"
#include "vault/storage_children.h"
#include "vault/tests/vault_fixture.h"
#include "testsupport/frame_objects.h"

namespace {

using namespace vaulttest;

// One field of a frame object: its identifier and its length. LOCATION_ID, for example, has 40,
// the limit the too-long test runs into.
struct FieldSpec {
    const char *id;
    short length;
};

// Fixture that builds a frame by hand. STORTREE_PARENT holds the place being shown,
// STORTREE_ANCEST is the stack of places above it, and STORTREE_CHILD is the list to choose from.
// The methods under test communicate through these objects and through the frame's parameter set,
// cld.
class Storage : public VaultDb {
protected:
    void SetUp() override
    {
        VaultDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The class rows come first and the places are appended to them. A blank parent marks a
        // top place, and the doubled quote in O''X is SQL escaping: the stored identifier is
        // O'X,Y=1.
        std::vector<std::string> rows = base_class_rows({"STORTREE", "LOCATION"});
        int id = 700;
        for (const auto &[sid, parent] : std::vector<std::pair<const char *, const char *>>{{"TOP1", " "},
                                                                                            {"TOP2", " "},
                                                                                            {"A", "TOP1"},
                                                                                            {"B", "A"},
                                                                                            {"O''X,Y=1", "TOP1"},
                                                                                            {"C", "O''X,Y=1"},
                                                                                            {"L1", "L2"},
                                                                                            {"L2", "L1"}})
            rows.push_back("INSERT INTO STORTREE VALUES (" + std::to_string(++id) + ", 1, 0, '" + sid + "', 'place " +
                           sid + "', 0, 0, '" + parent + "')");
        seed(rows);
        // Registration must precede any run(), which finds its handlers by script name.
        ASSERT_EQ(STOR_RegisterMethods(), RC_OK);
        METH_InstallQueryHooks();
        // Zeroed memory gives the frame null pointers and empty counts before the fields are
        // filled in.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "STORAGE");
        // Five slots, one for each add() below; another object needs a larger count here.
        frame_->objects = static_cast<FrmObject *>(std::calloc(5, sizeof(FrmObject)));
        const std::initializer_list<FieldSpec> place = {{"STORAGE_ID", 10}, {"STORAGE_NAME", 60}, {"PARENT_ID", 10}};
        add("STORTREE_ANCEST", 1, place);
        add("STORTREE_PARENT", 0, place);
        add("STORTREE_CHILD", 1, place);
        add("LOC_PANEL", 0, {{"LOCATION_ID", 40}, {"PARTIAL", 32}});
        add("CHAIN", 1, place);
        frame_->cld = SetCreate("CLD");
    }
    void TearDown() override
    {
        // Null when SetUp returned early, in which case there is nothing to free.
        if (frame_) {
            SetFree(frame_->cld, 1);
            // Cleared before FRM_Free, so that the frame isn't released with a pointer to a set
            // already freed.
            frame_->cld = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        VaultDb::TearDown();
    }
    // Kind 1 makes a list, whose internal data the tests read as an Array; kind 0 makes a panel,
    // read field by field.
    void add(const char *id, int32_t kind, std::initializer_list<FieldSpec> fields)
    {
        // CHAIN gets STORTREE through its kind and STORTREE_PARENT through its prefix, which
        // leaves LOC_PANEL as the one object based on LOCATION.
        const char *base = kind == 1 || std::strncmp(id, "STOR", 4) == 0 ? "STORTREE" : "LOCATION";
        FrmObject &o = testframe::fill_object(frame_, id, fields,
                                              {.kind = frm_obj_kind(kind), .max_rows = 50, .base_class = base});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    // Each call gets a fresh context, but the frame and cld are shared, so a method sees what
    // earlier ones left there. That is how level() finds the condition set by a previous step.
    MethCtx ctx_of(const char *target, const char *options)
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = obj(target);
        ctx.options = options;
        ctx.cld = frame_->cld;
        ctx.position = -1;
        return ctx;
    }
    // Runs a method by its script name and ends the transaction even when the method failed, so
    // each step starts in a new one. The method's own result is returned, not that of the commit.
    Rc run(const char *script, const char *target, const char *options = "")
    {
        MethCtx ctx = ctx_of(target, options);
        MethHandler handler = METH_FindFunctionAddress(script);
        EXPECT_NE(handler, nullptr) << script;
        // An unknown name becomes a failed result beside the reported expectation, instead of a
        // call through a null pointer.
        const Rc rc = handler ? handler(&ctx, 0) : rc_from_number(-1);
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc;
    }
    // The children list shows one row, the current one: the place to go into.
    void show_child(const char *sid, const char *parent)
    {
        // The old rows must go first, so that the new row is number 0, the one made current below.
        // The identifier is given as stored, with a single quote.
        FrmObject *child = obj("STORTREE_CHILD");
        ASSERT_EQ(FRM_Fro_ClearAll(child, 0), RC_OK);
        MDscOwner row;
        (void)MDscAddEl(row.out(), 1, "STORAGE_ID", KDT_STR_TYPE, 10, 0, sid);
        (void)MDscAddEl(row.out(), 1, "STORAGE_NAME", KDT_STR_TYPE, 60, 0, (std::string("place ") + sid).c_str());
        (void)MDscAddEl(row.out(), 1, "PARENT_ID", KDT_STR_TYPE, 10, 0, parent);
        ASSERT_EQ(FRM_Tbl_AddRow(child, row.d, 0, 0, 0), RC_OK);
        ASSERT_EQ(ArraySetCurrent(static_cast<Array *>(child->internal), 0), RC_OK);
    }
    // What the children list would load now: its condition from PARAM, with
    // its references bound.
    std::vector<std::string> level()
    {
        MethCtx ctx = ctx_of("STORTREE_CHILD", "");
        std::string cond;
        MethOptHandle handle = nullptr;
        MDscEl el{};
        EXPECT_EQ(DCOM_Gen_GetParameter("add_cond", nullptr, frame_->cld, 1, &handle, &el), RC_OK);
        // Copied into a string because the handle that goes with el is freed on the next line.
        cond = el.value ? static_cast<const char *>(el.value) : "";
        DCOM_Gen_ParamHandlFree(&handle);
        EXPECT_EQ(cond, STOR_CHILD_COND);
        // A heap copy, since the call takes the address of the pointer and may replace the text;
        // whatever it points to afterwards is released with free().
        char *text = strdup(cond.c_str());
        QueryDescrEl *values = nullptr;
        EXPECT_EQ(DQUR_CreateAddConditions(nullptr, &ctx, &text, &values), RC_OK);
        // With O'X,Y=1 as parent, a value pasted into the condition would bring its quote along,
        // so the absence of quotes shows that the parent travels in values.
        EXPECT_EQ(std::string(text).find('\''), std::string::npos) << text; // no value in the text
        const std::string sql = std::string("SELECT STORAGE_ID FROM STORTREE WHERE ") + text + " ORDER BY STORAGE_ID";
        std::free(text);
        Array *rows = nullptr;
        // RC_NOT_FOUND is a valid answer for a place with nothing inside. The bound values must
        // live until this call is over and are freed after it.
        const Rc rc = ArraySelect(sql.c_str(), values, OPEN_FLEXIBLE, &rows, 0, 8, 0, nullptr, 8);
        EXPECT_TRUE(rc == RC_OK || rc == RC_NOT_FOUND) << sql;
        DQUR_FreeQueryDescr(&values, 0);
        std::vector<std::string> out = ids(rows);
        if (rows)
            ArrayFree(rows, 1);
        EXPECT_EQ(trans_commit(), RC_OK);
        return out;
    }
    static std::vector<std::string> ids(Array *a, const char *name = "STORAGE_ID")
    {
        std::vector<std::string> out;
        for (int32_t r = 0; a && r < a->row_count; ++r) {
            short idx = -1;
            const void *v = ArrayFindValue(a, r, name, &idx);
            out.push_back(v ? str_rtrimmed(static_cast<const char *>(v)) : "<none>");
        }
        return out;
    }
    std::vector<std::string> list(const char *id) { return ids(static_cast<Array *>(obj(id)->internal)); }
    std::string panel(const char *obj_id, const char *field)
    {
        const void *v = FRM_Pnl_GetValueByID(field, obj(obj_id));
        return v ? str_rtrimmed(static_cast<const char *>(v)) : "<none>";
    }

    FrmFrame *frame_ = nullptr;
};

// Follows the parent panel and the ancestor stack through two steps down, one refused step and
// three steps up, checking after the moves what the list would load.
TEST_F(Storage, WalkingTheTreeShowsEachLevelThroughABoundParent)
{
    using V = std::vector<std::string>;
    // Down from the top: nothing is pushed, the chosen place becomes the parent.
    show_child("TOP1", " ");
    ASSERT_EQ(run("StorNextLev", "STORTREE_CHILD"), RC_OK);
    EXPECT_EQ(panel("STORTREE_PARENT", "STORAGE_ID"), "TOP1");
    EXPECT_EQ(list("STORTREE_ANCEST"), V{});
    EXPECT_EQ(level(), (V{"A", "O'X,Y=1"}));
    // A place whose identifier holds a quote, a comma and "=" selects its own children.
    show_child("O'X,Y=1", "TOP1");
    ASSERT_EQ(run("StorNextLev", "STORTREE_CHILD"), RC_OK);
    // The second step down pushes the former parent, TOP1, before O'X,Y=1 takes its place in the
    // panel.
    EXPECT_EQ(list("STORTREE_ANCEST"), V{"TOP1"});
    EXPECT_EQ(level(), V{"C"});
    // A child row without an identifier goes nowhere and pushes nothing.
    show_child(" ", " ");
    EXPECT_EQ(run("StorNextLev", "STORTREE_CHILD"), RC_FAILED);
    EXPECT_EQ(panel("STORTREE_PARENT", "STORAGE_ID"), "O'X,Y=1");
    EXPECT_EQ(list("STORTREE_ANCEST"), V{"TOP1"});

    // Back up: the stack pops, then an empty stack returns to the top level.
    ASSERT_EQ(run("StorPrevLev", "STORTREE_CHILD"), RC_OK);
    EXPECT_EQ(panel("STORTREE_PARENT", "STORAGE_ID"), "TOP1");
    EXPECT_EQ(list("STORTREE_ANCEST"), V{});
    EXPECT_EQ(level(), (V{"A", "O'X,Y=1"}));
    // The stack is empty but TOP1 is still the parent, so this step succeeds and blanks the panel.
    // L1 and L2 are not at the top level, as each has the other for parent.
    ASSERT_EQ(run("StorPrevLev", "STORTREE_CHILD"), RC_OK);
    EXPECT_EQ(panel("STORTREE_PARENT", "STORAGE_ID"), "");
    EXPECT_EQ(level(), (V{"TOP1", "TOP2"}));
    EXPECT_EQ(run("StorPrevLev", "STORTREE_CHILD"), RC_FAILED);
    // One message for the whole test: the step up from the top level warns, while the earlier
    // refusal of a blank child row was silent.
    EXPECT_EQ(codes(), V{"W-0109-STOR-PARENT_ENPTY"});
}

TEST_F(Storage, TheChainOfPlacesRunsFromTheTopAndStopsOnACycle)
{
    using V = std::vector<std::string>;
    struct Case {
        const char *options;
        Rc rc;
        V rows;
        V codes;
    };
    // For B the parents lead to A and then TOP1, and the list shows them in reverse, top first. An
    // unknown place is RC_NOT_FOUND without a message, and no S_ID at all is RC_OK with no rows.
    // From L1 the way leads to L2 and back to L1: the call fails with a warning and leaves no
    // partial chain.
    for (const Case &c : {Case{"S_ID=B", RC_OK, {"TOP1", "A", "B"}, {}}, Case{"S_ID=TOP2", RC_OK, {"TOP2"}, {}},
                          Case{"S_ID=NOPE", RC_NOT_FOUND, {}, {}}, Case{"", RC_OK, {}, {}},
                          Case{"S_ID=L1", RC_FAILED, {}, {"W-3096-STOR-LOOP"}}}) {
        SCOPED_TRACE(c.options);
        // Cleared for each case, so rows of the previous chain can't be mistaken for new ones.
        ASSERT_EQ(FRM_Fro_ClearAll(obj("CHAIN"), 0), RC_OK);
        EXPECT_EQ(run("InitStLocBox", "CHAIN", c.options), c.rc);
        EXPECT_EQ(list("CHAIN"), c.rows);
        EXPECT_EQ(codes(), c.codes);
    }
    EXPECT_EQ(run("CheckID", "CHAIN", "S_ID=A"), RC_OK);
    // A quoted blank counts as no identifier and is refused with a message.
    EXPECT_EQ(run("CheckID", "CHAIN", "S_ID=' '"), RC_FAILED);
    EXPECT_EQ(codes(), V{"W-0108-EMPTY_STORAGE_ID"});
}

TEST_F(Storage, LocationFullNamesAreComposedAndNeverCut)
{
    FrmObject *p = obj("LOC_PANEL");
    // No LOCATION has been made current in the frame yet. The failure adds no message, as the
    // single code expected at the end shows.
    EXPECT_EQ(run("LOCRFullName", "LOC_PANEL"), RC_FAILED); // no parent location
    // Makes a location with the given identifier the frame's current one, which the naming methods
    // take as the parent.
    auto parent = [&](const std::string &id) {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "LOCATION_ID", KDT_STR_TYPE, 40, 0, id.c_str());
        Entity *e = EntityCreate("LOCATION", &d, 1);
        ASSERT_EQ(FRM_CurrObjSet(frame_, "LOCATION", e), RC_OK);
        ObjFree(e, 1);
    };
    parent("A-1");
    struct Case {
        const char *partial;
        const char *options;
        Rc rc;
        std::string id;
    };
    // Each name is built from the parent, not from the field's last content, so results don't pile
    // up: A-1-B is followed by A-1. A blank partial adds no divider, and the divider is "-" unless
    // DIVIDER names another.
    for (const Case &c :
         {Case{"B", "", RC_OK, "A-1-B"}, Case{" ", "", RC_OK, "A-1"}, Case{"B", "DIVIDER=/", RC_OK, "A-1/B"}}) {
        SCOPED_TRACE(c.partial);
        (void)FRM_Pnl_SetValueByID("PARTIAL", p, c.partial, 0);
        EXPECT_EQ(run("LOCRFullName", "LOC_PANEL", c.options), c.rc);
        EXPECT_EQ(panel("LOC_PANEL", "LOCATION_ID"), c.id);
    }
    // 38 + 1 + 2 characters do not fit the 40 of the column: refused, not cut.
    parent(std::string(38, 'P'));
    (void)FRM_Pnl_SetValueByID("PARTIAL", p, "XY", 0);
    EXPECT_EQ(run("LOCRFullName", "LOC_PANEL"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1035-LOC-ID_TOO_LONG"});
    // Still the result of the last case above: a refused name leaves the field as it was.
    EXPECT_EQ(panel("LOC_PANEL", "LOCATION_ID"), "A-1/B");
    // The identifier field back to the parent's own.
    EXPECT_EQ(run("LOCRRefrLocID", "LOC_PANEL"), RC_OK);
    // The partial XY is still in the panel but plays no part here; the 38 characters of the parent
    // fit.
    EXPECT_EQ(panel("LOC_PANEL", "LOCATION_ID"), std::string(38, 'P'));
}

} // namespace

// Loads the list with the real method, where the walking test runs a query of its own on the
// condition.
TEST_F(Storage, TheLevelListShowsThePlacesInsideTheParentShown)
{
    using V = std::vector<std::string>;
    // Calls the handler directly rather than by script name, and commits after it as run() does.
    auto load = [&] {
        MethCtx ctx = ctx_of("STORTREE_CHILD", "");
        const Rc rc = METH_StorageChildren(&ctx, 0);
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc;
    };
    ASSERT_EQ(load(), RC_OK);
    // Nothing has been chosen yet, so the parent is blank and the top places are listed.
    EXPECT_EQ(list("STORTREE_CHILD"), (V{"TOP1", "TOP2"}));
    show_child("TOP1", " ");
    ASSERT_EQ(run("StorNextLev", "STORTREE_CHILD"), RC_OK);
    show_child("O'X,Y=1", "TOP1");
    ASSERT_EQ(run("StorNextLev", "STORTREE_CHILD"), RC_OK);
    ASSERT_EQ(load(), RC_OK);
    // Two steps down made O'X,Y=1 the parent. The load replaces the single row put there by
    // show_child with the real children.
    EXPECT_EQ(list("STORTREE_CHILD"), V{"C"});
    ASSERT_EQ(run("StorPrevLev", "STORTREE_CHILD"), RC_OK);
    ASSERT_EQ(load(), RC_OK);
    // One step up pops TOP1 from the stack, so its two children are listed again.
    EXPECT_EQ(list("STORTREE_CHILD"), (V{"A", "O'X,Y=1"}));
}
