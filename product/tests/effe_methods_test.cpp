// effe_methods_test.cpp - the field methods of the date-effectivity frames on
// a frame built in memory, called through the method table as the engine
// calls them.
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "product/effe_methods.h"
#include "testsupport/frame_objects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using FieldSpec = testframe::Field;

// Each test gets a new fixture and so a newly built frame, which keeps field values set in one
// test from reaching the next. The tests set fields, call run(), then compare the return code, the
// field values and the message codes.
class EffeMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        // Has to come before any run(), which looks the handlers up by script name.
        ASSERT_EQ(RC_OK, EFFE_RegisterMethods());
        // The result is dropped on purpose: reading the codes also clears them, so messages raised
        // during setup don't count against a test.
        reported_codes();
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "DATE_EFF");
        // Room for exactly three objects, one for each add() below; a further add() needs a larger
        // count here.
        frame_->objects = static_cast<FrmObject *>(std::calloc(3, sizeof(FrmObject)));
        add("PANEL", 0,
            {{"DATE_EFF_FROM", KDT_DATE_TYPE, 4},
             {"DATE_EFF_THRU", KDT_DATE_TYPE, 4},
             {"REVISION", KDT_STR_TYPE, 4},
             {"SEPERATOR", KDT_STR_TYPE, 4}});
        // Holds the same DATE_EFF_THRU field as PANEL, so a refusal on this object comes from its
        // kind and not from a missing field.
        add("LIST", 1, {{"DATE_EFF_THRU", KDT_DATE_TYPE, 4}});
        // Has no SEPERATOR field, which the last CheckSep call relies on.
        add("BARE", 0, {{"REVISION", KDT_STR_TYPE, 4}});
    }
    void TearDown() override { (void)FRM_Free(0, frame_, 1); }

    // Returns void because ASSERT_EQ can only be used in a void function; the same goes for
    // set_date().
    void add(const char *id, int32_t kind, std::initializer_list<FieldSpec> fields)
    {
        FrmObject &o = testframe::fill_object(frame_, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 5});
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame_, &o));
    }
    FrmObject *obj(const char *id) { return FRM_GetObjByID(id, frame_); }

    // Runs the method registered under script as the engine would.
    Rc run(const char *script, const char *target, const char *options, const char *cls = "ITEM")
    {
        MethCtx ctx{};
        ctx.frame = frame_;
        ctx.target = obj(target);
        ctx.options = options;
        ctx.class_name = cls;
        ctx.position = -1;
        MethHandler handler = METH_FindFunctionAddress(script);
        // EXPECT rather than ASSERT, as this function returns a value; the null check below then
        // keeps an unknown script from being called.
        EXPECT_NE(handler, nullptr) << script;
        return handler != nullptr ? handler(&ctx, 0) : rc_from_number(-1);
    }
    int32_t date(const char *field)
    {
        const void *v = FRM_Pnl_GetValueByID(field, obj("PANEL"));
        // Loaded through unaligned_load because the value's address need not suit an int32_t. A
        // null pointer reads as 0.
        return v != nullptr ? unaligned_load<int32_t>(v) : 0;
    }
    void set_date(const char *field, int32_t value)
    {
        ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID(field, obj("PANEL"), &value, 0));
    }
    std::string text(const char *field)
    {
        const auto *v = static_cast<const char *>(FRM_Pnl_GetValueByID(field, obj("PANEL")));
        // std::string can't be built from a null pointer, so that case becomes empty text.
        return v != nullptr ? v : "";
    }

    FrmFrame *frame_ = nullptr;
};

