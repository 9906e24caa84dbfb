// obsolete_dbtest.cpp - the obsolete switch of an item revision with its
// list row, the validity check offering its report to a viewer started from
// an argument vector, and the notes condition of a check-box panel.
#include "core/result.h"
#include "product/obsolete.h"
#include "product/tests/tree_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mess.h"
#include "core/set.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "product/copybom_db.h"
#include "testsupport/frame_objects.h"

namespace {

// A list field bound to an attribute of ITEM.
struct ItemField {
    const char *id;
    short type;
    short length;
    // Unless given, the attribute has the same name as the field: ItemField{"REVISION",
    // KDT_STR_TYPE, 6} is bound to ITEM.REVISION.
    const char *attr = id;
    const char *cls = "ITEM";
};

// The answer to every question the methods ask: RC_OK is yes, RC_FAILED is no.
Rc g_answer = RC_OK;
std::vector<std::string> g_questions; // the question texts, lines joined

// Takes the place of the question dialog. The lines are joined with blanks, so a test can search
// for a phrase even if the message breaks it over two lines. The number of stored texts also tells
// how often the user was asked.
Rc ask(const MessLine *lines, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(lines[i]) + " ";
    g_questions.push_back(text);
    return g_answer;
}

// Questions and the start of the report viewer are both caught by hooks, so the tests run without
// a user or a desktop. run() calls a method by its script name, and the helpers read the result
// from the database, from the list row or from the cld_ set, depending on where the method leaves
// it.
class Obsolete : public treetest::TreeDbTest {
protected:
    const std::set<std::string> &metadata_classes() const override
    {
        // The set is built once, on the first call, from the classes the base fixture seeds plus
        // three more. It is static because a reference to it is returned.
        static const std::set<std::string> c = [] {
            std::set<std::string> s = treetest::seeded_classes();
            s.insert({"CHECK_ITEM", "DOC_PS", "USERS"});
            return s;
        }();
        return c;
    }
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(OBSL_RegisterMethods(), RC_OK);
        // Messages collected in a transaction wait in this test's folders.
        mess_free();
        (void)mess_init(std::getenv("VPDM_DIR"));
        FSQL_SetTransState(TRANS_CHANGES);
        ASSERT_EQ(trans_commit(), RC_OK);
        reset_caches();
        // Updates of items keep their revisions' effectivity consistent.
        for (const auto &[name, value] : {std::pair{"CONSIST_MODE", int16_t{0}}, std::pair{"CONSIST_FIX", int16_t{1}}})
            ASSERT_EQ(STUP_SetValue(name, &value, KDT_SHORT_TYPE, 2, nullptr), RC_OK);
        display_qst_int = ask;
        g_questions.clear();
        g_answer = RC_OK;
        // The launcher only records the arguments and reports success. It captures this fixture,
        // so TearDown must take it out before the fixture is gone.
        obsl_launcher() = [this](const std::vector<std::string> &argv) -> Rc {
            launched_.push_back(argv);
            return RC_OK;
        };
        // Stands for the set a method shares with its callers. NTAddCond leaves its condition here
        // in an object named PARAM, and add_cond() reads it from there.
        cld_ = SetCreate("CLD");
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "ITEM_LIST_FRM");
        frame_->objects = static_cast<FrmObject *>(std::calloc(2, sizeof(FrmObject)));
        FrmObject &list =
            testframe::fill_object(frame_, "ITEMS",
                                   {ItemField{"ITEM_KEY", KDT_STR_TYPE, 38}, ItemField{"REVISION", KDT_STR_TYPE, 6},
                                    ItemField{"GENERIC", KDT_SHORT_TYPE, 2}},
                                   {.kind = FRM_KIND_TABLE, .max_rows = 10});
        ASSERT_EQ(FRM_CreateInternObject(frame_, &list), RC_OK);
        FrmObject &notes = testframe::fill_object(
            frame_, "NOTES", {testframe::Field{"ENG", KDT_SHORT_TYPE, 2}, testframe::Field{"MFG", KDT_SHORT_TYPE, 2}});
        // Both boxes have the same usage, NOTE_TYPE. It becomes the left side of the condition,
        // and the name of the checked field the right side, as in "NOTE_TYPE=ENG ".
        std::strcpy(notes.fields[0].usage, "NOTE_TYPE");
        std::strcpy(notes.fields[1].usage, "NOTE_TYPE");
        ASSERT_EQ(FRM_CreateInternObject(frame_, &notes), RC_OK);
    }
    void TearDown() override
    {
        display_qst_int = nullptr;
        obsl_launcher() = ObslLauncher{};
        if (frame_)
            (void)FRM_Free(0, frame_, 1);
        if (cld_)
            SetFree(cld_, 1);
        TreeDbTest::TearDown();
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }
    // With a count the method starts at the first selected row, without one the position is -1.
    // The context only borrows the option text, which stays alive for the whole call. The script
    // must be registered, as its address is called directly.
    Rc run(const char *script, const std::string &options, FrmObject *target, int32_t *row_ids = nullptr,
           short count = 0)
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", script);
        ctx.frame = frame_;
        ctx.target = target;
        ctx.options = options.c_str();
        ctx.cld = cld_;
        ctx.row_ids = row_ids;
        ctx.row_count = count;
        ctx.position = count > 0 ? 0 : -1;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = METH_FindFunctionAddress(script)(&ctx, 0);
        // Only RC_OK is committed. When the user says no, the method returns RC_FAILED and the
        // rollback makes sure that stored_generic() reads the old value.
        if (rc == RC_OK) {
            EXPECT_EQ(trans_commit(), RC_OK);
        } else
            (void)trans_rollback();
        return rc;
    }
    // Reads the state from the database, while row_generic() below reads it from the first row of
    // the list. The two are checked side by side because the switch has to change both.
    int16_t stored_generic(const char *key)
    {
        cbom::Row row;
        (void)cbom::select_row("SELECT GENERIC FROM ITEM WHERE ITEM_KEY = &1 AND REVISION = 'A'",
                               {cbom::text_bind("ITEM", "ITEM_KEY", key)}, row);
        return static_cast<int16_t>(cbom::number(row.get(), "GENERIC"));
    }
    int16_t row_generic()
    {
        short idx = -1;
        const void *v = ArrayFindValue(static_cast<Array *>(obj("ITEMS")->internal), 0, "GENERIC", &idx);
        int16_t g = 0;
        if (v)
            std::memcpy(&g, v, sizeof g);
        return g;
    }
    std::string add_cond()
    {
        DataObj *param = SetGetAddressByName(cld_, "PARAM");
        if (!param)
            return "<none>";
        short idx = -1;
        const void *v = MDscFindValue(ObjGetMDsc(param), "ADD_COND", &idx);
        return idx >= 0 && v ? static_cast<const char *>(v) : "<none>";
    }
    void check_boxes(int16_t eng, int16_t mfg)
    {
        ASSERT_EQ(FRM_Fro_SetValueByID(obj("NOTES"), "ENG", &eng, -1, 0), RC_OK);
        ASSERT_EQ(FRM_Fro_SetValueByID(obj("NOTES"), "MFG", &mfg, -1, 0), RC_OK);
    }
    Set *cld_ = nullptr;
    FrmFrame *frame_ = nullptr;
    std::vector<std::vector<std::string>> launched_;
};

