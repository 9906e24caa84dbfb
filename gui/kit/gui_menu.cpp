// gui/kit/gui_menu.cpp - menu bars, menus and popup menus of frames.
//
// Menu entries are the fields of a menu object: kind 7 a plain item, 12 a
// check item, 13 a radio item, any other kind a separator (in menus; in a
// menu bar every field is an item). The values of checkable items are shorts
// in the menu object's internal object, named by the field ids.
#include "gui/kit/gui_kit_qt.h"
#include "gui/kit/kit_keys.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/set.h"
#include "core/types.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_params.h"
#include "platform/kit/kit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kArea = "Frames_Control";
// Shared by menu-bar entries and menu entries alike. Being 16 bits wide, it goes from 65535 back
// to 0, so an id is not unique over a very long session.
uint16_t g_next_id = 0;

// The title is copied first because the right-to-left conversion rewrites its buffer in place; the
// field keeps its stored title. The menu may be null, as the converter ignores it.
QString label_of(FrmField *field, void *menu)
{
    char label[sizeof field->title];
    std::snprintf(label, sizeof label, "%s", field->title);
    if (field->title_language == 1)
        GUI_Menu_Hebrew(menu, label);
    return kit_text(label);
}

// Does nothing when the field has no owner or the owner has no value descriptor, so an entry's
// check mark can change without a value being stored.
void set_value(FrmField *field, short value)
{
    FrmObject *object = field->owner;
    Entity *entity = object ? frm_entity_of(object) : nullptr;
    if (entity && entity->descr)
        kit_store_state(entity->descr, field->id, value);
}

// Matches on the field's address, kept as a number in the action's property. Fields must therefore
// stay at the same address as long as the menu lives. Separators carry the property too, so the
// result can be a separator.
QAction *action_of(FrmField *field, QMenu *menu)
{
    if (!menu)
        return nullptr;
    for (QAction *a : menu->actions())
        if (a->property("vpdmField").value<quintptr>() == reinterpret_cast<quintptr>(field))
            return a;
    return nullptr;
}

} // namespace

uint16_t GUI_MenuNextId()
{
    return g_next_id++;
}

void GUI_Menu_Hebrew(void *, char *label)
{
    if (label)
        FBAS_ConvHeb(label);
}

Rc GUI_MBarLdSet(FrmFrame *frame, FrmObject *object)
{
    KitWindow *window = kit_window(frame->window);
    QMenuBar *bar = nullptr;
    if (window) {
        // A template window brings its own bar; a built window gets one (a
        // second menu-bar object shares it: replacing it would delete the
        // first object's widget).
        if (frame->gr_alloc_type != 0) {
            bar = window->template_menu_bar ? qobject_cast<QMenuBar *>(qo(WIN_GetMenuBar(window))) : nullptr;
        } else {
            bar = qobject_cast<QMenuBar *>(qo(WIN_GetMenuBar(window)));
            if (!bar) {
                bar = qobject_cast<QMenuBar *>(qo(MBAR_Create()));
                // A bar the window did not accept is deleted here; the null pointer then leads to
                // the load-failure report below.
                if (WIN_SetMenuBar(window, bar) != RC_OK) {
                    delete bar;
                    bar = nullptr;
                }
            }
        }
    }
    if (!bar)
        return mess_report("E-0508-GUI-MBAR_LOAD_FAILURE", kArea, 1, object->gr_resource);
    object->widget = bar;
    // A failed attribute is only notified: the bar still loads, with its default look.
    if (object->gr_attr > 0 && GUI_SetGrAttr(bar, object->gr_attr) != RC_OK)
        display_notification("N-0301-GUI-SET-GR-ATTR", kArea, 1, object->id);
    kit_attach_object_cd(bar, object, frame);
    if (GuiNfyHandler h = frm_nfy_handler(frame, FRM_NFY_MBAR))
        kit_set_notify(bar, h);
    if (object->field_count > 0)
        (void)GUI_MBar_Build(frame, object, bar);
    if (object->visibility == 0)
        bar->setVisible(false);
    return RC_OK;
}

// Adds the bare entry only. Sub-menu and visibility are applied afterwards by GUI_MBar_Build, and
// unlike a menu entry it gets no triggered connection.
void GUI_MBar_AddItem(void *menu_bar, FrmField *field)
{
    auto *bar = qobject_cast<QMenuBar *>(qw(menu_bar));
    if (!bar || !field)
        return;
    QAction *item = bar->addAction(label_of(field, nullptr));
    if (field->icon[0]) {
        const QIcon icon = kit_icon(field->icon);
        if (!icon.isNull())
            item->setIcon(icon);
    }
    item->setProperty("kitId", GUI_MenuNextId());
    item->setProperty("vpdmField", QVariant::fromValue(reinterpret_cast<quintptr>(field)));
}

