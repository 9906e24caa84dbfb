// frmsvc_test.cpp - descriptors of the fields a frame object shows, their
// access and visibility, entities handed on through client data, and alias
// lists; on a frame built in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/objects/frmsvc.h"
#include "meta/objects/linksvc.h"

namespace {

// The fixture builds one frame with one panel and no database. Two of the four fields belong to
// class ITEM, one to FOLDER and one to no class, so a test can see which fields a call picks by
// class, by attribute name or by field id.
class FrmSvc : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_init();
        (void)mess_init(std::getenv("VPDM_DIR"));
        reported_codes();
        // calloc sets the counters to 0 and the pointers to null, and the increments below rely on
        // that.
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "SVC");
        frame_->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::strcpy(o.id, "PANEL");
        o.frame = frame_;
        // There is room for exactly the four fields listed below. A fifth row in that table needs
        // a larger allocation here.
        o.fields = static_cast<FrmField *>(std::calloc(4, sizeof(FrmField)));
        const char *fields[][3] = {{"F_NO", "ITEM", "ITEM_NO"},
                                   {"F_X", "", "X"},
                                   {"F_DS", "ITEM", "DESCRIPTION"},
                                   {"F_FN", "FOLDER", "FOLDER_NO"}};
        for (auto &s : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::strcpy(f.id, s[0]);
            std::strcpy(f.cls, s[1]);
            std::strcpy(f.name, s[2]);
            f.data_type = DataType::Str;
            f.data_length = 20;
            f.owner = &o;
        }
        // The fields are all defined before the internal object is made, and values are set only
        // afterwards. If this fails, panel_ stays null and the test body does not run.
        ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
        panel_ = &o;
        (void)FRM_Fro_SetValueByID(panel_, "F_NO", "A-1", 0, 0);
        (void)FRM_Fro_SetValueByID(panel_, "F_DS", "bracket", 0, 0);
    }
    // TearDown also runs after a fatal failure in SetUp, and frame_ is already set by then, so the
    // frame is released in that case too.
    void TearDown() override { (void)FRM_Free(0, frame_, 1); }

    FrmFrame *frame_ = nullptr;
    FrmObject *panel_ = nullptr;
};

// Joins the element names with commas up to the element whose name is null; a null descriptor
// gives an empty string.
std::string names(const MDscEl *d)
{
    std::string s;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        s += std::string(i ? "," : "") + d[i].name;
    return s;
}

TEST_F(FrmSvc, DisplayedFieldsUnderAttributeNamesAndFieldIds)
{
    // With share 1 both descriptors use the same values, so "plate" written through attrs is seen
    // through ids. With share 0 ids keeps "bracket". In both rounds the panel's field is
    // untouched.
    for (short share : {0, 1}) {
        MDscEl *attrs = nullptr, *ids = nullptr;
        ASSERT_EQ(DCOM_MDscCreateDisplayed(&attrs, &ids, 1, share, panel_, "ITEM"), RC_OK);
        EXPECT_EQ(names(attrs), "ITEM_NO,DESCRIPTION");
        EXPECT_EQ(names(ids), "F_NO,F_DS");
        EXPECT_STREQ(static_cast<const char *>(ids[1].value), "bracket");
        (void)MDscSetValueN(attrs, 1, 0, "plate");
        EXPECT_STREQ(static_cast<const char *>(ids[1].value), share ? "plate" : "bracket");
        EXPECT_STREQ(static_cast<const char *>(FRM_Fro_GetValueByID(panel_, "F_DS", 0)), "bracket") << "own values";
        MDscFree(ids, 1);
        MDscFree(attrs, 1);
    }
    MDscEl *bound = nullptr;
    // Mode 2 ties the descriptor to the panel's own values, so a write through it changes F_DS.
    // The second descriptor is optional.
    ASSERT_EQ(DCOM_MDscCreateDisplayed(&bound, nullptr, 2, 0, panel_, "ITEM"), RC_OK);
    (void)MDscSetValueN(bound, 1, 0, "plate");
    EXPECT_STREQ(static_cast<const char *>(FRM_Fro_GetValueByID(panel_, "F_DS", 0)), "plate") << "values of the panel";
    MDscFree(bound, 1);
    MDscEl *none = nullptr;
    // No field belongs to OTHER, so the call fails and leaves the output null, with nothing to
    // free.
    EXPECT_EQ(DCOM_MDscCreateDisplayed(&none, nullptr, 1, 0, panel_, "OTHER"), RC_FAILED);
    EXPECT_EQ(none, nullptr);
}

