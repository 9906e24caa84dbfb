// kit_dynfld_guitest.cpp - fields laid out from their texts by a site's own
// method (rows of title and text edit, mirrored for right-to-left fields),
// popup menus built from a list of values, the chosen radio button and the
// disabling of a field; a route map's drawing refused by a widget that is
// no route map.
#include "gui/kit/tests/kit_frames.h"
#include "core/result.h"
#include "meta/methods/meth_options.h"
#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "workflow/map/graph_view.h"

#include <cstdio>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace kittest;

namespace {

constexpr short kPanelWidth = 300;

// The site's method: lays out the fields of DYNP.
[[nodiscard]] Rc kt_dyn_panel(MethCtx *ctx, uint16_t)
{
    calls().push_back("layout");
    return GUI_DPanlFld_LdSet(ctx->frame, FRM_GetObjByID("DYNP", ctx->frame));
}

// The site's method: a popup of three values from the pattern field CHOICE.
[[nodiscard]] Rc kt_dyn_menu(MethCtx *ctx, uint16_t)
{
    static FrmField patterns[3];
    const char *const values[] = {"Alpha", "Beta", "Gamma"};
    FrmObject *popup = FRM_GetObjByID("POP", ctx->frame);
    void *menu = nullptr;
    if (GUI_Dyn_Menu_Build(&menu, values, patterns, 3, &popup->fields[0], popup) != RC_OK)
        return RC_FAILED;
    const Rc rc = GUI_Menu_PopupOpen(menu);
    delete static_cast<QMenu *>(static_cast<QObject *>(menu));
    return rc;
}

// The chosen item's click event.
[[nodiscard]] Rc kt_label(MethCtx *ctx, uint16_t)
{
    // Which value was chosen: PARAM's element named by the pattern field.
    MethOptHandle handle = nullptr;
    MDscEl value{};
    std::string chosen = "chosen";
    if (DCOM_Gen_GetParameter("CHOICE", ctx->options, ctx->cld, 2, &handle, &value) == RC_OK && value.value)
        chosen += std::string(" ") + static_cast<const char *>(value.value);
    DCOM_Gen_ParamHandlFree(&handle);
    calls().push_back(chosen);
    return RC_OK;
}

FieldDef column(const char *id, const char *title, short length, int32_t visibility = 2, int32_t language = 0)
{
    FieldDef f{id, to_stored(FRM_FLD_LIST_COLUMN), title, KDT_STR_TYPE, length, visibility};
    f.language = language;
    return f;
}

FrameDef dyn_frame()
{
    FieldDef choice{"CHOICE", to_stored(FRM_FLD_MENU_ITEM), "Choice", KDT_SHORT_TYPE, 2, 2, 1, {{2, "KtLabel"}}};
    return FrameDef{"DYN",
                    {ObjectDef{"DYNP",
                               0,
                               {column("A", "Name", 8), column("B", "Hidden", 8, 0), column("C", "Town", 24),
                                column("D", "Street", 12, 2, 1)},
                               0,
                               0,
                               kPanelWidth,
                               200},
                     ObjectDef{"BTNS",
                               5,
                               {FieldDef{"LAYOUT", 1, "Layout", KDT_SHORT_TYPE, 2, 2, 1, {{2, "KtDynPanel"}}},
                                FieldDef{"PICK", 1, "Pick", KDT_SHORT_TYPE, 2, 2, 1, {{2, "KtDynMenu"}}}},
                               0,
                               210,
                               kPanelWidth,
                               90},
                     ObjectDef{"POP", 11, {choice}},
                     ObjectDef{"RADIO",
                               6,
                               {FieldDef{"R1", to_stored(FRM_FLD_RADIO_BUTTON), "One", KDT_SHORT_TYPE, 2},
                                FieldDef{"R2", to_stored(FRM_FLD_RADIO_BUTTON), "Two", KDT_SHORT_TYPE, 2}},
                               320,
                               0,
                               200,
                               100}},
                    0,
                    "Dynamic fields",
                    0,
                    "",
                    {},
                    "",
                    560,
                    320};
}

class KitDynFields : public KitDb {
protected:
    void SetUp() override
    {
        KitDb::SetUp();
        (void)METH_RegisterHandler("KtDynPanel", kt_dyn_panel);
        (void)METH_RegisterHandler("KtDynMenu", kt_dyn_menu);
        (void)METH_RegisterHandler("KtLabel", kt_label);
    }
};

TEST_F(KitDynFields, PanelFieldsAreLaidOutInRowsFromTheirTexts)
{
    FrmFrame *frame = make_frame(dyn_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *panel = FRM_GetObjByID("DYNP", frame);
    FrmField *a = ui_->field(frame, "DYNP", "A");
    FrmField *b = ui_->field(frame, "DYNP", "B");
    FrmField *c = ui_->field(frame, "DYNP", "C");
    FrmField *d = ui_->field(frame, "DYNP", "D");
    // Columns of a data panel are left to the site's method.
    EXPECT_EQ(nullptr, a->data_widget);

    ui_->click(frame, "BTNS", "LAYOUT");
    EXPECT_EQ(std::vector<std::string>({"layout"}), calls());
    ASSERT_NE(nullptr, a->data_widget);
    ASSERT_NE(nullptr, a->title_widget);
    EXPECT_EQ(nullptr, b->data_widget); // hidden fields get nothing
    auto *a_title = qobject_cast<QLabel *>(static_cast<QObject *>(a->title_widget));
    auto *a_edit = qobject_cast<QLineEdit *>(static_cast<QObject *>(a->data_widget));
    ASSERT_NE(nullptr, a_title);
    ASSERT_NE(nullptr, a_edit);
    EXPECT_EQ("Name", a_title->text().toStdString());
    EXPECT_TRUE(a_edit->isVisible());

    // Title then data, 10 apart; sizes from the texts' extents.
    const QFontMetrics m(a_edit->font());
    EXPECT_EQ(QRect(10, 10, a->tit_x_size, a->tit_y_size), a_title->geometry());
    EXPECT_EQ(m.horizontalAdvance("Name") + 3, a->tit_x_size);
    EXPECT_EQ(8 * m.horizontalAdvance('w') + 6, a->data_x_size);
    EXPECT_EQ(m.height() + 6, a->data_y_size);
    EXPECT_EQ(QRect(10 + a->tit_x_size + 10, 10, a->data_x_size, a->data_y_size), a_edit->geometry());
    // C does not fit beside A in the panel: a new row, lower by the edit's height and 20.
    ASSERT_GT(a->data_x + a->data_x_size + 50 + c->tit_x_size + 10 + c->data_x_size, kPanelWidth);
    EXPECT_EQ(10, c->tit_x);
    EXPECT_EQ(10 + a->data_y_size + 20, c->tit_y);
    EXPECT_EQ(c->tit_y, c->data_y);
    // D reads right to left: placed from the right edge, its title right of its data.
    EXPECT_EQ(c->tit_y + c->data_y_size + 20, d->tit_y);
    EXPECT_EQ(kPanelWidth - 10, d->tit_x + d->tit_x_size);
    EXPECT_EQ(d->tit_x - 10, d->data_x + d->data_x_size);
    EXPECT_EQ(QRect(d->data_x, d->data_y, d->data_x_size, d->data_y_size),
              static_cast<QWidget *>(static_cast<QObject *>(d->data_widget))->geometry());

    // The new edits take typing into the panel's values.
    ui_->click_and_type(frame, "DYNP", "A", "Bob");
    EXPECT_EQ("Bob", value_text(panel, "A"));
    EXPECT_EQ("Bob", a_edit->text().toStdString());

    // Narrowing a field to a width: the data gives way; nothing left gives 3.
    const short before = c->data_x_size;
    EXPECT_EQ(RC_OK, GUI_Field_CutWidth(c, static_cast<short>(c->tit_x_size + 10 + 40)));
    EXPECT_EQ(40, c->data_x_size);
    EXPECT_EQ(RC_FAILED, GUI_Field_CutWidth(c, c->tit_x_size));
    EXPECT_EQ(40, c->data_x_size);
    EXPECT_EQ(RC_OK, GUI_Field_CutWidth(c, 5000));
    EXPECT_LT(c->data_x_size, before);
    shoot(frame, "dynamic-fields");

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

// The calls a site's method lays a panel out with, one by one: the title
// area and the text edit of one field (its length, its access, its reading
// direction), and one item of a popup menu.
TEST_F(KitDynFields, TitleAreaTextEditAndMenuItemOfOneField)
{
    FrmFrame *frame = make_frame(dyn_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *panel = FRM_GetObjByID("DYNP", frame);
    FrmField *c = ui_->field(frame, "DYNP", "C");
    FrmField *d = ui_->field(frame, "DYNP", "D");
    reported_codes();
    ASSERT_EQ(RC_OK, GUI_DynTArea_Set(c, panel, frame));
    ASSERT_EQ(RC_OK, GUI_DynTEd_Set(c, panel, frame));
    auto *title = qobject_cast<QLabel *>(static_cast<QObject *>(c->title_widget));
    auto *edit = qobject_cast<QLineEdit *>(static_cast<QObject *>(c->data_widget));
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("Town", title->text().toStdString());
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(24, edit->maxLength());
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(QRect(c->data_x, c->data_y, c->data_x_size, c->data_y_size), edit->geometry());
    d->access = 0;
    ASSERT_EQ(RC_OK, GUI_DynTEd_Set(d, panel, frame));
    auto *rtl = qobject_cast<QLineEdit *>(static_cast<QObject *>(d->data_widget));
    ASSERT_NE(nullptr, rtl);
    EXPECT_TRUE(rtl->isReadOnly());
    EXPECT_EQ(Qt::RightToLeft, rtl->layoutDirection());
    // No object to hold them: reported, nothing made.
    FrmField *a = ui_->field(frame, "DYNP", "A");
    EXPECT_EQ(RC_FAILED, GUI_DynTArea_Set(a, nullptr, frame));
    EXPECT_EQ(RC_FAILED, GUI_DynTEd_Set(a, nullptr, frame));
    EXPECT_EQ(nullptr, a->title_widget);
    EXPECT_EQ(nullptr, a->data_widget);
    EXPECT_EQ((std::vector<std::string>{"E-0503-GUI-TIT_LOAD_FAILURE", "E-0504-GUI-DATAFIELD_LOAD_FAILURE"}),
              reported_codes());

    // A menu item: the field's title, enabled by its access; no menu, no item.
    QMenu menu;
    FrmField item = ui_->field(frame, "POP", "CHOICE")[0];
    std::snprintf(item.title, sizeof item.title, "%s", "Delta");
    item.access = 1;
    GUI_Dyn_Menu_AddItem(&menu, &item);
    item.access = 0;
    GUI_Dyn_Menu_AddItem(&menu, &item);
    GUI_Dyn_Menu_AddItem(nullptr, &item);
    ASSERT_EQ(2, menu.actions().size());
    EXPECT_EQ("Delta", menu.actions()[0]->text().toStdString());
    EXPECT_TRUE(menu.actions()[0]->isEnabled());
    EXPECT_FALSE(menu.actions()[1]->isEnabled());

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

// A route map's arrows handed to an object whose widget is no route map:
// the load failure E-2111 and 3.
TEST_F(KitDynFields, ArrowsForAnObjectWithoutARouteMapAreALoadFailure)
{
    FrmFrame *frame = make_frame(dyn_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    MDscOwner layout;
    ASSERT_EQ(RC_OK, MDscAddEl(layout.out(), 1, "STEP_ID", KDT_STR_TYPE, 15, 0, "A"));
    Array *raw = nullptr;
    ASSERT_EQ(RC_OK, ArrayCreateAdv(&raw, layout.get(), 0, 1, nullptr, 0, 0));
    ArrayOwner steps(raw);
    ASSERT_EQ(RC_OK, ArrayAddRow(steps.a, layout.get(), 0));
    reported_codes();
    EXPECT_EQ(RC_FAILED, GUI_Graph_ArrowRedraw(frame, FRM_GetObjByID("DYNP", frame), steps.a));
    EXPECT_EQ(std::vector<std::string>{"E-2111-GUI-GRAPH_LOAD_FAILURE"}, reported_codes());
    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
}

TEST_F(KitDynFields, SizingOneFieldPlacesDataBesideItsTitle)
{
    FrmFrame *frame = make_frame(dyn_frame());
    FrmField *a = ui_->field(frame, "DYNP", "A");
    short row = 0;
    ASSERT_EQ(RC_OK, GUI_Field_SetSizeLoc(a, 5, 7, &row));
    EXPECT_EQ(5, a->tit_x);
    EXPECT_EQ(7, a->data_y);
    EXPECT_EQ(5 + a->tit_x_size + 10, a->data_x);
    EXPECT_EQ(std::max(a->tit_y_size, a->data_y_size), row);
    // A combo box counts with a quarter of its list's height in its row.
    a->kind = FRM_FLD_COMBO_BOX;
    a->tit_y_size = 0;
    ASSERT_EQ(RC_OK, GUI_Field_SetSizeLoc(a, 5, 7, &row));
    EXPECT_EQ(std::max<short>(a->tit_y_size, static_cast<short>(a->data_y_size / 4)), row);
    a->kind = FRM_FLD_LIST_COLUMN;
}

TEST_F(KitDynFields, PopupOfValuesRunsThePatternsEventForTheChosenValue)
{
    FrmFrame *frame = make_frame(dyn_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    ui_->answer_popup("Beta");
    ui_->click(frame, "BTNS", "PICK");
    ui_->answer_popup("");
    ui_->click(frame, "BTNS", "PICK");
    // The chosen item ran its pattern's click event once; no choice runs nothing.
    EXPECT_EQ(std::vector<std::string>({"chosen Beta"}), calls());

    // Items of a pattern without access are shown disabled; bad arguments give 3.
    FrmObject *popup = FRM_GetObjByID("POP", frame);
    popup->fields[0].access = 0;
    FrmField patterns[2];
    const char *const values[] = {"One", "Two"};
    void *menu = nullptr;
    ASSERT_EQ(RC_OK, GUI_Dyn_Menu_Build(&menu, values, patterns, 2, &popup->fields[0], popup));
    auto *m = qobject_cast<QMenu *>(static_cast<QObject *>(menu));
    ASSERT_NE(nullptr, m);
    ASSERT_EQ(2, m->actions().size());
    EXPECT_EQ("Two", m->actions()[1]->text().toStdString());
    EXPECT_FALSE(m->actions()[1]->isEnabled());
    EXPECT_EQ(FRM_FLD_MENU_ITEM, patterns[1].kind);
    EXPECT_STREQ("Two", patterns[1].title);
    EXPECT_EQ(menu, patterns[1].data_widget);
    delete m;
    EXPECT_EQ(RC_FAILED, GUI_Dyn_Menu_Build(&menu, nullptr, patterns, 2, &popup->fields[0], popup));
    EXPECT_EQ(nullptr, menu);

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

TEST_F(KitDynFields, ChosenRadioButtonAndDisabledField)
{
    FrmFrame *frame = make_frame(dyn_frame());
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    FrmObject *radio = FRM_GetObjByID("RADIO", frame);
    EXPECT_EQ(nullptr, GUI_RButGetSel(radio));
    ui_->click(frame, "RADIO", "R2");
    EXPECT_EQ(ui_->field(frame, "RADIO", "R2"), GUI_RButGetSel(radio));
    ui_->click(frame, "RADIO", "R1");
    EXPECT_EQ(ui_->field(frame, "RADIO", "R1"), GUI_RButGetSel(radio));

    FrmField *layout = ui_->field(frame, "BTNS", "LAYOUT");
    GUI_SetFldDisable(layout);
    EXPECT_FALSE(ui_->widget(frame, "BTNS", "LAYOUT")->isEnabled());
    ui_->click(frame, "BTNS", "LAYOUT");
    EXPECT_TRUE(calls().empty());
    // Menu items are not disabled this way.
    FrmField *choice = &radio->frame->objects[2].fields[0];
    GUI_SetFldDisable(choice);

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

} // namespace
