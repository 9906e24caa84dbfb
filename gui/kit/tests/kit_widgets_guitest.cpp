// kit_widgets_guitest.cpp - one table over the kinds of widget: the user's
// action reaches the frame object's internal object, the field's event runs
// a method that writes the value it finds there as a row, and closing the
// window frees every record.
#include "gui/kit/tests/kit_frames.h"

#include "core/array.h"
#include "core/result.h"
#include "gui/frm_mdsc.h"

#include <QComboBox>

#include <functional>

using namespace kittest;

namespace {

// Writes the display text of the field named by its options ("OBJECT.FIELD")
// into T.
[[nodiscard]] Rc kt_write_field(MethCtx *ctx, uint16_t)
{
    // Null options become an empty string, because a std::string may not be built from a null
    // pointer.
    const std::string options = ctx->options ? ctx->options : "";
    // For P.NAME the dot is at 1, giving object P and field NAME. Without a dot find returns npos,
    // and npos + 1 wraps to 0, so the whole text is then looked up both as object and as field.
    const std::size_t dot = options.find('.');
    FrmObject *object = FRM_GetObjByID(options.substr(0, dot).c_str(), ctx->frame);
    FrmField *field = object ? FRM_GetFldByID(options.substr(dot + 1).c_str(), object) : nullptr;
    // A missing object ends here too, since field stays null without one.
    if (!field)
        return RC_FAILED;
    // Holds the display text, not the raw value, so a ticked check button with a short value of 1
    // is written as the text 1.
    char text[64] = "";
    (void)FRM_GetFldStr(ctx->frame, field, FRM_Pnl_GetValueByID(field->id, object), text, sizeof text);
    MDscEl el{};
    // The element merely points at the literal and at the local text buffer; both outlive the
    // statement that uses them.
    el.name = const_cast<char *>("NAME");
    el.type = KDT_STR_TYPE;
    el.length = 20;
    el.value = text;
    // The first entry carries the value for &1, the second stays zeroed.
    QueryDescrEl values[2]{};
    std::snprintf(values[0].table, sizeof values[0].table, "T");
    std::snprintf(values[0].column, sizeof values[0].column, "NAME");
    values[0].typed = 1;
    values[0].value = &el;
    // Any result other than RC_OK is turned into RC_FAILED, so the event's caller sees just these
    // two.
    return FSQL_exec_immediately("INSERT INTO T (NAME) VALUES (&1)", values) == RC_OK ? RC_OK : RC_FAILED;
}

// Builds an array with the single string column TEXT and one row for each entry of the list; it
// serves as the combo box's choices.
Array *texts(std::initializer_list<const char *> list)
{
    const char *names[] = {"TEXT"};
    const short types[] = {KDT_STR_TYPE};
    const short lengths[] = {20};
    MDscEl *layout = nullptr, *row = nullptr;
    void *none = nullptr, *block = nullptr;
    (void)MDscCreate(&layout, 0, 0, &none, 1, names, types, lengths);
    Array *array = nullptr;
    (void)ArrayCreateAdv(&array, layout, 1, 1, nullptr, 0, 0);
    (void)MDscCreate(&row, 0, 1, &block, 1, names, types, lengths);
    // One row record is refilled for each text. Inserting at row_count appends, so the list's
    // order is kept: Bern becomes row 0 and Oslo row 1.
    for (const char *t : list) {
        (void)MDscSetValueN(row, 0, 0, t);
        (void)ArrayInsN(array, array->row_count, row, 1);
    }
    MDscFree(row, 1);
    return array;
}

// One line of the table: the test builds a frame around object, lets act play the user, then
// compares the display text of the field named by object_id and field_id with value, and the rows
// in T with rows.
struct WidgetCase {
    const char *what;
    ObjectDef object;
    std::function<void(KitDriver &, FrmFrame *)> act;
    // Need not be the object above: the menu case acts on MENU, which the test adds to every
    // frame.
    const char *object_id;
    const char *field_id;
    const char *value; // the element's display text afterwards
    std::vector<std::string> rows;
};

// Works on its own copy of the field and returns it with a KtWriteField event added, so it can
// wrap a field in place inside the table. The target becomes the method's options, for example
// P.NAME.
FieldDef with(FieldDef f, int32_t event_type, const char *target)
{
    f.events.push_back({event_type, "KtWriteField", target});
    return f;
}

class KitWidgets : public KitDb, public ::testing::WithParamInterface<WidgetCase> {
protected:
    void SetUp() override
    {
        // The base is set up before the handler is registered; the events refer to that handler by
        // the name KtWriteField.
        KitDb::SetUp();
        (void)METH_RegisterHandler("KtWriteField", kt_write_field);
    }
};

TEST_P(KitWidgets, ActionReachesTheEntityAndTheMethodWritesIt)
{
    const WidgetCase &c = GetParam();
    ObjectDef bar{"BAR", 4, {FieldDef{"OPTIONS", 7, "Options"}}};
    // Ties the bar's entry to the menu object by its id, so this text and the id MENU below must
    // stay the same.
    bar.fields[0].submenu = "MENU";
    ObjectDef menu{"MENU", 11, {with(FieldDef{"WIDE", 12, "Wide", KDT_SHORT_TYPE, 2}, 2, "MENU.WIDE")}};
    // Every case gets the bar and the menu, though only the check menu item case uses them.
    FrmFrame *frame = make_frame(FrameDef{"WIDGETS", {c.object, bar, menu}, 0, c.what});
    // Only the combo box case has a CITY field; for the others the look-up gives null and the step
    // is skipped.
    if (FrmField *city = ui_->field(frame, "P", "CITY"))
        city->values2 = texts({"Bern", "Oslo"});
    short reply = 0;
    ASSERT_EQ(RC_OK, FRM_Frm_Processing(frame, &reply, 1, 0));
    // The widget exists only after processing, so its items are added here. They must be in the
    // same order as values2, because the case picks by position: index 1 has to mean Oslo in both.
    if (auto *combo = qobject_cast<QComboBox *>(ui_->widget(frame, "P", "CITY")))
        combo->addItems({"Bern", "Oslo"});

    c.act(*ui_, frame);
    // Looked up before the frame is closed, since closing frees the records it points to.
    FrmObject *object = FRM_GetObjByID(c.object_id, frame);
    char shown[64] = "";
    (void)FRM_GetFldStr(frame, FRM_GetFldByID(c.field_id, object), FRM_Pnl_GetValueByID(c.field_id, object), shown,
                        sizeof shown);
    EXPECT_STREQ(c.value, shown) << c.what;
    EXPECT_EQ(c.rows, rows()) << c.what;

    EXPECT_EQ(RC_OK, FRM_Frm_Close(frame, 1));
    expect_all_freed();
}

// Fields that commit a text or a choice use event type 5, those that are clicked use type 2. The
// radio case has no event at all, so its value changes but no row is written.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KitWidgets,
    ::testing::Values(WidgetCase{"text edit",
                                 ObjectDef{"P", 0, {with(FieldDef{"NAME", 4, "Name"}, 5, "P.NAME")}},
                                 [](KitDriver &ui, FrmFrame *f) { ui.type(f, "P", "NAME", "Ada"); },
                                 "P",
                                 "NAME",
                                 "Ada",
                                 {"Ada"}},
                      WidgetCase{"multi-line text edit",
                                 ObjectDef{"P", 0, {with(FieldDef{"NOTE", 11, "Note"}, 5, "P.NOTE")}},
                                 [](KitDriver &ui, FrmFrame *f) {
                                     // Typing and leaving are two steps here, and the field's
                                     // event runs on the commit that leaving brings.
                                     ui.type_only(f, "P", "NOTE", "two words");
                                     ui.leave(f, "P", "NOTE");
                                 },
                                 "P",
                                 "NOTE",
                                 "two words",
                                 {"two words"}},
                      WidgetCase{"combo box",
                                 ObjectDef{"P", 0, {with(FieldDef{"CITY", 10, "City"}, 5, "P.CITY")}},
                                 [](KitDriver &ui, FrmFrame *f) { ui.choose(f, "P", "CITY", 1); },
                                 "P",
                                 "CITY",
                                 "Oslo",
                                 {"Oslo"}},
                      WidgetCase{"check button",
                                 ObjectDef{"P", 0, {with(FieldDef{"ON", 9, "On", KDT_SHORT_TYPE, 2}, 2, "P.ON")}},
                                 [](KitDriver &ui, FrmFrame *f) { ui.press(f, "P", "ON"); },
                                 "P",
                                 "ON",
                                 "1",
                                 {"1"}},
                      WidgetCase{
                          "push button",
                          ObjectDef{"P", 0, {FieldDef{"NAME", 4, "Name"}, with(FieldDef{"GO", 1, "Go"}, 2, "P.NAME")}},
                          [](KitDriver &ui, FrmFrame *f) {
                              // The button writes NAME, not a value of its own, so there must be
                              // text in NAME first. NAME has no event here, which leaves the
                              // button's row as the only one.
                              ui.type(f, "P", "NAME", "Grace");
                              ui.press(f, "P", "GO");
                          },
                          "P",
                          "NAME",
                          "Grace",
                          {"Grace"}},
                      WidgetCase{
                          "icon button",
                          ObjectDef{
                              "P", 0, {FieldDef{"NAME", 4, "Name"}, with(FieldDef{"FIND", 2, "Find"}, 2, "P.NAME")}},
                          [](KitDriver &ui, FrmFrame *f) {
                              // Same arrangement as for the push button: the text is typed without
                              // an event and written by the click.
                              ui.type(f, "P", "NAME", "Barbara");
                              ui.press(f, "P", "FIND");
                          },
                          "P",
                          "NAME",
                          "Barbara",
                          {"Barbara"}},
                      WidgetCase{"radio button",
                                 ObjectDef{"P",
                                           6,
                                           {FieldDef{"A", 3, "A", KDT_SHORT_TYPE, 2},
                                            FieldDef{"B", 3, "B", KDT_SHORT_TYPE, 2}}},
                                 [](KitDriver &ui, FrmFrame *f) { ui.press(f, "P", "B"); },
                                 "P",
                                 "B",
                                 "1",
                                 {}},
                      WidgetCase{"check menu item",
                                 ObjectDef{"P", 0, {FieldDef{"NAME", 4, "Name"}}},
                                 [](KitDriver &ui, FrmFrame *f) {
                                     // The path is made of the titles a user sees, Options on the
                                     // bar and Wide in its menu, not of the ids. Choosing the item
                                     // ticks it, which gives the value 1.
                                     ui.menu(f, {"Options", "Wide"});
                                 },
                                 "MENU",
                                 "WIDE",
                                 "1",
                                 {"1"}}),
    [](const ::testing::TestParamInfo<WidgetCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ from case to case. The text multi-line text edit becomes multi_line_text_edit.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
