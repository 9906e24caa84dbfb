// gui/kit/gui_binding.cpp - the frames' side of the kit binding: live frames,
// client data, look-ups from widgets to records, panel values.
#include "gui/kit/gui_kit_qt.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/grattr.h"
#include "platform/kit/kit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

// Ties Qt widgets to the frame records behind them and carries values from those records into the
// widgets. The attach functions hang a small holder on a widget; the look-ups check the holder's
// kind and then that its frame is in the live set, so a widget whose frame has left the set yields
// null. Loading a panel goes from the panel's holder to its object and Entity, then by field kind
// to a setter that reads one element and writes one widget. A frame therefore has to be added to
// the live set before look-ups on its widgets can succeed.
std::unordered_set<const FrmFrame *> &live()
{
    static std::unordered_set<const FrmFrame *> frames;
    return frames;
}

// The pair is reached through the holder, so it goes first. The object and the frame that the pair
// points to are borrowed and stay untouched.
void free_object_cd(void *record)
{
    auto *holder = static_cast<GuiObjClientData *>(record);
    if (holder)
        std::free(holder->pair);
    std::free(holder);
}

// Element index of the internal object for field position i.
const void *element_value(Entity *entity, short index)
{
    // With three elements the indexes 0 to 2 pass; a missing Entity, a missing description or an
    // index outside that range gives null. The result points into the description itself, so it
    // holds no longer than the element's value does.
    if (!entity || !entity->descr || index < 0 || index >= MDscCount(entity->descr))
        return nullptr;
    return entity->descr[index].value;
}

// Gives 0 both for a stored 0 and for a missing value; *has tells the two apart for callers to
// whom the difference matters, as in GUI_SliderSet.
[[nodiscard]] short element_short(Entity *entity, short index, bool *has)
{
    const void *v = element_value(entity, index);
    *has = v != nullptr;
    if (!v)
        return 0;
    short s = 0;
    // Copied by bytes because the value is an untyped address that need not be aligned for a
    // short.
    std::memcpy(&s, v, sizeof s);
    return s;
}

} // namespace

// ---- live frames and client data -------------------------------------------

void kit_frame_add(FrmFrame *frame)
{
    live().insert(frame);
}
void kit_frame_remove(FrmFrame *frame)
{
    live().erase(frame);
}
// Compares addresses and never reads through the pointer, so a pointer to a frame that has already
// been freed may be asked about. Null counts as not alive.
short kit_frame_alive(const FrmFrame *frame)
{
    return frame && live().count(frame) ? 1 : 0;
}
long kit_live_frames()
{
    return static_cast<long>(live().size());
}

namespace {
// Kept apart from the live set: a frame marked as ending is still alive for the look-ups until
// kit_frame_remove is called for it.
std::unordered_set<const FrmFrame *> &ending()
{
    static std::unordered_set<const FrmFrame *> frames;
    return frames;
}
} // namespace

// The mark is held by address and goes away through a call with on false, not through
// kit_frame_remove. Left behind, it would also apply to a later frame allocated at the same
// address. Setting or clearing it twice does no harm.
void kit_frame_ending(const FrmFrame *frame, bool on)
{
    if (on)
        ending().insert(frame);
    else
        ending().erase(frame);
}

short kit_frame_is_ending(const FrmFrame *frame)
{
    return ending().count(frame) ? 1 : 0;
}

// Hands out a copy, so a caller may end frames while walking the list; walking the set itself
// would break once an entry is erased. The order is unspecified, and a frame ended during the walk
// is still in the copy, which kit_frame_alive can tell.
std::vector<FrmFrame *> kit_frames_alive()
{
    std::vector<FrmFrame *> out;
    for (const FrmFrame *f : live())
        out.push_back(const_cast<FrmFrame *>(f));
    return out;
}

