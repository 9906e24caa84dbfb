// toolsmall_dbtest.cpp - the small methods around tool runs: counting and
// checking rows, renaming dataset rows, registering a procedure chain.
#include "core/entity.h"
#include "core/result.h"
#include "tools/tests/toolrun_fixture.h"

namespace {

using namespace toolrun;
using ToolSmall = ToolRunDb;

TEST_F(ToolSmall, RowCountsAreKeptOnceAndCheckedAgainstNo)
{
    EXPECT_EQ(run("ChckFroEmpty", ""), RC_OK); // an empty list and no NO
    released(601, "D1", "a.txt");
    for (auto [options, rc] : std::vector<std::pair<const char *, Rc>>{
             {"", RC_NOT_FOUND}, {"NO=1", RC_OK}, {"NO=2", RC_NOT_FOUND}, {"NO=-1", RC_FAILED}, {"NO=", RC_FAILED}})
        EXPECT_EQ(run("ChckFroEmpty", options), rc) << options;
    EXPECT_EQ(codes(), (std::vector<std::string>{"E-1033-ATTR-NEGATIVE", "E-2010-COMM-EMPTY_ATTR_NAME"}));
    released(602, "D2", "b.txt");
    ASSERT_EQ(run("ToolGetFroElNum", ""), RC_OK);
    ASSERT_EQ(run("ToolGetFroElNum", ""), RC_OK);
    int entities = 0;
    for (int i = 0; DataObj *o = SetGetAddressByNo(cld_, i); ++i)
        entities += std::string(o->name) == "EL_NUM" ? 1 : 0;
    EXPECT_EQ(entities, 1);
    auto *e = static_cast<Entity *>(SetGetAddressByName(cld_, "EL_NUM"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(*static_cast<const int32_t *>(MDscFindValue(e->descr, "EL_NUM", nullptr)), 2);
}

TEST_F(ToolSmall, NewNamesTakeWhatFitsOfPrefixAndSuffix)
{
    // A list of aliased dataset fields (T.DATASET:DSET_NAME, T.DATASET:AREA_KEY).
    for (short f = 0; f < list_->field_count; ++f)
        std::snprintf(list_->fields[f].alias, sizeof list_->fields[f].alias, "%s", "T");
    list_->fields[2].data_length = 520;
    ASSERT_EQ(FRM_CreateInternObject(frame_, list_), RC_OK);
    for (const std::string &n : {std::string("a.txt"), std::string(507, 'n'), std::string(510, 'm')}) {
        MDscOwner d;
        for (short f = 0; f < list_->field_count; ++f) {
            const FrmField &fld = list_->fields[f];
            const short zero = 0;
            if (fld.data_type == DataType::Short)
                (void)MDscAddEl(d.out(), 1, fld.id, KDT_SHORT_TYPE, 2, 0, &zero);
            else
                (void)MDscAddEl(d.out(), 1, fld.id, KDT_STR_TYPE, fld.data_length, 0,
                                std::string(fld.id) == "DSET_NAME" ? n.c_str() : "x");
        }
        ASSERT_EQ(FRM_Fro_AddEl(list_, d.d, 0, 0, 0), RC_OK);
    }
    ASSERT_EQ(run("FileNameReplace", "TRG_CL_AL=T,AREA_KEY=W1,PREFIX=OLD_,SUFIX=.bak"), RC_OK)
        << testing::PrintToString(codes());
    auto name = [this](int32_t r) {
        return str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(list_, "DSET_NAME", r)));
    };
    EXPECT_EQ(name(0), "OLD_a.txt.bak");
    EXPECT_EQ(name(1), "OLD_" + std::string(507, 'n')); // prefix and name fit, the suffix not as well
    EXPECT_EQ(name(2), std::string(510, 'm'));          // neither fits: the name stays
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(list_, "AREA_KEY", 0))), "W1");
    EXPECT_EQ(run("FileNameReplace", "TRG_CL_AL=T"), RC_FAILED); // AREA_KEY is required
}