TEST_F(FrmSvc, AccessModeAndVisibilityOfNamedOrListedFields)
{
    MDscEl *d = nullptr;
    // The names mix field ids and an attribute name. Their positions 0, 1 and 2 are what the index
    // lists below refer to.
    for (const char *n : {"F_NO", "DESCRIPTION", "F_X"})
        (void)MDscAddEl(&d, 1, n, KDT_STR_TYPE, 10, 0, nullptr);
    auto field = [&](const char *id) { return FRM_GetFldByID(id, panel_); };

    // Without a list each named field is set. F_FN is not named in d and keeps 0.
    DCOM_SetAccessMode(panel_, d, 0, 2, nullptr, 0);
    EXPECT_EQ(field("F_NO")->access, 2);
    EXPECT_EQ(field("F_DS")->access, 2) << "found by attribute name";
    EXPECT_EQ(field("F_FN")->access, 0);

    // Position 7 lies beyond the three elements and is passed over, while 0 and 2 still take
    // effect.
    const short listed[] = {0, 7, 2};
    DCOM_SetAccessMode(panel_, d, 1, 0, listed, 3);
    EXPECT_EQ(field("F_NO")->access, 0);
    EXPECT_EQ(field("F_DS")->access, 2) << "not listed";
    EXPECT_EQ(field("F_X")->access, 0);

    // With a list and 0 as third argument, the value goes to visibility. F_NO had access 0 from
    // the call before and now gets 1.
    DCOM_SetAccessMode(panel_, d, 0, 2, listed, 3);
    EXPECT_EQ(field("F_NO")->visibility, 2);
    EXPECT_EQ(field("F_NO")->access, 1) << "shown fields become editable";
    // listed + 2 with a count of 1 passes position 2 alone, which is F_X.
    DCOM_SetAccessMode(panel_, d, 0, 1, listed + 2, 1);
    EXPECT_EQ(field("F_X")->visibility, 1);
    MDscFree(d, 1);
}

TEST_F(FrmSvc, EntityStoredInClientDataReplacesOneOfTheSameName)
{
    // The context starts with no client data, so the first store has to create the set and attach
    // it to both the context and the frame.
    MethCtx ctx{};
    ctx.frame = frame_;
    for (const char *value : {"first", "second"}) {
        MDscEl *d = nullptr;
        (void)MDscAddEl(&d, 1, "V", KDT_STR_TYPE, 10, 0, value);
        ASSERT_EQ(DCOM_StoreEntityInCLD(&ctx, "keep", &d), RC_OK);
        // The entity now owns the descriptor and the caller's pointer is cleared, so the test must
        // not free it.
        EXPECT_EQ(d, nullptr) << "taken over";
    }
    ASSERT_NE(ctx.cld, nullptr);
    EXPECT_EQ(ctx.cld, frame_->cld);
    int count = 0;
    // The empty loop counts entries: count goes up before each further fetch, so with one entry it
    // ends at 1, the first position that gives null.
    for (DataObj *o = SetGetAddressByNo(ctx.cld, 0); o != nullptr; o = SetGetAddressByNo(ctx.cld, ++count)) {
    }
    EXPECT_EQ(count, 1);
    DataObj *stored = SetGetAddressByName(ctx.cld, "KEEP");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(static_cast<const char *>(MDscFindValue(ObjGetMDsc(stored), "V", nullptr)), "second");
}

TEST_F(FrmSvc, AliasListsSplitIntoOneBlock)
{
    struct Case {
        const char *text;
        std::vector<std::string> names;
    };
    // The 40 characters X are cut to 32, and the names after them must still be split correctly.
    const std::string long_list = "M1 M2 " + std::string(40, 'X') + " M10 M11 M12 M13 M14 M15";
    for (const Case &c : std::vector<Case>{
             {"M1 M2", {"M1", "M2"}},
             {"  M3   M1 ", {"M3", "M1"}},
             {"", {}},
             {nullptr, {}},
             {long_list.c_str(), {"M1", "M2", std::string(32, 'X'), "M10", "M11", "M12", "M13", "M14", "M15"}}}) {
        char **names = nullptr;
        // Starting at -1 shows that the 0 for empty or null text is really set by the call.
        short count = -1;
        ASSERT_EQ(DCOM_MakeAliasList(c.text, &names, &count), RC_OK);
        std::vector<std::string> got(names, names + count);
        EXPECT_EQ(got, c.names) << (c.text ? c.text : "<null>");
        // One free releases the array and its strings together, so the names are copied into got
        // first.
        std::free(names);
    }
}

} // namespace