GuiWgtClientData *kit_field_cd(const QObject *object)
{
    // The kind is checked before the cast because the three kinds of holder are different structs
    // behind the same untyped pointer.
    if (kit_client_data_kind(object) != KIT_CD_FIELD)
        return nullptr;
    auto *cd = static_cast<GuiWgtClientData *>(kit_client_data(object));
    // Reads the frame's address from the holder, not the frame itself, so the test works after the
    // frame is gone.
    return cd && kit_frame_alive(cd->frame) ? cd : nullptr;
}

GuiObjPair *kit_object_pair(const QObject *object)
{
    if (kit_client_data_kind(object) != KIT_CD_OBJECT)
        return nullptr;
    auto *holder = static_cast<GuiObjClientData *>(kit_client_data(object));
    GuiObjPair *pair = holder ? holder->pair : nullptr;
    return pair && kit_frame_alive(pair->frame) ? pair : nullptr;
}

GuiWinClientData *kit_window_cd(const QObject *object)
{
    if (kit_client_data_kind(object) != KIT_CD_WINDOW)
        return nullptr;
    auto *cd = static_cast<GuiWinClientData *>(kit_client_data(object));
    return cd && kit_frame_alive(cd->frame) ? cd : nullptr;
}

// The holder comes from calloc and is handed over together with std::free as its release function.
// Field, object and frame are stored as plain pointers and are not owned. When the allocation
// fails nothing is attached and the caller is not told.
void kit_attach_field_cd(QObject *object, FrmField *field, FrmObject *owner, FrmFrame *frame)
{
    auto *cd = static_cast<GuiWgtClientData *>(std::calloc(1, sizeof(GuiWgtClientData)));
    if (!cd)
        return;
    cd->field = field;
    cd->object = owner;
    cd->frame = frame;
    kit_attach_client_data(object, KIT_CD_FIELD, cd, std::free);
}

void kit_attach_object_cd(QObject *object, FrmObject *owner, FrmFrame *frame)
{
    auto *holder = static_cast<GuiObjClientData *>(std::calloc(1, sizeof(GuiObjClientData)));
    auto *pair = static_cast<GuiObjPair *>(std::calloc(1, sizeof(GuiObjPair)));
    // Either allocation may have failed alone; freeing both covers this, since freeing null does
    // nothing.
    if (!holder || !pair) {
        std::free(holder);
        std::free(pair);
        return;
    }
    pair->object = owner;
    pair->frame = frame;
    holder->pair = pair;
    kit_attach_client_data(object, KIT_CD_OBJECT, holder, free_object_cd);
}

void kit_attach_window_cd(QObject *object, FrmFrame *frame)
{
    auto *cd = static_cast<GuiWinClientData *>(std::calloc(1, sizeof(GuiWinClientData)));
    if (!cd)
        return;
    cd->frame = frame;
    kit_attach_client_data(object, KIT_CD_WINDOW, cd, std::free);
}

// ---- small helpers ---------------------------------------------------------

std::string kit_rtrim(const char *text)
{
    // Null becomes an empty string. Only spaces at the end go: "AB  " gives "AB", while leading
    // spaces and other white space stay.
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

QString kit_text(const char *text)
{
    return QString::fromStdString(kit_rtrim(text));
}

QString kit_field_title(const FrmField *field)
{
    // Works on a copy of the same size, because FBAS_ConvHeb changes the text where it stands and
    // the record's title must stay as it is: the title is read again on later calls, for instance
    // when GUI_SetFldVisibility looks for a menu item by its label.
    char title[sizeof field->title];
    std::snprintf(title, sizeof title, "%s", field->title);
    if (field->title_language == 1)
        FBAS_ConvHeb(title);
    return kit_text(title);
}

void kit_store_state(MDscEl *values, const char *field_id, short state)
{
    (void)MDscSetValue(values, field_id, 0, &state);
}

void kit_end_window(void *window)
{
    (void)GUI_Frm_Terminate(window);
}

void kit_apply_gr_attr(void *widget, int32_t gr_attr_id)
{
    (void)GUI_SetGrAttr(widget, gr_attr_id);
}

std::optional<int> kit_edit_max_length(const FrmField *field)
{
    // Text types are limited by their stored length, the numeric ones and object ids by the length
    // they are shown with. For other types there is no limit, which ted_com_set turns into -1 and
    // then leaves the edit's own maximum alone.
    switch (field->data_type) {
    case DataType::Str:
    case DataType::Varchar:
        return field->data_length;
    case DataType::Short:
    case DataType::ObjectId:
    case DataType::Long:
    case DataType::Float:
        return field->vis_length;
    default:
        return std::nullopt;
    }
}

void kit_set_box(QWidget *widget, int x, int y, int w, int h)
{
    // An empty box (records without geometry, e.g. for a widget taken from
    // a template) leaves the widget where and as it is.
    if (!widget || w < 1 || h < 1)
        return;
    widget->setGeometry(x, y, w, h);
}

QString kit_edit_text(const QWidget *widget)
{
    if (auto *e = qobject_cast<const QLineEdit *>(widget))
        return e->text();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(widget))
        return e->toPlainText();
    if (auto *c = qobject_cast<const QComboBox *>(widget))
        return c->currentText();
    return {};
}

