// meth_params_test.cpp - client-data parameters, question replies, and the
// references and keywords that need no database.
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "testsupport/mess_capture.h"
#include "core/prodinfo.h"
#include "core/types.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_reply.h"
#include "meta/methods/meth_subst.h"
#include "meta/methods/meth_wkfl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SetGuard {
    Set *set = SetCreate("CLD");
    ~SetGuard() { SetFree(set, 1); }
};

// The entity's elements as "NAME=value" in order; "<none>" without the entity.
std::string entity_text(Set *set, const char *name)
{
    DataObj *found = SetGetAddressByName(set, name);
    if (!found || found->kind != OBJ_ENTITY)
        return "<none>";
    std::string text;
    for (MDscEl *el = static_cast<Entity *>(found)->descr; el && el->name; ++el) {
        if (!text.empty())
            text += ',';
        text += std::string(el->name) + "=" + (el->value ? static_cast<const char *>(el->value) : "");
    }
    return text;
}

int entities_named(Set *set, const char *name)
{
    int n = 0;
    for (int i = 0; DataObj *obj = SetGetAddressByNo(set, i); ++i)
        n += strcasecmp(obj->name, name) == 0;
    return n;
}

TEST(MethParams, MergingKeepsOldNamesAndLetsNewValuesWin)
{
    SetGuard cld;
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("A=9,C=3", cld.set, ""));
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam(",A=1, B = 2", cld.set, nullptr));
    EXPECT_EQ("A=1,B=2,C=3", entity_text(cld.set, "PARAM"));
    EXPECT_EQ(1, entities_named(cld.set, "PARAM"));

    // From a descriptor, into a named entity; a number keeps its type.
    MDscEl *d = nullptr;
    const int16_t seven = 7;
    ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "N", KDT_SHORT_TYPE, 2, 0, &seven));
    ASSERT_EQ(RC_OK, ECOM_GEN_MDscToParam(d, cld.set, "EXTRA"));
    MDscFree(d, 1);
    auto *extra = static_cast<Entity *>(SetGetAddressByName(cld.set, "EXTRA"));
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(KDT_SHORT_TYPE, extra->descr[0].type);
    EXPECT_EQ(7, *static_cast<int16_t *>(extra->descr[0].value));
}

TEST(MethParams, BadTextOrNothingLeavesTheSetAsItWas)
{
    SetGuard cld;
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("A=9", cld.set, ""));
    reported_codes();
    EXPECT_EQ(RC_FAILED, DCOM_GEN_AnalizeParam("A=1,B='open", cld.set, ""));
    EXPECT_EQ(std::vector<std::string>{"S-0201-COMM-SYNTAX_ERROR"}, reported_codes());
    EXPECT_EQ(RC_OK, DCOM_GEN_AnalizeParam("   ", cld.set, ""));
    EXPECT_EQ(RC_OK, ECOM_GEN_MDscToParam(nullptr, cld.set, ""));
    EXPECT_EQ("A=9", entity_text(cld.set, "PARAM"));
}

TEST(MethParams, DeletingParameters)
{
    SetGuard cld;
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("A=1,B=2", cld.set, ""));
    EXPECT_EQ(RC_OK, DCOM_GEN_DeleteParam("X", cld.set, "")); // absent: nothing changes
    EXPECT_EQ("A=1,B=2", entity_text(cld.set, "PARAM"));
    EXPECT_EQ(RC_OK, DCOM_GEN_DeleteParam("a", cld.set, "PARAM"));
    EXPECT_EQ("B=2", entity_text(cld.set, "PARAM"));
    EXPECT_EQ(RC_OK, DCOM_GEN_DeleteParam("B", cld.set, "")); // the last element takes the entity along
    EXPECT_EQ("<none>", entity_text(cld.set, "PARAM"));

    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("A=1", cld.set, "OTHER"));
    EXPECT_EQ(RC_OK, DCOM_GEN_DeleteParam("", cld.set, "OTHER")); // blank element: the whole entity
    EXPECT_EQ("<none>", entity_text(cld.set, "OTHER"));
}

