// comethods_dbtest.cpp - the check-out, undo and copy-links methods on frames
// built in memory, over the check-out fixture (a release area on vdserver):
// a check-out from a list refreshes it in place, the undo frame's methods
// bring tables and files back to what they were, the undo of a check-in is
// then refused, and the copy-links panel finds its list and sides.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_copy.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_table.h"
#include "testsupport/frame_objects.h"
#include "vault/cocommon.h"
#include "vault/comethods.h"
#include "vault/tests/checkout_fixture.h"
#include "vault/undo.h"

namespace {

using namespace cotest;

using Col = testframe::Column;

// A test builds frames with frame and object, fills lists with add_row, and calls a registered
// method through run, which hands over the marked rows as a frame would. opened_by gives a frame
// the context that methods such as FindUndoObj read to learn where they were opened from. Results
// are checked through shown for lists, tables and files for the vault, codes for messages, and
// cld_ for what one method leaves to the next.
class CoMethods : public CheckOutDb {
protected:
    void SetUp() override
    {
        CheckOutDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // run looks its handlers up by name, so registration has to come before the first call.
        ASSERT_EQ(CO_RegisterMethods(), RC_OK);
        cld_ = SetCreate("CLD");
    }
    void TearDown() override
    {
        frames_.free_all();
        if (cld_)
            SetFree(cld_, 1);
        CheckOutDb::TearDown();
    }
    // Frames are indexed in the order they are added; tests rely on this when they clear a slot
    // such as frames_[1], the second frame.
    FrmFrame *frame(const char *id, int objects) { return frames_.add(id, objects); }
    // In these tests kind 1 makes a list and kind 0 a panel or a single note. max_rows bounds the
    // rows a list can take.
    FrmObject *object(FrmFrame *f, const char *id, std::initializer_list<Col> cols, int32_t kind, const char *cls,
                      int32_t max_rows = 10)
    {
        FrmObject &o =
            testframe::fill_object(f, id, cols, {.kind = frm_obj_kind(kind), .max_rows = max_rows, .base_class = cls});
        // A column given by id and width alone, as in the undo lists, takes its id as field name.
        // This has to happen before the internal object is created from the fields.
        for (short i = 0; i < o.field_count; ++i)
            if (!o.fields[i].name[0])
                std::snprintf(o.fields[i].name, sizeof o.fields[i].name, "%s", o.fields[i].id);
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // The document list: key, revision, status and previous revision.
    FrmObject *doc_list(FrmFrame *f)
    {
        // This overload hides the fixture's doc_list(key, rev) inside this class; check_out and
        // check_in of the base still use their own.
        return object(f, "DOC_LIST",
                      {{"DOC_KEY", 38, "DOC_KEY", "DOC"},
                       {"REVISION", 6, "REVISION", "DOC"},
                       {"PREV_REVISION", 6, "PREV_REVISION", "DOC"},
                       {"STATUS", 2, "STATUS", "DOC", KDT_SHORT_TYPE},
                       {"DOC_NAME", 60, "DOC_NAME", "DOC"}},
                      1, "DOC");
    }
    void add_row(FrmObject *list, const char *key, const char *rev, bool selected)
    {
        // Only key and revision are filled. Status and the other columns stay unset until a method
        // refreshes the row, so shown prints such a row without a status.
        MDscOwner d;
        ASSERT_EQ(MDscAddEl(d.out(), 1, "DOC_KEY", KDT_STR_TYPE, 38, 0, key), RC_OK);
        ASSERT_EQ(MDscAddEl(d.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, rev), RC_OK);
        ASSERT_EQ(FRM_Fro_AddEl(list, d.d, 0, selected ? 1 : 0, 0), RC_OK);
        (void)FRM_SetRowMark(list, frm_array_of(list)->row_count - 1, 1, selected ? 1 : 0);
    }
    // Each row as key/revision/status and a '*' when selected.
    static std::vector<std::string> shown(FrmObject *list)
    {
        std::vector<std::string> out;
        Array *a = frm_array_of(list);
        for (int32_t i = 0; i < a->row_count; ++i) {
            MDscOwner r;
            EXPECT_EQ(co::row_copy(a, i, r), RC_OK);
            std::string s;
            // Document lists have the first two columns and undo lists the last three, so one
            // function serves both: "A|B" for a document, "DOC|A|B" for an undo row.
            for (const char *c : {"DOC_KEY", "REVISION", "CLASS", "KEY", "VER"})
                if (co::has(r.d, c))
                    s += (s.empty() ? "" : "|") + co::text(r.d, c);
            // An unset status comes back as the default -1 and is left out, which tells it apart
            // from the real status 0.
            if (co::get_short(r.d, "STATUS", -1) >= 0)
                s += "|" + std::to_string(co::get_short(r.d, "STATUS", -1));
            out.push_back(s + (FRM_GetRowMark(list, i, 1) == 1 ? "*" : ""));
        }
        return out;
    }
    // Calls the handler directly with a context built here. The target may be null when the
    // options name the list instead, as UndoExecute does with FRM_OBJ.
    Rc run(const char *script, FrmFrame *f, FrmObject *target, const char *options, FrmField *field = nullptr)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", script);
        ctx.frame = f;
        ctx.target = target;
        ctx.field = field;
        ctx.options = options;
        ctx.cld = cld_;
        ctx.position = -1;
        std::vector<int32_t> ids;
        // The selection is passed as row identifiers, not positions, and is taken from the marks
        // at the moment of the call.
        if (Array *a = target ? frm_array_of(target) : nullptr)
            for (int32_t i = 0; i < a->row_count; ++i)
                if (FRM_GetRowMark(target, i, 1) == 1) {
                    int32_t id = 0;
                    (void)FRM_GetRowID(target, i, &id);
                    ids.push_back(id);
                }
        // The pointer refers to the local vector, so the context is valid only until run returns.
        ctx.row_ids = ids.empty() ? nullptr : ids.data();
        // The conditional has the type of size(), so -1 first turns into the largest unsigned
        // value and the cast brings it back to -1. No selection is therefore a null pointer with
        // count -1, while opened_by stores a count of 0.
        ctx.row_count = static_cast<short>(ids.empty() ? -1 : ids.size());
        MethHandler handler = METH_FindFunctionAddress(script);
        // An unregistered name fails the test with the script's name instead of calling through a
        // null pointer.
        EXPECT_NE(handler, nullptr) << script;
        return handler ? handler(&ctx, 1) : rc_from_number(-1);
    }
    // The frame was opened by a method run on opener's target with options.
    void opened_by(FrmFrame *f, FrmFrame *opener, FrmObject *target, const char *options, FrmField *field = nullptr)
    {
        MethCtx c{};
        std::snprintf(c.method_id, sizeof c.method_id, "DetailsFrame");
        c.frame = opener;
        c.target = target;
        c.field = field;
        c.options = options;
        c.position = -1;
        // The rows marked now become the opener's selection, so a test has to set its marks before
        // it calls opened_by.
        std::vector<int32_t> ids;
        if (Array *a = target ? frm_array_of(target) : nullptr)
            for (int32_t i = 0; i < a->row_count; ++i)
                if (FRM_GetRowMark(target, i, 1) == 1) {
                    int32_t id = 0;
                    (void)FRM_GetRowID(target, i, &id);
                    ids.push_back(id);
                }
        c.row_ids = ids.empty() ? nullptr : ids.data();
        c.row_count = static_cast<short>(ids.size());
        // c and ids end with this function, so the frame needs a description of its own in
        // invocation_ctx.
        ASSERT_EQ(METH_CopyMethDescr(&c, &f->invocation_ctx), RC_OK);
    }
    // Every row of the tables a check-out writes, without identities.
    std::map<std::string, std::vector<std::string>> tables()
    {
        std::map<std::string, std::vector<std::string>> out;
        out["DOC"] = query("SELECT DOC_KEY, REVISION, PREV_REVISION, STATUS, DATE_EFF_THRU FROM DOC ORDER BY 1, 2");
        out["DATASET"] =
            query("SELECT DSET_KEY, REVISION, DSET_NAME, AREA_KEY, ORIG_AREA_KEY FROM DATASET ORDER BY 1, 2");
        out["DOC_DATASET"] =
            query("SELECT DOC_KEY, REVISION, DSET_KEY, DSET_REVISION FROM DOC_DATASET ORDER BY 1, 2, 3");
        // For these three tables the snapshot keeps only the number of rows.
        for (const char *t : {"DOC_PS", "EO_DOC", "ITEM_DOC"})
            out[t] = query(std::string("SELECT COUNT(*) FROM ") + t);
        return out;
    }
    // Maps each path under the vault root and the release area to its contents, so an added, a
    // missing and a changed file all make two snapshots differ.
    std::map<std::string, std::string> files()
    {
        std::map<std::string, std::string> out;
        for (const std::string &top : {root_, rel_})
            for (const auto &e : fs::recursive_directory_iterator(top))
                if (e.is_regular_file())
                    out[e.path().string()] = read_file(e.path().string());
        return out;
    }
    FrmObject *undo_list(FrmFrame *f, const char *id)
    {
        // The base class is empty because each row names its class in the CLASS column.
        return object(f, id, {{"CLASS", 32}, {"KEY", 38}, {"VER", 6}, {"DESCR", 60}}, 1, "");
    }

