// Tests of field values taken from the database: the condition reaches the
// statement only as bound values.
#include <gtest/gtest.h>

#include <string>

#include "core/result.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "methods/field/fld_db_meth.h"
#include "methods/tests/frames_db.h"

namespace {

// Runs METH_GEN_DBCount and METH_GenFldByMax on ITEM rows put into the test database, with class,
// condition and switches passed as one option text. The count test looks at return codes, messages
// and the rows left in the table; the other looks at the value written into the panel field.
class FldDb : public gentest::FramesDb {};

TEST_F(FldDb, DBCountTakesEqualityTestsAsBoundValues)
{
    item(1, "A", "01");
    item(2, "O'B", "01");
    FrmFrame *f = frame("ANY_FRM");
    // Quotes inside the quoted WHERE value are doubled once more: the key O'B is 'O''B' in the
    // condition and ''O''''B'' in the option text.
    struct Case {
        const char *options;
        Rc rc;
        const char *code;
    } cases[] = {
        {"CLASS_ID=ITEM", RC_OK, nullptr},
        {"CLASS_ID=ITEM,WHERE='ITEM_KEY = ''A'' AND REVISION = ''01'''", RC_OK, nullptr},
        {"CLASS_ID=ITEM,WHERE='ITEM_KEY = ''O''''B'''", RC_OK, nullptr},
        {"CLASS_ID=ITEM,WHERE='ITEM_KEY = ''Z'''", RC_FAILED, nullptr},
        {"CLASS_ID=ITEM,ALIAS=I,WHERE='I.ITEM_KEY = ''A'''", RC_OK, nullptr},
        {"CLASS_ID=ITEM,WHERE='ITEM_KEY = ''Z'' OR 1=1'", RC_FAILED, "E-0129"},
        {"CLASS_ID=ITEM,WHERE='NO_SUCH = 1'", RC_FAILED, "E-0129"},
        {"CLASS_ID=ITEM,WHERE='ITEM_KEY = ''A''; DELETE FROM ITEM'", RC_FAILED, "E-0129"},
    };
    for (const Case &k : cases) {
        MethCtx c = context(f, nullptr, nullptr, k.options);
        EXPECT_EQ(METH_GEN_DBCount(&c, 0), k.rc) << k.options;
        const auto got = codes();
        // A null code means no message at all: key Z is a well-formed condition that matches no
        // row, so it fails silently, while the refused conditions report E-0129.
        if (k.code != nullptr) {
            EXPECT_TRUE(has(got, k.code)) << k.options;
        } else {
            EXPECT_FALSE(has(got, "E-") || has(got, "S-")) << k.options << ::testing::PrintToString(got);
        }
    }
    // A condition from the parameters a panel wrote is no SQL either.
    ASSERT_EQ(DCOM_GEN_AnalizeParam("WHERE='1=1'", f->cld, "PARAM"), RC_OK);
    MethCtx c = context(f, nullptr, "ITEM");
    EXPECT_EQ(METH_GEN_DBCount(&c, 0), RC_FAILED);
    // Both items are still there, so the DELETE text among the cases was not executed.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ITEM"), (std::vector<std::string>{"2"}));
}

TEST_F(FldDb, GenFldByMaxAddsOneToTheLargestValueOfTheGroup)
{
    item(1, "A", "0099");
    item(2, "A", "0012");
    item(3, "B", "0500");
    FrmFrame *f = frame("ADD_FRM");
    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    // Only the rows of key A count, so the largest value is 0099 and not B's 0500; adding one
    // gives 100, without the leading zeros.
    MethCtx c = context(f, p, "ITEM", "FRM_FLD=REVISION,WHERE='ITEM_KEY = ''A''',ADD_1");
    ASSERT_EQ(METH_GenFldByMax(&c, 0), RC_OK);
    EXPECT_EQ(value(p, "REVISION"), "100");
    // Without ADD_1 the largest value is taken over as stored, zeros included.
    c.options = "FRM_FLD=REVISION,WHERE='ITEM_KEY = ''A'''";
    ASSERT_EQ(METH_GenFldByMax(&c, 0), RC_OK);
    EXPECT_EQ(value(p, "REVISION"), "0099");
    c.options = "FRM_FLD=REVISION,WHERE='ITEM_KEY = ''C''',ADD_1"; // no row: unchanged
    EXPECT_EQ(METH_GenFldByMax(&c, 0), RC_FAILED);
    EXPECT_EQ(value(p, "REVISION"), "0099");
}

} // namespace