TEST_F(Obsolete, TheSwitchAsksAndWritesTheNewStateIntoTheRow)
{
    MDscOwner row;
    const int16_t active = 0;
    (void)MDscAddEl(row.out(), 1, "ITEM_KEY", KDT_STR_TYPE, 38, 0, "C");
    (void)MDscAddEl(row.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, "A");
    (void)MDscAddEl(row.out(), 1, "GENERIC", KDT_SHORT_TYPE, 2, 0, &active);
    ASSERT_EQ(FRM_Tbl_AddRow(obj("ITEMS"), row.d, 0, 1, 0), RC_OK);
    // The selection holds a row id, not an index. The list has one row, addressed here by the id
    // 1.
    int32_t ids[] = {1};

    g_answer = RC_FAILED; // no
    // OBSOLETE carries the present state and not the wanted one: 0 asks to make the item obsolete,
    // 1 to make it active again. Here the answer is no, so the database and the row both stay at
    // 0.
    EXPECT_EQ(run("ObsoleteItem", "ITEM_KEY=C,REVISION=A,OBSOLETE=0", obj("ITEMS"), ids, 1), RC_FAILED);
    EXPECT_EQ(stored_generic("C"), 0);
    EXPECT_EQ(row_generic(), 0);

    g_answer = RC_OK;
    ASSERT_EQ(run("ObsoleteItem", "ITEM_KEY=C,REVISION=A,OBSOLETE=0", obj("ITEMS"), ids, 1), RC_OK)
        << testing::PrintToString(codes());
    EXPECT_EQ(stored_generic("C"), 1);
    EXPECT_EQ(row_generic(), 1);
    // The refused call and the accepted call each asked once, so the text of the accepted one is
    // at index 1.
    ASSERT_EQ(g_questions.size(), 2u);
    EXPECT_NE(g_questions[1].find("to Obsolete"), std::string::npos) << g_questions[1];

    ASSERT_EQ(run("ObsoleteItem", "ITEM_KEY=C,REVISION=A,OBSOLETE=1", obj("ITEMS"), ids, 1), RC_OK);
    EXPECT_NE(g_questions.back().find("from Obsolete to Active"), std::string::npos) << g_questions.back();
    EXPECT_EQ(stored_generic("C"), 0);
    EXPECT_EQ(row_generic(), 0);
    // A missing option ends the method without asking.
    EXPECT_EQ(run("ObsoleteItem", "ITEM_KEY=C,REVISION=A", obj("ITEMS"), ids, 1), RC_NOT_FOUND);
    // The three calls with complete options asked one question each. The call without OBSOLETE
    // added none.
    EXPECT_EQ(g_questions.size(), 3u);
}

