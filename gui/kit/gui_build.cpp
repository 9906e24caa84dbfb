// gui/kit/gui_build.cpp - frame windows built from frame records.
//
// Each widget is created (GR_ALLOC_TYPE 0) or adopted from the frame's window
// template by its path name (any other value). Created widgets take the
// resource boxes of the records as absolute geometry. A window that cannot be
// built reports the first failing record and is ended again by the frame
// runtime (gui/frm_run.h), which frees the frame.
#include "gui/kit/gui_kit_qt.h"
#include "gui/kit/kit_keys.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/grattr.h"
#include "meta/methods/meth_ctx.h"
#include "platform/kit/kit.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QKeySequence>
#include <QShortcut>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <cstring>
#include <map>
#include <string>

namespace {

// Turns frame, object and field records into a window with its widgets. PRL_FrameLdSet fills the
// frame's notification handlers and GUI_FrameLdSet then makes the window, enters the frame as live
// and runs the make step of all objects before the first load step. The steps come from the kit's
// table of kinds or from builders registered by widget packages. The widgets made are written back
// into the records, and later steps find them there, so a record's widget has to be set before its
// visibility, access or extent is handled. The first step that fails ends the build.
constexpr const char *kArea = "Frames_Control";

// Made on the first call, so a widget package may register its builders from a static initialiser,
// whatever the order in which those run.
std::map<FrmObjKind, GuiObjectBuilder> &object_builders()
{
    static std::map<FrmObjKind, GuiObjectBuilder> builders;
    return builders;
}
// Both steps are null until a package registers; run_builder takes a null step as done, so a panel
// holding such a widget still builds.
GuiObjectBuilder g_browser{};
GuiObjectBuilder g_graph{};

// Reports a widget that could not be made: RC_FAILED for a caller that
// passes it on, a report for one that only reports.
Reported fail(const char *code, const char *argument)
{
    return mess_report(code, kArea, 1, argument);
}

GuiNfyHandler handler(FrmFrame *frame, int slot)
{
    return frm_nfy_handler(frame, slot);
}

// The widget that holds an object's field widgets.
QWidget *holder_of(FrmObject *object)
{
    return kit_container(qw(object->widget));
}

// The field's main widget: adopted by its path name, or made by create.
template <class Create>
QWidget *main_widget(FrmField *field, FrmObject *object, Create create)
{
    QWidget *w = nullptr;
    if (field->gr_alloc_type != 0)
        w = qw(GUI_FindWgtRc(object->widget, field->gr_resource));
    else if (QWidget *parent = holder_of(object))
        w = create(parent);
    // Stored even when it is null, so the record does not keep the address of a widget from
    // before. The class is not checked here; that is up to the caller.
    field->data_widget = w;
    return w;
}

void data_box(FrmField *f, QWidget *w)
{
    kit_set_box(w, f->data_x, f->data_y, f->data_x_size, f->data_y_size);
}

// The field's main widget as a W (main_widget) in its data box; none of that
// kind is reported with code.
template <class W>
W *in_data_box(FrmField *field, FrmObject *object, const char *code)
{
    // The class check matters for adopted widgets: the template may hold a widget of another class
    // under that path, which then counts as missing.
    auto *w = qobject_cast<W *>(main_widget(field, object, [](QWidget *p) { return new W(p); }));
    if (!w) {
        fail(code, field->gr_resource);
        return nullptr;
    }
    data_box(field, w);
    return w;
}

// The icon replaces a button's icon when the kit has it.
void set_button_icon(QAbstractButton *button, const char *icon)
{
    if (!button || !icon || !*icon)
        return;
    const QIcon picture = kit_icon(icon);
    if (!picture.isNull()) {
        button->setIcon(picture);
        // Keeps the icon's name on the button, since a QIcon does not tell where it came from.
        // Both lines are skipped for an unknown icon, so name and picture stay in step.
        button->setProperty("kitIcon", QString::fromUtf8(icon));
    }
}

// A built field's last step: its notifications, and its visibility when it
// is not the usual one.
void notify_and_show(QWidget *w, int slot, FrmField *field, FrmObject *object, FrmFrame *frame)
{
    GUI_FldComSet(w, handler(frame, slot), field, object, frame);
    // Visibility 2 is how a widget starts out, shown and enabled, so nothing is done for it. This
    // also keeps an enabled state that a builder switched off earlier. GUI_SetFldVisibility works
    // on the record's widgets, which must be stored by now.
    if (field->visibility != 2)
        GUI_SetFldVisibility(field);
}

[[nodiscard]] Rc run_builder(Rc (*step)(FrmFrame *, FrmObject *), FrmFrame *frame, FrmObject *object)
{
    return step ? step(frame, object) : RC_OK;
}

// The keys people expect for a frame's common actions (Return opens a
// list's row and Escape closes the window elsewhere): the button of the
// action takes them, and its tooltip says so.
void standard_shortcut(QPushButton *button, const FrmField *field)
{
    const QKeySequence keys = kit_action_keys(str_rtrimmed(field->id));
    if (keys.isEmpty())
        return;
    // A shortcut of its own: the button's text gives it its Alt+letter.
    auto *shortcut = new QShortcut(keys, button);
    // The button is also the context object, so the connection ends with it, and as the shortcut's
    // parent it deletes the shortcut too. animateClick shows the press and runs the same
    // notification as a mouse click.
    QObject::connect(shortcut, &QShortcut::activated, button, [button]() {
        if (button->isEnabled())
            button->animateClick();
    });
    // Reads the button's text, so the title must have been set before. A text "&Save" with the
    // keys Ctrl+S gives "Save (Ctrl+S)"; the ampersand marks the Alt letter and is taken out of
    // the copy only.
    button->setToolTip(button->text().remove(QLatin1Char('&')) + QStringLiteral(" (") +
                       keys.toString(QKeySequence::NativeText) + QStringLiteral(")"));
}

} // namespace

void GUI_KitRegisterObjectBuilder(FrmObjKind kind, GuiObjectBuilder builder)
{
    object_builders()[kind] = builder;
}
void GUI_KitRegisterBrowserBuilder(GuiObjectBuilder builder)
{
    g_browser = builder;
}
void GUI_KitRegisterGraphBuilder(GuiObjectBuilder builder)
{
    g_graph = builder;
}

// ---- common settings ----------------------------------------------------------

void GUI_FldComSet(void *widget, GuiNfyHandler nfy, FrmField *field, FrmObject *object, FrmFrame *frame)
{
    if (!widget)
        return;
    // The record is attached before the handler, so that a notification finds its field from the
    // first one on.
    kit_attach_field_cd(qo(widget), field, object, frame);
    if (nfy)
        kit_set_notify(qo(widget), nfy);
}