TEST_F(ToolSmall, ANewNameNeverOutgrowsItsField)
{
    for (short f = 0; f < list_->field_count; ++f)
        std::snprintf(list_->fields[f].alias, sizeof list_->fields[f].alias, "%s", "T");
    list_->fields[2].data_length = 12;
    ASSERT_EQ(FRM_CreateInternObject(frame_, list_), RC_OK);
    for (const char *n : {"a.txt", "abcdefghij"}) {
        MDscOwner d;
        for (short f = 0; f < list_->field_count; ++f) {
            const FrmField &fld = list_->fields[f];
            const short zero = 0;
            if (fld.data_type == DataType::Short)
                (void)MDscAddEl(d.out(), 1, fld.id, KDT_SHORT_TYPE, 2, 0, &zero);
            else
                (void)MDscAddEl(d.out(), 1, fld.id, KDT_STR_TYPE, fld.data_length, 0,
                                std::string(fld.id) == "DSET_NAME" ? n : "x");
        }
        ASSERT_EQ(FRM_Fro_AddEl(list_, d.d, 0, 0, 0), RC_OK);
    }
    ASSERT_EQ(run("FileNameReplace", "TRG_CL_AL=T,AREA_KEY=W1,PREFIX=OLD_,SUFIX=.bak"), RC_OK)
        << testing::PrintToString(codes());
    auto name = [this](int32_t r) {
        return str_rtrimmed(static_cast<const char *>(FRM_Fro_GetValueByID(list_, "DSET_NAME", r)));
    };
    EXPECT_EQ(name(0), "OLD_a.txt");  // the suffix would not fit the field
    EXPECT_EQ(name(1), "abcdefghij"); // neither fits: never a cut name
}

TEST_F(ToolSmall, AChainTypedWithBlanksIsRegisteredOnceWithout)
{
    FrmObject &o = frame_->objects[frame_->object_count++];
    std::snprintf(o.id, sizeof o.id, "%s", "CHAIN_PNL");
    o.kind = FRM_KIND_PANEL;
    o.frame = frame_;
    o.fields = static_cast<FrmField *>(std::calloc(1, sizeof(FrmField)));
    FrmField &f = o.fields[o.field_count++];
    std::snprintf(f.id, sizeof f.id, "%s", "CHAIN");
    std::snprintf(f.name, sizeof f.name, "%s", "CHAIN");
    f.data_type = DataType::Str;
    f.data_length = 63;
    f.owner = &o;
    ASSERT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
    auto chain = [&](const char *text, const char *method = "TOOLInsCmplxPrc") {
        EXPECT_EQ(FRM_Pnl_SetValueByID("CHAIN", &o, text, 0), RC_OK);
        MethCtx ctx{};
        std::strcpy(ctx.method_id, method);
        ctx.frame = frame_;
        ctx.target = &o;
        ctx.options = "FRM_FLD=CHAIN";
        ctx.cld = cld_;
        ctx.row_count = -1;
        ctx.position = -1;
        FSQL_SetTransState(TRANS_CHANGES);
        const Rc rc = METH_FindFunctionAddress(method)(&ctx, 0);
        EXPECT_EQ(trans_commit(), RC_OK);
        return rc;
    };
    EXPECT_EQ(chain(" A - B ! lock_dsets "), RC_OK);
    EXPECT_EQ(str_rtrimmed(static_cast<const char *>(FRM_Pnl_GetValueByID("CHAIN", &o))), "A-B!lock_dsets");
    EXPECT_EQ(chain("A-B!lock_dsets"), RC_OK);
    EXPECT_EQ(testrows::select_rows("SELECT TOOL_PROCEDURE, METHOD_ID FROM TOOL_PROC WHERE TOOL_PROCEDURE LIKE 'A-%'"),
              std::vector<std::string>{"A-B!lock_dsets|RunCmplxProc"});
    // A chain naming an unknown procedure is reported and not stored.
    EXPECT_EQ(chain("A-NOPE"), RC_OK);
    EXPECT_EQ(codes(), std::vector<std::string>{"E-1037-TOOL_NAME_NOT_FOUND"});
    EXPECT_EQ(testrows::select_rows("SELECT COUNT(*) FROM TOOL_PROC WHERE TOOL_PROCEDURE = 'A-NOPE'"),
              std::vector<std::string>{"0"});
}

} // namespace