    // Passed to every run of a test, so elements such as PARAM, WKFL_CTXT and DSET_CNT last from
    // one call to the next until they are removed.
    Set *cld_ = nullptr;
    testframe::Frames frames_;
};

TEST_F(CoMethods, CheckOutFromAListShowsTheNewRevisionBelowTheOldOne)
{
    // C and B get no dataset; only A has one, so a single file is expected in the working area.
    doc(102, "C", "A", 7, 0);
    doc(103, "B", "A", 7, 0);
    FrmFrame *f = frame("DOC_LIST_FRM", 1);
    FrmObject *list = doc_list(f);
    add_row(list, "A", "A", true);
    add_row(list, "C", "A", true);
    add_row(list, "B", "A", false);

    ASSERT_EQ(run("CheckOutObj", f, list, "BASE_CLASS=DOC,REFRESH_OBJ"), RC_OK) << ::testing::PrintToString(codes());
    // The checked-out revision goes from 7 to 8 and keeps its mark, and the new revision B follows
    // it directly with status 0. The document B was not selected: its row moves down to the end
    // and still shows no status.
    EXPECT_EQ(shown(list), (std::vector<std::string>{"A|A|8*", "A|B|0", "C|A|8*", "C|B|0", "B|A"}));
    // Committed: the new revisions and the file of the new dataset revision.
    EXPECT_EQ(query("SELECT DOC_KEY, REVISION, STATUS FROM DOC ORDER BY 1, 2"),
              (std::vector<std::string>{"A|A|8", "A|B|0", "B|A|7", "C|A|8", "C|B|0"}));
    // The working copy carries the plain dataset name, without the ".1" the file has in the
    // release area.
    EXPECT_TRUE(fs::exists(path("w1", "a.dwg")));

    // The new revisions checked in again: the rows change in place.
    FrmObject *again = list;
    // Rows 1 and 3 are the new revisions of A and C. The loop also clears the marks on rows 0 and
    // 2, which would otherwise be checked in as well.
    for (int32_t r = 0; r < frm_array_of(again)->row_count; ++r)
        (void)FRM_SetRowMark(again, r, 1, r == 1 || r == 3 ? 1 : 0);
    ASSERT_EQ(run("CheckInObj", f, again, "BASE_CLASS=DOC,REFRESH_OBJ"), RC_OK) << ::testing::PrintToString(codes());
    // The check-in takes the new revisions from 0 to 7 and the old ones from 8 back to 7; no row
    // is added or moved.
    EXPECT_EQ(shown(list), (std::vector<std::string>{"A|A|7", "A|B|7*", "C|A|7", "C|B|7*", "B|A"}));

    // Option errors end the run with nothing written.
    struct Case {
        const char *options;
        // An empty list expects a failure that reports no message, as for two classes given
        // without FRM_OBJ.
        std::vector<std::string> codes;
    } cases[] = {
        {"REFRESH_OBJ", {"E-0129-COMM-WRONG_METH_OPTION"}},
        {"BASE_CLASS=D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 D11", {"S-0201-COMM-SYNTAX_ERROR"}},
        {"BASE_CLASS=DOC ITEM", {}},
        {"BASE_CLASS=DOC ITEM,FRM_OBJ=DOC_LIST", {"S-0201-COMM-SYNTAX_ERROR"}},
    };
    // Rows 1 and 3 are still marked, so these runs do not fail for want of a selection.
    const auto before = tables();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(run("CheckOutObj", f, list, c.options), RC_FAILED);
        // Reading empties the codes, so each case has to read them or they would show up in the
        // next one.
        EXPECT_EQ(codes(), c.codes);
        EXPECT_EQ(tables(), before);
    }
}