void kit_set_edit_text(QWidget *widget, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(widget))
        e->setText(text);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(widget))
        e->setPlainText(text);
    else if (auto *c = qobject_cast<QComboBox *>(widget)) {
        // A box that is not editable can show nothing but one of its entries. findText gives -1
        // for a text that is not among them, and index -1 leaves the box with no selection.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    }
}

bool kit_is_text_edit(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget) ||
        qobject_cast<const QComboBox *>(widget);
}

// Matches the class exactly: an object of a class derived from QLineEdit gives false here although
// kit_is_text_edit accepts it. Null gives false.
bool kit_is_plain_text_edit(const QWidget *widget)
{
    return widget && widget->metaObject() == &QLineEdit::staticMetaObject;
}

// ---- look-ups ---------------------------------------------------------------

GuiWgtClientData *GUI_GetFldByHandle(void *widget)
{
    return widget ? kit_field_cd(qo(widget)) : nullptr;
}

FrmObject *GUI_Panel_GetObject(void *panel)
{
    GuiObjPair *pair = panel ? kit_object_pair(qo(panel)) : nullptr;
    return pair ? pair->object : nullptr;
}

Entity *GUI_Panel_GetEntity(void *panel)
{
    FrmObject *object = GUI_Panel_GetObject(panel);
    return object ? frm_entity_of(object) : nullptr;
}

namespace {
// Hooks filled in by the two register functions below. They are null until then, and callers test
// them before use; a later registration replaces the earlier one.
FrmObject *(*g_fro_resolver)(void *) = nullptr;
void (*g_browser_sync)(void *) = nullptr;
} // namespace

void GUI_KitRegisterFroResolver(FrmObject *(*resolver)(void *widget))
{
    g_fro_resolver = resolver;
}
void GUI_KitRegisterBrowserSync(void (*sync)(void *window_or_panel))
{
    g_browser_sync = sync;
}

void kit_browser_sync(void *window_or_panel)
{
    if (g_browser_sync && window_or_panel)
        g_browser_sync(window_or_panel);
}

FrmObject *GUI_GetFroByHandle(void *widget)
{
    if (!widget)
        return nullptr;
    // The registered resolver has the first say. When it finds nothing, the search goes on with
    // the object holder on the widget itself.
    if (g_fro_resolver)
        if (FrmObject *object = g_fro_resolver(widget))
            return object;
    // Lists and the other object widgets carry the object holder.
    if (GuiObjPair *pair = kit_object_pair(qo(widget)))
        return pair->object;
    return nullptr;
}

short GUI_IsDrawFuncIcon(const FrmField *field, FrmObjKind kind)
{
    if (!field || field->visibility == 0)
        return 0;
    if (!frm_kind_is_data_object(kind))
        return 0;
    // Required by FRM_GetMethod but not used here: it matters only whether there is a method for
    // selection or, failing that, for activation.
    short position = -1;
    if (FRM_GetMethod(field->events, field->event_count, FRM_EV_SELECT, &position) == 1)
        return 1;
    return FRM_GetMethod(field->events, field->event_count, FRM_EV_ACTIVATE, &position) == 1 ? 1 : 0;
}

