// gui/kit/gui_dynmenu.cpp - popup menus built from a list of values: each
// value becomes an item made from a copy of the menu's pattern field, so that
// choosing it runs the pattern's click events with the item's own field
// record (its title the chosen value); the chosen value is put into PARAM of
// the frame's client data under the pattern field's id before they run.
#include "gui/kit/gui_kit_qt.h"

#include "core/result.h"
#include "platform/kit/kit.h"

#include <QAction>
#include <QMenu>

#include <cstdio>

Rc GUI_Dyn_Menu_Build(void **out, const char *const *values, FrmField *patterns, short count, FrmField *menu_field,
                      FrmObject *object)
{
    if (out)
        *out = nullptr;
    if (!out || !menu_field || (count > 0 && (!values || !patterns)) || count < 0)
        return RC_FAILED;
    FrmFrame *frame = object ? object->frame : nullptr;
    // The menu goes with the frame's window.
    auto *menu = new QMenu(qw(frame ? frame->window : nullptr));
    *out = menu;
    kit_apply_gr_attr(menu, menu_field->tit_gr_attr);
    for (short i = 0; i < count; ++i) {
        FrmField *item = &patterns[i];
        *item = *menu_field;
        item->kind = FRM_FLD_MENU_ITEM;
        std::snprintf(item->title, sizeof item->title, "%s", values[i] ? values[i] : "");
        item->ref_obj = nullptr;
        item->data_widget = menu;
        item->title_widget = nullptr;
        item->icon_widget = nullptr;
        GUI_Dyn_Menu_AddItem(menu, item);
        GUI_Menu_SetItemCD(menu, item, object, frame);
    }
    return RC_OK;
}

void GUI_Dyn_Menu_AddItem(void *menu_handle, FrmField *field)
{
    auto *menu = qobject_cast<QMenu *>(qw(menu_handle));
    if (!menu || !field)
        return;
    char label[sizeof field->title];
    std::snprintf(label, sizeof label, "%s", field->title);
    if (field->title_language == 1)
        GUI_Menu_Hebrew(menu, label);
    QAction *item = menu->addAction(kit_text(label));
    item->setProperty("kitId", GUI_MenuNextId());
    item->setProperty("vpdmField", QVariant::fromValue(reinterpret_cast<quintptr>(field)));
    item->setProperty("vpdmDynamic", true);
    item->setEnabled(field->access != 0);
}
