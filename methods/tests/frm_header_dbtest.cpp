// frm_header_dbtest.cpp - the header of a frame loaded by a frame method: the
// title object's MAIN_TITLE from MAIN_TITLE or the class's name, MAIN_ICON
// from the class; an unknown class stops the frame; the mode object's title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/mess.h"
#include "core/result.h"
#include "methods/frame/frm_header.h"
#include "methods/tests/frames_db.h"

namespace {

// Runs FRMH_SetFrmHeader and FRMH_SetFrmMode on panels built in memory and compares the titles and
// icons left in the panel's fields. The panel() helper makes plain text fields without looking up
// a class, so the class passed to the method is the only one in play. The frames belong to the
// FramesDb base, which frees them in TearDown.
class FrmHeader : public gentest::FramesDb {
protected:
    // A panel of text fields without a class.
    FrmObject *panel(FrmFrame *f, const char *id, std::initializer_list<const char *> names)
    {
        // frame() allocates room for four objects and nothing here checks the count, so a frame
        // can take at most four.
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        o.frame = f;
        o.fields = static_cast<FrmField *>(std::calloc(names.size(), sizeof(FrmField)));
        for (const char *n : names) {
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", n);
            fl.data_type = DataType::Str;
            fl.data_length = 20;
            fl.owner = &o;
        }
        // Comes last because the fields and their count must be in place when the internal object
        // is created from them.
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
};

TEST_F(FrmHeader, TitleAndIconComeFromTheOptionsOrTheClass)
{
    // A null title means that some non-empty title is expected, without fixing its text.
    struct Case {
        const char *cls, *options, *title, *icon;
        Rc rc;
    };
    // With no options the icon is "prlicon." plus the class, giving prlicon.USER_PROJECT. An empty
    // class is no error and leaves both blank.
    for (const Case &c : {Case{"USER_PROJECT", "", nullptr, "prlicon.USER_PROJECT", RC_OK},
                          Case{"USER_PROJECT", "MAIN_TITLE=My own,MAIN_ICON=prlicon.X", "My own", "prlicon.X", RC_OK},
                          Case{"", "", "", "", RC_OK}, Case{"NO_SUCH_CLASS", "", "", "", RC_NOT_FOUND}}) {
        FrmFrame *f = frame("DET_FRM");
        FrmObject *head = panel(f, "GENERIC_DETAILS_HEADER", {"MAIN_TITLE", "MAIN_ICON"});
        MethCtx ctx = context(f, head, c.cls, c.options);
        EXPECT_EQ(c.rc, FRMH_SetFrmHeader(&ctx, c.cls, f, "GENERIC_DETAILS_HEADER")) << c.cls << c.options;
        if (c.title)
            EXPECT_STREQ(c.title, head->fields[0].title) << c.cls << c.options;
        else
            EXPECT_STRNE("", head->fields[0].title) << "the class's name";
        EXPECT_STREQ(c.icon, head->fields[1].icon) << c.cls << c.options;
    }
    // Four calls give one message: the empty class stays silent and only NO_SUCH_CLASS is
    // reported.
    EXPECT_EQ(codes(), std::vector<std::string>{"S-0238-COMM-INV_CLASS_ID"});
}

TEST_F(FrmHeader, ModeTitleNamesTheModeWhereTheDictionaryKnowsIt)
{
    FrmFrame *f = frame("DET_FRM");
    std::snprintf(f->title, sizeof f->title, "%s", "Details");
    FrmObject *mode = panel(f, "GEN_DETAILS_MOD", {"NO_KEY_HERE"});
    // NO_KEY_HERE serves both as the label to look up and as the id of the field to be titled.
    MethCtx ctx = context(f, mode, "USER_PROJECT", "LABEL=NO_KEY_HERE,MODE_TIT=NO_KEY_HERE");
    EXPECT_EQ(RC_OK, FRMH_SetFrmMode(&ctx, "USER_PROJECT", f));
    EXPECT_STREQ("Details", f->title) << "a label without a text keeps the title";
    EXPECT_STREQ("", mode->fields[0].title);
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