Rc GUI_FLd_Icon_Refresh(FrmField *field, const char *icon)
{
    auto *button = qobject_cast<QAbstractButton *>(qw(field ? field->data_widget : nullptr));
    Rc rc = RC_OK;
    QIcon picture = kit_icon(icon);
    // The substitute picture is still put on the button, but the result stays RC_NOT_FOUND, so the
    // caller learns that the icon it asked for is missing. The look-up is done without a button
    // too, and then only the result tells.
    if (picture.isNull()) {
        rc = RC_NOT_FOUND;
        picture = kit_icon("prlegg.0");
    }
    if (button) {
        button->setIcon(picture);
        button->update();
    }
    GUI_EventUpdate();
    return rc;
}

Rc GUI_HELP_Command(void *window)
{
    // The help of a frame is its help row's file, shown by the desktop's
    // viewer for it (this platform's help engine).
    GuiWinClientData *cd = window ? kit_window_cd(qo(window)) : nullptr;
    if (!cd || !cd->frame || !GUI_FrmToMSWhWnd(cd->frame))
        return RC_FAILED;
    char *command = nullptr;
    char *file = nullptr;
    int32_t entry = 0;
    const std::string frame_id = kit_rtrim(cd->frame->FRM_ID);
    Rc rc = HelpDBGetParam("*", frame_id.c_str(), &command, &file, &entry);
    if (rc == RC_OK) {
        // The path is empty when the help row has no file or just spaces; that, and a desktop that
        // refuses to open the file, both end as RC_FAILED.
        const std::string path = kit_rtrim(file);
        rc = !path.empty() && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))) ? RC_OK
                                                                                                           : RC_FAILED;
    } else {
        rc = RC_FAILED;
    }
    // Both strings belong to this function after the call and are released on either path. They
    // start as null, for which delete[] does nothing.
    delete[] command;
    delete[] file;
    return rc;
}

// ---- panel values ------------------------------------------------------------

void GUI_Panel_Clear(void *panel)
{
    QWidget *w = qw(panel);
    if (!w)
        return;
    // Empties texts only. Check buttons, sliders and labels keep their state, and so does a combo
    // box that is not editable.
    for (QWidget *child : kit_children(w))
        if (auto *e = qobject_cast<QLineEdit *>(child))
            e->clear();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(child))
            m->clear();
        else if (auto *c = qobject_cast<QComboBox *>(child); c && c->isEditable())
            c->setEditText("");
}

void GUI_Panel_ClrFldValue(FrmField *field)
{
    if (field && field->data_widget)
        kit_set_edit_text(qw(field->data_widget), "");
}

Rc GUI_TEd_ShowValue(void *edit, const char *text, int32_t language)
{
    QWidget *w = qw(edit);
    if (!w)
        return RC_FAILED;
    std::string s = kit_rtrim(text);
    // For language 1 the leading spaces go as well, so "  AB " is shown as "AB". The npos case, a
    // text with nothing but spaces, erases it whole.
    if (language == 1)
        s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
    kit_set_edit_text(w, QString::fromStdString(s));
    // Setting a text leaves the cursor at its end, so a long text would show its tail. Position 0
    // brings its beginning into view; for language 1 the cursor stays at the end.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setCursorPosition(language == 1 ? static_cast<int>(e->text().size()) : 0);
    else if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        c->lineEdit()->setCursorPosition(language == 1 ? static_cast<int>(c->lineEdit()->text().size()) : 0);
    return RC_OK;
}

Rc GUI_Tit_ShowValue(void *title, const char *text, int32_t language)
{
    auto *label = qobject_cast<QLabel *>(qw(title));
    if (!label)
        return RC_FAILED;
    std::string s = kit_rtrim(text);
    if (language == 1) {
        // FBAS_ConvHeb needs a writable text closed by a null character, hence the copy with the
        // terminator added by hand.
        std::vector<char> buffer(s.begin(), s.end());
        buffer.push_back('\0');
        FBAS_ConvHeb(buffer.data());
        s = buffer.data();
    }
    label->setText(QString::fromStdString(s));
    return RC_OK;
}

