// fldopt_cbox_dbtest.cpp - dependent combo boxes of item panels: the
// target's values restricted by a combination table (in ORDER_NO order),
// refused source values, the initial mode that never fails, the lists
// dropped back to "full"; deleted type values, fields that must be filled
// together, and the object of the invoking row read into a panel.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/strutil.h"
#include "gui/frm_desc.h"
#include "meta/catalogue/udtp.h"
#include "methods/rules/fldopt_cbox_meth.h"
#include "methods/rules/fldopt_rules.h"
#include "methods/tests/adm_frames.h"

namespace {

// Tests combo boxes whose values depend on another field, together with related panel methods, on
// an ITEM panel over a test database. Source values are set in the panel, run calls a method in a
// new context, and texts shows which values the unit box then offers. The allowed pairs come from
// the ADM_COMB table, while rule adds rows to ZZ_MAPPING for the methods that go by field rules.
// Rules, combinations and type values are freed around each test, so what was loaded for one does
// not serve the next.
class DependentCombo : public admtest::AdmFrames {
protected:
    void SetUp() override
    {
        AdmFrames::SetUp();
        // Without this check a skipped or failed base set-up would go on to create tables and
        // frames.
        if (IsSkipped() || HasFatalFailure())
            return;
        FLDO_FreeRules();
        UDTP_CombCacheFree();
        UDTP_FreeAll();
        // The table pairs type codes, whereas the panel fields hold value ids: in the cases below
        // BUY is id 2 and RAW is id 3. PART, id 0, has no row and so allows nothing.
        exec("CREATE TABLE ADM_COMB (ITEM_TYPE CHAR(6), UNIT_OF_MEASURE CHAR(6))");
        for (auto [t, u] : {std::pair{"BUY", "KG"}, {"BUY", "EA"}, {"RAW", "MM"}})
            exec(std::string("INSERT INTO ADM_COMB VALUES ('") + t + "', '" + u + "')");
        f_ = frame("ITEM_DTL");
        panel_ = object(f_, "PNL", 0, "ITEM", {"ITEM_TYPE", "UNIT_OF_MEASURE", "ITEM_NAME", "COST"});
    }
    void TearDown() override
    {
        FLDO_FreeRules();
        UDTP_CombCacheFree();
        UDTP_FreeAll();
        AdmFrames::TearDown();
    }
    void rule(const char *field, const char *option)
    {
        exec(row("ZZ_MAPPING", {{"PIRLA_FIELD", field}, {"VESK_FIELD", field}, {"PIRLA_TABLE", "ITEM"},
                                {"VESK_TABLE", "ERP"}, {"OPTION_STR", option}, {"MIN_VALUE", "0"},
                                {"MAX_VALUE", "0"}, {"IS_USED", "1"}}));
    }
    // Builds a new context for every call, so no options or field carry over; the panel's values
    // and lists do.
    Rc run(Rc (*method)(MethCtx *, uint16_t), const char *options = "", FrmField *field = nullptr)
    {
        MethCtx c = context(f_, panel_, "ITEM", options);
        c.field = field;
        return method(&c, 0);
    }
    FrmField *uom() { return FRM_GetFldByID("UNIT_OF_MEASURE", panel_); }
    // Each text is followed by a blank, as in "Each Kilogram ". A null list gives "<full>", which
    // differs from the empty string of a list without rows.
    std::string texts()
    {
        std::string out;
        Array *a = uom()->values2;
        for (int32_t i = 0; a != nullptr && i < a->row_count; ++i)
            out += str_rtrimmed(static_cast<const char *>(ArrayFindValue(a, i, "STRING", nullptr))) + " ";
        return a == nullptr ? "<full>" : out;
    }
    FrmFrame *f_ = nullptr;
    FrmObject *panel_ = nullptr;
};

constexpr const char *kDepend = "SOURCE_ATTR=ITEM_TYPE,TARGET_ATTR=UNIT_OF_MEASURE,TABLE_COMB=ADM_COMB";

TEST_F(DependentCombo, TheTargetOffersOnlyWhatTheTableAllows)
{
    struct Case {
        const char *type; // ITEM_TYPE value id
        const char *extra;
        Rc rc;
        const char *texts, *code;
    } cases[] = {
        {"2", "", RC_OK, "Each Kilogram ", nullptr},             // BUY: EA and KG, in ORDER_NO order
        {"0", "", RC_FAILED, "<full>", "E-2-VESK_ZUV"},          // PART: nothing allowed, back to full
        {"3", "", RC_OK, "Millimetre ", nullptr},                // RAW
        {"99", "", RC_NOT_FOUND, "Millimetre ", "E-1-VESK_ZUV"}, // not a value of the type
        {"99", ",INITIAL", RC_OK, "Millimetre ", nullptr},       // opening never fails
    };
    // The order of the cases matters, because the box is not reset between them: RAW leaves
    // Millimetre, and the two cases with the unknown id 99 still find that list untouched.
    for (const Case &c : cases) {
        set(panel_, "ITEM_TYPE", c.type);
        const std::string options = std::string(kDepend) + c.extra;
        EXPECT_EQ(run(METH_FillDependCBox, options.c_str()), c.rc) << c.type << c.extra;
        EXPECT_EQ(texts(), c.texts) << c.type << c.extra;
        // The whole list of codes is compared, so an extra message fails the case too.
        EXPECT_EQ(codes(), c.code ? std::vector<std::string>{c.code} : std::vector<std::string>{})
            << c.type << c.extra;
    }
    // Initial mode: a target value the source does not allow gives way to the first allowed one.
    set(panel_, "ITEM_TYPE", "3");
    set(panel_, "UNIT_OF_MEASURE", "4");
    // RAW allows only MM, so the target's 4 is replaced by 1, the id of Millimetre.
    ASSERT_EQ(run(METH_FillDependCBox, (std::string(kDepend) + ",INITIAL").c_str()), RC_OK);
    EXPECT_EQ(value(panel_, "UNIT_OF_MEASURE"), "1");
    // The target and the combination table are both missing from these options.
    EXPECT_EQ(run(METH_FillDependCBox, "SOURCE_ATTR=ITEM_TYPE"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});

    // Restricted until the MAIN combination's dependent lists are dropped.
    EXPECT_EQ(run(METH_IfCBoxEmpty, "", uom()), RC_FAILED);
    rule("ITEM_TYPE", "COMBINATION ADM_COMB MAIN");
    rule("UNIT_OF_MEASURE", "COMBINATION ADM_COMB");
    ASSERT_EQ(run(METH_SetZeroCBoxStr), RC_OK);
    EXPECT_EQ(run(METH_IfCBoxEmpty, "", uom()), RC_OK);
}

TEST_F(DependentCombo, DeletedValuesAndFieldsFilledTogether)
{
    // Value 9 has a row in the type table, but its ORDER_NO of -1 marks it as deleted; 42 has no
    // row at all. The method answers both with RC_NOT_FOUND and one message.
    exec(row("ZZ_UDCDTYPE", {{"ZZ_COUNTER", "0"}, {"TYPE_NAME", "ITEM_TYPE"}, {"VALUE_ID", "9"}, {"ORDER_NO", "-1"},
                             {"TYPE_CODE", "OLD"}, {"SHORT_DESCR", "Old"}}));
    rule("ITEM_TYPE", " ");
    struct Deleted {
        const char *type;
        Rc rc;
    } deleted[] = {{"1", RC_OK}, {"9", RC_NOT_FOUND}, {"42", RC_NOT_FOUND}};
    for (const Deleted &c : deleted) {
        set(panel_, "ITEM_TYPE", c.type);
        EXPECT_EQ(run(METH_DeletedValue), c.rc) << c.type;
        EXPECT_EQ(codes().size(), c.rc == RC_OK ? 0u : 1u) << c.type;
    }
    struct Together {
        const char *cost, *name;
        Rc rc;
    } together[] = {{"5", "", RC_FAILED}, {"5", "Bolt", RC_OK}, {"6", "", RC_OK}};
    for (const Together &c : together) {
        set(panel_, "COST", c.cost);
        set(panel_, "ITEM_NAME", c.name);
        // Fields and values pair up by position: COST 5 goes with ITEM_NAME Bolt. Cost 5 with an
        // empty name fails, while cost 6 is not the listed value and so leaves the name free.
        EXPECT_EQ(run(METH_CombWithEmpty, "FIELDS=COST ITEM_NAME,VALUES=5 Bolt"), c.rc) << c.cost << c.name;
        EXPECT_EQ(codes(), c.rc == RC_FAILED ? std::vector<std::string>{"E-11-VESK_ZUV"} : std::vector<std::string>{});
    }
    EXPECT_EQ(run(METH_CombWithEmpty, "FIELDS=COST"), RC_FAILED);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-0129-COMM-WRONG_METH_OPTION"});
}

TEST_F(DependentCombo, TheInvokingRowsObjectIsReadIntoThePanel)
{
    item(501, "K-1", "A");
    exec("UPDATE ITEM SET ITEM_NAME = 'Bolt' WHERE ITEM_KEY = 'K-1'");
    FrmFrame *lf = frame("ITEM_LIST");
    FrmObject *list = object(lf, "LBOX", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    FrmFrame *df = frame("ITEM_OBJ", lf);
    FrmObject *panel = object(df, "OBJ", 0, "ITEM", {"ITEM_KEY", "REVISION", "ITEM_NAME"});
    MethCtx opener = context(lf, list, "ITEM");
    // Links the child frame to the context and list it was opened from, which is where
    // METH_FillObj finds the invoking row.
    opened_from(df, &opener, list);
    MethCtx ctx = context(df, panel, "ITEM");
    // List and panel are cleared in each pass; otherwise the Bolt of the first pass could still
    // stand in the panel when K-2 is not found.
    for (auto [key, rc, name] : {std::tuple{"K-1", RC_OK, "Bolt"}, {"K-2", RC_NOT_FOUND, ""}}) {
        (void)FRM_Fro_ClearAll(list, 0);
        (void)FRM_Pnl_ClearAll(panel, 0);
        add_row(list, {{"ITEM_KEY", key}, {"REVISION", "A"}});
        (void)FRM_SetCurrRowByRowID(list, 1);
        EXPECT_EQ(METH_FillObj(&ctx, 0), rc) << key;
        EXPECT_EQ(value(panel, "ITEM_NAME"), name) << key;
    }
    // Read once after both passes, so the single message belongs to the missing K-2.
    EXPECT_EQ(codes(), std::vector<std::string>{"E-3-VESK_ZUV"});
}

TEST_F(DependentCombo, AChildsValuesGoBackIntoItsParentAndRefillTheDependentBox)
{
    // The child shows the item type as text: its code leads the text.
    MethCtx opener = context(f_, panel_, "ITEM", kDepend);
    FrmFrame *child = frame("ITEM_TYPE_CHOICE", f_);
    // Both fields are plain text of width 40, so the item type arrives as a code with its
    // description and not as a value id.
    FrmObject *pick = free_object(child, "PICK", 0, {{"ITEM_TYPE", KDT_STR_TYPE, 40}, {"ITEM_NAME", KDT_STR_TYPE, 40}});
    opened_from(child, &opener, panel_);
    set(pick, "ITEM_TYPE", "BUY    Purchased part");
    set(pick, "ITEM_NAME", "Washer");
    MethCtx ctx = context(child, pick, "ITEM", "1");
    (void)METH_FillPrntByChild(&ctx, 0); // ends with FrameClose, whose result it gives
    // The leading BUY is turned into its value id 2, while the name is taken over as it is.
    EXPECT_EQ(value(panel_, "ITEM_TYPE"), "2");
    EXPECT_EQ(value(panel_, "ITEM_NAME"), "Washer");
    EXPECT_EQ(texts(), "Each Kilogram "); // the parent's dependent box follows the new type
}

} // namespace
