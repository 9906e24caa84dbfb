// meth_refs_dbtest.cpp - what the engine reads from the metadata without
// running a method: descriptors and their cache, the function a method would
// run, condition names, glossary chains, class titles, method defaults and
// the generic title.
#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"
#include "core/set.h"
#include "core/mdsc.h"
#include "core/strutil.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/loader.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/catalogue/tests/meta_db.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_descr.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_subst.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/meth_title.h"
#include "meta/methods/meth_wkfl.h"
#include "meta/methods/tests/meth_tables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[nodiscard]] Rc noop(MethCtx *, uint16_t)
{
    return RC_OK;
}
[[nodiscard]] Rc not_unified(int)
{
    return RC_OK;
}

class MethRefs : public metatest::MetaDb {
protected:
    void SetUp() override
    {
        metatest::MetaDb::SetUp();
        if (HasFatalFailure())
            return;
        const char *const seed[] = {
            "INSERT INTO ZZ_METHODS VALUES ('PICK', ' ', ' ', 0, 0, 1, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', 'Item', 'C_FALSE', 1, 'NoOp', 0, 0, ' ')",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', 'ITEM', 'C_TRUE', 2, 'NoOp', 0, 0, 'MODE=ITEM_ROW_OPTIONS_LONGER_THAN_32')",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', '*', ' ', 1, 'Missing', 0, 0, ' ')",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('PICK', 'DOC', ' ', 1, 'viewer &OPT.FILE', 1, 1, '--')",
            "INSERT INTO ZZ_METHODS VALUES ('OLD', ' ', ' ', 0, 0, 0, 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('OLD', '*', ' ', 1, 'PrepSORTDir', 0, 0, ' ')",
            "INSERT INTO ZZ_METHODS VALUES ('COMP', ' ', ' ', 0, 0, 1, 0)",
            "INSERT INTO ZZ_SUBMETHODS VALUES ('COMP', 'PICK', 1, 'A', ' ', ' ', 0)",
            "INSERT INTO ZZ_MTHD_FUNC VALUES ('COMP', '*', ' ', 1, 'NoOp', 0, 0, ' ')",
            "INSERT INTO ZZ_CONDITIONS VALUES ('C_FALSE', '1 == 2')",
            "INSERT INTO ZZ_CONDITIONS VALUES ('C_TRUE', '2 > 1')",
            "INSERT INTO ZZ_GLOSSARY VALUES ('G1', '*', 'G2')",
            "INSERT INTO ZZ_GLOSSARY VALUES ('G2', '*', '&G1')",
            "INSERT INTO ZZ_GLOSSARY VALUES ('G3', '*', 'G4')",
            "INSERT INTO ZZ_GLOSSARY VALUES ('G4', '*', 'OPT.MODE')",
        };
        ASSERT_NO_FATAL_FAILURE(
            methtest::create_tables_with_rows({"ZZ_METHODS", "ZZ_SUBMETHODS", "ZZ_MTHD_FUNC", "ZZ_CONDITIONS"}, seed));
        ASSERT_EQ(0, esql_commit_work());
        free_buffers();
        METH_FreeAll();
        CNDT_FreeAll();
        (void)METH_RegisterHandler("NoOp", noop);
        (void)METH_RegisterNotUnified("PrepSORTDir", reinterpret_cast<void *>(not_unified));
        codes();
    }
    void TearDown() override
    {
        METH_FreeAll();
        CNDT_FreeAll();
        free_buffers();
        metatest::MetaDb::TearDown();
    }
};