Rc GUI_Panel_SetTitleValue(Entity *entity, FrmField *field, short index)
{
    if (!field)
        return RC_FAILED;
    if (!qobject_cast<QLabel *>(qw(field->data_widget)))
        return mess_report("S-0324-GUI-TAREA-WRONG_CLASS", "", 1, field->gr_resource);
    // The class check comes first, so a wrong widget is reported for a hidden title too. A title
    // that is hidden or disabled then keeps its text and counts as done.
    if (field->visibility != 2)
        return RC_OK;
    const auto *value = static_cast<const char *>(element_value(entity, index));
    if (!value || !*value)
        return RC_FAILED;
    return GUI_Tit_ShowValue(field->data_widget, value, field->data_language);
}

namespace {

[[nodiscard]] Rc show_field_value(FrmField *field, FrmFrame *frame, const void *value, bool allow_multi)
{
    QWidget *w = qw(field->data_widget);
    const bool multi = qobject_cast<QPlainTextEdit *>(w) != nullptr;
    // The order of the checks decides the result: a wrong widget is reported even for a hidden
    // field, while a hidden field without a value is still RC_OK. A multi-line edit passes only
    // when the caller allows it.
    if (!w || !(qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || (allow_multi && multi)))
        return mess_report("S-0326-GUI-TED-WRONG_CLASS", "", 1, field->gr_resource);
    if (field->visibility == 0)
        return RC_OK;
    if (!value || !frame)
        return RC_FAILED;
    const std::string text = frm_field_text(frame, field, value, multi ? 2000 : 256);
    return GUI_TEd_ShowValue(w, text.c_str(), field->data_language);
}

} // namespace

Rc GUI_Panel_SetDataCBoxField(Entity *entity, FrmField *field, FrmFrame *frame, short index)
{
    if (!field)
        return RC_FAILED;
    return show_field_value(field, frame, element_value(entity, index), true);
}

Rc GUI_Panel_SetFldValue(void *panel, FrmField *field, const void *value)
{
    // A panel carries its object holder; an empty panel's fields live in the
    // window, which carries the window record.
    FrmFrame *frame = nullptr;
    if (GuiObjPair *pair = panel ? kit_object_pair(qo(panel)) : nullptr)
        frame = pair->frame;
    else if (GuiWinClientData *win = panel ? kit_window_cd(qo(panel)) : nullptr)
        frame = win->frame;
    if (!frame || !field)
        return RC_FAILED;
    // No value means nothing to show and leaves the field as it is; show_field_value would treat
    // the same case as a failure.
    if (!value)
        return RC_OK;
    return show_field_value(field, frame, value, false);
}

Rc GUI_CheckButSetSel(Entity *entity, FrmField *field, short index)
{
    auto *button = qobject_cast<QAbstractButton *>(qw(field ? field->data_widget : nullptr));
    if (!button || qobject_cast<QToolButton *>(button))
        return mess_report("S-0325-GUI-TBUT-WRONG_CLASS", "", 1, field ? field->id : "");
    // A missing value reads as 0 here and clears the check; so does any number but 1.
    if (field->visibility == 1 || field->visibility == 2) {
        bool has = false;
        button->setChecked(element_short(entity, index, &has) == 1);
    }
    return RC_OK;
}

Rc GUI_SliderSet(Entity *entity, FrmField *field, short index)
{
    auto *slider = qobject_cast<QSlider *>(qw(field ? field->data_widget : nullptr));
    if (!slider)
        return mess_report("S-0325-GUI-TBUT-WRONG_CLASS", "", 1, field ? field->id : "");
    bool has = false;
    const short value = element_short(entity, index, &has);
    // Unlike the check button, a slider without a value stays where it is instead of going to 0.
    if ((field->visibility == 1 || field->visibility == 2) && has)
        slider->setValue(value);
    return RC_OK;
}

