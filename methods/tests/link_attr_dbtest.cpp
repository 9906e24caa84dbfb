// link_attr_dbtest.cpp - link attributes from the forms of a link frame: a
// mass update of the selected links, new links added one candidate at a time
// with attributes of their own, and the catalogue-number check of the
// item-firm link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/currobj.h"
#include "gui/frm_kit.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_addattr.h"
#include "methods/link/link_attr.h"
#include "methods/link/link_detail.h"
#include "methods/tests/frames_db.h"

namespace {

using gentest::FramesDb;
using Rows = std::vector<std::string>;
// Goes into the contexts of the opening lists. A form's own context carries other options or none,
// so the form methods have to reach the link class and the two sides through the opener.
constexpr const char *kLinkOpts = "LNK_CL=DOC_DATASET,TRG=M2,SRC=M1";

// Fixture for one document, DOC1 revision A, and three datasets that can be linked to it.
// link_frame_ holds the document as its current object and linked_ lists datasets. The tests open
// a form frame from that list, or from a candidate list or browser above it, run an init method to
// fill the form, and then call the method that stores or checks.
class LinkAttr : public FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seed(objtest::base_class_rows({"DATASET", "DOC_DATASET", "ITM_VND_MNF"}));
        put("DOC", {{"ZZ_ID", "11"}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", "DOC1"}, {"REVISION", "A"}});
        int id = 20;
        for (const char *d : {"DS1", "DS2", "DS3"})
            put("DATASET", {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"DSET_KEY", d}, {"REVISION", "A"}});
        link_frame_ = frame("DOC_DSET_LNK");
        MDscEl *d = nullptr;
        for (auto [name, v] : {std::pair{"DOC_KEY", "DOC1"}, {"REVISION", "A"}})
            ASSERT_EQ(MDscAddEl(&d, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        Entity *e = EntityCreate("DOC", &d, 1);
        // The current document supplies the source side of a link, which is why forms opened from
        // this frame are expected to show DOC_KEY as DOC1 with no value typed.
        ASSERT_EQ(FRM_CurrObjSet(link_frame_, "DOC", e), RC_OK);
        EntityFree(e, 1);
        linked_ = object(link_frame_, "LINKED", 1, "DATASET", {"DSET_KEY", "REVISION"});
    }
    // Stores a link from DOC1 revision A to the given dataset.
    void link(const char *dset, const char *info)
    {
        // Static, so ids keep rising from 61 across cases and tests; a mass update case that links
        // DS1 to DS3 again gets new ids.
        static int id = 60;
        put("DOC_DATASET",
            {{"ZZ_ID", std::to_string(++id)},
             {"DB_ZZ_ID", "1"},
             {"DOC_KEY", "DOC1"},
             {"REVISION", "A"},
             {"DSET_KEY", dset},
             {"DSET_REVISION", "A"},
             {"INFORMATION", info}});
    }
    // Returns the row ids in the order of the given datasets. Tests put the vector's data() into a
    // context as its selection, so the vector has to stay alive and unresized as long as that
    // context is used.
    std::vector<int32_t> list_rows(FrmObject *list, std::initializer_list<const char *> dsets)
    {
        std::vector<int32_t> ids;
        for (const char *d : dsets)
            ids.push_back(add_row(list, {{"DSET_KEY", d}, {"REVISION", "A"}}, 1));
        return ids;
    }
    // Each row comes back as its columns joined with a bar, such as "DS1|new". The ORDER BY makes
    // the comparison independent of storage order.
    Rows links() { return rows("SELECT DSET_KEY, INFORMATION FROM DOC_DATASET ORDER BY DSET_KEY"); }
    // Keys stay in list order, unsorted, so the expectations also fix the position of added rows.
    // Values are trimmed on the right before they are compared.
    static Rows keys(FrmObject *list)
    {
        Rows out;
        for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
            const auto *v = static_cast<const char *>(FRM_Fro_GetValueByID(list, "DSET_KEY", r));
            out.push_back(v != nullptr ? str_rtrimmed(v) : "<none>");
        }
        return out;
    }

    FrmFrame *link_frame_ = nullptr;
    FrmObject *linked_ = nullptr;
};

TEST_F(LinkAttr, AMassUpdateChangesTheSelectedLinksOnly)
{
    struct Case {
        const char *name;
        const char *options;
        Rows stored;
    };
    // The two cases differ only in the form's options. With DB_UPD=0 the update still returns
    // RC_OK, but the stored links keep "old".
    const Case cases[] = {
        {"stored", "", {"DS1|new", "DS2|old", "DS3|new"}},
        {"list rows only", "DB_UPD=0", {"DS1|old", "DS2|old", "DS3|old"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case links the same three datasets again, so links left by the case before must go
        // first. In the first case the table is already empty and the delete is skipped.
        if (rows("SELECT COUNT(*) FROM DOC_DATASET") != Rows{"0"})
            exec("DELETE FROM DOC_DATASET");
        for (const char *d : {"DS1", "DS2", "DS3"})
            link(d, "old");
        (void)FRM_Tbl_DeleteAll(linked_, 0);
        std::vector<int32_t> ids = list_rows(linked_, {"DS1", "DS2", "DS3"});
        // Picks the first and third rows. DS2 is listed but not selected, so it shows whether the
        // update goes beyond the selection.
        std::vector<int32_t> chosen{ids[0], ids[2]};
        MethCtx opener = context(link_frame_, linked_, "DATASET", kLinkOpts);
        // A raw pointer into chosen, which is declared before the opener and so outlives it within
        // the iteration.
        opener.row_ids = chosen.data();
        opener.row_count = 2;
        opener.position = 0;
        FrmFrame *form_frame = frame("LNK_MASS_UPD", link_frame_);
        opened_from(form_frame, &opener, linked_);
        FrmObject *form = object(form_frame, "FORM", 0, "DOC_DATASET",
                                 {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION", "INFORMATION"});
        MethCtx ctx = context(form_frame, form, "DOC_DATASET", c.options);
        ASSERT_EQ(METH_Lnk_MassUpdIni(&ctx, 0), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(value(form, "DOC_KEY"), "DOC1"); // the source's side is given and fixed
        // Field indexes follow the attribute list given to object() above: 0 is DOC_KEY, 2 is
        // DSET_KEY and 4 is INFORMATION.
        EXPECT_EQ(form->fields[0].access, 0);
        EXPECT_EQ(form->fields[2].visibility, 0); // the target's side is each row's own
        set(form, "INFORMATION", "new");
        // The one form value goes to several links: with DS1 and DS3 selected, "new" is stored
        // twice and DS2 stays "old".
        ASSERT_EQ(METH_Lnk_MassUpdate(&ctx, 1), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(links(), c.stored);
        // The opener is a local of this iteration, so the form frame's link to it is cleared
        // before it goes out of scope.
        opened_from(form_frame, nullptr, nullptr);
    }
}

TEST_F(LinkAttr, ALinkIsShownForUpdateOrForDisplayOnly)
{
    link("DS1", "one");
    link("DS2", "two");
    std::vector<int32_t> ids = list_rows(linked_, {"DS1", "DS2"});
    struct Case {
        const char *name;
        short mode;          // the form's access mode
        int32_t info_access; // INFORMATION editable in update mode only
    };
    // Mode 1 leaves INFORMATION editable (access 1) and mode 3 locks it (access 0). The values
    // shown are the same in both.
    const Case cases[] = {{"update", 1, 1}, {"display", 3, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MethCtx opener = context(link_frame_, linked_, "DATASET", kLinkOpts);
        opener.row_ids = ids.data();
        opener.row_count = 2;
        // A zero-based index into row_ids. Both rows are selected, so a form that shows "two"
        // proves that the position was followed and not simply the first row taken.
        opener.position = 1; // DS2
        FrmFrame *form_frame = frame("LNK_DTLS", link_frame_);
        opened_from(form_frame, &opener, linked_);
        MDscEl *mode = nullptr;
        ASSERT_EQ(MDscAddEl(&mode, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &c.mode), RC_OK);
        // The mode is read from the form frame's own client data, so it has to be there before the
        // init method runs.
        ASSERT_EQ(ECOM_AddEntToClientData(form_frame->cld, mode, "ACCESS_MODE"), RC_OK);
        FrmObject *form = object(form_frame, "FORM", 0, "DOC_DATASET",
                                 {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION", "INFORMATION"});
        // No options are given here; the link class comes from the opener's kLinkOpts.
        MethCtx ctx = context(form_frame, form, "DOC_DATASET");
        ASSERT_EQ(METH_Lnk_DsplAttrIni(&ctx, 0), RC_OK) << testing::PrintToString(codes());
        EXPECT_EQ(value(form, "DSET_KEY"), "DS2");
        EXPECT_EQ(value(form, "INFORMATION"), "two");
        EXPECT_EQ(form->fields[0].access, 0); // the members' references never change here
        EXPECT_EQ(form->fields[2].access, 0);
        EXPECT_EQ(form->fields[4].access, c.info_access);
        opened_from(form_frame, nullptr, nullptr);
    }
}

TEST_F(LinkAttr, InFindNumberModeTheSourceIsTheBrowsersParentNode)
{
    link("DS2", "two");
    // The browser shows DOC1 with DS2 below it; DS2 is selected.
    FrmFrame *browser = frame("BROWSER");
    FrmObject *tree = object(browser, "TREE", 0, "DOC", {"DOC_KEY", "REVISION"});
    std::snprintf(tree->templ_id, sizeof tree->templ_id, "%s", "BROWSER");
    browser->dflt_activ_obj = tree;
    MDscEl *node = nullptr;
    // The selected node identifies the target side: its DSET_KEY and REVISION match DSET_KEY and
    // DSET_REVISION of the stored link. The source side is absent and must come from the parent.
    for (auto [name, v] : {std::pair{"DSET_KEY", "DS2"}, {"REVISION", "A"}, {"FIND_NO", "0040"}})
        ASSERT_EQ(MDscAddEl(&node, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
    Entity *selected = EntityCreate("NODE_SLCT", &node, 1);
    ASSERT_EQ(FRM_CurrObjSet(browser, "NODE_SLCT", selected), RC_OK);
    EntityFree(selected, 1);
    // Static, so the lambda below can read it without a capture while the test changes it later.
    static bool at_root = false;
    // Stands in for the browser's parent lookup. It ignores the object it is given and answers
    // with DOC1 revision A until at_root is set.
    frm_kit().brow_parent_of_selected = [](FrmObject *, MDscEl **values) -> Rc {
        if (at_root)
            return RC_NOT_FOUND;
        for (auto [name, v] : {std::pair{"DOC_KEY", "DOC1"}, {"REVISION", "A"}})
            (void)MDscAddEl(values, 1, name, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v);
        return RC_OK;
    };
    // The hook sits in state shared with other tests. A destructor clears it even when a failed
    // ASSERT leaves the test early.
    struct HookReset {
        ~HookReset() { frm_kit().brow_parent_of_selected = nullptr; }
    } reset;
    // Kept in a named string so the pointer from c_str() stays valid while the opener is in use.
    // UPD_LNK is the one option added to those of the other tests.
    std::string opts = std::string(kLinkOpts) + ",UPD_LNK";
    // No row ids are set on this opener: the target comes from the NODE_SLCT current object
    // instead of a list selection.
    MethCtx opener = context(browser, tree, "DATASET", opts.c_str());
    FrmFrame *form_frame = frame("LNK_DTLS", browser);
    opened_from(form_frame, &opener, tree);
    FrmObject *form =
        object(form_frame, "FORM", 0, "DOC_DATASET", {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION", "INFORMATION"});
    MethCtx ctx = context(form_frame, form, "DOC_DATASET");
    // No current document anywhere: the link is found through the parent node.
    EXPECT_EQ(METH_Lnk_DsplAttrIni(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(value(form, "DOC_KEY"), "DOC1");
    EXPECT_EQ(value(form, "DSET_KEY"), "DS2");
    EXPECT_EQ(value(form, "INFORMATION"), "two");
    // The root has no parent: refused.
    at_root = true;
    // Same context and form as before; only the hook's answer has changed, so the refusal can only
    // come from the parent lookup.
    EXPECT_EQ(METH_Lnk_DsplAttrIni(&ctx, 0), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0524-GUI-BROW_PARENT_NODE"});
    opened_from(form_frame, nullptr, nullptr);
}

TEST_F(LinkAttr, ALinkTypedInWholeIsStoredAndListed)
{
    // Nothing is selected in the opener, so the init can fill in the source side only and the user
    // supplies the rest.
    MethCtx opener = context(link_frame_, linked_, "DATASET", kLinkOpts);
    FrmFrame *form_frame = frame("LNK_MULTI", link_frame_);
    opened_from(form_frame, &opener, linked_);
    FrmObject *form = object(form_frame, "FORM", 0, "DOC_DATASET",
                             {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION", "INFORMATION"});
    MethCtx ctx = context(form_frame, form, "DOC_DATASET");
    ASSERT_EQ(METH_Lnk_MltLnkAddInit(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(value(form, "DOC_KEY"), "DOC1");
    EXPECT_EQ(form->fields[0].access, 0);
    EXPECT_EQ(form->fields[2].access, 1); // the target is typed
    set(form, "DSET_KEY", "DS3");
    set(form, "DSET_REVISION", "A");
    set(form, "INFORMATION", "typed");
    ASSERT_EQ(METH_Lnk_MltLnkAdd(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(links(), Rows{"DS3|typed"});
    // The add also puts the new target into the list the form was opened from, with no reload by
    // the test.
    EXPECT_EQ(keys(linked_), Rows{"DS3"});
    // One typed link completes the work, so the form frame is closed by the add itself.
    EXPECT_EQ(GEN_LastClose().frame, form_frame);
}

TEST_F(LinkAttr, LinksAreAddedOneByOneWithTheirOwnAttributes)
{
    MethCtx link_ctx = context(link_frame_, linked_, "DATASET", kLinkOpts);
    FrmFrame *cand_frame = frame("DSET_CAND", link_frame_);
    // First step of a chain of three: the form is opened from the candidate list, which is opened
    // from the link frame. An insert has to work along it, dropping the candidate from the middle
    // list and adding the target to linked_ at the far end.
    opened_from(cand_frame, &link_ctx, linked_);
    FrmObject *candidates = object(cand_frame, "CAND", 1, "DATASET", {"DSET_KEY", "REVISION"});
    std::vector<int32_t> ids = list_rows(candidates, {"DS1", "DS2", "DS3"});
    MethCtx cand_ctx = context(cand_frame, candidates, "DATASET", kLinkOpts);
    cand_ctx.row_ids = ids.data();
    cand_ctx.row_count = 3;
    // Starts at DS1. Inserting or skipping moves the form on through row_ids: DS1, DS2, then DS3.
    cand_ctx.position = 0;
    FrmFrame *form_frame = frame("LNK_ADD_ATTR", cand_frame);
    opened_from(form_frame, &cand_ctx, candidates);
    FrmObject *form = object(form_frame, "FORM", 0, "DOC_DATASET",
                             {"DOC_KEY", "REVISION", "DSET_KEY", "DSET_REVISION", "INFORMATION"});
    MethCtx ctx = context(form_frame, form, "DOC_DATASET", "CLOSE=0");

    ASSERT_EQ(METH_Lnk_AddAttrIni(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(value(form, "DOC_KEY"), "DOC1");
    EXPECT_EQ(value(form, "DSET_KEY"), "DS1");
    set(form, "INFORMATION", "first");
    ASSERT_EQ(METH_Lnk_InsertToDB(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    EXPECT_EQ(links(), Rows{"DS1|first"});
    // The next candidate starts afresh, the entered values kept for an insert of the rest.
    EXPECT_EQ(value(form, "DSET_KEY"), "DS2");
    EXPECT_EQ(value(form, "INFORMATION"), "");
    // The entered values are kept on the candidate frame, not on the form, whose own fields have
    // just been emptied for DS2.
    DataObj *attr = SetGetAddressByName(cand_frame->cld, "ATTR_VALUES");
    // ASSERT rather than EXPECT, because the pointer is dereferenced next.
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(gen::text_value(static_cast<Entity *>(attr)->descr, "INFORMATION"), "first");

    // Moves from DS2 to DS3 without storing anything, so DS2 is missing from the links checked
    // below.
    ASSERT_EQ(METH_Lnk_SkipTarget(&ctx, 0), RC_OK);
    EXPECT_EQ(value(form, "DSET_KEY"), "DS3");
    set(form, "INFORMATION", "third");
    ASSERT_EQ(METH_Lnk_InsertToDB(&ctx, 0), RC_OK) << testing::PrintToString(codes());
    // The close is expected although the form's options hold CLOSE=0.
    EXPECT_EQ(GEN_LastClose().frame, form_frame); // closed after the last candidate
    EXPECT_EQ(links(), (Rows{"DS1|first", "DS3|third"}));
    EXPECT_EQ(keys(linked_), (Rows{"DS1", "DS3"}));
    EXPECT_EQ(keys(candidates), Rows{"DS2"}); // the skipped one stays a candidate
    // The candidates are used up, so a further skip has no target to move to and answers with code
    // 300 instead of RC_OK.
    EXPECT_EQ(METH_Lnk_SkipTarget(&ctx, 0), rc_from_number(300));
}

TEST_F(LinkAttr, ACatalogueNumberIsRefusedOnlyWhenAnotherLinkHasIt)
{
    int id = 80;
    // Gives link 81 for PN-1 with number X and link 82 for PN-2 with number Y, both for vendor V1.
    // The cases below refer to these ids and numbers.
    for (auto [item, cat] : {std::pair{"PN-1", "X"}, {"PN-2", "Y"}})
        put("ITM_VND_MNF",
            {{"ZZ_ID", std::to_string(++id)},
             {"DB_ZZ_ID", "1"},
             {"ITEM_KEY", item},
             {"VENDOR_ID", "V1"},
             {"MANUF_ID", " "},
             {"VENDOR_CAT_NO", cat}});
    struct Case {
        const char *name;
        int32_t zz_id; // the link the form edits, 0 for a new one
        const char *cat;
        Rc rc;
    };
    // The form always holds PN-1 and V1. Link 81 may keep X because the only holder is itself, but
    // Y belongs to link 82 and is refused. With id 0 there is no link of its own to exempt, so X
    // is refused and the unused Z passes.
    const Case cases[] = {
        {"the edited link keeps its own number", 81, "X", RC_OK},
        {"the edited link takes another item's number", 81, "Y", RC_FAILED},
        {"a new link with a recorded number", 0, "X", RC_FAILED},
        {"a new number", 0, "Z", RC_OK},
    };
    FrmFrame *f = frame("LNK_DTLS_ITEM_FIRM");
    FrmObject *form = object(f, "LINK_ATTR_ITEM_FIRM", 0, "ITM_VND_MNF",
                             {"ZZ_ID", "DB_ZZ_ID", "ITEM_KEY", "VENDOR_ID", "VENDOR_CAT_NO"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MDscOwner ids;
        const short db = 1;
        // Type and length come from the form's field, so the descriptor matches the field it is
        // written to. The value is passed by address and has to stay alive for the call.
        ASSERT_EQ(MDscAddEl(&ids.d, 1, "ZZ_ID", to_stored(form->fields[0].data_type), form->fields[0].data_length, 0, &c.zz_id),
                  RC_OK);
        ASSERT_EQ(MDscAddEl(&ids.d, 1, "DB_ZZ_ID", to_stored(form->fields[1].data_type), form->fields[1].data_length, 0, &db), RC_OK);
        ASSERT_EQ(FRM_Pnl_SetValueByMDsc(form, ids.d, 1, nullptr, 0), RC_OK);
        set(form, "ITEM_KEY", "PN-1");
        set(form, "VENDOR_ID", "V1");
        set(form, "VENDOR_CAT_NO", c.cat);
        MethCtx ctx = context(f, form, "ITM_VND_MNF");
        EXPECT_EQ(METH_Lnk_CheckVendCatNum(&ctx, 0), c.rc);
        const auto got = codes();
        // Holds in both directions: the message must be there on a refusal and absent on success.
        EXPECT_EQ(has(got, "E-9012"), c.rc == RC_FAILED) << testing::PrintToString(got);
        // Of the four cases only the new link with X is refused: PN-1, V1 and X together repeat
        // link 81. Editing link 81 itself passes with either number, and a new link with Z passes
        // although PN-1 and V1 are already linked.
        EXPECT_EQ(METH_Lnk_CheckFirmId(&ctx, 0), c.zz_id == 81 || std::strcmp(c.cat, "X") != 0 ? RC_OK : RC_FAILED);
        // Takes out whatever the second check reported, so the next case sees only its own
        // messages.
        codes();
    }
}

} // namespace