TEST_F(MethRefs, FunctionOfAMethodForAClass)
{
    const struct {
        const char *method;
        const char *cls;
        Rc rc;
        const char *code;     // reported, or ""
        const char *function; // FUNCTION_NAME handed out
        short external;
        bool address;
    } cases[] = {
        {"PICK", "item", RC_OK, "", "NoOp", 0, true}, // the exact rows; the first fails its condition
        {"PICK", "DOC", RC_OK, "", "viewer &OPT.FILE", 1, false},
        {"PICK", "PART", RC_FAILED, "S-0230-COMM-FUNC_DEF_NOT_EXIST", "", 0, false}, // the "*" row names no handler
        {"COMP", "ITEM", RC_FAILED, "S-0244-COMM-IT_IS_NO_FUNC", "", 0, false},      // sub-method rows only
        {"OLD", "ITEM", RC_OK, "", "PrepSORTDir", 0, true},                          // not unified: table B
        {"NOPE", "ITEM", RC_FAILED, "E-0111-COMM-METHOD_NOT_FOUND", "", 0, false},
    };
    for (const auto &c : cases) {
        MethFuncInfo info{};
        EXPECT_EQ(c.rc, METH_GetFunction(nullptr, c.method, c.cls, &info)) << c.method << " " << c.cls;
        EXPECT_STREQ(c.function, info.function_name) << c.method << " " << c.cls;
        EXPECT_EQ(c.external, info.external_flag);
        EXPECT_EQ(c.address, info.address != nullptr) << c.method << " " << c.cls;
        const std::vector<std::string> reported = codes();
        EXPECT_EQ(*c.code ? std::vector<std::string>{c.code} : std::vector<std::string>{}, reported)
            << c.method << " " << c.cls;
    }
    MethFuncInfo info{};
    ASSERT_EQ(RC_OK, METH_GetFunction(nullptr, "PICK", "ITEM", &info));
    EXPECT_STREQ("MODE=ITEM_ROW_OPTIONS_LONGER_THA", info.options); // first 32 characters
}

TEST_F(MethRefs, DescriptorsAreReadOnceAndByTheirFirstFifteenCharacters)
{
    const MethDescr *descr = nullptr;
    const long before = meta_read_counter();
    ASSERT_EQ(RC_OK, METH_GetAccess("PICK", &descr, 0));
    const long one_read = meta_read_counter() - before;
    EXPECT_GT(one_read, 0);
    ASSERT_EQ(RC_OK, METH_GetAccess("PICK           AND MORE", &descr, 0));
    EXPECT_EQ(one_read, meta_read_counter() - before);
    EXPECT_EQ("PICK", descr->method_id);
    ASSERT_EQ(4u, descr->functions.size());
    EXPECT_EQ("*", descr->functions[0].class_id);
    EXPECT_EQ("ITEM", descr->functions[2].class_id); // written "Item", upper-cased
    METH_Free("PICK");
    const long before_reload = meta_read_counter();
    ASSERT_EQ(RC_OK, METH_GetAccess("PICK", &descr, 0));
    EXPECT_GT(meta_read_counter(), before_reload);
    // A failed load stores nothing: the next look-up reads again.
    EXPECT_EQ(RC_FAILED, METH_GetAccess("NOPE", &descr, 0));
    const long after_miss = meta_read_counter();
    EXPECT_EQ(RC_FAILED, METH_GetAccess("NOPE", &descr, 0));
    EXPECT_GT(meta_read_counter(), after_miss);
}