TEST_F(Obsolete, TheValidityCheckReportsAValidItemAndOffersADocumentReportToTheViewer)
{
    // A valid item only gives a message. No question is asked, which is why the first document
    // check below can expect exactly one.
    EXPECT_EQ(run("CheckValidation", "ITEM_KEY=C,REVISION=A,ITEM_NAME=Item C", nullptr), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-9140-CHECK_VALID-OK"});
    // For an item checked without a CLASS option the name has to be given. With CLASS=DOC a
    // missing name is accepted and shown as "(No description)".
    EXPECT_EQ(run("CheckValidation", "ITEM_KEY=C,REVISION=A", nullptr), RC_NOT_FOUND);

    // A document whose child has a later revision: the report is offered.
    const int16_t links_in = 0;
    ASSERT_EQ(STUP_SetValue("CHILD_LINKS_IN", &links_in, KDT_SHORT_TYPE, 2, "DOC"), RC_OK);
    // X uses revision A of Y, while Y also has a revision B effective from 2020, and this makes
    // the check report something. The key of X contains blanks, a semicolon and a tilde to show
    // that such characters do not split or change the viewer's arguments.
    for (const auto &[key, rev, from] : std::vector<std::tuple<const char *, const char *, int32_t>>{
             {"X;rm -rf ~", "A", 20000101}, {"Y", "A", 20000101}, {"Y", "B", 20200101}})
        exec(treetest::insert_row("DOC",
                                  {{"ZZ_ID", std::to_string(++next_id_)},
                                   {"DB_ZZ_ID", "1"},
                                   {"DOC_KEY", key},
                                   {"REVISION", rev},
                                   {"STATUS", "7"},
                                   {"DATE_EFF_FROM", std::to_string(from)},
                                   {"DATE_EFF_THRU", std::to_string(KDT_DATE_FOREVER)}}));
    exec(treetest::insert_row("DOC_PS",
                              {{"ZZ_ID", std::to_string(++next_id_)},
                               {"DB_ZZ_ID", "1"},
                               {"DOC_KEY", "X;rm -rf ~"},
                               {"REVISION", "A"},
                               {"DOC_KEY1", "Y"},
                               {"REVISION1", "A"}}));
    FSQL_SetTransState(TRANS_CHANGES);
    ASSERT_EQ(trans_commit(), RC_OK);

    g_answer = RC_FAILED;
    // The apostrophes keep the key with its blanks together as one option value. The answer is no:
    // the question is asked, the method still returns RC_OK, and nothing is launched.
    EXPECT_EQ(run("CheckValidation", "CLASS=DOC,DOC_KEY='X;rm -rf ~',REVISION=A", nullptr), RC_OK);
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_NE(g_questions[0].find("(No description)"), std::string::npos) << g_questions[0];
    EXPECT_TRUE(launched_.empty());

    g_answer = RC_OK;
    EXPECT_EQ(run("CheckValidation", "CLASS=DOC,DOC_KEY='X;rm -rf ~',REVISION=A,DOC_NAME=Top", nullptr), RC_OK);
    ASSERT_EQ(launched_.size(), 1u);
    const std::vector<std::string> &argv = launched_[0];
    // Two elements are the program and the path. The blanks in the document's key have not
    // produced further arguments.
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    // The report's path is one argument, in the work folder, named without a separator.
    EXPECT_EQ(argv[1].rfind(work_ + "/Doc-", 0), 0u) << argv[1];
    // The search starts just after the slash that follows the work folder, at the first character
    // of the file name. A slash found from there on would mean a subfolder.
    EXPECT_EQ(argv[1].find('/', work_.size() + 1), std::string::npos) << argv[1];

    // The viewer is a setting.
    const char viewer[] = "mousepad";
    // sizeof counts the closing zero as well, so the length stored for "mousepad" is 9.
    // OBSL_ViewerArgv builds the argument list without starting anything and can be checked
    // directly.
    ASSERT_EQ(STUP_SetValue("REPORT_VIEWER", viewer, KDT_STR_TYPE, sizeof viewer, nullptr), RC_OK);
    EXPECT_EQ(OBSL_ViewerArgv("/tmp/r.log"), (std::vector<std::string>{"mousepad", "/tmp/r.log"}));
}

TEST_F(Obsolete, TheNotesConditionIsBuiltFromTheCheckedBoxes)
{
    struct Case {
        int16_t eng, mfg;
        const char *cond;
    };
    const char *options = "FRM_OBJ=NOTES,FRM_FLD=ENG MFG";
    // The cases share one cld_ and depend on their order. The third keeps "NOTE_TYPE=MFG " only
    // because the second put it there. With both boxes checked, as in the last case, the condition
    // is taken away altogether.
    for (const Case &c : {Case{1, 0, "NOTE_TYPE=ENG "}, Case{0, 1, "NOTE_TYPE=MFG "},
                          Case{0, 0, "NOTE_TYPE=MFG "}, // nothing checked: the earlier condition stays
                          Case{1, 1, "<none>"}}) {
        check_boxes(c.eng, c.mfg);
        EXPECT_EQ(run("NTAddCond", options, nullptr), RC_OK);
        EXPECT_EQ(add_cond(), c.cond) << c.eng << c.mfg;
    }
    EXPECT_EQ(run("NTAddCond", "FRM_OBJ=NOPANEL,FRM_FLD=ENG", nullptr), RC_FAILED);
    const auto got = codes();
    // The message is searched for and not compared with the whole list, so other messages may come
    // with it.
    EXPECT_NE(std::find(got.begin(), got.end(), "E-0353-COMM-INVLD_OPTN"), got.end());
    // One unknown name is enough to refuse the call, even though ENG before it is a field of the
    // panel.
    EXPECT_EQ(run("NTAddCond", "FRM_OBJ=NOTES,FRM_FLD=ENG OTHER", nullptr), RC_FAILED);
}

} // namespace