TEST_F(EffeMethods, EmptyEndDateBecomesForeverAndNothingElseChanges)
{
    const char *thru = "NOTNULL_DATE_FLD=DATE_EFF_THRU";
    set_date("DATE_EFF_THRU", KDT_EMPTY_DATE);
    set_date("DATE_EFF_FROM", KDT_EMPTY_DATE);
    EXPECT_EQ(RC_OK, run("DateEffNullever", "PANEL", thru));
    EXPECT_EQ(KDT_DATE_FOREVER, date("DATE_EFF_THRU"));
    // The start date was empty too, but the option names only DATE_EFF_THRU, so it stays empty.
    EXPECT_EQ(KDT_EMPTY_DATE, date("DATE_EFF_FROM"));

    // An end date already filled in, here 20240131, must survive the call.
    set_date("DATE_EFF_THRU", 20240131);
    EXPECT_EQ(RC_OK, run("DateEffNullever", "PANEL", thru));
    EXPECT_EQ(20240131, date("DATE_EFF_THRU"));

    // A field of another type is left alone.
    ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("REVISION", obj("PANEL"), "", 0));
    EXPECT_EQ(RC_OK, run("DateEffNullever", "PANEL", "NOTNULL_DATE_FLD=REVISION"));
    EXPECT_EQ("", text("REVISION"));
    // Codes gather until read, so this one check covers all three runs above.
    EXPECT_TRUE(reported_codes().empty());
}

TEST_F(EffeMethods, EmptyEndDateRefusals)
{
    const char *thru = "NOTNULL_DATE_FLD=DATE_EFF_THRU";
    // Missing options, or options without the expected key, give RC_NOT_FOUND with no message; the
    // other refusals give RC_FAILED with one code. A class name of blanks counts as none.
    const struct {
        const char *target;
        const char *options;
        const char *cls;
        Rc rc;
        const char *code;
    } cases[] = {
        {"PANEL", nullptr, "ITEM", RC_NOT_FOUND, nullptr},
        {"PANEL", "OTHER=1", "ITEM", RC_NOT_FOUND, nullptr},
        {"PANEL", thru, nullptr, RC_FAILED, "E-0101-COMM-CLASS_NOT_SPECIFIED"},
        {"PANEL", thru, "  ", RC_FAILED, "E-0101-COMM-CLASS_NOT_SPECIFIED"},
        {"LIST", thru, "ITEM", RC_FAILED, "E-0226-COMM-IS_NOT_IMPLEMENTED"},
        {"PANEL", "NOTNULL_DATE_FLD=NO_SUCH", "ITEM", RC_FAILED, "E-0126-COMM-WRONG_FIELD_ID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options ? c.options : "(none)");
        EXPECT_EQ(c.rc, run("DateEffNullever", c.target, c.options, c.cls));
        // Read in every pass, even when no code is expected, so that one case's messages don't
        // show up in the next.
        const std::vector<std::string> codes = reported_codes();
        if (c.code != nullptr) {
            EXPECT_EQ(std::vector<std::string>{c.code}, codes);
        } else {
            EXPECT_TRUE(codes.empty());
        }
    }
}

// A refused separator is not a failed call: CheckSep still returns RC_OK, but empties the field
// and reports a code. Only the first character decides, so "X." is cleared although it ends in a
// dot, while "- " is kept with its trailing blank.
TEST_F(EffeMethods, SeparatorMayNotBeginWithALetterOrADigit)
{
    const struct {
        const char *value;
        const char *kept;
        bool reported;
    } cases[] = {
        {".", ".", false}, {"/", "/", false}, {"", "", false}, {"- ", "- ", false},
        {"a", "", true},   {"X.", "", true},  {"7", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(RC_OK, FRM_Pnl_SetValueByID("SEPERATOR", obj("PANEL"), c.value, 0));
        EXPECT_EQ(RC_OK, run("CheckSep", "PANEL", nullptr));
        EXPECT_EQ(c.kept, text("SEPERATOR"));
        const std::vector<std::string> codes = reported_codes();
        EXPECT_EQ(c.reported ? std::vector<std::string>{"E-3055-COMM-OBLIG_ATTR"} : std::vector<std::string>{}, codes);
    }
    // Here the field itself is absent, and unlike a bad separator that does fail the call.
    EXPECT_EQ(RC_FAILED, run("CheckSep", "BARE", nullptr));
    EXPECT_EQ(std::vector<std::string>{"E-0126-COMM-WRONG_FIELD_ID"}, reported_codes());
}

} // namespace