TEST_F(MethRefs, ConditionNamesOfAMethod)
{
    Array *names = nullptr;
    ASSERT_EQ(RC_OK, METH_LoadCondNames(&names, "PICK"));
    ASSERT_NE(nullptr, names);
    std::vector<std::string> got;
    for (int32_t row = 0; row < names->row_count; ++row) {
        std::string name = static_cast<const char *>(ArrayFindValue(names, row, "COND_NAME", nullptr));
        str_rtrim(name);
        got.push_back(name);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ((std::vector<std::string>{"", "", "C_FALSE", "C_TRUE"}), got);
    ArrayFree(names, 1);
    names = nullptr;
    ASSERT_EQ(RC_OK, METH_LoadCondNames(&names, "NOPE"));
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(0, names->row_count);
    ArrayFree(names, 1);
}

TEST_F(MethRefs, GlossaryChainsAreFollowedAndALoopIsStopped)
{
    MethCtx ctx{};
    ctx.options = "MODE=7";
    std::string value;
    EXPECT_EQ(RC_OK, meth_ref_text("G3", &ctx, value));
    EXPECT_EQ("7", value);
    EXPECT_EQ(RC_FAILED, meth_ref_text("G1", &ctx, value));
    EXPECT_EQ(std::vector<std::string>{"S-0440-TRANS-METADATA_CYCLE"}, codes());
    std::string out;
    EXPECT_EQ(RC_FAILED, meth_substitute(&ctx, nullptr, "x=&G1", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(MethRefs, ClassTitlesAndMethodDefaults)
{
    MethCtx ctx{};
    ctx.class_name = "ITEM";
    std::string out;
    EXPECT_EQ(RC_OK, meth_substitute(&ctx, nullptr, "New &CLS_NM", out));
    EXPECT_EQ("New Item", out);
    EXPECT_EQ(RC_NOT_FOUND, meth_substitute(&ctx, "NOSUCH", "New &CLS_NM", out)); // unknown class: no text, no message
    EXPECT_TRUE(codes().empty());

    ASSERT_EQ(RC_OK, DFLT_SetSystem("ITEM"));
    std::string unit;
    EXPECT_EQ(RC_OK, meth_ref_text("DFL.UNIT", &ctx, unit));
    EXPECT_EQ("2", unit);
    FrmObject *object = nullptr;
    DataObj *data = nullptr;
    EXPECT_EQ(RC_OK, ECOM_Refr_FindObjByRef("DFL.UNIT", &ctx, nullptr, nullptr, nullptr, &object, &data));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(OBJ_ENTITY, data->kind);
    EXPECT_EQ(nullptr, object);
    ctx.class_name = nullptr;
    EXPECT_EQ(RC_NOT_FOUND, meth_ref_text("DFL.UNIT", &ctx, unit)); // no class, no defaults
}

// A frame with a title panel (TITLE, MAIN_ICON) and a list.
struct TitleFrame {
    FrmFrame *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    TitleFrame()
    {
        std::strcpy(frame->FRM_ID, "F_TITLE");
        frame->objects = static_cast<FrmObject *>(std::calloc(3, sizeof(FrmObject)));
        add_object("TIT_PNL", 0, {"TITLE", "MAIN_ICON"});
        add_object("LIST", 1, {"NAME"});
        add_object("WF_CTXT_PRMT", 1, {"PARAM_NAME", "THREAD_ID", "PARAM_VALUE"});
        std::strcpy(frame->objects[0].fields[0].title, "Objects of &CLASS");
    }
    ~TitleFrame() { (void)FRM_Free(0, frame, 1); }
    void add_object(const char *id, int32_t kind, std::vector<const char *> fields)
    {
        FrmObject &o = frame->objects[frame->object_count++];
        std::strcpy(o.id, id);
        o.kind = frm_obj_kind(kind);
        o.max_rows = 10;
        o.frame = frame;
        o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
        for (const char *name : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::strcpy(f.id, name);
            std::strcpy(f.name, name);
            f.data_type = DataType::Str;
            f.data_length = 80;
            f.visibility = 2;
            f.owner = &o;
        }
        ASSERT_EQ(RC_OK, FRM_CreateInternObject(frame, &o));
    }
    FrmObject *object(int i) { return &frame->objects[i]; }
    void add_variable(const char *name, const char *thread, const char *value)
    {
        MDscEl *d = nullptr;
        ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "PARAM_NAME", KDT_STR_TYPE, 80, 0, name));
        ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "THREAD_ID", KDT_STR_TYPE, 80, 0, thread));
        ASSERT_EQ(RC_OK, MDscAddEl(&d, 1, "PARAM_VALUE", KDT_STR_TYPE, 80, 0, value));
        ASSERT_EQ(RC_OK, FRM_Fro_AddEl(object(2), d, 0, 0, 0));
        MDscFree(d, 1);
    }
    std::string title()
    {
        const char *value = static_cast<const char *>(FRM_Pnl_GetValueByID("TITLE", object(0)));
        return value ? value : "";
    }
};

TEST_F(MethRefs, GenericTitleFromOptionsAndTemplate)
{
    TitleFrame f;
    MethCtx ctx{};
    ctx.frame = f.frame;
    ctx.target = f.object(1);
    ctx.options = "TIT_OBJ=TIT_PNL,TITLE=ITEM_T";
    char *key = nullptr;
    char *field = nullptr;
    char *icon = nullptr;
    ASSERT_EQ(RC_OK, DCOM_Gen_FindTitlePars(&ctx, &key, &field, &icon));
    EXPECT_STREQ("ITEM_T", key);
    EXPECT_EQ(nullptr, field);
    EXPECT_EQ(nullptr, icon);

    // The template is the dictionary text of the key, or the field's own title.
    ASSERT_EQ(RC_OK, DCOM_Gen_TitleInit(&ctx, "ITEM", key, field, icon, f.object(0)));
    EXPECT_EQ("Item", f.title());
    EXPECT_STREQ("prlicon.ITEM", f.object(0)->fields[1].icon);
    ASSERT_EQ(RC_OK, DCOM_Gen_TitleInit(&ctx, "DOC", nullptr, nullptr, "doc.ico", f.object(0)));
    EXPECT_EQ("Objects of DOC", f.title());
    EXPECT_STREQ("doc.ico", f.object(0)->fields[1].icon);
    std::free(key);
    std::free(field);
    std::free(icon);

    // The list is no title panel.
    ctx.options = "TITLE=X";
    EXPECT_EQ(RC_FAILED, DCOM_Gen_FindTitlePars(&ctx, &key, &field, &icon));
    EXPECT_EQ(RC_FAILED, DCOM_Gen_TitleInit(&ctx, "ITEM", "X", nullptr, nullptr, f.object(1)));
    EXPECT_EQ((std::vector<std::string>{"S-0028-COMM-INV_FR_OBJ_TYPE", "S-0028-COMM-INV_FR_OBJ_TYPE"}), codes());
}