TEST(MethParams, OptionsOfTheContextBecomeAnEntity)
{
    SetGuard cld;
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("OLD=1", cld.set, "OPTS"));
    MethCtx ctx{};
    ctx.cld = cld.set;
    ctx.options = "FRAME=F1, TITLE='a, b',NOMODAL";
    EXPECT_EQ(RC_OK, DCOM_Gen_LoadPrametersIntoCLD(&ctx, "OPTS"));
    EXPECT_EQ("FRAME=F1,TITLE=a, b,NOMODAL=", entity_text(cld.set, "OPTS"));
    EXPECT_EQ(1, entities_named(cld.set, "OPTS"));
    ctx.options = " ";
    EXPECT_EQ(RC_NOT_FOUND, DCOM_Gen_LoadPrametersIntoCLD(&ctx, "OPTS"));
    EXPECT_EQ("FRAME=F1,TITLE=a, b,NOMODAL=", entity_text(cld.set, "OPTS"));

    MDscEl *d = nullptr;
    ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "K", KDT_STR_TYPE, 4, 0, "v"));
    EXPECT_EQ(RC_OK, ECOM_AddEntToClientData(cld.set, d, "OPTS")); // replaces the element of that name
    EXPECT_EQ("K=v", entity_text(cld.set, "OPTS"));
    EXPECT_EQ(1, entities_named(cld.set, "OPTS"));

    MethCtx *copy = DCOM_Gen_MthdCopyWithOptions(&ctx, "X=1");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("X=1", copy->options);
    EXPECT_EQ(cld.set, copy->cld);
    std::free(copy);
}

TEST(MethParams, BlankOptionsFallBackToParamInModeTwoOnly)
{
    SetGuard cld;
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("MODE=7", cld.set, ""));
    for (const char *text : {static_cast<const char *>(nullptr), "  "}) {
        for (short mode : {0, 1, 2}) {
            MethOptHandle handle = nullptr;
            MDscEl el{};
            const Rc rc = DCOM_Gen_GetParameter("MODE", text, cld.set, mode, &handle, &el);
            EXPECT_EQ(mode == 0 ? RC_NOT_FOUND : RC_OK, rc) << mode;
            if (rc == RC_OK) {
                EXPECT_STREQ("7", static_cast<const char *>(el.value));
            }
            DCOM_Gen_ParamHandlFree(&handle);
        }
    }
    // The option text wins over PARAM in mode 2.
    MethOptHandle handle = nullptr;
    MDscEl el{};
    ASSERT_EQ(RC_OK, DCOM_Gen_GetParameter("MODE", "MODE=1", cld.set, 2, &handle, &el));
    EXPECT_EQ("1", std::string(static_cast<const char *>(el.value), static_cast<std::size_t>(el.length)));
    DCOM_Gen_ParamHandlFree(&handle);
}

TEST(MethOption, TheReaderGivesTheTextAsStoredAndTheDefaultFormCutsIt)
{
    SetGuard cld;
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("P=from param,BOTH=param", cld.set, ""));
    MDscEl *d = nullptr;
    const int16_t seven = 7;
    ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "N", KDT_SHORT_TYPE, 2, 0, &seven));
    ASSERT_EQ(RC_OK, ECOM_GEN_MDscToParam(d, cld.set, ""));
    MDscFree(d, 1);
    MethCtx ctx{};
    ctx.cld = cld.set;
    ctx.options = "T='kept  ',BOTH=text,BLANK='  '";

    const struct {
        const char *name;
        short mode;
        Rc rc;
        const char *value;    // of option()
        const char *or_value; // of option_or() with "dflt"
    } cases[] = {
        {"T", 0, RC_OK, "kept  ", "kept"},
        {"BLANK", 2, RC_OK, "  ", "dflt"},
        {"P", 0, RC_NOT_FOUND, "", "dflt"},
        {"P", 1, RC_OK, "from param", "from param"},
        {"BOTH", 2, RC_OK, "text", "text"},
        {"BOTH", 1, RC_OK, "param", "param"},
        {"N", 2, RC_OK, "7", "7"}, // a number of PARAM comes as its text
        {"X", 2, RC_NOT_FOUND, "", "dflt"},
    };
    for (const auto &c : cases) {
        std::string value = "stale";
        EXPECT_EQ(c.rc, gen::option(&ctx, c.name, c.mode, value)) << c.name << " " << c.mode;
        EXPECT_EQ(c.value, value) << c.name << " " << c.mode;
        EXPECT_EQ(c.or_value, gen::option_or(&ctx, c.name, "dflt", c.mode)) << c.name << " " << c.mode;
    }

    std::string value = "stale";
    EXPECT_EQ(RC_NOT_FOUND, gen::option(nullptr, "T", 2, value));
    EXPECT_EQ("", value);
    EXPECT_EQ("dflt", gen::option_or(nullptr, "T", "dflt"));

    reported_codes();
    ctx.options = "A(1,B)";
    EXPECT_EQ(RC_FAILED, gen::option(&ctx, "A", 2, value));
    EXPECT_EQ(std::vector<std::string>{"S-0201-COMM-SYNTAX_ERROR"}, reported_codes());
    EXPECT_EQ("dflt", gen::option_or(&ctx, "A", "dflt"));
}