void GUI_ObjComSet(GuiNfyHandler nfy, FrmObject *object, FrmFrame *frame)
{
    if (!object || !object->widget)
        return;
    kit_attach_object_cd(qo(object->widget), object, frame);
    if (nfy)
        kit_set_notify(qo(object->widget), nfy);
}

static void tit_com_set(QLabel *title, FrmField *field)
{
    kit_apply_gr_attr(title, field->tit_gr_attr);
    title->setAlignment(kit_alignment(GUI_GetJust(field->title_just)));
    title->setText(kit_field_title(field));
    // For a plain text field the title is only hidden here, also at visibility 1. ted_com_set runs
    // afterwards and calls GUI_SetFldVisibility for the whole field, which shows the title again,
    // disabled, at visibility 1 and leaves it hidden at 0. Other fields are brought to their
    // visibility at once.
    if (field->visibility != 2) {
        if (kit_is_plain_text_edit(qw(field->data_widget)))
            title->setVisible(false);
        else
            GUI_SetFldVisibility(field);
    }
}

static void ted_com_set(QWidget *edit, FrmField *field, FrmObject *object, FrmFrame *frame)
{
    kit_apply_gr_attr(edit, field->data_gr_attr);
    // A data type without a limit gives -1; that and a length of 0 leave the edit's own maximum. A
    // multi-line edit gets no limit at all.
    const int max = kit_edit_max_length(field).value_or(-1);
    const Qt::Alignment align = kit_alignment(GUI_GetJust(field->data_just));
    if (auto *e = qobject_cast<QLineEdit *>(edit)) {
        if (max > 0)
            e->setMaxLength(max);
        e->setAlignment(align);
        if (field->access == 0)
            e->setReadOnly(true);
        // Comes after the alignment taken from data_just and overrides it: text of language 1 is
        // aligned right whatever the record says.
        if (field->data_language == 1) {
            e->setLayoutDirection(Qt::RightToLeft);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(edit)) {
        if (field->access == 0)
            m->setReadOnly(true);
        if (field->data_language == 1)
            m->setLayoutDirection(Qt::RightToLeft);
    }
    notify_and_show(edit, FRM_NFY_TED, field, object, frame);
}

static void ibut_com_set(QToolButton *button, FrmField *field, FrmObject *object, FrmFrame *frame)
{
    kit_apply_gr_attr(button, field->data_gr_attr);
    set_button_icon(button, field->icon);
    const QString title = kit_field_title(field);
    if (!title.isEmpty())
        button->setToolTip(title);
    // At visibility 2 notify_and_show does not touch the enabled state, so the button stays
    // disabled after this.
    if (field->method_access == 0)
        button->setEnabled(false);
    notify_and_show(button, FRM_NFY_IBUT, field, object, frame);
}

// ---- per-type builders ----------------------------------------------------------

Rc GUI_TitLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    QWidget *w = main_widget(field, object, [](QWidget *p) { return new QLabel(p); });
    auto *title = qobject_cast<QLabel *>(w);
    if (!title)
        return fail("E-0503-GUI-TIT_LOAD_FAILURE", field->gr_resource);
    // A title is placed by its title box, not by the data box the other single-widget fields use,
    // which is why it does not go through in_data_box.
    kit_set_box(title, field->tit_x, field->tit_y, field->tit_x_size, field->tit_y_size);
    GUI_FldComSet(title, handler(frame, FRM_NFY_TIT), field, object, frame);
    tit_com_set(title, field);
    return RC_OK;
}

Rc GUI_TButLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    auto *button = in_data_box<QPushButton>(field, object, "E-0502-GUI-TBUT_LOAD_FAILURE");
    if (!button)
        return RC_FAILED;
    kit_apply_gr_attr(button, field->data_gr_attr);
    button->setText(kit_field_title(field));
    if (field->dflt_text_button != 0)
        button->setDefault(true);
    // Has to follow setText, because the tooltip is made from the button's text.
    standard_shortcut(button, field);
    notify_and_show(button, FRM_NFY_TBUT, field, object, frame);
    return RC_OK;
}

Rc GUI_IButLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    auto *button = in_data_box<QToolButton>(field, object, "E-0506-GUI-IBUT_LOAD_FAILURE");
    if (!button)
        return RC_FAILED;
    // The icon is 6 smaller than the button in both directions: a tool bar button of 33 by 33
    // shows a picture of 27 by 27.
    if (field->data_x_size > 0 && field->data_y_size > 0)
        button->setIconSize(QSize(field->data_x_size - 6, field->data_y_size - 6));
    ibut_com_set(button, field, object, frame);
    return RC_OK;
}

Rc GUI_IAreaLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    auto *area = in_data_box<QLabel>(field, object, "E-0505-GUI-IAREA_LOAD_FAILURE");
    if (!area)
        return RC_FAILED;
    kit_apply_gr_attr(area, field->data_gr_attr);
    if (field->icon[0]) {
        const QIcon icon = kit_icon(field->icon);
        // The picture is drawn for the label's present size, so the data box must be set before;
        // in_data_box has done that.
        if (!icon.isNull())
            area->setPixmap(icon.pixmap(area->size()));
    }
    notify_and_show(area, FRM_NFY_IAREA, field, object, frame);
    return RC_OK;
}

Rc GUI_CheckButLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    auto *check = in_data_box<QCheckBox>(field, object, "E-0502-GUI-TBUT_LOAD_FAILURE");
    if (!check)
        return RC_FAILED;
    kit_apply_gr_attr(check, field->data_gr_attr);
    check->setText(kit_field_title(field));
    if (field->access != 1)
        GUI_SetFldUncEdit(field, field->access);
    notify_and_show(check, FRM_NFY_CHECK, field, object, frame);
    return RC_OK;
}

Rc GUI_SliderLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    // Sliders always come from the template.
    auto *slider = qobject_cast<QSlider *>(qw(GUI_FindWgtRc(object->widget, field->gr_resource)));
    field->data_widget = slider;
    if (!slider)
        return fail("E-0502-GUI-TBUT_LOAD_FAILURE", field->gr_resource);
    if (field->access != 1)
        GUI_SetFldUncEdit(field, field->access);
    notify_and_show(slider, FRM_NFY_SLIDER, field, object, frame);
    return RC_OK;
}