namespace {

// The item opens the sub-menu object's menu, built first when it has none.
void attach_submenu(FrmFrame *frame, FrmObject *sub, QAction *item)
{
    // GUI_Menu_Build records the new menu in the object before it walks the fields, so a sub-menu
    // referenced twice is built once, and one that refers back to itself finds its menu instead of
    // recursing without end.
    void *menu = sub->widget;
    if (!menu)
        GUI_Menu_Build(frame, sub, &menu);
    if (auto *m = qobject_cast<QMenu *>(qw(menu)))
        item->setMenu(m);
}

} // namespace

Rc GUI_MBar_Build(FrmFrame *frame, FrmObject *object, void *menu_bar)
{
    auto *bar = qobject_cast<QMenuBar *>(qw(menu_bar));
    if (!bar)
        return RC_OK;
    for (short i = 0; i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        GUI_MBar_AddItem(bar, f);
        // GUI_MBar_AddItem returns nothing, so the entry just appended is picked up as the last
        // action.
        QAction *item = bar->actions().isEmpty() ? nullptr : bar->actions().back();
        if (!item)
            continue;
        if (FrmObject *sub = f->ref_obj)
            attach_submenu(frame, sub, item);
        // Visibility 0 hides the entry, 1 shows it greyed out, and other values leave it usable.
        if (f->visibility == 0)
            item->setVisible(false);
        else if (f->visibility == 1)
            item->setEnabled(false);
    }
    return RC_OK;
}

void GUI_Menu_Build(FrmFrame *frame, FrmObject *object, void **out)
{
    // The frame's window becomes the parent: it deletes the menu with itself, and GUI_Menu_AddItem
    // finds the window for a chosen command through it. Without a frame the menu has no parent.
    auto *menu = new QMenu(qw(frame ? frame->window : nullptr));
    object->widget = menu;
    if (out)
        *out = menu;
    // The first field's title attribute sets the look of the whole menu.
    if (object->field_count > 0)
        kit_apply_gr_attr(menu, object->fields[0].tit_gr_attr);
    kit_attach_object_cd(menu, object, frame);
    if (GuiNfyHandler h = frm_nfy_handler(frame, FRM_NFY_MENU))
        kit_set_notify(menu, h);
    for (short i = 0; i < object->field_count; ++i) {
        FrmField *f = &object->fields[i];
        if (f->kind == FRM_FLD_MENU_ITEM || f->kind == FRM_FLD_CHECK_MENU_ITEM || f->kind == FRM_FLD_RADIO_MENU_ITEM)
            GUI_Menu_AddItem(menu, f);
        else
            GUI_Menu_AddSep(menu, f);
        // GUI_Menu_SetChecked later finds the menu of each radio item through this pointer.
        f->data_widget = menu;
        QAction *item = menu->actions().isEmpty() ? nullptr : menu->actions().back();
        if (!item)
            continue;
        // An entry that opens a sub-menu gets no client data, so it has no field event of its own
        // to run.
        if (FrmObject *sub = f->ref_obj)
            attach_submenu(frame, sub, item);
        else
            GUI_Menu_SetItemCD(menu, f, object, frame);
    }
}

void GUI_Menu_AddItem(void *menu_handle, FrmField *field)
{
    auto *menu = qobject_cast<QMenu *>(qw(menu_handle));
    if (!menu || !field)
        return;
    // The key of a common action shows beside its entry; the window's
    // buttons and the window itself take it, not the entry.
    const QString keys = kit_action_key_text(str_rtrimmed(field->id));
    QAction *item = menu->addAction(label_of(field, menu) + (keys.isEmpty() ? QString() : QStringLiteral("\t") + keys));
    // The connection ends with the item, its context object; the guarded pointer covers the menu
    // being gone when the item fires.
    QPointer<QMenu> owner(menu);
    QObject::connect(item, &QAction::triggered, item, [item, owner]() {
        if (owner)
            kit_route_menu_command(item, owner->parentWidget() ? owner->parentWidget()->window() : nullptr);
    });
    item->setProperty("kitId", GUI_MenuNextId());
    item->setProperty("vpdmField", QVariant::fromValue(reinterpret_cast<quintptr>(field)));
    if (field->kind == FRM_FLD_CHECK_MENU_ITEM || field->kind == FRM_FLD_RADIO_MENU_ITEM)
        item->setCheckable(true);
    // This must follow the two steps above: the item is looked up by its field property, and Qt
    // ignores setChecked on an action that is not checkable. Toggle 0 means switch on, whatever
    // the stored value.
    if ((field->kind == FRM_FLD_CHECK_MENU_ITEM || field->kind == FRM_FLD_RADIO_MENU_ITEM) &&
        field->dflt_text_button != 0)
        GUI_Menu_SetChecked(field, menu, 0);
    if (field->icon[0]) {
        const QIcon icon = kit_icon(field->icon);
        if (!icon.isNull())
            item->setIcon(icon);
    }
    if (field->visibility == 0)
        item->setVisible(false);
    else if (field->visibility == 1)
        item->setEnabled(false);
}