TEST(MethReply, RepliesAreStoredAsWordsAndReadAsCodes)
{
    SetGuard cld;
    short code = -1;
    const char *text = nullptr;
    EXPECT_EQ(RC_FAILED, DCOM_GetReply(cld.set, &code, &text)); // no QUESTION yet

    const struct {
        short code; // -1: given as text
        const char *text;
        Rc get_rc;
        short got_code;
        const char *stored;
    } cases[] = {
        {METH_REPLY_NO, nullptr, RC_OK, METH_REPLY_NO, "NO"},
        {METH_REPLY_CONTINUE, "YES", RC_OK, METH_REPLY_CONTINUE, "CONTINUE"}, // the code wins
        {-1, "CANCEL", RC_OK, METH_REPLY_CANCEL, "CANCEL"},
        {-1, "Yes", RC_FAILED, -1, "Yes"}, // upper-case words only
        {-1, nullptr, RC_FAILED, -1, ""},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(RC_OK, DCOM_SetReply(cld.set, c.code >= 0 ? &c.code : nullptr, c.text));
        code = -1;
        EXPECT_EQ(c.get_rc, DCOM_GetReply(cld.set, &code, &text)) << c.stored;
        EXPECT_EQ(c.got_code, code) << c.stored;
        EXPECT_STREQ(c.stored, text);
        EXPECT_EQ(RC_OK, DCOM_GetReply(cld.set, nullptr, &text)); // the text alone is always there
    }
    EXPECT_EQ(1, entities_named(cld.set, "QUESTION"));
}

// A tool's datasets as the tool runner leaves them in the process settings.
struct ToolDatasets {
    explicit ToolDatasets(std::vector<std::pair<const char *, const char *>> sets)
    {
        for (std::size_t i = 0; i < sets.size(); ++i) {
            settings_get()->tool_texts[i] = strdup(sets[i].first);
            settings_get()->tool_texts[METH_TOOL_DATASETS + i] = strdup(sets[i].second);
        }
    }
    ~ToolDatasets()
    {
        for (char *&text : settings_get()->tool_texts) {
            std::free(text);
            text = nullptr;
        }
    }
};