// Collects up to three widgets, the edit, its title and its function icon, and sets them up only
// when the ones that are due are all there. The text-edit and the multi-line builder share it and
// differ in multi.
[[nodiscard]] static Rc ted_ld_set(FrmField *field, FrmObject *object, FrmFrame *frame, bool multi)
{
    const bool icon_wanted = GUI_IsDrawFuncIcon(field, object->kind) == 1;
    // A title of nothing but spaces needs no label, and its absence is then no failure.
    const bool title_due = field->title[0] != '\0' && kit_rtrim(field->title) != "";
    QWidget *data = nullptr;
    QLabel *title = nullptr;
    QToolButton *icon = nullptr;
    if (field->gr_alloc_type != 0) {
        data = qw(GUI_FindWgtRc(object->widget, field->gr_resource));
        // The template names the parts after the field: for a templ_id "NAME" the title is looked
        // up as "NAME$" and the icon as "NAMEI$".
        const std::string templ = kit_rtrim(field->templ_id);
        if (title_due)
            title = qobject_cast<QLabel *>(qw(GUI_FindPartWgtRc(object->widget, (templ + "$").c_str())));
        if (icon_wanted)
            icon = qobject_cast<QToolButton *>(qw(GUI_FindPartWgtRc(object->widget, (templ + "I$").c_str())));
        // An edit of the wrong class is dropped here, so the check below reports it the same way
        // as a missing one.
        if (data &&
            !(multi ? qobject_cast<QPlainTextEdit *>(data) != nullptr : qobject_cast<QLineEdit *>(data) != nullptr))
            data = nullptr;
    } else if (QWidget *parent = holder_of(object)) {
        if (multi) {
            auto *m = new QPlainTextEdit(parent);
            data = m;
        } else {
            data = new QLineEdit(parent);
        }
        if (title_due)
            title = new QLabel(parent);
        if (icon_wanted)
            icon = new QToolButton(parent);
    }
    // The edit is recorded before the check, title and icon after it. The later steps reach all
    // three through the record, so none of them may run earlier than this.
    field->data_widget = data;
    if (!data || (title_due && !title) || (icon_wanted && !icon))
        return fail("E-0504-GUI-DATAFIELD_LOAD_FAILURE", field->gr_resource);
    field->title_widget = title;
    field->icon_widget = icon;
    // A created widget always takes the record's box. An adopted one keeps its place in the
    // template unless the record has a size of its own.
    if (field->gr_alloc_type == 0 || field->data_x_size > 0)
        data_box(field, data);
    if (title) {
        if (field->gr_alloc_type == 0 || field->tit_x_size > 0)
            kit_set_box(title, field->tit_x, field->tit_y, field->tit_x_size, field->tit_y_size);
        tit_com_set(title, field);
    }
    if (icon) {
        // A first size for the icon, as high as the edit. It remains when the record has no
        // height, because kit_set_box then leaves the icon as it is.
        const int side = data->height();
        icon->resize(side, side);
        ibut_com_set(icon, field, object, frame);
        // The icon is a square 10 beyond the edit, on the side where the text ends. With data_x
        // 220, width 320 and height 21 it starts at 550; in right-to-left frames at 220 - 21 - 10
        // = 189.
        const int x = settings_get()->rtl_frames ? field->data_x - field->data_y_size - 10
                                                 : field->data_x + field->data_x_size + 10;
        kit_set_box(icon, x, field->data_y, field->data_y_size, field->data_y_size);
    }
    // Last of the three, since its visibility step works on edit, title and icon together and must
    // have the final word.
    ted_com_set(data, field, object, frame);
    if (!multi && GUI_IsHiddenEntry(field))
        (void)GUI_TEd_SetHiddenEntry(field, 1);
    return RC_OK;
}

Rc GUI_TEdLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    return ted_ld_set(field, object, frame, false);
}
Rc GUI_MTEdLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    return ted_ld_set(field, object, frame, true);
}

Rc GUI_CBoxLdSet(FrmField *field, FrmObject *object, FrmFrame *frame)
{
    const bool title_due = kit_rtrim(field->title) != "";
    QComboBox *combo = nullptr;
    QLabel *title = nullptr;
    if (field->gr_alloc_type != 0) {
        combo = qobject_cast<QComboBox *>(qw(GUI_FindWgtRc(object->widget, field->gr_resource)));
        if (title_due)
            title = qobject_cast<QLabel *>(
                qw(GUI_FindPartWgtRc(object->widget, (kit_rtrim(field->templ_id) + "$").c_str())));
    } else if (QWidget *parent = holder_of(object)) {
        combo = new QComboBox(parent);
        // Editable, so that a value which is not in the list can be shown; NoInsert keeps what the
        // user types from becoming a list entry.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (title_due)
            title = new QLabel(parent);
    }
    // A box whose field opens more on activation has the function icon a
    // text field has (its own selection fills the box's list instead).
    short position = -1;
    QToolButton *icon = nullptr;
    // Just for boxes made here: an adopted box gets no icon. Unlike GUI_IsDrawFuncIcon, a
    // selection method alone does not count.
    if (combo && field->gr_alloc_type == 0 && frm_kind_is_data_object(object->kind) && field->visibility != 0 &&
        FRM_GetMethod(field->events, field->event_count, FRM_EV_ACTIVATE, &position) == 1)
        icon = new QToolButton(combo->parentWidget());
    field->data_widget = combo;
    if (!combo || (title_due && !title))
        return fail("E-0531-GUI-CBOX_LOAD_FAILURE", field->gr_resource);
    field->title_widget = title;
    if (icon) {
        field->icon_widget = icon;
        ibut_com_set(icon, field, object, frame);
        // The record's height includes the drop-down list, so the icon takes the height of the
        // closed box instead. With data_x 220, width 320 and a closed height of 24 it starts at
        // 550, or at 186 in right-to-left frames.
        const int side = combo->sizeHint().height();
        const int x = settings_get()->rtl_frames ? field->data_x - side - 10 : field->data_x + field->data_x_size + 10;
        kit_set_box(icon, x, field->data_y, side, side);
    }
    // A combo box's data box holds its drop-down list too: the closed box is
    // one text line high.
    if (field->gr_alloc_type == 0 || field->data_x_size > 0)
        kit_set_box(combo, field->data_x, field->data_y, field->data_x_size, combo->sizeHint().height());
    if (title) {
        kit_set_box(title, field->tit_x, field->tit_y, field->tit_x_size, field->tit_y_size);
        tit_com_set(title, field);
    }
    notify_and_show(combo, FRM_NFY_CBOX, field, object, frame);
    // A combo box has no read-only state in GUI_SetFldUncEdit: access 0 disables it as a whole,
    // and its list cannot be opened either.
    if (field->access != 1)
        GUI_SetFldUncEdit(field, field->access);
    return RC_OK;
}

// ---- visibility and access --------------------------------------------------------

