// Tests of the client data and current-row methods on frames without windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/entity.h"
#include "core/mess.h"
#include "core/set.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "methods/cld_meth.h"
#include "methods/tests/frames_db.h"

namespace {

class Cld : public gentest::FramesDb {
protected:
    static std::string param(FrmFrame *f, const char *entity, const char *name)
    {
        DataObj *d = SetGetAddressByName(f->cld, entity);
        if (d == nullptr || d->kind != OBJ_ENTITY)
            return "<none>";
        short idx = -1;
        MDscFindValue(static_cast<Entity *>(d)->descr, name, &idx);
        return idx < 0 ? "<none>" : gen::text_value(static_cast<Entity *>(d)->descr, name);
    }
};

TEST_F(Cld, AddAndDeleteClientData)
{
    FrmFrame *lf = frame("LIST_FRM");
    MethCtx opener = context(lf, nullptr, "ITEM", "ADD_VAL='A=1,B=2'");
    FrmFrame *f = frame("DET_FRM", lf);
    opened_from(f, &opener, nullptr);
    MethCtx c = context(f, nullptr, "ITEM", "EXT=0");
    ASSERT_EQ(MTHD_AddToCLD(&c, 0), 1); // ADD_VAL from the invoking context
    EXPECT_EQ(param(f, "PARAM", "A"), "10");
    EXPECT_EQ(param(f, "PARAM", "B"), "20");

    c.options = "DESCR_NAME=A";
    ASSERT_EQ(MTHD_DelFromCLD(&c, 0), 1);
    EXPECT_EQ(param(f, "PARAM", "A"), "<none>");
    EXPECT_EQ(param(f, "PARAM", "B"), "20");
    ASSERT_EQ(DCOM_GEN_AnalizeParam("X=1", f->cld, "QUERY"), 1);
    c.options = "OBJ_NAME=QUERY";
    ASSERT_EQ(MTHD_DelFromCLD(&c, 0), 1);
    EXPECT_EQ(SetGetAddressByName(f->cld, "QUERY"), nullptr);
}

TEST_F(Cld, ParmsIntoCldKeepsQuotesAndCommasInsideTheirValue)
{
    FrmFrame *lf = frame("LIST_FRM");
    MethCtx opener = context(lf, nullptr, "ITEM", "A='O''Brien, x'',ADD_COND=''1=1',B=2");
    FrmFrame *f = frame("DET_FRM", lf);
    opened_from(f, &opener, nullptr);
    MethCtx c = context(f, nullptr, "ITEM", "PRMSTOCLD=A B,SETNAME=SET1");
    ASSERT_EQ(METH_ParmsIntoCLD(&c, 0), 1);
    EXPECT_EQ(param(f, "SET1", "B"), "2");
    EXPECT_EQ(param(f, "SET1", "ADD_COND"), "<none>");
    EXPECT_NE(param(f, "SET1", "A").find("O'Brien, x"), std::string::npos) << param(f, "SET1", "A");

    c.options = "PRMSTOCLD=B C"; // C is not there: nothing merged
    EXPECT_EQ(METH_ParmsIntoCLD(&c, 0), 5);
    EXPECT_EQ(param(f, "PARAM", "B"), "<none>");
    c.options = "SETNAME=X";
    EXPECT_EQ(METH_ParmsIntoCLD(&c, 0), 3);
    EXPECT_TRUE(has(codes(), "E-3116"));
}

TEST_F(Cld, RowsOfAList)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A"}});
    MethCtx c = context(f, l, "ITEM");
    ASSERT_EQ(METH_AddEmptyRow(&c, 0), 1);
    ASSERT_EQ(METH_AddEmptyRow(&c, 0), 1);
    EXPECT_EQ(FRM_Fro_GetElNum(l), 2); // one empty row at the end

    c.options = "ROW_NO=1";
    EXPECT_EQ(METH_ArrSetCurrent(&c, 0), 1);
    EXPECT_EQ(FRM_Fro_GetCurElNum(l), 1);
    c.options = "ROW_NO=2"; // the row count
    EXPECT_EQ(METH_ArrSetCurrent(&c, 0), 3);

    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    set(p, "ITEM_KEY", "K");
    set(p, "REVISION", "01");
    MethCtx pc = context(f, p, "ITEM", "FRM_FLD=revision");
    ASSERT_EQ(METH_SetNullValue(&pc, 0), 1);
    EXPECT_EQ(value(p, "ITEM_KEY"), "K");
    EXPECT_EQ(value(p, "REVISION"), "");
}

TEST_F(Cld, MessageLogStaysInItsFolder)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "msglog";
    fs::create_directories(dir);
    const char *saved = std::getenv("VPDM_DIR");
    const std::string old = saved != nullptr ? saved : "";
    setenv("VPDM_DIR", dir.c_str(), 1);
    FrmFrame *f = frame("ANY_FRM");
    MethCtx c = context(f, nullptr, nullptr, "BUFF=IWES");
    ASSERT_EQ(METH_GEN_MessageControl(&c, 0), 1);
    mess_report("W-0127-COMM-UNKNOWN-HOST", "Test", 1, "h1");
    c.options = "LOG=../escaped.txt";
    EXPECT_EQ(METH_GEN_MessageControl(&c, 0), 1);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.txt"));
    c.options = "LOG=msg.txt,END";
    EXPECT_EQ(METH_GEN_MessageControl(&c, 0), 1);
    EXPECT_TRUE(fs::exists(dir / "msg.txt"));
    if (saved != nullptr)
        setenv("VPDM_DIR", old.c_str(), 1);
    else
        unsetenv("VPDM_DIR");
    fs::remove_all(dir);
}

} // namespace