TEST_F(CoMethods, TheUndoFrameRestoresTablesAndFilesAndTheCheckInCannotBeUndoneThen)
{
    const auto before_rows = tables();
    const auto before_files = files();
    FrmFrame *lf = frame("DOC_LIST_FRM", 1);
    FrmObject *list = doc_list(lf);
    add_row(list, "A", "A", true);
    ASSERT_EQ(run("CheckOutObj", lf, list, "BASE_CLASS=DOC,REFRESH_OBJ"), RC_OK) << ::testing::PrintToString(codes());
    // These two checks prove that the check-out changed rows and files; without them the equality
    // after the undo could hold for a check-out that did nothing.
    ASSERT_NE(tables(), before_rows);
    ASSERT_NE(files(), before_files);

    // The user chooses the new revision and opens the undo frame.
    (void)FRM_SetRowMark(list, 0, 1, 0);
    (void)FRM_SetRowMark(list, 1, 1, 1);
    FrmFrame *uf = frame("UNDO_CHECKOUT_FRM", 2);
    FrmObject *undo = undo_list(uf, "UNDO_LIST");
    FrmObject *keep = undo_list(uf, "NOUNDO_LIST");
    // The document to undo comes from this context: the marked row of the document list, now
    // revision B. The options of FindUndoObj name only the two lists of the undo frame.
    opened_by(uf, lf, list, "CLASS=DOC,FRAME=UNDO_CHECKOUT_FRM,MODAL,BASE_CLASS=DOC");
    ASSERT_EQ(run("FindUndoObj", uf, undo, "FROM=UNDO_LIST,TO=NOUNDO_LIST"), RC_OK)
        << ::testing::PrintToString(codes());
    // Class DOC, key A, version B: the new revision is what gets undone, not the old one.
    EXPECT_EQ(shown(undo), std::vector<std::string>{"DOC|A|B"});
    EXPECT_EQ(shown(keep), std::vector<std::string>{});

    // Nothing to undo in the other list: rolled back, the frame stays.
    EXPECT_EQ(run("UndoExecute", uf, nullptr, "FRM_OBJ=NOUNDO_LIST"), RC_FAILED);
    // On success the method closes the undo frame, so uf, undo and keep must not be used after
    // this.
    ASSERT_EQ(run("UndoExecute", uf, nullptr, "FRM_OBJ=UNDO_LIST"), RC_OK) << ::testing::PrintToString(codes());
    // The undo frame was added second. Its slot is cleared so that TearDown does not free it
    // again.
    frames_[1] = nullptr; // closed, and freed with its records
    const auto after_rows = tables();
    // Compared table by table, so that a failure names the table that differs.
    for (const auto &[table, rows] : before_rows)
        EXPECT_EQ(after_rows.at(table), rows) << table;
    EXPECT_EQ(files(), before_files);

    MDscOwner id;
    ASSERT_EQ(MDscAddEl(id.out(), 1, "DOC_KEY", KDT_STR_TYPE, 38, 0, "A"), RC_OK);
    ASSERT_EQ(MDscAddEl(id.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A"), RC_OK);
    // Revision A is back at status 7, as it was seeded, yet undoing its check-in is refused with a
    // message of its own.
    EXPECT_EQ(OBJECT_UndoCheckIn("DOC", id.d), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9173-AUTH-WAS_UNDER_CHANGE"});
    // The refused undo leaves the rows as the first undo had restored them.
    EXPECT_EQ(tables(), before_rows);
}

TEST_F(CoMethods, TheCopyLinksPanelFindsItsListAndFillsOneSide)
{
    doc(102, "C", "A", 7, 0);
    // list frame -> copy-links frame -> panel frame -> selection list
    FrmFrame *lf = frame("DOC_LIST_FRM", 1);
    FrmObject *list = doc_list(lf);
    add_row(list, "A", "A", false);
    // Only C is marked, so C revision A is what the panel must find two openers further up.
    add_row(list, "C", "A", true);
    FrmFrame *cf = frame("DOC_CPLS_FRM", 1);
    // One column is enough: this object only serves as the target the panel frame was opened from.
    FrmObject *src = object(cf, "DOC_CPLS_SRC", {{"NOTE", 10}}, 0, "DOC");
    opened_by(cf, lf, list, "CLASS=DOC,FRAME=DOC_CPLS_FRM,MODAL,LNK_CL=DOC_DATASET");
    FrmFrame *pf = frame("DOC_CPLS_PANEL", 1);
    // The panel has two halves of five fields each, S_ at indexes 0 to 4 and T_ at 5 to 9, with
    // the same columns in the same order.
    FrmObject *pnl = object(pf, "DOC_CPLS_PNL",
                            {{"S_B", 10},
                             {"S_KEY", 38, "DOC_KEY", "DOC"},
                             {"S_REV", 6, "REVISION", "DOC"},
                             {"S_NAME", 60, "DOC_NAME", "DOC"},
                             {"S_PREV", 6, "PREV_REVISION", "DOC"},
                             {"T_B", 10},
                             {"T_KEY", 38, "DOC_KEY", "DOC"},
                             {"T_REV", 6, "REVISION", "DOC"},
                             {"T_NAME", 60, "DOC_NAME", "DOC"},
                             {"T_PREV", 6, "PREV_REVISION", "DOC"}},
                            0, "DOC");
    opened_by(pf, cf, src, "CLASS=DOC,FRAME=DOC_CPLS_PANEL,MODAL");
    auto value = [&](const char *field) {
        const void *v = FRM_Pnl_GetValueByID(field, pnl);
        return v ? str_rtrimmed(static_cast<const char *>(v)) : std::string("<none>");
    };

    EXPECT_EQ(run("CldPrepareCopy", pf, pnl, " "), RC_OK);
    EXPECT_EQ(run("CPLS_InitPanel", pf, pnl, " "), RC_OK) << ::testing::PrintToString(codes());
    // Source key and revision, then target key and revision: both halves start as C revision A.
    EXPECT_EQ(value("S_KEY") + value("S_REV") + value("T_KEY") + value("T_REV"), "CACA");
    // RC_OK with C revision A on both sides; the same call gives RC_DB_ERROR below, once the
    // target has changed to A.
    EXPECT_EQ(run("CopyLinkWhichSrc", pf, pnl, " "), RC_OK);

    // The target side chosen from the selection list: the first half stays.
    FrmFrame *sf = frame("DOC_CPLS_SLCT", 1);
    FrmObject *choose = doc_list(sf);
    add_row(choose, "A", "A", true);
    // fields[5] is T_B, the first field of the target half. Opening the selection list from this
    // field is what directs the choice to that half.
    opened_by(sf, pf, pnl, "CLASS=DOC,FRAME=DOC_CPLS_SLCT,MODAL", &pnl->fields[5]);
    ASSERT_EQ(run("FillCopyObj", sf, choose, "OBJ_NAME=DOC_CPLS_PNL"), RC_OK) << ::testing::PrintToString(codes());
    // The selection frame is the fourth added, after the list, copy-links and panel frames.
    // FillCopyObj closed it, so the slot is cleared before TearDown.
    frames_[3] = nullptr; // closed
    // The source is still C revision A, and the target is now A revision A.
    EXPECT_EQ(value("S_KEY") + value("S_REV") + value("T_KEY") + value("T_REV"), "CAAA");
    EXPECT_EQ(run("CopyLinkWhichSrc", pf, pnl, " "), RC_DB_ERROR);
    EXPECT_EQ(run("OptionsToCLD", pf, pnl, "PROBE=1"), RC_OK);
    // The options run leaves its result in the CLD under PARAM. The entity belongs to the set, so
    // param is of no use once the element is removed below.
    auto *param = static_cast<Entity *>(SetGetAddressByName(cld_, "PARAM"));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(co::text(param->descr, "RETURN_CODE"), "0");
    EXPECT_EQ(co::text(param->descr, "FRAME"), "DOC_CPLS_PANEL");
    // Removing an element that is not there counts as success.
    EXPECT_EQ(run("RemoveElFromCLD", pf, pnl, "ELEMENT_NAME=NONE"), RC_OK);
    EXPECT_EQ(run("RemoveElFromCLD", pf, pnl, "ELEMENT_NAME=PARAM"), RC_OK);
    EXPECT_EQ(SetGetAddressByName(cld_, "PARAM"), nullptr);
    EXPECT_EQ(run("CondCloseFrm", pf, pnl, "CLOSE=0"), RC_OK);
    // Without a CLOSE option the method returns RC_NOT_FOUND, whereas CLOSE=0 gives RC_OK.
    EXPECT_EQ(run("CondCloseFrm", pf, pnl, " "), RC_NOT_FOUND);

    // Openers that lead back to the panel's frame, and no list on the way:
    // the walk ends with a warning instead of going round.
    METH_FreeMethDescr(&lf->invocation_ctx);
    // This closes the ring: panel frame to copy-links frame to list frame and back to the panel
    // frame.
    opened_by(lf, pf, pnl, "CLASS=DOC");
    // Both openers now point at the copy-links panel instead of the document list, so the walk
    // meets no list that could end it before it comes round.
    lf->invocation_ctx->target = src;
    cf->invocation_ctx->target = src;
    EXPECT_EQ(run("CPLS_InitPanel", pf, pnl, " "), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0102-FRM-OPENER_CYCLE"});
}

TEST_F(CoMethods, ToolStepsSmallListsAndDatasetChecks)
{
    doc(102, "C", "A", 7, 0);
    put("EO", {{"ZZ_ID", seeded(601)}, {"DB_ZZ_ID", "1"}, {"EO_ID", "EO1"}});
    // Puts a workflow context into the CLD under WKFL_CTXT; its EO_ID names the EO row just
    // written.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("EO_ID=EO1,ROUTE_ID=R1,STEP_ID=S1", cld_, "WKFL_CTXT"), RC_OK);
    // A tool step whose tool frame lists nothing: refused, nothing written.
    FrmFrame *f = frame("STEP_FRM", 1);
    object(f, "NOTE", {{"NOTE", 10}}, 0, "");
    FrmFrame *tool = frame("DOC_TOOL_FRM", 1);
    doc_list(tool);
    // The check-out reaches DOC_TOOL_FRM as a child of the step frame, and that frame's list has
    // no rows.
    f->first_child = tool;
    const auto before = tables();
    EXPECT_EQ(run("CheckOutObj", f, nullptr, "BASE_CLASS=DOC,TOOL_FRAME=DOC_TOOL_FRM,FRM_OBJ=DOC_LIST"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-0521-WRKF-NO_RELEASE_OBJ"});
    EXPECT_EQ(tables(), before);
    // frames_ holds the tool frame itself, so the link is needed only for this run.
    f->first_child = nullptr;
    // cld_ is shared by all runs of the test; left in place, the context would also be handed to
    // the check-outs below.
    SetDelElByName(cld_, "WKFL_CTXT");

    // A list too small for the new revisions: reported, the run still commits.
    FrmFrame *lf = frame("DOC_LIST_FRM", 1);
    // The limit is two rows, and the two documents fill it, so neither new revision can be shown.
    FrmObject *small = object(lf, "DOC_LIST",
                              {{"DOC_KEY", 38, "DOC_KEY", "DOC"},
                               {"REVISION", 6, "REVISION", "DOC"},
                               {"STATUS", 2, "STATUS", "DOC", KDT_SHORT_TYPE}},
                              1, "DOC", 2);
    add_row(small, "A", "A", true);
    add_row(small, "C", "A", true);
    EXPECT_EQ(run("CheckOutObj", lf, small, "BASE_CLASS=DOC,REFRESH_OBJ"), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"W-3029-COMM-SMALL_ARR_BUFFER"});
    // A's row was refreshed to status 8, then its new revision found no room. C's row keeps the
    // state add_row gave it.
    EXPECT_EQ(shown(small), (std::vector<std::string>{"A|A|8*", "C|A*"}));
    // Both documents were checked out all the same, C included: the shortage affects only the
    // display.
    EXPECT_EQ(query("SELECT COUNT(*) FROM DOC WHERE STATUS = 0"), std::vector<std::string>{"2"});

    // Whether the selected documents have datasets: the first answer stays.
    FrmFrame *df = frame("DOC_DSETS", 1);
    // A has the dataset DS1 and C has none, so the two selections ask for opposite answers.
    FrmObject *docs = doc_list(df);
    add_row(docs, "A", "A", true);
    EXPECT_EQ(run("CheckDsetExist", df, docs, " "), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1020-METH-NO_LINK_CLASS_PARAM"});
    EXPECT_EQ(run("CheckDsetExist", df, docs, "LNK_CL=DOC_DATASET"), RC_OK) << ::testing::PrintToString(codes());
    (void)FRM_SetRowMark(docs, 0, 1, 0);
    // C is now the only marked row. The element already in the CLD is not replaced, so FL still
    // reads 1, the answer for A.
    add_row(docs, "C", "A", true);
    EXPECT_EQ(run("CheckDsetExist", df, docs, "LNK_CL=DOC_DATASET"), RC_OK);
    auto *cnt = static_cast<Entity *>(SetGetAddressByName(cld_, "DSET_CNT"));
    ASSERT_NE(cnt, nullptr);
    // The default -1 keeps a missing field apart from the answer 0.
    EXPECT_EQ(co::get_short(cnt->descr, "FL", -1), 1);
    // With the old element gone, the next run stores a fresh answer, which for C is 0.
    SetDelElByName(cld_, "DSET_CNT");
    EXPECT_EQ(run("CheckDsetExist", df, docs, "LNK_CL=DOC_DATASET"), RC_OK);
    cnt = static_cast<Entity *>(SetGetAddressByName(cld_, "DSET_CNT"));
    ASSERT_NE(cnt, nullptr);
    EXPECT_EQ(co::get_short(cnt->descr, "FL", -1), 0);
}

TEST_F(CoMethods, TheUndoFrameRefusesBadOpenersBeforeTouchingItsList)
{
    FrmFrame *lf = frame("DOC_LIST_FRM", 1);
    FrmObject *list = doc_list(lf);
    add_row(list, "A", "A", true);
    struct Case {
        const char *opener; // null: no opening context
        Rc rc;
        // An empty list expects a refusal that reports no message.
        std::vector<std::string> codes;
    } cases[] = {
        {nullptr, RC_FAILED, {}},
        {"CLASS=DOC", RC_FAILED, {"E-0129-COMM-WRONG_METH_OPTION"}},
        {"BASE_CLASS=DOC ITEM", RC_FAILED, {}},
        {"BASE_CLASS=DOC ITEM,FRM_OBJ=L1", RC_FAILED, {"S-0201-COMM-SYNTAX_ERROR"}},
        {"BASE_CLASS=ITEM", RC_FAILED, {}},
        {"BASE_CLASS=PROJECT,FRM_OBJ=L1", RC_FAILED, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opener ? c.opener : "no opener");
        // Each case gets a new undo frame with the same id; the earlier ones stay in frames_ until
        // TearDown.
        FrmFrame *uf = frame("UNDO_CHECKOUT_FRM", 2);
        FrmObject *undo = undo_list(uf, "UNDO_LIST");
        undo_list(uf, "NOUNDO_LIST");
        // The null case leaves the frame without any opening context.
        if (c.opener)
            opened_by(uf, lf, list, c.opener);
        EXPECT_EQ(run("FindUndoObj", uf, undo, "FROM=UNDO_LIST,TO=NOUNDO_LIST"), c.rc);
        EXPECT_EQ(codes(), c.codes);
        // Whatever the reason for the refusal, no row may have been added to the list.
        EXPECT_EQ(frm_array_of(undo)->row_count, 0);
    }
    // The verification needs both lists.
    FrmFrame *uf = frame("UNDO_CHECKOUT_FRM", 2);
    FrmObject *undo = undo_list(uf, "UNDO_LIST");
    undo_list(uf, "NOUNDO_LIST");
    // OTHER is not an object of this frame, so the lookup reports the wrong id first and the
    // missing object second.
    EXPECT_EQ(run("VerifyUndoAuth", uf, undo, "FROM=UNDO_LIST,TO=OTHER"), RC_FAILED);
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-0127-COMM-WRONG_FRM_OBJ_ID", "E-0600-FRM-FRO-NULL"}));
    // With both lists present but empty there is nothing to verify, and the method succeeds.
    EXPECT_EQ(run("VerifyUndoAuth", uf, undo, "FROM=UNDO_LIST,TO=NOUNDO_LIST,SW"), RC_OK);
}

} // namespace