TEST_F(MethRefs, ObjectsBehindReferences)
{
    TitleFrame f;
    Set *cld = SetCreate("CLD");
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("A=1", cld, ""));
    MethCtx ctx{};
    ctx.frame = f.frame;
    ctx.target = f.object(1);
    ctx.cld = cld;
    const struct {
        const char *text;
        Rc rc;
        int object;   // index of the frame object, -1 none
        int32_t kind; // of the data object, -1 none
    } cases[] = {
        {"FRM.TIT_PNL.TITLE", RC_OK, 0, OBJ_ENTITY}, {"FRO.NAME", RC_OK, 1, OBJ_ARRAY},
        {"CLD.PARAM.A", RC_OK, -1, OBJ_ENTITY},      {"CLD.NOPE.A", RC_NOT_FOUND, -1, -1},
        {"OPT.MODE", RC_NOT_FOUND, -1, -1},
    };
    for (const auto &c : cases) {
        FrmObject *object = nullptr;
        DataObj *data = nullptr;
        EXPECT_EQ(c.rc, ECOM_Refr_FindObjByRef(c.text, &ctx, nullptr, nullptr, nullptr, &object, &data)) << c.text;
        EXPECT_EQ(c.object < 0 ? nullptr : f.object(c.object), object) << c.text;
        EXPECT_EQ(c.kind, data ? data->kind : -1) << c.text;
    }
    // The first parameter that points into an object wins.
    FrmObject *object = nullptr;
    DataObj *data = nullptr;
    EXPECT_EQ(
        RC_OK, ECOM_PrmFindObj(&ctx, nullptr, nullptr, nullptr, "&OPT.X and &CLD.NOPE.B then &FRO.NAME", &object, &data));
    EXPECT_EQ(f.object(1), object);
    EXPECT_EQ(RC_NOT_FOUND, ECOM_PrmFindObj(&ctx, nullptr, nullptr, nullptr, "&DSET", &object, &data)); // no dataset list
    SetFree(cld, 1);
}

TEST_F(MethRefs, WorkflowThreadAndOrderVariables)
{
    TitleFrame f;
    f.add_variable("STAGE", "T2", "late   ");
    f.add_variable("STAGE", "T1", "early  ");
    f.add_variable("LEVEL", "EO_GLOBAL", "3");
    f.frame->cld = SetCreate("CLD");
    ASSERT_EQ(RC_OK, DCOM_GEN_AnalizeParam("THREAD_ID=T1,OWNER=ann", f.frame->cld, "WKFL_CTXT"));
    ASSERT_EQ(RC_OK, FRM_AddTree(f.frame, 1, nullptr)); // the main frame
    MethCtx ctx{};
    ctx.frame = f.frame;
    ctx.target = f.object(1);
    ctx.cld = f.frame->cld;
    const struct {
        const char *reference;
        Rc rc;
        const char *value;
        const char *code;
    } cases[] = {
        {"CTX.OWNER", RC_OK, "ann", ""},   // an element of the context entity itself
        {"CTX.STAGE", RC_OK, "early", ""}, // the variable of the running thread, blanks cut
        {"CTX.NOPE", RC_FAILED, "", "E-2121-WKFL-INVALID_CTXT_VAR"},
        {"EVN.NOPE", RC_OK, "0", ""}, // an undefined EO variable reads as 0
    };
    for (const auto &c : cases) {
        std::string value;
        EXPECT_EQ(c.rc, meth_ref_text(c.reference, &ctx, value)) << c.reference;
        if (c.rc == RC_OK) {
            EXPECT_EQ(c.value, value) << c.reference;
        }
        EXPECT_EQ(*c.code ? std::vector<std::string>{c.code} : std::vector<std::string>{}, codes()) << c.reference;
    }
    ctx.target = f.object(2);
    std::string level;
    EXPECT_EQ(RC_OK, meth_ref_text("EVN.LEVEL", &ctx, level));
    EXPECT_EQ("3", level);
    EXPECT_EQ(RC_OK, FRM_DelTree(1, f.frame));
}

} // namespace