void GUI_Menu_AddSep(void *menu_handle, FrmField *field)
{
    auto *menu = qobject_cast<QMenu *>(qw(menu_handle));
    if (!menu)
        return;
    QAction *separator = menu->addSeparator();
    if (field) {
        separator->setProperty("vpdmField", QVariant::fromValue(reinterpret_cast<quintptr>(field)));
        if (field->visibility == 0)
            separator->setVisible(false);
    }
}

void GUI_Menu_SetItemCD(void *menu_handle, FrmField *field, FrmObject *object, FrmFrame *frame)
{
    // Separators are found by their field as well, but get no client data.
    QAction *item = action_of(field, qobject_cast<QMenu *>(qw(menu_handle)));
    if (item && !item->isSeparator())
        kit_attach_field_cd(item, field, object, frame);
}

// For a check item, toggle 0 switches it on and any other value flips it. A radio item ignores
// toggle and is always switched on.
void GUI_Menu_SetChecked(FrmField *field, void *menu_handle, short toggle)
{
    if (!field)
        return;
    auto *menu = qobject_cast<QMenu *>(qw(menu_handle));
    QAction *item = action_of(field, menu);
    if (field->kind == FRM_FLD_RADIO_MENU_ITEM) {
        FrmObject *object = field->owner;
        // The radio group is every radio item of the owning object, even across separators. While
        // the menu is being built, later items have no action yet but their values are still
        // cleared. With items A, B, C and defaults on B and C, adding B stores 0, 1, 0 and adding
        // C stores 0, 0, 1: the last default wins.
        for (short i = 0; object && i < object->field_count; ++i) {
            FrmField *other = &object->fields[i];
            if (other->kind != FRM_FLD_RADIO_MENU_ITEM)
                continue;
            set_value(other, 0);
            // During the build an item's own menu pointer may not be set yet, so the menu passed
            // in serves instead.
            if (QAction *a = action_of(other,
                                       qobject_cast<QMenu *>(qw(other->data_widget))
                                           ? qobject_cast<QMenu *>(qw(other->data_widget))
                                           : menu))
                a->setChecked(false);
        }
        if (item)
            item->setChecked(true);
        set_value(field, 1);
        return;
    }
    // The stored value decides, not the action's mark, which Qt has already flipped when the user
    // clicks. A missing value counts as 0, so the first toggle switches on: 0 becomes 1, then 1
    // becomes 0.
    short current = 0;
    if (const void *v = field->owner ? FRM_Pnl_GetValueByID(field->id, field->owner) : nullptr)
        std::memcpy(&current, v, sizeof current);
    if (toggle != 0 && current == 1) {
        if (item)
            item->setChecked(false);
        set_value(field, 0);
    } else {
        if (item)
            item->setChecked(true);
        set_value(field, 1);
    }
}

namespace {

// field's title as the element named by its id in PARAM of frame's client data.
[[nodiscard]] Rc keep_choice(FrmFrame *frame, const FrmField *field)
{
    std::string id = str_rtrimmed(field->id);
    const std::string value = str_rtrimmed(field->title);
    // Without an id there is no name to store under; this counts as success and the event still
    // runs.
    if (id.empty())
        return RC_OK;
    if (!frame->cld)
        frame->cld = SetCreate("CLD");
    MDscEl *d = nullptr;
    // The length includes the terminating zero: a title "Red" is stored with length 4.
    if (MDscAddEl(&d, 1, id.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) != RC_OK) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    const Rc rc = ECOM_GEN_MDscToParam(d, frame->cld, "PARAM");
    // The temporary element is freed whether or not the transfer into PARAM worked.
    MDscFree(d, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

Rc GUI_Menu_PopupOpen(void *menu_handle)
{
    auto *menu = qobject_cast<QMenu *>(qw(menu_handle));
    if (!menu)
        return RC_FAILED;
    (void)MENU_OpenProcess(menu);
    // Closing the menu without choosing is a normal outcome, not a failure.
    if (MENU_HasChoice(menu) != 1)
        return RC_OK;
    auto *chosen = static_cast<QAction *>(MENU_GetChoice(menu));
    GuiWgtClientData *cd = kit_field_cd(chosen);
    // There is no client data when the frame ended while the menu was open.
    if (!cd)
        return RC_OK;
    QWidget *window = qw(cd->frame->window);
    if (window)
        window->setCursor(Qt::WaitCursor);
    // The event may close the window, so the cursor is reset only if the window still exists.
    QPointer<QWidget> alive(window);
    // An item made from a value (GUI_Dyn_Menu_Build): the value goes into
    // PARAM under the pattern field's id, where the click event's method
    // reads which one was chosen.
    if (chosen->property("vpdmDynamic").toBool() && cd->field && cd->frame &&
        keep_choice(cd->frame, cd->field) != RC_OK)
        return RC_FAILED;
    gui_field_events(cd, FRM_EV_SELECT);
    if (alive)
        alive->unsetCursor();
    return RC_OK;
}
