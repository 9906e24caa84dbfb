// Tests of the client data and current-row methods on frames without windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/entity.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "core/settings.h"
#include "methods/field/cld_meth.h"
#include "methods/field/info_meth.h"
#include "methods/tests/frames_db.h"
#include "testsupport/frame_objects.h"

namespace {

// Calls the client-data, current-row and information methods directly on frames built by the test
// and reads the outcome from the frame's cld, a list, a panel or a file. Where a method takes
// values from the invoking frame, the test makes a context on a list frame and ties it to the
// details frame with opened_from before the call. The methods read their options at each call, so
// a test can change c.options and reuse the context. Two tests alter process-wide state, the
// VPDM_DIR variable and the session settings, and put it back themselves.
class Cld : public gentest::FramesDb {
protected:
    // The session panel's fields, as texts.
    FrmObject *custom_panel(FrmFrame *f)
    {
        using Fld = testframe::Field;
        FrmObject &o = testframe::fill_object<Fld>(
            f, "GENERAL_INFO",
            {{"USER", KDT_STR_TYPE, 21}, {"PROJECT", KDT_STR_TYPE, 16}, {"DATABASE", KDT_STR_TYPE, 81}});
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    static std::string param(FrmFrame *f, const char *entity, const char *name)
    {
        DataObj *d = SetGetAddressByName(f->cld, entity);
        // Client data can hold sets as well as entities, so the kind is checked before the cast.
        if (d == nullptr || d->kind != OBJ_ENTITY)
            return "<none>";
        // Starts at -1 so that a name which is not found leaves it negative.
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
    ASSERT_EQ(MTHD_AddToCLD(&c, 0), RC_OK); // ADD_VAL from the invoking context
    // EXT=0 puts a 0 after each value on its way in: 1 arrives as 10 and 2 as 20.
    EXPECT_EQ(param(f, "PARAM", "A"), "10");
    EXPECT_EQ(param(f, "PARAM", "B"), "20");

    // DESCR_NAME takes a single value out of PARAM and leaves its neighbours, while OBJ_NAME
    // further down removes a whole entity by name.
    c.options = "DESCR_NAME=A";
    ASSERT_EQ(MTHD_DelFromCLD(&c, 0), RC_OK);
    EXPECT_EQ(param(f, "PARAM", "A"), "<none>");
    EXPECT_EQ(param(f, "PARAM", "B"), "20");
    ASSERT_EQ(DCOM_GEN_AnalizeParam("X=1", f->cld, "QUERY"), RC_OK);
    c.options = "OBJ_NAME=QUERY";
    ASSERT_EQ(MTHD_DelFromCLD(&c, 0), RC_OK);
    EXPECT_EQ(SetGetAddressByName(f->cld, "QUERY"), nullptr);
}

TEST_F(Cld, ParmsIntoCldKeepsQuotesAndCommasInsideTheirValue)
{
    FrmFrame *lf = frame("LIST_FRM");
    // Inside a quoted value two quotes stand for one, so A runs up to the quote before ",B=2" and
    // reads O'Brien, x',ADD_COND='1=1. The comma and the ADD_COND text are part of A; the options
    // hold just two parameters, A and B.
    MethCtx opener = context(lf, nullptr, "ITEM", "A='O''Brien, x'',ADD_COND=''1=1',B=2");
    FrmFrame *f = frame("DET_FRM", lf);
    opened_from(f, &opener, nullptr);
    MethCtx c = context(f, nullptr, "ITEM", "PRMSTOCLD=A B,SETNAME=SET1");
    // PRMSTOCLD lists the opener's parameters to copy, separated by blanks, and SETNAME names the
    // entity that receives them.
    ASSERT_EQ(METH_ParmsIntoCLD(&c, 0), RC_OK);
    EXPECT_EQ(param(f, "SET1", "B"), "2");
    EXPECT_EQ(param(f, "SET1", "ADD_COND"), "<none>");
    EXPECT_NE(param(f, "SET1", "A").find("O'Brien, x"), std::string::npos) << param(f, "SET1", "A");

    c.options = "PRMSTOCLD=B C"; // C is not there: nothing merged
    EXPECT_EQ(METH_ParmsIntoCLD(&c, 0), RC_NOT_FOUND);
    // Without SETNAME the target is PARAM. B does exist in the opener, yet it must stay out as
    // well because C was not found.
    EXPECT_EQ(param(f, "PARAM", "B"), "<none>");
    c.options = "SETNAME=X";
    // Leaving out PRMSTOCLD altogether is an error with a message, unlike naming a parameter the
    // opener lacks, which gives RC_NOT_FOUND.
    EXPECT_EQ(METH_ParmsIntoCLD(&c, 0), RC_FAILED);
    EXPECT_TRUE(has(codes(), "E-3116"));
}

TEST_F(Cld, RowsOfAList)
{
    FrmFrame *f = frame("LIST_FRM");
    FrmObject *l = object(f, "LST", 1, "ITEM", {"ITEM_KEY", "REVISION"});
    add_row(l, {{"ITEM_KEY", "A"}});
    MethCtx c = context(f, l, "ITEM");
    ASSERT_EQ(METH_AddEmptyRow(&c, 0), RC_OK);
    // The last row is already empty, so the second call succeeds without adding another: row A and
    // one empty row make 2.
    ASSERT_EQ(METH_AddEmptyRow(&c, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetElNum(l), 2); // one empty row at the end

    // Rows count from 0, so with two rows 1 is the last that can be made current and 2 is already
    // out of range.
    c.options = "ROW_NO=1";
    EXPECT_EQ(METH_ArrSetCurrent(&c, 0), RC_OK);
    EXPECT_EQ(FRM_Fro_GetCurElNum(l), 1);
    c.options = "ROW_NO=2"; // the row count
    EXPECT_EQ(METH_ArrSetCurrent(&c, 0), RC_FAILED);

    FrmObject *p = object(f, "PNL", 0, "ITEM", {"ITEM_KEY", "REVISION"});
    set(p, "ITEM_KEY", "K");
    set(p, "REVISION", "01");
    // The field is named in lower case and must still match REVISION; the other field keeps its
    // value.
    MethCtx pc = context(f, p, "ITEM", "FRM_FLD=revision");
    ASSERT_EQ(METH_SetNullValue(&pc, 0), RC_OK);
    EXPECT_EQ(value(p, "ITEM_KEY"), "K");
    EXPECT_EQ(value(p, "REVISION"), "");
}

TEST_F(Cld, MessageLogStaysInItsFolder)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "msglog";
    fs::create_directories(dir);
    const char *saved = std::getenv("VPDM_DIR");
    // Copied because setenv may invalidate the text getenv returned; after this, saved is used
    // just to tell an unset variable from an empty one.
    const std::string old = saved != nullptr ? saved : "";
    setenv("VPDM_DIR", dir.c_str(), 1);
    FrmFrame *f = frame("ANY_FRM");
    MethCtx c = context(f, nullptr, nullptr, "BUFF=IWES");
    ASSERT_EQ(METH_GEN_MessageControl(&c, 0), RC_OK);
    // Reported after the BUFF call, so there is a message to put in the log.
    mess_report("W-0127-COMM-UNKNOWN-HOST", "Test", 1, "h1");
    c.options = "LOG=../escaped.txt";
    // A name leading out of the folder still returns RC_OK, so the result tells nothing and the
    // test has to look in the parent folder.
    EXPECT_EQ(METH_GEN_MessageControl(&c, 0), RC_OK);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.txt"));
    c.options = "LOG=msg.txt,END";
    EXPECT_EQ(METH_GEN_MessageControl(&c, 0), RC_OK);
    EXPECT_TRUE(fs::exists(dir / "msg.txt"));
    if (saved != nullptr)
        setenv("VPDM_DIR", old.c_str(), 1);
    else
        unsetenv("VPDM_DIR");
    fs::remove_all(dir);
}

TEST_F(Cld, CopyCdMovesEntitiesBetweenTheFrameAndItsOpener)
{
    // PRNT names the entity on the opener's side and SON the one on this frame's side; with
    // neither, PARAM goes to PARAM. OPPOSITE=1 reverses the copy, so in the last case this frame's
    // MINE arrives in the opener as BACK.
    struct Case {
        const char *options;
        const char *entity; // where the value must arrive
        bool into_opener;   // in the opener's client data (else this frame's)
    } cases[] = {
        {"", "PARAM", false},
        {"PRNT=SRC,SON=DST", "DST", false},
        {"SON=PRNT", "PARAM", true},
        {"OPPOSITE=1,SON=MINE,PRNT=BACK", "BACK", true},
    };
    for (const Case &k : cases) {
        FrmFrame *lf = frame("LIST_FRM");
        ASSERT_EQ(DCOM_GEN_AnalizeParam("V=from_opener", lf->cld, "PARAM"), RC_OK);
        ASSERT_EQ(DCOM_GEN_AnalizeParam("V=from_opener", lf->cld, "SRC"), RC_OK);
        MethCtx opener = context(lf, nullptr, "ITEM", "");
        FrmFrame *f = frame("DET_FRM", lf);
        opened_from(f, &opener, nullptr);
        ASSERT_EQ(DCOM_GEN_AnalizeParam("V=from_son", f->cld, "MINE"), RC_OK);
        MethCtx c = context(f, nullptr, "ITEM", k.options);
        ASSERT_EQ(METH_CD_ParToSon(&c, 0), RC_OK) << k.options;
        // The two sides hold different texts under V, so the value found also proves which way the
        // copy went.
        const bool back = std::string(k.options).find("OPPOSITE") != std::string::npos;
        EXPECT_EQ(param(k.into_opener ? lf : f, k.entity, "V"), back ? "from_son" : "from_opener") << k.options;
    }
    // A list of the opener is copied whole, replacing one of the same name.
    FrmFrame *lf = frame("LIST_FRM2");
    Set *rows = SetCreate("ROWS");
    ASSERT_EQ(SetAddEl(lf->cld, rows, 1), RC_OK);
    MethCtx opener = context(lf, nullptr, "ITEM", "");
    FrmFrame *f = frame("DET_FRM2", lf);
    opened_from(f, &opener, nullptr);
    // SON is left out, so the copy keeps the name ROWS in this frame.
    MethCtx c = context(f, nullptr, "ITEM", "PRNT=ROWS");
    ASSERT_EQ(METH_CD_ParToSon(&c, 0), RC_OK);
    ASSERT_EQ(METH_CD_ParToSon(&c, 0), RC_OK);
    DataObj *copy = SetGetAddressByName(f->cld, "ROWS");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, OBJ_SET);
    // An entity the opener does not have is no error: there is simply nothing to copy.
    c.options = "PRNT=NOTHING";
    EXPECT_EQ(METH_CD_ParToSon(&c, 0), RC_OK);
}

TEST_F(Cld, GeneralInfoShowsTheDatabaseNeverTheLogin)
{
    FrmFrame *f = frame("GENERAL_INFO_FRM");
    FrmObject *p = custom_panel(f);
    ProcSettings *s = settings_get();
    char *saved = s->connect_text;
    const short saved_ltb = s->ltb_mode;
    // The part before the first @ is the login and must not be shown, while plant, the database
    // after it, must. It is a strdup copy because it is released with free below.
    s->connect_text = strdup("scott/tiger@plant@dbhost");
    s->ltb_mode = 1;
    MethCtx c = context(f, p, nullptr);
    (void)METH_InitGeneralInfo(&c, 0);
    const std::string shown = value(p, "DATABASE");
    // The panel text is already held in shown, so the settings go back before any check and later
    // tests see the original ones.
    std::free(s->connect_text);
    s->connect_text = saved;
    s->ltb_mode = saved_ltb;
    EXPECT_EQ(shown.find("tiger"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("scott"), std::string::npos) << shown;
    EXPECT_NE(shown.find("plant"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(LTB)"), std::string::npos) << shown;
    EXPECT_EQ(value(p, "USER"), "ann");
    EXPECT_EQ(value(p, "PROJECT"), "P1");
}

TEST_F(Cld, AboutPicturesStartAtRandomAndWrapAfterTheLast)
{
    FrmFrame *f = frame("ABOUT_FRM");
    using Fld = testframe::Field;
    FrmObject &p = testframe::fill_object<Fld>(f, "ABOUT_PNL", {{"MAIN_ICON", KDT_STR_TYPE, 2}});
    ASSERT_EQ(FRM_CreateInternObject(f, &p), RC_OK);
    MethCtx c = context(f, &p, nullptr);
    ASSERT_EQ(METH_InitEaster(&c, 0), RC_OK);
    // The starting number is random, so just the prefix is compared; rfind with position 0 is a
    // starts-with test.
    EXPECT_EQ(std::string(p.fields[0].icon).rfind("prlegg.", 0), 0u) << p.fields[0].icon;
    std::snprintf(p.fields[0].icon, sizeof p.fields[0].icon, "%s", "prlegg.9");
    ASSERT_EQ(METH_ChangeEaster(&c, 0), RC_OK); // no picture to show it on: the sequence starts again
    EXPECT_STREQ(p.fields[0].icon, "prlegg.0");
    // A name outside the prlegg series is left as it is, and the call still succeeds.
    std::snprintf(p.fields[0].icon, sizeof p.fields[0].icon, "%s", "logo");
    ASSERT_EQ(METH_ChangeEaster(&c, 0), RC_OK);
    EXPECT_STREQ(p.fields[0].icon, "logo");
}

} // namespace