void GUI_SetFldVisibility(FrmField *field)
{
    if (!field || !field->data_widget)
        return;
    const int32_t v = field->visibility;
    // 0 hides the field, 1 shows it disabled and 2 shows it enabled; other values change nothing.
    if (v < 0 || v > 2)
        return;
    if (field->kind == FRM_FLD_MENU_ITEM || field->kind == FRM_FLD_CHECK_MENU_ITEM ||
        field->kind == FRM_FLD_RADIO_MENU_ITEM) {
        // A menu item has no widget of its own. Its data widget is the menu, and the item is found
        // by its text, so the title must come from the same conversion the label was made with.
        // With equal titles the first one is changed.
        auto *menu = qw(field->data_widget);
        const QString label = kit_field_title(field);
        for (QAction *action : menu ? menu->actions() : QList<QAction *>())
            if (action->text() == label) {
                action->setVisible(v != 0);
                action->setEnabled(v == 2);
                break;
            }
        return;
    }
    for (QWidget *w : {qw(field->data_widget), qw(field->title_widget)}) {
        if (!w)
            continue;
        w->setVisible(v != 0);
        w->setEnabled(v == 2);
    }
    // The function icon has no disabled look: it is there at visibility 2 and gone at 1, while
    // edit and title stay visible at 1.
    if (QWidget *icon = qw(field->icon_widget)) {
        icon->setVisible(v == 2);
        icon->setEnabled(v == 2);
    }
}

void GUI_SetFldUncEdit(FrmField *field, int32_t access)
{
    if (!field || !field->data_widget || (access != 0 && access != 1))
        return;
    QWidget *w = qw(field->data_widget);
    // Text edits become read-only, so their text can still be selected and copied. Check buttons
    // and combo boxes are disabled instead; a field of another kind is left alone.
    if (field->kind == FRM_FLD_TEXT_EDIT || field->kind == FRM_FLD_MULTI_LINE_EDIT) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(access == 0);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->setReadOnly(access == 0);
    } else if (field->kind == FRM_FLD_CHECK_BUTTON || field->kind == FRM_FLD_COMBO_BOX) {
        w->setEnabled(access == 1);
    }
}

short GUI_SliderNfy(void *, int, void *)
{
    // The slider's client data goes with the slider.
    return 0;
}

// ---- panels -----------------------------------------------------------------------

void *GUI_GetParentWgt(FrmFrame *frame, const char *parent_templ_id)
{
    const std::string id = kit_rtrim(parent_templ_id);
    // The parent chain ends here: an object without a parent id hangs directly in the window.
    if (id.empty())
        return frame->window;
    FrmObject *parent = FRM_GetObjByTmplID(id.c_str(), frame);
    if (!parent)
        return nullptr;
    if (parent->widget)
        return parent->widget;
    // Climbs until an ancestor has its widget or the window is reached, then finds the missing
    // widgets on the way back. The chain of parent ids must not run in a circle, as nothing else
    // would stop the climb.
    void *above = GUI_GetParentWgt(frame, parent->gr_parent_id);
    void *found = above && parent->gr_resource[0] ? GUI_FindWgtRc(above, parent->gr_resource) : nullptr;
    if (!found) {
        fail("E-0509-GUI-PANEL_LOAD_FAILURE", parent->gr_resource);
        return nullptr;
    }
    // Remembered in the parent's record, so its other children find it at once and GUI_PanelLdSet
    // adopts the same widget later, whichever object comes first.
    parent->widget = found;
    return found;
}