TEST(MethSubst, ToolDatasetKeywords)
{
    MethCtx ctx{};
    std::string out;
    {
        ToolDatasets tool({{"a.dat", "/work/area/"}, {"b.dat", "/other"}});
        const struct {
            const char *text;
            const char *expected;
        } cases[] = {
            {"viewer &DSET", "viewer a.dat"},
            {"&AREA|&AREAS", "/work/area|/work/area/"},
            {"&DSET2 in &AREA2", "b.dat in /other/"},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(RC_OK, meth_substitute(&ctx, nullptr, c.text, out)) << c.text;
            EXPECT_EQ(c.expected, out);
        }
        std::vector<std::string> args;
        ASSERT_EQ(RC_OK, meth_substitute_command(&ctx, "viewer &DSET", args));
        EXPECT_EQ((std::vector<std::string>{"viewer", "a.dat"}), args);
        reported_codes();
        // A dataset the tool did not get is missing even inside brackets.
        EXPECT_EQ(RC_FAILED, meth_substitute(&ctx, nullptr, "x [&DSET3]", out));
        EXPECT_EQ(std::vector<std::string>{"E-0116-COMM-PAR_NOT_DEFINED"}, reported_codes());
    }
    EXPECT_EQ(RC_FAILED, meth_substitute(&ctx, nullptr, "viewer &DSET", out));
    EXPECT_EQ(std::vector<std::string>{"E-0116-COMM-PAR_NOT_DEFINED"}, reported_codes());
    EXPECT_EQ(RC_NOT_FOUND, meth_substitute(&ctx, nullptr, "type &AREA_TYPE", out)); // silent
    EXPECT_TRUE(reported_codes().empty());
}

TEST(MethSubst, CommandWordsOfEmptyValuesDisappear)
{
    MethCtx ctx{};
    ctx.options = "E=,USER=u,USERX=x";
    std::vector<std::string> args;
    ASSERT_EQ(RC_OK, meth_substitute_command(&ctx, "tool &OPT.E file \"\" &OPT.USERX", args));
    EXPECT_EQ((std::vector<std::string>{"tool", "file", "", "x"}), args);
}

TEST(MethSubst, SessionKeywords)
{
    FrmFrame frame{};
    std::snprintf(frame.FRM_ID, sizeof frame.FRM_ID, "START");
    MethCtx ctx{};
    ctx.frame = &frame;
    std::snprintf(ctx.method_id, sizeof ctx.method_id, "M1");
    std::string out;
    ASSERT_EQ(RC_OK, meth_substitute(&ctx, "ITEM", "&METHOD/&CLASS/&VERSION&STRT_FRM", out));
    EXPECT_EQ(std::string("M1/ITEM/") + get_product_version(), out);
    // STRT_FRM has no value; it leaves the starting frame as a global object.
    DataObj *start = FRM_CurrObjGet(nullptr, "STRT_FRM", 0);
    ASSERT_NE(nullptr, start);
    char id[32] = {};
    FRM_ConvFrmToObjID(&frame, id);
    EXPECT_STREQ(id, static_cast<const char *>(MDscFindValue(ObjGetMDsc(start), "STRT_FRM", nullptr)));
    FRM_CurrObjFree(nullptr, "STRT_FRM");
}

TEST(MethSubst, DatesAndWorkflowVariables)
{
    MethCtx ctx{};
    std::string value;
    EXPECT_EQ(RC_OK, meth_ref_text("DTC.FOREVER", &ctx, value));
    EXPECT_EQ("FOREVER", value);
    EXPECT_EQ(RC_OK, meth_ref_text("DTC.NEVER", &ctx, value));
    EXPECT_EQ("", value);
    EXPECT_EQ(RC_OK, meth_ref_text("DTC.CURRENT", &ctx, value));
    EXPECT_FALSE(value.empty());

    // EO variables need the workflow context entity in the client data.
    SetGuard cld;
    ctx.cld = cld.set;
    reported_codes();
    EXPECT_EQ(RC_FAILED, meth_ref_text("EVN.STAGE", &ctx, value));
    EXPECT_EQ(std::vector<std::string>{"S-0258-COMM-INV_INTER_OBJ"}, reported_codes());
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("THREAD_ID=T1", cld.set, "WKFL_CTXT"));
    EXPECT_EQ(RC_OK, meth_ref_text("EVN.STAGE", &ctx, value)); // undefined EO variable: "0"
    EXPECT_EQ("0", value);

    MDscEl el{};
    EXPECT_EQ(RC_FAILED, S_GetWkflCntxt(nullptr, "T1", "STAGE", &el, 1));
    EXPECT_EQ(std::vector<std::string>{"E-2121-WKFL-INVALID_CTXT_VAR"}, reported_codes());
}

} // namespace