Rc GUI_RButSetSel(Entity *entity, FrmField *field, short index)
{
    auto *button = qobject_cast<QAbstractButton *>(qw(field ? field->data_widget : nullptr));
    if (!button || qobject_cast<QToolButton *>(button))
        return mess_report("S-0325-GUI-TBUT-WRONG_CLASS", "", 1, field ? field->id : "");
    // Narrower than the check button: a radio button that is shown but disabled (visibility 1)
    // keeps its state.
    if (field->visibility == 2) {
        bool has = false;
        button->setChecked(element_short(entity, index, &has) == 1);
    }
    return RC_OK;
}

namespace {

// Shows a panel field's value (element of the Entity) by the field's kind;
// kinds without a value give 1.
Rc show_field_value(Entity *entity, FrmField *f, FrmFrame *frame, short element)
{
    switch (f->kind) {
    case FRM_FLD_TITLE:
        return GUI_Panel_SetTitleValue(entity, f, element);
    case FRM_FLD_RADIO_BUTTON:
        return GUI_RButSetSel(entity, f, element);
    case FRM_FLD_TEXT_EDIT:
    case FRM_FLD_COMBO_BOX:
    case FRM_FLD_MULTI_LINE_EDIT:
        return GUI_Panel_SetDataCBoxField(entity, f, frame, element);
    case FRM_FLD_CHECK_BUTTON:
        return GUI_CheckButSetSel(entity, f, element);
    case FRM_FLD_SLIDER:
        return GUI_SliderSet(entity, f, element);
    default:
        return RC_OK;
    }
}

} // namespace

Rc GUI_Panel_LoadEntity(void *panel)
{
    // Done before the holder is looked up, so the texts are gone even when the function then
    // fails.
    GUI_Panel_Clear(panel);
    GuiObjPair *pair = panel ? kit_object_pair(qo(panel)) : nullptr;
    if (!pair || !pair->object || !pair->frame)
        return RC_FAILED;
    FrmObject *object = pair->object;
    Entity *entity = frm_entity_of(object);
    // Field i is shown from element i + 1, so element 0 belongs to no field: three fields read
    // elements 1 to 3. Without an Entity the setters find no value and each handles that in its
    // own way.
    for (short i = 0; i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        if (f->visibility == 0)
            continue;
        // A field that cannot show its value keeps what it showed; the
        // others are still loaded.
        (void)show_field_value(entity, f, pair->frame, static_cast<short>(i + 1));
    }
    return RC_OK;
}

Rc GUI_Panel_RefreshTitles(void *panel)
{
    GUI_Panel_Clear(panel);
    FrmObject *object = GUI_Panel_GetObject(panel);
    if (!object)
        return RC_OK;
    for (short i = 0; i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        if (f->visibility == 0)
            continue;
        // A title field's label is its data widget, while an edit or combo box keeps its label in
        // title_widget. A field with no label makes GUI_Tit_ShowValue fail, which is ignored here.
        if (f->kind == FRM_FLD_TITLE)
            (void)GUI_Tit_ShowValue(f->data_widget, f->title, f->data_language);
        else if (f->kind == FRM_FLD_TEXT_EDIT || f->kind == FRM_FLD_COMBO_BOX || f->kind == FRM_FLD_MULTI_LINE_EDIT)
            (void)GUI_Tit_ShowValue(f->title_widget, f->title, f->data_language);
    }
    return RC_OK;
}

Rc GUI_Panel_ShowFld(void *panel, FrmField *field)
{
    QWidget *data = qw(field ? field->data_widget : nullptr);
    if (!data)
        return RC_FAILED;
    if (auto *area = qobject_cast<QScrollArea *>(qw(panel)))
        area->ensureWidgetVisible(data);
    // Scrolling is done for any field, but focus goes only to one that is enabled and open for
    // input. The selected text is then replaced by the first key typed; a combo box gets the focus
    // without a selection.
    if (field->visibility == 2 && field->access == 1) {
        data->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(data))
            e->selectAll();
        else if (auto *m = qobject_cast<QPlainTextEdit *>(data))
            m->selectAll();
    }
    return RC_OK;
}