Rc GUI_PanelLdSet(FrmFrame *frame, FrmObject *object)
{
    void *parent = GUI_GetParentWgt(frame, object->gr_parent_id);
    QWidget *panel = nullptr;
    // An adopted panel may already have its widget, found by GUI_GetParentWgt for one of its
    // children; it is then taken as it is.
    if (object->gr_alloc_type != 0) {
        panel = object->widget
            ? qw(object->widget)
            : (parent && object->gr_resource[0] ? qw(GUI_FindWgtRc(parent, object->gr_resource)) : nullptr);
    } else if (QWidget *holder = kit_container(qw(parent))) {
        // Browsers and tool bars get a plain frame. The other kinds get a scroll area with an
        // inner widget, so that fields beyond the panel's edge can be reached.
        if (object->kind == FRM_KIND_BROWSER || object->kind == FRM_KIND_TOOL_BAR) {
            auto *plain = new QFrame(holder);
            plain->setFrameShape(object->kind == FRM_KIND_TOOL_BAR ? QFrame::StyledPanel : QFrame::NoFrame);
            panel = plain;
        } else {
            auto *area = new QScrollArea(holder);
            auto *inside = new QWidget;
            inside->setObjectName("qt_kit_panel");
            // Makes the scroll area the owner of the inner widget, which is created without a
            // parent for this reason.
            area->setWidget(inside);
            // The inner widget keeps the size given to it. Otherwise the area would fit it to the
            // view, and the extent set by kit_fit_scroll_extent would be lost.
            area->setWidgetResizable(false);
            area->setFrameShape(QFrame::NoFrame);
            if (object->kind == FRM_KIND_HRADIO_PANEL)
                area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            if (object->kind == FRM_KIND_RADIO_PANEL)
                area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            panel = area;
        }
    }
    if (!panel)
        return fail("E-0509-GUI-PANEL_LOAD_FAILURE", object->gr_resource);
    object->widget = panel;
    kit_set_box(panel, object->x, object->y, object->x_size, object->y_size);
    // Recognises by its name an inner widget made above; the inner widget of a template's scroll
    // area has another name and keeps its size. The size is at least 1 by 1 even for a record
    // without one.
    if (auto *area = qobject_cast<QScrollArea *>(panel);
        area && area->widget() && area->widget()->objectName() == "qt_kit_panel")
        area->widget()->resize(std::max(object->x_size, short(1)), std::max(object->y_size, short(1)));
    // A panel without its attribute is still usable, so this gives a notification and the build
    // goes on. Hidden panels are passed over.
    if (object->visibility != 0 && object->gr_attr > 0 && GUI_SetGrAttr(panel, object->gr_attr) != RC_OK)
        display_notification("N-0301-GUI-SET-GR-ATTR", kArea, 1, object->id);
    const QString title = kit_text(object->title);
    if (!title.isEmpty()) {
        panel->setProperty("kitLabel", title);
        if (auto *box = qobject_cast<QGroupBox *>(panel))
            box->setTitle(title);
    }
    // Stays -1 for kinds with no panel handler. Their object holder is attached all the same,
    // since the panel functions need it to find object and frame.
    int slot = -1;
    if (object->kind == FRM_KIND_PANEL || object->kind == FRM_KIND_BROWSER_2)
        slot = FRM_NFY_DATA_PANEL;
    else if (object->kind == FRM_KIND_FIELD_PANEL || object->kind == FRM_KIND_BROWSER ||
             object->kind == FRM_KIND_TOOL_BAR)
        slot = FRM_NFY_PANEL;
    else if (frm_kind_is_radio_panel(object->kind))
        slot = FRM_NFY_RPANEL;
    GUI_ObjComSet(slot >= 0 ? handler(frame, slot) : nullptr, object, frame);
    if (object->kind == FRM_KIND_TOOL_BAR) {
        // Tool bars: the tooltip text area and the hover and pressed frames.
        QWidget *holder = kit_container(panel);
        auto *tip = new QLabel(holder);
        tip->setObjectName("qt_kit_tip");
        tip->setFrameShape(QFrame::Box);
        tip->setAutoFillBackground(true);
        GrAttrRec rec{};
        // An attribute that is not found gives id 0, which is then applied like any other.
        int32_t attr = GrAttr_FindByName("TBAR_IBUT_1", &rec) == RC_OK ? rec.GR_ATTR_ID : 0;
        auto *hover = new QToolButton(holder);
        auto *pressed = new QToolButton(holder);
        hover->setObjectName("qt_kit_hover");
        pressed->setObjectName("qt_kit_pressed");
        for (QToolButton *b : {hover, pressed}) {
            kit_apply_gr_attr(b, attr);
            // These frames lie over a tool bar button when shown, and without this they would
            // catch the mouse events meant for it.
            b->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        set_button_icon(hover, "prlicon.BUMP");
        set_button_icon(pressed, "prlicon.HOLE");
        // lower() sends a widget below all its siblings, so the last one ends lowest: from the
        // bottom up the order is tip, hover, pressed. They start hidden.
        for (QWidget *w :
             {static_cast<QWidget *>(pressed), static_cast<QWidget *>(hover), static_cast<QWidget *>(tip)}) {
            w->setVisible(false);
            w->lower();
        }
    }
    if (object->visibility == 0)
        panel->setVisible(false);
    return RC_OK;
}

Rc GUI_SPanelFldLocate(FrmObject *object)
{
    // Counts the visible fields so far, which gives the row. It is not the field's index, because
    // hidden fields take no row.
    short r = 0;
    for (short i = 0; i < object->field_count; ++i) {
        FrmField &f = object->fields[i];
        // Rows are 30 apart and start at 10, so the third visible field is at 2 * 30 + 10 = 70. As
        // below, a default replaces only a value of 0 or less, and the result is written into the
        // record for the builders to read.
        const short y = static_cast<short>(r * 30 + 10);
        if (f.tit_x <= 0)
            f.tit_x = 10;
        if (f.tit_y <= 0)
            f.tit_y = y;
        if (f.tit_x_size <= 0)
            f.tit_x_size = 210;
        if (f.tit_y_size <= 0)
            f.tit_y_size = 20;
        if (f.data_x <= 0)
            f.data_x = 220;
        if (f.data_y <= 0)
            f.data_y = y;
        // Default edits end at 220 + 350 = 570. The narrower one ends at 540, and an icon of 21
        // placed 10 beyond it reaches to 571, so both kinds of row end at about the same place.
        if (f.data_x_size <= 0)
            f.data_x_size = (f.method_access == 1 && !f.ref) ? 320 : 350;
        // The 83 of a combo box counts its drop-down list; GUI_CBoxLdSet gives the closed box its
        // own height.
        if (f.data_y_size <= 0)
            f.data_y_size = f.kind == FRM_FLD_COMBO_BOX ? 83 : 21;
        // A hidden field does not move the row on, so the next visible field gets the same row.
        // Its own title is put above the panel's upper edge.
        if (f.visibility != 0)
            ++r;
        else
            f.tit_y = -100;
    }
    return RC_OK;
}

// The field kinds that get a widget on a panel, each with its builder; the
// fields of other kinds get none there.
static const std::map<FrmFldKind, Rc (*)(FrmField *, FrmObject *, FrmFrame *)> &field_builders()
{
    static const std::map<FrmFldKind, Rc (*)(FrmField *, FrmObject *, FrmFrame *)> builders = {
        {FRM_FLD_TITLE, GUI_TitLdSet},        {FRM_FLD_TEXT_BUTTON, GUI_TButLdSet},
        {FRM_FLD_ICON_BUTTON, GUI_IButLdSet}, {FRM_FLD_TEXT_EDIT, GUI_TEdLdSet},
        {FRM_FLD_ICON_AREA, GUI_IAreaLdSet},  {FRM_FLD_CHECK_BUTTON, GUI_CheckButLdSet},
        {FRM_FLD_COMBO_BOX, GUI_CBoxLdSet},   {FRM_FLD_MULTI_LINE_EDIT, GUI_MTEdLdSet},
        {FRM_FLD_SLIDER, GUI_SliderLdSet},
    };
    return builders;
}

Rc GUI_PanelFldLdSet(FrmFrame *frame, FrmObject *object)
{
    for (short i = 0; i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        const auto builder = field_builders().find(f->kind);
        // A kind without a builder is no error and leaves the field without a widget. The first
        // builder that fails stops the loop; widgets already made remain children of the panel.
        const Rc rc = builder != field_builders().end() ? builder->second(f, object, frame) : RC_OK;
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc GUI_FPanlFld_LdSet(FrmFrame *frame, FrmObject *object)
{
    short h = 30;
    if (object->field_count > 0) {
        GrAttrRec *rec = nullptr;
        QFont font;
        // The font of the first field sets the button height for the whole panel. When it has no
        // attribute or its font cannot be had, the height stays 30.
        if (object->fields[0].data_gr_attr > 0 &&
            GrAttr_GetDescription(object->fields[0].data_gr_attr, &rec) == RC_OK && rec && kit_font(rec->FONT, &font)) {
            short line = 0;
            GUI_FontQueryHeight(rec->FONT, &line);
            // A line height of 16 gives buttons of 28.
            h = static_cast<short>(line * 1.75);
        }
    }
    // One column of buttons; when the panel is too low for them all, as many
    // columns side by side as it takes, each as high as the panel allows.
    const short per_column = std::max<short>(1, static_cast<short>((object->y_size - 7) / (h + 7)));
    // Rounds up, so a column that is only partly filled counts too. A panel 200 high with buttons
    // of 30 has (200 - 7) / 37 = 5 to a column, and 12 buttons then need (12 + 4) / 5 = 3 columns,
    // each 100 wide in a panel of 300.
    const short columns = static_cast<short>((object->field_count + per_column - 1) / per_column);
    const short column_width = static_cast<short>(object->x_size / std::max<short>(1, columns));
    for (short i = 0; i < object->field_count; ++i) {
        FrmField &f = object->fields[i];
        // The place comes from order_no, which counts from 1, not from the position in the array.
        // In the example above order_no 7 is place 6, the second column's second row: x = 100 + 8
        // = 108, y = 7 + 37 = 44. Numbers below 1 count as 1.
        const short place = static_cast<short>(std::max<short>(1, f.order_no) - 1);
        // These buttons are made here and not taken from a template, so the record is switched to
        // creation before GUI_TButLdSet reads it.
        f.gr_alloc_type = 0;
        f.data_x = static_cast<short>(place / per_column * column_width + 8);
        f.data_y = static_cast<short>(7 + place % per_column * (h + 7));
        f.data_x_size = static_cast<short>(column_width - 16);
        f.data_y_size = h;
        const Rc rc = GUI_TButLdSet(&f, object, frame);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc GUI_TBarFld_LdSet(FrmFrame *frame, FrmObject *object)
{
    short separators = 0;
    for (short i = 0; i < object->field_count; ++i) {
        FrmField &f = object->fields[i];
        f.gr_alloc_type = 0;
        f.data_y = 3;
        // A button's step is 35, and each separator before it gives back 28. Button 1 starts at 2
        // and a separator in place 2 at 37; the button in place 3 then starts at 105 - 28 - 33 =
        // 44 instead of 72. Separators are counted along the array, so the fields must stand in
        // the order of order_no.
        f.data_x = static_cast<short>(f.order_no * 35 - separators * 28 - 33);
        f.data_y_size = 33;
        f.data_x_size = 33;
        if (std::strcmp(f.icon, "prlicon.SEP") == 0) {
            f.data_x_size = 4;
            // Counted after the separator's own position is set, so it moves only what follows.
            ++separators;
        }
        const Rc rc = GUI_IButLdSet(&f, object, frame);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] static Rc rbut_ld_set(FrmFrame *frame, FrmObject *object, bool horizontal)
{
    QWidget *panel = qw(object->widget);
    QWidget *holder = kit_container(panel);
    if (!panel || !holder)
        return fail("E-0509-GUI-PANEL_LOAD_FAILURE", object->gr_resource);
    Entity *entity = frm_entity_of(object);
    const QSize extent = holder->size();
    int unit = -1, pad = 0, running = 0;
    FrmField *dflt = nullptr;
    bool has_value = false;
    // Goes through the order numbers and looks for the fields of each, so the array may be in any
    // order. Fields sharing a number keep their array order; one with a number outside 1 to
    // field_count, or a hidden one, gets no button.
    for (short order = 1; order <= object->field_count; ++order) {
        for (short i = 0; i < object->field_count; ++i) {
            FrmField *f = &object->fields[i];
            if (f->visibility == 0 || f->order_no != order)
                continue;
            auto *button = new QRadioButton(holder);
            // Qt would otherwise uncheck the sibling buttons by itself whenever one is checked.
            // Here the states come from the Entity's values and the handler.
            button->setAutoExclusive(false);
            f->data_widget = button;
            button->setText(kit_field_title(f));
            const int text_width = button->fontMetrics().horizontalAdvance(button->text());
            kit_apply_gr_attr(button, f->tit_gr_attr);
            GUI_FldComSet(button, handler(frame, FRM_NFY_RBUT), f, object, frame);
            const QSize hint = button->sizeHint();
            const int w = hint.width(), h = hint.height();
            if (unit < 0) {
                // The first button sets the measures: a quarter of its height is the margin, and
                // pad is what its width has beyond the text. With a height of 20 the margin is 5,
                // and a column of three buttons of that height starts at 5, 25 and 45.
                unit = h / 4;
                pad = w - text_width;
                running = unit;
            }
            if (horizontal) {
                button->setGeometry(running, unit, w, h);
                running += w;
            } else {
                button->setGeometry(2 * unit, running, text_width + pad, h);
                running += h;
            }
            // A child made after its parent is already on screen stays hidden until it is shown
            // itself.
            button->show();
            if (f->dflt_text_button != 0) {
                button->setChecked(true);
                dflt = f;
            }
            if (entity && entity->descr) {
                const void *v = MDscFindValue(entity->descr, f->id, nullptr);
                short s = 0;
                if (v && (std::memcpy(&s, v, sizeof s), s == 1))
                    has_value = true;
            }
        }
    }
    // When no button has the value 1 in the Entity, the default is stored there. The load step
    // that follows sets the buttons from the Entity and would clear the default's check again
    // without this.
    if (!has_value && dflt && entity && entity->descr)
        kit_store_state(entity->descr, dflt->id, 1);
    // unit is still -1 when no button was made, and max keeps it from being subtracted. Three
    // buttons of height 20 give 65 + 5 = 70.
    const int total = running + std::max(unit, 0);
    if (auto *area = qobject_cast<QScrollArea *>(panel)) {
        // The panel is shrunk to its buttons but never made larger. The inner widget takes the
        // full length even when it is longer than the panel, and both scroll bars are off.
        if (horizontal) {
            if (total < panel->width())
                panel->resize(total, panel->height());
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            holder->resize(total, extent.height());
        } else {
            if (total < panel->height())
                panel->resize(panel->width(), total);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            holder->resize(extent.width(), total);
        }
    }
    if (object->visibility == 0)
        panel->setVisible(false);
    return RC_OK;
}

Rc GUI_RButLdSet(FrmFrame *frame, FrmObject *object)
{
    return rbut_ld_set(frame, object, false);
}
Rc GUI_RButLdSetHor(FrmFrame *frame, FrmObject *object)
{
    return rbut_ld_set(frame, object, true);
}

void PRL_SpanlScale(void *)
{
    // Qt lays the panel's children out at their resource boxes already; the
    // kit's scale of a panel is 1.
}

Rc GUI_SPanel_SetExt(FrmObject *object)
{
    kit_fit_scroll_extent(object);
    return RC_OK;
}

void kit_fit_scroll_extent(FrmObject *object)
{
    auto *area = qobject_cast<QScrollArea *>(qw(object->widget));
    if (!area || !area->widget())
        return;
    // Takes the right and lower edges of the fields' data widgets, hidden ones included. With the
    // lowest edge at 280, a panel 400 high gets 280 + 20 = 300 and one of 290 gets 290, so neither
    // scrolls. A panel of 200 gets 280 and scrolls just as far as the last field.
    int width = 0, height = 0;
    for (short i = 0; i < object->field_count; ++i) {
        QWidget *w = qw(object->fields[i].data_widget);
        if (!w)
            continue;
        width = std::max(width, w->x() + w->width());
        height = std::max(height, w->y() + w->height());
    }
    // A pad below the last field, as far as the panel has room for it: a
    // panel whose fields fit shows no scroll bar for the pad alone.
    area->widget()->resize(std::max(width, 1), std::max(height, std::min(height + 20, area->height())));
}

// ---- the window ---------------------------------------------------------------------

void *GUI_WinLdSet(FrmFrame *frame)
{
    KitWindow *window = nullptr;
    if (frame->gr_alloc_type != 0 && frame->gr_resource[0] != '\0') {
        const std::string resource = kit_rtrim(frame->gr_resource);
        // The part before the first dot names the template file, the rest the widget in it:
        // "ORDERS.main.top" opens ORDERS and looks for main.top.
        const std::size_t dot = resource.find('.');
        if (dot == std::string::npos) {
            fail("E-0513-GUI-SEP_NOT_FOUND", frame->gr_resource);
        } else {
            const std::string file = resource.substr(0, dot);
            if (QWidget *top = kit_load_ui(file.c_str(), resource.substr(dot + 1).c_str()))
                window = new KitWindow(top, file);
        }
    } else {
        window = new KitWindow;
    }
    // Reached with null when the name has no dot or the template did not load. In the first case
    // two reports are made, the cause and then this one.
    if (!window) {
        fail("E-0510-GUI-WIN_LOAD_FAILURE", frame->gr_resource);
        return nullptr;
    }
    window->mode = frame->modal;
    frame->window = window;
    // A record without a size leaves the size of the template, or of a new window, as it is. The
    // position is set in any case.
    if (frame->x_size > 0 && frame->y_size > 0)
        window->resize(frame->x_size, frame->y_size);
    window->move(frame->x, frame->y);
    // Keeps the record's box with the window, since moving or resizing the window changes its
    // geometry.
    window->setProperty("kitBox", QRect(frame->x, frame->y, frame->x_size, frame->y_size));
    kit_apply_gr_attr(window, frame->gr_attr);
    const QString title = kit_text(frame->title);
    if (!title.isEmpty())
        window->setWindowTitle(title);
    if (frame->icon[0] != '\0') {
        const QIcon icon = kit_icon(frame->icon);
        if (!icon.isNull()) {
            window->setWindowIcon(icon);
            if (!title.isEmpty())
                window->setWindowIconText(title);
        }
    }
    if (GuiNfyHandler h = handler(frame, FRM_NFY_WIN))
        kit_set_notify(window, h);
    return window;
}

void GUI_WinLdSetAfterInit(void *window, FrmFrame *frame)
{
    QWidget *w = qw(window);
    // The frame that invoked this one comes first and the parent frame is the fallback. Without
    // either, or when that frame has no window, the window stays on its own.
    FrmFrame *invoking = frame && frame->invocation_ctx ? frame->invocation_ctx->frame : nullptr;
    if (!invoking)
        invoking = frame ? frame->parent : nullptr;
    if (!w || !invoking || !invoking->window)
        return;
    QWidget *parent = qw(invoking->window);
    if (parent && parent != w) {
        // setParent moves the widget and also hides it, so the geometry is saved and put back, and
        // this has to happen before the window is shown. The Window flag keeps it a window of its
        // own; without it, it would be drawn inside the parent.
        const QRect geometry = w->geometry();
        w->setParent(parent, w->windowFlags() | Qt::Window);
        w->setGeometry(geometry);
    }
}

void GUI_Set_Parent(FrmFrame *frame)
{
    if (frame)
        GUI_WinLdSetAfterInit(frame->window, frame);
}

// The window opens with the cursor in the first empty field a person types
// into (else the first such field) of its default panel.
static void focus_first_entry(FrmFrame *frame)
{
    FrmObject *o = frame->dflt_activ_obj;
    if (o == nullptr || o->kind != FRM_KIND_PANEL)
        return;
    QLineEdit *first = nullptr;
    for (short i = 0; i < o->field_count; ++i) {
        // Considers single-line edits alone: multi-line edits and combo boxes fail the cast and
        // are passed over, as are fields that are read-only, disabled or not fully visible.
        auto *e = qobject_cast<QLineEdit *>(qw(o->fields[i].data_widget));
        if (e == nullptr || e->isReadOnly() || !e->isEnabled() || o->fields[i].visibility != 2)
            continue;
        // An edit holding nothing but white space counts as empty. The test needs the loaded
        // values, so this runs after the load steps.
        if (e->text().trimmed().isEmpty()) {
            e->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (first == nullptr)
            first = e;
    }
    if (first != nullptr)
        first->setFocus(Qt::OtherFocusReason);
}

// ---- frame objects by kind ---------------------------------------------------------

namespace {

// A frame's window is built in two passes over its objects: the first makes
// each object's widget and its fields' widgets, the second (when every object
// has its widget) lays them out and shows their values. A null step does
// nothing in its pass.
struct KindBuild {
    Rc (*make)(FrmFrame *frame, FrmObject *object);
    Rc (*load)(FrmFrame *frame, FrmObject *object);
};

[[nodiscard]] Rc make_panel(FrmFrame *frame, FrmObject *o)
{
    return GUI_PanelLdSet(frame, o);
}

[[nodiscard]] Rc make_data_panel(FrmFrame *frame, FrmObject *o)
{
    Rc rc = GUI_PanelLdSet(frame, o);
    if (rc == RC_OK && o->field_count > 0) {
        (void)GUI_SPanelFldLocate(o);
        // Follows GUI_SPanelFldLocate because the builders copy the boxes from the records into
        // the widgets and do not look at them again.
        rc = GUI_PanelFldLdSet(frame, o);
    }
    return rc;
}

// The frame's window serves as the panel.
[[nodiscard]] Rc make_empty_panel(FrmFrame *frame, FrmObject *o)
{
    // The window gets no object holder through this; GUI_Panel_SetFldValue finds the frame by the
    // window's own record. The fields get no default places either, so their boxes must come from
    // the record or the template.
    o->widget = frame->window;
    return o->field_count > 0 ? GUI_PanelFldLdSet(frame, o) : RC_OK;
}

// A panel that may hold the tree browser or the route map of a widget package.
[[nodiscard]] Rc make_browser_panel(FrmFrame *frame, FrmObject *o)
{
    Rc rc = GUI_PanelLdSet(frame, o);
    if (rc == RC_OK && o->field_count > 0)
        rc = GUI_PanelFldLdSet(frame, o);
    // Comes after the panel's own fields. Whether there is a browser or a map is found by looking
    // for its path inside the panel's widget, so no kind or flag in the record says it.
    if (rc == RC_OK && o->widget) {
        if (GUI_FindWgtRc(o->widget, GUI_BROWSER_PATH))
            rc = run_builder(g_browser.before_init, frame, o);
        if (rc == RC_OK && GUI_FindWgtRc(o->widget, GUI_GRAPH_PATH))
            rc = run_builder(g_graph.before_init, frame, o);
    }
    return rc;
}

[[nodiscard]] Rc make_tool_bar(FrmFrame *frame, FrmObject *o)
{
    // A button that cannot be built fails the window, as a field of any other
    // panel does; the button has reported why.
    Rc rc = GUI_PanelLdSet(frame, o);
    if (rc == RC_OK && o->field_count > 0)
        rc = GUI_TBarFld_LdSet(frame, o);
    return rc;
}

// The browser or route map a panel holds, else the values of its fields.
[[nodiscard]] Rc load_panel(FrmFrame *frame, FrmObject *o)
{
    // A panel with a browser or a map returns here, and the values of its own fields are then not
    // loaded. If both are found the browser is served, unlike in the first pass, which prepares
    // both.
    if (o->widget && GUI_FindWgtRc(o->widget, GUI_BROWSER_PATH))
        return run_builder(g_browser.after_init, frame, o);
    if (o->widget && GUI_FindWgtRc(o->widget, GUI_GRAPH_PATH))
        return run_builder(g_graph.after_init, frame, o);
    return GUI_Panel_LoadEntity(o->widget);
}

[[nodiscard]] Rc load_scaled_panel(FrmFrame *frame, FrmObject *o)
{
    PRL_SpanlScale(o->widget);
    // Measures the widgets made in the first pass, so it cannot move there before the fields
    // exist.
    kit_fit_scroll_extent(o);
    return load_panel(frame, o);
}

[[nodiscard]] Rc load_field_panel(FrmFrame *frame, FrmObject *o)
{
    // The buttons are made in the second pass and carry no values, so no Entity is loaded after
    // them.
    return o->field_count > 0 ? GUI_FPanlFld_LdSet(frame, o) : RC_OK;
}

[[nodiscard]] Rc load_radio_panel(FrmFrame *frame, FrmObject *o)
{
    // The buttons must exist before the load, which sets their checks from the Entity;
    // GUI_RButLdSet has stored the default there if it was needed.
    const Rc rc = GUI_RButLdSet(frame, o);
    return rc == RC_OK ? GUI_Panel_LoadEntity(o->widget) : rc;
}

[[nodiscard]] Rc load_hradio_panel(FrmFrame *frame, FrmObject *o)
{
    const Rc rc = GUI_RButLdSetHor(frame, o);
    return rc == RC_OK ? GUI_Panel_LoadEntity(o->widget) : rc;
}

// Popup menus not built yet (a menu bar builds its pull-downs itself).
[[nodiscard]] Rc load_popup_menu(FrmFrame *frame, FrmObject *o)
{
    // A popup that already has its widget is not built twice. The outcome of the building is not
    // looked at, so a menu does not stop the window.
    if (!o->widget) {
        void *menu = nullptr;
        GUI_Menu_Build(frame, o, &menu);
    }
    return RC_OK;
}

// The kinds the kit builds itself. Any other kind is built by the builder a
// widget package registered for it (GUI_KitRegisterObjectBuilder), or gets
// no widget.
const std::map<FrmObjKind, KindBuild> &kit_kinds()
{
    // The kind for no object is listed with two null steps on purpose of the look-up: it is found
    // here and never reaches the registered builders. Menu bars, popups and the buttons of field
    // and radio panels come in the second pass.
    static const std::map<FrmObjKind, KindBuild> kinds = {
        {FRM_KIND_PANEL, {make_data_panel, load_scaled_panel}},
        {FRM_KIND_NO_OBJECT, {nullptr, nullptr}},
        {FRM_KIND_MENU_BAR, {nullptr, GUI_MBarLdSet}},
        {FRM_KIND_FIELD_PANEL, {make_panel, load_field_panel}},
        {FRM_KIND_RADIO_PANEL, {make_panel, load_radio_panel}},
        {FRM_KIND_EMPTY_PANEL, {make_empty_panel, nullptr}},
        {FRM_KIND_BROWSER, {make_browser_panel, load_panel}},
        {FRM_KIND_BROWSER_2, {make_browser_panel, load_scaled_panel}},
        {FRM_KIND_TOOL_BAR, {make_tool_bar, nullptr}},
        {FRM_KIND_POPUP_MENU, {nullptr, load_popup_menu}},
        {FRM_KIND_HRADIO_PANEL, {make_panel, load_hradio_panel}},
    };
    return kinds;
}

KindBuild kind_build(FrmObjKind kind)
{
    // The kit's own table is asked first, so a builder registered for one of its kinds is never
    // used. A kind found in neither place gets two null steps and builds as nothing.
    if (auto it = kit_kinds().find(kind); it != kit_kinds().end())
        return it->second;
    if (auto it = object_builders().find(kind); it != object_builders().end())
        return {it->second.before_init, it->second.after_init};
    return {};
}

} // namespace

Rc GUI_FrameLdSet(FrmFrame *frame)
{
    void *window = GUI_WinLdSet(frame);
    if (!window)
        return RC_FAILED;
    // Must come before any object is built: kit_object_pair and the other look-ups give null for a
    // frame that is not live, and GUI_Panel_LoadEntity would then fail for every panel.
    kit_frame_add(frame);
    kit_attach_window_cd(qo(window), frame);
    Rc rc = RC_OK;
    for (short i = 0; rc == RC_OK && i < frame->object_count; ++i)
        rc = run_builder(kind_build(frame->objects[i].kind).make, frame, &frame->objects[i]);
    // The window and the frame's live entry stay in place here, since ending them is the caller's
    // part. Only GUI_WinLdSet's failure returns before the frame is entered as live.
    if (rc != RC_OK)
        return rc;
    // Windows open centred.
    if (KitWindow *w = kit_window(window))
        w->center_on_open = true;
    // Starts when all objects have been through the first pass, so a load step may rely on the
    // widgets of objects that stand later in the array.
    for (short i = 0; rc == RC_OK && i < frame->object_count; ++i)
        rc = run_builder(kind_build(frame->objects[i].kind).load, frame, &frame->objects[i]);
    // These steps need the finished window: the layout and the letters need all its widgets, the
    // focus needs the loaded values. The parent is set last, with the geometry final.
    if (rc == RC_OK) {
        kit_fill_layout(frame);
        kit_give_mnemonics(qw(window));
        focus_first_entry(frame);
        GUI_WinLdSetAfterInit(window, frame);
    }
    return rc;
}

Rc PRL_FrameLdSet(FrmFrame *frame)
{
    if (!frame)
        return RC_FAILED;
    // Comes first because the builders fetch each widget's handler from the frame while they make
    // it. If it fails, no window is made.
    const Rc rc = PRL_FillNfyArray(frame);
    return rc == RC_OK ? GUI_FrameLdSet(frame) : rc;
}
